// Starting, joining, admission and the password proof, with a host and
// guests in one process on loopback.

#include "net/admission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/sha256.h"
#include "lan_fixture.h"
#include "net/lan_session.h"
#include "raw_udp.h"

namespace game {
namespace {

using test::Connected;
using test::Host;
using test::HostAddress;
using test::Join;
using test::RawUdp;
using test::TickUntil;

// A join request by hand: version, name, the mods hash, a proof.
std::vector<uint8_t> Request(uint16_t version, const char* name, uint64_t mods, const uint8_t* proof = nullptr,
                             size_t size = 71) {
  // Byte layout: version at 5 to 6, name at 7 to 38, mods hash at 39 to 46, proof at 55 to 70, 71
  // in all. The size guards let a case cut the message short: 7 and 70 carry the version alone, 6
  // not even that.
  std::vector<uint8_t> m = test::Message(lan::kJoinRequest, size);
  if (size >= 7) std::memcpy(m.data() + 5, &version, 2);
  if (size >= 71) {
    // At most 31 of the field's 32 bytes are written, and a shorter name is padded with zeros.
    std::strncpy(reinterpret_cast<char*>(m.data() + 7), name, 31);
    std::memcpy(m.data() + 39, &mods, 8);
    if (proof) std::memcpy(m.data() + 55, proof, 16);
  }
  return m;
}

// The host's answers to `raw` after one tick.
std::vector<std::vector<uint8_t>> Answers(LanSession& host, RawUdp& raw) {
  // No time passes in this tick, so the host answers what has arrived without any nonce or silent
  // guest growing older.
  test::TickHost(host, 0.0f);
  return raw.Drain();
}

TEST(LanStart, HostingTwiceTellsTheGuestsAndBindsAgain) {
  LanSession host;
  // Forty letters are cut to 31, which leaves the 32nd byte for the terminator.
  Host(host, 42, std::string(40, 'N').c_str());
  ASSERT_EQ(host.role, LanRole::Host);
  EXPECT_EQ(std::string(host.gameName), std::string(31, 'N'));
  RawUdp guest;
  // The slot is filled by hand with the raw socket's address, so the goodbye can be caught without
  // a real join.
  host.slots[3].inUse = 1;
  host.slots[3].address = LanAddress{LoopbackIp(), guest.port};
  // Starting again on a live host has to say goodbye before the slots are cleared, since their
  // addresses are the only way to reach the guests. The null name falls back to the default one
  // checked below.
  StartLanHost(host, 7, nullptr);
  const auto got = guest.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(test::IsType(got[0], lan::kLeave));
  EXPECT_EQ(got[0].size(), 5u);
  EXPECT_EQ(host.role, LanRole::Host);
  EXPECT_EQ(host.slots[3].inUse, 0);
  EXPECT_STREQ(host.gameName, "Partida Glimmerholt");
}

TEST(LanStart, TakenPortsLeaveNoRoleAndNoSocket) {
  UdpSocket taken;
  // Port 0 lets the system pick a free port, which then serves as the one sure to be occupied.
  ASSERT_TRUE(taken.Open(0, false));
  LanSession host;
  host.gamePort = taken.port;
  StartLanHost(host, 1, "x");
  EXPECT_EQ(host.role, LanRole::None);
  EXPECT_EQ(std::string(host.status), "Error: puerto " + std::to_string(taken.port) + " ocupado");
  EXPECT_FALSE(host.gameSocket.IsOpen());

  LanSession guest;
  // The guest needs this second port besides its game socket. When it cannot be bound, the game
  // socket must be closed again too, or a session without a role would keep a port.
  guest.discoveryPort = taken.port;  // bound without address reuse
  StartLanJoin(guest, LanAddress{LoopbackIp(), 1}, 1, "x");
  EXPECT_EQ(guest.role, LanRole::None);
  EXPECT_EQ(std::string(guest.status), "Error: puerto de descubrimiento " + std::to_string(taken.port) + " ocupado");
  EXPECT_FALSE(guest.gameSocket.IsOpen());
  EXPECT_FALSE(guest.discoverySocket.IsOpen());

  // Disconnecting must work on a session that never started, and twice in a row. It also replaces
  // the error text.
  lan::Disconnect(guest);
  lan::Disconnect(guest);
  EXPECT_STREQ(guest.status, "Sin conexion");
}

TEST(Admission, AGuestJoinsGetsItsSlotAndTheHostsDifficulty) {
  LanSession host, guest;
  Host(host);
  host.difficulty = 3;
  // Seed 99 differs from the host's. That does not bar the guest: it connects, and the difference
  // only shows in seedDiffers and in the status line.
  Join(guest, HostAddress(host), "Ana", 99);
  ASSERT_EQ(guest.guestState, GuestState::Joining);
  EXPECT_EQ(std::string(guest.status), "Conectando a Prueba...");
  ASSERT_TRUE(TickUntil(host, {&guest}, [&] { return Connected(guest); }));
  EXPECT_EQ(guest.mySlot, 1);
  EXPECT_EQ(guest.hostDifficulty, 3);
  EXPECT_EQ(guest.seedDiffers, 1);
  EXPECT_EQ(host.slots[1].inUse, 1);
  EXPECT_STREQ(host.slots[1].name, "Ana");
  EXPECT_EQ(host.slots[1].needsWorld, 1);
  // The condition never holds, so this runs to its limit of 10 and gives both sides time to
  // rewrite their status lines.
  TickUntil(
      host, {&guest}, [] { return false; }, 10);
  EXPECT_EQ(std::string(guest.status), "CLIENTE id 1 | 1 jugador(es) | vox env 0 rec 0 | SEMILLA DISTINTA");
  EXPECT_EQ(std::string(host.status), "HOST | 1 jugador(es) | vox env 0 rec 0");
}

TEST(Admission, RefusalsNameTheirCause) {
  LanSession host;
  Host(host);
  host.modsHash = 11;
  RawUdp raw;
  const auto to = test::Loopback(host.gameSocket.port);
  struct Case {
    std::vector<uint8_t> request;
    int reason;  // -1: no answer at all
  };
  // The order of the host's checks shows here: the version is compared as soon as its two bytes
  // are there, so a guest with another version and a shorter request still learns why. Only then
  // do the full length and the mods hash count.
  const Case cases[] = {
      {Request(15, "x", 11, nullptr, 7), 2},    // another version, answered before the length is checked
      {Request(16, "x", 11, nullptr, 70), -1},  // too short for the rest
      {Request(16, "x", 11, nullptr, 6), -1},   // too short for the version
      {Request(16, "x", 12), 3},                // other mods
  };
  for (const Case& c : cases) {
    raw.Send(c.request, to);
    const auto got = Answers(host, raw);
    if (c.reason < 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(test::IsType(got[0], lan::kJoinRefused));
    // Five header bytes and the reason at offset 5; only the password challenge is longer.
    EXPECT_EQ(got[0].size(), 6u);
    EXPECT_EQ(got[0][5], c.reason);
  }
}

TEST(Admission, AFullGameRefusesTheThirdGuestWhoGoesBackToSearching) {
  LanSession host, a, b, c;
  Host(host);
  host.maxGuests = 2;
  Join(a, HostAddress(host), "A");
  Join(b, HostAddress(host), "B");
  // Both seats must be taken before the third guest asks, or it could win one of them.
  ASSERT_TRUE(TickUntil(host, {&a, &b}, [&] { return Connected(a) && Connected(b); }));
  Join(c, HostAddress(host), "C");
  ASSERT_TRUE(TickUntil(host, {&a, &b, &c}, [&] { return std::string(c.status) == "Buscando partidas en la LAN..."; }));
  // A full game sends the guest back to searching with its host forgotten, unlike a password
  // refusal or a kick, which stop it.
  EXPECT_EQ(c.guestState, GuestState::Searching);
  EXPECT_EQ(c.hostFound, 0);
  EXPECT_EQ(lan::BuildInfo(host).players, 2);
  // Two guest seats and the host's own make 3. A dedicated host plays no hero, so the same limit
  // gives 2 below.
  EXPECT_EQ(lan::BuildInfo(host).maxPlayers, 3);
  host.dedicated = 1;
  EXPECT_EQ(lan::BuildInfo(host).maxPlayers, 2);
}

TEST(Admission, RepeatedRequestsKeepOneSlotAndOneWorld) {
  LanSession host;
  Host(host);
  RawUdp raw;
  const auto to = test::Loopback(host.gameSocket.port);
  int accepted = 0;
  for (int i = 0; i < 3; ++i) {
    // The same request from the same address stands for a guest whose acceptance was lost. Each
    // repeat must be answered again, or that guest would wait in vain.
    raw.Send(Request(16, "Ana", 0), to);
    for (const auto& d : Answers(host, raw)) accepted += test::IsType(d, lan::kJoinAccepted) ? 1 : 0;
    host.slots[1].needsWorld = 0;  // the session loop took it
  }
  EXPECT_EQ(accepted, 3);
  EXPECT_EQ(lan::GuestsInUse(host), 1u);
  // The flag was cleared after each round, so a repeat that raised it again would show here, and
  // the world would be sent a second time.
  EXPECT_EQ(host.slots[1].needsWorld, 0);
}

TEST(Admission, ACrashedGuestGetsItsSlotBackAfterThreeSecondsFromAnotherPort) {
  LanSession host;
  Host(host);
  RawUdp first, second, third;
  const auto to = test::Loopback(host.gameSocket.port);
  // A raw socket sends nothing by itself, so from here on slot 1 only grows more silent.
  first.Send(Request(16, "Ana", 0), to);
  Answers(host, first);
  ASSERT_EQ(host.slots[1].inUse, 1);
  host.slots[1].needsWorld = 0;
  // After 2 s another port with the same name is another player.
  for (int i = 0; i < 120; ++i) test::TickHost(host);
  second.Send(Request(16, "Ana", 0), to);
  Answers(host, second);
  EXPECT_EQ(host.slots[2].inUse, 1);
  // The second player is removed by hand, which leaves slot 1 as the only one holding the name
  // when the third request comes.
  lan::ResetSlot(host.slots[2]);
  // After 4 s of silence the same name from a new port takes slot 1 over.
  for (int i = 0; i < 120; ++i) test::TickHost(host);
  third.Send(Request(16, "Ana", 0), to);
  const auto got = Answers(host, third);
  ASSERT_EQ(got.size(), 1u);
  // Byte 11 of the acceptance holds the slot number.
  EXPECT_EQ(got[0][11], 1);
  EXPECT_EQ(host.slots[1].address.port, third.port);
  // The returning guest is a new process without the world, so the flag cleared above must be
  // raised again.
  EXPECT_EQ(host.slots[1].needsWorld, 1);
  EXPECT_EQ(host.slots[2].inUse, 0);
}

TEST(Admission, NamesAreCleanedAtAdmission) {
  struct Case {
    std::string field;
    std::string kept;
  };
  // Control bytes, DEL and broken UTF-8 are dropped, outer spaces trimmed, and a name with nothing
  // left becomes "Jugador". Only the escape byte itself goes, so the printable "[31m" after it
  // stays. In the last case 30 letters and a two-byte character fill all 32 bytes; keeping 31
  // would split that character, so 30 remain.
  const Case cases[] = {
      {"Ana", "Ana"},
      {"", "Jugador"},
      {"   ", "Jugador"},
      {" Ana\x1b[31m ", "Ana[31m"},
      {"Jos\xc3\xa9", "Jos\xc3\xa9"},
      {"bad\xff\xfe", "bad"},
      {"A\x7f"
       "B",
       "AB"},
      {std::string(30, 'x') + "\xc3\xa9", std::string(30, 'x')},  // a cut character is dropped, not halved
  };
  for (const Case& c : cases) {
    char field[32] = {};
    // Copied without a terminator: the last case fills the field to its end, so the cleaning has
    // to stop at the size it is given.
    std::memcpy(field, c.field.data(), std::min<size_t>(c.field.size(), 32));
    EXPECT_EQ(lan::CleanPlayerName(field, sizeof field), c.kept) << c.field;
  }
}

// The password proof by the published construction, worked here apart from
// the game's own.
std::vector<uint8_t> Proof(const std::string& password, const uint8_t nonce[8], const char* name) {
  // The signed message is the 8-byte nonce followed by the name in a 32-byte field padded with
  // zeros. The password is the HMAC key, and the first 16 of the 32 digest bytes are the proof.
  uint8_t message[40] = {};
  std::memcpy(message, nonce, 8);
  std::strncpy(reinterpret_cast<char*>(message + 8), name, 31);
  const Sha256Digest mac = HmacSha256(password.data(), password.size(), message, sizeof message);
  return std::vector<uint8_t>(mac.begin(), mac.begin() + 16);
}

TEST(Admission, ThePasswordIsProvenOnANonceAndNeverSent) {
  LanSession host;
  Host(host);
  CopyTextField(host.requiredPassword, sizeof host.requiredPassword, "clave-secreta");
  RawUdp raw;
  const auto to = test::Loopback(host.gameSocket.port);

  // Without a proof: reason 6 with a nonce, no longer than the request.
  raw.Send(Request(16, "Ana", 0), to);
  auto got = Answers(host, raw);
  ASSERT_EQ(got.size(), 1u);
  // Five header bytes, the reason and the 8-byte nonce make 14, well below the 71 of the request.
  ASSERT_EQ(got[0].size(), 14u);
  EXPECT_EQ(got[0][5], 6);
  uint8_t nonce[8];
  std::memcpy(nonce, got[0].data() + 6, 8);

  // The same address asking again gets the same nonce.
  raw.Send(Request(16, "Ana", 0), to);
  got = Answers(host, raw);
  ASSERT_EQ(got.size(), 1u);
  // A guest repeats its request while it waits. A new nonce each time would spoil a proof already
  // on its way.
  EXPECT_EQ(std::memcmp(got[0].data() + 6, nonce, 8), 0);

  // A wrong proof is refused with reason 4 and spends the nonce.
  const std::vector<uint8_t> wrong = Proof("otra", nonce, "Ana");
  raw.Send(Request(16, "Ana", 0, wrong.data()), to);
  got = Answers(host, raw);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 6u);
  EXPECT_EQ(got[0][5], 4);
  // The password is right but the nonce is spent, so the answer is a new challenge (6) and not a
  // wrong password (4).
  raw.Send(Request(16, "Ana", 0, Proof("clave-secreta", nonce, "Ana").data()), to);
  got = Answers(host, raw);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][5], 6);  // a fresh nonce
  std::memcpy(nonce, got[0].data() + 6, 8);

  // The right proof on the fresh nonce is accepted; the proof is bound to
  // the name it was made for.
  raw.Send(Request(16, "Bea", 0, Proof("clave-secreta", nonce, "Ana").data()), to);
  got = Answers(host, raw);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][5], 4);
  raw.Send(Request(16, "Ana", 0), to);
  got = Answers(host, raw);
  std::memcpy(nonce, got[0].data() + 6, 8);
  raw.Send(Request(16, "Ana", 0, Proof("clave-secreta", nonce, "Ana").data()), to);
  got = Answers(host, raw);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(test::IsType(got[0], lan::kJoinAccepted));

  // Ten seconds later the nonce is gone: a new one is asked for.
  for (int i = 0; i < 620; ++i) test::TickHost(host);
  // Clears whatever reached the admitted address meanwhile, so that the next drain holds only the
  // answer to the repeated proof.
  raw.Drain();
  raw.Send(Request(16, "Ana", 0, Proof("clave-secreta", nonce, "Ana").data()), to);
  got = Answers(host, raw);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 14u);
}

// The whole proof is compared: one wrong byte anywhere, the last one too,
// is refused with reason 4; the right proof is let in.
TEST(Admission, EveryByteOfTheProofCounts) {
  struct Case {
    int wrongByte;  // -1: none
    bool accepted;
  };
  // Both ends and the middle of the 16 bytes: comparing only the first 8 would let 14 and 15
  // through, and comparing 15 would let the last one through.
  const Case cases[] = {{-1, true}, {0, false}, {7, false}, {14, false}, {15, false}};
  for (const Case& k : cases) {
    // Each case needs a new host, because a wrong proof spends its nonce and a right one takes a
    // slot.
    LanSession host;
    Host(host);
    CopyTextField(host.requiredPassword, sizeof host.requiredPassword, "clave-secreta");
    RawUdp raw;
    const auto to = test::Loopback(host.gameSocket.port);
    raw.Send(Request(16, "Ana", 0), to);
    auto got = Answers(host, raw);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), 14u);
    std::vector<uint8_t> proof = Proof("clave-secreta", got[0].data() + 6, "Ana");
    // Flipping one bit makes the byte differ whatever its value was.
    if (k.wrongByte >= 0) proof[static_cast<size_t>(k.wrongByte)] ^= 0x01;
    raw.Send(Request(16, "Ana", 0, proof.data()), to);
    got = Answers(host, raw);
    ASSERT_EQ(got.size(), 1u) << k.wrongByte;
    if (k.accepted) {
      EXPECT_TRUE(test::IsType(got[0], lan::kJoinAccepted));
      EXPECT_EQ(lan::GuestsInUse(host), 1u);
    } else {
      ASSERT_TRUE(test::IsType(got[0], lan::kJoinRefused)) << k.wrongByte;
      EXPECT_EQ(got[0][5], 4) << k.wrongByte;
      EXPECT_EQ(lan::GuestsInUse(host), 0u);
    }
  }
}

// Seven guest slots, 1 to 7: an acceptance naming any other slot is not
// believed and the guest keeps waiting.
TEST(Admission, AnAcceptanceBeyondTheSeventhSlotIsIgnored) {
  struct Case {
    uint8_t slot;
    bool connects;
  };
  // 7 and 8 are the two sides of the limit, and 255 is the largest value the byte can hold.
  const Case cases[] = {{1, true}, {7, true}, {8, false}, {255, false}};
  for (const Case& k : cases) {
    LanSession host, guest;
    Host(host);
    Join(guest, HostAddress(host));
    ASSERT_EQ(guest.guestState, GuestState::Joining);
    lan::JoinAccepted a = lan::Make<lan::JoinAccepted>();
    a.version = lan::kProtocolVersion;
    a.seed = 42;
    a.slot = k.slot;
    std::vector<uint8_t> m(sizeof a);
    std::memcpy(m.data(), &a, sizeof a);
    // The packet is handed straight to the guest with its own host's address as the sender. The
    // real host is not ticked, so no genuine acceptance can interfere.
    lan::HandleClientPacket(guest, m.data(), m.size(), guest.hostAddress);
    EXPECT_EQ(guest.guestState, k.connects ? GuestState::Connected : GuestState::Joining) << int(k.slot);
    if (k.connects) {
      EXPECT_EQ(guest.mySlot, k.slot);
    }
  }
}

TEST(Admission, NoncesAreKeptForSixteenAddressesAtMost) {
  LanSession host;
  Host(host);
  CopyTextField(host.requiredPassword, sizeof host.requiredPassword, "x");
  // The sockets stay open until the end, so each asker keeps a port of its own and counts as a
  // separate address.
  std::vector<std::unique_ptr<RawUdp>> askers;
  for (int i = 0; i < 40; ++i) {
    askers.push_back(std::make_unique<RawUdp>());
    askers.back()->Send(Request(16, "Ana", 0), test::Loopback(host.gameSocket.port));
    // Forty ticks of 0.01 s make 0.4 s, far less than a nonce's ten seconds, so it is the limit
    // and not age that keeps the count down.
    test::TickHost(host, 0.01f);
  }
  size_t inUse = 0;
  // A negative age marks a free entry.
  for (const PasswordNonce& c : host.challenges) inUse += c.age >= 0.0f ? 1 : 0;
  EXPECT_EQ(inUse, lan::kChallengesKept);
}

TEST(Admission, GuestsSeeThePasswordTexts) {
  struct Case {
    const char* typed;
    const char* status;
  };
  const Case cases[] = {{"", "El servidor pide contraseña"}, {"mala", "Contraseña incorrecta"}};
  for (const Case& c : cases) {
    LanSession host, guest;
    Host(host);
    CopyTextField(host.requiredPassword, sizeof host.requiredPassword, "buena");
    Join(guest, HostAddress(host));
    // The password is set after Join but before the first tick, so it is in place when the host's
    // challenge arrives.
    CopyTextField(guest.password, sizeof guest.password, c.typed);
    ASSERT_TRUE(TickUntil(host, {&guest}, [&] { return guest.joinRefused != 0; })) << c.typed;
    EXPECT_STREQ(guest.status, c.status);
    EXPECT_EQ(guest.passwordRefused, 1);
    // The guest stops here and does not go on searching: asking again with the same password would
    // only be refused again.
    EXPECT_EQ(guest.guestState, GuestState::Stopped);
  }
  LanSession host, guest;
  Host(host);
  CopyTextField(host.requiredPassword, sizeof host.requiredPassword, "buena");
  Join(guest, HostAddress(host));
  CopyTextField(guest.password, sizeof guest.password, "buena");
  EXPECT_TRUE(TickUntil(host, {&guest}, [&] { return Connected(guest); }));
}

TEST(Admission, ACaptureOfTheJoinHoldsNoPasswordByte) {
  const std::string password = "Zq9#kLm2";
  LanSession host, guest;
  Host(host);
  CopyTextField(host.requiredPassword, sizeof host.requiredPassword, password.c_str());
  test::UdpProxy proxy(host.gameSocket.port);
  proxy.capture = true;
  // The guest is pointed at the proxy's port, so the whole exchange passes through the capture.
  Join(guest, LanAddress{LoopbackIp(), proxy.front.port});
  CopyTextField(guest.password, sizeof guest.password, password.c_str());
  // The proxy has to be pumped by hand after each side's tick, which TickUntil would not do.
  for (int i = 0; i < 600 && !Connected(guest); ++i) {
    test::TickHost(host);
    proxy.Pump();
    test::TickGuest(guest);
    proxy.Pump();
  }
  ASSERT_TRUE(Connected(guest));
  const std::string captured(proxy.captured.begin(), proxy.captured.end());
  // Guards against an empty pass: a capture with next to nothing in it would hold no password
  // either.
  EXPECT_GT(captured.size(), 100u);
  // Not the password, nor any four of its bytes in a row.
  for (size_t i = 0; i + 4 <= password.size(); ++i) {
    // Eight characters give five windows, "Zq9#" to "kLm2". Shorter pieces could turn up in binary
    // data by chance.
    EXPECT_EQ(captured.find(password.substr(i, 4)), std::string::npos) << password.substr(i, 4);
  }
}

TEST(Admission, LateRefusalsAreIgnoredButAKickIsNot) {
  LanSession host, guest;
  Host(host);
  Join(guest, HostAddress(host));
  ASSERT_TRUE(TickUntil(host, {&guest}, [&] { return Connected(guest); }));
  // A repeated request can draw a refusal that arrives after the acceptance, so these reasons must
  // not end a running connection. The 14 bytes leave room for the nonce of reason 6.
  for (uint8_t reason : {1, 2, 3, 4, 6}) {
    std::vector<uint8_t> m = test::Message(lan::kJoinRefused, 14);
    m[5] = reason;
    lan::HandleClientPacket(guest, m.data(), m.size(), guest.hostAddress);
    EXPECT_EQ(guest.guestState, GuestState::Connected) << int(reason);
  }
  std::vector<uint8_t> kick = test::Message(lan::kJoinRefused, 6);
  kick[5] = 5;
  lan::HandleClientPacket(guest, kick.data(), kick.size(), guest.hostAddress);
  // A kicked guest stops; if it went back to searching it could rejoin at once.
  EXPECT_EQ(guest.guestState, GuestState::Stopped);
  EXPECT_EQ(guest.joinRefused, 1);
  EXPECT_STREQ(guest.status, "El servidor te ha echado");
}

TEST(Admission, ALeavingGuestFreesItsSlotAndALeavingHostSendsItsGuestsSearching) {
  LanSession host, a, b;
  Host(host);
  Join(a, HostAddress(host), "A");
  Join(b, HostAddress(host), "B");
  ASSERT_TRUE(TickUntil(host, {&a, &b}, [&] { return Connected(a) && Connected(b); }));
  lan::Leave(a);
  // One tick is enough for the host to read the goodbye, so the slot is freed long before silence
  // could free it.
  test::TickHost(host);
  EXPECT_EQ(lan::GuestsInUse(host), 1u);
  EXPECT_EQ(host.slots[a.mySlot].inUse, 0);
  lan::Leave(host);
  test::TickGuest(b);
  EXPECT_STREQ(b.status, "El host cerro la partida");
  // A host that closes is no refusal: the guest goes back to searching, with joinRefused left out
  // of it.
  EXPECT_EQ(b.guestState, GuestState::Searching);
  EXPECT_EQ(b.hostFound, 0);
}

TEST(Admission, AGuestWaitsForItsChosenHostAfterALoss) {
  LanSession host, other, guest;
  Host(host, 42);
  Host(other, 43);
  Join(guest, HostAddress(host));
  ASSERT_TRUE(TickUntil(host, {&guest}, [&] { return Connected(guest); }));
  // The host stops answering for more than 8 s.
  for (int i = 0; i < 8 * 60 + 10; ++i) {
    test::TickGuest(guest);
    test::TickHost(other);
  }
  EXPECT_EQ(guest.guestState, GuestState::Searching);
  // Another host's announcement does not lure it away.
  const lan::ServerInfo info = lan::BuildInfo(other);
  // The announcement is handed over directly, so the result does not depend on a broadcast
  // reaching the guest.
  lan::TakeServerInfo(guest, lan::BytesOf(info), sizeof info, HostAddress(other));
  EXPECT_EQ(guest.hostFound, 0);
  // Its own host answers the probes, and the guest is back.
  ASSERT_TRUE(TickUntil(
      host, {&guest}, [&] { return Connected(guest); }, 300));
  EXPECT_EQ(guest.hostAddress, HostAddress(host));
}

}  // namespace
}  // namespace game
