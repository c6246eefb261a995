// The sticker wheel in the frame's keys (open while held, pointer, pages,
// send on release, the pause between two sends) and what the HUD draws of
// the stickers and bubbles over the players' heads.

#include <gtest/gtest.h>

#include <cmath>

#include "../screens/batch_quads.h"
#include "app/ui/batch.h"
#include "core/vector_math.h"
#include "hand_fixture.h"
#include "session/actions/sticker_wheel.h"
#include "session/draw/hud_frame.h"
#include "session/draw/speech.h"
#include "session/events/chat_events.h"
#include "session/frame/key_actions.h"

namespace {

using namespace game;
using game::test::HandRig;
using game::test::Quad;
using game::test::QuadsOf;

constexpr uint8_t kZ = 90, kStickerWheelEnter = 13;
constexpr uint32_t kStickerColour = 0xFF0000FFu;

// `count` stickers of 4 x 2 pixels in one colour.
void GiveStickers(SessionState& s, size_t count) {
  SessionStickers& st = s.stickers;
  st.set.clear();
  s.events.stickers.clear();
  for (size_t i = 0; i < count; ++i) {
    Sticker sticker;
    sticker.id = "s" + std::to_string(i);
    sticker.width = 4;
    sticker.height = 2;
    sticker.runs = {{0, 0, 4, kStickerColour}, {0, 1, 4, kStickerColour}};
    st.set.push_back(sticker);
    s.events.stickers.push_back(sticker.id);
  }
}

struct WheelRig : HandRig {
  WheelRig() {
    GiveStickers(S(), 9);
    S().time.frameDtF = 0.5f;
  }
  void Frame(bool held, float dx = 0.0f, float dy = 0.0f, float wheel = 0.0f) {
    window.keyDown[kZ] = held ? 1 : 0;
    window.mouseDeltaX = dx;
    window.mouseDeltaY = dy;
    window.wheel = wheel;
    window.keysTaken = false;  // as every frame starts
    RunKeyActions(S());
  }
  const StickerWheel& Wheel() { return S().stickers.wheel; }
  // The sticker over the hero's head, or -1.
  int32_t OwnPop() {
    for (const StickerPop& p : S().events.stickerPops)
      if (p.slot == 0) return static_cast<int32_t>(p.sticker);
    return -1;
  }
};

TEST(StickerWheel, OpensWhileHeldFollowsTheMouseAndSendsThePickOnRelease) {
  WheelRig rig;
  SessionState& s = rig.S();
  const float yaw = s.view.camera.yaw;
  rig.Frame(true);
  EXPECT_EQ(rig.Wheel().open, 1);
  rig.Frame(true, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(rig.Wheel().offsetX, 100.0f);
  EXPECT_EQ(s.view.camera.yaw, yaw);  // the mouse points in the wheel, the camera stays
  rig.Frame(true, 100.0f, 0.0f);      // at most 140 from the centre
  EXPECT_FLOAT_EQ(rig.Wheel().offsetX, 140.0f);
  rig.Frame(true, 0.0f, 0.0f, -1.0f);  // a notch down: the next page
  EXPECT_EQ(rig.Wheel().page, 1u);
  rig.Frame(true, 0.0f, 0.0f, -1.0f);  // nine stickers make two pages
  EXPECT_EQ(rig.Wheel().page, 0u);
  rig.Frame(true, 0.0f, 0.0f, 1.0f);  // a notch up from the first page wraps to the last
  EXPECT_EQ(rig.Wheel().page, 1u);
  rig.Frame(true, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(rig.OwnPop(), -1);
  rig.Frame(false);
  EXPECT_EQ(rig.Wheel().open, 0);
  EXPECT_EQ(rig.OwnPop(), 2);                  // pointing right on the first page
  EXPECT_FLOAT_EQ(s.stickers.cooldown, 1.0f);  // 1.5, less this frame
  // Opening again keeps the page and starts from the centre.
  rig.Frame(true);
  EXPECT_FLOAT_EQ(rig.Wheel().offsetX, 0.0f);
}

TEST(StickerWheel, NothingIsSentFromTheDeadZoneOrAnEmptySectorOrTooSoon) {
  WheelRig rig;
  SessionState& s = rig.S();
  rig.Frame(true, 0.0f, -39.0f);
  rig.Frame(false);
  EXPECT_EQ(rig.OwnPop(), -1);
  EXPECT_FLOAT_EQ(s.stickers.cooldown, 0.0f);

  rig.Frame(true, 0.0f, 0.0f, -1.0f);  // the second page: one sticker, at the top
  rig.Frame(true, 100.0f, 0.0f);
  rig.Frame(false);
  EXPECT_EQ(rig.OwnPop(), -1);

  rig.Frame(true, 0.0f, -100.0f);
  rig.Frame(false);
  EXPECT_EQ(rig.OwnPop(), 8);
  // A second sticker within 1.5 s is dropped.
  rig.Frame(true, 0.0f, 0.0f, 1.0f);
  rig.Frame(true, 0.0f, 100.0f);
  EXPECT_EQ(s.stickers.cooldown, 0.0f);  // two frames of 0.5 s since, with the sending frame
  s.stickers.cooldown = 0.25f;
  rig.Frame(false);
  EXPECT_EQ(rig.OwnPop(), 8);
  // Once the pause is over the next one goes.
  rig.Frame(true, 0.0f, 100.0f);
  rig.Frame(false);
  EXPECT_EQ(rig.OwnPop(), 4);
}

TEST(StickerWheel, StaysShutWithoutStickersInMenusDeadOrWhileTyping) {
  {
    WheelRig rig;
    GiveStickers(rig.S(), 0);
    rig.Frame(true);
    EXPECT_EQ(rig.Wheel().open, 0);
  }
  {
    WheelRig rig;
    rig.S().flags.menuOpen = true;
    rig.Frame(true);
    EXPECT_EQ(rig.Wheel().open, 0);
  }
  {
    WheelRig rig;
    rig.S().inventoryScreen.open = true;
    rig.Frame(true);
    EXPECT_EQ(rig.Wheel().open, 0);
  }
  {
    // Enter opens the chat and puts the wheel away without sending.
    WheelRig rig;
    rig.Frame(true, 100.0f, 0.0f);
    rig.window.keyPressed[kStickerWheelEnter] = 1;
    rig.Frame(true);
    EXPECT_TRUE(rig.S().events.chatOpen);
    EXPECT_EQ(rig.Wheel().open, 0);
    rig.Frame(true);
    EXPECT_EQ(rig.Wheel().open, 0);
    EXPECT_EQ(rig.OwnPop(), -1);
  }
  {
    // Death closes it: what it pointed at goes.
    WheelRig rig;
    rig.Frame(true, 0.0f, 100.0f);
    rig.S().flags.dead = true;
    rig.Frame(true);
    EXPECT_EQ(rig.Wheel().open, 0);
    EXPECT_EQ(rig.OwnPop(), 4);
  }
}

TEST(StickerPopScale, TwoUpToTenBlocksThenTwentyOverTheDistanceDownToOne) {
  struct Case {
    float distance, scale;
  };
  const Case cases[] = {{0.0f, 2.0f},  {5.0f, 2.0f},  {10.0f, 2.0f},  {12.5f, 1.6f}, {20.0f, 1.0f},
                        {30.0f, 1.0f}, {40.0f, 1.0f}, {40.01f, 0.0f}, {41.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(StickerPopScale(c.distance), c.scale) << c.distance;
}

// The HUD of a 1280 x 720 screen whose camera looks along +z.
struct DrawRig : HandRig {
  UiBatch batch;
  HudFrame frame;
  DrawRig() {
    GiveStickers(S(), 3);
    game::test::UseBlankFont(batch);
    frame.batch = &batch;
    frame.uiWidth = 1280.0f;
    frame.uiHeight = 720.0f;
    S().view.thirdPerson = true;
    S().hero.body.position = Vector3{16.5f, 65.0f, 16.5f};
  }
  Vector3 Head() const {
    const MotionBody& b = state->hero.body;
    return b.position + Vector3{0.0f, b.height + 0.35f, 0.0f};
  }
  // The camera `distance` blocks behind the point.
  void LookAt(const Vector3& p, float distance) {
    Camera& c = S().view.camera;
    c.yaw = 0.0f;
    c.pitch = 0.0f;
    c.SetPosition(p - Vector3{0.0f, 0.0f, distance});
    Camera::ViewProjection(S().view.viewProjection, c, 1280.0f / 720.0f);
  }
  std::vector<Quad> Stickers() {
    batch.Reset();
    DrawSessionSpeech(S(), frame);
    return game::test::WithColour(QuadsOf(batch), kStickerColour);
  }
};

TEST(StickerPops, ScaleByDistanceAndNoneBeyondForty) {
  struct Case {
    float distance, width;  // 0: not drawn
  };
  const Case cases[] = {{5.0f, 8.0f}, {10.0f, 8.0f}, {20.0f, 4.0f}, {25.0f, 4.0f}, {41.0f, 0.0f}};
  for (const Case& c : cases) {
    DrawRig rig;
    HandleChatLine(rig.S().events, 1, 0, "Ana", "s1");
    rig.S().events.stickerPops[0].age = 1.0f;
    rig.LookAt(rig.Head(), c.distance);
    const std::vector<Quad> quads = rig.Stickers();
    if (c.width == 0.0f) {
      EXPECT_TRUE(quads.empty()) << c.distance;
      continue;
    }
    ASSERT_EQ(quads.size(), 2u) << c.distance;
    EXPECT_NEAR(quads[0].w, c.width, 1e-3f) << c.distance;
    EXPECT_NEAR(quads[0].x + quads[0].w / 2.0f, 640.0f, 1.0f) << c.distance;
    EXPECT_LT(quads[1].y + quads[1].h, 360.0f) << c.distance;  // above the head
  }
}

TEST(StickerPops, ASecondStickerFromOneSlotReplacesTheFirst) {
  DrawRig rig;
  SessionEvents& e = rig.S().events;
  HandleChatLine(e, 1, 0, "Ana", "s1");
  e.stickerPops[0].age = 1.0f;
  HandleChatLine(e, 1, 0, "Ana", "s2");
  ASSERT_EQ(e.stickerPops.size(), 1u);
  EXPECT_EQ(e.stickerPops[0].age, 0.0f);
  rig.LookAt(rig.Head(), 5.0f);
  EXPECT_EQ(rig.Stickers().size(), 2u);  // one sticker of two rows
}

TEST(StickerPops, TheHerosOwnShowInTheMiddleInFirstPersonAndOverHisHeadInThird) {
  DrawRig rig;
  HandleChatLine(rig.S().events, 1, 0, "Ana", "s0");
  rig.S().events.stickerPops[0].age = 1.0f;
  rig.LookAt(rig.Head(), 3.0f);
  rig.S().view.thirdPerson = false;
  std::vector<Quad> quads = rig.Stickers();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].x, 640.0f - 4.0f);
  EXPECT_FLOAT_EQ(quads[1].y + quads[1].h, 216.0f);  // 30 % of 720
  rig.S().view.thirdPerson = true;
  quads = rig.Stickers();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_GT(quads[1].y + quads[1].h, 216.0f);
  // The console of the dedicated server shows none.
  ServerConfig server;
  rig.app.server = &server;
  rig.S().view.thirdPerson = false;
  EXPECT_TRUE(rig.Stickers().empty());
}

TEST(SpeechBubbles, ShowToTwentyEightBlocksAndStayOnTheScreen) {
  const uint32_t kPanel = 0xE8F6FAu;
  auto panels = [](const UiBatch& b) {
    std::vector<Quad> out;
    for (const Quad& q : QuadsOf(b))
      if ((q.colour & 0xFFFFFFu) == kPanel) out.push_back(q);
    return out;
  };
  DrawRig rig;
  HandleChatLine(rig.S().events, 0, 0, "Ana", "hola");
  rig.S().events.speechBubbles[0].secondsLeft = 3.0f;  // fully shown
  const Vector3 head = rig.Head();
  rig.LookAt(head, 28.0f);
  rig.Stickers();
  std::vector<Quad> p = panels(rig.batch);
  ASSERT_EQ(p.size(), 3u);  // the panel and its tail
  EXPECT_EQ(p[0].colour >> 24, static_cast<uint32_t>(static_cast<uint32_t>(0.4f * 255.0f) * 0.92f));
  EXPECT_FLOAT_EQ(p[0].w, 4 * 8.0f + 20.0f);
  rig.LookAt(head, 28.01f);
  rig.Stickers();
  EXPECT_TRUE(panels(rig.batch).empty());
  // Near the left edge the panel stops at x = 4; high up it stops at y = 40.
  Camera& c = rig.S().view.camera;
  c.SetPosition(head + Vector3{6.0f, -8.0f, -3.0f});
  Camera::ViewProjection(rig.S().view.viewProjection, c, 1280.0f / 720.0f);
  rig.Stickers();
  p = panels(rig.batch);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_FLOAT_EQ(p[0].x, 4.0f);
  EXPECT_FLOAT_EQ(p[0].y, 40.0f);
  EXPECT_GE(p[1].x + 4.0f, p[0].x + 10.0f);  // the tail keeps 10 inside the panel
  // In the first person the hero's own bubble is not shown.
  rig.S().view.thirdPerson = false;
  rig.LookAt(head, 5.0f);
  rig.Stickers();
  EXPECT_TRUE(panels(rig.batch).empty());
}

}  // namespace
