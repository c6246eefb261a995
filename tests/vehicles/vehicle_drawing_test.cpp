// Drawing the vehicles on a recording device: the parts' turns, range
// culling in both passes, the cargo heap and its colours, the crew's
// animation clock, and the particles' sizes, lists and order.
#include <gtest/gtest.h>

#include <cmath>

#include "models/model_device.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "vehicle_test_world.h"
#include "vehicles/vehicle_drawing.h"

namespace vehicle_drawing_test {

using namespace game;

constexpr float kPi = 3.14159265358979f;

// Records instanced draws as well, which is how the particles reach the device.
struct Device : test::ModelRecordingDevice {
  struct Instanced {
    uint64_t mesh;
    std::vector<float> instances;
  };
  std::vector<Instanced> instanced;
  void DrawMeshInstanced(MeshHandle mesh, const float* data, uint32_t count, float) override {
    // An instance is four floats: the position, then a signed size. They are copied so that the
    // record doesn't depend on the caller's buffer after the call.
    instanced.push_back({mesh.id, std::vector<float>(data, data + count * 4)});
  }
};

VoxelModel Block(int32_t x, int32_t y, int32_t z) {
  VoxelModel m;
  m.Init(x, y, z);
  for (uint8_t& v : m.voxels) v = 1;
  return m;
}

// A registry with a hull, an oar and a box, the heaps, and a system with a
// boat and a cargo cart that use them.
struct Scene {
  // The members are filled in a fixed order: models first, then the definitions that hold their
  // indices, then the upload. The mesh counts in the tests start from that state.
  Device device;
  ModelRegistry models;
  VehicleSystem system;
  std::unique_ptr<World> world = vehicle_test::MakeWorld({});
  uint16_t hull = 0, oar = 0;
  Scene() {
    hull = models.AddVariantFromModel("test_hull", Block(14, 8, 32));
    oar = models.AddVariantFromModel("test_oar", Block(1, 1, 12));
    system.minecartBoxModel = models.AddVariantFromModel("test_box", Block(10, 7, 12));
    // Index k holds the heap of level k + 1, as in the real loading.
    for (int k = 0; k < 4; ++k)
      system.cargoHeapModels[k] =
          models.AddVariantFromModel("test_heap_" + std::to_string(k), BuildCargoHeapModel(k + 1));
    VehicleDef boat = vehicle_test::RowBoat();
    // The oar's pivot is {0, 0, 6} and its place on the hull {-7, 4, 0}, both in voxels. The
    // matrix test below uses the same numbers.
    boat.parts = {VehiclePart{"hull", hull, {}, {}, 0}, VehiclePart{"oar_l", oar, {0, 0, 6}, {-7, 4, 0}, 0}};
    system.defs.push_back(boat);
    VehicleDef cart = vehicle_test::Cart();
    cart.hasCargo = 1;
    // The part names no model of its own and still has to be drawn, with the shared minecart box.
    cart.parts = {VehiclePart{"box", kNoVehicleModel, {}, {}, 0}};
    system.defs.push_back(cart);
    models.UploadPending(&device);
  }
  // No creature types are passed, so these draws never pose a crew.
  void Draw(const Vector3& eye, bool shadow, float range) {
    system.Draw(&device, models, *world, nullptr, eye, shadow, range);
  }
};

TEST(VehicleDrawing, PartsTurnByTheirNames) {
  Vehicle v;
  v.drivePhase = 0.7f;
  v.wheelAngle = 1.1f;
  v.sailYaw = -0.4f;
  v.rudder = 0.25f;
  struct Case {
    const char* name;
    Matrix4 expected;
  };
  const float phi = 0.7f, w = 1.1f;
  // The left oar is the right one with both angles negated: at phase 0.7 they swing by about 0.354
  // and lift by about 0.242. Longer names must not be taken for shorter ones ("paddle_wheel" is no
  // paddle), and a bare "oar" or a cut "whee" doesn't turn at all.
  const Case kCases[] = {
      {"oar_r", Matrix4::RotationY(0.55f * std::sin(phi)) * Matrix4::RotationZ(-(0.12f + 0.16f * std::cos(phi)))},
      {"oar_l", Matrix4::RotationY(-0.55f * std::sin(phi)) * Matrix4::RotationZ(0.12f + 0.16f * std::cos(phi))},
      {"paddle", Matrix4::RotationY(0.35f * std::cos(phi)) * Matrix4::RotationZ(0.6f * std::sin(phi))},
      {"paddle_wheel", Matrix4::RotationX(phi)},
      {"wheel_fl", Matrix4::RotationX(w)},
      {"wheel", Matrix4::RotationX(w)},
      {"propeller", Matrix4::RotationZ(phi)},
      {"drill", Matrix4::RotationZ(3 * w)},
      {"rudder", Matrix4::RotationY(0.25f)},
      {"sail_main", Matrix4::RotationY(-0.4f)},
      {"sail", Matrix4::RotationY(-0.4f)},
      {"oar", Matrix4::Identity()},
      {"hull", Matrix4::Identity()},
      {"whee", Matrix4::Identity()},
  };
  for (const Case& c : kCases) {
    const Matrix4 got = PartRotation(c.name, v);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], c.expected.m[i], 1e-6f) << c.name << " element " << i;
  }
}

TEST(VehicleDrawing, HeapLevelsColoursAndParticleSizes) {
  // Up to 0.01 there is no heap. Above that the level is the fill times 4, rounded up, minus 1:
  // 0.25 gives 0, while 0.26 gives 1.04, so 2 - 1 = 1.
  EXPECT_EQ(CargoHeapLevel(0.0f), -1);
  EXPECT_EQ(CargoHeapLevel(0.01f), -1);
  EXPECT_EQ(CargoHeapLevel(0.25f), 0);
  EXPECT_EQ(CargoHeapLevel(0.26f), 1);
  EXPECT_EQ(CargoHeapLevel(0.75f), 2);
  EXPECT_EQ(CargoHeapLevel(1.0f), 3);
  const uint8_t rgb[3] = {200, 100, 250};
  // Red is in the low byte and alpha is full. At 1.25 the blue 250 would be 312 and stops at 255,
  // and at 0.7 the three become 140, 70 and 175.
  EXPECT_EQ(ScaleColour(rgb, 1.25f), 0xFFu << 24 | 255u << 16 | 125u << 8 | 250u);
  EXPECT_EQ(ScaleColour(rgb, 0.7f), 0xFFu << 24 | 175u << 16 | 70u << 8 | 140u);
  struct Case {
    float t, scale;
  };
  // The fraction is the life left. A particle starts at 0.35 of its size, is full at half its life
  // and shrinks to nothing at the end.
  const Case kSizes[] = {{1.0f, 0.35f}, {0.95f, 0.65f}, {0.5f, 1.0f}, {0.1f, 0.3f}, {0.0f, 0.0f}};
  for (const Case& c : kSizes) EXPECT_NEAR(ParticleDrawSize(2.0f, c.t), 2.0f * c.scale, 1e-5f) << "t " << c.t;
  // The product wraps at 32 bits: 7963307283 becomes 3668339987 before the shift, so the constant
  // must stay unsigned.
  EXPECT_EQ(CrewSeed(3, 2), ((3u * 2654435761u) >> 8) + 14u);
}

TEST(VehicleDrawing, RangeIsHorizontalAndEachPassHasItsOwn) {
  Scene s;
  // The straight distance is about 255 blocks, which would be out of range if the height counted.
  const uint32_t far = s.system.Spawn(0, {159, -136, 0}, nullptr, 0);
  s.Draw({0, 64, 0}, false, 160.0f);
  EXPECT_EQ(s.device.draws.size(), 2u) << "159 blocks across and 200 down: drawn, hull and oar";
  s.device.draws.clear();
  s.system.Find(far)->position = {81, 64, 0};
  s.Draw({0, 64, 0}, true, 80.0f);
  EXPECT_TRUE(s.device.draws.empty()) << "81 blocks away: not in the shadow pass";
  s.Draw({0, 64, 0}, false, 160.0f);
  EXPECT_EQ(s.device.draws.size(), 2u);
  // The oar's matrix: V * Scale(0.1) * Translate(at) * R * Translate(-pivot).
  Vehicle& v = *s.system.Find(far);
  // Read from the right: the pivot moves to the origin, the part turns, goes to its place on the
  // hull, shrinks from voxels to blocks and then follows the vehicle.
  const Matrix4 expected = VehicleModelMatrix(v) * Matrix4::Scale(0.1f) * Matrix4::Translation(-7, 4, 0) *
                           PartRotation("oar_l", v) * Matrix4::Translation(0, 0, -6);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(s.device.draws[1].matrix[i], expected.m[i], 1e-4f);
}

TEST(VehicleDrawing, CargoHeapsTakeTheCargosColourInTheMainPass) {
  Scene s;
  const uint32_t cart = s.system.Spawn(0, {0, 64, 0}, nullptr, 0);
  // Spawned as the boat and switched by hand, because this world has no rail to put a cart on.
  s.system.vehicles.back().defIndex = 1;  // a cargo cart placed without rails
  Vehicle& v = *s.system.Find(cart);
  v.cargoFill = 0.01f;
  s.Draw({0, 64, 0}, false, 160.0f);
  ASSERT_EQ(s.device.draws.size(), 1u) << "0.01 full: the box alone";
  // 0.6 * 4 = 2.4, rounded up to 3, is level 2.
  v.cargoFill = 0.6f;
  v.cargoColour = 0xFF102030u;
  s.device.draws.clear();
  s.Draw({0, 64, 0}, true, 80.0f);
  ASSERT_EQ(s.device.draws.size(), 2u);
  EXPECT_EQ(s.device.draws[1].slot, s.models.entries[s.system.cargoHeapModels[2]].paletteSlot)
      << "the shadow pass draws the plain heap of level 2";
  // Coloured models are made in the main pass only, so the shadow pass must leave the table empty.
  EXPECT_TRUE(s.system.cargoVariants.empty());
  s.device.draws.clear();
  s.Draw({0, 64, 0}, false, 160.0f);
  ASSERT_EQ(s.system.cargoVariants.size(), 1u) << "the main pass made the coloured heap";
  // The level sits above bit 32 and the colour below it with red on top, the reverse of
  // cargoColour, where red is the low byte.
  const uint64_t key = uint64_t{2} << 32 | 0x30u << 16 | 0x20u << 8 | 0x10u;
  // Asserted before the lookup below, since operator[] would add a missing key and return entry 0.
  ASSERT_EQ(s.system.cargoVariants.count(key), 1u);
  const ModelEntry& heap = s.models.entries[s.system.cargoVariants[key]];
  const uint8_t rgb[3] = {0x30, 0x20, 0x10};
  // The heap's three greys become a dark, a plain and a light shade of the cargo colour.
  EXPECT_EQ(heap.model.palette[1], ScaleColour(rgb, 0.7f));
  EXPECT_EQ(heap.model.palette[2], ScaleColour(rgb, 1.0f));
  EXPECT_EQ(heap.model.palette[3], ScaleColour(rgb, 1.25f));
  ASSERT_EQ(s.device.draws.size(), 2u);
  EXPECT_EQ(s.device.draws[1].slot, heap.paletteSlot);
  const Matrix4 box = VehicleModelMatrix(v) * Matrix4::Scale(0.1f);
  // The heap sits 2, 1 and 1 voxels into the box. Element 12 is the x part of the translation.
  EXPECT_NEAR(s.device.draws[1].matrix[12], (box * Matrix4::Translation(2, 1, 1)).m[12], 1e-5f);
  s.Draw({0, 64, 0}, false, 160.0f);
  EXPECT_EQ(s.system.cargoVariants.size(), 1u) << "made once per colour and level";
}

TEST(VehicleDrawing, ParticlesAreDrawnByKindWithTheirSizes) {
  Scene s;
  const uint32_t before = s.device.created;
  s.Draw({0, 64, 0}, false, 160.0f);
  s.Draw({0, 64, 0}, true, 80.0f);
  EXPECT_EQ(s.device.created, before) << "no particles, no meshes: nothing is uploaded";
  EXPECT_EQ(s.system.draw.particleMeshes[0].id, 0u);
  // The lifetime is 1, so the life passed in is directly the fraction that sets the size.
  auto add = [&](Vector3 at, uint8_t kind, uint8_t floating, float life) {
    VehicleParticle p;
    p.position = at;
    p.kind = kind;
    p.floating = floating;
    p.size = 0.2f;
    p.life = life;
    p.lifetime = 1.0f;
    p.waterLevel = 63.0f;
    s.system.particles.push_back(p);
  };
  add({5, 70, 5}, 0, 1, 0.5f);
  add({6, 70, 5}, 1, 0, 0.5f);
  add({7, 70, 5}, 2, 0, 0.5f);
  add({0.5f, 64, 0}, 0, 0, 0.5f);  // within half a block of the eye: faded out
  add({300, 64, 0}, 0, 0, 0.5f);   // out of range
  s.Draw({0, 64, 0}, false, 160.0f);
  EXPECT_EQ(s.device.created - before, 3u) << "the three block meshes";
  // The last two particles are also of the water kind, so a list of a single instance shows that
  // both were left out.
  ASSERT_EQ(s.device.instanced.size(), 3u);
  EXPECT_EQ(s.device.instanced[0].mesh, s.system.draw.particleMeshes[1].id) << "debris first";
  EXPECT_EQ(s.device.instanced[1].mesh, s.system.draw.particleMeshes[2].id) << "then fine debris";
  EXPECT_EQ(s.device.instanced[2].mesh, s.system.draw.particleMeshes[0].id) << "water last";
  const std::vector<float>& water = s.device.instanced[2].instances;
  ASSERT_EQ(water.size(), 4u);
  // Its own height of 70 is ignored: the water level 63, plus 0.02, minus 0.1 for its size of 0.2
  // gives 62.92.
  EXPECT_NEAR(water[1], 63.02f - 0.1f, 1e-4f) << "a floating particle lies on its water level";
  EXPECT_NEAR(water[3], -0.2f, 1e-6f);
  // The fourth float carries both size and glow: the size is negated, and 64 is added to it first
  // for a glowing particle, so 0.2 becomes -64.2.
  EXPECT_NEAR(s.device.instanced[1].instances[3], -(0.2f + 64.0f), 1e-5f) << "fine debris glows";
  // The system owns the particle meshes and the registry the model meshes, so both must release
  // theirs before the device is empty.
  s.system.ReleaseMeshes(&s.device);
  s.models.ReleaseMeshes(&s.device);
  EXPECT_TRUE(s.device.live.empty()) << "no mesh is left behind";
}

TEST(VehicleDrawing, TheCrewClockAdvancesOnceAFrame) {
  Scene s;
  VehicleDef coach = vehicle_test::RowBoat();
  coach.isCarriage = 1;
  coach.teamAnimal = "horse";
  coach.teamDriver = "trader";
  coach.teamSlots = {Vector3{0.7f, 0, 3}, Vector3{-0.7f, 0, 3}};
  s.system.defs.push_back(coach);
  // The ids match the names in the coach's team, which is how the crew finds its creatures.
  std::vector<CreatureType> types(2);
  types[0].id = "horse";
  types[1].id = "trader";
  // Definition 2 is the coach, after the scene's boat and cart.
  const uint32_t id = s.system.Spawn(2, {0, 64, 0}, nullptr, 1.0f);
  Vehicle& v = *s.system.Find(id);
  v.crewAnimTime = 0.25f;
  s.system.Draw(&s.device, s.models, *s.world, &types, {0, 64, 0}, true, 80.0f);
  // Both passes run in a frame. If the shadow pass used up the time, none would be left for the
  // main pass.
  EXPECT_EQ(v.crewAnimTime, 0.25f) << "the shadow pass poses with no time";
  s.system.Draw(&s.device, s.models, *s.world, &types, {0, 64, 0}, false, 160.0f);
  EXPECT_EQ(v.crewAnimTime, 0.0f) << "the main pass takes it";
  // The first two animation slots are the team, slot 2 is the driver and slot 3 the guard.
  EXPECT_NE(v.crewAnim[2].time, 0.0f) << "the driver was posed";
  EXPECT_NE(v.crewAnim[0].time, 0.0f) << "the team was posed";
  EXPECT_EQ(v.crewAnim[3].time, 0.0f) << "no guard in this coach";
  v.crewAnimTime = 0.25f;
  s.system.Draw(&s.device, s.models, *s.world, nullptr, {0, 64, 0}, false, 160.0f);
  // The time stays stored until a draw really poses the crew.
  EXPECT_EQ(v.crewAnimTime, 0.25f) << "without creature types no crew is drawn";
}

}  // namespace vehicle_drawing_test
