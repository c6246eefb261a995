// A walk over the game's code for texts that reach the screen in Spanish
// while the game is in English: sentences glued together from Spanish
// pieces, which no line of the English table can match whole ("No llevas " +
// a name, a suffix " con 3 cofres" added to a translated line), and short
// words handed to the screen with no English line ("cerca", "Todas").
//
// Every string literal of src/ with a Spanish word in it is read with what
// is glued to it by `+` (the other operands stand in as "Xyz", numbers as
// "7"), or alone when nothing is glued, with its numbered gaps and printf
// conversions filled the same way, and passed through the English table as
// the screen passes it. What comes back must hold no Spanish word.
//
// A Spanish word is one of the function words of LooksSpanish, a word with
// an accented letter (ü aside), an opening ¿ or ¡, or a word that the table's Spanish side uses and its English side
// never does (so "cerca", "Mochila" and "Todas" count, "arena" and "Solo" do not).
//
// What this cannot see, on purpose: the log, the crash and fault reports,
// the dedicated server's console and the problem lists that modders read
// (those stay Spanish by design; the walk skips their calls and the data
// readers' files), and a Spanish word kept in a variable and glued in
// elsewhere (the walk sees the variable, not its value). The run prints
// how many places it read and how many it left aside for each reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "english_table.h"
#include "english_words.h"
#include "core/paths.h"
#include "core/translation.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Files whose Spanish is read only by modders, the log or the console
// (paths under src/).
const std::set<std::string> kFilesLeftSpanish = {
    // Data-file readers: their messages name the file, key and range.
    "content/items/item_def.cpp", "content/creature_defs/creature_roles.cpp", "content/creature_defs/farming.cpp",
    "content/creature_defs/creature_file.cpp", "core/vox_file.cpp", "app/settings.cpp", "content/items/furniture.cpp",
    "audio/wav.cpp", "structures/dungeon_defs.cpp", "content/creature_defs/creature_rig.cpp", "persist/region_file.cpp",
    "worldgen/danger.cpp", "content/items/rarity.cpp", "economy/goals.cpp", "persist/water_file.cpp",
    "economy/merchants.cpp", "content/items/equipment_sets.cpp", "persist/boats_file.cpp", "economy/prices.cpp",
    "models/model_files.cpp", "worldgen/gen_settings.cpp", "worldgen/ores.cpp", "models/model_registry.cpp",
    "creatures/horde_files.cpp", "content/creature_defs/creature_type.cpp", "creatures/creature_kinds.cpp",
    "content/items/recipes.cpp", "economy/stall_rules.cpp", "session/support/session_tuning.cpp",
    "content/creature_defs/fishing.cpp", "session/support/world_tuning.cpp", "session/support/tuning_fields.cpp",
    "world/light_emitters.cpp", "creatures/rule_file.cpp", "worldgen/rule_files.cpp", "content/items/loot.cpp",
    "content/items/effects.cpp", "content/creature_defs/combat_rules.cpp", "content/creature_defs/progression.cpp",
    "content/creature_defs/races.cpp", "content/creature_defs/skill_tree.cpp", "player/player_rules.cpp",
    "player/rule_fields.cpp", "economy/errands.cpp", "creatures/incursions.cpp", "content/items/item_registry.cpp",
    "content/items/furniture_items.cpp", "core/problems.cpp", "app/key_bindings.cpp",
    // Graphics set-up and shader sources: the log only.
    "render/gl/shader_sources.cpp", "render/gl/shaders.cpp", "render/gl/gl_api.cpp", "render/gl/device.cpp",
    "render/gl/shadow.cpp",
    // The log, the crash report and the fault report files.
    "core/log.cpp", "core/crash.cpp", "core/fault_report.cpp",
    // The dedicated server's console and the failures before any window.
    "net/dedicated_server.cpp", "net/server_setup.cpp", "net/server_console.cpp", "net/server_orders.cpp",
    "app/entry.cpp", "app/window.cpp", "session/frame/server_orders.cpp",
    // Names the code compares, not shows; the language files' own reader.
    "core/paths.cpp", "core/translation.cpp", "core/lang_overlay.cpp"};

// Tables of words a player types rather than reads (the chat commands take
// their Spanish and English names alike, and the accents they fold away),
// and pieces whose wholes the table holds.
struct TypedTable {
  const char* file;
  const char* statement;  // what the table's statement holds
};
const TypedTable kTypedTables[] = {{"session/support/chat_commands.cpp", "static const char* const k"},
                                   {"session/support/chat_commands.cpp", "kAccentFolds"},
                                   // The joiner of money amounts: every whole sum
                                   // ("1 de oro y 2 de plata") has its own English line.
                                   {"economy/money.cpp", "? \" y \" : \", \""}};

// Calls and lists that carry a line to the log, the console or a problem list.
const char* const kSinks[] = {"Log(",
                              "LogLine(",
                              "problems",
                              "Problem(",
                              "AddFileWarning(",
                              "SettingsWarning(",
                              "warn(",
                              "Fail(",
                              "FormatDataWarning(",
                              "GoalFileProblem(",
                              "ConsoleWrite(",
                              "MakeFileMessage(",
                              "local.push_back(",
                              "warnings.push_back(",
                              "ParseErrorMessage("};

// Names kept as they are in either language: default names a player owns
// once given (a hero, a world), kept in saves and sent to other players as
// any name a player types; and each language offered under its own name.
const std::set<std::string> kKeptNames = {"Jugador", "Aventurero", "Mundo", "Mundo de prueba", "Español"};

struct Literal {
  size_t begin = 0;  // the first quote (or the std::string( that wraps it)
  size_t end = 0;    // one past the closing quote (or the wrapper's ')')
  std::string text;  // as the compiler reads it
};

struct SourceFile {
  std::string code;    // the file
  std::string masked;  // the same with comments and the insides of literals blanked
  std::vector<Literal> literals;
};

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

SourceFile ReadSource(const fs::path& path) {
  SourceFile f;
  std::ifstream in(path, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  f.code = whole.str();
  f.masked = f.code;
  const std::string& c = f.code;
  std::vector<Literal> raw;
  for (size_t i = 0; i < c.size();) {
    if (c.compare(i, 2, "//") == 0) {
      while (i < c.size() && c[i] != '\n') f.masked[i++] = ' ';
    } else if (c.compare(i, 2, "/*") == 0) {
      const size_t close = c.find("*/", i + 2);
      const size_t stop = close == std::string::npos ? c.size() : close + 2;
      for (; i < stop; ++i)
        if (c[i] != '\n') f.masked[i] = ' ';
    } else if (c[i] == '\'') {
      size_t j = i + 1;
      while (j < c.size() && c[j] != '\'') j += c[j] == '\\' ? 2 : 1;
      for (size_t k = i + 1; k < j && k < c.size(); ++k) f.masked[k] = ' ';
      i = j + 1;
    } else if (c[i] == '"') {
      Literal l;
      l.begin = i;
      size_t j = i + 1;
      for (; j < c.size() && c[j] != '"'; ++j) {
        f.masked[j] = ' ';
        if (c[j] != '\\' || j + 1 >= c.size()) {
          l.text += c[j];
          continue;
        }
        f.masked[++j] = ' ';
        if (c[j] == 'n') {
          l.text += '\n';
        } else if (c[j] == 'u' && j + 4 < c.size()) {
          AppendUtf8(l.text, static_cast<uint32_t>(std::stoul(c.substr(j + 1, 4), nullptr, 16)));
          for (int k = 1; k <= 4; ++k) f.masked[j + k] = ' ';
          j += 4;
        } else {
          l.text += c[j];
        }
      }
      l.end = j + 1;
      i = j + 1;
      raw.push_back(std::move(l));
    } else {
      ++i;
    }
  }
  // Literals side by side are one literal; a std::string(...) round one
  // literal is that literal.
  for (Literal& l : raw) {
    if (!f.literals.empty()) {
      Literal& last = f.literals.back();
      bool between = true;
      for (size_t k = last.end; k < l.begin; ++k)
        if (!std::isspace(static_cast<unsigned char>(f.masked[k]))) between = false;
      if (between) {
        last.text += l.text;
        last.end = l.end;
        continue;
      }
    }
    f.literals.push_back(std::move(l));
  }
  for (Literal& l : f.literals) {
    for (const char* wrap : {"std::string(", "std::string_view("}) {
      const size_t n = std::string(wrap).size();
      if (l.begin < n || f.masked.compare(l.begin - n, n, wrap) != 0) continue;
      size_t after = l.end;
      while (after < c.size() && std::isspace(static_cast<unsigned char>(f.masked[after]))) ++after;
      if (after < c.size() && f.masked[after] == ')') {
        l.begin -= n;
        l.end = after + 1;
      }
    }
  }
  return f;
}

class EnglishCodeTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> problems = UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
    ASSERT_TRUE(problems.empty()) << problems.front();
    spanish_ = SpanishWords::OfTheTable();
  }
  void TearDown() override { TranslationTable::Instance() = TranslationTable(); }
  std::string SpanishIn(const std::string& text) const { return spanish_.In(text); }

  SpanishWords spanish_;
};

// An id, a key, a file name or a letter: lower case with no blank and either
// a mark of a name in it ('_', '.', '/', '-') or at most three letters.
bool IdLike(const std::string& text) {
  size_t letters = 0;
  bool mark = false;
  for (unsigned char c : text) {
    if (c >= 'a' && c <= 'z') {
      ++letters;
    } else if (c == '_' || c == '.' || c == '/' || c == '\\' || c == '-' || c == '%') {
      mark = true;
    } else if (c >= 0x80) {
      ++letters;  // half of an accented letter counts once per byte: "á" is two
    } else if (!std::isdigit(c)) {
      return false;
    }
  }
  return mark || letters <= 3;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The statement round `at`: from the last ';', '{' or '}' before it to the next ';'.
std::string StatementAround(const std::string& masked, size_t at) {
  size_t from = masked.find_last_of(";{}", at);
  from = from == std::string::npos ? 0 : from + 1;
  size_t to = masked.find(';', at);
  if (to == std::string::npos) to = masked.size();
  return masked.substr(from, to - from);
}

size_t SkipSpaceBack(const std::string& m, size_t at) {  // index of the last non-space before `at`, or npos
  while (at > 0) {
    --at;
    if (!IsSpace(m[at])) return at;
  }
  return std::string::npos;
}

size_t SkipSpaceForward(const std::string& m, size_t at) {
  while (at < m.size() && IsSpace(m[at])) ++at;
  return at;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The operand that ends at `last` (inclusive), read backwards: names joined by
// '.', "->" and "::", with their calls and subscripts, or one parenthesised
// expression. Gives its first index.
size_t OperandStart(const std::string& m, size_t last) {
  size_t i = last + 1;
  for (;;) {
    if (i == 0) return 0;
    const char c = m[i - 1];
    if (c == ')' || c == ']') {
      const char open = c == ')' ? '(' : '[';
      int depth = 0;
      size_t j = i;
      while (j > 0) {
        --j;
        if (m[j] == c) ++depth;
        if (m[j] == open && --depth == 0) break;
      }
      i = j;
    } else if (IsNameChar(c)) {
      while (i > 0 && IsNameChar(m[i - 1])) --i;
    } else if (c == '.' || c == ':' || (c == '>' && i >= 2 && m[i - 2] == '-')) {
      i -= c == '>' ? 2 : 1;
    } else if (c == '*' || c == '&') {
      --i;
    } else {
      return i;
    }
    // Carry on only over a joiner or a call on what was read.
    if (i == 0) return 0;
    const char before = m[i - 1];
    if (!(IsNameChar(before) || before == '.' || before == ':' || before == '>' || before == ')' || before == ']'))
      return i;
    if (before == '>' && !(i >= 2 && m[i - 2] == '-')) return i;
  }
}

// The operand that starts at `first`, read forwards; gives one past its end.
size_t OperandEnd(const std::string& m, size_t first) {
  size_t i = first;
  while (i < m.size()) {
    const char c = m[i];
    if (c == '(' || c == '[') {
      const char close = c == '(' ? ')' : ']';
      int depth = 0;
      for (; i < m.size(); ++i) {
        if (m[i] == c) ++depth;
        if (m[i] == close && --depth == 0) break;
      }
      ++i;
    } else if (IsNameChar(c) || c == '.' || c == '*' || c == '&') {
      ++i;
    } else if (c == ':' && i + 1 < m.size() && m[i + 1] == ':') {
      i += 2;
    } else if (c == '-' && i + 1 < m.size() && m[i + 1] == '>') {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// What a piece of code glued to a text stands for on the screen.
std::string SampleFor(const std::string& operand) {
  for (const char* number : {"to_string", "size()", "Count", "count", "level", "Level"})
    if (operand.find(number) != std::string::npos) return "7";
  return "Xyz";
}

// The text with its {n} gaps and printf conversions filled in.
std::string FillGaps(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i + 1 && j < text.size() && text[j] == '}') {
        out += "Xyz";
        i = j;
        continue;
      }
    }
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                                 text[j] == 'l' || text[j] == 'z' || text[j] == '-' || text[j] == '*'))
        ++j;
      if (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) {
        out += text[j] == 's' ? "Xyz" : "7";
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

TEST_F(EnglishCodeTexts, NoSpanishReachesTheScreenFromTheCode) {
  ASSERT_GT(spanish_.vocabulary.size(), 500u);
  ASSERT_EQ(spanish_.vocabulary.count("cerca"), 1u);
  std::map<std::string, size_t> leftAside;
  size_t read = 0, glued = 0;
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(GH_SOURCE_DIR) / "src")) {
    const fs::path& path = entry.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    const std::string file = path.lexically_relative(fs::path(GH_SOURCE_DIR) / "src").generic_string();
    const SourceFile f = ReadSource(path);
    const std::string& m = f.masked;
    std::set<size_t> done;  // literals already read as part of a glued text
    for (size_t li = 0; li < f.literals.size(); ++li) {
      const Literal& l = f.literals[li];
      if (done.count(l.begin) != 0) continue;
      // Only texts with a Spanish word; ids, file names and single letters are not read.
      if (SpanishIn(FillGaps(l.text)).empty() || IdLike(l.text)) continue;
      const size_t lineStart = m.rfind('\n', l.begin) + 1;
      const std::string line = m.substr(lineStart, l.begin - lineStart);
      if (line.find("#include") != std::string::npos) continue;
      if (kKeptNames.count(l.text) != 0) {
        ++leftAside["a name kept in both languages"];
        continue;
      }
      if (kFilesLeftSpanish.count(file) != 0) {
        ++leftAside["in a data reader's, the log's or the console's file"];
        continue;
      }
      // A text formatted into a buffer goes where the next statement sends it.
      std::string statement = StatementAround(m, l.begin);
      if (statement.find("snprintf(") != std::string::npos) {
        const size_t next = m.find(';', l.begin);
        if (next != std::string::npos) statement += StatementAround(m, next + 1);
      }
      bool sink = false;
      for (const char* s : kSinks)
        if (statement.find(s) != std::string::npos) sink = true;
      // Lines written to files (a journal's first line, a report).
      if (!l.text.empty() && l.text.back() == '\n') sink = true;
      if (sink) {
        ++leftAside["on its way to the log or a problem list"];
        continue;
      }
      bool typed = false;
      const size_t lineEnd = m.find('\n', l.begin);
      const std::string wholeLine = f.code.substr(lineStart, lineEnd - lineStart);
      for (const TypedTable& t : kTypedTables)
        if (file == t.file && wholeLine.find(t.statement) != std::string::npos) typed = true;
      if (typed) {
        ++leftAside["a word the player types, or a piece whose wholes have English lines"];
        continue;
      }
      // Compared, not shown.
      const size_t before = SkipSpaceBack(m, l.begin);
      const size_t after = SkipSpaceForward(m, l.end);
      if (before != std::string::npos && before >= 1 &&
          ((m[before] == '=' && (m[before - 1] == '=' || m[before - 1] == '!')))) {
        ++leftAside["compared, not shown"];
        continue;
      }
      if (after + 1 < m.size() && (m.compare(after, 2, "==") == 0 || m.compare(after, 2, "!=") == 0)) {
        ++leftAside["compared, not shown"];
        continue;
      }
      ++read;
      // The chain of `+` round the literal, left then right.
      std::string text = FillGaps(l.text);
      bool isGlued = false;
      size_t at = before;
      while (at != std::string::npos && m[at] == '+' && !(at >= 1 && m[at - 1] == '+')) {
        isGlued = true;
        const size_t last = SkipSpaceBack(m, at);
        if (last == std::string::npos) break;
        const auto lit =
            std::find_if(f.literals.begin(), f.literals.end(), [&](const Literal& o) { return o.end == last + 1; });
        size_t first;
        if (lit != f.literals.end()) {
          text = FillGaps(lit->text) + text;
          done.insert(lit->begin);
          first = lit->begin;
        } else {
          first = OperandStart(m, last);
          text = SampleFor(f.code.substr(first, last + 1 - first)) + text;
        }
        at = SkipSpaceBack(m, first);
      }
      // `x += "..."`: the text goes on the end of one built elsewhere.
      if (at != std::string::npos && m[at] == '=' && at >= 1 && m[at - 1] == '+') {
        isGlued = true;
        text = "Xyz" + text;
      }
      if (at != std::string::npos && m.compare(at >= 6 ? at - 6 : 0, 7, "append(") == 0) {
        isGlued = true;
        text = "Xyz" + text;
      }
      at = after;
      while (at < m.size() && m[at] == '+' && !(at + 1 < m.size() && (m[at + 1] == '+' || m[at + 1] == '='))) {
        isGlued = true;
        const size_t first = SkipSpaceForward(m, at + 1);
        const auto lit =
            std::find_if(f.literals.begin(), f.literals.end(), [&](const Literal& o) { return o.begin == first; });
        size_t end;
        if (lit != f.literals.end()) {
          text += FillGaps(lit->text);
          done.insert(lit->begin);
          end = lit->end;
        } else {
          end = OperandEnd(m, first);
          text += SampleFor(f.code.substr(first, end - first));
        }
        at = SkipSpaceForward(m, end);
      }
      if (isGlued) ++glued;
      // A piece that starts or ends on a blank or a colon is glued to more
      // text by other means (snprintf, append).
      if (!isGlued && !text.empty() && (text.front() == ' ' || text.front() == ':' || text.front() == ','))
        text = "Xyz" + text;
      if (!isGlued && !text.empty() && text.back() == ' ') text += "Xyz";
      std::string shown;
      if (text.front() == '@') {
        const std::string_view samples[4] = {"Xyz", "Xyz", "Xyz", "Xyz"};
        shown = TranslateKey(l.text, samples, 4);
      } else {
        shown = Tr(text);
      }
      const std::string spanish = SpanishIn(shown);
      if (spanish.empty()) continue;
      const size_t lineNumber = static_cast<size_t>(std::count(f.code.begin(), f.code.begin() + l.begin, '\n')) + 1;
      faults.push_back(path.lexically_relative(fs::path(GH_SOURCE_DIR)).string() + ":" + std::to_string(lineNumber) +
                       (isGlued ? " glued: " : ": ") + text + "  ->  " + shown + "  [" + spanish + " ]");
    }
  }
  std::string aside;
  for (const auto& [why, n] : leftAside) aside += "\n  " + std::to_string(n) + " " + why;
  std::cout << read << " Spanish texts of the code read (" << glued << " glued to more text); left aside:" << aside
            << "\n";
  EXPECT_GT(read, 1000u);
  std::string list;
  for (const std::string& fault : faults) list += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " texts would reach the screen in Spanish:" << list;
}

}  // namespace
}  // namespace game::test
