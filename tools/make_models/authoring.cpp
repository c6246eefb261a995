/*
 * Builds voxel models and JSON values in memory and writes them below the mods folder held in
 * Output. A model starts in New with its palette, is shaped by the caller, then goes through Save,
 * which turns it into .vox bytes and creates its folder first. Failed writes are printed and
 * counted in failures instead of stopping the run, so the count has to be read once the saving is
 * done. The JSON helpers make values that Set can alter and PrintJson turns back into text for
 * WriteText.
 */
#include "authoring.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/vox_file.h"

namespace authoring {

VoxelModel New(int32_t x, int32_t y, int32_t z, std::initializer_list<uint32_t> colours) {
  VoxelModel m;
  m.Init(x, y, z);
  game::SetPaletteColours(m, std::span<const uint32_t>(colours.begin(), colours.size()));
  // Index 0 stands for an empty voxel, so its entry stays zero; the given colours begin at index
  // 1.
  m.palette[0] = 0;
  return m;
}

void SetColour(VoxelModel& m, uint8_t index, uint32_t rgb, uint8_t glow) {
  // The colour is packed as 0xRRGGBB: 0xC83A2E splits into red 200, green 58 and blue 46, each
  // cast keeping just the low byte. Alpha is set to opaque.
  m.palette[index] =
      game::PackRgba(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255);
  m.emissive[index] = glow;
}

void Output::Save(std::string_view name, const VoxelModel& m) {
  std::string path = mods + "/models/" + std::string(name) + ".vox";
  // The "/models/" put into the path guarantees a slash, so rfind finds one even for a name
  // without a folder.
  const std::size_t slash = path.rfind('/');
  game::CreateDirectories(game::Utf8ToWide(path.substr(0, slash)));
  VoxelModel finished = m;
  finished.palette[0] = 0;
  finished.emissive[0] = 0;
  const std::vector<uint8_t> bytes = game::WriteVoxFile(finished);
  std::string error;
  // The empty check comes first and short-circuits, so a model without voxels never reaches the
  // disk and leaves error blank, which selects the empty-model message below.
  if (finished.SolidCount() == 0 ||
      !game::WriteFileBytes(game::Utf8ToWide(path), bytes.data(), bytes.size(), false, false, &error)) {
    std::fprintf(stderr, "make_models: %s: %s\n", std::string(name).c_str(),
                 error.empty() ? "modelo vacío" : error.c_str());
    ++failures;
    return;
  }
  // Reached just after a successful write, so models lists files that exist.
  models.emplace_back(name);
}

void Output::SaveHeld(std::string_view name, const VoxelModel& m, Hold hold) {
  Save(name, m);
  // Saving the same name again replaces its earlier hold.
  holds[std::string(name)] = hold;
}

void Output::WriteText(std::string_view relative, const std::string& text) {
  const std::string path = mods + "/" + std::string(relative);
  game::CreateDirectories(game::Utf8ToWide(path.substr(0, path.rfind('/'))));
  std::string error;
  if (!game::WriteFileBytes(game::Utf8ToWide(path), text.data(), text.size(), false, false, &error)) {
    std::fprintf(stderr, "make_models: %s: %s\n", path.c_str(), error.c_str());
    ++failures;
  }
}

std::string Output::ReadText(std::string_view relative) const {
  // Binary mode keeps line endings as stored. A file that cannot be opened yields an empty string,
  // the same as an empty file.
  std::ifstream in(mods + "/" + std::string(relative), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Hold AlongZ(const VoxelModel& m, float gripZ, bool tip) {
  Hold h;
  // Half the side lengths put the grip on the model's long axis: a 5 x 5 x 32 model is held at
  // (2.5, 2.5, gripZ) with its tip at z 32, the outer face of the last voxel.
  h.grip[0] = static_cast<float>(m.d0) / 2;
  h.grip[1] = static_cast<float>(m.d1) / 2;
  h.grip[2] = gripZ;
  if (tip) {
    h.tip[0] = h.grip[0];
    h.tip[1] = h.grip[1];
    h.tip[2] = static_cast<float>(m.d2);
    h.hasTip = true;
  }
  return h;
}

data::JsonValue Num(double v) {
  data::JsonValue j;
  j.kind = data::JsonKind::Number;
  j.number = v;
  return j;
}
data::JsonValue Str(std::string_view s) {
  data::JsonValue j;
  j.kind = data::JsonKind::String;
  j.text = std::string(s);
  return j;
}
data::JsonValue Bool(bool b) {
  data::JsonValue j;
  j.kind = data::JsonKind::Bool;
  j.boolean = b;
  return j;
}
data::JsonValue Arr(std::initializer_list<data::JsonValue> items) {
  data::JsonValue j;
  j.kind = data::JsonKind::Array;
  j.items.assign(items.begin(), items.end());
  return j;
}
data::JsonValue Vec(float x, float y, float z) { return Arr({Num(x), Num(y), Num(z)}); }
data::JsonValue Obj(std::initializer_list<Member> members) {
  data::JsonValue j;
  j.kind = data::JsonKind::Object;
  // Keys and items are parallel arrays, matched by index. Members keep the order given, and a
  // repeated key is not merged.
  for (const Member& m : members) {
    j.keys.push_back(m.key);
    j.items.push_back(m.value);
  }
  return j;
}
// Replaces the value in place when the key exists, so the member order of the file is kept; a new
// key goes to the end.
void Set(data::JsonValue& object, std::string_view key, data::JsonValue value) {
  for (std::size_t i = 0; i < object.keys.size(); ++i) {
    if (object.keys[i] == key) {
      object.items[i] = std::move(value);
      return;
    }
  }
  object.keys.emplace_back(key);
  object.items.push_back(std::move(value));
}

namespace {

void Print(const data::JsonValue& v, int depth, std::string& out) {
  const std::string inner(static_cast<std::size_t>(depth + 1), ' ');
  switch (v.kind) {
    case data::JsonKind::Null:
      out += "null";
      break;
    case data::JsonKind::Bool:
      out += v.boolean ? "true" : "false";
      break;
    case data::JsonKind::Number:
      // Whole numbers print without a decimal point, 2.0 as 2. A value that survives a round trip
      // through float takes the float form, so 0.1f does not come out with the digits of its
      // double.
      if (v.number == static_cast<double>(static_cast<int64_t>(v.number)) && v.number > -1e15 && v.number < 1e15) {
        out += std::to_string(static_cast<int64_t>(v.number));
      } else if (static_cast<double>(static_cast<float>(v.number)) == v.number) {
        data::AppendJsonFloat(out, static_cast<float>(v.number));  // written from a float: its shortest form
      } else {
        data::AppendJsonDouble(out, v.number);
      }
      break;
    case data::JsonKind::String:
      data::EscapeJsonString(out, v.text);
      break;
    case data::JsonKind::Array:
    case data::JsonKind::Object: {
      const bool object = v.kind == data::JsonKind::Object;
      if (v.items.empty()) {
        out += object ? "{}" : "[]";
        break;
      }
      out += object ? "{\n" : "[\n";
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        out += inner;
        if (object) {
          data::EscapeJsonString(out, v.keys[i]);
          out += ": ";
        }
        Print(v.items[i], depth + 1, out);
        out += i + 1 < v.items.size() ? ",\n" : "\n";
      }
      // The closing bracket returns to the depth of the container's own line, one space less than
      // its items.
      out += std::string(static_cast<std::size_t>(depth), ' ');
      out += object ? "}" : "]";
      break;
    }
  }
}

}  // namespace

std::string PrintJson(const data::JsonValue& v) {
  std::string out;
  Print(v, 0, out);
  out += "\n";
  return out;
}

}  // namespace authoring
