#include "session/support/save_game.h"

#include <algorithm>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/save_batch.h"
#include "core/set_aside.h"
#include "creatures/pets.h"
#include "persist/furniture_file.h"
#include "persist/water_file.h"
#include "persist/world_save.h"
#include "player/inventory.h"
#include "session/actions/sculpting.h"
#include "session/frame/server_duties.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "vehicles/vehicle_saves.h"
#include "world/keys.h"
#include "worldgen/biomes.h"

namespace game {

namespace {

constexpr const char* kDifficultyKeys[] = {"peaceful", "normal", "medium", "hard", "hardcore"};
constexpr float kNoticeSuccessSeconds = 2.5f;
constexpr float kNoticeFailureSeconds = 8.0f;

// The held stack and the stall's stacks go into the inventory copy; what
// finds no room there is kept with the hero instead of being lost.
void CarryStack(Hero& hero, const ItemStack& stack, const ItemRegistry& items) {
  if (stack.id == kNoItem || stack.count == 0) return;
  const uint32_t left = AddStack(hero.inventory, stack, items);
  if (left == 0) return;
  hero.held.push_back(stack);
  hero.held.back().count = static_cast<uint16_t>(left);
}

const SkillTree* TreeOf(const std::vector<SkillTree>& trees, const std::string& id) {
  for (const SkillTree& t : trees) {
    if (t.race == id) return &t;
  }
  return nullptr;
}

// The ranks of every tree the session plays, node by node, then the hero
// file's entries of trees it does not know, as they came.
std::vector<HeroSkillTree> SavedSkills(const SessionState& s) {
  static const std::vector<SkillTree> kNoTrees;
  const std::vector<SkillTree>& trees = s.app.creatureDefs != nullptr ? s.app.creatureDefs->skillTrees : kNoTrees;
  std::vector<HeroSkillTree> out;
  for (const auto& [treeId, ranks] : s.heroStats.skillRanks) {
    const SkillTree* tree = TreeOf(trees, treeId);
    if (tree == nullptr) continue;
    HeroSkillTree saved;
    saved.tree = treeId;
    for (std::size_t i = 0; i < tree->nodes.size() && i < ranks.size(); ++i) {
      if (ranks[i] != 0) saved.ranks.push_back({tree->nodes[i].id, ranks[i]});
    }
    if (!saved.ranks.empty()) out.push_back(std::move(saved));
  }
  out.insert(out.end(), s.saving.unknownSkills.begin(), s.saving.unknownSkills.end());
  return out;
}

std::vector<std::string> SavedBiomes(const SessionState& s) {
  std::vector<std::string> out;
  for (int i = 0; i < kBiomeCount; ++i) {
    if ((s.saving.discoveredBiomes >> i) & 1u) out.emplace_back(kBiomeTable[i].key);
  }
  out.insert(out.end(), s.saving.unlistedBiomes.begin(), s.saving.unlistedBiomes.end());
  return out;
}

std::vector<HeroQuest> SavedQuests(const SessionState& s) {
  std::vector<HeroQuest> out;
  for (const AcceptedErrand& e : s.saving.errands) {
    HeroQuest q;
    q.kind = std::string(ErrandKindWord(e.kind));
    q.target = e.target;
    q.name = e.name;
    q.count = e.count;
    q.level = static_cast<int32_t>(std::min<uint32_t>(e.level, 500));
    q.copper = e.copper;
    q.xp = e.xp;
    q.base = e.base;
    q.day = e.day;
    out.push_back(std::move(q));
  }
  return out;
}

// --- The steps of a save; each world step answers false with `error` set.

void SaveGuestMap(const SessionState& s) {
  const std::wstring& path = s.saving.guestMapPath;
  if (!s.flags.isLanGuest || path.empty()) return;
  CreateDirectories(ParentDirectory(path));
  const std::vector<uint8_t> bytes = WriteMapFile(s.saving.map);
  std::string error;
  if (!ReplaceFileAtomically(path, bytes.data(), bytes.size(), error)) {
    Log("LAN: no se pudo guardar el mapa del invitado: %s", error.c_str());
  }
}

bool SaveMap(const SessionState& s, SaveBatch& batch, std::string& error) {
  if (!s.saving.mapSaveAllowed) {
    Log("Guardar: map.bin no se escribe (el archivo dañado sigue en su sitio)");
    return true;
  }
  const std::vector<uint8_t> bytes = WriteMapFile(s.saving.map);
  return StageFile(batch, s.world.folder + L"\\map.bin", bytes.data(), bytes.size(), error);
}

bool MakeWorldFolder(const SessionState& s, std::string& error) {
  if (CreateDirectories(s.world.folder)) return true;
  error = "no se pudo crear " + NativePath(s.world.folder);
  return false;
}

// A file read with losses its records cannot carry is copied aside once,
// before the first save that writes it without them.
bool CopyBeforeFirstSave(const std::wstring& path, bool& pending, std::string& error) {
  if (!pending) return true;
  std::wstring copy;
  if (IsRegularFile(path) && !CopyAsideDated(path, path + L".copia-", L"", copy)) {
    error = "no se pudo copiar aparte " + NativePath(path) + " antes de guardar encima";
    return false;
  }
  pending = false;
  return true;
}

bool SaveFurniture(SessionState& s, SaveBatch& batch, std::string& error) {
  if (!s.save.furniture) return true;
  const std::wstring path = s.world.folder + L"\\furniture.json";
  const ObjectIndex& index = s.world.world->placed.objects;
  KeptWorldEntries& kept = s.saving.kept;
  const bool keptAny = !kept.furniture.empty() || !kept.containerItems.empty();
  if (index.byOrigin.empty() && index.containers.empty() && index.looted.empty() && !keptAny && !IsRegularFile(path)) {
    return true;
  }
  if (!MakeWorldFolder(s, error)) return false;
  if (!CopyBeforeFirstSave(path, kept.copyFurnitureBeforeSave, error)) return false;
  const std::string text = SaveFurnitureJson(index, SessionItems(s), &kept);
  return StageFile(batch, path, text.data(), text.size(), error);
}

bool SaveWaterState(const SessionState& s, SaveBatch& batch, std::string& error) {
  if (s.world.water.damagedFileKept) {
    // The water file that could not be read is still there: leave it, and
    // only the water state waits; everything else is still saved.
    Log("Guardar: agua.bin no se escribe (el archivo que no se pudo leer sigue en su sitio)");
    return true;
  }
  return SaveWater(s.world.water, s.world.folder + L"\\agua.bin", error, &batch);
}

bool SaveCrops(SessionState& s, SaveBatch& batch, std::string& error) {
  if (!s.save.crops) return true;
  const std::wstring path = s.world.folder + L"\\crops.json";
  const CropMap& crops = s.world.world->placed.crops;
  KeptWorldEntries& kept = s.saving.kept;
  if (crops.empty() && kept.crops.empty() && !IsRegularFile(path)) return true;
  if (!MakeWorldFolder(s, error)) return false;
  static const std::vector<CropDef> kNone;
  const std::vector<CropDef>& defs = s.app.creatureDefs != nullptr ? s.app.creatureDefs->farming.crops : kNone;
  const std::string text = SaveCropsJson(crops, CropNameByIndex(defs), &kept);
  return StageFile(batch, path, text.data(), text.size(), error);
}

bool SaveBoats(SessionState& s, const std::vector<BoatRecord>& boats, SaveBatch& batch, std::string& error) {
  if (!s.save.boats) return true;
  const std::string text = WriteBoatsJson(boats, SessionItems(s));
  if (!MakeWorldFolder(s, error)) return false;
  const std::wstring path = s.world.folder + L"\\boats.json";
  if (!CopyBeforeFirstSave(path, s.saving.kept.copyBoatsBeforeSave, error)) return false;
  return StageFile(batch, path, text.data(), text.size(), error);
}

// The staged files of one save, in two parts. `bound` holds the hero file
// and every world file that items pass through between the hero and the
// world (the edits, world.json's slain uniques and cleared dungeons, the
// containers, the crops, the boats' cargo, players.json's bounties): they
// are written together or not at all, so a hero is never saved carrying
// what a world file that failed still holds, nor the world without what the
// hero took. `free` holds the files no item passes through (map.bin,
// agua.bin): each is written when it can be, whatever the others do.
struct StagedSave {
  SaveBatch bound;
  SaveBatch free;
  std::vector<std::string> failures;  // "<file>: <reason>", in the order met
  bool boundFailed = false;
};

void Stage(StagedSave& out, bool ok, const std::string& error, bool bound) {
  if (ok) return;
  out.failures.push_back(error);
  if (bound) out.boundFailed = true;
}

// Stages every file of the world folder; a file that fails does not stop
// the others.
void StageWorldFiles(SessionState& s, StagedSave& out) {
  const WorldSnapshot snapshot = SnapshotWorld(s);
  const std::wstring& folder = s.world.folder;
  std::string error;
  if (!MakeWorldFolder(s, error)) {
    Stage(out, false, error, true);
    return;
  }
  Stage(out, SaveMap(s, out.free, error), error, false);
  const std::size_t before = out.failures.size();
  SaveWorld(folder, snapshot.info, s.world.world->edits.log, out.failures, &s.saving.damagedRegions, &out.bound);
  if (out.failures.size() != before) out.boundFailed = true;
  Stage(out, SaveFurniture(s, out.bound, error), error, true);
  Stage(out, SaveWaterState(s, out.free, error), error, false);
  Stage(out, SaveCrops(s, out.bound, error), error, true);
  Stage(out, SaveBoats(s, snapshot.boats, out.bound, error), error, true);
  if (s.save.players) Stage(out, SavePlayersJson(folder, s.heroName, snapshot.player, error, &out.bound), error, true);
}

std::string JoinFailures(const std::vector<std::string>& failures) {
  std::string out;
  for (const std::string& f : failures) out += (out.empty() ? "" : "; ") + f;
  return out;
}

void Notice(SessionState& s, const std::string& text, float seconds) {
  s.statusText = text;
  s.statusTimer = seconds;
}

}  // namespace

Hero SnapshotHero(const SessionState& s) {
  // The hero as loaded is the base: his looks, the stacks carried aside,
  // the entries of unknown items and what the session keeps in the record
  // as it plays (foods eaten, the guide, achievements, the title).
  Hero hero = s.saving.hero;
  hero.name = s.heroName;
  // A race the loaded mods do not know is kept as the file had it.
  const CreatureDefs* defs = s.app.creatureDefs;
  if (defs != nullptr && s.saving.raceIndex < defs->raceTypes.size() &&
      !defs->raceTypes[s.saving.raceIndex].id.empty()) {
    hero.race = defs->raceTypes[s.saving.raceIndex].id;
  }
  hero.inventory = s.inventory;
  // Work the saved bag must already hold (the open forge's voxels in its
  // weapon) goes into the copy, never into the live bag.
  WriteOpenSculpt(s, hero.inventory);
  const ItemRegistry& items = SessionItems(s);
  CarryStack(hero, s.inventoryScreen.heldStack, items);
  for (const StallListing& offer : s.stall.stallListings) CarryStack(hero, offer.stack, items);
  hero.level = s.experience.level;
  hero.xp = s.experience.xp;
  hero.skills = SavedSkills(s);
  hero.biomes = SavedBiomes(s);
  hero.journal = s.counters.values;
  hero.quests = SavedQuests(s);
  const uint8_t difficulty = s.saving.difficulty;
  hero.difficulty = kDifficultyKeys[difficulty < 5 ? difficulty : 0];
  hero.fallen = s.flags.heroFallen;
  // The pet in play, else the hero file's until the session takes it.
  const HeroPet live = SavedPetOf(s.pets.pet);
  if (live.hasPet) hero.pet = live;
  if (!hero.pet.hasPet) hero.pet = HeroPet{};
  return hero;
}

WorldSnapshot SnapshotWorld(const SessionState& s) {
  WorldSnapshot out;
  out.info = s.world.info;
  out.info.timeOfDay = s.clock.hours;
  out.info.day = s.clock.day;
  out.info.uniquesSlain = s.uniques.tracker.defeats;
  out.info.dungeonsCleared.clear();
  for (const auto& [key, rooms] : s.dungeons.tracker.cleared) out.info.dungeonsCleared.push_back({key, rooms});
  // The generator version stays what the world was made with: a world of
  // an older generator must go on being shown as one.
  out.info.playSeconds = s.saving.playSecondsAtStart + s.time.sessionSeconds;
  PlayerWorldState& p = out.player;
  p = s.saving.player;
  const Vector3 at = HeroPlaceToSave(s);
  p.position[0] = at.x;
  p.position[1] = at.y;
  p.position[2] = at.z;
  p.yaw = s.view.camera.yaw;
  p.pitch = s.view.camera.pitch;
  p.hasBed = s.respawn.hasBed;
  const Vector3i bed = p.hasBed ? s.respawn.bedCell : Vector3i{};
  p.bed[0] = bed.x;
  p.bed[1] = bed.y;
  p.bed[2] = bed.z;
  // The vehicles in play the game does not drive, with their holds, then
  // the saved ones still waiting or kept aside.
  const SessionVehicles& v = s.vehicles;
  // The vehicle the hero sits in keeps his name: he comes back seated.
  const VehicleRider rider{s.heroName, v.riding, v.seat};
  if (s.world.world) CollectVehicleRecords(v.system, v.net, *s.world.world, v.saved, out.boats, rider);
  return out;
}

bool HeroSaveAllowed(const SessionState& s) {
  // Without a folder for heroes nothing is written, whatever the flags say.
  return s.save.hero && !s.charactersFolder.empty();
}

bool WorldSaveAllowed(const SessionState& s) {
  // A session without a world folder (the test world) has nowhere to save
  // it, and a LAN guest's world is its host's.
  return s.save.world && !s.world.folder.empty() && s.world.world != nullptr && !s.flags.isLanGuest;
}

void LogSaveTargets(const SessionState& s) {
  const bool hero = HeroSaveAllowed(s);
  const bool world = s.save.world && !s.world.folder.empty() && s.world.world != nullptr;
  if (!hero && !world) return;
  Log("Partida: se guardará %s%s%s", hero ? "el personaje" : "", hero && world ? " y " : "",
      world ? ("el mundo en " + NativePath(s.world.folder)).c_str() : "");
}

bool SaveGame(SessionState& s, const std::string& reason) {
  const bool heroFile = HeroSaveAllowed(s);
  const bool worldFiles = WorldSaveAllowed(s);
  if (!heroFile && !worldFiles) {
    Log("Guardar: %s", reason.c_str());
    return true;
  }

  StagedSave staged;
  std::string error;
  if (heroFile) {
    const Hero snapshot = SnapshotHero(s);
    Stage(staged, SaveHero(s.charactersFolder, snapshot, SessionItems(s), error, &staged.bound), error, true);
  }
  if (worldFiles) StageWorldFiles(s, staged);
  const bool heroWritten = heroFile && !staged.boundFailed;
  if (staged.boundFailed) {
    DiscardSaveBatch(staged.bound);
    Log("Guardar: el personaje y los archivos del mundo con objetos se quedan como en el guardado anterior");
  }
  SaveBatch all;
  JoinSaveBatch(all, staged.bound);
  JoinSaveBatch(all, staged.free);
  // The journal lives with the world when there is one, else with the hero.
  const std::wstring& journalFolder = worldFiles ? s.world.folder : s.charactersFolder;
  const bool committed = CommitSaveBatch(all, journalFolder, error);
  if (!committed) staged.failures.push_back(error);
  if (heroWritten && committed) {
    s.saving.hero.copyFileBeforeSave = false;
    SaveGuestMap(s);
  }
  if (!staged.failures.empty()) {
    const std::string text = "No se pudo guardar: " + JoinFailures(staged.failures);
    Log("%s", text.c_str());
    Notice(s, text, kNoticeFailureSeconds);
    s.saving.failure = text;
    return false;
  }
  s.saving.failure.clear();
  // Said only now, with every file in its place.
  Log("Guardar: %s", reason.c_str());
  Notice(s, reason, kNoticeSuccessSeconds);
  return true;
}

std::function<void()> MakeSaveOnBackground(SessionState& s) {
  return [&s] {
    Log("Segundo plano: la actividad se pausa");
    if (!s.flags.noSave) SaveGame(s, kSaveReasonBackground);
  };
}

}  // namespace game
