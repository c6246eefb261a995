/*
 * Turns one parsed creature file into a CreatureType. ParseCreatureDef checks the id, then hands
 * each optional block to its reader, and the readers here test a value before storing it. A fatal
 * fault puts one message in `error` and stops at once, leaving the type partly filled; faults in
 * stats or loot go to the problem list and reading goes on. Block order matters, since the
 * behaviour check uses the movement type read earlier.
 */
#include <cstring>

#include "content/creature_defs/creature_blocks.h"
#include "content/items/item_registry.h"
#include "world/terrain_names.h"
#include "content/items/data_files.h"

namespace game {

namespace {

// A word's position is the number stored in the type, so "hopper" is stored as 2; inserting or
// reordering words changes the stored codes.
constexpr std::string_view kBodyStyleWords[] = {"biped", "quadruped", "hopper", "flyer", "insect", "swim"};
// Positions must agree with MovementType, because the behaviour check compares the stored number
// with MovementType::Air.
constexpr std::string_view kMovementWords[] = {"ground", "air", "water"};
constexpr std::string_view kTemperWords[] = {"passive", "defensive", "hostile"};
// Positions must agree with CreatureBehavior, whose Flowers and Hover values are compared with the
// index found here.
constexpr std::string_view kBehaviorWords[] = {"wander", "flowers", "trail", "hover"};

// An object-valued group of another JSON kind reads as if it were empty.
const data::JsonValue& AsObject(const data::JsonValue& value) {
  // Built on the first call and kept for the whole run, so the returned reference never dangles on
  // this path. For a real object the reference lives only as long as `value`.
  static const data::JsonValue kEmptyObject = [] {
    data::JsonValue v;
    v.kind = data::JsonKind::Object;
    return v;
  }();
  return value.IsObject() ? value : kEmptyObject;
}

bool IsNumberPair(const data::JsonValue& value) {
  // The size test comes before the element reads, so a short array is never indexed past its end.
  // Order and range are left to the callers.
  return value.IsArray() && value.items.size() == 2 && value.items[0].IsNumber() && value.items[1].IsNumber();
}

// A key missing from the block takes the default written here, while a missing block leaves the
// CreatureType's own initial values, since this function is then not called.
bool ReadMovement(const data::JsonValue& value, CreatureType& type, std::string& error) {
  const data::JsonValue& m = AsObject(value);
  const double speed = m.GetNumber("speed", 3.0);
  const double width = m.GetNumber("width", 0.8);
  const double height = m.GetNumber("height", 0.9);
  // Speed must be above 0, but 20 itself is accepted; both ends of the width and height ranges are
  // accepted.
  if (!(speed > 0.0) || speed > 20.0 || width < 0.2 || width > 3.0 || height < 0.2 || height > 4.0) {
    return Fail(error, "'movement' fuera de rango (speed 0-20, width 0.2-3, height 0.2-4)");
  }
  type.speed = static_cast<float>(speed);
  type.width = static_cast<float>(width);
  type.height = static_cast<float>(height);
  type.swimmer = m.GetBool("swimmer", false) ? 1 : 0;
  const double floatDepth = m.GetNumber("floatDepth", 0.7);
  if (floatDepth < 0.2 || floatDepth > 0.95) {
    return Fail(error, "'movement.floatDepth' debe estar entre 0.2 y 0.95");
  }
  type.floatDepth = static_cast<float>(floatDepth);
  const int movement = WordIndex(kMovementWords, m.GetString("type", "ground"));
  if (movement < 0) return Fail(error, "'movement.type' debe ser ground, air o water");
  type.movementType = static_cast<uint8_t>(movement);
  const double depthMin = m.GetNumber("depthMin", 1.0);
  const double depthMax = m.GetNumber("depthMax", 8.0);
  // One negated chain covers both limits and the order of the pair, and would also refuse NaN.
  // Equal ends are accepted.
  if (!(0.0 <= depthMin && depthMin <= depthMax && depthMax <= 256.0)) {
    return Fail(error, "'movement.depthMin/depthMax' fuera de rango (0 <= mín <= máx <= 256)");
  }
  type.depthMin = static_cast<float>(depthMin);
  type.depthMax = static_cast<float>(depthMax);
  // These start from the type's own values, so without "flyHeight" the current range is kept,
  // though it still passes through the check below.
  float flyMin = type.flyHeightMin;
  float flyMax = type.flyHeightMax;
  if (const data::JsonValue* fly = m.Find("flyHeight")) {
    if (!IsNumberPair(*fly)) return Fail(error, "'movement.flyHeight' debe ser [mín, máx] en metros");
    flyMin = static_cast<float>(fly->items[0].number);
    flyMax = static_cast<float>(fly->items[1].number);
  }
  // Compared as floats because the values were already narrowed: 0.1 in a file becomes exactly
  // 0.1f and passes.
  if (!(0.1f <= flyMin && flyMin <= flyMax && flyMax <= 40.0f)) {
    return Fail(error, "'movement.flyHeight' fuera de rango (0.1 <= mín <= máx <= 40)");
  }
  type.flyHeightMin = flyMin;
  type.flyHeightMax = flyMax;
  return true;
}

bool ReadTags(const data::JsonValue& value, CreatureType& type, std::string& error) {
  if (!value.IsArray()) return Fail(error, "'tags' debe ser una lista de etiquetas");
  // Tags are appended without clearing the list, so the type should arrive with none. An empty
  // array is accepted.
  for (const data::JsonValue& tag : value.items) {
    if (!tag.IsString() || tag.text.empty()) return Fail(error, "cada etiqueta de 'tags' es un texto");
    type.tags.push_back(tag.text);
  }
  return true;
}

bool ReadSpawn(const data::JsonValue& value, CreatureType& type, std::string& error) {
  const data::JsonValue& s = AsObject(value);
  const double count = s.GetNumber("count", 2.0);
  const double group = s.GetNumber("group", 1.0);
  if (!(0.0 <= count && count <= 64.0 && 1.0 <= group && group <= 16.0)) {
    return Fail(error, "'spawn' fuera de rango (count 0-64, group 1-16)");
  }
  // The range is checked before truncation, so a count of 2.9 becomes 2 and a group can never fall
  // below 1.
  type.spawnCount = static_cast<int32_t>(count);
  type.spawnGroup = static_cast<int32_t>(group);
  if (const data::JsonValue* hours = s.Find("hours")) {
    // Each end is checked alone and no order is required: [20, 4] is accepted and stored as
    // written.
    if (!IsNumberPair(*hours) || hours->items[0].number < 0.0 || hours->items[0].number > 24.0 ||
        hours->items[1].number < 0.0 || hours->items[1].number > 24.0) {
      return Fail(error, "'spawn.hours' debe ser [desde, hasta] entre 0 y 24");
    }
    type.spawnHourFrom = static_cast<float>(hours->items[0].number);
    type.spawnHourTo = static_cast<float>(hours->items[1].number);
  }
  const data::JsonValue* biomes = s.Find("biomes");
  if (biomes != nullptr) {
    if (!biomes->IsArray() || biomes->items.empty()) {
      return Fail(error, "'spawn.biomes' debe ser una lista de biomas");
    }
    // Collected in a local mask and stored only once every name is known. Without "biomes" the
    // type keeps the mask it came with.
    uint64_t mask = 0;
    for (const data::JsonValue& name : biomes->items) {
      // Bit b of the spawn mask is the terrain's biome id b.
      uint8_t biome = 0;
      if (!name.IsString() || !BiomeIdFromKey(name.text, &biome)) {
        return Fail(error,
                    "'spawn.biomes': bioma desconocido (ocean, beach, plains, forest, swamp, mountains, snowy, "
                    "river, savanna, desert, jungle)");
      }
      // The 1 is widened to 64 bits before the shift, as an int could not hold the higher bits.
      // Ids 2 and 5 give 4 + 32 = 36, and a repeated name changes nothing.
      mask |= uint64_t{1} << biome;
    }
    type.spawnBiomes = mask;
  }
  if (const data::JsonValue* caves = s.Find("caves")) {
    if (!caves->IsArray() || caves->items.empty()) {
      return Fail(error, "'spawn.caves' debe ser una lista de estratos");
    }
    for (const data::JsonValue& name : caves->items) {
      const int stratum = name.IsString() ? WordIndex(kCaveStratumNames, name.text) : -1;
      if (stratum < 0) {
        return Fail(error,
                    "'spawn.caves': estrato desconocido (limestone, fault, geode, glacial, fungal, magma, void)");
      }
      // Bit s stands for position s in kCaveStratumNames: positions 0 and 3 give 1 + 8 = 9. The
      // field has 8 bits, so positions above 7 would be lost in the cast.
      type.spawnCaves = static_cast<uint8_t>(type.spawnCaves | (1u << stratum));
    }
    // A cave dweller named no surface biome: it spawns underground only.
    if (biomes == nullptr) type.spawnBiomes = 0;
  }
  // Both ranges are optional; the call fails only when one is present and malformed.
  if (!ReadUnitRange(s, "temperature", type.temperatureMin, type.temperatureMax) ||
      !ReadUnitRange(s, "humidity", type.humidityMin, type.humidityMax)) {
    return Fail(error, "'spawn.temperature' y 'spawn.humidity' deben ser [mín, máx] entre -1 y 1");
  }
  return true;
}

bool ReadHalo(const data::JsonValue& value, CreatureType& type, std::string& error) {
  const data::JsonValue& h = AsObject(value);
  const double size = h.GetNumber("size", 0.5);
  const double pulse = h.GetNumber("pulse", 0.5);
  uint8_t rgba[4] = {0, 0, 0, 0};
  const bool colour = ParseHexColour(h.GetString("color", ""), rgba);
  if (!colour || !(size > 0.0) || size > 8.0 || pulse < 0.0 || pulse > 10.0) {
    return Fail(error, "'halo' necesita \"color\": \"RRGGBB\", size 0-8 y pulse 0-10");
  }
  type.haloSize = static_cast<float>(size);
  type.haloPulse = static_cast<float>(pulse);
  // Packed as 0xRRGGBB with the alpha byte left out: 255, 128, 0 becomes 0xFF8000.
  type.haloColor = uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | uint32_t{rgba[2]};
  return true;
}

}  // namespace

// True means the file is acceptable, not that a range was found: a missing key returns true and
// leaves `min` and `max` alone. They are written together after all checks, so a failure never
// leaves half a range.
bool ReadUnitRange(const data::JsonValue& object, std::string_view key, float& min, float& max) {
  const data::JsonValue* range = object.Find(key);
  if (range == nullptr) return true;
  if (!IsNumberPair(*range)) return false;
  const double a = range->items[0].number;
  const double b = range->items[1].number;
  if (!(-1.0 <= a && a <= b && b <= 1.0)) return false;
  min = static_cast<float>(a);
  max = static_cast<float>(b);
  return true;
}

bool ParseHexColour(std::string_view text, uint8_t rgba[4]) {
  // Only one leading # is dropped; a second one would then fail as a character or by length.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return false;
  // Digits are gathered here first, so `rgba` is untouched when the text is refused.
  uint8_t digits[6];
  for (std::size_t i = 0; i < 6; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits[i] = static_cast<uint8_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digits[i] = static_cast<uint8_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digits[i] = static_cast<uint8_t>(c - 'A' + 10);
    } else {
      return false;
    }
  }
  // Each pair of digits makes one byte, high digit first: "80" gives 8 << 4 | 0 = 128. Alpha is
  // then always 255, as the text carries none.
  for (int i = 0; i < 3; ++i) rgba[i] = static_cast<uint8_t>(digits[2 * i] << 4 | digits[2 * i + 1]);
  rgba[3] = 255;
  return true;
}

// Nothing here is fatal: a bad entry is reported and skipped while the others are kept. `loot` may
// be the list inside `type`, as ParseCreatureDef passes it, because only the id is read from
// `type`.
void ParseCreatureLoot(const data::JsonValue& list, const ItemRegistry& items, std::vector<CreatureLootEntry>& loot,
                       const CreatureType& type, data::ProblemList& problems) {
  loot.clear();
  if (!list.IsArray()) {
    problems.push_back(type.id +
                       ": 'loot' debe ser una lista [{\"item\": ..., \"min\": ..., \"max\": ..., \"chance\": ...}]");
    return;
  }
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const data::JsonValue& entry = list.items[i];
    const std::string prefix = type.id + ": loot[" + std::to_string(i) + "]";
    if (!entry.IsObject()) {
      problems.push_back(prefix + " debe ser un objeto");
      continue;
    }
    const std::string_view name = entry.GetString("item", "");
    const uint32_t item = items.FindById(name);
    // Any result from kNoItemId upwards counts as not found, so an unknown name never reaches the
    // narrowing cast below.
    if (item >= kNoItemId) {
      problems.push_back(prefix + ": el objeto '" + std::string(name) + "' no existe");
      continue;
    }
    int32_t minCount = 1;
    data::ReadIntInRange(&entry, "min", minCount, prefix, problems, 0, 999);
    // "max" starts from "min", so an entry with only "min": 3 drops exactly 3 rather than a range.
    int32_t maxCount = minCount;
    data::ReadIntInRange(&entry, "max", maxCount, prefix, problems, 0, 999);
    if (minCount > maxCount) {
      problems.push_back(prefix + ": 'max' no puede ser menor que 'min'");
      // The entry is kept with its minimum: min 5 and max 2 are reported and become 5 to 5.
      maxCount = minCount;
    }
    float chance = 1.0f;
    data::ReadFloatInRange(&entry, "chance", chance, prefix, problems, 0, 1);
    // The bounds of 0 to 999 asked for above fit the 16-bit count fields.
    loot.push_back(
        {static_cast<uint16_t>(item), static_cast<uint16_t>(minCount), static_cast<uint16_t>(maxCount), chance});
  }
}

// Expects a freshly made type, since tags are appended and cave bits are added to those already
// set. After false the type holds whatever was read before the fault and should not be used.
bool ParseCreatureDef(const data::JsonValue& json, const ModelRegistryAccess& registry, CreatureType& type,
                      std::string& error, data::ProblemList& problems, const ItemRegistry* items) {
  if (!json.IsObject()) return Fail(error, "el archivo debe ser un objeto {...}");
  type.id = json.GetString("id", "");
  // Checked before the other blocks because the id starts the stats and loot messages, and stands
  // in for a missing name.
  if (!IsValidDataId(type.id)) {
    return Fail(error, "'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)");
  }
  type.name = json.GetString("name", type.id);
  type.description = json.GetString("description", "");

  const int style = WordIndex(kBodyStyleWords, json.GetString("style", "biped"));
  if (style < 0) return Fail(error, "'style' debe ser biped, quadruped, hopper, flyer, insect o swim");
  type.style = static_cast<uint8_t>(style);
  const double voxelSize = json.GetNumber("voxelSize", 0.1);
  if (voxelSize < 0.02 || voxelSize > 0.5) return Fail(error, "'voxelSize' debe estar entre 0.02 y 0.5");
  type.voxelSize = static_cast<float>(voxelSize);

  if (const data::JsonValue* movement = json.Find("movement")) {
    if (!ReadMovement(*movement, type, error)) return false;
  }
  const int temper = WordIndex(kTemperWords, json.GetString("temper", "passive"));
  if (temper < 0) return Fail(error, "'temper' debe ser passive, defensive o hostile");
  type.temper = static_cast<uint8_t>(temper);

  if (const data::JsonValue* stats = json.Find("stats")) ParseStats(*stats, type.stats, type.id, problems);
  // Without an item registry, loot is skipped with no message, since its item names could not be
  // looked up.
  if (const data::JsonValue* loot = json.Find("loot"); loot != nullptr && items != nullptr) {
    ParseCreatureLoot(*loot, *items, type.loot, type, problems);
  }
  if (const data::JsonValue* unique = json.Find("unique")) {
    if (!ReadUniqueBlock(*unique, type, error)) return false;
  }
  if (const data::JsonValue* tame = json.Find("tame")) {
    if (!ReadTameBlock(*tame, type, error, items)) return false;
  }
  if (const data::JsonValue* boss = json.Find("boss")) {
    if (!ReadBossBlock(*boss, type, error)) return false;
  }
  if (const data::JsonValue* effects = json.Find("effects")) {
    if (!ParseEffects(*effects, type.effects, error)) return false;
  }
  if (const data::JsonValue* tags = json.Find("tags")) {
    if (!ReadTags(*tags, type, error)) return false;
  }

  const int behavior = WordIndex(kBehaviorWords, json.GetString("behavior", "wander"));
  if (behavior < 0) return Fail(error, "'behavior' debe ser wander, flowers, trail o hover");
  // Needs the movement block to have been read already; moving this check above it would test the
  // type's initial movement instead. A flowers creature with "ground" movement is refused.
  if ((behavior == static_cast<int>(CreatureBehavior::Flowers) ||
       behavior == static_cast<int>(CreatureBehavior::Hover)) &&
      type.movementType != static_cast<uint8_t>(MovementType::Air)) {
    return Fail(error, "'behavior' flowers y hover necesitan 'movement.type': 'air'");
  }
  type.behavior = static_cast<uint8_t>(behavior);

  if (const data::JsonValue* spawn = json.Find("spawn")) {
    if (!ReadSpawn(*spawn, type, error)) return false;
  }
  const double drawDistance = json.GetNumber("drawDistance", 64.0);
  if (drawDistance < 4.0 || drawDistance > 256.0) return Fail(error, "'drawDistance' debe estar entre 4 y 256");
  type.drawDistance = static_cast<float>(drawDistance);
  if (const data::JsonValue* anim = json.Find("anim")) {
    const data::JsonValue& a = AsObject(*anim);
    // The fallbacks are the type's current values, so giving just one of the two keys leaves the
    // other as it was.
    const double flapRate = a.GetNumber("flapRate", type.flapRate);
    const double flapAngle = a.GetNumber("flapAngle", type.flapAngle);
    if (!(0.5 <= flapRate && flapRate <= 40.0 && 0.05 <= flapAngle && flapAngle <= 1.6)) {
      return Fail(error, "'anim' fuera de rango (flapRate 0.5-40, flapAngle 0.05-1.6)");
    }
    type.flapRate = static_cast<float>(flapRate);
    type.flapAngle = static_cast<float>(flapAngle);
  }
  if (const data::JsonValue* halo = json.Find("halo")) {
    if (!ReadHalo(*halo, type, error)) return false;
  }

  // Has no way to report a fault, so unlike its neighbours it cannot reject the file.
  if (const data::JsonValue* abilities = json.Find("boss_abilities")) ReadBossAbilities(*abilities, type);
  if (const data::JsonValue* faction = json.Find("faction")) {
    if (!ReadFactionBlock(*faction, registry, type, error, problems)) return false;
  }
  if (const data::JsonValue* appearance = json.Find("appearance")) {
    if (!ReadAppearance(*appearance, type, error)) return false;
  }
  // Called even when "parts" is missing: the reader gets null and decides whether the file can
  // stand without it.
  if (!ReadRigParts(json.Find("parts"), registry, type, error, problems)) return false;
  if (const data::JsonValue* variants = json.Find("variants")) {
    if (!ReadVariants(*variants, registry, type, error)) return false;
  }
  return true;
}

}  // namespace game
