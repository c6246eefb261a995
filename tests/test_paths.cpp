/*
 * Turns the four path macros given to this file into plain functions.
 */
#include "test_paths.h"

namespace game::test {

const char* SourceDir() { return GH_PATH_SOURCE; }
const char* SharedDir() { return GH_PATH_SHARED; }
const char* BinaryDir() { return GH_PATH_BINARY; }
const char* ExePath() { return GH_PATH_EXE; }

}  // namespace game::test
