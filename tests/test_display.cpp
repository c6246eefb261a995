// The test script starts a pool of virtual displays and lets ctest hand one
// to each test (a "displays" resource whose id is the display number): a
// window test then has a display, its focus and its pointer to itself, and
// window tests run side by side. Without the pool the test keeps the
// DISPLAY it was started with.

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const bool kDisplayTaken = [] {
  const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  if (group == nullptr) return false;
  const char* id = std::strstr(group, "id:");
  if (id == nullptr) return false;
  id += 3;
  const std::string number(id, std::strcspn(id, ","));
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}();

}  // namespace
