// Where vehicle items put their vehicles, where riders step off, who drives
// a vehicle, and the words the game says about it all.
#include <gtest/gtest.h>

#include <cmath>

#include "core/vector_math.h"

#include "vehicle_test_world.h"
#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_placing.h"
#include "vehicles/vehicle_texts.h"

namespace vehicle_placing_test {

using namespace game;

// Yaw 0 and pitch 0 look level along +z, the direction the boat cases below depend on.
Vector3 Look(float yaw, float pitch) { return DirectionFromYawPitch(yaw, pitch); }

TEST(VehiclePlacing, CartsGoOnTheRailInView) {
  vehicle_test::BlockMap m;
  m[{10, 64, 8}] = block::kRail;
  auto world = vehicle_test::MakeWorld(m);
  const Vector3 eye{10.5f, 65.6f, 5.5f};
  Vector3i cell;
  // Straight at the rail.
  const Vector3 toRail{0.0f, 64.1f - 65.6f, 3.0f};
  // The direction is scaled to length 1, so that distances along the ray are in blocks. The aim
  // point at y 64.1 lies just above the floor of the rail's block.
  const float n = std::sqrt(toRail.y * toRail.y + toRail.z * toRail.z);
  ASSERT_TRUE(CartPlacementCell(*world, eye, {0, toRail.y / n, toRail.z / n}, eye, cell));
  EXPECT_EQ(cell, (Vector3i{10, 64, 8}));
  // At the stone just in front of the rail's block: the cell above holds no rail.
  const Vector3 toStone{0.0f, 63.9f - 65.6f, 2.0f};
  // The ray reaches the ground's top at y 64 after 1.6 / 1.7 of the way, at z 7.38. That is the
  // block before the rail, so the cell above it is empty.
  const float k = std::sqrt(toStone.y * toStone.y + toStone.z * toStone.z);
  EXPECT_FALSE(CartPlacementCell(*world, eye, {0, toStone.y / k, toStone.z / k}, eye, cell));
  // At the block under the rail, seen from below the rail's level (a rail
  // on a pillar): the rail above it takes the cart.
  vehicle_test::BlockMap pillar;
  // The eye at 65.5 looks level into the stone at 65, and the cart must go to the rail one block
  // higher.
  pillar[{10, 66, 8}] = block::kRail;
  pillar[{10, 65, 8}] = block::kStone;
  pillar[{10, 64, 8}] = block::kStone;
  auto tower = vehicle_test::MakeWorld(pillar);
  const Vector3 low{10.5f, 65.5f, 5.5f};
  ASSERT_TRUE(CartPlacementCell(*tower, low, {0, 0, 1}, low, cell));
  EXPECT_EQ(cell, (Vector3i{10, 66, 8}));
  // Too far.
  EXPECT_FALSE(CartPlacementCell(*world, {10.5f, 65.6f, 1.5f}, {0, -0.2f, 0.98f}, {10.5f, 65.6f, 1.5f}, cell));
}

TEST(VehiclePlacing, BoatsGoOnTheFirstWaterInReach) {
  // A bank up to 62 for z below 10, then a pool of water from 56 to 63.
  vehicle_test::BlockMap m;
  for (int z = 0; z < 20; ++z)
    for (int x = 0; x < 32; ++x)
      for (int y = 56; y <= 63; ++y) {
        // The bank's top layer is 62 and the water's is 63, so a level look at 63.5 passes over
        // the bank and enters the pool from the side at z 10.
        if (z >= 10)
          m[{x, y, z}] = block::kWater;
        else if (y <= 62)
          m[{x, y, z}] = block::kStone;
      }
  auto world = vehicle_test::MakeWorld(m, 55);
  struct Case {
    const char* what;
    float eyeZ;
    bool placed;
  };
  // Looking level over the bank at the height of the pool's top layer.
  const Case kCases[] = {{"5 blocks ahead", 5.2f, true}, {"6 blocks ahead: beyond reach", 3.9f, false}};
  // The water starts 4.8 blocks from the first eye and 6.1 from the second, so the limit of reach
  // lies between them.
  for (const Case& c : kCases) {
    const Vector3 eye{4.5f, 63.5f, c.eyeZ};
    Vector3 at;
    const bool ok = BoatPlacementPoint(*world, eye, Look(0.0f, 0.0f), eye, at);
    EXPECT_EQ(ok, c.placed) << c.what;
    if (ok) {
      // The top water layer is 63, so its surface is at 64, and the boat is set 0.16 below it.
      EXPECT_NEAR(at.y, 64.0f - 0.16f, 1e-5f) << c.what;
      EXPECT_GE(at.z, 10.0f);
      EXPECT_LT(at.z, 10.2f);
    }
  }
  // A rock on the bank before the water.
  m[{4, 63, 8}] = block::kStone;
  auto walled = vehicle_test::MakeWorld(m, 55);
  Vector3 at;
  EXPECT_FALSE(BoatPlacementPoint(*walled, {4.5f, 63.5f, 5.2f}, Look(0.0f, 0.0f), {4.5f, 63.5f, 5.2f}, at));
  // Under a roof the column cannot be climbed out.
  m.erase({4, 63, 8});
  m[{4, 64, 10}] = block::kStone;
  auto roofed = vehicle_test::MakeWorld(m, 55);
  EXPECT_FALSE(BoatPlacementPoint(*roofed, {4.5f, 63.5f, 5.2f}, Look(0.0f, 0.0f), {4.5f, 63.5f, 5.2f}, at));
}

TEST(VehiclePlacing, RidersStepOffOntoFreeGround) {
  auto world = vehicle_test::MakeWorld({});  // stone up to 63
  VehicleDef def = vehicle_test::Cart();
  Vehicle v;
  v.position = {10.5f, 64.0f, 8.5f};
  v.yaw = 0.0f;
  const Vector3 spot = DismountSpot(*world, def, v);
  EXPECT_EQ(spot.y, 64.0f);
  EXPECT_NEAR(spot.z, 8.5f, 1e-5f);
  // Either side is accepted: from x 10.5 the middle of a neighbouring block is 9.5 or 11.5.
  EXPECT_NEAR(std::fabs(spot.x - 10.5f), 1.0f, 1e-5f) << "beside the cart, on the middle of a block";
  // Walled in: beside the hull at its deck's height.
  vehicle_test::BlockMap walls;
  // Fills all blocks around the cart four high and leaves only its own column at x 10, z 8 free,
  // so no search nearby can find ground.
  for (int x = 6; x <= 15; ++x)
    for (int z = 4; z <= 13; ++z)
      for (int y = 64; y <= 67; ++y)
        if (x != 10 || z != 8) walls[{x, y, z}] = block::kStone;
  auto boxed = vehicle_test::MakeWorld(walls);
  const Vector3 squeeze = DismountSpot(*boxed, def, v);
  // The fallback doesn't look for free space: it is 0.6 beyond the hull's side, which is +x at yaw
  // 0, so a rider always gets a spot.
  EXPECT_NEAR(squeeze.x, 10.5f + def.halfWidth + 0.6f, 1e-5f);
  EXPECT_NEAR(squeeze.y, 64.0f + def.height, 1e-5f);
}

TEST(VehiclePlacing, AnotherPlayerDrivesWhileHisStatesArrive) {
  VehicleNetState net;
  net.records[3].driver = 2;
  // Seconds since the driver's last state. The limit is exclusive: 1.4 still counts as ridden,
  // exactly 1.5 no longer does.
  net.records[3].age = 1.4f;
  net.records[4].driver = kNoDriver;
  EXPECT_TRUE(RiddenByOther(net, 3, 0));
  EXPECT_FALSE(RiddenByOther(net, 3, 2)) << "the own slot";
  net.records[3].age = 1.5f;
  EXPECT_FALSE(RiddenByOther(net, 3, 0)) << "after 1.5 s it may be taken";
  EXPECT_FALSE(RiddenByOther(net, 4, 0));
  // A vehicle without a record has no known driver, so it counts as free.
  EXPECT_FALSE(RiddenByOther(net, 9, 0));
}

TEST(VehicleTexts, SayWhatTheKeysDo) {
  // The fields go by position: R gets on and off, E places the vehicle, and the last key is held
  // with R to pick it up.
  const VehicleKeys k{"R", "W", "S", "A", "D", "E", "Mayús"};
  VehicleDef boat = vehicle_test::RowBoat();
  boat.name = "Barca de remos";
  VehicleDef cart = vehicle_test::Cart();
  VehicleDef sloop = boat;
  sloop.name = "Velero";
  sloop.driveKind = DriveKind::Sail;
  VehicleDef hold = cart;
  hold.hasCargo = 1;
  // Without a seat there is nothing to board, so R opens the cargo instead, and the placing text
  // says to push it with another cart.
  hold.seats.clear();
  VehicleDef balloon = boat;
  balloon.name = "Globo goblin";
  balloon.isAirship = 1;
  VehicleDef coach = boat;
  coach.name = "Diligencia";
  coach.isCarriage = 1;
  EXPECT_EQ(RidingPrompt(&cart, 0, k), "W empujar · S frenar · R bajarse");
  // Seat 0 drives. Any rider in seat 1 sees only how to get off.
  EXPECT_EQ(RidingPrompt(&boat, 1, k), "R bajarse");
  EXPECT_EQ(RidingPrompt(&boat, 0, k), "W/S avanzar · A/D girar · R bajarse");
  EXPECT_EQ(HeldVehiclePrompt(&cart, k), "E poner en el raíl (míralo)");
  // A missing definition falls back to the boat's words, here and in the nearby prompt.
  EXPECT_EQ(HeldVehiclePrompt(nullptr, k), "E echar al agua (mira a la superficie)");
  EXPECT_EQ(NearbyVehiclePrompt(&balloon, true, "40 cobre", k), "R subir (40 cobre)");
  // While the balloon can't be boarded, the fare is left out and the text says when to come back.
  EXPECT_EQ(NearbyVehiclePrompt(&balloon, false, "40 cobre", k), "El globo sale o llega: sube cuando amarre");
  EXPECT_EQ(NearbyVehiclePrompt(&coach, false, "", k), "La diligencia va de camino: sube en la posta");
  EXPECT_EQ(NearbyVehiclePrompt(&hold, false, "", k), "R abrir la carga · Mayús+R recogerla (vacía)");
  EXPECT_EQ(NearbyVehiclePrompt(&cart, false, "", k), "R subir a la vagoneta · Mayús+R recogerla");
  EXPECT_EQ(NearbyVehiclePrompt(nullptr, false, "", k), "R subir a la barca · Mayús+R recogerla");
  EXPECT_EQ(DriverText(sloop, k), "A bordo de Velero: W/S ajustan la vela, A/D giran y R te baja");
  EXPECT_EQ(DriverText(cart, k), "En Vagoneta: W empuja, S frena y da marcha atrás, R te baja");
  EXPECT_EQ(PassengerText(boat, k), "De pasajero en Barca de remos: R te baja");
  EXPECT_EQ(NoSeatText(hold, k), "Vagoneta no lleva asiento: Mayús+R para recogerla");
  EXPECT_EQ(LineNotPickedUpText(coach), "Diligencia no se puede recoger: es de línea");
  EXPECT_EQ(FareBoardedText(balloon, "40 cobre", k), "Pagas 40 cobre. A bordo: R baja (en vuelo, saltas por la borda)");
  // An empty fare drops the sentence about paying, and only an airship warns about jumping
  // overboard.
  EXPECT_EQ(FareBoardedText(coach, "", k), "A bordo: R te baja");
  EXPECT_EQ(FareTooHighText("15 cobre"), "El pasaje cuesta 15 cobre");
  EXPECT_EQ(CartPlacedText("Vagoneta", cart, k),
            "Vagoneta en el raíl: R para subir, W empuja y S frena; Mayús+R para recogerla");
  // The name comes from the first argument and not from the definition, which is still called
  // "Vagoneta" here.
  EXPECT_EQ(CartPlacedText("Vagoneta de carga", hold, k),
            "Vagoneta de carga en el raíl: se empuja al subir a otra; Mayús+R para recogerla");
  EXPECT_EQ(BoatPlacedText("Barca de remos", k), "Barca de remos al agua: R para subir, Mayús+R para recogerla");
  EXPECT_EQ(PickedUpText("Velero"), "Recoges Velero");
  EXPECT_EQ(LowBeamText(k), "¡Una viga! Agáchate (Mayús) al pasar por debajo");
}

}  // namespace vehicle_placing_test
