#include "session/support/save_game.h"

#include <algorithm>

#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "persist/water_file.h"
#include "persist/world_save.h"
#include "player/inventory.h"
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

void SnapshotSkills(const SaveContext& ctx, Hero& hero) {
  if (ctx.skillRanks != nullptr && ctx.skillTrees != nullptr) {
    for (const auto& [treeId, ranks] : *ctx.skillRanks) {
      const SkillTree* tree = nullptr;
      for (const SkillTree& t : *ctx.skillTrees) {
        if (t.race == treeId) tree = &t;
        if (tree != nullptr) break;
      }
      if (tree == nullptr) continue;
      HeroSkillTree saved;
      saved.tree = treeId;
      for (std::size_t i = 0; i < tree->nodes.size() && i < ranks.size(); ++i) {
        if (ranks[i] != 0) saved.ranks.push_back({tree->nodes[i].id, ranks[i]});
      }
      if (!saved.ranks.empty()) hero.skills.push_back(std::move(saved));
    }
  }
  if (ctx.keptSkills != nullptr) hero.skills.insert(hero.skills.end(), ctx.keptSkills->begin(), ctx.keptSkills->end());
}

void SnapshotQuests(const SaveContext& ctx, Hero& hero) {
  if (ctx.liveErrands == nullptr) return;
  for (const AcceptedErrand& e : *ctx.liveErrands) {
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
    hero.quests.push_back(std::move(q));
  }
}

// --- The steps of a save; each world step answers false with `error` set.

bool SaveGuestMap(const SaveContext& ctx) {
  if (!ctx.lanGuest || ctx.guestMapPath.empty() || ctx.worldMap == nullptr) return true;
  CreateDirectories(ParentDirectory(ctx.guestMapPath));
  const std::vector<uint8_t> bytes = WriteMapFile(*ctx.worldMap);
  std::string error;
  if (!ReplaceFileAtomically(ctx.guestMapPath, bytes.data(), bytes.size(), error)) {
    Log("LAN: no se pudo guardar el mapa del invitado: %s", error.c_str());
  }
  return true;
}

void UpdateWorldInfo(const SaveContext& ctx) {
  WorldInfo& info = *ctx.worldInfo;
  if (ctx.sessionClock != nullptr) {
    info.timeOfDay = ctx.sessionClock->hours;
    info.day = ctx.sessionClock->day;
  }
  if (ctx.slainUniques != nullptr) info.uniquesSlain = *ctx.slainUniques;
  if (ctx.clearedDungeons != nullptr) {
    info.dungeonsCleared.clear();
    for (const auto& [key, rooms] : *ctx.clearedDungeons) info.dungeonsCleared.push_back({key, rooms});
  }
  // The generator version stays what the world was made with: a world of
  // an older generator must go on being shown as one.
  if (ctx.secondsPlayed != nullptr) info.playSeconds = *ctx.secondsPlayed;
}

PlayerWorldState PlayerState(const SaveContext& ctx) {
  PlayerWorldState s;
  if (ctx.playerPosition != nullptr) {
    for (int i = 0; i < 3; ++i) s.position[i] = ctx.playerPosition[i];
  }
  if (ctx.playerView != nullptr) {
    s.yaw = ctx.playerView[0];
    s.pitch = ctx.playerView[1];
  }
  if (ctx.discoveredKeys != nullptr) s.discovered = *ctx.discoveredKeys;
  s.hasBed = ctx.bedSet != nullptr && *ctx.bedSet;
  if (s.hasBed && ctx.bedBlock != nullptr) {
    for (int i = 0; i < 3; ++i) s.bed[i] = ctx.bedBlock[i];
  }
  if (ctx.liveBounties != nullptr) s.bounties = *ctx.liveBounties;
  return s;
}

bool SaveMap(const SaveContext& ctx, std::string& error) {
  if (ctx.worldMap == nullptr) return true;
  if (!ctx.mapSaveAllowed) {
    Log("Guardar: map.bin no se escribe (el archivo dañado sigue en su sitio)");
    return true;
  }
  const std::vector<uint8_t> bytes = WriteMapFile(*ctx.worldMap);
  return ReplaceFileAtomically(ctx.worldFolder + L"\\map.bin", bytes.data(), bytes.size(), error);
}

bool MakeWorldFolder(const SaveContext& ctx, std::string& error) {
  if (CreateDirectories(ctx.worldFolder)) return true;
  error = "no se pudo crear " + WideToUtf8(ctx.worldFolder);
  return false;
}

// A file read with losses its records cannot carry is copied aside once,
// before the first save that writes it without them.
bool CopyBeforeFirstSave(const std::wstring& path, bool& pending, std::string& error) {
  if (!pending) return true;
  std::wstring copy;
  if (IsRegularFile(path) && !CopyAsideDated(path, path + L".copia-", L"", copy)) {
    error = "no se pudo copiar aparte " + WideToUtf8(path) + " antes de guardar encima";
    return false;
  }
  pending = false;
  return true;
}

bool SaveFurniture(const SaveContext& ctx, std::string& error) {
  if (!ctx.furnitureSaveAllowed || ctx.objects == nullptr) return true;
  const std::wstring path = ctx.worldFolder + L"\\furniture.json";
  const ObjectIndex& index = *ctx.objects;
  const bool keptAny = ctx.kept != nullptr && (!ctx.kept->furniture.empty() || !ctx.kept->containerItems.empty());
  if (index.byOrigin.empty() && index.containers.empty() && index.looted.empty() && !keptAny && !IsRegularFile(path)) {
    return true;
  }
  if (!MakeWorldFolder(ctx, error)) return false;
  if (ctx.kept != nullptr && !CopyBeforeFirstSave(path, ctx.kept->copyFurnitureBeforeSave, error)) return false;
  const ItemRegistry empty;
  const std::string text = SaveFurnitureJson(index, ctx.itemRegistry ? *ctx.itemRegistry : empty, ctx.kept);
  return ReplaceFileAtomically(path, text.data(), text.size(), error);
}

bool SaveWaterState(const SaveContext& ctx, std::string& error) {
  if (ctx.water == nullptr) return true;
  if (ctx.water->damagedFileKept) {
    // The water file that could not be read is still there: leave it, and
    // only the water state waits; everything else is still saved.
    Log("Guardar: agua.bin no se escribe (el archivo que no se pudo leer sigue en su sitio)");
    return true;
  }
  return SaveWater(*ctx.water, ctx.worldFolder + L"\\agua.bin", error);
}

bool SaveCrops(const SaveContext& ctx, std::string& error) {
  if (!ctx.cropsSaveAllowed || ctx.crops == nullptr) return true;
  const std::wstring path = ctx.worldFolder + L"\\crops.json";
  const bool keptAny = ctx.kept != nullptr && !ctx.kept->crops.empty();
  if (ctx.crops->empty() && !keptAny && !IsRegularFile(path)) return true;
  if (!MakeWorldFolder(ctx, error)) return false;
  const std::vector<CropDef> none;
  const std::string text = SaveCropsJson(*ctx.crops, CropNameByIndex(ctx.cropDefs ? *ctx.cropDefs : none), ctx.kept);
  return ReplaceFileAtomically(path, text.data(), text.size(), error);
}

bool SaveBoats(const SaveContext& ctx, std::string& error) {
  if (!ctx.boatsSaveAllowed) return true;
  std::vector<BoatRecord> boats;
  CollectSaveRecords(boats, ctx.boatSources, ctx.objects);
  const ItemRegistry empty;
  const std::string text = WriteBoatsJson(boats, ctx.itemRegistry ? *ctx.itemRegistry : empty);
  if (!MakeWorldFolder(ctx, error)) return false;
  const std::wstring path = ctx.worldFolder + L"\\boats.json";
  if (ctx.kept != nullptr && !CopyBeforeFirstSave(path, ctx.kept->copyBoatsBeforeSave, error)) return false;
  return ReplaceFileAtomically(path, text.data(), text.size(), error);
}

// The world folder's files in order; false at the first that fails.
bool SaveWorldFiles(SaveContext& ctx, std::string& error) {
  if (ctx.worldInfo == nullptr || ctx.edits == nullptr) return true;
  UpdateWorldInfo(ctx);
  const PlayerWorldState player = PlayerState(ctx);
  return MakeWorldFolder(ctx, error) && SaveMap(ctx, error) &&
         SaveWorld(ctx.worldFolder, *ctx.worldInfo, *ctx.edits, error, ctx.damagedRegions) &&
         SaveFurniture(ctx, error) && SaveWaterState(ctx, error) && SaveCrops(ctx, error) && SaveBoats(ctx, error) &&
         SavePlayersJson(ctx.worldFolder, ctx.heroName, player, error);
}

void Notice(const SaveContext& ctx, const std::string& text, float seconds) {
  if (ctx.noticeText != nullptr) *ctx.noticeText = text;
  if (ctx.noticeSeconds != nullptr) *ctx.noticeSeconds = seconds;
}

}  // namespace

Hero BuildHeroSnapshot(const SaveContext& ctx) {
  Hero hero;
  hero.name = ctx.heroName;
  if (ctx.creatureTypes != nullptr && ctx.raceTypeIndex < ctx.creatureTypes->size()) {
    hero.race = (*ctx.creatureTypes)[ctx.raceTypeIndex].id;
  }
  if (ctx.loadedHero != nullptr) {
    // A race the loaded mods do not know is kept as the file had it.
    if (hero.race.empty()) hero.race = ctx.loadedHero->race;
    hero.hairColor = ctx.loadedHero->hairColor;
    hero.appearance = ctx.loadedHero->appearance;
    // Stacks carried aside that the session has not given back yet, and
    // the entries of items the mods no longer have.
    hero.held = ctx.loadedHero->held;
    hero.keptItems = ctx.loadedHero->keptItems;
    hero.copyFileBeforeSave = ctx.loadedHero->copyFileBeforeSave;
  }
  if (ctx.liveInventory != nullptr) hero.inventory = *ctx.liveInventory;
  if (ctx.unfinishedWork) ctx.unfinishedWork(hero.inventory);
  const ItemRegistry empty;
  const ItemRegistry& items = ctx.itemRegistry != nullptr ? *ctx.itemRegistry : empty;
  if (ctx.heldStack != nullptr) CarryStack(hero, *ctx.heldStack, items);
  if (ctx.stallStacks) {
    std::vector<ItemStack> stall;
    ctx.stallStacks(stall);
    for (const ItemStack& s : stall) CarryStack(hero, s, items);
  }
  if (ctx.level != nullptr) hero.level = *ctx.level;
  if (ctx.xp != nullptr) hero.xp = *ctx.xp;
  SnapshotSkills(ctx, hero);
  if (ctx.biomeMask != nullptr) {
    for (int i = 0; i < kBiomeCount; ++i) {
      if ((*ctx.biomeMask >> i) & 1u) hero.biomes.emplace_back(kBiomeTable[i].key);
    }
  }
  if (ctx.keptBiomes != nullptr) hero.biomes.insert(hero.biomes.end(), ctx.keptBiomes->begin(), ctx.keptBiomes->end());
  if (ctx.eatenIds != nullptr) hero.eaten = *ctx.eatenIds;
  if (ctx.journalCounters != nullptr) hero.journal = *ctx.journalCounters;
  if (ctx.achievementIds != nullptr) hero.achievements = *ctx.achievementIds;
  if (ctx.heroTitle != nullptr) hero.title = *ctx.heroTitle;
  if (ctx.guideDone != nullptr) hero.guide.done = *ctx.guideDone;
  if (ctx.guideHidden != nullptr) hero.guide.hidden = *ctx.guideHidden;
  SnapshotQuests(ctx, hero);
  const uint8_t difficulty = ctx.difficultyIndex != nullptr ? *ctx.difficultyIndex : 0;
  hero.difficulty = kDifficultyKeys[difficulty < 5 ? difficulty : 0];
  if (ctx.heroFallen != nullptr) hero.fallen = *ctx.heroFallen;
  if (ctx.livePet != nullptr && ctx.livePet->hasPet) {
    hero.pet = *ctx.livePet;
  } else if (ctx.storedPet != nullptr && ctx.storedPet->hasPet) {
    hero.pet = *ctx.storedPet;
  }
  return hero;
}

void CollectSaveRecords(std::vector<BoatRecord>& boats, const BoatSources& sources, const ObjectIndex* objects) {
  boats.clear();
  std::vector<LiveVehicleView> live;
  if (sources.liveVehicles) sources.liveVehicles(live);
  const std::size_t types = sources.vehicleTypes != nullptr ? sources.vehicleTypes->size() : 0;
  for (const LiveVehicleView& v : live) {
    if (v.aiDriven || v.definition >= types) continue;
    BoatRecord b;
    b.type = (*sources.vehicleTypes)[v.definition];
    b.x = v.x;
    b.y = v.y;
    b.z = v.z;
    b.yaw = v.yaw;
    if (sources.cargoByVehicle != nullptr && objects != nullptr) {
      const auto it = sources.cargoByVehicle->find(v.id);
      if (it != sources.cargoByVehicle->end()) {
        const uint32_t key = it->second;
        const auto c = objects->containers.find(
            MakeCellKey(static_cast<int32_t>(key & 0xFFFFFFu), 60000, static_cast<int32_t>(key >> 24)));
        if (c != objects->containers.end()) b.cargo = c->second;
      }
    }
    boats.push_back(std::move(b));
  }
  if (sources.keptAside != nullptr) boats.insert(boats.end(), sources.keptAside->begin(), sources.keptAside->end());
}

bool SaveGame(SaveContext& ctx, const std::string& reason) {
  Log("Guardar: %s", reason.c_str());
  const bool worldFiles = ctx.worldSaveAllowed && !ctx.lanGuest;
  if (!ctx.heroSaveAllowed && !worldFiles) return true;

  std::string error;
  bool failed = false;
  if (ctx.heroSaveAllowed) {
    const Hero snapshot = BuildHeroSnapshot(ctx);
    const ItemRegistry empty;
    if (SaveHero(ctx.charactersFolder, snapshot, ctx.itemRegistry ? *ctx.itemRegistry : empty, error)) {
      if (ctx.loadedHero != nullptr) ctx.loadedHero->copyFileBeforeSave = false;
      SaveGuestMap(ctx);
    } else {
      failed = true;
    }
  }
  if (worldFiles) {
    std::string worldError;
    if (!SaveWorldFiles(ctx, worldError)) {
      failed = true;
      error = worldError;
    }
  }
  if (failed) {
    const std::string text = "No se pudo guardar: " + error;
    Log("%s", text.c_str());
    Notice(ctx, text, kNoticeFailureSeconds);
    return false;
  }
  Notice(ctx, reason, kNoticeSuccessSeconds);
  return true;
}

std::function<void()> MakeSaveOnBackground(const bool& noSave, SaveContext& ctx) {
  return [&noSave, &ctx] {
    Log("Segundo plano: la actividad se pausa");
    if (!noSave) SaveGame(ctx, kSaveReasonBackground);
  };
}

}  // namespace game
