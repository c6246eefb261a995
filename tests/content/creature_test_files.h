#pragma once

// A scratch folder per test for the data files the loaders read: named after
// the running test and the process, since ctest runs the tests side by side.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/paths.h"

namespace creature_test {

// Removes the scratch folders of a test when it ends, passed or failed.
class ScratchCleaner : public ::testing::EmptyTestEventListener {
 public:
  static std::vector<std::filesystem::path>& Made() {
    static std::vector<std::filesystem::path> made;
    return made;
  }
  static void Keep(const std::filesystem::path& folder) {
    static const bool installed = [] {
      ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleaner);
      return true;
    }();
    (void)installed;
    Made().push_back(folder);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ignored;
    for (const std::filesystem::path& folder : Made()) std::filesystem::remove_all(folder, ignored);
    Made().clear();
  }
};

inline std::filesystem::path ScratchFolder(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gh_creature_" + test + "_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ScratchCleaner::Keep(folder);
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
