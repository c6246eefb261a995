// Sculpting drawn by the real OpenGL device: an iron sword opened at an
// anvil up in the air takes a voxel, its sculpted variant, the dotted frame,
// the ghost and the material panel are drawn, and nothing raises a GL error.
#include <cmath>
#include <cstdlib>

#include "app/settings_keys.h"
#include "device_session.h"
#include "session/frame/key_actions.h"

namespace game::test {
namespace {

TEST(SculptingOnDevice, ASculptedSwordIsDrawnAtTheAnvilWithoutAGlError) {
  DeviceSession d;
  const bool opened = d.Open(320, 240);
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  ASSERT_TRUE(d.Frames(3));
  s.creatures.creatures.clear();
  // Up in the open air, an anvil on a stone ahead of the hero.
  s.hero.freeFlight = true;
  s.hero.body.position.y += 40.0f;
  s.hero.body.velocity = Vector3{};
  const Vector3 hero = s.hero.body.position;
  const int32_t ax = static_cast<int32_t>(std::floor(hero.x));
  const int32_t ay = static_cast<int32_t>(std::floor(hero.y)) - 1;
  const int32_t az = static_cast<int32_t>(std::floor(hero.z)) + 3;
  s.world.world->EditBlock(ax, ay, az, kAnvilBlock, d.device);
  s.world.world->EditBlock(ax, ay - 1, az, 1, d.device);
  ASSERT_TRUE(d.Frames(1));
  const Vector3 eye = s.view.eyePosition;
  const float dy = eye.y - (static_cast<float>(ay) + 0.5f);
  const float dz = (static_cast<float>(az) + 0.5f) - eye.z;
  const float dx = (static_cast<float>(ax) + 0.5f) - eye.x;
  s.view.camera.yaw = std::atan2(dx, dz);
  s.view.camera.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
  const ItemRegistry& items = d.items.items;
  s.inventory.selectedSlot = 0;
  s.inventory.slots[0].Clear();
  s.inventory.slots[0].id = static_cast<uint16_t>(items.FindById("iron_sword"));
  s.inventory.slots[0].count = 1;
  s.inventory.slots[1].Clear();
  s.inventory.slots[1].id = static_cast<uint16_t>(items.FindById("fire_spirit"));
  s.inventory.slots[1].count = 4;
  ASSERT_NE(s.inventory.slots[0].id, kNoItem);
  ASSERT_NE(s.inventory.slots[1].id, kNoItem);
  ASSERT_TRUE(d.Frames(1));
  Picture before;
  ASSERT_TRUE(d.Read(before));

  // The place key on the anvil; fire chosen; a click at the middle.
  d.window.keyPressed[DefaultSettingsKeys()[keyslot::kPlaceBlock]] = 1;
  s.view.camera.yaw = std::atan2(dx, dz);
  s.view.camera.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
  ASSERT_TRUE(d.Frames(1));
  ASSERT_TRUE(s.sculpting.sculptMode);
  d.window.mouseX = 160;
  d.window.mouseY = 120;
  d.window.keyPressed['5'] = 1;
  ASSERT_TRUE(d.Frames(1));
  d.window.leftClicked = true;
  ASSERT_TRUE(d.Frames(2));
  EXPECT_EQ(s.sculpting.sculpt.voxels.size(), 1u);
  EXPECT_EQ(s.inventory.slots[1].count, 3u);
  EXPECT_FALSE(s.sculpting.cache.entries.empty());
  EXPECT_GT(s.sculpting.sculpt.grid.instances.size(), 0u);
  Picture during;
  ASSERT_TRUE(d.Read(during));
  EXPECT_EQ(d.device.TakeGlError(), 0u);
  EXPECT_TRUE(KeepPicture(during, "sculpting_at_anvil.bmp"));
  EXPECT_NE(before.pixels, during.pixels);

  // Closed: the hero holds the sculpted sword.
  d.window.keyPressed[DefaultSettingsKeys()[keyslot::kPlaceBlock]] = 1;
  ASSERT_TRUE(d.Frames(2));
  EXPECT_FALSE(s.sculpting.sculptMode);
  EXPECT_EQ(s.inventory.slots[0].sculpt.size(), 8u);
  EXPECT_EQ(d.models.local.sculptedItem, s.inventory.slots[0].id);
  EXPECT_EQ(d.device.TakeGlError(), 0u);
}

}  // namespace
}  // namespace game::test
