/*
 * Brings a saved world's files from its folder into the session: edited columns, furniture, water,
 * crops and boats first, then the hero's place and the explored map. The readers of furniture and
 * crops fill a local container and move it into the world only once the whole read succeeded, so a
 * refused file leaves the world's own container untouched. A refusal there, or of the boats, also
 * clears that file's flag in `s.save`, which world start had set. LoadSavedPlayerAndMap has to
 * follow StartTuning, since that replaces the hero's whole body, position included.
 */
#include <string>
#include <utility>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "persist/boats_file.h"
#include "persist/furniture_file.h"
#include "persist/players_file.h"
#include "persist/region_file.h"
#include "persist/water_file.h"
#include "persist/world_map.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/session_content.h"

namespace game {

namespace {

// 64 << 20 is 67,108,864 bytes, the largest size handed to ReadFileText for these files.
constexpr uint64_t kWorldJsonFileMaxBytes = 64ull << 20;

// The text of one of the world's JSON files: NoFile when there is none,
// Refused (with `error`) when it cannot be read.
LoadResult ReadWorldText(const std::wstring& path, std::string& text, std::string& error) {
  // A missing parent folder counts as no file, not as an error, so a world that never saved this
  // kind of thing loads without a message. Something at the path that is not a file is refused,
  // which keeps the saves from treating it as absent.
  switch (KindOfPath(path)) {
    case PathKind::Missing:
    case PathKind::ParentNotFolder:
      return LoadResult::NoFile;
    case PathKind::Other:
      error = NativePath(path) + ": " + kNotAFileText;
      return LoadResult::Refused;
    case PathKind::File:
      break;
  }
  if (ReadFileText(path, text, kWorldJsonFileMaxBytes)) return LoadResult::Loaded;
  error = NativePath(path) + ": no se pudo leer";
  return LoadResult::Refused;
}

// Every region file into a fresh log, which becomes the world's: the
// columns are built from it, so this happens before the first is.
void LoadRegionEdits(SessionState& s, World& world) {
  // Columns that already exist were built without the saved edits and would not show them, so the
  // load gives up and leaves the world's present log alone.
  if (!world.store.columns.empty()) {
    Log("Partida: las ediciones guardadas llegan tarde, ya hay columnas construidas; no se leen");
    return;
  }
  EditLog log;
  LoadRegionFiles(s.world.folder, log, s.problems, &s.saving.damagedRegions);
  world.edits.log = std::move(log);
}

void LoadFurniture(SessionState& s, World& world) {
  const std::wstring path = s.world.folder + L"\\furniture.json";
  std::string text, error;
  LoadResult result = ReadWorldText(path, text, error);
  if (result == LoadResult::NoFile) return;
  ObjectIndex index;
  if (result == LoadResult::Loaded) {
    const FurnitureCatalog& catalog = SessionFurniture(s);
    result = ReadFurniture(text, NativePath(path), SessionItems(s), FindFurnitureById(catalog), index, s.problems,
                           error, &s.saving.kept);
  }
  // `error` comes either from reading the text or from parsing it; both end here. Clearing the
  // flag matters as much as the message: the session goes on without this furniture, and a save
  // would otherwise replace the file with that poorer state.
  if (result != LoadResult::Loaded) {
    s.problems.push_back("Muebles: " + error + ". No se guardarán encima");
    s.save.furniture = false;
    return;
  }
  world.placed.objects = std::move(index);
}

void LoadWaterState(SessionState& s) {
  std::string error;
  std::wstring moved;
  if (LoadWater(s.world.water, s.world.folder + L"\\agua.bin", error, &moved)) return;
  // `moved` picks the ending of the message: empty when the file could not be set aside, otherwise
  // the path it now has, of which just the leaf name is shown.
  s.problems.push_back(error + (moved.empty() ? "; no se pudo apartar y no se guardará encima"
                                              : "; se ha apartado como " + LeafNameUtf8(moved)));
}

void LoadCrops(SessionState& s, World& world) {
  const std::wstring path = s.world.folder + L"\\crops.json";
  std::string text, error;
  LoadResult result = ReadWorldText(path, text, error);
  if (result == LoadResult::NoFile) return;
  CropMap crops;
  if (result == LoadResult::Loaded) {
    // Crops are resolved by name through the session's crop definitions, so those must be
    // available before this call.
    result =
        ReadCrops(text, NativePath(path), CropIndexByName(SessionCrops(s)), crops, s.problems, error, &s.saving.kept);
  }
  if (result != LoadResult::Loaded) {
    s.problems.push_back("Cultivos: " + error + ". No se guardarán encima");
    s.save.crops = false;
    return;
  }
  world.placed.crops = std::move(crops);
}

// The vehicles saved with the world; the vehicles' start puts them back
// once their definitions are read, and every save gathers them again.
void LoadBoats(SessionState& s) {
  // A missing file is no refusal: it adds no message here and leaves the boats' save flag on.
  if (LoadBoatsJson(s.world.folder, SessionItems(s), s.saving.boats, s.problems, &s.saving.kept) ==
      LoadResult::Refused) {
    s.problems.push_back("Barcas: boats.json no se pudo leer. No se guardará encima");
    s.save.boats = false;
  }
}

}  // namespace

void LoadWorldFiles(SessionState& s) {
  World* world = s.world.world.get();
  // `loaded` is set only when world.json was read, so a new world, a guest's or an unsaved one
  // skips all of this.
  if (!s.world.loaded || world == nullptr) return;
  LoadRegionEdits(s, *world);
  LoadFurniture(s, *world);
  LoadWaterState(s);
  LoadCrops(s, *world);
  LoadBoats(s);
  s.saving.playSecondsAtStart = s.world.info.playSeconds;
  Log("Partida: el mundo trae %zu columnas editadas, %zu muebles y %zu cultivos", world->edits.log.columns.size(),
      world->placed.objects.byOrigin.size(), world->placed.crops.size());
}

void LoadSavedPlayerAndMap(SessionState& s) {
  if (!s.world.loaded) return;
  PlayerWorldState player;
  bool keepPlayers = false;
  // `read` and `keepPlayers` are separate answers and are handled separately: one says whether
  // there is a state to apply, the other whether the file may be written.
  const bool read = LoadPlayerState(s.world.folder, s.heroName, player, s.problems, &keepPlayers);
  // The file stays as it is (a newer game's): the saves leave it alone and
  // this hero's place is not kept.
  if (keepPlayers) s.save.players = false;
  if (read) {
    s.hero.hasSavedPlayer = true;
    // Replaces the fixed starting position that StartTuning gave the body.
    s.hero.body.position = Vector3{player.position[0], player.position[1], player.position[2]};
    s.respawn.hasBed = player.hasBed;
    s.respawn.bedCell = Vector3i{player.bed[0], player.bed[1], player.bed[2]};
    s.saving.player = std::move(player);
  }
  std::string error;
  bool keptInPlace = false;
  if (!LoadMapFile(s.saving.map, s.world.folder + L"\\map.bin", error, &keptInPlace)) {
    s.problems.push_back("map.bin: " + error + "; se empieza de nuevo");
  }
  // A map that failed to load may still be saved over, unless the loader reports that it left the
  // old file in place.
  s.saving.mapSaveAllowed = !keptInPlace;
}

}  // namespace game
