// Every shipped vehicle on the real GL device under Xvfb: placed in a row
// before the eye with a loaded cart, a coach with its team, driver and
// guard, and spray in the air; the shadow pass and the main pass drawn; no
// GL error, the vehicles cover part of the picture, and every mesh the
// vehicles made is freed again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "creatures/shipped_on_device.h"
#include "render/camera.h"
#include "vehicle_test_world.h"
#include "vehicles/vehicle_loading.h"
#include "vehicles/vehicle_system.h"

namespace vehicles_on_device_test {

using namespace game;

TEST(VehiclesOnDevice, EveryVehicleAndCrewIsDrawnWithoutAGlError) {
  constexpr uint32_t kW = 320, kH = 240;
  test::ShippedOnDevice shipped;
  // Without a display the test is skipped and not failed, so the suite still runs on machines that
  // have no X server.
  if (!shipped.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice& device = shipped.device;

  VehicleSystem vehicles;
  data::ProblemList problems;
  LoadVehicles(vehicles, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), shipped.models, &device, problems);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  vehicles.BuildBlockMeshes(&device);
  ASSERT_FALSE(vehicles.defs.empty());
  auto world = vehicle_test::MakeWorld({}, 55, -1, 0, 1, 1);

  // Rows of four, 6 apart in x and 9 in z: vehicle 5 stands at x -3, z 23. New shipped vehicles
  // fill further rows without a change here.
  for (std::size_t i = 0; i < vehicles.defs.size(); ++i) {
    const float x = static_cast<float>(i % 4) * 6.0f - 9.0f;
    const float z = 14.0f + static_cast<float>(i / 4) * 9.0f;
    // Carts need rails to stand on; here they are placed as they are drawn.
    Vehicle v;
    // Vehicles pushed in by hand must draw from the same counter as spawned ones, or two could
    // share an id.
    v.id = vehicles.nextId++;
    v.defIndex = static_cast<uint32_t>(i);
    v.position = {x, 60.0f, z};
    v.yaw = 0.6f;
    v.drivePhase = 1.0f;
    v.wheelAngle = 0.5f;
    v.cargoFill = 0.8f;
    v.cargoColour = 0xFF3050A0u;
    // Time the crew has yet to be animated by. Drawing a coach uses it up and sets it back to 0,
    // which the checks at the end look for.
    v.crewAnimTime = 1.0f / 60.0f;
    for (int role = 0; role < kCrewRoles; ++role)
      v.crewPositions[role] = {x + 0.7f * static_cast<float>(role % 2), 60.0f, z + 3.0f - 1.5f * role};
    vehicles.vehicles.push_back(v);
  }
  // A sheet of spray 20 wide and 10 high, from x -3 to 2.7 and y 61 to 62.8, above its water level
  // of 60. The kinds 0, 1 and 2 take turns so that each is drawn.
  for (int i = 0; i < 200; ++i) {
    VehicleParticle p;
    p.position = {static_cast<float>(i % 20) * 0.3f - 3.0f, 61.0f + static_cast<float>(i / 20) * 0.2f, 8.0f};
    p.life = 0.6f;
    p.lifetime = 1.0f;
    p.size = 0.15f;
    p.kind = static_cast<uint8_t>(i % 3);
    p.waterLevel = 60.0f;
    vehicles.particles.push_back(p);
  }

  FrameEnvironment e;
  float* v = e.values;
  const float sky[3] = {0.53f, 0.72f, 0.95f};
  // One pass of the loop fills three groups of three: values 3 to 5 with 1, and 6 to 8 and 9 to 11
  // with the sky colour.
  for (int i = 0; i < 3; ++i) v[3 + i] = 1.0f, v[6 + i] = sky[i], v[9 + i] = sky[i];
  v[1] = 1.0f, v[12] = 0.5f, v[13] = 100.0f, v[14] = 200.0f;
  const Vector3 eye{0.0f, 66.0f, -2.0f};
  float vp[16];
  MakeViewProjection(vp, eye, Vector3{0.0f, -0.3f, 1.0f}, 70.0f, static_cast<float>(kW) / kH, 0.1f, 200.0f);
  const std::vector<CreatureType>& types = shipped.defs.creatureTypes;

  device.SetEnvironment(e);
  device.SetCamera(vp, eye);
  // The shadow pass is closed before the frame begins. The flag passed to Draw says which of the
  // two passes is running.
  device.BeginShadowPass(vp, 80.0f);
  vehicles.Draw(&device, shipped.models, *world, &types, eye, true, 80.0f);
  device.EndShadowPass();
  device.BeginFrame(sky[0], sky[1], sky[2]);
  vehicles.Draw(&device, shipped.models, *world, &types, eye, false, 160.0f);
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(device.ReadPixels(px, w, h));
  device.EndFrame();
  // Set GH_VEHICLE_PICTURE to a file name to look at the result. The pixels arrive as blue, green,
  // red and a fourth byte, while a P6 picture wants red, green, blue, so the order is turned round
  // and the fourth byte dropped.
  if (const char* dump = std::getenv("GH_VEHICLE_PICTURE")) {
    FILE* f = std::fopen(dump, "wb");
    std::fprintf(f, "P6 %u %u 255\n", w, h);
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
      const unsigned char rgb[3] = {px[i + 2], px[i + 1], px[i]};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
  // Taken after both passes, so an error raised in either one counts.
  EXPECT_EQ(device.TakeGlError(), 0u);
  std::size_t notSky = 0;
  // 135, 184 and 242 are the sky colour times 255, rounded; change them together with sky. A pixel
  // counts as covered when its three differences add up to more than 30, which leaves room for
  // rounding.
  for (std::size_t i = 0; i + 3 < px.size(); i += 4)
    notSky += std::abs(px[i + 2] - 135) + std::abs(px[i + 1] - 184) + std::abs(px[i] - 242) > 30 ? 1 : 0;
  // A twentieth of 320 x 240 is 3840 pixels.
  EXPECT_GT(notSky, static_cast<std::size_t>(kW * kH / 20)) << "the vehicles should cover part of the picture";
  EXPECT_FALSE(vehicles.cargoVariants.empty()) << "the loaded carts got their coloured heaps";
  for (const Vehicle& veh : vehicles.vehicles) {
    if (vehicles.defs[veh.defIndex].isCarriage) {
      EXPECT_EQ(veh.crewAnimTime, 0.0f) << "the coach's crew was posed";
      EXPECT_NE(veh.crewAnim[0].time, 0.0f) << "its team";
      EXPECT_NE(veh.crewAnim[3].time, 0.0f) << "its guard";
    }
  }

  // The fleet and the model store each hold meshes on this device, so both must let go before the
  // count can reach 0.
  vehicles.ReleaseMeshes(&device);
  shipped.models.ReleaseMeshes(&device);
  EXPECT_EQ(device.LiveMeshCount(), 0u) << "no mesh is left behind";
}

}  // namespace vehicles_on_device_test
