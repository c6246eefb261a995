#pragma once

// The blocks of a creature file that describe special roles and the body
// rig, read by ParseCreatureDef in the file's fixed order. Each returns false
// with the one fatal message in `error`.

#include <string>
#include <string_view>

#include "content/creature_defs/creature_type.h"

namespace game {

// Sets the block's one fatal message; false, for `return Fail(...)`.
inline bool Fail(std::string& error, std::string_view message) {
  error.assign(message);
  return false;
}

bool ReadUniqueBlock(const data::JsonValue& value, CreatureType& type, std::string& error);
bool ReadTameBlock(const data::JsonValue& value, CreatureType& type, std::string& error, const ItemRegistry* items);
bool ReadBossBlock(const data::JsonValue& value, CreatureType& type, std::string& error);
void ReadBossAbilities(const data::JsonValue& value, CreatureType& type);

bool ReadFactionBlock(const data::JsonValue& value, const ModelRegistryAccess& registry, CreatureType& type,
                      std::string& error, data::ProblemList& problems);
bool ReadAppearance(const data::JsonValue& value, CreatureType& type, std::string& error);
// `parts` is null when the file has none.
bool ReadRigParts(const data::JsonValue* parts, const ModelRegistryAccess& registry, CreatureType& type,
                  std::string& error, data::ProblemList& problems);
bool ReadVariants(const data::JsonValue& value, const ModelRegistryAccess& registry, CreatureType& type,
                  std::string& error);

// 1 to 32 characters of a-z and _: the ids of unique biomes and triggers.
bool IsLowercaseId(const data::JsonValue& value);

}  // namespace game
