/*
 * Connects the session to its ambient life: fauna, fish, thermal particles and breath bubbles.
 * StartLife resets the systems and builds the fish meshes, the step functions pass in the hero's
 * position and surroundings, and ReleaseLife gives the meshes back and empties the systems. Fauna
 * and fish share one density and one far-life flag.
 */
#include "session/world/life_step.h"

#include "app/settings.h"
#include "app/shell.h"
#include "session/session_state.h"

namespace game {

namespace {

// Above this the weather counts as rain for the creepers that come out in it.
constexpr float kRainingIntensity = 0.3f;

}  // namespace

void ApplyLifeSettings(SessionState& s) {
  // Without settings the critters level falls back to 2.
  const int32_t critters = s.app.settings != nullptr ? s.app.settings->settings.critters : 2;
  const float density = CrittersDensity(critters);
  const uint8_t farLife = s.world.appliedFarLife ? 1 : 0;
  SessionLife& life = s.life;
  life.fauna.density = life.fish.density = density;
  life.fauna.farLife = life.fish.farLife = farLife;
}

bool RainingForFauna(const SessionState& s) { return s.sky.weather.Intensity() > kRainingIntensity; }

void StepFish(SessionState& s, bool swimming) {
  if (!s.world.world) return;
  // Applied anew each step, so a changed setting takes effect without a restart.
  ApplyLifeSettings(s);
  UpdateAmbientFish(s.life.fish, *s.world.world, s.hero.body.position, swimming);
}

void StepFauna(SessionState& s, bool raining) {
  if (!s.world.world) return;
  ApplyLifeSettings(s);
  UpdateAmbientFauna(s.life.fauna, *s.world.world, s.hero.body.position, raining, s.sky.crimsonMoonUp, s.clock.hours);
}

void StepThermalGrid(SessionState& s) {
  SessionLife& life = s.life;
  // Stays empty without a world; the update still runs and receives the empty reader.
  ThermalBlockReader blockAt;
  if (const World* world = s.world.world.get()) {
    blockAt = [world](int32_t x, int32_t y, int32_t z) { return world->GetBlock(x, y, z); };
  }
  life.thermals.Update(blockAt, s.hero.body.position, life.thermalRules);
}

void StartLife(SessionState& s) {
  SessionLife& life = s.life;
  life.fauna = AmbientLife{};
  life.fish = AmbientFish{};
  life.thermals = ThermalParticleSystem{};
  life.thermalRules = ThermalRules{};
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  // The rules were just reset, so without a mods folder the defaults stand.
  if (!mods.empty()) LoadThermals(mods + L"\\player\\thermals.json", life.thermalRules, s.problems);
  BuildFishMeshes(life.fish, s.platform.device);
  ApplyLifeSettings(s);
}

void ReleaseLife(SessionState& s) {
  SessionLife& life = s.life;
  ReleaseFishMeshes(life.fish, s.platform.device);
  life.fauna = AmbientLife{};
  life.fish.schools.clear();
  life.fish.fish.clear();
  life.thermals = ThermalParticleSystem{};
}

void FeedBreathBubbles(SessionState& s) {
  WeatherState& w = s.sky.weather;
  // A dead hero stops breathing out even if his bubble flag is still set.
  w.breathing = s.heroVitals.bubbleActive && !s.flags.dead;
  w.breathPoint = s.heroVitals.bubbleSource;
}

}  // namespace game
