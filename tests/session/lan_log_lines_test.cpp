// The lines the other players' messages write in the log one by one (their
// items, looks, vehicles, cargo and graves), taken by a machine's LAN frame
// as they come in: a player who sends one kind in a loop gets its first line
// written at once and the rest in one line with their count ten seconds
// later, however fast they come; a kind quiet for ten seconds writes its
// next line at once again, and no kind holds back another.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../vehicles/vehicle_test_world.h"
#include "core/log.h"
#include "hand_fixture.h"
#include "models/model_registry.h"
#include "net/lan_fixture.h"
#include "net/net_ids.h"
#include "net/packed_stack.h"
#include "player/ground_items.h"
#include "session/lan/lan_avatars.h"
#include "session/lan/lan_frame.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "session/lan/lan_vehicles.h"
#include "vehicles/vehicle_net.h"

namespace game {
// Its own namespace: the unity build puts other tests' helpers beside these.
namespace lan_log_lines_test {
namespace {

constexpr double kFrameSeconds = 0.5;  // every frame of these tests
constexpr uint8_t kOtherSlot = 2;      // the other player when this machine hosts, and this one as a guest
constexpr uint8_t kOtherTag = 3;       // the ids that player issues
constexpr uint8_t kHostsTag = 1;
constexpr uint16_t kBoat = 0;       // vehicle definitions
constexpr uint16_t kCargoBoat = 1;  // a boat with a hold

// One machine of a LAN game without a screen, on the flat world with a
// tomb of nine slots: the host, with the other player in slot 2 standing
// beside its hero, or the guest in slot 2, its host's messages arriving.
// What comes from the other machine is put in the inboxes as its LAN tick
// would, and the machine's LAN frame takes it.
struct LineMachine {
  test::HandRig rig;
  ModelRegistry models;
  uint16_t gem = rig.AddItem("gema");
  uint16_t tomb = rig.AddItem("lapida");

  explicit LineMachine(LanRole role) {
    FurniturePiece piece;
    piece.id = "lapida";
    piece.use = static_cast<uint8_t>(FurnitureUse::Tomb);
    piece.slots = 9;
    rig.content.furniture.pieces.push_back(piece);
    FurnitureVariant variant;
    variant.pieceIndex = 0;
    rig.content.furniture.variants.push_back(variant);
    rig.content.furniture.variantByItem[tomb] = 0;
    models.itemModels.resize(rig.Items().Count());
    rig.app.models = &models;
    VehicleDef cargoBoat = vehicle_test::RowBoat();
    cargoBoat.name = "Barca de carga";
    cargoBoat.hasCargo = 1;
    S().vehicles.system.defs = {vehicle_test::RowBoat(), cargoBoat};
    MakeLanGame(S());
    LanSession& net = Net();
    if (role == LanRole::Host) {
      test::Host(net);
      LanPeerSlot& other = net.slots[kOtherSlot];
      other.inUse = 1;
      other.hasPose = 1;
      other.position = Vector3{18.5f, 65.0f, 16.5f};
    } else {
      net.role = LanRole::Guest;
      net.guestState = GuestState::Connected;
      net.mySlot = kOtherSlot;
    }
  }
  SessionState& S() { return rig.S(); }
  LanSession& Net() { return S().lanGame->net; }
  void Frame() {
    S().time.frameDt = kFrameSeconds;
    S().time.frameDtF = static_cast<float>(kFrameSeconds);
    // The other machine keeps talking.
    Net().slots[kOtherSlot].silence = 0.0f;
    Net().hostSilence = 0.0f;
    ExchangeLanTraffic(S());
  }
};

std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A cell of its own for every message, on the grass of the loaded world.
Vector3i CellOf(uint32_t i) {
  return Vector3i{-30 + static_cast<int32_t>(i % 90), 65, -30 + static_cast<int32_t>(i / 90)};
}
Vector3 MiddleOf(const Vector3i& c) {
  return Vector3{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y), static_cast<float>(c.z) + 0.5f};
}

lan::SharedObject Shared(uint8_t action, uint8_t slot, uint32_t id) {
  lan::SharedObject r = lan::Make<lan::SharedObject>();
  r.action = action;
  r.slot = slot;
  r.id = id;
  return r;
}

lan::EntityState VehicleState(uint32_t netId, uint16_t definition, uint8_t flags, uint8_t slot, const Vector3& at) {
  lan::EntityState e = lan::Make<lan::EntityState>();
  e.netId = netId;
  e.definition = definition;
  e.flags = flags;
  e.slot = slot;
  e.x = at.x, e.y = at.y, e.z = at.z;
  return e;
}

lan::EditRecord TombPlaced(const LineMachine& m, const Vector3i& c, uint8_t from) {
  lan::EditRecord e;
  e.x = c.x, e.y = c.y, e.z = c.z;
  e.objectItem = m.tomb;
  e.fromSlot = from;
  return e;
}

lan::ContainerRecord GraveContents(const LineMachine& m, const Vector3i& c) {
  lan::ContainerRecord r;
  r.x = c.x, r.y = c.y, r.z = c.z;
  r.fromSlot = kOtherSlot;
  r.slots.assign(3, lan::PackItemStack(test::StackOf(m.gem, 1)));
  return r;
}

// The host's guest places a cargo boat with a gem stack in its hold and
// takes it away: the hold spills.
void SendCargoSpill(LineMachine& m, uint32_t i) {
  const uint32_t netId = lan::MakeNetId(i + 1, kOtherTag);
  m.S().world.world->placed.objects.containers[VehicleHoldKey(netId)] = {test::StackOf(m.gem, 3)};
  const Vector3 at = MiddleOf(CellOf(i));
  m.Net().inbox.entityStates.push_back(VehicleState(netId, kCargoBoat, 0, kOtherSlot, at));
  m.Net().inbox.entityStates.push_back(VehicleState(netId, kCargoBoat, kVehicleRemoved, kOtherSlot, at));
}

// One kind of line: on which machine, what every line of it holds, how
// many messages the first frame brings (the host keeps at most 16 grave
// contents waiting for their tomb), how many frames a message takes to
// write its line, the i-th message and its line as the game writes it.
struct Kind {
  const char* name;
  LanRole role;
  const char* mark;
  uint32_t burst;
  int delay;
  void (*send)(LineMachine& m, uint32_t i);
  std::string (*line)(const LineMachine& m, uint32_t i);
};

const Kind kKinds[] = {
    {"an item of the other player on the ground", LanRole::Host, "Objeto compartido de otro jugador en el suelo:", 40,
     0,
     [](LineMachine& m, uint32_t i) {
       lan::SharedObject r = Shared(kSharedOnGround, kOtherSlot, lan::MakeNetId(i + 1, kOtherTag));
       r.x = 16.5f + static_cast<float>(i % 10) * 0.3f, r.y = 66.0f, r.z = 15.5f;
       r.life = 300.0f;
       r.stack = lan::PackItemStack(test::StackOf(m.gem, 2));
       m.Net().inbox.sharedObjects.push_back(r);
     },
     [](const LineMachine& m, uint32_t i) {
       return Text("Objeto compartido de otro jugador en el suelo: %u x2 (id %08x)", m.gem,
                   lan::MakeNetId(i + 1, kOtherTag));
     }},
    {"an item the guest takes from the host's ground", LanRole::Host, ": se lo lleva el jugador", 40, 0,
     [](LineMachine& m, uint32_t i) {
       const uint32_t id = lan::MakeNetId(i + 1, kOtherTag);
       GroundItem* item = DropItemStack(m.S().groundItems, Vector3{17.0f, 65.5f, 17.0f}, test::StackOf(m.gem, 1));
       ASSERT_NE(item, nullptr);
       item->sharedId = id;
       m.Net().inbox.sharedObjects.push_back(Shared(kSharedPickupRequest, kOtherSlot, id));
     },
     [](const LineMachine&, uint32_t i) {
       return Text("Objeto compartido %08x: se lo lleva el jugador 2", lan::MakeNetId(i + 1, kOtherTag));
     }},
    {"an item the host says another player took", LanRole::Guest, ": se lo lleva el jugador", 40, 0,
     [](LineMachine& m, uint32_t i) {
       m.Net().inbox.sharedObjects.push_back(Shared(kSharedTaken, 3, lan::MakeNetId(i + 1, kHostsTag)));
     },
     [](const LineMachine&, uint32_t i) {
       return Text("Objeto compartido %08x: se lo lleva el jugador 3", lan::MakeNetId(i + 1, kHostsTag));
     }},
    {"the other player's new looks", LanRole::Host, "Aspecto del jugador", 40, 0,
     [](LineMachine& m, uint32_t i) {
       AppearanceBytes looks = ComposeAppearance({static_cast<uint8_t>(i), 7}, Inventory{}, PetLooks{}, "");
       looks[5] = kOtherSlot;
       lan::PlayerAppearance a;
       std::memcpy(&a, looks.data(), looks.size());
       m.Net().inbox.appearances.push_back(a);
     },
     [](const LineMachine&, uint32_t i) {
       return Text(
           "Aspecto del jugador 3: 0 piezas, hasta +0, rareza hasta 0, título «», mascota ninguna, colores [%u,7]", i);
     }},
    {"the other player's new sculpture", LanRole::Host, "Escultura del jugador", 40, 0,
     [](LineMachine& m, uint32_t i) {
       lan::SculptureRecord r;
       r.slot = kOtherSlot;
       r.entries.assign(1 + i % 2, 0x01000000u);
       m.Net().inbox.sculptures.push_back(r);
     },
     [](const LineMachine&, uint32_t i) { return Text("Escultura del jugador 2: %u cubitos", 1 + i % 2); }},
    {"a vehicle of another player placed", LanRole::Guest, "Barca de otro jugador:", 40, 0,
     [](LineMachine& m, uint32_t i) {
       m.Net().inbox.entityStates.push_back(
           VehicleState(lan::MakeNetId(i + 1, kHostsTag), kBoat, 0, 0, MiddleOf(CellOf(i))));
     },
     [](const LineMachine&, uint32_t i) {
       return Text("Barca de otro jugador: Barca (id %08x, dueño 1)", lan::MakeNetId(i + 1, kHostsTag));
     }},
    {"a vehicle of another player taken away", LanRole::Guest, "Barca recogida por otro jugador", 40, 0,
     [](LineMachine& m, uint32_t i) {
       const uint32_t netId = lan::MakeNetId(i + 1, kHostsTag);
       m.Net().inbox.entityStates.push_back(VehicleState(netId, kBoat, 0, 0, MiddleOf(CellOf(i))));
       m.Net().inbox.entityStates.push_back(VehicleState(netId, kBoat, kVehicleRemoved, 0, MiddleOf(CellOf(i))));
     },
     [](const LineMachine&, uint32_t i) {
       return Text("Barca recogida por otro jugador (id %08x)", lan::MakeNetId(i + 1, kHostsTag));
     }},
    {"a vehicle's new driver", LanRole::Guest, ": la conduce el jugador", 40, 0,
     [](LineMachine& m, uint32_t i) {
       const uint32_t netId = lan::MakeNetId(i + 1, kHostsTag);
       m.Net().inbox.entityStates.push_back(VehicleState(netId, kBoat, 0, 0, MiddleOf(CellOf(i))));
       m.Net().inbox.entityStates.push_back(VehicleState(netId, kBoat, kVehicleClaimed, 3, MiddleOf(CellOf(i))));
     },
     [](const LineMachine&, uint32_t i) {
       return Text("Barca %08x: la conduce el jugador 3", lan::MakeNetId(i + 1, kHostsTag));
     }},
    {"the hold of a vehicle taken away spilt", LanRole::Host, "Carga de un vehículo que ya no está", 40, 0,
     SendCargoSpill,
     [](const LineMachine&, uint32_t i) {
       const Vector3 at = MiddleOf(CellOf(i));
       return Text("Carga de un vehículo que ya no está: 1 montones caen en (%.1f, %.1f, %.1f)",
                   static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
     }},
    {"what another player's message let fall here", LanRole::Host, "Objeto compartido al suelo:", 40, 0, SendCargoSpill,
     [](const LineMachine& m, uint32_t i) {
       return Text("Objeto compartido al suelo: %u x3 (id %08x)", m.gem, lan::MakeNetId(i + 1, kHostsTag));
     }},
    {"a tomb the guest set down", LanRole::Host, "LAN: tumba de otro jugador en", 40, 0,
     [](LineMachine& m, uint32_t i) { m.Net().inbox.edits.push_back(TombPlaced(m, CellOf(i), kOtherSlot)); },
     [](const LineMachine&, uint32_t i) {
       const Vector3i c = CellOf(i);
       return Text("LAN: tumba de otro jugador en (%d, %d, %d)", c.x, c.y, c.z);
     }},
    {"a tomb another player emptied", LanRole::Guest, "LAN: la tumba de (", 40, 0,
     [](LineMachine& m, uint32_t i) {
       lan::EditRecord gone;
       gone.x = CellOf(i).x, gone.y = CellOf(i).y, gone.z = CellOf(i).z;
       m.Net().inbox.edits.push_back(TombPlaced(m, CellOf(i), 0));
       m.Net().inbox.edits.push_back(gone);
     },
     [](const LineMachine&, uint32_t i) {
       const Vector3i c = CellOf(i);
       return Text("LAN: la tumba de (%d, %d, %d) ya no está", c.x, c.y, c.z);
     }},
    // The contents come in the frame the tomb is set down, and wait a
    // frame for it.
    {"the guest's new grave filled", LanRole::Host, "llega con", 12, 1,
     [](LineMachine& m, uint32_t i) {
       m.Net().inbox.edits.push_back(TombPlaced(m, CellOf(i), kOtherSlot));
       m.Net().inbox.containers.push_back(GraveContents(m, CellOf(i)));
     },
     [](const LineMachine&, uint32_t i) {
       const Vector3i c = CellOf(i);
       return Text("LAN: la tumba del jugador 2 en (%d, %d, %d) llega con 3 casillas", c.x, c.y, c.z);
     }},
    // Contents whose tomb never comes fall after 3 s: the seventh frame.
    {"the guest's grave with no tomb", LanRole::Host, "no cabe en", 8, 7,
     [](LineMachine& m, uint32_t i) { m.Net().inbox.containers.push_back(GraveContents(m, CellOf(i))); },
     [](const LineMachine&, uint32_t i) {
       const Vector3i c = CellOf(i);
       return Text("LAN: la tumba del jugador 2 no cabe en (%d, %d, %d): 3 montones quedan en el suelo", c.x, c.y, c.z);
     }},
};

// The lines that hold `mark` since the last line that holds `since` (all
// of them when it went out of the log's memory).
std::vector<std::string> LinesSince(const std::string& since, const char* mark) {
  const std::vector<std::string> all = RecentLogLines();
  size_t from = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].find(since) != std::string::npos) from = i + 1;
  std::vector<std::string> out;
  for (size_t i = from; i < all.size(); ++i)
    if (all[i].find(mark) != std::string::npos) out.push_back(all[i]);
  return out;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Start(const char* what) {
  static int tries = 0;
  const std::string since = Text("Prueba de líneas %d: %s", ++tries, what);
  Log("%s", since.c_str());
  return since;
}

// One kind sent in a loop, then quiet, then once more.
void SendInALoop(const Kind& k) {
  LineMachine m(k.role);
  const std::string since = Start(k.name);
  auto lines = [&] { return LinesSince(since, k.mark); };
  // A burst in one frame, then one message every frame for the next
  // nine and a half seconds.
  uint32_t next = 0;
  for (; next < k.burst; ++next) k.send(m, next);
  const int countFrame = k.delay + 19;
  for (int f = 0; f <= countFrame; ++f) {
    if (f >= 1 && f <= 19) k.send(m, next++);
    m.Frame();
    const std::vector<std::string> seen = lines();
    if (f < k.delay) {
      ASSERT_EQ(seen.size(), 0u) << "frame " << f;
    } else if (f < countFrame) {
      ASSERT_EQ(seen.size(), 1u) << "frame " << f << ": " << (seen.empty() ? "" : seen.back());
      ASSERT_TRUE(EndsWith(seen[0], k.line(m, 0))) << seen[0];
    } else {
      ASSERT_EQ(seen.size(), 2u) << "frame " << f;
      // Ten seconds after the first line: the last of the others with
      // their count.
      const uint32_t held = k.burst + 18;
      EXPECT_TRUE(EndsWith(seen[1], k.line(m, held) + Text(" (la última de %u como esta en 10 s)", held))) << seen[1];
    }
  }
  // Quiet for twelve seconds: nothing more; then one message is written
  // as soon as it comes.
  for (int f = 0; f < 24; ++f) m.Frame();
  ASSERT_EQ(lines().size(), 2u);
  k.send(m, next);
  for (int f = 0; f < k.delay; ++f) m.Frame();
  ASSERT_EQ(lines().size(), 2u);
  m.Frame();
  const std::vector<std::string> seen = lines();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(EndsWith(seen[2], k.line(m, next))) << seen[2];
}

TEST(LanLogLines, AKindSentInALoopWritesItsFirstLineAtOnceAndTheRestInOneLineWithTheirCount) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    SendInALoop(k);
  }
}

// Every kind of one machine sent in a loop at once: each writes its first
// line, and ten seconds later its count; a kind that shared its seconds
// with another would write nothing until the other's were up.
TEST(LanLogLines, EveryKindKeepsItsOwnTenSeconds) {
  for (const LanRole role : {LanRole::Host, LanRole::Guest}) {
    SCOPED_TRACE(role == LanRole::Host ? "host" : "guest");
    LineMachine m(role);
    const std::string since = Start(role == LanRole::Host ? "host" : "guest");
    // Each kind its own messages: ids and cells of their own.
    uint32_t first = 0;
    for (const Kind& k : kKinds) {
      if (k.role != role) continue;
      for (uint32_t i = 0; i < 3; ++i) k.send(m, first + i);
      first += 8;
    }
    auto expect = [&](size_t lines, int frame) {
      for (const Kind& k : kKinds) {
        if (k.role != role) continue;
        const std::vector<std::string> seen = LinesSince(since, k.mark);
        EXPECT_EQ(seen.size(), lines) << k.name << ", frame " << frame;
        if (seen.size() == lines) {
          EXPECT_EQ(seen.back().find("como esta en 10 s") == std::string::npos, lines == 1) << seen.back();
        }
      }
    };
    for (int f = 0; f < 8; ++f) m.Frame();
    expect(1, 8);
    // The line of the kind that came last (the grave with no tomb, three
    // seconds late) is due ten seconds after its first.
    for (int f = 8; f < 28; ++f) m.Frame();
    expect(2, 28);
  }
}

// The host's own pickups are its player's doing: each goes to the log at
// once, while a guest's stand held back.
TEST(LanLogLines, TheHostsOwnPickupsAreWrittenEachWhileAGuestsAreHeldBack) {
  LineMachine m(LanRole::Host);
  const std::string since = Start("own pickups");
  const Kind& guests = kKinds[1];
  for (uint32_t i = 0; i < 5; ++i) guests.send(m, i);
  m.Frame();
  ASSERT_EQ(LinesSince(since, guests.mark).size(), 1u);
  for (uint32_t i = 0; i < 3; ++i) {
    GroundItem* item = DropItemStack(m.S().groundItems, Vector3{16.5f, 65.5f, 16.5f}, test::StackOf(m.gem, 1));
    ASSERT_NE(item, nullptr);
    item->sharedId = lan::MakeNetId(100 + i, kHostsTag);
    m.S().groundItems.takeRequests.push_back(item->sharedId);
  }
  m.Frame();
  const std::vector<std::string> seen = LinesSince(since, guests.mark);
  ASSERT_EQ(seen.size(), 4u);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_TRUE(EndsWith(seen[1 + i],
                         Text("Objeto compartido %08x: se lo lleva el jugador 0", lan::MakeNetId(100 + i, kHostsTag))))
        << seen[1 + i];
}

}  // namespace
}  // namespace lan_log_lines_test
}  // namespace game
