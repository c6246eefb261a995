// The item object: every key, its range, and the rules that tie keys together.

#include "content/items/item_def.h"
#include "content/items/data_files.h"

#include <cmath>

namespace game {

namespace {

// Both ends are included. NaN fails both comparisons, so it is refused before a cast can use it.
bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

// ParseLooks stores a word's index as the category code, so the order must match ItemCategory:
// "material" is 0, "equipment" is 4.
constexpr std::string_view kCategoryWords[] = {"material", "block", "tool", "weapon", "equipment"};
// WeaponType's None has no word here, so each index is one below its enum value; ParseWeapon adds
// the 1 back.
constexpr std::string_view kWeaponTypeWords[] = {"hitscan", "rocket", "staff", "melee", "bow"};
// Same order as WeaponStyle, stored without an offset.
constexpr std::string_view kSwingStyleWords[] = {"slash", "heavy", "thrust"};

// Pairs a slot word with its EquipSlot value. The code is written out, so rows may be reordered
// freely.
struct EquipSlotRow {
  std::string_view word;
  uint8_t code;
};
// No row uses code 0, which lets ParseEquip take 0 as "word not found".
constexpr EquipSlotRow kEquipSlotTable[] = {
    {"helmet", 1}, {"chest", 2},   {"legs", 3},   {"boots", 4}, {"ring", 5},
    {"wings", 6},  {"offhand", 7}, {"amulet", 8}, {"back", 9},  {"belt", 10},
};

// Checks all three coordinates before writing the first, so a refused point leaves `out` as it
// was.
bool ReadVoxelPoint(const data::JsonValue& v, float out[3]) {
  if (!v.IsArray() || v.items.size() != 3) return false;
  for (const data::JsonValue& c : v.items) {
    if (!c.IsNumber() || !InRange(c.number, -64, 64)) return false;
  }
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(v.items[static_cast<std::size_t>(i)].number);
  return true;
}

// Category, colour, stack size, the block it places and its model with grip and tip.
bool ParseLooks(const data::JsonValue& o, ItemDef& def, std::string& m) {
  // The category is settled first because ParseEquip later decides from it whether an "equip"
  // block is required, allowed or refused.
  const int category = WordIndex(kCategoryWords, o.GetString("category", "material"));
  // The comma operator assigns the message and then returns false; the parsers below report their
  // failures in this form.
  if (category < 0) return m = "categoría desconocida", false;
  def.category = static_cast<uint8_t>(category);

  if (!BlockIdFromName(o.GetString("color", "stone"), def.color)) {
    return m = "'color' debe nombrar un bloque", false;
  }
  const double maxStack = o.GetNumber("maxStack", 99);
  // The range test comes before the cast because converting a double that does not fit uint16_t is
  // undefined. A fraction is cut off: 16.9 is stored as 16.
  if (!InRange(maxStack, 1, 999)) return m = "'maxStack' debe estar entre 1 y 999", false;
  def.maxStack = static_cast<uint16_t>(maxStack);

  if (const data::JsonValue* v = o.Find("placesBlock")) {
    uint8_t block = 0;
    // Block 0 is refused because placesBlock uses 0, its default, for an item without this key;
    // block 8 is refused as well.
    if (!v->IsString() || !BlockIdFromName(v->text, block) || block == 0 || block == 8) {
      return m = "'placesBlock' no es un bloque colocable", false;
    }
    def.placesBlock = block;
  }
  if (const data::JsonValue* v = o.Find("model")) {
    if (!v->IsString() || v->text.empty() || v->text.size() > 64) {
      return m = "'model' debe ser un nombre como \"weapons/rifle\"", false;
    }
    def.model = v->text;
  }
  if (const data::JsonValue* v = o.Find("grip")) {
    if (!ReadVoxelPoint(*v, def.grip)) return m = "'grip' debe ser [x, y, z] en vóxeles del modelo", false;
  }
  if (const data::JsonValue* v = o.Find("tip")) {
    if (!ReadVoxelPoint(*v, def.tip)) return m = "'tip' debe ser [x, y, z] en vóxeles del modelo", false;
    // [0, 0, 0] is a valid tip and also the default, so the flag is what tells a given tip from an
    // absent one.
    def.hasTip = true;
  }
  return true;
}

// "tool": how fast and what it mines, its area and its chain.
bool ParseTool(const data::JsonValue& o, ItemDef& def, std::string& m) {
  const data::JsonValue* tool = o.Find("tool");
  // Leaving mineInterval at 0 is what makes IsTool() false.
  if (tool == nullptr) return true;
  const double interval = tool->GetNumber("mineInterval", 0);
  // A missing interval reads as 0 and fails here, which makes the key mandatory and guarantees
  // that an accepted tool has IsTool() true.
  if (!InRange(interval, 0.05, 5)) return m = "'tool.mineInterval' debe estar entre 0.05 y 5", false;
  def.mineInterval = static_cast<float>(interval);
  if (const data::JsonValue* g = tool->Find("grade")) {
    if (!g->IsNumber() || !IsWhole(g->number) || !InRange(g->number, 0, 6)) {
      return m = "'tool.grade' debe ser un entero de 0 a 6", false;
    }
    def.grade = static_cast<uint8_t>(g->number);
  }
  if (const data::JsonValue* f = tool->Find("fastOn")) {
    if (!f->IsArray()) return m = "'tool.fastOn' debe ser una lista de bloques", false;
    for (const data::JsonValue& b : f->items) {
      uint8_t block = 0;
      if (!b.IsString() || !BlockIdFromName(b.text, block)) {
        return m = "'tool.fastOn' nombra un bloque que no existe", false;
      }
      // The id is a uint8_t and the bitset has 256 bits, so the index cannot run past the end.
      def.fastOn[block] = true;
    }
    // Must be set before "area" and "chain" are read, since both checks below depend on it.
    def.hasFastOn = true;
    // slowFactor is read just for tools with "fastOn": they get 2.5 when the key is absent, while
    // other tools keep ItemDef's 1.0.
    const double slow = tool->GetNumber("slowFactor", 2.5);
    if (!InRange(slow, 1, 10)) return m = "'tool.slowFactor' debe estar entre 1 y 10", false;
    def.slowFactor = static_cast<float>(slow);
  }
  if (const data::JsonValue* a = tool->Find("area")) {
    // Comparing doubles with == is exact here, as 1, 3 and 5 have exact representations; 3.5 or
    // "3" is refused.
    if (!a->IsNumber() || !(a->number == 1 || a->number == 3 || a->number == 5)) {
      return m = "'tool.area' debe ser 1, 3 o 5", false;
    }
    def.area = static_cast<uint8_t>(a->number);
    // Area 1 is the default, so it passes without "fastOn"; 3 and 5 need the list. In the same way
    // a chain of 0 needs none below.
    if (def.area > 1 && !def.hasFastOn) {
      return m = "'tool.area' necesita 'fastOn' (los bloques que rompe en área)", false;
    }
  }
  if (const data::JsonValue* c = tool->Find("chain")) {
    if (!c->IsNumber() || !IsWhole(c->number) || !InRange(c->number, 0, 256)) {
      return m = "'tool.chain' debe ser un entero de 0 a 256 (bloques de más)", false;
    }
    def.chain = static_cast<uint16_t>(c->number);
    if (def.chain > 0 && !def.hasFastOn) {
      return m = "'tool.chain' necesita 'fastOn' (los bloques que sigue)", false;
    }
  }
  return true;
}

// "weapon": type, reach and arc, spells, cooldown, damage and mana.
bool ParseWeapon(const data::JsonValue& o, ItemDef& def, std::string& m) {
  const data::JsonValue* w = o.Find("weapon");
  if (w == nullptr) return true;
  // "type" has no usable default: when it is missing, the empty word matches no entry and the
  // weapon is refused.
  const int type = WordIndex(kWeaponTypeWords, w->GetString("type", ""));
  if (type < 0) return m = "'weapon.type' debe ser hitscan, rocket, staff, melee o bow", false;
  // The shift keeps 0 free for "not a weapon", which IsWeapon() tests. "staff" is index 2 and
  // becomes 3, WeaponType::Staff.
  def.weaponType = static_cast<uint8_t>(type + 1);
  const double reach = w->GetNumber("reach", 2.5);
  const double arc = w->GetNumber("arc", 90);
  if (!InRange(reach, 0.5, 8) || !InRange(arc, 5, 360)) {
    return m = "'weapon.reach' va de 0.5 a 8 y 'weapon.arc' de 5 a 360", false;
  }
  def.reach = static_cast<float>(reach);
  def.arc = static_cast<float>(arc);
  const double gravity = w->GetNumber("gravity", 15);
  if (!InRange(gravity, 0, 60)) return m = "'weapon.gravity' debe estar entre 0 y 60", false;
  def.gravity = static_cast<float>(gravity);
  // The impact spell is optional, but a name that is given must exist. impactDamage is read along
  // with it, so without a spell it stays 0 whatever the file says.
  const std::string_view impact = w->GetString("impactSpell", "");
  if (!impact.empty()) {
    def.impactSpell = SpellIdFromName(impact);
    if (def.impactSpell == 0) return m = "hechizo desconocido en 'weapon.impactSpell'", false;
    const double impactDamage = w->GetNumber("impactDamage", 0);
    if (!InRange(impactDamage, 0, 1000000)) {
      return m = "'weapon.impactDamage' debe estar entre 0 y 1000000", false;
    }
    def.impactDamage = static_cast<float>(impactDamage);
  }
  const int style = WordIndex(kSwingStyleWords, w->GetString("style", "slash"));
  if (style < 0) return m = "'weapon.style' debe ser slash, heavy o thrust", false;
  def.style = static_cast<uint8_t>(style);
  // Needed twice: to decide whether spells are read, and further down to decide whether a mana
  // cost is allowed.
  const bool staff = def.weaponType == static_cast<uint8_t>(WeaponType::Staff);
  if (staff) {
    def.primarySpell = SpellIdFromName(w->GetString("primary", ""));
    const std::string_view secondary = w->GetString("secondary", "");
    if (!secondary.empty()) def.secondarySpell = SpellIdFromName(secondary);
    // A staff must have a primary spell, because an empty name also gives 0. The secondary may be
    // left out; it fails just when a name was given and not found.
    if (def.primarySpell == 0 || (!secondary.empty() && def.secondarySpell == 0)) {
      return m = "hechizo desconocido en 'weapon.primary' o 'weapon.secondary'", false;
    }
  }
  const double cooldown = w->GetNumber("cooldown", 0.5);
  const double crater = w->GetNumber("craterRadius", 1);
  const double speed = w->GetNumber("projectileSpeed", 40);
  const double damage = w->GetNumber("damage", 0);
  const double secondaryDamage = w->GetNumber("secondaryDamage", 0);
  // These five share one message, and none is stored until all have passed.
  if (!InRange(cooldown, 0.05, 10) || !InRange(crater, 0, 8) || !InRange(speed, 1, 200) ||
      !InRange(damage, 0, 1000000) || !InRange(secondaryDamage, 0, 1000000)) {
    return m = "parámetros de arma fuera de rango", false;
  }
  def.cooldown = static_cast<float>(cooldown);
  def.craterRadius = static_cast<float>(crater);
  def.projectileSpeed = static_cast<float>(speed);
  def.damage = static_cast<float>(damage);
  def.secondaryDamage = static_cast<float>(secondaryDamage);
  const double mana = w->GetNumber("manaCost", 0);
  const double mana2 = w->GetNumber("secondaryManaCost", 0);
  if (!InRange(mana, 0, 10000) || !InRange(mana2, 0, 10000)) {
    return m = "'weapon.manaCost' y 'weapon.secondaryManaCost' deben estar entre 0 y 10000", false;
  }
  // A cost of 0 is accepted on any weapon. A bow with manaCost 5 is refused, as is one with just
  // secondaryManaCost above 0.
  if ((mana > 0 || mana2 > 0) && !staff) return m = "sólo un bastón gasta maná ('weapon.manaCost')", false;
  def.manaCost = static_cast<float>(mana);
  def.secondaryManaCost = static_cast<float>(mana2);
  return true;
}

// "food": what eating heals and restores, for how long, and its lasting stats and effects.
bool ParseFood(const data::JsonValue& o, ItemDef& def, std::string& m) {
  const data::JsonValue* f = o.Find("food");
  if (f == nullptr) return true;
  if (!f->IsObject()) return m = "'food' debe ser un {...}", false;
  // An empty "food" object still counts as food, with every amount left at 0.
  def.hasFood = true;
  // One row per numeric key: its name, its upper limit and the member that receives it. A new
  // amount needs a row and an ItemDef field; the loop does the rest.
  struct FoodRow {
    const char* key;
    double max;
    float ItemDef::*field;
  };
  static constexpr FoodRow kFood[] = {{"heal", 10000, &ItemDef::foodHeal},
                                      {"mana", 10000, &ItemDef::foodMana},
                                      {"stamina", 10000, &ItemDef::foodStamina},
                                      {"seconds", 7200, &ItemDef::foodSeconds}};
  for (const FoodRow& row : kFood) {
    const double v = f->GetNumber(row.key, 0);
    if (!InRange(v, 0, row.max)) return m = std::string("'food.") + row.key + "' fuera de rango", false;
    def.*row.field = static_cast<float>(v);
  }
  if (const data::JsonValue* s = f->Find("stats")) {
    if (!s->IsObject()) return m = "'food.stats' debe ser un {...}", false;
    // An object's `keys` and `items` run in parallel: keys[i] is the name of the value items[i].
    for (std::size_t i = 0; i < s->items.size(); ++i) {
      std::string why;
      if (!ParseStatName(def.foodStats, s->keys[i], s->items[i], why)) return m = "'food.stats." + why, false;
    }
    // foodSeconds was filled by the table loop above, so this test has to come after it. Stats
    // with "seconds" missing or 0 are refused.
    if (!(def.foodSeconds > 0)) return m = "'food.stats' necesita 'seconds'", false;
  }
  if (const data::JsonValue* p = f->Find("permanent")) {
    // Unlike "stats", this block may not be empty, and it asks for no "seconds" because its stats
    // are not timed.
    if (!p->IsObject() || p->items.empty()) {
      return m = "'food.permanent' debe ser un {...} con alguna estadística", false;
    }
    for (std::size_t i = 0; i < p->items.size(); ++i) {
      std::string why;
      if (!ParseStatName(def.permanentStats, p->keys[i], p->items[i], why)) {
        return m = "'food.permanent." + why, false;
      }
    }
    def.hasPermanent = true;
  }
  if (const data::JsonValue* e = f->Find("effects")) {
    std::string why;
    if (!ParseEffects(*e, def.foodEffects, why)) return m = "'food.effects': " + why, false;
    // Same rule as for the stats: timed effects without a duration are refused.
    if (!(def.foodSeconds > 0)) return m = "'food.effects' necesita 'seconds'", false;
  }
  return true;
}

// "rod", "bait", "plants", "vehicle" and "till": fishing, farming and the vehicle it places.
bool ParseFieldUses(const data::JsonValue& o, ItemDef& def, std::string& m) {
  if (const data::JsonValue* r = o.Find("rod")) {
    if (!r->IsObject()) return m = "'rod' debe ser un {...}", false;
    // The default of 0 lies below the minimum of 1, so "tension" is mandatory. The other keys fall
    // back to values inside their ranges, equal to ItemDef's own defaults.
    const double tension = r->GetNumber("tension", 0);
    const double window = r->GetNumber("window", 0.8);
    const double lure = r->GetNumber("lure", 0);
    const double treasure = r->GetNumber("treasure", 0);
    const double cast = r->GetNumber("castSpeed", 1);
    if (!InRange(tension, 1, 100000) || !InRange(window, 0.1, 10) || !InRange(lure, 0, 5) || !InRange(treasure, 0, 1) ||
        !InRange(cast, 0.1, 10)) {
      return m = "'rod' fuera de rango (tension 1-100000, window 0,1-10, lure 0-5, treasure 0-1, castSpeed 0,1-10)",
             false;
    }
    def.rodTension = static_cast<float>(tension);
    def.rodWindow = static_cast<float>(window);
    def.rodLure = static_cast<float>(lure);
    def.rodTreasure = static_cast<float>(treasure);
    def.rodCastSpeed = static_cast<float>(cast);
    def.rodLava = r->GetBool("lava", false);
  }
  if (const data::JsonValue* b = o.Find("bait")) {
    const double bite = b->GetNumber("bite", 0);
    // A missing "bite" counts as 0 and is accepted. baitBite starts at -1, so a bait with bite 0
    // still differs from an item that is no bait.
    if (!b->IsObject() || !InRange(bite, 0, 5)) return m = "'bait.bite' debe estar entre 0 y 5", false;
    def.baitBite = static_cast<float>(bite);
  }
  if (const data::JsonValue* p = o.Find("plants")) {
    // Checks the form of the id, not that such a crop exists; "vehicle" below is treated the same
    // way.
    if (!p->IsString() || !IsValidDataId(p->text)) return m = "'plants' debe ser el id de un cultivo", false;
    def.crop = p->text;
  }
  if (const data::JsonValue* v = o.Find("vehicle")) {
    if (!v->IsString() || !IsValidDataId(v->text)) {
      return m = "'vehicle' debe ser el id de una barca o vagoneta de mods/vehicles", false;
    }
    def.vehicle = v->text;
  }
  if (const data::JsonValue* t = o.Find("till")) {
    if (!t->IsNumber() || !(t->number == 1 || t->number == 3 || t->number == 5)) {
      return m = "'till' debe ser 1, 3 o 5", false;
    }
    // Stays 0 for items without "till", a value the check above does not let a file give.
    def.tillSize = static_cast<uint8_t>(t->number);
  }
  return true;
}

// "equip.hangGlider": the glide ratio, speeds and stamina of a hang glider.
bool ParseHangGlider(const data::JsonValue& value, ItemDef& def, std::string& m) {
  if (!value.IsObject()) return m = "'equip.hangGlider' debe ser un {...}", false;
  // Set before the values are checked; a failure later on leaves it set, which is harmless because
  // the caller drops the whole definition.
  def.hasHangGlider = true;
  struct GliderRow {
    const char* key;
    double min;
    double max;
    float ItemDef::*field;
  };
  // Each row gives a key, its inclusive limits and its target member. The same table drives both
  // the unknown-key test and the reading.
  static constexpr GliderRow kGlider[] = {{"ratio", 1, 20, &ItemDef::gliderRatio},
                                          {"speed", 2, 60, &ItemDef::gliderSpeed},
                                          {"maxSpeed", 2, 120, &ItemDef::gliderMaxSpeed},
                                          {"stamina", 0, 100, &ItemDef::gliderStamina}};
  // A misspelled key is an error here, whereas ParseTool and ParseWeapon pass over keys they do
  // not read.
  for (const std::string& gk : value.keys) {
    bool known = false;
    for (const GliderRow& row : kGlider) known = known || gk == row.key;
    if (!known) return m = "'equip.hangGlider." + gk + "' no existe (ratio, speed, maxSpeed, stamina)", false;
  }
  for (const GliderRow& row : kGlider) {
    const data::JsonValue* g = value.Find(row.key);
    // An absent key keeps the ItemDef default: ratio 3.5, speed 12, maxSpeed 32, stamina 3.
    if (g == nullptr) continue;
    if (!g->IsNumber() || !InRange(g->number, row.min, row.max)) {
      return m = std::string("'equip.hangGlider.") + row.key + "' debe estar entre " + FormatG(row.min) + " y " +
                 FormatG(row.max),
             false;
    }
    def.*row.field = static_cast<float>(g->number);
  }
  // Compares the final values, defaults included. Giving "speed": 40 alone fails, because maxSpeed
  // is still 32; the file must raise both.
  if (def.gliderMaxSpeed < def.gliderSpeed) {
    return m = "'equip.hangGlider.maxSpeed' no puede ser menor que 'speed'", false;
  }
  return true;
}

// What worn stats the slot allows: wings glide (by stats or as a hang
// glider), only the off hand blocks (with a 120 degree arc unless given).
bool CheckWornStats(ItemDef& def, std::string& m) {
  const StatBlock& s = def.equipStats;
  const bool wings = def.equipSlot == static_cast<uint8_t>(EquipSlot::Wings);
  if (!def.hasHangGlider) {
    // Plain wings need both values above 0; one of them alone is not enough.
    if (wings && !(s.glideFall > 0 && s.glideSpeed > 0)) {
      return m = "las alas necesitan 'glideFall' y 'glideSpeed' (o 'hangGlider' si es un ala delta)", false;
    }
    // For other slots a single positive glide value is already too much.
    if (!wings && (s.glideFall > 0 || s.glideSpeed > 0)) {
      return m = "sólo las alas planean ('glideFall', 'glideSpeed')", false;
    }
  } else {
    if (!wings) return m = "el ala delta ('hangGlider') va en la ranura de alas", false;
    if (s.glideFall > 0 || s.glideSpeed > 0) {
      return m = "un ala delta no lleva 'glideFall' ni 'glideSpeed' (vuela con 'hangGlider')", false;
    }
  }
  const bool offhand = def.equipSlot == static_cast<uint8_t>(EquipSlot::Offhand);
  if (s.block > 0 && !offhand) return m = "sólo la mano secundaria bloquea ('block')", false;
  // The arc is filled in just for an off hand that blocks: block 10 without an arc gets 120, while
  // a positive arc from the file is kept.
  if (offhand && s.block > 0 && !(s.blockArc > 0)) def.equipStats.blockArc = 120.0f;
  return true;
}

// "equip": the slot, the stats worn there, the set, and the hang glider; wings glide, only the off hand blocks.
bool ParseEquip(const data::JsonValue& o, ItemDef& def, std::string& m) {
  const data::JsonValue* equip = o.Find("equip");
  if (equip == nullptr) {
    // Category and block must agree in both directions: equipment without "equip" fails here, and
    // "equip" on a material, tool or weapon fails below.
    if (def.category == static_cast<uint8_t>(ItemCategory::Equipment)) {
      return m = "la categoría 'equipment' y el bloque 'equip' van juntos", false;
    }
    return true;
  }
  // A block item is the one exception: it may carry "equip" if the slot is "offhand", and it keeps
  // the Block category.
  const bool isBlock = def.category == static_cast<uint8_t>(ItemCategory::Block);
  // Saved because maxStack is forced to 1 below. A block with maxStack 50 goes 50, 1 and back to
  // 50, while equipment asking for 20 ends at 1.
  const uint16_t keptStack = def.maxStack;
  if (isBlock) {
    if (!equip->IsObject() || equip->GetString("slot", "") != "offhand") {
      return m = "la categoría 'equipment' y el bloque 'equip' van juntos", false;
    }
  } else if (def.category != static_cast<uint8_t>(ItemCategory::Equipment)) {
    return m = "la categoría 'equipment' y el bloque 'equip' van juntos", false;
  }
  if (!equip->IsObject()) return m = "'equip' debe ser un {...}", false;
  const std::string_view slot = equip->GetString("slot", "");
  uint8_t slotCode = 0;
  for (const EquipSlotRow& row : kEquipSlotTable) {
    if (row.word == slot) slotCode = row.code;
  }
  if (slotCode == 0) {
    return m = "'equip.slot' debe ser helmet, chest, legs, boots, amulet, ring, wings u offhand", false;
  }
  def.equipSlot = slotCode;
  def.maxStack = 1;
  // The slot was read before this loop, so the order of keys in the file does not matter. Any key
  // that is not "slot", "hangGlider" or "set" is handed on as a stat name.
  for (std::size_t i = 0; i < equip->items.size(); ++i) {
    const std::string& key = equip->keys[i];
    const data::JsonValue& value = equip->items[i];
    if (key == "slot") continue;
    if (key == "hangGlider") {
      if (!ParseHangGlider(value, def, m)) return false;
    } else if (key == "set") {
      if (!value.IsString() || !IsValidDataId(value.text)) {
        return m = "'equip.set' debe ser un id (minúsculas, cifras y _)", false;
      }
      def.setId = value.text;
    } else {
      std::string why;
      if (!ParseStatName(def.equipStats, key, value, why)) return m = "'equip." + why, false;
    }
  }
  // Has to wait until the loop is done, since it weighs the slot, the stats and the hang glider
  // against each other.
  if (!CheckWornStats(def, m)) return false;
  if (isBlock) def.maxStack = keptStack;
  return true;
}

// "backpack" and "pouch": the slots a worn back or belt item adds.
bool ParseBags(const data::JsonValue& o, ItemDef& def, std::string& m) {
  if (const data::JsonValue* b = o.Find("backpack")) {
    if (!b->IsNumber() || !IsWhole(b->number) || !InRange(b->number, 1, 54)) {
      return m = "'backpack' debe ser un número de huecos entre 1 y 54", false;
    }
    // Relies on ParseEquip having set equipSlot already; without an "equip" block it is 0 and the
    // backpack is refused.
    if (def.equipSlot != static_cast<uint8_t>(EquipSlot::Back)) {
      return m = "una mochila ('backpack') va en la ranura 'back'", false;
    }
    def.backpackSlots = static_cast<uint8_t>(b->number);
  }
  if (const data::JsonValue* p = o.Find("pouch")) {
    if (!p->IsNumber() || !IsWhole(p->number) || !InRange(p->number, 1, 27)) {
      return m = "'pouch' debe ser un número de huecos entre 1 y 27", false;
    }
    // Same dependency on ParseEquip as the backpack, with the belt slot.
    if (def.equipSlot != static_cast<uint8_t>(EquipSlot::Belt)) {
      return m = "una bolsa ('pouch') va en la ranura 'belt'", false;
    }
    def.pouchSlots = static_cast<uint8_t>(p->number);
  }
  return true;
}

// "effects": what weapons and equipment do on a hit, a crit or a hurt.
bool ParseItemEffects(const data::JsonValue& o, ItemDef& def, std::string& m) {
  if (const data::JsonValue* e = o.Find("effects")) {
    // weaponType comes from ParseWeapon, which must therefore run earlier; equipment is recognised
    // by the "equip" key itself.
    if (def.weaponType == 0 && o.Find("equip") == nullptr)
      return m = "sólo las armas y el equipo tienen 'effects'", false;
    std::string why;
    if (!ParseEffects(*e, def.effects, why)) return m = why, false;
  }
  return true;
}

// The checks after the id, by group of keys; messages here get the id prefix
// from the caller.
bool ParseBody(const data::JsonValue& o, ItemDef& def, std::string& m) {
  // The order matters: ParseEquip reads the category from ParseLooks, ParseBags the slot from
  // ParseEquip, and ParseItemEffects the type from ParseWeapon. && stops at the first failure, so
  // one item yields one message.
  return ParseLooks(o, def, m) && ParseTool(o, def, m) && ParseWeapon(o, def, m) && ParseFood(o, def, m) &&
         ParseFieldUses(o, def, m) && ParseEquip(o, def, m) && ParseBags(o, def, m) && ParseItemEffects(o, def, m);
}

}  // namespace

// Gives the name's position in kSpellNames, so "ice_bolt" is 3. Empty and unknown names both give
// 0; a caller that must tell them apart checks for the empty name itself. Inserting a name in the
// middle shifts the ids after it.
uint8_t SpellIdFromName(std::string_view name) {
  if (name.empty()) return 0;
  for (std::size_t i = 1; i < std::size(kSpellNames); ++i) {
    if (kSpellNames[i] == name) return static_cast<uint8_t>(i);
  }
  return 0;
}

// Checks the id first, because later messages are prefixed with it. On failure `def` may be partly
// filled; on success `message` is left untouched.
bool ParseItemDef(const data::JsonValue& object, ItemDef& def, std::string& message) {
  if (!object.IsObject()) {
    message = "cada objeto debe ser un {...}";
    return false;
  }
  const std::string_view id = object.GetString("id", "");
  if (!IsValidDataId(id)) {
    message = "'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)";
    return false;
  }
  def.id = id;
  // An item without a "name" shows its id instead.
  def.name = object.GetString("name", id);
  std::string why;
  if (ParseBody(object, def, why)) return true;
  message = "'" + def.id + "': " + why;
  return false;
}

}  // namespace game
