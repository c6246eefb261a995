#pragma once

// The player's rule files in the mods folder: the starting kit of a new
// hero, what the belt pouch takes, the vitals (mana, stamina, breath), pets
// and mounts, swimming and ladders, and the warm air that lifts a glider.
// Each loader puts its defaults in place, keeps them for anything missing
// or bad, and adds a Spanish message per bad value; none fails.

#include <cstdint>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "content/items/mining.h"

namespace game {

struct VitalsRules {
  float mana = 100;
  float manaRegen = 4;
  float calmDelay = 5;
  float calmManaFactor = 2.5f;
  float stamina = 100;
  float staminaRegen = 30;
  float staminaDelay = 0.6f;
  float sprintCost = 15;
  float sprintResume = 25;
  float flyCost = 20;
  float air = 30;
  float drownFraction = 0.15f;
  float airRefill = 10;
};

struct PetRules {
  float lureRadius = 5;
  float feedRadius = 2.5f;
  float scareSeconds = 6;
  float followDistance = 3.5f;
  float runDistance = 8;
  float teleportDistance = 40;
  float chaseDistance = 20;
  float attackInterval = 1.2f;
  float recoverSeconds = 12;
  float recoverHealth = 0.5f;
  float xpShare = 0.5f;
  float sneakSpeed = 0.45f;
  float growthPer50 = 0.05f;
  float mountFlyRise = 7;
  float mountFall = 2.5f;
  float mountDiveFall = 12;
  float waterMountLandSpeed = 0.35f;
};

struct SwimmingRules {
  float speed = 4.5f;
  float sprintMultiplier = 1.4f;
  float floatDepth = 0.7f;
  float drag = 3.5f;
  float upAcceleration = 16;
  float diveAcceleration = 40;
  float climbOutSpeed = 11.5f;
  float swimDepth = 0.35f;
  float underwaterView = 12;
};

struct ClimbingRules {
  float speed = 3.5f;
  float fall = 2.5f;
};

struct ThermalSource {
  uint8_t block = 0;
  float lift = 12;
  float height = 48;
};

struct ThermalRules {
  std::vector<ThermalSource> sources;  // file order, one per block
  float radius = 4;
  float staminaRefill = 25;
  float scanInterval = 0.1f;
};

// Adds the kit's items to a new hero's inventory ("player/starting_kit.json":
// {"items": [{"id", "count"}]}). A missing file is reported: without it a
// new hero would start empty-handed.
void LoadStartingKit(const std::wstring& path, const ItemRegistry& items, Inventory& inventory,
                     std::vector<std::string>& problems);

// One entry per registered item, true when the pouch takes it: the items
// graded blocks drop (unless "ores" is false) and the "extra" ids.
std::vector<bool> LoadPouch(const std::wstring& path, const ItemRegistry& items, const MiningRules& mining,
                            std::vector<std::string>& problems);

void LoadVitals(const std::wstring& path, VitalsRules& vitals, std::vector<std::string>& problems);
void LoadPetRules(const std::wstring& path, PetRules& pets, std::vector<std::string>& problems);

// The "swimming" and "climbing" objects of player/movement.json; messages
// name the file by its full path. ReadClimbing stays quiet about a file
// ReadSwimming has already reported.
void ReadSwimming(const std::wstring& path, SwimmingRules& swimming, std::vector<std::string>& problems);
void ReadClimbing(const std::wstring& path, ClimbingRules& climbing, std::vector<std::string>& problems);

void LoadThermals(const std::wstring& path, ThermalRules& thermals, std::vector<std::string>& problems);

// All the player's rule files of a session, read from the mods folder in
// one go (the mining rules first, for the pouch).
struct PlayerRules {
  VitalsRules vitals;
  PetRules pets;
  SwimmingRules swimming;
  ClimbingRules climbing;
  ThermalRules thermals;
  std::vector<bool> pouchAccepted;
};
void LoadPlayerRules(const std::wstring& modsFolder, const ItemRegistry& items, const MiningRules& mining,
                     PlayerRules& rules, std::vector<std::string>& problems);

// The kit a hero without a file starts with.
inline std::wstring StartingKitPath(const std::wstring& modsFolder) {
  return modsFolder + L"\\player\\starting_kit.json";
}

}  // namespace game
