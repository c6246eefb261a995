/*
 * Swaps the strings of a JSON file in the mods folder for those of its mirror file under lang\en.
 * ApplyLanguageOverlay decides from the path whether a file qualifies, then reads and parses both
 * documents. MergeTranslatedJson walks the two trees in step and writes the result: the base fixes
 * keys, order, numbers and flags, while the overlay supplies strings and whole lists of strings.
 * The caller's text is replaced as the last step, so an early return leaves it as it was.
 */
#include "core/lang_overlay.h"

#include "core/files.h"
#include "core/paths.h"
#include "core/json.h"
#include "core/translation.h"

namespace game {

namespace {

using data::JsonKind;
using data::JsonValue;

// Folds ASCII letters only, so Mods/A.JSON and mods\a.json compare equal while accented letters
// must match exactly.
wchar_t FoldPathChar(wchar_t c) {
  if (c == L'/') return L'\\';
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
  return c;
}

// Compares path characters with ASCII case folded and '/' equal to '\'.
bool PathEqualAt(const std::wstring& path, size_t at, std::wstring_view what) {
  if (path.size() < at + what.size()) return false;
  for (size_t i = 0; i < what.size(); ++i) {
    if (FoldPathChar(path[at + i]) != FoldPathChar(what[i])) return false;
  }
  return true;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The element's "id" when it is a record that carries one.
const std::string* RecordId(const JsonValue& v) {
  if (v.kind != JsonKind::Object) return nullptr;
  const JsonValue* id = v.Find("id");
  // An empty id counts as none, so such a record is paired by position instead.
  if (id == nullptr || id->kind != JsonKind::String || id->text.empty()) return nullptr;
  return &id->text;
}

// True for an empty array as well, so an empty base list can be filled from the overlay.
bool AllStrings(const JsonValue& array) {
  for (const JsonValue& e : array.items) {
    if (e.kind != JsonKind::String) return false;
  }
  return true;
}

}  // namespace

// Writes exactly one value for base, whatever the overlay holds. A null overlay, or one of another
// kind, leaves the base value as it is, so a partial or outdated overlay cannot change the
// structure.
void MergeTranslatedJson(data::JsonWriter& w, const JsonValue& base, const JsonValue* overlay) {
  switch (base.kind) {
    case JsonKind::Null:
      w.Null();
      return;
    case JsonKind::Bool:
      w.Bool(base.boolean);
      return;
    case JsonKind::Number:
      w.Double(base.number);
      return;
    case JsonKind::String:
      if (overlay != nullptr && overlay->kind == JsonKind::String) {
        w.String(overlay->text);
        TranslationTable::Instance().AddProduced(overlay->text);
      } else {
        w.String(base.text);
      }
      return;
    case JsonKind::Array: {
      const bool overlayArray = overlay != nullptr && overlay->kind == JsonKind::Array;
      // Lists of plain texts are replaced whole, however long.
      if (overlayArray && !overlay->items.empty() && AllStrings(base) && AllStrings(*overlay)) {
        w.BeginArray(false);
        for (const JsonValue& e : overlay->items) w.String(e.text);
        w.EndArray();
        return;
      }
      w.BeginArray(false);
      for (size_t i = 0; i < base.items.size(); ++i) {
        const JsonValue& e = base.items[i];
        const JsonValue* partner = nullptr;
        if (overlayArray) {
          // Records with an id are paired by id, so the overlay may list them in another order or
          // leave some out. The first match wins when an id is repeated, and a record whose id is
          // not found stays untranslated instead of falling back to its position.
          if (const std::string* id = RecordId(e)) {
            for (const JsonValue& o : overlay->items) {
              const std::string* oid = RecordId(o);
              if (oid != nullptr && *oid == *id) {
                partner = &o;
                break;
              }
            }
          } else if (i < overlay->items.size() && RecordId(overlay->items[i]) == nullptr) {
            // Pairing by position needs both sides to be without an id; otherwise a text could
            // land in an unrelated record.
            partner = &overlay->items[i];
          }
        }
        MergeTranslatedJson(w, e, partner);
      }
      w.EndArray();
      return;
    }
    case JsonKind::Object: {
      const bool overlayObject = overlay != nullptr && overlay->kind == JsonKind::Object;
      w.BeginObject(false);
      // Walks the base's keys, so their order is kept and keys found only in the overlay are
      // dropped. It needs a value in items for each key.
      for (size_t i = 0; i < base.keys.size(); ++i) {
        w.Key(base.keys[i]);
        MergeTranslatedJson(w, base.items[i], overlayObject ? overlay->Find(base.keys[i]) : nullptr);
      }
      w.EndObject();
      return;
    }
  }
}

void ApplyLanguageOverlay(const std::wstring& path, std::string& text) {
  const TranslationTable& table = TranslationTable::Instance();
  if (!table.overlayEnglish || table.modsFolder.empty()) return;
  const std::wstring& mods = table.modsFolder;
  // Five is the length of ".json"; the first test keeps the subtraction further down from
  // wrapping. The second makes sure there is a character after the folder name to look at.
  if (path.size() <= 5 || path.size() <= mods.size()) return;
  // The separator test keeps a sibling such as mods2\a.json from passing as a file inside mods.
  if (!PathEqualAt(path, 0, mods) || !IsSeparator(path[mods.size()])) return;
  // The overlays and the language files are never overlaid themselves.
  if (PathEqualAt(path, mods.size(), L"\\lang\\")) return;
  if (!PathEqualAt(path, path.size() - 5, L".json")) return;

  // The rest of the path still begins with its separator: <mods>\cards\a.json becomes
  // <mods>\lang\en\cards\a.json.
  const std::wstring overlayPath = mods + L"\\lang\\en" + path.substr(mods.size());
  if (!IsRegularFile(overlayPath)) return;
  std::string overlayText;
  if (!ReadFileText(overlayPath, overlayText, kOverlayFileLimit)) return;

  JsonValue base, overlay;
  data::JsonError error;
  if (!data::ParseJson(text, base, error)) return;
  if (!data::ParseJson(overlayText, overlay, error)) return;
  data::JsonWriter writer;
  MergeTranslatedJson(writer, base, &overlay);
  // The merged text is taken only when every container was closed and something was written.
  if (writer.frames.empty() && !writer.out.empty()) text = std::move(writer.out);
}

}  // namespace game
