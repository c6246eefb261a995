#include "app/entry.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/settings_startup.h"
#include "app/shell_services.h"
#include "app/ui/widgets.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "render/render_services.h"
#include "worldgen/generator_source.h"

// The executable wires the game's parts into start-up: each subsystem above
// the application shell fills in its doors in GameServices as it arrives.
int main(int argc, char** argv) {
  game::GameServices services;
  game::SettingsFile settings;
  game::UseSettingsFile(services, settings);

  // The window and rich presence: the shell's own doors.
  game::FillShellServices(services);

  // The render device on the window, and the glyph atlas it draws text with.
  game::FillRenderServices(services);

  // Sound: started before the window opens; a machine without a sound device
  // runs silent (the sound system says so once in the log).
  services.startAudio = [](const std::wstring& modsFolder, const float volumes[5]) {
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    sound.Start(modsFolder);
    sound.SetMasterVolume(volumes[0]);
    sound.SetMusicVolume(volumes[1]);
    sound.SetEffectsVolume(volumes[2]);
    sound.SetCreaturesVolume(volumes[3]);
    sound.SetEnvironmentVolume(volumes[4]);
  };
  services.audioStarted = [] { return audio::SoundSystem::Instance().IsStarted(); };
  services.stopAudio = [] { audio::SoundSystem::Instance().Shutdown(); };
  game::SetUiSoundPlayer([](int32_t effect, float volume) {
    audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(effect), volume);
  });

  // Content: the item rules (items, rarities, recipes, furniture), then the
  // crops, fishing, combat rules, experience curve, races, skill trees and
  // creature types, kept for the whole run.
  services.loadDataFiles = [](game::AppContext& app, std::vector<std::string>& problems) -> uint32_t {
    static game::ItemContent content;
    static game::CreatureDefs creatureDefs;
    game::LoadItemContent(*app.modsFolder, content, problems);
    app.items = &content.items;
    app.recipes = &content.recipes.recipes;
    game::LoadCreatureDefs(*app.modsFolder, content.items, creatureDefs, problems);
    app.farming = &creatureDefs.farming;
    app.fishing = &creatureDefs.fishing;
    app.combatRules = &creatureDefs.combat;
    app.playerStats = &creatureDefs.playerStats;
    app.progression = &creatureDefs.progression;
    app.races = &creatureDefs.races.races;
    app.skillTrees = &creatureDefs.skillTrees;
    // Creature bodies are rigs of voxel models; until the model registry is
    // built at start-up, one that knows no model stands in, so a creature
    // file waits with its own message instead of loading without a body.
    // The race bodies (LoadRaceBodies) come with that registry: the race
    // files carry no rig yet.
    game::LoadCreatureTypes(*app.modsFolder, game::EmptyModelRegistry(), content.items, creatureDefs, problems);
    // The generation, danger and ore files were read when first needed;
    // their problems join the start-up list here.
    game::AppendTerrainRuleProblems(problems);
    return content.items.Count();
  };

  return game::GlimmerholtMain(argc, argv, services);
}
