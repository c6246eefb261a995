#pragma once

// Rich presence: the player's state (in the menu, exploring, race, level)
// shown in the profile of the Discord desktop client. A background thread
// finds the client's local socket, shakes hands and sends SET_ACTIVITY
// commands; the main thread only publishes what it wants shown and never
// waits on the socket.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct PresenceInfo {
  std::string details;     // first line, always sent
  std::string state;       // second line, sent when not empty
  std::string smallImage;  // sent with smallText when not empty
  std::string smallText;
  int64_t startTime = 0;  // start of the elapsed-time display, sent when >= 1

  bool operator==(const PresenceInfo&) const = default;
};

// Starts the presence thread (once) and sets whether it may talk to the
// client. Start-up calls it after reading the settings, never in server mode.
void StartRichPresence(bool enabled);
// Asks the thread to end and waits at most one second; a thread still stuck
// in a handshake or a blocked send is then left to end on its own.
void StopRichPresence();
// The options screen's switch: off clears the profile and drops the socket.
void SetRichPresenceEnabled(bool enabled);
// Publishes an activity; cheap when nothing changed, so callable every frame.
// The thread sends it within a second, and at most one activity per 15 s.
void UpdateRichPresence(const PresenceInfo& info);

// ---- The thread's tools, open for tests ----

// How long the thread waits for things. Tests shorten these; the game keeps
// the defaults.
struct PresenceTiming {
  int64_t wakeMs = 1000;        // longest sleep between rounds
  int64_t reconnectMs = 30000;  // after a connection attempt, the next no sooner than this
  int64_t throttleMs = 15000;   // between two sent activities
  int readyTimeoutMs = 3000;    // for the client's answer to the handshake
};
void SetRichPresenceTiming(const PresenceTiming& timing);
// How many activity texts UpdateRichPresence has built in this process.
uint64_t RichPresenceActivityBuilds();

// The game's application identifier at the chat service.
inline constexpr std::string_view kPresenceClientId = "1318042997165924352";

// A connection to the client: the descriptor lives on the heap so a detached
// thread never touches a freed stack.
struct IpcConnection {
  int* socket = nullptr;
  std::vector<uint8_t> buffer;

  IpcConnection() = default;
  IpcConnection(const IpcConnection&) = delete;
  IpcConnection& operator=(const IpcConnection&) = delete;
  IpcConnection(IpcConnection&& other) noexcept : socket(other.socket), buffer(std::move(other.buffer)) {
    other.socket = nullptr;
  }
  ~IpcConnection();

  bool Connected() const { return socket != nullptr; }
};
void CloseIpcConnection(IpcConnection& connection);

// One frame: uint32_t opcode, uint32_t length (little-endian), JSON payload.
bool SendIpcFrame(IpcConnection& connection, uint32_t opcode, std::string_view payload);
// 1: a frame was received; 0: none within the time; -1: the connection failed
// (closed by the peer, broken, or a frame announced above 65536 bytes).
int ReceiveIpcFrame(IpcConnection& connection, uint32_t& opcode, std::string& payload, int timeoutMs);

void AppendJsonStringField(std::string& out, std::string_view key, std::string_view value);
std::string BuildActivityText(const PresenceInfo& info);
std::string BuildSetActivityCommand(uint64_t nonce, std::string_view activity);
std::string BuildHandshake();

// The socket paths to try, in order, from the environment (XDG_RUNTIME_DIR,
// TMPDIR, TMP, TEMP, then /tmp; GLIMMERHOLT_DISCORD_IPC picks one number).
using EnvLookup = std::function<const char*(const char*)>;
std::vector<std::string> PresenceSocketCandidates(const EnvLookup& env);

// Opens the first candidate that is a socket owned by this user and whose
// listening peer runs as this user; the player's data goes to nobody else.
// Returns the descriptor or -1.
int ConnectPresenceSocket(const std::vector<std::string>& candidates);

// The thread's own state and one round of its loop, apart from the clock so
// tests can step through time.
struct PresenceClient {
  IpcConnection connection;
  uint64_t nonce = 0;
  std::string lastSent;  // activity last sent; empty after (dis)connecting
  bool haveSentSinceConnect = false;
  int64_t lastSendTimeMs = 0;
  int64_t nextConnectAtMs = 0;
  PresenceTiming timing;
  EnvLookup env;  // empty: the process environment
};
void PresenceRound(PresenceClient& client, int64_t nowMs, bool enabled, const std::string& activity);
// At the thread's end: clears the profile when something is shown, closes.
void PresenceFinish(PresenceClient& client);

}  // namespace game
