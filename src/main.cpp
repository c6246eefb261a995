#include "app/entry.h"
#include "app/services.h"
#include "app/settings.h"
#include "audio/audio_doors.h"
#include "content/content_doors.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "models/model_doors.h"
#include "models/model_registry.h"
#include "net/dedicated_server.h"
#include "persist/saved_world_doors.h"
#include "player/hero_doors.h"
#include "render/render_doors.h"
#include "screens/front_end_doors.h"
#include "session/session_doors.h"
#include "structures/structure_doors.h"
#include "worldgen/generator_source.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The executable wires the game's parts into start-up: each subsystem fills
// its own record of doors. What they fill in lives here, for the whole run.
int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Land streaming in hands the driver a few new meshes every frame, and a
  // software driver copies each into fresh memory of its own. Left to
  // itself the C library maps the larger of those blocks anew each time and
  // hands freed memory at the top of the heap straight back, so every
  // upload paid for its pages again in faults; kept in the heap, freed
  // blocks are reused.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
  game::SettingsFile settings;
  game::ItemContent items;
  game::CreatureDefs creatures;
  game::MenuScreenDoors menuScreens;
  game::ModelRegistry models;

  game::GameServices services;
  game::FillShellDoors(services.shell, settings);
  game::FillRenderDoors(services.render);
  game::FillAudioDoors(services.audio);
  game::FillContentDoors(services.content, items, creatures);
  services.content.terrainRuleProblems = &game::AppendTerrainRuleProblems;
  game::FillModelDoors(services.models, models);
  game::FillStructureDoors(services.structures);
  game::FillMenuScreenDoors(menuScreens);
  game::FillFrontEndDoors(services.frontEnd, menuScreens);
  game::FillSessionDoors(services.session);
  game::FillHeroDoors(services.session);
  game::FillSavedWorldDoors(services.session);
  game::FillServerDoors(services.server);
  return game::GlimmerholtMain(argc, argv, services);
}
