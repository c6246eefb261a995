// Chat lines from the LAN, the bubbles and stickers over the speakers, the
// LAN leave dialog and a guest's watch over its host.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/window.h"
#include "core/log.h"
#include "net/admission.h"
#include "net/server_console.h"
#include "session/events/chat_events.h"
#include "session/events/lan_leave.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"

namespace {

using namespace game;

class ScriptedLan : public SessionLanDoor {
 public:
  LanRole role = LanRole::Guest;
  bool connected = true;
  bool refused = false;
  int leaves = 0;
  std::vector<ChatArrival> queued;
  LanRole Role() const override { return role; }
  void Leave() override { ++leaves; }
  void TakeChat(std::vector<ChatArrival>& out) override {
    for (ChatArrival& a : queued) out.push_back(std::move(a));
    queued.clear();
  }
  bool GuestConnected() const override { return connected; }
  bool HostRefused() const override { return refused; }
  std::string StatusText() const override { return refused ? "Contraseña incorrecta" : "sin respuesta"; }
};

bool LogHas(const std::string& line) {
  for (const std::string& l : RecentLogLines())
    if (l.find(line) != std::string::npos) return true;
  return false;
}

struct BareSession {
  // One frame of the dialog with a key pressed; each frame starts with the
  // window's input free again.
  void Serve(uint8_t key) {
    window.inputTaken = false;
    window.keyPressed[key] = 1;
    ServeLanLeaveDialog(s, window);
  }
  AppContext app;
  GameStart start;
  PlatformWindow window;
  ScriptedLan lan;
  SessionState s{app, start};
  BareSession() {
    s.platform.window = &window;
    s.events.lan = &lan;
    s.time.frameDt = 0.5;
    s.time.frameDtF = 0.5f;
  }
};

// Every cleaner of a peer's text takes the same characters for controls:
// the log escapes them, the terminal shows '?', the chat history and a
// joining player's name drop them. Checked over every character up to
// U+02FF and a few beyond against the rule written out here.
TEST(ChatEvents, EveryCleanerTakesTheSameCharactersForControls) {
  auto utf8 = [](uint32_t c) {
    std::string s;
    if (c < 0x80) {
      s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      s.push_back(static_cast<char>(0xC0 | c >> 6));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      s.push_back(static_cast<char>(0xE0 | c >> 12));
      s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return s;
  };
  std::vector<uint32_t> codes;
  for (uint32_t c = 1; c < 0x300; ++c) codes.push_back(c);
  for (uint32_t c : {0x2028u, 0x20ACu, 0xFEFFu, 0xFFFDu}) codes.push_back(c);
  int controls = 0;
  for (const uint32_t c : codes) {
    if (c == '\\') continue;  // the log's escape character is escaped too
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    controls += control;
    const std::string ch = utf8(c);
    const std::string line = "a" + ch + "b";
    std::string escaped;
    for (const char b : ch) {
      char e[5];
      std::snprintf(e, sizeof e, "\\x%02X", static_cast<unsigned char>(b));
      escaped += e;
    }
    EXPECT_EQ(EscapeForLog(line), control ? "a" + escaped + "b" : line) << std::hex << c;
    EXPECT_EQ(server::TerminalSafe(line), control ? "a?b" : line) << std::hex << c;
    EXPECT_EQ(CleanChatLine(line), control ? "ab" : line) << std::hex << c;
    char field[32] = {};
    std::snprintf(field, sizeof field, "%s", line.c_str());
    EXPECT_EQ(lan::CleanPlayerName(field, sizeof field), control ? "ab" : line) << std::hex << c;
  }
  EXPECT_EQ(controls, 0x1F + 0x21);
  // A byte that starts no character counts as the character of its value.
  EXPECT_EQ(EscapeForLog("\xa9\x9b[2J"), "\xa9\\x9B[2J");
  EXPECT_EQ(CleanChatLine("x\xa9\x9by"), "x\xa9y");
}

TEST(ChatEvents, APeerCannotForgeLogLines) {
  EXPECT_EQ(EscapeForLog("hola\nPartida: guardada"), "hola\\x0APartida: guardada");
  EXPECT_EQ(EscapeForLog("a\rb\x7f\\c"), "a\\x0Db\\x7F\\x5Cc");
  EXPECT_EQ(EscapeForLog("¡Qué tal, niño!"), "¡Qué tal, niño!");
  SessionEvents e;
  HandleChatLine(e, 0, 2, "Ana\nServidor", "hola\n[registro] falso");
  EXPECT_TRUE(LogHas("Chat: <Ana\\x0AServidor> hola\\x0A[registro] falso"));
  for (const std::string& l : RecentLogLines()) EXPECT_NE(l.rfind("[registro] falso", 0), 0u);
  ASSERT_EQ(e.chatLog.size(), 1u);
  EXPECT_EQ(e.chatLog[0].text, "hola[registro] falso");
  EXPECT_EQ(e.chatLog[0].name, "AnaServidor");
}

TEST(ChatEvents, HistoryBubblesAndStickers) {
  EXPECT_EQ(ChatNameColour(""), 0xFFDCE682u);  // the hash's basis: entry 5
  const std::vector<std::string> stickers = {"pulgar", "corazon"};
  BareSession b;
  SessionEvents& e = b.s.events;
  e.stickers = stickers;
  for (int i = 0; i < 61; ++i) b.lan.queued.push_back({0, 1, "Ana", "línea " + std::to_string(i)});
  b.lan.queued.push_back({1, 3, "Beto", "corazon"});
  b.lan.queued.push_back({1, 4, "Caro", "no_existe"});
  RunChatAndLanEvents(b.s);
  ASSERT_EQ(e.chatLog.size(), kChatLogLines);
  EXPECT_EQ(e.chatLog.front().text, "línea 1");
  EXPECT_EQ(e.chatLog.back().age, 0.5f);
  ASSERT_EQ(e.speechBubbles.size(), 1u);  // one per speaker
  EXPECT_EQ(e.speechBubbles[0].text, "línea 60");
  ASSERT_EQ(e.stickerPops.size(), 1u);
  EXPECT_EQ(e.stickerPops[0].sticker, 1u);
  EXPECT_TRUE(LogHas("Chat: sticker no_existe de Caro"));

  // The same sticker again from the same slot shows once, its age restarted.
  for (int i = 0; i < 5; ++i) RunChatAndLanEvents(b.s);  // 3 s
  b.lan.queued.push_back({1, 3, "Beto", "corazon"});
  RunChatAndLanEvents(b.s);
  ASSERT_EQ(e.stickerPops.size(), 1u);
  EXPECT_EQ(e.stickerPops[0].age, 0.5f);
  for (int i = 0; i < 6; ++i) RunChatAndLanEvents(b.s);
  EXPECT_TRUE(e.stickerPops.empty());
  EXPECT_TRUE(e.speechBubbles.empty());  // 6 s are over
}

TEST(ChatEvents, AGuestLeavesARefusingHostAndWaitsForALostOne) {
  BareSession lost;
  RunChatAndLanEvents(lost.s);
  EXPECT_FALSE(lost.s.flags.leaveRequested);  // never connected yet: nothing to lose
  lost.s.flags.isLanGuest = true;
  RunChatAndLanEvents(lost.s);
  EXPECT_TRUE(lost.s.events.wasConnected);
  EXPECT_TRUE(lost.s.events.savesAsGuest);
  lost.lan.connected = false;
  RunChatAndLanEvents(lost.s);
  EXPECT_TRUE(lost.s.flags.leaveRequested);
  EXPECT_TRUE(lost.s.flags.restartRequested);
  EXPECT_TRUE(LogHas("LAN: se perdió al anfitrión (sin respuesta); se le espera para volver a entrar"));

  BareSession kicked;
  kicked.s.flags.isLanGuest = true;
  RunChatAndLanEvents(kicked.s);
  kicked.lan.connected = false;
  kicked.lan.refused = true;
  RunChatAndLanEvents(kicked.s);
  EXPECT_TRUE(kicked.s.flags.leaveRequested);
  EXPECT_FALSE(kicked.s.flags.restartRequested);
  EXPECT_EQ(kicked.app.notice, "Contraseña incorrecta");
}

TEST(LanLeaveDialog, TheHostPlaysOnAloneAndAGuestLeaves) {
  struct Case {
    LanRole role;
    const char* title;
    const char* yes;
    bool leaves;
  };
  const Case cases[] = {
      {LanRole::Host, "¿Cerrar la partida en LAN?", "Sí, cerrar la LAN", false},
      {LanRole::Guest, "¿Salir de la partida del anfitrión?", "Sí, salir al menú", true},
  };
  for (const Case& c : cases) {
    BareSession b;
    b.lan.role = c.role;
    OpenLanLeaveDialog(b.s, b.window);
    SessionEvents& e = b.s.events;
    ASSERT_TRUE(e.lanLeaveDialogOpen);
    EXPECT_EQ(e.lanLeaveTitle, c.title);
    EXPECT_EQ(e.lanLeaveList.rows[0].label, c.yes);
    EXPECT_EQ(e.lanLeaveList.selected, 1);
    // Enter on "No" closes it; the world ran under it all along.
    b.Serve(13);
    EXPECT_FALSE(e.lanLeaveDialogOpen);
    EXPECT_FALSE(b.s.flags.paused);
    EXPECT_EQ(b.s.time.simDt, 0.5);
    // Up and Enter on "Sí".
    OpenLanLeaveDialog(b.s, b.window);
    b.Serve(0x26);
    b.Serve(13);
    EXPECT_FALSE(e.lanLeaveDialogOpen);
    EXPECT_EQ(b.s.flags.leaveRequested, c.leaves);
    EXPECT_EQ(b.lan.leaves, c.leaves ? 0 : 1);
    if (!c.leaves) {
      ASSERT_EQ(b.s.hudMessages.size(), 1u);
      EXPECT_EQ(b.s.hudMessages[0].text, "Partida en LAN cerrada: ahora juegas solo");
    }
  }
  BareSession solo;
  solo.s.events.lan = nullptr;
  OpenLanLeaveDialog(solo.s, solo.window);
  EXPECT_FALSE(solo.s.events.lanLeaveDialogOpen);
}

// Wherever the pointer rests when K asks, the question starts on "No": a
// resting pointer is not a move, on the first K of a session or any later.
TEST(LanLeaveDialog, ARestingPointerNeverChoosesYes) {
  for (int32_t y = 0; y < 720; y += 8) {
    BareSession b;
    b.lan.role = LanRole::Guest;
    b.window.mouseX = 640;
    b.window.mouseY = y;
    for (int k = 0; k < 2; ++k) {
      OpenLanLeaveDialog(b.s, b.window);
      ASSERT_TRUE(b.s.events.lanLeaveDialogOpen);
      b.Serve(13);
      EXPECT_FALSE(b.s.events.lanLeaveDialogOpen) << y;
      EXPECT_FALSE(b.s.flags.leaveRequested) << "pointer resting at y " << y << ", K number " << k + 1;
    }
  }
}

}  // namespace
