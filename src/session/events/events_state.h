#pragma once

// The session's chat, its LAN game and the dialog that leaves it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/widgets.h"
#include "screens/stickers.h"  // StickerPop
#include "session/events/lan_door.h"

namespace game {

// A line of the chat history.
struct ChatLine {
  std::string name;  // empty for the game's own lines
  std::string text;
  uint32_t colour = 0;
  float age = 0.0f;  // seconds
};

// Text over a speaker's head.
struct SpeechBubble {
  uint32_t slot = 0;
  std::string text;
  float secondsLeft = 0.0f;
  float seconds = 0.0f;  // how long it shows in all
};

inline constexpr float kSpeechBubbleSeconds = 6.0f;
inline constexpr float kStickerPopSeconds = 3.2f;
inline constexpr size_t kChatLogLines = 60;
inline constexpr size_t kChatLineBytes = 120;  // a sent line's longest

struct SessionEvents {
  SessionLanDoor* lan = nullptr;      // null: solo play
  std::vector<std::string> stickers;  // the catalogue's sticker ids, for the chat's look-up
  std::vector<ChatLine> chatLog;
  std::vector<SpeechBubble> speechBubbles;
  std::vector<StickerPop> stickerPops;
  std::vector<ChatArrival> arrivals;  // the frame's messages, kept for their room
  bool lanLeaveDialogOpen = false;
  UiList lanLeaveList;
  std::string lanLeaveTitle;
  bool wasConnected = false;  // a guest reached its host in this session
  bool savesAsGuest = false;
  bool consoleServer = false;  // the dedicated server echoes chat to its console
  // The chat box: open while the player types a line, and the line so far.
  bool chatOpen = false;
  std::string chatText;
};

}  // namespace game
