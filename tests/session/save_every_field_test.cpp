// Every field the game saves comes back: a hero (his pet included, fallen
// in hardcore) and a world with every saved field set away from its
// default are read by a session, saved by it, read again by the next one,
// and compared field by field at each step. Each record is unpacked whole
// (a structured binding of all its members), so a field added to a record
// without a line here does not compile, and a field the writer or the
// session forgets fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"
#include "persist/boats_file.h"
#include "persist/players_file.h"
#include "persist/water_file.h"
#include "persist/world_map.h"
#include "persist/world_save.h"
#include "saving_session.h"
#include "session/support/save_game.h"
#include "world/keys.h"

namespace {

using namespace game;

using test::SaveFolder;
using test::SavingSession;
using test::ShippedItems;

// An id the shipped items lack fails here by its own name, because the lookup is then expected to
// give an index at or past Count(). EXPECT lets the test go on, so later failures about the same
// stack are only echoes of this one.
uint16_t Item(const char* id) {
  const uint32_t at = ShippedItems().items.FindById(id);
  EXPECT_LT(at, ShippedItems().items.Count()) << id;
  return static_cast<uint16_t>(at);
}

// Sets only the id and the count; level, rarity, affixes, rolls and sculpt keep ItemStack's
// defaults until the caller changes them.
ItemStack Stack(const char* id, uint16_t count) {
  ItemStack s;
  s.id = Item(id);
  s.count = count;
  return s;
}

// The checks are EXPECTs, so one run lists each field that differs. Affixes and rolls go entry by
// entry, and the message then tells which of the five was lost. `where` is the path built up by
// the callers, such as "read by the first session slot 3".
void ExpectSameStack(const ItemStack& a, const ItemStack& b, const std::string& where) {
  const auto& [id, count, level, rarity, affix, roll, sculpt] = a;
  EXPECT_EQ(id, b.id) << where;
  EXPECT_EQ(count, b.count) << where;
  EXPECT_EQ(level, b.level) << where;
  EXPECT_EQ(rarity, b.rarity) << where;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(affix[i], b.affix[i]) << where << " affix " << i;
    EXPECT_EQ(roll[i], b.roll[i]) << where << " roll " << i;
  }
  EXPECT_EQ(sculpt, b.sculpt) << where;
}

void ExpectSameStacks(const std::vector<ItemStack>& a, const std::vector<ItemStack>& b, const std::string& where) {
  // The sizes must agree before b[i] is read, or the loop could run past the end of `b`. An ASSERT
  // in a helper leaves only that helper: the caller goes on with its next field.
  ASSERT_EQ(a.size(), b.size()) << where;
  for (std::size_t i = 0; i < a.size(); ++i) ExpectSameStack(a[i], b[i], where + "[" + std::to_string(i) + "]");
}

void ExpectSameInventory(const Inventory& a, const Inventory& b, const std::string& where) {
  // backpackSlots, pouchSlots and pouchAccepted follow from what is worn and
  // the mods: compared, they say the worn items came back.
  const auto& [slots, equipment, selectedSlot, backpackSlots, pouchSlots, pouchAccepted] = a;
  // Slots are compared by position, so a stack that came back in another slot fails twice, once
  // where it was and once where it landed.
  for (uint32_t i = 0; i < kInventorySlots; ++i)
    ExpectSameStack(slots[i], b.slots[i], where + " slot " + std::to_string(i));
  // kEquipmentSlotNames is indexed by equip position and needs a name for each of the
  // kEquipPositions.
  for (uint32_t i = 0; i < kEquipPositions; ++i) {
    ExpectSameStack(equipment[i], b.equipment[i], where + " equipment " + kEquipmentSlotNames[i]);
  }
  EXPECT_EQ(selectedSlot, b.selectedSlot) << where;
  EXPECT_EQ(backpackSlots, b.backpackSlots) << where;
  EXPECT_EQ(pouchSlots, b.pouchSlots) << where;
  EXPECT_EQ(pouchAccepted, b.pouchAccepted) << where;
}

// Health is compared exactly. That holds as long as nothing heals or hurts the pet while the
// session runs, and 15.5 has an exact binary form, so rounding adds no noise.
void ExpectSamePet(const HeroPet& a, const HeroPet& b, const std::string& where) {
  const auto& [hasPet, species, name, level, xp, health, variant, riding] = a;
  EXPECT_EQ(hasPet, b.hasPet) << where;
  EXPECT_EQ(species, b.species) << where;
  EXPECT_EQ(name, b.name) << where;
  EXPECT_EQ(level, b.level) << where;
  EXPECT_EQ(xp, b.xp) << where;
  EXPECT_EQ(health, b.health) << where;
  EXPECT_EQ(variant, b.variant) << where;
  EXPECT_EQ(riding, b.riding) << where;
}

// `day` and `base` belong to the quest itself and are compared exactly; neither follows the clock
// of the running world.
void ExpectSameQuest(const HeroQuest& a, const HeroQuest& b, const std::string& where) {
  const auto& [kind, target, name, count, level, copper, xp, base, day] = a;
  EXPECT_EQ(kind, b.kind) << where;
  EXPECT_EQ(target, b.target) << where;
  EXPECT_EQ(name, b.name) << where;
  EXPECT_EQ(count, b.count) << where;
  EXPECT_EQ(level, b.level) << where;
  EXPECT_EQ(copper, b.copper) << where;
  EXPECT_EQ(xp, b.xp) << where;
  EXPECT_EQ(base, b.base) << where;
  EXPECT_EQ(day, b.day) << where;
}

// Trees and ranks are matched by position and not looked up by name, so their order has to survive
// the trip as well as their contents.
void ExpectSameSkills(const std::vector<HeroSkillTree>& a, const std::vector<HeroSkillTree>& b,
                      const std::string& where) {
  ASSERT_EQ(a.size(), b.size()) << where;
  for (std::size_t t = 0; t < a.size(); ++t) {
    const auto& [tree, ranks] = a[t];
    EXPECT_EQ(tree, b[t].tree) << where;
    ASSERT_EQ(ranks.size(), b[t].ranks.size()) << where << " " << tree;
    for (std::size_t r = 0; r < ranks.size(); ++r) {
      const auto& [node, rank] = ranks[r];
      EXPECT_EQ(node, b[t].ranks[r].node) << where << " " << tree;
      EXPECT_EQ(rank, b[t].ranks[r].rank) << where << " " << node;
    }
  }
}

// `b` as read back: its lastSaved is the time of the save that wrote it, and
// the copy-before-save flag belongs to one reading.
void ExpectSameHero(const Hero& a, const Hero& b, const std::string& where) {
  // A structured binding takes members by position, whatever names are written here. The names
  // must follow the order in which Hero declares them: two members of one type swapped there would
  // still compile and pair the wrong fields.
  const auto& [name, race, hairColor, appearance, selectedSlot, inventory, level, xp, biomes, skills, pet, eaten,
               difficulty, fallen, journal, guide, achievements, title, quests, lastSaved, held, keptItems,
               copyFileBeforeSave] = a;
  EXPECT_EQ(name, b.name) << where;
  EXPECT_EQ(race, b.race) << where;
  EXPECT_EQ(hairColor, b.hairColor) << where;
  EXPECT_EQ(appearance, b.appearance) << where;
  // The chosen slot is stored both in the hero and in his inventory. This line checks the first,
  // ExpectSameInventory the second.
  EXPECT_EQ(selectedSlot, b.selectedSlot) << where;
  ExpectSameInventory(inventory, b.inventory, where);
  EXPECT_EQ(level, b.level) << where;
  EXPECT_EQ(xp, b.xp) << where;
  EXPECT_EQ(biomes, b.biomes) << where;
  ExpectSameSkills(skills, b.skills, where);
  ExpectSamePet(pet, b.pet, where + " pet");
  EXPECT_EQ(eaten, b.eaten) << where;
  EXPECT_EQ(difficulty, b.difficulty) << where;
  EXPECT_EQ(fallen, b.fallen) << where;
  EXPECT_EQ(journal, b.journal) << where;
  // The guide is unpacked in its own right, so a member added to it breaks the build here, just as
  // one added to Hero does above.
  const auto& [done, hidden] = guide;
  EXPECT_EQ(done, b.guide.done) << where;
  EXPECT_EQ(hidden, b.guide.hidden) << where;
  EXPECT_EQ(achievements, b.achievements) << where;
  EXPECT_EQ(title, b.title) << where;
  ASSERT_EQ(quests.size(), b.quests.size()) << where;
  for (std::size_t i = 0; i < quests.size(); ++i) ExpectSameQuest(quests[i], b.quests[i], where + " quest");
  // The stamp differs from save to save, so only its length is checked: an empty one fails. The
  // older stamp serves the message alone.
  EXPECT_EQ(b.lastSaved.size(), 16u) << where << ": " << b.lastSaved << " after " << lastSaved;
  ExpectSameStacks(held, b.held, where + " held");
  ASSERT_EQ(keptItems.size(), b.keptItems.size()) << where;
  // Kept items are raw JSON, compared as written text. A lost member, a changed number or a value
  // of another type shows up in the failure message.
  for (std::size_t i = 0; i < keptItems.size(); ++i) {
    EXPECT_EQ(data::WriteJson(keptItems[i]), data::WriteJson(b.keptItems[i])) << where << " kept " << i;
  }
  // Fails only if both readings raise the flag. One of the two may ask for a copy, but not one
  // before a save and again the one after it.
  EXPECT_FALSE(copyFileBeforeSave && b.copyFileBeforeSave) << where;
}

// Most fields must match exactly; the two that move while a session runs, timeOfDay and
// playSeconds, have a tolerance. `day` has none, so a test must not start so late that the clock
// turns over to a new day.
void ExpectSameWorldInfo(const WorldInfo& a, const WorldInfo& b, const std::string& where) {
  const auto& [name, seed, seedText, generatorVersion, timeOfDay, playSeconds, lastSaved, creative, day, uniquesSlain,
               dungeonsCleared, minDifficulty, cheats] = a;
  EXPECT_EQ(name, b.name) << where;
  EXPECT_EQ(seed, b.seed) << where;
  EXPECT_EQ(seedText, b.seedText) << where;
  EXPECT_EQ(generatorVersion, b.generatorVersion) << where;
  EXPECT_NEAR(timeOfDay, b.timeOfDay, 0.05f) << where;     // the clock runs a few frames
  EXPECT_NEAR(playSeconds, b.playSeconds, 60.0) << where;  // and play time grows
  // The check above allows 60 seconds either way. This one forbids going backwards: 3600.5 read
  // back as 3590 is near enough but still fails here.
  EXPECT_GE(b.playSeconds, playSeconds) << where;
  EXPECT_EQ(b.lastSaved.size(), 16u) << where << ": " << b.lastSaved << " after " << lastSaved;
  EXPECT_EQ(creative, b.creative) << where;
  EXPECT_EQ(day, b.day) << where;
  ASSERT_EQ(uniquesSlain.size(), b.uniquesSlain.size()) << where;
  for (std::size_t i = 0; i < uniquesSlain.size(); ++i) {
    // The last member is called `day` in the record. It is bound as slainDay so as not to hide the
    // world's own day bound above.
    const auto& [id, regionX, regionZ, slainDay] = uniquesSlain[i];
    EXPECT_EQ(id, b.uniquesSlain[i].id) << where;
    EXPECT_EQ(regionX, b.uniquesSlain[i].regionX) << where;
    EXPECT_EQ(regionZ, b.uniquesSlain[i].regionZ) << where;
    EXPECT_EQ(slainDay, b.uniquesSlain[i].day) << where;
  }
  ASSERT_EQ(dungeonsCleared.size(), b.dungeonsCleared.size()) << where;
  for (std::size_t i = 0; i < dungeonsCleared.size(); ++i) {
    const auto& [key, rooms] = dungeonsCleared[i];
    EXPECT_EQ(key, b.dungeonsCleared[i].key) << where;
    EXPECT_EQ(rooms, b.dungeonsCleared[i].rooms) << where;
  }
  EXPECT_EQ(minDifficulty, b.minDifficulty) << where;
  EXPECT_EQ(cheats, b.cheats) << where;
}

void ExpectSamePlayer(const PlayerWorldState& a, const PlayerWorldState& b, const std::string& where) {
  const auto& [position, yaw, pitch, discovered, hasBed, bed, bounties] = a;
  // One loop serves both arrays, as each has three coordinates. The bed is a fixed place and must
  // match exactly, while the hero may settle a little.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(position[i], b.position[i], 0.5f) << where << " position " << i;  // the hero stands a few frames
    EXPECT_EQ(bed[i], b.bed[i]) << where << " bed " << i;
  }
  // Yaw and pitch are exact because nothing in these sessions turns the camera.
  EXPECT_EQ(yaw, b.yaw) << where;
  EXPECT_EQ(pitch, b.pitch) << where;
  EXPECT_EQ(discovered, b.discovered) << where;
  EXPECT_EQ(hasBed, b.hasBed) << where;
  ASSERT_EQ(bounties.size(), b.bounties.size()) << where;
  for (std::size_t i = 0; i < bounties.size(); ++i) {
    const auto& [unique, level, day, done] = bounties[i];
    EXPECT_EQ(unique, b.bounties[i].unique) << where;
    EXPECT_EQ(level, b.bounties[i].level) << where;
    EXPECT_EQ(day, b.bounties[i].day) << where;
    EXPECT_EQ(done, b.bounties[i].done) << where;
  }
}

// Positions are exact, without the tolerance the hero gets: the boat is kept aside as it was read
// and does not move with the waves or the physics.
void ExpectSameBoats(const std::vector<BoatRecord>& a, const std::vector<BoatRecord>& b, const std::string& where) {
  ASSERT_EQ(a.size(), b.size()) << where;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& [type, x, y, z, yaw, cargo, rider, riderSeat] = a[i];
    EXPECT_EQ(type, b[i].type) << where;
    EXPECT_EQ(x, b[i].x) << where;
    EXPECT_EQ(y, b[i].y) << where;
    EXPECT_EQ(z, b[i].z) << where;
    EXPECT_EQ(yaw, b[i].yaw) << where;
    ExpectSameStacks(cargo, b[i].cargo, where + " cargo");
    EXPECT_EQ(rider, b[i].rider) << where;
    EXPECT_EQ(riderSeat, b[i].riderSeat) << where;
  }
}

// Every tile of `a` is in `b` alike (the hero explores more around him).
void ExpectSameMap(const WorldMap& a, const WorldMap& b, const std::string& where) {
  ASSERT_LE(a.tiles.size(), b.tiles.size()) << where;
  for (const auto& [key, tile] : a.tiles) {
    const auto found = b.tiles.find(key);
    // Leaves the helper before `found` is followed, since the end iterator points at no tile.
    ASSERT_NE(found, b.tiles.end()) << where;
    EXPECT_TRUE(tile.pixels == found->second.pixels) << where;
  }
  // Exploring adds tiles but no markers, so here the count and the order must be the same.
  ASSERT_EQ(a.markers.size(), b.markers.size()) << where;
  for (std::size_t i = 0; i < a.markers.size(); ++i) {
    const auto& [kind, x, z, label, flag] = a.markers[i];
    EXPECT_EQ(kind, b.markers[i].kind) << where;
    EXPECT_EQ(x, b.markers[i].x) << where;
    EXPECT_EQ(z, b.markers[i].z) << where;
    EXPECT_EQ(label, b.markers[i].label) << where;
    EXPECT_EQ(flag, b.markers[i].flag) << where;
  }
}

// A hero with every saved field away from its default; he fell in hardcore.
Hero RichHero() {
  Hero h;
  h.name = "Jugador";
  h.race = "elf";
  h.hairColor = 5;
  h.appearance = {2, 1, 3};
  // Written in both places where a selected slot is stored, with one value, since ExpectSameHero
  // compares each of them.
  h.selectedSlot = 3;
  h.inventory.selectedSlot = 3;
  h.inventory.slots[0] = Stack("stone_sword", 1);
  h.inventory.slots[0].level = 3;
  h.inventory.slots[0].sculpt = "01000001ff000002";
  h.inventory.slots[3] = Stack("bronze_sword", 1);
  h.inventory.slots[3].rarity = 1;
  h.inventory.slots[3].affix[0] = 1;
  h.inventory.slots[3].roll[0] = 200;
  h.inventory.slots[7] = Stack("dirt", 40);
  // Every other slot of the hand's row and the bags taken, so the stack he
  // held finds no room and stays held.
  for (uint32_t i = 0; i < kMainSlots; ++i) {
    // IsEmpty spares the slots filled above, so this loop has to run after them. No slot holds
    // bread either; with one, the two held loaves would have a stack to join.
    if (h.inventory.slots[i].IsEmpty()) h.inventory.slots[i] = Stack("wooden_sword", 1);
  }
  // The test replaces only pouchAccepted in the hero it expects. What is worn here must therefore
  // leave backpackSlots and pouchSlots at the values a new Inventory has.
  h.inventory.equipment[0] = Stack("bronze_helmet", 1);
  h.inventory.equipment[5] = Stack("copper_ring", 1);
  h.level = 12;
  h.xp = 345;
  // Where he stands is savanna: already found, so the session adds nothing.
  h.biomes = {"plains", "forest", "savanna", "tierra_perdida"};
  h.skills = {{"elf", {{"elf_flecha", 2}}}};
  h.pet = {true, "wolf", "Lobo", 4, 90, 15.5f, 3};
  h.eaten = {"bread"};
  h.difficulty = "hardcore";
  h.fallen = true;
  h.journal = {{"kill:wolf", 3}, {"mine:stone", 250}};
  h.guide = {{"first_step"}, true};
  h.achievements = {"miner"};
  h.title = "Minera";
  // In member order: kind, target, name, count 5, level 10, copper 300, xp 40, base 9, day 12. The
  // numbers all differ, so two fields swapped by the writer cannot pass unnoticed.
  h.quests = {{"hunt", "wolf", "Lobos", 5, 10, 300, 40, 9, 12}};
  h.held = {Stack("bread", 2)};
  data::JsonValue kept;
  data::JsonError error;
  // An item whose mod is gone has no index in the registry and cannot be an ItemStack. It is
  // carried as the JSON it was read from, and "dragon_egg" must stay out of the shipped items for
  // that to happen.
  EXPECT_TRUE(data::ParseJson(R"({"slot": 20, "item": "dragon_egg", "count": 2})", kept, error));
  h.keptItems = {kept};
  return h;
}

// Values are picked to expose losses: timeOfDay 15.25 and playSeconds 3600.5 have fractions a
// whole number would drop, and both have an exact binary form.
WorldInfo RichWorld() {
  WorldInfo w;
  w.name = "Valle Guardado";
  w.seed = 1337;
  w.seedText = "valle";
  w.generatorVersion = kCurrentGeneratorVersion;
  w.timeOfDay = 15.25f;
  w.playSeconds = 3600.5;
  w.creative = true;
  w.day = 9;
  w.uniquesSlain = {{"troll", 2, -3, 8}};
  // The key is 5 * 2^32 + 7 = 21474836487. Cut to 32 bits it would come back as 7 and fail.
  w.dungeonsCleared = {{0x0000000500000007ull, {3, 1}}};
  w.minDifficulty = "hard";
  w.cheats = true;
  return w;
}

// Negative coordinates and a negative pitch catch a lost sign. The first discovered key,
// 4294967298, needs more than 32 bits.
PlayerWorldState RichPlayer() {
  PlayerWorldState p;
  p.position[0] = 8.5f;
  p.position[1] = 90.0f;
  p.position[2] = -4.5f;
  p.yaw = 1.25f;
  p.pitch = -0.5f;
  p.discovered = {0x0000000100000002ull, 7};
  p.hasBed = true;
  p.bed[0] = 3;
  p.bed[1] = 64;
  p.bed[2] = -2;
  p.bounties = {{"troll", 14, 6, true}};
  return p;
}

std::vector<BoatRecord> RichBoats() {
  BoatRecord b;
  b.type = "rowboat";  // far from the hero, where no column is loaded
  b.x = 2000.5f;
  b.y = 61.0f;
  b.z = -3000.25f;
  b.yaw = 0.75f;
  // The empty stack in front is on purpose part of the cargo: a writer that skipped it would give
  // one stack instead of two, and the dirt would move to another place in the hold.
  b.cargo = {ItemStack(), Stack("dirt", 12)};
  return {b};
}

WorldMap RichMap() {
  WorldMap m;
  MapTile tile;
  tile.pixels[17] = MapPixel{3, 70, 0};
  tile.pixels[200] = MapPixel{8, 60, 5};
  m.tiles[MakeColumnKey(90, -120)] = tile;  // far from the hero, who explores around him
  // The label has characters outside ASCII, so the map file must keep the text's bytes whole. Kind
  // 2, x 40, z -30 and a set flag follow the member order.
  m.markers = {{2, 40, -30, "Cueva «honda»", true}};
  return m;
}

// The item of a mod taken out is kept in the hero file; this session reads
// no vehicle definitions, so the boat is kept aside as it came. Nothing else
// is said.
void ExpectOnlyWhatIsKeptAsideIsSaid(const std::vector<std::string>& problems) {
  // A problem passes if it contains either phrase; anything else becomes a failure with its own
  // text. An empty list passes too, so this does not demand that the two notices are given.
  for (const std::string& p : problems) {
    if (p.find("'dragon_egg' ya no existe") == std::string::npos &&
        p.find("Vehículos: 'rowboat' ya no existe") == std::string::npos)
      ADD_FAILURE() << p;
  }
}

// The files are first written directly by the persist functions, so the first session is checked
// against known values and not against its own output. Its snapshots then become the expectation
// for the second session, which reads what the first one saved. A field lost in reading fails with
// "read by the first session", one lost in saving with "saved and read again".
TEST(SaveEveryField, AHeroAndAWorldComeBackWholeThroughTwoSessions) {
  SaveFolder folder;
  const ItemRegistry& items = ShippedItems().items;
  std::string error;
  const Hero hero = RichHero();
  ASSERT_TRUE(SaveHero(CharactersFolder(folder.base.wide), hero, items, error)) << error;
  const WorldInfo world = RichWorld();
  ASSERT_TRUE(SaveWorld(folder.world, world, EditLog(), error)) << error;
  const PlayerWorldState player = RichPlayer();
  // The entry is stored under the hero's name, so this must be the name RichHero gives, or the
  // session would find no saved place for him.
  ASSERT_TRUE(SavePlayersJson(folder.world, "Jugador", player, error)) << error;
  const std::vector<BoatRecord> boats = RichBoats();
  const std::string boatsText = WriteBoatsJson(boats, items);
  ASSERT_TRUE(
      WriteFileBytes(folder.world + L"\\boats.json", boatsText.data(), boatsText.size(), false, false, nullptr));
  const WorldMap map = RichMap();
  const std::vector<uint8_t> mapBytes = WriteMapFile(map);
  ASSERT_TRUE(WriteFileBytes(folder.world + L"\\map.bin", mapBytes.data(), mapBytes.size(), false, false, nullptr));
  WaterState water;
  // Water is compared exactly after both sessions, so this cell has to keep its level while they
  // run.
  water.levels[MakeWaterCellKey(5, 63, -6)] = 4;
  ASSERT_TRUE(SaveWater(water, folder.world + L"\\agua.bin", error)) << error;

  Hero firstHero;
  WorldSnapshot firstWorld;
  {
    // The inner scope ends the first session before the second opens the same folder. The
    // snapshots are declared outside it because they are needed afterwards.
    SavingSession first(folder);
    first.Start();
    SessionState& s = first.State();
    ExpectOnlyWhatIsKeptAsideIsSaid(s.problems);
    // Taken before Close, so they hold what the session had in memory and owe nothing to the files
    // it writes on closing.
    firstHero = SnapshotHero(s);
    firstWorld = SnapshotWorld(s);
    // Which items the pouch takes comes from the mods, never from the file.
    Hero expected = hero;
    expected.inventory.pouchAccepted = firstHero.inventory.pouchAccepted;
    ExpectSameHero(expected, firstHero, "read by the first session");
    ExpectSameWorldInfo(world, firstWorld.info, "read by the first session");
    ExpectSamePlayer(player, firstWorld.player, "read by the first session");
    ExpectSameBoats(boats, firstWorld.boats, "read by the first session");
    ExpectSameMap(map, s.saving.map, "read by the first session");
    EXPECT_EQ(s.world.water.levels, water.levels);
    first.Close();
  }
  SavingSession second(folder);
  second.Start();
  SessionState& s = second.State();
  ExpectOnlyWhatIsKeptAsideIsSaid(s.problems);
  ExpectSameHero(firstHero, SnapshotHero(s), "saved and read again");
  const WorldSnapshot secondWorld = SnapshotWorld(s);
  ExpectSameWorldInfo(firstWorld.info, secondWorld.info, "saved and read again");
  ExpectSamePlayer(firstWorld.player, secondWorld.player, "saved and read again");
  ExpectSameBoats(firstWorld.boats, secondWorld.boats, "saved and read again");
  // Compared with the original map again, as tiles explored by the first session may have been
  // added: the planted tile and marker must outlive two readings and a save.
  ExpectSameMap(map, s.saving.map, "saved and read again");
  EXPECT_EQ(s.world.water.levels, water.levels);
  second.Close();
}

}  // namespace
