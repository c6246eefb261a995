/*
 * Loads each hero file in full, keeps a summary of it and sorts the summaries, so a file that
 * fails to load still gets an entry. The other functions work on that list: its front names the
 * hero to play, and the two notices test an index before play, each for its own reason to refuse.
 */
#include "player/hero_list.h"

#include <algorithm>

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/set_aside.h"

namespace game {

std::vector<HeroEntry> ListHeroes(const std::wstring& charactersFolder, const ItemRegistry& items) {
  std::vector<HeroEntry> list;
  if (!IsDirectory(charactersFolder)) return list;
  // A folder under a hero file's name is listed too: its hero is shown as
  // damaged rather than missing.
  std::vector<std::wstring> paths = ListFiles(charactersFolder, L"*.json");
  for (const std::wstring& folder : ListSubdirectories(charactersFolder)) {
    if (LeafNameUtf8(folder).ends_with(".json")) paths.push_back(folder);
  }
  for (const std::wstring& path : paths) {
    std::string stem = LeafNameUtf8(path);
    // The size test keeps a file called just ".json" from ending up with an empty name.
    if (stem.size() > 5 && stem.ends_with(".json")) stem.resize(stem.size() - 5);
    // Made anew for each file: a refused load leaves the hero untouched, so a shared one would
    // show the previous hero's data under this name.
    Hero hero;
    std::vector<std::string> problems;
    HeroEntry e;
    e.loadResult = LoadHero(charactersFolder, stem, items, hero, problems, e.loadError);
    e.name = e.loadResult == LoadResult::Loaded && !hero.name.empty() ? hero.name : stem;
    e.race = hero.race;
    e.hairColor = hero.hairColor;
    e.appearance = hero.appearance;
    e.level = hero.level;
    e.xp = hero.xp;
    for (const ItemStack& s : hero.inventory.slots) e.itemCount += s.IsEmpty() ? 0 : 1;
    for (const ItemStack& s : hero.inventory.equipment) e.itemCount += s.IsEmpty() ? 0 : 1;
    e.biomeCount = static_cast<uint32_t>(hero.biomes.size());
    e.lastSaved = hero.lastSaved;
    e.difficulty = hero.difficulty;
    e.fallen = hero.fallen;
    list.push_back(std::move(e));
  }
  // The text form of lastSaved runs from year to minute, so comparing strings compares times.
  // Equal times keep the order in which the paths were gathered.
  std::stable_sort(list.begin(), list.end(), [](const HeroEntry& a, const HeroEntry& b) {
    const bool aLoaded = a.loadResult == LoadResult::Loaded, bLoaded = b.loadResult == LoadResult::Loaded;
    if (aLoaded != bLoaded) return aLoaded;
    return a.lastSaved > b.lastSaved;
  });
  return list;
}

std::string FirstHeroName(const std::vector<HeroEntry>& list) { return list.empty() ? "Jugador" : list.front().name; }

bool HeroFallenNotice(const std::vector<HeroEntry>& list, std::string& notice, float& noticeSeconds, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[index].fallen) return true;
  notice = "«" + list[index].name + "» cayó en hardcore: ya no se puede jugar";
  noticeSeconds = 4.0f;
  return false;
}

bool HeroDamagedNotice(const std::vector<HeroEntry>& list, std::string& notice, float& noticeSeconds, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return true;
  // Only Refused blocks play; on every path that returns true the notice and its seconds stay as
  // they were.
  if (list[index].loadResult != LoadResult::Refused) return true;
  notice = "No se puede jugar con «" + list[index].name + "»: su archivo está dañado";
  noticeSeconds = 5.0f;
  return false;
}

}  // namespace game
