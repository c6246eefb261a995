#pragma once

// A scratch folder per test for the data files the loaders read: named after
// the running test and the process, since ctest runs the tests side by side.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/paths.h"

namespace creature_test {

inline std::filesystem::path ScratchFolder(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gh_creature_" + test + "_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Writes the file and answers its path as the loaders take it.
inline std::wstring WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  return game::Utf8ToWide(file.string());
}

}  // namespace creature_test
