// Boss fights in the session: the announcements of starts and phases, the
// hit effects of a boss's phase on the blows it lands, and a landing that
// crushes the host and a guest at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/bosses.h"
#include "hand_fixture.h"
#include "session/world/blast_step.h"
#include "session/world/bosses_step.h"
#include "session/world/step_second_half.h"
#include "session/world/vitals_hero.h"

namespace game {
namespace {

using test::HandRig;

// The two phases sit at 0.6 and 0.3 of full health, so the tests pick one by setting the share
// left: 0.5 is under the first mark alone, 0.2 is under both. Changing either mark means checking
// those shares too.
CreatureType BossType() {
  CreatureType t;
  t.id = "rey_prueba";
  t.name = "Rey de prueba";
  t.width = 1.0f;
  t.height = 2.0f;
  t.isBoss = 1;
  t.bossTitle = "Señor de las pruebas";
  t.bossRadius = 30.0f;
  BossPhase first;
  first.below = 0.6f;
  first.damage = 2.0f;
  first.say = "¡Ahora en serio!";
  HitEffect knock;
  knock.kind = static_cast<uint8_t>(EffectKind::Knockback);
  knock.value = 9.0f;
  first.effects.push_back(knock);
  // Left without a line to say and without effects, so that the stock announcement and the null
  // answer for effects are tested as well.
  BossPhase second;
  second.below = 0.3f;
  t.bossPhases = {first, second};
  return t;
}

TEST(BossFights, AnnouncementsOfStartsAndPhases) {
  CreatureType t = BossType();
  struct Case {
    uint8_t kind;
    uint32_t phase;
    bool titled;
    const char* text;
  };
  // Kind 0 is the start of a fight, kind 1 a change of phase. The event's phase counts entries of
  // bossPhases from one, so 1 speaks the first entry's own line. The stock text shows that number
  // plus one, as the fight opens in phase 1: 2 reads "fase 3". Phase 7 lies past the two entries
  // and must still give a text.
  const Case kCases[] = {
      {0, 0, true, "¡Rey de prueba, Señor de las pruebas!"},
      {0, 0, false, "¡Rey de prueba!"},
      {1, 1, true, "¡Ahora en serio!"},
      {1, 2, true, "Rey de prueba se enfurece (fase 3)"},
      {1, 7, true, "Rey de prueba se enfurece (fase 8)"},
  };
  for (const Case& c : kCases) {
    // The type is shared by all cases, so the title is set anew in each one.
    t.bossTitle = c.titled ? "Señor de las pruebas" : "";
    EXPECT_EQ(BossAnnouncement(t, BossEvent{c.kind, 1, 0, c.phase}), c.text);
  }
}

// A rig with one living boss and no fight begun; the first StepBossFights starts it. Boss() takes
// creature 0, so the boss has to be the first one appended.
struct BossRig : HandRig {
  int32_t bossId = 0;
  BossRig() {
    defs.creatureTypes.push_back(BossType());
    S().experience.level = 1;
    BuildHeroStats(S());
    StartBlasts(S());  // its door answers the boss phases
    CreatureSystem& cs = S().creatures;
    cs.types = &defs.creatureTypes;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.active = 1;
    c.id = bossId = static_cast<int32_t>(cs.nextId++);
    // Four blocks from the hero at x = 16.5, well within the boss's radius of 30.
    c.body.position = Vector3{20.5f, 65.0f, 16.5f};
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 100, 0, 4, 0);
  }
  Creature& Boss() { return S().creatures.creatures[0]; }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const HudMessage& m : state->hudMessages) out.push_back(m.text);
    return out;
  }
};

TEST(BossFights, APhaseIsAnnouncedAndItsEffectsRideOnTheBossesBlows) {
  BossRig rig;
  StepBossFights(rig.S());
  EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"¡Rey de prueba, Señor de las pruebas!"}));
  EXPECT_EQ(BossPhaseEffectsOf(rig.S(), rig.bossId), nullptr) << "no phase yet";

  rig.Boss().stats.health = 0.5f * rig.Boss().stats.maxHealth;
  StepBossFights(rig.S());
  ASSERT_EQ(rig.Messages().size(), 2u);
  EXPECT_EQ(rig.Messages()[1], "¡Ahora en serio!");
  // The 4 given to ScaleCreatureStats in the rig, times the phase's damage of 2.
  EXPECT_FLOAT_EQ(rig.Boss().stats.damage, 8.0f);
  const std::vector<HitEffect>* effects = BossPhaseEffectsOf(rig.S(), rig.bossId);
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->size(), 1u);
  EXPECT_EQ(BossPhaseEffectsOf(rig.S(), rig.bossId + 1), nullptr) << "no fight, no phase";

  // The blow of the boss in its phase shoves the hero through the step's door.
  const Vector3 p = rig.S().hero.body.position;
  // Queued by hand instead of waiting for the boss to strike; attackerId is what ties the blow to
  // the phase's knockback.
  PlayerHitRequest blow;
  blow.attackerId = rig.bossId;
  blow.damage = 3.0f;
  blow.level = 1;
  // One block to the hero's +x side, so a shove away from it has a negative x.
  blow.point = Vector3{p.x + 1.0f, p.y + 1.0f, p.z};
  rig.S().creatures.hitRequests.push_back(blow);
  LandCreatureBlows(rig.S());
  EXPECT_LT(rig.S().hero.body.push.x, 0.0f) << "pushed away from the blow";

  // The second phase has no effects and says nothing of its own.
  rig.Boss().stats.health = 0.2f * rig.Boss().stats.maxHealth;
  StepBossFights(rig.S());
  EXPECT_EQ(rig.Messages().back(), "Rey de prueba se enfurece (fase 3)");
  EXPECT_EQ(BossPhaseEffectsOf(rig.S(), rig.bossId), nullptr);
}

// Plays the host's side of a LAN game and keeps just the slots that damage was sent to, in order.
struct PeerLan : LanStep {
  std::vector<PeerPosition> peers;
  std::vector<uint8_t> sentTo;
  bool IsHost() const override { return true; }
  void PeerPositions(std::vector<PeerPosition>& out) const override { out = peers; }
  void SendDamageEvent(uint8_t slot, float, const Vector3&) override { sentTo.push_back(slot); }
};

TEST(BossFights, ALandingCrushesTheHostAndTheGuestBesideHim) {
  BossRig rig;
  PeerLan lan;
  rig.S().lanStep = &lan;
  const Vector3 host = rig.S().hero.body.position;
  const Vector3 guest{host.x + 1.5f, host.y, host.z};
  lan.peers.push_back(PeerPosition{2, guest});
  CreatureSystem& cs = rig.S().creatures;
  cs.playerPosition = host;
  // The guest is known in two places, as a bare position here and with slot 2 among the LAN's
  // peers. Both must hold the same point.
  cs.remotePlayers = {guest};
  Creature& boss = rig.Boss();
  boss.body.position = Vector3{host.x + 10.0f, host.y, host.z};
  boss.stats.health = 0.5f * boss.stats.maxHealth;
  // StepBossFights never runs in this test, so the stage that goes with half health is set by
  // hand.
  boss.bossStage = 1;
  boss.leapCooldown = 0.0f;
  CreatureType& type = rig.defs.creatureTypes[0];
  type.bossDemolish = 0;
  // Each of the two stands 0.75 blocks from this point.
  const Vector3 landing{host.x + 0.75f, host.y, host.z};  // halfway between the two
  // leapState is still 0 before the first update, hence the i == 0 test; after that the loop runs
  // until the leap is over, with 200 updates as the limit.
  for (int i = 0; i < 200 && (i == 0 || boss.leapState != 0); ++i)
    cs.UpdateBossAbilities(boss, type, rig.W(), rig.defs.creatureTypes, landing);
  ASSERT_EQ(cs.hitRequests.size(), 2u);
  // Read before the blows land, since the crush is so far only a queued request.
  const float health = rig.S().heroStats.derived.combat.health;
  LandCreatureBlows(rig.S());
  EXPECT_EQ(lan.sentTo, (std::vector<uint8_t>{2})) << "the guest's crush goes to the guest";
  EXPECT_LT(rig.S().heroStats.derived.combat.health, health) << "and the host takes his own";
}

}  // namespace
}  // namespace game
