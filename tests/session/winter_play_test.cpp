// The seasons on the land in whole frames: in a temperate place of the
// test world (cool, but neither a snowy biome nor near the snow line),
// where the hero goes with /tp, a wet spell of autumn falls as rain on
// bare ground, and the same spell in winter falls as snow, with the ground
// white under it in what the terrain is drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/weather_sky.h"
#include "session/events/chat_input.h"
#include "session/support/chat_commands.h"
#include "shipped_creatures.h"
#include "shipped_play.h"
#include "session/frame/frame_loop.h"
#include "session/start/session_start.h"
#include "session_rig.h"
#include "worldgen/fill.h"
#include "worldgen/generator_source.h"
#include "worldgen/terrain.h"

namespace winter_play_test {

using namespace game;

constexpr uint8_t kSnowyBiome = 6;
constexpr int64_t kTenthNs = 100000000;  // frames of a tenth of a second: the weather's longest step

// The nearest column to (x, z), on a grid of 32 blocks, that is dry land
// in the middle of the temperate band: not cold of itself, cold enough for
// winter.
bool FindTemperatePlace(const World& world, int32_t x, int32_t z, ColumnSample& found, int32_t& fx, int32_t& fz) {
  for (int32_t ring = 0; ring <= 100; ++ring)
    for (int32_t dz = -ring; dz <= ring; ++dz)
      for (int32_t dx = -ring; dx <= ring; ++dx) {
        if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
        ColumnSample c;
        if (!SampleWorldColumn(world, x + 32 * dx, z + 32 * dz, c)) return false;
        if (c.baseBiome == kSnowyBiome || c.temperature < -0.2f || c.temperature > 0.2f) continue;
        if (c.height <= kSeaLevel + 1 || c.height + 12 >= c.snowLine) continue;
        found = c;
        fx = x + 32 * dx;
        fz = z + 32 * dz;
        return true;
      }
  return false;
}

struct SeasonPlay {
  ItemContent items;
  CreatureDefs defs;
  SessionRig rig;
  SessionState& S() { return *rig.state; }

  // The session set up on `day` of the calendar (seven days a season,
  // spring first) in a wet spell of the natural weather that lasts, then
  // played for `seconds`.
  bool PlayOnDay(uint32_t day, float seconds) {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    data::ProblemList problems;
    LoadItemContent(mods, items, problems);
    test::LoadShippedCreatures(items.items, defs, problems);
    rig.app.itemContent = &items;
    rig.app.creatureDefs = &defs;
    SessionState& s = S();
    SetUpSession(s);
    if (s.flags.loadCancelled) return false;
    s.clock.day = day;
    s.clock.hours = 12.0f;
    const Vector3 spawn = s.hero.body.position;
    ColumnSample place;
    int32_t x = 0, z = 0;
    if (!FindTemperatePlace(*s.world.world, static_cast<int32_t>(spawn.x), static_cast<int32_t>(spawn.z), place, x, z))
      return false;
    s.world.info.cheats = true;
    ChatCommandContext go = ChatCommandContextFor(s);
    go.teleport.showLoading = nullptr;  // no window to draw the loading screen on
    HandleChatCommand(go,
                      "/tp " + std::to_string(x) + " " + std::to_string(place.height + 1) + " " + std::to_string(z));
    WeatherState& w = s.sky.weather;
    w.mode = 0;
    w.wetPhase = true;
    w.severe = false;
    w.phaseTimer = 1e6f;
    PrepareFrameLoop(s);
    for (int i = 0; i < static_cast<int>(seconds * 10.0f); ++i)
      if (!rig.Frame(kTenthNs)) return false;
    return true;
  }
};

TEST(WinterPlay, ATemperatePlaceGetsRainInAutumnAndSnowWithSnowCoverInWinter) {
  struct Case {
    const char* season;
    uint32_t day;
    bool snow;
  };
  for (const Case c : {Case{"autumn", 17, false}, Case{"winter", 24, true}}) {
    SCOPED_TRACE(c.season);
    SeasonPlay p;
    ASSERT_TRUE(p.PlayOnDay(c.day, 40.0f));
    SessionState& s = p.S();
    const WeatherState& w = s.sky.weather;
    ASSERT_EQ(w.season, c.snow ? 3 : 2);
    // The place is temperate: only the season can make it cold.
    ASSERT_LT(test::FlatDistance(s.hero.body.position, s.view.camera.Position()), 8.0f);
    const Vector3 camera = s.view.camera.Position();
    ColumnSample column;
    ASSERT_TRUE(SampleWorldColumn(*s.world.world, static_cast<int32_t>(std::floor(camera.x)),
                                  static_cast<int32_t>(std::floor(camera.z)), column));
    ASSERT_NE(column.baseBiome, kSnowyBiome);
    ASSERT_GE(column.temperature, -0.35f);
    ASSERT_LT(column.temperature, 0.35f);
    ASSERT_LT(camera.y, static_cast<float>(column.snowLine) - 6.0f);

    ASSERT_GT(w.wetness, 0.95f) << "the wet spell never came";
    if (c.snow) {
      EXPECT_GT(w.flakeCount, 1000u);
      EXPECT_EQ(w.dropCount, 0u);
      EXPECT_NEAR(w.snowCover, 0.97f, 0.01f);
    } else {
      EXPECT_GT(w.dropCount, 1000u);
      EXPECT_EQ(w.flakeCount, 0u);
      EXPECT_EQ(w.snowCover, 0.0f);
    }
    // What the terrain is drawn with: the ground white in winter only.
    EXPECT_EQ(s.view.environment.values[env_slot::kSnowCover], w.snowCover);
  }
}

}  // namespace winter_play_test
