#pragma once

// A unique creature's last defeat in one region cell: it stays away from
// that cell for a while. Kept by the session, saved with the world.

#include <cstdint>
#include <string>

namespace game {

struct UniqueDefeat {
  std::string id;  // the unique's creature type id
  int32_t regionX = 0;
  int32_t regionZ = 0;
  uint32_t day = 0;
};

}  // namespace game
