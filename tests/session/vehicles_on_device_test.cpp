// A play session drawn by the real OpenGL device with the shipped vehicles:
// in first person a rowing boat in the open shows, and the same boat behind
// a stone wall does not (the hands clear the depth only after the world is
// drawn). The frames stay in the build folder (vehicle_in_view.bmp,
// vehicle_behind_wall.bmp) for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/shell.h"
#include "device_session.h"
#include "vehicles/vehicle_net.h"

namespace game {
namespace vehicles_on_device_test {

using test::KeepPicture;
using test::Picture;

// Mean difference of the colour channels of two pictures over a rectangle
// given as shares of the picture.
double MeanDifference(const Picture& a, const Picture& b, double x0, double y0, double x1, double y1) {
  double sum = 0.0;
  int count = 0;
  for (auto y = static_cast<uint32_t>(y0 * a.height); y < static_cast<uint32_t>(y1 * a.height); ++y)
    for (auto x = static_cast<uint32_t>(x0 * a.width); x < static_cast<uint32_t>(x1 * a.width); ++x)
      for (int c = 0; c < 3; ++c, ++count) {
        const size_t i = (static_cast<size_t>(y) * a.width + x) * 4 + static_cast<size_t>(c);
        sum += std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
      }
  return count > 0 ? sum / count : 0.0;
}

TEST(VehiclesInPlayOnDevice, ABoatBehindAWallIsHiddenInFirstPerson) {
  constexpr uint32_t kW = 480, kH = 270;
  Shell shell;
  shell.modsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  test::DeviceSession d;
  const bool opened = d.Open(kW, kH, [&](test::DeviceSession& ds) {
    ds.app.shell = &shell;
    ds.settings.settings.critters = 0;
  });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  World& world = *s.world.world;
  SessionVehicles& v = s.vehicles;
  const int32_t rowboat = v.system.FindDef("rowboat");
  ASSERT_GE(rowboat, 0) << "the shipped vehicles load with the session";

  // A stone floor and open air ahead of the hero (+z), ten blocks deep.
  const Vector3 hero = s.hero.body.position;
  const int32_t hx = static_cast<int32_t>(std::floor(hero.x)), hz = static_cast<int32_t>(std::floor(hero.z));
  const int32_t y = static_cast<int32_t>(std::floor(hero.y));
  for (int32_t x = hx - 6; x <= hx + 6; ++x)
    for (int32_t z = hz - 1; z <= hz + 12; ++z) {
      world.EditBlock(x, y - 1, z, block::kStone, d.device);
      for (int32_t up = 0; up <= 6; ++up) world.EditBlock(x, y + up, z, block::kAir, d.device);
    }
  s.view.camera.yaw = 0.0f;
  s.view.camera.pitch = 0.0f;
  s.view.thirdPerson = false;
  const Vector3 boatAt{hero.x, static_cast<float>(y), hero.z + 7.0f};
  Picture shown, empty, hidden, walled;
  // The boat broadside on, seven blocks ahead; then without it.
  auto frame = [&](bool withBoat, Picture& picture) {
    uint32_t id = 0;
    if (withBoat) {
      id = SpawnVehicleAndAnnounceAt(v.system, world, v.net, static_cast<uint32_t>(rowboat), boatAt, 1.5708f);
      ASSERT_NE(id, 0u);
    }
    ASSERT_TRUE(d.Frames(3));
    ASSERT_TRUE(d.Read(picture));
    if (id != 0) {
      v.net.records.erase(id);
      v.system.Remove(id);
    }
  };
  frame(true, shown);
  frame(false, empty);
  EXPECT_TRUE(KeepPicture(shown, "vehicle_in_view.bmp"));
  // Where the boat lies: a little below the middle of the view.
  constexpr double x0 = 0.4, y0 = 0.5, x1 = 0.6, y1 = 0.72;
  EXPECT_GT(MeanDifference(shown, empty, x0, y0, x1, y1), 8.0) << "in the open the boat is seen";

  // A wall three blocks ahead, five high, between the eye and the boat.
  for (int32_t x = hx - 6; x <= hx + 6; ++x)
    for (int32_t up = 0; up <= 5; ++up) world.EditBlock(x, y + up, hz + 3, block::kStone, d.device);
  frame(true, hidden);
  frame(false, walled);
  EXPECT_TRUE(KeepPicture(hidden, "vehicle_behind_wall.bmp"));
  EXPECT_LT(MeanDifference(hidden, walled, x0, y0, x1, y1), 1.0) << "behind the wall it is not";
  EXPECT_EQ(d.device.TakeGlError(), 0u);
  d.Close();
}

}  // namespace vehicles_on_device_test
}  // namespace game
