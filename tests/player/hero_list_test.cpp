/*
 * Exercises the listing of saved heroes and the two notices that keep an unplayable hero from
 * being chosen. A test writes hero files with Put into a fresh characters folder, ListHeroes turns
 * that folder into ordered entries, and FirstHeroName, HeroFallenNotice and HeroDamagedNotice then
 * work on those entries. The notices return true when nothing stands in the way and leave their
 * outputs untouched; false comes with a message and the seconds to show it.
 */
#include "player/hero_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "player_items.h"

namespace {

using game::LoadResult;

struct HeroList : ::testing::Test {
  TempFolder folder;
  std::wstring characters;
  game::ItemRegistry items = testitems::Registry();
  void SetUp() override {
    characters = folder / L"characters";
    game::CreateDirectories(characters);
  }
  // ASSERT_TRUE needs a void function and leaves only Put on failure: the test itself goes on with
  // the failure recorded.
  void Put(const std::wstring& leaf, const std::string& text) {
    const std::wstring path = characters + L"\\" + leaf;
    ASSERT_TRUE(game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr));
  }
};

TEST_F(HeroList, MissingOrEmptyFolder) {
  // A folder that does not exist gives an empty list, just like an empty one, and an empty list
  // still yields a usable default name.
  EXPECT_TRUE(game::ListHeroes(folder / L"nada", items).empty());
  EXPECT_TRUE(game::ListHeroes(characters, items).empty());
  EXPECT_EQ(game::FirstHeroName({}), "Jugador");
}

TEST_F(HeroList, LoadedNewestFirstThenTheRest) {
  Put(L"Mayo.json", R"({"name": "Mayo", "lastSaved": "2024-05-01 10:00", "level": 3})");
  Put(L"Junio.json", R"({"name": "Junio", "lastSaved": "2024-06-01 09:00",
      "inventory": [{"slot": 0, "item": "stone", "count": 1}, {"slot": 1, "item": "gem", "count": 2},
                    {"slot": 2, "item": "ore", "count": 3}],
      "equipment": {"helmet": "helmet", "ring_1": "ring"}, "biomes": ["a", "b"], "fallen": true})");
  Put(L"Rota.json", "{");
  Put(L"Nueva.json", R"({"formatVersion": 10})");
  Put(L"SinHora.json", R"({"name": ""})");
  Put(L"Otro.json", R"({"name": "Otra Persona", "lastSaved": "2024-05-01 10:00"})");
  const std::vector<game::HeroEntry> list = game::ListHeroes(characters, items);
  ASSERT_EQ(list.size(), 6u);
  // Loaded heroes come first by lastSaved, newest first, with those lacking a time behind them;
  // refused files close the list. SinHora, whose name is empty, and the refused files show the
  // file's stem, while Otro.json shows the name written inside it.
  const char* order[] = {"Junio", "Mayo", "Otra Persona", "SinHora", "Nueva", "Rota"};
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].name, order[i]) << i;
  // Counts occupied places, not units: three stacks plus two worn pieces make 5, though the stacks
  // alone hold 1 + 2 + 3 = 6 units.
  EXPECT_EQ(list[0].itemCount, 5u);
  EXPECT_EQ(list[0].biomeCount, 2u);
  EXPECT_TRUE(list[0].fallen);
  EXPECT_EQ(list[1].level, 3);
  EXPECT_EQ(list[4].loadResult, LoadResult::Refused);
  EXPECT_EQ(list[4].level, 1);
  EXPECT_EQ(list[5].loadResult, LoadResult::Refused);
  EXPECT_FALSE(list[5].loadError.empty());
  EXPECT_EQ(game::FirstHeroName(list), "Junio");
}

TEST_F(HeroList, AStemTheNameRulesWouldChangeIsNotFound) {
  // Loading goes through the file name made from the hero's name. The rules change "con", so the
  // load looks for another file and finds none, yet the entry stays listed under its stem.
  Put(L"con.json", R"({"name": "con"})");
  const std::vector<game::HeroEntry> list = game::ListHeroes(characters, items);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].loadResult, LoadResult::NoFile);
  EXPECT_EQ(list[0].name, "con");
}

TEST_F(HeroList, FallenNotice) {
  std::vector<game::HeroEntry> list(2);
  list[1].name = "Ana";
  list[1].fallen = true;
  std::string notice = "antes";
  float seconds = 1;
  // Indices -1 and 2 lie outside a list of two, and hero 0 has not fallen: in these cases the
  // notice and the seconds must stay as they were.
  EXPECT_TRUE(game::HeroFallenNotice(list, notice, seconds, -1));
  EXPECT_TRUE(game::HeroFallenNotice(list, notice, seconds, 2));
  EXPECT_TRUE(game::HeroFallenNotice(list, notice, seconds, 0));
  EXPECT_EQ(notice, "antes");
  EXPECT_FALSE(game::HeroFallenNotice(list, notice, seconds, 1));
  EXPECT_EQ(notice, "«Ana» cayó en hardcore: ya no se puede jugar");
  EXPECT_EQ(seconds, 4.0f);
}

// What is not a readable file under a hero file's name (a folder, a FIFO)
// stays on the list as a hero who cannot be opened, with the reason, after
// the readable ones; such a hero may not be played.
TEST_F(HeroList, WhatIsNotAFileIsListedAsADamagedHero) {
  Put(L"Ana.json", R"({"name": "Ana", "lastSaved": "2024-05-01 10:00"})");
  ASSERT_TRUE(game::CreateDirectories(characters + L"\\Carpeta.json\\dentro"));
  // Opening a FIFO for reading blocks until a writer appears, so a listing that opened it like a
  // plain file would hang here.
  ASSERT_EQ(mkfifo(game::NativePath(characters + L"\\Tubo.json").c_str(), 0600), 0);
  const std::vector<game::HeroEntry> list = game::ListHeroes(characters, items);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Ana");
  EXPECT_EQ(game::FirstHeroName(list), "Ana");
  // The order between the two damaged entries is left open; only their place after Ana is fixed.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(list[i].name == "Carpeta" || list[i].name == "Tubo") << list[i].name;
    EXPECT_EQ(list[i].loadResult, LoadResult::Refused) << list[i].name;
    EXPECT_NE(list[i].loadError.find(": no es un archivo de personaje"), std::string::npos) << list[i].loadError;
    std::string notice;
    float seconds = 0;
    EXPECT_FALSE(game::HeroDamagedNotice(list, notice, seconds, static_cast<int32_t>(i)));
    EXPECT_EQ(notice, "No se puede jugar con «" + list[i].name + "»: su archivo está dañado");
    EXPECT_EQ(seconds, 5.0f);
  }
  std::string notice = "antes";
  float seconds = 1;
  for (const int32_t index : {-1, 0, 3}) EXPECT_TRUE(game::HeroDamagedNotice(list, notice, seconds, index)) << index;
  EXPECT_EQ(notice, "antes");
}

}  // namespace
