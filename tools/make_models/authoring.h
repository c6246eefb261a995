#pragma once

// What the model generator's parts share: a model started with its palette,
// the folder it is written to, the grips of held items, and JSON written in
// the layout of the shipped data files (one space per level).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/voxel_model.h"
#include "models/voxel_shapes.h"

namespace authoring {

using game::VoxelModel;

// A model of these sides with palette entries 1..n set.
VoxelModel New(int32_t x, int32_t y, int32_t z, std::initializer_list<uint32_t> colours);
void SetColour(VoxelModel& m, uint8_t index, uint32_t rgb, uint8_t glow = 0);

// Where an item is held and where its far end is, in model voxels.
struct Hold {
  float grip[3] = {0, 0, 0};
  float tip[3] = {0, 0, 0};
  bool hasTip = false;
};

struct Output {
  std::string mods;  // native path of the mods folder
  std::vector<std::string> models;
  std::map<std::string, Hold> holds;  // by model name
  int failures = 0;

  // Writes mods/models/<name>.vox.
  void Save(std::string_view name, const VoxelModel& m);
  void SaveHeld(std::string_view name, const VoxelModel& m, Hold hold);
  // Writes a text file under mods (relative path with '/').
  void WriteText(std::string_view relative, const std::string& text);
  std::string ReadText(std::string_view relative) const;
};

// Hold points of a model lying along z with its grip near z = 0.
Hold AlongZ(const VoxelModel& m, float gripZ, bool tip = true);

// JSON values built in code.
data::JsonValue Num(double v);
data::JsonValue Str(std::string_view s);
data::JsonValue Bool(bool b);
data::JsonValue Arr(std::initializer_list<data::JsonValue> items);
data::JsonValue Vec(float x, float y, float z);
struct Member {
  std::string key;
  data::JsonValue value;
};
data::JsonValue Obj(std::initializer_list<Member> members);
void Set(data::JsonValue& object, std::string_view key, data::JsonValue value);
// The layout of the shipped files: one space per level, ", " never inside
// containers, non-ASCII written as is, one line feed at the end.
std::string PrintJson(const data::JsonValue& v);

// The parts of the generator.
void MakeItemModels(Output& out);
void MakeArmourModels(Output& out);
void MakeBlockModels(Output& out);
void MakeFurnitureModels(Output& out);
void MakeMaterialModels(Output& out);
void MakeRaceBodies(Output& out);
void MakeCreatures(Output& out);
// The vehicles' models and their files in mods/vehicles.
void MakeVehicles(Output& out);
// Writes the grips of held items into the item files.
void WriteItemHolds(Output& out);

}  // namespace authoring
