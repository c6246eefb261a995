#pragma once

// A plain POSIX UDP socket on loopback for the tests, written apart from
// the game's own socket code, and a lossy proxy built on it: what a test
// sends by hand and what it puts between a guest and its host.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace game::test {

struct RawEndpoint {
  uint32_t ip = 0;    // network order
  uint16_t port = 0;  // host order
  bool operator==(const RawEndpoint&) const = default;
};

inline RawEndpoint Loopback(uint16_t port) { return RawEndpoint{htonl(INADDR_LOOPBACK), port}; }

struct RawUdp {
  int fd = -1;
  uint16_t port = 0;

  explicit RawUdp(uint16_t bindPort = 0) {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(bindPort);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      socklen_t size = sizeof a;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
      port = ntohs(a.sin_port);
    }
  }
  RawUdp(const RawUdp&) = delete;
  RawUdp& operator=(const RawUdp&) = delete;
  ~RawUdp() {
    if (fd >= 0) ::close(fd);
  }

  void Send(const std::vector<uint8_t>& bytes, const RawEndpoint& to) const { Send(bytes.data(), bytes.size(), to); }
  void Send(const uint8_t* bytes, size_t n, const RawEndpoint& to) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = to.ip;
    a.sin_port = htons(to.port);
    (void)::sendto(fd, bytes, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }

  // One waiting datagram (up to 64 KiB), or false.
  bool Receive(std::vector<uint8_t>& out, RawEndpoint* from = nullptr) const {
    out.resize(65536);
    sockaddr_in a{};
    socklen_t size = sizeof a;
    const ssize_t n = ::recvfrom(fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&a), &size);
    if (n < 0) {
      out.clear();
      return false;
    }
    out.resize(static_cast<size_t>(n));
    if (from) *from = RawEndpoint{a.sin_addr.s_addr, ntohs(a.sin_port)};
    return true;
  }

  // Every datagram waiting now.
  std::vector<std::vector<uint8_t>> Drain() const {
    std::vector<std::vector<uint8_t>> all;
    std::vector<uint8_t> d;
    while (Receive(d)) all.push_back(d);
    return all;
  }
};

// A datagram with its header: "GLMH" and a type.
inline std::vector<uint8_t> Message(uint8_t type, size_t size) {
  std::vector<uint8_t> m(size, 0);
  const char magic[4] = {'G', 'L', 'M', 'H'};
  for (int i = 0; i < 4 && i < static_cast<int>(size); ++i) m[i] = static_cast<uint8_t>(magic[i]);
  if (size > 4) m[4] = type;
  return m;
}

inline bool IsType(const std::vector<uint8_t>& d, uint8_t type) {
  return d.size() >= 5 && std::memcmp(d.data(), "GLMH", 4) == 0 && d[4] == type;
}

// A UDP proxy between one guest and a host: the guest talks to `front`,
// the host sees `back`. It drops, duplicates and holds back datagrams on
// request, counts the bytes each way, may keep a copy of all of them, and
// rewrites the game port a host announces into its own, so the guest's
// join goes through it too. Pumped by hand, or by its own thread.
struct UdpProxy {
  RawUdp front;
  RawUdp back;
  RawEndpoint host;
  RawEndpoint guest;
  bool guestKnown = false;
  double drop = 0.0, duplicate = 0.0, reorder = 0.0;
  bool capture = false;
  std::mt19937 random{12345};
  std::mutex mutex;
  uint64_t bytesDown = 0, bytesUp = 0;
  uint64_t datagramsDown = 0, datagramsUp = 0;
  std::vector<uint8_t> captured;
  std::atomic<bool> running{false};
  std::thread thread;

  struct Held {
    std::vector<uint8_t> bytes;
    bool down = false;
    std::chrono::steady_clock::time_point due;
  };
  std::deque<Held> held;

  explicit UdpProxy(uint16_t hostPort) : host(Loopback(hostPort)) {}
  ~UdpProxy() { Stop(); }

  double Draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

  void Forward(const std::vector<uint8_t>& d, bool down) {
    if (down) {
      if (guestKnown) front.Send(d, guest);
    } else {
      back.Send(d, host);
    }
  }

  void Pass(std::vector<uint8_t> d, bool down) {
    if (down && IsType(d, 1) && d.size() >= 9) {
      d[7] = static_cast<uint8_t>(front.port & 0xFF);
      d[8] = static_cast<uint8_t>(front.port >> 8);
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      (down ? bytesDown : bytesUp) += d.size();
      (down ? datagramsDown : datagramsUp) += 1;
      if (capture) captured.insert(captured.end(), d.begin(), d.end());
    }
    if (Draw() < drop) return;
    const int copies = Draw() < duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      if (Draw() < reorder) {
        const int ms = 1 + static_cast<int>(Draw() * 30);
        held.push_back({d, down, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)});
      } else {
        Forward(d, down);
      }
    }
  }

  // Moves everything waiting now; held datagrams go once their time came.
  void Pump() {
    std::vector<uint8_t> d;
    RawEndpoint from;
    while (front.Receive(d, &from)) {
      guest = from;
      guestKnown = true;
      Pass(d, false);
    }
    while (back.Receive(d, &from)) {
      if (from == host) Pass(d, true);
    }
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < held.size();) {
      if (held[i].due <= now) {
        Forward(held[i].bytes, held[i].down);
        held.erase(held.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }

  void Start() {
    running = true;
    thread = std::thread([this] {
      pollfd fds[2] = {{front.fd, POLLIN, 0}, {back.fd, POLLIN, 0}};
      while (running) {
        ::poll(fds, 2, 2);
        Pump();
      }
    });
  }
  void Stop() {
    if (running) {
      running = false;
      thread.join();
    }
  }

  RawEndpoint Front() const { return Loopback(front.port); }
};

}  // namespace game::test
