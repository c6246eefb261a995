// Sessions that save into a real folder and start again from it: what one
// session did, the next one finds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/temp_folder.h"
#include "app/shell.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/json.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "persist/world_info.h"
#include "persist/world_save.h"
#include "player/hero.h"
#include "player/inventory.h"
#include "player/player_rules.h"
#include "session/frame/key_actions.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "saving_session.h"
#include "session_rig.h"
#include "world/blocks.h"

namespace {

using namespace game;

using test::SaveFolder;
using test::SavingSession;
using test::ShippedItems;

uint64_t EditsInWorldJson(const std::wstring& world) {
  data::JsonValue root;
  std::string error;
  EXPECT_TRUE(data::ReadJsonObjectFile(world + L"\\world.json", root, error)) << error;
  const data::JsonValue* edits = root.Find("edits");
  return edits != nullptr && edits->IsNumber() ? static_cast<uint64_t>(edits->number) : 0;
}

bool HasProblemStartingWith(const SessionState& s, const std::string& prefix) {
  for (const std::string& p : s.problems) {
    if (p.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// A block placed and one dug out, the hero's place, his bed and his bags: all of it
// is there when the next session starts from the same folders.
TEST(SessionSaves, WhatOneSessionDidTheNextFinds) {
  SaveFolder folder;
  Vector3 left;
  int32_t bx = 0, by = 0, bz = 0, dy = 0;
  Inventory bags;
  {
    SavingSession first(folder);
    first.Start();
    SessionState& s = first.State();
    EXPECT_FALSE(s.hero.hasSavedPlayer);
    EXPECT_TRUE(s.problems.empty()) << s.problems.front();
    // A new hero starts with the kit.
    const ItemRegistry& items = ShippedItems().items;
    const uint32_t pickaxe = items.FindById("wooden_pickaxe");
    ASSERT_NE(pickaxe & 0xFFFF, 0xFFFFu);
    bool hasPickaxe = false;
    for (const ItemStack& stack : s.inventory.slots) hasPickaxe |= stack.id == pickaxe && stack.count == 1;
    EXPECT_TRUE(hasPickaxe);

    const Vector3 p = s.hero.body.position;
    bx = static_cast<int32_t>(std::floor(p.x)) + 2;
    bz = static_cast<int32_t>(std::floor(p.z));
    by = static_cast<int32_t>(std::floor(p.y)) + 3;
    dy = first.TheWorld().SurfaceHeight(bx - 4, bz) - 1;
    ASSERT_NE(first.TheWorld().GetBlock(bx - 4, dy, bz), block::kAir);
    first.TheWorld().EditBlock(bx, by, bz, block::kStone, first.rig.device);
    first.TheWorld().EditBlock(bx - 4, dy, bz, block::kAir, first.rig.device);
    ASSERT_EQ(AddItem(s.inventory, static_cast<uint16_t>(items.FindById("cobblestone")), 5, items), 0u);
    bags = s.inventory;
    s.experience.level = 4;
    s.experience.xp = 17;
    s.respawn.hasBed = true;
    s.respawn.bedCell = Vector3i{bx, by - 3, bz + 1};
    s.hero.body.position = Vector3{p.x + 1.25f, p.y + 0.5f, p.z - 0.75f};
    left = s.hero.body.position;
    first.Close();
  }
  EXPECT_TRUE(IsRegularFile(folder.HeroFile()));
  EXPECT_TRUE(IsRegularFile(folder.world + L"\\players.json"));
  EXPECT_EQ(EditsInWorldJson(folder.world), 2u);

  SavingSession second(folder);
  second.Start();
  SessionState& s = second.State();
  EXPECT_TRUE(s.problems.empty()) << s.problems.front();
  EXPECT_TRUE(s.hero.hasSavedPlayer);
  EXPECT_EQ(s.world.info.name, "Valle Guardado");
  EXPECT_EQ(second.TheWorld().GetBlock(bx, by, bz), block::kStone);
  EXPECT_EQ(second.TheWorld().GetBlock(bx - 4, dy, bz), block::kAir);
  // He arrives where he left, not at the spawn; the frames since only let
  // him settle.
  EXPECT_NEAR(s.hero.body.position.x, left.x, 1e-4);
  EXPECT_NEAR(s.hero.body.position.z, left.z, 1e-4);
  EXPECT_EQ(s.experience.level, 4);
  EXPECT_EQ(s.experience.xp, 17u);
  EXPECT_TRUE(s.respawn.hasBed);
  EXPECT_EQ(s.respawn.bedCell, (Vector3i{bx, by - 3, bz + 1}));
  for (uint32_t i = 0; i < kInventorySlots; ++i) {
    EXPECT_EQ(s.inventory.slots[i].id, bags.slots[i].id) << "slot " << i;
    EXPECT_EQ(s.inventory.slots[i].count, bags.slots[i].count) << "slot " << i;
  }
  second.Close();
  EXPECT_EQ(EditsInWorldJson(folder.world), 2u);
}

// A hero file that cannot be read is reported, the session plays a new hero
// with the kit, and no save writes over the file.
TEST(SessionSaves, AnUnreadableHeroFileIsReportedAndNeverWrittenOver) {
  SaveFolder folder;
  const std::string broken = "{\"name\": \"Jugador\", \"inventory\": [";
  ASSERT_TRUE(CreateDirectories(CharactersFolder(folder.base.wide)));
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(folder.HeroFile(), broken.data(), broken.size(), error)) << error;

  SavingSession session(folder);
  session.Start();
  SessionState& s = session.State();
  EXPECT_TRUE(HasProblemStartingWith(s, "Personaje: no se pudo abrir «Jugador»: "))
      << (s.problems.empty() ? "" : s.problems.front());
  EXPECT_NE(s.problems.front().find(". No se guardará encima; empiezas con el kit inicial"), std::string::npos);
  EXPECT_FALSE(s.save.hero);
  EXPECT_NE(s.inventory.slots[0].id, kNoItem);  // the kit
  session.rig.presses.push_back(session.rig.settings.settings.keys[keyslot::kSave]);
  ASSERT_TRUE(session.rig.Frame());
  session.Close();

  std::string after;
  ASSERT_TRUE(ReadFileText(folder.HeroFile(), after));
  EXPECT_EQ(after, broken);
  // The world was saved all the same.
  EXPECT_TRUE(IsRegularFile(folder.world + L"\\players.json"));
}

// A players.json written by a newer game is told at the start and left as it
// is by every save, while the hero and the rest of the world are saved.
TEST(SessionSaves, ANewerGamesPlayersFileIsToldAndNeverWrittenOver) {
  SaveFolder folder;
  const std::wstring path = folder.world + L"\\players.json";
  const std::string newer =
      R"({"formatVersion": 3, "players": {"Jugador": {"position": [5, 90, 5]}, "Otro": {"sitio": "lejos"}}})";
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(path, newer.data(), newer.size(), error)) << error;

  SavingSession session(folder);
  session.Start();
  SessionState& s = session.State();
  EXPECT_TRUE(HasProblemStartingWith(
      s, folder.base.native + "/saves/Valle Guardado/players.json: guardado con una versión más nueva del juego "
                              "(formato 3); no se escribe encima"))
      << (s.problems.empty() ? "" : s.problems.front());
  EXPECT_FALSE(s.save.players);
  EXPECT_FALSE(s.hero.hasSavedPlayer);
  session.rig.presses.push_back(session.rig.settings.settings.keys[keyslot::kSave]);
  ASSERT_TRUE(session.rig.Frame());
  EXPECT_TRUE(s.saving.failure.empty()) << s.saving.failure;
  session.Close();

  std::string after;
  ASSERT_TRUE(ReadFileText(path, after));
  EXPECT_EQ(after, newer);
  EXPECT_TRUE(ListFiles(folder.world, L"players.json.*").empty());
  EXPECT_TRUE(IsRegularFile(folder.HeroFile()));
}

// A world of an older terrain generator plays with a word on it and is
// saved as usual, keeping the version it was made with.
TEST(SessionSaves, AnOlderGeneratorsWorldIsSaidAndSavedAsUsual) {
  SaveFolder folder;
  WorldInfo old;
  std::string error;
  ASSERT_EQ(ReadWorldInfo(folder.world, old, error), LoadResult::Loaded) << error;
  old.generatorVersion = 21;
  ASSERT_TRUE(SaveWorld(folder.world, old, EditLog{}, error)) << error;
  SavingSession session(folder);
  session.Start();
  SessionState& s = session.State();
  ASSERT_EQ(s.problems.size(), 1u);
  EXPECT_EQ(
      s.problems[0],
      "Mundo: se creó con la versión 21 del generador de terreno y ahora es la 22; lo construido puede no encajar "
      "con el terreno nuevo");
  session.Close();
  WorldInfo after;
  ASSERT_EQ(ReadWorldInfo(folder.world, after, error), LoadResult::Loaded) << error;
  EXPECT_EQ(after.generatorVersion, 21u);
  EXPECT_GT(after.playSeconds, 0.0);
}

// --no-save reads no hero and no world file, and writes none.
TEST(SessionSaves, NoSaveTouchesNoFile) {
  SaveFolder folder;
  SavingSession session(folder);
  session.rig.app.noSave = true;
  session.Start();
  SessionState& s = session.State();
  EXPECT_EQ(s.world.info.name, "Mundo de prueba");
  EXPECT_FALSE(s.world.loaded);
  session.Close();
  EXPECT_FALSE(IsRegularFile(folder.HeroFile()));
  EXPECT_FALSE(IsRegularFile(folder.world + L"\\players.json"));
}

}  // namespace

namespace {

void WriteModsFile(const TempFolder& mods, const std::string& relative, const std::string& text) {
  const std::string path = mods.native + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

}  // namespace

// The mods' day length, swimming and climbing reach the session; a broken
// file is reported and leaves the built-in values.
TEST(SessionRules, TheModsDayAndMovementReachTheSession) {
  TempFolder mods;
  WriteModsFile(mods, "world/time.json", R"({"dayMinutes": 10})");
  WriteModsFile(mods, "player/movement.json",
                R"({"swimming": {"speed": 6, "underwaterView": 20}, "climbing": {"speed": 5, "fall": 3}})");
  WriteModsFile(mods, "player/vitals.json", "{ roto");
  Shell shell;
  shell.modsFolder = mods.wide;
  SessionRig rig{false};
  rig.app.shell = &shell;
  SetUpSession(*rig.state);
  const SessionState& s = *rig.state;
  EXPECT_FLOAT_EQ(s.clock.dayLength, 600.0f);
  EXPECT_FLOAT_EQ(s.hero.body.swimSpeed, 6.0f);
  EXPECT_FLOAT_EQ(s.hero.body.underwaterView, 20.0f);
  EXPECT_FLOAT_EQ(s.hero.body.climbSpeed, 5.0f);
  EXPECT_FLOAT_EQ(s.hero.body.climbFall, 3.0f);
  EXPECT_FLOAT_EQ(s.vitalsRules.sprintCost, VitalsRules{}.sprintCost);
  bool vitalsReported = false;
  for (const std::string& p : s.problems) vitalsReported = vitalsReported || p.find("vitals.json") != std::string::npos;
  EXPECT_TRUE(vitalsReported);
}
