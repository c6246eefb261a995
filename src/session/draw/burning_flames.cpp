/*
 * Collects one mote anchor for each burning body near enough to see and appends it to the list of
 * the local effects system. AddBurningFlames runs once a frame: it passes the creatures and horde
 * units through AddCreatureFlames, then adds the hero. Nothing here clears the list, so it must
 * run only when the effects will be drawn.
 */
#include "session/draw/burning_flames.h"

#include <algorithm>

#include "creatures/creature_system.h"
#include "session/session_content.h"
#include "session/session_state.h"

namespace game {

namespace {

// Squared, so that InRange needs no square root.
constexpr float kFlameRangeSq = 64.0f * 64.0f;

bool Burns(const CombatStats& stats) { return stats.dotSeconds > 0.0f && stats.dotKind == DamageKind::Fire; }

bool InRange(const Vector3& at, const Vector3& camera) {
  const float dx = at.x - camera.x, dy = at.y - camera.y, dz = at.z - camera.z;
  return dx * dx + dy * dy + dz * dz <= kFlameRangeSq;
}

MoteAnchor FlameOver(const Vector3& feet, float height, float size) {
  return MoteAnchor{Vector3{feet.x, feet.y + 1.1f * height + 0.25f, feet.z}, size};
}

}  // namespace

void AddCreatureFlames(const CreatureSystem& creatures, const std::vector<CreatureType>& types, const Vector3& camera,
                       std::vector<MoteAnchor>& out) {
  for (const Creature& c : creatures.creatures) {
    // The type index is checked here because it is used to read the type list just below.
    if (!c.active || c.typeIndex >= types.size() || !Burns(c.stats) || !InRange(c.body.position, camera)) continue;
    const CreatureType& type = types[c.typeIndex];
    const float h = type.height * c.scale, w = type.width * c.scale;
    // A body 1.8 high and 0.6 wide gets 0.32 * 1.8 = 0.576; one of 0.5 would get 0.16 and is
    // raised to 0.28.
    out.push_back(FlameOver(c.body.position, h, std::max(0.28f, 0.32f * std::max(h, w))));
  }
  // Horde units carry their own height and width, so they need no type.
  for (const HordeUnit& u : creatures.hordes.units) {
    if (u.removed || !Burns(u.stats) || !InRange(u.position, camera)) continue;
    out.push_back(FlameOver(u.position, u.height, std::max(0.28f, 0.22f * std::max(u.height, u.width))));
  }
}

void AddBurningFlames(SessionState& s) {
  // Only a frame that draws the effects consumes the anchors.
  if (!s.effects.started || s.platform.device == nullptr) return;
  std::vector<MoteAnchor>& out = s.effects.local.moteAnchors;
  if (const std::vector<CreatureType>* types = CreatureTypesOf(s))
    AddCreatureFlames(s.creatures, *types, s.view.camera.Position(), out);
  if (!s.view.thirdPerson || !s.heroStats.built || !Burns(s.heroStats.derived.combat)) return;
  const MotionBody& b = s.hero.body;
  const Vector3 eye{b.position.x, b.position.y + b.eyeHeight + b.bobOffset, b.position.z};
  out.push_back(MoteAnchor{Vector3{eye.x, eye.y + 0.6f, eye.z}, 0.45f});
}

}  // namespace game
