#include <algorithm>
#include <string>
#include <vector>

#include "app/shell.h"
#include "economy/errands.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/progression.h"
#include "content/items/item_content.h"
#include "core/log.h"
#include "player/death.h"
#include "player/hero.h"
#include "player/inventory.h"
#include "player/player_rules.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "world/terrain_names.h"
#include "session/session_content.h"

namespace game {

namespace {

// The stacks the hero carried aside when he was saved (the one in hand, the
// stall's) go back into his bags; what still finds no room stays with him
// and is saved again.
void GiveBackHeldStacks(SessionState& s) {
  Hero& hero = s.saving.hero;
  std::vector<ItemStack> left;
  for (const ItemStack& stack : hero.held) {
    const uint32_t rest = AddStack(s.inventory, stack, SessionItems(s));
    if (rest == 0) continue;
    left.push_back(stack);
    left.back().count = static_cast<uint16_t>(rest);
  }
  hero.held = std::move(left);
}

// Reads the hero file; false when the session plays a new hero instead.
bool LoadSessionHero(SessionState& s, std::vector<std::string>& repairs) {
  if (s.flags.noSave || s.charactersFolder.empty()) return false;
  Hero read;
  std::string error;
  switch (LoadHero(s.charactersFolder, s.heroName, SessionItems(s), read, repairs, error)) {
    case LoadResult::Loaded:
      s.saving.hero = std::move(read);
      s.inventory = s.saving.hero.inventory;
      UpdateCarryCapacity(s.inventory, SessionItems(s));
      GiveBackHeldStacks(s);
      Log("Partida: personaje «%s» leído, nivel %d", s.heroName.c_str(), s.saving.hero.level);
      return true;
    case LoadResult::Refused:
      // Which hero could not be opened, and why: the player who picked him
      // must not take the new one for him.
      s.problems.push_back("Personaje: no se pudo abrir «" + s.heroName + "»: " + error +
                           ". No se guardará encima; empiezas con el kit inicial");
      s.save.hero = false;
      return false;
    case LoadResult::NoFile:
      break;
  }
  return false;
}

void GiveStartingKit(SessionState& s) {
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (mods.empty()) return;
  LoadStartingKit(StartingKitPath(mods), SessionItems(s), s.inventory, s.problems);
}

// The hero's progress in the session's own forms.
void TakeProgress(SessionState& s) {
  SessionSaving& saving = s.saving;
  const Hero& hero = saving.hero;
  LevelAndXp progress{hero.level, hero.xp};
  if (s.app.creatureDefs != nullptr) ClampLevelAndXp(progress, s.app.creatureDefs->progression);
  s.experience = HeroExperience{};
  s.experience.level = progress.level;
  s.experience.xp = progress.xp;
  s.counters = PlayerCounters{};
  s.counters.values = hero.journal;
  for (const std::string& key : hero.biomes) {
    uint8_t id = 0;
    if (BiomeIdFromKey(key, &id) && id < kBiomeCount) {
      saving.discoveredBiomes |= uint64_t{1} << id;
    } else {
      saving.unlistedBiomes.push_back(key);
    }
  }
  for (const HeroQuest& q : hero.quests) {
    AcceptedErrand e;
    e.kind = ErrandKindOfWord(q.kind);
    e.target = q.target;
    e.name = q.name;
    e.count = q.count;
    e.level = static_cast<uint32_t>(std::max(q.level, 0));
    e.copper = q.copper;
    e.xp = q.xp;
    e.base = q.base;
    e.day = q.day;
    saving.errands.push_back(std::move(e));
  }
  ParseDifficulty(hero.difficulty, saving.difficulty);
  s.flags.heroFallen = hero.fallen;
  // The body that draws the hero: his race's, a human's when the mods lack it.
  saving.raceIndex = 0;
  if (s.app.creatureDefs != nullptr) {
    const std::vector<CreatureType>& races = s.app.creatureDefs->raceTypes;
    for (uint32_t i = 0; i < races.size(); ++i) {
      if (races[i].id == "human") saving.raceIndex = i;
    }
    for (uint32_t i = 0; i < races.size(); ++i) {
      if (!hero.race.empty() && races[i].id == hero.race) saving.raceIndex = i;
    }
  }
}

}  // namespace

// With --no-save the hero file is never read: the session plays a new hero.
// A hero file that cannot be read is reported and left as it is.
void StartHero(SessionState& s) {
  s.heroName = s.start.heroName.empty() ? std::string("Jugador") : s.start.heroName;
  const std::wstring base = s.app.shell ? s.app.shell->baseFolder : std::wstring();
  // Without a base folder there is nowhere to keep heroes.
  s.charactersFolder = base.empty() ? std::wstring() : CharactersFolder(base);
  s.flags.isLanGuest = s.start.mode == StartMode::Join;
  s.flags.noSave = s.app.noSave;
  s.save.hero = s.app.server == nullptr && !s.flags.noSave;

  s.saving.hero = Hero{};
  s.saving.hero.name = s.heroName;
  s.inventory = Inventory{};
  std::vector<std::string> repairs;
  if (!LoadSessionHero(s, repairs)) {
    s.saving.hero = Hero{};
    s.saving.hero.name = s.heroName;
    GiveStartingKit(s);
  }
  s.problems.insert(s.problems.end(), repairs.begin(), repairs.end());
  TakeProgress(s);
  LoadSessionStickers(s);
}

}  // namespace game
