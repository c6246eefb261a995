/*
 * Connects the creature system to the session. The start fills in its rules, range and outlets and
 * makes the population; each step hands it the season, the pet and the hero's position for its AI;
 * two draw calls show the figures. Through the outlets the system's sounds and impacts reach the
 * session's audio, effects and debris. Without creature types these calls do nothing.
 */
#include "session/world/session_creatures.h"

#include "app/settings.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "creatures/creature_drawing.h"
#include "effects/debris_system.h"
#include "effects/effects_system.h"
#include "models/model_registry.h"
#include "session/draw/render_frame.h"
#include "session/session_state.h"
#include "session/start/terrain_loading.h"
#include "session/world/bosses_step.h"
#include "session/world/companion_step.h"
#include "session/world/pets_step.h"
#include "session/session_content.h"

namespace game {

namespace {}  // namespace

void StartCreatures(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (!s.world.world || types == nullptr) return;
  World& world = *s.world.world;
  CreatureSystem& cs = s.creatures;
  // Points into the app's definitions rather than copying them, so those must outlive the creature
  // system's use of them.
  cs.rules = &s.app.creatureDefs->combat;
  cs.guestMode = s.flags.isLanGuest ? 1 : 0;
  cs.hourOfDay = 12.0f;
  const int32_t sim = s.app.settings != nullptr ? s.app.settings->settings.simDistance : -1;
  // A setting of 4 gives 32 * 4 + 16 = 144. A missing, zero or negative setting gives 0.
  cs.simulationDistance = sim > 0 ? 32.0f * static_cast<float>(sim) + 16.0f : 0.0f;
  cs.outlets.sound = [](audio::SoundId id, const Vector3& at, float volume, float pitch, float ref, float max) {
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    if (sound.IsStarted()) sound.PlayAt(id, at, Vector3{}, volume, pitch, ref, max);
  };
  // A shot's impact: sparks of the effects' colours, fragments of a block's.
  cs.outlets.impact = [&s](const Vector3& at, uint8_t colour, int32_t count, float factor) {
    // The session state is captured by reference, so it must stay where it is while this outlet
    // can be called.
    if (colour >= sprite_colour::kEffectFirst) {
      s.effects.local.SpawnFireParticles(at, colour, count, factor);
    } else {
      SpawnScaledBlockParticles(s.debris.debris, at, colour, count, factor);
    }
  };
  const float cradle = world.generator ? 1000.0f * world.generator->CradleKm() : 0.0f;
  BindGeneratedTerrain(cs.terrain, world.seed, static_cast<int32_t>(world.spawn.x), static_cast<int32_t>(world.spawn.z),
                       cradle, world.spawn.x, world.spawn.z);
  cs.targetPosition = s.hero.body.position;
  cs.playerPosition = s.hero.body.position;
  // The last two loading frames; a window closed on either leaves the load.
  if (s.flags.loadCancelled) return;
  // A false return is taken as the closed window; leaving here ends the load before the population
  // is made.
  if (!ShowLoadingFrame(s, "Despertando a la fauna", "", 0.98f)) {
    s.flags.loadCancelled = true;
    return;
  }
  // A LAN guest makes no population of its own.
  if (!cs.guestMode) cs.CreatePopulation(*types, world, s.hero.body.position, 0);
  if (!ShowLoadingFrame(s, "Listo", "", 1.0f)) s.flags.loadCancelled = true;
}

void StepCreatures(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (!s.world.world || types == nullptr) return;
  // The fields filled in below must be written before UpdateAI, or the creatures would act on the
  // last step's pet and season.
  CreatureSystem& cs = s.creatures;
  // The season's say: summer nights sharpen the monsters' senses, spring
  // brings young animals.
  cs.detectionMultiplier = s.sky.nightSightFactor;
  cs.juvenileChance = s.sky.babyChance;
  // A pet on its feet and not ridden can be fought.
  const PetRecord& pet = s.pets.pet;
  cs.petPresent = pet.present && !pet.down && !pet.riding ? 1 : 0;
  cs.petPosition = pet.body.position;
  cs.UpdateAI(*s.world.world, *types, s.hero.body.position, s.clock.hours);
  // The blows on the hero land in the step's second half.
  BreakBossLandings(s);
}

void DrawCreaturesInShadow(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (!s.platform.device || !s.app.models || types == nullptr) return;
  // The sun's matrix takes the place of the camera's view projection. The time step of 0 leaves
  // animation to the main pass, so it advances once per frame.
  float light[16];
  SunLightMatrix(light, s.view.sky.lightDirection, s.view.camera.Position());
  DrawCreatures(s.creatures, *s.platform.device, *s.app.models, *types, light, s.view.camera.Position(), true, 0.0f);
  DrawSessionPet(s, true);
}

void DrawCreaturesInMainPass(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (!s.platform.device || !s.app.models || types == nullptr) return;
  DrawCreatures(s.creatures, *s.platform.device, *s.app.models, *types, s.view.viewProjection, s.view.camera.Position(),
                false, s.time.animDt, &s.world.terrainPass.occluded);
  // The pet follows the creatures here as in the shadow pass; the companion is drawn in this pass
  // only.
  DrawSessionPet(s, false);
  DrawCompanion(s);
}

}  // namespace game
