#pragma once
#include <string>

#include "world/water.h"

namespace game {

struct SaveBatch;

// Writes the flowing-water levels to the world's water file, atomically.
// Refuses while a water file that could not be read is still in its place.
// With a `batch`, the file is only staged in it (see core/save_batch.h).
bool SaveWater(const WaterState& state, const std::wstring& path, std::string& error, SaveBatch* batch = nullptr);

// Resets the state and reads the file: true when it was read or does not
// exist. A file that cannot be used is moved aside under a dated name so
// that the next save cannot write over it; `movedTo` receives that name.
bool LoadWater(WaterState& state, const std::wstring& path, std::string& error, std::wstring* movedTo = nullptr);

}  // namespace game
