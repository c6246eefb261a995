/*
 * Builds the crop catalogue and the growth rules from a folder of JSON files. LoadFarming empties
 * the data, then passes each file through ReadCatalogFile, ReadFarmingRules and ParseCrop, so a
 * fault costs one file, one rules object or one crop and leaves a message in the problem list.
 * Seeds and produce are turned into item indices on the way, so the item registry must be filled
 * first. The short-id, block-list, number-range and file-reading helpers outside the anonymous
 * namespace also serve the fishing loader.
 */
#include "content/creature_defs/farming.h"

#include <cmath>

#include "content/items/data_files.h"
#include "core/files.h"

namespace game {

namespace {

// "<file>: '<crop>': <text>"
std::string CropMessage(const std::string& file, const std::string& id, const char* text) {
  std::string m = file;
  m += ": '";
  m += id;
  m += "': ";
  m += text;
  return m;
}

// The five numbers of `rules`: a member that is absent or no number takes
// the built-in default, never what an earlier file set.
void ReadFarmingRules(const data::JsonValue& rules, FarmingRules& out, const std::string& file,
                      data::ProblemList& problems) {
  const FarmingRules defaults;
  const double hydrate = rules.GetNumber("hydrateRadius", defaults.hydrateRadius);
  const double light = rules.GetNumber("minLight", defaults.minLight);
  const double dry = rules.GetNumber("dryRate", defaults.dryRate);
  const double dark = rules.GetNumber("darkRate", defaults.darkRate);
  const double update = rules.GetNumber("updateSeconds", defaults.updateSeconds);
  // The test is written as what must hold, so a NaN would fail it too. It also keeps the narrowing
  // casts below in range; hydrateRadius and minLight lose their fraction there, 4.9 becoming 4.
  const bool inRange = hydrate >= 0 && hydrate <= 16 && light >= 0 && light <= 15 && dry >= 0 && dry <= 1 &&
                       dark >= 0 && dark <= 1 && update >= 0.1 && update <= 60;
  // One bad number refuses the whole object: rainHydrates and tillable are not read either, and
  // the rules already in force stay.
  if (!inRange) {
    problems.push_back(MakeFileMessage(file, "'rules' fuera de rango; se usan las de siempre"));
    return;
  }
  out.hydrateRadius = static_cast<int32_t>(hydrate);
  out.minLight = static_cast<uint8_t>(light);
  out.dryRate = static_cast<float>(dry);
  out.darkRate = static_cast<float>(dark);
  out.updateSeconds = static_cast<float>(update);
  out.rainHydrates = rules.GetBool("rainHydrates", true);
  // A tillable list that is missing, empty or names a non-block keeps the
  // one already in force.
  std::vector<uint8_t> tillable;
  if (ParseBlockNameList(rules.Find("tillable"), tillable) && !tillable.empty()) out.tillable = std::move(tillable);
}

// Checks one element of `crops`; on a fault answers the message text (with
// the crop's prefix where it has one) and leaves `crop` half filled.
bool ParseCrop(const data::JsonValue& element, const ItemRegistry& items, const std::string& file, CropDef& crop,
               std::string& error) {
  if (!element.IsObject()) {
    error = MakeFileMessage(file, "cada cultivo debe ser un {...}");
    return false;
  }
  crop.id = std::string(element.GetString("id", ""));
  // The id is checked before the rest because later messages quote it; until then a message can
  // name only the file.
  if (!IsValidShortId(crop.id)) {
    error = MakeFileMessage(file, "'id' ausente o inválido");
    return false;
  }
  auto fail = [&](const char* text) {
    error = CropMessage(file, crop.id, text);
    return false;
  };
  crop.name = std::string(element.GetString("name", ""));
  if (crop.name.empty()) return fail("falta 'name'");

  const uint32_t seed = items.FindById(element.GetString("seed", ""));
  const uint32_t produce = items.FindById(element.GetString("produce", ""));
  // 65535 is what an unset seed or produce holds in CropDef, so a usable index must lie below it,
  // which also makes the 16-bit casts lossless.
  if (seed >= 65535u || produce >= 65535u) return fail("'seed' y 'produce' deben ser objetos que existan");
  crop.seed = static_cast<uint16_t>(seed);
  crop.produce = static_cast<uint16_t>(produce);
  // Crop and seed must name each other. As an item carries one crop id and LoadFarming refuses
  // repeated ids, two loaded crops cannot share a seed.
  if (items.Get(seed)->crop != crop.id) {
    error = CropMessage(file, crop.id, "su semilla debe llevar \"plants\": \"");
    error += crop.id;
    error += '"';
    return false;
  }

  const double phases = element.GetNumber("phases", 4);
  // At least 2, so that a growing phase comes before the ripe one.
  if (phases < 2 || phases > 8 || !IsWhole(phases)) return fail("'phases' de 2 a 8");
  crop.phases = static_cast<uint8_t>(phases);

  const double minutes = element.GetNumber("minutes", 8);
  if (minutes < 0.05 || minutes > 10000) return fail("'minutes' de 0,05 a 10000");
  crop.minutes = static_cast<float>(minutes);

  // An absent yield keeps 1 to 1. A minimum of 0 is accepted as long as the maximum is not 0: [0,
  // 2] passes, while 0 and [0, 0] are refused.
  if (!ReadU16Range(element.Find("yield"), crop.yieldMin, crop.yieldMax, 999) || crop.yieldMax == 0) {
    return fail("'yield' es [mín, máx] (al menos 1)");
  }
  if (!ReadU16Range(element.Find("seeds"), crop.seedsMin, crop.seedsMax, 99)) return fail("'seeds' es [mín, máx]");

  const double regrow = element.GetNumber("regrow", -1);
  // The ripe phase is phases - 1 and must not be a regrow target, or a harvest would leave the
  // crop ripe. With 4 phases the ripe one is 3, so 0, 1, 2 and -1 pass and 3 is refused.
  if (regrow != -1 && (!IsWhole(regrow) || regrow < 0 || regrow >= phases - 1)) {
    return fail("'regrow' es una fase anterior a la madura (o -1)");
  }
  crop.regrow = static_cast<int8_t>(regrow);

  if (!ParseBlockNameList(element.Find("soil"), crop.soil)) return fail("'soil' es una lista de bloques");
  crop.water = element.GetBool("water", true);
  crop.light = element.GetBool("light", true);

  // Without this object wildChance stays 0, and DropForageItems passes over such a crop.
  if (const data::JsonValue* wild = element.Find("wild")) {
    if (!wild->IsObject()) return fail("'wild' debe ser un {...}");
    const double chance = wild->GetNumber("chance", 0);
    if (chance < 0 || chance > 1) return fail("'wild.chance' de 0 a 1");
    crop.wildChance = static_cast<float>(chance);
    if (const data::JsonValue* biomes = wild->Find("biomes")) {
      if (!biomes->IsArray()) return fail("'wild.biomes' es una lista");
      for (const data::JsonValue& biome : biomes->items) {
        // Only the spelling is checked: a name that is no biome never matches.
        if (!biome.IsString() || !IsValidShortId(biome.text)) return fail("bioma inválido en 'wild.biomes'");
        crop.wildBiomes.push_back(biome.text);
      }
    }
    // An absent or empty list leaves wildBlocks empty, which DropForageItems takes as every small
    // plant.
    if (!ParseBlockNameList(wild->Find("blocks"), crop.wildBlocks))
      return fail("'wild.blocks' es una lista de bloques");
  }

  crop.model = std::string(element.GetString("model", ""));
  if (crop.model.empty()) crop.model = "crops/" + crop.id;
  return true;
}

}  // namespace

// Works byte by byte, so capitals, hyphens, slashes and accented letters are refused and the 40 is
// a count of bytes. ParseCrop builds the default model name from an id that passed here.
bool IsValidShortId(std::string_view text) {
  if (text.empty() || text.size() > 40) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Appends and never clears, so a caller that must not keep a half-read list passes a fresh vector,
// as ReadFarmingRules does. Repeated names are kept as repeated ids.
bool ParseBlockNameList(const data::JsonValue* value, std::vector<uint8_t>& out) {
  if (value == nullptr) return true;
  if (!value->IsArray()) return false;
  for (const data::JsonValue& element : value->items) {
    uint8_t id = 0;
    if (!element.IsString() || !BlockIdFromName(element.text, id) || id == 0) return false;
    out.push_back(id);
  }
  return true;
}

// Both outputs are written only after every check has passed, so the caller's defaults survive a
// refusal. With limit 999, 3 gives {3, 3}, [2, 5] gives {2, 5} and [5, 2] is refused. The limit
// must not exceed 65535, or the casts would no longer fit.
bool ReadU16Range(const data::JsonValue* value, uint16_t& min, uint16_t& max, double limit) {
  if (value == nullptr) return true;
  auto fits = [limit](const data::JsonValue& v) {
    return v.IsNumber() && v.number >= 0 && v.number <= limit && IsWhole(v.number);
  };
  if (fits(*value)) {
    min = max = static_cast<uint16_t>(value->number);
    return true;
  }
  if (value->IsArray() && value->items.size() == 2 && fits(value->items[0]) && fits(value->items[1]) &&
      value->items[0].number <= value->items[1].number) {
    min = static_cast<uint16_t>(value->items[0].number);
    max = static_cast<uint16_t>(value->items[1].number);
    return true;
  }
  return false;
}

// The index is the crop's place in load order, so it changes when an earlier file gains or loses a
// crop.
int32_t FindCrop(const FarmingData& data, std::string_view id) {
  for (std::size_t i = 0; i < data.crops.size(); ++i) {
    if (data.crops[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

bool ReadCatalogFile(const std::wstring& path, const std::string& file, data::JsonValue& root,
                     data::ProblemList& problems) {
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(MakeFileMessage(file, "no se pudo leer"));
    return false;
  }
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(ParseErrorMessage(file, error));
    return false;
  }
  if (!root.IsObject()) {
    problems.push_back(file + ":0:0: debe ser un {...}");
    return false;
  }
  // A file without a format counts as 1; 2 is refused, since its members could mean something
  // else.
  if (root.GetNumber("format", 1) > 1) {
    problems.push_back(MakeFileMessage(file, "formato más nuevo que el del juego"));
    return false;
  }
  return true;
}

void LoadFarming(FarmingData& data, const std::wstring& folder, const ItemRegistry& items,
                 data::ProblemList& problems) {
  // Starting from empty data makes a second call replace the first one's result; the problem list
  // is only added to.
  data.crops.clear();
  data.rules = FarmingRules{};
  for (const std::wstring& path : ListJsonFiles(folder)) {
    const std::string file = FileNameForMessages(path);
    data::JsonValue root;
    if (!ReadCatalogFile(path, file, root, problems)) continue;
    // Rules are applied before the crops are looked at, so a faulty crops list does not undo them.
    if (const data::JsonValue* rules = root.Find("rules")) ReadFarmingRules(*rules, data.rules, file, problems);

    const data::JsonValue* crops = root.Find("crops");
    if (crops == nullptr) continue;
    if (!crops->IsArray()) {
      problems.push_back(MakeFileMessage(file, "'crops' debe ser una lista"));
      continue;
    }
    for (const data::JsonValue& element : crops->items) {
      // A new crop for each element, because ParseCrop appends to its lists and leaves a refused
      // crop half filled.
      CropDef crop;
      std::string error;
      if (!ParseCrop(element, items, file, crop, error)) {
        problems.push_back(std::move(error));
        continue;
      }
      // The first crop with an id wins, across files as well as within one.
      if (FindCrop(data, crop.id) >= 0) {
        problems.push_back(file + ": '" + crop.id + "' repetido");
        continue;
      }
      // Leaves only this file's list; later files are still read for their rules. The highest
      // index handed out is kMaxCrops - 1, 65529.
      if (data.crops.size() >= kMaxCrops) break;
      data.crops.push_back(std::move(crop));
    }
  }
}

}  // namespace game
