// The grips and tips of held items go into the item files beside each
// item's "model" line, in the files' own layout, replacing what an earlier
// run wrote there.

#include <sstream>
#include <string>
#include <vector>

#include "authoring.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace authoring {

namespace {

// Whole values are written without a decimal part, so 2.0f becomes "2". Other values go through
// AppendJsonFloat.
std::string Number(float v) {
  std::string s;
  const double d = v;
  if (d == static_cast<double>(static_cast<int64_t>(d))) return std::to_string(static_cast<int64_t>(d));
  data::AppendJsonFloat(s, v);
  return s;
}

// Adds exactly five lines: the opening bracket, three coordinates and the closing bracket.
// WriteItemHolds skips old blocks by that count, so the two must change together.
void AppendPoint(std::vector<std::string>& lines, const std::string& indent, const char* key, const float p[3],
                 bool last) {
  lines.push_back(indent + "\"" + key + "\": [");
  for (int i = 0; i < 3; ++i) lines.push_back(indent + " " + Number(p[i]) + (i < 2 ? "," : ""));
  lines.push_back(indent + "]" + (last ? "" : ","));
}

// The model name of a line `<indent>"model": "<name>",`, or empty.
std::string ModelOf(const std::string& line, std::string& indent, bool& comma) {
  const std::size_t key = line.find("\"model\": \"");
  if (key == std::string::npos) return {};
  indent = line.substr(0, key);
  // Only spaces may stand before the key, so a "model" inside a one-line object is not matched.
  if (indent.find_first_not_of(' ') != std::string::npos) return {};
  // 10 is the length of the searched text, so start is the first character of the name.
  const std::size_t start = key + 10, end = line.find('"', start);
  if (end == std::string::npos) return {};
  comma = line.size() > end + 1 && line[end + 1] == ',';
  return line.substr(start, end - start);
}

// Searching backwards from position 0 can only match at the start, so this is a prefix test that
// includes the indent.
bool StartsWithKey(const std::string& line, const std::string& indent, const char* key) {
  return line.rfind(indent + "\"" + key + "\": [", 0) == 0;
}

}  // namespace

void WriteItemHolds(Output& out) {
  for (const std::wstring& file : game::ListFiles(game::Utf8ToWide(out.mods + "/items"), L"*.json")) {
    const std::string native = game::NativePath(file);
    const std::string relative = "items/" + native.substr(native.rfind('/') + 1);
    std::istringstream in(out.ReadText(relative));
    std::vector<std::string> lines, result;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    bool changed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string indent;
      bool comma = false;
      const std::string model = ModelOf(lines[i], indent, comma);
      const auto found = out.holds.find(model);
      // A grip at exactly 0, 0, 0 with no tip counts as no hold, and the line is copied unchanged.
      const bool held = found != out.holds.end() && (found->second.hasTip || found->second.grip[0] != 0 ||
                                                     found->second.grip[1] != 0 || found->second.grip[2] != 0);
      if (!held) {
        result.push_back(lines[i]);
        continue;
      }
      // Drop what an earlier run wrote after the model line.
      std::size_t next = i + 1;
      // Each old block is five lines long, and the loop takes grip and tip in either order.
      while (next < lines.size() &&
             (StartsWithKey(lines[next], indent, "grip") || StartsWithKey(lines[next], indent, "tip"))) {
        next += 5;
      }
      // Another key at the same indent means the last new block needs a comma after it.
      const bool more = next < lines.size() && lines[next].rfind(indent + "\"", 0) == 0;
      // Cuts the line after the name's closing quote and adds a comma, since a grip block always
      // follows.
      result.push_back(lines[i].substr(0, lines[i].find('"', indent.size() + 10) + 1) + ",");
      const Hold& h = found->second;
      AppendPoint(result, indent, "grip", h.grip, !h.hasTip && !more);
      if (h.hasTip) AppendPoint(result, indent, "tip", h.tip, !more);
      // The loop's own ++i then lands on next.
      i = next - 1;
      changed = true;
    }
    if (!changed) continue;
    std::string text;
    for (const std::string& line : result) text += line + "\n";
    // An unchanged text is not written again.
    if (text != out.ReadText(relative)) out.WriteText(relative, text);
  }
}

}  // namespace authoring
