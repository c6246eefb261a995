/*
 * Converts placed furniture, container contents, looted cells and planted crops to JSON text and
 * back. Cells travel as x, y and z in the text and as one packed key in memory. Elements whose
 * item or crop is unknown go into KeptWorldEntries when read, and the save functions write them
 * out again from there, so a caller must pass what it got from the readers on to the next save.
 * Both readers fill local containers first and move them to the caller at the end.
 */
#include "persist/furniture_file.h"

#include <cmath>

#include "player/item_stack_json.h"
#include "world/keys.h"
#include "world/world.h"
#include "content/items/item_stacks.h"

namespace game {

namespace {

// A cell of a furniture object, container or crop: x and z within
// [-8000000, 8000000], y within [0, 65535], all whole.
bool ReadCell(const data::JsonValue& e, int32_t& x, int32_t& y, int32_t& z) {
  // The outputs are assigned only after the three values have passed, so a failed read leaves the
  // caller's cell as it was. The ranges also make the casts below exact.
  double vx = 0, vy = 0, vz = 0;
  if (!data::GetIntInRange(e, "x", vx, -8000000, 8000000) || !data::GetIntInRange(e, "y", vy, 0, 65535) ||
      !data::GetIntInRange(e, "z", vz, -8000000, 8000000)) {
    return false;
  }
  x = static_cast<int32_t>(vx);
  y = static_cast<int32_t>(vy);
  z = static_cast<int32_t>(vz);
  return true;
}

// Writes the fields that ReadCell expects, from a packed key; containers and crops share it.
void WriteCell(data::JsonWriter& w, uint64_t key) {
  w.Key("x");
  w.Int(CellKeyX(key));
  w.Key("y");
  w.Int(CellKeyY(key));
  w.Key("z");
  w.Int(CellKeyZ(key));
}

// Parse and version check shared by both readers.
bool ParseSaveText(std::string_view text, const std::string& name, int32_t known, data::JsonValue& root,
                   std::string& error) {
  data::JsonError parseError;
  if (!data::ParseJson(text, root, parseError) || !root.IsObject()) {
    // Text that parses but has no object at its root leaves no parser message, hence the fallback.
    error = name + ": " + (parseError.message.empty() ? std::string("se esperaba un objeto") : parseError.message);
    return false;
  }
  // CheckFormatVersion answers true when the version is to be refused, hence the negation.
  return !data::CheckFormatVersion(root, known, error, std::string_view(name));
}

// A looted cell: [x, y, z], y a number in [-32768, 32767], x and z numbers
// in [-8000000, 8000000] (not numbers count as far out), truncated.
bool ReadLootedCell(const data::JsonValue& e, uint64_t& key) {
  if (!e.IsArray() || e.items.size() != 3) return false;
  const data::JsonValue &vx = e.items[0], &vy = e.items[1], &vz = e.items[2];
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!vy.IsNumber() || !(vy.number >= -32768 && vy.number <= 32767)) return false;
  // A coordinate that is not a number becomes 1e9, which the range test below turns down.
  const double x = vx.IsNumber() ? vx.number : 1e9, z = vz.IsNumber() ? vz.number : 1e9;
  if (!(x >= -8000000 && x <= 8000000 && z >= -8000000 && z <= 8000000)) return false;
  // The casts drop the fraction, so 12.9 gives 12. A y of -5 sits in the key as 65531, and
  // SaveFurnitureJson turns it back into -5 by its 16-bit cast.
  key = MakeCellKey(static_cast<int32_t>(x), static_cast<int32_t>(vy.number), static_cast<int32_t>(z));
  return true;
}

// Stacks kept aside for a container go back into its first free slots once
// their items exist again; the others stay kept. So does a stack that finds
// no free slot a save can write: put past the last one it would be lost at
// the next load, so it waits aside for room as it waited for its item.
void ReturnKeptStacks(const data::JsonValue& keptItems, const ItemRegistry& items, std::vector<ItemStack>& slots,
                      SlotListKeeps& keeps, uint32_t& lost) {
  // The slot number an entry carries is read but not used, since that slot may have been filled in
  // the meantime.
  for (const data::JsonValue& e : keptItems.items) {
    uint32_t slot = 0;
    ItemStack stack;
    const SlotEntryRead r = ReadItemSlotEntry(e, items, slot, stack, keeps.droppedExtras);
    if (r == SlotEntryRead::Unknown) {
      ++lost;
      keeps.unknownItems.push_back(e);
    }
    // An unknown item was put aside again just above; an entry with any other result is dropped
    // here.
    if (r != SlotEntryRead::Read) continue;
    // Ends at the first empty slot, or at slots.size() when there is none. With three slots and
    // the second empty it gives 1; with all three full it gives 3, and a slot is appended.
    std::size_t free = 0;
    while (free < slots.size() && !slots[free].IsEmpty()) ++free;
    // The item exists here, so the raw entry goes back on the list without counting as lost.
    if (free >= kSlotEntrySlots) {
      keeps.unknownItems.push_back(e);
      continue;
    }
    if (free == slots.size()) slots.emplace_back();
    slots[free] = std::move(stack);
  }
}

// Fills index.containers from "contents" and collects the entries it could not resolve. An element
// without an "items" list or a valid cell is skipped. Adds to lost rather than setting it, so the
// caller must start it at zero.
void ReadContents(const data::JsonValue& root, const ItemRegistry& items, ObjectIndex& index, uint32_t& lost,
                  KeptWorldEntries* kept) {
  const data::JsonValue* contents = root.Find("contents");
  if (contents == nullptr || !contents->IsArray()) return;
  for (const data::JsonValue& e : contents->items) {
    int32_t x = 0, y = 0, z = 0;
    const data::JsonValue* list = e.IsObject() ? e.Find("items") : nullptr;
    if (list == nullptr || !list->IsArray() || !ReadCell(e, x, y, z)) continue;
    const uint64_t cell = MakeCellKey(x, y, z);
    std::vector<ItemStack> slots;
    SlotListKeeps keeps;
    ReadItemSlotJson(*list, items, slots, lost, &keeps);
    // Comes after the container's own items, so those keep their slots and returning stacks take
    // what is left.
    if (const data::JsonValue* back = e.Find("keptItems"); back != nullptr && back->IsArray()) {
      ReturnKeptStacks(*back, items, slots, keeps, lost);
    }
    if (kept != nullptr) {
      // Joined with the earlier value, so a later undamaged container does not clear the flag.
      kept->copyFurnitureBeforeSave = kept->copyFurnitureBeforeSave || keeps.droppedExtras > 0;
      if (!keeps.unknownItems.empty()) kept->containerItems.push_back({cell, std::move(keeps.unknownItems)});
    }
    // A container left with no slots is not entered in the index. Its kept entries, stored above
    // under the cell, still reach the file through the second loop over containers in
    // SaveFurnitureJson.
    if (!slots.empty()) index.containers[cell] = std::move(slots);
  }
}

// The result points into kept, so it is valid only while that list is unchanged. An empty entry
// list counts as none, which spares WriteContainer an empty "keptItems".
const std::vector<data::JsonValue>* KeptStacksAt(const KeptWorldEntries* kept, uint64_t cell) {
  if (kept == nullptr) return nullptr;
  for (const KeptContainerItems& k : kept->containerItems) {
    if (k.cell == cell && !k.entries.empty()) return &k.entries;
  }
  return nullptr;
}

// Either pointer may be null: stacks for a container known only by its kept entries, keptStacks
// for one that has none.
void WriteContainer(data::JsonWriter& w, uint64_t cell, const std::vector<ItemStack>* stacks,
                    const std::vector<data::JsonValue>* keptStacks, const ItemRegistry& items) {
  w.BeginObject();
  WriteCell(w, cell);
  // Written even without stacks, because ReadContents skips an element that has no "items" array
  // and would lose its "keptItems" too.
  w.Key("items");
  w.BeginArray();
  if (stacks != nullptr) {
    for (std::size_t i = 0; i < stacks->size(); ++i)
      WriteItemSlotJson(w, static_cast<uint32_t>(i), (*stacks)[i], items);
  }
  w.EndArray();
  if (keptStacks != nullptr) {
    w.Key("keptItems");
    w.BeginArray();
    for (const data::JsonValue& v : *keptStacks) w.Value(v);
    w.EndArray();
  }
  w.EndObject();
}

}  // namespace

// Goes from item to variant to piece, checking both indices, and writes size only when it answers
// true. The function holds a reference, so the catalogue must outlive it.
IsFurnitureFn FindFurnitureById(const FurnitureCatalog& catalog) {
  return [&catalog](uint16_t item, uint8_t size[3]) {
    const auto it = catalog.variantByItem.find(item);
    if (it == catalog.variantByItem.end() || it->second >= catalog.variants.size()) return false;
    const uint16_t piece = catalog.variants[it->second].pieceIndex;
    if (piece >= catalog.pieces.size()) return false;
    for (int i = 0; i < 3; ++i) size[i] = catalog.pieces[piece].size[i];
    return true;
  };
}

std::string SaveFurnitureJson(const ObjectIndex& index, const ItemRegistry& items, const KeptWorldEntries* kept) {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(kFurnitureFormatVersion);
  w.Key("furniture");
  w.BeginArray();
  for (const auto& [key, object] : index.byOrigin) {
    const ItemDef* def = items.Get(object.item);
    // The file names items by their text id, so an object whose item has no definition cannot be
    // written.
    if (def == nullptr) continue;
    w.BeginObject(true);
    w.Key("item");
    w.String(def->id);
    w.Key("x");
    w.Int(object.x);
    w.Key("y");
    w.Int(object.y);
    w.Key("z");
    w.Int(object.z);
    w.Key("facing");
    // Keeps the value within the 0 to 3 that ReadFurniture accepts; 5 is written as 1.
    w.Int(object.facing & 3);
    w.EndObject();
  }
  // Written after the live ones: should one overlap a live object when its
  // mod returns, the live object keeps its place.
  if (kept != nullptr) {
    for (const data::JsonValue& v : kept->furniture) w.Value(v);
  }
  w.EndArray();
  w.Key("contents");
  w.BeginArray();
  for (const auto& [cell, stacks] : index.containers) {
    const std::vector<data::JsonValue>* keptStacks = KeptStacksAt(kept, cell);
    // An empty container is left out of the file unless kept entries hang on its cell.
    if (!HasAnyStack(stacks) && keptStacks == nullptr) continue;
    WriteContainer(w, cell, &stacks, keptStacks, items);
  }
  if (kept != nullptr) {
    // Kept stacks of a container that is no longer in the index.
    for (const KeptContainerItems& k : kept->containerItems) {
      // Cells in the index had their kept entries written by the loop above; without this test
      // they would appear twice.
      if (!k.entries.empty() && index.containers.find(k.cell) == index.containers.end()) {
        WriteContainer(w, k.cell, nullptr, &k.entries, items);
      }
    }
  }
  w.EndArray();
  w.Key("looted");
  w.BeginArray();
  for (const uint64_t cell : index.looted) {
    w.BeginArray(true);
    w.Int(CellKeyX(cell));
    // The reader takes y as a signed 16-bit number: a cell read below zero
    // goes back as it came, not as the unsigned value the key holds (which
    // the reader refuses, so the chest would fill again after the next save).
    w.Int(static_cast<int16_t>(CellKeyY(cell)));
    w.Int(CellKeyZ(cell));
    w.EndArray();
  }
  w.EndArray();
  w.EndObject();
  return std::move(w.out);
}

LoadResult ReadFurniture(std::string_view text, const std::string& name, const ItemRegistry& items,
                         const IsFurnitureFn& isFurniture, ObjectIndex& index, std::vector<std::string>& warnings,
                         std::string& error, KeptWorldEntries* kept) {
  data::JsonValue root;
  if (!ParseSaveText(text, name, kFurnitureFormatVersion, root, error)) return LoadResult::Refused;
  // The results gather in these two locals, so a refused text, which returns above, and a
  // half-read one never show in the caller's index.
  ObjectIndex read;
  KeptWorldEntries keptRead;
  uint32_t missing = 0, overlapping = 0, lostStacks = 0;
  if (const data::JsonValue* list = root.Find("furniture"); list != nullptr && list->IsArray()) {
    for (const data::JsonValue& e : list->items) {
      int32_t x = 0, y = 0, z = 0;
      if (!e.IsObject() || !ReadCell(e, x, y, z)) continue;
      double facing = 0;
      // The result is not checked: a bad or missing facing does not cost the piece its place.
      data::GetIntInRange(e, "facing", facing, 0, 3);
      const uint32_t found = items.FindById(e.GetString("item", ""));
      uint8_t size[3] = {1, 1, 1};
      // An empty std::function throws when called, so it is tested first; without one, the
      // elements with a valid cell all count as missing. The size starts at one cell each way and
      // is filled in by the call.
      if ((found & 0xFFFFu) == kNoItem || !isFurniture || !isFurniture(static_cast<uint16_t>(found), size)) {
        ++missing;
        // The whole element is copied, fields unknown to this reader included, so
        // SaveFurnitureJson can write it back as it came.
        keptRead.furniture.push_back(e);
        continue;
      }
      PlacedObject object;
      object.x = x;
      object.y = y;
      object.z = z;
      object.item = static_cast<uint16_t>(found);
      object.facing = static_cast<uint8_t>(facing);
      object.width = size[0];
      object.depth = size[1];
      object.height = size[2];
      // Objects are placed in file order. One that PlaceObject turns down is counted for the
      // warning but not kept aside.
      if (!World::PlaceObject(read, object)) ++overlapping;
    }
  }
  // Gets the local keptRead even when the caller passed no kept.
  ReadContents(root, items, read, lostStacks, &keptRead);
  if (const data::JsonValue* looted = root.Find("looted"); looted != nullptr && looted->IsArray()) {
    for (const data::JsonValue& e : looted->items) {
      uint64_t key = 0;
      if (ReadLootedCell(e, key)) read.looted.insert(key);
    }
  }
  // Losses are reported as one message per kind with a total, not one per element.
  if (missing != 0) {
    warnings.push_back("Muebles: " + std::to_string(missing) +
                       " ya no existen en los mods; se guardan aparte y sus celdas quedan como bloques vacíos que se "
                       "pueden picar");
  }
  if (lostStacks != 0) {
    warnings.push_back("Cofres: " + std::to_string(lostStacks) +
                       " pilas de objetos que ya no existen se guardan aparte por si vuelven");
  }
  if (overlapping != 0) {
    warnings.push_back("Muebles: " + std::to_string(overlapping) + " solapados con otro; se han saltado");
  }
  index = std::move(read);
  // Moved field by field: assigning keptRead whole would wipe the kept crops from ReadCrops and
  // the boat flag from LoadBoatsJson, which live in the same struct.
  if (kept != nullptr) {
    kept->furniture = std::move(keptRead.furniture);
    kept->containerItems = std::move(keptRead.containerItems);
    kept->copyFurnitureBeforeSave = keptRead.copyFurnitureBeforeSave;
  }
  return LoadResult::Loaded;
}

// Holds a reference to the list, which must outlive the function and keep its order, since crop
// records store the index.
CropNameFn CropNameByIndex(const std::vector<CropDef>& crops) {
  return [&crops](uint16_t kind) { return kind < crops.size() ? crops[kind].id : std::string(); };
}

// Compares the names one after another at each call, and like CropNameByIndex needs the list to
// stay alive. The -1 makes ReadCrops keep the element aside.
CropIndexFn CropIndexByName(const std::vector<CropDef>& crops) {
  return [&crops](std::string_view name) -> int32_t {
    for (std::size_t i = 0; i < crops.size(); ++i) {
      if (crops[i].id == name) return static_cast<int32_t>(i);
    }
    return -1;
  };
}

std::string SaveCropsJson(const CropMap& crops, const CropNameFn& cropName, const KeptWorldEntries* kept) {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(kCropsFormatVersion);
  w.Key("crops");
  w.BeginArray();
  // Kept crops first: a later element for the same cell wins, so a crop
  // planted there since keeps its place when the old one's mod returns.
  if (kept != nullptr) {
    for (const data::JsonValue& v : kept->crops) w.Value(v);
  }
  for (const auto& [cell, crop] : crops) {
    const std::string name = cropName ? cropName(crop.crop) : std::string();
    // Covers a missing name function and an index past the definitions; a record without a name
    // could not be found again on reading.
    if (name.empty()) continue;
    w.BeginObject(true);
    w.Key("crop");
    w.String(name);
    WriteCell(w, cell);
    w.Key("growth");
    w.Float(crop.growth);
    w.Key("lastUpdate");
    w.Uint(crop.lastUpdate);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return std::move(w.out);
}

LoadResult ReadCrops(std::string_view text, const std::string& name, const CropIndexFn& cropIndex, CropMap& crops,
                     std::vector<std::string>& warnings, std::string& error, KeptWorldEntries* kept) {
  data::JsonValue root;
  if (!ParseSaveText(text, name, kCropsFormatVersion, root, error)) return LoadResult::Refused;
  CropMap read;
  std::vector<data::JsonValue> keptCrops;
  uint32_t removed = 0;
  if (const data::JsonValue* list = root.Find("crops"); list != nullptr && list->IsArray()) {
    for (const data::JsonValue& e : list->items) {
      int32_t x = 0, y = 0, z = 0;
      if (!e.IsObject() || !ReadCell(e, x, y, z)) continue;
      double last = 0;
      // The upper limit is below 2 to the 53rd, so a double holds any whole number in the range
      // exactly.
      data::GetIntInRange(e, "lastUpdate", last, 0, 9000000000000000.0);
      const int32_t kind = cropIndex ? cropIndex(e.GetString("crop", "")) : -1;
      // The record stores the crop in 16 bits, so an index above 65535 would wrap to another crop.
      if (kind < 0 || kind > 65535) {
        ++removed;
        keptCrops.push_back(e);
        continue;
      }
      const double growth = e.GetNumber("growth", 0.0);
      CropRecord r;
      r.crop = static_cast<uint16_t>(kind);
      // Growth that is negative, NaN or infinite becomes 0. The cap keeps a huge double such as
      // 1e300 within what a float can hold.
      r.growth = std::isfinite(growth) && growth > 0 ? static_cast<float>(std::fmin(growth, 3.4e38)) : 0.0f;
      r.lastUpdate = static_cast<uint64_t>(last);
      // Overwrites an earlier element of the same cell, which the order of writing in
      // SaveCropsJson depends on.
      read[MakeCellKey(x, y, z)] = r;
    }
  }
  if (removed != 0) {
    warnings.push_back("Cultivos: " + std::to_string(removed) +
                       " plantas de cultivos que ya no existen se guardan aparte por si vuelven");
  }
  crops = std::move(read);
  // Replaces only the crops, so what ReadFurniture left in the same struct stays.
  if (kept != nullptr) kept->crops = std::move(keptCrops);
  return LoadResult::Loaded;
}

}  // namespace game
