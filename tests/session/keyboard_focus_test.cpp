// One thing holds the keyboard at a time, in whole frames of a session:
// the LAN question opened in the same frame as the chat line takes the keys
// from it, and so does the death screen from a chat line or a panel left
// open, so Esc and Enter always reach the screen on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/start/session_start.h"
#include "session_rig.h"
#include "app/keymap.h"

namespace {

using namespace game;

constexpr uint8_t kKeyK = 'K';          // the disconnect key
constexpr int64_t kEighth = 125000000;  // a frame time whose sums stay exact

// A LAN game that is there and does nothing.
class QuietLan : public SessionLanDoor {
 public:
  LanRole role = LanRole::Host;
  LanRole Role() const override { return role; }
  void Leave() override {}
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return true; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return "en marcha"; }
};

struct FocusRig : SessionRig {
  QuietLan lan;
  FocusRig() {
    SetUpSession(*state);
    EXPECT_FALSE(state->flags.loadCancelled);
    state->events.lan = &lan;
    PrepareFrameLoop(*state);
    Frame();
  }
  ~FocusRig() { state->events.lan = nullptr; }
  // One frame with these keys pressed together.
  void Press(std::vector<uint8_t> keys, int64_t ns = kFrameNs) {
    presses = std::move(keys);
    ASSERT_TRUE(Frame(ns));
  }
};

// K and Enter in one frame, as host and as guest: the question opens last
// and takes the keys, the chat line stays shut; Esc closes the question and
// the next Esc pauses.
TEST(KeyboardFocus, TheLanQuestionOpenedWithTheChatInOneFrameTakesEsc) {
  for (const LanRole role : {LanRole::Host, LanRole::Guest}) {
    SCOPED_TRACE(role == LanRole::Host ? "host" : "guest");
    FocusRig rig;
    rig.lan.role = role;
    SessionState& s = *rig.state;
    rig.Press({kKeyK, kKeyEnter});
    EXPECT_TRUE(s.events.lanLeaveDialogOpen);
    EXPECT_FALSE(s.events.chatOpen);
    rig.Press({kKeyEscape});
    EXPECT_FALSE(s.events.lanLeaveDialogOpen);
    EXPECT_FALSE(s.flags.menuOpen);
    rig.Press({kKeyEscape});
    EXPECT_TRUE(s.flags.menuOpen);
  }
}

// With the question open Enter answers it ("No, seguir jugando" is chosen
// first): no chat line opens under it.
TEST(KeyboardFocus, EnterAnswersAnOpenQuestionAndOpensNoChat) {
  FocusRig rig;
  SessionState& s = *rig.state;
  rig.Press({kKeyK});
  ASSERT_TRUE(s.events.lanLeaveDialogOpen);
  rig.Press({kKeyEnter});
  EXPECT_FALSE(s.events.lanLeaveDialogOpen);
  EXPECT_FALSE(s.events.chatOpen);
  EXPECT_FALSE(s.flags.leaveRequested);
}

// On the death screen Esc pauses, "Continuar" goes back to it, and from
// 1.5 s Enter brings the hero back.
void PauseThenRespawn(FocusRig& rig) {
  SessionState& s = *rig.state;
  rig.Press({kKeyEscape}, kEighth);
  EXPECT_TRUE(s.flags.menuOpen);
  rig.Press({kKeyEscape}, kEighth);  // "Continuar": back to the death screen
  EXPECT_FALSE(s.flags.menuOpen);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(rig.Frame(kEighth));
  ASSERT_GE(s.screens.deathScreenTime, 1.5f);
  rig.Press({kKeyEnter}, kEighth);
  EXPECT_FALSE(s.flags.dead);
}

// The hero dies while the chat line is open: the line closes unsent, Esc
// on the death screen pauses, and from 1.5 s Enter brings him back.
TEST(KeyboardFocus, TheDeathScreenTakesTheKeysFromAnOpenChat) {
  FocusRig rig;
  SessionState& s = *rig.state;
  rig.Press({kKeyEnter});
  ASSERT_TRUE(s.events.chatOpen);
  rig.window.text = L"hola";
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.events.chatText, "hola");
  s.flags.dead = true;
  ASSERT_TRUE(rig.Frame(kEighth));
  EXPECT_FALSE(s.events.chatOpen);
  EXPECT_EQ(s.events.chatText, "");
  PauseThenRespawn(rig);
  EXPECT_FALSE(s.events.chatOpen);
}

// The hero dies while the pet-name box is open: the box closes with the name
// it offered, Esc on the death screen pauses, and from 1.5 s Enter brings
// him back with no box left open.
TEST(KeyboardFocus, TheDeathScreenTakesTheKeysFromThePetNameBox) {
  FocusRig rig;
  SessionState& s = *rig.state;
  s.panels.petNaming = {true, "", "Bigotes"};
  rig.window.text = L"Lu";
  ASSERT_TRUE(rig.Frame());
  ASSERT_TRUE(s.panels.petNaming.open);
  ASSERT_EQ(s.panels.petNaming.text, "Lu");
  s.flags.dead = true;
  ASSERT_TRUE(rig.Frame(kEighth));
  EXPECT_FALSE(s.panels.petNaming.open);
  PauseThenRespawn(rig);
  EXPECT_FALSE(s.panels.petNaming.open);
}

// Whether any panel that the keys open shows.
bool AnyPanelOpen(const SessionState& s) {
  return s.panels.map.open || s.panels.codex.open || s.panels.skillsOpen || s.inventoryScreen.open;
}

// The hero dies with the map, the codex, the inventory or the skills open:
// the death screen closes them, and over it the panel keys open nothing.
// Esc pauses (nothing is left under the pause menu for it to close first),
// Esc again goes back to the death screen, and from 1.5 s Enter brings him
// back, where the map key works again.
TEST(KeyboardFocus, TheDeathScreenClosesThePanelsAndKeepsThemShut) {
  const std::vector<uint8_t> openers[] = {{'M'}, {'J'}, {kKeyTab}, {'N'}, {'M', 'J'}};
  for (const std::vector<uint8_t>& opener : openers) {
    SCOPED_TRACE(std::string(opener.begin(), opener.end()));
    FocusRig rig;
    SessionState& s = *rig.state;
    rig.Press(opener);
    ASSERT_TRUE(AnyPanelOpen(s));
    s.flags.dead = true;
    ASSERT_TRUE(rig.Frame(kEighth));
    EXPECT_FALSE(AnyPanelOpen(s));
    for (const uint8_t key : {uint8_t{'M'}, uint8_t{'J'}, kKeyTab, uint8_t{'N'}}) {
      rig.Press({key}, kEighth);
      EXPECT_FALSE(AnyPanelOpen(s)) << "key " << static_cast<int>(key);
      EXPECT_FALSE(s.flags.menuOpen);
    }
    rig.Press({kKeyEscape}, kEighth);
    EXPECT_TRUE(s.flags.menuOpen);
    EXPECT_FALSE(AnyPanelOpen(s));
    rig.Press({kKeyEscape}, kEighth);
    EXPECT_FALSE(s.flags.menuOpen);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(rig.Frame(kEighth));
    ASSERT_GE(s.screens.deathScreenTime, 1.5f);
    rig.Press({kKeyEnter}, kEighth);
    EXPECT_FALSE(s.flags.dead);
    ASSERT_TRUE(rig.Frame());
    rig.Press({'M'});
    EXPECT_TRUE(s.panels.map.open);
  }
}

}  // namespace
