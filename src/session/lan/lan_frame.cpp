#include "session/lan/lan_frame.h"

#include <algorithm>

#include "app/window.h"
#include "core/log.h"
#include "net/lan_session.h"
#include "session/lan/lan_cargo.h"
#include "session/lan/lan_containers.h"
#include "session/lan/lan_edits.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_world.h"
#include "session/session_state.h"
#include "session/session_content.h"

namespace game {

namespace {

// The seconds since the LAN's last tick by the clock on the wall: a peer's
// silence, the resends and the nonces' lives are real time, also when a
// slow machine's frame counts less. A frame that stalled (a save, a long
// load) counts one second, so that the datagrams waiting since then are
// read before anyone is given up.
float LanSeconds(SessionState& s, LanGame& game) {
  constexpr double kLongestLanStep = 1.0;
  const int64_t now = s.platform.nowNs ? s.platform.nowNs() : 0;
  double dt = s.time.frameDt;
  if (game.lastTickNs != 0 && now > game.lastTickNs) {
    dt = std::min(static_cast<double>(now - game.lastTickNs) / 1e9, kLongestLanStep);
  }
  game.lastTickNs = now;
  return static_cast<float>(dt);
}

// 1: the pose and the tick.
void TickLan(SessionState& s, LanSession& lan, float dt) {
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot % 9];
  lan.myHeldItem = held.IsEmpty() ? lan::kNoItemId : held.id;
  lan.myRaceIndex = static_cast<uint8_t>(s.saving.raceIndex);
  if (lan.role == LanRole::Host) {
    lan.timeOfDay = s.clock.hours;
    lan.dayCount = s.clock.day;
    lan.weatherByte = PackWeather(s.sky.weather);
  }
  const float yaw = s.stall.stallOpen ? s.stall.stallYaw : s.view.camera.yaw;
  lan::Tick(lan, s.hero.body.position, PoseFlags(s), dt, yaw, s.view.camera.pitch);
}

// 2: the world of a guest that joined, on the host.
void ServeNewGuests(SessionState& s, LanGame& game) {
  LogJoinsAndLeaves(game);
  if (!s.world.world) return;
  GiveWorldToNewGuests(game.net, *s.world.world, SessionItems(s), SessionCrops(s), s.clock.hours, s.clock.day);
}

// 2: a connected guest plays with its host's difficulty, hardcore (4) at
// most, whatever the host announced.
void FollowHostDifficulty(SessionState& s, const LanSession& lan) {
  constexpr uint8_t kHardest = 4;
  if (lan.guestState == GuestState::Connected) s.worldDifficulty = std::min(lan.hostDifficulty, kHardest);
}

// 12: a guest keeps the host's clock and weather.
void TakeHostSky(SessionState& s, LanSession& lan) {
  if (!lan.timeReceived) return;
  lan.timeReceived = 0;
  ReceiveHostSky(s.sky, lan.receivedTimeOfDay, static_cast<int32_t>(lan.receivedDayCount), lan.receivedWeather);
}

// Thrown-away datagrams, wrong passwords, the guests' container writes and
// the lines the other players' messages write one by one go to the log, at
// most one line of each kind every ten seconds however many arrive.
void LogCountedTraffic(LanGame& game, float dt) {
  LogDroppedDatagrams(game.net.dropped, dt, "datagrama(s) mal formado(s)");
  DroppedDatagrams& wrong = game.net.wrongPasswords;
  if (const uint32_t n = TakeNetLogCount(wrong.count, wrong.logWait, dt)) {
    Log("LAN: %u petición(es) de entrada con la contraseña equivocada, la última de %s", n,
        AddressText(wrong.lastFrom).c_str());
  }
  LogGuestContainerWrites(game.containers, dt);
  LanGraveSync& graves = game.containers.graves;
  for (NetLogLine* line :
       {&game.ground.arrivedLog, &game.ground.takenLog, &game.ground.droppedLog, &game.avatars.looksLog,
        &game.avatars.sculptureLog, &game.vehicles.arrivedLog, &game.vehicles.goneLog, &game.vehicles.driverLog,
        &game.containers.holdSpillLog, &graves.placedLog, &graves.goneLog, &graves.filledLog, &graves.noRoomLog})
    LogHeldBackLines(*line, dt);
}

}  // namespace

uint8_t PoseFlags(const SessionState& s) {
  uint8_t flags = 0;
  const MotionBody& body = s.hero.body;
  const PlatformWindow* window = s.platform.window;
  if (s.input.jumpHeld) flags |= 0x01;
  if (window != nullptr && window->leftDown && !s.events.chatOpen && !s.flags.menuOpen) flags |= 0x02;
  if (s.input.sprintHeld) flags |= 0x04;
  if (s.hero.freeFlight || body.moveMode == 1) flags |= 0x08;
  if (body.hangGliding) flags |= 0x10;
  if (s.stall.stallOpen) flags |= 0x20;
  if (s.hero.seated || s.use.inBed) flags |= 0x40;
  if (s.use.inBed) flags |= 0x80;
  return flags;
}

void ExchangeLanTraffic(SessionState& s) {
  if (!s.lanGame) return;
  LanGame& game = *s.lanGame;
  LanSession& lan = game.net;
  if (lan.role == LanRole::None) {
    SpillLeftHolds(s, game);  // a hold kept for its holder falls now
    ForgetContainerClaims(game.containers);
    ForgetSharedVehicles(s, game);
    ForgetSharedGround(s, game);
    return;
  }
  const float dt = LanSeconds(s, game);
  TickLan(s, lan, dt);
  if (lan.role == LanRole::Host) ServeNewGuests(s, game);
  if (lan.role == LanRole::Guest) FollowHostDifficulty(s, lan);
  ExchangeContainers(s, game);
  ReceiveStallTraffic(s, game);
  ReceivePeerLooks(s, game);
  ExchangeVehicles(s, game);
  ReceivePeerEffects(s, game);
  ExchangeGroundObjects(s, game);
  SendOwnLooks(s, game);
  AnnounceOwnStall(s, game);
  ExchangeWorldUse(s, game);
  TakeHostSky(s, lan);
  ApplyOtherPlayersEdits(s, lan);
  if (lan.role == LanRole::Host && s.world.world) AnswerRefusedEdits(lan, *s.world.world);
  ExchangeCreatures(s, game);
  if (lan.role == LanRole::Host) lan::SendSnapshots(lan, game.snapshots, s.creatures, dt);
  LogCountedTraffic(game, dt);
}

}  // namespace game
