#include <cmath>
#include <string>

#include "app/shell.h"
#include "core/log.h"
#include "screens/loading_screen.h"
#include "session/lan/lan_start.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/terrain_loading.h"

namespace game {

namespace {

// The first loading frame, with the world's name and seed.
bool ShowFirstLoadingFrame(SessionState& s) {
  if (s.app.shell && DrawsFrames(s)) {
    ScreenContext screen;
    screen.shell = s.app.shell;
    s.loadingScreen =
        LoadingScreen(screen, s.world.info.name, LoadTips(s.app.shell->modsFolder, s.problems), s.world.info.seed);
  }
  const std::string text = "Semilla " + std::to_string(s.world.info.seed);
  return ShowLoadingFrame(s, s.world.info.name.c_str(), text.c_str(), 0.0f);
}

// A saved position is taken as it is; otherwise the world's spawn point,
// then dry land near it once the terrain there exists.
bool PlaceHero(SessionState& s) {
  MotionBody& body = s.hero.body;
  World& world = *s.world.world;
  if (s.hero.hasSavedPlayer) return ShowTerrainLoading(s, body.position, "Generando el terreno", 0.0f, 0.97f);
  if (!ShowLoadingFrame(s, "Buscando tierra firme", "", 0.0f)) return false;
  body.position = Vector3{world.spawn.x, 192.0f, world.spawn.z};
  if (!ShowTerrainLoading(s, body.position, "Generando el terreno", 0.03f, 0.95f)) return false;
  body.position = FindDryLandSpawn(world, static_cast<int32_t>(std::floor(body.position.x)),
                                   static_cast<int32_t>(std::floor(body.position.z)));
  return ShowTerrainLoading(s, body.position, "Colocando al jugador", 0.95f, 0.97f);
}

}  // namespace

void ArriveInWorld(SessionState& s) {
  // A guest takes its host's world before it looks for a place in it.
  if (!ShowFirstLoadingFrame(s) || (s.flags.isLanGuest && !JoinAndWaitForHostWorld(s)) || !PlaceHero(s)) {
    s.flags.loadCancelled = true;
    Log("Partida: la carga se dejó a medias");
    return;
  }
  const Vector3& p = s.hero.body.position;
  Log("Partida: el personaje empieza en (%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
      static_cast<double>(p.z));
}

}  // namespace game
