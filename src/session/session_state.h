#pragma once

// The state of one play session: everything RunGame owns from its first
// set-up step to its return, as plain records grouped by concern. The
// systems are free functions over it (start/, frame/, world/, draw/); each
// concern's record is changed by the functions of its own folder, and the
// others only read it.
//
// Lifetimes: the World (with its column workers) is made by the world
// start and stopped and freed by the shutdown, after every mesh went back
// to the device; nothing else here owns a thread.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "core/camera.h"
#include "core/vector.h"
#include "creatures/creature_system.h"
#include "creatures/motion_body.h"
#include "persist/world_info.h"
#include "player/hero_stats.h"
#include "content/items/item_stack.h"
#include "player/player_rules.h"
#include "render/device.h"
#include "render/fauna_meshes.h"
#include "session/frame/frame_measure.h"
#include "render/horizon.h"
#include "render/sky_colours.h"
#include "render/sprite_meshes.h"
#include "render/terrain_pass.h"
#include "screens/loading_screen.h"
#include "session/draw/hud_header.h"
#include "session/draw/hud_status.h"
#include "session/draw/instanced_life.h"
#include "session/draw/key_hints.h"
#include "session/actions/developer_keys.h"
#include "session/actions/hand_state.h"
#include "session/actions/sticker_wheel.h"
#include "session/actions/sculpting.h"
#include "economy/prices.h"
#include "session/actions/economy_state.h"
#include "session/actions/stall_state.h"
#include "session/combat/combat_state.h"
#include "session/combat/progress_state.h"
#include "session/draw/glows.h"
#include "session/draw/inventory_screen.h"
#include "session/draw/labels_state.h"
#include "session/events/events_state.h"
#include "session/frame/panel_state.h"
#include "session/frame/server_duties.h"
#include "session/pastimes/pastimes_state.h"
#include "session/pause/captures.h"
#include "session/pause/screens_state.h"
#include "player/counters.h"
#include "player/death.h"
#include "content/items/equipment_sets.h"
#include "player/experience.h"
#include "player/ground_items.h"
#include "session/support/hud_layout.h"
#include "player/item_delivery.h"
#include "session/support/save_game.h"
#include "session/support/world_clock.h"
#include "session/use/use_state.h"
#include "session/world/blast_step.h"
#include "session/world/bosses_step.h"
#include "session/world/companion_step.h"
#include "session/world/debris_step.h"
#include "session/world/dungeon_runtime.h"
#include "session/world/weather_step.h"
#include "session/world/effects_step.h"
#include "session/world/hazards.h"
#include "session/world/life_step.h"
#include "session/world/pets_step.h"
#include "session/world/lan_step.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_state.h"
#include "session/vehicles/vehicles_state.h"
#include "world/water.h"
#include "world/world.h"

namespace game {

class PlatformWindow;
class IRenderDevice;
class LanGame;
struct UiBatch;
struct MenuStar;

// What the session draws on and reads its time from. Tests hand in a
// window that was never opened, a recording device and a fake clock.
struct SessionPlatform {
  PlatformWindow* window = nullptr;              // null: no window (every frame then ends the loop)
  IRenderDevice* device = nullptr;               // null: nothing is drawn or streamed
  UiBatch* hud = nullptr;                        // the HUD batch of the shell, may be null
  UiBatch* sky = nullptr;                        // the batch the 2-D sky is painted into, may be null
  UiBatch* glow = nullptr;                       // the glow sprites' own batch, may be null
  const std::vector<MenuStar>* stars = nullptr;  // the sky's stars, may be null
  std::function<int64_t()> nowNs;                // monotonic nanoseconds
  std::function<void(double)> sleep;             // seconds; the frame limiter's wait
  std::function<int64_t()> wallSeconds;          // the wall clock, for the rich presence's start time
  // The frame's event pump; empty: the window's own. False: the window closed.
  std::function<bool()> pumpEvents;
};

// Which files the session may write over when it saves.
struct SaveFlags {
  bool hero = true;
  bool world = true;
  bool furniture = true;
  bool crops = true;
  bool boats = true;
  bool players = true;
};

// How the session ends; Part of the frame's contract with the shutdown.
struct SessionFlags {
  bool isLanGuest = false;
  bool noSave = false;
  bool leaveRequested = false;    // the loop ends at the end of this frame
  bool quitRequested = false;     // the program is to end
  bool restartRequested = false;  // run the same session again
  bool loadCancelled = false;     // a loading screen was left: no loop, no save
  bool windowClosed = false;      // the loop ended because the window closed at its head
  bool menuOpen = false;
  bool menuOpenLastFrame = false;
  bool paused = false;
  bool dead = false;
  bool deathHandled = false;
  bool heroFallen = false;
};

// The world and what the session keeps beside it.
struct SessionWorld {
  WorldInfo info;       // world.json, or the new world's description
  std::wstring folder;  // the saved world's folder; empty for none
  bool loaded = false;  // world.json was read
  std::unique_ptr<World> world;
  HorizonSystem farTerrain;  // started after the World, stopped before it goes
  TerrainPass terrainPass;   // the terrain pass's memory between frames
  TerrainPass shadowPass;    // the same for the sun's shadow map
  WaterState water;
  std::vector<Vector3i> changedCells;
  std::vector<WaterChange> waterChanges;
  double autosaveTimer = 0.0;
  GraphicsQuality appliedGraphics;
  bool appliedFarLife = false;
  TerrainSettings appliedTerrain;
};

// The frame's clocks (Part of the frame loop and its pacing).
struct FrameTimes {
  int64_t frameStartNs = 0;
  int64_t workStartNs = 0;
  double frameDt = 0.0;  // at most 0.25
  float frameDtF = 0.0f;
  double simDt = 0.0;  // 0 while paused
  float simDtF = 0.0f;
  float animDt = 0.0f;  // the 3-D passes' animation step: simDtF, 0 during a hit-stop
  double stepAccumulator = 0.0;
  double sessionSeconds = 0.0;
  float cloudDrift = 0.0f;
  uint32_t stepsThisFrame = 0;
  int64_t sessionStartTime = 0;  // wall-clock seconds
};

// The frame statistics of the window title and the performance overlay.
struct FrameStatistics {
  double titleTimer = 0.0;
  uint32_t frameCount = 0;
  double workMsSum = 0.0, workMsMax = 0.0;
  double waitMsSum = 0.0, waitMsMax = 0.0;
  double maxFrameMs = 0.0;
  double shownFps = 0.0, shownFrameMs = 0.0, shownWorkMs = 0.0, shownWaitMs = 0.0;
  double shownWorkMsMax = 0.0, shownWaitMsMax = 0.0;
  double presenceTimer = 0.0;
  std::string lastTitle;  // the title last set on the window
  // How long the main thread spent on the three big parts of the frame,
  // for the measurements.
  double streamingMs = 0.0, terrainMs = 0.0, stepsMs = 0.0;
  FrameMeasure measure;  // the real frame time and the passes' figures
};

// The player's movement intent of the frame.
struct PlayerInput {
  float moveForward = 0.0f;  // forward minus back
  float moveStrafe = 0.0f;   // right minus left
  bool jumpHeld = false;
  bool sprintHeld = false;
  float lookSensitivity = 0.0025f;
};

// The hero as a body in the world.
struct HeroBody {
  MotionBody body;
  bool freeFlight = false;
  bool seated = false;
  float seatEyeOffset = 0.0f;
  float mountEyeOffset = 0.0f;  // the eye rides this much higher on a mount
  bool hasSavedPlayer = false;
  bool sneaking = false;
  bool sprinting = false;
  bool attackedThisFrame = false;
  bool ownFlight = false;  // the hero's own fly stat holds him up this step
  // Warm air under a glide: the scan's countdown, the lift found and the
  // pause before the updraft message may show again.
  float thermalScanTimer = 0.0f;
  float thermalLift = 0.0f;
  float thermalMessageCooldown = 0.0f;
};

// The view of the frame.
struct SessionView {
  Camera camera;
  Vector3 eyePosition;
  float viewProjection[16] = {};
  float aspect = 16.0f / 9.0f;
  bool thirdPerson = false;
  float cameraDistance = 4.0f;
  float shakeStrength = 0.0f, shakeTime = 0.0f;
  Vector3 shakeDirection{0.0f, 1.0f, 0.0f};
  float shakeSeconds = 0.18f;
  bool eyeUnderWater = false;
  SkyColours sky;                // the frame's sky, from the clock
  FrameEnvironment environment;  // the frame's light and fog for the device
};

// The step's sounds and the explored map's pace.
struct StepSounds {
  float strideDistance = 0.0f;
  float strideLength = 1.7f;
  float waveSoundTimer = 0.0f;
  float mapFillTimer = 0.0f;
  int32_t musicColumnX = INT32_MIN, musicColumnZ = INT32_MIN;  // the column sampled for the music last
  uint8_t musicBaseBiome = 2, musicBiome = 2;
  int32_t musicHeight = 64;
};

// The meshes the session builds once at its start and hands back at its
// end: the four lone blocks of the cell grid around the hero and the small
// animals of ambient life.
struct SessionMeshes {
  SessionSprites sprites;
  FaunaMeshTable fauna;
};

// The HUD's views, kept between frames so their lists keep their room.
struct SessionHud {
  HudHeaderView header;
  HudStatusView status;
  KeyHintsView hints;
};

// What the session read from the hero's and the world's files and keeps
// so that its saves write it back. A save reads it, with the rest of the
// live state, when it runs (SnapshotHero, SnapshotWorld).
struct SessionSaving {
  Hero hero;                      // as loaded; a new hero's defaults otherwise
  uint64_t discoveredBiomes = 0;  // bit i: row i of the biome table
  std::vector<std::string> unlistedBiomes;
  std::vector<AcceptedErrand> errands;
  std::vector<HeroSkillTree> unknownSkills;  // saved trees of races the mods lack
  uint8_t difficulty = 0;                    // the hero's, 0 peaceful .. 4 hardcore
  uint32_t raceIndex = 0;
  PlayerWorldState player;  // this hero's entry of players.json: bed, places found, bounties
  WorldMap map;
  bool mapSaveAllowed = true;
  KeptWorldEntries kept;
  std::vector<std::wstring> damagedRegions;  // left in place: never written over
  std::vector<BoatRecord> boats;             // boats.json, kept aside until boats sail again
  double playSecondsAtStart = 0.0;
  std::wstring guestMapPath;  // a LAN guest's own copy of its host's map; empty for none
  // The last save's failure ("No se pudo guardar: ..."): shown on screen, in
  // the pause menu and on the menu after leaving, until a save succeeds.
  std::string failure;
};

struct SessionState {
  // Made and destroyed in session_state.cpp: the members are many, and
  // their construction compiled into every file that makes a session is
  // what made those files slow to build.
  SessionState(AppContext& appIn, const GameStart& startIn);
  ~SessionState();
  SessionState(const SessionState&) = delete;
  SessionState& operator=(const SessionState&) = delete;

  AppContext& app;
  const GameStart& start;
  SessionPlatform platform;
  // The dedicated server's device in place of the window's: it takes the
  // meshes and draws nothing (set up by SetUpSession).
  std::unique_ptr<IRenderDevice> drawless;
  SessionFlags flags;
  SaveFlags save;
  std::vector<std::string> problems;  // messages of the session start, for the HUD
  std::size_t problemsLogged = 0;     // how many of them the log has (support/problem_log.h)
  std::string heroName = "Jugador";
  std::wstring charactersFolder;
  SessionWorld world;
  SessionMeshes meshes;
  WorldClock clock;
  LoadingScreen loadingScreen;
  HeroBody hero;
  PlayerInput input;
  PlayerVitals vitals;
  Inventory inventory;       // the hero's, empty until the hero files are read
  CreatureSystem creatures;  // every creature of the session, made at its start
  SessionDebris debris;      // fragments, bombs, shots, meteors, falling columns, flares
  SessionHud hud;
  SessionLabels labels;  // what the creature labels read: the boss fights
  // What movement spends and earns by (player/vitals.json) and the sneaking
  // speed (player/pets.json); the player's rule files fill them once read.
  VitalsRules vitalsRules;
  PetRules petRules;
  SessionView view;
  StepSounds sounds;
  FrameTimes time;
  FrameStatistics stats;
  uint32_t randomState = 0;  // the session's xorshift32; see NextSessionRandom
  // What a death costs (player/difficulty.json) and the world's minimum
  // difficulty, raised by a dedicated server's; the hero's own is
  // saving.difficulty, and the higher of the two applies.
  DifficultyRules difficultyRules;
  uint8_t worldDifficulty = 0;
  std::vector<EquipmentSet> equipmentSets;  // equipment/sets.json
  std::string statusText;                   // the single status line
  float statusTimer = 0.0f;
  std::vector<HudMessage> hudMessages;  // refusals and results, a few seconds each
  SessionScreens screens;               // pause menu, options, death screen
  SessionCaptures captures;             // screenshots and the fault report
  RespawnPoint respawn;
  SessionEvents events;      // chat, the LAN game and its leave dialog
  SessionStickers stickers;  // the sticker catalogue and the wheel
  SessionUse use;            // the use key, held furniture, seats and beds
  uint32_t savesRun = 0;     // how many saves the session ran (the log says which)
  // The hand at work on the world, the items lying on it, the inventory
  // screen and the panels the keys open.
  HandState hand;
  GroundItemList groundItems;
  std::vector<PickupNotice> pickedList;  // picked up this frame
  std::vector<PickupNote> pickupNotes;   // the HUD's list of recent pick-ups
  InventoryScreenState inventoryScreen;
  SessionPanels panels;
  HeroExperience experience;
  SessionDungeons dungeons;  // the rooms, fights, keys and vaults of the dungeons near the players
  PlayerCounters counters;
  SessionProgress progress;  // the look around the hero between frames
  SessionSaving saving;
  SessionWeather sky;          // the weather, the sky's events and the clouds
  SessionEffects effects;      // the spells cast here and those replayed from peers
  SessionLife life;            // fish, birds, insects and bats, warm-air wisps
  SessionInstances instances;  // the frame's instance lists of small things
  SessionBlasts blasts;        // poisoned creatures and the numbers zones are summing
  SessionCombat combat;        // hit contexts, kills, numbers and the weapon's state
  // The hero's statistics (his live combat block is heroStats.derived.combat)
  // and his breath and queued healing and damage.
  SessionHeroStats heroStats;
  HeroVitalsState heroVitals;
  LanStep* lanStep = nullptr;               // the LAN game's side of the step; null: playing alone
  std::unique_ptr<LanGame> lanGame;         // the LAN game, idle until hosting or joining; null in bare tests
  SessionCompanion companion;               // the companion agent, asleep until woken
  SessionGlows glows;                       // the frame's glow sprites
  ServerDuties serverDuties;                // the dedicated server's own work each frame
  std::vector<PeerPosition> peerPositions;  // the other players of a LAN game, on the host; this frame
  SessionBosses bosses;                     // the boss fights near the hero
  SessionHazards hazards;                   // the traps around the hero
  SessionPets pets;                         // the hero's pet, luring and taming
  SessionUniques uniques;                   // unique creatures, the Cosmic Storm and the incursions
  SessionPastimes pastimes;                 // fishing, crop growth, the night's rest
  SessionSculpting sculpting;               // the forge's weapon sculpting
  DeveloperKeysState developerKeys;         // the boss and horde keys' rotations
  SessionStall stall;                       // the hero's market stall and its customers
  PriceBook priceBook;                      // what every item is worth, built once at the start
  SessionEconomy economy;                   // merchants, boards, the guide, achievements and the codex
  SessionVehicles vehicles;                 // boats, carts, the balloon and coach lines, the raids, the hero's ride
};

// One draw of the session's generator: a number in [0, 1).
float NextSessionRandom(uint32_t& state);

}  // namespace game
