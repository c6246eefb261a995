/*
 * Fills the climate and sculpting settings from their JSON files, over defaults the caller already
 * holds. Both loaders start with the same reader, which yields a root object or stops the load
 * with the settings untouched. Climate fields are then read one by one through the shared field
 * readers, while each sculpting material is built apart and put in its slot whole. A bad entry
 * adds a problem and the rest of the file is still read.
 */
#include "session/support/world_tuning.h"

#include "core/files.h"
#include "core/json.h"
#include "session/support/tuning_fields.h"

namespace game {

namespace {

// The text of a tuning file as an object; a missing or unreadable file is
// quietly nothing, a broken one costs "<label>: <parser message>".
bool ReadTuningObject(const std::wstring& path, const char* label, data::JsonValue& root,
                      std::vector<std::string>& problems) {
  std::string text;
  if (!ReadFileText(path, text)) return false;
  data::JsonError error;
  if (data::ParseJson(text, root, error) && root.IsObject()) return true;
  // Valid JSON that isn't an object leaves no parser message, so a text of its own is used.
  problems.push_back(std::string(label) +
                     (error.message.empty() ? std::string("se esperaba un objeto") : error.message));
  return false;
}

// A fresh material record: blockMove 1, everything else 0.
SculptMaterialTuning FreshMaterial() {
  SculptMaterialTuning m;
  m.stats = StatBlock();
  m.stats.blockMove = 1.0f;
  return m;
}

}  // namespace

void LoadClimateTuning(const std::wstring& path, ClimateTuning& climate, std::vector<std::string>& problems) {
  data::JsonValue root;
  if (!ReadTuningObject(path, "world/climate.json: ", root, problems)) return;
  const TuningContext c{&root, &problems};
  ReadJsonFloatInRange(c, "sandSprintCost", &climate.sandSprintCost, 1, 10);
  // A list in the file replaces the default one instead of adding to it, so the file must repeat
  // the defaults it wants to keep.
  ReadIdList(c, "sandProofItems", &climate.sandProofItems);
  ReadIdList(c, "sandMounts", &climate.sandMounts);
  ReadJsonFloatInRange(c, "boltSeconds", &climate.boltSeconds, 1, 600);
  ReadJsonFloatInRange(c, "boltRadius", &climate.boltRadius, 4, 128);
  ReadJsonFloatInRange(c, "boltHit", &climate.boltHit, 0.5f, 16);
  ReadJsonFloatInRange(c, "boltDamage", &climate.boltDamage, 0, 1);
  ReadJsonFloatInRange(c, "boltMetalChance", &climate.boltMetalChance, 0, 1);
  // A whole number goes through the float reader and loses its fraction: 3.7 is stored as 3.
  // Values up to 64 are exact as floats, and so is the default of 6 when the key is absent.
  ReadWholeThroughFloat(ReadJsonFloatInRange, c, "boltBurnLeaves", &climate.boltBurnLeaves, 0, 64);
  ReadIdList(c, "metalWords", &climate.metalWords);
  ReadJsonFloatInRange(c, "winterStaminaRegen", &climate.winterStaminaRegen, 0, 1);
  ReadJsonFloatInRange(c, "campfireRadius", &climate.campfireRadius, 1, 32);
  ReadJsonFloatInRange(c, "warmIceResist", &climate.warmIceResist, 0, 1);
  ReadIdList(c, "warmItems", &climate.warmItems);
  ReadJsonFloatInRange(c, "springBabyChance", &climate.springBabyChance, 0, 1);
  ReadJsonFloatInRange(c, "springWildFinds", &climate.springWildFinds, 1, 10);
  ReadJsonFloatInRange(c, "summerNightSight", &climate.summerNightSight, 1, 5);
  ReadJsonFloatInRange(c, "autumnMushroomChance", &climate.autumnMushroomChance, 0, 1);
  ReadIdList(c, "mushrooms", &climate.mushrooms);
  ReadJsonFloatInRange(c, "autumnGlide", &climate.autumnGlide, 0, 2);
}

void LoadSculptTuning(const std::wstring& path, SculptTuning& sculpt, std::vector<std::string>& problems) {
  data::JsonValue root;
  if (!ReadTuningObject(path, "equipment/sculpt.json: ", root, problems)) return;
  const data::JsonValue* materials = root.Find("materials");
  if (materials == nullptr || !materials->IsObject()) {
    problems.push_back("equipment/sculpt.json: falta 'materials'");
    return;
  }
  for (std::size_t m = 0; m < materials->items.size(); ++m) {
    // Keys and items run in parallel: the same index gives a member's name and its value.
    const std::string& name = materials->keys[m];
    const data::JsonValue& value = materials->items[m];
    // Starts at 1 because slot 0 means no material and has an empty name. "gold_cube" stops at 4;
    // an unknown name runs to the array's size, which the next test catches.
    std::size_t index = 1;
    while (index < kSculptMaterialItems.size() && kSculptMaterialItems[index] != name) ++index;
    if (index == kSculptMaterialItems.size() || !value.IsObject()) {
      problems.push_back("equipment/sculpt.json: '" + name + "' no es un material de la forja");
      continue;
    }
    // Starts from a fresh record, not from the slot's present one, so a stat the file leaves out
    // returns to its base value.
    SculptMaterialTuning fresh = FreshMaterial();
    if (const data::JsonValue* stats = value.Find("stats"); stats != nullptr && stats->IsObject()) {
      // A stat that fails to parse costs one message, and the loop goes on with the others.
      for (std::size_t s = 0; s < stats->items.size(); ++s) {
        std::string message;
        if (!ParseStatName(fresh.stats, stats->keys[s], stats->items[s], message)) {
          problems.push_back("equipment/sculpt.json: '" + name + "': '" + message);
        }
      }
    }
    if (const data::JsonValue* effects = value.Find("effects"); effects != nullptr && effects->IsArray()) {
      std::string message;
      // A failure here is reported, but the record is still stored below with its stats.
      if (!ParseEffects(*effects, fresh.effects, message)) {
        problems.push_back("equipment/sculpt.json: '" + name + "': " + message);
      }
    }
    if (const data::JsonValue* scale = value.Find("scaleValue"); scale != nullptr && scale->IsBool()) {
      fresh.scaleValue = scale->boolean;
    }
    // Only materials named in the file get here; the other slots keep what the caller had.
    sculpt[index] = std::move(fresh);
  }
}

}  // namespace game
