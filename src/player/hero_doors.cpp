/*
 * Fills the session's two hero callbacks, one that picks the hero to play and one that sums up a
 * named hero. Both read the hero files anew on every call, against the item registry of the
 * context they are given.
 */
#include "player/hero_doors.h"

#include "content/items/item_content.h"
#include "player/hero.h"
#include "player/hero_list.h"

namespace game {

namespace {

// The empty registry is static because the function returns a reference that must outlive the
// call.
const ItemRegistry& ItemsOf(const AppContext& app) {
  static const ItemRegistry kNone;
  return app.itemContent != nullptr ? app.itemContent->items : kNone;
}

}  // namespace

void FillHeroDoors(SessionDoors& doors) {
  doors.firstHeroName = [](const std::wstring& charactersFolder, AppContext& app) {
    return FirstHeroName(ListHeroes(charactersFolder, ItemsOf(app)));
  };
  doors.loadHero = [](const std::wstring& charactersFolder, const std::string& name, AppContext& app) {
    HeroSummary summary;
    Hero hero;
    std::vector<std::string> problems;
    std::string error;
    if (LoadHero(charactersFolder, name, ItemsOf(app), hero, problems, error) != LoadResult::Loaded) return summary;
    summary.loaded = true;
    summary.name = hero.name.empty() ? name : hero.name;
    summary.level = static_cast<uint32_t>(hero.level);
    summary.fallenInHardcore = hero.fallen;
    return summary;
  };
}

}  // namespace game
