// Luring, feeding and taming a creature, naming it, riding it and setting
// it free; the hints of the mount key; the pet saved with the hero comes
// back behind him in the next session.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/paths.h"
#include "hand_fixture.h"
#include "player/hero.h"
#include "session/actions/taming.h"
#include "session/start/session_start.h"
#include "session/support/save_game.h"
#include "session/world/pets_step.h"
#include "app/keymap.h"

namespace game {
namespace {

// Index of the R key in the window's key arrays; 82 is the character code of a capital R.
constexpr uint8_t kKeyR = 82;

// A hero holding ten apples beside a small table of four species. The constructor's order of Kind
// calls sets the type numbers that Add takes: 0 pony, 1 hare, 2 gull, 3 eel. Put a new species at
// the end, or the numbers in the tests name other creatures.
struct TamingRig : test::HandRig {
  uint16_t apple = 0, carrot = 0;

  TamingRig() {
    apple = AddItem("apple");
    carrot = AddItem("carrot");
    Kind("pony", "Poni", apple, 3, true, MovementType::Ground);
    Kind("hare", "Liebre", carrot, 2, false, MovementType::Ground);
    Kind("gull", "Gaviota", apple, 2, true, MovementType::Air);
    Kind("eel", "Anguila", apple, 2, true, MovementType::Water);
    // The creature system is given the rig's own table, not a copy, so a test that edits an entry
    // of defs.creatureTypes edits what the system points at.
    S().creatures.types = &defs.creatureTypes;
    S().creatures.creatures.reserve(16);
    // Ten apples are the starting point of the later counts: three feedings leave 7, one leaves 9.
    Hold(apple, 10);
  }
  // Adds a tameable species to the end of the table. The number of bites is how many feedings make
  // it a pet, and a species with mount false can be tamed but not ridden.
  void Kind(const char* id, const char* name, uint16_t food, uint8_t bites, bool mount, MovementType movement) {
    CreatureType t;
    t.id = id;
    t.name = name;
    t.width = 1.0f;
    t.height = 1.2f;
    t.speed = 3.0f;
    t.movementType = static_cast<uint8_t>(movement);
    t.tameable = 1;
    t.tameFoodItem = food;
    t.tameBites = bites;
    t.mountable = mount ? 1 : 0;
    defs.creatureTypes.push_back(t);
  }
  // Puts a live creature of the given type into the world and returns its id, not its place in the
  // list, so a test can look it up after the list has changed. The reference is taken after the
  // append, since growing the list could move its elements.
  int32_t Add(uint32_t type, Vector3 at) {
    CreatureSystem& cs = S().creatures;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.typeIndex = type;
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = at;
    c.stats = ScaleCreatureStats(3, 0, cs.Rules(), 30, 0, 5, 0);
    return c.id;
  }
  // A point beside the hero at his own height and depth, so its distance from him is just the size
  // of dx.
  Vector3 Near(float dx) const {
    const Vector3& h = state->hero.body.position;
    return Vector3{h.x + dx, h.y, h.z};
  }
  // Only sets the key; the lure changes at the next StepPets, so call that afterwards.
  void Crouch(bool held) { window.keyDown[kKeyCtrl] = held ? 1 : 0; }
  // One right click: pressed in one frame, released in the next.
  void RightClick() {
    // The second call runs with the button up, so that clicks in a row arrive as separate presses
    // and not as one long hold.
    window.rightDown = true;
    RunMountAndTaming(S());
    window.rightDown = false;
    RunMountAndTaming(S());
  }
  // Runs one frame with R pressed, and lets go of Shift afterwards so that it can't turn the next
  // plain press into Shift+R.
  void PressR(bool shift = false) {
    window.keyPressed[kKeyR] = 1;
    window.keyDown[kKeyShift] = shift ? 1 : 0;
    RunMountAndTaming(S());
    window.keyDown[kKeyShift] = 0;
  }
  // Gives an empty text when there are no messages, so a missing message fails the comparison
  // instead of reading the back of an empty list.
  std::string LastMessage() const {
    return state->hudMessages.empty() ? std::string() : state->hudMessages.back().text;
  }
  // Counts the selected slot, so it means the food only while the food is what the hero holds.
  uint16_t FoodLeft() const { return state->inventory.slots[state->inventory.selectedSlot].count; }
};

// The pony wants three bites. StepPets chooses the lured creature from the crouch and the food in
// hand, and RunMountAndTaming turns each click into a feeding, so the lure has to be stepped
// before the first click.
TEST(Taming, ThreeFeedingsMakeThePetAndOpenTheNameBox) {
  TamingRig rig;
  SessionState& s = rig.S();
  const int32_t pony = rig.Add(0, rig.Near(2.0f));
  rig.Crouch(true);
  StepPets(s);
  ASSERT_EQ(s.pets.luredCreatureId, pony);
  // Stops one short of the three bites: the count goes 1, 2 and there is still no pet.
  for (uint32_t feed = 1; feed <= 2; ++feed) {
    rig.RightClick();
    EXPECT_EQ(s.pets.tamingFeeds, feed);
    EXPECT_FALSE(s.pets.pet.present);
    StepPets(s);  // still lured: the count stays
    EXPECT_EQ(s.pets.tamingFeeds, feed);
  }
  // The third bite completes the taming: 10 - 3 = 7 apples are left, the wild pony is gone from
  // the creature list, and the lure and its count are cleared so the next taming starts from
  // nothing.
  rig.RightClick();
  EXPECT_EQ(rig.FoodLeft(), 7);
  ASSERT_TRUE(s.pets.pet.present);
  EXPECT_EQ(s.pets.pet.species, "pony");
  // Until the player types another, the pet bears the display name of its species, which the name
  // box also offers.
  EXPECT_EQ(s.pets.pet.name, "Poni");
  EXPECT_EQ(s.pets.pet.level, 3);
  EXPECT_EQ(s.creatures.FindCreature(pony), nullptr);
  EXPECT_EQ(s.pets.luredCreatureId, -1);
  EXPECT_EQ(s.pets.tamingFeeds, 0u);
  EXPECT_TRUE(s.panels.petNaming.open);
  EXPECT_EQ(s.panels.petNaming.name, "Poni");
  EXPECT_EQ(CounterValue(s.counters, "tame", "pony"), 1u);

  // The box closes with a typed name: the pet takes it.
  s.panels.petNaming.name = "Trueno";
  // Closing the box is the only signal; the next RunMountAndTaming sees it closed and copies the
  // name.
  s.panels.petNaming.open = false;
  RunMountAndTaming(s);
  EXPECT_EQ(s.pets.pet.name, "Trueno");
}

TEST(Taming, SwitchingCreaturesStartsTheCountAgainAndAPetOnlyReminds) {
  TamingRig rig;
  SessionState& s = rig.S();
  const int32_t first = rig.Add(0, rig.Near(2.0f));
  rig.Crouch(true);
  StepPets(s);
  rig.RightClick();
  EXPECT_EQ(s.pets.tamingFeeds, 1u);
  // A second pony comes nearer: it is the lured one now.
  const int32_t second = rig.Add(0, rig.Near(1.0f));
  // At 1 block the second pony beats the first at 2. The feeding given to the first doesn't carry
  // over, so the count drops from 1 to 0.
  StepPets(s);
  EXPECT_EQ(s.pets.luredCreatureId, second);
  EXPECT_EQ(s.pets.tamingFeeds, 0u);
  // Standing up lets it go.
  rig.Crouch(false);
  StepPets(s);
  EXPECT_EQ(s.pets.luredCreatureId, -1);
  (void)first;

  // With a pet, feeding only reminds the hero to set it free first.
  HeroPet saved;
  saved.species = "hare";
  saved.name = "Bola";
  // RestorePet puts a pet in place without any taming, so the test needs no hare and no carrots.
  ASSERT_TRUE(RestorePet(s.pets.pet, saved, rig.defs.creatureTypes, rig.defs.combat, rig.Near(-2.0f), 0.0f));
  rig.Crouch(true);
  StepPets(s);
  rig.RightClick();
  EXPECT_EQ(rig.LastMessage(), "Ya tienes a Bola: Mayús+R para dejarla libre");
  EXPECT_EQ(s.pets.tamingFeeds, 0u);
  EXPECT_EQ(rig.FoodLeft(), 9);  // only the first feeding was eaten
}

// Follows the mount key through its refusals and then its uses. At 9 blocks the pet is too far, at
// 3 it is in reach but unconscious, and once it is up the same press mounts it.
TEST(Taming, TheMountKeyMountsGetsOffAndSetsFree) {
  TamingRig rig;
  SessionState& s = rig.S();
  HeroPet saved;
  saved.species = "pony";
  saved.name = "Trueno";
  ASSERT_TRUE(RestorePet(s.pets.pet, saved, rig.defs.creatureTypes, rig.defs.combat, rig.Near(9.0f), 0.0f));
  rig.PressR();
  EXPECT_EQ(rig.LastMessage(), "Acércate a Trueno para montar");
  EXPECT_EQ(s.pets.pet.riding, 0);
  s.pets.pet.body.position = rig.Near(3.0f);
  s.pets.pet.down = 1;
  rig.PressR();
  EXPECT_EQ(rig.LastMessage(), "Trueno está inconsciente");
  s.pets.pet.down = 0;
  rig.PressR();
  EXPECT_EQ(s.pets.pet.riding, 1);
  // Shift+R while riding only gets off.
  rig.PressR(true);
  EXPECT_EQ(s.pets.pet.riding, 0);
  EXPECT_TRUE(s.pets.pet.present);
  // Shift+R on foot sets it free.
  rig.PressR(true);
  EXPECT_EQ(rig.LastMessage(), "Trueno vuelve a la naturaleza");
  EXPECT_FALSE(s.pets.pet.present);
}

// Ten blocks straight up is in reach here, though nine blocks to the side was too far for the
// pony: a flyer's height over the hero doesn't keep him from mounting.
TEST(Taming, AFlyerAboveTheHeroIsInReachAndTellsHowToFly) {
  TamingRig rig;
  SessionState& s = rig.S();
  HeroPet saved;
  saved.species = "gull";
  saved.name = "Nube";
  Vector3 above = rig.Near(0.0f);
  above.y += 10.0f;
  ASSERT_TRUE(RestorePet(s.pets.pet, saved, rig.defs.creatureTypes, rig.defs.combat, above, 0.0f));
  rig.PressR();
  EXPECT_EQ(s.pets.pet.riding, 1);
  EXPECT_EQ(rig.LastMessage(), "A lomos de Nube: mantén Espacio para volar y Ctrl para bajar en picado");
  // Riding a flyer gives the hero's body its flight while he rides.
  EXPECT_TRUE(RideMount(s));
  EXPECT_EQ(s.hero.body.flyingMount, 1);
  // Clearing the flag alone leaves the hero's body as it was; the next RideMount returns false and
  // takes the flight away.
  s.pets.pet.riding = 0;
  EXPECT_FALSE(RideMount(s));
  EXPECT_EQ(s.hero.body.flyingMount, 0);

  // A pet that cannot be ridden says so.
  saved.species = "hare";
  saved.name = "Bola";
  // Restoring over the gull replaces it, so the hero has just the hare now.
  ASSERT_TRUE(RestorePet(s.pets.pet, saved, rig.defs.creatureTypes, rig.defs.combat, rig.Near(1.0f), 0.0f));
  rig.PressR();
  EXPECT_EQ(rig.LastMessage(), "Bola no se puede montar");
}

TEST(Taming, AWaterMountIsSlowOnLandAndKeepsItsRiderBreathing) {
  TamingRig rig;
  SessionState& s = rig.S();
  // Type 3 is the eel; a mountSpeed of 2 makes its swimming factor easy to tell from 1.
  rig.defs.creatureTypes[3].mountSpeed = 2.0f;
  HeroPet saved;
  saved.species = "eel";
  saved.name = "Ola";
  ASSERT_TRUE(RestorePet(s.pets.pet, saved, rig.defs.creatureTypes, rig.defs.combat, rig.Near(1.0f), 0.0f));
  rig.PressR();
  ASSERT_EQ(s.pets.pet.riding, 1);
  EXPECT_EQ(rig.LastMessage(), "A lomos de Ola: en el agua nada rápido y no te quedas sin aire; en tierra va despacio");
  MotionBody& body = s.hero.body;
  // Kept because RideMount multiplies the body's speeds in place. Walking is scaled by the land
  // rule for water mounts and swimming by the eel's 2, and without putting these back a second
  // call would start from the scaled values.
  const float walk = body.walkSpeed, swim = body.swimSpeed;
  ASSERT_TRUE(RideMount(s));
  EXPECT_TRUE(s.heroVitals.ridingWaterMount);
  EXPECT_FLOAT_EQ(body.walkSpeed, walk * s.petRules.waterMountLandSpeed);  // on the grass
  EXPECT_FLOAT_EQ(body.swimSpeed, swim * 2.0f);
  EXPECT_EQ(body.flyingMount, 0);
  // The movement puts the speeds back after its step.
  body.walkSpeed = walk;
  body.swimSpeed = swim;
  rig.PressR();
  EXPECT_EQ(s.pets.pet.riding, 0);
  EXPECT_FALSE(RideMount(s));
  EXPECT_FALSE(s.heroVitals.ridingWaterMount);
  EXPECT_EQ(s.hero.mountEyeOffset, 0.0f);
}

// The hare at 2 blocks earns only the general advice. The pony at 3 is then named although the
// hare is nearer, so creatures that can't be ridden are passed over. The 3 in its message is the
// pony's number of bites.
TEST(Taming, WithoutAPetTheKeyNamesTheRideableCreatureNearby) {
  TamingRig rig;
  rig.Add(1, rig.Near(2.0f));  // a hare: tameable, not rideable
  rig.PressR();
  EXPECT_EQ(rig.LastMessage(), "No tienes mascota: agachado (Ctrl) y con su comida en la mano, se acerca");
  rig.Add(0, rig.Near(-3.0f));
  rig.PressR();
  EXPECT_EQ(rig.LastMessage(),
            "Poni se monta cuando es tuyo: agachado (Ctrl) y con apple en la mano se acerca; dale 3 con clic derecho y "
            "luego R para montar");
}

TEST(Taming, ThePetComesBackWithTheHeroInTheNextSession) {
  // Cleared before use as well as at the end, so files left by a run that stopped halfway can't be
  // loaded here.
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "taming_pet_heroes";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Declared outside the block so that the loaded hero outlives the first rig and can be handed to
  // the next two.
  Hero loaded;
  {
    TamingRig rig;
    SessionState& s = rig.S();
    HeroPet saved;
    saved.species = "pony";
    saved.name = "Trueno";
    saved.level = 60;
    ASSERT_TRUE(RestorePet(s.pets.pet, saved, rig.defs.creatureTypes, rig.defs.combat, rig.Near(2.0f), 0.0f));
    // Health is set both in the stats and on the pet so the two agree when the snapshot is taken;
    // 12.5 coming back later shows that the wound is saved.
    s.pets.pet.stats.health = 12.5f;
    s.pets.pet.health = 12.5f;
    s.heroName = "Domadora";
    Hero hero = SnapshotHero(s);
    ASSERT_TRUE(hero.pet.hasPet);
    std::string error;
    ASSERT_TRUE(SaveHero(folder.wstring(), hero, rig.Items(), error)) << error;
    std::vector<std::string> problems;
    ASSERT_EQ(LoadHero(folder.wstring(), "Domadora", rig.Items(), loaded, problems, error), LoadResult::Loaded)
        << error;
  }
  // A fresh rig stands for the next session. The saved hero is placed in s.saving, and the first
  // StepPets turns its pet record into a living pet and clears hasPet, so it isn't brought back
  // twice.
  TamingRig next;
  SessionState& s = next.S();
  s.saving.hero = loaded;
  StepPets(s);
  ASSERT_TRUE(s.pets.pet.present);
  EXPECT_EQ(s.pets.pet.name, "Trueno");
  EXPECT_EQ(s.pets.pet.level, 60);
  EXPECT_FLOAT_EQ(s.pets.pet.health, 12.5f);
  EXPECT_FALSE(s.saving.hero.pet.hasPet);  // taken by the session
  // Two blocks behind a hero looking along +z.
  EXPECT_NEAR(s.pets.pet.body.position.z, s.hero.body.position.z - 2.0f, 0.2f);

  // A species the mods lost stays saved as it was, with one line.
  TamingRig lost;
  lost.S().saving.hero = loaded;
  lost.S().saving.hero.pet.species = "unicorn";
  // Stepped twice on purpose: the lost species is reported once, not every frame, and hasPet stays
  // set so that the record isn't dropped from the hero.
  StepPets(lost.S());
  StepPets(lost.S());
  EXPECT_FALSE(lost.S().pets.pet.present);
  EXPECT_TRUE(lost.S().saving.hero.pet.hasPet);
  ASSERT_EQ(lost.S().problems.size(), 1u);
  EXPECT_EQ(lost.S().problems[0], "Mascota: la especie 'unicorn' ya no existe; se guarda tal cual");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game
