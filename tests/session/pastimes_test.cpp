// Crops growing by the wall clock beside water, under a roof and in the
// rain; a timed food effect running out; a night in bed alone, in a storm
// and with other players, on a flat world with the shipped furniture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "english_table.h"
#include "screens/ui_record.h"
#include "../world/world_fixture.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/farming.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/translation.h"
#include "player/death.h"
#include "session/use/farming_use.h"
#include "session/use/furniture_placement.h"
#include "session/use/use_step.h"
#include "session/pastimes/crops.h"
#include "session/pastimes/sleep.h"
#include "session/draw/key_hints.h"
#include "session/draw/render_frame.h"
#include "session/pause/screen_overlays.h"
#include "session/session_state.h"
#include "hand_fixture.h"
#include "player/counters.h"
#include "saving_session.h"
#include "session_rig.h"
#include "world/keys.h"

namespace {

using namespace game;
using game::test::ShippedItems;

// Seconds of the wall clock handed to GrowCrops as its present moment. The tests move time by
// adding to or taking from it, so no result hangs on the real clock.
constexpr int64_t kNow = 1700000000;

// One crop that needs water and light, ripe after 8 minutes.
FarmingData OneCrop() {
  // This crop sits at index 0, the index each record in Field names. Its water and light flags
  // keep their defaults, and single cases switch them off.
  FarmingData farming;
  CropDef wheat;
  wheat.id = "wheat";
  wheat.minutes = 8;
  farming.crops.push_back(wheat);
  return farming;
}

// One planted world per instance, with its own copy of the farming data, so a case may change
// rules or blocks without touching the next case.
struct Field {
  std::unique_ptr<World> world = test::MakeFlatWorld(1);
  test::RecordingDevice device;
  FarmingData farming = OneCrop();
  // The crop on the grass at (8, 65, 8), last grown at `last`.
  Field(int64_t last = kNow - 60) {
    // The block only marks the cell as a crop. Which crop it is, the minutes it has grown and the
    // second of its last update live in placed.crops under the cell's key, so both must be
    // written.
    world->EditBlock(8, 65, 8, block::kCrop, device);
    world->placed.crops[MakeCellKey(8, 65, 8)] = CropRecord{0, 0.0f, static_cast<uint64_t>(last)};
  }
  void Put(int32_t x, int32_t y, int32_t z, uint8_t b) { world->EditBlock(x, y, z, b, device); }
  // A stone roof three blocks over the crop.
  void Roof() {
    // The roof covers nine by nine cells centred on the crop, four to each side.
    for (int32_t x = 4; x <= 12; ++x)
      for (int32_t z = 4; z <= 12; ++z) Put(x, 68, z, block::kStone);
  }
  // Growth counts minutes, not a fraction: a crop of 8 minutes is ripe at 8.0. A record that is
  // gone makes at() throw, so the test fails instead of reading a new empty one.
  float Growth() { return world->placed.crops.at(MakeCellKey(8, 65, 8)).growth; }
};

// Each case lets exactly 60 seconds pass, so the growth expected equals the rate: 1 when water and
// light needs are met, 0 when one is missing under the default rules.
TEST(CropGrowth, WaterSkyRainAndLight) {
  struct Case {
    const char* what;
    // Runs on a field that already holds the crop, and may change its blocks as well as its
    // farming data.
    std::function<void(Field&)> setUp;
    bool wet;
    float growth;  // minutes after one minute of the wall clock
  };
  // The three water cases bracket the reach: two and four cells away still water the crop, six
  // cells away does not. Water counts at the soil's level, y 64, and at the crop's own, y 65.
  const Case cases[] = {
      {"water two blocks away", [](Field& f) { f.Put(10, 64, 8, block::kWater); }, false, 1.0f},
      {"water at the crop's level", [](Field& f) { f.Put(8, 65, 12, block::kWater); }, false, 1.0f},
      {"water six blocks away", [](Field& f) { f.Put(14, 64, 8, block::kWater); }, false, 0.0f},
      {"rain under the open sky", [](Field&) {}, true, 1.0f},
      {"rain under a roof", [](Field& f) { f.Roof(); }, true, 0.0f},
      {"a glass roof lets the rain through",
       [](Field& f) {
         // No water block is placed here, so the full minute can come only from rain that passes
         // the glass.
         for (int32_t x = 6; x <= 10; ++x)
           for (int32_t z = 6; z <= 10; ++z) f.Put(x, 68, z, block::kGlass);
       },
       true, 1.0f},
      {"a lantern under the roof",
       [](Field& f) {
         // Water is supplied in this case and in the dark one below, which leaves light as the
         // only thing that differs between them: a lantern beside the crop gives 1, none gives 0.
         f.Put(10, 64, 8, block::kWater);
         f.Roof();
         f.Put(9, 65, 8, block::kLantern);
       },
       false, 1.0f},
      {"darkness under the roof",
       [](Field& f) {
         f.Put(10, 64, 8, block::kWater);
         f.Roof();
       },
       false, 0.0f},
      {"a plant that needs no water, dry", [](Field& f) { f.farming.crops[0].water = false; }, false, 1.0f},
      {"a plant that needs no light, in the dark",
       [](Field& f) {
         // Same water and same roof as the dark case, with only the light need taken away, so the
         // growth must come from that flag.
         f.farming.crops[0].light = false;
         f.Put(10, 64, 8, block::kWater);
         f.Roof();
       },
       false, 1.0f},
  };
  // World and light cache are new for each case, since light remembered for one arrangement of
  // blocks would be wrong for the next at the same cell.
  for (const Case& c : cases) {
    Field field;
    CropLightCache lights;
    c.setUp(field);
    GrowCrops(*field.world, field.farming, c.wet, kNow, lights);
    EXPECT_FLOAT_EQ(field.Growth(), c.growth) << c.what;
    // The time stamp moves on even when nothing grew: a dry or dark minute is spent, and is not
    // paid back once water or light arrives.
    EXPECT_EQ(field.world->placed.crops.at(MakeCellKey(8, 65, 8)).lastUpdate, static_cast<uint64_t>(kNow)) << c.what;
  }
}

// Growth stops at the crop's minutes: 3600 seconds would give 60, but the record holds 8, and ten
// minutes more leave it there.
TEST(CropGrowth, RipeCropsStayRipeAndABackwardClockTakesNothing) {
  CropLightCache lights;
  Field field(kNow - 3600);
  field.Put(10, 64, 8, block::kWater);
  GrowCrops(*field.world, field.farming, false, kNow, lights);
  EXPECT_FLOAT_EQ(field.Growth(), 8.0f);
  GrowCrops(*field.world, field.farming, false, kNow + 600, lights);
  EXPECT_FLOAT_EQ(field.Growth(), 8.0f);

  // With the record stamped kNow and the clock an hour earlier, the time passed is negative.
  // Growth stays at 2 and the stamp follows the clock back, so the next 120 seconds count at once:
  // 2 + 2 = 4. A stamp left at kNow would hold the crop still until the clock caught up.
  Field early(kNow);
  early.Put(10, 64, 8, block::kWater);
  early.world->placed.crops.at(MakeCellKey(8, 65, 8)).growth = 2.0f;
  GrowCrops(*early.world, early.farming, false, kNow - 3600, lights);  // the clock was turned back an hour
  EXPECT_FLOAT_EQ(early.Growth(), 2.0f);
  EXPECT_EQ(early.world->placed.crops.at(MakeCellKey(8, 65, 8)).lastUpdate, static_cast<uint64_t>(kNow - 3600));
  GrowCrops(*early.world, early.farming, false, kNow - 3600 + 120, lights);
  EXPECT_FLOAT_EQ(early.Growth(), 4.0f);
}

// Finding the light under a roof is rationed to four new crops a pass. Those left waiting must
// keep their old stamp, or the time they waited would be lost.
TEST(CropGrowth, RoofedCropsAreLitAFewAPassAndLoseNothingWaiting) {
  Field field(kNow - 60);
  CropLightCache lights;
  // One water block serves the whole row: the crops at either end, x 4 and 12, are four cells from
  // it along x and three along z.
  field.Put(8, 64, 5, block::kWater);
  field.Roof();
  for (int32_t x = 4; x <= 12; ++x) field.Put(x, 67, 9, block::kLantern);
  // Ten roofed crops in a row under the lanterns.
  for (int32_t x = 4; x <= 12; ++x) {
    // The crop at x = 8 is already there from Field, so the loop adds eight and the row holds
    // nine.
    if (x == 8) continue;
    field.Put(x, 65, 8, block::kCrop);
    field.world->placed.crops[MakeCellKey(x, 65, 8)] = CropRecord{0, 0.0f, static_cast<uint64_t>(kNow - 60)};
  }
  // Counts the crops that have grown at all, which tells how many have had their light measured so
  // far.
  auto grown = [&] {
    int n = 0;
    for (const auto& [key, crop] : field.world->placed.crops) n += crop.growth > 0.0f ? 1 : 0;
    return n;
  };
  // The passes reach 4, then 8, then 9 crops. The last one is first measured at kNow + 120 with
  // its stamp still at kNow - 60, so it gains its three minutes in one go, while the first four
  // gain one minute in each pass.
  GrowCrops(*field.world, field.farming, false, kNow, lights);
  EXPECT_EQ(grown(), 4);
  GrowCrops(*field.world, field.farming, false, kNow + 60, lights);
  EXPECT_EQ(grown(), 8);
  GrowCrops(*field.world, field.farming, false, kNow + 120, lights);
  EXPECT_EQ(grown(), 9);
  // Every crop has grown the whole three minutes, whenever it was measured.
  for (const auto& [key, crop] : field.world->placed.crops) EXPECT_FLOAT_EQ(crop.growth, 3.0f);
}

// The rates multiply: dry and dark together give 0.25 * 0.5 = 0.125. Light 9 is enough and 8 is
// not, and under the open sky the light value is not held against the crop, as the first case with
// light 0 shows.
TEST(CropGrowth, RatesFromTheRules) {
  FarmingRules rules;
  rules.dryRate = 0.25f;
  rules.darkRate = 0.5f;
  CropDef crop;
  struct Case {
    bool sky, watered;
    int32_t light;
    float rate;
  };
  const Case cases[] = {
      {true, true, 0, 1.0f},  {true, false, 0, 0.25f}, {false, true, 15, 1.0f},
      {false, true, 9, 1.0f}, {false, true, 8, 0.5f},  {false, false, 0, 0.125f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CropGrowthRate(rules, crop, c.sky, c.watered, c.light), c.rate) << c.sky << c.watered << c.light;
  // A negative rate in the rules counts as 0, so a crop may stand still but never shrinks.
  rules.dryRate = -1;
  EXPECT_EQ(CropGrowthRate(rules, crop, true, false, 0), 0.0f);
}

// A session on the flat world with the hero at (8.5, 65, 8.5) beside a bed.
struct Bedroom {
  // The session keeps pointers to the window and the device, and the app one to the settings. They
  // are declared before the state so that they are destroyed after it, and a Bedroom must stay
  // where it was built.
  SettingsFile settings;
  AppContext app;
  GameStart start;
  PlatformWindow window;
  CountingDevice device;
  std::unique_ptr<SessionState> state;
  PlacedObject bed;

  Bedroom() {
    app.settings = &settings;
    app.itemContent = const_cast<ItemContent*>(&ShippedItems());
    window.open = true;
    state = std::make_unique<SessionState>(app, start);
    SessionState& s = *state;
    s.platform.window = &window;
    s.platform.device = &device;
    s.world.world = test::MakeFlatWorld(1);
    s.hero.body.position = Vector3{8.5f, 65.0f, 8.5f};
    s.view.eyePosition = Vector3{8.5f, 66.6f, 8.5f};
    s.view.camera.SetPosition(s.view.eyePosition);
    s.hand.worldInteraction = true;
    // No frame loop runs here to measure time, so the step is set by hand: each Frame() below
    // stands for a sixtieth of a second, and the tests turn frame counts into seconds with it.
    s.time.frameDt = s.time.simDt = 1.0 / 60.0;
    s.time.frameDtF = s.time.simDtF = 1.0f / 60.0f;
    const FurnitureCatalog& c = ShippedItems().furniture;
    // Several items may be variants of the same piece. The test on kNoItem keeps the first bed
    // found.
    for (const FurnitureVariant& v : c.variants)
      if (c.pieces[v.pieceIndex].id == "bed" && bed.item == kNoItem) bed.item = v.itemId;
    const FurniturePiece* piece = FurnitureOfItem(c, bed.item);
    bed.x = 8;
    bed.y = 65;
    bed.z = 11;
    bed.width = piece->size[0];
    bed.depth = piece->size[1];
    bed.height = piece->size[2];
    // An EXPECT and not an ASSERT, because a fatal assertion returns from its function and cannot
    // be used in a constructor.
    EXPECT_TRUE(s.world.world->TryPlaceObject(bed, false, device));
  }
  SessionState& S() { return *state; }
  // Looks at the bed and presses the use key.
  void LieDown() {
    // Aims from the eye at a point low on the bed, (8.5, 65.3, 11.5). From the starting eye dx is
    // 0, dy -1.3 and dz 3, which gives yaw 0 and a pitch of about 0.41: positive pitch looks down,
    // hence the minus sign.
    Camera& c = S().view.camera;
    const Vector3& e = S().view.eyePosition;
    const float dx = 8.5f - e.x, dy = 65.3f - e.y, dz = 11.5f - e.z;
    c.yaw = std::atan2(dx, dz);
    c.pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    UseTarget(S(), true);
  }
  // One frame of the rest: the use step, then the overlays' fade.
  void Frame() {
    // The use step runs with no key pressed, so whatever ends the rest in a test is not a second
    // press.
    UseTarget(S(), false);
    AdvanceSleepFade(S());
  }
  std::string LastMessage() const {
    // An empty text stands for no message, so a comparison fails cleanly where back() on an empty
    // list would be undefined.
    return state->hudMessages.empty() ? std::string() : state->hudMessages.back().text;
  }
};

// Covers the whole course of a night: the screen is fully dark after 2 seconds, the sleeper wakes
// after about 4.5, the clock passes midnight to six of day 1, and the rain gives way to a dry
// spell.
TEST(Sleeping, AloneAtElevenTheNightPassesAfterTheScreenDarkens) {
  Bedroom room;
  SessionState& s = room.S();
  s.clock.hours = 23;
  s.sky.weather.wetPhase = true;
  s.sky.weather.wetness = 0.8f;
  s.sky.weather.phaseTimer = 5;
  room.LieDown();
  ASSERT_TRUE(s.use.inBed);
  EXPECT_EQ(room.LastMessage(), "Te acuestas. Reaparecerás en esta cama");
  EXPECT_TRUE(s.respawn.hasBed);
  int frames = 0;
  float darkAt = -1;
  // The limit of 600 frames, ten seconds, keeps a sleeper who never wakes from hanging the test.
  // darkAt keeps only the first frame at which the fade is full.
  while (s.use.inBed && frames < 60 * 10) {
    room.Frame();
    ++frames;
    if (darkAt < 0 && s.pastimes.rest.sleepFade >= 1.0f) darkAt = static_cast<float>(frames) / 60.0f;
  }
  EXPECT_FALSE(s.use.inBed);
  EXPECT_FALSE(s.hero.seated);
  EXPECT_NEAR(darkAt, 2.0f, 2.0f / 60.0f);
  EXPECT_NEAR(static_cast<float>(frames) / 60.0f, 4.5f, 3.0f / 60.0f);
  EXPECT_FLOAT_EQ(s.clock.hours, 6.0f);
  EXPECT_EQ(s.clock.day, 1u);
  EXPECT_EQ(room.LastMessage(), "Te despiertas descansado. Reaparecerás en esta cama");
  EXPECT_FALSE(s.sky.weather.wetPhase);
  EXPECT_EQ(s.sky.weather.wetness, 0.0f);
  // The timer stood at 5, so a value from 180 to 480 shows that waking set a new length for the
  // dry spell and did not just flip the phase.
  EXPECT_GE(s.sky.weather.phaseTimer, 180.0f);
  EXPECT_LE(s.sky.weather.phaseTimer, 480.0f);
  EXPECT_EQ(s.hero.body.velocity.y, 0.0f);
  const Vector3& p = s.hero.body.position;
  EXPECT_LT(std::fabs(p.x - 8.5f) + std::fabs(p.z - 11.5f), 4.0f);  // beside the bed
  // Using the bed and sleeping in it are counted apart. The rider's test below raises the first
  // without the second.
  EXPECT_EQ(StatisticValue(s.counters, "use", "bed"), 1u);
  EXPECT_EQ(StatisticValue(s.counters, "sleep", "bed"), 1u);
}

// A rider gets off first: the bed still becomes his respawn point.
TEST(Sleeping, ARiderMustGetOffHisMountFirst) {
  Bedroom room;
  SessionState& s = room.S();
  s.clock.hours = 23;
  // Both flags are set: a pet that is present and ridden. Clearing only the riding flag later is
  // enough for the same bed to accept him.
  s.pets.pet.present = 1;
  s.pets.pet.riding = 1;
  s.pets.pet.name = "Canela";
  room.LieDown();
  EXPECT_FALSE(s.use.inBed);
  EXPECT_FALSE(s.hero.seated);
  EXPECT_EQ(room.LastMessage(), "Bájate de Canela para acostarte");
  EXPECT_TRUE(s.respawn.hasBed);
  EXPECT_EQ(StatisticValue(s.counters, "use", "bed"), 1u);
  EXPECT_EQ(StatisticValue(s.counters, "sleep", "bed"), 0u);
  s.pets.pet.riding = 0;
  room.LieDown();
  EXPECT_TRUE(s.use.inBed);
}

TEST(Sleeping, AThunderstormAtNoonMayBeSleptThrough) {
  Bedroom room;
  SessionState& s = room.S();
  // Noon in calm weather refuses sleep but still moves the respawn point, so the refusal comes
  // after the bed has been claimed.
  s.clock.hours = 12;
  room.LieDown();
  EXPECT_FALSE(s.use.inBed);
  EXPECT_EQ(room.LastMessage(), "Sólo se duerme al oscurecer (o con un temporal); reaparecerás en esta cama");
  EXPECT_TRUE(s.respawn.hasBed);

  s.sky.weather.mode = 4;  // a thunderstorm
  room.LieDown();
  ASSERT_TRUE(s.use.inBed);
  for (int i = 0; i < 60 * 10 && s.use.inBed; ++i) room.Frame();
  EXPECT_FALSE(s.use.inBed);
  // Sleeping through a storm by day ends the storm only; the jump to six in the morning belongs to
  // the night.
  EXPECT_NEAR(s.clock.hours, 12.0f, 1e-4f);  // the clock stays; the storm is over
  EXPECT_EQ(s.sky.weather.mode, 0);

  // Without the storm rule the storm is no reason to sleep.
  Bedroom strict;
  strict.S().clock.sleep.sleepInStorm = false;
  strict.S().clock.hours = 12;
  strict.S().sky.weather.mode = 4;
  strict.LieDown();
  EXPECT_FALSE(strict.S().use.inBed);
}

// A LAN game of three: the host (slot 0), one guest in bed and one awake.
struct ThreePlayers : SessionLanDoor {
  LanRole role = LanRole::Host;
  uint32_t own = 0;
  // Bit 0x80 marks a player in bed; 0x01 alone is one who is up. The host's own byte stays 0 while
  // he lies down, and he is still counted, so a session takes its own state from itself and not
  // from this table.
  uint8_t states[8] = {0, 0x80, 0x01, 0, 0, 0, 0, 0};
  bool connected[8] = {true, true, true, false, false, false, false, false};
  LanRole Role() const override { return role; }
  void Leave() override {}
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return true; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return {}; }
  uint32_t OwnSlot() const override { return own; }
  // Slots from 8 up answer as not connected and, below, with state 0, so a caller's loop cannot
  // read past the arrays.
  bool PeerConnected(uint32_t slot) const override { return slot < 8 && connected[slot]; }
  uint8_t PeerStateByte(uint32_t slot) const override { return slot < 8 ? states[slot] : 0; }
};

TEST(Sleeping, EveryoneMustBeInBedAndAGuestNeverPassesTheNight) {
  Bedroom room;
  ThreePlayers lan;
  SessionState& s = room.S();
  s.events.lan = &lan;
  s.clock.hours = 23;
  room.LieDown();
  ASSERT_TRUE(s.use.inBed);
  EXPECT_EQ(room.LastMessage(), "Te acuestas: se hará de día cuando estéis todos en la cama");
  // Eight seconds is well over the 4.5 a lone sleeper needs, so a night that could pass with one
  // player awake would have passed by now. The sleep timer must not even start.
  for (int i = 0; i < 60 * 8; ++i) room.Frame();
  EXPECT_TRUE(s.use.inBed);
  EXPECT_EQ(s.pastimes.rest.bedCountText, "2 de 3 en la cama");
  EXPECT_EQ(s.pastimes.rest.sleepTimer, 0.0f);
  EXPECT_NEAR(s.clock.hours, 23.0f, 1e-4f);

  // The third lies down: everyone sleeps, but this session is a guest.
  lan.states[0] = 0x80;
  lan.states[2] = 0x81;
  // The role is held in two places, the LAN door and the session's flags, and both must change
  // together for the session to act as a guest.
  lan.role = LanRole::Guest;
  lan.own = 1;
  s.flags.isLanGuest = true;
  // All three now count as asleep, yet the guest's clock and bed stay as they are: moving the
  // night on is left to the host.
  for (int i = 0; i < 60 * 8; ++i) room.Frame();
  EXPECT_EQ(s.pastimes.rest.bedCountText, "3 de 3 en la cama");
  EXPECT_NEAR(s.clock.hours, 23.0f, 1e-4f);
  EXPECT_TRUE(s.use.inBed);

  // As the host it passes the night.
  lan.role = LanRole::Host;
  lan.own = 0;
  lan.states[1] = 0x80;
  s.flags.isLanGuest = false;
  // Four seconds are enough here, though a sleeper starting afresh needs about 4.5, because part
  // of the wait is already behind him when the role changes.
  for (int i = 0; i < 60 * 4 && s.use.inBed; ++i) room.Frame();
  EXPECT_FALSE(s.use.inBed);
  EXPECT_FLOAT_EQ(s.clock.hours, 6.0f);
}

// The limit for the hurt flash lies between 0.2, which he sleeps through, and 0.5, which gets him
// up.
TEST(Sleeping, AHardHitOrABrokenBedEndsTheRest) {
  {
    Bedroom room;
    SessionState& s = room.S();
    s.clock.hours = 22;
    room.LieDown();
    s.screens.hurtFlash = 0.2f;
    room.Frame();
    EXPECT_TRUE(s.use.inBed);  // a faint flash
    s.screens.hurtFlash = 0.5f;
    room.Frame();
    EXPECT_FALSE(s.use.inBed);
  }
  {
    Bedroom room;
    SessionState& s = room.S();
    s.clock.hours = 22;
    room.LieDown();
    ASSERT_TRUE(s.use.inBed);
    // Kept to show that losing the bed leaves him where he lay in x and z, with no step to the
    // side.
    const Vector3 lying = s.hero.body.position;
    s.world.world->EditBlock(room.bed.x, room.bed.y, room.bed.z, block::kAir, room.device);
    room.Frame();
    EXPECT_FALSE(s.use.inBed);
    EXPECT_FALSE(s.hero.seated);
    EXPECT_EQ(s.hero.body.position.x, lying.x);
    EXPECT_EQ(s.hero.body.position.z, lying.z);
  }
}

// Lying in bed, the dark over the screen says how to get up and nothing
// under it says so again: one get-up text on the screen, with no other text
// over it, in Spanish and in English.
TEST(Sleeping, OneTextSaysHowToGetUpFromBed) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "en" : "es");
    struct Language {
      bool english;
      // Loads the English table into the one shared TranslationTable, and the destructor puts an
      // empty one back however the pass ends, a failed ASSERT included. Later tests expect the
      // Spanish source texts and would fail with the table left in place.
      explicit Language(bool en) : english(en) {
        if (!english) return;
        const std::vector<std::string> problems =
            test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
        // front() is evaluated only when the check fails, which is when the list has an entry.
        EXPECT_TRUE(problems.empty()) << problems.front();
      }
      ~Language() {
        if (english) TranslationTable::Instance() = TranslationTable();
      }
    } language(english);
    Bedroom room;
    SessionState& s = room.S();
    s.clock.hours = 23;
    room.LieDown();
    ASSERT_TRUE(s.use.inBed);
    for (int i = 0; i < 30; ++i) room.Frame();  // half-way into the dark
    ASSERT_TRUE(s.use.inBed);
    // Both drawing calls go into one recording batch, so texts of the HUD and of the overlay can
    // be compared with each other. The session's pointer is cleared afterwards because the batch
    // is local and is destroyed before the room.
    UiBatch hud = uirecord::FontBatch();
    s.platform.hud = &hud;
    DrawSessionHud(s, hud);
    DrawOverlays(s);
    s.platform.hud = nullptr;
    std::vector<uirecord::TextRun> texts;
    // Shadow copies are left out: otherwise a text would be counted twice, and its own shadow
    // would be reported as lying over it.
    for (const uirecord::TextRun& r : uirecord::Texts(hud))
      if (r.colour != kTextShadowColour) texts.push_back(r);
    const std::string moveToGetUp = Tr("Muévete para levantarte");
    // The other wording that tells how to get up. Both are built in the language of this pass, so
    // that either one is recognised and counted.
    const std::string keyOrMove =
        TrFormat("{0} o moverse: levantarse", {ActionKeyLabel(room.settings.settings.keys, "place_block")});
    // Left, top, right and bottom of a text as drawn, with the line height scaled like the width.
    const auto box = [&hud](const uirecord::TextRun& t) {
      return std::array<float, 4>{t.x, t.y, t.x + hud.MeasureText(t.text.c_str(), t.scale),
                                  t.y + hud.LineHeight() * t.scale};
    };
    const uirecord::TextRun* getUp = nullptr;
    int getUpTexts = 0;
    for (const uirecord::TextRun& t : texts) {
      if (t.text != moveToGetUp && t.text != keyOrMove) continue;
      ++getUpTexts;
      // Points into texts, which must not change from here on. The loop below also uses the
      // address to skip this very text.
      getUp = &t;
    }
    EXPECT_EQ(getUpTexts, 1);
    ASSERT_NE(getUp, nullptr);
    EXPECT_EQ(getUp->text, moveToGetUp);
    const std::array<float, 4> clear = box(*getUp);
    for (const uirecord::TextRun& t : texts) {
      if (&t == getUp) continue;
      const std::array<float, 4> b = box(t);
      // Boxes overlap when they do so on both axes. The comparisons are strict, so a line that
      // ends at 20 and one that begins at 20 only touch and are accepted.
      if (b[0] < clear[2] && clear[0] < b[2] && b[1] < clear[3] && clear[1] < b[3])
        ADD_FAILURE() << "\"" << t.text << "\" lies over \"" << getUp->text << "\"";
    }
  }
}

TEST(FoodEffect, EndsAfterItsTimeOfPlay) {
  Bedroom room;
  SessionState& s = room.S();
  const uint16_t stew = static_cast<uint16_t>(ShippedItems().items.FindById("hunter_stew"));
  s.heroStats.foodEffectTime = 300;
  s.heroStats.foodEffectItem = stew;
  // Puts the next crop pass far off, so that RunFoodAndCrops has only the food effect to work on.
  s.pastimes.cropTimer = 1e9f;
  // A paused minute does not count.
  s.time.simDtF = 0;
  for (int i = 0; i < 60 * 60; ++i) RunFoodAndCrops(s);
  EXPECT_FLOAT_EQ(s.heroStats.foodEffectTime, 300.0f);
  s.time.simDtF = 0.25f;
  // 1199 steps of 0.25 take 299.75 seconds and leave a quarter, so no message may have come yet;
  // the next step ends the effect. A quarter is exact in binary, so no rounding shifts that step.
  for (int i = 0; i < 4 * 300 - 1; ++i) RunFoodAndCrops(s);
  EXPECT_TRUE(s.hudMessages.empty());
  RunFoodAndCrops(s);
  EXPECT_EQ(s.heroStats.foodEffectTime, 0.0f);
  ASSERT_FALSE(s.hudMessages.empty());
  EXPECT_EQ(s.hudMessages.back().text, "Se acabó el efecto de " + ShippedItems().items.Get(stew)->name);

  // A step longer than the time left still ends the effect, and an effect without an item gets the
  // general text instead of an item's name.
  s.heroStats.foodEffectTime = 0.1f;
  s.heroStats.foodEffectItem = kNoItem;
  RunFoodAndCrops(s);
  EXPECT_EQ(s.hudMessages.back().text, "Se acabó el efecto de la comida");
}

// --- Harvest.

struct RemovalLan : LanStep {
  std::vector<Vector3i> removed;
  void SendBlockChange(int32_t x, int32_t y, int32_t z, uint8_t explosion) override {
    // Records only changes sent with explosion 0, so a removal sent as a blast would leave the
    // list empty and fail the count.
    if (explosion == 0) removed.push_back(Vector3i{x, y, z});
  }
};

// What a player sets down reaches the other players: a piece of furniture
// with its item and facing, a seed with the crop it grows.
struct PlacingLan : LanStep {
  // One row of plain numbers per message, so a single comparison checks position, item and facing,
  // or position and crop, as well as how many were sent.
  std::vector<std::vector<int32_t>> furniture, crops;
  void SendFurniturePlaced(int32_t x, int32_t y, int32_t z, uint16_t item, uint8_t facing) override {
    furniture.push_back({x, y, z, item, facing});
  }
  void SendCropPlanted(int32_t x, int32_t y, int32_t z, uint16_t crop) override { crops.push_back({x, y, z, crop}); }
};

TEST(LanPlacing, FurnitureSetDownAndSeedsPlantedReachTheOtherPlayers) {
  test::HandRig rig;
  SessionState& s = rig.S();
  PlacingLan lan;
  s.lanStep = &lan;
  // The placement is filled in by hand instead of by aiming. Rotation 2 differs from the
  // default-looking 0, so the facing sent must really come from it.
  FurniturePlacement chest;
  chest.valid = true;
  chest.anchor = Vector3i{18, 65, 16};
  chest.item = rig.AddItem("cofre");
  chest.rotation = 2;
  ASSERT_TRUE(PlaceHeldFurniture(s, chest));
  EXPECT_EQ(lan.furniture, (std::vector<std::vector<int32_t>>{{18, 65, 16, chest.item, 2}}));

  const uint16_t seed = rig.AddItem("semilla_trigo");
  ItemDef& seedDef = rig.Items().items[seed];
  seedDef.crop = "trigo";
  FarmingData farming;
  CropDef other, wheat;
  other.id = "zanahoria";
  wheat.id = "trigo";
  wheat.seed = seed;
  // The wheat stands second on purpose for the check below: the message must carry index 1, found
  // through the seed's crop name, where a fixed 0 would name the carrot.
  farming.crops = {other, wheat};
  rig.W().EditBlock(20, 64, 16, block::kFarmland, rig.device);
  rig.W().EditBlock(20, 65, 16, block::kAir, rig.device);
  BlockRayHit hit;
  hit.hit = 1;
  hit.cellX = 20, hit.cellY = 64, hit.cellZ = 16;
  // The hit is on the top face of the farmland at y 64, so the crop goes into the cell above, y
  // 65.
  hit.normalY = 1;
  hit.block = block::kFarmland;
  PlantSeed(s, farming, seedDef, hit, 0);
  EXPECT_EQ(lan.crops, (std::vector<std::vector<int32_t>>{{20, 65, 16, 1}}));

  // Nowhere to plant: nothing is said.
  PlantSeed(s, farming, seedDef, hit, 0);
  // The cell over the farmland now holds the crop just planted, so the second seed finds no room
  // and the list stays at one message.
  EXPECT_EQ(lan.crops.size(), 1u);
}

// A swing on a crop: a ripe one gives its produce and its seeds and, when
// it regrows, stays at its regrowth phase; an unripe one gives its seed
// back; a crop the mods no longer have just clears. A crop that goes leaves
// air, and the peers hear of it.
TEST(Harvest, RipeCropsGiveTheirYieldUnripeOnesTheirSeed) {
  struct Case {
    const char* what;
    uint16_t crop;
    float growth;
    int8_t regrow;
    bool stays;
    uint32_t produce, seeds;
    float growthAfter;
  };
  // Ripe begins at exactly 8.0 of 8 minutes; 7.9 gives just the seed back. Regrowing to phase 1 of
  // 4 sets growth to 8 * 1 / 3, since four phases have three steps between them. Index 5 names no
  // crop in the list of one, so nothing drops.
  const Case cases[] = {{"unripe", 0, 7.9f, -1, false, 0, 1, 0.0f},
                        {"ripe", 0, 8.0f, -1, false, 3, 2, 0.0f},
                        {"ripe, regrowing", 0, 9.0f, 1, true, 3, 2, 8.0f / 3.0f},
                        {"unknown to the mods", 5, 9.0f, -1, false, 0, 0, 0.0f}};
  for (const Case& c : cases) {
    test::HandRig rig;
    SessionState& s = rig.S();
    RemovalLan lan;
    s.lanStep = &lan;
    const uint16_t seed = rig.AddItem("semilla_trigo");
    const uint16_t wheat = rig.AddItem("trigo");
    CropDef def;
    def.id = "trigo";
    def.seed = seed;
    def.produce = wheat;
    def.minutes = 8.0f;
    def.phases = 4;
    // Equal ends leave the random draw a single result, which makes the counts exact.
    def.yieldMin = def.yieldMax = 3;
    def.seedsMin = def.seedsMax = 2;
    def.regrow = c.regrow;
    rig.defs.farming.crops = {def};
    const Vector3i cell{18, 65, 16};
    rig.W().EditBlock(cell.x, cell.y, cell.z, block::kCrop, rig.device);
    rig.W().placed.crops[MakeCellKey(cell.x, cell.y, cell.z)] = CropRecord{c.crop, c.growth, 0};
    HarvestCrop(s, cell);
    EXPECT_EQ(rig.OnGround(wheat), c.produce) << c.what;
    EXPECT_EQ(rig.OnGround(seed), c.seeds) << c.what;
    // The statistic adds up pieces of produce, 3 for one harvest, and leaves seeds out: the unripe
    // case counts 0 though a seed fell.
    EXPECT_EQ(StatisticValue(s.counters, "harvest", "trigo"), c.produce) << c.what;
    EXPECT_EQ(rig.W().GetBlock(cell.x, cell.y, cell.z), c.stays ? block::kCrop : block::kAir) << c.what;
    const auto crop = rig.W().placed.crops.find(MakeCellKey(cell.x, cell.y, cell.z));
    // Fatal, because the growth check below reads through the iterator.
    ASSERT_EQ(crop != rig.W().placed.crops.end(), c.stays) << c.what;
    if (c.stays) {
      EXPECT_FLOAT_EQ(crop->second.growth, c.growthAfter) << c.what;
    }
    EXPECT_EQ(lan.removed.size(), c.stays ? 0u : 1u) << c.what;
    // The recorder is destroyed before the rig, so the session lets go of it first.
    s.lanStep = nullptr;
  }
}

// Every shipped crop's produce and seeds, over many ripe harvests: each
// count lies in its range and both ends of every range come up, the top
// as well as the bottom.
TEST(Harvest, ShippedCropsReachBothEndsOfTheirYieldAndSeedRanges) {
  test::HandRig rig;
  SessionState& s = rig.S();
  rig.app.itemContent = const_cast<ItemContent*>(&ShippedItems());
  data::ProblemList problems;
  LoadCreatureDefs(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), ShippedItems().items, rig.defs, problems);
  const std::vector<CropDef>& crops = rig.defs.farming.crops;
  ASSERT_FALSE(crops.empty());
  bool someRange = false;
  const Vector3i cell{18, 65, 16};
  for (uint16_t k = 0; k < crops.size(); ++k) {
    const CropDef& def = crops[k];
    SCOPED_TRACE(def.id);
    // Drops are counted by item, so a crop whose seed is its own produce would mix the two counts.
    ASSERT_NE(def.produce, def.seed);
    someRange = someRange || def.yieldMax > def.yieldMin || def.seedsMax > def.seedsMin;
    std::map<uint32_t, int> produce, seeds;
    for (int harvest = 0; harvest < 200; ++harvest) {
      // Each round starts from bare ground and a newly written, just ripe crop, so the drops of
      // one harvest are not added to the last, and a crop that regrows starts over like the
      // others.
      s.groundItems.items.clear();
      rig.W().EditBlock(cell.x, cell.y, cell.z, block::kCrop, rig.device);
      rig.W().placed.crops[MakeCellKey(cell.x, cell.y, cell.z)] = CropRecord{k, def.minutes, 0};
      HarvestCrop(s, cell);
      ++produce[rig.OnGround(def.produce)];
      ++seeds[rig.OnGround(def.seed)];
    }
    // A std::map keeps its keys in order, so the first and last are the smallest and largest
    // counts seen. The size shows there are no gaps: a range from 1 to 3 must give 3 different
    // counts.
    EXPECT_EQ(produce.begin()->first, def.yieldMin);
    EXPECT_EQ(produce.rbegin()->first, def.yieldMax);
    EXPECT_EQ(produce.size(), def.yieldMax - def.yieldMin + 1u);
    EXPECT_EQ(seeds.begin()->first, def.seedsMin);
    EXPECT_EQ(seeds.rbegin()->first, def.seedsMax);
    EXPECT_EQ(seeds.size(), def.seedsMax - def.seedsMin + 1u);
  }
  // Without at least one real range, the checks above would pass having tested only fixed amounts.
  EXPECT_TRUE(someRange) << "no shipped crop has a range to reach";
}

}  // namespace
