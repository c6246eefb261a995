// The join screen's list of games: what the hosts announce, how each game
// reads as a row, which mods differ, and the address the player types.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/log.h"
#include "core/manifest.h"
#include "net/admission.h"
#include "net/mod_summary.h"
#include "screens/join_screen.h"
#include "core/translation.h"

namespace game {

namespace {

// Bounds the time one frame spends on a busy network; datagrams beyond this wait for a later
// frame.
constexpr uint32_t kReadsPerFrame = 64;
// Indexed by the announced difficulty. ServerRow checks for 1 to 4 first, so the empty entry is
// not shown.
constexpr const char* kDifficultyNames[5] = {"", "Normal", "Medio", "Difícil", "Hardcore"};

// A game is identified by address and port alone, so a new name or player count still updates the
// same entry.
bool SameKey(const ServerEntry& a, const ServerEntry& b) { return a.ip == b.ip && a.port == b.port; }

std::string EntryAddress(const ServerEntry& e) { return AddressText(LanAddress{e.ip, e.port}); }

void ReadAnnouncements(UdpSocket& socket, std::vector<uint8_t>& buffer, std::vector<ServerEntry>& found,
                       DroppedDatagrams& ignored) {
  if (!socket.IsOpen()) return;
  // ReceiveDatagram gets a bare pointer and no length, so the buffer must have its full size
  // before each round of reads.
  buffer.resize(lan::kMaxDatagram);
  for (uint32_t i = 0; i < kReadsPerFrame; ++i) {
    LanAddress from;
    const uint32_t tooLong = ignored.count;
    const int32_t n = ReceiveDatagram(socket.descriptor, buffer.data(), from, &ignored.count);
    // ReceiveDatagram can raise the count itself; comparing it with the earlier value tells
    // whether this sender has to be recorded.
    if (ignored.count != tooLong) ignored.lastFrom = from;
    if (n < 1) break;
    if (!TakeAnnouncement(found, buffer.data(), static_cast<size_t>(n), from)) {
      ++ignored.count;
      ignored.lastFrom = from;
    }
  }
}

// Names joined as "a", "a y b", "a, b y c", "a, b, c y 2 más".
std::string JoinNames(const std::vector<std::string>& names) {
  // Needs at least one name; DescribeModDifferences returns before calling it with none.
  if (names.size() == 1) return names[0];
  if (names.size() == 2) return TrFormat("@lista:{0} y {1}", {names[0], names[1]});
  if (names.size() == 3) return TrFormat("@lista:{0}, {1} y {2}", {names[0], names[1], names[2]});
  return names[0] + ", " + names[1] + ", " + names[2] + " y " + std::to_string(names.size() - 3) + " más";
}

// Strips spaces only, not tabs. For "  ab " first is 2 and the last kept index 3, so two
// characters remain.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool TakeAnnouncement(std::vector<ServerEntry>& found, const uint8_t* d, size_t n, const LanAddress& from) {
  ServerEntry entry;
  if (!lan::ReadServerInfo(d, n, from, entry)) return false;
  for (ServerEntry& e : found) {
    if (SameKey(e, entry)) {
      // Replaced in place, so the game keeps its position and the rows do not jump about.
      e = entry;
      return true;
    }
  }
  // Tested after the search, so known games still update when the list is full. It returns true
  // because the datagram was valid and must not be counted as ignored.
  if (found.size() >= kMostGamesListed) return true;
  Log("LAN: partida «%s» en %s", entry.name, EntryAddress(entry).c_str());
  found.push_back(entry);
  return true;
}

void DiscoverGames(JoinScreen& s, float dt) {
  // Ageing comes first, then reading, then forgetting: a game heard in this frame is renewed
  // before its age is judged.
  for (ServerEntry& e : s.found) e.age += dt;
  ReadAnnouncements(s.scan.socket, s.scan.buffer, s.found, s.ignored);
  // The sockets are read one after the other, so they can share a buffer.
  ReadAnnouncements(s.probe, s.scan.buffer, s.found, s.ignored);
  LogDroppedDatagrams(s.ignored, dt, "anuncio(s) mal formado(s) o de otra versión");
  s.found.erase(std::remove_if(s.found.begin(), s.found.end(),
                               [](const ServerEntry& e) { return e.age > kGameForgottenSeconds; }),
                s.found.end());
}

bool FoundDiffersFromShown(const std::vector<ServerEntry>& found, const std::vector<ServerEntry>& shown) {
  if (found.size() != shown.size()) return true;
  for (size_t i = 0; i < found.size(); ++i) {
    const ServerEntry& a = found[i];
    const ServerEntry& b = shown[i];
    // Age is not compared: it changes with each frame and would force a rebuild every time.
    if (!SameKey(a, b) || a.players != b.players || a.modsHash != b.modsHash || a.modelsHash != b.modelsHash ||
        a.minDifficulty != b.minDifficulty) {
      return true;
    }
  }
  return false;
}

std::string DescribeModDifferences(const ServerEntry& e, const ModsManifest& local) {
  if (e.modsHash == local.dataHash) return std::string();
  const std::vector<ModSummaryLine> mine = BuildModSummary(local.folders);
  // The announced count comes from the network, so at most 40 entries are read whatever it says.
  const uint32_t hostCount = std::min<uint32_t>(e.modCount, 40);
  std::vector<std::string> names;
  auto add = [&names](std::string name) {
    if (name.empty()) name = "(raíz)";
    // A mod that both sides have with different fingerprints fails in both loops below, but is
    // named once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  };
  // The first loop finds local mods the host lacks, the second the reverse. With a:1 and b:2 here
  // and b:3 and c:4 there, the names are a, b and c.
  for (const ModSummaryLine& m : mine) {
    bool match = false;
    for (uint32_t i = 0; i < hostCount && !match; ++i) {
      match = m.label == e.mods[i].name && m.fingerprint == e.mods[i].hash;
    }
    if (!match) add(m.label);
  }
  for (uint32_t i = 0; i < hostCount; ++i) {
    bool match = false;
    for (const ModSummaryLine& m : mine)
      match = match || (m.label == e.mods[i].name && m.fingerprint == e.mods[i].hash);
    if (!match) add(e.mods[i].name);
  }
  // The hashes differ but the compared entries agree, as when a host has 41 mods and the first 40
  // match the local ones.
  if (names.empty()) return "Otros mods";
  return "Otros mods en " + JoinNames(names);
}

UiListRow ServerRow(const ServerEntry& e, const ModsManifest& local) {
  UiListRow row;
  row.label = e.name[0] != 0 ? std::string(e.name) : "Partida sin nombre";
  const std::string diff = DescribeModDifferences(e, local);
  // Different mods disable the row, while different models below only add a note.
  if (!diff.empty()) {
    row.detail = diff + " · copia su carpeta mods";
    row.enabled = false;
    return row;
  }
  row.detail = std::to_string(e.players) + "/" + std::to_string(e.maxPlayers) + " jugadores · " + EntryAddress(e);
  if (e.modelsHash != local.assetHash) row.detail += " · otros modelos";
  if (e.minDifficulty >= 1 && e.minDifficulty <= 4) {
    row.detail += std::string(" · dificultad mínima ") + kDifficultyNames[e.minDifficulty];
  }
  // A full game, such as 4/4, stays visible but disabled.
  row.enabled = e.players < e.maxPlayers;
  return row;
}

void RefreshServerList(UiList& list, std::vector<ServerEntry>& shown, const std::vector<ServerEntry>& found,
                       const ModsManifest& local) {
  bool remembered = false;
  ServerEntry selected;
  // The selected game is copied before shown is replaced, because the index refers to the old
  // rows. If A, B and C were shown with C selected and A disappears, C is found again at index 1.
  // A lost game, or "Volver", falls back to row 0.
  if (list.selected >= 0 && static_cast<size_t>(list.selected) < shown.size()) {
    selected = shown[static_cast<size_t>(list.selected)];
    remembered = true;
  }
  shown = found;
  std::vector<UiListRow> rows;
  for (const ServerEntry& e : shown) rows.push_back(ServerRow(e, local));
  // Must stay last: UpdateJoinScreen takes the index after the last game as going back.
  rows.push_back(UiListRow{"Volver", std::string(), true});
  list.Assign(std::move(rows));
  int32_t select = 0;
  for (size_t i = 0; remembered && i < shown.size(); ++i) {
    if (SameKey(shown[i], selected)) select = static_cast<int32_t>(i);
  }
  list.SetSelection(select);
}

bool ParseGameAddress(const std::string& text, LanAddress& address, std::string& error) {
  std::string host = text;
  uint32_t port = lan::kGamePort;
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    const std::string digits = Trimmed(text.substr(colon + 1));
    uint64_t value = 0;
    size_t i = 0;
    // Stopping once the value passes 65535 prevents overflow: "99999999999" stops after five
    // digits and is refused for the characters left over. "70000" is read whole and fails the
    // range test, as does an empty port, whose value is 0.
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9' && value <= 65535; ++i) {
      value = value * 10 + static_cast<uint64_t>(digits[i] - '0');
    }
    if (i != digits.size() || value < 1 || value > 65535) {
      error = "puerto no válido";
      return false;
    }
    port = static_cast<uint32_t>(value);
  }
  host = Trimmed(host);
  if (host.empty()) {
    error = "escribe una IP";
    return false;
  }
  uint32_t ip = 0;
  if (!ResolveIpv4(host, ip)) {
    error = "no se encuentra «" + host + "»";
    return false;
  }
  // Written only on success, so a failed parse leaves the caller's address as it was.
  address = LanAddress{ip, static_cast<uint16_t>(port)};
  return true;
}

}  // namespace game
