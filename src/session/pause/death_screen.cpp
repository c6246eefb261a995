/*
 * A death goes through three stages: HandDeathOver applies its cost once, ServeDeathScreen runs
 * the frames until the player chooses, and RespawnHero finds a place, restores the hero and plays
 * a frame there. The dead flag starts the first stage and is cleared in BringHeroBack. For a hero
 * marked as fallen the choice ends the session instead. Leaving is signalled through
 * leaveRequested, also when a loading screen is left during the respawn.
 */
#include "session/pause/death_screen.h"

#include <cmath>

#include "app/window.h"
#include "core/log.h"
#include "content/items/item_content.h"
#include "player/death.h"
#include "player/standing_spot.h"
#include "session/events/chat_input.h"
#include "session/frame/session_save.h"
#include "session/lan/lan_graves.h"
#include "session/pause/pause_menu.h"
#include "persist/world_map.h"
#include "session/session_state.h"
#include "session/start/terrain_loading.h"
#include "session/world/vitals_hero.h"
#include "world/world.h"

namespace game {

namespace {

constexpr char kRespawnTitle[] = "Reapareciendo";

// The bed the hero last lay in, when it still stands there.
const PlacedObject* BedStillThere(SessionState& s) {
  // Needs a world, and should be asked only once the terrain around the bed is loaded, as
  // FindRespawnPlace does, because the answer comes from the object found in the cell.
  const RespawnPoint& r = s.respawn;
  if (!r.hasBed || !s.app.itemContent) return nullptr;
  const PlacedObject* object = s.world.world->ObjectAt(r.bedCell.x, r.bedCell.y, r.bedCell.z);
  if (object == nullptr) return nullptr;
  const FurniturePiece* piece = FurnitureOfItem(s.app.itemContent->furniture, object->item);
  // Another piece of furniture standing in the same cell does not count as the bed.
  return piece != nullptr && piece->use == static_cast<uint8_t>(FurnitureUse::Bed) ? object : nullptr;
}

// The height matters only for loading the terrain; the search for dry land is given x and z alone.
Vector3 SpawnColumn(const World& world) { return Vector3{world.spawn.x, 192.0f, world.spawn.z}; }

// Steps 1 to 6: the place, with the terrain built around it. False when a
// loading screen was left.
bool FindRespawnPlace(SessionState& s, Vector3& at) {
  World& world = *s.world.world;
  RespawnPoint& r = s.respawn;
  // The middle of the bed's cell: cell (10, 64, -3) gives (10.5, 64.5, -2.5).
  Vector3 target = r.hasBed ? Vector3{static_cast<float>(r.bedCell.x) + 0.5f, static_cast<float>(r.bedCell.y) + 0.5f,
                                      static_cast<float>(r.bedCell.z) + 0.5f}
                            : SpawnColumn(world);
  // The terrain is loaded before the bed is looked up. This stage ends at 0.95 of the progress,
  // and the load around the final place takes the rest.
  if (!ShowTerrainLoading(s, target, kRespawnTitle, 0.0f, 0.95f)) return false;
  if (r.hasBed) {
    if (const PlacedObject* bed = BedStillThere(s)) {
      at = FindStandingSpot(world, *bed);
      return ShowTerrainLoading(s, at, kRespawnTitle, 0.95f, 1.0f);
    }
    // Forgetting the bed sends later respawns straight to the spawn point; the progress starts
    // again from 0 because different terrain is loaded.
    r.hasBed = false;
    PushHudMessage(s.hudMessages, "Tu cama ya no está: reapareces en el punto de inicio");
    target = SpawnColumn(world);
    if (!ShowTerrainLoading(s, target, kRespawnTitle, 0.0f, 0.95f)) return false;
  }
  // Rounding down keeps negative positions in their own column: -2.5 belongs to column -3, while a
  // plain cast would give -2.
  at = FindDryLandSpawn(world, static_cast<int32_t>(std::floor(target.x)), static_cast<int32_t>(std::floor(target.z)));
  return ShowTerrainLoading(s, at, kRespawnTitle, 0.95f, 1.0f);
}

// Step 7: the hero stands there again, rested, with nothing pending from
// before his death.
void BringHeroBack(SessionState& s, const Vector3& at) {
  MotionBody& body = s.hero.body;
  body.position = at;
  // Without this the hero would carry the motion he died with, such as a fall, into the new place.
  body.velocity = Vector3{};
  s.vitals.mana = s.vitals.maxMana;
  s.vitals.stamina = s.vitals.maxStamina;
  s.vitals.exhausted = false;
  s.flags.dead = false;
  ReviveHeroVitals(s);
  s.screens.hurtFlash = 0.0f;
  if (PlatformWindow* window = s.platform.window) {
    // The Enter or click that chose the respawn is dropped here, before RespawnHero plays its next
    // frame.
    window->text.clear();
    for (uint8_t& k : window->keyPressed) k = 0;
    window->leftClicked = false;
    window->wheel = 0.0f;
    window->mouseDeltaX = window->mouseDeltaY = 0.0f;
  }
}

}  // namespace

void HandDeathOver(SessionState& s) {
  if (s.flags.dead && !s.flags.deathHandled) {
    const Vector3& p = s.hero.body.position;
    Log("Partida: el personaje ha muerto en (%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
        static_cast<double>(p.z));
    s.screens.deathScreenTime = 0.0f;
    s.screens.deathText.clear();
    CloseTextBoxesForScreen(s);  // the death screen takes the keys
    DeathContext c;
    c.heroDifficulty = s.saving.difficulty;
    c.sessionDifficulty = s.worldDifficulty;
    c.inventory = &s.inventory;
    c.position = s.hero.body.position;
    c.randomState = &s.randomState;
    c.world = s.world.world.get();
    c.device = s.platform.device;
    c.deathText = &s.screens.deathText;
    c.fallen = &s.flags.heroFallen;
    // The context holds pointers and references into the session, so it must not be kept longer
    // than the session lives.
    c.save = [&s](const char* reason) { SaveSession(s, reason); };
    c.addMapMarker = [&s](int32_t x, int32_t z, const char* label) {
      WorldMap::AddMarker(s.saving.map, MapMarker{static_cast<uint8_t>(MarkerKind::Grave), x, z, label, false});
    };
    c.rules = &s.difficultyRules;
    c.lastGrave = &s.respawn.lastGrave;
    c.refreshDerived = [&s] { RefreshHeroStats(s); };
    if (s.app.itemContent) {
      c.items = &s.app.itemContent->items;
      c.furniture = &s.app.itemContent->furniture;
    }
    c.ground = &s.groundItems;
    c.counters = &s.counters;
    // The stack held in the inventory screen is stored apart from the inventory, so it has to be
    // passed separately.
    c.carried = &s.inventoryScreen.heldStack;
    ShareGraveWithPeers(s, c);
    // Without the item definitions nothing can be weighed or dropped: the
    // death then costs nothing.
    if (c.items == nullptr) {
      c.heroDifficulty = 0;
      c.sessionDifficulty = 0;
      c.carried = nullptr;
    }
    HandlePlayerDeath(c);
  }
  // Follows the dead flag both ways: set after the first frame of a death, and cleared once the
  // hero lives, which readies it for the next one.
  s.flags.deathHandled = s.flags.dead;
}

void ServeDeathScreen(SessionState& s, PlatformWindow& window) {
  SessionScreens& screens = s.screens;
  screens.deathScreenTime += s.time.frameDtF;
  // Enter is read apart from UiInput and does not count while keysTaken is set.
  const bool enter = window.keyPressed[kUiKeyReturn] != 0 && !window.keysTaken;
  const UiInput input = UiInput::BeginFrame(window, false);
  window.inputTaken = true;
  if (input.back) {
    // As in play: "Continuar" chosen, and the pointer, free over the death
    // screen, taken where it rests, so it chooses no row until it moves.
    OpenPauseMenu(s, window);
    PauseMenuFrame(s);
    return;
  }
  // Cleared before the frame is played, so a request made during that frame survives the early
  // return below.
  s.flags.leaveRequested = false;
  PlayFrame(s);
  // The world has had its frame by now, so it keeps running during the wait. A click at 1.2
  // seconds is ignored and must be made again after 1.5.
  if (screens.deathScreenTime < kDeathChoiceDelay || !(enter || input.click)) return;
  if (s.flags.heroFallen) {
    s.flags.leaveRequested = true;
    return;
  }
  const bool stayed = RespawnHero(s);
  s.flags.leaveRequested = !stayed;
}

bool RespawnHero(SessionState& s) {
  Vector3 at;
  // Without a world this counts as not having stayed, and `at` is used only when a place was
  // found.
  const bool stayed = s.world.world && FindRespawnPlace(s, at);
  if (stayed) {
    BringHeroBack(s, at);
    Log("Partida: el personaje reaparece en (%.1f, %.1f, %.1f)", static_cast<double>(at.x), static_cast<double>(at.y),
        static_cast<double>(at.z));
  }
  // The loading screens' time is no frame time.
  s.time.frameStartNs = s.platform.nowNs();
  // The menu flags are cleared and a frame is played even when the hero did not stay; the caller
  // learns of it from the result.
  s.flags.menuOpen = s.flags.menuOpenLastFrame = false;
  PlayFrame(s);
  return stayed;
}

}  // namespace game
