// The session's weather: the climate file names real items, worn metal
// draws the bolts, a roof keeps them off, the Crimson Moon keeps its
// nights, and a host's clock is taken only within its ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/context.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "session/session_state.h"
#include "session/world/weather_step.h"
#include "world/world_fixture.h"
#include "../render/null_render_device.h"
#include "lan_share_fixture.h"

namespace game {
namespace {

TEST(ClimateContent, NamedItemsShipAndMetalWordsNameMetalGear) {
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  data::ProblemList problems;
  ItemContent items;
  LoadItemContent(mods, items, problems);
  ClimateTuning climate;
  std::vector<std::string> loadProblems;
  LoadClimateTuning(mods + L"\\world\\climate.json", climate, loadProblems);
  EXPECT_TRUE(loadProblems.empty());
  auto find = [&items](const std::string& id) -> const ItemDef* {
    for (uint32_t i = 0; const ItemDef* d = items.items.Get(i); ++i)
      if (d->id == id) return d;
    return nullptr;
  };
  ASSERT_FALSE(climate.sandProofItems.empty());
  for (const std::string& id : climate.sandProofItems) EXPECT_NE(find(id), nullptr) << id;
  ASSERT_FALSE(climate.warmItems.empty());
  for (const std::string& id : climate.warmItems) EXPECT_NE(find(id), nullptr) << id;
  // Every word names some shipped armour, and leather is no metal.
  for (const std::string& word : climate.metalWords) {
    bool named = false;
    for (uint32_t i = 0; const ItemDef* d = items.items.Get(i); ++i) named = named || NamesMetal(*d, {word});
    EXPECT_TRUE(named) << word;
  }
  const ItemDef* iron = find("iron_helmet");
  const ItemDef* leather = find("leather_helmet");
  ASSERT_NE(iron, nullptr);
  ASSERT_NE(leather, nullptr);
  EXPECT_TRUE(NamesMetal(*iron, climate.metalWords));
  EXPECT_FALSE(NamesMetal(*leather, climate.metalWords));
  // Rare bolts, and dangerous ones.
  EXPECT_GE(climate.boltSeconds, 9.0f);
  EXPECT_GE(climate.boltDamage, 0.25f);
}

TEST(SessionLightning, FourMetalPiecesDrawAQuarterOfTheBolts) {
  ClimateTuning c;
  c.boltMetalChance = 0.06f;
  uint32_t rng = 0;
  int straight = 0;
  constexpr int kAims = 20000;
  for (int i = 0; i < kAims; ++i) {
    const BoltAim aim = AimBolt(rng, 4, c);
    straight += aim.distance == 0.0f ? 1 : 0;
    ASSERT_GE(aim.timer, 0.5f * c.boltSeconds);
    ASSERT_LE(aim.timer, 1.5f * c.boltSeconds);
    if (aim.distance != 0.0f) {
      ASSERT_GE(aim.distance, 4.0f);
      ASSERT_LE(aim.distance, c.boltRadius);
    }
  }
  EXPECT_NEAR(static_cast<double>(straight) / kAims, 0.24, 0.012);
  int none = 0;
  for (int i = 0; i < 2000; ++i) none += AimBolt(rng, 0, c).distance == 0.0f ? 1 : 0;
  EXPECT_EQ(none, 0);
}

// A full thunderstorm over a hero on the flat test ground, bolts close
// enough to hit him.
void StartStorm(SessionState& s) {
  s.world.world = test::MakeFlatWorld(1);
  SessionWeather& sw = s.sky;
  sw.weather.Init(nullptr);
  sw.skyEvents.Init();
  sw.clouds.Init();
  sw.weather.mode = 4;
  sw.weather.wetness = sw.weather.storm = 1.0f;
  sw.climate.boltRadius = 5;
  sw.climate.boltHit = 10;
  sw.climate.boltBurnLeaves = 0;
  s.hero.body.position = Vector3{16.5f, 65.0f, 16.5f};
  s.view.eyePosition = Vector3{16.5f, 66.6f, 16.5f};
  s.view.camera.SetPosition(s.view.eyePosition);
  s.time.simDt = 1.0 / 60.0;
  s.time.simDtF = 1.0f / 60.0f;
  s.time.frameDtF = 1.0f / 60.0f;
  s.clock.hours = 12.0f;
}

// A hero in a full thunderstorm on the flat test ground, bolts close enough
// to hit him.
struct StormRig {
  AppContext app;
  GameStart start;
  std::unique_ptr<SessionState> s = std::make_unique<SessionState>(app, start);
  test::RecordingDevice meshes;

  StormRig() { StartStorm(*s); }
  int Hits(int frames) {
    int hits = 0;
    for (int i = 0; i < frames; ++i) {
      s->hudMessages.clear();
      UpdateWeatherAndSky(*s);
      for (const HudMessage& m : s->hudMessages) hits += m.text.find("rayo") != std::string::npos ? 1 : 0;
    }
    return hits;
  }
};

TEST(SessionLightning, AnExposedHeroIsStruckAndARoofKeepsTheBoltsOff) {
  StormRig open;
  EXPECT_GT(open.Hits(60 * 60), 0);
  EXPECT_TRUE(open.s->sky.exposed);
  StormRig roofed;
  for (int z = 10; z <= 22; ++z)
    for (int x = 10; x <= 22; ++x) roofed.s->world.world->EditBlock(x, 69, z, block::kStone, roofed.meshes);
  EXPECT_EQ(roofed.Hits(60 * 60), 0);
  EXPECT_FALSE(roofed.s->sky.exposed);
}

// Leaves a bolt sets on fire burn in every player's world: the host burns
// them, shows their flames and sends each burnt cell, and a guest's world
// that takes what it sent is left with the same leaves.
TEST(SessionLightning, LeavesABoltBurnsAreBurntForEveryPlayer) {
  test::LanShareRig rig;  // the host, a guest's socket in slot 2
  SessionState& s = rig.S();
  StartStorm(s);
  s.sky.climate.boltBurnLeaves = 6;
  s.lanStep = &rig.game.step;
  test::OtherMachine guest(rig, test::MakeFlatWorld(1));
  test::RecordingDevice meshes;
  // A hedge of leaves all round the hero, his own cell left open.
  auto leaves = [](World& w, test::RecordingDevice& device) {
    for (int z = 8; z <= 24; ++z)
      for (int x = 8; x <= 24; ++x)
        if (x != 16 || z != 16) w.EditBlock(x, 65, z, block::kLeaves, device);
  };
  leaves(*s.world.world, meshes);
  leaves(guest.W(), meshes);
  auto burnt = [](const World& w) {
    int n = 0;
    for (int z = 8; z <= 24; ++z)
      for (int x = 8; x <= 24; ++x) n += (x != 16 || z != 16) && w.GetBlock(x, 65, z) == block::kAir ? 1 : 0;
    return n;
  };
  NullRenderDevice device;
  s.platform.device = &device;
  for (int i = 0; i < 60 * 120 && burnt(*s.world.world) == 0; ++i) UpdateWeatherAndSky(s);
  ASSERT_GT(burnt(*s.world.world), 0) << "no bolt set the leaves on fire";
  EXPECT_FALSE(s.debris.debris.particles.empty()) << "the burning leaves show no flames";

  // What the host sent, taken as a guest's machine takes it.
  ASSERT_FALSE(guest.TakeSent().empty()) << "the guests never hear of the fire";
  EXPECT_EQ(burnt(guest.W()), burnt(*s.world.world));
  for (int z = 8; z <= 24; ++z)
    for (int x = 8; x <= 24; ++x)
      EXPECT_EQ(guest.W().GetBlock(x, 65, z), s.world.world->GetBlock(x, 65, z)) << x << " " << z;
  EXPECT_EQ(EditLogDigest(guest.W().edits.log), EditLogDigest(s.world.world->edits.log));
}

TEST(CrimsonMoon, EveryEighthNightAcrossMidnight) {
  const CrimsonMoonRules rules;  // every 8, from 19 to 6
  struct Case {
    int64_t day;
    float hour;
    bool up;
  };
  const Case cases[] = {
      {7, 18.9f, false}, {7, 19.0f, true},  {7, 23.5f, true},  {8, 3.0f, true},  {8, 5.99f, true},
      {8, 6.0f, false},  {8, 20.0f, false}, {15, 19.5f, true}, {0, 3.0f, false}, {6, 22.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CrimsonMoonUp(rules, c.day, c.hour), c.up) << c.day << " " << c.hour;
  // A window that does not wrap belongs to the day before.
  const CrimsonMoonRules early{8, 1, 5};
  EXPECT_TRUE(CrimsonMoonUp(early, 8, 2.0f));
  EXPECT_FALSE(CrimsonMoonUp(early, 7, 2.0f));
  EXPECT_FALSE(CrimsonMoonUp(early, 8, 5.0f));
  EXPECT_FALSE(CrimsonMoonUp(CrimsonMoonRules{0, 19, 6}, 7, 20.0f));
}

TEST(HostSky, TheHostsClockIsClampedAndItsWeatherUnpacked) {
  SessionWeather sw;
  ReceiveHostSky(sw, 30.0f, -4, 0x42);
  EXPECT_TRUE(sw.host.received);
  EXPECT_EQ(sw.host.day, 0);
  EXPECT_GE(sw.host.hour, 0.0f);
  EXPECT_LT(sw.host.hour, 24.0f);
  ReceiveHostSky(sw, std::nanf(""), 5, 0);
  EXPECT_EQ(sw.host.hour, 0.0f);
  ReceiveHostSky(sw, -1.0f, 5, 0);
  EXPECT_FLOAT_EQ(sw.host.hour, 23.0f);
  WeatherState w;
  w.mode = 6;
  w.wetPhase = true;
  w.severe = true;
  EXPECT_EQ(PackWeather(w), 0xC6);
}

}  // namespace
}  // namespace game
