/*
 * Exercises reading, writing and listing saved worlds against real files in a temporary folder. In
 * the WorldFolder fixture, Read puts a given text into world.json and hands it to ReadWorldInfo,
 * so a case is one JSON string and its outcome lands in the shared info and error. SaveWorld and
 * CreateWorld are checked by reading back what they left on disk, and the last test fixes the
 * order in which ListSavedWorlds returns good and damaged worlds.
 */
#include "persist/world_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/files.h"
#include "core/hash.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "persist/saved_worlds.h"
#include "persist/world_save.h"

namespace {

using game::LoadResult;
using game::WorldInfo;

bool WorldInfoPut(const std::wstring& path, const std::string& text) {
  return game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
}

std::string WorldInfoGet(const std::wstring& path) {
  std::string text;
  game::ReadFileText(path, text, 1 << 20);
  return text;
}

struct WorldFolder : ::testing::Test {
  TempFolder t;
  std::wstring world;
  WorldInfo info;
  std::string error;
  void SetUp() override {
    world = t / L"mundo";
    game::CreateDirectories(world);
  }
  // Reads the text into a fresh info whose name is set to "antes". A refused read must leave that
  // name alone, while a loaded one replaces it, with "Mundo" when the file gives no usable name.
  LoadResult Read(const std::string& text) {
    EXPECT_TRUE(WorldInfoPut(world + L"\\world.json", text));
    info = WorldInfo();
    info.name = "antes";
    error.clear();
    return game::ReadWorldInfo(world, info, error);
  }
};

// Blanks around the text are trimmed first. What remains is the seed itself if it is a decimal
// number that fits 32 bits, and is hashed with Fnv1a32 if not; blanks alone give no seed.
TEST(SeedText, Table) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t seed;
  };
  // 4294967295 is the largest 32-bit value and is taken as a number. 4294967296 is one more, so
  // its digits are hashed instead of wrapping round to 0.
  const Case cases[] = {
      {" 12345\t", true, 12345},
      {"0042", true, 42},
      {"4294967295", true, 4294967295u},
      {"4294967296", true, game::Fnv1a32("4294967296")},
      {"12345678901", true, game::Fnv1a32("12345678901")},
      {"-5", true, game::Fnv1a32("-5")},
      {" 12a ", true, game::Fnv1a32("12a")},
      {"", false, 0},
      {" \t ", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t seed = 7;
    EXPECT_EQ(game::ParseSeedText(c.text, seed), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(seed, c.seed) << c.text;
    }
  }
  // Two draws in a row differ (clock and process).
  EXPECT_NE(game::MakeRandomSeed(), game::MakeRandomSeed());
}

// A whole seed from 0 to 4294967295 is required, unlike the members in MembersTakeTheirDefaults,
// which fall back to a value.
TEST_F(WorldFolder, SeedsAndVersions) {
  const std::string tail = ": falta la semilla o no es un entero de 32 bits";
  for (const char* bad : {R"({})", R"({"seed": -1})", R"({"seed": 4294967296})", R"({"seed": 12.5})"}) {
    EXPECT_EQ(Read(bad), LoadResult::Refused) << bad;
    EXPECT_EQ(error, t.native + "/mundo/world.json" + tail);
    EXPECT_EQ(info.name, "antes");
  }
  EXPECT_EQ(Read(R"({"seed": 4294967295})"), LoadResult::Loaded);
  EXPECT_EQ(info.seed, 4294967295u);
  EXPECT_EQ(info.name, "Mundo");
  // This text has no seed either, yet the message is about the version: a newer format is reported
  // before the missing seed.
  EXPECT_EQ(Read(R"({"formatVersion": 2})"), LoadResult::Refused);
  EXPECT_NE(error.find("versión más nueva del juego (formato 2)"), std::string::npos);
  EXPECT_EQ(game::ReadWorldInfo(t / L"nada", info, error), LoadResult::NoFile);
  // A folder in world.json's place is not "no world": it is told.
  game::CreateDirectories(t / L"carpeta\\world.json");
  EXPECT_EQ(game::ReadWorldInfo(t / L"carpeta", info, error), LoadResult::Refused);
  EXPECT_EQ(error, "world.json no es un archivo (una carpeta u otra cosa ocupa su sitio)");
}

// A member of the wrong type or out of range does not refuse the world; it takes its default and
// the rest still loads. Here 24 is past the end of the day, numbers stand where a string and a
// boolean belong, and 1e10 is more than 32 bits can hold.
TEST_F(WorldFolder, MembersTakeTheirDefaults) {
  ASSERT_EQ(Read(R"({"seed": 1, "timeOfDay": 24, "playSeconds": -3, "name": 5, "creative": 1, "day": 1e10})"),
            LoadResult::Loaded);
  EXPECT_EQ(info.timeOfDay, 7.5f);
  EXPECT_EQ(info.playSeconds, 0.0);
  EXPECT_EQ(info.name, "Mundo");
  EXPECT_FALSE(info.creative);
  EXPECT_EQ(info.day, 0u);
  // 23.999999999 is inside the day as a double, but the nearest float is 24.0, so the range has to
  // hold after narrowing.
  for (const char* t : {"-1", "\"3\"", "23.999999999"}) {
    ASSERT_EQ(Read(std::string(R"({"seed": 1, "timeOfDay": )") + t + "}"), LoadResult::Loaded);
    EXPECT_EQ(info.timeOfDay, 7.5f) << t;
  }
  // Zero and the empty string are valid values, not signs of a missing member, so they are kept.
  ASSERT_EQ(Read(R"({"seed": 1, "timeOfDay": 0, "name": "", "creative": true, "cheats": true})"), LoadResult::Loaded);
  EXPECT_EQ(info.timeOfDay, 0.0f);
  EXPECT_EQ(info.name, "");
  EXPECT_TRUE(info.creative);
  EXPECT_TRUE(info.cheats);
}

TEST_F(WorldFolder, UniquesAndDungeons) {
  ASSERT_EQ(Read(R"({"seed": 1,
    "uniquesSlain": [{"id": ""}, {"id": "ogro", "regionX": 2000000, "regionZ": -4, "day": 9}, 3],
    "dungeonsCleared": [
      {"key": "00000000000000ff", "rooms": [1, 2, 70000, 3.5, "4"]},
      {"key": "0xff", "rooms": [1]}, {"key": "", "rooms": [1]}, {"key": "ff ", "rooms": [1]},
      {"key": "fffffffffffffffff", "rooms": [1]}, {"key": "0000000000000000000001", "rooms": [2]},
      {"key": "a", "rooms": [70000]}, {"key": "b", "rooms": 1}]})"),
            LoadResult::Loaded);
  // The empty id and the bare 3 are dropped, while ogro stays: its region X is out of range and
  // becomes 0, its Z and day are kept.
  ASSERT_EQ(info.uniquesSlain.size(), 1u);
  EXPECT_EQ(info.uniquesSlain[0].regionX, 0);
  EXPECT_EQ(info.uniquesSlain[0].regionZ, -4);
  EXPECT_EQ(info.uniquesSlain[0].day, 9u);
  // Eight dungeons go in and two come out. A key must be bare hexadecimal that fits 64 bits, which
  // rules out the prefix, the empty key, the trailing blank and the overlong row of f's. Key a has
  // no valid room left and b has no array of rooms.
  ASSERT_EQ(info.dungeonsCleared.size(), 2u);
  EXPECT_EQ(info.dungeonsCleared[0].key, 255u);
  EXPECT_EQ(info.dungeonsCleared[0].rooms, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(info.dungeonsCleared[1].key, 1u);  // leading zeros are allowed
}

TEST_F(WorldFolder, WhatIsWritten) {
  WorldInfo w;
  w.name = "Valle";
  w.seed = 42;
  w.generatorVersion = 21;
  w.timeOfDay = 13.25f;
  // JSON has no infinity, so this must come out as a plain 0.
  w.playSeconds = std::numeric_limits<double>::infinity();
  w.day = 3;
  w.dungeonsCleared = {{1, {}}, {0xabc, {4, 2}}};
  w.uniquesSlain = {{"ogro", -2, 5, 1}};
  game::EditLog log;
  log.Set(1, 1, 1, 1);
  log.Set(2, 1, 1, 1);
  log.Set(100, 1, 1, 1);
  const std::string text = game::WriteWorldInfoJson(w, log);
  const std::string want =
      "{\n"
      "  \"formatVersion\": 1,\n"
      "  \"name\": \"Valle\",\n"
      "  \"seed\": 42,\n"
      "  \"generatorVersion\": 21,\n"
      "  \"creative\": false,\n"
      "  \"day\": 3,\n"
      "  \"uniquesSlain\": [\n"
      "    { \"id\": \"ogro\", \"regionX\": -2, \"regionZ\": 5, \"day\": 1 }\n"
      "  ],\n"
      "  \"dungeonsCleared\": [\n"
      "    { \"key\": \"0000000000000abc\", \"rooms\": [4, 2] }\n"
      "  ],\n"
      "  \"timeOfDay\": 13.25,\n"
      "  \"playSeconds\": 0,\n"
      "  \"lastSaved\": \"#-#-# #:#\",\n"
      "  \"edits\": 3\n"
      "}\n";
  // DigitShape folds digits into #, so the clock in lastSaved cannot break the comparison. It
  // folds the other numbers too; RoundTrip compares the values of seed, time and day.
  EXPECT_EQ(DigitShape(text), DigitShape(want));
  // Only rooms-less dungeons: an empty array.
  w.dungeonsCleared = {{1, {}}};
  EXPECT_NE(game::WriteWorldInfoJson(w, log).find("\"dungeonsCleared\": []"), std::string::npos);
}

TEST_F(WorldFolder, RoundTrip) {
  WorldInfo w;
  w.name = "Ñandú \"grande\"";
  w.seed = 4000000000u;
  w.seedText = " semilla\t";
  w.generatorVersion = 22;
  // This is the last float below 24. Written with six significant digits it would become 24.0000,
  // which is out of range, and would be read back as 7.5.
  w.timeOfDay = 23.999998f;
  w.playSeconds = 12345.678;
  w.creative = true;
  w.day = 77;
  w.uniquesSlain = {{"a", 1, 2, 3}};
  // The key travels as hexadecimal text, so all 64 bits survive; a double would round UINT64_MAX.
  w.dungeonsCleared = {{UINT64_MAX, {0, 65535}}};
  w.minDifficulty = "hard";
  w.cheats = true;
  std::string error;
  ASSERT_TRUE(game::SaveWorld(world, w, game::EditLog(), error)) << error;
  EXPECT_TRUE(game::IsDirectory(world + L"\\regions"));
  WorldInfo r;
  ASSERT_EQ(game::ReadWorldInfo(world, r, error), LoadResult::Loaded) << error;
  EXPECT_EQ(r.name, w.name);
  EXPECT_EQ(r.seed, w.seed);
  EXPECT_EQ(r.seedText, w.seedText);
  EXPECT_EQ(r.generatorVersion, 22u);
  EXPECT_EQ(r.timeOfDay, w.timeOfDay);
  EXPECT_EQ(r.playSeconds, w.playSeconds);
  EXPECT_TRUE(r.creative);
  EXPECT_EQ(r.day, 77u);
  EXPECT_EQ(r.uniquesSlain[0].day, 3u);
  EXPECT_EQ(r.dungeonsCleared[0].key, UINT64_MAX);
  EXPECT_EQ(r.dungeonsCleared[0].rooms, w.dungeonsCleared[0].rooms);
  EXPECT_EQ(r.minDifficulty, "hard");
  EXPECT_TRUE(r.cheats);
  EXPECT_EQ(DigitShape(r.lastSaved), "#-#-# #:#");
}

// A taken folder name gets the first free number from 2 up, and the name inside world.json gets
// the same suffix.
TEST_F(WorldFolder, CreateWorldNamesTheFolderOnce) {
  const std::wstring saves = t / L"saves";
  game::CreateDirectories(saves + L"\\Mundo");
  WorldInfo w;
  w.name = "Mundo";
  std::wstring folder;
  ASSERT_TRUE(game::CreateWorld(saves, w, folder, error)) << error;
  EXPECT_EQ(folder, saves + L"\\Mundo (2)");
  WorldInfo r;
  ASSERT_EQ(game::ReadWorldInfo(folder, r, error), LoadResult::Loaded);
  EXPECT_EQ(r.name, "Mundo (2)");
  EXPECT_TRUE(game::IsDirectory(folder + L"\\regions"));

  game::CreateDirectories(saves + L"\\a_b");
  // A slash cannot stand in a Windows file name, so the folder gets an underscore while the stored
  // name keeps the slash. The clash is found on the folder, so a/b becomes a/b (2) though no world
  // has that name.
  w.name = "a/b";
  ASSERT_TRUE(game::CreateWorld(saves, w, folder, error));
  EXPECT_EQ(folder, saves + L"\\a_b (2)");
  ASSERT_EQ(game::ReadWorldInfo(folder, r, error), LoadResult::Loaded);
  EXPECT_EQ(r.name, "a/b (2)");

  w.name = "";
  ASSERT_TRUE(game::CreateWorld(saves, w, folder, error));
  EXPECT_EQ(folder, saves + L"\\sin_nombre");
  ASSERT_EQ(game::ReadWorldInfo(folder, r, error), LoadResult::Loaded);
  EXPECT_EQ(r.name, "");

  // A regular file takes a name just like a folder.
  ASSERT_TRUE(WorldInfoPut(saves + L"\\Mundo (3)", "x"));
  EXPECT_EQ(game::MakeUniqueSaveFolder(saves, "Mundo"), saves + L"\\Mundo (4)");
  ASSERT_TRUE(WorldInfoPut(t / L"archivo", "x"));
  w.name = "X";
  // The saves path is itself a regular file, so no folder can be made under it. The call fails but
  // still reports the folder it tried.
  EXPECT_FALSE(game::CreateWorld(t / L"archivo", w, folder, error));
  EXPECT_EQ(folder, t / L"archivo\\X");
}

TEST_F(WorldFolder, SaveWorldStopsAtTheFirstFailure) {
  game::EditLog log;
  log.Set(0, 1, 0, 1);            // region (0, 0)
  log.Set(16 * 32, 1, 0, 1);      // region (1, 0)
  log.Set(2 * 16 * 32, 1, 0, 1);  // region (2, 0)
  WorldInfo w;
  w.name = "v1";
  ASSERT_TRUE(game::SaveWorld(world, w, log, error)) << error;
  const std::wstring regions = world + L"\\regions\\";
  const std::string oldWorld = WorldInfoGet(world + L"\\world.json");
  std::string old[3];
  for (int r = 0; r < 3; ++r) old[r] = WorldInfoGet(regions + L"r." + std::to_wstring(r) + L".0.bin");
  // Make region 1's file unreplaceable: a folder squats on its temporary name.
  game::CreateDirectories(regions + L"r.1.0.bin.tmp\\x");
  // Each region gets a new edit, so a file that is written again differs from its old bytes.
  for (int r = 0; r < 3; ++r) log.Set(r * 16 * 32, 2, 0, 9);
  w.name = "v2";
  EXPECT_FALSE(game::SaveWorld(world, w, log, error));
  EXPECT_NE(error.find("r.1.0.bin"), std::string::npos) << error;
  int changed = 0;
  for (int r = 0; r < 3; ++r) changed += WorldInfoGet(regions + L"r." + std::to_wstring(r) + L".0.bin") != old[r];
  // The order in which regions are written is left open: with region 1 stuck, none, one or both of
  // the others may already be new. The old world.json must stay in any case, so it has to be
  // written after the regions.
  EXPECT_LE(changed, 2);
  EXPECT_NE(WorldInfoGet(regions + L"r.1.0.bin"), "");
  EXPECT_EQ(WorldInfoGet(regions + L"r.1.0.bin"), old[1]);
  EXPECT_EQ(WorldInfoGet(world + L"\\world.json"), oldWorld);
}

// A damaged region file that could not be moved aside when the world was
// opened is never written over.
TEST_F(WorldFolder, ADamagedRegionLeftInPlaceIsNotOverwritten) {
  const std::wstring regions = world + L"\\regions";
  game::CreateDirectories(regions);
  ASSERT_TRUE(WorldInfoPut(regions + L"\\r.0.0.bin", "dañado"));
  // Lists the damaged files still in their place. SaveWorld takes a path off the list once it has
  // moved that file aside.
  std::vector<std::wstring> kept = {regions + L"\\r.0.0.bin"};
  game::EditLog log;
  log.Set(0, 1, 0, 1);
  WorldInfo w;
  ASSERT_TRUE(game::SaveWorld(world, w, log, error, &kept)) << error;
  EXPECT_TRUE(kept.empty());  // moved aside now, then written
  int aside = 0;
  for (const std::wstring& p : game::ListFiles(regions, L"*")) {
    aside += game::WideToUtf8(p).find(".damaged-") != std::string::npos && WorldInfoGet(p) == "dañado";
  }
  EXPECT_EQ(aside, 1);
}

TEST(SavedWorlds, ReadableNewestFirstDamagedAfter) {
  TempFolder t;
  const std::wstring saves = t / L"saves";
  struct World {
    const wchar_t* folder;
    const char* text;
  };
  const World worlds[] = {
      {L"Alpha", R"({"name": "A", "seed": 1, "lastSaved": "2024-05-01 10:00"})"},
      {L"Beta", R"({"name": "B", "seed": 1, "lastSaved": "2024-06-01 09:30"})"},
      {L"Gamma", R"({"name": "G"})"},
      {L"Delta", nullptr},
      {L"Mundo", R"({"name": "M", "seed": 1, "lastSaved": "2024-05-01 10:00"})"},
      {L"Mundo (2)", R"({"name": "M2", "seed": 1, "lastSaved": "2024-05-01 10:00"})"},
      {L"aaa", R"({"name": "a", "seed": 1, "lastSaved": "2024-05-01 10:00"})"},
      {L"Sin", R"({"name": "S", "seed": 1})"},
      {L"Epsilon", "{"},
  };
  for (const World& w : worlds) {
    game::CreateDirectories(saves + L"\\" + w.folder);
    if (w.text != nullptr) {
      ASSERT_TRUE(WorldInfoPut(saves + L"\\" + w.folder + L"\\world.json", w.text));
    }
  }
  game::CreateDirectories(saves + L"\\Carpeta\\world.json");
  std::vector<game::SavedWorldEntry> list;
  game::ListSavedWorlds(list, saves);
  // A world.json that is a folder leaves its world listed, as damaged.
  const char* order[] = {"B", "A", "M", "M2", "a", "S", "Carpeta", "Epsilon", "Gamma"};
  // Five good worlds have a date: B is newest, and the four that share one follow in
  // case-sensitive order, capitals before a. S has no date and comes after them. The refused ones
  // close the list by folder name, so Gamma is shown as such though its file says G. Delta has no
  // world.json and is not listed.
  ASSERT_EQ(list.size(), std::size(order));
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].DisplayName(), order[i]) << i;
  EXPECT_EQ(list[6].status, LoadResult::Refused);
  EXPECT_EQ(list[7].status, LoadResult::Refused);
  EXPECT_FALSE(list[7].error.empty());
  EXPECT_EQ(list[8].info.timeOfDay, 7.5f);
  EXPECT_TRUE(game::ListSavedWorlds(list, t / L"nada").empty());
}

}  // namespace
