// The tests' main. Under ctest a program whose tests all passed but some
// skipped ends with the code GH_SKIPPED_EXIT names (tests/suites.cmake sets
// it), so that the suite shows as skipped rather than passed; run by hand
// it ends as GoogleTest's own main does. The tests' deadlines end inside the
// program's time limit, counted from here (tests/core/deadline.h).

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/deadline.h"

int main(int argc, char** argv) {
  game::test::ProcessBudget();
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const char* skippedExit = std::getenv("GH_SKIPPED_EXIT");
  if (status == 0 && skippedExit != nullptr && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
    return std::atoi(skippedExit);
  return status;
}
