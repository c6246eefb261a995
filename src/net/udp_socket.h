#pragma once

// The game's UDP endpoints on IPv4, non-blocking, and the three operations
// on them: open bound to a port, send one datagram, receive one. The only
// place the game touches the socket layer (with the name resolver and the
// system's random bytes, which live here for the same reason).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// A peer's address: the IPv4 address as the socket layer delivers it (the
// four bytes in network order, in memory order the dotted numbers) and the
// UDP port in host order.
struct LanAddress {
  uint32_t ip = 0;
  uint16_t port = 0;
};
inline bool operator==(const LanAddress& a, const LanAddress& b) { return a.ip == b.ip && a.port == b.port; }
inline bool operator!=(const LanAddress& a, const LanAddress& b) { return !(a == b); }

// "192.168.1.7" and "192.168.1.7:27015".
std::string IpText(uint32_t ip);
std::string AddressText(const LanAddress& address);
// 127.0.0.1 and 255.255.255.255 as the socket layer delivers them.
uint32_t LoopbackIp();
uint32_t BroadcastIp();

struct UdpSocket {
  int64_t descriptor = -1;
  uint16_t port = 0;  // the port actually bound; 0 while closed

  UdpSocket() = default;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  ~UdpSocket() { Close(); }

  // Bound to `port` on every local address (0: the system picks one), with
  // broadcast allowed and reads that never wait. False leaves it closed.
  bool Open(uint16_t port, bool reuseAddress);
  void Close();
  bool IsOpen() const { return descriptor >= 0; }
};

// Sends one datagram; a full buffer or an unreachable peer loses it
// silently. Nothing for a closed socket, no bytes or a length below 1.
void SendDatagram(int64_t descriptor, const uint8_t* bytes, size_t length, const LanAddress& to);

// One datagram of at most 1200 bytes into `buffer` (room for 1200) with its
// sender: its length, 0 when nothing is waiting now, -1 when the socket is
// unusable. A datagram longer than 1200 bytes is never cut to fit: it is
// dropped, and the next one is read instead; `oversized`, when given, counts
// them and `from` then names the last one's sender.
int32_t ReceiveDatagram(int64_t descriptor, uint8_t* buffer, LanAddress& from, uint32_t* oversized = nullptr);

// The join screen's listening endpoint: the socket and the buffer its
// datagrams are read into.
struct LanScanSocket {
  UdpSocket socket;
  std::vector<uint8_t> buffer;
};

// A host name or dotted address through the system's resolver, IPv4 only.
bool ResolveIpv4(const std::string& host, uint32_t& ip);

// Bytes from the system's random source, for the password nonces.
bool RandomBytes(uint8_t* out, size_t size);

}  // namespace game
