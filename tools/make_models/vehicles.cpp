// The vehicles: the minecart's box (which the game also puts under every
// cargo heap), cart wheels and the drill bit; the rowing boat, the sloop
// and the paddle steamer with their oars, sail, rudder and wheel; the goblin
// balloon's envelope, gondola and propeller; and the coach with its wheels
// and shafts. Each vehicle's file in mods/vehicles is written beside its
// models, so the places of the parts always fit the models' sizes.
//
// A part's `at` and `pivot` are in voxels of its model; the model origin is
// the bottom of the hull at its middle, +z the front.

#include <array>
#include <cmath>
#include <string>

#include "authoring.h"

namespace authoring {

namespace {

using namespace game;

// Colours are 0xRRGGBB. The parts and the small inventory icons both draw on these constants, so
// changing one here recolours a part and its icon together, while a colour typed as a bare number
// has to be changed in each place.
constexpr uint32_t kOak = 0xA87B46, kOakDark = 0x6E4E2A, kOakLight = 0xC8A06A;
constexpr uint32_t kIron = 0x6A6E76, kIronDark = 0x3A3E46, kBrass = 0xC8A040;
constexpr uint32_t kCanvas = 0xEDE6D2, kRed = 0xB03A2E, kRope = 0x8A7A5A;

// --- Carts: sixteen voxels to the block.

VoxelModel MinecartBox() {
  // 1 iron, 2 dark iron, 3 rivets, 4 oak floor
  VoxelModel m = New(16, 9, 20, {kIron, kIronDark, kBrass, kOakDark});
  // Box corners are inclusive, so 0..15, 0..8, 0..19 fills the whole 16 by 9 by 20 model. The last
  // argument is a palette index counted from 1; 0 means an empty voxel.
  FillBox(m, 0, 0, 0, 15, 8, 19, 1);
  // Starts at 1 on each axis but runs up to y 8, the top layer, which leaves walls and floor one
  // voxel thick and the box open above.
  ClearBox(m, 1, 1, 1, 14, 8, 18);
  RecolourBox(m, 1, 0, 1, 14, 0, 18, 4);
  // The slab covers the whole top layer, whose middle was emptied before. Recolouring keeps it
  // open; a FillBox here would put a lid on the cart.
  RecolourBox(m, 0, 8, 0, 15, 8, 19, 2);  // the rim
  RecolourBox(m, 0, 0, 0, 15, 0, 19, 2);
  // The rivets mirror about the middle of the 20-long side: 2 and 17 add up to 19, and so do 9 and
  // 10. On the short sides 3 and 12 add up to 15.
  for (int32_t z : {2, 9, 10, 17}) {
    m.Set(0, 4, z, 3);
    m.Set(15, 4, z, 3);
  }
  for (int32_t x : {3, 12}) {
    m.Set(x, 4, 0, 3);
    m.Set(x, 4, 19, 3);
  }
  return m;
}

VoxelModel CartWheel() {
  VoxelModel m = New(2, 6, 6, {kIronDark, kIron, kBrass});
  // Two overlapping boxes, 4 by 6 and 6 by 4, make a 6 by 6 disc with its four corner voxels
  // missing. The hub comes after them because it paints over the middle.
  FillBox(m, 0, 1, 0, 1, 4, 5, 1);
  FillBox(m, 0, 0, 1, 1, 5, 4, 1);
  FillBox(m, 0, 2, 2, 1, 3, 3, 2);
  m.Set(1, 2, 2, 3);
  return m;
}

VoxelModel DrillBit() {
  // A cone of four flights along +z, turned about its axis by the drill.
  VoxelModel m = New(9, 9, 10, {kIron, kIronDark, kBrass});
  for (int32_t z = 0; z < 10; ++z) {
    // Integer division makes the taper go in steps: for z 0 to 9 the radius is 4, 4, 4, 3, 3, 2,
    // 2, 2, 1, 1. The square stays centred on voxel 4, which is why CartParts gives the bit a
    // pivot of 4.5 on x and y.
    const int32_t r = 4 - z * 4 / 10;
    FillBox(m, 4 - r, 4 - r, z, 4 + r, 4 + r, z, (z % 3 == 0) ? 2 : 1);
    // Index 0 empties the four corners and so rounds the square. With a radius of 0 all four would
    // be the single centre voxel, and the guard keeps that one from being erased if the taper is
    // ever changed.
    if (r > 0) {
      m.Set(4 - r, 4 - r, z, 0);
      m.Set(4 + r, 4 + r, z, 0);
      m.Set(4 - r, 4 + r, z, 0);
      m.Set(4 + r, 4 - r, z, 0);
    }
  }
  // Has to follow the loop, since it paints over the middle of the dark ring that z 0 received
  // there.
  FillBox(m, 2, 2, 0, 6, 6, 0, 3);  // the collar
  return m;
}

VoxelModel DrillMotor() {
  VoxelModel m = New(10, 7, 6, {kIronDark, kIron, kBrass, 0xD85020});
  FillChamferedBox(m, 0, 0, 0, 9, 6, 5, 1);
  RecolourBox(m, 0, 6, 0, 9, 6, 5, 2);
  // The plate is on z 5, the side that faces forward to the drill, while the lamp below goes on
  // the back at z 0.
  FillBox(m, 2, 2, 5, 7, 4, 5, 3);
  m.Set(8, 5, 0, 4);  // a warning lamp
  return m;
}

// --- Boats: ten voxels to the block unless said otherwise.

// A hull of width w, height h and length d, pointed at the bow (+z),
// rounded at the stern, hollow above its keel layers.
VoxelModel Hull(int32_t w, int32_t h, int32_t d, uint32_t main, uint32_t dark, uint32_t light, uint32_t trim) {
  VoxelModel m = New(w, h, d, {main, dark, light, trim});
  for (int32_t z = 0; z < d; ++z) {
    // Runs from exactly 0 at the stern to exactly 1 at the bow. A length of 1 would divide by
    // zero, so d must be at least 2.
    const float t = static_cast<float>(z) / static_cast<float>(d - 1);
    float half = static_cast<float>(w) / 2.0f;
    // Falls in a straight line from full width at 0.65 to 15 percent at the tip. For the 14-wide
    // rowboat, half the width goes from 7 to 1.05.
    if (t > 0.65f) half *= 1.0f - (t - 0.65f) / 0.35f * 0.85f;  // the bow narrows
    // The factor is 0.8 at the very stern and reaches 1.0 at 0.1, so the curve meets the straight
    // side without a step.
    if (t < 0.1f) half *= 0.8f + 2.0f * t;                      // the stern rounds
    for (int32_t y = 0; y < h; ++y) {
      // At the bow the inset can be larger than the half width left: with 1.05 and an inset of
      // 1.5, lo is 7.45 and hi 6.55, so no voxel of the lowest layer passes the test below. The
      // keel thus ends short of the tip and the bow rises.
      const float inset = y == 0 ? 1.5f : (y == 1 ? 0.7f : 0.0f);  // the bottom curves in
      const float lo = static_cast<float>(w) / 2.0f - half + inset, hi = static_cast<float>(w) / 2.0f + half - inset;
      for (int32_t x = 0; x < w; ++x) {
        // Tests the voxel's centre, not its edge, which keeps both sides alike: a 14-wide hull at
        // full width takes centres 0.5 to 13.5, all 14 of them.
        const float c = static_cast<float>(x) + 0.5f;
        if (c < lo || c > hi) continue;
        // Solid are the two bottom layers, a one-voxel wall on each side, the stern plate and the
        // tip of the bow. With a length of 32 the tip is z 29 to 31. All else stays empty, so the
        // hull is open from above.
        const bool shell = y < 2 || c < lo + 1.0f || c > hi - 1.0f || z == 0 || t > 0.93f;
        // The top layer is tested first and so takes the trim colour all round; below it come the
        // dark bottom and the main sides.
        if (shell) m.Set(x, y, z, y == h - 1 ? 4 : (y < 2 ? 2 : 1));
      }
    }
  }
  return m;
}

VoxelModel Oar() {
  // Along +x from the grip (x 0) to the blade.
  VoxelModel m = New(16, 1, 3, {kOakLight, kOakDark});
  FillBox(m, 0, 0, 1, 11, 0, 1, 1);
  // Begins on x 11, where the shaft ends, and paints over that voxel, so blade and shaft join
  // without a gap.
  FillBox(m, 11, 0, 0, 15, 0, 2, 2);
  return m;
}

// The width is passed in so that the benches fit between the hull's walls: 12 inside a rowboat 14
// wide leaves one wall voxel on each side. The two benches are three voxels deep with eight free
// between them.
VoxelModel Thwarts(int32_t w) {
  VoxelModel m = New(w, 1, 14, {kOakLight});
  FillBox(m, 0, 0, 0, w - 1, 0, 2, 1);
  FillBox(m, 0, 0, 11, w - 1, 0, 13, 1);
  return m;
}

VoxelModel SailAndMast() {
  // The mast stands on x 0..1, z 12..13; the sail runs aft from it.
  VoxelModel m = New(2, 30, 14, {kOakDark, kCanvas, kRed, kRope});
  FillBox(m, 0, 0, 12, 1, 29, 13, 1);
  for (int32_t y = 3; y < 28; ++y) {
    // Goes from 0 at y 3 to 11 at y 27, since 24 * 11 / 24 is 11. The fill below starts at z =
    // reach and ends at z 11 beside the mast, so the lowest row is twelve voxels long and the top
    // one a single voxel. Rows 6, 12, 18 and 24 come out red.
    const int32_t reach = (y - 3) * 11 / 24;  // a triangle, widest at the boom
    FillBox(m, 0, y, 11 - (11 - reach), 0, y, 11, (y % 6 == 0) ? 3 : 2);
  }
  FillBox(m, 0, 2, 0, 1, 2, 11, 4);  // the boom
  return m;
}

VoxelModel Rudder() {
  VoxelModel m = New(1, 8, 4, {kOakDark, kOak});
  FillBox(m, 0, 0, 0, 0, 7, 3, 1);
  FillBox(m, 0, 6, 0, 0, 7, 3, 2);
  return m;
}

VoxelModel SteamerCabin() {
  VoxelModel m = New(14, 16, 12, {0xE8E0D0, 0x8A2A22, kIronDark, 0x9AC8E0, kBrass, kOakDark});
  FillBox(m, 0, 0, 0, 13, 6, 11, 1);
  FillBox(m, 0, 7, 0, 13, 7, 11, 2);  // the roof
  // The windows are single voxels painted into the front and back walls of a solid block, as the
  // cabin is not hollowed. The pairs 2 and 11, 5 and 8 mirror each other on the 14-wide wall.
  for (int32_t x : {2, 5, 8, 11}) {
    m.Set(x, 4, 0, 4);
    m.Set(x, 4, 11, 4);
  }
  // Starts at y 8, right on the roof layer at y 7, and its brass ring one layer high is recoloured
  // afterwards at y 13.
  FillBox(m, 5, 8, 4, 8, 15, 7, 3);  // the funnel
  RecolourBox(m, 5, 13, 4, 8, 13, 7, 5);
  FillBox(m, 6, 0, 11, 7, 3, 11, 6);  // a door
  return m;
}

VoxelModel PaddleWheel() {
  // Axle along x; eight blades turned about it by the engine.
  VoxelModel m = New(16, 13, 13, {0x8A2A22, kOakDark, kIronDark});
  FillBox(m, 0, 6, 6, 15, 6, 6, 3);
  for (int32_t k = 0; k < 8; ++k) {
    // A direction in the plane of y and z, turned by 45 degrees for each blade. Stepping r from 1
    // to 6 out of the centre at 6 stays within 0 to 12, the size of the model.
    const Vector3 d = AxisPlaneDirection(1, 2, 45.0f * static_cast<float>(k));
    for (int32_t r = 1; r <= 6; ++r) {
      // Rounded because cutting off would pull the blades inward: on a diagonal a step of 1 gives
      // about 0.71, which rounds to 1 but cuts to 0. Several steps may land on one voxel, 5 and 6
      // both round to 4 there, and the later one just paints over it.
      const int32_t y = 6 + static_cast<int32_t>(std::lround(d.y * static_cast<float>(r)));
      const int32_t z = 6 + static_cast<int32_t>(std::lround(d.z * static_cast<float>(r)));
      // Spans x 1 to 14 and leaves the two end layers free for the square rims drawn after the
      // loop.
      FillBox(m, 1, y, z, 14, y, z, r >= 4 ? 2 : 1);
    }
  }
  FillBox(m, 0, 0, 0, 0, 12, 12, 1);
  ClearBox(m, 0, 1, 1, 0, 11, 11);
  FillBox(m, 15, 0, 0, 15, 12, 12, 1);
  ClearBox(m, 15, 1, 1, 15, 11, 11);
  return m;
}

// --- The goblin balloon: five voxels to the block.

VoxelModel BalloonEnvelope() {
  VoxelModel m = New(26, 20, 30, {0x6A8A3A, 0x4A6A2A, 0x8A5A2A, kRope, 0xC8A040});
  FillEllipsoid(m, 0, 0, 0, 25, 19, 29, 1);
  // Recolouring whole slices leaves the round outline alone. The steps run from seams to patches
  // to net, and where they meet the later one shows.
  for (int32_t z = 0; z < 30; z += 6) RecolourBox(m, 0, 0, z, 25, 19, z, 2);  // seams
  RecolourBox(m, 4, 10, 8, 9, 15, 13, 3);                                     // patches
  RecolourBox(m, 16, 4, 18, 21, 8, 22, 3);
  RecolourBox(m, 0, 0, 0, 25, 1, 29, 4);  // the net under it
  // A fill and not a recolour, because the fin has to stand out beyond the rounded tail of the
  // ellipsoid.
  FillBox(m, 12, 15, 28, 13, 19, 29, 5);  // a fin
  return m;
}

VoxelModel BalloonGondola() {
  VoxelModel m = New(12, 6, 16, {0x8A6A3A, 0x5A4222, kRope, kIronDark, 0xD85020});
  FillBox(m, 0, 0, 0, 11, 5, 15, 1);
  ClearBox(m, 1, 1, 1, 10, 5, 14);
  RecolourBox(m, 0, 0, 0, 11, 0, 15, 2);
  RecolourBox(m, 0, 5, 0, 11, 5, 15, 2);
  for (int32_t x : {0, 11})
    for (int32_t z : {0, 15}) m.Set(x, 5, z, 3);
  // Stands on the floor layer at y 0, and the orange voxel set next lies directly on its top at y
  // 3.
  FillBox(m, 5, 1, 7, 6, 2, 8, 4);  // the burner
  m.Set(5, 3, 7, 5);
  return m;
}

VoxelModel BalloonRopes() {
  VoxelModel m = New(12, 12, 16, {kRope});
  // The same corners, 0 and 11 by 0 and 15, as the posts of the gondola. Both models share a 12 by
  // 16 footprint and the same pivot, so the ropes line up with the posts.
  for (int32_t x : {0, 11})
    for (int32_t z : {0, 15}) FillBox(m, x, 0, z, x, 11, z, 1);
  return m;
}

VoxelModel Propeller() {
  VoxelModel m = New(11, 11, 2, {kOakLight, kIronDark});
  FillBox(m, 0, 5, 0, 10, 5, 0, 1);
  FillBox(m, 5, 0, 0, 5, 10, 0, 1);
  // Two voxels deep where the blades are one, so the hub sticks out on the z 1 side, towards the
  // gondola when the propeller is placed at its back.
  FillBox(m, 4, 4, 0, 6, 6, 1, 2);
  return m;
}

// --- The coach: eight voxels to the block.

VoxelModel CoachBody() {
  VoxelModel m = New(16, 14, 26, {0x7A2A2A, 0x4A1A1A, kBrass, 0x9AC8E0, 0x2A2A2A, kOakDark});
  FillBox(m, 0, 0, 0, 15, 12, 25, 1);
  // Stops at y 11 so that the layer at y 12 stays closed as the roof.
  ClearBox(m, 1, 1, 1, 14, 11, 24);
  FillBox(m, 0, 12, 0, 15, 12, 25, 2);  // the roof
  FillBox(m, 1, 13, 1, 14, 13, 24, 5);  // the luggage rail
  // Hollows the plate on the roof into a frame one voxel wide, which makes the rail.
  ClearBox(m, 2, 13, 2, 13, 13, 23);
  // Recolours the wall on x 0 instead of cutting it, so the coach has no real openings. The doors
  // lie under the windows at y 1 to 5 and do not touch their rows, 6 to 9.
  RecolourBox(m, 0, 6, 8, 0, 9, 17, 4);  // windows
  RecolourBox(m, 15, 6, 8, 15, 9, 17, 4);
  FillBox(m, 0, 1, 11, 0, 5, 14, 6);  // doors
  FillBox(m, 15, 1, 11, 15, 5, 14, 6);
  for (int32_t z : {1, 24}) {
    m.Set(0, 11, z, 3);
    m.Set(15, 11, z, 3);
  }
  FillBox(m, 3, 9, 25, 12, 9, 25, 3);  // the driver's footboard trim
  return m;
}

VoxelModel CoachWheel() {
  VoxelModel m = New(2, 12, 12, {kOakDark, kOak, kIronDark});
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t z = 0; z < 12; ++z) {
      // 5.5 is the middle of twelve voxels, so the wheel is even on all sides. Squared distances
      // choose the part: over 36 nothing, over 25 the tyre, under 2.5 the hub. Voxel (0, 5) gives
      // 30.25 + 0.25 = 30.5 and is tyre; the corner gives 60.5 and stays empty. A neighbour of the
      // hub gives exactly 2.5 and counts as spoke, so the hub is two by two.
      const float dy = static_cast<float>(y) - 5.5f, dz = static_cast<float>(z) - 5.5f;
      const float r2 = dy * dy + dz * dz;
      if (r2 > 36.0f) continue;
      if (r2 > 25.0f)
        FillBox(m, 0, y, z, 1, y, z, 3);  // the iron tyre
      else if (r2 < 2.5f || y == 5 || y == 6 || z == 5 || z == 6)
        FillBox(m, 0, y, z, 1, y, z, r2 < 2.5f ? 1 : 2);  // hub and spokes
    }
  return m;
}

VoxelModel CoachShafts() {
  VoxelModel m = New(12, 2, 20, {kOakDark, kIronDark});
  FillBox(m, 0, 0, 0, 0, 0, 19, 1);
  FillBox(m, 11, 0, 0, 11, 0, 19, 1);
  FillBox(m, 0, 1, 0, 11, 1, 0, 2);  // the crossbar at the coach
  return m;
}

// --- The files.

struct PartSpot {
  const char* name;
  const char* model;
  // `pivot` is the point of the model that comes to lie on `at`. The rowboat hull, 14 wide and 32
  // long, has pivot 7, 0, 16 and stands at 0, 0, 0, so it is centred on the vehicle.
  float at[3];
  float pivot[3];
};

// Keeps the order given. It is also called with a single spot, of which the caller takes items[0],
// so parts placed in a loop get the same keys as those in a fixed list.
data::JsonValue Parts(std::initializer_list<PartSpot> parts) {
  data::JsonValue list = Arr({});
  for (const PartSpot& p : parts) {
    list.items.push_back(Obj({{"name", Str(p.name)},
                              {"model", Str(p.model)},
                              {"at", Vec(p.at[0], p.at[1], p.at[2])},
                              {"pivot", Vec(p.pivot[0], p.pivot[1], p.pivot[2])}}));
  }
  return list;
}

// Used for seats and the like, which are in blocks and not in voxels. The minecart's seat height
// shows it: the box starts at voxel 3, its floor is one thick, and 4 * 0.0625 is 0.25.
data::JsonValue Points(std::initializer_list<std::array<float, 3>> points) {
  data::JsonValue list = Arr({});
  for (const auto& p : points) list.items.push_back(Vec(p[0], p[1], p[2]));
  return list;
}

// The id names the file and also stands inside `root`. The two are passed separately and not
// compared, so each caller has to keep them the same.
void WriteVehicle(Output& out, const std::string& id, data::JsonValue root) {
  out.WriteText("vehicles/" + id + ".json", PrintJson(root));
}

// The box is 16 wide and reaches 8 to each side. A wheel 2 wide with its pivot in the middle
// covers 8 to 10, so it lies against the outside of the wall. The order must match the names in
// CartParts.
constexpr float kCartWheelSpots[4][2] = {{-9, 6}, {9, 6}, {-9, -6}, {9, -6}};

data::JsonValue CartParts(bool drill) {
  // The box rests at y 3, the height of the wheel axles. A wheel of height 6 with its pivot at 3
  // then touches y 0, the ground.
  data::JsonValue parts = Parts({{"box", "vehicles/minecart_box", {0, 3, 0}, {8, 0, 10}}});
  const char* names[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
  for (int i = 0; i < 4; ++i) {
    const float x = kCartWheelSpots[i][0], z = kCartWheelSpots[i][1];
    parts.items.push_back(Parts({{names[i], "vehicles/cart_wheel", {x, 3, z}, {1, 3, 3}}}).items[0]);
  }
  if (drill) {
    // y 12 is the top of the box, 3 + 9. The bit sits at z 10, the front face of a box 20 long,
    // and turns about the centre of its cone.
    parts.items.push_back(Parts({{"motor", "vehicles/drill_motor", {0, 12, 4}, {5, 0, 3}}}).items[0]);
    parts.items.push_back(Parts({{"drill", "vehicles/drill_bit", {0, 8, 10}, {4.5f, 4.5f, 0}}}).items[0]);
  }
  return parts;
}

void Carts(Output& out) {
  WriteVehicle(out, "minecart",
               Obj({{"type", Str("cart")},
                    {"id", Str("minecart")},
                    {"name", Str("Vagoneta")},
                    {"voxelSize", Num(0.0625)},
                    {"parts", CartParts(false)},
                    {"seats", Points({{0, 0.25f, 0}})}}));
  // Looks like the plain minecart but is marked as cargo. The empty seats array is written on
  // purpose of shape: the key is present and lists no place to sit.
  WriteVehicle(out, "cargo_cart",
               Obj({{"type", Str("cart")},
                    {"id", Str("cargo_cart")},
                    {"name", Str("Vagoneta de carga")},
                    {"voxelSize", Num(0.0625)},
                    {"cargo", Bool(true)},
                    {"parts", CartParts(false)},
                    {"seats", Arr({})}}));
  // The seat is 0.2 further back than in the minecart, and this is the one cart that gives its own
  // speed and accel, under the "boat" key.
  WriteVehicle(out, "drill_cart",
               Obj({{"type", Str("cart")},
                    {"id", Str("drill_cart")},
                    {"name", Str("Vagoneta taladro")},
                    {"voxelSize", Num(0.0625)},
                    {"parts", CartParts(true)},
                    {"seats", Points({{0, 0.25f, -0.2f}})},
                    {"boat", Obj({{"speed", Num(12)}, {"accel", Num(2.2)}})}}));
}

void Boats(Output& out) {
  // At 0.1 a voxel, the 14 by 6 by 32 hull is 1.4 by 0.6 by 3.2 blocks. Both oars use the one
  // model and differ in `at` and `pivot`.
  WriteVehicle(out, "rowboat",
               Obj({{"type", Str("boat")},
                    {"id", Str("rowboat")},
                    {"name", Str("Barca de remos")},
                    {"voxelSize", Num(0.1)},
                    {"waterline", Num(0.25)},
                    {"parts", Parts({{"hull", "vehicles/rowboat_hull", {0, 0, 0}, {7, 0, 16}},
                                     {"thwarts", "vehicles/rowboat_thwarts", {0, 4, 0}, {7, 0, 9}},
                                     {"oar_r", "vehicles/oar", {6, 5, 1}, {0, 0, 1}},
                                     {"oar_l", "vehicles/oar", {-6, 5, 1}, {16, 0, 1}}})},
                    {"seats", Points({{0, 0.3f, 0.2f}, {0, 0.3f, -1.0f}})},
                    {"boat", Obj({{"drive", Str("oars")}})}}));
  // The sail's pivot at z 12.5 lies within the mast, which stands on z 12 and 13, so the sail
  // turns about the mast. The rudder is placed at z -16, the stern of a hull 32 long.
  WriteVehicle(out, "sailboat",
               Obj({{"type", Str("boat")},
                    {"id", Str("sailboat")},
                    {"name", Str("Velero")},
                    {"voxelSize", Num(0.12)},
                    {"waterline", Num(0.3)},
                    {"parts", Parts({{"hull", "vehicles/sailboat_hull", {0, 0, 0}, {8, 0, 16}},
                                     {"sail_main", "vehicles/sail", {0, 6, 5}, {1, 0, 12.5f}},
                                     {"rudder", "vehicles/rudder", {0, 0, -16}, {0.5f, 0, 3.5f}}})},
                    {"seats", Points({{0, 0.35f, -1.0f}, {0, 0.35f, 0.4f}})}}));
  // Seats are at 1.2 because the hull is 8 voxels high and 8 * 0.15 is 1.2. The wheel's pivot is
  // the middle of its axle, so it can be turned in place.
  WriteVehicle(out, "paddle_steamer",
               Obj({{"type", Str("boat")},
                    {"id", Str("paddle_steamer")},
                    {"name", Str("Vapor de ruedas")},
                    {"voxelSize", Num(0.15)},
                    {"waterline", Num(0.45)},
                    {"parts", Parts({{"hull", "vehicles/steamer_hull", {0, 0, 0}, {9, 0, 16}},
                                     {"cabin", "vehicles/steamer_cabin", {0, 7, -3}, {7, 0, 6}},
                                     {"paddle_wheel", "vehicles/paddle_wheel", {0, 5, -18}, {8, 6, 6}}})},
                    {"seats", Points({{0, 1.2f, 1.4f}, {0.6f, 1.2f, 0.6f}})},
                    {"pet_seats", Points({{-0.6f, 1.2f, 0.6f}})}}));
}

void Balloon(Output& out) {
  // The parts are stacked with a voxel of overlap. The gondola is 6 high and the ropes begin at 5;
  // they are 12 long and end at 17, while the envelope begins at 16. "seat_poses" goes along with
  // "seats" by position, so a new seat needs a pose as well.
  WriteVehicle(out, "goblin_balloon",
               Obj({{"type", Str("airship")},
                    {"id", Str("goblin_balloon")},
                    {"name", Str("Globo goblin")},
                    {"voxelSize", Num(0.2)},
                    {"parts", Parts({{"gondola", "vehicles/balloon_gondola", {0, 0, 0}, {6, 0, 8}},
                                     {"ropes", "vehicles/balloon_ropes", {0, 5, 0}, {6, 0, 8}},
                                     {"envelope", "vehicles/balloon_envelope", {0, 16, 0}, {13, 0, 15}},
                                     {"propeller", "vehicles/balloon_propeller", {0, 3, -9}, {5.5f, 5.5f, 1}}})},
                    {"seats", Points({{0, 0.25f, 1.0f},
                                      {0.6f, 0.25f, 0.2f},
                                      {-0.6f, 0.25f, 0.2f},
                                      {0.6f, 0.25f, -0.8f},
                                      {-0.6f, 0.25f, -0.8f}})},
                    {"seat_poses", Arr({Str("stand"), Str("stand"), Str("stand"), Str("stand"), Str("stand")})}}));
}

void Coach(Output& out) {
  // The body starts at y 5 and its floor is one voxel thick, so the seats lie at 6 * 0.125 = 0.75.
  // The shafts begin at z 13, the front of a body 26 long.
  data::JsonValue parts = Parts({{"body", "vehicles/coach_body", {0, 5, 0}, {8, 0, 13}},
                                 {"shafts", "vehicles/coach_shafts", {0, 6, 13}, {6, 0, 0}}});
  const char* names[4] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
  // Same order as the names above. A wheel 12 high with its pivot at 6, placed at y 6, just
  // reaches the ground, and x 9 puts it outside the 16-wide body.
  const float spots[4][2] = {{-9, 9}, {9, 9}, {-9, -9}, {9, -9}};
  for (int i = 0; i < 4; ++i) {
    parts.items.push_back(
        Parts({{names[i], "vehicles/coach_wheel", {spots[i][0], 6, spots[i][1]}, {1, 6, 6}}}).items[0]);
  }
  WriteVehicle(
      out, "carriage",
      Obj({{"type", Str("carriage")},
           {"id", Str("carriage")},
           {"name", Str("Diligencia")},
           {"voxelSize", Num(0.125)},
           {"parts", parts},
           {"seats",
            Points({{0.45f, 0.75f, 0.4f}, {-0.45f, 0.75f, 0.4f}, {0.45f, 0.75f, -0.6f}, {-0.45f, 0.75f, -0.6f}})},
           {"team", Obj({{"animal", Str("horse")},
                         {"driver", Str("trader")},
                         {"guard", Str("city_guard")},
                         {"scale", Num(1)},
                         {"at", Points({{0.75f, 0, 3.7f}, {-0.75f, 0, 3.7f}})},
                         {"driver_seat", Vec(0, 2.4f, 1.15f)},
                         {"guard_seat", Vec(0, 2.4f, -1.1f)}})}}));
}

// --- The items that put a vehicle down: the inventory's icon of each,
// "materials/<item id>", the vehicle in small from its own parts.

// Copies the solid voxels of `part` into `m` at (ox, oy, oz); the part's
// palette index i becomes i + shift, where `m` holds the part's colours.
void Paste(VoxelModel& m, const VoxelModel& part, int32_t ox, int32_t oy, int32_t oz, uint8_t shift) {
  for (int32_t z = 0; z < part.d2; ++z)
    for (int32_t y = 0; y < part.d1; ++y)
      for (int32_t x = 0; x < part.d0; ++x) {
        // Empty voxels are skipped, so a part never cuts holes into what is already there; where
        // solid voxels meet, the later paste wins. What falls outside `m` is dropped, which lets a
        // part be cropped by the icon's edge.
        const uint8_t v = part.At(x, y, z);
        if (v != 0 && m.Inside(x + ox, y + oy, z + oz)) m.Set(x + ox, y + oy, z + oz, static_cast<uint8_t>(v + shift));
      }
}

VoxelModel RowboatIcon() {
  VoxelModel m = New(14, 6, 32, {kOak, kOakDark, kOakLight, kOakDark});
  Paste(m, Hull(14, 6, 32, kOak, kOakDark, kOakLight, kOakDark), 0, 0, 0, 0);
  // Shift 2 turns the benches' only colour, index 1, into 3, the light oak of the icon's palette.
  // They start at x 1, just inside the wall.
  Paste(m, Thwarts(12), 1, 4, 9, 2);
  FillBox(m, 0, 5, 14, 13, 5, 14, 3);  // the oars across
  return m;
}

VoxelModel SailboatIcon() {
  // At most 32 voxels a side: the mast stands down inside the hull.
  VoxelModel m = New(16, 32, 32, {0xE8E0D0, 0x2A4A80, kOakLight, kOakDark, kOakDark, kCanvas, kRed, kRope});
  Paste(m, Hull(16, 7, 32, 0xE8E0D0, 0x2A4A80, kOakLight, kOakDark), 0, 0, 0, 0);
  Paste(m, SailAndMast(), 7, 2, 6, 4);
  return m;
}

VoxelModel SteamerIcon() {
  // The palette joins three parts: hull 1 to 4, cabin 5 to 10, wheel 11 to 13. The shifts 0, 4 and
  // 10 below follow from that, so adding a colour to one part moves all the later ones.
  VoxelModel m = New(18, 24, 32,
                     {0x2A2A2A, 0x8A2A22, 0xE8E0D0, kBrass, 0xE8E0D0, 0x8A2A22, kIronDark, 0x9AC8E0, kBrass, kOakDark,
                      0x8A2A22, kOakDark, kIronDark});
  Paste(m, Hull(18, 8, 32, 0x2A2A2A, 0x8A2A22, 0xE8E0D0, kBrass), 0, 0, 0, 0);
  Paste(m, SteamerCabin(), 2, 7, 9, 4);
  const VoxelModel wheel = PaddleWheel();
  // Takes only the first three x layers of the 16-wide wheel, a rim and a bit of the blades, so
  // that one fits along each side of the icon.
  VoxelModel half = New(3, 13, 13, {0x8A2A22, kOakDark, kIronDark});
  for (int32_t z = 0; z < 13; ++z)
    for (int32_t y = 0; y < 13; ++y)
      for (int32_t x = 0; x < 3; ++x) half.Set(x, y, z, wheel.At(x, y, z));
  Paste(m, half, 0, 2, 10, 10);  // a paddle wheel on each side
  Paste(m, half, 15, 2, 10, 10);
  return m;
}

// A minecart on its wheels; `load` 1 heaps ore in it, 2 puts the drill on.
VoxelModel CartIcon(int32_t load) {
  // Slots 1 to 4 are the box, 5 to 7 the wheel, 8 and 9 the ore, 10 to 12 the bit and 13 to 16 the
  // motor. The shifts 0, 4, 9 and 12 below depend on this order.
  VoxelModel m = New(16, 20, 30,
                     {kIron, kIronDark, kBrass, kOakDark, kIronDark, kIron, kBrass, 0x6A5A4A, 0x9A8A6A, kIron,
                      kIronDark, kBrass, kIronDark, kIron, kBrass, 0xD85020});
  Paste(m, MinecartBox(), 0, 3, 5, 0);
  // Pasted after the box because the wheels overlap its lower walls from y 3 to 5 and have to show
  // in front of them.
  for (int32_t x : {0, 14})
    for (int32_t z : {7, 17}) Paste(m, CartWheel(), x, 0, z, 4);
  if (load == 1) {
    FillEllipsoid(m, 2, 8, 7, 13, 15, 22, 8);
    // z % 5 scatters the lighter lumps without a random number: z 7, 10, 13, 16, 19, 22 give x 8,
    // 6, 9, 7, 10, 8.
    for (int32_t z = 7; z <= 22; z += 3) m.Set(6 + z % 5, 12, z, 9);
  } else if (load == 2) {
    // The bit is 10 long and starts at z 21, so its last layer would be at z 30, one past the
    // icon, and Paste drops it.
    Paste(m, DrillBit(), 3, 4, 21, 9);
    Paste(m, DrillMotor(), 3, 12, 8, 12);
  }
  return m;
}

}  // namespace

// Saves the part models, then the icons, then the vehicle files. Each "model" string in those
// files has to match a path saved here, so a renamed model must be changed in both places.
void MakeVehicles(Output& out) {
  out.Save("vehicles/minecart_box", MinecartBox());
  out.Save("vehicles/cart_wheel", CartWheel());
  out.Save("vehicles/drill_bit", DrillBit());
  out.Save("vehicles/drill_motor", DrillMotor());
  // RowboatIcon builds the same hull with the same arguments, as the icons of the sailboat and the
  // steamer do with theirs. A change of size or colour has to be made in both calls.
  out.Save("vehicles/rowboat_hull", Hull(14, 6, 32, kOak, kOakDark, kOakLight, kOakDark));
  out.Save("vehicles/rowboat_thwarts", Thwarts(12));
  out.Save("vehicles/oar", Oar());
  out.Save("vehicles/sailboat_hull", Hull(16, 7, 32, 0xE8E0D0, 0x2A4A80, kOakLight, kOakDark));
  out.Save("vehicles/sail", SailAndMast());
  out.Save("vehicles/rudder", Rudder());
  out.Save("vehicles/steamer_hull", Hull(18, 8, 32, 0x2A2A2A, 0x8A2A22, 0xE8E0D0, kBrass));
  out.Save("vehicles/steamer_cabin", SteamerCabin());
  out.Save("vehicles/paddle_wheel", PaddleWheel());
  out.Save("vehicles/balloon_envelope", BalloonEnvelope());
  out.Save("vehicles/balloon_gondola", BalloonGondola());
  out.Save("vehicles/balloon_ropes", BalloonRopes());
  out.Save("vehicles/balloon_propeller", Propeller());
  out.Save("vehicles/coach_body", CoachBody());
  out.Save("vehicles/coach_wheel", CoachWheel());
  out.Save("vehicles/coach_shafts", CoachShafts());
  // Icons are stored under the item's id, which is not always the vehicle's: this one is "boat",
  // while the vehicle is "rowboat".
  out.Save("materials/boat", RowboatIcon());
  out.Save("materials/sailboat", SailboatIcon());
  out.Save("materials/paddle_steamer", SteamerIcon());
  out.Save("materials/minecart", CartIcon(0));
  out.Save("materials/cargo_cart", CartIcon(1));
  out.Save("materials/drill_cart", CartIcon(2));
  Carts(out);
  Boats(out);
  Balloon(out);
  Coach(out);
}

}  // namespace authoring
