/*
 * Fills a temporary save folder with hero and world files, some of them damaged, and checks the
 * exact Spanish lines the main menu shows for them. The doors of SessionDoors are set by
 * FillHeroDoors and FillSavedWorldDoors, so both run before a door is called. What a door returns
 * then goes through HeroLine or WorldsLine, and that text is compared.
 */
#include <gtest/gtest.h>

#include "app/services.h"
#include "app/shell.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "persist/saved_world_doors.h"
#include "player/hero_doors.h"
#include "screens/menu_loop.h"

namespace {

// Makes the parent folder first, so a world's own folder needs no separate step in the test.
bool Put(const std::wstring& path, const std::string& text) {
  game::CreateDirectories(game::ParentDirectory(path));
  return game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
}

// A save folder with heroes and worlds, one damaged of each: the start-up
// doors give the main menu its real lines.
TEST(StartupDoors, TheMainMenuShowsTheRealHeroAndWorlds) {
  TempFolder t;
  const std::wstring characters = game::CharactersFolder(t.wide);
  const std::wstring saves = game::SavesFolder(t.wide);
  ASSERT_TRUE(Put(characters + L"\\Ana.json", R"({"name": "Ana", "level": 12, "lastSaved": "2024-06-01 09:00"})"));
  ASSERT_TRUE(Put(characters + L"\\Bruno.json", R"({"name": "Bruno", "level": 3, "lastSaved": "2024-05-01 09:00"})"));
  ASSERT_TRUE(Put(characters + L"\\Roto.json", "{ no es json"));
  ASSERT_TRUE(
      Put(saves + L"\\Valle\\world.json", R"({"name": "El Valle", "seed": 1, "lastSaved": "2024-06-02 10:00"})"));
  ASSERT_TRUE(Put(saves + L"\\Costa\\world.json", R"({"name": "Costa", "seed": 2, "lastSaved": "2024-05-02 10:00"})"));
  ASSERT_TRUE(Put(saves + L"\\Dañado\\world.json", "{"));
  game::CreateDirectories(saves + L"\\SinMundo");

  game::SessionDoors doors;
  game::FillHeroDoors(doors);
  game::FillSavedWorldDoors(doors);
  game::ItemContent content;
  game::AppContext app;
  app.itemContent = &content;

  const std::string hero = doors.firstHeroName(characters, app);
  EXPECT_EQ(hero, "Ana");
  EXPECT_EQ(game::HeroLine(doors.loadHero(characters, hero, app), hero), "Ana (Nv. 12)");
  // A hero whose file does not parse still gets a line: the bare name, with no level.
  EXPECT_EQ(game::HeroLine(doors.loadHero(characters, "Roto", app), "Roto"), "Roto");
  // Valle, Costa and the damaged Dañado make three; SinMundo has no world.json and is not counted.
  // El Valle's date, 2024-06-02, is later than Costa's 2024-05-02.
  EXPECT_EQ(game::WorldsLine(doors.listSavedWorlds(saves)), "3 mundos · el último: El Valle");

  ASSERT_TRUE(Put(characters + L"\\Ana.json", R"({"name": "Ana", "level": 12, "fallen": true})"));
  EXPECT_EQ(game::HeroLine(doors.loadHero(characters, "Ana", app), "Ana"), "Ana (Nv. 12, caído)");

  // No heroes and no worlds yet.
  TempFolder empty;
  EXPECT_EQ(doors.firstHeroName(game::CharactersFolder(empty.wide), app), "Jugador");
  EXPECT_EQ(game::WorldsLine(doors.listSavedWorlds(game::SavesFolder(empty.wide))),
            "Aún no hay mundos: crea el primero");
}

}  // namespace
