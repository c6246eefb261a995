#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace audio {

// Effect ids index the effect bank; each name is also the file name under
// mods/audio/sfx/.
using SoundId = uint16_t;
// Music tracks 1..16 index the music bank; 16 is the combat layer.
using MusicTrack = uint8_t;

inline constexpr int kSoundCount = 72;
inline constexpr int kMusicTrackCount = 16;
inline constexpr MusicTrack kCombatTrack = 16;

inline constexpr std::array<std::string_view, kSoundCount> kSoundNames = {
    "step_grass",     "step_stone",     "step_wood",      "step_water",      "step_sand",         "step_snow",
    "step_metal",     "jump",           "land",           "shoot_rifle",     "shoot_rocket",      "shoot_bow",
    "spell_cast",     "spell_charge",   "melee_swing",    "bullet_flyby",    "explosion",         "hit_flesh",
    "hit_armor",      "hit_crit",       "player_hurt",    "player_death",    "creature_death",    "block_break",
    "block_place",    "item_pickup",    "craft_success",  "level_up",        "ui_click",          "ui_hover",
    "thunder",        "lightning_zap",  "zombie_moan",    "zombie_attack",   "zombie_hurt",       "ogre_roar",
    "ogre_attack",    "ogre_smash",     "ogre_step",      "skeleton_rattle", "beast_roar",        "slime_squish",
    "ghost_wail",     "insect_chitter", "insect_skitter", "insect_buzz",     "insect_attack",     "bird_chirp",
    "seagull_cry",    "cricket_chirp",  "frog_croak",     "bat_chirp",       "ocean_waves",       "boat_paddle",
    "boat_creak",     "cart_roll",      "rail_click",     "drill_loop",      "airship_propeller", "airship_burner",
    "carriage_wheel", "horse_trot",     "pet_feed",       "pet_whistle",     "dog_bark",          "cat_purr",
    "horse_whinny",   "mount_saddle",   "dragon_roar",    "golem_clank",     "snake_hiss",        "animal_bleat",
};

// The id of an effect by its name; kSoundCount for a name not in the table.
constexpr SoundId SoundIdOf(std::string_view name) {
  for (int id = 0; id < kSoundCount; ++id)
    if (kSoundNames[id] == name) return static_cast<SoundId>(id);
  return kSoundCount;
}

// Named ids the sound system and the game use in more than one place.
inline constexpr SoundId kSoundStepWater = 3;
inline constexpr SoundId kSoundExplosion = 16;
inline constexpr SoundId kSoundThunder = 30;
inline constexpr SoundId kSoundMountSaddle = 67;
inline constexpr SoundId kSoundBlockBreak = SoundIdOf("block_break");
inline constexpr SoundId kSoundItemPickup = SoundIdOf("item_pickup");
inline constexpr SoundId kSoundLightningZap = SoundIdOf("lightning_zap");
inline constexpr SoundId kSoundPlayerDeath = SoundIdOf("player_death");
inline constexpr SoundId kSoundPlayerHurt = SoundIdOf("player_hurt");
inline constexpr SoundId kSoundStepStone = SoundIdOf("step_stone");

// Which volume setting weighs an effect.
enum class SoundCategory : uint8_t { Creatures = 1, Effects = 2, Environment = 3, Interface = 4 };

inline constexpr std::array<SoundCategory, kSoundCount> kSoundCategories = [] {
  std::array<SoundCategory, kSoundCount> table{};
  for (int id = 0; id < kSoundCount; ++id) {
    SoundCategory c = SoundCategory::Environment;  // 0..8, 23..25, 30, 52..61
    if (id == 22 || (id >= 32 && id <= 51) || (id >= 62 && id <= 71)) c = SoundCategory::Creatures;
    if ((id >= 9 && id <= 21) || id == 31) c = SoundCategory::Effects;
    if (id >= 26 && id <= 29) c = SoundCategory::Interface;
    table[id] = c;
  }
  return table;
}();

// Music files under mods/audio/music/, by track (entry 0 unused).
inline constexpr std::array<std::string_view, kMusicTrackCount + 1> kMusicNames = {
    "",         "plains", "forest", "taiga",  "mountains", "desert", "snow",  "swamp",  "jungle",
    "volcanic", "sky",    "void",   "mystic", "ocean",     "caves",  "night", "combat",
};

}  // namespace audio
