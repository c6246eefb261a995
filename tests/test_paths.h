#pragma once

// Where the tests find the repository, the shared test data, the build and
// the game's executable. Only test_paths.cpp is compiled with the paths
// themselves, so every other file of the tests compiles to the same object in
// any clone of the repository (and a second clone compiles from the cache).
// Every test file sees this header first (the build includes it).

namespace game::test {

const char* SourceDir();
const char* SharedDir();
const char* BinaryDir();
const char* ExePath();

}  // namespace game::test

#define GH_SOURCE_DIR (::game::test::SourceDir())
#define GH_SHARED_DIR (::game::test::SharedDir())
#define GH_BINARY_DIR (::game::test::BinaryDir())
#define GH_EXE_PATH (::game::test::ExePath())
