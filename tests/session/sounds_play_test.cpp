// The sounds the session asks of its lower layers reach the game's sound
// system, heard by a recording voice output in place of the sound card: a
// click in the inventory, a stack thrown into the trash, a level gained and
// a critical blow each start their own effect, by its name in the bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../audio/audio_test_util.h"
#include "../world/world_fixture.h"
#include "app/keymap.h"
#include "app/shell.h"
#include "app/ui/batch.h"
#include "audio/sound_system.h"
#include "hand_fixture.h"
#include "lan_share_fixture.h"
#include "player/experience.h"
#include "screens/ui_record.h"
#include "session/combat/attacks.h"
#include "session/combat/combat_start.h"
#include "session/combat/hit_sources.h"
#include "session/combat/progress.h"
#include "session/draw/inventory_screen.h"
#include "session/support/hud_layout.h"
#include "session/support/world_sound.h"
#include "session/world/companion_step.h"
#include "session/world/step_second_half.h"
#include "session/world/vitals_hero.h"
#include "session/world/session_creatures.h"
#include "shipped_play.h"
#include "world/block_names.h"

namespace sounds_play_test {

using namespace game;

// The game's one sound system, started over a recording output with a bank
// of short effects for the length of a test.
struct SoundsHeard {
  audio_test::TempDir mods;
  audio_test::RecordingBackend* backend = nullptr;
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  bool started = false;

  SoundsHeard() {
    audio_test::WriteTinyBank(mods);
    auto owned = std::make_unique<audio_test::RecordingBackend>();
    backend = owned.get();
    started = sound.StartWithBackend(std::move(owned), mods.wide);
    sound.WaitForBank();
  }
  ~SoundsHeard() { sound.Shutdown(); }

  size_t Mark() {
    std::lock_guard<std::recursive_mutex> guard(backend->lock);
    return backend->played.size();
  }
  // The effects started since `mark`, by their names in the bank.
  std::vector<std::string> Since(size_t mark) {
    std::lock_guard<std::recursive_mutex> guard(backend->lock);
    std::vector<std::string> names;
    for (size_t i = mark; i < backend->played.size(); ++i)
      for (int id = 0; id < audio::kSoundCount; ++id)
        if (sound.Effect(static_cast<audio::SoundId>(id)) == backend->played[i])
          names.emplace_back(audio::kSoundNames[static_cast<size_t>(id)]);
    return names;
  }
  bool HeardSince(size_t mark, const std::string& name) {
    const std::vector<std::string> names = Since(mark);
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

// The inventory in whole frames on the shipped items, clicked with the
// pointer where the HUD drew its slots.
struct InventoryPlay : test::ShippedPlay {
  UiBatch hud = uirecord::FontBatch();
  Shell shell;

  bool Begin() {
    shell.modsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    rig.app.shell = &shell;
    if (!Start()) return false;
    rig.state->platform.hud = &hud;
    return true;
  }
  SessionState& S() { return *rig.state; }
  void Key(uint8_t key) {
    rig.presses.push_back(key);
    ASSERT_TRUE(rig.Frame());
  }
  void ClickAt(float x, float y) {
    PlatformWindow& w = rig.window;
    const float perPixel = HudUnitsPerPixel(w);
    w.mouseX = static_cast<int32_t>(x / perPixel);
    w.mouseY = static_cast<int32_t>(y / perPixel);
    w.leftClicked = true;
    ASSERT_TRUE(rig.Frame());
  }
  void ClickBagSlot(uint32_t slot) {
    const InventoryPanelLayout& l = S().panels.lastHud.layout;
    const uint32_t i = slot - kHotbarSlots;
    ClickAt(l.gridX + 48.0f * static_cast<float>(i % 9) + 4, l.gridY + 48.0f * static_cast<float>(i / 9) + 4);
  }
  void ClickTrash() {
    const Rect trash = TrashSlotRect(S().panels.lastHud.layout);
    ClickAt(trash.x + 4, trash.y + 4);
  }
};

TEST(SessionSounds, AClickInTheInventoryAndAStackThrownAwaySoundInTheMixer) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  InventoryPlay p;
  ASSERT_TRUE(p.Begin());
  SessionState& s = p.S();
  ItemStack& stack = s.inventory.slots[20];
  stack.Clear();
  stack.id = static_cast<uint16_t>(p.items.items.FindById("stick"));
  stack.count = 5;
  p.Key(kKeyTab);
  ASSERT_TRUE(s.inventoryScreen.open);
  size_t mark = heard.Mark();
  p.ClickBagSlot(20);
  ASSERT_EQ(s.inventoryScreen.heldStack.count, 5u) << "the stack is in hand";
  EXPECT_TRUE(heard.HeardSince(mark, "ui_click")) << Joined(heard.Since(mark));
  mark = heard.Mark();
  p.ClickTrash();
  ASSERT_TRUE(s.inventoryScreen.heldStack.IsEmpty());
  EXPECT_TRUE(heard.HeardSince(mark, "block_break")) << Joined(heard.Since(mark));
}

TEST(SessionSounds, ALevelGainedSoundsItsFanfare) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  test::ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  const size_t mark = heard.Mark();
  ExperienceContext c = HeroExperienceContext(s);
  ASSERT_GE(GainExperience(c, 100000), 1u);
  EXPECT_TRUE(heard.HeardSince(mark, "level_up")) << Joined(heard.Since(mark));
}

// A sure critical blow of the hero rings; a plain one does not.
TEST(SessionSounds, ACriticalBlowRings) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  for (const bool critical : {false, true}) {
    test::HandRig rig;
    SessionState& s = rig.S();
    CreatureType boar;
    boar.id = "boar";
    boar.width = 0.8f;
    boar.height = 1.0f;
    rig.defs.creatureTypes.push_back(boar);
    rig.defs.combat.critChanceMax = 1.0f;
    s.creatures.types = &rig.defs.creatureTypes;
    StartCombat(s);
    CreatureSystem& cs = s.creatures;
    Creature& target = cs.creatures[cs.AppendCreature()];
    target.active = 1;
    target.id = static_cast<int32_t>(cs.nextId++);
    target.body.position = Vector3{18.0f, 65.0f, 16.5f};
    target.stats = ScaleCreatureStats(1, 0, rig.defs.combat, 500.0f, 0, 5, 0);
    s.heroStats.derived.combat.critChance = critical ? 1.0f : 0.0f;
    const size_t mark = heard.Mark();
    HitContext hit = MakeHitContext(s, true);
    ASSERT_GT(HitCreature(hit, static_cast<uint32_t>(target.id), 10.0f, 1, DamageKind::Physical, Vector3{}).dealt,
              0.0f);
    ReadBackHit(s, hit);
    EXPECT_EQ(heard.HeardSince(mark, "hit_crit"), critical) << Joined(heard.Since(mark));
  }
}

// A hero on the flat ground and one creature of the given type beside him,
// whose blows on him land in the step's third item.
struct StruckHero {
  test::HandRig rig;
  size_t index = 0;

  explicit StruckHero(CreatureType type, const std::vector<HitEffect>& wornEffects = {}) {
    SessionState& s = rig.S();
    type.width = 0.8f;
    type.height = 1.8f;
    rig.defs.creatureTypes.push_back(std::move(type));
    s.creatures.types = &rig.defs.creatureTypes;
    if (!wornEffects.empty()) {
      ItemDef mail;
      mail.id = "cota_de_espinas";
      mail.name = "Cota de espinas";
      mail.category = static_cast<uint8_t>(ItemCategory::Equipment);
      mail.equipSlot = static_cast<uint8_t>(EquipSlot::Chest);
      mail.effects = wornEffects;
      ItemStack& chest = s.inventory.equipment[static_cast<uint32_t>(EquipPosition::Chest)];
      chest.id = rig.Items().Add(std::move(mail));
      chest.count = 1;
    }
    s.experience.level = 1;
    BuildHeroStats(s);
    StartCombat(s);
    CreatureSystem& cs = s.creatures;
    index = cs.AppendCreature();
    Creature& c = cs.creatures[index];
    c.active = 1;
    c.typeIndex = 0;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = Vector3{18.0f, 65.0f, 16.5f};
    c.stats = ScaleCreatureStats(1, 0, rig.defs.combat, 500.0f, 0, 5, 0);
  }
  Creature& Attacker() { return rig.S().creatures.creatures[index]; }
  void Strike(float damage) {
    PlayerHitRequest blow;
    blow.attackerId = Attacker().id;
    blow.damage = damage;
    blow.level = 1;
    blow.point = Vector3{17.5f, 66.0f, 16.5f};
    rig.S().creatures.hitRequests.push_back(blow);
    LandCreatureBlows(rig.S());
  }
};

HitEffect Thorns(float value) {
  HitEffect e;
  e.trigger = static_cast<uint8_t>(EffectTrigger::Hurt);
  e.kind = static_cast<uint8_t>(EffectKind::Thorns);
  e.value = value;
  return e;
}

// A creature that strikes a hero wearing thorns is stung back as the hero's
// own effects sting: it loses the thorns' value (half again when the sting is
// critical), it becomes the struck target marked over its head, the step's
// sums take what the sting gathered (here the creature's own thorns) and a
// critical sting rings.
TEST(SessionSounds, ThornsStingTheAttackerMarkItAndACriticalStingRings) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  for (const bool critical : {false, true}) {
    CreatureType bramble;
    bramble.id = "bramble_brute";
    bramble.effects.push_back(Thorns(3.0f));
    StruckHero hero(bramble, {Thorns(6.0f)});
    SessionState& s = hero.rig.S();
    ASSERT_TRUE(s.heroStats.built);
    hero.rig.defs.combat.critChanceMax = 1.0f;
    s.heroStats.derived.combat.critChance = critical ? 1.0f : 0.0f;
    const size_t mark = heard.Mark();
    hero.Strike(4.0f);
    EXPECT_LT(s.heroStats.derived.combat.health, s.heroStats.derived.combat.maxHealth) << "the blow landed";
    EXPECT_FLOAT_EQ(hero.Attacker().stats.health, critical ? 491.0f : 494.0f) << critical;
    EXPECT_EQ(s.combat.feedback.lastTarget, static_cast<uint32_t>(hero.Attacker().id)) << critical;
    EXPECT_FLOAT_EQ(s.combat.feedback.markerTimer, 4.0f) << critical;
    EXPECT_FLOAT_EQ(s.combat.feedback.firstSum, 0.0f) << critical;
    EXPECT_FLOAT_EQ(s.combat.feedback.secondSum, 3.0f) << critical;
    EXPECT_EQ(heard.HeardSince(mark, "hit_crit"), critical) << Joined(heard.Since(mark));
  }
}

// The session's random state worked out here from the generator's rule, not
// through the game's own function: a state of 0 becomes 0x9E3779B9, then
// x ^= x << 13, x ^= x >> 17, x ^= x << 5, and the draw is (x >> 8) / 2^24.
float XorshiftDraw(uint32_t& x) {
  if (x == 0) x = 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<float>(x >> 8) / 16777216.0f;
}

// Thorns that sting by chance sting on exactly the blows whose thorns draw
// of the session's random state falls below the chance: each blow first
// draws for the hero's dodge (he has none), then for the thorns. Over two
// dozen blows from each starting state the thorns both sting and miss.
TEST(SessionThorns, ThornsBelowASureChanceStingOnTheDrawsBelowIt) {
  struct Case {
    float chance;
    uint32_t state;
  };
  constexpr int kBlows = 24;
  constexpr float kSting = 6.0f;
  for (const Case c : {Case{0.5f, 0u}, Case{0.25f, 12345u}, Case{0.75f, 0xDEADBEEFu}}) {
    SCOPED_TRACE(testing::Message() << "chance " << c.chance << " from state " << c.state);
    CreatureType boar;
    boar.id = "boar";
    HitEffect thorns = Thorns(kSting);
    thorns.chance = c.chance;
    StruckHero hero(boar, {thorns});
    SessionState& s = hero.rig.S();
    ASSERT_TRUE(s.heroStats.built);
    CombatStats& combat = s.heroStats.derived.combat;
    combat.critChance = 0.0f;
    combat.dodge = 0.0f;
    combat.invulnerable = 0.0f;
    s.randomState = c.state;
    uint32_t expected = c.state;
    int stings = 0;
    for (int blow = 0; blow < kBlows; ++blow) {
      XorshiftDraw(expected);  // the dodge
      const bool stung = XorshiftDraw(expected) < c.chance;
      stings += stung ? 1 : 0;
      const float before = hero.Attacker().stats.health;
      const float heroBefore = combat.health;
      hero.Strike(1.0f);
      ASSERT_LT(combat.health, heroBefore) << "blow " << blow << " never landed";
      EXPECT_FLOAT_EQ(before - hero.Attacker().stats.health, stung ? kSting : 0.0f) << "blow " << blow;
      EXPECT_EQ(s.randomState, expected) << "blow " << blow;
    }
    EXPECT_GT(stings, 0);
    EXPECT_LT(stings, kBlows);
  }
}

// The voice of a creature that hurts the hero comes from the voices' own
// lists: words of its type id, the ogres' faction and the insect body. The
// broader creature families give no voice to a mummy, an undead keeper, a
// bee, an isopod, an ant or a moth, and do not take the groan from a dragon
// named after zombies nor the hiss from a spider golem.
TEST(SessionSounds, AnAttackersVoiceComesFromTheVoicesOwnLists) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  using S = CreatureStyle;
  struct Case {
    const char* id;
    S style;
    const char* faction;
    const char* tag;
    const char* voice;  // null: none
    int sound;
    float volume, pitch;
  };
  const Case kCases[] = {
      {"cave_ogre", S::Biped, "", "", "ogre_smash", 37, 0.95f, 0.95f},
      {"brute", S::Biped, "ogres", "", "ogre_smash", 37, 0.95f, 0.95f},
      {"ogre_spider", S::Insect, "", "", "ogre_smash", 37, 0.95f, 0.95f},  // the ogre comes first
      {"zombie", S::Biped, "", "undead", "zombie_attack", 33, 0.85f, 1.0f},
      {"plague_walker", S::Biped, "", "", "zombie_attack", 33, 0.85f, 1.0f},
      {"ghoul", S::Biped, "", "", "zombie_attack", 33, 0.85f, 1.0f},
      {"zombie_dragon", S::Quadruped, "", "", "zombie_attack", 33, 0.85f, 1.0f},
      {"spider", S::Insect, "", "", "insect_attack", 46, 0.95f, 1.05f},
      {"scorpion", S::Biped, "", "", "insect_attack", 46, 0.95f, 1.05f},
      {"centipede", S::Biped, "", "", "insect_attack", 46, 0.95f, 1.05f},
      {"vespis_drone", S::Flyer, "", "", "insect_attack", 46, 0.95f, 1.05f},
      {"wasp", S::Flyer, "", "", "insect_attack", 46, 0.95f, 1.05f},
      {"beetle", S::Biped, "", "", "insect_attack", 46, 0.95f, 1.05f},
      {"spider_golem", S::Biped, "", "", "insect_attack", 46, 0.95f, 1.05f},
      {"crawler", S::Insect, "", "", "insect_attack", 46, 0.95f, 1.05f},  // the body alone
      {"mummy", S::Biped, "", "undead", nullptr, 0, 0.0f, 0.0f},
      {"crypt_keeper", S::Biped, "", "undead", nullptr, 0, 0.0f, 0.0f},
      {"bee", S::Flyer, "", "insect", nullptr, 0, 0.0f, 0.0f},
      {"isopod", S::Biped, "", "", nullptr, 0, 0.0f, 0.0f},
      {"fire_ant", S::Biped, "", "", nullptr, 0, 0.0f, 0.0f},
      {"glowmoth", S::Flyer, "", "insect", nullptr, 0, 0.0f, 0.0f},
      {"dragonfly", S::Flyer, "", "", nullptr, 0, 0.0f, 0.0f},
      {"skeleton_warrior", S::Biped, "", "undead", nullptr, 0, 0.0f, 0.0f},
      {"red_dragon", S::Quadruped, "", "", nullptr, 0, 0.0f, 0.0f},
  };
  const std::vector<std::string> kVoices = {"ogre_smash", "zombie_attack", "insect_attack"};
  for (const Case& c : kCases) {
    CreatureType type;
    type.id = c.id;
    type.style = static_cast<uint8_t>(c.style);
    type.factionId = c.faction;
    if (*c.tag != 0) type.tags.emplace_back(c.tag);
    const AttackerVoice voice = AttackerVoiceOf(&type);
    EXPECT_EQ(voice.heard, c.voice != nullptr) << c.id;
    if (c.voice != nullptr) {
      EXPECT_EQ(voice.sound, c.sound) << c.id;
      EXPECT_FLOAT_EQ(voice.volume, c.volume) << c.id;
      EXPECT_FLOAT_EQ(voice.pitch, c.pitch) << c.id;
    }
    // What the hero hears when it strikes him.
    StruckHero hero(type);
    heard.sound.listenerPosition = hero.rig.S().hero.body.position;
    const size_t mark = heard.Mark();
    hero.Strike(4.0f);
    const std::vector<std::string> names = heard.Since(mark);
    EXPECT_TRUE(heard.HeardSince(mark, "player_hurt")) << c.id << ": " << Joined(names);
    for (const std::string& v : kVoices)
      EXPECT_EQ(std::count(names.begin(), names.end(), v), c.voice != nullptr && v == c.voice ? 1 : 0)
          << c.id << ": " << Joined(names);
  }
  EXPECT_FALSE(AttackerVoiceOf(nullptr).heard);
}

// A trunk the companion fells is gone from the other players' worlds too:
// a guest's world that takes what this machine sent has air there.
TEST(SessionSounds, ATrunkTheCompanionFellsIsGoneForTheOtherPlayers) {
  test::HandRig rig;
  SessionState& s = rig.S();
  test::LanShareRig lan;  // this machine hosts; a guest's socket in slot 2
  s.lanStep = &lan.game.step;
  for (const char* id : {"wood_log", "planks", "stick", "wooden_pickaxe", "stone"}) rig.AddItem(id);
  uint8_t wood = 0;
  ASSERT_TRUE(BlockIdFromName("wood", wood));
  rig.Items().blockDrops[wood] = static_cast<uint16_t>(rig.Items().FindById("wood_log"));
  test::OtherMachine guest(lan, test::MakeFlatWorld(1));
  rig.W().EditBlock(22, 65, 16, wood, rig.device);
  guest.W().EditBlock(22, 65, 16, wood, rig.device);
  WakeCompanion(s);
  for (int i = 0; i < 60 * 10 && s.companion.agent.trunksFelled == 0; ++i) StepCompanion(s);
  ASSERT_EQ(rig.W().GetBlock(22, 65, 16), block::kAir);
  EXPECT_FALSE(guest.TakeSent().empty());
  EXPECT_EQ(guest.W().GetBlock(22, 65, 16), block::kAir);
}

// The developer's companion works the session's own world: it fells a
// trunk standing near the hero (the block is air, chips fly, the blows
// sound), its log falls on the session's ground and is taken from there
// into its bag, and what it makes of it sounds.
TEST(SessionSounds, TheCompanionFellsATrunkOfTheSessionsWorldAndItsWorkSounds) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  test::HandRig rig;
  SessionState& s = rig.S();
  for (const char* id : {"wood_log", "planks", "stick", "wooden_pickaxe", "stone"}) rig.AddItem(id);
  uint8_t wood = 0;
  ASSERT_TRUE(BlockIdFromName("wood", wood));
  const uint16_t log = static_cast<uint16_t>(rig.Items().FindById("wood_log"));
  rig.Items().blockDrops[wood] = log;
  rig.W().EditBlock(22, 65, 16, wood, rig.device);
  heard.sound.listenerPosition = s.hero.body.position;
  WakeCompanion(s);
  AgentNpc& agent = s.companion.agent;
  ASSERT_TRUE(agent.active);
  const size_t mark = heard.Mark();
  for (int i = 0; i < 60 * 10 && agent.trunksFelled == 0; ++i) StepCompanion(s);
  ASSERT_EQ(agent.trunksFelled, 1u);
  EXPECT_EQ(rig.W().GetBlock(22, 65, 16), block::kAir);
  EXPECT_FALSE(s.debris.debris.particles.empty()) << "chips of the trunk";
  ASSERT_EQ(s.groundItems.items.size(), 1u);
  EXPECT_EQ(s.groundItems.items[0].id, log);
  EXPECT_TRUE(heard.HeardSince(mark, "block_break")) << Joined(heard.Since(mark));
  for (int i = 0; i < 60 * 5 && agent.pickupPending; ++i) StepCompanion(s);
  EXPECT_FALSE(agent.pickupPending);
  EXPECT_TRUE(s.groundItems.items.empty()) << "taken from the ground";
  EXPECT_TRUE(heard.HeardSince(mark, "item_pickup")) << Joined(heard.Since(mark));
  // The one log becomes planks, sticks and a wooden pickaxe in its bag.
  const uint16_t pickaxe = static_cast<uint16_t>(rig.Items().FindById("wooden_pickaxe"));
  const uint16_t stick = static_cast<uint16_t>(rig.Items().FindById("stick"));
  for (int i = 0; i < 60 && agent.inHand != pickaxe; ++i) StepCompanion(s);
  auto held = [&](uint16_t id) {
    uint32_t n = 0;
    for (const ItemStack& st : agent.bag.slots)
      if (!st.IsEmpty() && st.id == id) n += st.count;
    return n;
  };
  EXPECT_EQ(agent.inHand, pickaxe);
  EXPECT_EQ(held(pickaxe), 1u);
  EXPECT_EQ(held(stick), 2u);
  EXPECT_EQ(held(log), 0u);
  EXPECT_GE(agent.itemsCrafted, 1u);
  EXPECT_TRUE(heard.HeardSince(mark, "craft_success")) << Joined(heard.Since(mark));
}

// A session's frames let the sound system look through its world for what
// muffles a sound; once the session is over, a sound in the world (the
// next session's first, before its first frame) plays in the open instead
// of reading the world that is gone. The read of the freed world is caught
// only by AddressSanitizer (the test script's build): without it the freed
// memory most often still holds the old blocks, and the sound plays as if
// nothing were wrong.
TEST(SessionSounds, AWorldSoundAfterTheSessionEndedReadsNoWorldOfIt) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  {
    test::ShippedPlay p;
    ASSERT_TRUE(p.Start());
  }
  const size_t mark = heard.Mark();
  PlayWorldSound(audio::kSoundBlockBreak, heard.sound.listenerPosition + Vector3{3.0f, 0.0f, 0.0f}, 1.0f);
  EXPECT_TRUE(heard.HeardSince(mark, "block_break")) << Joined(heard.Since(mark));
}

// A creature's shot that strikes the ground beside the hero shows its
// impact: a lightning bolt throws sparks of its colour and zaps, a boulder
// throws fragments of its stone; an arrow throws nothing.
TEST(SessionSounds, ACreaturesShotStrikingTheGroundShowsAndSoundsItsImpact) {
  SoundsHeard heard;
  ASSERT_TRUE(heard.started);
  struct Case {
    const char* what;
    uint8_t kind;
    size_t sparks, fragments;
    bool zap;
  };
  const Case kCases[] = {
      {"a lightning bolt", 6, 8, 0, true}, {"a boulder", 3, 0, 10, false}, {"an arrow", 1, 0, 0, false}};
  for (const Case& c : kCases) {
    test::HandRig rig;
    SessionState& s = rig.S();
    StartCreatures(s);
    heard.sound.listenerPosition = s.hero.body.position;
    CreatureProjectile shot;
    shot.position = Vector3{20.5f, 67.5f, 16.5f};
    shot.velocity = Vector3{0.0f, -16.0f, 0.0f};
    shot.kind = c.kind;
    s.creatures.projectiles.push_back(shot);
    const size_t mark = heard.Mark();
    const size_t fragments = s.debris.debris.particles.size();
    for (int i = 0; i < 30 && !s.creatures.projectiles.empty(); ++i) s.creatures.MoveProjectiles(rig.W());
    ASSERT_TRUE(s.creatures.projectiles.empty()) << c.what;
    size_t sparks = 0;
    for (const EffectParticle& p : s.effects.local.particles)
      if (p.kind == particle::kTinted && p.element == 233) ++sparks;
    EXPECT_EQ(sparks, c.sparks) << c.what;
    EXPECT_EQ(s.debris.debris.particles.size() - fragments, c.fragments) << c.what;
    EXPECT_EQ(heard.HeardSince(mark, "lightning_zap"), c.zap) << c.what << ": " << Joined(heard.Since(mark));
  }
}

}  // namespace sounds_play_test
