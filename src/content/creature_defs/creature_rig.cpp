/*
 * Turns the body, colour, appearance and faction blocks of a creature's JSON into fields of a
 * CreatureType. Values are checked as they are copied; a reader that returns false has put its
 * message in `error` and may leave the type half filled, so the caller must drop it. Model names
 * go through the registry and come back as ids, which the parts and variantModels then hold.
 * ReadRigParts has to run before ReadVariants, because a variant recolours the models of
 * type.parts and entry 0 of variantModels must be the set as loaded.
 */
#include <cmath>
#include <cstring>

#include "content/creature_defs/creature_blocks.h"
#include "content/items/item_registry.h"

namespace game {

namespace {

// The numbers are those of FactionPose, which skips 2, so the pose is stored beside its word and
// can't be taken from the position in the table.
struct PoseWord {
  std::string_view word;
  uint8_t pose;
};
constexpr PoseWord kPoseWords[] = {{"none", 0},  {"gun", 1},   {"block", 3},  {"staff", 4},
                                   {"slash", 5}, {"heavy", 6}, {"thrust", 7}, {"bow", 8}};

// Degrees to radians in single precision, as the rig poses them.
constexpr float kRadiansPerDegree = 0.017453292f;

// A held model: its id even when it failed to load (the registry has said
// why), and the grip it is held by.
bool ReadHand(const data::JsonValue& faction, std::string_view member, const ModelRegistryAccess& registry,
              uint16_t& model, float grip[3], std::string& error, data::ProblemList& problems) {
  // Without the member the hand stays empty: model and grip keep what the caller had, kNoModel and
  // zeros in a fresh type. Once a hand is given, a missing or malformed grip is the one thing that
  // fails the read.
  const data::JsonValue* hand = faction.Find(member);
  if (hand == nullptr) return true;
  model = registry.loadModel(hand->GetString("model", ""), 0, problems);
  if (!ReadOffset3(*hand, "grip", grip, true)) {
    return Fail(error, "'faction." + std::string(member) + ".grip' debe ser [x, y, z]");
  }
  return true;
}

// One to three decimal digits naming palette entry 1..255.
bool ParsePaletteKey(std::string_view key, uint8_t& index) {
  // Three digits at most keep value below 1000, so the sum can't overflow. Leading zeros pass:
  // "007" gives 7, while "0" and "256" are refused and leave index untouched.
  if (key.empty() || key.size() > 3) return false;
  uint32_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > 255) return false;
  index = static_cast<uint8_t>(value);
  return true;
}

// Builds the part in a local and touches type only in the last steps, so a refused part leaves no
// trace in parts or partOfBone. Parts must be read in file order, as a parent is looked up among
// those already accepted.
bool ReadPart(const data::JsonValue& value, const std::string& label, const ModelRegistryAccess& registry,
              CreatureType& type, std::string& error, data::ProblemList& problems) {
  if (!value.IsObject()) return Fail(error, label + ": debe ser un objeto {...}");
  RigPart part;
  const std::string_view boneName = value.GetString("bone", "extra");
  if (!RigSlotIndex(boneName, part.bone)) return Fail(error, label + ": 'bone' desconocido");
  part.saddle = value.GetBool("saddle", false) ? 1 : 0;
  // A saddle moves to extra whatever bone it names, though that name must still be a known one.
  // Extra is exempt from the repeat check, so a rig can hold several parts there.
  if (part.saddle) {
    part.bone = kRigSlotExtra;
  } else if (part.bone != kRigSlotExtra && type.partOfBone[part.bone] >= 0) {
    return Fail(error, label + ": el hueso '" + std::string(boneName) + "' está repetido");
  }
  if (const data::JsonValue* parent = value.Find("parent")) {
    uint8_t slot = 0;
    // Extra can't be a parent, since many parts may share it and partOfBone doesn't record them.
    // If body was part 0, a head with "parent": "body" gets 0; a part naming its own bone fails,
    // as that slot is still -1. Parents therefore have smaller indices than their children, which
    // rules out cycles.
    if (!parent->IsString() || !RigSlotIndex(parent->text, slot) || slot == kRigSlotExtra ||
        type.partOfBone[slot] < 0) {
      return Fail(error, label + ": 'parent' debe nombrar un hueso de una pieza anterior");
    }
    part.parent = type.partOfBone[slot];
  }
  part.mirror = value.GetBool("mirror", false) ? 1 : 0;
  const std::string_view modelName = value.GetString("model", "");
  part.model = registry.loadModel(modelName, part.mirror, problems);
  // An id at or past modelCount() stands for a model that wasn't found. It has to stop here,
  // before modelSize is asked about it.
  if (part.model >= registry.modelCount()) {
    return Fail(error, label + ": no se pudo cargar el modelo '" + std::string(modelName) + "'");
  }
  const std::array<int32_t, 3> size = registry.modelSize(part.model);
  // The centre is the default pivot and must be set before ReadOffset3, which leaves it alone when
  // the file gives none. A side of 5 voxels gets 2.5.
  for (int axis = 0; axis < 3; ++axis) part.pivot[axis] = static_cast<float>(size[axis]) * 0.5f;
  if (!ReadOffset3(value, "pivot", part.pivot, false) || !ReadOffset3(value, "at", part.at, true)) {
    return Fail(error, label + ": 'pivot' y 'at' deben ser [x, y, z] entre -64 y 64 ('at' es obligatorio)");
  }
  // Mirroring swaps the two sides along x, so the pivot is measured from the other one: in a model
  // 10 wide, 3 becomes 7. The default centre maps to itself.
  if (part.mirror) part.pivot[0] = static_cast<float>(size[0]) - part.pivot[0];
  if (const data::JsonValue* rot = value.Find("rot")) {
    bool good = rot->IsArray() && rot->items.size() == 3;
    for (std::size_t i = 0; good && i < 3; ++i) {
      const data::JsonValue& a = rot->items[i];
      good = a.IsNumber() && a.number >= -360.0 && a.number <= 360.0;
    }
    if (!good) return Fail(error, label + ": 'rot' debe ser [x, y, z] en grados");
    for (int axis = 0; axis < 3; ++axis) {
      part.rot[axis] = static_cast<float>(rot->items[static_cast<std::size_t>(axis)].number) * kRadiansPerDegree;
    }
    // A mirror across x reverses turns about y and z but not about x, so [10, 20, 30] in the file
    // is posed as [10, -20, -30] degrees.
    if (part.mirror) {
      part.rot[1] = -part.rot[1];
      part.rot[2] = -part.rot[2];
    }
  }
  // A parent at y 8 and a part at y 12 give an offset of 4. The parent's `at` is subtracted, not
  // its offset, so a chain of parents needs no walk to the root.
  for (int axis = 0; axis < 3; ++axis) {
    const float parentAt = part.parent >= 0 ? type.parts[static_cast<std::size_t>(part.parent)].at[axis] : 0.0f;
    part.offset[axis] = part.parent >= 0 ? part.at[axis] - parentAt : part.at[axis];
  }
  // Must come before push_back, while size() is still the index the new part will get.
  if (part.bone != kRigSlotExtra) type.partOfBone[part.bone] = static_cast<int32_t>(type.parts.size());
  type.parts.push_back(part);
  return true;
}

}  // namespace

// The position in kBoneTable is the slot, so "head" gives 1. Names match exactly, case included,
// and slot is left as it was when none does.
bool RigSlotIndex(std::string_view name, uint8_t& slot) {
  for (uint32_t i = 0; i < kRigSlotCount; ++i) {
    if (kBoneTable[i] == name) {
      slot = static_cast<uint8_t>(i);
      return true;
    }
  }
  return false;
}

// A missing key succeeds only when it is optional, and xyz then keeps the default the caller put
// there.
bool ReadOffset3(const data::JsonValue& object, std::string_view key, float xyz[3], bool required) {
  const data::JsonValue* value = object.Find(key);
  if (value == nullptr) return !required;
  if (!value->IsArray() || value->items.size() != 3) return false;
  // All three numbers are checked before the first is stored, so a bad third one can't leave xyz
  // half changed. Both limits, -64 and 64, are allowed.
  for (const data::JsonValue& v : value->items) {
    if (!v.IsNumber() || !std::isfinite(v.number) || v.number < -64.0 || v.number > 64.0) return false;
  }
  for (int i = 0; i < 3; ++i) xyz[i] = static_cast<float>(value->items[static_cast<std::size_t>(i)].number);
  return true;
}

// A missing role, pose or ranged word falls back to warrior, slash or none, but an unknown word is
// an error. A held or thrown model that fails to load does not refuse the file.
bool ReadFactionBlock(const data::JsonValue& value, const ModelRegistryAccess& registry, CreatureType& type,
                      std::string& error, data::ProblemList& problems) {
  type.factionId = value.GetString("id", "");
  if (!IsValidDataId(type.factionId)) return Fail(error, "'faction.id' ausente o inválido");
  const std::string_view role = value.GetString("role", "warrior");
  uint8_t roleCode = 0;
  for (uint8_t i = 0; i < 6; ++i) {
    // The code is the position plus one, which leaves 0 to mean no match: "caster" sits at 3 and
    // gives 4, FactionRole::Caster.
    if (kFactionRoleWords[i] == role) roleCode = static_cast<uint8_t>(i + 1);
  }
  if (roleCode == 0) {
    return Fail(error, "'faction.role' debe ser warrior, shieldbearer, shooter, caster, leader o villager");
  }
  type.factionRole = roleCode;
  const std::string_view pose = value.GetString("pose", "slash");
  bool posed = false;
  for (const PoseWord& p : kPoseWords) {
    if (p.word == pose) {
      type.factionPose = p.pose;
      posed = true;
    }
  }
  if (!posed) return Fail(error, "'faction.pose' debe ser none, slash, heavy, thrust, bow, gun, staff o block");
  if (!ReadHand(value, "right", registry, type.rightHandModel, type.rightGrip, error, problems) ||
      !ReadHand(value, "left", registry, type.leftHandModel, type.leftGrip, error, problems)) {
    return false;
  }
  const std::string_view ranged = value.GetString("ranged", "none");
  if (ranged != "none") {
    bool matched = false;
    // One row supplies both the kind and its projectile: "dart" gives 2 and the model items/dart.
    for (const RangedKindRow& row : kRangedKindTable) {
      if (row.name != ranged) continue;
      type.rangedKind = row.kind;
      type.projectileModel = registry.loadModel(row.projectileModel, 0, problems);
      matched = true;
      break;
    }
    if (!matched) {
      return Fail(error, "'faction.ranged' debe ser none, arrow, dart, boulder, nature, shadow, lightning, fire o ice");
    }
    // Read only for a ranged kind; with "none" a 'range' in the file goes unchecked and
    // rangedRange stays 0.
    const double range = value.GetNumber("range", 14.0);
    if (range < 4.0 || range > 40.0) return Fail(error, "'faction.range' debe estar entre 4 y 40");
    type.rangedRange = static_cast<float>(range);
  }
  // Faction members come with their camps and patrols, never with the wild.
  type.spawnCount = 0;
  return true;
}

// Lenient with details, strict with the result: a block that isn't a list is ignored and unusable
// indices or colours are dropped singly, but an option left with no index or fewer than two
// colours refuses the file.
bool ReadAppearance(const data::JsonValue& value, CreatureType& type, std::string& error) {
  if (!value.IsArray()) return true;
  for (const data::JsonValue& element : value.items) {
    AppearanceOption option;
    option.id = element.GetString("id", "");
    option.name = element.GetString("name", option.id);
    if (const data::JsonValue* indices = element.Find("indices"); indices != nullptr && indices->IsArray()) {
      for (const data::JsonValue& index : indices->items) {
        if (index.IsNumber() && index.number >= 1.0 && index.number <= 255.0) {
          // The range is tested before the cast, which would otherwise not fit a byte; a fraction
          // is cut off, so 12.9 becomes 12.
          option.indices.push_back(static_cast<uint8_t>(index.number));
        }
      }
    }
    if (const data::JsonValue* choices = element.Find("choices"); choices != nullptr && choices->IsArray()) {
      for (const data::JsonValue& choice : choices->items) {
        uint8_t rgba[4];
        // Skipping before either push keeps choiceNames and choiceColors the same length, so one
        // position means the same choice in both.
        if (!ParseHexColour(choice.GetString("color", ""), rgba)) continue;
        uint32_t colour = 0;
        // Copying the bytes keeps them in rgba order in memory on any byte order; building the
        // number with shifts would not.
        std::memcpy(&colour, rgba, sizeof colour);
        option.choiceNames.emplace_back(choice.GetString("name", ""));
        option.choiceColors.push_back(colour);
      }
    }
    if (option.id.empty() || option.indices.empty() || option.choiceColors.size() < 2) {
      return Fail(error,
                  "'appearance': cada opción necesita id, índices y al menos dos elecciones con color "
                  "RRGGBB");
    }
    type.appearance.push_back(std::move(option));
  }
  return true;
}

bool ReadRigParts(const data::JsonValue* parts, const ModelRegistryAccess& registry, CreatureType& type,
                  std::string& error, data::ProblemList& problems) {
  if (parts == nullptr || !parts->IsArray() || parts->items.empty()) return Fail(error, "falta la lista 'parts'");
  if (parts->items.size() > kMaxRigParts) return Fail(error, "demasiadas piezas (máx. 32)");
  for (std::size_t i = 0; i < parts->items.size(); ++i) {
    if (!ReadPart(parts->items[i], "pieza " + std::to_string(i + 1), registry, type, error, problems)) return false;
  }
  // Slot 0 is body in kBoneTable. The check waits for the whole list, so body need not come first,
  // though parts naming it as parent must follow it.
  if (type.partOfBone[0] < 0) return Fail(error, "falta la pieza con 'bone': 'body'");
  std::vector<uint16_t> models;
  models.reserve(type.parts.size());
  for (const RigPart& part : type.parts) models.push_back(part.model);
  type.variantModels.push_back(std::move(models));
  return true;
}

bool ReadVariants(const data::JsonValue& value, const ModelRegistryAccess& registry, CreatureType& type,
                  std::string& error) {
  if (!value.IsArray() || value.items.size() > kMaxCreatureVariants) {
    return Fail(error, "'variants' debe ser una lista de hasta 15 objetos { \"índice\": \"RRGGBB\" }");
  }
  for (const data::JsonValue& variant : value.items) {
    if (!variant.IsObject()) return Fail(error, "cada variante debe ser un objeto { \"índice\": \"RRGGBB\" }");
    std::vector<MaterialColor> colours;
    colours.reserve(variant.items.size());
    for (std::size_t m = 0; m < variant.items.size(); ++m) {
      MaterialColor colour;
      uint8_t rgba[4];
      // In an object, keys and items run in parallel: keys[m] is the palette index and items[m]
      // its new colour.
      if (!ParsePaletteKey(variant.keys[m], colour.paletteIndex) || !variant.items[m].IsString() ||
          !ParseHexColour(variant.items[m].text, rgba)) {
        return Fail(error, "variante con color mal escrito: la clave es un índice 1-255 y el valor \"RRGGBB\"");
      }
      colour.red = rgba[0];
      colour.green = rgba[1];
      colour.blue = rgba[2];
      colour.alpha = 255;
      colours.push_back(colour);
    }
    std::vector<uint16_t> models;
    models.reserve(type.parts.size());
    // Adds one id for every part, in part order, even if the colours don't concern that part, so a
    // part's index works in each entry of variantModels. An empty object still makes a variant.
    for (const RigPart& part : type.parts) models.push_back(registry.addVariant(part.model, part.mirror, colours));
    type.variantModels.push_back(std::move(models));
  }
  return true;
}

}  // namespace game
