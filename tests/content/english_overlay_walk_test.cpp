// A walk over the shipped mods folder with the English overlay on, the way
// the game reads its data files: every text that a loader shows (by the
// table tools/shown_texts.json) comes out in English, and no overlay text is
// left without its partner in the data file it translates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/lang_overlay.h"
#include "core/paths.h"
#include "core/translation.h"

namespace {

using data::JsonKind;
using data::JsonValue;
using game::TranslationTable;
namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty text and no error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Parse(const std::string& text, JsonValue& out) {
  data::JsonError error;
  return data::ParseJson(text, out, error);
}

// '*' stands for any run of characters within one folder name.
bool GlobMatches(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (size_t i = 0; i <= text.size(); ++i) {
      if (GlobMatches(pattern.substr(1), text.substr(i))) return true;
      if (i < text.size() && text[i] == '/') break;
    }
    return false;
  }
  return !text.empty() && pattern[0] == text[0] && GlobMatches(pattern.substr(1), text.substr(1));
}

// The pointer leads into the given value and lives no longer than it. An id that is empty or not a
// string counts as no id.
const std::string* RecordId(const JsonValue& v) {
  if (v.kind != JsonKind::Object) return nullptr;
  const JsonValue* id = v.Find("id");
  return id != nullptr && id->kind == JsonKind::String && !id->text.empty() ? &id->text : nullptr;
}

// True for an empty list as well, so a caller that cares has to test for that itself.
bool AllStrings(const JsonValue& a) {
  return std::all_of(a.items.begin(), a.items.end(), [](const JsonValue& e) { return e.kind == JsonKind::String; });
}

// Splits "sets[].name" into "sets", "[]", "name".
std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path.compare(i, 2, "[]") == 0) {
      // A name may or may not be pending here. In "sets[].name" the bracket closes "sets"; the dot
      // then finds nothing pending and adds no empty part.
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
      parts.push_back("[]");
      // Steps over the closing bracket, since both characters were matched at once.
      ++i;
    } else if (path[i] == '.') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += path[i];
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The texts at a field path, each with its place ("sets[iron].name").
void TextsAt(const JsonValue& v, const std::vector<std::string>& parts, size_t at, const std::string& place,
             std::vector<std::pair<std::string, std::string>>& out) {
  if (at == parts.size()) {
    // A path that ends on anything but a string yields no text, which TheTableNamesRealFields
    // notices if it happens in all the files of a pattern.
    if (v.kind == JsonKind::String) out.emplace_back(place, v.text);
    return;
  }
  const std::string& p = parts[at];
  if (p == "[]") {
    if (v.kind != JsonKind::Array) return;
    for (size_t i = 0; i < v.items.size(); ++i) {
      // An id makes a steadier place than an index: the same record gets the same name before and
      // after the merge even if its position differs.
      const std::string* id = RecordId(v.items[i]);
      TextsAt(v.items[i], parts, at + 1, place + "[" + (id ? *id : std::to_string(i)) + "]", out);
    }
  } else if (p == "*") {
    if (v.kind != JsonKind::Object) return;
    for (size_t i = 0; i < v.keys.size(); ++i) TextsAt(v.items[i], parts, at + 1, place + "." + v.keys[i], out);
  } else if (const JsonValue* m = v.Find(p)) {
    TextsAt(*m, parts, at + 1, place.empty() ? p : place + "." + p, out);
  }
}

// The parts of an overlay that the merge of the game would not use.
void FindStale(const JsonValue& base, const JsonValue& overlay, const std::string& where,
               std::vector<std::string>& out) {
  switch (base.kind) {
    case JsonKind::String:
      if (overlay.kind != JsonKind::String) out.push_back(where + ": a text was expected");
      return;
    case JsonKind::Array: {
      if (overlay.kind != JsonKind::Array) {
        out.push_back(where + ": a list was expected");
        return;
      }
      // A list of texts is replaced as a whole, so the two lists may differ in length and nothing
      // in them lacks a partner.
      if (!overlay.items.empty() && AllStrings(base) && AllStrings(overlay)) return;
      std::vector<bool> used(overlay.items.size(), false);
      for (size_t i = 0; i < base.items.size(); ++i) {
        const JsonValue& e = base.items[i];
        // Records are paired by id wherever they stand. The search ends at the first match, so a
        // second overlay record with the same id stays unused and is reported below.
        if (const std::string* id = RecordId(e)) {
          for (size_t j = 0; j < overlay.items.size(); ++j) {
            const std::string* oid = RecordId(overlay.items[j]);
            if (oid != nullptr && *oid == *id) {
              used[j] = true;
              FindStale(e, overlay.items[j], where + "[" + *id + "]", out);
              break;
            }
          }
        } else if (i < overlay.items.size() && RecordId(overlay.items[i]) == nullptr) {
          // Elements without an id are paired by position, and only if the overlay's element has
          // none either.
          used[i] = true;
          FindStale(e, overlay.items[i], where + "[" + std::to_string(i) + "]", out);
        }
      }
      // What no element of the data file has claimed is left over: a removed record, a misspelt id
      // or a position past the end.
      for (size_t j = 0; j < used.size(); ++j) {
        if (used[j]) continue;
        const std::string* oid = RecordId(overlay.items[j]);
        out.push_back(where + "[" + (oid ? *oid : std::to_string(j)) + "]: no partner in the data file");
      }
      return;
    }
    case JsonKind::Object:
      if (overlay.kind != JsonKind::Object) {
        out.push_back(where + ": an object was expected");
        return;
      }
      for (size_t i = 0; i < overlay.keys.size(); ++i) {
        const std::string& key = overlay.keys[i];
        const std::string place = where.empty() ? key : where + "." + key;
        if (const JsonValue* partner = base.Find(key))
          FindStale(*partner, overlay.items[i], place, out);
        else if (!key.starts_with("_"))  // "_comment" and its kind are notes for translators
          out.push_back(place + ": no partner in the data file");
      }
      return;
    default:
      // Numbers, switches and null land here: an overlay translates texts, so a partner of another
      // kind is a mistake.
      out.push_back(where + ": the data file holds no text here");
      return;
  }
}

class EnglishOverlayWalk : public ::testing::Test {
 protected:
  // Reads the table of shown texts, collects the data files and switches the English overlay on. A
  // failed ASSERT in here keeps the test body from running, so the bodies can rely on a filled
  // table.
  void SetUp() override {
    mods_ = fs::path(GH_SOURCE_DIR) / "mods";
    JsonValue table;
    ASSERT_TRUE(Parse(ReadAll(fs::path(GH_SOURCE_DIR) / "tools" / "shown_texts.json"), table));
    const JsonValue* files = table.Find("files");
    ASSERT_NE(files, nullptr);
    // In a JSON object keys[i] names items[i]; here the key is a file pattern and the item its
    // list of field paths.
    for (size_t i = 0; i < files->keys.size(); ++i) {
      std::vector<std::string> paths;
      for (const JsonValue& p : files->items[i].items) paths.push_back(p.text);
      shown_.emplace_back(files->keys[i], paths);
    }
    // Optional: maps a text that reads the same in both languages to the reason why it may stay.
    if (const JsonValue* same = table.Find("sameInEnglish")) {
      for (size_t i = 0; i < same->keys.size(); ++i) same_[same->keys[i]] = same->items[i].text;
    }
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(mods_)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      // Forward slashes on every platform, as the patterns and the "lang/" test below expect.
      const std::string rel = fs::relative(e.path(), mods_).generic_string();
      // Holds the translations themselves, not data to be translated.
      if (rel.starts_with("lang/")) continue;
      dataFiles_.push_back(rel);
    }
    // Directory order is unspecified; sorting keeps the failure lists the same from run to run.
    std::sort(dataFiles_.begin(), dataFiles_.end());
    TranslationTable& t = TranslationTable::Instance();
    // The table is shared by the whole process, so it is reset before the switches are set and
    // nothing from an earlier test remains.
    t = TranslationTable();
    t.english = 1;
    t.overlayEnglish = 1;
    t.modsFolder = game::Utf8ToWide(mods_.string());
  }
  // Puts a blank table back, or later tests in this process would go on reading their files in
  // English.
  void TearDown() override { TranslationTable::Instance() = TranslationTable(); }

  // Adds up the paths of all patterns that match, since more than one may cover the same file.
  std::vector<std::string> ShownPaths(const std::string& rel) const {
    std::vector<std::string> paths;
    for (const auto& [pattern, list] : shown_)
      if (GlobMatches(pattern, rel)) paths.insert(paths.end(), list.begin(), list.end());
    return paths;
  }

  // The data file as the game reads it with the English overlay on.
  bool ReadMerged(const std::string& rel, JsonValue& base, JsonValue& merged) const {
    // The base has to be parsed first: ApplyLanguageOverlay rewrites the text in place, and the
    // second parse then sees the merged form. False means that one of the two did not parse.
    std::string text = ReadAll(mods_ / rel);
    if (!Parse(text, base)) return false;
    game::ApplyLanguageOverlay(game::Utf8ToWide((mods_ / rel).string()), text);
    return Parse(text, merged);
  }

  fs::path mods_;
  std::vector<std::pair<std::string, std::vector<std::string>>> shown_;
  std::map<std::string, std::string> same_;
  std::vector<std::string> dataFiles_;
};

TEST_F(EnglishOverlayWalk, EveryShownTextHasAnEnglishText) {
  std::vector<std::string> gaps;
  size_t checked = 0;
  for (const std::string& rel : dataFiles_) {
    const std::vector<std::string> paths = ShownPaths(rel);
    if (paths.empty()) continue;
    JsonValue base, merged;
    ASSERT_TRUE(ReadMerged(rel, base, merged)) << rel;
    for (const std::string& path : paths) {
      std::vector<std::pair<std::string, std::string>> before, after;
      const std::vector<std::string> parts = PathParts(path);
      TextsAt(base, parts, 0, "", before);
      TextsAt(merged, parts, 0, "", after);
      checked += before.size();
      // A path that ends in "[]" names a list of plain texts, where places say nothing after the
      // merge. Such a text counts as untranslated if it still occurs anywhere in the new list; a
      // field is compared at its own place.
      const bool wholeList = !parts.empty() && parts.back() == "[]";
      std::set<std::string> afterTexts;
      std::map<std::string, std::string> afterByPlace;
      for (const auto& [place, text] : after) {
        afterTexts.insert(text);
        afterByPlace[place] = text;
      }
      for (const auto& [place, text] : before) {
        // Empty texts need no translation, and those listed in the table are allowed to stay
        // equal.
        if (text.empty() || same_.count(text) != 0) continue;
        // A list of texts is replaced whole; a field keeps its place.
        const bool spanish = wholeList ? afterTexts.count(text) != 0 : afterByPlace[place] == text;
        if (spanish) gaps.push_back(rel + ": " + place + ": " + text);
      }
    }
  }
  // Guards against a walk that finds hardly any texts and so passes without having checked much.
  EXPECT_GT(checked, 1000u);
  std::string list;
  // Prints at most 60 gaps; the message gives the full count.
  for (size_t i = 0; i < gaps.size() && i < 60; ++i) list += "\n  " + gaps[i];
  EXPECT_TRUE(gaps.empty()) << gaps.size() << " shown texts stay Spanish (tools/lang_gaps.py lists them all):" << list;
}

TEST_F(EnglishOverlayWalk, NoOverlayTextLacksItsPartner) {
  std::vector<std::string> stale;
  size_t overlays = 0;
  const fs::path root = mods_ / "lang" / "en";
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), root).generic_string();
    if (rel.find('/') == std::string::npos) continue;  // the interface's language files
    ++overlays;
    JsonValue base, overlay;
    // Recorded and not asserted, so one orphaned overlay does not hide the findings in the rest.
    if (!fs::is_regular_file(mods_ / rel)) {
      stale.push_back("lang/en/" + rel + ": no data file " + rel);
      continue;
    }
    ASSERT_TRUE(Parse(ReadAll(e.path()), overlay)) << "lang/en/" << rel;
    ASSERT_TRUE(Parse(ReadAll(mods_ / rel), base)) << rel;
    std::vector<std::string> found;
    FindStale(base, overlay, "", found);
    for (const std::string& f : found) stale.push_back("lang/en/" + rel + ": " + f);
  }
  EXPECT_GT(overlays, 20u);
  std::string list;
  for (size_t i = 0; i < stale.size() && i < 60; ++i) list += "\n  " + stale[i];
  EXPECT_TRUE(stale.empty()) << stale.size() << " overlay texts find no partner:" << list;
}

// A slip in the table would quietly check nothing: every pattern names data
// files, every field path finds texts in them and every kept text says why.
TEST_F(EnglishOverlayWalk, TheTableNamesRealFields) {
  for (const auto& [pattern, paths] : shown_) {
    for (const std::string& path : paths) {
      // Summed over all files of the pattern: a field may be missing from some of them, but not
      // from all.
      size_t found = 0;
      for (const std::string& rel : dataFiles_) {
        if (!GlobMatches(pattern, rel)) continue;
        JsonValue base;
        ASSERT_TRUE(Parse(ReadAll(mods_ / rel), base)) << rel;
        std::vector<std::pair<std::string, std::string>> texts;
        TextsAt(base, PathParts(path), 0, "", texts);
        found += texts.size();
      }
      EXPECT_GT(found, 0u) << pattern << " " << path;
    }
  }
  // Asks for more than 10 characters, so an empty or token reason is refused.
  for (const auto& [text, reason] : same_) EXPECT_GT(reason.size(), 10u) << text;
}

// The overlay changes texts only: the merged file keeps every id and number.
TEST_F(EnglishOverlayWalk, MergedFilesKeepTheirIdsAndNumbers) {
  // Walks both trees side by side and notes each difference that a translation must not cause.
  // Changed strings pass, apart from ids. It is a local struct because a function cannot be
  // defined inside a test body, and the walk has to call itself.
  struct Walker {
    static void Compare(const JsonValue& a, const JsonValue& b, const std::string& where,
                        std::vector<std::string>& out) {
      if (a.kind != b.kind) {
        out.push_back(where + ": changed kind");
        // Values of different kinds have nothing further to compare.
        return;
      }
      if (a.kind == JsonKind::Number && a.number != b.number) out.push_back(where + ": changed number");
      if (a.kind == JsonKind::Bool && a.boolean != b.boolean) out.push_back(where + ": changed switch");
      if (a.kind == JsonKind::Object) {
        // Compares names and order, so an overlay may neither add, drop nor move members. The loop
        // then runs to the shorter length, which keeps both indexes in range.
        if (a.keys != b.keys) out.push_back(where + ": changed members");
        for (size_t i = 0; i < a.keys.size() && i < b.keys.size(); ++i) {
          // Ids need a check of their own, as the walk lets any other string change.
          if (a.keys[i] == "id" && a.items[i].text != b.items[i].text) out.push_back(where + ": changed id");
          Compare(a.items[i], b.items[i], where + "." + a.keys[i], out);
        }
      }
      // Lists of plain texts are replaced whole and may change length, so they are left out.
      if (a.kind == JsonKind::Array && !(AllStrings(a) && AllStrings(b))) {
        if (a.items.size() != b.items.size()) out.push_back(where + ": changed length");
        for (size_t i = 0; i < a.items.size() && i < b.items.size(); ++i)
          Compare(a.items[i], b.items[i], where + "[" + std::to_string(i) + "]", out);
      }
    }
  };
  std::vector<std::string> changed;
  for (const std::string& rel : dataFiles_) {
    // Without an overlay file there is nothing to merge, so the file is skipped.
    if (!fs::is_regular_file(mods_ / "lang" / "en" / rel)) continue;
    JsonValue base, merged;
    ASSERT_TRUE(ReadMerged(rel, base, merged)) << rel;
    Walker::Compare(base, merged, rel, changed);
  }
  std::string list;
  for (size_t i = 0; i < changed.size() && i < 30; ++i) list += "\n  " + changed[i];
  EXPECT_TRUE(changed.empty()) << list;
}

}  // namespace
