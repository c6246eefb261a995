// The hero's pet is drawn on the real GL device: a sky drake standing in
// front of the camera changes the picture, in both passes, with no GL error.
#include <cstdlib>

#include "device_session.h"

namespace game::test {
namespace {

// How many pixels of the middle of the view differ between two frames.
int ChangedPixels(const Picture& a, const Picture& b) {
  if (a.pixels.size() != b.pixels.size() || a.width == 0) return -1;
  int changed = 0;
  for (uint32_t y = a.height / 4; y < a.height * 3 / 4; ++y)
    for (uint32_t x = a.width / 4; x < a.width * 3 / 4; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
      if (std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
              std::abs(a.pixels[i + 2] - b.pixels[i + 2]) >
          30)
        ++changed;
    }
  return changed;
}

TEST(PetOnDevice, ThePetIsDrawnInFrontOfTheHero) {
  DeviceSession d;
  const bool opened = d.Open(320, 240, [](DeviceSession& ds) { ds.app.creatureDefs = &ds.creatures; });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  ASSERT_TRUE(d.Frames(3));
  // Nothing else moves: the creatures are kept out of the picture.
  s.creatures.creatures.clear();
  // Up in the open air, out of the tree beside the spawn point.
  s.hero.freeFlight = true;
  s.hero.body.position.y += 40.0f;
  s.hero.body.velocity = Vector3{};
  s.view.camera.yaw = 0.0f;
  s.view.camera.pitch = 0.1f;
  ASSERT_TRUE(d.Frames(2));
  Picture without;
  ASSERT_TRUE(d.Read(without));
  HeroPet drake;
  drake.species = "sky_drake";
  drake.name = "Cierzo";
  const Vector3 hero = s.hero.body.position;
  ASSERT_TRUE(RestorePet(s.pets.pet, drake, d.creatures.creatureTypes, d.creatures.combat,
                         Vector3{hero.x, hero.y + 0.5f, hero.z + 3.0f}, 3.14159265f));
  ASSERT_TRUE(d.Frames(1));
  Picture with;
  ASSERT_TRUE(d.Read(with));
  EXPECT_EQ(d.device.TakeGlError(), 0u);
  EXPECT_TRUE(KeepPicture(with, "pet_in_front.bmp"));
  EXPECT_GT(ChangedPixels(without, with), 200);
}

}  // namespace
}  // namespace game::test
