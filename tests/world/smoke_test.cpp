/*
 * Passes once world/world.h compiles and the test program links and runs.
 */
#include <gtest/gtest.h>
#include "world/world.h"
TEST(Smoke, Builds) { SUCCEED(); }
