/*
 * Stores water levels in a binary file: a 12-byte header of mark, version and cell count, then 13
 * bytes for each cell, its x, y, z and level. LoadWater resets the state and sends every unusable
 * file through one refusal, which moves it aside or, failing that, sets damagedFileKept. SaveWater
 * obeys that flag, so the load has to come first for the same state.
 */
#include "persist/water_file.h"

#include <cstring>

#include "core/files.h"
#include "core/paths.h"
#include "core/save_batch.h"
#include "core/set_aside.h"
#include "persist/bytes.h"

namespace game {

namespace {

constexpr char kWaterMagic[4] = {'G', 'L', 'W', 'F'};
constexpr uint32_t kWaterVersion = 1;
constexpr uint64_t kMaxFileSize = 67108864;

}  // namespace

bool SaveWater(const WaterState& state, const std::wstring& path, std::string& error, SaveBatch* batch) {
  if (state.damagedFileKept) {
    error = "agua.bin: no se guarda para no borrar el archivo que no se pudo leer";
    return false;
  }
  std::vector<uint8_t> buf;
  buf.reserve(12 + 13 * state.levels.size());
  for (char c : kWaterMagic) buf.push_back(static_cast<uint8_t>(c));
  PutU32(buf, kWaterVersion);
  PutU32(buf, static_cast<uint32_t>(state.levels.size()));
  for (const auto& [key, level] : state.levels) {
    PutU32(buf, static_cast<uint32_t>(WaterKeyX(key)));
    PutU32(buf, static_cast<uint32_t>(WaterKeyY(key)));
    PutU32(buf, static_cast<uint32_t>(WaterKeyZ(key)));
    buf.push_back(level);
  }
  return WriteSaveFile(batch, path, buf.data(), buf.size(), error);
}

bool LoadWater(WaterState& state, const std::wstring& path, std::string& error, std::wstring* movedTo) {
  // Emptied before the file is looked at, so a refused or missing file leaves no water or queued
  // work from an earlier world.
  state.levels.clear();
  state.queue.clear();
  state.queued.clear();
  state.accumulator = 0.0f;
  state.damagedFileKept = 0;
  // Returns false in every case, so each check can report, set aside and leave in a single
  // statement.
  auto refuse = [&](std::string message) {
    error = std::move(message);
    // "agua.bin" becomes "agua.bin.roto-20261213-154005": the bad file stays
    // for whoever wants to look.
    std::wstring moved;
    if (MoveAsideDated(path, path + L".roto-", L"", moved)) {
      if (movedTo) *movedTo = moved;
    } else {
      state.damagedFileKept = 1;  // it stays where it is, so saving must not replace it
    }
    return false;
  };
  switch (KindOfPath(path)) {
    case PathKind::Missing:
    case PathKind::ParentNotFolder:
      return true;
    case PathKind::Other:
      // A folder or a FIFO is no water yet only in appearance: it is told
      // and set aside like a damaged file, never replaced in silence.
      return refuse(std::string("agua.bin: ") + kNotAFileText);
    case PathKind::File:
      break;
  }

  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, kMaxFileSize)) return refuse("agua.bin: no se pudo leer");
  if (bytes.size() < 12 || std::memcmp(bytes.data(), kWaterMagic, 4) != 0)
    return refuse("agua.bin: no es un archivo de agua");
  const uint32_t version = GetU32(bytes.data() + 4);
  if (version != kWaterVersion) return refuse("agua.bin: versión " + std::to_string(version) + " no soportada");
  // Held in 64 bits so that 13 * count cannot wrap: 400000000 cells would need 5200000000 bytes,
  // more than 32 bits can hold.
  const uint64_t count = GetU32(bytes.data() + 8);
  if (bytes.size() < 12 + 13 * count) return refuse("agua.bin: cortado");
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* r = bytes.data() + 12 + 13 * i;
    const int32_t x = static_cast<int32_t>(GetU32(r));
    // Read as unsigned, so a stored -1 becomes 4294967295 and the one upper bound refuses it too.
    // A bad cell is skipped and the others still load.
    const uint32_t y = GetU32(r + 4);
    const int32_t z = static_cast<int32_t>(GetU32(r + 8));
    const uint8_t level = r[12];
    if (level < 1 || level > 8 || y > 191) continue;
    state.levels[MakeWaterCellKey(x, static_cast<int32_t>(y), z)] = level;
  }
  return true;
}

}  // namespace game
