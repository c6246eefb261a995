// Who may take a vehicle back in a LAN game: a guest only its own or the
// one it drives, the host and a player alone any.
#include <gtest/gtest.h>

#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_placing.h"

namespace vehicle_owner_test {

using namespace game;

TEST(VehicleOwner, AGuestTakesBackOnlyWhatItOwnsOrDrives) {
  struct Case {
    const char* what;
    uint8_t inSession, ownSlot, owner, driver;
    bool others;
  };
  const Case cases[] = {
      {"alone", 0, 0, 3, kNoDriver, false},
      {"the host, another's boat", 1, 0, 3, kNoDriver, false},
      {"a guest, its own", 1, 2, 2, kNoDriver, false},
      {"a guest, one it drives", 1, 2, 5, 2, false},
      {"a guest, another's", 1, 2, 5, kNoDriver, true},
      {"a guest, the host's", 1, 2, 0, kNoDriver, true},
      {"a guest, one another drives", 1, 2, 2, 4, false},
  };
  for (const Case& c : cases) {
    VehicleNetState net;
    net.inSession = c.inSession;
    net.mySlot = c.ownSlot;
    VehicleNetRecord record;
    record.owner = c.owner;
    record.driver = c.driver;
    net.records[7] = record;
    EXPECT_EQ(OthersVehicle(net, 7, c.ownSlot), c.others) << c.what;
    EXPECT_FALSE(OthersVehicle(net, 8, c.ownSlot)) << c.what << ": no record, nothing to ask";
  }
}

}  // namespace vehicle_owner_test
