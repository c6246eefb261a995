// A play session drawn by the real OpenGL device with the shipped models:
// the hero's hands in first person, then his whole figure in third person
// with the sun's shadows on (his figure among their casters), with no GL error and no mesh left behind. The
// two frames stay in the build folder (session_first_person.bmp,
// session_third_person.bmp) for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "device_session.h"
#include "open_meadow.h"
#include "session/world/vitals_hero.h"

namespace game {
namespace {

using test::KeepPicture;
using test::Picture;

// Share of the pixels in a rectangle (shares of the picture) that are not
// the sky's blue.
double NotSky(const Picture& d, double x0, double y0, double x1, double y1) {
  int hits = 0, all = 0;
  for (uint32_t y = static_cast<uint32_t>(y0 * d.height); y < static_cast<uint32_t>(y1 * d.height); ++y)
    for (uint32_t x = static_cast<uint32_t>(x0 * d.width); x < static_cast<uint32_t>(x1 * d.width); ++x, ++all) {
      const uint8_t* p = d.pixels.data() + (static_cast<size_t>(y) * d.width + x) * 4;  // blue, green, red
      hits += p[0] > p[2] + 40 ? 0 : 1;
    }
  return all > 0 ? static_cast<double>(hits) / all : 0;
}

TEST(SessionOnDevice, TheHerosHandsAndFigureThroughOpenGL) {
  constexpr uint32_t kW = 640, kH = 360;
  test::DeviceSession d;
  const bool opened = d.Open(kW, kH, [](test::DeviceSession& ds) {
    GraphicsQuality quality;
    quality.sunShadows = 1;
    ds.device.SetQuality(quality);
  });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  OpenGLRenderDevice& device = d.device;
  Picture picture;
  auto frames = [&](int n) {
    ASSERT_TRUE(d.Frames(n));
    ASSERT_TRUE(d.Read(picture));
  };
  s.view.camera.pitch = 0.35f;  // a little down, at the ground ahead
  frames(2);
  EXPECT_EQ(device.TakeGlError(), 0u);
  ASSERT_EQ(picture.width, kW);
  EXPECT_TRUE(KeepPicture(picture, "session_first_person.bmp"));
  // The hands at the bottom right and left of the view.
  EXPECT_GT(NotSky(picture, 0.6, 0.75, 0.95, 1.0), 0.1);

  s.view.thirdPerson = true;
  s.view.camera.pitch = 0.2f;
  d.settings.settings.graphicsEffects[8] = true;
  frames(2);
  EXPECT_EQ(device.TakeGlError(), 0u);
  EXPECT_TRUE(KeepPicture(picture, "session_third_person.bmp"));
  EXPECT_EQ(d.models.local.visible, 1);

  d.Close();
}

// How the pixels of the figure changed from one picture to the next. The
// scene's light multiplies a voxel's colour on every channel, so a pixel of
// a recoloured voxel changes by the ratio of the new colour to the old one;
// a pixel is counted under the first ratio it fits (each channel that was
// bright enough to measure within 25 %), else as changed otherwise. Only the
// box where the figure stands is looked at (the plants beyond sway).
// Rows run from the top.
struct RatioCount {
  int pixels = 0;
  double meanRow = 0.0;
};
struct LookChange {
  std::vector<RatioCount> fits;
  int other = 0, unchanged = 0;
};
struct ColourRatio {
  double r, g, b;
};
ColourRatio RatioOf(uint32_t chosen, uint32_t original) {
  auto ch = [](uint32_t c, int shift) { return static_cast<double>(c >> shift & 0xFFu); };
  return {ch(chosen, 16) / ch(original, 16), ch(chosen, 8) / ch(original, 8), ch(chosen, 0) / ch(original, 0)};
}
LookChange ChangedLook(const Picture& before, const Picture& after, const std::vector<ColourRatio>& ratios) {
  LookChange c;
  c.fits.resize(ratios.size());
  for (uint32_t y = after.height * 40 / 100; y < after.height * 85 / 100; ++y)
    for (uint32_t x = after.width * 40 / 100; x < after.width * 58 / 100; ++x) {
      const size_t i = (static_cast<size_t>(y) * after.width + x) * 4;
      const double b0 = before.pixels[i], g0 = before.pixels[i + 1], r0 = before.pixels[i + 2];
      const double b1 = after.pixels[i], g1 = after.pixels[i + 1], r1 = after.pixels[i + 2];
      if (std::abs(b1 - b0) + std::abs(g1 - g0) + std::abs(r1 - r0) < 24.0) {
        ++c.unchanged;
        continue;
      }
      auto near = [](double now, double was, double k) { return was < 16.0 || std::abs(now / was - k) <= 0.25 * k; };
      size_t k = 0;
      while (k < ratios.size() &&
             !(near(r1, r0, ratios[k].r) && near(g1, g0, ratios[k].g) && near(b1, b0, ratios[k].b)))
        ++k;
      if (k == ratios.size()) {
        ++c.other;
        continue;
      }
      RatioCount& f = c.fits[k];
      f.meanRow += (static_cast<double>(y) - f.meanRow) / ++f.pixels;
    }
  return c;
}

// The look chosen on the hero form, on the figure the session draws in third
// person (seen from behind), against the race's first look: the pixels that
// change are those of the hair (on the head) and of the skin (lower down:
// neck and hands), each by its colour's own ratio; the clothes keep their
// colours. The avian's "skin" is its plumage, the upper half of its body,
// and its hair a crest; the brown tunic below stays brown.
TEST(SessionOnDevice, TheChosenLookShowsInThirdPerson) {
  constexpr uint32_t kW = 640, kH = 360;
  struct Case {
    const char* race;
    std::vector<uint8_t> look;
    uint32_t hairWas, hairNow, skinWas, skinNow;
    const char* picture;
  };
  const Case cases[] = {
      // skin "Oscura", hair "Canoso" over "Clara" and "Castaño"
      {"human", {3, 4, 0}, 0x6B3E26u, 0xC8C8C0u, 0xF2C29Bu, 0x6E4A30u, "session_chosen_look.bmp"},
      // plumage "Negro", crest "Blanca" over "Azul" and "Dorada"
      {"avian", {3, 2, 0}, 0xE8C040u, 0xF0F0E8u, 0x4A6AA8u, 0x3A3A40u, "session_chosen_look_avian.bmp"},
  };
  test::DeviceSession d;
  if (!d.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  ASSERT_NE(d.models.races, nullptr);
  s.view.thirdPerson = true;
  s.view.camera.pitch = 0.25f;
  s.clock.stopped = true;
  // Seen from behind on a meadow levelled around him: the figure against
  // grass and sky, whatever grows where he arrived.
  test::LevelMeadowAround(*s.world.world, s.hero.body.position, 8, 24, d.device);
  for (const Case& c : cases) {
    uint32_t race = 0;
    while (race < d.models.races->size() && (*d.models.races)[race].id != c.race) ++race;
    ASSERT_LT(race, d.models.races->size()) << c.race;
    s.saving.raceIndex = race;
    s.saving.hero.appearance = {0, 0, 0};
    DressHeroModel(s);
    Picture first, chosen;
    ASSERT_TRUE(d.Frames(2));
    ASSERT_TRUE(d.Read(first));
    s.saving.hero.appearance = c.look;
    DressHeroModel(s);
    ASSERT_NE(d.models.local.variant, 0u);
    ASSERT_TRUE(d.Frames(1));
    ASSERT_TRUE(d.Read(chosen));
    EXPECT_TRUE(KeepPicture(chosen, c.picture));
    const LookChange change =
        ChangedLook(first, chosen, {RatioOf(c.hairNow, c.hairWas), RatioOf(c.skinNow, c.skinWas)});
    const RatioCount& hair = change.fits[0];
    const RatioCount& skin = change.fits[1];
    EXPECT_GT(hair.pixels, 100) << c.race << ": the chosen hair does not show";
    EXPECT_GT(skin.pixels, 20) << c.race << ": the chosen skin does not show";
    EXPECT_LT(hair.meanRow, skin.meanRow) << c.race << ": the hair is not above the skin";
    const int changed = hair.pixels + skin.pixels + change.other;
    EXPECT_LT(change.other, changed / 10) << c.race << ": something besides hair and skin changed colour";
    EXPECT_GT(change.unchanged, changed) << c.race << ": the clothes did not keep their colours";
  }
  d.Close();
}

}  // namespace
}  // namespace game
