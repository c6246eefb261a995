#pragma once

// The terrain pass: which loaded sections the camera can see, in what detail,
// front to back; the model blocks near the eye for the block-model pass; and
// the small plants of the nearby sections as eighteen instanced draws.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/vector.h"
#include "render/camera.h"
#include "render/device.h"
#include "render/occlusion.h"
#include "world/world.h"

namespace game {

class IRenderDevice;

// The six faces of a section, in the order of the connectivity masks; the
// opposite of face f is f ^ 1.
struct SectionStep {
  int32_t dx, dy, dz;
};
inline constexpr SectionStep kSectionFaceSteps[6] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                                     {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};

// How each decoration kind sways in the wind and how far out it is drawn
// (radius = 27.84 + factor x plantDistance; the second factor with farLife).
struct DecorationKindInfo {
  float sway;
  float radiusFactor;
  float radiusFactorFarLife;
};
inline constexpr DecorationKindInfo kDecorationKindInfo[kPlantVariants] = {
    {1.0f, 96, 154},  {1.0f, 96, 154},  {1.0f, 96, 154}, {1.0f, 96, 154}, {0.0f, 96, 154},  {0.0f, 96, 154},
    {0.25f, 96, 154}, {0.25f, 96, 154}, {1.0f, 96, 154}, {1.0f, 96, 154}, {0.25f, 96, 154}, {0.7f, 20, 32},
    {0.7f, 20, 32},   {0.85f, 20, 32},  {0.85f, 20, 32}, {1.0f, 96, 154}, {1.0f, 96, 154},  {1.0f, 96, 154}};
inline constexpr float kDecorationBaseRadius = 27.84f;
// Model blocks are handed to the block-model pass within this distance.
inline constexpr float kNearModelBlockDistance = 80.0f;

// The level of a listed section whose land the coarse mesh of the section
// below draws: only its plants and models are drawn.
constexpr uint8_t kNoLandMesh = 3;

// One section that made it into this frame's draw list.
struct DrawItem {
  const SectionRecord* section = nullptr;
  float distance2 = 0.0f;  // squared, camera to section centre
  int32_t cx = 0, sy = 0, cz = 0;
  uint8_t nearDecorations = 0;
  uint8_t level = 0;     // the mesh it is drawn with: 0 full, 1 half, 2 quarter resolution, kNoLandMesh
  uint8_t tested = 0;    // its box is tested against the depth drawn before it
  uint8_t hidden = 0;    // that depth hid its box: neither it nor its plants and models are drawn
  uint8_t inSight = 0;   // its box was in sight at its last test
  uint8_t answered = 0;  // its box was tested in this frame, before it was drawn
  uint8_t revealed = 0;  // it waited, and the box around its run was in sight: drawn after the others
  uint8_t kept = 0;      // hidden at the last pass and not its turn: stays out on that answer, untested
};

// A step of the visibility flood through the sections.
struct SearchNode {
  int32_t cx = 0, cz = 0, sy = 0;
  uint8_t directions = 0;  // bit f: the path has stepped through face f
  uint8_t entryFace = 6;   // face this section was entered through; 6 = start
};
static_assert(sizeof(SearchNode) == 16);

// One 8 x 8 tile's highest run of layers whose cells all stop sight, from
// `bottom` up to `top` (inclusive); top < 0 when the tile has none.
struct GroundRun {
  int16_t bottom = 0, top = -1;
};

// The sections a pass left out because the land drawn before them hid
// their test boxes (sorted keys): a figure wholly inside such a box is
// hidden too.
struct HiddenSections {
  std::vector<uint64_t> keys;
  bool HidesSphere(const Vector3& centre, float radius) const;
};

// Drops the small animals (fish and fauna, swarm members) wholly inside a
// section of `hidden`. Their pictures span four voxels either way of the
// middle; wings flap up to two more and a fish's tail swings at most 2.3
// more: twelve voxels of the scale, and half a block, bound them.
float SwarmRadius(const SwarmInstance& m);
void DropHiddenAnimals(std::vector<SwarmInstance>& members, const HiddenSections& hidden);

// The waiting sections are tested in blocks: the sections one above
// another in a column, and such stacks of the same heights in the columns
// of an aligned 2 x 2 cell, side by side in a row or filling it, share one
// box around them all. A hidden box hides each of them, and the one box
// costs the rasteriser far less than theirs, which cover much of the same
// picture. `first` .. `first + count` index the pass's `runMembers`
// (drawList indices).
struct HiddenRun {
  uint64_t key = 0;
  uint32_t first = 0, count = 0;
};

// One column's stack of waiting sections, `low` .. `high`; `first` ..
// `first + count` index the pass's `waitingOrder`.
struct ColumnRun {
  int32_t cx = 0, cz = 0, low = 0, high = 0;
  uint32_t first = 0, count = 0;
};

// What the pass keeps between frames besides the World's own members: the
// player's terrain options as ApplyTerrainSettings leaves them, and the
// pass's scratch. The session owns one for its world; every container keeps
// its capacity, so a pass in a steady scene allocates nothing.
struct TerrainPass {
  uint8_t caveCulling = 1;       // flood the sections from the eye's to skip those out of sight
  uint8_t occlusionCulling = 1;  // skip sections wholly behind the solid ground near the eye
  // On a device that tests boxes cheaply (a software rasteriser): a section
  // whose box was hidden at its last test waits until the others are drawn
  // and is drawn only if its box is in sight then. A section in sight is
  // tested again every kInSightTestFrames frames, in turns.
  uint8_t queryCulling = 1;
  uint8_t faceCulling = 1;         // draw only the face directions that can face the eye
  uint8_t farLife = 0;             // plants reach farther
  float plantDensity = 1.0f;       // share of the plants drawn
  float plantDistance = 1.0f;      // how far plants are drawn
  uint32_t drawnSections = 0;      // by the last pass
  uint32_t hiddenSections = 0;     // behind the ground, by the last pass
  uint32_t hiddenModelBlocks = 0;  // near model blocks behind the ground, by the last pass
  uint32_t hiddenPlants = 0;       // plants behind the ground, by the last pass
  uint32_t occludedSections = 0;   // hidden by the depth drawn before them, by the last pass
  HiddenSections occluded;         // which they are
  OcclusionBuffer occlusion;
  std::vector<GroundRun> groundRuns;              // the occluders' scratch
  std::unordered_map<uint64_t, uint8_t> visited;  // column key -> mask of reached sections
  std::vector<DrawItem> drawList;
  std::vector<float> instances;    // four floats per decoration instance
  std::vector<float> grouped;      // the same, grouped by the faces they show
  std::vector<uint8_t> faceMasks;  // per instance: the directions that can face the eye
  std::vector<BlockEntity> nearModelBlocks;
  std::vector<OcclusionBox> boxes;       // the tests' scratch
  std::vector<uint64_t> occludedBefore;  // the last pass's occluded keys, while this one runs
  std::vector<uint32_t> waitingOrder;    // the tests' scratch: the waiting sections by column and height,
  std::vector<ColumnRun> columnRuns;     // their stacks,
  std::vector<HiddenRun> hiddenRuns;     // the blocks tested
  std::vector<uint32_t> runMembers;      // and their sections
  uint32_t frame = 0;                    // passes drawn, for the tests' turns
  bool searched = false;                 // whether the last pass ran the visibility flood
  uint32_t testedBoxes = 0;              // boxes the last pass tested
  // The view and the land of the last pass. While neither changes, the
  // depth the boxes meet is the same every frame: once every waiting
  // section has had its turn under it, the answers stand and the pass
  // draws what the last one drew without testing a box.
  float lastViewProjection[16] = {};
  Vector3 lastEye;
  uint64_t lastLand = 0;     // LandFingerprint of the last pass's draw list
  uint32_t stillPasses = 0;  // passes in a row with the same view and land
  bool lastValid = false;
};

// Draws the terrain of `world` as seen through `viewProjection` (row-major
// for row vectors, depth 0..1) from `eye`. Leaves the drawn-section count and
// the near model blocks in `pass`. A null device does nothing.
void DrawTerrain(World& world, IRenderDevice* device, const float* viewProjection, const Vector3& eye,
                 TerrainPass& pass);

// The key of a section's box test, and its box: the section's cube grown by
// a block on every side and three above, so that it also bounds the model
// blocks (2.5 blocks tall at most) and plants standing in it and the coarse
// meshes, which sit a block up.
uint64_t SectionTestKey(int32_t cx, int32_t sy, int32_t cz);
OcclusionBox SectionTestBox(int32_t cx, int32_t sy, int32_t cz);

// The box around sections `low` .. `high` of the `wide` x `deep` columns
// (1 or 2 each) from column (cx, cz), and its key: one section's box and key
// are the section's own.
OcclusionBox SectionRunBox(int32_t cx, int32_t cz, int32_t wide, int32_t deep, int32_t low, int32_t high);

// A box in sight at its last test is tested again once in this many frames
// (each section on its own turn, so the tests spread over the frames): one
// going out of sight is left out a few frames late, which costs only time;
// one coming into sight is tested every frame before it would be drawn.
inline constexpr uint32_t kInSightTestFrames = 4;
// Whether the section whose box has `key` takes its turn in pass `frame`.
bool InSightTestTurn(uint64_t key, uint32_t frame);
// A section hidden at the last pass is tested again on its turn only, once
// in this many frames, and stays out on its last answer in between: one
// coming into sight shows at most this many frames late. The turns go by
// the aligned 2 x 2 cells of columns, so that a cell's stacks are tested
// together in one box. A section drawn at the last pass whose own box came
// back hidden is tested at once, before it would be left out.
inline constexpr uint32_t kHiddenTestFrames = 4;
bool HiddenTestTurn(int32_t cx, int32_t cz, uint32_t frame);
// After this many passes in a row from the same view over the same land,
// every waiting section has been tested under it: the answers are final
// and no box is tested until the view or the land changes.
inline constexpr uint32_t kSettledPasses = kHiddenTestFrames;

// The face directions of a mesh inside the cube [corner, corner + size] that
// can face `eye` from some point of the cube: bit f for section face f (0 -X,
// 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z, as in MeshFaceRanges). A +X face can be
// seen only from beyond the cube's low x side, and so on.
uint8_t FacesTowardEye(const Vector3& eye, const Vector3& corner, float size);
// The index runs that draw the directions of `mask` of a mesh laid out as
// `faces`, neighbouring directions merged, empty ones left out: at most one
// run per axis. Returns how many runs it wrote.
uint32_t FaceRuns(const MeshFaceRanges& faces, uint8_t mask, IndexRun runs[kMaxIndexRuns]);

// How far the wind pushes a swaying plant sideways, x and z, per block of
// height above its corner at full sway (the terrain vertex shader's bend).
inline constexpr float kPlantSwayReach[2] = {0.12f, 0.08f};

// The plants of a kind that could leave out fewer triangles than this
// between them are drawn whole, with those that show every direction: a
// draw of their own would cost more than the triangles it saves.
inline constexpr uint64_t kTrianglesWorthADraw = 1024;

// The face directions of a plant model (bits as FacesTowardEye) that can
// face `eye` from the instance `instance` (corner x, y, z and scale, as the
// terrain vertex shader reads them) while it sways with strength `sway`. The
// sway shears the model sideways in proportion to height, which tilts its
// side faces: the test widens the box for that tilt as seen from the eye's
// height, and by a sliver for rounding.
uint8_t PlantFacesTowardEye(const Vector3& eye, const PlantModelShape& shape, const float instance[4], float sway);

// Every n-th plant is drawn at a density below one: n for a density.
uint32_t DecorationStride(float plantDensity);

// The terrain options of the player's settings as the session hands them to
// the World (view distance, coarse meshes) and the pass (the rest), whenever
// they change.
struct TerrainSettings {
  int32_t viewDistance = 12;
  bool caveCulling = true;
  int32_t lodFrom = 0;
  int32_t lodFarFrom = 0;
  bool farLife = false;
  float plantDensity = -1.0f;   // negative: from plantLevel
  float plantDistance = -1.0f;  // negative: from plantLevel (or the density rule)
  int32_t plantLevel = -1;
};
void ApplyTerrainSettings(World& world, TerrainPass& pass, const TerrainSettings& settings);

// The debug line of the play screen: view distance, drawn over loaded
// sections, and whether columns are still coming in.
std::string TerrainDebugLine(const World& world, const TerrainPass& pass, bool loading);

}  // namespace game
