// Whole sessions without a screen: a window that was never opened, a
// device that only counts meshes, a fake clock, the generated world and
// scripted keys.
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "../core/temp_folder.h"
#include "session_rig.h"
#include "app/settings.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "core/files.h"
#include "content/items/item_content.h"
#include "creatures/motion_body.h"
#include "models/model_registry.h"
#include "persist/world_info.h"
#include "session/draw/far_terrain.h"
#include "session/draw/render_frame.h"
#include "session/frame/frame_loop.h"
#include "session/run_game.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "world/section_mesh.h"
#include "core/deadline.h"

namespace {

using namespace game;

// A saved world plays with its world.json; one that cannot be read is played
// as a fresh world and never saved over.
TEST(Session, AWorldFolderPlaysItsWorldJsonAndAnUnreadableOneIsNotSaved) {
  TempFolder saves;
  WorldInfo saved;
  saved.name = "Valle del Norte";
  saved.seed = 424242;
  saved.timeOfDay = 19.25f;
  saved.day = 3;
  saved.generatorVersion = kCurrentGeneratorVersion;  // as the new-world form makes it
  std::wstring folder;
  std::string error;
  ASSERT_TRUE(CreateWorld(saves.wide, saved, folder, error)) << error;

  // SessionRig defaults to no-save, which would leave save.world false, so false is passed here to
  // let the flag come on.
  SessionRig rig(false);
  SessionState& s = *rig.state;
  rig.start.worldPath = folder;
  StartWorld(s);
  EXPECT_EQ(s.world.info.name, "Valle del Norte");
  EXPECT_EQ(s.world.info.seed, 424242u);
  EXPECT_EQ(s.world.info.day, 3u);
  EXPECT_TRUE(s.world.loaded);
  EXPECT_TRUE(s.save.world);
  EXPECT_TRUE(s.problems.empty());

  // The text breaks off after its first key, so it cannot be parsed. It replaces world.json in the
  // folder that has just loaded well, so the file's content is the one thing that differs between
  // the two starts.
  const std::string broken = "{\"name\": ";
  ASSERT_TRUE(ReplaceFileAtomically(folder + L"\\world.json", broken.data(), broken.size(), error)) << error;
  SessionRig damaged(false);
  damaged.start.worldPath = folder;
  StartWorld(*damaged.state);
  EXPECT_FALSE(damaged.state->world.loaded);
  EXPECT_FALSE(damaged.state->save.world);
  EXPECT_EQ(damaged.state->world.info.seed, 1337u);
  EXPECT_EQ(damaged.state->problems.size(), 1u);
}

TEST(Session, StartsWalksIntoTheWorldAndLeavesNoMeshBehind) {
  SessionRig rig;
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  EXPECT_EQ(s.world.info.name, "Mundo de prueba");
  EXPECT_EQ(s.world.info.seed, 1337u);
  // The rig was built with its default, no-save, so both flags must be off although no world file
  // was involved.
  EXPECT_FALSE(s.save.hero);
  EXPECT_FALSE(s.save.world);
  // Floor, not a bare cast: a cast cuts towards zero, so a hero at x = -0.5 would be looked for in
  // column 0 while he stands in -1.
  ASSERT_TRUE(s.world.world->FindColumn(static_cast<int32_t>(std::floor(rig.Body().position.x)),
                                        static_cast<int32_t>(std::floor(rig.Body().position.z))));
  EXPECT_FALSE(rig.InsideSolid());
  PrepareFrameLoop(s);
  // Half a second of fake time (30 frames of 16666667 ns) for the hero to settle on the ground
  // before his starting place is noted.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(rig.Body().onGround);
  const Vector3 start = rig.Body().position;

  // Away from the tree beside the spawn point.
  s.view.camera.yaw = 0.7f + 3.14159265f;
  // keyDown stays set from frame to frame until it is cleared below, unlike rig.presses, which the
  // next event pump hands over and empties.
  rig.window.keyDown[87] = 1;  // W
  // Two seconds of walking. The solid check runs after each frame because a hero pushed into a
  // block and out again would look right at the end.
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(rig.Frame());
    ASSERT_FALSE(rig.InsideSolid()) << "frame " << i;
  }
  rig.window.keyDown[87] = 0;
  const Vector3 end = rig.Body().position;
  // Height is left out, so falling or stepping up does not count as walking.
  const float moved = std::hypot(end.x - start.x, end.z - start.z);
  EXPECT_GT(moved, 2.0f);
  // Forward is along the yaw: -x and -z for 0.7 + pi rad.
  EXPECT_LT(end.x - start.x, 0.0f);
  EXPECT_LT(end.z - start.z, 0.0f);
  // 30 settling frames and 120 walking ones make 150. It is a lower bound, so frames ended
  // elsewhere do not matter.
  EXPECT_GE(rig.device.frames, 150u);
  EXPECT_FALSE(rig.device.live.empty());

  // The rig's pumpEvents returns window.open, so the next frame learns of the closing and RunFrame
  // returns false. That ends the loop; the shutdown then reports Quit.
  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  EXPECT_EQ(ShutDownSession(s), SessionEnd::Quit);
  EXPECT_EQ(s.savesRun, 1u);  // the final save, which writes nothing with --no-save
  // The device adds an id to live in CreateMesh and drops it in DestroyMesh, so whatever remains
  // here was made and not given back.
  EXPECT_TRUE(rig.device.live.empty()) << rig.device.live.size() << " meshes left";
  EXPECT_EQ(s.world.world, nullptr);
}

TEST(Session, TheHeroDoesNotMoveWhileHisColumnIsMissing) {
  SessionRig rig;
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  PrepareFrameLoop(s);
  // Put him far out, over columns that are not there yet, in mid-air.
  s.hero.body.position = Vector3{5000.5f, 150.0f, 5000.5f};
  // No old speed and no leftover step time may carry over, or a change of height could come from
  // something other than this one frame.
  s.hero.body.velocity = Vector3{};
  s.time.stepAccumulator = 0.0;
  // The frame is taken to start now and the clock then moves on by one frame, so RunFrame sees
  // 16666667 ns of elapsed time. It is called directly because rig.Frame() would advance the clock
  // a second time.
  s.time.frameStartNs = rig.now;
  rig.now += kFrameNs;
  s.platform.device = nullptr;  // no streaming: the column stays missing
  ASSERT_TRUE(RunFrame(s));
  // Exact equality is meant: a single step of falling would already change the height.
  EXPECT_EQ(s.hero.body.position.y, 150.0f);
  // The device must be back before the shutdown, which needs it to give back the meshes made
  // during set-up.
  s.platform.device = &rig.device;
  rig.window.open = false;
  rig.Frame();
  ShutDownSession(s);
  EXPECT_TRUE(rig.device.live.empty());
}

TEST(Session, PauseStopsTheStepsAloneAndAutosaveCountsPlayOnly) {
  SessionRig rig(false);
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  EXPECT_TRUE(s.save.hero);
  EXPECT_TRUE(s.save.world);
  PrepareFrameLoop(s);
  rig.Frame();
  rig.presses.push_back(27);
  // The press is read by this frame's key actions: the pause opens.
  ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(s.flags.menuOpen);
  // One hundredth of a second short of the 300 s autosave. The ten paused frames below add up to
  // 2.5 s and would cross it if paused time counted; a single played frame of about 0.0167 s does
  // cross it.
  s.world.autosaveTimer = 299.99;
  const uint32_t saves = s.savesRun;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(rig.Frame(250000000));
    EXPECT_EQ(s.time.stepsThisFrame, 0u);
    EXPECT_TRUE(s.flags.paused);
  }
  EXPECT_EQ(s.savesRun, saves);  // paused time is no play time
  EXPECT_NE(s.stats.lastTitle.find(" | PAUSA"), std::string::npos) << s.stats.lastTitle;
  rig.presses.push_back(27);  // closes the pause: this frame plays again and reaches 300 s
  ASSERT_TRUE(rig.Frame());
  EXPECT_FALSE(s.flags.menuOpen);
  EXPECT_EQ(s.savesRun, saves + 1);  // "Guardado automático"
  ASSERT_TRUE(rig.Frame(100000000));
  // The save sets the timer back to zero and drops the excess: had the 0.0067 s past 300 been
  // kept, this would read about 0.1067.
  EXPECT_NEAR(s.world.autosaveTimer, 0.1, 1e-9);
  rig.window.open = false;
  rig.Frame();
  EXPECT_EQ(ShutDownSession(s), SessionEnd::Quit);
}

TEST(Session, EscOnTheLoadingScreenCancelsWithoutSaving) {
  SessionRig rig;
  // Held down before the session starts, so the key is already there when the loading screen looks
  // for it.
  rig.window.keyDown[27] = 1;
  EXPECT_EQ(RunSession(*rig.state), SessionEnd::BackToMenus);
  EXPECT_TRUE(rig.state->flags.loadCancelled);
  // A normal end counts its final save even with no-save on, so 0 shows that the save was skipped,
  // not merely that it wrote nothing.
  EXPECT_EQ(rig.state->savesRun, 0u);
  EXPECT_EQ(rig.device.frames, 0u);
  EXPECT_TRUE(rig.device.live.empty());
}

TEST(Session, ADedicatedServerWithoutAReadableWorldIsRefused) {
  SessionRig rig;
  ServerConfig server;
  rig.app.server = &server;
  EXPECT_EQ(RunSession(*rig.state), SessionEnd::BackToMenus);
  // No world path is set, so the refusal comes before a world is made, and there is nothing to
  // save or draw.
  EXPECT_EQ(rig.state->world.world, nullptr);
  EXPECT_EQ(rig.state->savesRun, 0u);
  EXPECT_EQ(rig.device.frames, 0u);
}

TEST(Session, FarTerrainAndTheSessionMeshesComeAndGoWithTheSession) {
  SessionRig rig;
  // Set before SetUpSession, which starts the far terrain's worker.
  rig.settings.settings.horizonKm = 1;
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  EXPECT_TRUE(s.world.farTerrain.Running());
  EXPECT_TRUE(s.meshes.fauna.built);
  // The device hands out ids from 1 upwards, so 0 marks a mesh that was not made.
  for (const SpriteMesh& sprite : s.meshes.sprites.sprites) EXPECT_NE(sprite.mesh.id, 0u);
  PrepareFrameLoop(s);
  // The far worker runs on its own clock: give it real time between frames.
  const auto deadline = ::game::test::DeadlineIn(std::chrono::seconds(60));
  while (s.world.farTerrain.Tiles().empty() && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(rig.Frame());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The loop above also ends when its time runs out; this check tells the two endings apart.
  ASSERT_FALSE(s.world.farTerrain.Tiles().empty());
  EXPECT_GT(s.world.farTerrain.MeshBytes(), 0u);
  // Set to 0 in the options, the far tiles go at the next frame.
  rig.settings.settings.horizonKm = 0;
  ASSERT_TRUE(rig.Frame());
  EXPECT_TRUE(s.world.farTerrain.Tiles().empty());
  // Turned on again so that the shutdown has to stop far terrain that is in use.
  rig.settings.settings.horizonKm = 1;
  ASSERT_TRUE(rig.Frame());

  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  EXPECT_EQ(ShutDownSession(s), SessionEnd::Quit);
  EXPECT_FALSE(s.world.farTerrain.Running());
  EXPECT_TRUE(s.world.farTerrain.Tiles().empty());
  EXPECT_FALSE(s.meshes.fauna.built);
  EXPECT_TRUE(rig.device.live.empty()) << rig.device.live.size() << " meshes left";
}

TEST(Session, TheFarRingStartsInsideTheLoadedColumns) {
  struct Case {
    int32_t view;
    uint8_t km;
    float inner, outer;
  };
  // The expected numbers fit inner = 32 * view - 16 and outer = inner + 1000 * km: view 12 with 2
  // km gives 368 and 2368. With 0 km both edges are 0, so there is no ring, whatever the view.
  const Case cases[] = {{12, 2, 368.0f, 2368.0f}, {2, 1, 48.0f, 1048.0f}, {16, 0, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    const FarRing ring = FarTerrainRing(c.view, c.km);
    EXPECT_EQ(ring.inner, c.inner);
    EXPECT_EQ(ring.outer, c.outer);
  }
}

TEST(Session, TheHudShowsTheHotbarVitalsKeysAndStartProblems) {
  SessionRig rig;
  SessionState& s = *rig.state;
  rig.window.width = 1280;
  rig.window.height = 720;
  UiBatch batch;
  DrawSessionHud(s, batch);
  // Kept as a number because the second draw refills the same batch.
  const size_t plain = batch.indices.size();
  EXPECT_GT(plain, 0u);  // hotbar, mana and stamina, key hints
  s.problems.push_back("world/light.json: no se pudo leer");
  DrawSessionHud(s, batch);  // starts over: the batch is reset each time
  EXPECT_GT(batch.indices.size(), plain);
}

struct ResultCase {
  bool windowClosed, loadingClosed, restart, quit;
  SessionEnd result;
};
// Rows set several flags at once to fix which wins: a closed window or loading screen beats a
// restart, and a restart beats quitting.
constexpr ResultCase kResults[] = {
    {true, false, true, false, SessionEnd::Quit},          {false, true, true, false, SessionEnd::Quit},
    {false, false, true, true, SessionEnd::RunAgain},      {false, false, false, true, SessionEnd::Quit},
    {false, false, false, false, SessionEnd::BackToMenus},
};

TEST(Session, TheResultByte) {
  for (const ResultCase& c : kResults) {
    AppContext app;
    GameStart start;
    SessionState s(app, start);
    s.flags.windowClosed = c.windowClosed;
    s.loadingScreen.stopped = c.loadingClosed;
    s.flags.restartRequested = c.restart;
    s.flags.quitRequested = c.quit;
    EXPECT_EQ(SessionResult(s), c.result);
  }
  // Checked at compile time, so reordering SessionEnd stops the build here.
  static_assert(static_cast<uint8_t>(SessionEnd::BackToMenus) == 0);
  static_assert(static_cast<uint8_t>(SessionEnd::Quit) == 1);
  static_assert(static_cast<uint8_t>(SessionEnd::RunAgain) == 2);
}

struct SaveFlagCase {
  bool noSave, server, guest;
  bool hero, world;
};
// No-save turns both flags off, a server keeps its world but has no hero, and a guest keeps his
// hero but not the host's world.
constexpr SaveFlagCase kSaveFlags[] = {
    {false, false, false, true, true},
    {true, false, false, false, false},
    {false, true, false, false, true},
    {false, false, true, true, false},
};

TEST(Session, EachSaveFlag) {
  for (const SaveFlagCase& c : kSaveFlags) {
    AppContext app;
    ServerConfig server;
    app.noSave = c.noSave;
    if (c.server) app.server = &server;
    GameStart start;
    if (c.guest) start.mode = StartMode::Join;
    SessionState s(app, start);
    StartHero(s);
    // This bare state has no rig to give it a clock, so one is set before StartWorld.
    s.platform.nowNs = [] { return int64_t{0}; };
    StartWorld(s);
    // The three flags print as digits, so a failure marked 010 is the server's row.
    EXPECT_EQ(s.save.hero, c.hero) << c.noSave << c.server << c.guest;
    EXPECT_EQ(s.save.world, c.world) << c.noSave << c.server << c.guest;
    // These stay on in the no-save row too, so on their own they do not mean that the session
    // saves.
    EXPECT_TRUE(s.save.furniture && s.save.crops && s.save.boats);
  }
}

}  // namespace

namespace {

// A race of two hands and a body, each a small cube.
struct HeroModels {
  ModelRegistry registry;
  ItemContent items;
  std::vector<CreatureType> races{1};

  HeroModels() {
    VoxelModel cube;
    cube.Init(4, 4, 4);
    for (uint8_t& v : cube.voxels) v = 1;
    const uint16_t model = registry.AddVariantFromModel("cube", cube);
    CreatureType& race = races[0];
    race.id = "human";
    race.voxelSize = 0.1f;
    for (uint8_t bone : {kBoneBody, kBoneHandR, kBoneHandL}) {
      RigPart p;
      p.bone = bone;
      p.model = model;
      p.offset[1] = bone == kBoneBody ? 8.0f : 10.0f;
      // The index is taken before the push, so it is the place the part is about to get: body 0,
      // right hand 1, left hand 2.
      race.partOfBone[bone] = static_cast<int32_t>(race.parts.size());
      race.parts.push_back(p);
    }
    // The registry keeps a pointer to this object's own vector, so a HeroModels must stay where it
    // was built and outlive the registry's use.
    registry.races = &races;
  }
};

TEST(Session, TheHerosHandsInFirstPersonAndHisFigureInThird) {
  SessionRig rig;
  rig.settings.settings.graphicsEffects[8] = true;  // sun shadows
  HeroModels hero;
  rig.app.models = &hero.registry;
  rig.app.itemContent = &hero.items;
  SessionState& s = *rig.state;
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  hero.registry.UploadPending(&rig.device);
  PrepareFrameLoop(s);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(rig.Frame());
  // First person: the two hands, close in front of the eye.
  const Vector3 eye = s.view.camera.Position();
  // BeginFrame clears the list, so these are the last frame's draws alone: two hands, and no body
  // in front of the eye.
  ASSERT_EQ(rig.device.modelsAt.size(), 2u);
  for (const Vector3& p : rig.device.modelsAt) {
    EXPECT_LT(std::hypot(p.x - eye.x, p.y - eye.y, p.z - eye.z), 1.0f);
  }
  EXPECT_EQ(hero.registry.local.snapshot.valid, 1);
  EXPECT_EQ(hero.registry.local.visible, 0);
  // His whole figure still casts its shadow, as last posed.
  ASSERT_EQ(rig.device.shadowsAt.size(), 3u);
  for (const Vector3& p : rig.device.shadowsAt) {
    EXPECT_LT(std::hypot(p.x - rig.Body().position.x, p.z - rig.Body().position.z), 1.0f);
  }
  // Third person: the whole figure stands where the hero stands.
  s.view.thirdPerson = true;
  ASSERT_TRUE(rig.Frame());
  const Vector3 feet = rig.Body().position;
  ASSERT_EQ(rig.device.modelsAt.size(), 3u);
  for (const Vector3& p : rig.device.modelsAt) {
    EXPECT_LT(std::hypot(p.x - feet.x, p.z - feet.z), 1.0f);
    EXPECT_GT(p.y, feet.y - 0.01f);
    EXPECT_LT(p.y, feet.y + 2.0f);
  }
  EXPECT_EQ(hero.registry.local.visible, 1);
  EXPECT_EQ(hero.registry.world, nullptr);  // only while the session draws

  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
  // The registry belongs to the test and outlives the session, so its meshes are released here,
  // before the check that none is left.
  hero.registry.ReleaseMeshes(&rig.device);
  EXPECT_TRUE(rig.device.live.empty()) << rig.device.live.size() << " meshes left";
}

}  // namespace
