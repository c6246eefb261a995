// equipment/rarity.json: rarities, affixes and luck.

#include "content/items/rarity.h"

#include <algorithm>

#include "content/items/effects.h"
#include "core/files.h"

namespace game {

namespace {

constexpr std::string_view kRarityFile = "equipment/rarity.json";

// Carries the parsed file and the message list through the helpers. It owns neither; both pointers
// lead to objects that live for the duration of LoadRarityRules.
struct RarityContext {
  data::ProblemList* problems;
  const data::JsonValue* root;
};

void AddFileWarning(const RarityContext& c, const std::string& message) {
  c.problems->push_back(std::string(kRarityFile) + ": " + message);
}

// Reads a number into an float; out of range keeps the target.
bool ReadRarityFloat(const RarityContext& c, const data::JsonValue& object, std::string_view key, float& target,
                     const std::string& label, double min, double max) {
  // Returns true only when the target was written. A missing key is silent and a bad value adds a
  // message; both return false and leave the target as it was, so the caller's default stands.
  const data::JsonValue* v = object.Find(key);
  if (v == nullptr) return false;
  if (v->IsNumber() && v->number >= min && v->number <= max) {
    target = static_cast<float>(v->number);
    return true;
  }
  AddFileWarning(c, label + "'" + std::string(key) + "' debe estar entre " + FormatG(min) + " y " + FormatG(max) +
                        "; se usa el valor por defecto");
  return false;
}

// Resolves a rarity id to its index, so the rarities must already be loaded. A missing, empty or
// non-string value keeps the target silently, while an id that is not in the list keeps it with a
// message.
void ReadRarityRef(const RarityContext& c, const RarityRules& rules, std::string_view key, uint8_t& target) {
  const data::JsonValue* v = c.root->Find(key);
  if (v == nullptr || !v->IsString() || v->text.empty()) return;
  const int32_t index = FindRarityIndex(rules.rarities, v->text);
  if (index < 0) {
    AddFileWarning(c, "'" + std::string(key) + "': la rareza '" + v->text + "' no existe");
    return;
  }
  target = static_cast<uint8_t>(index);
}

void ReadLevelRarityRows(const RarityContext& c, const RarityRules& rules, std::string_view key,
                         std::vector<LevelRarityRow>& rows) {
  rows.clear();
  const data::JsonValue* v = c.root->Find(key);
  if (v == nullptr) return;
  if (!v->IsArray()) {
    AddFileWarning(c, "'" + std::string(key) + "' debe ser una lista de {\"level\", \"rarity\"}");
    return;
  }
  for (const data::JsonValue& e : v->items) {
    const data::JsonValue* level = e.Find("level");
    const data::JsonValue* rarity = e.Find("rarity");
    // The upper bound keeps the later cast to int32_t in range; a level with a fraction is cut, so
    // 12.8 becomes 12.
    const bool levelOk = level != nullptr && level->IsNumber() && level->number >= 1 && level->number <= 100000;
    const int32_t index = rarity != nullptr && rarity->IsString() ? FindRarityIndex(rules.rarities, rarity->text) : -1;
    if (!levelOk || index < 0) {
      AddFileWarning(
          c, "'" + std::string(key) + "': cada fila lleva \"level\" (1 o más) y una \"rarity\" que exista; se salta");
      continue;
    }
    rows.push_back({static_cast<int32_t>(level->number), static_cast<uint8_t>(index)});
  }
  // MinimumRarityForLevel takes the last row that fits, so levels must ascend. Within one level
  // the higher rarity index goes last and therefore wins.
  std::stable_sort(rows.begin(), rows.end(), [](const LevelRarityRow& a, const LevelRarityRow& b) {
    return a.level != b.level ? a.level < b.level : a.rarity < b.rarity;
  });
}

// The position in kAffixStatTable is what AffixDef stores as its stat, so code that reads the stat
// has to index the same table.
int AffixStatIndex(std::string_view id) {
  for (std::size_t i = 0; i < kAffixStatTable.size(); ++i) {
    if (kAffixStatTable[i].key == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int32_t FindRarityIndex(const std::vector<RarityDef>& rarities, std::string_view id) {
  for (std::size_t i = 0; i < rarities.size(); ++i) {
    if (rarities[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

// Needs rows in ascending level order. With level 10 giving rarity 1 and level 30 giving rarity 2,
// level 20 gets 1 and level 35 gets 2. Level 5 gets 0, not the fallback: that one applies only
// when there are no rows at all.
uint8_t MinimumRarityForLevel(const std::vector<LevelRarityRow>& rows, uint8_t fallback, int32_t level) {
  if (rows.empty()) return fallback;
  uint8_t result = 0;
  for (const LevelRarityRow& row : rows) {
    if (row.level <= level) result = row.rarity;
  }
  return result;
}

// Reads the rarities before anything that names one, since bossMin, uniqueMin and the level rows
// are stored as indexes into that list. Most bad values cost only their own field or row; an
// unreadable file or an unusable rarity list leaves the defaults.
void LoadRarityRules(const std::wstring& path, RarityRules& rules, data::ProblemList& problems) {
  rules = RarityRules{};
  if (!IsRegularFile(path)) return;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kRarityFile, root, problems)) return;
  const RarityContext c{&problems, &root};
  const data::JsonValue* list = root.Find("rarities");
  if (list == nullptr || !list->IsArray() || list->items.size() < 2) {
    AddFileWarning(c, "falta la lista 'rarities' (al menos común y otra); sin rarezas");
    return;
  }
  if (list->items.size() > kMaxRarities) AddFileWarning(c, "más de 8 rarezas; se usan las 8 primeras");
  for (const data::JsonValue& e : list->items) {
    // Counts accepted rarities, so entries skipped for a missing or repeated id do not use up a
    // place.
    if (rules.rarities.size() >= kMaxRarities) break;
    const std::string id(e.GetString("id", ""));
    // Ids must be unique because FindRarityIndex stops at the first match; a second rarity with
    // the same id could not be reached by name.
    if (id.empty() || FindRarityIndex(rules.rarities, id) >= 0) {
      AddFileWarning(c, "una rareza sin 'id' o repetida; se salta");
      continue;
    }
    RarityDef r;
    r.id = id;
    r.name = e.GetString("name", "");
    if (r.name.empty()) r.name = id;
    const std::string label = "'" + id + "': ";
    if (const data::JsonValue* color = e.Find("color")) {
      // Parts are stored one by one as they pass. For [10, 20, 300] red and green become 10 and
      // 20, blue keeps its default and the message is added; a list of four uses its first three
      // and is reported as well.
      bool good = color->IsArray() && color->items.size() == 3;
      uint8_t* parts[3] = {&r.red, &r.green, &r.blue};
      if (color->IsArray()) {
        for (std::size_t k = 0; k < color->items.size() && k < 3; ++k) {
          const data::JsonValue& part = color->items[k];
          if (!part.IsNumber() || !(part.number >= 0 && part.number <= 255)) {
            good = false;
            break;
          }
          *parts[k] = static_cast<uint8_t>(part.number);
        }
      }
      if (!good) AddFileWarning(c, label + "'color' debe ser [r, g, b] de 0 a 255");
    }
    ReadRarityFloat(c, e, "bonus", r.bonus, label, 0, 10);
    float affixes = 0;
    // Read through a float because the helper writes floats, then cut to a whole number: 2.9 gives
    // 2. The field is touched only on success, so a missing or bad value keeps the default count.
    if (ReadRarityFloat(c, e, "affixes", affixes, label, 0, 5)) r.affixes = static_cast<uint8_t>(affixes);
    ReadRarityFloat(c, e, "chance", r.chance, label, 0, 1);
    if (const data::JsonValue* d = e.Find("minDanger")) {
      if (d->IsNumber() && d->number >= 0 && d->number <= 100000) {
        r.minDanger = static_cast<int32_t>(d->number);
      } else {
        AddFileWarning(c, label + "'minDanger' debe estar entre 0 y 100000; se usa el valor por defecto");
      }
    }
    // Only a JSON true turns the glow on; a number or a string turns it off.
    if (const data::JsonValue* g = e.Find("glow")) r.glow = g->IsBool() && g->boolean;
    rules.rarities.push_back(std::move(r));
  }

  if (const data::JsonValue* pool = root.Find("affixes")) {
    if (!pool->IsArray()) {
      AddFileWarning(c, "'affixes' debe ser una lista");
    } else {
      for (const data::JsonValue& e : pool->items) {
        const std::string id(e.GetString("id", ""));
        // The affix id doubles as the stat key, so each stat can have at most one affix in the
        // pool.
        const int stat = AffixStatIndex(id);
        if (stat < 0) {
          AddFileWarning(c, "propiedad con una estadística que no existe ('" + id + "'); se salta");
          continue;
        }
        bool repeated = false;
        for (const AffixDef& a : rules.affixes) repeated = repeated || a.id == id;
        if (repeated) {
          AddFileWarning(c, "'" + id + "' aparece dos veces; vale la primera");
          continue;
        }
        AffixDef a;
        a.id = id;
        a.stat = static_cast<uint8_t>(stat);
        const std::string label = "'" + id + "': ";
        ReadRarityFloat(c, e, "min", a.min, label, -10, 100000);
        ReadRarityFloat(c, e, "max", a.max, label, -10, 100000);
        // Checked after both reads because either end may still hold its default. If the file
        // gives only a min above the default max, the two are swapped, and min <= max holds for
        // every stored affix.
        if (a.max < a.min) {
          AddFileWarning(c, label + "'max' menor que 'min'; se cambian");
          std::swap(a.min, a.max);
        }
        ReadRarityFloat(c, e, "weight", a.weight, label, 0, 1000);
        if (const data::JsonValue* b = e.Find("ofBase")) a.ofBase = b->IsBool() && b->boolean;
        // Each word sets one bit of the class mask, and repeats change nothing: ["weapon",
        // "shield"] gives 2 | 16 = 18. Unknown words are reported and set no bit.
        if (const data::JsonValue* on = e.Find("on"); on != nullptr && on->IsArray()) {
          for (const data::JsonValue& w : on->items) {
            const std::string_view word = w.IsString() ? std::string_view(w.text) : std::string_view();
            if (word == "weapon") {
              a.classMask |= 2;
            } else if (word == "armor") {
              a.classMask |= 4;
            } else if (word == "jewel") {
              a.classMask |= 8;
            } else if (word == "shield") {
              a.classMask |= 16;
            } else {
              AddFileWarning(c, label + "clase '" + std::string(word) + "' no existe (weapon, armor, jewel, shield)");
            }
          }
        }
        // An affix with no class is still stored; the message tells the author of the data that it
        // will not come up.
        if (a.classMask == 0) AddFileWarning(c, label + "sin clases en 'on'; no saldrá nunca");
        rules.affixes.push_back(std::move(a));
      }
    }
  }

  ReadRarityFloat(c, root, "luckPerLevel", rules.luckPerLevel, "", 0, 1);
  ReadRarityFloat(c, root, "maxChance", rules.maxChance, "", 0, 1);
  ReadRarityFloat(c, root, "craftLuck", rules.craftLuck, "", -1, 10);
  if (const data::JsonValue* rank = root.Find("rankLuck"); rank != nullptr && rank->IsObject()) {
    // The order here is the index into rankLuck, so the two must change together. A rank missing
    // from the file keeps its default luck.
    static constexpr std::string_view kRanks[] = {"normal", "veteran", "elite", "champion", "legendary"};
    for (int i = 0; i < 5; ++i) ReadRarityFloat(c, *rank, kRanks[i], rules.rankLuck[i], "rankLuck: ", 0, 100);
  }
  // These need the finished rarity list; run earlier, each name would be reported as unknown.
  ReadRarityRef(c, rules, "bossMin", rules.bossMin);
  ReadRarityRef(c, rules, "uniqueMin", rules.uniqueMin);
  ReadLevelRarityRows(c, rules, "bossMinByLevel", rules.bossMinByLevel);
  ReadLevelRarityRows(c, rules, "uniqueMinByLevel", rules.uniqueMinByLevel);
}

// Packs the colour with alpha in the top byte, then blue, green and red in the lowest. Red 255,
// green 128, blue 0 at alpha 255 gives 0xFF0080FF. Without rules, or with an index past the list,
// the result is white with the given alpha.
uint32_t RarityUiColour(const RarityRules* rarity, uint32_t index, uint8_t alpha) {
  const uint32_t a = static_cast<uint32_t>(alpha) << 24;
  if (rarity == nullptr || index >= rarity->rarities.size()) return a | 0xFFFFFFu;
  const RarityDef& r = rarity->rarities[index];
  return a | static_cast<uint32_t>(r.blue) << 16 | static_cast<uint32_t>(r.green) << 8 | r.red;
}

}  // namespace game
