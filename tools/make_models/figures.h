#pragma once

// Humanoid figures: heads, bodies, hands and feet in the proportions of the
// built-in human (head 10 x 10 x 9 on its neck, body 9 x 6 x 6, hands
// 3 x 3 x 3, feet 4 x 3 x 5), so the worn armour fits every race, and the
// rig that hangs them. Palette roles follow the human's: 1 skin, 2 skin
// shade, 3 hair, 4 hair shade, 5 eye white, 6 eyes, 7 mouth, 8 shirt,
// 9 shirt shade, 10 belt, 11 buckle, 12 trousers, 13 shoes, 14 soles,
// 15 headwear or accent, 16 a second accent.

#include <array>
#include <utility>
#include <string>
#include <vector>

#include "authoring.h"

namespace authoring {

using Palette16 = std::array<uint32_t, 16>;

enum class Hair : uint8_t { Bald, Short, Long, Crest, Hood, Helmet, StrawHat, Bandana, Cap, Moss, Turban };
enum class Ears : uint8_t { Round, Pointed, Big };
enum class Face : uint8_t { Plain, Beard, Tusks, Beak, Skull, Stone };
enum class Garb : uint8_t { Shirt, Robe, Vest, Plate, Apron, Ribs, Bark, Stone, Feathers, Rags };

struct HeadStyle {
  Hair hair = Hair::Short;
  Ears ears = Ears::Round;
  Face face = Face::Plain;
};

VoxelModel HumanoidHead(const Palette16& colours, const HeadStyle& style);
VoxelModel HumanoidBody(const Palette16& colours, Garb garb, int32_t width = 9);
VoxelModel HumanoidHand(const Palette16& colours, bool gloved);
VoxelModel HumanoidFoot(const Palette16& colours, bool bare);
VoxelModel FoldedWing(const Palette16& colours);

// One part of a rig as a creature file writes it.
struct PartSpec {
  std::string bone;
  std::string model;
  std::array<float, 3> at{};
  bool mirror = false;
  bool hasPivot = false;
  std::array<float, 3> pivot{};
  std::string parent;
  bool saddle = false;

  PartSpec(std::string b, std::string m, std::array<float, 3> a, bool mirrored = false, bool pivoted = false,
           std::array<float, 3> p = {0, 0, 0})
      : bone(std::move(b)), model(std::move(m)), at(a), mirror(mirrored), hasPivot(pivoted), pivot(p) {}
};
data::JsonValue PartsJson(const std::vector<PartSpec>& parts);

// The biped rig of a humanoid whose models are named <folder>/head,
// body, hand and foot; `bodyWidth` and `headWidth` as built.
std::vector<PartSpec> HumanoidRig(const std::string& folder, int32_t bodyWidth, int32_t headWidth, int32_t headDepth);

// Saves the four parts of a humanoid under `folder`; widths for the rig.
struct HumanoidSizes {
  int32_t bodyWidth = 9, headWidth = 10, headDepth = 9;
};
HumanoidSizes SaveHumanoid(Output& out, const std::string& folder, const Palette16& colours, const HeadStyle& head,
                           Garb garb, bool gloved, bool bare, int32_t bodyWidth = 9);

}  // namespace authoring
