/*
 * Gathers the session's state into the views the HUD is drawn from, then draws one frame of it.
 * DrawSessionHud begins the HudFrame, fills the header, the status, the key hints and the
 * inventory in that order, and passes them to DrawHud with callbacks for the tooltip and the
 * overlays. The header comes first because the guide's top and the hints' position are worked out
 * from it. The full map, the codex and the skill and sculpting panels are drawn afterwards, over
 * the result. The views mostly point into SessionState instead of copying it, so that state has to
 * outlive the drawing.
 */
#include <cmath>

#include "app/settings.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "core/vector_math.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "models/model_registry.h"
#include "session/draw/chat_box.h"
#include "session/draw/header_boxes.h"
#include "session/draw/hud.h"
#include "session/draw/banners.h"
#include "session/draw/instanced_life.h"
#include "session/draw/labels.h"
#include "session/draw/render_frame.h"
#include "session/draw/pet_labels.h"
#include "session/draw/speech.h"
#include "session/actions/economy_panels.h"
#include "session/actions/skill_panel.h"
#include "session/actions/stall_panel.h"
#include "session/frame/key_actions.h"
#include "session/pastimes/fishing_frame.h"
#include "session/session_state.h"
#include "session/vehicles/vehicle_drawing_pass.h"
#include "session/world/dungeon_runtime.h"
#include "screens/guide_panel.h"
#include "world/world.h"

namespace game {

namespace {

constexpr uint32_t kCodexVeil = 0xAA0C0805u;

// Copies the frame statistics' shown values, not running ones. Without a world or a device the
// fields that depend on them keep what they held before, because the view lives in the session's
// HUD state.
void FillPerformance(const SessionState& s, PerformanceView& p) {
  const FrameStatistics& st = s.stats;
  p.fps = static_cast<float>(st.shownFps);
  p.frameMs = static_cast<float>(st.shownFrameMs);
  p.workMs = static_cast<float>(st.shownWorkMs);
  p.workMsMax = static_cast<float>(st.shownWorkMsMax);
  p.waitMs = static_cast<float>(st.shownWaitMs);
  p.waitMsMax = static_cast<float>(st.shownWaitMsMax);
  if (s.world.world) p.viewDistance = s.world.world->store.viewDistance;
  p.position = s.hero.body.position;
  p.timeOfDay = s.clock.hours;
  p.clockStopped = s.clock.stopped;
  CountLife(s.life, p);
  const HordeSystem& hordes = s.creatures.hordes;
  p.hordeStanding = hordes.liveUnits;
  p.hordeDrawn = hordes.drawnUnits;
  p.hordeSimMs = hordes.passTime;
  p.hordeDrawMs = hordes.drawTime;
  p.measured = st.measure.shown;
  if (s.platform.device) {
    p.openGl = s.platform.device->IsOpenGL();
    p.gpuMs = s.platform.device->GpuFrameMs();
  }
}

// What the map's pins come from: its markers and the hero's bed.
MapPinSources PinSources(const SessionState& s) {
  // The map is borrowed by pointer while the bed's cell is copied; hasBed tells whether those
  // coordinates count.
  MapPinSources sources;
  sources.map = &s.saving.map;
  sources.hasBed = s.respawn.hasBed;
  sources.bedX = s.respawn.bedCell.x;
  sources.bedZ = s.respawn.bedCell.z;
  return sources;
}

// The full map over everything else while it is open.
void DrawWorldMapPanel(SessionState& s, const HudFrame& f) {
  // The full map builds its pins with the flag true into a list of its own, apart from the
  // header's list, which is built with false.
  BuildMapPins(PinSources(s), true, s.panels.mapPins);
  FullMapView view;
  view.map = &s.saving.map;
  view.uiWidth = f.uiWidth;
  view.uiHeight = f.uiHeight;
  view.pins = &s.panels.mapPins;
  view.heroX = s.hero.body.position.x;
  view.heroZ = s.hero.body.position.z;
  // Pitch is fixed at 0 so the direction stays level: looking up or down does not shorten the x
  // and z that give the hero's heading.
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, 0.0f);
  view.lookX = look.x;
  view.lookZ = look.z;
  view.mouseX = f.mouseX;
  view.mouseY = f.mouseY;
  DrawFullWorldMap(*f.batch, s.panels.map, view);
}

}  // namespace

void DrawSessionHud(SessionState& s, UiBatch& batch) {
  // Dereferenced without a test: DrawHud in the frame's drawing returns early when the window or
  // the HUD batch is missing, and a new caller has to do the same.
  const PlatformWindow& window = *s.platform.window;
  // The header, status and hints views persist here from frame to frame, so a field that is not
  // written again keeps its last value. The inventory view and the HudViews are local and start
  // afresh.
  SessionHud& h = s.hud;
  HudFrame frame;
  // Has to run before the views are filled, since the guide's limit, the map, the veil and the
  // codex take their width or pointer position from this frame.
  BeginHudFrame(frame, batch, window, s.inventory, s.inventoryScreen.bagPage);
  frame.sessionSeconds = s.time.sessionSeconds;
  frame.frameDt = s.time.frameDtF;
  frame.slots.time = s.time.sessionSeconds;
  if (s.app.itemContent) {
    frame.slots.items = &s.app.itemContent->items;
    frame.slots.rarity = &s.app.itemContent->rarity;
  }
  if (s.app.models) frame.slots.icons = &s.app.models->icons;
  const UserSettings* settings = s.app.settings ? &s.app.settings->settings : nullptr;
  // Without settings keys stays null and devMode false, which further down also leaves out the key
  // hints.
  const SettingsKeys* keys = settings ? &settings->keys : nullptr;
  const bool devMode = settings && settings->devMode;

  HudHeaderView& header = h.header;
  header.keys = keys;
  header.devMode = devMode;
  // The detailed numbers are gathered only in developer mode.
  if (devMode) FillPerformance(s, header.performance);
  // The view-distance label shows the new distance outside developer mode too.
  if (s.world.world) header.performance.viewDistance = s.world.world->store.viewDistance;
  header.map = &s.saving.map;
  BuildMapPins(PinSources(s), false, header.mapPins);
  header.heroPosition = s.hero.body.position;
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, 0.0f);
  header.lookX = look.x;
  header.lookZ = look.z;
  header.problems = &s.problems;
  header.mapOpen = s.panels.map.open;
  header.inventoryOpen = s.inventoryScreen.open;
  FillHeaderBoxes(s, header.boxes);

  HudStatusView& status = h.status;
  status.inventory = &s.inventory;
  status.vitals = &s.vitals;
  status.headUnderWater = s.view.eyeUnderWater;
  // Derived stats are handed over only once they have been built; until then the view gets null,
  // as inventory.hero does below.
  status.combat = s.heroStats.built ? &s.heroStats.derived.combat : nullptr;
  status.air = s.heroVitals.air;
  status.maxAir = s.heroVitals.maxAir;
  status.dead = s.flags.dead;
  status.pickupNotes = &s.pickupNotes;
  status.experience = &s.experience;
  status.progression = s.app.creatureDefs ? &s.app.creatureDefs->progression : nullptr;
  status.title = s.saving.hero.title;
  // The death screen's lines run across the middle: no guide over them.
  status.guideLines = s.flags.dead ? std::vector<GuideLine>() : SessionGuideLines(s);
  if (!status.guideLines.empty()) status.guideTitle = SessionGuideTitle(s);
  status.guideFlash = s.economy.guideState.flash > 0.0f;
  // Reads the header just filled, so this cannot move above it.
  status.guideTop = GuidePanelTop(header, batch.LineHeight());

  KeyHintsView& hints = h.hints;
  hints.keys = keys;
  hints.devMode = devMode;
  // The hints start below the performance panel, whose height comes from the header's view: a
  // panel 100 high gives 112.
  hints.overlayBottom = 12.0f + PerformancePanelHeight(header.performance, batch.LineHeight());
  // Lowered under the developer's overlay, the lines would run under the
  // guide panel at the right: they wrap short of it.
  if (devMode && !status.guideLines.empty()) hints.rightLimit = GuidePanelLeft(frame.uiWidth) - 12.0f;
  hints.seated = s.hero.seated;
  hints.inBed = s.use.inBed;
  hints.heldFurniture = s.use.heldFurniture != nullptr;
  hints.placementValid = s.use.placement.valid;
  // A null prompt becomes an empty string, so the view never receives null here.
  hints.usePrompt = s.use.usePrompt != nullptr ? s.use.usePrompt : "";
  hints.mineHits = s.hand.mine.hits;
  hints.mineHitsNeeded = s.hand.mine.needed;
  hints.dodgeLabelTimer = &s.combat.dodgeLabelTimer;
  FillVehiclePrompts(s, hints);
  FillFishingHudView(s, hints.fishing);

  status.inventoryOpen = s.inventoryScreen.open;

  InventoryScreenView inventory;
  inventory.inventory = &s.inventory;
  inventory.state = &s.inventoryScreen;
  // Only an open container in a loaded world fills containerSlots; otherwise the new view keeps
  // its default.
  if (s.inventoryScreen.container.open && s.world.world) {
    const Vector3i& c = s.inventoryScreen.container.cell;
    inventory.containerSlots = World::ContainerItemsAt(s.world.world->placed.objects, c.x, c.y, c.z);
  }
  inventory.crafting = &s.panels.crafting;
  inventory.recipes = s.app.itemContent ? &s.app.itemContent->recipes : nullptr;
  inventory.combatRules = s.app.creatureDefs ? &s.app.creatureDefs->combat : nullptr;
  inventory.hero = s.heroStats.built ? &s.heroStats.derived : nullptr;
  inventory.tradeMode = SessionTradeMode(s);
  inventory.bountyBoardOpen = s.use.bountyBoardOpen;
  // The board is tried only when the trade panel returns false, so the two do not both draw at the
  // same anchor. The session is captured by reference, which holds because the view is used within
  // this call.
  inventory.drawTradeOrBoard = [&s](const HudFrame& f, const SidePanelAnchor& anchor) {
    return DrawSessionTradePanel(s, f, anchor) || DrawSessionBoard(s, f, anchor);
  };

  HudViews views;
  views.header = &header;
  views.status = &status;
  // The pause menu and the death screen veil the world: no key hints under them.
  views.hints = keys && !s.flags.menuOpen && !s.flags.dead ? &hints : nullptr;
  views.inventory = &inventory;
  views.tooltip = [&s](const HudFrame& f) { DrawSessionTooltip(s, f); };
  // The order is the drawing order: later entries are added to the batch after earlier ones, with
  // the banners last.
  views.overlays = [&s](const HudFrame& f) {
    DrawSessionCornerNotes(s, f);
    DrawSessionNumbers(s, f);
    DrawSessionTitleTags(s, f);
    DrawPetLabels(s, f);
    DrawSessionCreatureLabels(s, f);
    DrawSessionSpeech(s, f);
    DrawSessionChat(s, f);
    DrawSessionStickerWheel(s, f);
    DrawSessionBanners(s, f);
  };
  DrawHud(frame, views);
  // Stored after DrawHud, and before the map and the codex. The pointers set in the frame are kept
  // with it, such as the item registry and the icons, so they are good only as long as what they
  // point to.
  s.panels.lastHud = frame;
  // Drawn outside the views so that it covers the finished HUD.
  if (s.panels.map.open) DrawWorldMapPanel(s, frame);
  if (s.panels.codex.open) {
    // The codex stands over the whole game darkened, the guide and the rest
    // of the HUD too: its panel is not quite opaque.
    batch.FillRect(kCodexVeil, 0.0f, 0.0f, frame.uiWidth, frame.uiHeight);
    DrawSessionCodex(s, batch, frame.mouseX, frame.mouseY);
  }
  // These two are called without an open test here, and after the codex, so whatever they draw
  // lands over its veil.
  DrawSessionSkillPanel(s, batch);
  DrawSculptPanel(s, batch);
}

}  // namespace game
