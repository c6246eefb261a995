// The creatures of the first biomes and their files: animals by day,
// hostiles at night, a flyer of each kind, a swimmer, insects on flowers,
// the bandits, the city guards and the ogres, and the villagers. Animal
// bodies are drawn here; humanoids use the figure parts. Ids steer clear
// of the words the game classifies creatures by ("giant" holds "ant").

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "creature_files.h"
#include "models/builtin_models.h"

namespace authoring {

namespace {

using namespace game;

// --- Four-legged bodies. Palette: 1 fur, 2 fur shade, 3 belly, 4 nose and
// hooves, 5 eyes, 6 teeth or horn, 7 tongue or accent, 8 armour, 9 armour
// shade.

struct Beast {
  // The order of the fields is the order of palette slots 1 to 7, and the tables fill them by
  // position, so moving one recolours the animals.
  uint32_t fur, shade, belly, nose, eyes, teeth, accent;
  // Strength of the glow of the eyes, 0 for none. It goes into the emissive entry of slot 5 in
  // Start.
  uint8_t eyeGlow;
};

// Creates an empty grid with the shared nine-slot palette. The last two slots default to steel
// greys, and the camel and the horse pass leather browns there for straps and saddles.
VoxelModel Start(int32_t x, int32_t y, int32_t z, const Beast& b, uint32_t armour = 0x8A8E96,
                 uint32_t armourShade = 0x5A5E66) {
  VoxelModel m = New(x, y, z, {b.fur, b.shade, b.belly, b.nose, b.eyes, b.teeth, b.accent, armour, armourShade});
  m.emissive[5] = b.eyeGlow;
  return m;
}

// The lengths are free, but a few details are of fixed size and counted from the far ends. The
// front is at high z, where the head is attached. Layer 0 stays empty, so that a body placed one
// voxel below the top of the legs rests exactly on them.
VoxelModel WolfBody(const Beast& b, int32_t w, int32_t h, int32_t d) {
  VoxelModel m = Start(w, h, d, b);
  FillChamferedBox(m, 0, 1, 0, w - 1, h - 1, d - 1, 1);
  ClearLayerRim(m, 0, h - 1, 0, w - 1, d - 1);
  RecolourBox(m, 0, 1, 0, w - 1, 1, d - 1, 3);
  // A dotted line of shade along the spine, on every second slice: for a depth of 14 that is z =
  // 1, 3 and so on up to 11.
  for (int32_t z = 1; z < d - 1; z += 2) RecolourTopVoxel(m, w / 2, z, 2);
  // This comes after the rim of the top layer was cleared, so the collar stays full right up to
  // the front, and it covers the end of the dotted spine.
  FillBox(m, 1, h - 2, d - 4, w - 2, h - 1, d - 1, 1);  // the ruff
  RecolourBox(m, 1, h - 1, d - 4, w - 2, h - 1, d - 1, 2);
  return m;
}

// The skull takes the back of the grid and a snout of fixed size, 3 high and 4 long, takes the
// front. Eyes, teeth and nose are set after the fills because they replace fur voxels.
VoxelModel WolfHead(const Beast& b, int32_t w, int32_t h, int32_t d) {
  VoxelModel m = Start(w, h, d, b);
  FillChamferedBox(m, 0, 1, 0, w - 1, h - 3, d - 4, 1);
  FillBox(m, 1, 1, d - 4, w - 2, 3, d - 1, 1);  // the snout
  RecolourBox(m, 1, 1, d - 4, w - 2, 1, d - 1, 3);
  // The nose is two voxels wide and centred when w is even. The wolf's head is 6 wide, so it
  // covers x = 2 and 3. Heads are one narrower than their bodies, so an odd body width gives a
  // centred nose.
  FillBox(m, w / 2 - 1, 3, d - 1, w / 2, 3, d - 1, 4);
  m.Set(1, h - 4, d - 4, 5);
  m.Set(w - 2, h - 4, d - 4, 5);
  m.Set(1, 1, d - 1, 6);
  m.Set(w - 2, 1, d - 1, 6);
  // The skull stops at layer h - 3, which leaves the two top layers of the grid for the ears.
  FillBox(m, 0, h - 2, 1, 1, h - 1, 2, 2);  // ears
  FillBox(m, w - 2, h - 2, 1, w - 1, h - 1, 2, 2);
  return m;
}

// The bottom layer is the hoof or paw and the top layer is shaded where the leg meets the body.
// One such model serves all four feet of an animal.
VoxelModel Leg(const Beast& b, int32_t w, int32_t h, int32_t d) {
  VoxelModel m = Start(w, h, d, b);
  FillBox(m, 0, 0, 0, w - 1, h - 1, d - 1, 1);
  RecolourBox(m, 0, 0, 0, w - 1, 0, d - 1, 4);
  RecolourBox(m, 0, h - 1, 0, w - 1, h - 1, d - 1, 2);
  return m;
}

// The rig holds the tail by its high z end, so z = 0 is the free tip and the tuft covers the last
// two voxels. The camel's and the horse's tails are just 2 deep, so there the whole tail takes the
// belly colour.
VoxelModel Tail(const Beast& b, int32_t w, int32_t h, int32_t d, bool tuft) {
  VoxelModel m = Start(w, h, d, b);
  FillBox(m, 0, 0, 0, w - 1, h - 1, d - 1, 1);
  if (tuft) RecolourBox(m, 0, 0, 0, w - 1, h - 1, 1, 3);
  return m;
}

// The two variants share body and hump and differ in what is laid over them. The grid is 13 high:
// the body fills layers 0 to 7 and the dome of the hump ends in layer 12.
VoxelModel CamelBody(const Beast& b, bool armoured) {
  VoxelModel m = Start(9, 13, 16, b, 0x8A8E96, 0x6A4222);
  FillChamferedBox(m, 0, 0, 0, 8, 7, 15, 1);
  ClearLayerRim(m, 0, 7, 0, 8, 15);
  FillDome(m, 1, 7, 4, 7, 12, 11, 1);  // the hump
  RecolourBox(m, 0, 0, 0, 8, 0, 15, 3);
  if (armoured) {
    // Fill, clear and fill again leave a plate one voxel thick on each flank, at x = 0 and x = 8,
    // joined by a floor in layer 3. The clearing also empties the body inside layers 4 to 6, which
    // the plates and the layers above hide.
    FillBox(m, 0, 3, 3, 8, 6, 12, 8);  // barding
    ClearBox(m, 1, 3, 3, 7, 6, 12);
    FillBox(m, 1, 3, 3, 7, 3, 12, 8);
    // A leather band around the plates, in slot 9, which this body sets to brown instead of the
    // default grey.
    RecolourBox(m, 0, 5, 3, 8, 5, 12, 9);
    FillBox(m, 2, 12, 6, 6, 12, 9, 9);  // a saddle on the hump
  } else {
    FillBox(m, 2, 12, 6, 6, 12, 9, 7);  // a blanket
  }
  return m;
}

// Neck and head are a single model, saved as the "head" part, so they move as one piece.
VoxelModel CamelNeck(const Beast& b, bool armoured) {
  VoxelModel m = Start(5, 13, 9, b);
  FillBox(m, 1, 0, 0, 3, 9, 3, 1);
  FillChamferedBox(m, 0, 9, 1, 4, 12, 8, 1);
  FillBox(m, 1, 9, 6, 3, 10, 8, 3);
  m.Set(0, 11, 5, 5);
  m.Set(4, 11, 5, 5);
  m.Set(2, 10, 8, 4);
  m.Set(0, 12, 2, 2);
  m.Set(4, 12, 2, 2);
  // The plate covers the top layer from z = 2 to 6 and replaces the two ear voxels set just
  // before, so it has to come last.
  if (armoured) FillBox(m, 0, 12, 2, 4, 12, 6, 8);
  return m;
}

// The draught horse of the coaches: a long barrel of a body with a saddle
// pad, and a long neck that carries the head forward.
VoxelModel HorseBody(const Beast& b) {
  // Slots 8 and 9 hold leather here, not steel. The grid has one layer more than the barrel of the
  // body, and the pad lies in that layer.
  VoxelModel m = Start(8, 9, 18, b, 0x6A4222, 0x3A2412);
  FillChamferedBox(m, 0, 0, 0, 7, 7, 17, 1);
  ClearLayerRim(m, 0, 7, 0, 7, 17);
  RecolourBox(m, 0, 0, 0, 7, 0, 17, 3);
  FillBox(m, 1, 8, 7, 6, 8, 11, 8);     // the pad under the harness
  // The two straps run at z = 6 and z = 12, just before and behind the pad, which spans 7 to 11.
  RecolourBox(m, 0, 5, 6, 7, 5, 6, 9);  // the harness strap
  RecolourBox(m, 0, 5, 12, 7, 5, 12, 9);
  return m;
}

// As with the camel, neck and head are one model. Its height of 14 matters to the rig, which would
// put the pivot at a third of it.
VoxelModel HorseNeck(const Beast& b) {
  VoxelModel m = Start(5, 14, 10, b);
  FillBox(m, 1, 0, 0, 3, 9, 4, 1);
  FillChamferedBox(m, 0, 9, 1, 4, 13, 9, 1);
  FillBox(m, 1, 9, 7, 3, 10, 9, 3);  // the muzzle
  // One voxel wide along the middle. The head starts at z = 1, so above the neck the mane stands
  // out behind it by one voxel.
  FillBox(m, 2, 4, 0, 2, 13, 1, 2);  // the mane
  m.Set(0, 12, 5, 5);
  m.Set(4, 12, 5, 5);
  m.Set(2, 10, 9, 4);
  m.Set(1, 13, 2, 2);  // ears
  m.Set(3, 13, 2, 2);
  return m;
}

// The ellipsoid is laid out over eight layers while the grid has six, so the widest part lies near
// the top and the back is flat and broad.
VoxelModel BasiliskBody(const Beast& b) {
  VoxelModel m = Start(9, 6, 16, b);
  FillEllipsoid(m, 0, 0, 0, 8, 7, 15, 1);
  ClearBox(m, 0, 6, 0, 8, 7, 15);
  RecolourBox(m, 0, 0, 0, 8, 1, 15, 3);
  // Bands of shade at z = 1, 4, 7, 10 and 13, from layer 3 up, which leaves the pale belly below
  // untouched.
  for (int32_t z = 1; z < 15; z += 3) RecolourBox(m, 0, 3, z, 8, 5, z, 2);
  // Spines along the middle of the top layer at even z from 2 to 12. They come after the bands and
  // replace them where they meet, at z = 4 and 10.
  for (int32_t z = 2; z < 14; z += 2) m.Set(4, 5, z, 7);  // the spines
  return m;
}

// The skull leaves a column free on each side, x = 0 and x = 8, for the frills, which rise one
// layer above it.
VoxelModel BasiliskHead(const Beast& b) {
  VoxelModel m = Start(9, 6, 9, b);
  FillChamferedBox(m, 1, 0, 0, 7, 4, 8, 1);
  RecolourBox(m, 1, 0, 0, 7, 0, 8, 3);
  m.Set(2, 3, 7, 5);
  m.Set(6, 3, 7, 5);
  FillBox(m, 0, 2, 0, 0, 5, 2, 7);  // frills
  FillBox(m, 8, 2, 0, 8, 5, 2, 7);
  // A row of three teeth on the front face; the nose colour then replaces the middle one, so two
  // remain.
  FillBox(m, 3, 1, 8, 5, 1, 8, 6);
  m.Set(4, 1, 8, 4);
  return m;
}

VoxelModel LizardTail(const Beast& b) {
  VoxelModel m = Start(3, 3, 14, b);
  // Every third slice, starting with z = 0, is a ring in the shade colour.
  for (int32_t z = 0; z < 14; ++z) {
    const int32_t r = z > 9 ? 0 : 1;
    FillBox(m, 1 - r, 1 - r, z, 1 + r, 1 + r, z, z % 3 == 0 ? 2 : 1);
  }
  return m;
}

// --- Small flyers and the swimmer.

VoxelModel BirdBody(uint32_t main, uint32_t shade, uint32_t belly, int32_t w, int32_t h, int32_t d) {
  // Flyers have a palette of their own: belly is slot 3 as for the beasts, but slots 4 and 5 mean
  // something else, so the slot numbers can't be carried over between the two families.
  VoxelModel m = New(w, h, d, {main, shade, belly, 0xE8A030, 0x141414});
  FillEllipsoid(m, 0, 0, 0, w - 1, h - 1, d - 1, 1);
  RecolourBox(m, 0, 0, 0, w - 1, 1, d - 1, 3);
  return m;
}

// The ears flag chooses between a bat's head and a bird's. It adds two layers to the grid for the
// ears and decides which slot the eyes use: glowing slot 4 for a bat, dark slot 2 for a bird.
VoxelModel BirdHead(uint32_t main, uint32_t beak, bool ears) {
  VoxelModel m = New(4, ears ? 6 : 4, 6, {main, 0x141414, beak, 0xE83A2E});
  m.emissive[4] = ears ? 180 : 0;
  FillChamferedBox(m, 0, 0, 0, 3, 3, 3, 1);
  if (ears) {
    FillBox(m, 0, 4, 1, 0, 5, 1, 1);
    FillBox(m, 3, 4, 1, 3, 5, 1, 1);
    m.Set(0, 2, 3, 4);
    m.Set(3, 2, 3, 4);
    // The beak colour is used for both kinds: here as two fang voxels, for a bird as a block two
    // wide and two long.
    m.Set(1, 0, 4, 3);
    m.Set(2, 0, 4, 3);
  } else {
    m.Set(0, 2, 3, 2);
    m.Set(3, 2, 3, 2);
    FillBox(m, 1, 1, 4, 2, 1, 5, 3);
  }
  return m;
}

// Draws a wing one voxel thick, column by column, with x running along its length. A bird's wing
// narrows evenly and a bat's has notches. Called with a width of 4 it also serves as the tail of a
// bird.
VoxelModel BirdWing(uint32_t main, uint32_t tip, int32_t w, int32_t d, bool membrane) {
  VoxelModel m = New(w, 1, d, {main, tip, 0x2A2420});
  for (int32_t x = 0; x < w; ++x) {
    // A bird's wing loses one voxel of depth for every three columns: with w = 10 and d = 6 the
    // depths go from 6 to 3. For a bat every third column is also cut by 2, so w = 9 and d = 7
    // gives 7, 7, 5, 7, 6, 4, 6, 6, 3.
    const int32_t depth = membrane ? d - (x % 3 == 2 ? 2 : 0) - x / 4 : d - x / 3;
    // The end is held at 1 or more, so each column is at least two voxels deep however long the
    // wing gets. Columns past two thirds of the length take the tip colour, x = 7 to 9 for a width
    // of 10.
    FillBox(m, x, 0, 0, x, 0, std::max(depth - 1, 1), x > w * 2 / 3 ? 2 : 1);
  }
  // A straight strut along the last row in the third colour. It runs the full width, also across
  // the columns that were cut short.
  if (membrane) FillBox(m, 0, 0, d - 1, w - 1, 0, d - 1, 3);
  return m;
}

// The size is fixed at 3 by 6 by 12 and the fish rigs have offsets worked out from it, so a change
// here needs new numbers there. Larger fish are made with a larger voxel size.
VoxelModel FishBody(uint32_t main, uint32_t belly, uint32_t spots) {
  VoxelModel m = New(3, 6, 12, {main, belly, spots, 0x141414, 0xF0F0F0});
  FillEllipsoid(m, 0, 0, 0, 2, 5, 11, 1);
  RecolourBox(m, 0, 0, 0, 2, 1, 11, 2);
  // Spots on both flanks at z = 2, 5 and 8, which stops short of the eye.
  for (int32_t z = 2; z < 10; z += 3) {
    m.Set(0, 3, z, 3);
    m.Set(2, 3, z, 3);
  }
  // The eye is two voxels on each side: a white one and, in front of it, a dark one.
  m.Set(0, 3, 9, 5);
  m.Set(2, 3, 9, 5);
  m.Set(0, 3, 10, 4);
  m.Set(2, 3, 10, 4);
  return m;
}

// A root four high at z = 2 and 3, where it joins the body, and two lobes behind it. The gap
// between the lobes, layers 2 and 3, makes the fork.
VoxelModel FishTail(uint32_t fin) {
  VoxelModel m = New(1, 6, 4, {fin});
  FillBox(m, 0, 1, 2, 0, 4, 3, 1);
  FillBox(m, 0, 0, 0, 0, 1, 1, 1);
  FillBox(m, 0, 4, 0, 0, 5, 1, 1);
  return m;
}

VoxelModel Fin(uint32_t fin) {
  VoxelModel m = New(3, 1, 3, {fin});
  FillBox(m, 0, 0, 0, 2, 0, 1, 1);
  m.Set(0, 0, 2, 1);
  return m;
}

// --- A spider: thorax, head with glowing eyes, abdomen, six legs.

// Colours: shell, shell shade, eyes, markings, fangs.
struct Shell {
  // The defaults are the look of the common spider, and the other crawlers pass their own five
  // colours. The order is that of the palette slots 1 to 5.
  uint32_t shell = 0x2A2420, shade = 0x4A3A30, eyes = 0xE83A2E, marks = 0x8A2A20, fangs = 0x1A1410;
};

// The kind selects the piece: 0 thorax, 1 head, 2 abdomen, and anything else the leg. All four
// share one palette, so a crawler's look is changed in one place.
VoxelModel SpiderPart(int kind, const Shell& look = Shell{}) {
  VoxelModel m;
  // A named list keeps its array of colours alive until the function returns, so each branch can
  // use it.
  const std::initializer_list<uint32_t> colours = {look.shell, look.shade, look.eyes, look.marks, look.fangs};
  if (kind == 0) {
    m = New(6, 4, 6, colours);
    FillChamferedBox(m, 0, 0, 0, 5, 3, 5, 1);
    RecolourBox(m, 0, 3, 0, 5, 3, 5, 2);
  } else if (kind == 1) {
    m = New(5, 4, 4, colours);
    // Slot 3 holds the eyes here, unlike slot 5 in the beasts.
    m.emissive[3] = 220;
    FillChamferedBox(m, 0, 0, 0, 4, 3, 3, 1);
    // Four eyes on the front face: an inner pair in layer 2 and an outer pair one layer higher.
    for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {0, 3}, {4, 3}}) m.Set(x, y, 3, 3);
    FillBox(m, 1, 0, 3, 1, 0, 3, 5);
    FillBox(m, 3, 0, 3, 3, 0, 3, 5);
  } else if (kind == 2) {
    m = New(8, 7, 9, colours);
    FillEllipsoid(m, 0, 0, 0, 7, 6, 8, 1);
    for (int32_t z = 1; z < 8; z += 3) RecolourTopVoxel(m, 4, z, 4);
    RecolourTopVoxel(m, 3, 5, 4);
  } else {
    m = New(8, 5, 1, colours);
    for (int32_t x = 0; x < 8; ++x) {
      // The leg rises to a knee and then drops one layer per voxel. For x = 0 to 7 the heights are
      // 3, 3, 4, 4, 3, 2, 1, 0, so the foot ends in the bottom layer. The last two voxels take the
      // shade colour.
      const int32_t y = x < 3 ? 3 + x / 2 : 4 - (x - 3);
      m.Set(x, std::max(y, 0), 0, x > 5 ? 2 : 1);
      if (x == 3) m.Set(x, 4, 0, 1);
    }
  }
  return m;
}

// --- The creature files.

// The rig of a four-legged body: legs at the corners, the head at the
// front top, the tail at the back.
std::vector<PartSpec> QuadrupedRig(const std::string& folder, const VoxelModel& body, const VoxelModel& head,
                                   const VoxelModel& leg, const VoxelModel* tail, const std::string& legName,
                                   float headRise, float legInset) {
  // Offsets and pivots are counted in voxels and taken from the sizes of the models, so a body of
  // any size gets fitting joints. The origin is on the ground under the middle of the body, with
  // the front at positive z.
  const float w = static_cast<float>(body.d0), d = static_cast<float>(body.d2);
  const float lh = static_cast<float>(leg.d1);
  // The body is set one voxel lower than the top of the legs so that no gap shows. A wolf's legs
  // are 6 high and its body starts at 5; as its lowest layer is empty, the belly lies at 6.
  const float bodyY = lh - 1;
  std::vector<PartSpec> rig;
  // Callers rely on the order of the parts: body at index 0, head at index 1 and the tail, if
  // there is one, last. Some replace model names or pivots by those positions afterwards.
  rig.push_back({"body", folder + "/body", {0, bodyY, 0}, false, true, {w / 2, 0, d / 2}});
  // The joint lies one voxel inside the front of the body and one voxel into the head, so the two
  // overlap. By default the pivot is a third of the way up the head.
  rig.push_back({"head",
                 folder + "/head",
                 {0, bodyY + headRise, d / 2 - 1},
                 false,
                 true,
                 {static_cast<float>(head.d0) / 2, static_cast<float>(head.d1) / 3, 1}});
  // The inset moves the legs in from the flanks. A camel 9 wide with an inset of 1.5 has legs
  // centred at 3, and being 3 wide they end at 4.5, flush with the side. A smaller inset makes the
  // legs stick out.
  const float lx = w / 2 - legInset, lz = d / 2 - legInset - 1;
  // The pivot is at the top of the leg and the part is placed at the same height, so the leg
  // swings from the hip while its foot rests at 0.
  const float lp[3] = {static_cast<float>(leg.d0) / 2, lh, static_cast<float>(leg.d2) / 2};
  // An empty name means the leg saved in the animal's own folder. The built-in animals pass a name
  // because their models are stored under another pattern.
  const std::string legModel = legName.empty() ? folder + "/leg" : legName;
  rig.push_back({"foot_r", legModel, {-lx, lh, lz}, false, true, {lp[0], lp[1], lp[2]}});
  rig.push_back({"foot_l", legModel, {lx, lh, lz}, false, true, {lp[0], lp[1], lp[2]}});
  rig.push_back({"foot_back_r", legModel, {-lx, lh, -lz}, false, true, {lp[0], lp[1], lp[2]}});
  rig.push_back({"foot_back_l", legModel, {lx, lh, -lz}, false, true, {lp[0], lp[1], lp[2]}});
  // A null tail leaves the part out. Otherwise the tail is held at its front end, at half its
  // height, and placed at the back of the body.
  if (tail) {
    rig.push_back({"tail",
                   folder + "/tail",
                   {0, bodyY + static_cast<float>(body.d1) - 3, -d / 2},
                   false,
                   true,
                   {static_cast<float>(tail->d0) / 2, static_cast<float>(tail->d1) / 2, static_cast<float>(tail->d2)}});
  }
  return rig;
}

// Each animal follows the same steps: draw the pieces, save them under its folder, build the rig
// from the same models, fill the Creature and write it. The saved names body, head, leg and tail
// must match those the rig uses.
void Quadrupeds(Output& out) {
  const Beast grey{0x8A8A8E, 0x5A5A60, 0xC8C8C0, 0x1A1A1A, 0xE8C040, 0xF0F0F0, 0xC04050, 0};
  const Beast dire{0x3A3A44, 0x24242C, 0x6A6A70, 0x0E0E10, 0xFF3020, 0xF0F0F0, 0xC04050, 200};
  const Beast sand{0xD8B070, 0xB08848, 0xE8D0A0, 0x4A3A2A, 0x1A1A1A, 0xE8E0D0, 0xB03A2E, 0};
  const Beast lizard{0xD8B870, 0x9A7A40, 0xE8E0B8, 0x3A2A1A, 0xFF3020, 0xF0F0E0, 0xC0602A, 220};

  // Wolves: grey in the forests and the taiga, the dire wolf of the snow at night.
  struct WolfDef {
    const char* folder;
    Beast look;
    int32_t w, h, d;
  };
  for (const WolfDef& wd : {WolfDef{"mobs/wolf", grey, 7, 7, 14}, WolfDef{"mobs/dire_wolf", dire, 9, 9, 17}}) {
    const VoxelModel body = WolfBody(wd.look, wd.w, wd.h, wd.d);
    // The head is derived from the body: one voxel narrower and half as deep plus one. The wolf's
    // body of 7 by 7 by 14 gets a head of 6 by 7 by 8, and the dire wolf's 9 by 9 by 17 one of 8
    // by 9 by 9.
    const VoxelModel head = WolfHead(wd.look, wd.w - 1, wd.h, wd.d / 2 + 1);
    const VoxelModel leg = Leg(wd.look, wd.w > 7 ? 3 : 2, wd.h - 1, wd.w > 7 ? 3 : 2);
    const VoxelModel tail = Tail(wd.look, 2, 2, wd.d / 2, true);
    const std::string folder = wd.folder;
    out.Save(folder + "/body", body);
    out.Save(folder + "/head", head);
    out.Save(folder + "/leg", leg);
    out.Save(folder + "/tail", tail);
    Creature c;
    // The head's rise follows the height of the body, 4 for the wolf and 6 for the dire wolf.
    c.parts = QuadrupedRig(folder, body, head, leg, &tail, "", static_cast<float>(wd.h) - 3, 1.5f);
    if (folder == "mobs/wolf") {
      c.id = "wolf";
      c.name = "Lobo";
      c.description = "Caza en manada por los bosques; si lo alimentas con carne, te seguirá.";
      c.speed = 5.5f;
      c.width = 0.7f;
      c.height = 0.9f;
      c.temper = "defensive";
      c.health = 28;
      c.damage = 5;
      c.level = 3;
      c.loot = {{"raw_meat", 1, 2, 0.8}, {"raw_hide", 1, 1, 0.5}};
      c.tags = {"beast"};
      // The numbers are count, group and the hours from and to, followed by the biomes and then
      // the cave strata. An empty list is left out of the file.
      c.spawn = {2, 3, 0, 24, {"forest", "pine_taiga", "mountains", "autumn_grove"}, {}};
      c.extra = Obj({{"tame", Obj({{"food", Str("raw_meat")}, {"bites", Num(3)}})}});
    } else {
      c.id = "dire_wolf";
      c.name = "Lobo terrible";
      c.description = "Más grande que un lobo y de ojos rojos; baja de las nieves de noche.";
      c.voxelSize = 0.08f;
      c.speed = 6;
      c.width = 0.9f;
      c.height = 1.1f;
      c.temper = "hostile";
      c.health = 60;
      c.armor = 2;
      c.damage = 9;
      c.level = 8;
      c.loot = {{"raw_meat", 1, 3, 0.9}, {"leather", 1, 2, 0.6}};
      c.tags = {"beast"};
      // The first hour is greater than the second because the span runs over midnight, from 20 to
      // 5. The pair is written as it stands.
      c.spawn = {2, 2, 20, 5, {"snowy", "pine_taiga", "mountains"}, {}};
    }
    WriteCreature(out, "mobs", c);
  }

  // Camels of the desert, and the armoured camel of the caravans.
  for (bool armoured : {false, true}) {
    // Both camels save their own copies of the models, so each folder is complete and the leg and
    // tail are stored twice.
    const std::string folder = armoured ? "mobs/armored_camel" : "mobs/camel";
    const VoxelModel body = CamelBody(sand, armoured);
    const VoxelModel neck = CamelNeck(sand, armoured);
    const VoxelModel leg = Leg(sand, 3, 12, 3);
    const VoxelModel tail = Tail(sand, 1, 5, 2, true);
    out.Save(folder + "/body", body);
    out.Save(folder + "/head", neck);
    out.Save(folder + "/leg", leg);
    out.Save(folder + "/tail", tail);
    Creature c;
    c.parts = QuadrupedRig(folder, body, neck, leg, &tail, "", 4, 1.5f);
    // The rig would put the pivot at a third of the height, 13 / 3 or about 4.3, which is halfway
    // up the neck. Index 1 is the head part.
    c.parts[1].pivot[1] = 1;  // the neck swings from its base
    c.voxelSize = 0.09f;
    c.width = 1.1f;
    c.height = 2.0f;
    c.tags = {"beast"};
    // Shared by both camels; the armoured one appends its iron to this list further down, so this
    // assignment has to come first.
    c.loot = {{"raw_meat", 1, 3, 0.8}, {"leather", 1, 2, 0.7}};
    if (!armoured) {
      c.id = "camel";
      c.name = "Camello";
      c.description = "Cruza el desierto sin agua. Con trigo se deja montar.";
      c.speed = 3.5f;
      c.health = 40;
      c.damage = 2;
      c.level = 2;
      c.spawn = {2, 2, 6, 19, {"desert", "savanna"}, {}};
      // WriteCreature moves the tame block ahead of the tags. The mount block inside it is what
      // sets a rideable animal apart from one that just follows, like the wolf.
      c.extra = Obj({{"tame", Obj({{"food", Str("wheat")},
                                   {"bites", Num(4)},
                                   {"mount", Obj({{"speed", Num(1.6)}, {"jump", Num(1.1)}, {"seat", Num(1.6)}})}})}});
    } else {
      c.id = "armored_camel";
      c.name = "Camello acorazado";
      c.description = "El camello de las caravanas, con barda de hierro; cocea a quien se acerca.";
      c.temper = "defensive";
      c.speed = 3;
      c.health = 80;
      c.armor = 6;
      c.damage = 7;
      c.level = 10;
      c.loot.push_back({"iron_ingot", 1, 2, 0.4});
      c.spawn = {1, 1, 6, 19, {"desert"}, {}};
    }
    WriteCreature(out, "mobs", c);
  }

  // The horses of the plains, which pull the coaches between the posts.
  {
    const Beast bay{0x8A5A32, 0x5A3A1E, 0xB08860, 0x2A1E16, 0x1A1A1A, 0xE8E0D0, 0x3A2A1A, 0};
    const std::string folder = "mobs/horse";
    const VoxelModel body = HorseBody(bay), neck = HorseNeck(bay), leg = Leg(bay, 3, 12, 3),
                     tail = Tail(bay, 2, 7, 2, true);
    out.Save(folder + "/body", body);
    out.Save(folder + "/head", neck);
    out.Save(folder + "/leg", leg);
    out.Save(folder + "/tail", tail);
    Creature c;
    c.parts = QuadrupedRig(folder, body, neck, leg, &tail, "", 5, 1.5f);
    // A third of this neck's height would be 14 / 3, about 4.7. Changing the order of the parts in
    // QuadrupedRig would break this index.
    c.parts[1].pivot[1] = 1;  // the neck swings from its base
    c.id = "horse";
    c.name = "Caballo";
    c.description = "Pace en las llanuras y tira de las diligencias. Con trigo se deja montar.";
    c.voxelSize = 0.09f;
    c.speed = 5.0f;
    c.width = 0.9f;
    c.height = 1.9f;
    c.health = 35;
    c.damage = 3;
    c.level = 2;
    c.tags = {"beast"};
    c.loot = {{"leather", 1, 2, 0.7}, {"raw_meat", 1, 2, 0.6}};
    c.spawn = {2, 2, 6, 19, {"plains", "savanna", "windy_steppe"}, {}};
    c.extra = Obj({{"tame", Obj({{"food", Str("wheat")},
                                 {"bites", Num(3)},
                                 {"mount", Obj({{"speed", Num(1.8)}, {"jump", Num(1.2)}, {"seat", Num(1.5)}})}})}});
    WriteCreature(out, "mobs", c);
  }

  // The sand basilisk: a lizard of the desert nights with burning eyes.
  {
    const std::string folder = "mobs/sand_basilisk";
    const VoxelModel body = BasiliskBody(lizard), head = BasiliskHead(lizard), leg = Leg(lizard, 3, 4, 3),
                     tail = LizardTail(lizard);
    out.Save(folder + "/body", body);
    out.Save(folder + "/head", head);
    out.Save(folder + "/leg", leg);
    out.Save(folder + "/tail", tail);
    Creature c;
    // The small inset splays the legs: they are centred at 4 and 3 wide, so they reach 5.5, one
    // voxel beyond the flank at 4.5. The head is low enough for the default pivot of 6 / 3 = 2.
    c.parts = QuadrupedRig(folder, body, head, leg, &tail, "", 2, 0.5f);
    c.id = "sand_basilisk";
    c.name = "Basilisco de arena";
    c.description = "Se entierra en las dunas y sale de noche; su mirada quema.";
    c.voxelSize = 0.08f;
    c.speed = 4.5f;
    c.width = 0.9f;
    c.height = 0.6f;
    c.temper = "hostile";
    c.health = 45;
    c.armor = 3;
    c.damage = 8;
    c.level = 6;
    c.loot = {{"leather", 1, 2, 0.7}, {"raw_meat", 1, 1, 0.5}};
    c.tags = {"beast"};
    c.spawn = {2, 1, 19, 6, {"desert", "clay_canyon"}, {}};
    WriteCreature(out, "mobs", c);
  }

  // The built-in farm animals of the plains and the woods.
  {
    // These models are part of the game and are not saved here. They are loaded just for their
    // sizes, from which the rig works out its joints.
    const VoxelModel body = [] {
      VoxelModel m;
      FindBuiltinModel("animals/sheep_body", m);
      return m;
    }();
    VoxelModel head, leg;
    FindBuiltinModel("animals/sheep_head", head);
    FindBuiltinModel("animals/sheep_leg", leg);
    Creature c;
    c.parts = QuadrupedRig("animals/sheep", body, head, leg, nullptr, "animals/sheep_leg", 5, 1.5f);
    // The rig has named the models "animals/sheep/body" and "animals/sheep/head", while the
    // built-in ones have an underscore, so both names are replaced. The leg's name was passed in,
    // and without a tail there is nothing more to fix.
    c.parts[0].model = "animals/sheep_body";
    c.parts[1].model = "animals/sheep_head";
    c.id = "sheep";
    c.name = "Oveja";
    c.description = "Pasta en los prados. Da lana y carne.";
    c.speed = 2.2f;
    c.width = 0.8f;
    c.health = 16;
    c.damage = 1;
    c.loot = {{"wool", 1, 2, 1}, {"raw_meat", 1, 1, 0.6}};
    c.spawn = {3, 3, 5, 20, {"plains", "flower_meadow", "windy_steppe", "mountains"}, {}};
    WriteCreature(out, "mobs", c);

    VoxelModel boarBody, boarHead, boarFoot, boarTail;
    FindBuiltinModel("mobs/boar_body", boarBody);
    FindBuiltinModel("mobs/boar_head", boarHead);
    FindBuiltinModel("mobs/boar_foot", boarFoot);
    FindBuiltinModel("mobs/boar_tail", boarTail);
    Creature b;
    b.parts = QuadrupedRig("mobs/boar", boarBody, boarHead, boarFoot, &boarTail, "mobs/boar_foot", 3, 1.5f);
    b.parts[0].model = "mobs/boar_body";
    b.parts[1].model = "mobs/boar_head";
    // The tail is the last part because a tail model was passed; without one this would rename a
    // leg.
    b.parts.back().model = "mobs/boar_tail";
    b.id = "boar";
    b.name = "Jabalí";
    b.description = "Hoza en los bosques; embiste si se le molesta.";
    b.speed = 4;
    b.width = 0.8f;
    b.height = 0.8f;
    b.temper = "defensive";
    b.health = 30;
    b.armor = 1;
    b.damage = 5;
    b.level = 2;
    b.loot = {{"raw_meat", 1, 3, 1}, {"raw_hide", 1, 1, 0.5}};
    b.tags = {"beast"};
    b.spawn = {2, 2, 0, 24, {"forest", "autumn_grove", "swamp", "jungle"}, {}};
    WriteCreature(out, "mobs", b);
  }
}

// Appends the parts of a legless body that stands on the ground. An empty head or tail name leaves
// that part out, and then the matching head model is not read, which is why the slime can pass its
// body twice.
void HopperRig(Creature& c, const std::string& body, const std::string& head, const std::string& tail,
               const VoxelModel& bodyModel, const VoxelModel& headModel) {
  const float bd = static_cast<float>(bodyModel.d2);
  c.parts.push_back({"body", body, {0, 0, 0}, false, true, {static_cast<float>(bodyModel.d0) / 2, 0, bd / 2}});
  if (!head.empty()) {
    c.parts.push_back({"head",
                       head,
                       {0, static_cast<float>(bodyModel.d1) - 1, bd / 2 - 1},
                       false,
                       true,
                       {static_cast<float>(headModel.d0) / 2, 0, 1}});
  }
  // The tail gives no pivot of its own and keeps the defaults of PartSpec.
  if (!tail.empty()) c.parts.push_back({"tail", tail, {0, 2, -bd / 2}, false});
}

// The small animals are mostly put together by hand with offsets in voxels. The order matters in
// one place: the cave bat uses the models that the flyer loop saves for the bat.
void SmallCreatures(Output& out) {
  // Bunnies and slimes hop.
  {
    VoxelModel body, head;
    FindBuiltinModel("animals/bunny_body", body);
    FindBuiltinModel("animals/bunny_head", head);
    Creature c;
    c.style = "hopper";
    c.voxelSize = 0.05f;
    HopperRig(c, "animals/bunny_body", "animals/bunny_head", "animals/bunny_tail", body, head);
    c.id = "bunny";
    c.name = "Conejo";
    c.description = "Salta entre la hierba y huye de todo.";
    c.speed = 4;
    c.width = 0.4f;
    c.height = 0.4f;
    c.health = 6;
    c.damage = 0;
    c.loot = {{"raw_meat", 1, 1, 0.7}};
    c.spawn = {3, 2, 5, 21, {"plains", "forest", "flower_meadow", "snowy"}, {}};
    WriteCreature(out, "mobs", c);
    VoxelModel slimeModel;
    FindBuiltinModel("mobs/slime", slimeModel);
    Creature s;
    s.style = "hopper";
    s.voxelSize = 0.07f;
    HopperRig(s, "mobs/slime", "", "", slimeModel, slimeModel);
    s.id = "slime";
    s.name = "Limo";
    s.description = "Una gota verde que salta de noche por las ciénagas.";
    s.speed = 2.5f;
    s.width = 0.8f;
    s.height = 0.7f;
    s.temper = "hostile";
    s.health = 22;
    s.damage = 4;
    s.level = 2;
    s.loot = {{"magic_dust", 1, 1, 0.3}};
    s.spawn = {3, 2, 20, 6, {"swamp", "plains", "forest", "jungle"}, {}};
    WriteCreature(out, "mobs", s);
  }

  // Flyers: the crow by day, the bat at night and in caves.
  struct FlyerDef {
    const char* id;
    const char* name;
    const char* description;
    uint32_t main, shade, belly, beak;
    bool bat;
  };
  const FlyerDef flyers[] = {
      {"crow", "Cuervo", "Vuela sobre los campos y se posa en los árboles.", 0x2A2A34, 0x1A1A22, 0x3A3A48, 0x3A3A3A,
       false},
      {"bat", "Murciélago", "Sale de las cuevas al anochecer.", 0x4A3A3A, 0x2A2024, 0x6A5A50, 0xE0A0A0, true},
  };
  for (const FlyerDef& f : flyers) {
    const std::string folder = std::string("mobs/") + f.id;
    // The same sizes are repeated in FlyerShape, and the cave bat below has offsets worked out
    // from the bat's, so the three places have to change together.
    const VoxelModel body = BirdBody(f.main, f.shade, f.belly, f.bat ? 4 : 5, f.bat ? 4 : 5, f.bat ? 5 : 9);
    const VoxelModel head = BirdHead(f.main, f.beak, f.bat);
    const VoxelModel wing = BirdWing(f.main, f.shade, f.bat ? 9 : 10, f.bat ? 7 : 6, f.bat);
    out.Save(folder + "/body", body);
    out.Save(folder + "/head", head);
    out.Save(folder + "/wing", wing);
    Creature c;
    c.style = "flyer";
    c.voxelSize = 0.05f;
    const float bw = static_cast<float>(body.d0), bd = static_cast<float>(body.d2);
    c.parts.push_back({"body", folder + "/body", {0, 0, 0}, false, true, {bw / 2, 0, bd / 2}});
    c.parts.push_back(
        {"head", folder + "/head", {0, static_cast<float>(body.d1) - 2, bd / 2 - 1}, false, true, {2, 0, 1}});
    // Both wings use one model and are placed on either side of the body, a voxel below its top.
    // For the crow, 5 by 5 by 9, that is 2.5 to the side, 4 up and 2.25 back.
    c.parts.push_back(
        {"wing_r", folder + "/wing", {-bw / 2, static_cast<float>(body.d1) - 1, -bd / 4}, false, true, {0, 0, 2}});
    c.parts.push_back(
        {"wing_l", folder + "/wing", {bw / 2, static_cast<float>(body.d1) - 1, -bd / 4}, true, true, {0, 0, 2}});
    // Birds get a tail made from a short wing; bats have none.
    if (!f.bat) {
      out.Save(folder + "/tail", BirdWing(f.main, f.shade, 4, 5, false));
      c.parts.push_back({"tail", folder + "/tail", {0, 2, -bd / 2}, false, true, {2, 0, 4}});
    }
    c.id = f.id;
    c.name = f.name;
    c.description = f.description;
    c.movementType = "air";
    c.speed = f.bat ? 5 : 6;
    c.width = 0.4f;
    c.height = 0.3f;
    c.flyMin = f.bat ? 1.5f : 3;
    c.flyMax = f.bat ? 6 : 14;
    c.health = f.bat ? 6 : 8;
    c.damage = f.bat ? 2 : 1;
    c.temper = f.bat ? "defensive" : "passive";
    c.loot = {{"feather", 1, 2, f.bat ? 0.0 : 0.8}};
    // Replaces the list above as a whole, so the bat drops hide and its file has no feather entry.
    if (f.bat) c.loot = {{"raw_hide", 1, 1, 0.3}};
    // The type is spelled out on both sides because a bare braced list can't be an operand of the
    // conditional operator.
    c.spawn = f.bat ? Spawn{3, 3, 19, 5, {"forest", "swamp", "mountains"}, {}}
                    : Spawn{2, 2, 6, 19, {"plains", "forest", "savanna", "autumn_grove"}, {}};
    c.extra = Obj({{"anim", Obj({{"flapRate", Num(f.bat ? 9 : 5)}, {"flapAngle", Num(f.bat ? 1.1 : 0.9)}})}});
    WriteCreature(out, "mobs", c);
  }
  // A bat of the caves: the same body, spawning underground.
  {
    Creature c;
    c.style = "flyer";
    c.voxelSize = 0.05f;
    // The numbers are those the flyer loop works out for a bat body of 4 by 4 by 5: half the width
    // is 2, half the depth 2.5, the head at 4 - 2 = 2 and the wings at 4 - 1 = 3 and -5 / 4 =
    // -1.25. A change to the bat's size has to be repeated here.
    c.parts.push_back({"body", "mobs/bat/body", {0, 0, 0}, false, true, {2, 0, 2.5f}});
    c.parts.push_back({"head", "mobs/bat/head", {0, 2, 1.5f}, false, true, {2, 0, 1}});
    c.parts.push_back({"wing_r", "mobs/bat/wing", {-2, 3, -1.25f}, false, true, {0, 0, 2}});
    c.parts.push_back({"wing_l", "mobs/bat/wing", {2, 3, -1.25f}, true, true, {0, 0, 2}});
    c.id = "cave_bat";
    c.name = "Murciélago de cueva";
    c.description = "Cuelga del techo de las cuevas y chilla al verte.";
    c.movementType = "air";
    c.speed = 5;
    c.width = 0.4f;
    c.height = 0.3f;
    c.flyMin = 1;
    c.flyMax = 4;
    c.temper = "defensive";
    c.health = 6;
    c.damage = 2;
    // The biome list is empty and the cave strata are filled instead, so the file has just a
    // "caves" list.
    c.spawn = {3, 3, 0, 24, {}, {"limestone", "fault", "geode"}};
    c.extra = Obj({{"anim", Obj({{"flapRate", Num(9)}, {"flapAngle", Num(1.1)}})}});
    WriteCreature(out, "mobs", c);
  }

  // The swimmer: trout in the rivers, lakes and coasts.
  {
    out.Save("mobs/trout/body", FishBody(0x7A8A6A, 0xE8D8C0, 0xC86A6A));
    out.Save("mobs/trout/tail", FishTail(0x5A6A4A));
    out.Save("mobs/trout/fin", Fin(0x5A6A4A));
    Creature c;
    c.style = "swim";
    c.voxelSize = 0.04f;
    // Offsets follow from the fixed body of 3 by 6 by 12: the pivot is at half the width and
    // depth, and the tail sits 6 behind the middle. No depths are set, so the file has none.
    c.parts.push_back({"body", "mobs/trout/body", {0, 0, 0}, false, true, {1.5f, 0, 6}});
    c.parts.push_back({"tail", "mobs/trout/tail", {0, 3, -6}, false, true, {0.5f, 3, 4}});
    c.parts.push_back({"wing_r", "mobs/trout/fin", {-1.5f, 1, 2}, false, true, {3, 0, 1}});
    c.parts.push_back({"wing_l", "mobs/trout/fin", {1.5f, 1, 2}, true, true, {3, 0, 1}});
    c.id = "trout";
    c.name = "Trucha";
    c.description = "Nada a contracorriente en ríos y lagos.";
    c.movementType = "water";
    c.speed = 3;
    c.width = 0.4f;
    c.height = 0.3f;
    c.health = 4;
    c.damage = 0;
    c.loot = {{"trout", 1, 1, 1}};
    c.spawn = {3, 3, 0, 24, {"river", "ocean", "swamp", "beach"}, {}};
    WriteCreature(out, "mobs", c);
  }

  // Insects: butterflies and bees on the flowers, fireflies at night,
  // ladybugs and ants on the ground, spiders in the dark.
  struct InsectDef {
    const char* id;
    const char* name;
    const char* description;
    const char* body;
    const char* wing;
    const char* behavior;
    float from, to;
    std::vector<std::string> biomes;
    uint8_t flyer;
  };
  const InsectDef flyingInsects[] = {
      {"butterfly",
       "Mariposa",
       "Revolotea de flor en flor.",
       "insects/butterfly_body",
       "insects/butterfly_wing",
       "flowers",
       7,
       19,
       {"plains", "flower_meadow", "forest", "jungle"},
       1},
      {"bee",
       "Abeja",
       "Liba las flores de los prados.",
       "insects/bee_body",
       "insects/bee_wing",
       "flowers",
       7,
       18,
       {"flower_meadow", "plains", "savanna"},
       1},
      {"firefly",
       "Luciérnaga",
       "Flota sobre las charcas en las noches templadas.",
       "insects/firefly_body",
       "insects/firefly_wing",
       "hover",
       20,
       4,
       {"swamp", "forest", "plains"},
       1},
  };
  // Body and wings are built-in models, so nothing is saved and the parts carry their names
  // directly. Just the body is loaded, since the height of the wings depends on it.
  for (const InsectDef& i : flyingInsects) {
    VoxelModel body;
    FindBuiltinModel(i.body, body);
    Creature c;
    c.style = "flyer";
    c.voxelSize = 0.025f;
    const float bd = static_cast<float>(body.d2);
    c.parts.push_back({"body", i.body, {0, 0, 0}, false, true, {static_cast<float>(body.d0) / 2, 0, bd / 2}});
    c.parts.push_back({"wing_r", i.wing, {-1, static_cast<float>(body.d1) - 1, 0}, false, true, {0, 0, 2}});
    c.parts.push_back({"wing_l", i.wing, {1, static_cast<float>(body.d1) - 1, 0}, true, true, {0, 0, 2}});
    c.id = i.id;
    c.name = i.name;
    c.description = i.description;
    c.movementType = "air";
    // WriteCreature writes a behaviour when it differs from "wander", so each of these ends up in
    // the file.
    c.behavior = i.behavior;
    c.speed = 2;
    c.width = 0.2f;
    c.height = 0.2f;
    c.flyMin = 0.5f;
    c.flyMax = 2.5f;
    c.health = 2;
    c.damage = 0;
    c.tags = {"insect"};
    c.spawn = {4, 2, i.from, i.to, i.biomes, {}};
    // The id is turned into a string because comparing two char pointers would compare addresses
    // and not the text.
    c.extra = Obj({{"anim", Obj({{"flapRate", Num(std::string(i.id) == "bee" ? 30 : 6)},
                                 {"flapAngle", Num(std::string(i.id) == "bee" ? 0.5 : 1.2)}})}});
    WriteCreature(out, "mobs", c);
  }
  {
    VoxelModel body, head;
    FindBuiltinModel("insects/ladybug_body", body);
    FindBuiltinModel("insects/ladybug_head", head);
    Creature c;
    c.style = "insect";
    c.voxelSize = 0.025f;
    // The pivots here and for the ant are fixed numbers, not taken from the loaded models, so a
    // built-in insect of another size would need them adjusted by hand.
    c.parts.push_back({"body", "insects/ladybug_body", {0, 0, 0}, false, true, {3.5f, 0, 3.5f}});
    c.parts.push_back({"head", "insects/ladybug_head", {0, 0, 3}, false, true, {1.5f, 0, 0}});
    c.id = "ladybug";
    c.name = "Mariquita";
    c.description = "Pasea por las hojas de los prados.";
    c.speed = 0.8f;
    c.width = 0.2f;
    c.height = 0.2f;
    c.health = 1;
    c.damage = 0;
    c.tags = {"insect"};
    c.spawn = {3, 2, 7, 19, {"plains", "flower_meadow", "forest"}, {}};
    WriteCreature(out, "mobs", c);

    Creature a;
    a.style = "insect";
    a.voxelSize = 0.03f;
    a.parts.push_back({"body", "insects/ant_thorax", {0, 2, 0}, false, true, {1.5f, 0, 2}});
    a.parts.push_back({"head", "insects/ant_head", {0, 2, 2}, false, true, {2, 0, 0}});
    a.parts.push_back({"tail", "insects/ant_abdomen", {0, 1, -2}, false, true, {2.5f, 0, 6}});
    const char* legBones[6] = {"foot_r", "foot_l", "foot_mid_r", "foot_mid_l", "foot_back_r", "foot_back_l"};
    // Even k are right legs and odd k left ones, and k / 2 is the row from front to back: z is
    // 1.5, 0 and -1.5. The order of the names must match this, or a leg would be placed at another
    // leg's joint.
    for (int k = 0; k < 6; ++k) {
      const bool left = k % 2 == 1;
      const float z = 1.5f - static_cast<float>(k / 2) * 1.5f;
      a.parts.push_back(
          {legBones[k], "insects/ant_leg", {left ? 1.5f : -1.5f, 3, z}, left, true, {left ? 4.0f : 0.0f, 2, 0.5f}});
    }
    a.id = "ant";
    a.name = "Hormiga";
    a.description = "Sigue el rastro de su hormiguero.";
    a.behavior = "trail";
    a.speed = 1.2f;
    a.width = 0.2f;
    a.height = 0.2f;
    a.health = 2;
    a.damage = 1;
    a.tags = {"insect"};
    a.spawn = {5, 4, 6, 20, {"plains", "forest", "savanna", "desert"}, {}};
    WriteCreature(out, "mobs", a);
  }
  {
    // Called without a look, so these use the default colours of Shell. The offsets below are
    // repeated in SpiderShape, and both depend on the piece sizes in SpiderPart.
    out.Save("mobs/spider/thorax", SpiderPart(0));
    out.Save("mobs/spider/head", SpiderPart(1));
    out.Save("mobs/spider/abdomen", SpiderPart(2));
    out.Save("mobs/spider/leg", SpiderPart(3));
    Creature c;
    c.style = "insect";
    c.voxelSize = 0.07f;
    c.parts.push_back({"body", "mobs/spider/thorax", {0, 3, 0}, false, true, {3, 0, 3}});
    c.parts.push_back({"head", "mobs/spider/head", {0, 3, 3}, false, true, {2.5f, 0, 0}});
    c.parts.push_back({"tail", "mobs/spider/abdomen", {0, 3, -2}, false, true, {4, 1, 9}});
    const char* legBones[6] = {"foot_r", "foot_l", "foot_mid_r", "foot_mid_l", "foot_back_r", "foot_back_l"};
    for (int k = 0; k < 6; ++k) {
      const bool left = k % 2 == 1;
      // The rows lie at z = 2, 0 and -2. The pivot's x is 0 on the right and 8, the full width of
      // the leg model, on the left.
      const float z = 2 - static_cast<float>(k / 2) * 2;
      c.parts.push_back(
          {legBones[k], "mobs/spider/leg", {left ? 3.0f : -3.0f, 5, z}, left, true, {left ? 8.0f : 0.0f, 4, 0.5f}});
    }
    c.id = "spider";
    c.name = "Araña";
    c.description = "Teje en las cuevas y caza de noche en los bosques.";
    c.speed = 4.5f;
    c.width = 1.0f;
    c.height = 0.6f;
    c.temper = "hostile";
    c.health = 24;
    c.damage = 5;
    c.level = 4;
    c.loot = {{"thread", 1, 3, 0.9}};
    c.tags = {"insect"};
    c.spawn = {2, 2, 20, 5, {"forest", "jungle", "swamp"}, {}};
    WriteCreature(out, "mobs", c);
  }
}

// --- The wider wild: more animals of the base biomes, a hunter of each
// harsh biome, the dwellers of every cave stratum, birds and fish. Bodies
// reuse the shapes above in colours of their own.

// A wolf-shaped body in a folder, with its rig.
std::vector<PartSpec> WolfShape(Output& out, const std::string& folder, const Beast& look, int32_t w, int32_t h,
                                int32_t d) {
  // The proportions are those of the wolves above. A fox of 5 by 5 by 11 gets a head of 4 by 5 by
  // 6, legs 2 thick and 4 high, and a tail 5 long; bodies wider than 7 get legs 3 thick.
  const VoxelModel body = WolfBody(look, w, h, d);
  const VoxelModel head = WolfHead(look, w - 1, h, d / 2 + 1);
  const VoxelModel leg = Leg(look, w > 7 ? 3 : 2, h - 1, w > 7 ? 3 : 2);
  const VoxelModel tail = Tail(look, 2, 2, d / 2, true);
  out.Save(folder + "/body", body);
  out.Save(folder + "/head", head);
  out.Save(folder + "/leg", leg);
  out.Save(folder + "/tail", tail);
  return QuadrupedRig(folder, body, head, leg, &tail, "", static_cast<float>(h) - 3, 1.5f);
}

// A spider-shaped body: thorax, head, abdomen and six legs.
std::vector<PartSpec> SpiderShape(Output& out, const std::string& folder, const Shell& look) {
  // The four pieces have fixed sizes, so one rig fits every look, and a crawler's size is set by
  // the caller's voxel size. The leg is saved once and used six times.
  out.Save(folder + "/thorax", SpiderPart(0, look));
  out.Save(folder + "/head", SpiderPart(1, look));
  out.Save(folder + "/abdomen", SpiderPart(2, look));
  out.Save(folder + "/leg", SpiderPart(3, look));
  std::vector<PartSpec> rig;
  rig.push_back({"body", folder + "/thorax", {0, 3, 0}, false, true, {3, 0, 3}});
  rig.push_back({"head", folder + "/head", {0, 3, 3}, false, true, {2.5f, 0, 0}});
  rig.push_back({"tail", folder + "/abdomen", {0, 3, -2}, false, true, {4, 1, 9}});
  const char* legBones[6] = {"foot_r", "foot_l", "foot_mid_r", "foot_mid_l", "foot_back_r", "foot_back_l"};
  for (int k = 0; k < 6; ++k) {
    const bool left = k % 2 == 1;
    const float z = 2 - static_cast<float>(k / 2) * 2;
    rig.push_back(
        {legBones[k], folder + "/leg", {left ? 3.0f : -3.0f, 5, z}, left, true, {left ? 8.0f : 0.0f, 4, 0.5f}});
  }
  return rig;
}

// A bird- or bat-shaped flyer.
}  // namespace

// Stands outside the unnamed namespace, as does FishShape, because the header declares both and
// the bosses use them from another file. It saves the pieces and returns the rig, leaving voxel
// size, style and movement to the caller.
std::vector<PartSpec> FlyerShape(Output& out, const std::string& folder, uint32_t main, uint32_t shade, uint32_t belly,
                                 uint32_t beak, bool bat) {
  const VoxelModel body = BirdBody(main, shade, belly, bat ? 4 : 5, bat ? 4 : 5, bat ? 5 : 9);
  const VoxelModel head = BirdHead(main, beak, bat);
  out.Save(folder + "/body", body);
  out.Save(folder + "/head", head);
  out.Save(folder + "/wing", BirdWing(main, shade, bat ? 9 : 10, bat ? 7 : 6, bat));
  // Offsets come from the size of the body: for a bat, 4 by 4 by 5, the wings are at 2 to the
  // side, 3 up and 1.25 back.
  const float bw = static_cast<float>(body.d0), bd = static_cast<float>(body.d2);
  std::vector<PartSpec> rig;
  rig.push_back({"body", folder + "/body", {0, 0, 0}, false, true, {bw / 2, 0, bd / 2}});
  rig.push_back({"head", folder + "/head", {0, static_cast<float>(body.d1) - 2, bd / 2 - 1}, false, true, {2, 0, 1}});
  rig.push_back(
      {"wing_r", folder + "/wing", {-bw / 2, static_cast<float>(body.d1) - 1, -bd / 4}, false, true, {0, 0, 2}});
  rig.push_back(
      {"wing_l", folder + "/wing", {bw / 2, static_cast<float>(body.d1) - 1, -bd / 4}, true, true, {0, 0, 2}});
  if (!bat) {
    out.Save(folder + "/tail", BirdWing(main, shade, 4, 5, false));
    rig.push_back({"tail", folder + "/tail", {0, 2, -bd / 2}, false, true, {2, 0, 4}});
  }
  return rig;
}

// The rig's numbers belong to the fixed 3 by 6 by 12 body and are the same for a carp and for the
// leviathan. The one fin model serves both sides under the bone names of wings.
std::vector<PartSpec> FishShape(Output& out, const std::string& folder, uint32_t main, uint32_t belly, uint32_t spots,
                                uint32_t fin) {
  out.Save(folder + "/body", FishBody(main, belly, spots));
  out.Save(folder + "/tail", FishTail(fin));
  out.Save(folder + "/fin", Fin(fin));
  std::vector<PartSpec> rig;
  rig.push_back({"body", folder + "/body", {0, 0, 0}, false, true, {1.5f, 0, 6}});
  rig.push_back({"tail", folder + "/tail", {0, 3, -6}, false, true, {0.5f, 3, 4}});
  rig.push_back({"wing_r", folder + "/fin", {-1.5f, 1, 2}, false, true, {3, 0, 1}});
  rig.push_back({"wing_l", folder + "/fin", {1.5f, 1, 2}, true, true, {3, 0, 1}});
  return rig;
}

namespace {

// Name, description, temper, level, health, armour, damage, speed.
void Describe(Creature& c, const char* id, const char* name, const char* description, const char* temper, int level,
              float health, float armor, float damage, float speed) {
  // Five numbers in a row convert into each other without a warning, so a swapped pair in a call
  // would compile. The order is level, health, armor, damage, speed, which differs from the order
  // in Creature.
  c.id = id;
  c.name = name;
  c.description = description;
  c.temper = temper;
  c.level = level;
  c.health = health;
  c.armor = armor;
  c.damage = damage;
  c.speed = speed;
}

// Assigns extra as a whole, so any other block, such as tame, has to be added after this call.
void FlyerAnim(Creature& c, double rate, double angle) {
  c.extra = Obj({{"anim", Obj({{"flapRate", Num(rate)}, {"flapAngle", Num(angle)}})}});
}

// Three tables and a loop for each, followed by the fish. A new animal is a new row: the id gives
// the model folder and the file name, and the shape function draws the models in the row's
// colours.
void MoreWildlife(Output& out) {
  // Four-legged animals of the base biomes and the hunters of the harsh ones.
  struct BeastDef {
    // Rows are filled by position. In the fox's, 5, 5, 11 is the body in voxels and 0.06, 0.5, 0.6
    // are voxel size, width and height. The last two are not worked out from the body, so resizing
    // one means adjusting the other.
    const char* id;
    const char* name;
    const char* description;
    Beast look;
    int32_t w, h, d;
    float voxel, width, height;
    const char* temper;
    int level;
    float health, armor, damage, speed;
    Spawn spawn;
    std::vector<LootEntry> loot;
    bool mount;
  };
  const BeastDef beasts[] = {
      {"fox",
       "Zorro",
       "Merodea por los bosques al amanecer y huye en cuanto te ve.",
       {0xD06A2A, 0x9A4A1A, 0xF0E0D0, 0x1A1A1A, 0x1A1A1A, 0xF0F0F0, 0xC04050, 0},
       5,
       5,
       11,
       0.06f,
       0.5f,
       0.6f,
       "passive",
       1,
       12,
       0,
       2,
       5,
       {2, 1, 5, 19, {"forest", "autumn_grove", "pine_taiga"}, {}},
       {{"raw_hide", 1, 1, 0.7}, {"raw_meat", 1, 1, 0.5}},
       false},
      {"deer",
       "Ciervo",
       "Pace en los claros y salta al menor ruido. Con trigo se deja montar.",
       {0x9A6A3A, 0x6A4A2A, 0xE8D8C0, 0x2A1A10, 0x1A1A1A, 0xE8E0D0, 0xA08060, 0},
       7,
       10,
       14,
       0.08f,
       0.9f,
       1.5f,
       "passive",
       2,
       26,
       0,
       2,
       5,
       {3, 3, 6, 19, {"plains", "forest", "autumn_grove", "flower_meadow"}, {}},
       {{"raw_meat", 1, 3, 1}, {"leather", 1, 2, 0.7}},
       true},
      {"brown_bear",
       "Oso pardo",
       "Busca miel y bayas; defiende su terreno con zarpazos.",
       {0x6A4A2A, 0x4A3018, 0x8A6A4A, 0x1A1A1A, 0x1A1A1A, 0xF0F0F0, 0xC04050, 0},
       11,
       11,
       18,
       0.08f,
       1.3f,
       1.4f,
       "defensive",
       6,
       90,
       3,
       10,
       4.5f,
       {1, 1, 6, 20, {"forest", "pine_taiga", "mountains"}, {}},
       {{"raw_meat", 2, 4, 1}, {"leather", 1, 3, 0.8}},
       false},
      {"magma_hound",
       "Sabueso de magma",
       "Su lomo humea; ronda las laderas de los volcanes.",
       {0x3A2A2A, 0x1A1414, 0xE85A1A, 0x0E0A0A, 0xFFB020, 0xF0F0F0, 0xFF6020, 230},
       7,
       7,
       14,
       0.07f,
       0.8f,
       0.9f,
       "hostile",
       18,
       120,
       6,
       16,
       6,
       {2, 2, 0, 24, {"volcanic_ridge", "infernal_core"}, {}},
       {{"raw_meat", 1, 2, 0.5}, {"fire_spirit", 1, 1, 0.15}},
       false},
      {"ash_prowler",
       "Merodeador de ceniza",
       "Gris como el polvo que pisa; acecha en el páramo.",
       {0x8A8A88, 0x5A5A58, 0xB0B0A8, 0x2A2A2A, 0xE8E040, 0xF0F0F0, 0x6A6A68, 120},
       8,
       8,
       15,
       0.07f,
       0.9f,
       1.0f,
       "hostile",
       16,
       110,
       5,
       14,
       5.5f,
       {2, 2, 0, 24, {"ash_wasteland"}, {}},
       {{"leather", 1, 2, 0.6}, {"magic_dust", 1, 1, 0.2}},
       false},
      {"frost_stalker",
       "Acechador de escarcha",
       "Blanco sobre el hielo; no lo verás hasta que salte.",
       {0xE8F0F8, 0xB0C8D8, 0xFFFFFF, 0x4A6A8A, 0x40C0FF, 0xF0F0F0, 0x8AB0D0, 200},
       9,
       9,
       17,
       0.08f,
       1.0f,
       1.1f,
       "hostile",
       20,
       140,
       6,
       17,
       6,
       {2, 2, 0, 24, {"blue_glacier", "permafrost_wastes"}, {}},
       {{"leather", 1, 2, 0.7}, {"ice_spirit", 1, 1, 0.15}},
       false},
      {"bog_lurker",
       "Acechador del fango",
       "Espera medio hundido en la ciénaga tóxica.",
       {0x4A6A2A, 0x2A4A1A, 0x8AA040, 0x1A2A0A, 0xC0FF40, 0xE0E0C0, 0x6A8A20, 220},
       9,
       6,
       16,
       0.08f,
       1.0f,
       0.7f,
       "hostile",
       14,
       100,
       4,
       13,
       4,
       {2, 2, 0, 24, {"toxic_bog", "darkwood_mire"}, {}},
       {{"leather", 1, 2, 0.6}, {"poison_spirit", 1, 1, 0.15}},
       false},
      {"blight_hound",
       "Sabueso de la plaga",
       "Los ojos le arden en la penumbra de las tierras marchitas.",
       {0x2A1A2E, 0x140A18, 0x4A3A50, 0x0A050C, 0xC040FF, 0xF0F0F0, 0x8A30A0, 230},
       8,
       8,
       15,
       0.07f,
       0.9f,
       1.0f,
       "hostile",
       24,
       160,
       7,
       19,
       6.5f,
       {2, 2, 0, 24, {"shadowblight"}, {}},
       {{"raw_meat", 1, 2, 0.4}, {"magic_dust", 1, 2, 0.3}},
       false},
      {"void_stalker",
       "Acechador del vacío",
       "Una silueta negra que parpadea entre las grietas del vacío.",
       {0x0E0A1A, 0x06040C, 0x2A2040, 0x000000, 0x60F0FF, 0x8080FF, 0x4020A0, 255},
       9,
       9,
       17,
       0.08f,
       1.0f,
       1.1f,
       "hostile",
       40,
       260,
       10,
       28,
       6.5f,
       {2, 1, 0, 24, {"void_tear_wastes"}, {}},
       {{"magic_dust", 1, 3, 0.5}, {"void_ingot", 1, 1, 0.05}},
       false},
  };
  for (const BeastDef& b : beasts) {
    Creature c;
    // Models are saved and the rig is built in one call, which relies on the style staying at its
    // "quadruped" default.
    c.parts = WolfShape(out, std::string("mobs/") + b.id, b.look, b.w, b.h, b.d);
    Describe(c, b.id, b.name, b.description, b.temper, b.level, b.health, b.armor, b.damage, b.speed);
    c.voxelSize = b.voxel;
    c.width = b.width;
    c.height = b.height;
    c.tags = {"beast"};
    c.spawn = b.spawn;
    c.loot = b.loot;
    // Just the deer sets this flag. For the other rows extra stays an empty object and adds
    // nothing to the file.
    if (b.mount)
      c.extra = Obj({{"tame", Obj({{"food", Str("wheat")},
                                   {"bites", Num(3)},
                                   {"mount", Obj({{"speed", Num(1.8)}, {"jump", Num(1.3)}, {"seat", Num(1.2)}})}})}});
    WriteCreature(out, "mobs", c);
  }

  // Crawlers of the crystal forests and of the caves.
  struct CrawlerDef {
    // No row gives a temper or a size: the loop makes each of them hostile and uses the common
    // spider's measures.
    const char* id;
    const char* name;
    const char* description;
    Shell look;
    int level;
    float health, armor, damage, speed;
    Spawn spawn;
    std::vector<LootEntry> loot;
  };
  const CrawlerDef crawlers[] = {
      {"crystal_scuttler",
       "Correcristales",
       "Su caparazón refleja la luz de las agujas de cristal.",
       {0x8AD0F0, 0x5AA0C8, 0xFFFFFF, 0xC0F0FF, 0x2A4A6A},
       22,
       120,
       10,
       15,
       5,
       {2, 2, 0, 24, {"crystal_spire_forest"}, {}},
       {{"magic_dust", 1, 2, 0.5}}},
      {"cave_spider",
       "Araña de cueva",
       "Pálida y ciega, teje en las grutas de caliza.",
       {0xB0A890, 0x8A8070, 0xE8E0FF, 0x6A6050, 0x3A3020},
       5,
       26,
       1,
       5,
       4.5f,
       {3, 2, 0, 24, {}, {"limestone", "fault"}},
       {{"thread", 1, 2, 0.8}}},
      {"geode_scuttler",
       "Corregeodas",
       "Se alimenta de los cristales de las geodas.",
       {0x8A4AB0, 0x5A2A80, 0xFFE0FF, 0xD080FF, 0x2A1A3A},
       10,
       50,
       5,
       8,
       4,
       {2, 2, 0, 24, {}, {"geode"}},
       {{"magic_dust", 1, 1, 0.4}}},
      {"ice_crawler",
       "Reptador de hielo",
       "Trepa por las paredes heladas de las cuevas glaciares.",
       {0xD0E8F8, 0x90B0D0, 0x40C0FF, 0xFFFFFF, 0x4A6A8A},
       12,
       60,
       4,
       9,
       4,
       {2, 2, 0, 24, {}, {"glacial"}},
       {{"ice_spirit", 1, 1, 0.1}, {"thread", 1, 1, 0.5}}},
      {"spore_crawler",
       "Reptador de esporas",
       "Lleva un jardín de hongos sobre la espalda.",
       {0x6A5A4A, 0x4A3A2A, 0xC0FF60, 0xE0A0E0, 0x2A2018},
       9,
       40,
       2,
       7,
       3.5f,
       {2, 2, 0, 24, {}, {"fungal"}},
       {{"poison_spirit", 1, 1, 0.15}}},
      {"lava_crawler",
       "Reptador de lava",
       "Sus patas no temen la roca fundida.",
       {0x2A1A14, 0x140A08, 0xFFB020, 0xFF5A10, 0x0A0504},
       18,
       90,
       8,
       14,
       4.5f,
       {2, 2, 0, 24, {}, {"magma"}},
       {{"fire_spirit", 1, 1, 0.2}}},
      {"void_crawler",
       "Reptador del vacío",
       "Viene de lo más hondo, donde la piedra se vuelve nada.",
       {0x140A20, 0x0A0510, 0x60F0FF, 0x6040C0, 0x000000},
       30,
       180,
       10,
       22,
       5,
       {2, 2, 0, 24, {}, {"void"}},
       {{"magic_dust", 1, 2, 0.5}}},
  };
  for (const CrawlerDef& k : crawlers) {
    Creature c;
    c.style = "insect";
    c.voxelSize = 0.07f;
    c.parts = SpiderShape(out, std::string("mobs/") + k.id, k.look);
    Describe(c, k.id, k.name, k.description, "hostile", k.level, k.health, k.armor, k.damage, k.speed);
    c.width = 1.0f;
    c.height = 0.6f;
    c.tags = {"insect"};
    // A row fills either the biomes or the cave strata, and the empty one is left out of the file.
    // The crystal_scuttler lives in a biome, and the rest live in caves.
    c.spawn = k.spawn;
    c.loot = k.loot;
    WriteCreature(out, "mobs", c);
  }

  // Birds by day and by night, and the flyers of the deeper caves.
  struct FlyDef {
    // The bat flag decides more than the shape: it also sets the speed and the beat of the wings
    // in the loop.
    const char* id;
    const char* name;
    const char* description;
    uint32_t main, shade, belly, beak;
    bool bat;
    const char* temper;
    int level;
    float health, damage, flyMin, flyMax;
    Spawn spawn;
    std::vector<LootEntry> loot;
    std::vector<std::string> tags;
  };
  const FlyDef flyers[] = {
      {"seagull",
       "Gaviota",
       "Planea sobre las playas y chilla sobre las olas.",
       0xF0F0F0,
       0x9A9AA0,
       0xFFFFFF,
       0xF0B020,
       false,
       "passive",
       1,
       8,
       1,
       4,
       16,
       {3, 2, 6, 19, {"beach", "ocean"}, {}},
       {{"feather", 1, 2, 0.8}},
       {}},
      {"owl",
       "Búho",
       "Caza ratones en la oscuridad del bosque.",
       0x8A6A4A,
       0x5A4A3A,
       0xD8C8A8,
       0x3A3A3A,
       false,
       "passive",
       2,
       10,
       2,
       3,
       10,
       {1, 1, 19, 5, {"forest", "pine_taiga", "autumn_grove"}, {}},
       {{"feather", 1, 3, 0.9}},
       {}},
      {"frost_bat",
       "Murciélago de escarcha",
       "Su aleteo deja un rastro de escarcha en las cuevas glaciares.",
       0xB0D0E8,
       0x7090B0,
       0xE0F0FF,
       0x40C0FF,
       true,
       "hostile",
       12,
       30,
       8,
       1,
       4,
       {3, 3, 0, 24, {}, {"glacial"}},
       {{"ice_spirit", 1, 1, 0.1}},
       {}},
      {"spore_moth",
       "Polilla de esporas",
       "Revolotea entre los hongos gigantes dejando un polvo brillante.",
       0xC0A0D0,
       0x8A6AA0,
       0xF0E0F0,
       0xC0FF60,
       true,
       "passive",
       6,
       12,
       0,
       1,
       4,
       {3, 2, 0, 24, {}, {"fungal"}},
       {{"magic_dust", 1, 1, 0.3}},
       {}},
      {"magma_bat",
       "Murciélago de magma",
       "Anida junto a los ríos de lava de las cuevas profundas.",
       0x3A1A14,
       0x1A0A08,
       0xFF6A20,
       0xFFB020,
       true,
       "hostile",
       18,
       50,
       12,
       1,
       4,
       {3, 3, 0, 24, {}, {"magma"}},
       {{"fire_spirit", 1, 1, 0.15}},
       {}},
      {"void_wisp",
       "Fuego fatuo del vacío",
       "Una luz fría que flota en las simas del vacío.",
       0x4030A0,
       0x201060,
       0x80F0FF,
       0x80F0FF,
       true,
       "hostile",
       30,
       90,
       18,
       1,
       5,
       {2, 2, 0, 24, {}, {"void"}},
       {{"magic_dust", 1, 2, 0.6}},
       {}},
  };
  for (const FlyDef& f : flyers) {
    Creature c;
    c.style = "flyer";
    c.voxelSize = 0.05f;
    c.parts = FlyerShape(out, std::string("mobs/") + f.id, f.main, f.shade, f.belly, f.beak, f.bat);
    // There is no armour column in this table, so 0 is passed. Bat shapes fly at 5 and bird shapes
    // at 6.
    Describe(c, f.id, f.name, f.description, f.temper, f.level, f.health, 0, f.damage, f.bat ? 5.0f : 6.0f);
    c.movementType = "air";
    c.width = 0.4f;
    c.height = 0.3f;
    c.flyMin = f.flyMin;
    c.flyMax = f.flyMax;
    c.spawn = f.spawn;
    c.loot = f.loot;
    c.tags = f.tags;
    // Short fast beats of a wide angle for bats, 9 and 1.1, and slower ones for birds, 5 and 0.9,
    // the same numbers as for the crow and the bat.
    FlyerAnim(c, f.bat ? 9 : 5, f.bat ? 1.1 : 0.9);
    WriteCreature(out, "mobs", c);
  }

  // Fish of the rivers and a hunter of the open sea.
  struct FishDef {
    // All fish share one shape, so the voxel size alone makes them large or small: the body is 12
    // voxels long, which gives the carp 0.6 and the shark 12 * 0.14 = 1.68.
    const char* id;
    const char* name;
    const char* description;
    uint32_t main, belly, spots, fin;
    float voxel, width, height, depthMin, depthMax;
    const char* temper;
    int level;
    float health, damage, speed;
    Spawn spawn;
    std::vector<LootEntry> loot;
  };
  const FishDef fish[] = {
      {"carp",
       "Carpa",
       "Remueve el fondo de las charcas y los ríos lentos.",
       0xB08A3A,
       0xE8D8A0,
       0x8A6A2A,
       0x9A7A30,
       0.05f,
       0.5f,
       0.4f,
       1,
       4,
       "passive",
       1,
       6,
       0,
       2.5f,
       {3, 3, 0, 24, {"river", "swamp", "mangrove_bayou"}, {}},
       {{"raw_meat", 1, 1, 0.8}}},
      {"shark",
       "Tiburón",
       "Patrulla el mar abierto; huele a quien nada cerca.",
       0x6A7A8A,
       0xE0E8F0,
       0x5A6A7A,
       0x5A6A7A,
       0.14f,
       1.2f,
       0.9f,
       3,
       12,
       "hostile",
       12,
       90,
       14,
       5.5f,
       {2, 1, 0, 24, {"ocean", "deep_ocean"}, {}},
       {{"raw_meat", 2, 4, 1}, {"leather", 1, 2, 0.6}}},
  };
  for (const FishDef& f : fish) {
    Creature c;
    c.style = "swim";
    c.voxelSize = f.voxel;
    c.parts = FishShape(out, std::string("mobs/") + f.id, f.main, f.belly, f.spots, f.fin);
    Describe(c, f.id, f.name, f.description, f.temper, f.level, f.health, 0, f.damage, f.speed);
    c.movementType = "water";
    c.width = f.width;
    c.height = f.height;
    c.spawn = f.spawn;
    c.loot = f.loot;
    // Both depths reach the file because the maximum is above 0 in each row: 1 to 4 for the carp
    // and 3 to 12 for the shark.
    c.depthMin = f.depthMin;
    c.depthMax = f.depthMax;
    WriteCreature(out, "mobs", c);
  }
}

}  // namespace

// Runs the groups one after the other on the same Output. The lords in MakeBosses look their
// weapons up in out.holds, so those entries have to be there before this is called. Ids must
// differ across the groups, since a repeated one would write to the same file.
void MakeCreatures(Output& out) {
  Quadrupeds(out);
  SmallCreatures(out);
  MoreWildlife(out);
  MakePeople(out);
  MakeHordeTroops(out);
  MakeGarrisonRanks(out);
  MakeBosses(out);
  MakeMounts(out);
  MakeUniques(out);
}

}  // namespace authoring
