// The item registry and the item folder loader.

#include "content/items/item_registry.h"

#include "content/items/data_files.h"
#include "content/items/item_def.h"
#include "core/files.h"

namespace game {

// Compares plain char ranges, so capitals, spaces, hyphens and accented letters are refused,
// whatever the locale.
bool IsValidDataId(std::string_view text) {
  if (text.empty() || text.size() > 48) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

std::string MakeFileMessage(std::string_view file, const std::string& message) {
  std::string m;
  m.reserve(file.size() + 2 + message.size());
  m.append(file);
  m.append(": ");
  m.append(message);
  return m;
}

std::string MakeFileMessage(std::string_view file, const char* message) {
  return MakeFileMessage(file, std::string(message));
}

// The map is keyed by std::string, so the view is copied into a temporary for the lookup.
uint32_t ItemRegistry::FindById(std::string_view text) const {
  if (items.empty()) return kNoItemIndex;
  const auto it = index.find(std::string(text));
  return it == index.end() ? kNoItemIndex : it->second;
}

// The count before the append is the new id. The index entry is made first because the move
// afterwards may empty def.id.
uint16_t ItemRegistry::Add(ItemDef&& def) {
  const uint32_t id = Count();
  index.emplace(def.id, id);  // an existing id keeps its first item
  items.push_back(std::move(def));
  return static_cast<uint16_t>(id);
}

uint16_t ItemIdFromNameOrError(const ItemLookupContext& context, std::string_view name, std::string_view where) {
  const uint32_t found = context.registry->FindById(name);
  // Also catches kNoItemIndex, which is far above 65535, so one comparison covers "not found" and
  // keeps the cast lossless.
  if (found < 65535u) return static_cast<uint16_t>(found);
  std::string m = context.file;
  m += ": '";
  m += where;
  m += "' nombra un objeto que no existe ('";
  m += name;
  m += "')";
  context.problems->push_back(std::move(m));
  // The flag is cleared on failure and not set on success, so one flag can gather the result of
  // several lookups.
  if (context.ok != nullptr) *context.ok = false;
  return 65535;
}

void LoadItems(ItemRegistry& registry, const std::wstring& folder, data::ProblemList& problems) {
  ForEachDefinition(folder, problems, [&](const std::string& file, const data::JsonValue& object) {
    // With at most 65534 items the highest id is 65533, so no item gets 65535, the "no item"
    // value.
    if (registry.Count() >= kMaxItems) {
      problems.push_back(MakeFileMessage(file, "demasiados objetos registrados"));
      return false;
    }
    ItemDef def;
    std::string message;
    if (!ParseItemDef(object, def, message)) {
      problems.push_back(MakeFileMessage(file, message));
      return true;
    }
    // The first definition wins: a later one with the same id is reported and skipped, before it
    // can claim any block drops.
    if (registry.FindById(def.id) != kNoItemIndex) {
      problems.push_back(MakeFileMessage(file, "'" + def.id + "' ya estaba definido; se ignora"));
      return true;
    }
    // Predicts the id Add will give, which holds because nothing is added in between.
    const uint16_t newId = static_cast<uint16_t>(registry.Count());
    if (const data::JsonValue* dropped = object.Find("droppedBy")) {
      if (dropped->IsArray() || dropped->IsObject()) {
        for (const data::JsonValue& b : dropped->items) {
          uint8_t block = 0;
          if (b.IsString() && BlockIdFromName(b.text, block) && block != 0) {
            // The first item to claim a block keeps it. A clash or a bad name is reported, yet the
            // item is still registered.
            if (registry.blockDrops[block] != 65535) {
              problems.push_back(MakeFileMessage(file, "'" + def.id + "': ese bloque ya suelta otro objeto"));
            } else {
              registry.blockDrops[block] = newId;
            }
          } else {
            problems.push_back(MakeFileMessage(file, "'" + def.id + "': bloque desconocido en 'droppedBy'"));
          }
        }
      }
    }
    // Comes last because the messages above still need def.id, which the move gives away.
    registry.Add(std::move(def));
    return true;
  });
}

}  // namespace game
