// The dedicated server's session on the shipped creatures: its window's
// device is never asked for anything (no frame, pass, draw, interface or
// mesh), while the world streams columns around a guest far away, lights
// them, and the creatures walk. A player's session on the same rig draws.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "../core/deadline.h"
#include "../render/null_render_device.h"
#include "net/lan_fixture.h"
#include "net/server_setup.h"
#include "saving_session.h"
#include "session/lan/lan_game.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "shipped_creatures.h"

namespace game {
namespace {

// Counts every call a session makes on it, of whatever kind.
class CallCountingDevice : public NullRenderDevice {
 public:
  uint64_t calls = 0, meshes = 0, draws = 0, frames = 0;
  void BeginFrame(float, float, float) override { ++calls, ++frames; }
  void EndFrame() override { ++calls; }
  void ClearDepth() override { ++calls; }
  void SetQuality(const GraphicsQuality&) override { ++calls; }
  void SetRenderScale(float) override { ++calls; }
  void SetMinimalShading(bool) override { ++calls; }
  void SetWaterProbe(uint32_t) override { ++calls; }
  void BeginShadowPass(const float*, float) override { ++calls, ++draws; }
  void EndShadowPass() override { ++calls; }
  void SetCamera(const float*, const Vector3&) override { ++calls; }
  void DrawMesh(MeshHandle, const Vector3&, float) override { ++calls, ++draws; }
  void DrawMeshRuns(MeshHandle, const Vector3&, float, const IndexRun*, uint32_t) override { ++calls, ++draws; }
  void DrawMeshInstanced(MeshHandle, const float*, uint32_t, float) override { ++calls, ++draws; }
  void DrawMeshInstancedRuns(MeshHandle, const float*, uint32_t, float, const IndexRun*, uint32_t) override {
    ++calls, ++draws;
  }
  void DrawSwarm(MeshHandle, const SwarmInstance*, uint32_t) override { ++calls, ++draws; }
  void DrawModel(MeshHandle, const float*, uint32_t) override { ++calls, ++draws; }
  void SetModelLight(float, float) override { ++calls; }
  void BeginModelBatch() override { ++calls; }
  void EndModelBatch() override { ++calls; }
  bool SetModelPalette(uint32_t, const uint8_t*) override { return ++calls, false; }
  void SetTime(float) override { ++calls; }
  void SetEnvironment(const FrameEnvironment&) override { ++calls; }
  void SetPointLights(const PointLight*, uint32_t) override { ++calls; }
  MeshHandle CreateMesh(const SectionMesh&) override { return ++calls, ++meshes, MeshHandle{meshes, 0, 3}; }
  void DestroyMesh(MeshHandle& mesh) override { ++calls, mesh = {}; }
  void DrawUI(const UiVertex*, uint32_t, const uint32_t*, uint32_t) override { ++calls, ++draws; }
  void DrawUIImage(const uint32_t*, uint32_t, uint32_t, const UiVertex*) override { ++calls, ++draws; }
  void SetUiBehindScene(bool) override { ++calls; }
  void BeginPass(RenderPass) override { ++calls; }
  bool GetPassFigures(PassFigures&) const override { return false; }
  bool TestsOcclusionCheaply() const override { return true; }
  void TestOcclusion(const OcclusionBox*, uint32_t) override { ++calls, ++draws; }
};

struct DedicatedSession {
  SessionRig rig;
  CallCountingDevice device;
  ServerConfig config;
  explicit DedicatedSession(bool dedicated) {
    config.world = "Prueba";
    config.maxPlayers = 4;
    if (dedicated) rig.app.server = &config;
    rig.app.creatureDefs = &test::ShippedCreatureDefs();
    rig.app.itemContent = const_cast<ItemContent*>(&test::ShippedItems());
    rig.state->platform.device = &device;
  }
  SessionState& S() { return *rig.state; }
};

// How far the creatures walked in all, in blocks.
float CreaturesWalkedBetween(const std::vector<Creature>& before, const std::vector<Creature>& after) {
  float walked = 0.0f;
  for (const Creature& a : after)
    for (const Creature& b : before)
      if (a.id == b.id)
        walked += std::hypot(a.body.position.x - b.body.position.x, a.body.position.z - b.body.position.z);
  return walked;
}

TEST(ServerDrawsNothing, TheWorldStreamsAroundAGuestAndCreaturesWalkWithoutAsingleCallOnTheDevice) {
  DedicatedSession server(true);
  SessionState& s = server.S();
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  ASSERT_NE(s.world.world, nullptr);
  EXPECT_EQ(s.world.world->meshing.drawn, 0) << "the server's jobs would mesh for nobody";
  // The terrain around the server's own point came in on the way.
  const Vector3 home = s.hero.body.position;
  EXPECT_TRUE(
      s.world.world->FindColumn(static_cast<int32_t>(std::floor(home.x)), static_cast<int32_t>(std::floor(home.z))));

  // A guest 400 blocks away, on a host socket of the test's own port.
  test::Host(s.lanGame->net);
  LanSession& net = s.lanGame->net;
  const Vector3 guest{home.x + 400.0f, 90.0f, home.z};
  net.slots[1].inUse = 1;
  net.slots[1].hasPose = 1;
  net.slots[1].position = guest;
  CopyNameField(net.slots[1].name, "Ana");
  net.players[1].inUse = 1;
  net.players[1].position = guest;
  // A group of every kind beside the server's point, to walk about.
  const std::vector<CreatureType>& types = test::ShippedCreatureDefs().creatureTypes;
  s.creatures.LineUpTypes(types, *s.world.world, home, 0.0f);
  ASSERT_FALSE(s.creatures.creatures.empty());
  const std::vector<Creature> before = s.creatures.creatures;

  PrepareFrameLoop(s);
  const auto guestColumn = [&] {
    return s.world.world->FindColumn(static_cast<int32_t>(std::floor(guest.x)),
                                     static_cast<int32_t>(std::floor(guest.z)));
  };
  // The columns are made by the world's workers: frames go on, a little
  // apart, until the guest's has come or the (stretched) minute is up.
  const auto end = test::DeadlineIn(std::chrono::seconds(60));
  while (!guestColumn() && std::chrono::steady_clock::now() < end) {
    net.slots[1].silence = 0.0f;
    ASSERT_TRUE(server.rig.Frame());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(guestColumn()) << "no column came in where the guest stands";
  for (int i = 0; i < 240; ++i) {
    net.slots[1].silence = 0.0f;
    ASSERT_TRUE(server.rig.Frame());
  }
  EXPECT_GT(CreaturesWalkedBetween(before, s.creatures.creatures), 1.0f);
  EXPECT_GT(s.stats.frameCount + s.time.sessionSeconds, 0.0);

  server.rig.window.open = false;
  EXPECT_FALSE(server.rig.Frame());
  ShutDownSession(s);
  EXPECT_EQ(server.device.calls, 0u) << server.device.draws << " draws, " << server.device.meshes << " meshes, "
                                     << server.device.frames << " frames";
}

// The same rig as a player's session: the counting device sees the frames,
// the draws and the meshes, so the test above would see them too.
TEST(ServerDrawsNothing, APlayersSessionOnTheSameRigDrawsAndUploads) {
  DedicatedSession player(false);
  SessionState& s = player.S();
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  EXPECT_EQ(s.world.world->meshing.drawn, 1);
  PrepareFrameLoop(s);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(player.rig.Frame());
  EXPECT_GT(player.device.meshes, 0u);
  EXPECT_GT(player.device.draws, 0u);
  EXPECT_GE(player.device.frames, 10u);
  player.rig.window.open = false;
  player.rig.Frame();
  ShutDownSession(s);
}

}  // namespace
}  // namespace game
