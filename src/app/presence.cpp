/*
 * Publishes the player's current activity to the Discord client over a local Unix socket. The
 * game-facing calls change PresenceShared under its mutex; a background thread wakes, copies the
 * wanted state and runs PresenceRound with the lock released, so socket waits do not hold up
 * callers that need the lock. Each round connects if needed, drains incoming frames and sends the
 * activity when it differs from the last one sent. StartRichPresence must come first, because
 * updates are dropped while nothing is running.
 */
#include "app/presence.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "core/translation.h"
#include "core/files.h"

namespace game {

namespace {

constexpr std::string_view kDownloadUrl = "https://glimmerholt.itch.io/glimmerholt";
constexpr std::string_view kCommunityUrl = "https://discord.gg/glimmerholt";
// The chat client's Flatpak keeps its socket in its own sandbox folder.
constexpr std::string_view kFlatpakFolder = "/app/com.discordapp.Discord";
constexpr std::string_view kSnapFolder = "/snap.discord";
constexpr uint32_t kMaxFrameLength = 65536;
// This size includes the terminating zero, so a path may have at most one character less.
constexpr size_t kMaxSocketPath = sizeof(sockaddr_un{}.sun_path);  // 108 on Linux

// One run of the thread: its stop and finish flags. A thread detached at
// shutdown keeps its own run, so a later start never revives it.
struct PresenceRun {
  // Both flags are read and written under PresenceShared::mutex, even by a thread that has been
  // detached.
  bool stopRequested = false;
  bool finished = false;
};

// The mutex guards every other field. The thread keeps its PresenceClient to itself, so socket
// state needs no lock.
struct PresenceShared {
  std::mutex mutex;
  std::condition_variable wake;  // waits on the steady (monotonic) clock
  bool running = false;
  bool enabled = false;
  // Tells "no activity given yet" apart from one that equals a default PresenceInfo.
  bool hasActivity = false;
  std::string pendingActivity;
  PresenceInfo lastInfo;
  std::shared_ptr<PresenceRun> run;
  std::thread thread;
  PresenceTiming timing;
  uint64_t builds = 0;
};

// Never destroyed: a detached thread may still hold the lock while the
// process ends, so the mutex and the condition variable must outlive it.
PresenceShared& Shared() {
  static PresenceShared* shared = new PresenceShared;
  return *shared;
}

// The steady clock keeps timeouts and throttling unaffected when the system time is changed.
int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Writes the low byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The casts come before the shifts because a plain uint8_t promotes to signed int, where a high
// top byte shifted by 24 would not fit.
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Sends opcode 0 and judges by the first frame that comes back: it must have opcode 1 and contain
// READY. A timeout or any other first frame fails the connection.
bool Handshake(IpcConnection& c, int readyTimeoutMs) {
  if (!SendIpcFrame(c, 0, BuildHandshake())) return false;
  uint32_t op = 0;
  std::string reply;
  if (ReceiveIpcFrame(c, op, reply, readyTimeoutMs) != 1) return false;
  return op == 1 && reply.find("READY") != std::string::npos;
}

void Disconnect(PresenceClient& client) {
  CloseIpcConnection(client.connection);
  // Forgetting the last text makes the next connection send the activity again even if it has not
  // changed.
  client.lastSent.clear();
}

void RichPresenceThread(std::shared_ptr<PresenceRun> run) {
  PresenceShared& s = Shared();
  PresenceClient client;
  std::unique_lock<std::mutex> lock(s.mutex);
  // The timing is copied once per run, so SetRichPresenceTiming affects a running thread no more;
  // it applies to the next start.
  client.timing = s.timing;
  if (!run->stopRequested) {
    for (;;) {
      // There is no predicate, so a notification or spurious wake just runs a round early;
      // PresenceRound does its own rate limiting.
      s.wake.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(client.timing.wakeMs));
      if (run->stopRequested) break;
      const bool enabled = s.enabled;
      const std::string activity = s.hasActivity ? s.pendingActivity : std::string();
      lock.unlock();
      PresenceRound(client, MonotonicMs(), enabled, activity);
      lock.lock();
      // A stop requested during the round sent its notification while nobody was waiting. Without
      // this second check the thread would sleep for another wakeMs before noticing.
      if (run->stopRequested) break;
    }
    lock.unlock();
    // Runs unlocked because the farewell send may have to wait for the socket.
    PresenceFinish(client);
    lock.lock();
  }
  run->finished = true;
  s.wake.notify_all();
}

}  // namespace

IpcConnection::~IpcConnection() { CloseIpcConnection(*this); }

void CloseIpcConnection(IpcConnection& connection) {
  if (connection.socket) CloseSocketHolder(connection.socket);
  // Null marks the connection as closed, so a second call, such as the destructor's after
  // Disconnect, does not close it twice. Clearing the buffer keeps half a frame from being read as
  // the start of the next connection's data.
  connection.socket = nullptr;
  connection.buffer.clear();
}

// A frame is an eight-byte header, opcode then payload length, both little-endian, followed by the
// payload. On false, part of the frame may already be out and the stream is out of step, so the
// caller must drop the connection.
bool SendIpcFrame(IpcConnection& c, uint32_t opcode, std::string_view payload) {
  if (!c.Connected()) return false;
  std::string frame;
  frame.reserve(8 + payload.size());
  PutU32(frame, opcode);
  PutU32(frame, static_cast<uint32_t>(payload.size()));
  frame.append(payload);
  size_t sent = 0;
  int waits = 0;
  while (sent < frame.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; otherwise SIGPIPE would by
    // default end the process.
    const ssize_t n = ::send(*c.socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // At most 200 waits of 10 ms, about two seconds for the whole frame. The count is not reset
      // when some bytes get through.
      if (waits >= 200) return false;
      ++waits;
      pollfd p{*c.socket, POLLOUT, 0};
      ::poll(&p, 1, 10);
      continue;
    }
    return false;
  }
  return true;
}

// Returns 1 with a frame, 0 when none is complete yet, and -1 when the connection must be dropped.
// Bytes of an unfinished frame stay in the buffer for the next call.
int ReceiveIpcFrame(IpcConnection& c, uint32_t& opcode, std::string& payload, int timeoutMs) {
  if (!c.Connected()) return -1;
  const int64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    // The buffer is checked before the socket because one recv can bring several frames.
    if (c.buffer.size() >= 8) {
      const uint32_t op = GetU32(c.buffer.data());
      const uint32_t len = GetU32(c.buffer.data() + 4);
      // Refused as soon as the header is in, so a false length cannot make the buffer grow while
      // waiting for a payload.
      if (len > kMaxFrameLength) return -1;
      if (c.buffer.size() >= 8 + static_cast<size_t>(len)) {
        opcode = op;
        payload.assign(reinterpret_cast<const char*>(c.buffer.data() + 8), len);
        c.buffer.erase(c.buffer.begin(), c.buffer.begin() + 8 + len);
        return 1;
      }
    }
    const int64_t left = deadline - MonotonicMs();
    pollfd p{*c.socket, POLLIN, 0};
    // Clamped to 0 because poll takes a negative timeout as "wait forever".
    const int r = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r == 0) return 0;
    if (r < 0) return errno == EINTR ? 0 : -1;
    // A hang-up alone is not treated as an error here: recv still delivers what is left and then
    // returns 0.
    if (p.revents & (POLLERR | POLLNVAL)) return -1;
    uint8_t chunk[4096];
    const ssize_t n = ::recv(*c.socket, chunk, sizeof chunk, 0);
    if (n == 0) return -1;
    if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    c.buffer.insert(c.buffer.end(), chunk, chunk + n);
  }
}

void AppendJsonStringField(std::string& out, std::string_view key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":\"";
  for (char ch : value) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (ch == '"') {
      out += "\\\"";
    } else if (ch == '\\') {
      out += "\\\\";
    } else if (b < 32) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// Optional parts are left out entirely when unset. The finished text is also what PresenceRound
// compares to detect a change, so equal info must always give equal text.
std::string BuildActivityText(const PresenceInfo& info) {
  std::string t = "{";
  AppendJsonStringField(t, "details", info.details);
  if (!info.state.empty()) {
    t += ',';
    AppendJsonStringField(t, "state", info.state);
  }
  if (info.startTime >= 1) {
    t += ",\"timestamps\":{\"start\":";
    t += std::to_string(info.startTime);
    t += '}';
  }
  t += ",\"assets\":{";
  AppendJsonStringField(t, "large_image", "logo");
  t += ',';
  AppendJsonStringField(t, "large_text", "Glimmerholt");
  if (!info.smallImage.empty()) {
    t += ',';
    AppendJsonStringField(t, "small_image", info.smallImage);
    t += ',';
    AppendJsonStringField(t, "small_text", info.smallText);
  }
  t += "},\"buttons\":[{";
  AppendJsonStringField(t, "label", Tr("Descargar gratis"));
  t += ',';
  AppendJsonStringField(t, "url", kDownloadUrl);
  t += "},{";
  AppendJsonStringField(t, "label", "Discord");
  t += ',';
  AppendJsonStringField(t, "url", kCommunityUrl);
  t += "}]}";
  return t;
}

// The activity is inserted as it stands and must already be valid JSON. When it is empty the field
// is left out, which clears what the client shows.
std::string BuildSetActivityCommand(uint64_t nonce, std::string_view activity) {
  std::string c = "{\"cmd\":\"SET_ACTIVITY\",\"nonce\":\"";
  c += std::to_string(nonce);
  c += "\",\"args\":{\"pid\":";
  c += std::to_string(static_cast<long long>(::getpid()));
  if (!activity.empty()) {
    c += ",\"activity\":";
    c += activity;
  }
  c += "}}";
  return c;
}

std::string BuildHandshake() {
  std::string h = "{\"v\":1,\"client_id\":\"";
  h += kPresenceClientId;
  h += "\"}";
  return h;
}

// Lists paths in the order to try them: each environment folder, then /tmp, each plain, with the
// Flatpak folder and with the Snap folder. With no variables set that makes 1 × 3 × 10 = 30 paths.
std::vector<std::string> PresenceSocketCandidates(const EnvLookup& env) {
  std::vector<std::string> folders;
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
    const char* v = env(name);
    if (v && *v) folders.emplace_back(v);
  }
  folders.emplace_back("/tmp");
  int first = 0;
  int last = 9;
  const char* pick = env("GLIMMERHOLT_DISCORD_IPC");
  // Only a single digit narrows the search: "3" tries just number 3, while "12" leaves all ten.
  if (pick && pick[0] >= '0' && pick[0] <= '9' && pick[1] == '\0') first = last = pick[0] - '0';
  std::vector<std::string> out;
  for (const std::string& folder : folders) {
    for (std::string_view sub : {std::string_view(), kFlatpakFolder, kSnapFolder}) {
      for (int n = first; n <= last; ++n) {
        std::string path = folder;
        path += sub;
        path += "/discord-ipc-";
        path += static_cast<char>('0' + n);
        if (path.size() >= kMaxSocketPath) continue;
        out.push_back(std::move(path));
      }
    }
  }
  return out;
}

int ConnectPresenceSocket(const std::vector<std::string>& candidates) {
  const uid_t me = ::geteuid();
  for (const std::string& path : candidates) {
    // lstat does not follow links, so a symbolic link to a socket is skipped as well.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    // In a shared folder like /tmp anyone can leave a socket with this name:
    // only one of our own may hear what the player is doing.
    if (st.st_uid != me) continue;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies the terminating zero too. There is no length check here: paths must be shorter than
    // kMaxSocketPath, as PresenceSocketCandidates ensures.
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      continue;
    }
    // The socket file may have been swapped after the check: ask the kernel
    // who is listening.
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != me) {
      ::close(fd);
      continue;
    }
    return fd;
  }
  return -1;
}

void PresenceRound(PresenceClient& client, int64_t nowMs, bool enabled, const std::string& activity) {
  if (!enabled) {
    if (client.connection.Connected()) {
      // The activity is cleared only if one was sent on this connection; otherwise there is
      // nothing to take down.
      if (!client.lastSent.empty()) SendIpcFrame(client.connection, 1, BuildSetActivityCommand(++client.nonce, {}));
      Disconnect(client);
    }
    return;
  }
  if (!client.connection.Connected()) {
    if (nowMs < client.nextConnectAtMs) return;
    // Set before the attempt, so failures at any stage also wait. A try at 1000 with reconnectMs
    // 5000 allows the next at 6000.
    client.nextConnectAtMs = nowMs + client.timing.reconnectMs;
    const EnvLookup env = client.env ? client.env : EnvLookup([](const char* n) { return std::getenv(n); });
    const int fd = ConnectPresenceSocket(PresenceSocketCandidates(env));
    if (fd < 0) return;
    client.connection.buffer.clear();
    client.connection.socket = new int(fd);
    // Set only after connecting, so connect itself blocks. The retry and timeout logic in the
    // frame functions relies on send and recv returning EAGAIN instead of blocking.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (!Handshake(client.connection, client.timing.readyTimeoutMs)) {
      Disconnect(client);
      return;
    }
    client.lastSent.clear();
    client.haveSentSinceConnect = false;
    client.lastSendTimeMs = 0;
  }
  // Whatever the client says (replies, pings) is read and let go.
  for (;;) {
    uint32_t op = 0;
    std::string payload;
    // A zero timeout takes only what has already arrived. This also notices that the client has
    // gone when there is nothing to send.
    const int r = ReceiveIpcFrame(client.connection, op, payload, 0);
    if (r == 1) continue;
    if (r == 0) break;
    Disconnect(client);
    return;
  }
  if (activity == client.lastSent) return;
  // A change held back here is not lost: lastSent still differs, so a later round sends the newest
  // text. The first send after connecting is exempt.
  if (client.haveSentSinceConnect && nowMs - client.lastSendTimeMs < client.timing.throttleMs) return;
  if (SendIpcFrame(client.connection, 1, BuildSetActivityCommand(++client.nonce, activity))) {
    client.lastSent = activity;
    client.lastSendTimeMs = nowMs;
    client.haveSentSinceConnect = true;
  } else {
    Disconnect(client);
  }
}

void PresenceFinish(PresenceClient& client) {
  if (!client.connection.Connected()) return;
  if (!client.lastSent.empty()) SendIpcFrame(client.connection, 1, BuildSetActivityCommand(++client.nonce, {}));
  Disconnect(client);
}

void SetRichPresenceTiming(const PresenceTiming& timing) {
  PresenceShared& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.timing = timing;
}

uint64_t RichPresenceActivityBuilds() {
  PresenceShared& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.builds;
}

void StartRichPresence(bool enabled) {
  PresenceShared& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Set even when already running, so a repeated start acts as a change of the enabled flag and
  // does not create a second thread.
  s.enabled = enabled;
  if (s.running) return;
  s.running = true;
  s.run = std::make_shared<PresenceRun>();
  s.thread = std::thread(RichPresenceThread, s.run);
}

void StopRichPresence() {
  PresenceShared& s = Shared();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!s.running) return;
  std::shared_ptr<PresenceRun> run = s.run;
  run->stopRequested = true;
  s.wake.notify_all();
  // Waits at most one second, releasing the mutex meanwhile so the thread can take it and set
  // finished.
  s.wake.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::seconds(1), [&] { return run->finished; });
  const bool finished = run->finished;
  std::thread thread = std::move(s.thread);
  s.running = false;
  // The thread holds its own reference to the run, so its flags outlive this reset. The pending
  // activity is kept, and a later start can publish it again.
  s.run.reset();
  lock.unlock();
  if (finished) {
    thread.join();
  } else {
    // A std::thread destroyed while still joinable ends the process, so a thread that missed the
    // deadline has to be detached.
    thread.detach();
  }
}

void SetRichPresenceEnabled(bool enabled) {
  PresenceShared& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.enabled = enabled;
  // Wakes the thread so that switching off clears the activity without waiting out wakeMs.
  s.wake.notify_all();
}

void UpdateRichPresence(const PresenceInfo& info) {
  PresenceShared& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.running) return;
  // Unchanged info returns before any text is built, which keeps repeated calls cheap. A real
  // change is not announced to the thread; it is picked up at the next wake.
  if (s.hasActivity && s.lastInfo == info) return;
  s.lastInfo = info;
  s.hasActivity = true;
  s.pendingActivity = BuildActivityText(info);
  ++s.builds;
}

}  // namespace game
