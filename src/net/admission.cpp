/*
 * Carries both ends of joining a LAN game. The host checks a join request for version, then mods,
 * then password, then room, and answers its sender with a refusal, a password challenge or a slot.
 * The guest takes the announcement of the host it chose, repeats requests built here until an
 * answer comes, and moves guestState between Searching, Joining, Connected and Stopped. Host and
 * guest compute the password proof with one shared function, over the nonce and the name field
 * exactly as sent. What must last between messages is kept in the LanSession.
 */
#include "net/admission.h"

#include <cstring>

#include "core/control_chars.h"
#include "core/sha256.h"

namespace game::lan {

namespace {

// A guest whose poses stopped this long ago and that asks to join again
// is starting its join over.
constexpr float kRejoinPoseSeconds = 1.0f;

void Refuse(LanSession& s, const LanAddress& to, uint8_t reason) {
  JoinRefused r = Make<JoinRefused>();
  r.reason = reason;
  SendDatagram(s.gameSocket.descriptor, BytesOf(r), sizeof r, to);
}

PasswordNonce* ChallengeFor(LanSession& s, const LanAddress& a) {
  for (PasswordNonce& c : s.challenges) {
    // A free place has a negative age, so an address left over in one can never match.
    if (c.age >= 0.0f && c.address == a) return &c;
  }
  return nullptr;
}

// A nonce for the address: its own while it lasts, else a fresh one in a
// free place or in place of the oldest, so the table never grows.
PasswordNonce* NewChallenge(LanSession& s, const LanAddress& a) {
  // The first free place is taken at once; with none free the scan ends on the greatest age. With
  // ages 2, 7 and 5 the second place is overwritten, and the guest that held it has to be
  // challenged again.
  PasswordNonce* place = &s.challenges[0];
  for (PasswordNonce& c : s.challenges) {
    if (c.age < 0.0f) {
      place = &c;
      break;
    }
    if (c.age > place->age) place = &c;
  }
  // The address and age are written only once the random bytes are there, so a failed draw never
  // registers the new address.
  if (!RandomBytes(place->nonce, sizeof place->nonce)) return nullptr;
  place->address = a;
  place->age = 0.0f;
  return place;
}

bool AllZero(const uint8_t* p, size_t n) {
  uint8_t any = 0;
  for (size_t i = 0; i < n; ++i) any |= p[i];
  return any == 0;
}

// Whether the request proves the password; answers a request without a
// valid nonce with one. False stops the admission.
bool PasswordProven(LanSession& s, const JoinRequest& request, const LanAddress& from) {
  if (s.requiredPassword[0] == 0) return true;
  PasswordNonce* challenge = ChallengeFor(s, from);
  // A proof field of zeros counts as no proof: the guest gets its nonce, the same one while it
  // lasts, and nothing is spent or counted as a wrong password.
  if (challenge == nullptr || AllZero(request.password, sizeof request.password)) {
    if (challenge == nullptr) challenge = NewChallenge(s, from);
    if (challenge == nullptr) return false;
    PasswordChallenge ask = Make<PasswordChallenge>();
    ask.reason = kReasonProvePassword;
    std::memcpy(ask.nonce, challenge->nonce, sizeof ask.nonce);
    SendDatagram(s.gameSocket.descriptor, BytesOf(ask), sizeof ask, from);
    return false;
  }
  uint8_t expected[16];
  // The name goes in as it was sent, not cleaned, because the guest computed its proof over those
  // same 32 bytes.
  PasswordProof(s.requiredPassword, challenge->nonce, request.playerName, expected);
  if (!EqualInConstantTime(expected, request.password, sizeof expected)) {
    // A wrong proof spends the nonce: every further guess needs a new one.
    *challenge = PasswordNonce{};
    ++s.wrongPasswords.count;
    s.wrongPasswords.lastFrom = from;
    Refuse(s, from, kReasonPassword);
    return false;
  }
  // The nonce stays, so a guest that repeats its request because the acceptance has not arrived
  // passes again with the same proof.
  return true;
}

// The slot that answers a request from `a` with `name`; 0 when none (the
// game is full). `fresh` tells a new or taken-over slot.
uint32_t ChooseSlot(LanSession& s, const LanAddress& a, const char name[32], bool& fresh) {
  fresh = false;
  // Slot 0 is never handed out, which lets 0 mean none. A known address keeps its slot. Before its
  // first pose, or while poses still arrive, a repeated request leaves fresh false, so nothing is
  // reset.
  for (uint32_t i = 1; i < kSlots; ++i) {
    const LanPeerSlot& slot = s.slots[i];
    if (!slot.inUse || slot.address != a) continue;
    fresh = slot.hasPose && slot.poseAge > kRejoinPoseSeconds;
    return i;
  }
  // The same machine on another port: a slot silent for more than 3 s with the same ip and name is
  // taken over. This comes before the limit is checked, so a returning guest gets back in even
  // when the game is full.
  for (uint32_t i = 1; i < kSlots; ++i) {
    const LanPeerSlot& slot = s.slots[i];
    if (slot.inUse && slot.address.ip == a.ip && slot.silence > 3.0f && std::memcmp(slot.name, name, 32) == 0) {
      fresh = true;
      return i;
    }
  }
  // The limit rules over the table: at maxGuests a newcomer is refused even if a slot is free.
  if (GuestsInUse(s) >= s.maxGuests) return 0;
  for (uint32_t i = 1; i < kSlots; ++i) {
    if (!s.slots[i].inUse) {
      fresh = true;
      return i;
    }
  }
  return 0;
}

}  // namespace

ServerInfo BuildInfo(const LanSession& s) {
  ServerInfo info = Make<ServerInfo>();
  info.version = kProtocolVersion;
  info.gamePort = s.gameSocket.port != 0 ? s.gameSocket.port : s.gamePort;
  info.seed = s.worldSeed;
  uint8_t players = 0;
  for (uint32_t i = 1; i < kSlots; ++i) players += s.players[i].inUse ? 1 : 0;
  info.players = players;
  // A dedicated server has no player of its own. With maxGuests 7 it announces 7 places, any other
  // host 8.
  info.maxPlayers = static_cast<uint8_t>(s.dedicated ? s.maxGuests : s.maxGuests + 1);
  CopyNameField(info.gameName, s.gameName);
  info.modsHash = s.modsHash;
  info.modelsHash = s.modelsHash;
  info.difficulty = s.difficulty;
  info.modCount = s.modCount;
  for (uint32_t i = 0; i < 40; ++i) {
    if (i < s.modCount) std::memcpy(&info.mods[i], &s.modList[i], sizeof info.mods[i]);
  }
  return info;
}

bool ReadServerInfo(const uint8_t* d, size_t n, const LanAddress& from, ServerEntry& out) {
  if (!HasMagic(d, n) || TypeOf(d) != kServerInfo) return false;
  ServerInfo info;
  if (!ReadRecord(d, n, info) || info.version != kProtocolVersion) return false;
  // Cleared only after the checks, so a refused datagram leaves the caller's entry untouched.
  out = ServerEntry{};
  out.ip = from.ip;
  // The port is the one the record names, not the sender's, so a server that answers from another
  // port is still listed under its game port.
  out.port = info.gamePort;
  out.seed = info.seed;
  out.players = info.players;
  out.maxPlayers = info.maxPlayers;
  std::memcpy(out.name, info.gameName, 31);
  out.modsHash = info.modsHash;
  out.modelsHash = info.modelsHash;
  out.minDifficulty = info.difficulty;
  // The count comes from the network and is capped at the 40 places of the list: a claim of 200
  // becomes 40.
  out.modCount = info.modCount < 40 ? info.modCount : 40;
  for (uint32_t i = 0; i < 40; ++i) {
    std::memcpy(out.mods[i].name, info.mods[i].name, 15);
    out.mods[i].hash = info.mods[i].hash;
  }
  return true;
}

void PasswordProof(const char* password, const uint8_t nonce[8], const char name[32], uint8_t proof[16]) {
  uint8_t message[8 + 32];
  std::memcpy(message, nonce, 8);
  std::memcpy(message + 8, name, 32);
  // At most 15 bytes of the password form the key. Host and guest both cut it here, so their
  // proofs still agree for a longer one.
  const size_t keySize = strnlen(password, 15);
  const Sha256Digest mac = HmacSha256(password, keySize, message, sizeof message);
  std::memcpy(proof, mac.data(), 16);
}

std::string CleanPlayerName(const char* field, size_t size) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(field);
  const size_t length = strnlen(field, size);
  std::string name;
  // Goes one code point at a time. A byte that does not decode is dropped alone; a character that
  // would pass 31 bytes is skipped whole, so no sequence is cut. With 30 bytes kept, a two-byte
  // letter is left out but a later one-byte letter still fits.
  for (size_t at = 0; at < length;) {
    uint32_t code = 0;
    const size_t n = DecodeUtf8(p + at, length - at, code);
    if (n == 0) {
      ++at;
      continue;
    }
    if (!IsControlCharacter(code) && name.size() + n <= 31) name.append(field + at, n);
    at += n;
  }
  // Trimming follows the length limit, so leading spaces have already used some of the 31 bytes.
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "Jugador";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

void HandleJoinRequest(LanSession& s, const uint8_t* d, size_t n, const LanAddress& from) {
  // The version is read by itself from bytes 5 and 6, before the record is read whole, so a guest
  // whose request has another layout is still told that its version differs.
  if (n < 7) return;
  uint16_t version = 0;
  std::memcpy(&version, d + 5, 2);
  if (version != kProtocolVersion) {
    Refuse(s, from, kReasonVersion);
    return;
  }
  JoinRequest request;
  if (!ReadRecord(d, n, request)) return;
  if (request.modsHash != s.modsHash) {
    Refuse(s, from, kReasonMods);
    return;
  }
  if (!PasswordProven(s, request, from)) return;
  char name[32];
  CopyNameField(name, CleanPlayerName(request.playerName, sizeof request.playerName).c_str());
  bool fresh = false;
  const uint32_t index = ChooseSlot(s, from, name, fresh);
  if (index == 0) {
    Refuse(s, from, kReasonFull);
    return;
  }
  LanPeerSlot& slot = s.slots[index];
  // The reset must come before the fields below are filled in, or it would undo them. Only a fresh
  // slot asks for the world again.
  if (fresh) {
    ResetSlot(slot);
    slot.needsWorld = 1;
  }
  slot.inUse = 1;
  slot.address = from;
  slot.silence = 0.0f;
  std::memcpy(slot.name, name, sizeof name);
  JoinAccepted accepted = Make<JoinAccepted>();
  accepted.version = kProtocolVersion;
  accepted.seed = s.worldSeed;
  accepted.slot = static_cast<uint8_t>(index);
  accepted.difficulty = s.difficulty;
  // Different models do not keep a guest out as different mods do; it is only told.
  accepted.modelsDiffer = request.modelsHash != s.modelsHash ? 1 : 0;
  SendDatagram(s.gameSocket.descriptor, BytesOf(accepted), sizeof accepted, from);
}

void AgeChallenges(LanSession& s, float dt) {
  for (PasswordNonce& c : s.challenges) {
    // A free place must not age: adding dt would lift it to zero, where it would count as a live
    // nonce.
    if (c.age < 0.0f) continue;
    c.age += dt;
    if (c.age > kChallengeSeconds) c = PasswordNonce{};
  }
}

void TakeServerInfo(LanSession& s, const uint8_t* d, size_t n, const LanAddress& from) {
  if (s.role != LanRole::Guest || s.hostFound) return;
  ServerEntry entry;
  if (!ReadServerInfo(d, n, from, entry)) return;
  // Only the host the player chose, whether it answers itself or through
  // the address the player typed.
  if (from.ip != s.chosenHost.ip || (entry.port != s.chosenHost.port && from.port != s.chosenHost.port)) return;
  s.hostFound = 1;
  // The guest goes on with the address the player chose even if the announcement names another
  // port, since ReadGuestPort then accepts datagrams from exactly this address.
  s.hostAddress = s.chosenHost;
  s.seedDiffers = entry.seed != s.worldSeed ? 1 : 0;
  CopyNameField(s.gameName, entry.name);
  if (s.guestState == GuestState::Searching) {
    s.guestState = GuestState::Joining;
    // ClientTick sends a request once this timer reaches 0.5 s, so 1 makes the first one leave
    // without a wait.
    s.joinTimer = 1.0f;
  }
}

void HandleJoinAccepted(LanSession& s, const uint8_t* d, size_t n) {
  JoinAccepted a;
  if (!ReadRecord(d, n, a) || a.version != kProtocolVersion || a.slot > 7) return;
  // A late acceptance must not revive a join that has already been stopped.
  if (s.guestState == GuestState::Stopped) return;
  // The stream and the channel start anew only on entering the game. A repeated acceptance while
  // connected must not throw away a world half received.
  if (s.guestState != GuestState::Connected) {
    s.streamTotal = 0;
    s.streamBuffer = std::vector<uint8_t>();
    s.streamComplete = 0;
    s.hostChannel = ReliableChannel{};
    s.guestState = GuestState::Connected;
  }
  s.mySlot = a.slot;
  // The list holds the other players only. A host that names another slot
  // for us mid-game may have had someone there until now: that entry is us
  // from here on, not a player standing where they last stood.
  s.players[s.mySlot] = LanPlayerEntry{};
  s.seedDiffers = a.seed != s.worldSeed ? 1 : 0;
  s.hostDifficulty = a.difficulty;
  s.modelsDiffer = a.modelsDiffer & 1;
  s.hostSilence = 0.0f;
}

void HandleJoinRefused(LanSession& s, const uint8_t* d, size_t n) {
  JoinRefused r;
  if (!ReadRecord(d, n, r)) return;
  // Once connected or stopped, only a kick still counts: a late answer to a repeated request must
  // neither end a running game nor replace the reason on the status line.
  if (r.reason != kReasonKicked && s.guestState == GuestState::Connected) return;
  if (r.reason != kReasonKicked && s.guestState == GuestState::Stopped) return;
  const bool typedPassword = s.password[0] != 0;
  switch (r.reason) {
    case kReasonFull:
      FormatStatus(s, "Rechazado: partida llena");
      // A full game does not stop the guest; it searches again and asks anew when the host next
      // answers.
      s.guestState = GuestState::Searching;
      s.hostFound = 0;
      return;
    case kReasonProvePassword: {
      // The same datagram is read again as the longer record that holds the nonce.
      PasswordChallenge ask;
      if (!ReadRecord(d, n, ask)) return;
      if (typedPassword) {
        std::memcpy(s.hostNonce, ask.nonce, sizeof s.hostNonce);
        s.haveNonce = 1;
        s.joinTimer = 0.5f;  // the proof leaves on the next tick
        return;
      }
      FormatStatus(s, "El servidor pide contraseña");
      s.passwordRefused = 1;
      break;
    }
    case kReasonMods:
      FormatStatus(s, "El anfitrión tiene otros mods: copia su carpeta mods a esta máquina");
      break;
    case kReasonPassword:
      FormatStatus(s, typedPassword ? "Contraseña incorrecta" : "El servidor pide contraseña");
      s.passwordRefused = 1;
      break;
    case kReasonKicked:
      FormatStatus(s, "El servidor te ha echado");
      ResetPlayerList(s);
      break;
    default:
      FormatStatus(s, "El anfitrión tiene otra versión del juego");
      break;
  }
  // The refusals that end here are not retried: ClientTick sends nothing in Stopped.
  s.guestState = GuestState::Stopped;
  s.joinRefused = 1;
}

JoinRequest BuildJoinRequest(const LanSession& s) {
  JoinRequest request = Make<JoinRequest>();
  request.version = kProtocolVersion;
  CopyNameField(request.playerName, s.playerName);
  request.modsHash = s.modsHash;
  request.modelsHash = s.modelsHash;
  // Must follow the filling of playerName, which the proof covers. Without a nonce the request
  // leaves unproven, and a host with a password replies with one.
  if (s.haveNonce && s.password[0] != 0) PasswordProof(s.password, s.hostNonce, request.playerName, request.password);
  return request;
}

}  // namespace game::lan
