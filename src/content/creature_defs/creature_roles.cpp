/*
 * Reads the unique, tame and boss blocks of a creature, and the looser boss abilities, into a
 * CreatureType that already holds its defaults. The three strict blocks refuse unknown members and
 * bad values with a message in `error`, while the abilities pass over what they can't use. A
 * missing optional member means its default. Each strict block raises its flag (isUnique,
 * tameable, isBoss) as its last step, so the flag is on only when the whole block was accepted,
 * although other fields may already be written when a block fails.
 */
#include <cmath>

#include "content/creature_defs/creature_blocks.h"
#include "content/items/item_registry.h"

namespace game {

namespace {

// Blocks that name every member they know refuse a misspelt one instead of
// quietly dropping what the author meant.
bool OnlyKnownKeys(const data::JsonValue& object, std::initializer_list<std::string_view> known, std::string_view where,
                   std::string& error) {
  // `where` is a prefix that brings its own final dot: "tame.mount." and a key "sped" are reported
  // as 'tame.mount.sped'. The first unknown key ends the search.
  for (const std::string& key : object.keys) {
    bool found = false;
    for (std::string_view k : known) found = found || k == key;
    if (!found) return Fail(error, "'" + std::string(where) + key + "' no existe");
  }
  return true;
}

bool ReadRangeNumber(const data::JsonValue& object, std::string_view key, float& value, std::string& error, double min,
                     double max, std::string_view block) {
  const data::JsonValue* member = object.Find(key);
  // Absence is not an error: value keeps what the caller put in it, which is how the defaults of
  // CreatureType survive.
  if (member == nullptr) return true;
  // Both limits are allowed, and the test is made in double before narrowing to float. A member
  // that isn't a number gets the same range message.
  if (member->IsNumber() && min <= member->number && member->number <= max) {
    value = static_cast<float>(member->number);
    return true;
  }
  return Fail(error, "'" + std::string(block) + "." + std::string(key) + "' debe estar entre " +
                         data::FormatJsonNumber(min) + " y " + data::FormatJsonNumber(max));
}

// The position of a word is its UniqueWeather value, so "wet" is stored as 1; reordering the words
// would change what is stored.
constexpr std::string_view kWeatherWords[] = {"any", "wet", "dry"};
// Indexed by UniqueTriggerKind; 0 is no trigger.
constexpr std::string_view kTriggerWords[] = {"", "break", "throw", "explode", "altar"};

bool ReadTrigger(const data::JsonValue& trigger, CreatureType& type, std::string& error) {
  if (!trigger.IsObject()) return Fail(error, "'unique.trigger' debe ser un objeto {...}");
  const std::string_view on = trigger.GetString("on", "");
  uint8_t kind = 0;
  // Starts at 1 so that a missing or empty 'on', which equals the empty word at 0, can't match and
  // is refused below.
  for (uint8_t i = 1; i < 5; ++i) {
    if (kTriggerWords[i] == on) kind = i;
  }
  if (kind == 0) return Fail(error, "'unique.trigger.on' debe ser break, throw, explode o altar");
  type.uniqueTrigger = kind;
  if (const data::JsonValue* what = trigger.Find("what")) {
    if (!what->IsArray()) return Fail(error, "'unique.trigger.what' debe ser una lista de ids");
    for (const data::JsonValue& id : what->items) {
      if (!IsLowercaseId(id)) return Fail(error, "'unique.trigger.what': cada uno es un id en minúsculas");
      type.uniqueTriggerWhat.push_back(id.text);
    }
  }
  // An explosion may leave 'what' out; the other kinds need at least one id. An empty list counts
  // as missing.
  if (kind != static_cast<uint8_t>(UniqueTriggerKind::Explode) && type.uniqueTriggerWhat.empty()) {
    return Fail(error, "'unique.trigger' de " + std::string(on) + " necesita 'what'");
  }
  const double count = trigger.GetNumber("count", 1.0);
  const double minutes = trigger.GetNumber("minutes", 5.0);
  if (count < 1.0 || count > 1000.0) return Fail(error, "'unique.trigger.count' de 1 a 1000");
  // Zero is excluded here and 1440 is allowed. Writing the test as a negated comparison also
  // refuses a value that isn't a number at all.
  if (!(minutes > 0.0) || minutes > 1440.0) return Fail(error, "'unique.trigger.minutes' de 0 a 1440");
  // The cast cuts off a fraction, so a count of 2.7 is stored as 2. The check for at least 1 comes
  // first, so the result can't be 0.
  type.uniqueTriggerCount = static_cast<int32_t>(count);
  type.uniqueTriggerMinutes = static_cast<float>(minutes);
  type.uniqueTriggerOnly = trigger.GetBool("only", true) ? 1 : 0;
  return true;
}

// `previous` carries the threshold from one phase to the next: the caller starts it at 1 and each
// accepted phase lowers it, so bossPhases ends up sorted from high health to low.
bool ReadBossPhase(const data::JsonValue& value, float& previous, CreatureType& type, std::string& error) {
  if (!value.IsObject()) return Fail(error, "cada fase es un {...}");
  if (!OnlyKnownKeys(value, {"below", "damage", "armor", "speed", "say", "effects"}, "boss.phases.", error)) {
    return false;
  }
  BossPhase phase;
  const data::JsonValue* below = value.Find("below");
  if (below == nullptr || !below->IsNumber() || !(below->number > 0.0) || !(below->number < 1.0)) {
    return Fail(error, "cada fase necesita 'below' entre 0 y 1 (la parte de la vida que la activa)");
  }
  phase.below = static_cast<float>(below->number);
  // Thresholds 0.6 then 0.3 pass; 0.3 then 0.6, or the same twice, fail. Comparing after the
  // narrowing to float also refuses two numbers that differ in the file but become equal once
  // stored.
  if (!(phase.below < previous)) return Fail(error, "'boss.phases': cada 'below' debe ser menor que el anterior");
  std::string why;
  // The shared checker writes its message as 'boss.damage' and the like, so it goes to `why` first
  // and gets "fase: " in front to show that a phase is at fault.
  if (!CheckBossNumber(value, "damage", phase.damage, why, 0.1, 10) ||
      !CheckBossNumber(value, "armor", phase.armor, why, 0.1, 10) ||
      !CheckBossNumber(value, "speed", phase.speed, why, 0.2, 4)) {
    return Fail(error, "fase: " + why);
  }
  phase.say = value.GetString("say", "");
  // size() counts bytes, so an accented letter in UTF-8 uses up more than one of the 96.
  if (phase.say.size() > 96) return Fail(error, "'boss.phases.say' es demasiado largo (96 como mucho)");
  if (const data::JsonValue* effects = value.Find("effects")) {
    if (!ParseEffects(*effects, phase.effects, why)) return Fail(error, "fase: " + why);
  }
  previous = phase.below;
  type.bossPhases.push_back(std::move(phase));
  return true;
}

}  // namespace

// Accepts 1 to 32 characters from a to z and underscore; digits, capitals, hyphens and colons are
// refused. Only the spelling is checked, not whether such an id exists.
bool IsLowercaseId(const data::JsonValue& value) {
  if (!value.IsString() || value.text.empty() || value.text.size() > 32) return false;
  for (char c : value.text) {
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  }
  return true;
}

bool CheckBossNumber(const data::JsonValue& object, std::string_view key, float& value, std::string& error, double min,
                     double max) {
  return ReadRangeNumber(object, key, value, error, min, max, "boss");
}

bool ReadTameNumber(const data::JsonValue& object, std::string_view key, float& value, std::string& error, double min,
                    double max) {
  return ReadRangeNumber(object, key, value, error, min, max, "tame");
}

// Takes both ends or neither: from and to are written only after the pair has passed. The order of
// the two is left to the caller, so hours [22, 4] are accepted as they stand.
bool ReadUniqueRange(const data::JsonValue& object, std::string_view key, float& from, float& to, std::string& error,
                     double min, double max) {
  const data::JsonValue* range = object.Find(key);
  if (range == nullptr) return true;
  if (!range->IsArray() || range->items.size() != 2 || !range->items[0].IsNumber() || !range->items[1].IsNumber()) {
    return Fail(error, "'unique." + std::string(key) + "' debe ser [desde, hasta]");
  }
  const double a = range->items[0].number;
  const double b = range->items[1].number;
  if (a < min || a > max || b < min || b > max) return Fail(error, "'unique." + std::string(key) + "' fuera de rango");
  from = static_cast<float>(a);
  to = static_cast<float>(b);
  return true;
}

bool ReadUniqueBlock(const data::JsonValue& value, CreatureType& type, std::string& error) {
  if (!value.IsObject()) return Fail(error, "'unique' debe ser un objeto {...}");
  if (!OnlyKnownKeys(value, {"biomes", "hours", "weather", "y", "chance", "trigger", "cosmic"}, "unique.", error)) {
    return false;
  }
  const data::JsonValue* biomes = value.Find("biomes");
  if (biomes == nullptr || !biomes->IsArray() || biomes->items.empty()) {
    return Fail(error, "'unique' necesita 'biomes' (dónde aparece)");
  }
  for (const data::JsonValue& biome : biomes->items) {
    if (!IsLowercaseId(biome)) return Fail(error, "'unique.biomes': cada bioma es un id en minúsculas");
    type.uniqueBiomes.push_back(biome.text);
  }
  // Without 'hours' both ends stay at -1, and without 'y' the limits stay at their huge defaults,
  // which pass the order check below.
  if (!ReadUniqueRange(value, "hours", type.uniqueHourFrom, type.uniqueHourTo, error, 0, 24) ||
      !ReadUniqueRange(value, "y", type.uniqueYMin, type.uniqueYMax, error, -512, 512)) {
    return false;
  }
  // Only the heights must be in order; hours are not compared.
  if (type.uniqueYMin > type.uniqueYMax) return Fail(error, "'unique.y': la mínima es mayor que la máxima");
  const std::string_view weather = value.GetString("weather", "any");
  // -1 marks no match, because 0 is a real value here, "any".
  int w = -1;
  for (int i = 0; i < 3; ++i) {
    if (kWeatherWords[i] == weather) w = i;
  }
  if (w < 0) return Fail(error, "'unique.weather' debe ser any, wet o dry");
  type.uniqueWeather = static_cast<uint8_t>(w);
  const double chance = value.GetNumber("chance", 0.15);
  // A chance of 0 is refused and 1 is allowed.
  if (!(chance > 0.0) || chance > 1.0) return Fail(error, "'unique.chance' debe estar entre 0 y 1");
  type.uniqueChance = static_cast<float>(chance);
  type.uniqueCosmic = value.GetBool("cosmic", false) ? 1 : 0;
  if (const data::JsonValue* trigger = value.Find("trigger")) {
    if (!ReadTrigger(*trigger, type, error)) return false;
  }
  type.isUnique = 1;
  return true;
}

bool ReadTameBlock(const data::JsonValue& value, CreatureType& type, std::string& error, const ItemRegistry* items) {
  if (!value.IsObject()) return Fail(error, "'tame' debe ser un objeto {...}");
  if (!OnlyKnownKeys(value, {"food", "bites", "mount"}, "tame.", error)) return false;
  type.tameFood = value.GetString("food", "");
  if (type.tameFood.empty()) return Fail(error, "'tame' necesita 'food' (el objeto que la doma)");
  // With no item registry the food stays as text and tameFoodItem keeps kNoItemId, so code using
  // the type must not take tameable to mean that the item is resolved.
  if (items != nullptr) {
    const uint32_t food = items->FindById(type.tameFood);
    // The comparison covers both a food that isn't found and an id too large: 65535 is the "no
    // item" mark, and anything above it would be cut by the cast to 16 bits.
    if (food >= kNoItemId) return Fail(error, "'tame.food': el objeto '" + type.tameFood + "' no existe");
    type.tameFoodItem = static_cast<uint16_t>(food);
  }
  float bites = 1.0f;
  if (!ReadTameNumber(value, "bites", bites, error, 1, 10)) return false;
  // The range reader accepts fractions, so 2.5 gets this far and is refused here, while 3 equals
  // its floor and passes.
  if (bites != std::floor(bites)) return Fail(error, "'tame.bites' debe ser un entero de 1 a 10");
  type.tameBites = static_cast<uint8_t>(bites);
  // The presence of 'mount' is what makes the creature mountable: an empty {} is enough and keeps
  // the default speed 1.8, jump 1 and seat 1.
  if (const data::JsonValue* mount = value.Find("mount")) {
    if (!mount->IsObject()) return Fail(error, "'tame.mount' debe ser un objeto {...}");
    if (!OnlyKnownKeys(*mount, {"speed", "jump", "seat"}, "tame.mount.", error)) return false;
    std::string why;
    if (!ReadTameNumber(*mount, "speed", type.mountSpeed, why, 0.5, 5) ||
        !ReadTameNumber(*mount, "jump", type.mountJump, why, 0.5, 3) ||
        !ReadTameNumber(*mount, "seat", type.mountSeat, why, 0.3, 5)) {
      return Fail(error, "montura: " + why);
    }
    type.mountable = 1;
  }
  type.tameable = 1;
  return true;
}

bool ReadBossBlock(const data::JsonValue& value, CreatureType& type, std::string& error) {
  if (!value.IsObject()) return Fail(error, "'boss' debe ser un objeto {...}");
  if (!OnlyKnownKeys(value, {"title", "scale", "radius", "phases"}, "boss.", error)) return false;
  type.bossTitle = value.GetString("title", "");
  // A missing title is accepted and stays empty; the limit of 64 is in bytes.
  if (type.bossTitle.size() > 64) return Fail(error, "'boss.title' es demasiado largo (64 como mucho)");
  if (!CheckBossNumber(value, "scale", type.bossScale, error, 0.5, 6) ||
      !CheckBossNumber(value, "radius", type.bossRadius, error, 8, 256)) {
    return false;
  }
  if (const data::JsonValue* phases = value.Find("phases")) {
    if (!phases->IsArray()) return Fail(error, "'boss.phases' debe ser una lista [{...}]");
    if (phases->items.size() > kMaxBossPhases) return Fail(error, "'boss.phases' admite como mucho 4 fases");
    // Starting at 1 lets the first phase take any threshold that is still below 1 as a float.
    float previous = 1.0f;
    for (const data::JsonValue& phase : phases->items) {
      if (!ReadBossPhase(phase, previous, type, error)) return false;
    }
  }
  type.isBoss = 1;
  return true;
}

// Returns nothing because nothing here can refuse a file. If the value isn't an object, the type
// keeps its defaults: leap and demolish on, no minions.
void ReadBossAbilities(const data::JsonValue& value, CreatureType& type) {
  if (!value.IsObject()) return;
  type.bossLeap = value.GetBool("leap", true) ? 1 : 0;
  type.bossDemolish = value.GetBool("demolish", true) ? 1 : 0;
  const data::JsonValue* minions = value.Find("minions");
  if (minions == nullptr || !minions->IsArray()) return;
  for (const data::JsonValue& minion : minions->items) {
    // The limit counts accepted names, not list entries, so a number in the list takes no place;
    // after four names the rest are dropped without a message. The names are not checked against
    // any list of creatures.
    if (type.bossMinions.size() >= kMaxBossMinions) break;
    if (minion.IsString()) type.bossMinions.push_back(minion.text);
  }
}

}  // namespace game
