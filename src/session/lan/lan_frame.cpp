#include "session/lan/lan_frame.h"

#include <algorithm>

#include "app/window.h"
#include "core/log.h"
#include "net/lan_session.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_world.h"
#include "session/session_state.h"
#include "session/session_content.h"

namespace game {

namespace {

// 1: the pose and the tick.
void TickLan(SessionState& s, LanSession& lan) {
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot % 9];
  lan.myHeldItem = held.IsEmpty() ? lan::kNoItemId : held.id;
  lan.myRaceIndex = static_cast<uint8_t>(s.saving.raceIndex);
  if (lan.role == LanRole::Host) {
    lan.timeOfDay = s.clock.hours;
    lan.dayCount = s.clock.day;
    lan.weatherByte = PackWeather(s.sky.weather);
  }
  const float yaw = s.stall.stallOpen ? s.stall.stallYaw : s.view.camera.yaw;
  lan::Tick(lan, s.hero.body.position, PoseFlags(s), static_cast<float>(s.time.frameDt), yaw, s.view.camera.pitch);
}

// 2: the world of a guest that joined, on the host.
void ServeNewGuests(SessionState& s, LanGame& game) {
  LogJoinsAndLeaves(game);
  if (!s.world.world) return;
  GiveWorldToNewGuests(game.net, *s.world.world, SessionItems(s), SessionCrops(s), s.clock.hours, s.clock.day);
}

// 12: a guest keeps the host's clock and weather.
void TakeHostSky(SessionState& s, LanSession& lan) {
  if (!lan.timeReceived) return;
  lan.timeReceived = 0;
  ReceiveHostSky(s.sky, lan.receivedTimeOfDay, static_cast<int32_t>(lan.receivedDayCount), lan.receivedWeather);
}

// 13: what the other players built and broke.
void ApplyOtherPlayersEdits(SessionState& s, LanSession& lan) {
  if (s.world.world && s.platform.device) {
    ApplyReceivedBlockChanges(lan.inbox.edits, *s.world.world, *s.platform.device);
  }
  lan.inbox.edits.clear();
}

// Thrown-away datagrams go to the log, at most one line every ten seconds
// however many arrive.
void LogDroppedDatagrams(LanGame& game, float dt) {
  constexpr float kDroppedLogSeconds = 10.0f;
  game.droppedLogWait -= dt;
  DroppedDatagrams& dropped = game.net.dropped;
  if (dropped.count == 0 || game.droppedLogWait > 0.0f) return;
  Log("Red: %u datagrama(s) mal formado(s) descartado(s), el último de %s", dropped.count,
      AddressText(dropped.lastFrom).c_str());
  dropped = DroppedDatagrams{};
  game.droppedLogWait = kDroppedLogSeconds;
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
  if (lan.role == LanRole::None) return;
  TickLan(s, lan);
  if (lan.role == LanRole::Host) ServeNewGuests(s, game);
  TakeHostSky(s, lan);
  ApplyOtherPlayersEdits(s, lan);
  if (lan.role == LanRole::Host) {
    if (s.world.world) AnswerRefusedEdits(lan, *s.world.world);
    lan::SendSnapshots(lan, game.snapshots, s.creatures, static_cast<float>(s.time.frameDt));
  }
  EmptyUnhandledInboxes(lan.inbox);
  LogDroppedDatagrams(game, static_cast<float>(s.time.frameDt));
}

}  // namespace game
