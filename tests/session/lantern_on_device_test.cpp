// A held lantern seen on the real OpenGL device under Xvfb: the hero stands
// in a shaft of grey stone, by night and by day, with and without a lantern
// in hand. The light it adds must be the lantern's own warm colour (more red
// than green, more green than blue, the hue of its amber), never a cast of
// another colour over the picture. The frames stay in the build folder
// (lantern_*.bmp) for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "device_session.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {
namespace {

using test::KeepPicture;
using test::Picture;

struct Mean {
  double r = 0, g = 0, b = 0;
};

// Mean colour of the middle of the picture, where the shaft's walls and
// floor fill the view.
Mean MeanColour(const Picture& p) {
  Mean m;
  uint32_t n = 0;
  for (uint32_t y = p.height / 4; y < p.height * 3 / 4; ++y)
    for (uint32_t x = p.width / 4; x < p.width * 3 / 4; ++x, ++n) {
      const uint8_t* c = p.pixels.data() + (static_cast<size_t>(y) * p.width + x) * 4;
      m.b += c[0];
      m.g += c[1];
      m.r += c[2];
    }
  if (n > 0) m.r /= n, m.g /= n, m.b /= n;
  return m;
}

// Hue in degrees (0 red, 60 yellow, 120 green) of a colour with a positive
// largest channel.
double Hue(double r, double g, double b) {
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  const double span = hi - lo;
  if (span <= 0) return 0;
  double h = 0;
  if (hi == r)
    h = 60 * std::fmod((g - b) / span + 6, 6.0);
  else if (hi == g)
    h = 60 * ((b - r) / span + 2);
  else
    h = 60 * ((r - g) / span + 4);
  return h;
}

// A shaft three blocks wide, cut into grey stone around the hero, its
// walls rising eight blocks above his feet and open to the sky.
void CutStoneShaft(SessionState& s, IMeshDevice& device) {
  const Vector3& feet = s.hero.body.position;
  const int32_t cx = static_cast<int32_t>(std::floor(feet.x)), cz = static_cast<int32_t>(std::floor(feet.z));
  const int32_t y0 = static_cast<int32_t>(std::floor(feet.y));
  EditBatch batch;
  batch.low = Vector3i{cx - 3, y0 - 2, cz - 3};
  batch.high = Vector3i{cx + 3, y0 + 8, cz + 3};
  for (int32_t z = cz - 3; z <= cz + 3; ++z)
    for (int32_t x = cx - 3; x <= cx + 3; ++x)
      for (int32_t y = y0 - 2; y <= y0 + 8; ++y) {
        const bool inside = std::abs(x - cx) <= 1 && std::abs(z - cz) <= 1 && y >= y0;
        batch.cells.push_back(BlockEdit{x, y, z, inside ? block::kAir : block::kStone});
      }
  s.world.world->EditBlocks(batch, device);
  s.hero.body.position = Vector3{static_cast<float>(cx) + 0.5f, static_cast<float>(y0), static_cast<float>(cz) + 0.5f};
  s.hero.body.velocity = Vector3{};
}

TEST(LanternOnDevice, AHeldLanternLightsTheShaftInItsOwnWarmColour) {
  constexpr uint32_t kW = 320, kH = 200;
  test::DeviceSession d;
  if (!d.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  s.clock.stopped = true;
  s.sky.weather.mode = 1;  // clear
  CutStoneShaft(s, d.device);
  const uint16_t lantern = static_cast<uint16_t>(d.items.items.FindById("lantern"));
  ASSERT_NE(lantern, kNoItem);
  // The lantern's colour as the world's light table gives it.
  const BlockEmission& glow = s.world.world->lighting.emission[block::kLantern];
  const double lanternHue = Hue(glow.red, glow.green, glow.blue);

  struct Case {
    const char* name;
    float hours;
    double minGain;  // how much brighter the lit view must be, at least
  };
  const Case cases[] = {{"night", 0.5f, 20.0}, {"day", 12.0f, 4.0}};
  for (const Case& c : cases) {
    s.clock.hours = c.hours;
    Mean bare, lit;
    for (bool held : {false, true}) {
      ItemStack& slot = s.inventory.slots[0];
      slot.Clear();
      if (held) {
        slot.id = lantern;
        slot.count = 1;
      }
      s.inventory.selectedSlot = 0;
      s.view.camera.pitch = -0.45f;  // the wall ahead and the floor
      Picture picture;
      ASSERT_TRUE(d.Frames(6));
      ASSERT_TRUE(d.Read(picture));
      EXPECT_EQ(d.device.TakeGlError(), 0u) << c.name;
      EXPECT_TRUE(KeepPicture(picture, std::string("lantern_") + c.name + (held ? "_held.bmp" : "_bare.bmp")));
      (held ? lit : bare) = MeanColour(picture);
    }
    const double dr = lit.r - bare.r, dg = lit.g - bare.g, db = lit.b - bare.b;
    SCOPED_TRACE(std::string(c.name) + ": bare " + std::to_string(bare.r) + " " + std::to_string(bare.g) + " " +
                 std::to_string(bare.b) + ", lit " + std::to_string(lit.r) + " " + std::to_string(lit.g) + " " +
                 std::to_string(lit.b));
    // The lantern lights the shaft...
    EXPECT_GT((dr + dg + db) / 3, c.minGain);
    // ...in its own colour: warm, never a green or a cold cast.
    EXPECT_GT(dr, dg);
    EXPECT_GT(dg, db);
    EXPECT_NEAR(Hue(dr, dg, db), lanternHue, 15.0);
    // What the picture shows keeps the red above the green.
    EXPECT_GE(lit.r - lit.g, bare.r - bare.g);
  }
  d.Close();
}

}  // namespace
}  // namespace game
