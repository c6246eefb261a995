#pragma once

// The shipped economy as a session reads it, once per program: the items
// and creatures it prices, the price rules and book, the merchants, the
// bounty and errand boards, the guide and the achievements. The economy's
// tests judge it and the economy's benchmarks run on it.

#include <string>
#include <vector>

#include "content/items/item_content.h"
#include "core/paths.h"
#include "economy/achievements.h"
#include "economy/errands.h"
#include "economy/guide.h"
#include "economy/hunts.h"
#include "economy/merchants.h"
#include "economy/prices.h"
#include "session/shipped_creatures.h"

namespace game::test {

struct ShippedEconomy {
  ItemContent content;
  SessionItemRules itemRules;
  CreatureDefs defs;
  PriceRules rules;
  PriceBook book;
  MerchantRules merchants;
  BountyRules bounties;
  QuestRules quests;
  GuideConfig guide;
  std::vector<Achievement> achievements;
  data::ProblemList contentProblems;  // the items' and creatures' files
  data::ProblemList problems;         // the economy's own files
  std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");

  ShippedEconomy() {
    LoadItemContent(mods, content, contentProblems);
    LoadSessionItemRules(mods, content.items, itemRules, contentProblems);
    LoadShippedCreatures(content.items, defs, contentProblems);
    LoadPriceRules(mods + L"\\economy\\prices.json", content.items, rules, problems);
    LoadMerchantRules(mods + L"\\economy\\merchants.json", content.items, merchants, problems);
    book.Build(content.items, content.recipes, rules, LowestLootLevels(defs.creatureTypes, content.items.Count()),
               itemRules.mining.grades);
    LoadBountyRules(mods + L"\\world\\bounties.json", content.items, bounties, problems);
    LoadQuestRules(mods + L"\\guide\\quests.json", content.items, quests, problems);
    LoadGuide(mods + L"\\guide\\guide.json", guide, problems);
    LoadAchievements(mods + L"\\guide\\achievements.json", achievements, problems);
  }
  bool IsItem(const std::string& id) const { return content.items.FindById(id) < content.items.Count(); }
  bool IsCreature(const std::string& id) const { return FindCreatureTypeIndex(defs.creatureTypes, id) >= 0; }
};

inline const ShippedEconomy& Economy() {
  static const ShippedEconomy* shipped = new ShippedEconomy();
  return *shipped;
}

}  // namespace game::test
