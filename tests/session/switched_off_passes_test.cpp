// The passes a setting turns off cost nothing: at every quality preset the
// device gets the preset's quality, and the sun's shadow pass is begun (and
// drawn into) only where the preset asks for shadows.

#include <gtest/gtest.h>

#include <string>

#include "session_rig.h"
#include "app/settings.h"
#include "session/frame/frame_loop.h"
#include "session/frame/play_settings.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"

namespace game {
namespace {

TEST(SwitchedOffPasses, EveryPresetReachesTheDeviceAndOnlyShadowsOnDrawTheShadowPass) {
  for (int preset = 0; preset < kQualityPresetCount; ++preset) {
    const std::string name(kQualityPresets[preset].name);
    SessionRig rig;
    ApplyQualityPreset(rig.settings.settings, preset);
    rig.settings.settings.viewDistance = 3;  // the rig's small world
    SessionState& s = *rig.state;
    SetUpSession(s);
    ASSERT_FALSE(s.flags.loadCancelled) << name;
    s.clock.hours = 12.0f;  // the sun high: shadows would be drawn
    PrepareFrameLoop(s);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(rig.Frame()) << name;
    const QualityPreset& p = kQualityPresets[preset];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&rig.device.quality);
    for (int e = 0; e < kGraphicsEffectCount; ++e) EXPECT_EQ(bytes[e], p.effects[e] ? 1 : 0) << name << " " << e;
    EXPECT_EQ(rig.device.quality.msaa, p.msaa) << name;
    EXPECT_EQ(rig.device.quality.horizonKm, p.horizonKm) << name;
    if (p.effects[8]) {
      EXPECT_GE(rig.device.shadowPasses, 8u) << name;
      EXPECT_GT(rig.device.shadowDraws, 0u) << name;
    } else {
      EXPECT_EQ(rig.device.shadowPasses, 0u) << name;
      EXPECT_EQ(rig.device.shadowDraws, 0u) << name;
    }
    rig.window.open = false;
    EXPECT_FALSE(rig.Frame());
    ShutDownSession(s);
  }
}

// A lower render scale is the play's: the session sets it (the player's
// own, or half by itself at the lowest preset) and gives the full
// resolution back when it ends, so the menus stay sharp.
TEST(SwitchedOffPasses, TheRenderScaleLastsAsLongAsThePlay) {
  struct Case {
    const char* what;
    int preset;  // -1: the defaults
    float renderScale;
  };
  const Case cases[] = {{"the player's half scale", -1, 0.5f}, {"the lowest preset", 0, 1.0f}};
  for (const Case& c : cases) {
    SessionRig rig;
    if (c.preset >= 0) ApplyQualityPreset(rig.settings.settings, c.preset);
    rig.settings.settings.renderScale = c.renderScale;
    SessionState& s = *rig.state;
    SetUpSession(s);
    ASSERT_FALSE(s.flags.loadCancelled) << c.what;
    PrepareFrameLoop(s);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.Frame()) << c.what;
    EXPECT_FLOAT_EQ(rig.device.renderScale, 0.5f) << c.what;
    rig.window.open = false;
    EXPECT_FALSE(rig.Frame());
    ShutDownSession(s);
    EXPECT_FLOAT_EQ(rig.device.renderScale, 1.0f) << c.what;
  }
}

// The lowest preset's land has no corner shade, whatever meshAO says (the
// shade splits faces the mesher would join); choosing it in play, or
// leaving it, meshes the loaded land and the plant models again.
TEST(SwitchedOffPasses, TheLowestPresetMeshesTheLandWithoutCornerShade) {
  SessionRig rig;
  rig.settings.settings.viewDistance = 3;
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  PrepareFrameLoop(s);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_GT(rig.device.shadedCorners, 0u) << "the default picture shades corners";

  for (const int preset : {0, kMediumQuality}) {
    ApplyQualityPreset(rig.settings.settings, preset);
    rig.settings.settings.viewDistance = 3;
    ASSERT_TRUE(rig.settings.settings.meshAO);
    rig.device.shadedCorners = 0;
    const uint64_t before = rig.device.next;
    ApplyPlaySettings(s);
    EXPECT_GT(rig.device.next - before, 20u) << preset << ": the loaded land is meshed again";
    EXPECT_FALSE(s.world.world->meshing.plantMeshesBuilt) << preset << ": the plants at their next draw";
    if (preset == 0) {
      EXPECT_EQ(rig.device.shadedCorners, 0u);
    } else {
      EXPECT_GT(rig.device.shadedCorners, 0u);
    }
    const uint64_t settled = rig.device.next;
    ApplyPlaySettings(s);
    EXPECT_LT(rig.device.next - settled, 20u) << preset << ": nothing changed, nothing remeshed";
  }
  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
}

}  // namespace
}  // namespace game
