/*
 * Decides which world the session plays and builds it. DescribeWorld fills in name, seed, folder
 * and save flags; StartWorld then creates the World from that seed and applies the player's
 * settings, the light table and, when there is a device, the graphics quality. The description
 * must come first, because the seed goes into the World's constructor and `loaded` tells the later
 * steps whether there are saved files to read.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "app/settings.h"
#include "app/shell.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/log.h"
#include "render/device.h"
#include "render/graphics_settings.h"
#include "session/draw/far_terrain.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/frame/play_settings.h"
#include "world/block_names.h"
#include "world/light_emitters.h"
#include "world/section_mesh.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

// The description the session plays: a guest's host world, the saved
// world.json of the world's folder, or a new world with the default seed.
// A world.json that cannot be read is never written over; --no-save reads
// no world file at all.
void DescribeWorld(SessionState& s) {
  WorldInfo& info = s.world.info;
  info = WorldInfo{};
  info.name = s.flags.noSave ? "Mundo de prueba" : "Mundo";
  info.seed = 1337;
  info.generatorVersion = kCurrentGeneratorVersion;
  // Guests and --no-save sessions get an empty folder and no world save. The empty folder is also
  // what makes the code below skip reading world.json.
  const bool ownWorld = !(s.flags.isLanGuest || s.flags.noSave);
  s.world.folder = ownWorld ? s.start.worldPath : std::wstring();
  s.save.world = ownWorld;
  if (s.flags.isLanGuest) {
    info.name = s.start.joinTarget.name;
    info.seed = s.start.joinTarget.seed;
  } else if (!s.world.folder.empty()) {
    std::string error;
    // Three outcomes: a loaded file marks the world as saved, with a mere warning if its generator
    // version differs; a refused one turns the world's save off; no file at all keeps the
    // defaults, seed 1337 included, with saving still on.
    switch (ReadWorldInfo(s.world.folder, info, error)) {
      case LoadResult::Loaded:
        s.world.loaded = true;
        if (info.generatorVersion != kCurrentGeneratorVersion) {
          s.problems.push_back("Mundo: se creó con la versión " + std::to_string(info.generatorVersion) +
                               " del generador de terreno y ahora es la " + std::to_string(kCurrentGeneratorVersion) +
                               "; lo construido puede no encajar con el terreno nuevo");
        }
        break;
      case LoadResult::Refused:
        s.problems.push_back("Mundo: " + error + ". No se guardará encima; esta sesión no se guarda");
        s.save.world = false;
        break;
      case LoadResult::NoFile:
        break;
    }
  }
  // These start out true and the file loaders clear them one by one, so this has to run before
  // LoadWorldFiles and LoadSavedPlayerAndMap or their refusals would be lost.
  s.save.furniture = s.save.crops = s.save.boats = s.save.players = true;
  Log("Partida: personaje «%s», %s, mundo «%s», semilla %u", s.heroName.c_str(),
      s.flags.isLanGuest ? "uniéndose a la LAN" : "mundo propio", info.name.c_str(), info.seed);
}

// Returns an int so that -1, for an unknown name, stays apart from the block ids 0 to 255.
int LightBlockId(std::string_view name) {
  uint8_t id = 0;
  return BlockIdFromName(name, id) ? id : -1;
}

// The default emitters, then world/light.json over them.
void LoadLightTable(SessionState& s) {
  World& world = *s.world.world;
  DefaultEmission(world.lighting.emission);
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (mods.empty()) return;
  const std::wstring path = mods + L"\\world\\light.json";
  // light.json is optional: without it the defaults stand and no problem is reported.
  if (IsRegularFile(path)) LoadLightEmitters(path, world.lighting.emission, s.problems, &LightBlockId);
}

}  // namespace

void StartWorld(SessionState& s) {
  DescribeWorld(s);
  s.world.world = std::make_unique<World>(s.world.info.seed, MakeTerrainSourceFactory());
  World& world = *s.world.world;
  world.meshing.drawn = DrawsFrames(s) ? 1 : 0;
  StartFarTerrain(s);
  if (s.app.itemContent) {
    // The lambda keeps a bare pointer to the registry, so the shared item content has to outlive
    // the world's use of it.
    const ItemRegistry* items = &s.app.itemContent->items;
    world.placed.itemIdByName = [items](const std::string& id) { return items->FindById(id); };
  }
  const UserSettings settings = s.app.settings ? s.app.settings->settings : UserSettings();
  ApplyWorldSettings(s, settings);
  LoadLightTable(s);
  if (s.platform.device) {
    s.world.appliedGraphics = GraphicsQualityFromSettings(settings);
    s.platform.device->SetQuality(s.world.appliedGraphics);
    // Loading frames set the scale back to 1 for themselves, so this value is for the frames that
    // show the world.
    s.platform.device->SetRenderScale(SceneRenderScale(settings));
  }
}

}  // namespace game
