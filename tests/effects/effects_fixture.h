#pragma once

// What the effects tests share: a flat test world, a creature system with
// boxes of known size, a recording of the sounds, and a reference
// xorshift that counts the draws a spawner made.

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "creatures/creature_system.h"
#include "creatures/test_world.h"
#include "effects/effects_hits.h"
#include "effects/effects_system.h"
#include "render/null_render_device.h"

namespace effects_test {

using namespace game;

// The effects' random source written out again: one xorshift32 step,
// (x >> 8) * 2^-24.
struct ReferenceRandom {
  uint32_t x = kEffectsRandomSeed;
  std::vector<float> drawn;  // every value handed out, in order
  float Unit() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const float u = static_cast<float>(x >> 8) / 16777216.0f;
    drawn.push_back(u);
    return u;
  }
  Vector3 Direction() {
    const float u1 = Unit(), u2 = Unit();
    const float y = 2.0f * u1 - 1.0f;
    const float t = u2 * 6.2831855f;
    const float r = std::sqrt(1.0f - y * y);
    return Vector3{r * std::cos(t), y, r * std::sin(t)};
  }
};

// How many draws lead from `from` to `to` (-1 when more than `limit`).
inline int64_t DrawsBetween(uint32_t from, uint32_t to, int64_t limit = 2000000) {
  uint32_t x = from;
  for (int64_t n = 0; n <= limit; ++n) {
    if (x == to) return n;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
  }
  return -1;
}

struct SoundCall {
  audio::SoundId id;
  Vector3 at;
  float volume, pitch, reference, range;
};

// Ground (grass) up to y 64, so bodies stand at 65.
struct Fixture {
  std::unique_ptr<World> world;
  std::vector<CreatureType> types;
  CreatureSystem creatures;
  EffectsSystem fx;
  std::vector<SoundCall> sounds;

  explicit Fixture(creature_test::BlockAt extra = {}, int radius = 1) : world(creature_test::MakeWorld(extra, radius)) {
    CreatureType t;
    t.id = "target";
    t.width = 0.8f;
    t.height = 1.0f;
    types.push_back(t);
    creatures.types = &types;
    creatures.creatures.reserve(512);
    fx.Init(nullptr);
    fx.outlets.sound = [this](audio::SoundId id, const Vector3& at, float v, float p, float r, float m) {
      sounds.push_back(SoundCall{id, at, v, p, r, m});
    };
  }
  // A standing creature with its feet at p; its id.
  int32_t Add(Vector3 p, float health = 1000.0f) {
    Creature& c = creatures.creatures[creatures.AppendCreature()];
    c.typeIndex = 0;
    c.active = 1;
    c.id = static_cast<int32_t>(creatures.nextId++);
    c.body.position = p;
    c.body.position = p;
    c.stats = ScaleCreatureStats(1, 0, creatures.Rules(), health, 0, 5, 0);
    return c.id;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) fx.Update(*world, nullptr, nullptr, creatures);
  }
};

// A device whose meshes all have indices, recording every instanced draw.
class RecordingDevice : public NullRenderDevice {
 public:
  struct Draw {
    uint64_t mesh;
    uint32_t count;
    std::vector<float> data;
  };
  std::vector<Draw> draws;
  uint64_t nextId = 1;
  uint32_t indexCount = 36;
  MeshHandle CreateMesh(const SectionMesh&) override { return MeshHandle{nextId++, 0, indexCount}; }
  void DrawMeshInstanced(MeshHandle mesh, const float* instances, uint32_t count, float) override {
    draws.push_back(Draw{mesh.id, count, std::vector<float>(instances, instances + 4 * count)});
  }
};

struct CastOutcome {
  bool shown = false;       // boxes were drawn
  bool struck = false;      // a hit or a damage zone reached a creature
  bool onlyItsKind = true;  // every hit carried the cast's kind
};

// Casts `kind` as a player would (area kinds on the ground among three
// creatures ten blocks ahead, the others from the hand at them) and follows
// it for eight seconds.
inline CastOutcome CastAmongCreatures(uint8_t kind, float speed, float power) {
  Fixture f;
  RecordingDevice device;
  f.fx.Init(&device);
  std::set<uint32_t> targets;
  for (int i = 0; i < 3; ++i)
    targets.insert(static_cast<uint32_t>(f.Add(Vector3{0.5f + 1.2f * static_cast<float>(i), 65.0f, 10.5f})));
  if (IsAreaSpell(kind))
    f.fx.SpawnEmitterEffect(kind, f.world.get(), Vector3{1.5f, 65.0f, 10.5f}, Vector3{0, 0, 1}, 1.0f);
  else
    f.fx.SpawnEffect(kind, Vector3{0.5f, 65.5f, 0.5f}, Vector3{0.5f, 65.5f, 10.5f}, &f.creatures, speed, power);
  CastOutcome out;
  SpellStrengths strengths{};
  strengths[kind] = 5.0f;
  for (int step = 0; step < 8 * 60; ++step) {
    f.Step();
    device.draws.clear();
    f.fx.BuildDrawLists(&device);
    out.shown = out.shown || f.fx.instancesDrawn > 0;
    for (const EffectHit& h : f.fx.hitEvents) {
      out.onlyItsKind = out.onlyItsKind && h.kind == kind;
      if (targets.count(h.target)) out.struck = true;
      if (h.target == 0 && h.radius > 0.0f) {
        std::vector<int32_t> ids;
        f.creatures.CollectInRadius(h.position, ids, h.radius);
        out.struck = out.struck || !ids.empty();
      }
    }
    std::vector<DamageZone> zones;
    f.fx.CollectDamageZones(zones);
    HitContext context;
    context.creatures = &f.creatures;
    context.types = &f.types;
    if (ApplyDamageZones(zones, strengths, context, f.creatures, 1) > 0) out.struck = true;
  }
  return out;
}

}  // namespace effects_test
