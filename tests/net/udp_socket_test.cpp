// The game's UDP socket on loopback, the name field and the status line.

#include "net/udp_socket.h"

#include <gtest/gtest.h>

#include <string>

#include "lan_fixture.h"
#include "net/lan_session.h"
#include "raw_udp.h"

namespace game {
namespace {

using test::RawUdp;

TEST(UdpSocket, PortZeroTakesTheSystemsPortAndABoundPortCannotBeTakenTwice) {
  UdpSocket a;
  ASSERT_TRUE(a.Open(0, false));
  EXPECT_NE(a.port, 0);
  UdpSocket b;
  // The first socket still holds the port and neither asked for reuse. A failed open must leave
  // the object looking closed, with descriptor -1 and port 0, just as Close does.
  EXPECT_FALSE(b.Open(a.port, false));
  EXPECT_EQ(b.descriptor, -1);
  EXPECT_EQ(b.port, 0);
  a.Close();
  EXPECT_EQ(a.descriptor, -1);
  EXPECT_EQ(a.port, 0);
}

TEST(UdpSocket, TwoSocketsShareAPortWithAddressReuse) {
  UdpSocket a, b;
  ASSERT_TRUE(a.Open(0, true));
  EXPECT_TRUE(b.Open(a.port, true));
  EXPECT_EQ(b.port, a.port);
}

TEST(UdpSocket, ReceivesWithTheSenderAndNeverMoreThan1200Bytes) {
  UdpSocket s;
  ASSERT_TRUE(s.Open(0, false));
  RawUdp raw;
  // The 64 bytes past the limit are filled with a marker, so a write beyond 1200 shows up.
  uint8_t buffer[1200 + 64];
  std::memset(buffer, 0xEE, sizeof buffer);
  LanAddress from;
  // 0 means nothing is waiting and the call returns at once; -1, at the end of this test, means
  // the descriptor is no good. A polling loop can tell the two apart.
  EXPECT_EQ(ReceiveDatagram(s.descriptor, buffer, from), 0);  // nothing yet

  // 1201 and 4000 bytes are dropped whole, not cut to fit; the 1200-byte
  // one behind them is read, and nothing past 1200 is written.
  raw.Send(std::vector<uint8_t>(1201, 1), test::Loopback(s.port));
  raw.Send(std::vector<uint8_t>(4000, 2), test::Loopback(s.port));
  raw.Send(std::vector<uint8_t>(1200, 3), test::Loopback(s.port));
  raw.Send(std::vector<uint8_t>(7, 4), test::Loopback(s.port));
  // One call passes over both oversized datagrams and returns the next good one. If it returned 0
  // for them, a loop that reads until 0 would stop with good datagrams still queued.
  EXPECT_EQ(ReceiveDatagram(s.descriptor, buffer, from), 1200);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(buffer[1199], 3);
  EXPECT_EQ(buffer[1200], 0xEE);
  EXPECT_EQ(from.ip, LoopbackIp());
  EXPECT_EQ(from.port, raw.port);
  EXPECT_EQ(ReceiveDatagram(s.descriptor, buffer, from), 7);
  EXPECT_EQ(ReceiveDatagram(s.descriptor, buffer, from), 0);
  EXPECT_EQ(ReceiveDatagram(-1, buffer, from), -1);
}

TEST(UdpSocket, NothingIsSentWithoutBytesOrFromAClosedSocket) {
  UdpSocket s;
  ASSERT_TRUE(s.Open(0, false));
  RawUdp raw;
  const uint8_t one = 7;
  const LanAddress to{LoopbackIp(), raw.port};
  // Three calls, each with one thing missing: the length, the data, the socket.
  SendDatagram(s.descriptor, &one, 0, to);
  SendDatagram(s.descriptor, nullptr, 1, to);
  SendDatagram(-1, &one, 1, to);
  EXPECT_TRUE(raw.Drain().empty());
  // The same socket and address now deliver a byte, which shows that the silence above came from
  // the refused arguments and not from a wrong destination.
  SendDatagram(s.descriptor, &one, 1, to);
  EXPECT_EQ(raw.Drain().size(), 1u);
}

TEST(UdpSocket, AddressesReadAsTheirDottedNumbers) {
  EXPECT_EQ(IpText(LoopbackIp()), "127.0.0.1");
  EXPECT_EQ(AddressText(LanAddress{BroadcastIp(), 27016}), "255.255.255.255:27016");
  uint32_t ip = 0;
  ASSERT_TRUE(ResolveIpv4("127.0.0.1", ip));
  EXPECT_EQ(ip, LoopbackIp());
  // The .invalid ending is reserved and never resolves, so this fails on any properly run network.
  EXPECT_FALSE(ResolveIpv4("no-existe.invalid", ip));
}

TEST(LanText, NameFieldKeepsAtMost31BytesAndAZero) {
  struct Case {
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"", ""},
      {"Ana", "Ana"},
      {std::string(31, 'a'), std::string(31, 'a')},
      {std::string(32, 'b'), std::string(31, 'b')},
      {std::string(40, 'c'), std::string(31, 'c')},
  };
  for (const Case& c : cases) {
    char field[32];
    // Old bytes are made visible: the copy must overwrite all 32, not just the text and one zero.
    // For "Ana" that means zeros from index 3 to 31.
    std::memset(field, 0x55, sizeof field);
    CopyNameField(field, c.text.c_str());
    EXPECT_EQ(std::string(field), c.kept);
    EXPECT_EQ(field[31], 0);
    for (size_t i = c.kept.size(); i < 32; ++i) EXPECT_EQ(field[i], 0) << i;
  }
  char field[32];
  std::memset(field, 0x55, sizeof field);
  // A null text gives the same field as an empty one.
  CopyNameField(field, nullptr);
  for (char ch : field) EXPECT_EQ(ch, 0);
  CopyNameField(nullptr, "x");  // harmless
}

TEST(LanText, StatusLineIsCutAt159Characters) {
  LanSession s;
  const std::string long_text(300, 'x');
  FormatStatus(s, "%s", long_text.c_str());
  EXPECT_EQ(std::string(s.status), std::string(159, 'x'));
  // The second, shorter text must end where it ends, with none of the earlier x's behind it.
  FormatStatus(s, "HOST en puerto %u | 0 jugadores", 27015u);
  EXPECT_STREQ(s.status, "HOST en puerto 27015 | 0 jugadores");
}

}  // namespace
}  // namespace game
