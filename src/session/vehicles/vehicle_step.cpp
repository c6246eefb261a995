/*
 * Runs the vehicles' part of a frame as a fixed chain of steps over SessionVehicles. Inputs are
 * written before the vehicles move, and the camera, the drill and the beam hits are dealt with
 * afterwards. Drill requests and beam hits are queues on the vehicle system, emptied by a swap as
 * they are read, so that no entry is handled in two frames. Ambushes and raids do not run on a LAN
 * guest.
 */
#include "session/vehicles/vehicle_step.h"

#include <numbers>
#include <cmath>

#include "app/window.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "content/items/recipes.h"
#include "core/log.h"
#include "player/counters.h"
#include "player/inventory.h"
#include "session/actions/inventory_panel.h"
#include "session/draw/key_hints.h"
#include "session/frame/key_actions.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/world/lan_step.h"
#include "session/support/hud_layout.h"
#include "session/vehicles/riding.h"
#include "vehicles/drill.h"
#include "vehicles/road_ambush.h"
#include "vehicles/vehicle_cargo.h"
#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_placing.h"
#include "vehicles/vehicle_texts.h"
#include "world/blocks.h"

namespace game {

namespace {

constexpr float kAmbushCombatSeconds = 8.0f;

// False without a window or while the window's input is taken, so the rider then counts as not
// ducking.
bool CrouchHeld(const SessionState& s) {
  const PlatformWindow* window = s.platform.window;
  return window != nullptr && !window->inputTaken && KeyHeld(*window, BoundKey(s, keyslot::kSneak));
}

// Refusals share the hand's pace: one every three seconds.
void SayThrottled(SessionState& s, std::string text) {
  // A text that comes during the cooldown is dropped, not queued.
  if (s.hand.hintCooldown > 0.0f) return;
  PushHudMessage(s.hudMessages, std::move(text));
  s.hand.hintCooldown = kDrillMessageSeconds;
}

// 2.
void ReleaseLostRide(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  // The hero's body stays where it is here, unlike in StepOffVehicle, which looks for a spot
  // beside the vehicle.
  if (v.riding != 0 && (s.flags.dead || v.system.Find(v.riding) == nullptr)) {
    v.riding = 0;
    v.seat = 0;
  }
}

// 3.
void Steer(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  // When either condition fails, the hero's own vehicle falls to the second branch below and its
  // inputs go to zero.
  const bool keys = s.hand.worldInteraction && !s.panels.petNaming.open;
  for (Vehicle& vehicle : v.system.vehicles) {
    if (vehicle.id == v.riding && v.seat == 0 && keys) {
      v.system.SetInput(vehicle.id,
                        VehicleInput{s.input.moveForward, s.input.moveStrafe, static_cast<uint8_t>(CrouchHeld(s))});
    } else if (!RiddenByOther(v.net, vehicle.id, OwnLanSlot(s))) {
      // A vehicle another LAN player rides does not come here and keeps its inputs. For the rest,
      // the throttle and steer of a driver who has let go would otherwise stay set.
      vehicle.throttle = vehicle.steer = 0.0f;
      vehicle.duckInput = 0;
    }
  }
}

// 4.
double WorldSeconds(const WorldClock& clock) {
  // Day 2 at hour 6 with a day length of 1200 gives (48 + 6) * 1200 / 24 = 2700. The sum is done
  // in doubles so that small steps survive a large day count.
  return (static_cast<double>(clock.day) * 24.0 + static_cast<double>(clock.hours)) *
         static_cast<double>(clock.dayLength) / 24.0;
}

void RunLines(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  World& world = *s.world.world;
  // Both lines get this one absolute time beside the frame's step, so they run on the same clock.
  const double seconds = WorldSeconds(s.clock);
  UpdateGoblinBalloons(v.balloon, world, v.system, s.hero.body.position, v.riding, s.time.simDtF, seconds);
  UpdateCarriages(v.carriage, world, v.system, s.hero.body.position, v.riding, s.time.simDtF, seconds);
}

// 5.
void RunAmbushes(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  // The ambush needs creature types to work with, so without them the step is left out.
  if (s.flags.isLanGuest || types == nullptr) return;
  const int32_t danger = s.creatures.terrain.Danger(s.hero.body.position, false);
  const RoadAmbush a = UpdateRoadAmbush(s.vehicles.carriage, *s.world.world, s.creatures, *types, s.vehicles.riding,
                                        s.clock.hours, danger, s.time.simDtF);
  // A count of 0 means that no ambush began in this frame; the message and the combat sound wait
  // for one that did.
  if (a.count == 0) return;
  PushHudMessage(s.hudMessages, a.night ? kWolfAmbushText : kBanditAmbushText);
  audio::SoundSystem::Instance().ExtendCombat(kAmbushCombatSeconds);
  Log("Emboscada: %u %s en (%.0f, %.0f)", a.count, a.night ? "lobos" : "bandidos", static_cast<double>(a.centre.x),
      static_cast<double>(a.centre.z));
}

// 6.
void MoveVehicles(SessionState& s) {
  const WeatherState& weather = s.sky.weather;
  // Weather intensity 0.5 and wetness 0.5 give 1 + 0.3 + 0.4 = 1.7 times the wind. At full
  // intensity and wetness the factor is 2.4.
  const float gust = 1.0f + 0.6f * weather.Intensity() + 0.8f * weather.wetness;
  const Vector3 wind{weather.wind.x * gust, 0.0f, weather.wind.z * gust};
  // Wrapped to an hour before it is narrowed to float, which would lose the fine steps of a long
  // session's seconds.
  const float waves = static_cast<float>(std::fmod(s.time.sessionSeconds, 3600.0));
  UpdateVehicles(s.vehicles.system, *s.world.world, s.world.appliedGraphics.fancyWater != 0, wind, s.hero.body.position,
                 s.time.simDtF, waves);
}

// 8.
void TurnCameraWithVehicle(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  const Vehicle* vehicle = v.system.Find(v.riding);
  if (vehicle == nullptr) return;
  // The remainder takes the short way round: a yaw going from 3.1 to -3.1 differs by -6.2, which
  // becomes about +0.08 instead of nearly a full turn back.
  s.view.camera.yaw +=
      static_cast<float>(std::remainder(static_cast<double>(vehicle->yaw - v.yawSeen), 2.0 * std::numbers::pi));
  v.yawSeen = vehicle->yaw;
}

// 9.
void ShowCargo(SessionState& s) {
  if (s.app.itemContent == nullptr) return;
  SessionVehicles& v = s.vehicles;
  const ObjectIndex& objects = s.world.world->placed.objects;
  for (const auto& [id, record] : v.net.records) {
    Vehicle* vehicle = v.system.Find(id);
    const VehicleDef* def = vehicle != nullptr ? v.system.DefOf(*vehicle) : nullptr;
    if (def == nullptr || !def->hasCargo) continue;
    // The hold lies among the world's containers under a key made from the network id, not from
    // the local vehicle id.
    const auto hold = objects.containers.find(VehicleHoldKey(record.netId));
    // A cart with no container gets the look of an empty hold, so a heap shown earlier does not
    // linger.
    const CargoLook look = hold != objects.containers.end() ? LookOfCargo(hold->second, s.app.itemContent->items)
                                                            : LookOfCargo({}, s.app.itemContent->items);
    vehicle->cargoFill = look.fill;
    vehicle->cargoColour = look.colour;
  }
}

// 10.
void BreakWithTheDrill(SessionState& s, const DrillPlan& plan) {
  World& world = *s.world.world;
  const ItemRegistry& items = s.app.itemContent->items;
  for (uint8_t i = 0; i < plan.breakCount; ++i) {
    const Vector3i& c = plan.breakCells[i];
    // Read before the edit, because the drop is chosen by this id and the cell is air afterwards.
    const uint8_t block = world.GetBlock(c.x, c.y, c.z);
    // Air and water cells are passed over without an edit, a message to the peers or a drop.
    if (block == block::kAir || IsVehicleWater(block)) continue;
    world.EditBlock(c.x, c.y, c.z, block::kAir, *s.platform.device);
    LanOf(s).SendBlockChange(c.x, c.y, c.z, 0);
    const uint16_t item = items.blockDrops[block];
    if (item == kNoItem) continue;
    ItemStack stack;
    stack.id = item;
    stack.count = 1;
    // Only here does the block become an item; the obtain statistic counts it whether it is stowed
    // or dropped.
    StowOrDropAhead(s, stack);
    if (const ItemDef* def = items.Get(item)) IncrementStatistic(s.counters, "obtain", def->id);
  }
}

void LayDrillRail(SessionState& s, const DrillPlan& plan) {
  World& world = *s.world.world;
  const Vector3i& c = plan.railCell;
  // Read after BreakWithTheDrill, so a rail cell the drill has just emptied counts as free.
  const uint8_t block = world.GetBlock(c.x, c.y, c.z);
  // A cell that has a rail already, is solid or holds water is left as it is, with no rail spent
  // and no message.
  if (IsRailBlock(block) || !IsPassable(block) || IsVehicleWater(block)) return;
  const ItemRegistry& items = s.app.itemContent->items;
  const uint32_t rail = items.FindById("rail");
  // Checked before anything is spent or laid, so a hero without rails still breaks the rock but
  // gets no track.
  if (rail == kNoItem || CountPlainItems(s.inventory, static_cast<uint16_t>(rail)) == 0) {
    SayThrottled(s, kDrillNoRailsMessage);
    return;
  }
  s.inventory.ConsumeOne(static_cast<uint16_t>(rail));
  world.EditBlock(c.x, c.y, c.z, block::kRail, *s.platform.device);
  LanOf(s).SendBlockSet(c.x, c.y, c.z, block::kRail);
}

void RunDrill(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  std::vector<DrillRequest> requests;
  // The swap empties the system's list even when the next line returns, so requests do not pile up
  // while content or device is missing.
  requests.swap(v.system.drillRequests);
  if (s.app.itemContent == nullptr || s.platform.device == nullptr) return;
  for (const DrillRequest& r : requests) {
    // Only the driver's own cart digs; a passenger's seat is not 0.
    if (r.vehicleId != v.riding || v.seat != 0) continue;
    const DrillPlan plan = PlanDrill(*s.world.world, r, s.hand.miningRules);
    // A refused plan neither breaks a block nor lays a rail.
    if (plan.refused) {
      SayThrottled(s, DrillRefusalMessage(s.hand.miningRules.drillGrade));
      continue;
    }
    BreakWithTheDrill(s, plan);
    LayDrillRail(s, plan);
  }
}

// 11.
void RunRaids(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (s.flags.isLanGuest || types == nullptr) return;
  SessionVehicles& v = s.vehicles;
  const Vehicle* ridden = v.system.Find(v.riding);
  const VehicleDef* def = ridden != nullptr ? v.system.DefOf(*ridden) : nullptr;
  // On foot or in another kind of vehicle this is 0. The raid is updated all the same, so one
  // under way goes on being stepped.
  const uint32_t cart = def != nullptr && def->isCart ? v.riding : 0;
  UpdateMinecartRaid(v.raid, *s.world.world, v.system, s.creatures, *types, cart, s.time.simDtF);
}

// 12.
void KnockOffUnderBeams(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  std::vector<uint32_t> hits;
  hits.swap(v.system.beamHits);
  for (const uint32_t id : hits) {
    // StepOffVehicle sets riding to 0, so a second hit on the same cart in this list fails here
    // and does no more damage.
    if (id != v.riding || v.riding == 0 || s.flags.dead) continue;
    CombatStats& hero = s.heroStats.derived.combat;
    const CombatRules rules = s.app.creatureDefs != nullptr ? s.app.creatureDefs->combat : CombatRules{};
    // The blow is a quarter of the maximum health, whatever is left: 50 for a hero with a maximum
    // of 200.
    hero.TakeDamage(HitParams{0.25f * hero.maxHealth, s.experience.level, DamageKind::True, 0.0f}, rules);
    audio::SoundSystem::Instance().Play(audio::kSoundPlayerHurt, 0.9f);
    StepOffVehicle(s);
    PushHudMessage(s.hudMessages, LowBeamText(VehicleKeysOf(s)));
    s.screens.hurtFlash = 0.6f;
  }
}

}  // namespace

// The labels follow the order of the fields in VehicleKeys. Two swapped lines would still build
// and would name the wrong keys in the texts.
VehicleKeys VehicleKeysOf(const SessionState& s) {
  const SettingsKeys& k = SessionKeys(s);
  return VehicleKeys{ActionKeyLabel(k, "mount"),      ActionKeyLabel(k, "move_forward"),
                     ActionKeyLabel(k, "move_back"),  ActionKeyLabel(k, "move_left"),
                     ActionKeyLabel(k, "move_right"), ActionKeyLabel(k, "place_block"),
                     ActionKeyLabel(k, "sneak")};
}

// The order matters. Saved carts are placed before SeatSavedRider, so one placed in this frame can
// take its rider at once, and a lost ride ends before Steer looks for the driver's vehicle.
void RunVehicleStep(SessionState& s) {
  if (!s.world.world) return;
  SessionVehicles& v = s.vehicles;
  PlacePendingCarts(v.saved, v.system, *s.world.world, v.net, s.time.frameDtF);  // 1
  SeatSavedRider(s);                                                             // a cart he sat in
  ReleaseLostRide(s);                                                            // 2
  Steer(s);                                                                      // 3
  RunLines(s);                                                                   // 4
  RunAmbushes(s);                                                                // 5
  MoveVehicles(s);                                                               // 6
  // Comes after the move, so the camera follows a turn in the frame in which it happens.
  TurnCameraWithVehicle(s);                                                      // 8
  ShowCargo(s);                                                                  // 9
  RunDrill(s);                                                                   // 10
  RunRaids(s);                                                                   // 11
  KnockOffUnderBeams(s);                                                         // 12
}

}  // namespace game
