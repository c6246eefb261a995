/*
 * Takes a session into its LAN game and out again. MakeLanGame comes first, since the other steps
 * work on the object it creates. A guest then joins and loops between network ticks, wait checks
 * and loading frames until the host's world is there or the wait ends; a host opens its game
 * through StartLanRole or OpenGameToLan. Both ways set the identity before the network role
 * starts. LeaveLanGame logs the digest of the built world, then drops the link.
 */
#include "session/lan/lan_start.h"

#include <algorithm>
#include <string>

#include "core/log.h"
#include "net/lan_identity.h"
#include "net/lan_session.h"
#include "session/lan/host_wait.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_world.h"
#include "session/pause/pause_menu.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/start/terrain_loading.h"
#include "world/edits.h"

namespace game {

namespace {

// Where a guest stands for its host while it waits for the world.
constexpr Vector3 kWaitingPose{16.0f, 192.0f, 16.0f};
// Upper limit in seconds for one step: a frame that hung for 2.5 s counts as 0.1 s, so a single
// hitch cannot use up the time allowed for the host.
constexpr double kLongestWaitStep = 0.1;

std::string LanGameName(const SessionState& s) {
  return s.world.info.name.empty() ? std::string("Partida Glimmerholt") : s.world.info.name;
}

std::string HostName(const SessionState& s) {
  // A host without a name is shown by its address, in the join as well as on the waiting screen.
  const ServerEntry& host = s.start.joinTarget;
  return host.name[0] != 0 ? std::string(host.name) : AddressText(LanAddress{host.ip, host.port});
}

void JoinHost(SessionState& s, LanGame& game) {
  SetLanIdentity(game.net, s.heroName, s.start, game.modsFetched, s.app);
  const ServerEntry& host = s.start.joinTarget;
  StartLanJoin(game.net, LanAddress{host.ip, host.port}, s.world.info.seed, HostName(s).c_str());
  Log("LAN: %s", game.net.status);
}

void HostGame(SessionState& s, LanGame& game) {
  SetLanIdentity(game.net, s.heroName, s.start, game.modsFetched, s.app);
  // Set before StartLanHost, so that hosting never begins with an earlier difficulty.
  game.net.difficulty = EffectiveDifficulty(s);
  StartLanHost(game.net, s.world.info.seed, LanGameName(s).c_str());
  Log("LAN: %s", game.net.status);
}

// The dedicated server's configuration and banner.
void ServeAsConfigured(SessionState& s, LanGame& game) {
  // Needs a server configuration and a game already hosting, both checked by StartLanRole: the
  // banner reads the port of the open socket.
  const ServerConfig& config = *s.app.server;
  // The guest limit stays within 1 to 7: a configured 0 gives 1, and 20 gives 7.
  const int most = std::clamp(config.maxPlayers, 1, 7);
  game.net.maxGuests = static_cast<uint32_t>(most);
  CopyTextField(game.net.requiredPassword, sizeof game.net.requiredPassword, config.password.c_str());
  game.net.dedicated = 1;
  Log("Servidor: «%s» abierto en el puerto %u, hasta %d jugadores%s, dificultad %s%s", LanGameName(s).c_str(),
      static_cast<unsigned>(game.net.gameSocket.port), config.maxPlayers,
      config.password.empty() ? "" : ", con contraseña", config.difficulty.c_str(), config.pvp ? ", PvP aceptado" : "");
}

// The host's world into this one, and its clock.
void TakeHostWorld(SessionState& s, LanGame& game) {
  HostClock clock;
  if (!s.world.world) return;
  InstallHostWorld(game.net, *s.world.world, SessionItems(s), SessionFurniture(s), SessionCrops(s), clock, s.problems);
  // Not taken when no world arrived or its bytes could not be read; the session then keeps its own
  // clock.
  if (!clock.taken) return;
  // Advancing from 0 by the host's time lands on that time. The day is written last, so whatever
  // the advance does to it does not matter.
  s.clock.hours = 0.0f;
  AdvanceClock(s.clock, clock.timeOfDay);
  s.clock.day = clock.day;
}

}  // namespace

void MakeLanGame(SessionState& s) {
  s.lanGame = std::make_unique<LanGame>();
  // Both pointers lead into the object s.lanGame owns, so replacing that object means setting them
  // again.
  s.events.lan = s.lanGame.get();
  s.lanStep = &s.lanGame->step;
}

void TickLanWhileLoading(SessionState& s, double dt) {
  if (!s.lanGame || s.lanGame->net.role != LanRole::Guest) return;
  lan::Tick(s.lanGame->net, kWaitingPose, 0, static_cast<float>(std::min(dt, kLongestWaitStep)), 0.0f, 0.0f);
}

bool JoinAndWaitForHostWorld(SessionState& s) {
  if (!s.lanGame) MakeLanGame(s);
  LanGame& game = *s.lanGame;
  JoinHost(s, game);
  HostWait wait;
  int64_t previous = s.platform.nowNs();
  const std::string hostName = HostName(s);
  // Each pass ticks the network before it judges the wait, so an arrival is seen in the same pass.
  // Arrival and a stalled wait both leave by break and go on to TakeHostWorld; a refusal, a lost
  // host or a cancelled loading frame returns false.
  for (;;) {
    const int64_t now = s.platform.nowNs();
    const double dt = std::min(static_cast<double>(now - previous) / 1e9, kLongestWaitStep);
    previous = now;
    lan::Tick(game.net, kWaitingPose, 0, static_cast<float>(dt), 0.0f, 0.0f);
    const HostWaitFrame frame = StepHostWait(wait, game.net, static_cast<float>(dt), s.start.restart, hostName);
    if (frame.outcome == HostWaitOutcome::Arrived) break;
    if (frame.outcome == HostWaitOutcome::Refused || frame.outcome == HostWaitOutcome::HostGone) {
      Log("LAN: %s", frame.notice.c_str());
      s.app.notice = frame.notice;
      lan::Leave(game.net);
      return false;
    }
    if (frame.outcome == HostWaitOutcome::Stalled) {
      // A host that stays silent does not end the session: the player goes in without what was
      // built, and the problem list says so.
      s.problems.push_back("Red: el anfitrión no mandó el mundo en 20 s; se entra sin lo construido");
      Log("LAN: el anfitrión no mandó el mundo en 20 s");
      break;
    }
    if (!ShowLoadingFrame(s, frame.title.c_str(), frame.text.c_str(), frame.bar)) {
      if (s.start.restart) lan::Leave(game.net);
      return false;
    }
  }
  TakeHostWorld(s, game);
  return true;
}

void StartLanRole(SessionState& s) {
  if (s.flags.loadCancelled || !s.lanGame) return;
  LanGame& game = *s.lanGame;
  if (s.start.mode == StartMode::Host) {
    HostGame(s, game);
    // The role is checked again because only a game that really began hosting has an open port to
    // announce.
    if (s.app.server != nullptr && game.net.role == LanRole::Host) ServeAsConfigured(s, game);
  } else if (s.flags.isLanGuest && game.net.role != LanRole::Guest) {
    JoinHost(s, game);
  }
}

void OpenGameToLan(SessionState& s) {
  // A guest's link lives in the same net object that hosting would start over.
  if (!s.lanGame || s.lanGame->net.role == LanRole::Guest) return;
  Log("LAN: se abre la partida como anfitrión");
  HostGame(s, *s.lanGame);
}

void LeaveLanGame(SessionState& s) {
  if (s.world.world) {
    const EditLog& log = s.world.world->edits.log;
    size_t columns = 0;
    // A column whose word list is empty holds no edits and is not counted: three entries, one of
    // them empty, log as 2.
    for (const auto& [key, words] : log.columns) columns += words.empty() ? 0 : 1;
    Log("Mundo: huella de lo construido %016llx (%zu columnas editadas)",
        static_cast<unsigned long long>(EditLogDigest(log)), columns);
  }
  if (s.lanGame) lan::Leave(s.lanGame->net);
}

}  // namespace game
