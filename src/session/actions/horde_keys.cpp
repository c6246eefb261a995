/*
 * Answers the developer's horde key by choosing a regular horde, sizing it for a level and asking
 * the horde system to spawn it ahead of the hero, or by dropping the standing units. The status
 * line reports the outcome.
 */
#include "session/actions/horde_keys.h"

#include <algorithm>

#include "app/settings.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "core/vector_math.h"
#include "player/hero_stats.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"

namespace game {

namespace {

// Windows virtual-key codes.
constexpr uint8_t kF9 = 120;
constexpr uint8_t kShift = 16;
constexpr uint8_t kCtrl = 17;

// Searching backwards from position 0 can only match at the start, so this is a prefix test.
bool IsBossHorde(const Horde& h) { return h.id.rfind("boss:", 0) == 0; }

}  // namespace

void HordeKey(SessionState& s, PlatformWindow& window) {
  if (!ConsumeKeyPress(window, kF9)) return;
  // A developer key: only with "Modo desarrollador" on. A guest does not own
  // the creatures: the host spawns hordes.
  if (s.app.settings == nullptr || !s.app.settings->settings.devMode) return;
  if (s.flags.isLanGuest || !s.world.world || s.app.creatureDefs == nullptr) return;
  HordeSystem& hs = s.creatures.hordes;
  // Set once here because each path below writes a status text.
  s.statusTimer = 3.5f;
  if (KeyHeld(window, kShift)) {
    hs.DropUnits();
    s.statusText = "Horda retirada";
    return;
  }
  // Holds indices into the full list, which is what the spawn call expects.
  std::vector<uint32_t> regular;
  for (size_t i = 0; i < hs.hordes.size(); ++i)
    if (!IsBossHorde(hs.hordes[i])) regular.push_back(static_cast<uint32_t>(i));
  if (regular.empty()) {
    s.statusText = "No hay hordas en mods/horde/hordes";
    return;
  }
  // The spawn counter grows with every horde, so each press brings the
  // next kind in turn.
  const uint32_t index = regular[hs.spawnCounter % regular.size()];
  const Horde& horde = hs.hordes[index];
  const Vector3 hero = s.hero.body.position;
  const int32_t level = s.creatures.terrain.Danger(hero, s.clock.hours < 6.0f || s.clock.hours >= 20.0f);
  const bool big = KeyHeld(window, kCtrl);
  std::vector<LevelValue> points;
  for (const HordeCountPoint& p : hs.countByLevel) points.push_back({p.level, p.units});
  // Ctrl changes only the unit count; the units keep the local danger level.
  const int64_t units = PiecewiseValueAtLevel(points, big ? 300 : level, horde.countScale);
  // Zero pitch keeps the direction level wherever the camera looks.
  const Vector3 d = DirectionFromYawPitch(s.view.camera.yaw, 0.0f);
  const uint32_t spawned =
      hs.SpawnAhead(*s.world.world, s.app.creatureDefs->creatureTypes, &s.app.creatureDefs->combat, hero, index, level,
                    static_cast<uint32_t>(std::clamp<int64_t>(units, 0, 65535)), d.x, d.z);
  s.statusText = "Horda: " + horde.name + ", nivel " + std::to_string(level) + (big ? " (tamaño de nivel 300)" : "") +
                 ", +" + std::to_string(spawned) + " (" + std::to_string(hs.liveUnits) + " en pie)";
}

}  // namespace game
