// The furniture folder: pieces made per material, collection pieces, and
// the materials with their colours.

#include "content/items/furniture.h"

#include <cmath>

#include "content/items/data_files.h"
#include "content/items/item_registry.h"
#include "content/items/recipes.h"
#include "core/files.h"

namespace game {

namespace {

// The index of a word is the code stored in FurniturePiece::use, so the order must follow
// FurnitureUse: bed is at 3 and FurnitureUse::Bed is 3.
constexpr std::string_view kUseWords[] = {"none", "seat", "storage", "bed", "bounty", "altar", "tomb", "merchant"};

bool IsFurnitureId(std::string_view text) {
  if (text.empty() || text.size() > 40) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Unlike an id, a model name may hold slashes, as in furniture/chair, and may run to 64
// characters. Capitals, dots and backslashes are refused.
bool IsModelName(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/')) return false;
  }
  return true;
}

// Gives 0 to 15, or -1 for any other character; ParseColor relies on the negative value to refuse
// the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes six hex digits with or without a leading '#'. The colour is written only once all three
// bytes have been read, and paletteIndex is left for the caller to set.
bool ParseColor(const data::JsonValue& v, MaterialColor& color) {
  if (!v.IsString() || v.text.empty()) return false;
  std::string_view t = v.text;
  if (t.front() == '#') t.remove_prefix(1);
  if (t.size() != 6) return false;
  uint8_t bytes[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = HexDigit(t[static_cast<std::size_t>(2 * i)]);
    const int lo = HexDigit(t[static_cast<std::size_t>(2 * i + 1)]);
    if (hi < 0 || lo < 0) return false;
    // The first digit of a pair is the high one: "#8B5A2B" gives 8*16+11 = 139, 5*16+10 = 90 and
    // 2*16+11 = 43.
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  color.red = bytes[0];
  color.green = bytes[1];
  color.blue = bytes[2];
  color.alpha = 255;
  return true;
}

// One piece; on failure `m` holds the text after the file name.
bool ParsePiece(const data::JsonValue& e, bool fromMaterials, const FurnitureCatalog& catalog, FurniturePiece& p,
                std::string& m) {
  if (!e.IsObject()) return m = "cada pieza debe ser un {...}", false;
  const std::string_view id = e.GetString("id", "");
  if (!IsFurnitureId(id)) return m = "'id' ausente o inválido (a-z, 0-9 y _, máx. 40)", false;
  p.id = id;
  // The opening quote is left unclosed on purpose; each message below closes it, as in 'chair':
  // falta 'name' or 'chair' repetida.
  const std::string q = "'" + p.id;
  p.name = e.GetString("name", "");
  if (p.name.empty()) return m = q + "': falta 'name'", false;
  p.model = e.GetString("model", "");
  // The id has already passed its check, so this default is made of characters that IsModelName
  // accepts.
  if (p.model.empty()) p.model = "furniture/" + p.id;
  if (!IsModelName(p.model)) return m = q + "': 'model' inválido", false;
  if (const data::JsonValue* size = e.Find("size")) {
    if (!size->IsArray() || size->items.size() != 3) return m = q + "': 'size' es [ancho, fondo, alto]", false;
    for (int i = 0; i < 3; ++i) {
      const data::JsonValue& s = size->items[static_cast<std::size_t>(i)];
      // Whole numbers only, so the cast below loses nothing. When 'size' is absent the piece stays
      // 1 by 1 by 1.
      if (!s.IsNumber() || s.number != std::trunc(s.number) || !(s.number >= 1 && s.number <= 4)) {
        return m = q + "': cada lado de 'size' es un entero de 1 a 4", false;
      }
      p.size[i] = static_cast<uint8_t>(s.number);
    }
  }
  const std::string_view use = e.GetString("use", "none");
  int useCode = -1;
  for (int i = 0; i < 8; ++i) {
    if (kUseWords[i] == use) useCode = i;
  }
  if (useCode < 0) return m = q + "': 'use' debe ser none, seat, storage, bed, bounty, altar, tomb o merchant", false;
  p.use = static_cast<uint8_t>(useCode);
  const double seat = e.GetNumber("seat", 0.5);
  // The limit is the height, size[2], so 'size' has to be read first. With a height of 1, a seat
  // of 1 passes and 1.2 fails.
  if (!(seat >= 0 && seat <= p.size[2])) return m = q + "': 'seat' fuera de la pieza", false;
  p.seat = static_cast<float>(seat);
  const bool stores =
      p.use == static_cast<uint8_t>(FurnitureUse::Storage) || p.use == static_cast<uint8_t>(FurnitureUse::Tomb);
  // Storage and tomb pieces get 9 slots when the file gives none, other uses get 0.
  const double slots = e.GetNumber("slots", stores ? 9 : 0);
  if (!(slots >= 0 && slots <= 54)) return m = q + "': 'slots' de 0 a 54", false;
  p.slots = static_cast<uint8_t>(slots);
  // Tested after the cast, since a fraction is cut off: 0.5 passes the range above but becomes 0
  // slots.
  if (stores && p.slots == 0) return m = q + "': guarda cosas pero no tiene 'slots'", false;
  p.light = e.GetBool("light", false);
  const double count = e.GetNumber("count", 1);
  const double maxStack = e.GetNumber("maxStack", 16);
  if (!(count >= 1 && count <= 64)) return m = q + "': 'count' de 1 a 64", false;
  if (!(maxStack >= 1 && maxStack <= 999)) return m = q + "': 'maxStack' de 1 a 999", false;
  p.count = static_cast<uint16_t>(count);
  p.maxStack = static_cast<uint16_t>(maxStack);
  p.held = e.GetBool("held", false);
  // Grip is read leniently: a list of the wrong shape is ignored, and a member that is not a
  // number leaves the default on that axis. Neither is reported.
  if (const data::JsonValue* grip = e.Find("grip"); grip != nullptr && grip->IsArray() && grip->items.size() == 3) {
    for (int i = 0; i < 3; ++i) {
      const data::JsonValue& g = grip->items[static_cast<std::size_t>(i)];
      if (g.IsNumber()) p.grip[i] = static_cast<float>(g.number);
    }
  }
  p.fromMaterials = fromMaterials;
  // A piece made per material names only its cost here. The item spent and the station come from
  // the material when the variant is registered, and 'extra' adds further ingredients on top. A
  // collection piece has no material, so it must bring its own station and a list that is not
  // empty.
  if (fromMaterials) {
    const double cost = e.GetNumber("cost", 1);
    if (!(cost >= 1 && cost <= 99)) return m = q + "': 'cost' de 1 a 99", false;
    p.cost = static_cast<uint16_t>(cost);
    if (const data::JsonValue* extra = e.Find("extra")) {
      std::string fault;
      if (!ParseIngredients(*extra, p.ingredients, fault)) return m = q + "': " + fault, false;
    }
  } else {
    CraftingStation station;
    if (!ParseStation(e.GetString("station", "workbench"), station)) return m = q + "': 'station' desconocida", false;
    p.station = static_cast<uint8_t>(station);
    const data::JsonValue* list = e.Find("ingredients");
    if (list == nullptr) return m = q + "': una pieza de colección necesita 'ingredients'", false;
    std::string fault;
    if (!ParseIngredients(*list, p.ingredients, fault)) return m = q + "': " + fault, false;
    if (p.ingredients.empty()) return m = q + "': 'ingredients' vacío", false;
  }
  // The catalog holds the pieces accepted so far from all files and from both lists, so an id must
  // be unique across all of them; the first one read wins.
  for (const FurniturePiece& other : catalog.pieces) {
    if (other.id == p.id) return m = q + "' repetida", false;
  }
  return true;
}

bool ParseMaterial(const data::JsonValue& e, const FurnitureCatalog& catalog, FurnitureMaterial& mat, std::string& m) {
  if (!e.IsObject()) return m = "cada material debe ser un {...}", false;
  const std::string_view id = e.GetString("id", "");
  if (!IsFurnitureId(id)) return m = "'id' ausente o inválido", false;
  mat.id = id;
  const std::string q = "'" + mat.id;
  mat.name = e.GetString("name", "");
  if (mat.name.empty()) return m = q + "': falta 'name'", false;
  // Only the form of the item id is checked. Whether such an item exists is settled in
  // RegisterFurnitureVariant, which looks it up in the registry.
  mat.item = e.GetString("item", "");
  if (!IsFurnitureId(mat.item)) return m = q + "': falta 'item' (el material que gasta)", false;
  CraftingStation station;
  if (!ParseStation(e.GetString("station", "workbench"), station)) return m = q + "': 'station' desconocida", false;
  mat.station = static_cast<uint8_t>(station);
  const data::JsonValue* colors = e.Find("colors");
  if (colors == nullptr || !colors->IsObject()) return m = q + "': falta 'colors' {ranura: \"RRGGBB\"}", false;
  for (std::size_t i = 0; i < colors->items.size(); ++i) {
    const std::string& key = colors->keys[i];
    // 0 means "unknown slot", which works because the palette indices in kColorSlotTable start at
    // 1.
    uint8_t index = 0;
    for (const ColorSlotRow& row : kColorSlotTable) {
      if (row.name == key) index = row.paletteIndex;
    }
    if (index == 0) return m = q + "': ranura de color desconocida '" + key + "'", false;
    MaterialColor color;
    color.paletteIndex = index;
    if (!ParseColor(colors->items[i], color)) return m = q + "': el color de '" + key + "' debe ser \"RRGGBB\"", false;
    mat.colors.push_back(color);
  }
  if (mat.colors.empty()) return m = q + "': 'colors' vacío", false;
  for (const FurnitureMaterial& other : catalog.materials) {
    if (other.id == mat.id) return m = "material '" + mat.id + "' repetido", false;
  }
  return true;
}

}  // namespace

// Appends to `out` without clearing it, and on failure leaves the entries read before the bad one.
// An empty list succeeds, so a caller that needs at least one ingredient must check that itself.
// Repeated items stay separate here and are summed at registration.
bool ParseIngredients(const data::JsonValue& value, std::vector<FurnitureIngredient>& out, std::string& fault) {
  if (!value.IsArray()) {
    fault = "'ingredients' debe ser una lista";
    return false;
  }
  for (const data::JsonValue& e : value.items) {
    const std::string_view item = e.GetString("item", "");
    const double count = e.GetNumber("count", 1);
    if (!IsFurnitureId(item) || !(count >= 1 && count <= 999)) {
      fault = "ingrediente inválido (item y count de 1 a 999)";
      return false;
    }
    // The count was held to 1 to 999 above, so it fits 16 bits; a fraction is cut off, 2.7
    // becoming 2.
    out.push_back({std::string(item), static_cast<uint16_t>(count)});
  }
  return true;
}

void ParseFurniturePieces(const FurnitureFile& file, data::ProblemList& problems, FurnitureCatalog& catalog,
                          std::string_view key, bool fromMaterials) {
  const data::JsonValue* list = file.root->Find(key);
  // A file may leave out either list, so a missing key is not reported.
  if (list == nullptr) return;
  if (!list->IsArray()) {
    problems.push_back(MakeFileMessage(file.name, "'" + std::string(key) + "' debe ser una lista"));
    return;
  }
  for (const data::JsonValue& e : list->items) {
    FurniturePiece piece;
    std::string message;
    if (!ParsePiece(e, fromMaterials, catalog, piece, message)) {
      problems.push_back(MakeFileMessage(file.name, message));
      continue;
    }
    // Added at once, so the next entry is checked for a repeated id against this one too.
    catalog.pieces.push_back(std::move(piece));
  }
}

// Rebuilds the catalog from nothing. A file that can't be read, parsed or accepted is reported and
// skipped while the others still load. Variants are emptied too because they refer to pieces and
// materials by index; RegisterFurnitureItems fills them again afterwards.
void LoadFurniture(FurnitureCatalog& catalog, const std::wstring& folder, data::ProblemList& problems) {
  catalog.pieces.clear();
  catalog.materials.clear();
  catalog.variants.clear();
  catalog.variantByItem.clear();
  for (const std::wstring& path : ListJsonFiles(folder)) {
    const std::string name = FileNameForMessages(path);
    std::string text;
    if (!ReadFileText(path, text)) {
      problems.push_back(MakeFileMessage(name, "no se pudo leer"));
      continue;
    }
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error)) {
      problems.push_back(ParseErrorMessage(name, error));
      continue;
    }
    if (!root.IsObject()) {
      problems.push_back(MakeFileMessage(name, "debe ser un {...}"));
      continue;
    }
    const double format = root.GetNumber("format", 1);
    // A file without 'format' counts as format 1. A higher number skips the whole file, so nothing
    // of it is half read under the old rules.
    if (format > 1) {
      problems.push_back(MakeFileMessage(
          name, "formato " + std::to_string(data::ClampToInt64(format)) + " más nuevo que el del juego"));
      continue;
    }
    // Points at the local root, so it is valid only within this pass of the loop.
    const FurnitureFile file{&root, name};
    ParseFurniturePieces(file, problems, catalog, "pieces", true);
    ParseFurniturePieces(file, problems, catalog, "collection", false);
    const data::JsonValue* materials = root.Find("materials");
    if (materials == nullptr) continue;
    if (!materials->IsArray()) {
      problems.push_back(MakeFileMessage(name, "'materials' debe ser una lista"));
      continue;
    }
    for (const data::JsonValue& e : materials->items) {
      FurnitureMaterial mat;
      std::string message;
      if (!ParseMaterial(e, catalog, mat, message)) {
        problems.push_back(MakeFileMessage(name, message));
        continue;
      }
      catalog.materials.push_back(std::move(mat));
    }
  }
}

}  // namespace game
