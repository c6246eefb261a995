/*
 * Rasterises a voxel model in software and compresses the result into rectangles. A view is chosen
 * from the style or the model's proportions, the solid voxels are projected to find the picture's
 * bounds, and the visible faces are sampled as points into a colour grid with a depth buffer.
 * Empty cells next to the drawing become the outline, and runs of equal colour are merged across
 * and then down. Throughout, colour 0 means an empty cell. An item gets this done twice, once per
 * grid size.
 */
#include "models/item_icons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "models/voxel_shapes.h"

namespace game {

namespace {

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 Of(const Vector3& v) { return {v.x, v.y, v.z}; }
float Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Mul(const V3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
V3 Axis(int32_t a) { return a == 0 ? V3{1, 0, 0} : a == 1 ? V3{0, 1, 0} : V3{0, 0, 1}; }

// Towards the viewer (F), picture right (U) and picture up (V).
struct View {
  V3 f, u, v;
};

// Sorts the axes by size, ties staying in x, y, z order, and classifies the proportions. 16 x 16 x
// 16 counts as a block, 2 x 3 x 20 as long because 20 >= 1.6 * 3, and 1 x 12 x 12 as flat because
// 12 is not below 2.5 * 1. The Block and Tool styles override the shape.
View ChooseView(const VoxelModel& model, uint8_t style, uint8_t gripLow) {
  const int32_t size[3] = {model.d0, model.d1, model.d2};
  std::array<int32_t, 3> axes = {0, 1, 2};
  std::stable_sort(axes.begin(), axes.end(), [&](int32_t a, int32_t b) { return size[a] < size[b]; });
  const float s0 = static_cast<float>(size[axes[0]]), s1 = static_cast<float>(size[axes[1]]),
              s2 = static_cast<float>(size[axes[2]]);
  const bool blockShape = s2 < 1.6f * s1 && s1 < 2.5f * s0;
  const bool longShape = s2 >= 1.6f * s1;
  View view;
  if (style == static_cast<uint8_t>(IconStyle::Block) || (style != 2 && blockShape)) {
    view.f = Of(NormalizeOrUp(0.8f, 0.85f, 1.0f));
    const V3 side = Cross({0, 1, 0}, view.f);
    view.u = Of(NormalizeOrUp(side.x, side.y, side.z));
    view.v = Cross(view.f, view.u);
  } else if (style == static_cast<uint8_t>(IconStyle::Tool) || longShape) {
    view.f = Of(AxisPlaneDirection(axes[0], axes[1], 28.0f));
    // l runs from the grip to the far end of the longest axis. Building u from l - c and v from l
    // + c gives l an equal share of right and up, so the tool rises at 45 degrees from lower left
    // to upper right.
    const V3 l = Mul(Axis(axes[2]), gripLow ? 1.0f : -1.0f);
    const V3 c = Cross(view.f, l);
    view.u = Mul(Sub(l, c), 0.707107f);
    view.v = Mul(Add(l, c), 0.707107f);
  } else {
    V3 up{0, 1, 0};
    if (axes[0] != 1) {
      view.f = Of(AxisPlaneDirection(axes[0], 1, 18.0f));
    } else {
      view.f = Of(NormalizeOrUp(0.0f, 1.0f, 0.55f));
      // A model thinnest in y is seen mostly from above, where world up is close to the view
      // direction, so -z serves as the picture's up instead.
      up = {0, 0, -1};
    }
    // Removing the part of up that lies along f leaves a vector in the picture plane, so v is
    // perpendicular to the view.
    const V3 w = Sub(up, Mul(view.f, Dot(up, view.f)));
    view.v = Of(NormalizeOrUp(w.x, w.y, w.z));
    view.u = Cross(view.v, view.f);
  }
  return view;
}

constexpr int32_t kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

uint8_t Shade(uint32_t channel, float brightness) {
  const float c = static_cast<float>(channel) * brightness;
  return c > 255.0f ? 255 : static_cast<uint8_t>(c + 0.5f);
}

}  // namespace

void BuildModelIcon(const VoxelModel& model, uint8_t style, uint8_t gripLow, int32_t grid, std::vector<IconRect>& out) {
  out.clear();
  // The margin takes two cells, so a grid below 3 would leave nothing to draw in.
  if (model.d0 <= 0 || model.voxels.empty() || grid < 3) return;
  const View view = ChooseView(model, style, gripLow);
  const V3 centre{model.d0 / 2.0f, model.d1 / 2.0f, model.d2 / 2.0f};

  // Bounds of every corner of every solid voxel on the picture plane.
  float minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
  for (int32_t z = 0; z < model.d2; ++z)
    for (int32_t y = 0; y < model.d1; ++y)
      for (int32_t x = 0; x < model.d0; ++x) {
        if (model.voxels[model.Index(x, y, z)] == 0) continue;
        for (int corner = 0; corner < 8; ++corner) {
          const V3 p = Sub({static_cast<float>(x + (corner & 1)), static_cast<float>(y + ((corner >> 1) & 1)),
                            static_cast<float>(z + ((corner >> 2) & 1))},
                           centre);
          const float u = Dot(p, view.u), v = Dot(p, view.v);
          minU = std::min(minU, u);
          maxU = std::max(maxU, u);
          minV = std::min(minV, v);
          maxV = std::max(maxV, v);
        }
      }
  // The bounds are still crossed only if no solid voxel was found; the list then stays empty.
  if (minU > maxU) return;

  // Fit with a one-cell margin.
  const float inner = static_cast<float>(grid - 2);
  const float w = maxU - minU, h = maxV - minV;
  // One scale for both directions keeps the proportions; the offsets centre the shorter side. With
  // grid 32 and a 20 by 10 extent, scale is 1.5, offU is 1 and offV is 8.5.
  const float scale = inner / std::max(w, h);
  const float offU = (inner - w * scale) / 2 + 1;
  const float offV = (inner - h * scale) / 2 + 1;
  const std::size_t cells = static_cast<std::size_t>(grid * grid);
  std::vector<uint32_t> colour(cells, 0);
  std::vector<float> depth(cells, -1e9f);
  // Samples along each face edge. With k - 1 at least twice the scale, neighbouring samples are at
  // most half a cell apart and leave no holes: scale 1.5 gives k = 4 and a step of 0.49 cells.
  const int32_t k = std::max(static_cast<int32_t>(std::ceil(2.0f * scale)) + 1, 3);
  const V3 light = Of(NormalizeOrUp(-0.45f, 0.85f, 0.55f));

  for (int32_t z = 0; z < model.d2; ++z)
    for (int32_t y = 0; y < model.d1; ++y)
      for (int32_t x = 0; x < model.d0; ++x) {
        const uint8_t index = model.voxels[model.Index(x, y, z)];
        if (index == 0) continue;
        const uint32_t c = model.palette[index];
        // A palette colour with zero alpha is drawn opaque. This also keeps every face colour
        // nonzero, which the outline and the run merging rely on to tell drawn cells from empty
        // ones.
        const uint32_t alpha = (c >> 24) == 0 ? 255u : c >> 24;
        const uint8_t em = model.emissive[index];
        for (const auto& nv : kNormals) {
          // A face against another solid voxel is hidden; one at the model's border has no
          // neighbour and is kept.
          if (model.Inside(x + nv[0], y + nv[1], z + nv[2]) && model.At(x + nv[0], y + nv[1], z + nv[2]) != 0) {
            continue;
          }
          const V3 n{static_cast<float>(nv[0]), static_cast<float>(nv[1]), static_cast<float>(nv[2])};
          const float facing = Dot(n, view.f);
          if (facing <= 0.01f) continue;
          // The light is given in picture axes, so it comes from the upper left and the viewer's
          // side whichever view was chosen.
          const float s = Dot(n, view.u) * light.x + Dot(n, view.v) * light.y + facing * light.z;
          float b = s > 0 ? 0.5f + 0.5f * s : 0.5f;
          // Emission sets a floor on the brightness, from just above 0.8 up to 1.0 at 255, so
          // glowing voxels stay bright on faces turned from the light.
          if (em != 0) b = std::max(b, 0.8f + 0.2f * static_cast<float>(em) / 255.0f);
          const uint32_t face = Shade(c & 255, b) | uint32_t{Shade((c >> 8) & 255, b)} << 8 |
                                uint32_t{Shade((c >> 16) & 255, b)} << 16 | alpha << 24;
          const V3 m = Sub({x + 0.5f + 0.5f * n.x, y + 0.5f + 0.5f * n.y, z + 0.5f + 0.5f * n.z}, centre);
          V3 t1, t2;
          if (nv[0] != 0) {
            t1 = {0, 1, 0};
            t2 = {0, 0, 1};
          } else if (nv[1] != 0) {
            t1 = {0, 0, 1};
            t2 = {1, 0, 0};
          } else {
            t1 = {1, 0, 0};
            t2 = {0, 1, 0};
          }
          for (int32_t i = 0; i < k; ++i)
            for (int32_t j = 0; j < k; ++j) {
              // Offsets run from -0.49 to 0.49, keeping samples just inside the face so that its
              // edges do not spill into a neighbouring cell.
              const float a = (static_cast<float>(i) / static_cast<float>(k - 1) - 0.5f) * 0.98f;
              const float bb = (static_cast<float>(j) / static_cast<float>(k - 1) - 0.5f) * 0.98f;
              const V3 p = Add(Add(m, Mul(t1, a)), Mul(t2, bb));
              const int32_t col = static_cast<int32_t>((Dot(p, view.u) - minU) * scale + offU);
              // Rows count downwards from the top, hence maxV minus the height.
              const int32_t row = static_cast<int32_t>((maxV - Dot(p, view.v)) * scale + offV);
              if (col < 0 || row < 0 || col >= grid || row >= grid) continue;
              const std::size_t at = static_cast<std::size_t>(row * grid + col);
              const float d = Dot(p, view.f);
              // Larger d is nearer the viewer. At equal depth the face drawn first keeps the cell.
              if (d > depth[at]) {
                depth[at] = d;
                colour[at] = face;
              }
            }
        }
      }

  // The outline: empty cells beside a drawn one, from the drawing alone.
  std::vector<uint32_t> picture = colour;
  for (int32_t row = 0; row < grid; ++row)
    for (int32_t col = 0; col < grid; ++col) {
      const std::size_t at = static_cast<std::size_t>(row * grid + col);
      if (colour[at] != 0) continue;
      // Only the four side neighbours count, so a cell touching the drawing at a corner stays
      // empty. The column tests keep at - 1 and at + 1 from wrapping into another row.
      const bool touches = (col > 0 && colour[at - 1] != 0) || (col + 1 < grid && colour[at + 1] != 0) ||
                           (row > 0 && colour[at - grid] != 0) || (row + 1 < grid && colour[at + grid] != 0);
      if (touches) picture[at] = kIconOutlineColour;
    }

  // Runs of equal colour, merged down the rows while their shape holds.
  std::vector<std::size_t> previous, current;
  for (int32_t row = 0; row < grid; ++row) {
    current.clear();
    int32_t col = 0;
    while (col < grid) {
      const uint32_t q = picture[static_cast<std::size_t>(row * grid + col)];
      int32_t end = col + 1;
      while (end < grid && picture[static_cast<std::size_t>(row * grid + end)] == q) ++end;
      if (q != 0) {
        // Positions and widths are narrowed to a byte, so grid must not exceed 255.
        const uint8_t x0 = static_cast<uint8_t>(col), n = static_cast<uint8_t>(end - col);
        bool continued = false;
        for (std::size_t r : previous) {
          IconRect& rect = out[r];
          if (rect.x == x0 && rect.w == n && rect.colour == q) {
            ++rect.h;
            current.push_back(r);
            continued = true;
            break;
          }
        }
        if (!continued) {
          out.push_back({x0, static_cast<uint8_t>(row), n, 1, q});
          current.push_back(out.size() - 1);
        }
      }
      col = end;
    }
    std::swap(previous, current);
  }
}

void BuildItemIcon(std::vector<ItemIcon>& icons, uint16_t item, const VoxelModel& model, uint8_t style,
                   uint8_t gripLow) {
  if (icons.size() <= item) icons.resize(static_cast<std::size_t>(item) + 1);
  // Taken after the resize, which can move the elements and would leave an earlier reference
  // dangling.
  ItemIcon& icon = icons[item];
  BuildModelIcon(model, style, gripLow, 32, icon.rects32);
  BuildModelIcon(model, style, gripLow, 16, icon.rects16);
  icon.hasIcon = !icon.rects32.empty() && !icon.rects16.empty();
}

}  // namespace game
