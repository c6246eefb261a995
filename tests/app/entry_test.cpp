#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(Entry, ExecutableRuns) {
  const std::string cmd = std::string("\"") + GH_EXE_PATH + "\" >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}
