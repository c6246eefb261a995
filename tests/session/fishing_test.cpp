// The rod's state machine over scripted frames: a small pond of blocks, a
// random source that records every draw and answers from a script, and a
// fishing table written here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/fishing.h"
#include "content/items/item_content.h"
#include "content/items/item_registry.h"
#include "core/paths.h"
#include "core/vector_math.h"
#include "player/hero_stats.h"
#include "session/pastimes/fishing.h"
#include "world/blocks.h"
#include "core/sim_step.h"
#include "core/translation.h"
#include "english_table.h"

namespace {

using namespace game;

// The session's generator stand-in: hands out the scripted values in turn
// (0.5 when they run out) and keeps what it handed out.
struct RecordingRandom {
  std::vector<float> script;
  std::vector<float> drawn;
  uint32_t state = 0x1234567u;
  FishingRandom Source() {
    FishingRandom r;
    r.draw = [this] {
      const float v = drawn.size() < script.size() ? script[drawn.size()] : 0.5f;
      drawn.push_back(v);
      return v;
    };
    r.state = [this] { return state; };
    return r;
  }
};

// Air everywhere but the cells set; stone under y 0 does not matter.
struct Blocks {
  std::map<std::tuple<int32_t, int32_t, int32_t>, uint8_t> cells;
  void Fill(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1, uint8_t b) {
    for (int32_t x = x0; x <= x1; ++x)
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t z = z0; z <= z1; ++z) cells[{x, y, z}] = b;
  }
  FishingWorld World() {
    FishingWorld w;
    w.blockAt = [this](int32_t x, int32_t y, int32_t z) {
      auto it = cells.find({x, y, z});
      return it == cells.end() ? block::kAir : it->second;
    };
    w.biomesAt = [](int32_t, int32_t, std::string& biome, std::string& base) {
      biome = "river";
      base = "plains";
    };
    return w;
  }
};

struct Rig {
  ItemRegistry items;
  FishingData data;
  Inventory inventory;
  FishingSession session;
  RecordingRandom random;
  Blocks blocks;
  uint16_t rod = 0, trout = 0, worm = 0, boot = 0, coin = 0;
  FishingFrame frame;
  std::vector<std::string> messages;
  FishingOutcome last;

  Rig() {
    rod = Add("rod", "Caña", [](ItemDef& d) { d.rodTension = 100; });
    trout = Add("trout", "Trucha", [](ItemDef&) {});
    worm = Add("worm", "Lombriz", [](ItemDef& d) { d.baitBite = 1; });
    boot = Add("old_boot", "Bota vieja", [](ItemDef&) {});
    coin = Add("gold_coin", "Moneda", [](ItemDef&) {});
    FishDef f;
    f.id = "trout";
    f.item = trout;
    f.zone = 2;
    f.strength = 200;
    f.agility = 0.2f;
    data.fish.push_back(f);
    inventory.slots[0].id = rod;
    inventory.slots[0].count = 1;
    // A pond three cells deep from y 60 to 62 under open air.
    blocks.Fill(-4, 40, 50, 59, -4, 40, block::kStone);
    blocks.Fill(-4, 40, 60, 62, -4, 40, block::kWater);
    frame.dt = kSimStep;
    frame.heldItem = rod;
    frame.held = items.Get(rod);
    frame.worldInteraction = true;
    frame.look = Vector3{0, 0, 1};
    frame.castOrigin = Vector3{0.5f, 64.5f, 0.5f};
    frame.playerPosition = Vector3{0.5f, 63.0f, 0.5f};
    frame.inventory = &inventory;
  }
  template <typename Fill>
  uint16_t Add(const char* id, const char* name, Fill fill) {
    ItemDef d;
    d.id = id;
    d.name = name;
    fill(d);
    return items.Add(std::move(d));
  }
  // One frame; the buttons as given, their last values kept for the next.
  void Frame(bool left = false, bool right = false) {
    frame.leftDown = left;
    frame.rightPressed = right && !frame.rightDown;
    frame.rightDown = right;
    frame.rod = items.Get(session.rodItem);
    frame.sessionSeconds += kSimStep;
    UpdateFishing(session, data, items, frame, blocks.World(), random.Source(), last);
    if (!last.message.empty()) messages.push_back(last.message);
    frame.leftHeldLastFrame = left;
  }
  FishingState State() const { return session.fishingState; }
  // A quick press and release: the cast leaves on the second frame.
  void Cast() {
    Frame(true);
    Frame(false);
  }
  // Until the bobber lands or the cast fails.
  void Fly() {
    for (int i = 0; i < 600 && State() == FishingState::InFlight; ++i) Frame();
  }
  // Until the bite (the wait is at most 18 s by default).
  void WaitForBite() {
    for (int i = 0; i < 60 * 40 && State() == FishingState::Waiting; ++i) Frame();
  }
};

TEST(Fishing, AQuickPressCastsNearTheShortestThrow) {
  struct Case {
    Vector3 look;
    Vector3 velocity;  // 0.9 x speed x (x, max(y, -0.2), z) + (0, 5, 0)
  };
  const float speed = 3.0f + 22.0f * kSimStep;
  const Case cases[] = {
      {{0, 0, 1}, {0, 5, 0.9f * speed}},
      {{0, -1, 0}, {0, 5 - 0.9f * speed * 0.2f, 0}},  // straight down: the fall is held at -0.2
      {{0.6f, -0.8f, 0}, {0.9f * speed * 0.6f, 5 - 0.9f * speed * 0.2f, 0}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.frame.look = c.look;
    rig.Frame(true);
    EXPECT_EQ(rig.State(), FishingState::Charging);
    EXPECT_EQ(rig.session.rodItem, rig.rod);
    rig.Frame(false);
    ASSERT_EQ(rig.State(), FishingState::InFlight);
    EXPECT_TRUE(rig.last.castSound);
    EXPECT_NEAR(rig.session.castCharge, kSimStep, 1e-6f);
    EXPECT_NEAR(rig.session.bobberVelocity.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(rig.session.bobberVelocity.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(rig.session.bobberVelocity.z, c.velocity.z, 1e-4f);
  }
}

TEST(Fishing, TheBobberMustComeDownInWater) {
  struct Case {
    const char* what;
    uint8_t floor;  // the block under the whole throw; air: a fall through nothing
  };
  const Case cases[] = {{"air", block::kAir}, {"stone", block::kStone}, {"magma without a lava rod", block::kMagma}};
  for (const Case& c : cases) {
    Rig rig;
    rig.blocks.cells.clear();
    if (c.floor != block::kAir) {
      rig.blocks.Fill(-4, 40, 40, 62, -4, 40, c.floor);
      rig.Cast();
    } else {
      // A full throw straight up stays within the line's reach for 3 s.
      rig.frame.look = Vector3{0, 1, 0};
      for (int i = 0; i < 70; ++i) rig.Frame(true);
      rig.Frame(false);
    }
    rig.Fly();
    EXPECT_EQ(rig.State(), FishingState::Idle) << c.what;
    ASSERT_EQ(rig.messages.size(), 1u) << c.what;
    EXPECT_EQ(rig.messages[0], "La boya tiene que caer en el agua") << c.what;
    if (c.floor == block::kAir) {
      EXPECT_GT(rig.session.flightTime, 3.0f);
    }
  }
}

TEST(Fishing, LandingMeasuresTheWaterAndSetsTheWait) {
  Rig rig;
  rig.frame.hour = 12;
  rig.random.script = {0.5f};  // the wait's jitter: none
  rig.Cast();
  rig.Fly();
  ASSERT_EQ(rig.State(), FishingState::Waiting);
  EXPECT_EQ(rig.session.waterDepth, 3);
  EXPECT_FLOAT_EQ(rig.session.bobberPosition.y, 62.9f);
  EXPECT_EQ(rig.session.biomeName, "river");
  EXPECT_EQ(rig.session.baseBiomeName, "plains");
  EXPECT_EQ(rig.last.splashes, 6);
  EXPECT_EQ(rig.random.drawn.size(), 1u);
  EXPECT_FLOAT_EQ(rig.session.biteTimer, 12.0f);  // no lure, no bait, dry, noon

  // With bait in the bag the wait is shorter: 12 / (1 + 1).
  Rig baited;
  baited.inventory.slots[40].id = baited.worm;
  baited.inventory.slots[40].count = 3;
  baited.random.script = {0.5f};
  baited.Cast();
  baited.Fly();
  EXPECT_EQ(baited.session.baitItem, baited.worm);
  EXPECT_FLOAT_EQ(baited.session.biteTimer, 6.0f);
}

TEST(Fishing, ShallowWaterHidesTreasureAndAnEmptyTableStillBites) {
  Rig rig;
  rig.data.fish.clear();
  rig.blocks.cells.clear();
  rig.blocks.Fill(-4, 40, 50, 61, -4, 40, block::kStone);
  rig.blocks.Fill(-4, 40, 62, 62, -4, 40, block::kWater);
  rig.data.treasure.push_back({rig.coin, 1, 1});
  rig.random.script = {0.0f, 0.99f, 0.99f, 0.99f};  // wait, then rolls that find nothing
  rig.Cast();
  rig.Fly();
  ASSERT_EQ(rig.State(), FishingState::Waiting);
  EXPECT_EQ(rig.session.waterDepth, 1);
  rig.WaitForBite();
  ASSERT_EQ(rig.State(), FishingState::Biting);
  EXPECT_TRUE(rig.last.biteSound);
  EXPECT_EQ(rig.last.splashes, 8);
  // The wait, the junk roll, the fish roll and, with no fish to have, the
  // junk pick: no treasure roll in one cell of water.
  EXPECT_EQ(rig.random.drawn.size(), 4u);
  EXPECT_EQ(rig.session.catchItem, kNoItem);
  rig.Frame(false, true);
  EXPECT_EQ(rig.State(), FishingState::Idle);
  EXPECT_EQ(rig.messages.back(), "No había nada");
  EXPECT_EQ(rig.last.giveItem, kNoItem);
}

// What comes out at once is named on screen in the shown language: the
// fixed words through the English table, the name as the item registry has
// it (the data file's, in English through its overlay in the game; the
// rig's own here), and "algo" for a catch the registry does not know.
TEST(Fishing, TreasureAndJunkComeOutAtOnce) {
  constexpr uint16_t kUnknownItem = 999;
  struct Case {
    bool english;
    std::vector<float> script;  // wait, then the catch's rolls
    const char* message;
    uint16_t Rig::*item;  // null: the treasure is an item the registry does not know
  };
  const Case cases[] = {
      {false, {0.5f, 0.01f, 0.2f}, "Has sacado: Moneda", &Rig::coin},  // treasure roll under 0.05, then its pick
      {false, {0.5f, 0.9f, 0.01f, 0.3f}, "Has sacado: Bota vieja", &Rig::boot},  // treasure missed, junk under 0.08
      {false, {0.5f, 0.01f, 0.7f}, "Has sacado: algo", nullptr},
      {true, {0.5f, 0.01f, 0.2f}, "You pulled out: Moneda", &Rig::coin},
      {true, {0.5f, 0.9f, 0.01f, 0.3f}, "You pulled out: Bota vieja", &Rig::boot},
      {true, {0.5f, 0.01f, 0.7f}, "You pulled out: something", nullptr},
  };
  for (const Case& c : cases) {
    if (c.english) {
      const std::vector<std::string> problems = test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
      ASSERT_TRUE(problems.empty()) << problems.front();
    }
    Rig rig;
    rig.data.treasure.push_back({rig.coin, 1, 2});
    rig.data.treasure.push_back({kUnknownItem, 1, 2});
    rig.data.junk.push_back({rig.boot, 1, 1});
    rig.random.script = c.script;
    rig.Cast();
    rig.Fly();
    rig.WaitForBite();
    ASSERT_EQ(rig.State(), FishingState::Biting) << c.message;
    EXPECT_EQ(rig.session.fishIndex, -1);
    rig.Frame(false, true);
    const std::string shown = Tr(rig.messages.back());  // as the message line draws it
    TranslationTable::Instance() = TranslationTable();
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(rig.last.giveItem, c.item != nullptr ? rig.*c.item : kUnknownItem) << c.message;
    EXPECT_EQ(rig.last.countCatch, c.item != nullptr) << c.message;
    EXPECT_EQ(rig.last.consumeBait, kNoItem);
  }
}

TEST(Fishing, AMissedHookBringsTheSameCatchBackWithoutTheBait) {
  Rig rig;
  rig.inventory.slots[3].id = rig.worm;
  rig.inventory.slots[3].count = 1;
  rig.random.script = {0.5f, 0.9f, 0.9f, 0.1f, 0.5f};  // wait, treasure, junk, fish, the second wait
  rig.Cast();
  rig.Fly();
  rig.WaitForBite();
  ASSERT_EQ(rig.State(), FishingState::Biting);
  EXPECT_EQ(rig.session.fishIndex, 0);
  EXPECT_FLOAT_EQ(rig.session.biteTimer, 0.8f);  // the rod's window
  for (int i = 0; i < 60 && rig.State() == FishingState::Biting; ++i) rig.Frame();
  EXPECT_EQ(rig.State(), FishingState::Waiting);
  EXPECT_EQ(rig.messages.back(), "Se ha escapado: hay que clavar con el clic derecho al picar");
  EXPECT_EQ(rig.session.fishIndex, 0);
  EXPECT_FLOAT_EQ(rig.session.biteTimer, 12.0f);  // the worm no longer halves it
  const size_t draws = rig.random.drawn.size();
  rig.WaitForBite();
  EXPECT_EQ(rig.State(), FishingState::Biting);
  EXPECT_EQ(rig.session.fishIndex, 0);
  EXPECT_EQ(rig.random.drawn.size(), draws + 3);  // the catch is chosen again
}

// Hooks the trout with the given rules; the reel-in game then runs.
Rig& Hooked(Rig& rig) {
  rig.inventory.slots[5].id = rig.worm;
  rig.inventory.slots[5].count = 2;
  rig.random.script = {0.5f, 0.9f, 0.9f, 0.1f};
  rig.Cast();
  rig.Fly();
  rig.WaitForBite();
  rig.Frame(false, true);
  return rig;
}

TEST(Fishing, AStrongerFishNarrowsTheBar) {
  Rig rig;
  Hooked(rig);
  ASSERT_EQ(rig.State(), FishingState::Reeling);
  EXPECT_FLOAT_EQ(rig.session.zoneSize, 0.225f);  // tension 100 x 0.45 / strength 200
  EXPECT_FLOAT_EQ(rig.session.barPosition, 0.1125f);
  EXPECT_FLOAT_EQ(rig.session.reelProgress, 0.3f);
  EXPECT_EQ(rig.session.reelRandom, 0x1234567u ^ 0xA5A5u);
  EXPECT_FALSE(rig.session.canJerk);
  struct Case {
    float tension, strength, zone;
  };
  for (const Case& c : {Case{100, 200, 0.225f}, Case{1, 100000, 0.08f}, Case{1000, 1, 0.6f}, Case{10, 0.5f, 0.6f}})
    EXPECT_FLOAT_EQ(ReelZoneSize(rig.data, c.tension, c.strength), c.zone);
}

TEST(Fishing, HoldingTheBarAtTheTopSnapsTheLine) {
  Rig rig;
  // Slow filling and draining keep the progress in the middle for the test.
  rig.data.rules.fill = rig.data.rules.drain = 0.05f;
  Hooked(rig);
  ASSERT_EQ(rig.State(), FishingState::Reeling);
  float atTop = 0;
  for (int i = 0; i < 600 && rig.State() == FishingState::Reeling; ++i) {
    rig.Frame(false, true);
    if (rig.session.barPosition >= 0.97f || rig.State() != FishingState::Reeling) atTop += kSimStep;
  }
  EXPECT_EQ(rig.State(), FishingState::Idle);
  EXPECT_EQ(rig.messages.back(), "¡Se ha roto el sedal!");
  EXPECT_EQ(rig.last.consumeBait, rig.worm);
  EXPECT_NEAR(atTop, 0.6f, 2 * kSimStep);
}

TEST(Fishing, ABarOnTheBottomHoldsNothing) {
  Rig rig;
  Hooked(rig);
  ASSERT_EQ(rig.State(), FishingState::Reeling);
  float atBottom = 0;
  float progress = rig.session.reelProgress;
  for (int i = 0; i < 600 && rig.State() == FishingState::Reeling; ++i) {
    // The fish is made to sit on the bar: still no fill there.
    rig.session.fishPosition = rig.session.fishTarget = rig.session.barPosition;
    rig.session.targetTimer = 10;
    rig.Frame();
    if (rig.State() != FishingState::Reeling) break;
    if (rig.session.barPosition <= 0.03f) {
      atBottom += kSimStep;
      EXPECT_LT(rig.session.reelProgress, progress);
    }
    progress = rig.session.reelProgress;
  }
  EXPECT_EQ(rig.State(), FishingState::Idle);
  EXPECT_EQ(rig.messages.back(), "Trucha se ha soltado del anzuelo");
  EXPECT_LE(atBottom, 1.5f + kSimStep);
  EXPECT_EQ(rig.last.consumeBait, kNoItem);  // the bait stays
}

TEST(Fishing, KeepingTheBarOnTheFishLandsIt) {
  Rig rig;
  Hooked(rig);
  ASSERT_EQ(rig.State(), FishingState::Reeling);
  for (int i = 0; i < 60 * 60 && rig.State() == FishingState::Reeling; ++i) {
    const FishingSession& f = rig.session;
    // Lift toward the fish, easing off by the bar's own speed.
    const bool lift = f.fishPosition - f.barPosition - 0.3f * f.barVelocity > 0.0f;
    rig.Frame(false, lift);
  }
  EXPECT_EQ(rig.State(), FishingState::Idle);
  EXPECT_EQ(rig.messages.back(), "¡Has pescado: Trucha!");
  EXPECT_EQ(rig.last.giveItem, rig.trout);
  EXPECT_EQ(rig.last.giveCount, 1);
  EXPECT_TRUE(rig.last.countCatch);
  EXPECT_EQ(rig.last.consumeBait, rig.worm);
  EXPECT_EQ(rig.last.experience, 10u);  // zone 2
  EXPECT_TRUE(rig.last.catchSound);
}

TEST(Fishing, TakingTheRodAwayEndsTheCastSilently) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
  };
  const Case cases[] = {
      {"another slot",
       [](Rig& r) {
         r.frame.heldItem = r.worm;
         r.frame.held = r.items.Get(r.worm);
       }},
      {"a panel", [](Rig& r) { r.frame.uiOpen = true; }},
      {"death", [](Rig& r) { r.frame.dead = true; }},
      {"walking away",
       [](Rig& r) {
         r.frame.playerPosition = r.session.bobberPosition + Vector3{0, 0, -37.1f};
       }},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Cast();
    rig.Fly();
    ASSERT_EQ(rig.State(), FishingState::Waiting) << c.what;
    c.change(rig);
    rig.Frame();
    EXPECT_EQ(rig.State(), FishingState::Idle) << c.what;
    EXPECT_TRUE(rig.messages.empty()) << c.what;
  }
  // 37 blocks away is still within the 25 + 12 of the leash.
  Rig near;
  near.Cast();
  near.Fly();
  near.frame.playerPosition = near.session.bobberPosition + Vector3{0, 0, -36.9f};
  near.Frame();
  EXPECT_EQ(near.State(), FishingState::Waiting);
}

TEST(Fishing, ALeftPressWhileWaitingReelsTheLineIn) {
  Rig rig;
  rig.Cast();
  rig.Fly();
  ASSERT_EQ(rig.State(), FishingState::Waiting);
  rig.Frame(true);
  EXPECT_EQ(rig.State(), FishingState::Idle);
  EXPECT_TRUE(rig.messages.empty());
}

TEST(Fishing, TheWaitLiesBetweenSixAndEighteenSecondsAtNoon) {
  const FishingRules rules;
  EXPECT_FLOAT_EQ(FishBiteDelay(rules, false, 12, 0, 0, 0.0f), 6.0f);
  EXPECT_FLOAT_EQ(FishBiteDelay(rules, false, 12, 0, 0, 1.0f), 18.0f);
  EXPECT_FLOAT_EQ(FishBiteDelay(rules, true, 6, 1, 0.5f, 0.5f), 12.0f / (1 + 1 + 0.5f + 0.4f + 0.3f));
}

// The shipped fish that bite only in wet weather (the catfish of the river
// at night) never come on the line while the sky is dry, at the wetness
// that still counts as dry as well, and do once it is wet; the fish of dry
// weather (the salmon) keep the other way round. Every roll of the fish
// draw is tried in each weather, at night in a river.
TEST(Fishing, ShippedFishBiteOnlyInTheirWeather) {
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  ItemContent content;
  CreatureDefs defs;
  data::ProblemList problems;
  LoadItemContent(mods, content, problems);
  LoadCreatureDefs(mods, content.items, defs, problems);
  FishingData shipped = defs.fishing;
  shipped.rules.biteSeconds = 0.05f;  // the weather does not wait: the test need not either
  uint32_t wetOnly = 0, dryOnly = 0;
  for (const FishDef& f : shipped.fish) {
    wetOnly += f.weather == FishWeather::Wet ? 1u : 0u;
    dryOnly += f.weather == FishWeather::Dry ? 1u : 0u;
  }
  ASSERT_GT(wetOnly, 0u);
  ASSERT_GT(dryOnly, 0u);
  struct Case {
    float precipitation;
    bool wet;
  };
  constexpr int kRolls = 64;
  for (const Case c : {Case{0.0f, false}, Case{0.3f, false}, Case{0.31f, true}, Case{1.0f, true}}) {
    std::map<std::string, int> caught;
    for (int i = 0; i < kRolls; ++i) {
      Rig rig;
      rig.data = shipped;
      rig.frame.hour = 22.0f;
      rig.frame.precipitation = c.precipitation;
      // The wait, no treasure, no junk, then the fish roll.
      rig.random.script = {0.5f, 0.999f, 0.999f, (static_cast<float>(i) + 0.5f) / kRolls};
      rig.Cast();
      rig.Fly();
      ASSERT_EQ(rig.State(), FishingState::Waiting);
      rig.WaitForBite();
      ASSERT_EQ(rig.State(), FishingState::Biting);
      ASSERT_GE(rig.session.fishIndex, 0) << "nothing bites in the river at night";
      const FishDef& fish = shipped.fish[static_cast<size_t>(rig.session.fishIndex)];
      ++caught[fish.id];
      EXPECT_NE(fish.weather, c.wet ? FishWeather::Dry : FishWeather::Wet)
          << fish.id << " bit at wetness " << c.precipitation;
    }
    EXPECT_EQ(caught.count("catfish"), c.wet ? 1u : 0u) << "wetness " << c.precipitation;
    EXPECT_EQ(caught.count("salmon"), c.wet ? 0u : 1u) << "wetness " << c.precipitation;
  }
}

}  // namespace
