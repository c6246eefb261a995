// The session's spells: a staff cast lands in the local effects system, its
// hits hurt creatures through the combat rules in the fixed step, a peer's
// replayed cast only shows, and both systems give their meshes back.
#include <gtest/gtest.h>

#include <cmath>

#include "content/items/item_registry.h"
#include "core/vector_math.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "session/world/effects_step.h"
#include "session_rig.h"
#include "world/raycast.h"

namespace {

using namespace game;

int32_t AddTarget(SessionState& s, const Vector3& feet) {
  Creature& c = s.creatures.creatures[s.creatures.AppendCreature()];
  c.active = 1;
  c.typeIndex = 0;
  c.id = static_cast<int32_t>(s.creatures.nextId++);
  c.body.position = feet;
  c.stats = ScaleCreatureStats(1, 0, s.creatures.Rules(), 1000.0f, 0, 5, 0);
  return c.id;
}

TEST(SessionEffects, StaffCastsHurtReplaysOnlyShow) {
  SessionRig rig;
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  PrepareFrameLoop(s);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(rig.Frame());
  ASSERT_TRUE(s.effects.started);
  EXPECT_EQ(s.effects.local.whirls.size(), kWhirlSlots);
  EXPECT_EQ(s.effects.remote.remote, 1);

  std::vector<CreatureType> types(1);
  types[0].width = 0.8f;
  types[0].height = 1.0f;
  s.creatures.types = &types;
  s.creatures.creatures.reserve(16);

  // Look down in front of the hero: the storm lands where the view meets
  // the ground, on a creature standing there.
  s.view.camera.pitch = 0.7f;
  ASSERT_TRUE(rig.Frame());
  const Vector3 eye = s.view.camera.Position();
  const Vector3 view = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  BlockRayHit hit;
  PickBlockRay(hit, *s.world.world, eye, view, 60.0f);
  ASSERT_TRUE(hit.hit);
  const int32_t struck = AddTarget(s, Vector3{hit.pointX, static_cast<float>(hit.cellY + 1), hit.pointZ});
  ItemDef staff;
  staff.weaponType = static_cast<uint8_t>(WeaponType::Staff);
  CastStaffSpell(s, staff, spell::kThunderstorm, 30.0f, 1.0f);
  ASSERT_EQ(s.effects.local.emitters.size(), 1u);
  EXPECT_EQ(s.effects.strengths[spell::kThunderstorm], 30.0f);

  // A peer's storm over a second creature far off only shows.
  const Vector3 far{eye.x + 40.0f, eye.y, eye.z};
  const float farGround = s.effects.remote.GroundBelow(s.world.world.get(), far, 0);
  const int32_t spared = AddTarget(s, Vector3{far.x, farGround, far.z});
  ASSERT_TRUE(ReplayCast(s.effects.remote, s.world.world.get(), &s.creatures, 1, spell::kThunderstorm, far,
                         Vector3{0, 0, 1}, 0.0f, 1.0f, s.effects.maxReplaySpeed));
  s.view.camera.pitch = 0.0f;
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_LT(s.creatures.FindCreature(struck)->stats.health, 1000.0f);
  EXPECT_EQ(s.creatures.FindCreature(spared)->stats.health, 1000.0f);
  EXPECT_GT(s.effects.local.particleCount, 0u);
  EXPECT_GT(s.effects.remote.particleCount, 0u);
  EXPECT_GT(s.effects.local.drawCalls, 0u);

  // A held cast charges an orb at the hand for 1.2 s; letting go hands
  // the level to the cast.
  ChargeStaffSpell(s, spell::kIceNova, 0.6f);
  EXPECT_EQ(s.effects.local.charge.active, 1);
  EXPECT_EQ(s.effects.local.charge.element, element::kIce);
  ChargeStaffSpell(s, spell::kIceNova, 0.3f);
  EXPECT_FLOAT_EQ(s.effects.local.charge.level, 0.75f);
  ChargeStaffSpell(s, spell::kIceNova, 5.0f);
  EXPECT_EQ(ReleaseStaffCharge(s), 1.0f);
  EXPECT_EQ(s.effects.local.charge.active, 0);
  EXPECT_EQ(ReleaseStaffCharge(s), 0.0f);

  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
  EXPECT_TRUE(rig.device.live.empty()) << rig.device.live.size() << " meshes left";
}

}  // namespace
