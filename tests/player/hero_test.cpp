/*
 * Covers the hero file from end to end: saving, loading, repairing bad content, and selecting a
 * hero. Most tests write JSON through LoadText or a hero through SaveHero, load it, and compare
 * the hero, the list of problems and the error. A load has three outcomes: Loaded, possibly with
 * repairs told in problems; Refused, with a reason in error; and NoFile. What a load cannot place
 * is either kept in the hero for the next save or protected by copyFileBeforeSave, which makes
 * SaveHero copy the old file first.
 */
#include "player/hero.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "player_items.h"

namespace {

using namespace testitems;
using game::Hero;
using game::ItemStack;
using game::LoadResult;

bool Put(const std::wstring& path, const std::string& text) {
  return game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
}

// Reads at most 1 << 22 bytes, 4 MiB. The read's own result is not looked at, so callers find out
// by comparing the text.
std::string Get(const std::wstring& path) {
  std::string text;
  game::ReadFileText(path, text, 1 << 22);
  return text;
}

// Python's json module as an independent reader of what the game writes.
void ExpectPythonReads(const std::wstring& path) {
  // A probe with an empty program tells a missing interpreter from a bad file. GTEST_SKIP returns
  // from this helper only: the calling test goes on with its remaining checks, though it is
  // reported as skipped if none of them fails.
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 is not installed: the written file is not checked by a second reader";
  }
  // The path travels as an argument in single quotes, so spaces in it do not split it and it never
  // becomes part of the Python source.
  const std::string cmd =
      "python3 -c 'import json,sys; json.load(open(sys.argv[1], encoding=\"utf-8\"))' '" + game::NativePath(path) + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << game::NativePath(path);
}

struct HeroFile : ::testing::Test {
  TempFolder folder;
  std::wstring characters;
  game::ItemRegistry items = Registry();
  game::RarityRules rules = Rarities();
  std::unique_ptr<Hero> hero = std::make_unique<Hero>();
  std::vector<std::string> problems;
  std::string error;

  // The characters folder is not made here. Tests that save first therefore also check that
  // SaveHero creates it, and those that write files by hand have to create it themselves.
  void SetUp() override {
    characters = folder / L"characters";
    items.rarityRules = &rules;
  }
  // Writes the text where the named hero's file belongs and loads it into a brand new hero, with
  // problems and error emptied, so nothing from an earlier call in the same test can satisfy an
  // expectation. The old hero is destroyed: references into it do not survive the call. It uses
  // EXPECT since ASSERT cannot be used in a function that returns a value.
  LoadResult LoadText(const std::string& text, const std::string& name = "Ana") {
    game::CreateDirectories(characters);
    EXPECT_TRUE(Put(game::HeroFilePath(characters, name), text));
    hero = std::make_unique<Hero>();
    problems.clear();
    error.clear();
    return game::LoadHero(characters, name, items, *hero, problems, error);
  }
};

// Fills the fields with values unlike the defaults, so that one forgotten by the writer or the
// reader shows up as a difference.
std::unique_ptr<Hero> RichHero() {
  auto h = std::make_unique<Hero>();
  h->name = "Ána «la Roja»";
  h->race = "dwarf";
  h->hairColor = 3;
  h->appearance = {3, 0, 7};
  h->inventory.selectedSlot = 4;
  // Has to equal the inventory's selected slot, because that is the one written to the file;
  // different values would not survive the trip.
  h->selectedSlot = 4;
  h->inventory.slots[0] = Stack(kStone, 64);
  h->inventory.slots[4] = Stack(kSword, 1);
  h->inventory.slots[4].level = 7;
  h->inventory.slots[4].rarity = 2;
  h->inventory.slots[4].affix[0] = 3;
  h->inventory.slots[4].roll[0] = 77;
  h->inventory.slots[4].sculpt = "01000001ff000002";
  // 116 is the last valid slot; an entry for slot 117 is rejected as badly written.
  h->inventory.slots[116] = Stack(kOre, 16);
  h->inventory.equipment[0] = Stack(kHelmet, 1);
  h->inventory.equipment[5] = Stack(kRing, 1);
  h->inventory.equipment[5].level = 2;
  h->inventory.equipment[9] = Stack(kBackpack, 1);
  h->level = 42;
  h->xp = 1000000000000000ull;
  h->biomes = {"plains", "volcano"};
  h->skills = {{"dwarf", {{"stone_skin", 3}, {"miner", 1000}}}};
  h->pet = {true, "wolf", "Lobo", 5, 77, 12.5f, 200};
  h->eaten = {"bread"};
  h->difficulty = "hard";
  // The largest 64-bit count. A reader that passed through double would round it to 2^64 and lose
  // the exact value.
  h->journal = {{"kill:wolf", 12}, {"mine:stone", 18446744073709551615ull}};
  // Empty strings in the guide and the achievements come back as they were, unlike those among
  // biomes and eaten, which are dropped.
  h->guide = {{"first_step", ""}, true};
  h->achievements = {"miner", ""};
  h->title = "Minera";
  h->quests = {{"hunt", "wolf", "Lobos", 5, 10, 300, 40, 9, 12}};
  return h;
}

TEST_F(HeroFile, SaveAndLoadGiveTheSameHero) {
  const std::unique_ptr<Hero> saved = RichHero();
  // The file is found by a path built from the name, while the name checked below is the one
  // stored inside the JSON, accents and quotation marks included.
  ASSERT_TRUE(game::SaveHero(characters, *saved, items, error)) << error;
  const std::wstring path = game::HeroFilePath(characters, saved->name);
  ExpectPythonReads(path);
  ASSERT_EQ(game::LoadHero(characters, saved->name, items, *hero, problems, error), LoadResult::Loaded) << error;
  EXPECT_TRUE(problems.empty()) << problems[0];
  const Hero& h = *hero;
  EXPECT_EQ(h.name, saved->name);
  EXPECT_EQ(h.race, saved->race);
  EXPECT_EQ(h.hairColor, saved->hairColor);
  EXPECT_EQ(h.appearance, saved->appearance);
  EXPECT_EQ(h.selectedSlot, 4u);
  EXPECT_EQ(h.inventory.selectedSlot, 4u);
  for (uint32_t i = 0; i < game::kInventorySlots; ++i) {
    EXPECT_TRUE(ItemStack::SameKind(h.inventory.slots[i], saved->inventory.slots[i])) << i;
    EXPECT_EQ(h.inventory.slots[i].count, saved->inventory.slots[i].count) << i;
  }
  for (uint32_t i = 0; i < game::kEquipPositions; ++i) {
    EXPECT_TRUE(ItemStack::SameKind(h.inventory.equipment[i], saved->inventory.equipment[i])) << i;
  }
  EXPECT_EQ(h.level, 42);
  EXPECT_EQ(h.xp, saved->xp);
  EXPECT_EQ(h.biomes, saved->biomes);
  ASSERT_EQ(h.skills.size(), 1u);
  EXPECT_EQ(h.skills[0].ranks.size(), 2u);
  EXPECT_EQ(h.skills[0].ranks[1].rank, 1000u);
  EXPECT_TRUE(h.pet.hasPet);
  EXPECT_EQ(h.pet.name, "Lobo");
  EXPECT_EQ(h.pet.health, 12.5f);
  EXPECT_EQ(h.pet.variant, 200u);
  EXPECT_EQ(h.eaten, saved->eaten);
  EXPECT_EQ(h.difficulty, "hard");
  EXPECT_EQ(h.journal, saved->journal);  // the top u64 survives the file
  EXPECT_EQ(h.guide.done, saved->guide.done);
  EXPECT_TRUE(h.guide.hidden);
  EXPECT_EQ(h.achievements, saved->achievements);
  EXPECT_EQ(h.title, "Minera");
  ASSERT_EQ(h.quests.size(), 1u);
  EXPECT_EQ(h.quests[0].copper, 300u);
  EXPECT_EQ(h.quests[0].day, 12u);
  // lastSaved is the time of writing.
  EXPECT_EQ(DigitShape(h.lastSaved), "#-#-# #:#");
  // DigitShape turns each run of digits into one #, which hides how long the runs are. The length
  // pins that down: 2024-05-01 10:00 has 16 characters.
  EXPECT_EQ(h.lastSaved.size(), 16u);
}

TEST_F(HeroFile, TheListedDifferencesOfARoundTrip) {
  auto saved = std::make_unique<Hero>();
  saved->name = "Bo";
  saved->selectedSlot = 7;  // the inventory's slot is what is written
  saved->inventory.selectedSlot = 2;
  saved->skills = {{"elf", {}}};
  saved->biomes = {"", "plains"};
  saved->eaten = {""};
  // An id past the registered ones has no name to write, so the slot comes back empty.
  saved->inventory.slots[3] = Stack(kCount + 4, 1);  // no longer registered
  // A worn place holds one piece: the count of 5 comes back as 1.
  saved->inventory.equipment[0] = Stack(kHelmet, 5);
  ASSERT_TRUE(game::SaveHero(characters, *saved, items, error)) << error;
  ASSERT_EQ(game::LoadHero(characters, "Bo", items, *hero, problems, error), LoadResult::Loaded);
  EXPECT_EQ(hero->selectedSlot, 2u);
  // A race with no ranks under it leaves nothing behind in the hero that is read.
  EXPECT_TRUE(hero->skills.empty());
  EXPECT_EQ(hero->biomes, std::vector<std::string>{"plains"});
  EXPECT_TRUE(hero->eaten.empty());
  EXPECT_TRUE(hero->inventory.slots[3].IsEmpty());
  EXPECT_EQ(hero->inventory.equipment[0].count, 1);
}

TEST_F(HeroFile, RefusedFilesLeaveTheHeroAlone) {
  struct Case {
    std::string text;
    std::string tail;
  };
  const Case cases[] = {
      {R"({"formatVersion": 10})", ": guardado con una versión más nueva del juego (formato 10)"},
      {R"({"formatVersion": 9.5})", ": guardado con una versión más nueva del juego (formato 9)"},
      {R"({"inventory": {}})", ": 'inventory' debe ser una lista"},
      {R"([1])", ": se esperaba un objeto {...}"},
  };
  for (const Case& c : cases) {
    game::CreateDirectories(characters);
    ASSERT_TRUE(Put(game::HeroFilePath(characters, "Ana"), c.text));
    // Serves as a marker: a refused load must not have written even part of the hero, nor reported
    // problems about content it then turned down.
    hero->name = "antes";
    problems.clear();
    EXPECT_EQ(game::LoadHero(characters, "Ana", items, *hero, problems, error), LoadResult::Refused) << c.text;
    EXPECT_EQ(error, folder.native + "/characters/Ana.json" + c.tail);
    EXPECT_EQ(hero->name, "antes");
    EXPECT_TRUE(problems.empty());
  }
  // NoFile leaves the error text as it was, so a caller has to decide by the result and not by
  // whether the error is empty.
  error = "untouched";
  EXPECT_EQ(game::LoadHero(characters, "Nadie", items, *hero, problems, error), LoadResult::NoFile);
  EXPECT_EQ(error, "untouched");
  // A folder in the file's place is not "no hero yet": playing a new hero
  // would go on as if he never was.
  game::CreateDirectories(characters + L"\\Carpeta.json");
  EXPECT_EQ(game::LoadHero(characters, "Carpeta", items, *hero, problems, error), LoadResult::Refused);
}

TEST_F(HeroFile, ScalarRepairs) {
  // Bad scalars fall back one by one without refusing the file: slot 9 is out of range and becomes
  // 0, level 2.5 is not whole and becomes 1, a negative xp becomes 0. With no appearance list, the
  // hair colour becomes its first entry.
  ASSERT_EQ(LoadText(R"({"hairColor": 3, "selectedSlot": 9, "level": 2.5, "xp": -1})"), LoadResult::Loaded);
  EXPECT_EQ(hero->appearance, std::vector<uint8_t>{3});
  EXPECT_EQ(hero->selectedSlot, 0u);
  EXPECT_EQ(hero->level, 1);
  EXPECT_EQ(hero->xp, 0u);
  EXPECT_EQ(hero->name, "Ana");  // no "name": the asked name
  // An appearance that is present wins over the hair colour even when empty. In the same way a
  // present but empty name is kept, and only a missing one is replaced by the name asked for.
  ASSERT_EQ(LoadText(R"({"hairColor": 3, "appearance": [], "level": 0, "name": ""})"), LoadResult::Loaded);
  EXPECT_TRUE(hero->appearance.empty());
  EXPECT_EQ(hero->level, 1);
  EXPECT_EQ(hero->name, "");
  ASSERT_EQ(LoadText(R"({"appearance": [1, 300, 2.5, "x"]})"), LoadResult::Loaded);
  // Unusable entries turn into 0 instead of being removed, so those after them keep their
  // positions.
  EXPECT_EQ(hero->appearance, (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_TRUE(hero->inventory.slots[0].IsEmpty());  // no "inventory": empty
}

TEST_F(HeroFile, PetQuestsAndJournal) {
  ASSERT_EQ(LoadText(R"({"pet": {"species": "", "name": "x"}})"), LoadResult::Loaded);
  // A pet without a species is no pet at all, whatever else it carries.
  EXPECT_FALSE(hero->pet.hasPet);
  // Too low, too high and not a number end alike: the pet stays and its health becomes -1, not the
  // nearest limit.
  for (const char* health : {"-5", "1e13", "\"3\""}) {
    ASSERT_EQ(LoadText(std::string(R"({"pet": {"species": "cat", "health": )") + health + "}}"), LoadResult::Loaded);
    EXPECT_TRUE(hero->pet.hasPet);
    EXPECT_EQ(hero->pet.health, -1.0f) << health;
  }
  ASSERT_EQ(LoadText(R"({"quests": [
      {"kind": "sing"},
      {"kind": "gather", "count": 0, "level": 1e9, "copper": 1e300, "xp": -4, "day": 1e30},
      {"kind": "explore", "count": 2000000, "level": 7.9, "base": 2.9}]})"),
            LoadResult::Loaded);
  // The unknown kind "sing" is dropped whole, so the second entry in the file is quest 0 here.
  ASSERT_EQ(hero->quests.size(), 2u);
  // A quest asks for at least 1 and at most 1000000, so the count of 0 is raised here and the
  // 2000000 further down is cut.
  EXPECT_EQ(hero->quests[0].count, 1u);
  EXPECT_EQ(hero->quests[0].level, 100000);
  EXPECT_EQ(hero->quests[0].copper, UINT64_MAX);  // clamped, never an undefined conversion
  EXPECT_EQ(hero->quests[0].xp, 0u);
  EXPECT_EQ(hero->quests[0].day, UINT32_MAX);
  EXPECT_EQ(hero->quests[1].count, 1000000u);
  // Fractions in quests are cut, 7.9 to 7 and 2.9 to 2, while the hero's own level falls back to 1
  // when it is not whole.
  EXPECT_EQ(hero->quests[1].level, 7);
  EXPECT_EQ(hero->quests[1].base, 2u);
  ASSERT_EQ(
      LoadText(R"({"journal": {"nocolon": 3, "a:b": -1, "c:d": 2.9, "e:f": 1e300, "c:d": 5, ":": 1, "g:h": "7"}})"),
      LoadResult::Loaded);
  // A key needs a colon, and ":" alone is enough. Negative and text values are dropped rather than
  // set to 0, a value too large is held at the top, and of two equal keys the later one stays.
  EXPECT_EQ(hero->journal, (std::map<std::string, uint64_t>{{"c:d", 5}, {"e:f", UINT64_MAX}, {":", 1}}));
}

TEST_F(HeroFile, InventoryRepairs) {
  ASSERT_EQ(LoadText(R"({"inventory": [
      {"slot": 4, "item": "stone", "count": 3},
      {"slot": 4, "item": "gem", "count": 1},
      {"slot": 5, "item": "dragon_egg", "count": 2},
      {"slot": 5, "item": "gem", "count": 500, "level": -3},
      {"slot": 117, "item": "gem", "count": 1},
      {"slot": 6, "item": "", "count": 1},
      {"slot": 7, "item": "sword", "count": 1, "level": 99, "rarity": "godly"}]})"),
            LoadResult::Loaded);
  // Problems come in the order of the file's entries. The dragon egg does not occupy slot 5, so
  // the gem after it is no duplicate and takes the slot.
  const std::vector<std::string> want = {
      "Personaje: la ranura 4 aparece dos veces; se queda la primera",
      "Personaje: el objeto 'dragon_egg' ya no existe en los mods; se guardan aparte 2 por si vuelve",
      "Personaje: 500 de 'gem' superan su apilado máximo; se recortan a 16",
      "Personaje: una ranura del inventario está mal escrita; se ignora",
      "Personaje: una ranura del inventario está mal escrita; se ignora",
      "Personaje: 'sword' tenía una rareza o propiedad que ya no existe; se quita",
  };
  EXPECT_EQ(problems, want);
  EXPECT_EQ(hero->inventory.slots[4].id, kStone);
  EXPECT_EQ(hero->inventory.slots[5].count, 16);
  // Levels are pulled into range without a message: -3 becomes 0 and 99 becomes 20, and neither
  // appears among the problems.
  EXPECT_EQ(hero->inventory.slots[5].level, 0);
  EXPECT_EQ(hero->inventory.slots[7].level, 20);
  // The dropped duplicate, the units cut from the gems and the lost rarity are no longer in the
  // hero, so the old file has to be copied before it is overwritten.
  EXPECT_TRUE(hero->copyFileBeforeSave);
}

TEST_F(HeroFile, EquipmentRepairs) {
  // Fill the main range but slot 30 so a moved item has one place to go.
  std::string inventory;
  for (int i = 0; i < 36; ++i) {
    if (i == 30) continue;
    inventory += (inventory.empty() ? "" : ",") + std::string("{\"slot\": ") + std::to_string(i) +
                 ", \"item\": \"sword\", \"count\": 1}";
  }
  ASSERT_EQ(LoadText(R"({"inventory": [)" + inventory + R"(], "equipment": {
      "ring_2": "ring", "chest": "ring", "belt": "ring", "tail": "ring", "legs": 5,
      "helmet": {"item": "helmet", "level": 4}, "boots": "boots_of_old"}})"),
            LoadResult::Loaded);
  // The ring from the chest takes slot 30, the only gap in 0 to 35. The one from the belt then
  // finds no room, although the slots from 36 up are empty, and gives two messages: one for
  // leaving its place and one for being held.
  const std::vector<std::string> want = {
      "Personaje: 'ring' ya no va en la ranura 'chest'; se pasa a la mochila",
      "Personaje: 'ring' ya no va en la ranura 'belt'; se pasa a la mochila",
      "Personaje: no cabe en la mochila; se guarda aparte hasta que haya sitio",
      "Personaje: la ranura de equipo 'tail' no existe o está mal escrita; se ignora",
      "Personaje: la ranura de equipo 'legs' no existe o está mal escrita; se ignora",
      "Personaje: el objeto 'boots_of_old' ya no existe en los mods; se guarda aparte por si vuelve",
  };
  EXPECT_EQ(problems, want);
  EXPECT_EQ(hero->inventory.equipment[6].id, kRing);
  EXPECT_EQ(hero->inventory.slots[30].id, kRing);
  // A worn piece may be a bare item id or an object with more fields; the helmet uses the object
  // form to carry its level.
  EXPECT_EQ(hero->inventory.equipment[0].level, 4);
  ASSERT_EQ(hero->held.size(), 1u);  // the second ring had no room: kept, not lost
  EXPECT_EQ(hero->held[0].id, kRing);
}

// Items of a mod that was taken out are kept in the file, not dropped by
// the next save, and come back when the mod does.
TEST_F(HeroFile, UnknownItemsSurviveSavesAndComeBack) {
  ASSERT_EQ(LoadText(R"({"name": "Ana", "inventory": [{"slot": 2, "item": "gem", "count": 3},
      {"slot": 9, "item": "dragon_egg", "count": 2, "level": 1}], "equipment": {"wings": "dragon_wings"}})"),
            LoadResult::Loaded);
  ASSERT_EQ(hero->keptItems.size(), 2u);
  ASSERT_TRUE(game::SaveHero(characters, *hero, items, error)) << error;
  // The second save shows that writing does not use up the kept items: they must still be in the
  // hero, and so in the file, however often it is saved.
  ASSERT_TRUE(game::SaveHero(characters, *hero, items, error)) << error;
  ExpectPythonReads(game::HeroFilePath(characters, "Ana"));

  // The mod comes back: the items return to the backpack.
  game::ItemDef egg;
  egg.id = "dragon_egg";
  egg.maxStack = 5;
  const uint16_t eggId = items.Add(std::move(egg));
  game::ItemDef wings;
  wings.id = "dragon_wings";
  wings.equipSlot = 6;
  const uint16_t wingsId = items.Add(std::move(wings));
  // A separate hero makes sure the items come from the file and not from what the first load left
  // in memory.
  auto back = std::make_unique<Hero>();
  problems.clear();
  ASSERT_EQ(game::LoadHero(characters, "Ana", items, *back, problems, error), LoadResult::Loaded);
  EXPECT_TRUE(back->keptItems.empty());
  EXPECT_EQ(back->inventory.slots[2].id, kGem);
  // Returning items take the first free slots, not their old places: the egg was in slot 9 and
  // goes to 0, the wings were worn and go to 1, and the gem keeps 2. Each return adds one problem,
  // so the player is told.
  EXPECT_EQ(back->inventory.slots[0].id, eggId);
  EXPECT_EQ(back->inventory.slots[0].count, 2);
  EXPECT_EQ(back->inventory.slots[0].level, 1);
  EXPECT_EQ(back->inventory.slots[1].id, wingsId);
  EXPECT_EQ(problems.size(), 2u);
}

// A rarity the rules no longer have cannot be carried by a stack: the first
// save copies the old file aside before writing the hero without it.
TEST_F(HeroFile, LostRaritiesAreCopiedAsideBeforeTheSave) {
  const std::string text = R"({"inventory": [{"slot": 0, "item": "sword", "count": 1, "rarity": "mythic"}]})";
  ASSERT_EQ(LoadText(text), LoadResult::Loaded);
  ASSERT_TRUE(hero->copyFileBeforeSave);
  ASSERT_TRUE(game::SaveHero(characters, *hero, items, error)) << error;
  const auto files = game::ListFiles(characters, L"*");
  ASSERT_EQ(files.size(), 2u);
  // The listing's order is not relied on: whichever file is not the hero's own is the copy.
  const std::wstring copy = files[0] == game::HeroFilePath(characters, "Ana") ? files[1] : files[0];
  // The cut keeps the separator at the front, and the digits of the copy's name differ from run to
  // run, so only their shape is compared.
  EXPECT_EQ(DigitShape(game::WideToUtf8(copy.substr(characters.size()))), "\\Ana.json.copia-#-#");
  EXPECT_EQ(Get(copy), text);
}

// Whatever a read drops or cuts from the bag (a slot out of range, a slot
// twice, a count over the stack's limit) is kept in a copy made before the
// first save writes the hero without it.
TEST_F(HeroFile, WhatTheReadDropsIsCopiedAsideBeforeTheSave) {
  const char* cases[] = {
      R"({"inventory": [{"slot": 500, "item": "sword", "count": 1}]})",
      R"({"inventory": [{"slot": 0, "item": "sword", "count": 1}, {"slot": 0, "item": "gem", "count": 3}]})",
      R"({"inventory": [{"slot": 0, "item": "sword", "count": 40}]})",
  };
  for (const char* text : cases) {
    ASSERT_EQ(LoadText(text), LoadResult::Loaded) << text;
    EXPECT_TRUE(hero->copyFileBeforeSave) << text;
    ASSERT_TRUE(game::SaveHero(characters, *hero, items, error)) << error;
    int copies = 0;
    for (const std::wstring& f : game::ListFiles(characters, L"*")) {
      if (f != game::HeroFilePath(characters, "Ana")) {
        // Adds 1 only when the copy holds exactly the original text. Deleting it, matching or not,
        // lets the next case count its own copy alone.
        copies += Get(f) == text;
        game::DeleteFile(f);
      }
    }
    EXPECT_EQ(copies, 1) << text;
  }
}

// Something else where the hero file or the heroes' folder should be is
// refused with its reason, never taken for a hero not made yet.
TEST_F(HeroFile, AFolderInTheHeroFilesPlaceIsRefusedNotANewHero) {
  game::CreateDirectories(game::HeroFilePath(characters, "Ana") + L"\\x");
  EXPECT_EQ(game::LoadHero(characters, "Ana", items, *hero, problems, error), LoadResult::Refused);
  EXPECT_NE(error.find("no es un archivo de personaje"), std::string::npos) << error;
  std::string removeError;
  ASSERT_TRUE(game::RemoveDirectoryTree(game::NativePath(characters), removeError)) << removeError;
  // Now a plain file takes the place of the whole folder. The hero's file cannot exist beneath it,
  // but that must not pass for a hero who was never made.
  ASSERT_TRUE(game::WriteFileBytes(characters, "x", 1, true, false, nullptr));
  EXPECT_EQ(game::LoadHero(characters, "Ana", items, *hero, problems, error), LoadResult::Refused);
  EXPECT_NE(error.find("la carpeta de personajes no es una carpeta"), std::string::npos) << error;
  game::DeleteFile(characters);
  // Once the obstacle is gone, a missing folder is the ordinary first start and gives NoFile.
  EXPECT_EQ(game::LoadHero(characters, "Ana", items, *hero, problems, error), LoadResult::NoFile);
}

TEST_F(HeroFile, HeldStacksAreWrittenAndReadBack) {
  hero->name = "Ana";
  hero->held = {Stack(kGem, 7), Stack(kSword, 1)};
  hero->held[1].rarity = 1;
  ASSERT_TRUE(game::SaveHero(characters, *hero, items, error)) << error;
  auto back = std::make_unique<Hero>();
  ASSERT_EQ(game::LoadHero(characters, "Ana", items, *back, problems, error), LoadResult::Loaded);
  // Held stacks come back as held although the bag is empty: loading does not move them into it,
  // unlike kept items whose mod has returned.
  ASSERT_EQ(back->held.size(), 2u);
  EXPECT_EQ(back->held[0].count, 7);
  EXPECT_EQ(back->held[1].rarity, 1);
}

TEST_F(HeroFile, SaveFailures) {
  hero->name = "Ana";
  ASSERT_TRUE(Put(folder / L"archivo", "x"));
  // A file squatting on the folder's name: the write of the file fails.
  EXPECT_FALSE(game::SaveHero(folder / L"archivo", *hero, items, error));
  // rfind with position 0 tests only the start of the message, leaving the path and any cause
  // after it open.
  EXPECT_EQ(error.rfind("no se pudo crear ", 0), 0u) << error;
  ASSERT_TRUE(Put(folder / L"f", "x"));
  // Here the parent is a file, so the folder itself cannot be made and the message names the
  // folder rather than the hero's file.
  EXPECT_FALSE(game::SaveHero(folder / L"f\\characters", *hero, items, error));
  EXPECT_EQ(error, "no se pudo crear " + folder.native + "/f/characters");
  // Names that sanitise alike share a file; an empty name is "sin_nombre".
  EXPECT_EQ(game::HeroFilePath(L"C", "a/b"), game::HeroFilePath(L"C", "a:b"));
  EXPECT_EQ(game::HeroFilePath(L"C", ""), L"C\\sin_nombre.json");
}

TEST_F(HeroFile, SelectHero) {
  ASSERT_EQ(LoadText(R"({"name": "Ana", "race": "elf", "level": 9})"), LoadResult::Loaded);
  game::HeroSelection s;
  s.charactersFolder = characters;
  s.items = &items;
  game::SelectHero(s, "Ana");
  EXPECT_EQ(s.hero.level, 9);
  // Changed in memory only, while the file still says 9. If selecting Ana again reloaded her, the
  // level would jump back and unsaved progress would be lost.
  s.hero.level = 3;
  game::SelectHero(s, "Ana");  // already selected: nothing happens
  EXPECT_EQ(s.hero.level, 3);
  ASSERT_TRUE(Put(game::HeroFilePath(characters, "Rota"), "{"));
  // A refused load leaves its hero untouched, so selection has to start from a fresh one.
  // Otherwise Rota would inherit Ana's race and her level of 3 instead of being a human of level 1
  // under the chosen name.
  game::SelectHero(s, "Rota");
  EXPECT_EQ(s.hero.name, "Rota");
  EXPECT_EQ(s.hero.race, "human");
  EXPECT_EQ(s.hero.level, 1);
}

}  // namespace
