// Writes the starting inputs of the save-file targets with the game's own
// writers, so the fuzzers begin from files the game really writes:
//   make_save_seeds <fuzz/corpus>
// gives <corpus>/{water_file,crops_file,boats_file,players_file,world_info}/
// and a world blob with something of everything in <corpus>/world_transfer/.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../loader_input.h"
#include "persist/boats_file.h"
#include "persist/furniture_file.h"
#include "persist/players_file.h"
#include "persist/water_file.h"
#include "persist/world_info.h"
#include "persist/world_transfer.h"
#include "world/world.h"
#include "world/keys.h"

namespace {

// Each seed function fills the game's records in memory, turns them into bytes with the matching
// writer and passes these to Put, which files them under the target's folder. Put takes the corpus
// root from this global, so main sets it before the first seed function runs. The seed functions
// share nothing else and could run in any order. The records mix ordinary values with ones at the
// edge of a range, and a save or furniture placement that fails aborts the run.
std::string g_corpus;

// Truncating lets a second run replace a seed of the same name. Binary mode keeps line feeds and
// zero bytes as the writer made them, and the temporary stream closes the file before Put returns.
void Put(const std::string& target, const std::string& leaf, const std::string& bytes) {
  game::CreateDirectories(game::Utf8ToWide(g_corpus + "/" + target));
  std::ofstream(g_corpus + "/" + target + "/" + leaf, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// SaveWater writes to a path and returns no bytes, so each set goes through one scratch file, read
// back before the next set is saved.
void WaterSeeds() {
  // Each row is x, y, z, level. The last set reaches the limits the water target accepts: x and z
  // from -1048576 (-2^20) to 1048575 (2^20 - 1), y from 0 to 191, level up to 8.
  const std::vector<std::vector<std::array<int32_t, 4>>> sets = {
      {},
      {{0, 64, 0, 8}, {1, 64, 0, 7}, {-1, 63, 5, 1}},
      {{-1048576, 0, 1048575, 3}, {1048575, 191, -1048576, 8}, {12, 100, -40, 5}},
  };
  for (std::size_t i = 0; i < sets.size(); ++i) {
    game::WaterState state;
    for (const auto& c : sets[i]) state.levels[game::MakeWaterCellKey(c[0], c[1], c[2])] = static_cast<uint8_t>(c[3]);
    const std::wstring path = fuzz_input::ScratchWide("agua.bin");
    std::string error;
    if (!game::SaveWater(state, path, error)) std::abort();
    Put("water_file", "seed_0" + std::to_string(i) + ".bin", ReadNative(fuzz_input::ScratchRoot() + "/agua.bin"));
  }
}

void CropsSeeds() {
  // A planted crop names its kind by index into this list, so the order matters: 0 is trigo, 1 is
  // zanahoria.
  std::vector<game::CropDef> defs(2);
  defs[0].id = "trigo";
  defs[1].id = "zanahoria";
  game::CropMap crops;
  crops[game::MakeCellKey(10, 65, -3)] = {0, 0.25f, 1200};
  // 9000000000000000 is still below 2^53 (9007199254740992), so even a double holds it exactly.
  crops[game::MakeCellKey(-8000000, 0, 8000000)] = {1, 3.0f, 9000000000000000ull};
  Put("crops_file", "seed_00.json", game::SaveCropsJson(crops, game::CropNameByIndex(defs)));
  // A plant of a crop that is gone, kept aside beside a known one.
  Put("crops_file", "seed_01.json",
      "{\"formatVersion\": 1, \"crops\": [{\"crop\": \"calabaza\", \"x\": 1, \"y\": 2, \"z\": 3, \"growth\": 1.5, "
      "\"lastUpdate\": 5}, {\"crop\": \"trigo\", \"x\": 1, \"y\": 2, \"z\": 3, \"growth\": 0.5}]}\n");
}

void BoatsSeeds() {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  std::vector<game::BoatRecord> boats(2);
  boats[0] = {"barca", 10.5f, 62.0f, -7.25f, 1.5f, {}};
  boats[1] = {"barca_grande", -9999999.0f, 1024.0f, 3.0f, -3.1f, {}};
  // Only slots 0 and 3 are filled, so the cargo has a gap in the middle.
  boats[1].cargo.resize(4);
  boats[1].cargo[0].id = static_cast<uint16_t>(items.FindById("planks"));
  boats[1].cargo[0].count = 64;
  boats[1].cargo[3].id = static_cast<uint16_t>(items.FindById("bread"));
  boats[1].cargo[3].count = 5;
  Put("boats_file", "seed_00.json", game::WriteBoatsJson(boats, items));
  Put("boats_file", "seed_01.json", game::WriteBoatsJson({}, items));
}

void PlayersSeeds() {
  std::vector<game::PlayerEntry> entries(3);
  entries[0].name = "Ana";
  entries[0].state.position[1] = 70.5f;
  entries[0].state.hasBed = true;
  entries[0].state.bed[0] = -99999999;
  // The second value has all 64 bits set; a double would round it to 2^64.
  entries[0].state.discovered = {0x1234abcdull, 0xffffffffffffffffull};
  entries[0].state.bounties.push_back({"troll", 7, 30, false});
  entries[1].name = "Bea";
  entries[1].state.yaw = -2.5f;
  // Non-ASCII letters and quotes make the writer deal with UTF-8 and escaping.
  entries[2].name = "Ñandú \"el\" raro";
  entries[2].state.position[0] = -3.0e7f;
  Put("players_file", "seed_00.json", game::WritePlayersJson(entries));
  Put("players_file", "seed_01.json", game::WritePlayersJson({}));
}

void WorldSeeds() {
  game::WorldInfo info;
  info.name = "Mundo";
  info.seed = 4294967295u;
  Put("world_info", "seed_00.json", game::WriteWorldInfoJson(info, game::EditLog{}));
  // The same record is filled further, so the seed 4294967295 carries over into the second file.
  info.name = "Valle \"Hondo\"";
  info.seedText = "  pinos ";
  info.generatorVersion = game::kCurrentGeneratorVersion;
  // The largest float below 24, so the clock is at the very end of the day.
  info.timeOfDay = 23.999998f;
  info.playSeconds = 12345.678;
  info.creative = true;
  info.day = 1000000000;
  info.uniquesSlain.push_back({"troll", -1000000, 1000000, 4});
  info.dungeonsCleared.push_back({0xfedcba9876543210ull, {0, 3, 65535}});
  info.minDifficulty = "dificil";
  info.cheats = true;
  game::EditLog log;
  log.Set(5, 5, 5, 3);
  Put("world_info", "seed_01.json", game::WriteWorldInfoJson(info, log));
}

// A host's world with edits in three regions (two of them west and north
// of the origin), three pieces of furniture of the shipped catalogue, the
// first a container holding two stacks, two looted chests (one below the
// world's floor) and a crop of each kind the fuzz target knows.
void WorldTransferSeeds() {
  const game::ItemContent& content = fuzz_input::ShippedItemContent();
  const game::ItemRegistry& items = content.items;
  game::EditLog log;
  log.Set(5, 64, 5, 3);
  log.Set(6, 64, 5, 0);
  log.Set(-1, 70, -300, 12);
  log.Set(600, 191, 7, 200);
  game::ObjectIndex objects;
  int32_t x = 10;
  // Steps through the catalogue seven variants at a time (0, 7, 14) until three pieces stand.
  for (std::size_t i = 0; i < content.furniture.variants.size() && objects.byOrigin.size() < 3; i += 7) {
    const game::FurnitureVariant& v = content.furniture.variants[i];
    const game::FurniturePiece& piece = content.furniture.pieces[v.pieceIndex];
    game::PlacedObject o;
    o.x = x, o.y = 65, o.z = -4;
    o.item = v.itemId;
    // Read before the piece is placed, so the facings come out as 0, 1 and 2.
    o.facing = static_cast<uint8_t>(objects.byOrigin.size());
    o.width = piece.size[0], o.depth = piece.size[1], o.height = piece.size[2];
    if (!game::World::PlaceObject(objects, o)) std::abort();
    x += 8;
  }
  game::ContainerItems stacks(3);
  stacks[0].id = static_cast<uint16_t>(items.FindById("planks"));
  stacks[0].count = 64;
  stacks[2].id = static_cast<uint16_t>(items.FindById("bread"));
  stacks[2].count = 5;
  // The key must be the origin of the first piece placed above, x 10, y 65, z -4.
  objects.containers[game::MakeCellKey(10, 65, -4)] = stacks;
  objects.looted.insert(game::MakeCellKey(-20, 30, 40));
  // The height is passed as its low 16 bits: -12 & 0xFFFF is 65524.
  objects.looted.insert(game::MakeCellKey(7000000, static_cast<int32_t>(-12) & 0xFFFF, -7000000));
  std::vector<game::CropDef> crops(2);
  crops[0].id = "wheat";
  crops[1].id = "carrot";
  game::CropMap planted;
  planted[game::MakeCellKey(1, 65, 1)] = {0, 0.75f, 1200};
  planted[game::MakeCellKey(-3, 66, 2)] = {1, 2.5f, 99};
  const std::vector<uint8_t> blob = game::BuildWorldTransfer(1000, log, objects, items, planted, crops, 23.5f);
  Put("world_transfer", "seed_01.bin", std::string(blob.begin(), blob.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: make_save_seeds <carpeta de corpus>\n");
    return 2;
  }
  g_corpus = argv[1];
  WaterSeeds();
  CropsSeeds();
  BoatsSeeds();
  PlayersSeeds();
  WorldSeeds();
  WorldTransferSeeds();
  return 0;
}
