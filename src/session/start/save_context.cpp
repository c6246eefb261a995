/*
 * Gathers in one SaveContext what a save of the hero and the world needs. Many entries are
 * addresses inside the SessionState, so a later save sees the values of that moment without a
 * rebuild; flags, names and folders are copied and stay as they were when the context was built.
 * The session must therefore keep its address for as long as the context is used.
 */
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/log.h"
#include "core/paths.h"
#include "session/session_state.h"
#include "session/start/session_start.h"

namespace game {

namespace {

// LoadSessionHero clears s.save.hero when the hero file is refused, so heroSaveAllowed comes out
// false and the new hero is not written over that file.
void PointAtTheHero(SessionState& s, SaveContext& c) {
  SessionSaving& saving = s.saving;
  Hero& hero = saving.hero;
  // Without a folder for heroes nothing is written, whatever the flags say.
  c.heroSaveAllowed = s.save.hero && !s.charactersFolder.empty();
  c.heroName = s.heroName;
  c.creatureTypes = s.app.creatureDefs != nullptr ? &s.app.creatureDefs->raceTypes : nullptr;
  // A copied index into the race list set just above, so TakeProgress has to choose the race
  // before the context is built.
  c.raceTypeIndex = saving.raceIndex;
  c.loadedHero = &hero;
  c.liveInventory = &s.inventory;
  c.itemRegistry = s.app.itemContent != nullptr ? &s.app.itemContent->items : nullptr;
  c.heldStack = &s.inventoryScreen.heldStack;
  // Reads the stall's offers when it is called, not now, and appends to what the caller already
  // has in the list.
  c.stallStacks = [&s](std::vector<ItemStack>& out) {
    for (const StallListing& offer : s.stall.stallListings) out.push_back(offer.stack);
  };
  c.unfinishedWork = [&s](Inventory& bag) { WriteOpenSculpt(s, bag); };
  c.level = &s.experience.level;
  c.xp = &s.experience.xp;
  c.skillRanks = &s.heroStats.skillRanks;
  c.skillTrees = s.app.creatureDefs != nullptr ? &s.app.creatureDefs->skillTrees : nullptr;
  // Trees the mods no longer have go back as they came.
  c.keptSkills = &saving.unknownSkills;
  // One bit per biome id, so id 3 adds the value 8; keys that match no known biome are kept as
  // text beside it.
  c.biomeMask = &saving.discoveredBiomes;
  c.keptBiomes = &saving.unlistedBiomes;
  c.eatenIds = &hero.eaten;
  c.journalCounters = &s.counters.values;
  c.guideDone = &hero.guide.done;
  c.guideHidden = &hero.guide.hidden;
  c.achievementIds = &hero.achievements;
  c.heroTitle = &hero.title;
  c.liveErrands = &saving.errands;
  c.difficultyIndex = &saving.difficulty;
  c.heroFallen = &s.flags.heroFallen;
  c.storedPet = &hero.pet;
  c.livePet = &s.pets.saved;
  c.charactersFolder = s.charactersFolder;
}

void PointAtTheWorld(SessionState& s, SaveContext& c) {
  SessionSaving& saving = s.saving;
  // A session without a world folder (the test world) has nowhere to save it.
  c.worldSaveAllowed = s.save.world && !s.world.folder.empty() && s.world.world != nullptr;
  c.furnitureSaveAllowed = s.save.furniture;
  c.cropsSaveAllowed = s.save.crops;
  c.boatsSaveAllowed = s.save.boats;
  c.mapSaveAllowed = saving.mapSaveAllowed;
  c.lanGuest = s.flags.isLanGuest;
  c.worldMap = &saving.map;
  c.worldInfo = &s.world.info;
  c.clearedDungeons = &s.dungeons.tracker.cleared;
  c.slainUniques = &s.uniques.tracker.defeats;
  c.sessionClock = &s.clock;
  c.secondsPlayed = &saving.secondsPlayed;
  c.playerPosition = saving.position;
  c.playerView = saving.view;
  c.discoveredKeys = &saving.player.discovered;
  c.bedSet = &saving.player.hasBed;
  c.bedBlock = saving.player.bed;
  c.liveBounties = &saving.player.bounties;
  c.worldFolder = s.world.folder;
  // Without a world these three stay as the fresh context left them. They point into the World
  // object itself, so replacing it calls for a new context.
  if (World* world = s.world.world.get()) {
    c.edits = &world->edits.log;
    c.objects = &world->placed.objects;
    c.crops = &world->placed.crops;
  }
  c.water = &s.world.water;
  c.cropDefs = s.app.creatureDefs != nullptr ? &s.app.creatureDefs->farming.crops : nullptr;
  c.boatSources.keptAside = &saving.boats;
  c.kept = &saving.kept;
  c.damagedRegions = &saving.damagedRegions;
  c.noticeText = &s.statusText;
  c.noticeSeconds = &s.statusTimer;
}

}  // namespace

void BuildSaveContext(SessionState& s) {
  SaveContext& c = s.saving.context;
  // Starting from an empty context keeps no address of an earlier build where a step below sets
  // nothing.
  c = SaveContext{};
  PointAtTheHero(s, c);
  PointAtTheWorld(s, c);
  s.saving.contextBuilt = true;
  if (!c.heroSaveAllowed && !c.worldSaveAllowed) return;
  // With both allowed the text reads "el personaje y el mundo en" and the folder. The temporary
  // string behind c_str() lives until the call to Log ends.
  Log("Partida: se guardará %s%s%s", c.heroSaveAllowed ? "el personaje" : "",
      c.heroSaveAllowed && c.worldSaveAllowed ? " y " : "",
      c.worldSaveAllowed ? ("el mundo en " + WideToUtf8(c.worldFolder)).c_str() : "");
}

}  // namespace game
