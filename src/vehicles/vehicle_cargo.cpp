/*
 * Sums up a hold as the two values its heap is drawn with: fill from the number of stacks, colour
 * from the item with the largest total.
 */
#include "vehicles/vehicle_cargo.h"

#include <algorithm>

#include "render/block_palette.h"

namespace game {

CargoLook LookOfCargo(const std::vector<ItemStack>& hold, const ItemRegistry& items) {
  CargoLook look;
  uint32_t stacks = 0;
  // Counts per item in the order the items were first met, so that a tie
  // goes to the first.
  std::vector<std::pair<uint16_t, uint32_t>> sums;
  for (const ItemStack& s : hold) {
    if (s.id == kNoItem || s.count == 0) continue;
    ++stacks;
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& p) { return p.first == s.id; });
    if (it == sums.end())
      sums.emplace_back(s.id, s.count);
    else
      it->second += s.count;
  }
  // Stack sizes don't matter here: nine stacks of a single item give 9 / 27, a third. A longer
  // hold stops at 1.
  look.fill = std::min(1.0f, static_cast<float>(stacks) / static_cast<float>(kVehicleHoldSlots));
  const std::pair<uint16_t, uint32_t>* most = nullptr;
  for (const auto& p : sums)
    if (most == nullptr || p.second > most->second) most = &p;
  const ItemDef* def = most != nullptr ? items.Get(most->first) : nullptr;
  // The fill is already set, so unknown goods still show a heap, in the plain colour.
  if (def == nullptr) return look;
  const PaletteEntry& c = kBlockPalette[def->color];
  auto byte = [](uint8_t hundredths) {
    return static_cast<uint32_t>(static_cast<float>(hundredths) / 100.0f * 255.0f);
  };
  // Palette channels are hundredths: 50 becomes 127, the fraction dropped.
  look.colour = byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | 0xFF000000u;
  return look;
}

}  // namespace game
