/*
 * Gives hit tests a small world to strike at and a way to foresee random draws. World answers the
 * game's target interface from two plain vectors, with negative ids going to units and the rest to
 * creatures, and it records each reaction for the test to read. Draws repeats the generator, After
 * tells where a number of draws leaves it, and FindState searches for a start whose draws come out
 * as a test needs.
 */
#pragma once

// A small stand-in for the creatures at play, and an xorshift32 written
// out here on its own so the tests do not check the game's draw with itself.

#include <string>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/hit_resolution.h"

namespace hitfix {

using game::CombatStats;
using game::Vector3;

// The game's draw, from its description: a zero state becomes 0x9E3779B9
// and is then stepped like any other.
struct Draws {
  unsigned state;
  explicit Draws(unsigned s) : state(s) {}
  float Next() {
    // Shifts and xors would leave zero at zero, so it is replaced before the step, not after.
    if (state == 0) state = 0x9E3779B9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

// The state after `n` draws from `s`.
inline unsigned After(unsigned s, int n) {
  Draws d(s);
  for (int i = 0; i < n; ++i) d.Next();
  return d.state;
}

// The first non-zero state whose draws satisfy `want`, one predicate per
// draw in order.
template <typename... Pred>
unsigned FindState(Pred... want) {
  // Tries states upwards from 1, stopping each at its first unmet predicate. A result of 0 means
  // that none below ten million fits, so it must not be used as a found state.
  for (unsigned s = 1; s < 10000000u; ++s) {
    Draws d(s);
    bool ok = true;
    ((ok = ok && want(d.Next())), ...);
    if (ok) return s;
  }
  return 0;
}

// The position is the bottom of the body; CenterOf adds half the height to it.
struct Creature {
  int id = 0;
  bool removed = false;
  bool airOrWater = false;
  bool groupSpawned = false;
  Vector3 position;
  Vector3 velocity;
  Vector3 push;
  float height = 1.0f;
  unsigned type = 0;
  CombatStats stats;
};

struct Unit {
  int id = 0;
  bool removed = false;
  Vector3 position;
  Vector3 velocity;
  float height = 2.0f;
  unsigned type = 0;
  CombatStats stats;
};

struct Reaction {
  int id;
  Vector3 point;
  bool killed;
  bool push;
};

// Lookups return pointers into the vectors, so adding a creature or unit may leave earlier
// pointers dangling.
struct World final : game::CreatureHitTargets {
  std::vector<Creature> creatures;
  std::vector<Unit> units;
  std::vector<Reaction> reactions;

  Creature* FindCreature(int id) {
    for (Creature& c : creatures) {
      if (c.id == id && !c.removed) return &c;
    }
    return nullptr;
  }
  Unit* FindUnit(int id) {
    // The low 16 bits are the place in the vector and the whole id must then match, so an id that
    // shares only the place is refused. For example, -65534 is 0xFFFF0002 and looks at index 2.
    const unsigned index = static_cast<unsigned>(id) & 0xFFFFu;
    if (index >= units.size()) return nullptr;
    Unit& u = units[index];
    return (u.removed || u.id != id) ? nullptr : &u;
  }

  CombatStats* CombatStatsOf(int id) override {
    if (id < 0) {
      Unit* u = FindUnit(id);
      return u ? &u->stats : nullptr;
    }
    Creature* c = FindCreature(id);
    return c ? &c->stats : nullptr;
  }
  unsigned TypeIndexOf(int id) override {
    if (id < 0) {
      Unit* u = FindUnit(id);
      return u ? u->type : game::kNoCreatureType;
    }
    Creature* c = FindCreature(id);
    return c ? c->type : game::kNoCreatureType;
  }
  // On false the centre passed in is left untouched.
  bool CenterOf(int id, Vector3& centre) override {
    if (id < 0) {
      Unit* u = FindUnit(id);
      if (!u) return false;
      centre = {u->position.x, u->position.y + u->height * 0.5f, u->position.z};
      return true;
    }
    Creature* c = FindCreature(id);
    if (!c) return false;
    centre = {c->position.x, c->position.y + c->height * 0.5f, c->position.z};
    return true;
  }
  bool FindBody(int id, game::HitBody& body) override {
    if (id < 0) {
      Unit* u = FindUnit(id);
      if (!u) return false;
      // The reset clears what an earlier body held. Velocity is handed over as a pointer, so a
      // change made through it lands in the unit itself.
      body = {};
      body.position = u->position;
      body.velocity = &u->velocity;
      body.hordeUnit = true;
      return true;
    }
    Creature* c = FindCreature(id);
    if (!c) return false;
    body = {};
    body.position = c->position;
    body.velocity = &c->velocity;
    body.pushVelocity = &c->push;
    body.airOrWater = c->airOrWater;
    body.groupSpawned = c->groupSpawned;
    return true;
  }
  void ReactToCreatureHit(int id, Vector3 point, bool killed, bool push) override {
    // The reaction is recorded even when the id finds nobody.
    reactions.push_back({id, point, killed, push});
    // A killed unit is marked removed and later lookups miss it. A killed creature can still be
    // found.
    if (killed && id < 0) {
      if (Unit* u = FindUnit(id)) u->removed = true;
    }
  }
};

inline CombatStats Stats(int level, float health, float armor = 0.0f) {
  CombatStats s;
  s.level = level;
  s.maxHealth = health;
  s.health = health;
  s.armor = armor;
  return s;
}

inline Creature MakeCreature(int id, float health, unsigned type = 0, int level = 1) {
  Creature c;
  c.id = id;
  c.type = type;
  c.position = {10.0f, 64.0f, 20.0f};
  c.stats = Stats(level, health);
  return c;
}

// The argument order is chance, value, seconds; three floats in a row are easy to swap.
inline game::HitEffect Effect(game::EffectTrigger trigger, game::EffectKind kind, float chance, float value,
                              float seconds = 0.0f, std::string tag = {}) {
  game::HitEffect e;
  e.trigger = static_cast<unsigned char>(trigger);
  e.kind = static_cast<unsigned char>(kind);
  e.chance = chance;
  e.value = value;
  e.seconds = seconds;
  e.tag = std::move(tag);
  return e;
}

}  // namespace hitfix
