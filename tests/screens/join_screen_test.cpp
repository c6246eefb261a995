// The LAN join screen's list, rows, texts, fields and typed addresses, and
// a host on loopback found by asking its address.

#include "screens/join_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/ui/input.h"
#include "core/hash.h"
#include "core/manifest.h"
#include "net/admission.h"
#include "net/lan_session.h"
#include "net/mod_summary.h"
#include "net/raw_udp.h"
#include "session/log_lines.h"

namespace game {
namespace {

// The two overall hashes are passed in rather than computed from the folders, so a test decides on
// its own whether two manifests agree. Identical folders with data 1 and data 2 still count as
// different mods, which one of the cases below relies on.
ModsManifest Mods(std::initializer_list<std::pair<const char*, uint64_t>> folders, uint64_t data = 1,
                  uint64_t assets = 2) {
  ModsManifest m;
  m.dataHash = data;
  m.assetHash = assets;
  for (const auto& [name, hash] : folders) {
    ModFolderEntry e;
    e.name = name;
    e.hash = hash;
    e.fileCount = 1;
    m.folders.push_back(e);
  }
  return m;
}

// A host's announcement of `mods` as the screen reads it.
ServerEntry Game(const char* name, const ModsManifest& mods, uint8_t players = 2, uint8_t most = 4,
                 uint32_t ip = 0x0701A8C0u /* 192.168.1.7 */, uint16_t port = 27015) {
  // Byte order matters in the default address: on a little-endian machine 0x0701A8C0 lies in
  // memory as C0 A8 01 07, which reads as 192.168.1.7.
  ServerEntry e;
  e.ip = ip;
  e.port = port;
  // strncpy writes no terminator when the source fills the whole count, so names used here should
  // stay shorter than 31 characters. The mod labels below are cut in the same way at 15.
  std::strncpy(e.name, name, 31);
  e.players = players;
  e.maxPlayers = most;
  e.modsHash = mods.dataHash;
  e.modelsHash = mods.assetHash;
  // The folder list goes through BuildModSummary, so the entry carries shortened labels and
  // fingerprints instead of the full manifest. DescribeModDifferences has only these and the
  // overall hash to compare with the local mods.
  const std::vector<ModSummaryLine> lines = BuildModSummary(mods.folders);
  e.modCount = static_cast<uint8_t>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::strncpy(e.mods[i].name, lines[i].label.c_str(), 15);
    e.mods[i].hash = lines[i].fingerprint;
  }
  return e;
}

TEST(JoinScreen, AHostWithTheSameModsShowsItsPlayersAddressModelsAndDifficulty) {
  const ModsManifest mine = Mods({{"", 5}, {"base", 6}});
  ModsManifest theirs = mine;
  // Only the asset hash differs (99 against 2). That adds "otros modelos" to the detail but leaves
  // the row enabled, because the data hash is what must match.
  theirs.assetHash = 99;
  ServerEntry e = Game("Valle", theirs);
  e.minDifficulty = 3;
  const UiListRow row = ServerRow(e, mine);
  EXPECT_EQ(row.label, "Valle");
  EXPECT_EQ(row.detail, "2/4 jugadores · 192.168.1.7:27015 · otros modelos · dificultad mínima Difícil");
  EXPECT_TRUE(row.enabled);
  // Four players of a maximum of four close the row even though the mods agree.
  e.players = 4;
  EXPECT_FALSE(ServerRow(e, mine).enabled);  // full
  e.name[0] = 0;
  EXPECT_EQ(ServerRow(e, mine).label, "Partida sin nombre");
}

// Each host has data hash 2 against the local 1, so all four rows are closed; the folder
// comparison only decides which names the text can give.
TEST(JoinScreen, DifferingModsAreNamedAndTheRowIsClosed) {
  const ModsManifest mine = Mods({{"", 5}, {"base", 6}, {"mio", 7}}, 1);
  struct Case {
    ModsManifest host;
    std::string text;
  };
  // In order: a folder present on one side only is named from either side; a changed hash (9
  // against 5) names the unnamed root folder as "(raíz)"; equal folders under a different data
  // hash leave nothing to name; and five differing folders are cut to three names plus "y 2 más".
  const Case cases[] = {
      {Mods({{"", 5}, {"base", 6}, {"suyo", 8}}, 2), "Otros mods en mio y suyo"},
      {Mods({{"", 9}, {"base", 6}, {"mio", 7}}, 2), "Otros mods en (raíz)"},
      {Mods({{"", 5}, {"base", 6}, {"mio", 7}}, 2), "Otros mods"},
      {Mods({{"a", 1}, {"b", 1}}, 2), "Otros mods en (raíz), base, mio y 2 más"},
  };
  for (const Case& c : cases) {
    const ServerEntry e = Game("x", c.host);
    EXPECT_EQ(DescribeModDifferences(e, mine), c.text);
    const UiListRow row = ServerRow(e, mine);
    EXPECT_EQ(row.detail, c.text + " · copia su carpeta mods");
    EXPECT_FALSE(row.enabled);
  }
  // With equal data hashes the description is empty, and that empty text is how a matching host is
  // recognised.
  EXPECT_EQ(DescribeModDifferences(Game("x", mine), mine), "");
}

TEST(JoinScreen, TypedAddresses) {
  struct Case {
    std::string text;
    bool ok;
    uint16_t port;
    std::string error;
  };
  // A missing port falls back to 27015, and spaces around either part are dropped. Port 0, 70000
  // (above 65535), nothing after the colon and trailing letters all give the same port error. A
  // blank host is reported as a missing IP even when a valid port follows. The .invalid domain is
  // reserved, so that name is not expected to resolve.
  const Case cases[] = {
      {"127.0.0.1", true, 27015, ""},
      {"  127.0.0.1  :27020", true, 27020, ""},
      {"127.0.0.1:0", false, 0, "puerto no válido"},
      {"127.0.0.1:70000", false, 0, "puerto no válido"},
      {"127.0.0.1:", false, 0, "puerto no válido"},
      {"127.0.0.1:80abc", false, 0, "puerto no válido"},
      {"127.0.0.1: 27016 ", true, 27016, ""},
      {"    ", false, 0, "escribe una IP"},
      {":27015", false, 0, "escribe una IP"},
      {"no-existe.invalid", false, 0, "no se encuentra «no-existe.invalid»"},
  };
  for (const Case& c : cases) {
    LanAddress a;
    std::string error;
    EXPECT_EQ(ParseGameAddress(c.text, a, error), c.ok) << c.text;
    // The address is checked only on success and the error text only on failure; the other output
    // is left unchecked in each case.
    if (c.ok) {
      EXPECT_EQ(a.ip, LoopbackIp());
      EXPECT_EQ(a.port, c.port);
    } else {
      EXPECT_EQ(error, c.error) << c.text;
    }
  }
}

// Makes the datagram from a session that was never started, so no socket is needed. The bytes are
// copied out because the info structure is local to this function.
std::vector<uint8_t> Announcement(const char* name, uint16_t port) {
  LanSession host;
  CopyNameField(host.gameName, name);
  host.gamePort = port;
  lan::ServerInfo info = lan::BuildInfo(host);
  return std::vector<uint8_t>(lan::BytesOf(info), lan::BytesOf(info) + sizeof info);
}

TEST(JoinScreen, AtMostSixteenGamesAreListedAndSilentOnesAreForgotten) {
  std::vector<ServerEntry> found;
  // All 17 announcements come from the same source, loopback port 1, and differ only in the game
  // port they carry, 30000 to 30016. They fill 16 entries, so games are told apart by the
  // announced port and not by the sender's.
  for (uint16_t i = 0; i < 17; ++i) {
    const std::vector<uint8_t> a = Announcement("g", static_cast<uint16_t>(30000 + i));
    TakeAnnouncement(found, a.data(), a.size(), LanAddress{LoopbackIp(), 1});
  }
  EXPECT_EQ(found.size(), 16u);
  // The same address and port again overwrites its entry.
  const std::vector<uint8_t> again = Announcement("nuevo", 30003);
  TakeAnnouncement(found, again.data(), again.size(), LanAddress{LoopbackIp(), 1});
  EXPECT_EQ(found.size(), 16u);
  // Port 30003 is still at index 3, so the seventeenth game was turned away instead of pushing out
  // the oldest, and an overwrite keeps its place in the list.
  EXPECT_STREQ(found[3].name, "nuevo");
  // Too short, another version: left out.
  std::vector<uint8_t> shorter = Announcement("x", 40000);
  // One byte less than the full structure is enough to have the announcement refused.
  shorter.pop_back();
  std::vector<uint8_t> other = Announcement("x", 40001);
  other[5] = 15;
  std::vector<ServerEntry> none;
  TakeAnnouncement(none, shorter.data(), shorter.size(), LanAddress{});
  TakeAnnouncement(none, other.data(), other.size(), LanAddress{});
  EXPECT_TRUE(none.empty());

  JoinScreen s;
  s.found = found;
  // This entry reaches 3.0 + 1.5 = 4.5 seconds of silence and is dropped, while the other fifteen
  // stay. The time limit therefore lies above what they have reached and no higher than 4.5.
  s.found[0].age = 3.0f;
  DiscoverGames(s, 1.5f);  // no socket: only ageing
  EXPECT_EQ(s.found.size(), 15u);
}

TEST(JoinScreen, TheListKeepsItsSelectionByAddressAndFallsBackToTheFirstRow) {
  const ModsManifest mine = Mods({{"", 5}});
  // The three games differ by IP (1, 2 and 3) and share a port, so the IP alone has to identify
  // the selected one.
  std::vector<ServerEntry> found = {Game("a", mine, 1, 4, 1), Game("b", mine, 1, 4, 2), Game("c", mine, 1, 4, 3)};
  UiList list;
  std::vector<ServerEntry> shown;
  // "Volver" is a row of its own after the games: no games give one row, three games give four.
  RefreshServerList(list, shown, {}, mine);
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].label, "Volver");
  RefreshServerList(list, shown, found, mine);
  ASSERT_EQ(list.rows.size(), 4u);
  // Row 2 is "c". Removing "a" moves it to row 1 and the selection follows it; once "c" itself is
  // gone the selection returns to row 0. The old selection is looked up in the previously shown
  // entries, so `shown` must be the same vector from one refresh to the next.
  list.SetSelection(2);
  found.erase(found.begin());
  EXPECT_TRUE(FoundDiffersFromShown(found, shown));
  RefreshServerList(list, shown, found, mine);
  EXPECT_EQ(list.selected, 1);  // still "c"
  found.pop_back();
  RefreshServerList(list, shown, found, mine);
  EXPECT_EQ(list.selected, 0);
  // Only the shown fields rebuild the rows: a name or an age alone does not.
  std::vector<ServerEntry> moved = shown;
  moved[0].age = 3.0f;
  std::strcpy(moved[0].name, "z");
  EXPECT_FALSE(FoundDiffersFromShown(moved, shown));
  moved[0].players = 3;
  EXPECT_TRUE(FoundDiffersFromShown(moved, shown));
}

TEST(JoinScreen, StatusLineSaysWhatTheListHolds) {
  const ModsManifest mine = Mods({{"", 5}});
  JoinScreen s;
  uint32_t colour = 0;
  // With no socket open the screen reports that it cannot listen. rfind at position 0 makes this a
  // test of how the text begins, leaving the rest of the message free.
  EXPECT_EQ(JoinStatusLine(s, mine, colour).rfind("No se pudo escuchar la red", 0), 0u);
  ASSERT_TRUE(s.scan.socket.Open(0, true));
  for (int i = 0; i < 8; ++i) {
    // One dot is added every half second and the count wraps after three, so clock 1.5 shows "..."
    // and clock 2.0 shows none.
    s.clock = 0.5f * i;
    EXPECT_EQ(JoinStatusLine(s, mine, colour), "Buscando partidas en tu red local" + std::string(i % 4, '.'));
  }
  // When the only game listed has other mods, the line tells the player to copy the folder. One
  // joinable game is enough to change the message, even with the closed one still in the list.
  s.shown = {Game("x", Mods({{"otro", 1}}, 9))};
  EXPECT_EQ(JoinStatusLine(s, mine, colour),
            "Para jugar juntos hacen falta los mismos mods: copia la carpeta mods del anfitrión");
  s.shown.push_back(Game("y", mine));
  EXPECT_EQ(JoinStatusLine(s, mine, colour), "Tu personaje viaja contigo; el mundo es del anfitrión");
}

// The pointer is placed outside the screen so that no row or field is hovered and only the given
// keys act.
UiInput Pressed(bool tab, bool confirm, bool back) {
  UiInput in;
  in.tab = tab;
  in.confirm = confirm;
  in.back = back;
  in.mouseX = in.mouseY = -100.0f;
  return in;
}

TEST(JoinScreen, FieldsTakeTextAndEscOnlyLeavesAField) {
  JoinScreen s;
  const ModsManifest mine = Mods({{"", 5}});
  RefreshServerList(s.list, s.shown, s.found, mine);
  const JoinLayout l = LayoutJoinScreen(18, 800, 600);
  JoinScreenResult r;
  // Focus 0 is the list, 1 the address and 2 the password; Tab steps through them in that order
  // and then back to the list. A false return means the screen stays open.
  EXPECT_FALSE(UpdateJoinScreen(s, Pressed(true, false, false), L"", l, 0.016f, r));
  EXPECT_EQ(s.focus, 1);
  EXPECT_FALSE(UpdateJoinScreen(s, Pressed(false, false, false), std::wstring(70, L'1'), l, 0.016f, r));
  // Typing past the limit is cut and not refused: 70 digits leave 64 in the address, and the
  // password keeps its first 15 characters.
  EXPECT_EQ(s.addressField.text.size(), 64u);
  EXPECT_FALSE(UpdateJoinScreen(s, Pressed(true, false, false), L"", l, 0.016f, r));
  EXPECT_EQ(s.focus, 2);
  EXPECT_FALSE(UpdateJoinScreen(s, Pressed(false, false, false), L"secreto-muy-largo-1234\t\n", l, 0.016f, r));
  EXPECT_EQ(s.passwordField.text, "secreto-muy-lar");
  EXPECT_FALSE(UpdateJoinScreen(s, Pressed(false, false, true), L"", l, 0.016f, r));  // leaves the field
  EXPECT_EQ(s.focus, 0);
  EXPECT_TRUE(UpdateJoinScreen(s, Pressed(false, false, true), L"", l, 0.016f, r));  // leaves the screen
  EXPECT_EQ(r.outcome, ScreenExit::Back);
}

// The window ends a frame's typing at a Tab: the letters of a frame with a
// Tab were typed before it and stay in the field they were typed in.
TEST(JoinScreen, LettersOfTheTabsFrameStayInTheFieldTheyWereTypedIn) {
  // The list is never filled here, since typing and Tab work without it.
  JoinScreen s;
  const JoinLayout l = LayoutJoinScreen(18, 800, 600);
  JoinScreenResult r;
  UpdateJoinScreen(s, Pressed(true, false, false), L"x", l, 0.016f, r);  // no field yet: nowhere to type
  EXPECT_EQ(s.focus, 1);
  EXPECT_EQ(s.addressField.text, "");
  UpdateJoinScreen(s, Pressed(true, false, false), L"10.0.0.7", l, 0.016f, r);
  EXPECT_EQ(s.addressField.text, "10.0.0.7");
  EXPECT_EQ(s.focus, 2);
  // Text from successive frames is appended, so the three pieces join into one password of 12
  // characters, and the "!" typed in the Tab's frame still fits under the limit of 15.
  for (const wchar_t* keys : {L"clave", L"secre", L"ta"})
    UpdateJoinScreen(s, Pressed(false, false, false), keys, l, 0.016f, r);
  UpdateJoinScreen(s, Pressed(true, false, false), L"!", l, 0.016f, r);
  EXPECT_EQ(s.passwordField.text, "clavesecreta!");
  EXPECT_EQ(s.addressField.text, "10.0.0.7");
  EXPECT_EQ(s.focus, 0);
}

TEST(JoinScreen, EnterOnTheAddressAsksItAndAnEmptyOneStopsAsking) {
  JoinScreen s;
  const JoinLayout l = LayoutJoinScreen(18, 800, 600);
  JoinScreenResult r;
  s.focus = 1;
  s.addressField.text = "127.0.0.1:0";
  // Both the network and the port are wrong at this point. The network error wins, so the sockets
  // are checked before the address is parsed; the same text gives the port error once they are
  // open.
  UpdateJoinScreen(s, Pressed(false, true, false), L"", l, 0.016f, r);
  EXPECT_EQ(s.focus, 0);
  EXPECT_EQ(s.queryError, "la red no está lista");  // no socket here
  EXPECT_TRUE(s.query.empty());
  ASSERT_TRUE(s.scan.socket.Open(0, true));
  ASSERT_TRUE(s.probe.Open(0, false));
  s.focus = 1;
  UpdateJoinScreen(s, Pressed(false, true, false), L"", l, 0.016f, r);
  EXPECT_EQ(s.queryError, "puerto no válido");
  // Enter hands the focus back to the list, so the field has to be focused again before each
  // attempt.
  s.focus = 1;
  s.addressField.text.clear();
  UpdateJoinScreen(s, Pressed(false, true, false), L"", l, 0.016f, r);
  EXPECT_TRUE(s.queryError.empty());
  EXPECT_TRUE(s.query.empty());
}

TEST(JoinScreen, AHostOnLoopbackIsFoundByItsAddressAndChosenWithThePassword) {
  LanSession host;
  // Port 0 lets the system pick free ports, which keeps the test clear of a game already running
  // on this machine. The real port is read from the socket after the host has started.
  host.gamePort = 0;
  host.discoveryPort = 0;
  StartLanHost(host, 42, "Valle");
  ASSERT_EQ(host.role, LanRole::Host);
  JoinScreen s;
  ASSERT_TRUE(s.scan.socket.Open(0, true));  // a port of its own here, not the shared one
  ASSERT_TRUE(s.probe.Open(0, false));
  // Datagrams are read into this buffer, so it needs its size before DiscoverGames runs.
  s.scan.buffer.resize(1200);
  // No folders and zero hashes match a host that was given no mods; otherwise its row would be
  // closed and could not be chosen.
  const ModsManifest mine = Mods({}, 0, 0);
  RefreshServerList(s.list, s.shown, s.found, mine);
  const JoinLayout l = LayoutJoinScreen(18, 800, 600);
  JoinScreenResult r;
  s.focus = 1;
  s.addressField.text = "127.0.0.1:" + std::to_string(host.gameSocket.port);
  s.passwordField.text = "clave";
  // The order from here on matters: Enter sends the probe, the host's tick answers it, and only
  // then can DiscoverGames read the reply.
  UpdateJoinScreen(s, Pressed(false, true, false), L"", l, 0.016f, r);
  ASSERT_EQ(s.query, s.addressField.text);
  lan::Tick(host, Vector3{}, 0, 0.016f, 0, 0);  // answers the probe
  DiscoverGames(s, 0.016f);
  ASSERT_EQ(s.found.size(), 1u);
  EXPECT_EQ(s.found[0].port, host.gameSocket.port);
  EXPECT_STREQ(s.found[0].name, "Valle");
  // Finding a game does not change the rows by itself. Until this refresh row 0 is "Volver";
  // afterwards it is the game, and the next Enter acts on it because the focus is already back on
  // the list.
  RefreshServerList(s.list, s.shown, s.found, mine);
  EXPECT_TRUE(UpdateJoinScreen(s, Pressed(false, true, false), L"", l, 0.016f, r));
  EXPECT_EQ(r.outcome, ScreenExit::Chosen);
  EXPECT_EQ(r.server.port, host.gameSocket.port);
  EXPECT_EQ(r.password, "clave");
}

// What arrives on the listening socket that no game announced: bytes
// without the magic, a datagram too long to read, an announcement cut
// short and one of another version. The games are listed as ever; the rest
// is counted and logged, one line at most every ten seconds.
TEST(JoinScreen, WhatIsNoAnnouncementIsCountedAndLoggedAtMostEveryTenSeconds) {
  JoinScreen s;
  ASSERT_TRUE(s.scan.socket.Open(0, true));
  s.scan.buffer.resize(1200);
  const test::RawEndpoint screen = test::Loopback(s.scan.socket.port);
  test::RawUdp sender;
  ASSERT_NE(sender.port, 0);
  // The log names the sender of the last discarded datagram, so the expected line needs this
  // socket's own port.
  const std::string from = "127.0.0.1:" + std::to_string(sender.port);
  const std::string line = "anuncio(s) mal formado(s) o de otra versión descartado(s), el último de " + from;

  std::vector<uint8_t> shorter = Announcement("corto", 40000);
  shorter.resize(shorter.size() - 1);
  std::vector<uint8_t> other = Announcement("otro", 40001);
  other[5] = 15;
  // Four datagrams to discard come first and the valid one last, so a single DiscoverGames call
  // must read past all of them to list "Valle".
  sender.Send(std::vector<uint8_t>{'h', 'o', 'l', 'a'}, screen);
  sender.Send(std::vector<uint8_t>(1300, 7), screen);
  sender.Send(shorter, screen);
  sender.Send(other, screen);
  sender.Send(Announcement("Valle", 27015), screen);
  DiscoverGames(s, 0.016f);
  ASSERT_EQ(s.found.size(), 1u);
  EXPECT_STREQ(s.found[0].name, "Valle");
  EXPECT_EQ(test::CountLogged("Red: 4 " + line), 1);

  // Two more within ten seconds wait for the next line; then it comes.
  for (int i = 0; i < 2; ++i) sender.Send(std::vector<uint8_t>{'G', 'L', 'M', 'H'}, screen);
  // 5.0 + 4.9 = 9.9 seconds after the first line is still too early; another 0.2 makes 10.1 and
  // the two waiting datagrams are logged together.
  DiscoverGames(s, 5.0f);
  DiscoverGames(s, 4.9f);
  EXPECT_EQ(test::CountLogged("Red: 2 " + line), 0);
  DiscoverGames(s, 0.2f);
  EXPECT_EQ(test::CountLogged("Red: 2 " + line), 1);
  // Nothing more arrives: nothing more is said.
  DiscoverGames(s, 30.0f);
  EXPECT_EQ(test::CountLogged("Red: 2 " + line), 1);
  // Logging sets the count back to zero, and a zero count writes no line however much time passes.
  EXPECT_EQ(s.ignored.count, 0u);
}

}  // namespace
}  // namespace game
