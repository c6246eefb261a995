/*
 * Fills the item content by calling one loader per file or folder, all reporting to the same
 * problem list. One entry point fills what the whole run keeps, ending with furniture registered
 * into the items and recipes already loaded; the other fills a session's rules from a finished
 * item registry.
 */
#include "content/items/item_content.h"

namespace game {

void LoadItemContent(const std::wstring& modsFolder, ItemContent& content, data::ProblemList& problems,
                     const TranslateFn& translate) {
  LoadItems(content.items, modsFolder + L"\\items", problems);
  LoadRarityRules(modsFolder + L"\\equipment\\rarity.json", content.rarity, problems);
  // The registry holds a plain pointer into `content`, so a copied or moved ItemContent would
  // still point at the old object's rarity.
  content.items.rarityRules = &content.rarity;
  LoadRecipes(content.recipes, modsFolder + L"\\recipes", content.items, problems);
  LoadFurniture(content.furniture, modsFolder + L"\\furniture", problems);
  FurnitureRegistration reg;
  reg.catalog = &content.furniture;
  reg.items = &content.items;
  reg.problems = &problems;
  reg.recipes = &content.recipes;
  reg.translate = translate;
  RegisterFurnitureItems(reg);
}

void LoadSessionItemRules(const std::wstring& modsFolder, const ItemRegistry& items, SessionItemRules& rules,
                          data::ProblemList& problems) {
  LoadEquipmentSets(modsFolder + L"\\equipment\\sets.json", rules.sets, problems);
  LoadMiningRules(modsFolder + L"\\world\\mining.json", rules.mining, problems);
  LoadChestLoot(rules.chestLoot, modsFolder + L"\\world\\chest_loot.json", items, problems);
  LoadDungeonLoot(rules.dungeonLoot, modsFolder + L"\\world\\dungeon_loot.json", items, problems);
}

}  // namespace game
