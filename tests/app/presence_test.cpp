// Rich presence against fake chat clients of our own: one written here in
// C++ (driven round by round with a stepped clock, so the 15 s and 30 s
// waits cost nothing), and the shared Python one for fragmented and
// coalesced frames.

#include "app/presence.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/doors/shell_doors.h"
#include "app/settings.h"
#include "core/json.h"
#include "core/deadline.h"

using namespace game;

namespace {

// One message of the chat client's protocol with its 8-byte header taken off: the opcode and the
// payload bytes.
struct Frame {
  uint32_t op;
  std::string payload;
};

// The header is the opcode and the payload length, each as four bytes with the lowest first.
// Opcode 1 with the 7-byte payload {"a":1} becomes 01 00 00 00 07 00 00 00 and then the text, 15
// bytes in all.
std::string EncodeFrame(uint32_t op, const std::string& payload) {
  std::string f;
  for (uint32_t v : {op, static_cast<uint32_t>(payload.size())})
    for (int i = 0; i < 4; ++i) f += static_cast<char>((v >> (8 * i)) & 0xFF);
  return f + payload;
}

// The READY event that completes the handshake; the NotReady answer differs from it by carrying an
// ERROR event instead.
const char* kReady =
    R"({"cmd":"DISPATCH","data":{"v":1,"user":{"id":"1","username":"Prueba"}},"evt":"READY","nonce":null})";

// A temporary runtime folder, removed with everything in it.
struct PresenceTempFolder {
  std::string path;
  PresenceTempFolder() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/gh_presence_XXXXXX";
    path = mkdtemp(tmpl);
  }
  // Tests that use a fake client as well declare the folder first, so this runs after the client
  // has closed and removed its socket.
  ~PresenceTempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// A fake chat client listening on a Unix socket.
class FakeChatClient {
 public:
  // Decides only what a handshake (opcode 0) gets back: READY, an ERROR event or nothing. Commands
  // with opcode 1 are answered in each of the three modes.
  enum class Answer { Ready, NotReady, Silent };

  // The socket is already listening when the constructor returns, so a test can connect at once
  // without waiting for the thread.
  explicit FakeChatClient(const std::string& path, Answer answer = Answer::Ready) : path_(path), answer_(answer) {
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr was zeroed above and at most size - 1 bytes are copied, so the path stays terminated
    // even when it is cut.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ::unlink(path.c_str());
    EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path;
    EXPECT_EQ(::listen(listen_, 4), 0);
    // Started in the body, when all members exist. thread_ is declared before m_ and cv_, so
    // starting it in the initializer list would let Loop use them before they are constructed.
    thread_ = std::thread([this] { Loop(); });
  }
  ~FakeChatClient() {
    // Loop sees the flag after its current poll, which lasts at most 10 ms. Only after the join
    // may this thread touch conn_, because until then it belongs to Loop.
    stop_ = true;
    thread_.join();
    if (conn_ >= 0) ::close(conn_);
    ::close(listen_);
    ::unlink(path_.c_str());
  }

  // Takes effect with the next handshake frame that Loop handles; a connection already answered is
  // not touched.
  void SetAnswer(Answer a) {
    std::lock_guard<std::mutex> l(m_);
    answer_ = a;
  }
  // Returns a copy made under the lock, so the caller can look through it while Loop goes on
  // adding frames.
  std::vector<Frame> Frames() {
    std::lock_guard<std::mutex> l(m_);
    return frames_;
  }
  int Connections() {
    std::lock_guard<std::mutex> l(m_);
    return connections_;
  }
  int Hangups() {
    std::lock_guard<std::mutex> l(m_);
    return hangups_;
  }
  // Waits until the condition on the state holds (at most two seconds).
  bool WaitFor(const std::function<bool()>& cond) {
    // The condition runs with m_ held. It has to use the ...Locked getters, because Frames(),
    // Connections() or Hangups() would lock the same non-recursive mutex again and hang. A
    // condition that already holds returns at once.
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, ::game::test::Scaled(std::chrono::seconds(2)), [&] { return cond(); });
  }
  // Only for use inside WaitFor's condition (the lock is held there).
  size_t FrameCountLocked() const { return frames_.size(); }
  int ConnectionsLocked() const { return connections_; }
  int HangupsLocked() const { return hangups_; }

 private:
  // One thread does all the socket work: it accepts, collects bytes, cuts them into frames,
  // records these and answers. It takes m_ only for the state the tests read, and wakes WaitFor
  // after each change.
  void Loop() {
    std::string buf;
    while (!stop_) {
      pollfd p[2] = {{listen_, POLLIN, 0}, {conn_, POLLIN, 0}};
      // Without a connection only the listening socket is polled. The 10 ms limit is what lets the
      // loop notice stop_ when nothing arrives.
      if (::poll(p, conn_ >= 0 ? 2 : 1, 10) <= 0) continue;
      if (p[0].revents & POLLIN) {
        const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          // A new connection replaces the old one, and this close is not counted as a hang-up. The
          // buffer is emptied with it, or half a frame from the old connection would be put in
          // front of the new one's bytes.
          if (conn_ >= 0) ::close(conn_);
          conn_ = c;
          buf.clear();
          std::lock_guard<std::mutex> l(m_);
          ++connections_;
          cv_.notify_all();
        }
        // The poll result for the second entry belongs to the connection from before the accept,
        // so poll again instead of reading from the new one on stale news.
        continue;
      }
      if (conn_ < 0 || !(p[1].revents & (POLLIN | POLLHUP))) continue;
      char chunk[4096];
      const ssize_t n = ::recv(conn_, chunk, sizeof chunk, 0);
      // Zero is an orderly close and a negative value an error such as a reset; both count as the
      // game hanging up.
      if (n <= 0) {
        ::close(conn_);
        conn_ = -1;
        std::lock_guard<std::mutex> l(m_);
        ++hangups_;
        cv_.notify_all();
        continue;
      }
      buf.append(chunk, static_cast<size_t>(n));
      // One read may bring several frames or only part of one, so whole frames are taken off the
      // front until fewer than the 8 header bytes remain.
      while (buf.size() >= 8) {
        uint32_t op = 0, len = 0;
        for (int i = 0; i < 4; ++i) {
          // The cast to unsigned char matters for bytes from 0x80 up. A length byte of 200 held in
          // a signed char is -56 and would fill the upper 24 bits with ones.
          op |= static_cast<uint32_t>(static_cast<unsigned char>(buf[i])) << (8 * i);
          len |= static_cast<uint32_t>(static_cast<unsigned char>(buf[4 + i])) << (8 * i);
        }
        // The payload is not complete yet; the bytes stay in buf and the next read is appended to
        // them.
        if (buf.size() < 8 + len) break;
        Frame f{op, buf.substr(8, len)};
        buf.erase(0, 8 + len);
        // Filled under the lock but sent after it is released, so a send that blocks cannot hold
        // up a test that reads the state.
        std::string reply;
        {
          std::lock_guard<std::mutex> l(m_);
          frames_.push_back(f);
          if (op == 0 && answer_ == Answer::Ready) reply = EncodeFrame(1, kReady);
          if (op == 0 && answer_ == Answer::NotReady)
            reply = EncodeFrame(1, R"({"cmd":"DISPATCH","evt":"ERROR","data":{"code":4000}})");
          if (op == 1) reply = EncodeFrame(1, R"({"cmd":"SET_ACTIVITY","evt":null,"nonce":"x"})");
          cv_.notify_all();
        }
        // MSG_NOSIGNAL turns writing to a connection the game has already closed into an error;
        // otherwise SIGPIPE would end the whole test process.
        if (!reply.empty()) ::send(conn_, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
  }

  std::string path_;
  // Guarded by m_, like frames_, connections_ and hangups_: tests change or read these while Loop
  // runs.
  Answer answer_;
  int listen_ = -1;
  int conn_ = -1;
  // Atomic because Loop reads it without taking m_.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Frame> frames_;
  int connections_ = 0;
  int hangups_ = 0;
};

// A text that does not parse marks the test as failed but does not end it; the caller then goes on
// with whatever value the parser left.
data::JsonValue ParseOrFail(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << text << "\n" << e.message;
  return v;
}

// The client sees only our folder as its runtime folder.
EnvLookup OnlyRuntimeFolder(const std::string& folder, const char* pick = nullptr) {
  // The folder is captured by value, so the pointer returned for it stays valid as long as the
  // lookup exists. pick is only a pointer and has to outlive the lookup, as a string literal does.
  return [folder, pick](const char* name) -> const char* {
    if (std::strcmp(name, "XDG_RUNTIME_DIR") == 0) return folder.c_str();
    if (std::strcmp(name, "GLIMMERHOLT_DISCORD_IPC") == 0) return pick;
    // Every other variable looks unset, so the TMPDIR, TMP or TEMP of the machine cannot add
    // folders to the search.
    return nullptr;
  };
}

PresenceClient TestClient(const std::string& folder) {
  PresenceClient c;
  c.env = OnlyRuntimeFolder(folder);
  // This wait runs in real time, unlike the stepped clock, and gives the fake's thread two seconds
  // to be scheduled and answer.
  c.timing.readyTimeoutMs = 2000;
  return c;
}

const std::string kPid = std::to_string(static_cast<long long>(getpid()));

// A clock well away from zero, stepped by hand.
constexpr int64_t kT0 = 1000000;

}  // namespace

TEST(PresencePayload, HandshakeAndCommandsAreExact) {
  EXPECT_EQ(BuildHandshake(), "{\"v\":1,\"client_id\":\"1318042997165924352\"}");
  EXPECT_EQ(kPresenceClientId.size(), 19u);
  for (char c : kPresenceClientId) EXPECT_TRUE(c >= '0' && c <= '9');
  // An empty activity leaves the "activity" member out altogether. This is the form that clears
  // the profile, and the later tests compare against it.
  EXPECT_EQ(BuildSetActivityCommand(1, ""),
            "{\"cmd\":\"SET_ACTIVITY\",\"nonce\":\"1\",\"args\":{\"pid\":" + kPid + "}}");
  // The largest 64-bit number: the nonce must be written as an unsigned value, in full and as a
  // string.
  EXPECT_EQ(BuildSetActivityCommand(18446744073709551615ull, "{\"details\":\"x\"}"),
            "{\"cmd\":\"SET_ACTIVITY\",\"nonce\":\"18446744073709551615\",\"args\":{\"pid\":" + kPid +
                ",\"activity\":{\"details\":\"x\"}}}");
}

TEST(PresencePayload, ActivityTextMembersInOrder) {
  PresenceInfo full{"Explorando «Bosque de hayas»", "Elfa, nivel 12", "modo_duro", "Difícil", 1760000000};
  EXPECT_EQ(BuildActivityText(full),
            "{\"details\":\"Explorando «Bosque de hayas»\",\"state\":\"Elfa, nivel 12\","
            "\"timestamps\":{\"start\":1760000000},"
            "\"assets\":{\"large_image\":\"logo\",\"large_text\":\"Glimmerholt\","
            "\"small_image\":\"modo_duro\",\"small_text\":\"Difícil\"},"
            "\"buttons\":[{\"label\":\"Descargar gratis\",\"url\":\"https://glimmerholt.itch.io/glimmerholt\"},"
            "{\"label\":\"Discord\",\"url\":\"https://discord.gg/glimmerholt\"}]}");
  // Empty or zero fields leave their members out: no state, no timestamps. The small text goes
  // too, because it belongs to a small image that is not there.
  PresenceInfo menu{"En el menú", "", "", "ignored without image", 0};
  EXPECT_EQ(BuildActivityText(menu),
            "{\"details\":\"En el menú\",\"assets\":{\"large_image\":\"logo\",\"large_text\":\"Glimmerholt\"},"
            "\"buttons\":[{\"label\":\"Descargar gratis\",\"url\":\"https://glimmerholt.itch.io/glimmerholt\"},"
            "{\"label\":\"Discord\",\"url\":\"https://discord.gg/glimmerholt\"}]}");
  // Both parse, and what a JSON reader gets back is what was published.
  const data::JsonValue v = ParseOrFail(BuildSetActivityCommand(3, BuildActivityText(full)));
  // Goes through a null check, so that a missing "args" fails the assertion below instead of
  // crashing the test.
  const data::JsonValue* activity = v.Find("args") ? v.Find("args")->Find("activity") : nullptr;
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity->GetString("details", ""), full.details);
  EXPECT_EQ(activity->Find("timestamps")->GetNumber("start", 0), 1760000000.0);
  EXPECT_EQ(v.Find("args")->GetNumber("pid", 0), static_cast<double>(getpid()));
}

TEST(PresencePayload, StringEscapes) {
  struct Case {
    std::string value;
    std::string written;
  } const cases[] = {
      {"plain", "plain"},
      {"a\"b", "a\\\"b"},
      {"a\\b", "a\\\\b"},
      {"tab\there", "tab\\u0009here"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      {"\x1f\n", "\\u001f\\u000a"},
      {"ñ€/\x7f", "ñ€/\x7f"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonStringField(out, "k", c.value);
    EXPECT_EQ(out, "\"k\":\"" + c.written + "\"");
    const data::JsonValue v = ParseOrFail("{" + out + "}");
    // Reading the written text back must give the original bytes, so the escapes are right for a
    // JSON reader and not only equal to the expected text.
    EXPECT_EQ(v.GetString("k", "?"), c.value);
  }
}

TEST(PresenceSearch, CandidateOrder) {
  std::map<std::string, std::string> env;
  // Captures env by reference, so assigning a new map below changes what the next search sees
  // without building a new lookup.
  const EnvLookup look = [&](const char* n) -> const char* {
    auto it = env.find(n);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  std::vector<std::string> c = PresenceSocketCandidates(look);
  // With nothing set, /tmp is the only base folder: the folder itself and two subfolders, with ten
  // socket numbers each, make 30. All ten numbers of one folder come before the next folder.
  ASSERT_EQ(c.size(), 30u);
  EXPECT_EQ(c[0], "/tmp/discord-ipc-0");
  EXPECT_EQ(c[9], "/tmp/discord-ipc-9");
  EXPECT_EQ(c[10], "/tmp/app/com.discordapp.Discord/discord-ipc-0");
  EXPECT_EQ(c[20], "/tmp/snap.discord/discord-ipc-0");

  env = {{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"TMPDIR", ""}, {"TMP", "/var/tmp"}, {"TEMP", "/t"}};
  c = PresenceSocketCandidates(look);
  // Four base folders are left (XDG_RUNTIME_DIR, TMP, TEMP and the fixed /tmp), and 4 times 30 is
  // 120.
  ASSERT_EQ(c.size(), 120u) << "empty TMPDIR is skipped";
  EXPECT_EQ(c[0], "/run/user/1000/discord-ipc-0");
  EXPECT_EQ(c[30], "/var/tmp/discord-ipc-0");
  EXPECT_EQ(c[60], "/t/discord-ipc-0");
  EXPECT_EQ(c[90], "/tmp/discord-ipc-0");

  // A single digit fixes the socket number, so each folder gives one path instead of ten.
  env = {{"GLIMMERHOLT_DISCORD_IPC", "3"}};
  c = PresenceSocketCandidates(look);
  EXPECT_EQ(c, (std::vector<std::string>{"/tmp/discord-ipc-3", "/tmp/app/com.discordapp.Discord/discord-ipc-3",
                                         "/tmp/snap.discord/discord-ipc-3"}));
  // Anything other than exactly one digit is ignored, and the full search of 30 paths comes back.
  for (const char* notOneDigit : {"12", "", "x", "-1"}) {
    env = {{"GLIMMERHOLT_DISCORD_IPC", notOneDigit}};
    EXPECT_EQ(PresenceSocketCandidates(look).size(), 30u) << notOneDigit;
  }

  // Paths of 108 bytes or more cannot be socket addresses.
  env = {{"XDG_RUNTIME_DIR", std::string(80, 'a')}};
  c = PresenceSocketCandidates(look);
  EXPECT_EQ(c[0], std::string(80, 'a') + "/discord-ipc-0");
  EXPECT_EQ(c[10], std::string(80, 'a') + "/snap.discord/discord-ipc-0")
      << "107 bytes still fit; the 121-byte Flatpak paths do not";
  // Ten plain and ten Snap paths from the long folder, and the 30 from /tmp.
  EXPECT_EQ(c.size(), 50u);
  env = {{"XDG_RUNTIME_DIR", std::string(81, 'a')}};
  // One byte more takes the Snap paths to 108 and out of the list: 10 + 30 remain.
  EXPECT_EQ(PresenceSocketCandidates(look).size(), 40u) << "a 108-byte path is skipped";
}

TEST(PresenceFrames, SplitJoinedAndBrokenFrames) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ::fcntl(sv[0], F_SETFL, ::fcntl(sv[0], F_GETFL) | O_NONBLOCK);
  IpcConnection c;
  // From here on sv[0] is used through c and closed with CloseIpcConnection; the test itself
  // closes only the peer's end, sv[1].
  c.socket = new int(sv[0]);
  uint32_t op = 99;
  std::string payload;
  // The three results used throughout: 1 for a whole frame, 0 when none is complete within the
  // wait, -1 when the connection is over.
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 0), 0) << "nothing waiting";

  // One byte at a time, from another thread.
  const std::string one = EncodeFrame(1, "{\"a\":1}");
  // Each byte is a send of its own, so the receiver has to put even the header together from
  // pieces.
  std::thread slow([&] {
    for (char ch : one) {
      ::send(sv[1], &ch, 1, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 2000), 1);
  slow.join();
  EXPECT_EQ(op, 1u);
  EXPECT_EQ(payload, "{\"a\":1}");

  // Two frames in one write, and the start of a third.
  const std::string two = EncodeFrame(1, "first") + EncodeFrame(3, "") + EncodeFrame(1, "third").substr(0, 10);
  ::send(sv[1], two.data(), two.size(), 0);
  // The write held the first frame, an empty frame with opcode 3, and 10 bytes of the third: its
  // header and "th". Each call may hand out one frame only and must keep the rest.
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 100), 1);
  EXPECT_EQ(payload, "first");
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 100), 1);
  EXPECT_EQ(op, 3u);
  EXPECT_EQ(payload, "");
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 20), 0) << "half a frame waits";
  ::send(sv[1], EncodeFrame(1, "third").data() + 10, 3, 0);
  // The three missing bytes "ird" arrive now. This works only if the 10 bytes from before were
  // kept in c across the call that returned 0.
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 100), 1);
  EXPECT_EQ(payload, "third");

  // Sending: the peer reads exactly the frame.
  ASSERT_TRUE(SendIpcFrame(c, 0, "{\"v\":1}"));
  char got[64];
  const ssize_t n = ::recv(sv[1], got, sizeof got, 0);
  EXPECT_EQ(std::string(got, static_cast<size_t>(n)), EncodeFrame(0, "{\"v\":1}"));

  // A frame announced above 65536 bytes ends the connection.
  std::string huge = EncodeFrame(1, "");
  // Bytes 4 to 7 are the length with the lowest first, so a 1 in byte 4 and a 1 in byte 6 give 1 +
  // 65536.
  huge[4] = 1;
  huge[6] = 1;  // 65537
  ::send(sv[1], huge.data(), huge.size(), 0);
  // Only the header was sent, so the refusal has to come from the announced length alone, without
  // waiting for a payload.
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 100), -1);
  // Drops what may be left of the refused header, so that the next -1 can only come from the
  // hang-up.
  c.buffer.clear();

  // The peer hanging up ends it too; so does having no connection.
  ::close(sv[1]);
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 100), -1);
  CloseIpcConnection(c);
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 0), -1);
  EXPECT_FALSE(SendIpcFrame(c, 1, "x"));
}

// The other side of the limit: 65536 bytes of payload pass, while the 65537 of the test before are
// refused.
TEST(PresenceFrames, ExactlyTheLargestFrameIsAccepted) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ::fcntl(sv[0], F_SETFL, ::fcntl(sv[0], F_GETFL) | O_NONBLOCK);
  IpcConnection c;
  c.socket = new int(sv[0]);
  const std::string big = EncodeFrame(1, std::string(65536, 'x'));
  // Sent from a second thread, because 65544 bytes may not fit into the socket's buffer. A
  // blocking send here would then wait for a reader that is this same thread.
  std::thread writer([&] { ::send(sv[1], big.data(), big.size(), 0); });
  uint32_t op = 0;
  std::string payload;
  EXPECT_EQ(ReceiveIpcFrame(c, op, payload, 2000), 1);
  writer.join();
  EXPECT_EQ(payload.size(), 65536u);
  CloseIpcConnection(c);
  ::close(sv[1]);
}

TEST(PresenceClientRounds, HandshakeThenActivityWithNonceOne) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0");
  PresenceClient client = TestClient(dir.path);
  const std::string activity = BuildActivityText({"En el menú", "", "", "", 0});
  // A single round does it all: it finds the socket, sends the handshake, waits for READY and
  // sends the activity.
  PresenceRound(client, kT0, true, activity);
  ASSERT_TRUE(client.connection.Connected());
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() >= 2; }));
  const std::vector<Frame> f = chat.Frames();
  EXPECT_EQ(f[0].op, 0u);
  EXPECT_EQ(f[0].payload, "{\"v\":1,\"client_id\":\"1318042997165924352\"}");
  EXPECT_EQ(f[1].op, 1u);
  const data::JsonValue cmd = ParseOrFail(f[1].payload);
  EXPECT_EQ(cmd.GetString("cmd", ""), "SET_ACTIVITY");
  EXPECT_EQ(cmd.GetString("nonce", ""), "1");
  EXPECT_EQ(cmd.Find("args")->Find("activity")->GetString("details", ""), "En el menú");

  // The same activity again is not sent, whatever the time.
  PresenceRound(client, kT0 + 60000, true, activity);
  PresenceRound(client, kT0 + 61000, true, activity);
  // That something is not sent cannot be waited for, so a wrongly sent frame gets 30 ms to arrive
  // before the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(chat.Frames().size(), 2u);
  EXPECT_EQ(chat.Connections(), 1);
}

TEST(PresenceClientRounds, AtMostOneActivityPerFifteenSecondsAndTheNewestWins) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0");
  PresenceClient client = TestClient(dir.path);
  const std::string a = BuildActivityText({"A", "", "", "", 0});
  const std::string b = BuildActivityText({"B", "", "", "", 0});
  const std::string c = BuildActivityText({"C", "", "", "", 0});
  // The first activity goes out at once; the 15 s are counted from this send.
  PresenceRound(client, kT0, true, a);
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 2; }));
  PresenceRound(client, kT0 + 5000, true, b);
  PresenceRound(client, kT0 + 10000, true, c);
  // One millisecond short of the limit, to pin the exact boundary together with the round at
  // 15000.
  PresenceRound(client, kT0 + 14999, true, c);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(chat.Frames().size(), 2u) << "B and C wait for the throttle";
  PresenceRound(client, kT0 + 15000, true, c);
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 3; }));
  const data::JsonValue sent = ParseOrFail(chat.Frames()[2].payload);
  EXPECT_EQ(sent.Find("args")->Find("activity")->GetString("details", ""), "C");
  // B was replaced while it waited and never went out. The rounds that were held back used up no
  // nonce either, so C gets 2.
  EXPECT_EQ(sent.GetString("nonce", ""), "2");
  // The next change again waits 15 s from this send.
  PresenceRound(client, kT0 + 20000, true, a);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(chat.Frames().size(), 3u);
  // Exactly 15 s after C went out at 15000, so A is due now although it was refused at 20000.
  PresenceRound(client, kT0 + 30000, true, a);
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 4; }));
}

TEST(PresenceClientRounds, MissingReadyClosesAndRetriesAfterThirtySeconds) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0", FakeChatClient::Answer::NotReady);
  PresenceClient client = TestClient(dir.path);
  const std::string a = BuildActivityText({"A", "", "", "", 0});
  // The ERROR event comes instead of READY, so the round has to close the connection by itself and
  // send no activity.
  PresenceRound(client, kT0, true, a);
  EXPECT_FALSE(client.connection.Connected());
  ASSERT_TRUE(chat.WaitFor([&] { return chat.HangupsLocked() == 1; }));

  // A client that never answers costs the READY wait, then the same.
  chat.SetAnswer(FakeChatClient::Answer::Silent);
  // Both rounds fall within 30 s of the attempt at kT0 and must not connect, although the socket
  // is there and listening.
  PresenceRound(client, kT0 + 1000, true, a);
  PresenceRound(client, kT0 + 29999, true, a);
  EXPECT_EQ(chat.Connections(), 1) << "no new attempt within 30 s";
  // A silent client costs the whole wait in real time, so it is cut to 50 ms before the next
  // attempt.
  client.timing.readyTimeoutMs = 50;
  PresenceRound(client, kT0 + 30000, true, a);
  EXPECT_FALSE(client.connection.Connected());
  ASSERT_TRUE(chat.WaitFor([&] { return chat.ConnectionsLocked() == 2 && chat.HangupsLocked() == 2; }));

  chat.SetAnswer(FakeChatClient::Answer::Ready);
  // The 30 s now count from the second attempt at 30000, so 59999 is still too early and 60000 is
  // due.
  PresenceRound(client, kT0 + 59999, true, a);
  EXPECT_EQ(chat.Connections(), 2);
  PresenceRound(client, kT0 + 60000, true, a);
  EXPECT_TRUE(client.connection.Connected());
  // Three handshakes, two of them failed, and one activity. The failed ones used no nonce, so the
  // activity still carries 1.
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 4; }));
  const std::vector<Frame> f = chat.Frames();
  EXPECT_EQ(f[0].op, 0u);
  EXPECT_EQ(f[1].op, 0u);
  EXPECT_EQ(f[2].op, 0u);
  EXPECT_EQ(ParseOrFail(f[3].payload).GetString("nonce", ""), "1");
}

TEST(PresenceClientRounds, DisablingClearsTheProfileAndReconnectsLater) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0");
  PresenceClient client = TestClient(dir.path);
  const std::string a = BuildActivityText({"A", "", "", "", 0});
  PresenceRound(client, kT0, true, a);
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 2; }));

  // Turning presence off with an activity on show sends the clearing command first and then hangs
  // up, all in the same round.
  PresenceRound(client, kT0 + 1000, false, a);
  EXPECT_FALSE(client.connection.Connected());
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 3 && chat.HangupsLocked() == 1; }));
  const data::JsonValue clear = ParseOrFail(chat.Frames()[2].payload);
  EXPECT_EQ(clear.GetString("cmd", ""), "SET_ACTIVITY");
  EXPECT_EQ(clear.GetString("nonce", ""), "2");
  EXPECT_EQ(clear.Find("args")->Find("activity"), nullptr) << "no activity clears the profile";
  EXPECT_EQ(chat.Frames()[2].payload, BuildSetActivityCommand(2, ""));

  // Off and disconnected: nothing at all.
  PresenceRound(client, kT0 + 2000, false, a);
  // On again: the next attempt comes 30 s after the last one, and the nonce
  // goes on counting.
  PresenceRound(client, kT0 + 3000, true, a);
  // The only attempt so far was at kT0, so switching on again at 3000 does not connect before
  // 30000.
  EXPECT_FALSE(client.connection.Connected());
  PresenceRound(client, kT0 + 30000, true, a);
  EXPECT_TRUE(client.connection.Connected());
  // The three frames from before, a new handshake and the activity. A is sent again although it is
  // the same text, because the profile was cleared in between.
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 5; }));
  EXPECT_EQ(chat.Frames()[3].op, 0u);
  EXPECT_EQ(ParseOrFail(chat.Frames()[4].payload).GetString("nonce", ""), "3");

  // The thread's end clears what it showed.
  PresenceFinish(client);
  // The farewell is one more clearing command, with nonce 4, and the second hang-up.
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 6 && chat.HangupsLocked() == 2; }));
  EXPECT_EQ(chat.Frames()[5].payload, BuildSetActivityCommand(4, ""));
}

TEST(PresenceClientRounds, NothingShownNothingCleared) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0");
  PresenceClient client = TestClient(dir.path);
  PresenceRound(client, kT0, true, "");  // connected, nothing published yet
  ASSERT_TRUE(client.connection.Connected());
  // With nothing on show the connection is simply closed; a clearing command would make a second
  // frame and fail the count below.
  PresenceRound(client, kT0 + 1000, false, "");
  ASSERT_TRUE(chat.WaitFor([&] { return chat.HangupsLocked() == 1; }));
  EXPECT_EQ(chat.Frames().size(), 1u) << "only the handshake";
}

TEST(PresenceClientRounds, ClientGoneIsDroppedQuietly) {
  PresenceTempFolder dir;
  PresenceClient client = TestClient(dir.path);
  const std::string a = BuildActivityText({"A", "", "", "", 0});
  {
    // The inner block ends the fake client early: its destructor closes the connection and removes
    // the socket file.
    FakeChatClient chat(dir.path + "/discord-ipc-0");
    PresenceRound(client, kT0, true, a);
    ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 2; }));
  }
  // 20 s is past the throttle, so B would be due, but still within 30 s of the last attempt, so
  // the round cannot reconnect and only notices the loss.
  PresenceRound(client, kT0 + 20000, true, BuildActivityText({"B", "", "", "", 0}));
  EXPECT_FALSE(client.connection.Connected());
  // A later connection starts with nothing on show, so no text may still count as already sent.
  EXPECT_TRUE(client.lastSent.empty());
}

TEST(PresenceSearch, OneDigitPicksTheSocketNumber) {
  PresenceTempFolder dir;
  FakeChatClient zero(dir.path + "/discord-ipc-0");
  FakeChatClient three(dir.path + "/discord-ipc-3");
  PresenceClient client = TestClient(dir.path);
  // Both fakes listen in the same folder and number 0 would come first in the ordinary order; the
  // digit has to override that.
  client.env = OnlyRuntimeFolder(dir.path, "3");
  PresenceRound(client, kT0, true, "");
  EXPECT_TRUE(client.connection.Connected());
  EXPECT_TRUE(three.WaitFor([&] { return three.ConnectionsLocked() == 1; }));
  EXPECT_EQ(zero.Connections(), 0);
}

TEST(PresenceSearch, SocketsOfOtherUsersAreSkipped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a socket to another user";
  PresenceTempFolder dir;
  ::chmod(dir.path.c_str(), 0755);
  // Someone else's socket comes first in the search...
  FakeChatClient stranger(dir.path + "/discord-ipc-0");
  // Only root may give a file away, hence the skip above; 65534 is the usual id of nobody.
  ASSERT_EQ(::chown((dir.path + "/discord-ipc-0").c_str(), 65534, 65534), 0);
  // ...and ours after it.
  FakeChatClient ours(dir.path + "/discord-ipc-1");
  PresenceClient client = TestClient(dir.path);
  PresenceRound(client, kT0, true, BuildActivityText({"A", "", "", "", 0}));
  EXPECT_TRUE(client.connection.Connected());
  EXPECT_TRUE(ours.WaitFor([&] { return ours.FrameCountLocked() == 2; }));
  // Not even a connection was opened, so the owner has to be judged from the socket file before
  // connecting.
  EXPECT_EQ(stranger.Connections(), 0);
}

TEST(PresenceSearch, ListenerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  PresenceTempFolder dir;
  const std::string path = dir.path + "/discord-ipc-0";
  // The socket file is ours, but the program listening on it runs as nobody
  // (it started listening after giving up root).
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Through this pipe the child reports that it listens; without it the parent could connect too
  // early and get -1 merely because nobody listens yet.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group has to go first: once the user id is no longer root, the process may not change
    // its group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    ::listen(fd, 1);
    (void)!::write(ready[1], "x", 1);
    ::sleep(3);
    // Leaves without running the exit handlers the child inherited from the test program.
    _exit(0);
  }
  char x;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  // The socket file was created by this process and its owner matches, so the refusal has to come
  // from the identity of the listening program.
  EXPECT_EQ(ConnectPresenceSocket({path}), -1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(fd);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(PresenceThread, PublishSendsDisableClearsStopEnds) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0");
  ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  ::unsetenv("GLIMMERHOLT_DISCORD_IPC");
  PresenceTiming quick;
  // Makes the thread look for news every 10 ms, so that the waits below stay short.
  quick.wakeMs = 10;
  SetRichPresenceTiming(quick);

  UpdateRichPresence({"antes de arrancar", "", "", "", 0});
  // The counter belongs to the whole process, so expecting 0 also means that no earlier test in
  // the same run may have published through the thread.
  const uint64_t builds0 = RichPresenceActivityBuilds();
  EXPECT_EQ(builds0, 0u) << "nothing is built while the thread is not running";

  StartRichPresence(true);
  const PresenceInfo menu{"En el menú", "", "", "", 0};
  UpdateRichPresence(menu);
  UpdateRichPresence(menu);
  // Checked right after the calls and without a wait, so the text has to be built inside
  // UpdateRichPresence, in the caller's thread, and an equal one recognised there.
  EXPECT_EQ(RichPresenceActivityBuilds(), builds0 + 1) << "the same activity twice builds once";
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 2; }));
  EXPECT_EQ(ParseOrFail(chat.Frames()[1].payload).Find("args")->Find("activity")->GetString("details", ""),
            "En el menú");

  SetRichPresenceEnabled(false);
  // Three frames: handshake, activity and the clearing command, followed by the hang-up.
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 3 && chat.HangupsLocked() == 1; }));
  EXPECT_EQ(chat.Frames()[2].payload, BuildSetActivityCommand(2, ""));

  const auto t0 = std::chrono::steady_clock::now();
  StopRichPresence();
  // Bounded, not measured: a loaded machine may take a while to schedule.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, ::game::test::Scaled(std::chrono::seconds(3)));
  StopRichPresence();  // a second stop does nothing
  UpdateRichPresence({"después", "", "", "", 0});
  // After the stop an update builds nothing, just as before the start.
  EXPECT_EQ(RichPresenceActivityBuilds(), builds0 + 1);
  // The timing is shared by the whole process; put the defaults back for the tests that follow.
  SetRichPresenceTiming(PresenceTiming{});
}

// The shell's presence doors, as the executable fills them: started, the
// menu's line reaches the chat client as the activity's details; stopped,
// a later line reaches it no more.
TEST(PresenceThread, TheShellsDoorsShowTheMenuLineInTheChatClientUntilStopped) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0");
  ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  ::unsetenv("GLIMMERHOLT_DISCORD_IPC");
  PresenceTiming quick;
  quick.wakeMs = 10;
  quick.throttleMs = 10;  // a second line would go out at once
  SetRichPresenceTiming(quick);
  ShellDoors doors;
  SettingsFile settings;
  FillShellDoors(doors, settings);
  // The doors are filled in by FillShellDoors and called like functions, so this covers the wiring
  // between the shell and the presence thread.
  doors.startPresence(true);
  doors.showMenuPresence("En el menú principal");
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 2; }));
  EXPECT_EQ(ParseOrFail(chat.Frames()[1].payload).Find("args")->Find("activity")->GetString("details", ""),
            "En el menú principal");
  doors.stopPresence();
  // What the stop itself sends may still be on its way on a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The count is taken only after the stop has settled, so its own clearing command is not
  // mistaken for the later line.
  const size_t sent = chat.Frames().size();
  doors.showMenuPresence("Después de parar");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<Frame> frames = chat.Frames();
  EXPECT_EQ(frames.size(), sent);
  for (const Frame& f : frames) EXPECT_EQ(f.payload.find("Después de parar"), std::string::npos);
  SetRichPresenceTiming(PresenceTiming{});
}

TEST(PresenceThread, StopWhileWaitingForReadyGivesUpAfterOneSecond) {
  PresenceTempFolder dir;
  FakeChatClient chat(dir.path + "/discord-ipc-0", FakeChatClient::Answer::Silent);
  ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  PresenceTiming t;
  t.wakeMs = 10;
  // Longer than the one second a stop is ready to wait, so StopRichPresence gives up before the
  // READY wait ends and has to leave the thread behind.
  t.readyTimeoutMs = 1500;
  SetRichPresenceTiming(t);
  StartRichPresence(true);
  ASSERT_TRUE(chat.WaitFor([&] { return chat.FrameCountLocked() == 1; }));  // stuck waiting for READY
  const auto t0 = std::chrono::steady_clock::now();
  StopRichPresence();
  const auto took = std::chrono::steady_clock::now() - t0;
  // The lower bound shows that the stop really waited for the thread; 900 leaves some room below
  // the full second.
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(3000));  // gives up, however loaded the machine
  // A new start runs a new thread while the detached one ends by itself.
  StartRichPresence(false);
  StopRichPresence();
  // The READY wait ends about 1500 ms after the handshake. The stop took about 1000 of them, so
  // 700 more cover the remaining 500 before the fake client and its folder go away.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // let the detached thread finish
  SetRichPresenceTiming(PresenceTiming{});
}

// A file that cannot be opened gives an empty string, which suits its use in failure messages.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a socket bound at `path` listens: its line in /proc/net/unix
// ("Num RefCount Protocol Flags Type St Inode Path") carries the flag a
// listening socket has (__SO_ACCEPTCON, 0x10000).
bool ListeningAt(const std::string& path) {
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // The path is the last column, so the end of the line is compared; the length check keeps the
    // subtraction from wrapping on shorter lines.
    if (line.size() < path.size() || line.compare(line.size() - path.size(), path.size(), path) != 0) continue;
    std::istringstream fields(line);
    std::string num, refs, protocol, flags;
    fields >> num >> refs >> protocol >> flags;
    // The flags are the fourth column, in hexadecimal without a prefix. A socket that is only
    // bound lacks the bit, so the search goes on and ends in false.
    if ((std::strtoul(flags.c_str(), nullptr, 16) & 0x10000u) != 0) return true;
  }
  return false;
}

// The shared fake server, written from the public protocol description.
class PythonChatClient : public ::testing::TestWithParam<const char*> {};

TEST_P(PythonChatClient, Scenario) {
  const std::string script = std::string(GH_SHARED_DIR) + "/testdata/discord_ipc/fake_discord_ipc.py";
  if (::access(script.c_str(), R_OK) != 0) GTEST_SKIP() << "shared test data absent: " << script;
  // The system's own Python starts fastest; any other on the PATH will do.
  const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (std::system((std::string("command -v ") + python + " >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "python3 not installed";
  const std::string scenario = GetParam();
  PresenceTempFolder dir;
  const std::string sock = dir.path + "/discord-ipc-0";
  const std::string log = dir.path + "/log.jsonl";
  const std::string errors = dir.path + "/stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    // The server dies noisily when we hang up before it answered our last
    // frame; keep its words for a failure message only.
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Puts the file in place of standard error before the exec, so that Python inherits it.
    if (err >= 0) ::dup2(err, 2);
    ::execlp(python, python, script.c_str(), sock.c_str(), "--scenario", scenario.c_str(), "--log", log.c_str(),
             "--timeout", "5", static_cast<char*>(nullptr));
    // Reached only when the exec failed; 127 is the shell's usual code for a command not found.
    _exit(127);
  }
  // Python may take seconds to start on a busy machine, and its socket file
  // shows as soon as it is bound, before it listens: a connection in
  // between is refused. The server takes one connection only, so no probe
  // of ours may connect: the system's table of Unix sockets tells.
  const auto listening = ::game::test::DeadlineIn(std::chrono::seconds(20));
  while (!ListeningAt(sock) && std::chrono::steady_clock::now() < listening)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(ListeningAt(sock)) << ReadAll(errors);
  PresenceClient client = TestClient(dir.path);
  // The quotes in the state check that the escaping survives a JSON parser that is not our own.
  PresenceRound(client, kT0, true, BuildActivityText({"En el menú", "Cueva \"honda\"", "", "", 0}));
  const bool connected = client.connection.Connected();
  if (connected) {
    // Read the server's answer to the activity (byte by byte in the
    // fragmented case) before going on, so it never writes to a closed socket.
    uint32_t op = 0;
    std::string answer;
    // (A ping or an unknown frame before it is let go.)
    do {
      // Each wait is bounded, and a lost connection or a timeout ends the test here instead of
      // looping forever.
      ASSERT_EQ(ReceiveIpcFrame(client.connection, op, answer, 10000), 1);
    } while (op != 1);
    EXPECT_EQ(ParseOrFail(answer).GetString("nonce", ""), "1");
  }
  PresenceRound(client, kT0 + 100, true, BuildActivityText({"B", "", "", "", 0}));  // reads the answers, throttled
  // Sends the clearing command if an activity is on show and hangs up, after which the server can
  // finish.
  PresenceFinish(client);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Read only after the child has been waited for, so the log is complete.
  std::ifstream in(log);
  std::vector<data::JsonValue> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(ParseOrFail(line));
  // Holds pointers into lines, which is complete by now and does not grow any more.
  std::vector<const data::JsonValue*> fromGame;
  for (const data::JsonValue& l : lines)
    if (l.GetString("dir", "") == "in") fromGame.push_back(&l);

  // The server turns the handshake down, so the game must not send anything after it, neither the
  // activity nor a clearing command.
  if (scenario == "bad_client_id") {
    EXPECT_FALSE(connected);
    EXPECT_EQ(fromGame.size(), 1u);
    return;
  }
  EXPECT_TRUE(connected);
  ASSERT_GE(fromGame.size(), 2u);
  EXPECT_EQ(fromGame[0]->GetNumber("op", -1), 0);
  EXPECT_EQ(fromGame[0]->Find("json")->GetString("client_id", ""), kPresenceClientId);
  EXPECT_EQ(fromGame[1]->GetNumber("op", -1), 1);
  const data::JsonValue* cmd = fromGame[1]->Find("json");
  ASSERT_TRUE(cmd && cmd->IsObject()) << "the server parsed our frame as JSON";
  EXPECT_EQ(cmd->GetString("nonce", ""), "1");
  EXPECT_EQ(cmd->Find("args")->Find("activity")->GetString("state", ""), "Cueva \"honda\"");
  // The second activity is throttled, so the last frame is the clear at the
  // end (after an unknown opcode from the server too: it is read and let go).
  ASSERT_EQ(fromGame.size(), 3u) << ReadAll(errors);
  // The throttled B used no nonce, so the clearing command follows the first activity directly
  // with 2.
  EXPECT_EQ(fromGame[2]->Find("json")->GetString("nonce", ""), "2");
  EXPECT_EQ(fromGame[2]->Find("json")->Find("args")->Find("activity"), nullptr);
}

// Each value is passed to the server as its --scenario argument and also selects the expectations
// in the test.
INSTANTIATE_TEST_SUITE_P(Scenarios, PythonChatClient,
                         ::testing::Values("fragmented", "coalesced", "bad_client_id", "garbage"));
