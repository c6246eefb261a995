#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/font.h"

namespace game {
namespace {

TEST(OptionsLayout, WorkedExamples) {
  OptionsLayout l;
  LayoutOptionsList(l, 1280, 720);
  EXPECT_EQ(l.topMargin, 36.0f);
  EXPECT_EQ(l.panelY, 111.0f);
  EXPECT_EQ(l.panelW, 720.0f);
  EXPECT_EQ(l.panelX, 280.0f);
  EXPECT_EQ(l.panelH, 593.0f);
  EXPECT_EQ(l.listX, 296.0f);
  EXPECT_EQ(l.listY, 127.0f);
  EXPECT_EQ(l.listW, 688.0f);
  EXPECT_EQ(l.leftButtonW, 338.0f);
  EXPECT_EQ(l.rightButtonW, 338.0f);
  EXPECT_EQ(l.leftButtonY, 652.0f);
  EXPECT_EQ(l.leftButtonH, 36.0f);
  EXPECT_EQ(l.leftButtonX, 296.0f);
  EXPECT_EQ(l.rightButtonX, 296.0f + 338.0f + 12.0f);
  EXPECT_EQ(l.hintY, 624.0f);
  EXPECT_EQ(l.visibleRows, 16u);
  EXPECT_EQ(l.listH, 480.0f);

  LayoutOptionsList(l, 640, 200);
  EXPECT_EQ(l.topMargin, 12.0f);
  EXPECT_EQ(l.panelY, 87.0f);
  EXPECT_EQ(l.listY, 103.0f);
  EXPECT_EQ(l.visibleRows, 1u);
  EXPECT_EQ(l.listH, 30.0f);
  EXPECT_EQ(l.panelW, 608.0f);
}

struct Quad {
  float x, y, w, h;
  uint32_t colour;
};
std::vector<Quad> Quads(const UiBatch& b) {
  std::vector<Quad> out;
  for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
    const UiVertex& a = b.vertices[i];
    const UiVertex& c = b.vertices[i + 2];
    out.push_back({a.x, a.y, c.x - a.x, c.y - a.y, a.rgba});
  }
  return out;
}

TEST(MenuTitle, BlankFontStillDrawsBlocksAndUnderline) {
  SetMenuTitleClock(nullptr);
  GlyphFont font;  // blank: 8-unit glyphs, no text drawn
  UiBatch b;
  DrawMenuTitle(b, font, "Glimmerholt", nullptr, 1000, 100, 4);
  const std::vector<Quad> q = Quads(b);
  // Two blocks of ceil(0.866 * 26.88 / 2) = 12 strips a side, three quads a
  // strip; 64 underline quads; the middle square.
  ASSERT_EQ(q.size(), 2u * 12u * 2u * 3u + 64u + 1u);
  const float left = (1000.0f - 11 * 8 * 4) / 2.0f;
  // First strip of the first block: right of its centre line, top at y + 5.12.
  const float centre1 = left - 43.008f;
  bool firstTop = false, secondTop = false;
  for (const Quad& s : q) {
    firstTop |= std::fabs(s.x - centre1) < 1e-3f && s.colour == kGrassBlockFaces[0] &&
                std::fabs(s.y - (105.12f + (0.5f * 2 / (0.866f * 26.88f)) * 26.88f / 2)) < 1e-3f;
    secondTop |= std::fabs(s.x - (left + 352.0f + 43.008f)) < 1e-3f && s.colour == kGrassBlockFaces[0];
  }
  EXPECT_TRUE(firstTop);
  EXPECT_TRUE(secondTop);
  const Quad& middle = q.back();
  EXPECT_EQ(middle.colour, 0xFF8CDCFFu);
  EXPECT_EQ(middle.x, 497.0f);
  EXPECT_EQ(middle.y, 176.0f - 3.0f);
  EXPECT_EQ(middle.w, 6.0f);
  // The underline: brightest at the middle, fading outwards.
  const Quad& inner = q[q.size() - 65];
  EXPECT_EQ(inner.x, 500.0f);
  EXPECT_EQ(inner.y, 175.0f);
  EXPECT_EQ(inner.h, 2.0f);
  EXPECT_FLOAT_EQ(inner.w, 260.0f / 32 + 0.5f);
  EXPECT_EQ(inner.colour, 0xDC5CC4FFu);
  EXPECT_EQ(q[q.size() - 64].x, 500.0f - 260.0f / 32);
  EXPECT_EQ(q[q.size() - 2].colour >> 24, static_cast<uint32_t>((1.0f - 31.0f / 32) * 220));

  // With a subtitle the underline moves down a line and a gap.
  UiBatch s;
  DrawMenuTitle(s, font, "Glimmerholt", "Opciones", 1000, 100, 4);
  EXPECT_EQ(Quads(s).back().y, 176.0f + 16 + 12 - 3.0f);
}

TEST(MenuTitle, BlocksBobInOppositePhase) {
  const double quarter = std::acos(-1.0) / 2.0 / 1.6;  // sin(1.6 t) = 1
  SetMenuTitleClock([quarter] { return quarter; });
  GlyphFont font;
  UiBatch b;
  DrawMenuTitle(b, font, "Glimmerholt", nullptr, 1000, 100, 4);
  SetMenuTitleClock(nullptr);
  const std::vector<Quad> q = Quads(b);
  const float firstStripTop = q[0].y;    // first block, top face
  const float secondStripTop = q[72].y;  // second block, same strip
  EXPECT_NEAR(firstStripTop - secondStripTop, 6.4f, 1e-4f);
}

TEST(IsoBlock, Strips) {
  UiBatch b;
  const uint32_t faces[4] = {1, 2, 3, 4};
  b.DrawIsoBlock(faces, 50, 10, 10, 1);
  std::vector<Quad> q = Quads(b);
  ASSERT_EQ(q.size(), 9u * 2u * 3u);
  // Left strip 0: top face, side, fringe.
  EXPECT_EQ(q[0].x, 49.0f);
  EXPECT_EQ(q[0].colour, 1u);
  EXPECT_EQ(q[1].colour, 2u);
  EXPECT_EQ(q[1].h, 10.0f);
  EXPECT_EQ(q[2].colour, 4u);
  EXPECT_FLOAT_EQ(q[2].h, 2.2f);
  EXPECT_EQ(q[3].x, 50.0f);
  EXPECT_EQ(q[4].colour, 3u);
  const float d0 = 0.5f / 8.66f * 5.0f;
  EXPECT_FLOAT_EQ(q[0].y, 10.0f + d0);
  EXPECT_FLOAT_EQ(q[1].y, 20.0f - d0);
  const uint32_t plain[4] = {1, 2, 3, 0};
  UiBatch p;
  p.DrawIsoBlock(plain, 0, 0, 10, 2);
  // The outermost strips reach past the top face's corner: sides only.
  EXPECT_EQ(Quads(p).size(), 5u * 2u * 2u - 2u);
  UiBatch none;
  none.DrawIsoBlock(plain, 0, 0, 10, 0);
  none.DrawIsoBlock(plain, 0, 0, 0, 1);
  EXPECT_TRUE(none.vertices.empty());
}

TEST(BoardPanel, HitTest) {
  const std::vector<uint8_t> offers = {1, 0, 1, 1, 1};
  struct Case {
    float x, y;
    bool accept;
    uint32_t offer;
    int32_t step;
  };
  // Panel at (100, 50), 400 x 300: three offers shown.
  const Case cases[] = {
      {460, 64, false, 0, 1},       {481.9f, 70, false, 0, 1}, {482, 70, false, 0, 0},
      {200, 64, false, 0, -1},      {226, 64, false, 0, 0},    {400, 144, true, 0, 0},
      {475.9f, 171.9f, true, 0, 0}, {400, 177, false, 0, 0},  // the gap below the button
      {400, 200, false, 0, 0},                                // offer 1 cannot be accepted
      {400, 240, true, 2, 0},       {400, 290, false, 0, 0},  // a fourth row is not shown
  };
  for (const Case& c : cases) {
    BoardPanelState panel{100, 50, 400, 300, true, 200, 0, 0};
    const BoardHit hit = BoardPanelHitTest(panel, 7, offers, c.x, c.y);
    EXPECT_EQ(hit.accept, c.accept) << c.x << "," << c.y;
    EXPECT_EQ(hit.offer, c.offer) << c.x << "," << c.y;
    EXPECT_EQ(hit.step, c.step) << c.x << "," << c.y;
    EXPECT_EQ(hit.board, (c.accept || c.step != 0) ? 7 : 0) << c.x << "," << c.y;
  }
  // Offers scrolled: the first shown is offer 2.
  BoardPanelState scrolled{100, 50, 400, 300, false, 200, 1, 2};
  BoardHit hit = BoardPanelHitTest(scrolled, 3, offers, 400, 144);
  EXPECT_TRUE(hit.accept);
  EXPECT_EQ(hit.offer, 2u);
  EXPECT_EQ(hit.tab, 1);
  // Arrows hidden: nothing there.
  EXPECT_EQ(BoardPanelHitTest(scrolled, 3, offers, 460, 64).step, 0);
  // A tab click switches and shows the first offer; the result is empty.
  hit = BoardPanelHitTest(scrolled, 3, offers, 130, 100);
  EXPECT_FALSE(hit.accept);
  EXPECT_EQ(scrolled.tab, 0);
  EXPECT_EQ(scrolled.firstShown, 0u);
  scrolled.firstShown = 4;
  BoardPanelHitTest(scrolled, 3, offers, 130, 100);  // same tab: nothing changes
  EXPECT_EQ(scrolled.firstShown, 4u);
  BoardPanelHitTest(scrolled, 3, offers, 300, 100);
  EXPECT_EQ(scrolled.tab, 1);
  // Past the end of the offers nothing is hit.
  BoardPanelState end{100, 50, 400, 300, false, 0, 0, 4};
  EXPECT_FALSE(BoardPanelHitTest(end, 0, offers, 400, 192).accept);
  EXPECT_TRUE(BoardPanelHitTest(end, 0, offers, 400, 144).accept);
  // A short panel still shows one offer.
  BoardPanelState tiny{0, 0, 400, 100, false, 0, 0, 0};
  EXPECT_TRUE(BoardPanelHitTest(tiny, 0, offers, 300, 100).accept);
}

TEST(Projection, ToScreenAndBehindTheEye) {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float sx = -7, sy = -7;
  ASSERT_TRUE(ProjectToScreen(m, 0.5f, -0.5f, 0, 800, 600, sx, sy));
  EXPECT_FLOAT_EQ(sx, 600.0f);
  EXPECT_FLOAT_EQ(sy, 450.0f);
  // w taken from the z axis: a point on the eye plane gives w = 0.
  float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  sx = sy = -7;
  EXPECT_FALSE(ProjectToScreen(p, 3, 4, 0, 800, 600, sx, sy));
  EXPECT_EQ(sx, -7.0f);
  EXPECT_EQ(sy, -7.0f);
  EXPECT_TRUE(ProjectToScreen(p, 2, 2, 4, 800, 600, sx, sy));
  EXPECT_FLOAT_EQ(sx, 600.0f);
  EXPECT_FLOAT_EQ(sy, 150.0f);
}

struct V3 {
  float x, y, z;
};

TEST(Projection, LookAt) {
  const auto m = MakeLookAt(V3{0, 0, -5}, V3{0, 0, 0}, V3{0, 1, 0});
  // The target lies 5 ahead along +Z of view space.
  const float x = m[0] * 0 + m[4] * 0 + m[8] * 0 + m[12];
  const float z = m[2] * 0 + m[6] * 0 + m[10] * 0 + m[14];
  EXPECT_FLOAT_EQ(x, 0.0f);
  EXPECT_FLOAT_EQ(z, 5.0f);
  EXPECT_FLOAT_EQ(m[0], 1.0f);  // s = up x f = +X
  EXPECT_FLOAT_EQ(m[5], 1.0f);
  EXPECT_FLOAT_EQ(m[10], 1.0f);
  EXPECT_EQ(m[15], 1.0f);
  EXPECT_EQ(m[3], 0.0f);
  const auto same = MakeLookAt(V3{1, 2, 3}, V3{1, 2, 3}, V3{0, 1, 0});
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) EXPECT_EQ(same[c * 4 + r], 0.0f);
  }
  EXPECT_EQ(same[15], 1.0f);
}

TEST(ArrowMarker, HeadAndShrinkingDots) {
  UiBatch b;
  b.DrawArrowMarker(100, 100, 0, 0, 10);  // no direction: straight up
  std::vector<Quad> q = Quads(b);
  ASSERT_EQ(q.size(), 8u);
  EXPECT_FLOAT_EQ(q[0].x, 94.5f);
  EXPECT_FLOAT_EQ(q[0].w, 11.0f);
  EXPECT_EQ(q[0].colour, 0xDC000000u);
  EXPECT_FLOAT_EQ(q[1].w, 9.0f);
  EXPECT_EQ(q[1].colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(q[3].y + q[3].h / 2, 100.0f - 6.8f);  // r 2.4 at 0.68 size
  EXPECT_NEAR(q[3].w, 4.8f, 1e-5f);
  EXPECT_NEAR(q[7].w, 2.4f, 1e-5f);
  EXPECT_FLOAT_EQ(q[7].y + q[7].h / 2, 100.0f - 13.4f);
  UiBatch east;
  east.DrawArrowMarker(0, 0, 3, 0, 10);  // +x points right on the screen
  q = Quads(east);
  EXPECT_FLOAT_EQ(q[3].x + q[3].w / 2, 6.8f);
  EXPECT_FLOAT_EQ(q[3].y + q[3].h / 2, 0.0f);
  UiBatch north;
  north.DrawArrowMarker(0, 0, 0, 2, 10);  // +y points up the screen
  q = Quads(north);
  EXPECT_FLOAT_EQ(q[3].y + q[3].h / 2, -6.8f);
}

}  // namespace
}  // namespace game
