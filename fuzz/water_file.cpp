// Feeds one agua.bin to the water reader. A refused file says why, leaves
// no water behind and is moved aside (or, when that fails, guarded against
// the next save). A read one holds exactly the cells of its records that
// can flow (level 1 to 8, inside the world's height and reach), each at the
// place the record names, and saving and reading it again gives the same cells.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "loader_input.h"
#include "persist/water_file.h"

namespace {

using Cell = std::tuple<int32_t, int32_t, int32_t>;

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The cells the records name, read here on their own: the last record of a
// cell wins.
std::map<Cell, uint8_t> CellsOf(const uint8_t* bytes, std::size_t size) {
  std::map<Cell, uint8_t> cells;
  const uint64_t count = U32(bytes + 8);
  for (uint64_t i = 0; i < count && 12 + 13 * (i + 1) <= size; ++i) {
    const uint8_t* r = bytes + 12 + 13 * i;
    const uint32_t y = U32(r + 4);
    const int32_t x = static_cast<int32_t>(U32(r)), z = static_cast<int32_t>(U32(r + 8));
    // Past 2^20 out from the centre a cell is nowhere the world can reach.
    if (r[12] < 1 || r[12] > 8 || y > 191 || x < -1048576 || x > 1048575 || z < -1048576 || z > 1048575) continue;
    cells[{x, static_cast<int32_t>(y), z}] = r[12];
  }
  return cells;
}

std::map<Cell, uint8_t> CellsOf(const game::WaterState& state) {
  std::map<Cell, uint8_t> cells;
  for (const auto& [key, level] : state.levels)
    cells[{game::WaterKeyX(key), game::WaterKeyY(key), game::WaterKeyZ(key)}] = level;
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  fuzz_input::FreshFolder("mundo");
  const std::wstring path = fuzz_input::WriteInput("mundo/agua.bin", bytes, size);
  game::WaterState state;
  state.levels[game::MakeWaterCellKey(1, 2, 3)] = 4;
  state.queue.push_back(7);
  std::string error;
  std::wstring moved;
  if (!game::LoadWater(state, path, error, &moved)) {
    if (error.rfind("agua.bin: ", 0) != 0 || !state.levels.empty() || !state.queue.empty()) std::abort();
    if (moved.empty() == (state.damagedFileKept == 0)) std::abort();
    if (!moved.empty() && (game::IsRegularFile(path) || !game::IsRegularFile(moved))) std::abort();
    return 0;
  }
  if (size < 12 || std::memcmp(bytes, "GLWF", 4) != 0 || state.damagedFileKept != 0 || !state.queue.empty()) {
    std::abort();
  }
  const std::map<Cell, uint8_t> cells = CellsOf(state);
  if (cells.size() != state.levels.size() || cells != CellsOf(bytes, size)) std::abort();
  if (!game::SaveWater(state, path, error)) std::abort();
  game::WaterState again;
  if (!game::LoadWater(again, path, error) || CellsOf(again) != cells) std::abort();
  return 0;
}
