/*
 * Wraps the system's IPv4 UDP sockets, along with name lookup and random bytes. UdpSocket owns its
 * descriptor, while sending and receiving take just the number, so the socket must stay open while
 * they use it. IP addresses remain in network byte order throughout; ports are converted on the
 * way in and out. Failures come back as return values, except that sending reports nothing.
 */
#include "net/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "net/wire.h"

namespace game {

namespace {

// How many oversized datagrams one receive skips before it reports nothing
// waiting, so a flood of them cannot hold a frame.
constexpr int kOversizedSkips = 64;

sockaddr_in ToSockaddr(const LanAddress& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_addr.s_addr = a.ip;
  s.sin_port = htons(a.port);
  return s;
}

}  // namespace

std::string IpText(uint32_t ip) {
  // Network order puts the first dotted number at the lowest address, so reading bytes in memory
  // order needs no swap. The longest text is 15 characters and its terminator, which fits.
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

std::string AddressText(const LanAddress& address) { return IpText(address.ip) + ":" + std::to_string(address.port); }

uint32_t LoopbackIp() { return htonl(INADDR_LOOPBACK); }
uint32_t BroadcastIp() { return htonl(INADDR_BROADCAST); }

bool UdpSocket::Open(uint16_t wantedPort, bool reuseAddress) {
  Close();
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) return false;
  // Stored before anything else can fail, so that Close() on the paths below releases this
  // descriptor.
  descriptor = fd;
  const int one = 1;
  // Has to precede bind to have an effect on it. A refusal is ignored, since bind itself then
  // decides whether the port can be had.
  if (reuseAddress) (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Required, unlike the option above: without it the system rejects sends to the broadcast
  // address.
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) {
    Close();
    return false;
  }
  sockaddr_in bind_to{};
  bind_to.sin_family = AF_INET;
  bind_to.sin_addr.s_addr = htonl(INADDR_ANY);
  bind_to.sin_port = htons(wantedPort);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&bind_to), sizeof bind_to) != 0) {
    Close();
    return false;
  }
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  // If the bound port cannot be read back, the requested one stands in.
  port = ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) == 0 ? ntohs(bound.sin_port) : wantedPort;
  // The flags are read first so that O_NONBLOCK is added to them and does not replace them.
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    Close();
    return false;
  }
  return true;
}

void UdpSocket::Close() {
  if (descriptor >= 0) ::close(static_cast<int>(descriptor));
  // Forgetting the number makes a second Close(), or the destructor after one, do nothing. The
  // system may already have given that number to another file.
  descriptor = -1;
  port = 0;
}

void SendDatagram(int64_t descriptor, const uint8_t* bytes, size_t length, const LanAddress& to) {
  if (descriptor < 0 || bytes == nullptr || length < 1) return;
  const sockaddr_in address = ToSockaddr(to);
  (void)::sendto(static_cast<int>(descriptor), bytes, length, 0, reinterpret_cast<const sockaddr*>(&address),
                 sizeof address);
}

int32_t ReceiveDatagram(int64_t descriptor, uint8_t* buffer, LanAddress& from, uint32_t* oversized) {
  if (descriptor < 0) return -1;
  for (int skipped = 0; skipped <= kOversizedSkips; ++skipped) {
    sockaddr_in sender{};
    socklen_t size = sizeof sender;
    // MSG_TRUNC makes the system report the datagram's whole length, so a
    // longer one is recognised instead of arriving cut to 1200 bytes.
    const ssize_t n = ::recvfrom(static_cast<int>(descriptor), buffer, lan::kMaxDatagram, MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&sender), &size);
    if (n < 0) {
      const int e = errno;
      // These errors leave the socket usable, so they count as nothing waiting. ECONNREFUSED, for
      // one, reports that an earlier send reached a port where nobody listens; it says nothing
      // against this socket.
      return (e == EAGAIN || e == EWOULDBLOCK || e == ECONNREFUSED || e == EMSGSIZE || e == EINTR) ? 0 : -1;
    }
    from.ip = sender.sin_addr.s_addr;
    from.port = ntohs(sender.sin_port);
    if (static_cast<size_t>(n) > lan::kMaxDatagram) {
      if (oversized != nullptr) ++*oversized;
      continue;
    }
    return static_cast<int32_t>(n);
  }
  return 0;
}

bool ResolveIpv4(const std::string& host, uint32_t& ip) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing the same address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  bool ok = false;
  // The first IPv4 result wins; `ip` is left untouched when there is none.
  for (const addrinfo* a = found; a != nullptr && !ok; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
      ip = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
      ok = true;
    }
  }
  ::freeaddrinfo(found);
  return ok;
}

bool RandomBytes(uint8_t* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    // The call may be interrupted or return fewer bytes than asked for, so the loop carries on
    // from `got`. On failure `out` may be partly filled; a size of 0 succeeds without a call.
    const ssize_t n = ::getrandom(out + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace game
