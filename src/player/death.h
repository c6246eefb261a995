#pragma once

// What a hero loses on dying, by difficulty: nothing; part of the coins; also
// whole stacks at random; everything into a tomb where he fell; everything
// into a tomb and the hero lost for good. The numbers come from
// player/difficulty.json.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/items/furniture.h"
#include "content/items/item_registry.h"
#include "core/problems.h"
#include "player/counters.h"
#include "player/ground_items.h"
#include "core/vector.h"

namespace game {

struct World;
class IMeshDevice;

struct DifficultyRow {
  std::string_view key;
  std::string_view label;
  std::string_view description;
};
inline constexpr DifficultyRow kDifficultyTable[5] = {
    {"peaceful", "Pacífico", "Al morir no pierdes nada"},
    {"normal", "Normal", "Al morir pierdes la mitad de tus monedas, que caen donde mueres"},
    {"medium", "Medio", "Además pierdes 2 objetos al azar de la mochila (nunca el equipo puesto ni los mejorados)"},
    {"hard", "Difícil", "Todo queda en una tumba donde mueres: vuelve a por ello"},
    {"hardcore", "Hardcore", "Como Difícil, y si mueres el personaje cae para siempre"},
};

// Exactly one of the five keys; `id` untouched otherwise.
bool ParseDifficulty(std::string_view text, uint8_t& id);
// The label of the row; "Pacífico" beyond the table.
const char* GetDifficultyInfo(uint8_t id);

struct DifficultyRules {
  float coinLoss = 0.5f;
  int32_t mediumItems = 2;
  float deathDropMinutes = 15.0f;
  std::vector<uint16_t> coins;
  uint16_t tomb = kNoItem;
};

void LoadDifficultyRules(const std::wstring& path, const ItemRegistry& items, DifficultyRules& rules,
                         data::ProblemList& problems);

inline constexpr const char* kTombMarkerLabel = "Tu tumba";

struct DeathContext {
  PlayerCounters* counters = nullptr;
  uint8_t heroDifficulty = 0;
  uint8_t sessionDifficulty = 0;  // the world's minimum (or the server's)
  ItemStack* carried = nullptr;   // the stack on the pointer
  Inventory* inventory = nullptr;
  const ItemRegistry* items = nullptr;
  GroundItemList* ground = nullptr;
  Vector3 position;
  const DifficultyRules* rules = nullptr;
  uint32_t* randomState = nullptr;
  // The grave.
  World* world = nullptr;
  const FurnitureCatalog* furniture = nullptr;
  IMeshDevice* device = nullptr;
  std::function<void(const Vector3i& cell, uint16_t item)> sendTombPlaced;
  std::function<void(const Vector3i& cell)> sendContainer;
  std::function<void(int32_t x, int32_t z, const char* label)> addMapMarker;  // kind 3
  Vector3i* lastGrave = nullptr;
  std::function<void()> refreshDerived;
  std::string* deathText = nullptr;
  bool* fallen = nullptr;
  std::function<void(const char* reason)> save;
};

void HandlePlayerDeath(DeathContext& context);

// The furniture piece an item places, or null.
const FurniturePiece* FurnitureOfItem(const FurnitureCatalog& catalog, uint16_t item);

}  // namespace game
