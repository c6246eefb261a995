#include "session/support/save_game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/files.h"
#include "core/log.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "core/temp_folder.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "session/session_state.h"
#include "vehicles/vehicle_net.h"
#include "world/world_fixture.h"
#include "persist/furniture_file.h"
#include "persist/region_file.h"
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

  std::unique_ptr<game::SessionState> MakeState() {
    content.items = Items();
    app.itemContent = &content;
    app.creatureDefs = &defs;
    auto s = std::make_unique<game::SessionState>(app, start);
    s->world.world = std::make_unique<game::World>(42u, game::test::FlatFactory(), 1);
    return s;
  }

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
    worldFolder = t / L"saves\\Valle";
    cropDefs.resize(1);
    cropDefs[0].id = "wheat";
    live.vehicles.system.defs.resize(1);
    live.vehicles.system.defs[0].id = "boat";
    edits.Set(3, 64, 3, 1);
  }

  // Every file under the temporary folder, relative.
  std::set<std::string> Files() {
    std::set<std::string> out;
    Walk(t.wide, "", out);
    return out;
  }
  void Walk(const std::wstring& folder, const std::string& prefix, std::set<std::string>& out) {
    for (const std::wstring& f : game::ListFiles(folder, L"*")) out.insert(prefix + game::LeafNameUtf8(f));
    for (const std::wstring& d : game::ListSubdirectories(folder)) {
      Walk(d, prefix + game::LeafNameUtf8(d) + "/", out);
    }
  }
};

const std::set<std::string> kHeroFiles = {"characters/Ana.json"};
const std::set<std::string> kWorldFiles = {"saves/Valle/map.bin",    "saves/Valle/regions/r.0.0.bin",
                                           "saves/Valle/world.json", "saves/Valle/agua.bin",
                                           "saves/Valle/boats.json", "saves/Valle/players.json"};

std::set<std::string> Union(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> u = a;
  u.insert(b.begin(), b.end());
  return u;
}

bool Logged(const std::string& line) {
  for (const std::string& l : game::RecentLogLines()) {
    if (l.find(line) != std::string::npos) return true;
  }
  return false;
}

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
  for (const Row& r : rows) {
    Session s;
    s.live.save.hero = r.hero;
    s.live.save.world = r.world;
    s.live.flags.isLanGuest = r.guest;
    s.live.saving.guestMapPath = s.t / L"lan\\anfitrion\\map.bin";
    EXPECT_TRUE(game::SaveGame(s.live, game::kSaveReasonAutosave)) << r.what;
    EXPECT_EQ(s.Files(), r.files) << r.what;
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
  s.live.save.furniture = false;
  s.live.save.crops = false;
  s.live.save.boats = false;
  s.live.saving.mapSaveAllowed = false;
  s.crops[game::MakeCellKey(1, 1, 1)] = {0, 0.5f, 1};
  game::PlacedObject chest;
  chest.item = 2;
  ASSERT_TRUE(game::World::PlaceObject(s.objects, chest));
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  for (const wchar_t* f : {L"\\furniture.json", L"\\crops.json", L"\\boats.json", L"\\map.bin"}) {
    EXPECT_EQ(Get(s.worldFolder + f), "dañado");
  }
  EXPECT_NE(Get(s.worldFolder + L"\\players.json"), "<none>");
}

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

// A failing world file stops the save: the files after it keep their old
// contents, those before it are new.
TEST(SaveGame, AWaterFileThatCannotBeReplacedStopsTheRest) {
  Session s;
  s.crops[game::MakeCellKey(1, 1, 1)] = {0, 0.5f, 1};
  game::PlacedObject chest;
  chest.item = 2;
  ASSERT_TRUE(game::World::PlaceObject(s.objects, chest));
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  std::map<std::string, std::string> before;
  for (const char* f : {"map.bin", "world.json", "furniture.json", "crops.json", "boats.json", "players.json"}) {
    before[f] = Get(s.worldFolder + L"\\" + game::Utf8ToWide(f));
  }
  game::CreateDirectories(s.worldFolder + L"\\agua.bin.tmp\\x");
  s.clock.day = 9;
  s.position.x = 50;
  s.crops[game::MakeCellKey(2, 2, 2)] = {0, 0.7f, 1};
  s.objects.looted.insert(99);
  ASSERT_NE(game::SpawnVehicleAndAnnounceAt(s.live.vehicles.system, *s.live.world.world, s.live.vehicles.net, 0,
                                            {5, 6, 7}, 0),
            0u);
  game::MapTile tile;
  s.map.tiles[0] = tile;
  EXPECT_FALSE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  EXPECT_EQ(s.notice.rfind("No se pudo guardar: no se pudo crear ", 0), 0u) << s.notice;
  EXPECT_EQ(s.noticeSeconds, 8.0f);
  EXPECT_TRUE(Logged(s.notice));  // the server has no window: the log says it
  for (const char* f : {"map.bin", "world.json", "furniture.json"}) {
    EXPECT_NE(Get(s.worldFolder + L"\\" + game::Utf8ToWide(f)), before[f]) << f;
  }
  for (const char* f : {"crops.json", "boats.json", "players.json"}) {
    EXPECT_EQ(Get(s.worldFolder + L"\\" + game::Utf8ToWide(f)), before[f]) << f;
  }
}

// A water file that was refused and could not be moved aside keeps
// SaveWater refusing; the rest of the save goes on.
TEST(SaveGame, ARefusedWaterFileSkipsOnlyTheWater) {
  Session s;
  s.water.damagedFileKept = 1;
  game::CreateDirectories(s.worldFolder);
  ASSERT_TRUE(Put(s.worldFolder + L"\\agua.bin", "roto"));
  ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  EXPECT_EQ(s.notice, game::kSaveReasonPlayer);
  EXPECT_EQ(Get(s.worldFolder + L"\\agua.bin"), "roto");
  EXPECT_TRUE(game::IsRegularFile(s.worldFolder + L"\\players.json"));
  EXPECT_TRUE(game::IsRegularFile(s.charactersFolder + L"\\Ana.json"));
  EXPECT_TRUE(Logged("agua.bin no se escribe"));
}

TEST(SaveGame, TheWorldKeepsItsGeneratorVersion) {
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

TEST(SaveGame, AHeroFileThatFailsStillLetsTheWorldSave) {
  Session s;
  ASSERT_TRUE(Put(s.t / L"characters", "a file where the folder should be"));
  EXPECT_FALSE(game::SaveGame(s.live, game::kSaveReasonPlayer));
  EXPECT_EQ(s.notice.rfind("No se pudo guardar: ", 0), 0u);
  EXPECT_TRUE(game::IsRegularFile(s.worldFolder + L"\\players.json"));
}

TEST(SaveGame, HeroSnapshot) {
  Session s;
  s.inventory->slots[0] = {};
  s.inventory->slots[0].id = 0;
  s.inventory->slots[0].count = 5;
  s.held.id = 1;
  s.held.count = 1;
  s.difficulty = 5;
  s.biomes = 1ull << game::kBiomePlains | 1ull << game::kBiomeWorldsEdge;
  s.keptBiomes = {"mod_biome"};
  game::SkillTree tree;
  tree.race = "elf";
  tree.nodes.resize(3);
  tree.nodes[0].id = "a";
  tree.nodes[1].id = "b";
  tree.nodes[2].id = "c";
  s.trees.push_back(tree);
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
  v.system.Find(driven)->npcDriven = 1;
  game::ItemStack stone;
  stone.id = 0;
  stone.count = 8;
  s.objects.containers[game::VehicleHoldKey(v.net.records.at(mine).netId)] = {stone};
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
  noSave = true;
  std::function<void()> slot = game::MakeSaveOnBackground(s.live);
  {
    game::BackgroundCallbackGuard guard(&slot);
    slot();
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
  for (int round = 0; round < 6; ++round) {
    Session s;
    ASSERT_TRUE(game::SaveGame(s.live, game::kSaveReasonPlayer));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (uint32_t i = 0;; ++i) {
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
    EXPECT_TRUE(problems.empty()) << round << ": " << problems[0];
  }
}

}  // namespace
