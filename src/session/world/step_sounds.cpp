/*
 * Gives a fixed step its sounds: the listener's place, the music for the land around, waves near
 * water, and the hero's jumps, footsteps and landings. RunStepSounds runs these in turn, and they
 * keep their timers, stride and last sampled column in the session's StepSounds. The occlusion
 * object, the footstep table and the footstep random state are static and outlive any session.
 * Because the occlusion object holds a plain pointer to the world, ForgetSoundOcclusionOf has to
 * be called before that world is freed.
 */
#include "session/world/step_sounds.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "audio/sound_system.h"
#include "core/vector_math.h"
#include "session/session_state.h"
#include "session/world/sound_occlusion.h"
#include "world/block_names.h"
#include "worldgen/biomes.h"
#include "worldgen/generator_source.h"
#include "core/sim_step.h"
#include "world/blocks.h"

namespace game {

namespace {

// These values go to the sound system directly as sound ids, so they cannot be renumbered freely.
enum Footstep : audio::SoundId { kGrass = 0, kStone = 1, kWood = 2, kWater = 3, kSand = 4, kSnow = 5, kMetal = 6 };
// The tracks count up from 1 in this order, ending with kNight at 15; a theme inserted in the
// middle would shift the tracks of those after it.
enum Theme : audio::MusicTrack {
  kPlains = 1,
  kForest,
  kTaiga,
  kMountains,
  kDesert,
  kSnowTheme,
  kSwamp,
  kJungle,
  kVolcanic,
  kSky,
  kVoid,
  kMystic,
  kOcean,
  kCaves,
  kNight
};

// The array has 80 places for every row; those left over are empty names, which the table builder
// skips.
struct FootstepRow {
  audio::SoundId sound;
  std::string_view blocks[80];
};

// Blocks that sound other than grass underfoot.
constexpr FootstepRow kFootstepRows[] = {
    {kWood, {"wood", "birch_wood", "pine_wood", "acacia_wood", "jungle_wood", "planks", "fence"}},
    {kWater, {"water", "kelp", "sea_grass"}},
    {kSand, {"sand"}},
    {kSnow, {"snow"}},
    {kMetal, {"crystal", "glass", "sea_lantern"}},
    {kStone,
     {"stone",
      "dark_stone",
      "pebbles",
      "gravel",
      "mossy_stone",
      "coal_ore",
      "iron_ore",
      "sandstone",
      "cobblestone",
      "coral_pink",
      "coral_cyan",
      "coral_yellow",
      "coral_purple",
      "copper_ore",
      "tin_ore",
      "red_clay",
      "saltpeter",
      "milky_quartz",
      "flint",
      "gypsum",
      "amber",
      "silver_ore",
      "lead_ore",
      "sulfur",
      "hematite",
      "lapis",
      "chalcopyrite",
      "marble",
      "turquoise",
      "pyrite",
      "gold_ore",
      "obsidian",
      "emerald",
      "titanium_ore",
      "cinnabar",
      "jade",
      "fossil_ice",
      "magnetite",
      "bauxite",
      "topaz",
      "abyssal_pearl",
      "mithril_ore",
      "fire_ruby",
      "glacial_sapphire",
      "basalt_heart",
      "sporite",
      "eternal_ice",
      "dusk_obsidian",
      "electrum",
      "aerolite",
      "mirage_crystal",
      "adamantite",
      "resonant_amethyst",
      "orichalcum",
      "black_sulfurite",
      "draconic_fossil",
      "shadow_crystal",
      "green_vitriol",
      "stygian_frost",
      "leviathan_pearl",
      "pure_platinum",
      "iron_blood",
      "cosmic_ether",
      "primal_magma_ore",
      "void_matter",
      "celestial_fulgurite",
      "titan_ivory",
      "pure_graviton",
      "solar_prism",
      "chronolite",
      "astralite",
      "void_obsidian",
      "stormite",
      "alpha_stone",
      "bubble_coral"}},
};

// Built once, on first use, with one place for every possible block byte. Entries start at 0,
// which is kGrass, so blocks not listed, and names that BlockIdFromName does not find, sound like
// grass. If two rows named the same block, the later row would win.
const std::array<audio::SoundId, 256>& FootstepTable() {
  static const std::array<audio::SoundId, 256> table = [] {
    std::array<audio::SoundId, 256> t{};
    for (const FootstepRow& row : kFootstepRows)
      for (std::string_view name : row.blocks) {
        uint8_t id = 0;
        if (!name.empty() && BlockIdFromName(name, id)) t[id] = row.sound;
      }
    return t;
  }();
  return table;
}

// The program's footstep pitch generator, used for nothing else.
uint32_t& FootstepRandom() {
  static uint32_t state = 42;
  return state;
}

// A xorshift step. The state must not be 0, since shifts and xors of 0 give 0 for ever; from the
// seed 42 it never gets there.
uint32_t NextFootstepRandom() {
  uint32_t& x = FootstepRandom();
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

// What the sound system looks through, for the whole run: the world of
// the session playing, none between sessions.
SessionOcclusion& Occlusion() {
  static SessionOcclusion occlusion;
  return occlusion;
}

void UpdateListener(SessionState& s, audio::SoundSystem& sound) {
  SessionOcclusion& occlusion = Occlusion();
  // Set anew each step, so a change of world is picked up before the sound system is updated.
  occlusion.world = s.world.world.get();
  const Camera& camera = s.view.camera;
  sound.Update(camera.Position(), DirectionFromYawPitch(camera.yaw, camera.pitch), CameraUpVector(camera),
               s.hero.body.velocity, &occlusion);
}

void ChooseMusic(SessionState& s, audio::SoundSystem& sound) {
  const Vector3& p = s.hero.body.position;
  const int32_t x = FloorToInt(p.x), z = FloorToInt(p.z);
  StepSounds& st = s.sounds;
  // The column is sampled only when the hero enters a new one. A failed sample stores nothing, so
  // it is tried again next step and the track last asked for stays. Height and hour are passed on
  // every step, so caves and night can change the theme with the hero standing still.
  if (x != st.musicColumnX || z != st.musicColumnZ) {
    ColumnSample sample;
    if (!SampleWorldColumn(*s.world.world, x, z, sample)) return;
    st.musicColumnX = x;
    st.musicColumnZ = z;
    st.musicHeight = sample.height;
    st.musicBaseBiome = sample.baseBiome;
    st.musicBiome = sample.biome;
  }
  sound.RequestMusicTrack(MusicThemeFor(st.musicHeight, st.musicBaseBiome, st.musicBiome, p.y, s.clock.hours));
}

bool OceanPlace(uint8_t baseBiome, uint8_t biome) {
  return baseBiome == kBiomeOcean || baseBiome == kBiomeBeach || biome == kBiomeDeepOcean ||
         biome == kBiomeAbyssalTrench;
}

void PlayWaves(SessionState& s, audio::SoundSystem& sound) {
  StepSounds& st = s.sounds;
  st.waveSoundTimer -= kSimStep;
  if (st.waveSoundTimer > 0.0f) return;
  const World& world = *s.world.world;
  const Vector3& p = s.hero.body.position;
  ColumnSample here;
  if (!SampleWorldColumn(world, FloorToInt(p.x), FloorToInt(p.z), here)) return;
  const bool ocean = OceanPlace(here.baseBiome, here.biome);
  // Away from the ocean, waves are looked for only while the hero is between heights 50 and 68;
  // otherwise the search rests for 2.5 before the next try.
  if (!ocean && !(p.y >= 50.0f && p.y <= 68.0f)) {
    st.waveSoundTimer = 2.5f;
    return;
  }
  Vector3 d = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  d.y = 0.0f;
  const float l = std::sqrt(d.x * d.x + d.z * d.z);
  // Looking almost straight up or down leaves no heading to stretch, so d stays tiny and all the
  // probes fall at or beside the hero's own column.
  if (l >= 0.01f) d = d * (1.0f / l);
  bool found = false;
  Vector3 source;
  // Probes run outwards along the look, and the first column with water at its surface between
  // heights 50 and 65 becomes the source.
  for (float along : {6.0f, 13.0f, 20.0f, 27.0f}) {
    const int32_t x = FloorToInt(p.x + d.x * along), z = FloorToInt(p.z + d.z * along);
    const int32_t top = world.SurfaceHeight(x, z);
    if (top >= 50 && top <= 65 && IsWaterHolding(world.GetBlock(x, top, z))) {
      source = Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(top) + 0.2f, static_cast<float>(z) + 0.5f};
      found = true;
      break;
    }
  }
  // At an ocean place with no water found ahead, the waves still sound, from a point 12 ahead at
  // height 62.5.
  if (!found && ocean) {
    source = Vector3{p.x + d.x * 12.0f, 62.5f, p.z + d.z * 12.0f};
    found = true;
  }
  if (!found) {
    st.waveSoundTimer = 3.0f;
    return;
  }
  // The first draw sets the pitch, from 0.98 to about 1.04, and the second the wait before the
  // next wave, from 4.2 to about 5.98, so the waves do not repeat evenly.
  const int r = std::rand(), r2 = std::rand();
  sound.PlayAt(52, source, Vector3{}, 0.85f, 0.98f + static_cast<float>(r % 100) * 0.0006f, 5.0f, 64.0f);
  st.waveSoundTimer = static_cast<float>(r2 % 100) * 0.018f + 4.2f;
}

void PlayMovementSounds(SessionState& s, audio::SoundSystem& sound) {
  MotionBody& body = s.hero.body;
  const Vector3& p = body.position;
  if (body.jumped) {
    sound.PlayAt(7, p, body.velocity, 0.75f, 1.0f, 1.5f, 48.0f);
    // Cleared once played, so one jump sounds once.
    body.jumped = 0;
  }
  StepSounds& st = s.sounds;
  const bool swimming = !s.hero.freeFlight && body.submersion >= body.swimDepth;
  if (body.onGround && !swimming) {
    // Adds the horizontal distance covered in this step; a footstep falls each time the sum
    // reaches strideLength. Leaving the ground or swimming sets it back to 0, so a full stride
    // comes before the next footstep.
    st.strideDistance += std::sqrt(body.velocity.x * body.velocity.x + body.velocity.z * body.velocity.z) * kSimStep;
    if (st.strideDistance >= st.strideLength) {
      // Looks 0.2 below the feet: standing at height 64.0 on a full block, 63.8 falls in block 63,
      // not in the air at 64.
      const uint8_t under = s.world.world->GetBlock(FloorToInt(p.x), FloorToInt(p.y - 0.2f), FloorToInt(p.z));
      const float volume = s.input.sprintHeld ? 0.9f : 0.75f;
      // The low 16 bits, divided by 65535, spread the pitch evenly from 0.95 to 1.05.
      const float pitch = 0.95f + 0.1f * static_cast<float>(NextFootstepRandom() & 0xFFFF) / 65535.0f;
      sound.PlayAt(FootstepSound(under), p, body.velocity, volume, pitch, 1.0f, 22.0f);
      st.strideDistance = 0.0f;
    }
  } else {
    st.strideDistance = 0.0f;
  }
  // Softer landings are silent. A landing speed of 7 plays at half volume, and 14 or more at full.
  if (body.landingSpeed > 4.5f)
    sound.PlayAt(8, p, body.velocity, std::min(1.0f, body.landingSpeed / 14.0f), 1.0f, 1.5f, 48.0f);
}

}  // namespace

audio::SoundId FootstepSound(uint8_t block) { return FootstepTable()[block]; }

// Depth is judged before any biome: with the surface at 70 and the hero at 30, 70 > 34 and 30 < 44
// give caves, or the ocean theme under deep ocean and trench. After that the special biome
// decides, then the base biome. Night is the last resort, so a forest keeps its own theme after
// dark; it needs an hour before 6 or from 20 on, and a height of at least 48.
audio::MusicTrack MusicThemeFor(int32_t h, uint8_t baseBiome, uint8_t biome, float y, float hour) {
  if (static_cast<float>(h) > y + 4.0f && y < 44.0f && baseBiome != kBiomeOcean)
    return (biome == kBiomeDeepOcean || biome == kBiomeAbyssalTrench) ? kOcean : kCaves;
  switch (biome) {
    case kBiomeAutumnGrove:
      return kForest;
    case kBiomePineTaiga:
      return kTaiga;
    case kBiomeClayCanyon:
    case kBiomeWindySteppe:
    case kBiomeGlassDesert:
      return kDesert;
    case kBiomeBambooSanctuary:
    case kBiomeFungalCanopy:
    case kBiomeMysticOasis:
    case kBiomeCrystalSpireForest:
      return kMystic;
    case kBiomeMangroveBayou:
    case kBiomePrimordialForest:
      return kJungle;
    case kBiomeBlueGlacier:
    case kBiomePermafrostWastes:
      return kSnowTheme;
    case kBiomeVolcanicRidge:
    case kBiomeAshWasteland:
    case kBiomeInfernalCore:
      return kVolcanic;
    case kBiomeDarkwoodMire:
    case kBiomeToxicBog:
      return kSwamp;
    case kBiomeCloudHighlands:
    case kBiomeCelestialGlade:
    case kBiomeFloatingSkyIslands:
      return kSky;
    case kBiomeShadowblight:
    case kBiomeVoidTearWastes:
    case kBiomeTitansGraveyard:
    case kBiomeWorldsEdge:
      return kVoid;
    default:
      break;
  }
  if (biome == kBiomeDeepOcean || biome == kBiomeAbyssalTrench) return kOcean;
  switch (baseBiome) {
    case kBiomeOcean:
    case kBiomeBeach:
      return kOcean;
    case kBiomeForest:
      return kForest;
    case kBiomeSwamp:
      return kSwamp;
    case kBiomeMountains:
      return kMountains;
    case kBiomeSnowy:
      return kSnowTheme;
    case kBiomeSavanna:
    case kBiomeDesert:
      return kDesert;
    case kBiomeJungle:
      return kJungle;
    default:
      return ((hour < 6.0f || hour >= 20.0f) && y >= 48.0f) ? kNight : kPlains;
  }
}

void ForgetSoundOcclusionOf(const World* world) {
  SessionOcclusion& occlusion = Occlusion();
  // Only the matching world is dropped, so taking down an old one does not unhook the world now in
  // use.
  if (occlusion.world == world) occlusion.world = nullptr;
}

void RunStepSounds(SessionState& s) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (!sound.IsStarted() || !s.world.world) {
    // The jump is dropped while nothing can play, or it would sound late, once sound and world are
    // both there.
    s.hero.body.jumped = 0;
    return;
  }
  UpdateListener(s, sound);
  ChooseMusic(s, sound);
  PlayWaves(s, sound);
  PlayMovementSounds(s, sound);
}

}  // namespace game
