/*
 * Runs SaveGame on a small live session in a temporary folder and checks which files it writes,
 * what they hold and what the player is told. Tests change the state through the references in
 * Session, save, and then look at the disk with Files, Get and Contents or with the game's own
 * loaders. Some put a folder, a FIFO or a link where a file belongs; others fork a child that is
 * killed while saving, and the parent reads what is left. After a kill at a file boundary,
 * FinishInterruptedSaves has to run before the files are read, as it does at a start. The boundary
 * tests share two global counters with the hook they install.
 */
#include "session/support/save_game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/files.h"
#include "core/log.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/save_batch.h"
#include "core/set_aside.h"
#include "core/temp_folder.h"
#include "log_lines.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "session/session_state.h"
#include "vehicles/vehicle_net.h"
#include "world/world_fixture.h"
#include "persist/furniture_file.h"
#include "persist/region_file.h"
#include "persist/water_file.h"
#include "persist/world_map.h"
#include "player/hero.h"
#include "world/keys.h"
#include "world/world.h"
#include "worldgen/biomes.h"

namespace {

using game::LoadResult;

bool Put(const std::wstring& path, const std::string& text) {
  return game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
}

std::string Get(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  if (!game::ReadFileBytes(path, bytes, 1 << 24)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

// The order fixes the item indexes the tests write as bare numbers: stone 0, sword 1, chest 2.
// Only stone stacks, up to 99; a sword or a chest fills a slot alone. Add new items at the end.
game::ItemRegistry Items() {
  game::ItemRegistry reg;
  for (const char* id : {"stone", "sword", "chest"}) {
    game::ItemDef d;
    d.id = id;
    d.maxStack = std::string(id) == "stone" ? 99 : 1;
    reg.Add(std::move(d));
  }
  return reg;
}

// The live state of a small session, as a save reads it.
struct Session {
  // Members are built in this order and destroyed in reverse. MakeState needs content, defs, app
  // and start, and the references below need `state`, so none of them can move up. The temporary
  // folder comes first and so outlives the session that works in it.
  TempFolder t;
  game::ItemContent content;
  game::CreatureDefs defs;
  game::AppContext app;
  game::GameStart start;
  std::unique_ptr<game::SessionState> state = MakeState();
  game::SessionState& live = *state;
  game::ItemRegistry& items = content.items;
  game::Hero* loaded = &live.saving.hero;
  game::Inventory* inventory = &live.inventory;
  game::ItemStack& held = live.inventoryScreen.heldStack;
  int32_t& level = live.experience.level;
  uint64_t& xp = live.experience.xp;
  uint8_t& difficulty = live.saving.difficulty;
  bool& fallen = live.flags.heroFallen;
  uint64_t& biomes = live.saving.discoveredBiomes;
  std::vector<std::string>& keptBiomes = live.saving.unlistedBiomes;
  game::SkillRanks& skillRanks = live.heroStats.skillRanks;
  std::vector<game::SkillTree>& trees = defs.skillTrees;
  std::vector<game::HeroSkillTree>& keptSkills = live.saving.unknownSkills;
  game::WorldMap& map = live.saving.map;
  game::WorldInfo& info = live.world.info;
  game::WorldClock& clock = live.clock;
  double& played = live.saving.playSecondsAtStart;
  game::Vector3& position = live.hero.body.position;
  game::EditLog& edits = live.world.world->edits.log;
  game::ObjectIndex& objects = live.world.world->placed.objects;
  game::CropMap& crops = live.world.world->placed.crops;
  game::WaterState& water = live.world.water;
  std::vector<game::CropDef>& cropDefs = defs.farming.crops;
  game::KeptWorldEntries& kept = live.saving.kept;
  std::string& notice = live.statusText;
  float& noticeSeconds = live.statusTimer;
  std::wstring& charactersFolder = live.charactersFolder;
  std::wstring& worldFolder = live.world.folder;

  // Called while the members are still being initialized, before the constructor's body. It fills
  // the item registry and the AppContext pointers first, so the SessionState is built with them in
  // place.
  std::unique_ptr<game::SessionState> MakeState() {
    content.items = Items();
    app.itemContent = &content;
    app.creatureDefs = &defs;
    auto s = std::make_unique<game::SessionState>(app, start);
    s->world.world = std::make_unique<game::World>(42u, game::test::FlatFactory(), 1);
    return s;
  }

  // Several tests read these numbers back: version 21, day 4, hour 13.5, 600 seconds played, level
  // 7 and 1234 xp. Change one here and the matching expectation has to follow.
  Session() {
    live.heroName = "Ana";
    level = 7;
    xp = 1234;
    difficulty = 2;
    charactersFolder = t / L"characters";
    info.name = "Valle";
    info.seed = 5;
    info.generatorVersion = 21;
    clock = game::WorldClock{13.5f, 4, 1200.0f, false, {}};
    played = 600;
    position = game::Vector3{1, 70, 2};
    live.view.camera.yaw = 0.5f;
    live.view.camera.pitch = 0.25f;
    // Only the path is set; no folder is made. SaveGame creates it, and a test that puts a file
    // there before the first save must create it itself.
    worldFolder = t / L"saves\\Valle";
    // One crop and one vehicle are defined, so index 0 is the only valid crop or vehicle type in
    // these tests.
    cropDefs.resize(1);
    cropDefs[0].id = "wheat";
    live.vehicles.system.defs.resize(1);
    live.vehicles.system.defs[0].id = "boat";
    // One edited block gives the world a region file, r.0.0.bin. SaveThenMine and SavedStone also
    // count it as the one stone that is not mined.
    edits.Set(3, 64, 3, 1);
  }

  // Every file under the temporary folder, relative.
  std::set<std::string> Files() {
    std::set<std::string> out;
    Walk(t.wide, "", out);
    return out;
  }
  // Goes down through the folders, joining names with "/" whatever the separator in the paths
  // given. Only files are entered in the set: an empty folder leaves no trace in it.
  void Walk(const std::wstring& folder, const std::string& prefix, std::set<std::string>& out) {
    for (const std::wstring& f : game::ListFiles(folder, L"*")) out.insert(prefix + game::LeafNameUtf8(f));
    for (const std::wstring& d : game::ListSubdirectories(folder)) {
      Walk(d, prefix + game::LeafNameUtf8(d) + "/", out);
    }
  }
};

const std::set<std::string> kHeroFiles = {"characters/Ana.json"};
// Furniture and crops are absent because a new Session has neither, and their files are written
// only when there is something to put in them or a file already there.
const std::set<std::string> kWorldFiles = {"saves/Valle/map.bin",    "saves/Valle/regions/r.0.0.bin",
                                           "saves/Valle/world.json", "saves/Valle/agua.bin",
                                           "saves/Valle/boats.json", "saves/Valle/players.json"};

std::set<std::string> Union(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> u = a;
  u.insert(b.begin(), b.end());
  return u;
}

using game::test::CountLogged;
using game::test::Logged;

// Each row of the save flags writes exactly its files.
TEST(SaveGame, EachRowWritesExactlyItsFiles) {
  struct Row {
    const char* what;
    bool hero, world, guest;
    std::set<std::string> files;
    bool notice;
  };
  const Row rows[] = {
      {"--no-save", false, false, false, {}, false},
      {"LAN guest without a hero file", false, true, true, {}, false},
      {"LAN guest", true, false, true, Union(kHeroFiles, {"lan/anfitrion/map.bin"}), true},
      {"dedicated server", false, true, false, kWorldFiles, true},
      {"everything", true, true, false, Union(kHeroFiles, kWorldFiles), true},
  };
  // Each row gets a new Session and with it an empty folder, so files of one row cannot count for
  // the next.
  for (const Row& r : rows) {
    Session s;
    s.live.save.hero = r.hero;
    // The second row has this flag set and is a guest as well, yet expects no file: a guest does
    // not write the host's world, whatever the flag says.
    s.live.save.world = r.world;
    s.live.flags.isLanGuest = r.guest;
    s.live.saving.guestMapPath = s.t / L"lan\\anfitrion\\map.bin";
    EXPECT_TRUE(game::SaveGame(s.live, game::kSaveReasonAutosave)) << r.what;
    EXPECT_EQ(s.Files(), r.files) << r.what;
    // A save with nothing to write still succeeds, but it shows no notice, so the player is not
    // told of a save that left no file.
    EXPECT_EQ(s.notice, r.notice ? game::kSaveReasonAutosave : "") << r.what;
    if (r.notice) {
      EXPECT_EQ(s.noticeSeconds, 2.5f);
    }
    EXPECT_TRUE(Logged(std::string("Guardar: ") + game::kSaveReasonAutosave));
  }
}

// A file the session could not read at start is never written.
TEST(SaveGame, FilesNotReadAtStartAreNeverWritten) {
  Session s;
  game::CreateDirectories(s.worldFolder);
  for (const wchar_t* f : {L"\\furniture.json", L"\\crops.json", L"\\boats.json", L"\\map.bin"}) {
    ASSERT_TRUE(Put(s.worldFolder + f, "dañado"));
  }
  // Each flag stands for one of the four files planted above. A reader that failed at the start
  // clears it, and the save must then leave that file's bytes alone.
  s.live.save.furniture = false;
  s.live.save.crops = false;
  s.live.save.boats = false;
  s.live.saving.mapSaveAllowed = false;
  // With a crop and a chest in the world there are real contents for both files, so only the flags
  // can be what holds them back.
  s.crops[game::MakeCellKey(1, 1, 1)] = {0, 0.5f, 1};
  game::PlacedObject chest;
  chest.item = 2;
  ASSERT_TRUE(game::World::PlaceObject(s.objects, chest));
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  for (const wchar_t* f : {L"\\furniture.json", L"\\crops.json", L"\\boats.json", L"\\map.bin"}) {
    EXPECT_EQ(Get(s.worldFolder + f), "dañado");
  }
  // The save did run: a file without such a flag was written beside the four.
  EXPECT_NE(Get(s.worldFolder + L"\\players.json"), "<none>");
}

// Three cases in two saves: nothing placed and no file writes nothing; nothing placed with an old
// file writes an empty list. Without the second, furniture the player had taken away would return
// from the old file.
TEST(SaveGame, FurnitureAndCropsOnlyWhenThereIsSomethingOrAFile) {
  Session s;
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  EXPECT_FALSE(game::IsRegularFile(s.worldFolder + L"\\furniture.json"));
  EXPECT_FALSE(game::IsRegularFile(s.worldFolder + L"\\crops.json"));
  ASSERT_TRUE(Put(s.worldFolder + L"\\furniture.json", "old"));
  ASSERT_TRUE(Put(s.worldFolder + L"\\crops.json", "old"));
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  EXPECT_NE(Get(s.worldFolder + L"\\furniture.json").find("\"furniture\": []"), std::string::npos);
  EXPECT_NE(Get(s.worldFolder + L"\\crops.json").find("\"crops\": []"), std::string::npos);
}

// Every file of the session's folders with its contents.
std::map<std::string, std::string> Contents(Session& s) {
  std::map<std::string, std::string> out;
  for (const std::string& f : s.Files()) out[f] = Get(s.t / game::Utf8ToWide(f));
  return out;
}

// Changes something in every file a save writes: an edit, the hero's bag,
// the day, the hero's place, a crop, a chest, a boat, a map tile, water.
void PlayOn(Session& s, uint32_t round) {
  // Each value differs from the one Session() or the test set, so a file that is written again
  // must change its text. The tests tell written files from held back ones by that alone; a new
  // saved file needs a change of its own here. A larger `round` gives other values, such as day 9
  // for 0 and day 11 for 2.
  s.edits.Set(4 + static_cast<int32_t>(round), 64, 3, 0);
  s.inventory->slots[3].id = 0;
  s.inventory->slots[3].count = static_cast<uint16_t>(1 + round);
  s.clock.day = 9 + round;
  s.position.x = 50.0f + static_cast<float>(round);
  s.crops[game::MakeCellKey(2, 2, 2 + static_cast<int32_t>(round))] = {0, 0.7f, 1};
  s.objects.looted.insert(99 + round);
  // An ASSERT here leaves PlayOn before the map and the water are changed, and the calling test
  // goes on.
  ASSERT_NE(game::SpawnVehicleAndAnnounceAt(s.live.vehicles.system, *s.live.world.world, s.live.vehicles.net, 0,
                                            {5, 6, 7}, 0),
            0u);
  s.map.tiles[round] = game::MapTile{};
  s.water.levels[game::MakeWaterCellKey(1, 60 + static_cast<int32_t>(round), 1)] = 3;
}

// A file the save cannot write is told by name, on screen and in the log;
// every file no item passes through is still saved, while the hero and the
// world files items pass through are held back together when one of them
// fails, so hero and world never come from different saves.
TEST(SaveGame, AFileThatCannotBeWrittenIsToldAndTheRestFollowsTheirRule) {
  // The files an item can move between. map.bin and agua.bin are left out, as no item passes
  // through them, so they are saved even when one of these fails.
  const std::set<std::string> kBound = {"characters/Ana.json",     "saves/Valle/regions/r.0.0.bin",
                                        "saves/Valle/world.json",  "saves/Valle/furniture.json",
                                        "saves/Valle/crops.json",  "saves/Valle/boats.json",
                                        "saves/Valle/players.json"};
  // What stands in the file's way: a folder, a plain file where a folder should be, or a FIFO.
  enum class Squat { Folder, File, Fifo };
  struct Row {
    const char* what;
    std::wstring squat;  // made what `as` says
    Squat as;
    const char* named;  // in the message
    bool boundKept;     // the hero and the world's item files keep their old contents
  };
  const char* const kPlayersFifo = "players.json: no es un archivo (una carpeta u otra cosa ocupa su sitio)";
  // boundKept is true where the blocked file is one of kBound and false for the map and the water,
  // whose failure holds nothing else back.
  const Row rows[] = {
      {"map.bin is a folder", L"saves\\Valle\\map.bin", Squat::Folder, "map.bin: hay una carpeta en su lugar", false},
      {"agua.bin is a folder", L"saves\\Valle\\agua.bin", Squat::Folder, "agua.bin: hay una carpeta en su lugar",
       false},
      {"agua.bin.tmp is a folder", L"saves\\Valle\\agua.bin.tmp", Squat::Folder, "agua.bin: ", false},
      {"a region is a folder", L"saves\\Valle\\regions\\r.0.0.bin", Squat::Folder, "r.0.0.bin: hay una carpeta", true},
      {"regions is a file", L"saves\\Valle\\regions", Squat::File, "r.0.0.bin: una parte de la ruta no es una carpeta",
       true},
      {"world.json is a folder", L"saves\\Valle\\world.json", Squat::Folder, "world.json: hay una carpeta", true},
      {"players.json is a folder", L"saves\\Valle\\players.json", Squat::Folder, "players.json: hay una carpeta", true},
      {"players.json is a FIFO", L"saves\\Valle\\players.json", Squat::Fifo, kPlayersFifo, true},
      {"map.bin is a FIFO", L"saves\\Valle\\map.bin", Squat::Fifo, "map.bin: no es un archivo", false},
      {"the hero file is a folder", L"characters\\Ana.json", Squat::Folder, "Ana.json: hay una carpeta", true},
  };
  for (const Row& r : rows) {
    Session s;
    // The crop and the chest bring crops.json and furniture.json into being, so the first save
    // leaves one of each kind of file to compare with later.
    s.crops[game::MakeCellKey(1, 1, 1)] = {0, 0.5f, 1};
    game::PlacedObject chest;
    chest.item = 2;
    ASSERT_TRUE(game::World::PlaceObject(s.objects, chest));
    ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer)) << r.what;
    const std::wstring squat = s.t / r.squat;
    if (r.as == Squat::File) {
      std::string error;
      // `regions` is a folder with files in it by now, so the whole tree goes before a plain file
      // can take its name.
      ASSERT_TRUE(game::RemoveDirectoryTree(game::NativePath(squat), error)) << error;
      ASSERT_TRUE(Put(squat, "no soy una carpeta")) << r.what;
    } else if (r.as == Squat::Fifo) {
      game::DeleteFile(squat);
      ASSERT_EQ(mkfifo(game::NativePath(squat).c_str(), 0600), 0) << r.what;
    } else {
      game::DeleteFile(squat);
      // The folder inside keeps the obstacle from being empty, so removing an empty directory is
      // not enough to clear the way.
      ASSERT_TRUE(game::CreateDirectories(squat + L"\\dentro")) << r.what;
    }
    const std::map<std::string, std::string> before = Contents(s);
    // The log still holds lines from earlier rows and from the save above. Only an unchanged count
    // shows that the failed save did not also announce itself as done.
    const int saidBefore = CountLogged(std::string("Guardar: ") + game::kSaveReasonPlayer);
    PlayOn(s, 0);
    EXPECT_FALSE(game::SaveGame(s.live, game::kSaveReasonPlayer)) << r.what;
    // rfind with position 0 asks whether the notice begins with this text.
    EXPECT_EQ(s.notice.rfind("No se pudo guardar: ", 0), 0u) << r.what << ": " << s.notice;
    EXPECT_NE(s.notice.find(r.named), std::string::npos) << r.what << ": " << s.notice;
    EXPECT_TRUE(Logged(s.notice)) << r.what;
    EXPECT_EQ(s.live.saving.failure, s.notice) << r.what;  // stays on screen until a save succeeds
    EXPECT_EQ(CountLogged(std::string("Guardar: ") + game::kSaveReasonPlayer), saidBefore) << r.what;
    const std::map<std::string, std::string> after = Contents(s);
    for (const auto& [file, text] : before) {
      // The file the obstacle stands in for, or one inside it.
      const std::wstring path = s.t / game::Utf8ToWide(file);
      // Both paths go through NativePath first, so that their separators agree. The prefix test
      // then runs both ways: with `regions` blocked, r.0.0.bin begins with the obstacle's path;
      // with agua.bin.tmp blocked, the obstacle's path begins with that of agua.bin. Either way
      // the file is skipped.
      const std::wstring shown = game::Utf8ToWide(game::NativePath(path));
      const std::wstring blocked = game::Utf8ToWide(game::NativePath(squat));
      const bool squatted = shown.rfind(blocked, 0) == 0 || blocked.rfind(shown, 0) == 0;
      if (squatted) continue;
      const bool bound = kBound.count(file) != 0;
      const auto now = after.find(file);
      ASSERT_NE(now, after.end()) << r.what << ": " << file;
      // Held back means the old bytes, all of them. In the other case the text must have changed,
      // which PlayOn made sure it would if the file was written.
      if (bound && r.boundKept) {
        EXPECT_EQ(now->second, text) << r.what << ": " << file << " was written without the rest";
      } else {
        EXPECT_NE(now->second, text) << r.what << ": " << file << " was not saved";
      }
    }
    // Nothing half-done stays behind but what was planted.
    for (const auto& [file, text] : after) {
      if (file.find(".tmp") != std::string::npos && game::Utf8ToWide(file).find(r.squat) == std::wstring::npos) {
        ADD_FAILURE() << r.what << ": " << file << " left behind";
      }
    }
    // The obstacle is left where it was.
    struct stat st;
    // lstat looks at the name itself and does not follow links, so a replaced obstacle would show
    // as another kind of file.
    ASSERT_EQ(lstat(game::NativePath(squat).c_str(), &st), 0) << r.what;
    EXPECT_EQ(r.as == Squat::Fifo     ? S_ISFIFO(st.st_mode)
              : r.as == Squat::Folder ? S_ISDIR(st.st_mode)
                                      : S_ISREG(st.st_mode),
              true)
        << r.what;
    // The next save, with the obstacle gone, saves everything.
    if (r.as != Squat::Folder) {
      game::DeleteFile(squat);
    } else {
      std::string error;
      game::RemoveDirectoryTree(game::NativePath(squat), error);
    }
    // The state was kept in memory through the failure, so the same session can save once the way
    // is clear, and that success also clears the lasting failure text.
    EXPECT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer)) << r.what << ": " << s.notice;
    EXPECT_TRUE(s.live.saving.failure.empty()) << r.what;
  }
}

// A water file that was refused and could not be moved aside keeps
// SaveWater refusing; the rest of the save goes on.
TEST(SaveGame, ARefusedWaterFileSkipsOnlyTheWater) {
  Session s;
  // Stands for a start at which agua.bin was refused and stayed where it was.
  s.water.damagedFileKept = 1;
  game::CreateDirectories(s.worldFolder);
  ASSERT_TRUE(Put(s.worldFolder + L"\\agua.bin", "roto"));
  // Skipping the water on purpose does not count as a failed save: the result is true and the
  // notice is the usual one. Only the log tells of it.
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  EXPECT_EQ(s.notice, game::kSaveReasonPlayer);
  EXPECT_EQ(Get(s.worldFolder + L"\\agua.bin"), "roto");
  EXPECT_TRUE(game::IsRegularFile(s.worldFolder + L"\\players.json"));
  EXPECT_TRUE(game::IsRegularFile(s.charactersFolder + L"\\Ana.json"));
  EXPECT_TRUE(Logged("agua.bin no se escribe"));
}

TEST(SaveGame, TheWorldKeepsItsGeneratorVersion) {
  // A save must write the version the world was made with, 21, and not put the current one in its
  // place. The play time stays 600 because no time passes in this session.
  Session s;
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  game::WorldInfo read;
  std::string error;
  ASSERT_EQ(game::ReadWorldInfo(s.worldFolder, read, error), LoadResult::Loaded);
  EXPECT_EQ(read.generatorVersion, 21u);
  EXPECT_EQ(read.day, 4u);
  EXPECT_EQ(read.timeOfDay, 13.5f);
  EXPECT_EQ(read.playSeconds, 600);
}

// A hero that cannot be saved holds back the world files items pass
// through with him: a chest emptied into his bag cannot come back full.
TEST(SaveGame, AHeroFileThatFailsHoldsBackTheWorldsItemFiles) {
  Session s;
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  const std::string players = Get(s.worldFolder + L"\\players.json");
  const std::string map = Get(s.worldFolder + L"\\map.bin");
  std::string error;
  // A plain file takes the place of the characters folder, so the hero's file has nowhere to go
  // while the world's folder stays writable.
  ASSERT_TRUE(game::RemoveDirectoryTree(game::NativePath(s.t / L"characters"), error)) << error;
  ASSERT_TRUE(Put(s.t / L"characters", "a file where the folder should be"));
  PlayOn(s, 1);
  EXPECT_FALSE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  EXPECT_EQ(s.notice.rfind("No se pudo guardar: ", 0), 0u);
  EXPECT_NE(s.notice.find("characters"), std::string::npos) << s.notice;
  // The new position was not written, although nothing was wrong with players.json itself: it
  // waits for the hero.
  EXPECT_EQ(Get(s.worldFolder + L"\\players.json"), players);
  EXPECT_NE(Get(s.worldFolder + L"\\map.bin"), map);  // no item passes through the map
}

TEST(SaveGame, HeroSnapshot) {
  Session s;
  // Slot 0 holds five stones and the hand one sword. The sword cannot join the stones, so the
  // snapshot puts it in slot 1 of its copy, while slot 1 of the live inventory stays empty.
  s.inventory->slots[0] = {};
  s.inventory->slots[0].id = 0;
  s.inventory->slots[0].count = 5;
  s.held.id = 1;
  s.held.count = 1;
  s.difficulty = 5;
  // Each bit is a row of the biome table, and the world's edge is expected as row 39, past what a
  // 32-bit shift can reach, hence 1ull. Ids the table lacks are kept as text and follow the known
  // ones.
  s.biomes = 1ull << game::kBiomePlains | 1ull << game::kBiomeWorldsEdge;
  s.keptBiomes = {"mod_biome"};
  game::SkillTree tree;
  tree.race = "elf";
  tree.nodes.resize(3);
  tree.nodes[0].id = "a";
  tree.nodes[1].id = "b";
  tree.nodes[2].id = "c";
  s.trees.push_back(tree);
  // The elf tree has three nodes: "a" is saved with rank 2, "b" is left out for its rank 0, "c"
  // has rank 1, and the fourth number, 9, has no node. Orc and dwarf have no tree here. With the
  // kept mod_race that makes two trees, elf first.
  s.skillRanks = {{"elf", {2, 0, 1, 9}}, {"orc", {1}}, {"dwarf", {0}}};
  s.keptSkills = {{"mod_race", {{"x", 3}}}};
  s.loaded->hairColor = 4;
  s.loaded->appearance = {1, 2};
  const game::Hero h = game::SnapshotHero(s.live);
  EXPECT_EQ(h.difficulty, "peaceful");
  EXPECT_EQ(h.inventory.slots[1].id, 1);  // the held stack joins the inventory copy
  EXPECT_TRUE(s.inventory->slots[1].IsEmpty());
  EXPECT_EQ(h.biomes, (std::vector<std::string>{"plains", std::string(game::kBiomeTable[39].key), "mod_biome"}));
  ASSERT_EQ(h.skills.size(), 2u);
  EXPECT_EQ(h.skills[0].tree, "elf");
  ASSERT_EQ(h.skills[0].ranks.size(), 2u);
  EXPECT_EQ(h.skills[0].ranks[1].node, "c");
  EXPECT_EQ(h.skills[1].tree, "mod_race");
  EXPECT_EQ(h.appearance, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(h.level, 7);
  EXPECT_EQ(h.xp, 1234u);
}

// The held stack that does not fit the inventory copy is saved under its
// own key instead of being lost.
TEST(SaveGame, AHeldStackWithoutRoomIsNotLost) {
  Session s;
  // Swords do not stack, so 36 of them leave no place for the 40 stones in the hand.
  for (uint32_t i = 0; i < 36; ++i) {
    s.inventory->slots[i].id = 1;
    s.inventory->slots[i].count = 1;
  }
  s.held.id = 0;
  s.held.count = 40;
  game::ItemStack sword;
  sword.id = 1;
  sword.count = 1;
  sword.level = 3;
  // A sword put up for sale is out of the bag as well. With no room to return to, it is saved
  // behind the held stack; level 3 tells it from the swords in the slots.
  s.live.stall.stallListings.push_back(game::StallListing{sword, 0});
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  game::Hero back;
  std::vector<std::string> problems;
  std::string error;
  ASSERT_EQ(game::LoadHero(s.charactersFolder, "Ana", s.items, back, problems, error), LoadResult::Loaded);
  ASSERT_EQ(back.held.size(), 2u);
  EXPECT_EQ(back.held[0].count, 40);
  EXPECT_EQ(back.held[1].level, 3);
}

TEST(SaveGame, BoatsLeaveOutWhatTheGameDrives) {
  Session s;
  game::SessionVehicles& v = s.live.vehicles;
  game::World& world = *s.live.world.world;
  const uint32_t mine = game::SpawnVehicleAndAnnounceAt(v.system, world, v.net, 0, {5, 60, 7}, 0.5f);
  const uint32_t driven = game::SpawnVehicleAndAnnounceAt(v.system, world, v.net, 0, {9, 60, 9}, 0);
  ASSERT_NE(mine, 0u);
  ASSERT_NE(driven, 0u);
  // The mark that has the second boat left out of the save: the game drives it, and it is not the
  // player's to find again.
  v.system.Find(driven)->npcDriven = 1;
  game::ItemStack stone;
  stone.id = 0;
  stone.count = 8;
  // Cargo is not in the vehicle but among the placed containers, under a key made from its network
  // id. The snapshot has to follow that key to bring the eight stones into the boat's record.
  s.objects.containers[game::VehicleHoldKey(v.net.records.at(mine).netId)] = {stone};
  // A record kept aside has no live vehicle. It is added after the live boats, so the raft comes
  // second and is not lost.
  v.saved.keptAside.resize(1);
  v.saved.keptAside[0].type = "raft";
  const std::vector<game::BoatRecord> boats = game::SnapshotWorld(s.live).boats;
  ASSERT_EQ(boats.size(), 2u);
  EXPECT_EQ(boats[0].type, "boat");
  EXPECT_FLOAT_EQ(boats[0].x, 5.0f);
  ASSERT_EQ(boats[0].cargo.size(), 1u);
  EXPECT_EQ(boats[0].cargo[0].count, 8);
  EXPECT_EQ(boats[1].type, "raft");
}

TEST(SaveGame, Background) {
  Session s;
  bool& noSave = s.live.flags.noSave;
  // A reference to the live flag, so changing it later also changes what the callback made below
  // sees.
  noSave = true;
  std::function<void()> slot = game::MakeSaveOnBackground(s.live);
  {
    // The guard empties `slot` when the scope ends. The callback works on this session and must
    // not be callable once the session is gone.
    game::BackgroundCallbackGuard guard(&slot);
    slot();
    // With noSave set the callback still logs that the game is paused, but writes nothing.
    EXPECT_TRUE(s.Files().empty());
    EXPECT_TRUE(Logged("Segundo plano: la actividad se pausa"));
    noSave = false;
    slot();
    EXPECT_EQ(s.notice, game::kSaveReasonBackground);
  }
  EXPECT_FALSE(slot);
}

// Killing the process in the middle of saves leaves every file either as
// one save or as another wrote it, never half written.
TEST(SaveGame, AKilledSaveLeavesEveryFileWhole) {
  // The delays grow from 30 to 145 milliseconds in steps of 23, so that the kills fall at
  // different points of the saving.
  for (int round = 0; round < 6; ++round) {
    Session s;
    ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no end and the child does not return into the test: only the signal stops it.
      // Nor does it run destructors, so the folder it shares with the parent stays in place for
      // the reads below.
      for (uint32_t i = 0;; ++i) {
        // x runs from 0 to 2097 in steps of 3, y from 10 to 159 and z from -250 to 249, so the
        // edits spread over a wide area as the saves go on.
        s.edits.Set(static_cast<int32_t>(i % 700) * 3, 10 + i % 150, static_cast<int32_t>(i / 7 % 500) - 250, 3);
        s.position.x = static_cast<float>(i);
        s.inventory->slots[i % 30].id = 0;
        s.inventory->slots[i % 30].count = static_cast<uint16_t>(1 + i % 90);
        game::SaveGame(s.live, game::kSaveReasonAutosave);
      }
    }
    usleep(30000 + 23000 * round);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Every file reads back whole.
    game::Hero hero;
    std::vector<std::string> problems;
    std::string error;
    EXPECT_EQ(game::LoadHero(s.charactersFolder, "Ana", s.items, hero, problems, error), LoadResult::Loaded) << error;
    game::WorldInfo info;
    EXPECT_EQ(game::ReadWorldInfo(s.worldFolder, info, error), LoadResult::Loaded) << error;
    game::EditLog log;
    game::LoadRegionFiles(s.worldFolder, log, problems);
    game::WorldMap map;
    EXPECT_TRUE(game::LoadMapFile(map, s.worldFolder + L"\\map.bin", error)) << error;
    game::PlayerWorldState player;
    game::LoadPlayerState(s.worldFolder, "Ana", player, problems);
    // gtest evaluates the streamed part only when the check fails, so problems[0] is not read from
    // an empty list.
    EXPECT_TRUE(problems.empty()) << round << ": " << problems[0];
  }
}

// The save's file boundaries: counted, or the process killed at one.
int g_boundariesPassed = 0;
// The count starts at 1 for the first boundary, so -1 matches none and the hook then only counts.
int g_killAtBoundary = -1;
// SIGKILL cannot be caught: no destructor runs and no buffer is flushed, as when the system ends
// the process. Counting comes before comparing, so k = 1 dies at the very first boundary.
void AtSaveBoundary() {
  if (++g_boundariesPassed == g_killAtBoundary) raise(SIGKILL);
}

constexpr int kMinedCells = 20;

// A world with kMinedCells + 1 stone blocks placed and saved, then the hero
// mining kMinedCells of them into his bag.
void SaveThenMine(Session& s) {
  // Block 1 is stone in the edits, whereas the item stone is index 0. The cells lie at z 0, clear
  // of the one Session() sets at z 3, which makes 21 stones in all.
  for (int i = 0; i < kMinedCells; ++i) s.edits.Set(i, 64, 0, 1);
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  for (int i = 0; i < kMinedCells; ++i) s.edits.SetAir(i, 64, 0);
  s.inventory->slots[5].id = 0;
  s.inventory->slots[5].count = kMinedCells;
  // Marks which save players.json comes from: 1 is the old place and 77 the new one.
  s.position.x = 77;
}

// Stone in the saved hero's bag plus stone blocks in the saved world.
int SavedStone(Session& s, float& playerX) {
  // A matching pair gives 21 either way: 0 in the bag and 21 in the world before the mining, 20
  // and 1 after it. The new hero with the old world would give 41, the old hero with the new world
  // 1.
  game::Hero hero;
  std::vector<std::string> problems;
  std::string error;
  EXPECT_EQ(game::LoadHero(s.charactersFolder, "Ana", s.items, hero, problems, error), LoadResult::Loaded) << error;
  int stone = 0;
  for (const game::ItemStack& slot : hero.inventory.slots) stone += slot.id == 0 ? slot.count : 0;
  game::EditLog log;
  game::LoadRegionFiles(s.worldFolder, log, problems);
  for (const auto& [key, words] : log.columns) {
    // The low byte of an edit word is the block, so mined cells, now air, do not count.
    for (uint32_t w : words) stone += (w & 0xFF) == 1;
  }
  game::PlayerWorldState player;
  EXPECT_TRUE(game::LoadPlayerState(s.worldFolder, "Ana", player, problems));
  playerX = player.position[0];
  EXPECT_TRUE(problems.empty()) << problems[0];
  return stone;
}

// Killed at every file boundary of a save, the next start finds hero and
// world from the same save: the mined stone is either still in the world
// or in the hero's bag, never both and never neither, and the hero stands
// where that same save put him. A save killed after its journal is finished
// at the start, one killed before it is dropped, and the start says so.
TEST(SaveGame, KilledAtEveryFileBoundaryHeroAndWorldStillAgree) {
  int boundaries = 0;
  {
    // A first run without a kill counts the boundaries, so the loop below covers as many as the
    // save really has. The hook is set only after SaveThenMine, whose own save must not be
    // counted.
    Session s;
    SaveThenMine(s);
    g_boundariesPassed = 0;
    g_killAtBoundary = -1;
    game::g_saveBoundaryHook = AtSaveBoundary;
    ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
    // The hook is global and would otherwise go on counting in later saves of this process.
    game::g_saveBoundaryHook = nullptr;
    boundaries = g_boundariesPassed;
  }
  ASSERT_GE(boundaries, 9);  // 7 files staged, the journal, the renames, the journal gone
  for (int k = 1; k <= boundaries; ++k) {
    Session s;
    SaveThenMine(s);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // fork gave the child its own copy of the globals and the hook, so these settings do not
      // reach the parent.
      g_boundariesPassed = 0;
      g_killAtBoundary = k;
      game::g_saveBoundaryHook = AtSaveBoundary;
      game::SaveGame(s.live, game::kSaveReasonPlayer);
      // Reached only if boundary k was not met. The child then exits normally, which the parent's
      // WIFSIGNALED check reports, and _exit skips the destructors that would touch the shared
      // folder.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << k;
    // Does what a start does and must come before the reads: until then the disk may hold some
    // files of one save and some of the other.
    const std::vector<std::string> said = game::FinishInterruptedSaves(s.charactersFolder, s.t / L"saves");
    float playerX = 0;
    EXPECT_EQ(SavedStone(s, playerX), kMinedCells + 1) << "killed at boundary " << k << " of " << boundaries;
    game::Hero hero;
    std::vector<std::string> problems;
    std::string error;
    game::LoadHero(s.charactersFolder, "Ana", s.items, hero, problems, error);
    const bool heroNew = hero.inventory.slots[5].count == kMinedCells;
    // The position comes from the world's folder and the bag from the hero's file; both have to be
    // new or both old.
    EXPECT_EQ(playerX == 77.0f, heroNew) << k;
    if (k == boundaries) {
      // Killed after the journal was removed: the save was whole.
      EXPECT_TRUE(said.empty()) << said[0];
      EXPECT_TRUE(heroNew);
    } else {
      ASSERT_EQ(said.size(), 1u) << k;
      // The message has to fit what is on disk: finished at the start if the new hero is there,
      // the earlier save if not.
      EXPECT_NE(said[0].find(heroNew ? "se ha terminado al arrancar" : "sigue la partida del guardado anterior"),
                std::string::npos)
          << k << ": " << said[0];
    }
    // Said once: the next start finds nothing.
    EXPECT_TRUE(game::FinishInterruptedSaves(s.charactersFolder, s.t / L"saves").empty()) << k;
    for (const std::string& f : s.Files()) EXPECT_EQ(f.find(".tmp"), std::string::npos) << k << ": " << f;
  }
}

// A link planted at any temporary file's name is never written through:
// the file it points to keeps its bytes and the save still lands.
TEST(SaveGame, ALinkAtATemporaryFileIsNeverFollowed) {
  Session s;
  // A crop and a chest add their two files to the seven of a plain session, which makes the nine
  // expected below.
  s.crops[game::MakeCellKey(1, 1, 1)] = {0, 0.5f, 1};
  game::PlacedObject chest;
  chest.item = 2;
  ASSERT_TRUE(game::World::PlaceObject(s.objects, chest));
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  const std::wstring victim = s.t / L"victima.txt";
  ASSERT_TRUE(Put(victim, "no me toques"));
  std::vector<std::string> saved;
  // The list is made once, before the first link is planted, so the links do not turn up in it.
  // The victim is passed over, as no save writes it.
  for (const std::string& f : s.Files()) {
    if (f.rfind("victima", 0) == 0) continue;
    saved.push_back(f);
    const std::string temp = game::NativePath(s.t / game::Utf8ToWide(f + ".tmp"));
    ASSERT_EQ(symlink(game::NativePath(victim).c_str(), temp.c_str()), 0) << temp;
  }
  ASSERT_GE(saved.size(), 9u);
  // PlayOn with 2 sets day 11, which the last line reads back to prove that the new world.json
  // landed and not just that the old one survived.
  PlayOn(s, 2);
  EXPECT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer)) << s.notice;
  EXPECT_EQ(Get(victim), "no me toques");
  for (const std::string& f : s.Files()) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
  game::WorldInfo info;
  std::string error;
  ASSERT_EQ(game::ReadWorldInfo(s.worldFolder, info, error), LoadResult::Loaded) << error;
  EXPECT_EQ(info.day, 11u);
}

// What stands at a temporary file's name at start is taken away (never
// followed) and the start says what it was: a save cut short leaves files,
// while links and FIFOs are no save's doing.
TEST(SaveGame, WhatStoodAtTemporaryNamesAtStartIsSaidForWhatItWas) {
  // The three flags say what is planted, and `said` is a part of the message expected for that
  // mix.
  struct Case {
    bool file, link, fifo;
    const char* said;
  };
  const Case cases[] = {
      {true, false, false, "se interrumpió antes de terminar; sigue la partida del guardado anterior"},
      {false, true, false, "había enlaces donde un guardado deja sus archivos a medio escribir (map.bin.tmp)"},
      {false, false, true, "había cosas que no son archivos donde un guardado deja sus archivos a medio escribir"},
      {true, true, false, "se interrumpió antes de terminar y había además enlaces u otras cosas"},
  };
  for (const Case& c : cases) {
    Session s;
    ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
    const std::wstring victim = s.t / L"victima.txt";
    ASSERT_TRUE(Put(victim, "no me toques"));
    const std::string world = game::NativePath(s.worldFolder);
    if (c.file) {
      ASSERT_TRUE(Put(s.worldFolder + L"\\world.json.tmp", "a medias"));
    }
    if (c.link) {
      ASSERT_EQ(symlink(game::NativePath(victim).c_str(), (world + "/map.bin.tmp").c_str()), 0);
    }
    if (c.fifo) {
      ASSERT_EQ(mkfifo((world + "/players.json.tmp").c_str(), 0600), 0);
    }
    const std::vector<std::string> said = game::FinishInterruptedSaves(s.charactersFolder, s.t / L"saves");
    // One message for the world even when two leftovers were found, as in the last case.
    ASSERT_EQ(said.size(), 1u) << c.said;
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    // The first quoted name in the message has to be the world's: both searches then give the same
    // position.
    EXPECT_EQ(said[0].find("«Valle»"), said[0].find("«")) << said[0];
    // With only links or FIFOs there was no interrupted save, so the message also has to say that
    // the game is whole.
    if (!c.file) {
      EXPECT_NE(said[0].find("la partida está entera"), std::string::npos) << said[0];
    }
    EXPECT_EQ(Get(victim), "no me toques");
    for (const std::string& f : s.Files()) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    EXPECT_TRUE(game::FinishInterruptedSaves(s.charactersFolder, s.t / L"saves").empty()) << c.said;
  }
}

// A FIFO in place of any file the game reads from a save never holds it:
// each reader refuses it at once (a child process that an alarm would end
// runs them all).
TEST(SaveGame, AFifoInPlaceOfASaveFileNeverBlocks) {
  Session s;
  s.crops[game::MakeCellKey(1, 1, 1)] = {0, 0.5f, 1};
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  std::vector<std::string> files;
  // Files() returns a copy, so the files can be swapped for FIFOs while it is walked. With a crop
  // but no chest there are eight.
  for (const std::string& f : s.Files()) {
    const std::string native = game::NativePath(s.t / game::Utf8ToWide(f));
    ASSERT_EQ(unlink(native.c_str()), 0);
    ASSERT_EQ(mkfifo(native.c_str(), 0600), 0) << f;
    files.push_back(f);
  }
  ASSERT_GE(files.size(), 8u);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here. If a reader waits, SIGALRM ends the child after 60 seconds, and WIFEXITED is then
    // false in the parent.
    alarm(60);
    std::vector<std::string> problems;
    std::string error;
    game::Hero hero;
    const bool heroRead =
        game::LoadHero(s.charactersFolder, "Ana", s.items, hero, problems, error) == LoadResult::Loaded;
    game::WorldInfo info;
    const bool infoRead = game::ReadWorldInfo(s.worldFolder, info, error) == LoadResult::Loaded;
    game::EditLog log;
    game::LoadRegionFiles(s.worldFolder, log, problems);
    game::WorldMap map;
    game::LoadMapFile(map, s.worldFolder + L"\\map.bin", error);
    game::WaterState water;
    game::LoadWater(water, s.worldFolder + L"\\agua.bin", error);
    game::PlayerWorldState player;
    const bool playerRead = game::LoadPlayerState(s.worldFolder, "Ana", player, problems);
    std::vector<game::BoatRecord> boats;
    game::LoadBoatsJson(s.worldFolder, s.items, boats, problems);
    // Exit code 1 means a reader claimed to have got something out of a FIFO. Map, water and boats
    // are called just to show that they return.
    _exit(heroRead || infoRead || playerRead || !log.columns.empty() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "a reader blocked on a FIFO";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
