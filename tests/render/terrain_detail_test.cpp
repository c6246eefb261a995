// What the game picks where the player leaves the coarse-mesh distances and
// the plants on automatic, and that explicit values pass unchanged.

#include "render/terrain_detail.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "render/graphics_settings.h"
#include "world/world_fixture.h"

namespace game {
namespace {

using test::NoLand;

TEST(TerrainDetail, AutomaticChoiceByViewAndPreset) {
  struct Case {
    int32_t view;
    bool lowest;
    int32_t lodFrom, lodFarFrom;
    float density, distance;
  };
  const Case cases[] = {
      // Above the lowest preset: the outer third, the quarter meshes in the
      // last ring only; every plant as far as ever.
      {2, false, 3, 4, 1.0f, 1.0f},
      {6, false, 4, 5, 1.0f, 1.0f},
      {8, false, 5, 7, 1.0f, 1.0f},
      {12, false, 8, 11, 1.0f, 1.0f},
      {16, false, 10, 15, 1.0f, 1.0f},
      {40, false, 10, 15, 1.0f, 1.0f},
      // The lowest preset: from a third and two thirds of the view; every
      // fourth plant, out to a fifth of the usual radius.
      {2, true, 2, 3, 0.25f, 0.2f},
      {6, true, 2, 4, 0.25f, 0.2f},
      {8, true, 2, 5, 0.25f, 0.2f},
      {12, true, 4, 8, 0.25f, 0.2f},
      {16, true, 5, 10, 0.25f, 0.2f},
      {-3, true, 2, 3, 0.25f, 0.2f},
  };
  for (const Case& c : cases) {
    const AutomaticTerrainDetail d = ChooseTerrainDetail(c.view, c.lowest);
    EXPECT_EQ(d.lodFrom, c.lodFrom) << c.view << " " << c.lowest;
    EXPECT_EQ(d.lodFarFrom, c.lodFarFrom) << c.view << " " << c.lowest;
    EXPECT_EQ(d.plantDensity, c.density) << c.view << " " << c.lowest;
    EXPECT_EQ(d.plantDistance, c.distance) << c.view << " " << c.lowest;
  }
}

TEST(TerrainDetail, SettingsOnAutomaticAndExplicit) {
  struct Case {
    bool lowestPreset;
    int32_t lodFrom, lodFarFrom;  // as in settings.json; -1 automatic
    int32_t plantLevel;
    float plantDensity, plantDistance;
    int32_t wantLodFrom, wantLodFarFrom;
    float wantDensity, wantDistance;  // after ApplyTerrainSettings
  };
  // The lowest preset sets view 8; "Media" sets view 10.
  const Case cases[] = {
      {false, -1, -1, -1, -1, -1, 6, 9, 1.0f, 1.0f},    // all automatic
      {true, -1, -1, -1, -1, -1, 2, 5, 0.25f, 0.2f},    // all automatic, lowest preset
      {false, 0, -1, -1, -1, -1, 0, 9, 1.0f, 1.0f},     // 0 switches the coarse meshes off
      {true, 3, 7, -1, -1, -1, 3, 7, 0.25f, 0.2f},      // explicit distances as given
      {false, -1, 0, -1, -1, -1, 6, 0, 1.0f, 1.0f},     // no quarter meshes
      {true, -1, -1, 3, -1, -1, 2, 5, 1.0f, 1.0f},      // an explicit plant level keeps its rule
      {true, -1, -1, 2, -1, -1, 2, 5, 0.5f, 0.6f},      //
      {true, -1, -1, -1, 0.6f, -1, 2, 5, 0.6f, 1.0f},   // an explicit density too
      {true, -1, -1, -1, -1, 0.8f, 2, 5, 0.25f, 0.8f},  // an explicit distance replaces the distance
      {false, -1, -1, -1, -1, 0.0f, 6, 9, 1.0f, 0.0f},  //
      {false, 16, 32, 0, -1, -1, 16, 32, 0.0f, 0.0f},   // both ends of the ranges
  };
  // "Baja" with the view moved to 6 afterwards keeps the light land.
  UserSettings lowAtSix;
  ApplyQualityPreset(lowAtSix, 0);
  lowAtSix.viewDistance = 6;
  const TerrainSettings six = TerrainSettingsFromUser(lowAtSix);
  EXPECT_EQ(six.lodFrom, 2);
  EXPECT_EQ(six.lodFarFrom, 4);
  EXPECT_EQ(six.plantDensity, 0.25f);
  EXPECT_EQ(six.plantDistance, 0.2f);
  World world(
      1u, [](uint32_t) { return std::make_unique<NoLand>(); }, 1);
  for (const Case& c : cases) {
    UserSettings s;
    ApplyQualityPreset(s, c.lowestPreset ? 0 : kMediumQuality);
    s.lodFrom = c.lodFrom;
    s.lodFarFrom = c.lodFarFrom;
    s.plantLevel = c.plantLevel;
    s.plantDensity = c.plantDensity;
    s.plantDistance = c.plantDistance;
    const TerrainSettings t = TerrainSettingsFromUser(s);
    EXPECT_EQ(t.lodFrom, c.wantLodFrom) << c.lodFrom << " " << c.lowestPreset;
    EXPECT_EQ(t.lodFarFrom, c.wantLodFarFrom) << c.lodFarFrom << " " << c.lowestPreset;
    TerrainPass pass;
    ApplyTerrainSettings(world, pass, t);
    EXPECT_EQ(world.meshing.lodFrom, c.wantLodFrom);
    // The lowest preset's plants whatever view distance follows it.
    UserSettings nearer = s;
    nearer.viewDistance = 6;
    EXPECT_EQ(TerrainSettingsFromUser(nearer).plantDensity, t.plantDensity);
    EXPECT_EQ(TerrainSettingsFromUser(nearer).plantDistance, t.plantDistance);
    EXPECT_EQ(world.meshing.lodFarFrom, c.wantLodFarFrom);
    EXPECT_EQ(pass.plantDensity, c.wantDensity) << c.plantLevel << " " << c.plantDensity << " " << c.plantDistance;
    EXPECT_EQ(pass.plantDistance, c.wantDistance) << c.plantLevel << " " << c.plantDensity << " " << c.plantDistance;
  }
}

// The lowest preset's picture draws the scene at half the window's size
// unless the player asked for less; every other picture at the player's own
// scale, whatever the view distance.
TEST(TerrainDetail, TheLowestPresetDrawsTheSceneAtHalfScale) {
  struct Case {
    int preset;  // -1: the lowest preset with one effect switched on
    float renderScale;
    int32_t view;
    float want;
  };
  const Case cases[] = {
      {0, 1.0f, 8, 0.5f},  {0, 1.0f, 6, 0.5f},   {0, 0.75f, 8, 0.5f}, {0, 0.5f, 8, 0.5f},
      {1, 1.0f, 10, 1.0f}, {1, 0.75f, 6, 0.75f}, {5, 0.6f, 12, 0.6f}, {-1, 1.0f, 8, 1.0f},
  };
  for (const Case& c : cases) {
    UserSettings s;
    ApplyQualityPreset(s, c.preset < 0 ? 0 : c.preset);
    if (c.preset < 0) s.graphicsEffects[0] = true;
    s.renderScale = c.renderScale;
    s.viewDistance = c.view;
    EXPECT_EQ(SceneRenderScale(s), c.want) << c.preset << " " << c.renderScale << " " << c.view;
  }
}

// Corner shade is the player's meshAO except with the lowest preset's
// picture, which never has it.
TEST(TerrainDetail, TheLowestPresetShadesNoCorners) {
  struct Case {
    int preset;  // -1: the lowest preset with one effect switched on
    bool meshAO;
    bool want;
  };
  const Case cases[] = {{0, true, false},  {0, false, false}, {1, true, true},
                        {1, false, false}, {5, true, true},   {-1, true, true}};
  for (const Case& c : cases) {
    UserSettings s;
    ApplyQualityPreset(s, c.preset < 0 ? 0 : c.preset);
    if (c.preset < 0) s.graphicsEffects[0] = true;
    s.meshAO = c.meshAO;
    EXPECT_EQ(LandCornerShading(s), c.want) << c.preset << " " << c.meshAO;
  }
}

}  // namespace
}  // namespace game
