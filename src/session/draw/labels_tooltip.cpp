// The tooltip of the item under the pointer on the inventory screen: its
// name in its rarity's or upgrade's colour, then what its affixes, its
// equipment values, its food, its set, its mana, its mining and its
// equip hint say.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "content/items/item_content.h"
#include "content/items/mining.h"
#include "content/items/rarity_rolls.h"
#include "content/items/tooltips.h"
#include "core/translation.h"
#include "economy/money.h"
#include "session/draw/labels.h"
#include "session/session_state.h"
#include "session/support/item_slots.h"

namespace game {

namespace {

constexpr uint32_t kTooltipBox = 0xEB0E0A08u;
constexpr uint32_t kTooltipFrame = 0xE6988878u;
constexpr uint32_t kTooltipHintColour = 0xFFAFA096u;
// Used for the lines between the affixes and the equip hint: equipment values, food, set, mana,
// mining and hardness.
constexpr uint32_t kLineColour = 0xFF8CDC8Cu;

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

// Builds the tooltip as plain data and draws nothing. The order of the pushes is part of the
// result: DrawItemTooltip colours lines by position, the first affixLines of them as affixes and
// the last as the hint when equipHint is set. in.def and in.stack must not be null; a null sets,
// inventory, items or grades only leaves out the lines that need it.
ItemTooltip DescribeItemTooltip(const ItemTooltipInputs& in) {
  const ItemDef& def = *in.def;
  const ItemStack& stack = *in.stack;
  ItemTooltip t;
  if (in.rarity != nullptr) {
    if (stack.rarity != 0) t.lines.push_back(RarityName(*in.rarity, stack.rarity));
    for (const std::string& a : DescribeAffixes(*in.rarity, def, stack)) t.lines.push_back("  " + a);
  }
  // Counted before anything else is pushed, so it covers the rarity name and the affixes: a rare
  // stack with three affix lines gives 4. A line added above this point would be drawn in the
  // rarity's colour.
  t.affixLines = t.lines.size();
  if (in.rarity != nullptr && in.sets != nullptr) {
    Append(t.lines, DescribeEquipment(def, stack.level, *in.sets, *in.rarity, stack));
  }
  Append(t.lines, DescribeFood(def));
  if (!def.setId.empty() && in.sets != nullptr && in.inventory != nullptr && in.items != nullptr) {
    for (const EquipmentSet& set : *in.sets) {
      if (set.id != def.setId) continue;
      // Its own key: "Llevas 2 de 5" reads like money carried to the translation table.
      const std::string worn = std::to_string(CountEquippedSetPieces(*in.inventory, *in.items, set.id));
      const std::string total = std::to_string(set.pieces);
      // The views point into worn and total, so both strings have to stay alive until TranslateKey
      // returns.
      const std::string_view args[2] = {worn, total};
      t.lines.push_back(TranslateKey("@piezas:Llevas {0} de {1}", args, 2));
    }
  }
  char text[128];
  // One positive cost is enough to show both: costs of 0 and 12 read "0 (clic) / 12 (cargado)".
  if (def.manaCost > 0.0f || def.secondaryManaCost > 0.0f) {
    std::snprintf(text, sizeof(text), "Maná: %.0f (clic) / %.0f (cargado)", static_cast<double>(def.manaCost),
                  static_cast<double>(def.secondaryManaCost));
    t.lines.push_back(text);
  }
  if (def.IsTool() && def.grade != 0) t.lines.push_back(std::string("Pica hasta el grado ") + GradeNumeral(def.grade));
  // An area of 1 is the single block and gets no line; 3 reads "3x3".
  if (def.IsTool() && def.area > 1) {
    t.lines.push_back("Rompe en área " + std::to_string(def.area) + "x" + std::to_string(def.area) + " lo suyo");
  }
  if (def.IsTool() && def.chain != 0) {
    t.lines.push_back("Se lleva la veta o el árbol entero (hasta " + std::to_string(def.chain) + " bloques)");
  }
  // placesBlock indexes the grade table, and 0 means the item places no block. A block of grade 0
  // gets no hardness line either.
  if (in.grades != nullptr && def.placesBlock != 0 && (*in.grades)[def.placesBlock] != 0) {
    t.lines.push_back(std::string("Dureza: grado ") + GradeNumeral((*in.grades)[def.placesBlock]));
  }
  t.equipHint = def.IsEquipment();
  // Must stay the last push, because the drawing finds the hint as the final line.
  if (t.equipHint) t.lines.push_back(in.onEquipment ? "Mayús+clic: quitárselo" : "Mayús+clic: ponérselo");
  t.title = ItemNameWithLevel(&def, stack.level);
  t.titleColour = stack.level != 0 ? UpgradeLevelColour(stack.level) : 0xFFFFFFFFu;
  // Rarity overrides the upgrade colour set just above, so the level's colour shows only on stacks
  // of rarity 0, and white only when the level is 0 too.
  if (stack.rarity != 0) t.titleColour = RarityUiColour(in.rarity, stack.rarity);
  t.lineColour = RarityUiColour(in.rarity, std::max<uint32_t>(1, stack.rarity));
  return t;
}

void DrawItemTooltip(const HudFrame& f, const ItemTooltip& t) {
  if (f.batch == nullptr) return;
  UiBatch& batch = *f.batch;
  float width = batch.MeasureText(t.title.c_str(), 1.0f);
  for (const std::string& line : t.lines) width = std::max(width, batch.MeasureText(line.c_str(), 1.0f));
  width += 16.0f;
  // The extra line is the title: three lines at a line height of 16 make 4 * 16 + 8 = 72. The
  // bottom edge then lies 14 above the pointer.
  const float height = static_cast<float>(t.lines.size() + 1) * f.lineHeight + 8.0f;
  const float x = f.mouseX + 10.0f, y = f.mouseY - height - 14.0f;
  batch.FillRect(kTooltipBox, x, y, width, height);
  batch.DrawFrame(kTooltipFrame, x, y, width, height, 1.0f);
  batch.DrawTextShadowed(t.title.c_str(), t.titleColour, x + 8.0f, y + 4.0f, 1.0f);
  for (size_t i = 0; i < t.lines.size(); ++i) {
    uint32_t colour = kLineColour;
    if (i < t.affixLines) colour = t.lineColour;
    // Tested after the affix colour so that the hint wins on the last line.
    if (t.equipHint && i + 1 == t.lines.size()) colour = kTooltipHintColour;
    batch.DrawTextShadowed(t.lines[i].c_str(), colour, x + 8.0f, y + 4.0f + static_cast<float>(i + 1) * f.lineHeight,
                           1.0f);
  }
}

void DrawSessionTooltip(SessionState& s, const HudFrame& f) {
  if (s.app.itemContent == nullptr || !s.inventoryScreen.heldStack.IsEmpty()) return;
  const int32_t slot = HudPanelHitTest(f.layout, f.mouseX, f.mouseY);
  const int32_t worn = EquipmentSlotAt(f.layout.gridY, f.layout.equipX, f.mouseX, f.mouseY);
  const ItemStack* stack = nullptr;
  // A slot of 0 or more rules out the worn equipment, even when it lies past the end of the bag's
  // array; equipment is looked up only when the panel test gives a negative slot.
  if (slot >= 0 && static_cast<size_t>(slot) < std::size(s.inventory.slots)) {
    stack = &s.inventory.slots[slot];
  } else if (slot < 0 && worn >= 0 && static_cast<size_t>(worn) < std::size(s.inventory.equipment)) {
    stack = &s.inventory.equipment[worn];
  }
  if (stack == nullptr || stack->IsEmpty()) return;
  const ItemContent& content = *s.app.itemContent;
  const ItemDef* def = content.items.Get(stack->id);
  if (def == nullptr) return;
  ItemTooltipInputs in;
  in.def = def;
  in.stack = stack;
  // With a stack found, a negative slot can only mean it came from the worn equipment, which turns
  // the hint into the one for taking it off.
  in.onEquipment = slot < 0;
  in.items = &content.items;
  in.rarity = &content.rarity;
  in.sets = &s.equipmentSets;
  in.inventory = &s.inventory;
  in.grades = &s.hand.miningRules.grades;
  DrawItemTooltip(f, DescribeItemTooltip(in));
}

}  // namespace game
