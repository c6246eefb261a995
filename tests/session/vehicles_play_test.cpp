// A scripted hero with the shipped vehicles, through the whole frame loop:
// E puts a minecart on a rail he looks at, R gets him in, W pushes it along
// the track and the prompt says so, R gets him off beside it, Shift+R takes
// it back; and a save with a cart and a boat in the world brings both back
// in the next session where they were left.
#include <gtest/gtest.h>

#include <cmath>

#include "../core/temp_folder.h"
#include "app/shell.h"
#include "core/files.h"
#include "core/angles.h"
#include "persist/boats_file.h"
#include "models/model_registry.h"
#include "saving_session.h"
#include "session/events/chat_input.h"
#include "session/frame/key_actions.h"
#include "session/support/chat_commands.h"
#include "session/vehicles/riding.h"
#include "session/vehicles/vehicle_drawing_pass.h"
#include "shipped_play.h"
#include "vehicles/vehicle_net.h"
#include "world/grid_only_device.h"

namespace game {
namespace vehicles_play_test {

constexpr uint8_t kE = 69, kR = 82, kW = 87, kShift = 16;

std::wstring Mods() { return Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

// The number written after the first "yaw" of a boats.json text.
std::string FirstYawText(const std::string& text) {
  const size_t at = text.find("\"yaw\": ");
  if (at == std::string::npos) return std::string();
  const size_t from = at + 7;
  return text.substr(from, text.find_first_of(",} \n", from) - from);
}

// A straight track along x in front of the hero, one block under his feet's
// level, on stone.
int32_t LayTrack(World& world, const Vector3& hero) {
  GridOnlyDevice device;
  const int32_t y = static_cast<int32_t>(std::floor(hero.y));
  const int32_t z = static_cast<int32_t>(std::floor(hero.z)) + 3;
  const int32_t x0 = static_cast<int32_t>(std::floor(hero.x)) - 6;
  for (int32_t x = x0; x <= x0 + 24; ++x) {
    for (int32_t up = 1; up <= 3; ++up) world.EditBlock(x, y + up, z, block::kAir, device);
    world.EditBlock(x, y - 1, z, block::kStone, device);
    world.EditBlock(x, y, z, block::kRail, device);
  }
  // Nothing (a bush, a leaf) between his eyes and the track.
  const int32_t hx = static_cast<int32_t>(std::floor(hero.x)), hz = static_cast<int32_t>(std::floor(hero.z));
  for (int32_t x = hx - 1; x <= hx + 1; ++x)
    for (int32_t dz = 0; dz < 3; ++dz)
      for (int32_t up = 0; up <= 3; ++up) world.EditBlock(x, y + up, hz + dz, block::kAir, device);
  return z;
}

TEST(VehiclesPlay, AHeroPutsACartOnARailRidesItAndTakesItBack) {
  test::ShippedPlay play;
  Shell shell;
  shell.modsFolder = Mods();
  ModelRegistry models;
  models.modelsFolder = Mods() + L"\\models";
  play.rig.app.shell = &shell;
  play.rig.app.models = &models;
  ASSERT_TRUE(play.Start());
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;
  ASSERT_GE(s.vehicles.system.FindDef("minecart"), 0) << "the shipped vehicles load with the session";

  const Vector3 hero = rig.Body().position;
  const int32_t railZ = LayTrack(*s.world.world, hero);
  ItemStack& hand = s.inventory.slots[s.inventory.selectedSlot];
  hand = ItemStack{};
  hand.id = static_cast<uint16_t>(play.items.items.FindById("minecart"));
  hand.count = 1;
  // Look down at the rail ahead (+z).
  s.view.camera.yaw = 0.0f;
  s.view.camera.pitch = 0.45f;
  ASSERT_TRUE(rig.Frame());
  KeyHintsView hints;
  FillVehiclePrompts(s, hints);
  EXPECT_EQ(hints.heldVehiclePrompt, "E poner en el raíl (míralo)");
  rig.presses.push_back(kE);
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.vehicles.system.vehicles.size(), 1u) << "the cart went onto the rail";
  const uint32_t cart = s.vehicles.system.vehicles[0].id;
  EXPECT_EQ(s.vehicles.system.vehicles[0].railCell[2], railZ);
  EXPECT_TRUE(hand.IsEmpty()) << "it used up the item";

  // R gets in; W pushes it along the track.
  rig.presses.push_back(kR);
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.vehicles.riding, cart);
  FillVehiclePrompts(s, hints);
  EXPECT_EQ(hints.ridingPrompt, "W empujar · S frenar · R bajarse");
  const float startX = s.vehicles.system.Find(cart)->position.x;
  s.view.camera.yaw = 1.5708f;  // the cart faces where he looks
  rig.window.keyDown[kW] = 1;
  for (int i = 0; i < 90; ++i) ASSERT_TRUE(rig.Frame());
  rig.window.keyDown[kW] = 0;
  const Vehicle& moved = *s.vehicles.system.Find(cart);
  EXPECT_GT(std::fabs(moved.position.x - startX), 2.0f) << "pushed along the rail";
  EXPECT_LT(test::FlatDistance(rig.Body().position, moved.position), 0.6f) << "and the hero rides in it";

  // R again: off beside the cart, on his feet.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(rig.Frame());
  rig.presses.push_back(kR);
  ASSERT_TRUE(rig.Frame());
  EXPECT_EQ(s.vehicles.riding, 0u);
  EXPECT_GT(test::FlatDistance(rig.Body().position, s.vehicles.system.Find(cart)->position), 0.5f);

  // Shift+R takes it back as the item that placed it.
  rig.window.keyDown[kShift] = 1;
  rig.presses.push_back(kR);
  ASSERT_TRUE(rig.Frame());
  rig.window.keyDown[kShift] = 0;
  EXPECT_TRUE(s.vehicles.system.vehicles.empty());
  uint32_t carts = 0;
  for (const ItemStack& st : s.inventory.slots)
    if (st.id == play.items.items.FindById("minecart")) carts += st.count;
  EXPECT_EQ(carts, 1u);
}

// A beam one block over the track: a rider who does not duck is knocked
// out of the cart with a quarter of his health gone and told to duck; one
// who holds the crouch key rides on under it.
TEST(VehiclesPlay, ALowBeamKnocksOffARiderWhoDoesNotDuck) {
  for (const bool duck : {false, true}) {
    test::ShippedPlay play;
    Shell shell;
    shell.modsFolder = Mods();
    ModelRegistry models;
    models.modelsFolder = Mods() + L"\\models";
    play.rig.app.shell = &shell;
    play.rig.app.models = &models;
    ASSERT_TRUE(play.Start());
    SessionRig& rig = play.rig;
    SessionState& s = *rig.state;
    const Vector3 hero = rig.Body().position;
    const int32_t z = LayTrack(*s.world.world, hero);
    const int32_t y = static_cast<int32_t>(std::floor(hero.y));
    const int32_t x0 = static_cast<int32_t>(std::floor(hero.x)) - 6;
    GridOnlyDevice device;
    s.world.world->EditBlock(x0 + 12, y + 1, z, block::kPlanks, device);
    SessionVehicles& v = s.vehicles;
    const uint32_t cart = SpawnVehicleAndAnnounceAt(
        v.system, *s.world.world, v.net, static_cast<uint32_t>(v.system.FindDef("minecart")),
        Vector3{static_cast<float>(x0) + 3.5f, static_cast<float>(y), static_cast<float>(z) + 0.5f}, 1.5708f);
    ASSERT_NE(cart, 0u);
    BoardVehicle(s, cart, 0);
    ASSERT_EQ(v.riding, cart);
    CombatStats& stats = s.heroStats.derived.combat;
    stats.health = stats.maxHealth;
    s.view.camera.yaw = 1.5708f;
    rig.window.keyDown[kW] = 1;
    const uint8_t crouch = BoundKey(s, keyslot::kSneak);
    rig.window.keyDown[crouch] = duck ? 1 : 0;
    bool hit = false;
    for (int i = 0; i < 300 && !hit && v.system.Find(cart)->position.x < static_cast<float>(x0) + 16.0f; ++i) {
      ASSERT_TRUE(rig.Frame());
      hit = v.riding == 0;
    }
    rig.window.keyDown[kW] = rig.window.keyDown[crouch] = 0;
    if (duck) {
      EXPECT_FALSE(hit) << "ducking, he rides under the beam";
      EXPECT_GT(v.system.Find(cart)->position.x, static_cast<float>(x0) + 13.0f);
      EXPECT_FLOAT_EQ(stats.health, stats.maxHealth);
      continue;
    }
    ASSERT_TRUE(hit) << "the beam knocks him off";
    EXPECT_NEAR(stats.health, 0.75f * stats.maxHealth, 0.01f * stats.maxHealth);
    bool told = false;
    for (const HudMessage& m : s.hudMessages) told = told || m.text.rfind("¡Una viga! Agáchate (", 0) == 0;
    EXPECT_TRUE(told);
    EXPECT_GT(test::FlatDistance(rig.Body().position, v.system.Find(cart)->position), 0.5f) << "beside the cart";
  }
}

TEST(VehiclesPlay, VehiclesStayWhereTheyWereLeftAfterReloading) {
  test::SaveFolder folder;
  ModelRegistry models;
  models.modelsFolder = Mods() + L"\\models";
  Vector3 cartAt, boatAt;
  float boatYaw = 0.0f;
  {
    test::SavingSession session(folder);
    session.rig.app.models = &models;
    session.Start();
    SessionState& s = session.State();
    ASSERT_GE(s.vehicles.system.FindDef("rowboat"), 0);
    const Vector3 hero = session.rig.Body().position;
    LayTrack(session.TheWorld(), hero);
    SessionVehicles& v = s.vehicles;
    const uint32_t cart = SpawnVehicleAndAnnounceAt(
        v.system, session.TheWorld(), v.net, static_cast<uint32_t>(v.system.FindDef("minecart")),
        Vector3{hero.x + 0.5f, std::floor(hero.y), std::floor(hero.z) + 3.5f}, 1.5708f);
    ASSERT_NE(cart, 0u);
    // A boat lying on the ground beside the hero, with cargo nobody sees.
    const uint32_t boat = SpawnVehicleAndAnnounceAt(v.system, session.TheWorld(), v.net,
                                                    static_cast<uint32_t>(v.system.FindDef("rowboat")),
                                                    Vector3{hero.x - 3.0f, hero.y + 1.0f, hero.z}, 0.8f);
    ASSERT_NE(boat, 0u);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(session.rig.Frame());
    cartAt = v.system.Find(cart)->position;
    boatAt = v.system.Find(boat)->position;
    boatYaw = v.system.Find(boat)->yaw;
    session.Close();
  }
  test::SavingSession again(folder);
  again.rig.app.models = &models;
  again.Start();
  SessionState& s = again.State();
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(again.rig.Frame());
  ASSERT_EQ(s.vehicles.system.vehicles.size(), 2u) << "the boat at once, the cart once its column is loaded";
  const Vehicle* boat = nullptr;
  const Vehicle* cart = nullptr;
  for (const Vehicle& v : s.vehicles.system.vehicles) (s.vehicles.system.defs[v.defIndex].isCart ? cart : boat) = &v;
  ASSERT_NE(cart, nullptr);
  ASSERT_NE(boat, nullptr);
  EXPECT_NEAR(cart->position.x, cartAt.x, 0.01f);
  EXPECT_NEAR(cart->position.z, cartAt.z, 0.01f);
  EXPECT_NEAR(boat->position.x, boatAt.x, 0.01f);
  EXPECT_NEAR(boat->position.y, boatAt.y, 0.05f);
  EXPECT_NEAR(boat->yaw, boatYaw, 0.01f);
  again.Close();
}

// A hero saved in the rowboat comes back seated in it, not standing on its
// boards; the boat's yaw saved after a whole turn reads 0 in the file and
// in the next game.
TEST(VehiclesPlay, AHeroSavedInABoatComesBackSeatedInIt) {
  test::SaveFolder folder;
  ModelRegistry models;
  models.modelsFolder = Mods() + L"\\models";
  Vector3 boatAt;
  {
    test::SavingSession session(folder);
    session.rig.app.models = &models;
    session.Start();
    SessionState& s = session.State();
    SessionVehicles& v = s.vehicles;
    const Vector3 hero = session.rig.Body().position;
    const uint32_t boat = SpawnVehicleAndAnnounceAt(v.system, session.TheWorld(), v.net,
                                                    static_cast<uint32_t>(v.system.FindDef("rowboat")),
                                                    Vector3{hero.x - 3.0f, hero.y + 1.0f, hero.z}, 0.0f);
    ASSERT_NE(boat, 0u);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(session.rig.Frame());
    BoardVehicle(s, boat, 0);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(session.rig.Frame());
    ASSERT_EQ(v.riding, boat);
    v.system.Find(boat)->yaw = kTwoPi;  // a whole turn
    boatAt = v.system.Find(boat)->position;
    session.Close();
  }
  std::string text;
  ASSERT_TRUE(ReadFileText(folder.world + L"\\boats.json", text));
  EXPECT_EQ(FirstYawText(text), "0") << text;
  EXPECT_NE(text.find("\"rider\": \"Jugador\""), std::string::npos) << text;

  test::SavingSession again(folder);
  again.rig.app.models = &models;
  again.Start();
  SessionState& s = again.State();
  SessionVehicles& v = s.vehicles;
  ASSERT_NE(v.riding, 0u) << "seated in the boat";
  const Vehicle* boat = v.system.Find(v.riding);
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(v.system.defs[boat->defIndex].id, "rowboat");
  EXPECT_NEAR(boat->position.x, boatAt.x, 0.01f);
  EXPECT_EQ(boat->yaw, 0.0f);
  Vector3 seat;
  float yaw = 0.0f;
  ASSERT_TRUE(v.system.SeatPosition(v.riding, 0, seat, yaw));
  EXPECT_NEAR(test::FlatDistance(again.rig.Body().position, seat), 0.0f, 0.01f);
  EXPECT_NEAR(again.rig.Body().position.y, seat.y, 0.01f);
  // He gets off with the mount key as from any ride.
  again.rig.presses.push_back(kR);
  ASSERT_TRUE(again.rig.Frame());
  EXPECT_EQ(v.riding, 0u);
  again.Close();

  // The next save, on foot, names no rider.
  ASSERT_TRUE(ReadFileText(folder.world + L"\\boats.json", text));
  EXPECT_EQ(text.find("rider"), std::string::npos) << text;
}

// A teleport from the rowboat leaves the boat behind: the hero stays where
// he was sent instead of being pulled back onto its seat.
TEST(VehiclesPlay, ATeleportLeavesTheBoatBehind) {
  test::SaveFolder folder;
  ModelRegistry models;
  models.modelsFolder = Mods() + L"\\models";
  test::SavingSession session(folder);
  session.rig.app.models = &models;
  session.Start();
  SessionState& s = session.State();
  SessionVehicles& v = s.vehicles;
  s.world.info.cheats = true;
  const Vector3 hero = session.rig.Body().position;
  const uint32_t boat =
      SpawnVehicleAndAnnounceAt(v.system, session.TheWorld(), v.net, static_cast<uint32_t>(v.system.FindDef("rowboat")),
                                Vector3{hero.x - 3.0f, hero.y + 1.0f, hero.z}, 0.0f);
  ASSERT_NE(boat, 0u);
  BoardVehicle(s, boat, 0);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(session.rig.Frame());
  ASSERT_EQ(v.riding, boat);
  ChatCommandContext c = ChatCommandContextFor(s);
  c.teleport.showLoading = nullptr;  // no screen to draw it on
  HandleChatCommand(c, "/tp ~10 ~ ~");
  ASSERT_FALSE(s.events.chatLog.empty());
  EXPECT_EQ(s.events.chatLog.back().text.rfind("Teletransporte a ", 0), 0u) << s.events.chatLog.back().text;
  EXPECT_EQ(v.riding, 0u);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(session.rig.Frame());
  EXPECT_EQ(v.riding, 0u);
  EXPECT_GT(test::FlatDistance(session.rig.Body().position, v.system.Find(boat)->position), 8.0f);
  session.Close();
}

// A cart running backwards along +z faces a whole turn; it is saved, and
// read, as 0. A file that says 2π, or a turn and a half, reads in [0, 2π).
TEST(VehiclesPlay, AYawOfAWholeTurnIsSavedAndReadAsZero) {
  for (const float turn : {kTwoPi, -kPi, 3.0f * kPi, 0.0f, 1.0f}) {
    const float wrapped = YawInTurn(turn);
    EXPECT_GE(wrapped, 0.0f) << turn;
    EXPECT_LT(wrapped, kTwoPi) << turn;
  }
  EXPECT_EQ(YawInTurn(kTwoPi), 0.0f);
  EXPECT_EQ(YawInTurn(kPi + kPi), 0.0f);
  EXPECT_FLOAT_EQ(YawInTurn(3.0f * kPi), kPi);
  TempFolder folder;
  BoatRecord cart;
  cart.type = "minecart";
  cart.y = 60.0f;
  cart.yaw = kTwoPi;
  const std::string text = WriteBoatsJson({cart}, test::ShippedItems().items);
  EXPECT_EQ(FirstYawText(text), "0") << text;
  std::string twoPi = text;
  twoPi.replace(twoPi.find("\"yaw\": 0"), 8, "\"yaw\": 6.2831855");
  ASSERT_TRUE(WriteFileBytes(folder.wide + L"\\boats.json", twoPi.data(), twoPi.size(), false, false, nullptr));
  std::vector<BoatRecord> back;
  std::vector<std::string> problems;
  ASSERT_EQ(LoadBoatsJson(folder.wide, test::ShippedItems().items, back, problems), LoadResult::Loaded);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].yaw, 0.0f);
}

}  // namespace vehicles_play_test
}  // namespace game
