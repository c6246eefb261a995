/*
 * Checks how translated strings are laid over a base JSON document, first as a merge of two trees
 * and then through overlay files found by path. The merge tests compare the merged text with
 * expected JSON put through the tree writer. The fixture builds a temporary mods folder with
 * overlays under lang/en, points the TranslationTable singleton at it and runs
 * ApplyLanguageOverlay on text in memory. That singleton outlives each test, so the fixture and
 * the counting test put a default one back.
 */
#include "core/lang_overlay.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/json.h"
#include "core/translation.h"

namespace fs = std::filesystem;

namespace {

using game::TranslationTable;

// EXPECT is used because ASSERT cannot return from a function with a result. Bad text fails the
// test, but the caller carries on with whatever v holds.
data::JsonValue Parse(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << text << ": " << e.message;
  return v;
}

// A null overlay means there is none, which differs from an overlay holding an empty document.
std::string Merge(const std::string& base, const std::string* overlay) {
  data::JsonValue b = Parse(base);
  data::JsonValue o;
  if (overlay) o = Parse(*overlay);
  data::JsonWriter w;
  game::MergeTranslatedJson(w, b, overlay ? &o : nullptr);
  return w.out;
}

// Both texts written by the tree writer, so layouts compare equal.
std::string Canonical(const std::string& text) { return data::WriteJson(Parse(text)); }

// Only strings come from the overlay, so damage stays 5 against 99. A list made only of strings is
// replaced whole, even by a shorter one, unless the overlay list is empty or holds something else;
// then elements pair by position, and ["one",2] changes just the first.
TEST(LanguageOverlayMerge, Table) {
  struct Case {
    const char* base;
    const char* overlay;
    // With duplicate keys, both base members take the overlay's first value: k becomes x twice. An
    // empty overlay string still replaces the base text.
    const char* expected;
  } cases[] = {
      {R"({"id":"sword","name":"Espada","damage":5})", R"({"name":"Sword","damage":99})",
       R"({"id":"sword","name":"Sword","damage":5})"},
      {R"(["uno","dos","tres"])", R"(["one","two"])", R"(["one","two"])"},
      {R"(["uno","dos","tres"])", R"([])", R"(["uno","dos","tres"])"},
      {R"(["uno","dos","tres"])", R"(["one",2])", R"(["one","dos","tres"])"},
      {R"([])", R"(["one"])", R"(["one"])"},
      {R"([1,2,3])", R"([7,8,9])", R"([1,2,3])"},
      {R"([1,"a"])", R"(["x","y"])", R"([1,"y"])"},
      // records pair by id, in any order; an id nobody has keeps its texts
      {R"([{"id":"a","n":"A"},{"id":"b","n":"B"},{"id":"c","n":"C"}])", R"([{"id":"b","n":"Bee"},{"id":"a","n":"Ay"}])",
       R"([{"id":"a","n":"Ay"},{"id":"b","n":"Bee"},{"id":"c","n":"C"}])"},
      // a record without id takes position 0 only from an element without id
      {R"([{"n":"A"},{"n":"B"}])", R"([{"id":"x","n":"X"},{"n":"Bee"}])", R"([{"n":"A"},{"n":"Bee"}])"},
      {R"([{"id":"","n":"A"}])", R"([{"id":"","n":"Ay"}])", R"([{"id":"","n":"Ay"}])"},
      {R"({"a":{"b":["x",{"c":"d"}]}})", R"({"a":{"b":["y",{"c":"e"}]}})", R"({"a":{"b":["y",{"c":"e"}]}})"},
      {R"({"s":"texto","n":null,"t":true})", R"({"s":"","n":"no","t":"no"})", R"({"s":"","n":null,"t":true})"},
      {R"({"s":"texto"})", R"("plain")", R"({"s":"texto"})"},
      {R"({"k":"a","k":"b"})", R"({"k":"x","k":"y"})", R"({"k":"x","k":"x"})"},
      {R"({"n":0.1,"m":-0,"big":1e300})", R"({"n":5})", R"({"n":0.1,"m":-0,"big":1e300})"},
  };
  for (const Case& c : cases) {
    std::string overlay = c.overlay;
    EXPECT_EQ(Merge(c.base, &overlay), Canonical(c.expected)) << c.base << " + " << c.overlay;
  }
}

TEST(LanguageOverlayMerge, WithoutOverlayWritesTheBase) {
  const char* base = R"({"a":[1,2.5,"x",{"b":false}],"c":{}})";
  EXPECT_EQ(Merge(base, nullptr), Canonical(base));
  // The literal text catches a layout change that both writers might share.
  EXPECT_EQ(Merge(base, nullptr),
            "{\n  \"a\": [\n    1,\n    2.5,\n    \"x\",\n    {\n      \"b\": false\n    }\n  ],\n"
            "  \"c\": {}\n}\n");
}

TEST(LanguageOverlayMerge, ReplacedStringsCountAsTranslations) {
  TranslationTable& t = TranslationTable::Instance();
  // The table test merges Sword too, so starting clean ties the result to this merge.
  t = TranslationTable();
  std::string overlay = R"({"name":"Sword","s":"x","list":["one","two"]})";
  Merge(R"({"name":"Espada","s":"y","list":["uno","dos"]})", &overlay);
  EXPECT_TRUE(t.IsProduced("Sword"));
  EXPECT_FALSE(t.IsProduced("x"));    // too short to matter
  EXPECT_FALSE(t.IsProduced("one"));  // lists replaced whole are not remembered
  t = TranslationTable();
}

class LanguageOverlayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gh_ov_XXXXXX";
    // mkdtemp fills in the X characters in place, so the template must be a writable array.
    root_ = mkdtemp(tmpl);
    mods_ = root_ / "mods";
    fs::create_directories(mods_ / "lang" / "en" / "items");
    // On a case-sensitive file system this is a second folder, and its different text shows which
    // one was opened.
    fs::create_directories(mods_ / "lang" / "en" / "Items");
    Put(mods_ / "lang" / "en" / "items" / "a.json", R"({"name":"Sword"})");
    Put(mods_ / "lang" / "en" / "Items" / "A.JSON", R"({"name":"Big sword"})");
    Put(mods_ / "lang" / "en" / "items" / "bad.json", R"({"name":"Sword",})");
    // This overlay and the nested ui.json below do exist, so an untouched text must come from the
    // path rules and not from a missing file.
    Put(mods_ / "lang" / "en" / "items" / "a.txt", R"({"name":"Sword"})");
    fs::create_directories(mods_ / "lang" / "en" / "lang" / "en");
    Put(mods_ / "lang" / "en" / "lang" / "en" / "ui.json", R"({"name":"Sword"})");
    TranslationTable& t = TranslationTable::Instance();
    t = TranslationTable();
    t.english = 1;
    t.overlayEnglish = 1;
    t.modsFolder = W(mods_.string());
  }
  void TearDown() override {
    // Reset here so that later tests do not look for overlays in the deleted folder.
    TranslationTable::Instance() = TranslationTable();
    fs::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::wstring W(const std::string& s) { return game::Utf8ToWide(s.data(), s.size()); }
  // The text is taken by value, since the overlay call edits it in place and callers reuse their
  // base.
  std::string Apply(const std::wstring& path, std::string text) {
    game::ApplyLanguageOverlay(path, text);
    return text;
  }
  fs::path root_, mods_;
};

TEST_F(LanguageOverlayFiles, MergesByPath) {
  const std::string base = R"({"id":"sword","name":"Espada","damage":5})";
  const std::wstring mods = W(mods_.string());
  EXPECT_EQ(Apply(mods + L"\\items\\a.json", base),
            "{\n  \"id\": \"sword\",\n  \"name\": \"Sword\",\n  \"damage\": 5\n}\n");
  EXPECT_EQ(Apply(mods + L"/items/a.json", base), Apply(mods + L"\\items\\a.json", base));
  // Letter case and separators of the mods part do not matter; the rest keeps its own.
  std::wstring shouted = mods;
  // Only the last four characters, the folder name mods, turn into MODS; the random part before
  // them keeps its case.
  for (size_t i = shouted.size() - 4; i < shouted.size(); ++i) shouted[i] = static_cast<wchar_t>(towupper(shouted[i]));
  EXPECT_NE(Apply(shouted + L"/Items/A.JSON", base).find("Big sword"), std::string::npos);
}

TEST_F(LanguageOverlayFiles, LeavesTextAloneWhenItCannotApply) {
  const std::string base = R"({"id":"sword","name":"Espada","damage":5})";
  const std::wstring mods = W(mods_.string());
  const std::wstring untouched[] = {
      mods + L"\\items\\a.txt",       // not JSON by name
      mods + L"\\lang\\en\\ui.json",  // language files are never overlaid
      mods + L"\\items\\none.json",   // no overlay
      mods + L"\\items\\bad.json",    // overlay is not JSON
      mods + L"items\\a.json",        // no separator after the mods folder
      L"elsewhere\\items\\a.json",   L"a.js",
  };
  // The base is a single line, so equality also proves that the text was not rewritten in the
  // expanded layout.
  for (const std::wstring& p : untouched) EXPECT_EQ(Apply(p, base), base) << game::WideToUtf8(p.data(), p.size());
  EXPECT_EQ(Apply(mods + L"\\items\\a.json", "{\"name\":"), "{\"name\":");
  TranslationTable::Instance().overlayEnglish = 0;
  EXPECT_EQ(Apply(mods + L"\\items\\a.json", base), base);
}

}  // namespace
