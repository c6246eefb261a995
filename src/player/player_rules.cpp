/*
 * Loads the player's rule files into plain structs. A loader reads JSON, checks values against
 * limits written here and adds a message to `problems` for what it cannot use, then carries on
 * with what remains. Most loaders reset their struct to defaults first, so a missing file leaves a
 * usable rule set. LoadPlayerRules runs them in turn over one mods folder, while LoadStartingKit
 * stands apart and puts items straight into an inventory.
 */
#include "player/player_rules.h"

#include <cstdio>

#include "core/files.h"
#include "core/paths.h"
#include "core/problems.h"
#include "player/inventory.h"
#include "player/rule_fields.h"
#include "world/block_names.h"

namespace game {

namespace {

// Gives the ":line:column" that follows a file label in messages. Two numbers of up to 10 digits,
// two colons and the end mark take 23 characters, so the buffer is large enough.
std::string Where(const data::JsonError& e) {
  char buf[32];
  std::snprintf(buf, sizeof buf, ":%u:%u", e.line, e.column);
  return buf;
}

// The common start of the vitals, pets and thermals loaders: a missing file
// is no problem; one that cannot be read or is no object costs one message.
bool ReadRuleObject(const std::wstring& path, const char* label, data::JsonValue& root,
                    std::vector<std::string>& problems) {
  if (!IsRegularFile(path)) return false;
  return data::LoadJsonObjectFile(path, label, root, problems);
}

struct FloatRow {
  const char* key;
  float minimum;
  float maximum;
};

}  // namespace

// Adds to what the inventory already holds. Unlike the optional rule files, a kit that is missing
// is reported. A bad entry is skipped with a message and the ones after it still count.
void LoadStartingKit(const std::wstring& path, const ItemRegistry& items, Inventory& inventory,
                     std::vector<std::string>& problems) {
  const std::string label = "player/starting_kit.json";
  std::string text;
  if (!ReadFileText(path, text)) {
    problems.push_back(label + ": no se pudo leer");
    return;
  }
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    problems.push_back(label + Where(error) + ": " + error.message);
    return;
  }
  const data::JsonValue* list = root.Find("items");
  if (list == nullptr || !list->IsArray()) {
    problems.push_back(label + ": falta la lista 'items'");
    return;
  }
  for (const data::JsonValue& e : list->items) {
    // An entry that is no object has no members to read, so it goes through the lookup with an
    // empty id.
    const std::string id(e.IsObject() ? e.GetString("id", "") : std::string_view());
    const uint32_t found = items.FindById(id);
    if ((found & 0xFFFFu) == kNoItem) {
      problems.push_back(label + ": objeto desconocido '" + id + "'");
      continue;
    }
    const double count = e.GetNumber("count", 1.0);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. That keeps the conversion below in range; it cuts fractions, so 2.7 gives 2.
    if (!(count >= 1 && count <= 9999)) {
      problems.push_back(label + ": cantidad fuera de rango para '" + id + "'");
      continue;
    }
    AddItem(inventory, static_cast<uint16_t>(found), static_cast<uint32_t>(count), items);
  }
}

// Builds the list that inventory.cpp indexes by item id to decide what goes into the pouch: one
// flag per registry item, set from ore drops and from ids named in the file. The registry must be
// filled beforehand, as its size fixes the length.
std::vector<bool> LoadPouch(const std::wstring& path, const ItemRegistry& items, const MiningRules& mining,
                            std::vector<std::string>& problems) {
  std::vector<bool> accepted(items.Count(), false);
  // This default holds when the file is missing, unreadable or malformed, so the pouch then still
  // takes the drops of graded blocks.
  bool ores = true;
  std::vector<std::string> extra;
  std::string text;
  if (IsRegularFile(path) && ReadFileText(path, text)) {
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error)) {
      problems.push_back("equipment/pouch.json: " + error.message);
    } else {
      ores = root.GetBool("ores", true);
      if (const data::JsonValue* list = root.Find("extra"); list != nullptr && list->IsArray()) {
        // An entry that is no string is kept as an empty id, so it passes through the same lookup
        // as the others below.
        for (const data::JsonValue& e : list->items) extra.push_back(e.IsString() ? e.text : std::string());
      }
    }
  }
  if (ores) {
    // Walks the 256 values a one-byte block id can have. Grade 0 leaves a block out, and what gets
    // flagged is the item the block drops, not the block. Several blocks may drop the same item,
    // which just sets its flag again.
    for (uint32_t block = 0; block < 256; ++block) {
      if (mining.grades[block] == 0) continue;
      const uint16_t drop = items.blockDrops[block];
      if (drop < accepted.size()) accepted[drop] = true;
    }
  }
  for (const std::string& id : extra) {
    const uint32_t found = items.FindById(id);
    // The second test keeps the write below inside the list.
    if ((found & 0xFFFFu) == kNoItem || (found & 0xFFFFu) >= accepted.size()) {
      problems.push_back("equipment/pouch.json: objeto desconocido '" + id + "'");
    } else {
      accepted[found & 0xFFFFu] = true;
    }
  }
  return accepted;
}

void LoadVitals(const std::wstring& path, VitalsRules& vitals, std::vector<std::string>& problems) {
  // Reset before the file is looked for, so values from an earlier load do not survive when the
  // file has gone.
  vitals = VitalsRules();
  data::JsonValue root;
  const std::string label = "player/vitals.json";
  if (!ReadRuleObject(path, label.c_str(), root, problems)) return;
  // Binds the root object, the label and the message list, leaving each line below with a key, its
  // field and the minimum and maximum.
  auto read = [&](const char* key, float& field, float minimum, float maximum) {
    ReadVitalsFloat(root, label, key, &field, minimum, maximum, problems);
  };
  read("mana", vitals.mana, 1, 100000);
  read("manaRegen", vitals.manaRegen, 0, 10000);
  read("calmDelay", vitals.calmDelay, 0, 600);
  read("calmManaFactor", vitals.calmManaFactor, 1, 100);
  read("stamina", vitals.stamina, 1, 100000);
  read("staminaRegen", vitals.staminaRegen, 0, 10000);
  read("staminaDelay", vitals.staminaDelay, 0, 60);
  read("sprintCost", vitals.sprintCost, 0, 10000);
  read("sprintResume", vitals.sprintResume, 0, 100000);
  read("flyCost", vitals.flyCost, 0, 10000);
  read("air", vitals.air, 1, 3600);
  read("drownFraction", vitals.drownFraction, 0, 1);
  read("airRefill", vitals.airRefill, 0, 3600);
}

void LoadPetRules(const std::wstring& path, PetRules& pets, std::vector<std::string>& problems) {
  pets = PetRules();
  data::JsonValue root;
  const std::string label = "player/pets.json";
  if (!ReadRuleObject(path, label.c_str(), root, problems)) return;
  // Ties a key and its limits to a member of PetRules, so one loop can serve all the fields. A new
  // pet rule needs a row here besides its member.
  struct Row {
    FloatRow range;
    float PetRules::*field;
  };
  static constexpr Row kRows[] = {
      {{"lureRadius", 1, 32}, &PetRules::lureRadius},
      {{"feedRadius", 0.5f, 8}, &PetRules::feedRadius},
      {{"scareSeconds", 0, 120}, &PetRules::scareSeconds},
      {{"followDistance", 1, 16}, &PetRules::followDistance},
      {{"runDistance", 2, 64}, &PetRules::runDistance},
      {{"teleportDistance", 8, 256}, &PetRules::teleportDistance},
      {{"chaseDistance", 2, 64}, &PetRules::chaseDistance},
      {{"attackInterval", 0.1f, 10}, &PetRules::attackInterval},
      {{"recoverSeconds", 0, 600}, &PetRules::recoverSeconds},
      {{"recoverHealth", 0.05f, 1}, &PetRules::recoverHealth},
      {{"xpShare", 0, 1}, &PetRules::xpShare},
      {{"sneakSpeed", 0.1f, 1}, &PetRules::sneakSpeed},
      {{"growthPer50", 0, 0.5f}, &PetRules::growthPer50},
      {{"mountFlyRise", 0.5f, 40}, &PetRules::mountFlyRise},
      {{"mountFall", 0.1f, 20}, &PetRules::mountFall},
      {{"mountDiveFall", 0.5f, 40}, &PetRules::mountDiveFall},
      {{"waterMountLandSpeed", 0.05f, 2}, &PetRules::waterMountLandSpeed},
  };
  for (const Row& r : kRows) {
    // `pets.*r.field` picks the member the row points to in this particular `pets`, so the table
    // itself holds no values and can be constant.
    ReadVitalsFloat(root, label, r.range.key, &(pets.*r.field), r.range.minimum, r.range.maximum, problems);
  }
}

namespace {

// The movement file as an object, or why not. `report` says whether a file
// that cannot be read or parsed is worth a message (the swimming reader's
// job only).
bool ReadMovementFile(const std::wstring& path, const std::string& label, bool report, data::JsonValue& root,
                      std::vector<std::string>& problems) {
  // A missing file ends the read without a message, whatever `report` says.
  if (!IsRegularFile(path)) return false;
  std::string text;
  if (!ReadFileText(path, text)) {
    if (report) problems.push_back(label + ": no se pudo leer; nado por defecto");
    return false;
  }
  data::JsonError error;
  if (!data::ParseJson(text, root, error)) {
    // Swimming and climbing both open this file. Reporting from just one of them keeps a syntax
    // error from being listed twice.
    if (report) problems.push_back(label + Where(error) + ": " + error.message + "; nado por defecto");
    return false;
  }
  return true;
}

}  // namespace

void ReadSwimming(const std::wstring& path, SwimmingRules& swimming, std::vector<std::string>& problems) {
  swimming = SwimmingRules();
  const std::string label = NativePath(path);
  data::JsonValue root;
  if (!ReadMovementFile(path, label, true, root, problems)) return;
  const data::JsonValue* s = root.Find("swimming");
  // A missing section is normal and keeps the defaults without a word; one of the wrong type is
  // worth a message.
  if (s == nullptr) return;
  if (!s->IsObject()) {
    problems.push_back(label + ": 'swimming' debe ser un objeto; nado por defecto");
    return;
  }
  // Reads from the "swimming" section and not from the root, so the same key elsewhere in the file
  // has no effect.
  auto read = [&](const char* key, float& field, float minimum, float maximum) {
    ReadMovementFloat(*s, label, key, &field, minimum, maximum, problems);
  };
  read("speed", swimming.speed, 0.5f, 30);
  read("sprintMultiplier", swimming.sprintMultiplier, 1, 4);
  read("floatDepth", swimming.floatDepth, 0.1f, 1);
  read("drag", swimming.drag, 0, 20);
  read("upAcceleration", swimming.upAcceleration, 0, 100);
  read("diveAcceleration", swimming.diveAcceleration, 0, 200);
  read("climbOutSpeed", swimming.climbOutSpeed, 0, 30);
  read("swimDepth", swimming.swimDepth, 0, 1);
  read("underwaterView", swimming.underwaterView, 2, 200);
}

// Does not reset `climbing`: on an early return the struct stays as the caller passed it.
// LoadPlayerRules therefore assigns the defaults just before the call.
void ReadClimbing(const std::wstring& path, ClimbingRules& climbing, std::vector<std::string>& problems) {
  const std::string label = NativePath(path);
  data::JsonValue root;
  // `report` is false because ReadSwimming already names an unreadable or malformed file. A
  // "climbing" section of the wrong type is still reported below.
  if (!ReadMovementFile(path, label, false, root, problems)) return;
  const data::JsonValue* c = root.Find("climbing");
  if (c == nullptr) return;
  if (!c->IsObject()) {
    problems.push_back(label + ": 'climbing' debe ser un objeto; escaleras por defecto");
    return;
  }
  ReadMovementFloat(*c, label, "speed", &climbing.speed, 0.5f, 20, problems);
  ReadMovementFloat(*c, label, "fall", &climbing.fall, 0.5f, 30, problems);
}

void LoadThermals(const std::wstring& path, ThermalRules& thermals, std::vector<std::string>& problems) {
  thermals = ThermalRules();
  data::JsonValue root;
  // Carries the message list and the label together through the reads below. The last argument of
  // those reads is a prefix, empty for values at the top of the file.
  const ThermalsContext c{&problems, "player/thermals.json"};
  if (!ReadRuleObject(path, c.label.c_str(), root, problems)) return;
  ReadThermalsFloat(c, root, "radius", &thermals.radius, 0, 16, "");
  ReadThermalsFloat(c, root, "staminaRefill", &thermals.staminaRefill, 0, 1000, "");
  ReadThermalsFloat(c, root, "scanInterval", &thermals.scanInterval, 0.02f, 1, "");
  const data::JsonValue* sources = root.Find("sources");
  if (sources == nullptr) return;
  if (!sources->IsArray()) {
    problems.push_back(c.label + ": 'sources' debe ser una lista");
    return;
  }
  for (const data::JsonValue& e : sources->items) {
    const std::string name(e.IsObject() ? e.GetString("block", "") : std::string_view());
    uint8_t id = 0;
    // The order matters: the name is looked up only once it is known to be non-empty, and `id` is
    // tested only after the lookup has succeeded. Ids 0 and 8 are refused even when their names
    // resolve.
    if (!e.IsObject() || name.empty() || !BlockIdFromName(name, id) || id == 0 || id == 8) {
      problems.push_back(c.label + ": fuente con un bloque que no existe ('" + name + "'); se salta");
      continue;
    }
    ThermalSource source;
    source.block = id;
    // Names the block in messages about its lift and height, since many sources share the same
    // keys.
    const std::string prefix = "'" + name + "': ";
    ReadThermalsFloat(c, e, "lift", &source.lift, 0.5f, 60, prefix);
    ReadThermalsFloat(c, e, "height", &source.height, 2, 192, prefix);
    bool repeated = false;
    // Compared by block id and not by name, so two names that resolve to the same block count as a
    // repeat. The first source stays as it is, and the accepted ones keep the order of the file.
    for (const ThermalSource& s : thermals.sources) repeated = repeated || s.block == id;
    if (repeated) {
      problems.push_back(c.label + ": '" + name + "' aparece dos veces; vale la primera");
      continue;
    }
    thermals.sources.push_back(source);
  }
}

// Registry and mining rules must be loaded before this, as the pouch list is built from both. The
// loaders do not depend on one another's results: a file that fails leaves its messages and the
// next one is still read.
void LoadPlayerRules(const std::wstring& modsFolder, const ItemRegistry& items, const MiningRules& mining,
                     PlayerRules& rules, std::vector<std::string>& problems) {
  rules.pouchAccepted = LoadPouch(modsFolder + L"\\equipment\\pouch.json", items, mining, problems);
  LoadVitals(modsFolder + L"\\player\\vitals.json", rules.vitals, problems);
  LoadPetRules(modsFolder + L"\\player\\pets.json", rules.pets, problems);
  ReadSwimming(modsFolder + L"\\player\\movement.json", rules.swimming, problems);
  // Needed here because ReadClimbing leaves the struct alone when the file or its section is
  // missing. Without it, a reload would keep the old climbing values.
  rules.climbing = ClimbingRules();
  ReadClimbing(modsFolder + L"\\player\\movement.json", rules.climbing, problems);
  LoadThermals(modsFolder + L"\\player\\thermals.json", rules.thermals, problems);
}

}  // namespace game
