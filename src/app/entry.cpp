#include "app/entry.h"

#include <cstdio>

namespace game {

int GlimmerholtMain(int, char**) {
  std::fprintf(stderr, "Glimmerholt\n");
  return 0;
}

}  // namespace game
