/*
 * Applies the price of dying: reads the difficulty rules from JSON, takes stacks from the hero and
 * leaves them on the ground or in a tomb. HandlePlayerDeath builds a Loss that first moves stacks
 * out of the inventory into one of two lists, and only then places them in the world. The lower
 * difficulties fill the list of dropped stacks, the higher ones the grave list. Whether a tomb
 * could be placed then decides the death text, and the hardest difficulty also marks the hero as
 * fallen and saves.
 */
#include "player/death.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/items/data_files.h"
#include "content/items/rarity_rolls.h"
#include "worldgen/rule_files.h"
#include "core/json.h"
#include "player/containers.h"
#include "player/inventory.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr const char* kFile = "player/difficulty.json";
constexpr uint8_t kNormal = 1, kMedium = 2, kHard = 3, kHardcore = 4;

// A missing key keeps the default silently; a value of the wrong type or outside the inclusive
// range keeps it too, but reports a problem.
void ReadRangedNumber(const data::JsonValue& root, const char* key, double min, double max, float& out,
                      data::ProblemList& problems) {
  const data::JsonValue* v = root.Find(key);
  if (v == nullptr) return;
  if (v->IsNumber() && v->number >= min && v->number <= max) {
    out = static_cast<float>(v->number);
    return;
  }
  char text[160];
  std::snprintf(text, sizeof(text), "%s: '%s' debe estar entre %g y %g; se usa el valor por defecto", kFile, key, min,
                max);
  problems.push_back(text);
}

bool IsCoin(const DifficultyRules& rules, uint16_t id) {
  return std::find(rules.coins.begin(), rules.coins.end(), id) != rules.coins.end();
}

std::string ItemName(const ItemRegistry& items, uint16_t id) {
  const ItemDef* def = items.Get(id);
  return def != nullptr ? def->name : "?";
}

// Works on the caller's context by reference, so slots are emptied in the real inventory at once.
// From then on a stack exists only in one of these two lists until it is dropped or put in the
// tomb.
struct Loss {
  DeathContext& c;
  std::vector<ItemStack> lost;
  std::vector<ItemStack> grave;

  float LongLifetime() const { return c.rules->deathDropMinutes * 60.0f; }

  void DropLong(const ItemStack& stack, const Vector3& at) {
    GroundItem* item = DropItemStack(*c.ground, at, stack);
    if (item == nullptr) return;
    // Replaces the lifetime the drop came with by the rule's minutes, turned into seconds: 10
    // minutes give 600.
    item->lifetime = LongLifetime();
  }

  void LoseCoins() {
    for (ItemStack& s : c.inventory->slots) {
      if (s.IsEmpty() || !IsCoin(*c.rules, s.id)) continue;
      // Rounded down for each stack on its own: at a loss of 0.5 a stack of 5 gives up 2 and a
      // single coin stays. The loader holds coinLoss within 0 to 1, so the subtraction below
      // cannot go under zero.
      const auto n = static_cast<uint16_t>(static_cast<float>(s.count) * c.rules->coinLoss);
      if (n == 0) continue;
      ItemStack taken = s;
      taken.count = n;
      lost.push_back(taken);
      s.count = static_cast<uint16_t>(s.count - n);
      if (s.count == 0) s.Clear();
    }
  }

  void LoseRandomStacks() {
    std::vector<uint32_t> candidates;
    for (int32_t pick = 0; pick < c.rules->mediumItems; ++pick) {
      // Rebuilt for every pick because the slot taken last time is now empty and must not be drawn
      // again.
      candidates.clear();
      // Starts behind the hotbar, so hotbar stacks are spared; worn equipment, coins and stacks
      // that are not plain are never candidates either.
      for (uint32_t i = kHotbarSlots; i < kInventorySlots; ++i) {
        const ItemStack& s = c.inventory->slots[i];
        if (!s.IsEmpty() && s.IsPlain() && !IsCoin(*c.rules, s.id)) candidates.push_back(i);
      }
      if (candidates.empty()) return;
      const float r = RandomUnitFloat(*c.randomState);
      const auto n = static_cast<uint32_t>(candidates.size());
      // With 5 candidates and r = 0.5 this picks index 2. The remainder keeps the index in range
      // should the float product round up to n.
      const uint32_t slot = candidates[static_cast<uint32_t>(static_cast<float>(n) * r) % n];
      lost.push_back(c.inventory->slots[slot]);
      c.inventory->slots[slot].Clear();
    }
  }

  void TakeEverything() {
    for (ItemStack& s : c.inventory->slots) {
      if (s.IsEmpty()) continue;
      grave.push_back(s);
      s.Clear();
    }
    // Equipment follows the inventory in the list, so when the tomb has too few slots it is the
    // equipment at the end that spills to the ground first.
    for (ItemStack& s : c.inventory->equipment) {
      if (s.IsEmpty()) continue;
      grave.push_back(s);
      s.Clear();
    }
  }

  std::string LostText() const {
    std::string text;
    for (const ItemStack& s : lost) {
      if (!text.empty()) text += ", ";
      text += TrFormat("@objetos:{0} {1}", {std::to_string(s.count), ItemName(*c.items, s.id)});
    }
    return text;
  }

  // The first cell, layer by layer and ring by ring around the hero, where
  // the whole tomb can stand. A cell that is free itself but too small for
  // the tomb does not stop the search.
  bool PlaceTomb(const FurniturePiece& piece, Vector3i& at) {
    World& world = *c.world;
    // Floor rather than a plain cast, which would turn -0.5 into cell 0 instead of -1.
    const auto x0 = static_cast<int32_t>(std::floor(c.position.x));
    const auto y0 = static_cast<int32_t>(std::floor(c.position.y));
    const auto z0 = static_cast<int32_t>(std::floor(c.position.z));
    for (int32_t y = y0; y <= y0 + 4; ++y) {
      if (y < 1 || y > kWorldHeight - 1) continue;
      for (int32_t r = 0; r <= 2; ++r)
        for (int32_t dz = -r; dz <= r; ++dz) {
          const bool edge = dz == -r || dz == r;
          // The first and last rows of a ring are walked cell by cell, the rows between only at
          // their two ends, so no cell of an inner ring is tried again. For r = 2 that is 5 + 2 +
          // 2 + 2 + 5 = 16 cells. The max keeps the step from being 0.
          for (int32_t x = x0 - r; x <= x0 + r; x += edge ? 1 : std::max(2 * r, 1)) {
            const int32_t z = z0 + dz;
            if (!IsPassable(world.GetBlock(x, y, z)) || world.ObjectAt(x, y, z) != nullptr) continue;
            const PlacedObject tomb{x, y, z, c.rules->tomb, 0, piece.size[0], piece.size[1], piece.size[2]};
            // The check above covers only this one cell; the placement can still refuse the whole
            // piece, and then the search goes on.
            if (!world.TryPlaceObject(tomb, piece.light, *c.device)) continue;
            at = {x, y, z};
            return true;
          }
        }
    }
    return false;
  }

  // True when a tomb now holds the grave stacks.
  bool MakeGrave(Vector3i& at) {
    const FurniturePiece* piece = c.furniture != nullptr ? FurnitureOfItem(*c.furniture, c.rules->tomb) : nullptr;
    if (piece != nullptr && c.world != nullptr && c.device != nullptr && PlaceTomb(*piece, at)) {
      // The list has at least the piece's slot count, which makes every index below that count
      // valid in the loop.
      ContainerItems& slots = ContainerWithSlotsAt(c.world->placed.objects, at.x, at.y, at.z, piece->slots);
      for (size_t i = 0; i < grave.size(); ++i) {
        if (i < piece->slots) {
          slots[i] = grave[i];
        } else {
          DropLong(grave[i], c.position);
        }
      }
      // The tomb is announced before its contents, and both only after the slots are filled, so
      // the contents callback finds the finished list.
      if (c.sendTombPlaced) c.sendTombPlaced(at, c.rules->tomb);
      if (c.sendContainer) c.sendContainer(at);
      if (c.addMapMarker) c.addMapMarker(at.x, at.z, kTombMarkerLabel);
      if (c.lastGrave != nullptr) *c.lastGrave = at;
      return true;
    }
    // No tomb could be placed, so everything lies on the ground instead, half a block above the
    // hero's position. The false result makes the death text leave out the tomb's coordinates.
    const Vector3 lifted{c.position.x, c.position.y + 0.5f, c.position.z};
    for (const ItemStack& s : grave) DropLong(s, lifted);
    return false;
  }
};

}  // namespace

bool ParseDifficulty(std::string_view text, uint8_t& id) {
  for (uint8_t i = 0; i < 5; ++i) {
    if (kDifficultyTable[i].key == text) {
      id = i;
      return true;
    }
  }
  return false;
}

const char* GetDifficultyInfo(uint8_t id) { return (id < 5 ? kDifficultyTable[id] : kDifficultyTable[0]).label.data(); }

// Goes from item to variant to piece and checks both indices, giving null for an item that is no
// furniture. The pointer leads into the catalog and holds only while its pieces stay in place.
const FurniturePiece* FurnitureOfItem(const FurnitureCatalog& catalog, uint16_t item) {
  const auto it = catalog.variantByItem.find(item);
  if (it == catalog.variantByItem.end() || it->second >= catalog.variants.size()) return nullptr;
  const uint16_t piece = catalog.variants[it->second].pieceIndex;
  return piece < catalog.pieces.size() ? &catalog.pieces[piece] : nullptr;
}

void LoadDifficultyRules(const std::wstring& path, const ItemRegistry& items, DifficultyRules& rules,
                         data::ProblemList& problems) {
  // Defaults come first, so an unreadable file or broken JSON leaves a complete set of rules.
  rules = DifficultyRules{};
  std::string text;
  if (!ReadRuleFileAt(path, kFile, text, problems)) return;
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) {
    // Valid JSON that is not an object brings no parser message, so one is supplied here.
    if (error.message.empty()) error.message = "se esperaba un objeto";
    problems.push_back(ParseErrorMessage(kFile, error));
    return;
  }
  ReadRangedNumber(root, "coinLoss", 0, 1, rules.coinLoss, problems);
  // Passes through a float to share the range check; a fraction is cut off, so 3.7 becomes 3.
  float medium = static_cast<float>(rules.mediumItems);
  ReadRangedNumber(root, "mediumItems", 0, 36, medium, problems);
  rules.mediumItems = static_cast<int32_t>(medium);
  ReadRangedNumber(root, "deathDropMinutes", 1, 600, rules.deathDropMinutes, problems);
  if (const data::JsonValue* coins = root.Find("coins"); coins != nullptr && coins->IsArray()) {
    for (const data::JsonValue& e : coins->items) {
      const uint32_t id = e.IsString() ? items.FindById(e.text) : kNoItemIndex;
      if (id == kNoItemIndex) {
        problems.push_back(std::string(kFile) + ": 'coins' nombra un objeto que no existe");
        // Only the unknown name is dropped; the other coins in the list still count.
        continue;
      }
      rules.coins.push_back(static_cast<uint16_t>(id));
    }
  }
  if (const data::JsonValue* tomb = root.Find("tomb"); tomb != nullptr && tomb->IsString() && !tomb->text.empty()) {
    const uint32_t id = items.FindById(tomb->text);
    if (id == kNoItemIndex) {
      problems.push_back(std::string(kFile) + ": 'tomb' nombra un objeto que no existe");
    } else {
      rules.tomb = static_cast<uint16_t>(id);
    }
  }
}

void HandlePlayerDeath(DeathContext& c) {
  if (c.counters != nullptr) IncrementStatistic(*c.counters, "death", "player");
  // The stack held on the cursor goes back into the inventory before any loss is worked out, so it
  // is at stake like the rest. What does not fit is dropped with the ordinary lifetime, not the
  // long one.
  if (c.carried != nullptr && !c.carried->IsEmpty()) {
    const uint32_t left = AddStack(*c.inventory, *c.carried, *c.items);
    if (left > 0) {
      ItemStack rest = *c.carried;
      rest.count = static_cast<uint16_t>(left);
      DropItemStack(*c.ground, c.position, rest);
    }
    c.carried->Clear();
  }
  // The stricter of the two counts: a hero at 1 in a session at 3 dies by the rules of 3.
  const uint8_t d = std::max(c.heroDifficulty, c.sessionDifficulty);
  Loss loss{c, {}, {}};
  if (d == kNormal || d == kMedium) loss.LoseCoins();
  if (d == kMedium && c.rules->mediumItems > 0) loss.LoseRandomStacks();
  if (d >= kHard) loss.TakeEverything();
  const Vector3 lifted{c.position.x, c.position.y + 0.5f, c.position.z};
  for (const ItemStack& s : loss.lost) loss.DropLong(s, lifted);
  Vector3i tomb;
  // An empty-handed hero leaves no tomb, and the text then falls back to the version without a
  // place.
  const bool hasTomb = !loss.grave.empty() && loss.MakeGrave(tomb);
  if ((!loss.lost.empty() || !loss.grave.empty()) && c.refreshDerived) c.refreshDerived();
  std::string text;
  char where[48];
  // Formatted in every case, but the text uses it only when hasTomb says the cell was really set.
  std::snprintf(where, sizeof(where), "(%d, %d)", tomb.x, tomb.z);
  if (d == 0 || d > kHardcore) {
    text = "Pacífico: no pierdes nada";
  } else if (d <= kMedium) {
    text = loss.lost.empty() ? std::string(kDifficultyTable[d].label) + ": no llevabas nada que perder"
                             : TrFormat("Has perdido {0}: quedan donde caíste un rato", {loss.LostText()});
  } else if (d == kHard) {
    text = hasTomb ? std::string("Tus cosas quedan en una tumba en ") + where + ": vuelve a por ellas (E)"
                   : "Tus cosas quedan donde caíste";
  } else {
    text = hasTomb ? std::string("Tu personaje ha caído para siempre. Sus cosas quedan en una tumba en ") + where
                   : "Tu personaje ha caído para siempre";
  }
  if (c.deathText != nullptr) *c.deathText = text;
  if (d == kHardcore) {
    // Set before the save runs, so a save that reads the flag finds the hero already fallen.
    if (c.fallen != nullptr) *c.fallen = true;
    if (c.save) c.save("Tu personaje ha caído para siempre");
  }
}

}  // namespace game
