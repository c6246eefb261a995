/*
 * Runs a dedicated server's chores once per frame over the shared ServerDuties state.
 * RunServerDuties fixes the order: the hero is pinned first, then joins and leaves are logged, the
 * connected slots are rebuilt, and only then do the sleep check and the operator's commands run,
 * since both read those slots. HoldServerHero reuses the anchor in between, during movement steps.
 */
#include "session/frame/server_duties.h"

#include <algorithm>

#include "core/log.h"
#include "net/lan_session.h"
#include "net/server_commands.h"
#include "net/server_console.h"
#include "session/frame/server_orders.h"
#include "session/lan/lan_game.h"
#include "session/pastimes/sleep.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr uint8_t kInBedBit = 0x80;

const LanSession* HostedLan(const SessionState& s) {
  return s.lanGame && s.lanGame->net.role == LanRole::Host ? &s.lanGame->net : nullptr;
}

// 2 and 3: the server's hero waits, unharmed, where it came in (the place
// the last session saved, or the world's spawn). Nobody drives it, so
// nothing may move it: lifted anywhere, it would be saved there and come in
// there next time, a little further off with every start.
void KeepServerHeroSafe(SessionState& s, ServerDuties& d) {
  // Until the first full pass sets serverAnchorPlaced, the anchor follows the hero; afterwards it
  // is fixed.
  if (!d.serverAnchorPlaced) d.serverAnchor = s.hero.body.position;
  s.hero.body.position = d.serverAnchor;
  s.hero.body.velocity = Vector3{};
  CombatStats& combat = s.heroStats.derived.combat;
  combat.health = combat.maxHealth;
  combat.invulnerable = 1.0f;
  s.flags.dead = false;
}

// 5 to 7: who is connected, whom the world follows.
void WatchConnectedGuests(SessionState& s, const LanSession* lan, ServerDuties& d) {
  d.connectedSlots.clear();
  if (lan != nullptr) server::ConnectedSlots(*lan, d.connectedSlots);
  d.watchTimer -= s.time.frameDtF;
  if (d.watchTimer <= 0.0f) {
    // The timer starts at zero, so the first frame already advances the index to 1.
    ++d.watchIndex;
    d.watchTimer = kServerWatchSeconds;
  }
  d.worldActive = !d.connectedSlots.empty();
  // Leaving here keeps the modulo below from dividing by zero, and a null lan from being read,
  // because without a session the slot list stays empty.
  if (!d.worldActive) return;
  // The index grows without limit and wraps here: with slots {1, 3, 5} and index 4, 4 % 3 = 1
  // picks slot 3.
  const uint32_t watched = d.connectedSlots[d.watchIndex % d.connectedSlots.size()];
  d.worldFocus = lan->players[watched].position;
}

}  // namespace

// A null session reads as empty names, so everyone remembered is logged as leaving. A slot that
// passes from one name to another logs the leave first, then the join.
void LogServerJoinsAndLeaves(const LanSession* lan, ServerDuties& d) {
  for (uint32_t slot = 1; slot < d.slotNames.size(); ++slot) {
    const std::string now = lan != nullptr ? server::SlotName(*lan, slot) : std::string();
    std::string& seen = d.slotNames[slot];
    if (now == seen) continue;
    if (!seen.empty()) Log("Servidor: sale %s", server::TerminalSafe(seen).c_str());
    if (!now.empty()) Log("Servidor: entra %s (hueco %u)", server::TerminalSafe(now).c_str(), slot);
    seen = now;
  }
}

void SkipNightForSleepingGuests(SessionState& s, const LanSession* lan) {
  ServerDuties& d = s.serverDuties;
  bool allAsleep = lan != nullptr && !d.connectedSlots.empty();
  // A single guest out of bed makes the whole test false, which restarts the wait from zero.
  for (uint32_t slot : d.connectedSlots) allAsleep = allAsleep && (lan->players[slot].actionFlags & kInBedBit) != 0;
  if (!allAsleep || !SleepConditionHolds(s)) {
    d.guestsAsleepTimer = 0.0f;
    return;
  }
  d.guestsAsleepTimer += s.time.frameDtF;
  // With a fade of 2 seconds, the night passes once the timer reaches 2.5.
  if (d.guestsAsleepTimer < s.clock.sleep.sleepFadeSeconds + 0.5f) return;
  SleepThroughTheNight(s.clock);
  ClearWeatherAfterSleep(s.sky.weather);
  Log("Servidor: los %u conectados duermen; pasa la noche", static_cast<unsigned>(d.connectedSlots.size()));
  d.guestsAsleepTimer = 0.0f;
}

bool HoldServerHero(SessionState& s) {
  const ServerDuties& d = s.serverDuties;
  if (s.app.server == nullptr || !d.serverAnchorPlaced) return false;
  MotionBody& body = s.hero.body;
  body.position = d.serverAnchor;
  body.velocity = Vector3{};
  body.onGround = 1;
  return true;
}

void RunServerDuties(SessionState& s) {
  ServerDuties& d = s.serverDuties;
  // Set before the server check because every session needs a focus; on a server a watched guest's
  // position replaces it later.
  d.worldFocus = s.hero.body.position;  // 1
  if (s.app.server == nullptr) return;
  const LanSession* lan = HostedLan(s);
  KeepServerHeroSafe(s, d);            // 2, 3
  LogServerJoinsAndLeaves(lan, d);     // 4
  WatchConnectedGuests(s, lan, d);     // 5 to 7
  SkipNightForSleepingGuests(s, lan);  // 8
  RunServerCommands(s);                // 9
  d.serverAnchorPlaced = true;         // 10
}

}  // namespace game
