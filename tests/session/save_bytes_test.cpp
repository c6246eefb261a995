// A session with every saved field away from its default saves exactly the
// bytes in tests/data/saved_session/: the hero file, world.json,
// players.json, the region file, map.bin, furniture.json, agua.bin,
// crops.json and boats.json. Those files were written by this test itself
// (GH_WRITE_SAVE_FIXTURES=1) before the session read its saved state
// through a snapshot; only the hero file's "lastSaved" time is left out of
// the comparison.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../core/temp_folder.h"
#include "content/creature_defs/creature_content.h"
#include "creatures/pets.h"
#include "core/files.h"
#include "core/paths.h"
#include "player/inventory.h"
#include "saving_session.h"
#include "session/frame/session_save.h"
#include "session/session_state.h"
#include "session/support/save_game.h"
#include "world/keys.h"
#include "world/world.h"
#include "world/world_fixture.h"
#include "worldgen/biomes.h"

namespace game {
namespace {

// Paths are relative to the temporary folder. Each one needs a stored file of the same name with
// its slashes turned into underscores, so a new entry here fails until its fixture has been
// written.
const char* const kFiles[] = {"characters/Ana.json",           "saves/Valle/world.json", "saves/Valle/players.json",
                              "saves/Valle/regions/r.0.0.bin", "saves/Valle/map.bin",    "saves/Valle/furniture.json",
                              "saves/Valle/agua.bin",          "saves/Valle/crops.json", "saves/Valle/boats.json"};

std::string ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  // An unreadable file turns into a marker instead of an empty string, so a missing file can't
  // pass for an empty one.
  if (!ReadFileBytes(Utf8ToWide(path), bytes, 1 << 24)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

// The hero file's save time is the clock's: it is blanked on both sides.
std::string WithoutSaveTime(std::string text) {
  // Only the text between the quotes goes: the key and both quotes stay, so a changed layout
  // around the time still shows up. Files without the key come back unchanged, which lets the test
  // pass all of them through here.
  const std::string key = "\"lastSaved\": \"";
  const size_t at = text.find(key);
  if (at == std::string::npos) return text;
  const size_t end = text.find('"', at + key.size());
  return text.substr(0, at + key.size()) + text.substr(end);
}

uint16_t Item(const char* id) { return static_cast<uint16_t>(test::ShippedItems().items.FindById(id)); }

ItemStack Stack(const char* id, uint16_t count) {
  ItemStack s;
  s.id = Item(id);
  s.count = count;
  return s;
}

// Member order matters. The state is built from app and start, and app points at defs, so state is
// declared last and is destroyed first, while the things it was given and the temporary folder
// still exist.
struct FullSession {
  TempFolder t;
  AppContext app;
  GameStart start;
  CreatureDefs defs;
  std::unique_ptr<SessionState> state;

  FullSession() {
    // The context wants a pointer to non-const, but this content is shared with other users of
    // ShippedItems, so nothing here may change it.
    app.itemContent = const_cast<ItemContent*>(&test::ShippedItems());
    // The order sets the indices: human is 0 and elf is 1, which is why raceIndex 1 below goes
    // with the race "elf".
    for (const char* race : {"human", "elf"}) {
      CreatureType t;
      t.id = race;
      defs.raceTypes.push_back(t);
    }
    // Crop records name their crop by its place in this list: the record with 0 is wheat and the
    // one with 1 is carrot.
    defs.farming.crops.resize(2);
    defs.farming.crops[0].id = "wheat";
    defs.farming.crops[1].id = "carrot";
    app.creatureDefs = &defs;
    state = std::make_unique<SessionState>(app, start);
    SessionState& s = *state;
    s.heroName = "Ana";
    s.charactersFolder = t / L"characters";
    s.world.folder = t / L"saves\\Valle";
    // The world must exist before FillWorld, which dereferences it. Its seed is the same 42 that
    // FillWorld puts in the world info.
    s.world.world = std::make_unique<World>(42u, test::FlatFactory(), 1);
    FillHero(s);
    FillWorld(s);
  }
  void FillHero(SessionState& s) {
    Hero& loaded = s.saving.hero;
    loaded.name = "Ana";
    loaded.race = "elf";
    loaded.hairColor = 3;
    loaded.appearance = {1, 4, 2};
    loaded.eaten = {"bread", "apple"};
    loaded.guide.done = {"first_steps", "craft_table"};
    loaded.guide.hidden = true;
    loaded.achievements = {"miner", "farmer"};
    loaded.title = "La Minera";
    loaded.skills = {{"mod_race", {{"x", 3}, {"y", 1}}}};
    s.saving.unknownSkills = loaded.skills;  // as the start leaves a tree the mods lack
    loaded.held = {Stack("cobblestone", 7)};
    s.saving.raceIndex = 1;
    // Slots 0, 3 and 12 leave gaps between them, so a save that closed up the empty slots would
    // change the bytes.
    s.inventory.slots[0] = Stack("wooden_pickaxe", 1);
    s.inventory.slots[3] = Stack("cobblestone", 40);
    s.inventory.slots[12] = Stack("bread", 5);
    s.inventory.selectedSlot = 3;
    // This stack and the stall listing below lie outside the slots. Each has its own item and
    // count, so losing or swapping one shows in the file.
    s.inventoryScreen.heldStack = Stack("wheat_seeds", 9);
    s.stall.stallListings.push_back(StallListing{Stack("iron_sword", 1), 250});
    s.experience.level = 12;
    s.experience.xp = 4321;
    // One bit per biome id. The shift binds tighter than the |, so this sets exactly two bits.
    s.saving.discoveredBiomes = 1ull << kBiomePlains | 1ull << kBiomeWorldsEdge;
    s.saving.unlistedBiomes = {"mod_biome"};
    s.counters.values = {{"kill:lobo", 4}, {"mine:stone", 90}};
    s.saving.errands.push_back(LiveErrand{1, "lobo", "Caza de lobos", 5, 3, 120, 40, 100, 6});
    s.saving.errands.push_back(LiveErrand{2, "ruinas", "Explorar", 1, 2, 0, 10, 5, 7});
    s.saving.difficulty = 3;
    s.flags.heroFallen = true;
    // The record is filled by hand, since this session's defs are given no wolf type to restore it
    // from.
    PetRecord& pet = s.pets.pet;
    pet.present = 1;
    pet.species = "wolf";
    pet.name = "Niebla";
    pet.level = 6;
    pet.xp = 77;
    pet.health = 12.5f;
    pet.variant = 2;
  }

  void FillWorld(SessionState& s) {
    s.world.info.name = "Valle";
    s.world.info.seed = 42;
    s.world.info.generatorVersion = 21;
    s.world.info.creative = false;
    // The fractions used in this session, such as 17.25, 125.25 and -3.5, are exact in binary, so
    // rounding in the inputs can't disturb the bytes.
    s.clock.hours = 17.25f;
    s.clock.day = 9;
    s.uniques.tracker.defeats.push_back(UniqueDefeat{"rey_lobo", 2, -1, 4});
    s.dungeons.tracker.cleared[MakeColumnKey(3, 4)] = {0, 2, 5};
    s.saving.playSecondsAtStart = 3600.5;
    s.time.sessionSeconds = 125.25;
    s.hero.body.position = Vector3{10.25f, 71.0f, -3.5f};
    s.view.camera.yaw = 1.25f;
    s.view.camera.pitch = -0.5f;
    // The negative column makes sure that a key keeps its sign.
    s.saving.player.discovered = {MakeColumnKey(1, 2), MakeColumnKey(-5, 7)};
    s.saving.player.bounties.push_back(PlayerBounty{"rey_lobo", 4, 3, true});
    s.respawn.hasBed = true;
    s.respawn.bedCell = Vector3i{11, 70, -2};
    World& world = *s.world.world;
    // The edits go straight into the log, without changing blocks through the world. The third
    // shares its cell with the chest placed below.
    world.edits.log.Set(3, 64, 3, 1);
    world.edits.log.Set(-2, 70, 9, 0);
    world.edits.log.Set(5, 66, 5, 12);
    PlacedObject chest;
    chest.x = 5;
    chest.y = 66;
    chest.z = 5;
    chest.item = Item("chest");
    // On failure ASSERT_TRUE returns from this function only, so the rest of the world stays
    // unfilled while the test itself goes on. It also needs a function returning void, which a
    // constructor is not.
    ASSERT_TRUE(World::PlaceObject(world.placed.objects, chest));
    // The key is the chest's own cell. The empty stack in the middle must be kept, or the
    // cobblestone would move up a slot.
    world.placed.objects.containers[MakeCellKey(5, 66, 5)] = {Stack("bread", 3), ItemStack{}, Stack("cobblestone", 2)};
    world.placed.objects.looted.insert(MakeCellKey(40, 60, 40));
    world.placed.crops[MakeCellKey(1, 65, 1)] = CropRecord{0, 0.5f, 100};
    world.placed.crops[MakeCellKey(2, 65, 1)] = CropRecord{1, 0.25f, 120};
    s.world.water.levels[MakeCellKey(8, 64, 8)] = 5;
    s.world.water.levels[MakeCellKey(9, 64, 8)] = 3;
    BoatRecord raft;
    raft.type = "raft";
    raft.x = 4;
    raft.y = 63;
    raft.z = -8;
    raft.yaw = 0.5f;
    raft.cargo = {Stack("bread", 1)};
    s.vehicles.saved.keptAside.push_back(raft);  // a saved raft no definition places this game
    MapTile tile;
    // Two pixels far apart with different values; the rest of the tile keeps its defaults.
    tile.pixels[0] = MapPixel{2, 64, 0};
    tile.pixels[17] = MapPixel{8, 62, 3};
    s.saving.map.tiles[MakeColumnKey(0, 0)] = tile;
    s.saving.map.markers.push_back(MapMarker{1, 12, -40, "Casa", true});
  }
};

TEST(SaveBytes, AFullSessionSavesTheSameBytesAsEver) {
  FullSession session;
  SessionState& s = *session.state;
  SaveSession(s, kSaveReasonPlayer);
  // The status text ends up as the save reason when the save went through; otherwise comparing the
  // files would mean little.
  ASSERT_EQ(s.statusText, kSaveReasonPlayer);
  const std::string fixtures = std::string(GH_SOURCE_DIR) + "/tests/data/saved_session/";
  // Only the presence of the variable counts, so any value, even 0, turns writing on.
  const bool write = std::getenv("GH_WRITE_SAVE_FIXTURES") != nullptr;
  for (const char* file : kFiles) {
    const std::string saved = ReadAll(session.t.native + "/" + file);
    // Checked before the write branch, so a file the session failed to save can't become a
    // fixture.
    ASSERT_NE(saved, "<none>") << file;
    std::string leaf = file;
    for (char& c : leaf) {
      // "saves/Valle/map.bin" becomes "saves_Valle_map.bin", so all the fixtures lie in one flat
      // folder.
      if (c == '/') c = '_';
    }
    if (write) {
      ASSERT_TRUE(WriteFileBytes(Utf8ToWide(fixtures + leaf), saved.data(), saved.size(), false, false, nullptr));
      // A writing run compares nothing, so its success only says that the fixtures were stored.
      continue;
    }
    // EXPECT rather than ASSERT, so one run names each file that differs. A missing fixture reads
    // as the marker and fails here too.
    EXPECT_EQ(WithoutSaveTime(saved), WithoutSaveTime(ReadAll(fixtures + leaf))) << file;
  }
}

}  // namespace
}  // namespace game
