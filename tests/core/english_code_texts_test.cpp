// A walk over the game's code for texts that reach the screen in Spanish
// while the game is in English: sentences glued together from Spanish
// pieces, which no line of the English table can match whole ("No llevas " +
// a name, a suffix " con 3 cofres" added to a translated line), short words
// handed to the screen with no English line ("cerca", "Todas"), and Spanish
// handed to a gap of TrFormat, which fills its gaps as they come ("Descubre
// {0}" with "un bioma nuevo" shows "Discover un bioma nuevo").
//
// Every string literal of src/ with a Spanish word in it is read with what
// is glued to it by `+` (the other operands stand in as "Xyz", numbers as
// "7"), or alone when nothing is glued, with its numbered gaps and printf
// conversions filled the same way, and passed through the English table as
// the screen passes it. What comes back must hold no Spanish word.
//
// Each TrFormat call is read on its own: its pattern must have a line of the
// table as it stands (TrFormat looks it up whole), and nothing Spanish may
// reach one of its gaps without the table: a literal written in the gap or
// glued into it, or a literal that the same file puts into the variable,
// the field or the function's return value that fills the gap (a gap filled
// with `offer.name` is fed by every `name = "..."` of the file).
//
// A Spanish word is one of the function words of LooksSpanish, a word with
// an accented letter (ü aside), an opening ¿ or ¡, or a word that the table's Spanish side uses and its English side
// never does (so "cerca", "Mochila" and "Todas" count, "arena" and "Solo" do not).
// A text joined to a name or a number when the game runs, or handed to Tr,
// is read too when it has a plain word that no English line uses, for then
// it has no line at all ("Has sacado: " + the catch's name, where "sacado"
// stood in no line of the table).
//
// What this cannot see, on purpose: the log, the crash and fault reports,
// the dedicated server's console and the problem lists that modders read
// (those stay Spanish by design; the walk skips their calls, a few places
// named below with their reasons, and the files of kFilesLeftSpanish, whose
// texts go nowhere else). What it cannot see for want of reading C++ as a
// compiler does: a Spanish word that reaches the screen through a variable
// glued in with `+` (the walk sees the variable, not its value), a gap of
// TrFormat fed from another file or through a second variable, and a text
// that two branches of a function keep apart (a field fed a Spanish literal
// in one place counts as feeding every gap that names that field). The run
// prints how many places it read and how many it left aside for each reason.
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

// Files none of whose texts reach the screen (paths under src/), with why.
// A file that holds one shown text is not listed here: it is read, and only
// its places that go elsewhere are left aside (kPlacesLeftSpanish, kSinks).
struct FileLeftSpanish {
  const char* file;
  const char* why;
};
const FileLeftSpanish kFilesLeftSpanish[] = {
    // Data-file readers: every text of theirs is a problem for a modder
    // (the file, the key, the range), handed back through an out-parameter
    // or a label that the problem list gets later.
    {"content/items/item_def.cpp", "a data reader's problems"},
    {"content/items/furniture.cpp", "a data reader's problems"},
    {"content/items/recipes.cpp", "a data reader's problems"},
    {"content/items/effects.cpp", "a data reader's problems"},
    {"content/items/equipment_sets.cpp", "a data reader's problems"},
    {"content/items/item_registry.cpp", "a data reader's problems"},
    {"content/creature_defs/farming.cpp", "a data reader's problems"},
    {"content/creature_defs/fishing.cpp", "a data reader's problems"},
    {"content/creature_defs/races.cpp", "a data reader's problems"},
    {"content/creature_defs/skill_tree.cpp", "a data reader's problems"},
    {"content/creature_defs/combat_rules.cpp", "a data reader's problems"},
    {"content/creature_defs/progression.cpp", "a data reader's problems"},
    {"structures/dungeon_defs.cpp", "a data reader's problems"},
    {"economy/goals.cpp", "a data reader's problems"},
    {"worldgen/ores.cpp", "a data reader's problems"},
    {"creatures/horde_files.cpp", "a data reader's problems"},
    {"session/support/tuning_fields.cpp", "a data reader's problems"},
    {"player/rule_fields.cpp", "a data reader's problems"},
    {"core/problems.cpp", "the data readers' shared problem wording"},
    {"core/vox_file.cpp", "a model file reader's problems"},
    {"models/model_files.cpp", "model files' problems and the model export's console lines"},
    {"audio/wav.cpp", "a sound file's problems, for the log"},
    {"persist/region_file.cpp", "a damaged region file's problems"},
    // Graphics card code, not texts.
    {"render/gl/shader_sources.cpp", "shader sources"},
    // The crash report and its line on the standard error stream.
    {"core/crash.cpp", "the crash report"},
    // The dedicated server's console.
    {"net/dedicated_server.cpp", "the server console"},
    {"net/server_setup.cpp", "the server console"},
    {"net/server_console.cpp", "the server console"},
    // Words the code compares, not shows: the function words LooksSpanish
    // looks for, the missing-strings file; the names Windows keeps for devices.
    {"core/translation.cpp", "the table's own reader: words it looks for, its log"},
    {"core/paths.cpp", "device names compared with file names"}};

// Places inside files that are read, whose texts go to the log, a console,
// a problem list or a file, or are read before there is a table: a
// function's body (`place` names the function) or a statement holding
// `place`. Also tables of words a player types rather than reads (the chat
// commands take their Spanish and English names alike, and the accents they
// fold away), and pieces whose wholes the table holds.
struct PlaceLeftSpanish {
  const char* file;
  const char* place;
  const char* why;
};
const PlaceLeftSpanish kPlacesLeftSpanish[] = {
    {"session/support/chat_commands.cpp", "static const char* const k", "a word the player types"},
    {"session/support/chat_commands.cpp", "kAccentFolds", "a word the player types"},
    // The joiner of money amounts: every whole sum ("1 de oro y 2 de plata")
    // has its own English line.
    {"economy/money.cpp", "? \" y \" : \", \"", "a piece whose wholes have English lines"},
    // Without mods there are no language files to read it in English.
    {"app/entry.cpp", "kNoMods", "said when the mods folder, and so the table, is missing"},
    {"app/window.cpp", "NoDisplayReason", "why no window opens, on the standard error stream and in the log"},
    {"app/settings.cpp", "kUseDefaults", "the end of a settings.json problem"},
    {"app/key_bindings.cpp", "tail = ", "the end of a key clash problem"},
    {"core/fault_report.cpp", "FaultReportText", "the fault report's file"},
    {"persist/water_file.cpp", "LoadWater", "a damaged water file's problem"},
    {"core/trash.cpp", "[Trash Info]", "the trash's own record of a file, which file managers read"}};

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
                              "ParseErrorMessage(",
                              "PrintTaggedLine(",
                              "SayWhyNoWindow(",
                              "DoorFilled(",
                              "LogMissingStep(",
                              "RebuildAfterOptionChange(",
                              "getenv("};

// Calls whose first argument is a key of a data file, not a text.
const char* const kKeyReaders[] = {"Find", "GetString", "GetNumber", "GetBool", "StringOr"};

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

SourceFile ParseSource(std::string code) {
  SourceFile f;
  f.code = std::move(code);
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

SourceFile ReadSource(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  return ParseSource(whole.str());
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

struct Span {
  size_t begin = 0;
  size_t end = 0;  // one past the last
};

Span Trimmed(const std::string& m, Span s) {
  while (s.begin < s.end && IsSpace(m[s.begin])) ++s.begin;
  while (s.end > s.begin && IsSpace(m[s.end - 1])) --s.end;
  return s;
}

bool Opens(char c) { return c == '(' || c == '[' || c == '{'; }
bool Closes(char c) { return c == ')' || c == ']' || c == '}'; }

// The bracket that closes the one at `open`, or npos.
size_t Closing(const std::string& m, size_t open) {
  int depth = 0;
  for (size_t i = open; i < m.size(); ++i) {
    if (Opens(m[i])) ++depth;
    if (Closes(m[i]) && --depth == 0) return i;
  }
  return std::string::npos;
}

// The bracket that opens the one at `close`, or npos.
size_t Opening(const std::string& m, size_t close) {
  int depth = 0;
  for (size_t i = close + 1; i > 0; --i) {
    if (Closes(m[i - 1])) ++depth;
    if (Opens(m[i - 1]) && --depth == 0) return i - 1;
  }
  return std::string::npos;
}

// The comma-separated parts of a span, at its own bracket depth.
std::vector<Span> TopLevelParts(const std::string& m, Span s) {
  std::vector<Span> parts;
  int depth = 0;
  size_t from = s.begin;
  for (size_t i = s.begin; i < s.end; ++i) {
    if (Opens(m[i])) ++depth;
    if (Closes(m[i])) --depth;
    if (m[i] == ',' && depth == 0) {
      parts.push_back(Trimmed(m, {from, i}));
      from = i + 1;
    }
  }
  parts.push_back(Trimmed(m, {from, s.end}));
  return parts;
}

// The name ("game::Tr", "offer.name", "t->name") that ends just before
// `at`, blanks skipped; its first index goes to `start`.
std::string NameBefore(const std::string& m, size_t at, size_t* start = nullptr) {
  size_t end = at;
  while (end > 0 && IsSpace(m[end - 1])) --end;
  size_t i = end;
  while (i > 0) {
    const char c = m[i - 1];
    if (IsNameChar(c) || c == ':' || c == '.') {
      --i;
    } else if (c == '>' && i >= 2 && m[i - 2] == '-') {
      i -= 2;
    } else {
      break;
    }
  }
  if (start != nullptr) *start = i;
  return m.substr(i, end - i);
}

// The last part of a name: "Tr" of "game::Tr", "name" of "offer.name".
std::string LastPart(const std::string& name) {
  size_t i = name.size();
  while (i > 0 && IsNameChar(name[i - 1])) --i;
  return name.substr(i);
}

bool Translating(const std::string& callee) {
  const std::string c = LastPart(callee);
  return c == "Tr" || c == "TrC" || c == "TrFormat" || c == "TranslateKey";
}

// Calls that hand their argument on as it is, and words before a bracket
// that are not calls.
bool PassingOn(const std::string& callee) {
  const std::string c = LastPart(callee);
  return c.empty() || c == "string" || c == "string_view" || c == "ShownQuote" || c == "return" || c == "if" ||
         c == "while" || c == "for" || c == "switch";
}

// What takes the text at `at` within the span that starts at `from`.
enum class Holder { None, Table, OtherCall };
Holder HolderOf(const std::string& m, size_t from, size_t at) {
  int depth = 0;
  for (size_t i = at; i > from; --i) {
    const char c = m[i - 1];
    if (Closes(c)) {
      ++depth;
    } else if (Opens(c)) {
      if (depth > 0) {
        --depth;
        continue;
      }
      if (c != '(') continue;  // an init list or a subscript hands it on
      const std::string callee = NameBefore(m, i - 1);
      if (Translating(callee)) return Holder::Table;
      if (!PassingOn(callee)) return Holder::OtherCall;
    }
  }
  return Holder::None;
}

// The bodies of the functions of the file named `name`.
std::vector<Span> FunctionBodies(const std::string& m, const std::string& name) {
  std::vector<Span> bodies;
  for (size_t at = m.find(name + "("); at != std::string::npos; at = m.find(name + "(", at + 1)) {
    if (at > 0 && IsNameChar(m[at - 1])) continue;
    const size_t before = SkipSpaceBack(m, at);
    if (before != std::string::npos && (m[before] == '.' || (m[before] == '>' && before > 0 && m[before - 1] == '-')))
      continue;  // a call on an object
    const size_t close = Closing(m, at + name.size());
    if (close == std::string::npos) continue;
    size_t j = SkipSpaceForward(m, close + 1);
    for (const char* word : {"const", "noexcept", "override"}) {
      const size_t n = std::string(word).size();
      if (m.compare(j, n, word) == 0) j = SkipSpaceForward(m, j + n);
    }
    if (j < m.size() && m[j] == '{') {
      const size_t end = Closing(m, j);
      if (end != std::string::npos) bodies.push_back({j, end + 1});
    }
  }
  return bodies;
}

// The body of the function (or lambda) round `at`; the whole file outside
// any.
Span EnclosingBody(const std::string& m, size_t at) {
  int depth = 0;
  for (size_t i = at; i > 0; --i) {
    const char c = m[i - 1];
    if (Closes(c)) ++depth;
    if (!Opens(c)) continue;
    if (depth > 0) {
      --depth;
      continue;
    }
    if (c != '{') continue;
    size_t j = SkipSpaceBack(m, i - 1);
    for (const char* word : {"const", "noexcept", "override", "mutable"}) {
      const size_t n = std::string(word).size();
      if (j != std::string::npos && j + 1 >= n && m.compare(j + 1 - n, n, word) == 0) j = SkipSpaceBack(m, j + 1 - n);
    }
    if (j == std::string::npos || m[j] != ')') continue;
    const size_t open = Opening(m, j);
    if (open == std::string::npos) continue;
    const std::string callee = LastPart(NameBefore(m, open));
    if (callee == "if" || callee == "for" || callee == "while" || callee == "switch" || callee == "catch") continue;
    const size_t close = Closing(m, i - 1);
    return {i - 1, close == std::string::npos ? m.size() : close + 1};
  }
  return {0, m.size()};
}

// The literals of a span that it hands on as they are.
std::vector<size_t> BareLiterals(const SourceFile& f, Span s) {
  std::vector<size_t> out;
  for (size_t k = 0; k < f.literals.size(); ++k) {
    const Literal& l = f.literals[k];
    if (l.begin >= s.begin && l.end <= s.end && HolderOf(f.masked, s.begin, l.begin) == Holder::None) out.push_back(k);
  }
  return out;
}

// The literals of the file that feed an expression as they are: those put
// into the variable or field it names, or returned by the function it calls
// (and so on, two steps at most). Only plain names and whole calls are
// followed.
void Feeders(const SourceFile& f, Span e, int depth, std::vector<size_t>& out) {
  const std::string& m = f.masked;
  e = Trimmed(m, e);
  if (e.begin >= e.end || depth > 2) return;
  if (m[e.end - 1] == ')') {
    const size_t open = Opening(m, e.end - 1);
    if (open == std::string::npos || open < e.begin) return;
    size_t calleeStart = open;
    const std::string callee = NameBefore(m, open, &calleeStart);
    if (calleeStart != e.begin || Translating(callee)) return;
    if (PassingOn(callee)) {
      const std::vector<size_t> bare = BareLiterals(f, {open + 1, e.end - 1});
      out.insert(out.end(), bare.begin(), bare.end());
      if (bare.empty()) Feeders(f, {open + 1, e.end - 1}, depth, out);
      return;
    }
    for (const Span& body : FunctionBodies(m, LastPart(callee))) {
      for (size_t r = m.find("return", body.begin); r != std::string::npos && r < body.end;
           r = m.find("return", r + 1)) {
        if (IsNameChar(m[r - 1]) || IsNameChar(m[r + 6])) continue;
        const Span value = Trimmed(m, {r + 6, std::min(m.find(';', r), body.end)});
        const std::vector<size_t> bare = BareLiterals(f, value);
        out.insert(out.end(), bare.begin(), bare.end());
        if (bare.empty()) Feeders(f, value, depth + 1, out);
      }
    }
    return;
  }
  for (size_t i = e.begin; i < e.end; ++i)
    if (!(IsNameChar(m[i]) || m[i] == '.' || m[i] == ':' || m[i] == '-' || m[i] == '>')) return;
  const std::string whole = m.substr(e.begin, e.end - e.begin);
  const std::string name = LastPart(whole);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return;
  // A plain name is a local or a parameter: only its own function feeds it.
  // A field (offer.name) is fed wherever the file fills it.
  const Span scope = whole == name ? EnclosingBody(m, e.begin) : Span{0, m.size()};
  for (size_t k = 0; k < f.literals.size(); ++k) {
    const Literal& l = f.literals[k];
    if (l.begin < scope.begin || l.begin >= scope.end) continue;
    size_t from = m.find_last_of(";{}", l.begin);
    from = from == std::string::npos ? 0 : from + 1;
    for (size_t at = m.find(name, from); at != std::string::npos && at < l.begin; at = m.find(name, at + 1)) {
      if ((at > 0 && IsNameChar(m[at - 1])) || IsNameChar(m[at + name.size()])) continue;
      const size_t eq = SkipSpaceForward(m, at + name.size());
      if (m[eq] != '=' || m[eq + 1] == '=' || eq >= l.begin) continue;
      if (HolderOf(m, eq + 1, l.begin) == Holder::None) out.push_back(k);
      break;
    }
  }
}

// What a gap of TrFormat shows when its literals stand as they are: the
// operands glued by `+`, literals as written, the rest as SampleFor has them.
std::string GapSample(const SourceFile& f, Span gap) {
  const std::string& m = f.masked;
  std::string sample;
  int depth = 0;
  size_t from = gap.begin;
  for (size_t i = gap.begin; i <= gap.end; ++i) {
    if (i < gap.end && Opens(m[i])) ++depth;
    if (i < gap.end && Closes(m[i])) --depth;
    if (i < gap.end && !(m[i] == '+' && depth == 0)) continue;
    const Span part = Trimmed(m, {from, i});
    const std::vector<size_t> bare = BareLiterals(f, part);
    sample += bare.empty() ? SampleFor(f.code.substr(part.begin, part.end - part.begin))
                           : FillGaps(f.literals[bare.front()].text);
    from = i + 1;
  }
  return sample;
}

// A call of TrFormat: its pattern and the expressions that fill its gaps.
struct FormatCall {
  size_t at = 0;
  Span pattern;
  std::vector<Span> gaps;
};

std::vector<FormatCall> FormatCalls(const std::string& m) {
  std::vector<FormatCall> calls;
  const std::string word = "TrFormat(";
  for (size_t at = m.find(word); at != std::string::npos; at = m.find(word, at + 1)) {
    if (at > 0 && IsNameChar(m[at - 1])) continue;
    const size_t open = at + word.size() - 1;
    const size_t close = Closing(m, open);
    if (close == std::string::npos) continue;
    const std::vector<Span> parts = TopLevelParts(m, {open + 1, close});
    if (parts.size() != 2 || parts[1].begin >= parts[1].end || m[parts[1].begin] != '{') continue;  // not a call
    FormatCall call;
    call.at = at;
    call.pattern = parts[0];
    const size_t listEnd = Closing(m, parts[1].begin);
    if (listEnd == std::string::npos) continue;
    for (const Span& gap : TopLevelParts(m, {parts[1].begin + 1, listEnd}))
      if (gap.begin < gap.end) call.gaps.push_back(gap);
    calls.push_back(std::move(call));
  }
  return calls;
}

size_t LineOf(const SourceFile& f, size_t at) {
  return static_cast<size_t>(std::count(f.code.begin(), f.code.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

// Whether a literal is joined to more text when the game runs: glued to
// something by `+`, `+=` or append, or holding a gap or a conversion
// ("{0}", "%s"), or ending on a blank or starting on a blank, a colon or a
// comma (the pieces snprintf and append join).
bool JoinedAtRunTime(const SourceFile& f, const Literal& l) {
  const std::string& m = f.masked;
  const size_t before = SkipSpaceBack(m, l.begin);
  const size_t after = SkipSpaceForward(m, l.end);
  if (before != std::string::npos && (m[before] == '+' || (m[before] == '=' && before >= 1 && m[before - 1] == '+')))
    return true;
  if (before != std::string::npos && m[before] == '(' && LastPart(NameBefore(m, before)) == "append") return true;
  if (after < m.size() && m[after] == '+' && !(after + 1 < m.size() && m[after + 1] == '+')) return true;
  const std::string& t = l.text;
  return FillGaps(t) != t ||
         (!t.empty() && (t.front() == ' ' || t.front() == ':' || t.front() == ',' || t.back() == ' '));
}

// Whether a literal is handed straight to Tr or TrC: the code says it is shown.
bool HandedToTheTable(const SourceFile& f, const Literal& l) {
  const size_t before = SkipSpaceBack(f.masked, l.begin);
  if (before == std::string::npos || f.masked[before] != '(') return false;
  const std::string callee = LastPart(NameBefore(f.masked, before));
  return callee == "Tr" || callee == "TrC";
}

// What the walk reads in one file, and what it finds.
struct Walk {
  explicit Walk(const SpanishWords& spanish) : words(spanish) {}

  const SpanishWords& words;
  std::map<std::string, size_t> leftAside;
  // The words of a text that is shown in English and should not be there.
  std::string Foreign(const std::string& shown) const { return words.In(shown) + words.NotInEnglish(shown); }

  size_t read = 0, glued = 0, formatCalls = 0, gapsFollowed = 0;
  std::vector<std::string> faults;

  // `file` is the path under src/, `shownPath` the one a fault names.
  void File(const std::string& file, const std::string& shownPath, const SourceFile& f) {
    const std::string& m = f.masked;
    auto spanishText = [&](const Literal& l) {
      return !Foreign(FillGaps(l.text)).empty() && !IdLike(l.text) && kKeptNames.count(l.text) == 0;
    };
    auto statementIsSink = [&](size_t at) {
      std::string statement = StatementAround(m, at);
      if (statement.find("snprintf(") != std::string::npos) {
        const size_t next = m.find(';', at);
        if (next != std::string::npos) statement += StatementAround(m, next + 1);
      }
      return std::any_of(std::begin(kSinks), std::end(kSinks),
                         [&](const char* s) { return statement.find(s) != std::string::npos; });
    };
    // Places of this file left aside, and why.
    std::vector<std::pair<Span, std::string>> placesAside;
    for (const PlaceLeftSpanish& p : kPlacesLeftSpanish) {
      if (file != p.file) continue;
      for (const Span& body : FunctionBodies(m, p.place)) placesAside.push_back({body, p.why});
    }
    auto placeAside = [&](const Literal& l) -> std::string {
      for (const auto& [span, why] : placesAside)
        if (l.begin >= span.begin && l.begin < span.end) return why;
      size_t from = m.find_last_of(";{}", l.begin);
      from = from == std::string::npos ? 0 : from + 1;
      const std::string statement = f.code.substr(from, m.find(';', l.begin) - from);
      const size_t lineStart = m.rfind('\n', l.begin) + 1;
      const std::string line = f.code.substr(lineStart, m.find('\n', l.begin) - lineStart);
      for (const PlaceLeftSpanish& p : kPlacesLeftSpanish)
        if (file == p.file && (statement.find(p.place) != std::string::npos || line.find(p.place) != std::string::npos))
          return p.why;
      return std::string();
    };

    // TrFormat fills its gaps as they come: its pattern must be a line of the
    // table, and nothing Spanish may reach a gap without the table.
    std::set<size_t> done;  // literals read here or as part of a glued text
    for (const FormatCall& call : FormatCalls(m)) {
      if (statementIsSink(call.at)) continue;
      ++formatCalls;
      std::vector<size_t> patterns = BareLiterals(f, call.pattern);
      if (patterns.empty()) Feeders(f, call.pattern, 0, patterns);
      std::vector<std::string> samples;
      for (const Span& gap : call.gaps) samples.push_back(SampleFor(f.code.substr(gap.begin, gap.end - gap.begin)));
      // What the call shows with one gap's sample changed, through its first pattern or pattern `p`.
      auto shownWith = [&](size_t gap, const std::string& text, size_t p = std::string::npos) {
        if (p == std::string::npos && patterns.empty()) return std::string("(a pattern the walk cannot follow)");
        std::vector<std::string> filled = samples;
        if (gap < filled.size()) filled[gap] = text;
        std::vector<std::string_view> views(filled.begin(), filled.end());
        return TranslateKey(f.literals[p == std::string::npos ? patterns.front() : p].text, views.data(), views.size());
      };
      for (size_t p : patterns) {
        const Literal& l = f.literals[p];
        done.insert(l.begin);
        const std::string shown = shownWith(samples.size(), "", p);
        const std::string spanish = Foreign(shown);
        if (spanish.empty() || IdLike(l.text)) continue;
        faults.push_back(shownPath + ":" + std::to_string(LineOf(f, l.begin)) +
                         " TrFormat pattern with no line: " + l.text + "  ->  " + shown + "  [" + spanish + " ]");
      }
      for (size_t g = 0; g < call.gaps.size(); ++g) {
        std::vector<size_t> bare = BareLiterals(f, call.gaps[g]);
        for (size_t k : bare) done.insert(f.literals[k].begin);
        std::vector<size_t> fed;
        if (bare.empty()) Feeders(f, call.gaps[g], 0, fed);
        gapsFollowed += fed.empty() ? 0 : 1;
        for (size_t k : bare.empty() ? fed : bare) {
          const Literal& l = f.literals[k];
          if (!spanishText(l) || statementIsSink(l.begin) || !placeAside(l).empty()) continue;
          const std::string shown = shownWith(g, bare.empty() ? FillGaps(l.text) : GapSample(f, call.gaps[g]));
          const std::string where = bare.empty() ? " fed at line " + std::to_string(LineOf(f, l.begin)) : "";
          faults.push_back(shownPath + ":" + std::to_string(LineOf(f, call.at)) + " gap {" + std::to_string(g) +
                           "} of TrFormat gets \"" + l.text + "\"" + where + " without the table  ->  " + shown +
                           "  [" + Foreign(shown) + " ]");
        }
      }
    }

    for (size_t li = 0; li < f.literals.size(); ++li) {
      const Literal& l = f.literals[li];
      if (done.count(l.begin) != 0) continue;
      // Texts with a Spanish word are read, and texts joined at run time to
      // a name or a number ("Has sacado: " + the catch's name) with a word
      // that no English line uses: no line of the table can match them
      // whole. Ids, file names and single letters are not read.
      const std::string filled = FillGaps(l.text);
      const bool worthReading = !words.In(filled).empty() || ((JoinedAtRunTime(f, l) || HandedToTheTable(f, l)) &&
                                                              !words.NotInEnglish(filled).empty());
      if (!worthReading || IdLike(l.text)) continue;
      const size_t lineStart = m.rfind('\n', l.begin) + 1;
      const std::string line = m.substr(lineStart, l.begin - lineStart);
      if (line.find("#include") != std::string::npos) continue;
      if (kKeptNames.count(l.text) != 0) {
        ++leftAside["a name kept in both languages"];
        continue;
      }
      // Lines written to files (a journal's first line, a report).
      if (statementIsSink(l.begin) || (!l.text.empty() && l.text.back() == '\n')) {
        ++leftAside["on its way to the log, a console or a problem list"];
        continue;
      }
      const std::string why = placeAside(l);
      if (!why.empty()) {
        ++leftAside[why];
        continue;
      }
      // Compared, not shown; a key of a data file.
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
      if (before != std::string::npos && m[before] == '(') {
        const std::string callee = LastPart(NameBefore(m, before));
        if (std::any_of(std::begin(kKeyReaders), std::end(kKeyReaders), [&](const char* k) { return callee == k; })) {
          ++leftAside["a key of a data file"];
          continue;
        }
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
      const std::string spanish = Foreign(shown);
      if (spanish.empty()) continue;
      faults.push_back(shownPath + ":" + std::to_string(LineOf(f, l.begin)) + (isGlued ? " glued: " : ": ") + text +
                       "  ->  " + shown + "  [" + spanish + " ]");
    }
  }
};

// Walks one fixture file and holds what it finds: the number of faults and
// the text the first one says is shown.
void ExpectWalkFinds(const SpanishWords& words, const char* file, const char* code, size_t faults, const char* shown,
                     const char* what) {
  Walk walk(words);
  walk.File(file, file, ParseSource(code));
  std::string list;
  for (const std::string& fault : walk.faults) list += "\n  " + fault;
  ASSERT_EQ(walk.faults.size(), faults) << what << list;
  if (faults != 0) {
    EXPECT_NE(walk.faults.front().find(std::string("->  ") + shown + "  ["), std::string::npos) << what << list;
  }
}

TEST_F(EnglishCodeTexts, NoSpanishReachesTheScreenFromTheCode) {
  ASSERT_GT(spanish_.vocabulary.size(), 500u);
  ASSERT_EQ(spanish_.vocabulary.count("cerca"), 1u);
  Walk walk{spanish_};
  std::set<std::string> filesLeftSpanish;
  for (const FileLeftSpanish& left : kFilesLeftSpanish) filesLeftSpanish.insert(left.file);
  size_t filesSeen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(GH_SOURCE_DIR) / "src")) {
    const fs::path& path = entry.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    const std::string file = path.lexically_relative(fs::path(GH_SOURCE_DIR) / "src").generic_string();
    if (filesLeftSpanish.count(file) != 0) {
      ++filesSeen;
      ++walk.leftAside["files whose every text goes to a problem list, the log or a console"];
      continue;
    }
    walk.File(file, path.lexically_relative(fs::path(GH_SOURCE_DIR)).generic_string(), ReadSource(path));
  }
  std::string aside;
  for (const auto& [why, n] : walk.leftAside) aside += "\n  " + std::to_string(n) + " " + why;
  std::cout << walk.read << " Spanish texts of the code read (" << walk.glued << " glued to more text), "
            << walk.formatCalls << " calls of TrFormat (" << walk.gapsFollowed
            << " gaps followed to what feeds them); left aside:" << aside << "\n";
  EXPECT_GT(walk.read, 1000u);
  EXPECT_GT(walk.formatCalls, 60u);
  // Every file named as left in Spanish is still there to be left.
  EXPECT_EQ(filesSeen, filesLeftSpanish.size());
  std::string list;
  for (const std::string& fault : walk.faults) list += "\n  " + fault;
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " texts would reach the screen in Spanish:" << list;
}

// The walk's own reading of TrFormat, on small pieces of code: what feeds a
// gap is found in the same file, through a field, a literal, a glue or a
// function's return value, and left alone once it goes through the table.
TEST_F(EnglishCodeTexts, TheWalkSeesSpanishHandedToAGapOfTrFormat) {
  struct Case {
    const char* what;
    const char* code;
    size_t faults;
    const char* shown;  // in the fault, when there is one
  };
  const Case kCases[] = {
      {"a field fed in another function (the errand board's explore errand)",
       "void Make(Offer& offer) { offer.name = \"un bioma nuevo\"; }\n"
       "std::string Text(const Offer& offer) { return TrFormat(\"Descubre {0}\", {offer.name}); }\n",
       1, "Discover un bioma nuevo"},
      {"the same field through the table",
       "void Make(Offer& offer) { offer.name = \"un bioma nuevo\"; }\n"
       "std::string Text(const Offer& offer) { return TrFormat(\"Descubre {0}\", {Tr(offer.name)}); }\n",
       0, ""},
      {"a literal in the gap", "std::string Text() { return TrFormat(\"Descubre {0}\", {\"un bioma nuevo\"}); }\n", 1,
       "Discover un bioma nuevo"},
      {"a literal glued into the gap",
       "std::string Text(const std::string& n) { return TrFormat(\"Descubre {0}\", {\"un bioma \" + n}); }\n", 1,
       "Discover un bioma Xyz"},
      {"a literal quoted into the gap",
       "std::string Text() { return TrFormat(\"Descubre {0}\", {ShownQuote(std::string(\"un bioma nuevo\"))}); }\n", 1,
       "Discover un bioma nuevo"},
      {"a function's return value",
       "const char* Where(int k) { if (k) return \"un bioma nuevo\"; return Tr(\"cerca\"); }\n"
       "std::string Text(int k) { return TrFormat(\"Descubre {0}\", {Where(k)}); }\n",
       1, "Discover un bioma nuevo"},
      {"a local of another function under the same name",
       "void Form() { std::string name = \"Desconocido\"; Draw(name); }\n"
       "std::string Text(const std::string& name) { return TrFormat(\"Descubre {0}\", {ShownQuote(name)}); }\n",
       0, ""},
      {"a local fed in its own function",
       "std::string Text(bool k) { std::string name = k ? \"un bioma nuevo\" : Tr(\"cerca\");\n"
       "  return TrFormat(\"Descubre {0}\", {name}); }\n",
       1, "Discover un bioma nuevo"},
      {"a number and a name in the gaps",
       "std::string Text(const Offer& o) { return TrFormat(\"Trae {0} {1}\", {std::to_string(o.count), o.name}); }\n",
       0, ""},
      {"a pattern with no line of the table",
       "std::string Text(const std::string& n) { return TrFormat(\"Descubre {0} sin prisa\", {n}); }\n", 1,
       "Descubre Xyz sin prisa"},
      {"a call on its way to the log",
       "void Say() { Log(\"%s\", TrFormat(\"Descubre {0}\", {\"un bioma nuevo\"}).c_str()); }\n", 0, ""}};
  for (const Case& c : kCases) ExpectWalkFinds(spanish_, "fixture/errands.cpp", c.code, c.faults, c.shown, c.what);
}

// A text joined to a name or a number when the game runs, whose fixed part
// no line of the table knows, is seen even when its words are in no line
// at all: the fishing message "Has sacado: " + the catch's name, read with
// its lines taken out of the table, and the same message once the lines are
// back.
TEST_F(EnglishCodeTexts, TheWalkSeesAJoinedTextThatHasNoEnglish) {
  struct Case {
    const char* what;
    const char* code;
    bool withLines;  // the table's lines for "Has sacado: {0}" and "algo"
    size_t faults;
    const char* shown;  // in the fault, when there is one
  };
  const Case kCases[] = {
      {"a prefix glued to a name (the fishing message)",
       "void Pull(Outcome& out, const std::string& name) { out.message = \"Has sacado: \" + name; }\n", false, 1,
       "Has sacado: Xyz"},
      {"the same once the table has its line",
       "void Pull(Outcome& out, const std::string& name) { out.message = \"Has sacado: \" + name; }\n", true, 0, ""},
      {"a prefix wrapped in std::string",
       "std::string Pull(int n) { return std::string(\"Has sacado: \") + std::to_string(n); }\n", false, 1,
       "Has sacado: 7"},
      {"a suffix glued to a name", "std::string Pull(const std::string& name) { return name + \" sacado\"; }\n", false,
       1, "Xyz sacado"},
      {"a suffix added with +=", "void Pull(std::string& text) { text += \" sacado\"; }\n", false, 1, "Xyz sacado"},
      {"a suffix added with append", "void Pull(std::string& text) { text.append(\" sacado\"); }\n", false, 1,
       "Xyz sacado"},
      {"a printf format", "void Pull(char* b, const char* name) { std::snprintf(b, 64, \"Has sacado: %s\", name); }\n",
       false, 1, "Has sacado: Xyz"},
      {"a TrFormat pattern with no line",
       "std::string Pull(const std::string& n) { return TrFormat(\"Has sacado: {0}\", {n}); }\n", false, 1,
       "Has sacado: Xyz"},
      {"the same pattern with its line",
       "std::string Pull(const std::string& n) { return TrFormat(\"Has sacado: {0}\", {n}); }\n", true, 0, ""},
      {"a word handed to Tr with no line", "std::string Something() { return Tr(\"algo\"); }\n", false, 1, "algo"},
      {"the same word with its line", "std::string Something() { return Tr(\"algo\"); }\n", true, 0, ""},
      {"a word on its own is a key, not read", "bool IsTrout(const Fish& f) { return f.kind == \"sacado\"; }\n", false,
       0, ""},
      {"capitals and keys glued on are not words",
       "std::string Line(int ms) { return \"CPU \" + std::to_string(ms) + \" rankLuck\"; }\n", false, 0, ""}};
  const TranslationTable withLines = TranslationTable::Instance();
  TranslationTable withoutLines = withLines;
  for (const char* key : {"Has sacado: {0}", "algo"}) ASSERT_EQ(withoutLines.exact.erase(key), 1u) << key;
  std::erase_if(withoutLines.patterns, [](const PatternEntry& p) { return p.pieces.front() == "Has sacado: "; });
  for (const Case& c : kCases) {
    TranslationTable::Instance() = c.withLines ? withLines : withoutLines;
    // The words the table knows are read again: without its lines, no line
    // of the table has "sacado" or "algo" in it.
    const SpanishWords words = SpanishWords::OfTheTable();
    ASSERT_EQ(words.vocabulary.count("sacado"), c.withLines ? 1u : 0u) << c.what;
    ExpectWalkFinds(words, "fixture/fishing.cpp", c.code, c.faults, c.shown, c.what);
  }
}

}  // namespace
}  // namespace game::test
