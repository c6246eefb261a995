/*
 * Keeps a small CPU picture of inverse depth and answers whether a box lies behind what was drawn
 * into it. Begin stores the matrix and its inverse and clears the picture, so it must come before
 * the rectangles of a frame, and those before the box tests. A rectangle is cut at the near limit,
 * projected to sample coordinates and filled as triangles, each sample keeping its largest 1 / w.
 * BoxHidden compares the picture first with the box's nearest corner and then, where that does not
 * settle it, with the point where the sample's own ray enters the box.
 */
#include "render/occlusion.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Nearer than this along the view axis nothing is drawn into the picture
// and no box is taken as hidden (the camera's own near plane is farther).
constexpr float kNearW = 0.02f;

// Clip-space z is left out: depth is compared by 1 / w throughout.
struct Clip {
  float x, y, w;
};

// Multiplies a row vector by the matrix, so each result takes every fourth element: x uses m[0],
// m[4], m[8] and m[12].
Clip ToClip(const float* m, float px, float py, float pz) {
  return {px * m[0] + py * m[4] + pz * m[8] + m[12], px * m[1] + py * m[5] + pz * m[9] + m[13],
          px * m[3] + py * m[7] + pz * m[11] + m[15]};
}

// The inverse of a 4 x 4 matrix by cofactors, in double; false when it has
// none.
bool InvertMatrix(const float* m, double* out) {
  double a[16];
  for (int k = 0; k < 16; ++k) a[k] = m[k];
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // The cofactors are stored already transposed, so the first row of a pairs with entries 0, 4, 8
  // and 12 of inv.
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Written as a negated comparison so that a NaN determinant also counts as no inverse; out is
  // then left untouched.
  if (!(std::fabs(det) > 1e-30)) return false;
  for (int k = 0; k < 16; ++k) out[k] = inv[k] / det;
  return true;
}

}  // namespace

void OcclusionBuffer::Begin(const float* viewProjection) {
  std::copy_n(viewProjection, 16, m_);
  // Without an inverse no sample's ray can be traced back, and BoxHidden then answers false for
  // every box.
  inverseValid_ = InvertMatrix(m_, inverse_);
  // Until this first sizes the picture it is empty, which AddQuad and BoxHidden take as "no
  // picture yet".
  nearness_.assign(static_cast<size_t>(kOcclusionWidth) * kOcclusionHeight, 0.0f);
  rectangles_ = 0;
}

void OcclusionBuffer::AddLevelRectangle(float x0, float z0, float x1, float z1, float y) {
  const float corners[4][3] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
  AddQuad(corners);
}

void OcclusionBuffer::AddUprightRectangle(float x0, float z0, float x1, float z1, float y0, float y1) {
  // The corners go round the edge, bottom side first and the top side back again; AddQuad's
  // clipping and fan need that order.
  const float corners[4][3] = {{x0, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z0}};
  AddQuad(corners);
}

void OcclusionBuffer::AddQuad(const float corners[4][3]) {
  if (nearness_.empty()) return;
  Clip in[4];
  for (int k = 0; k < 4; ++k) in[k] = ToClip(m_, corners[k][0], corners[k][1], corners[k][2]);
  // The rectangle cut at the near limit: at most five corners.
  Clip cut[5];
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const Clip& a = in[i];
    const Clip& b = in[(i + 1) % 4];
    const bool aIn = a.w >= kNearW, bIn = b.w >= kNearW;
    // Each edge gives its start if that is inside, then its crossing point if it crosses. One
    // corner behind the limit leaves three corners and two crossings, hence five.
    if (aIn) cut[count++] = a;
    if (aIn != bIn) {
      // With a.w = 0.52 and b.w = -0.48, t = -0.5 / -1 = 0.5. The signs differ about the limit, so
      // the divisor is never zero.
      const float t = (kNearW - a.w) / (b.w - a.w);
      cut[count++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, kNearW};
    }
  }
  if (count < 3) return;
  ++rectangles_;
  Corner screen[5];
  for (int i = 0; i < count; ++i) {
    const float inverse = 1.0f / cut[i].w;
    // Maps x / w from -1..1 to 0..256 samples, so 0.5 lands at 192. Row 0 is the bottom of the
    // screen.
    screen[i] = {(cut[i].x * inverse * 0.5f + 0.5f) * kOcclusionWidth,
                 (cut[i].y * inverse * 0.5f + 0.5f) * kOcclusionHeight, inverse};
  }
  // A rectangle cut by a plane stays convex, so a fan from its first corner covers it exactly.
  for (int i = 1; i + 1 < count; ++i) FillTriangle(screen[0], screen[i], screen[i + 1]);
}

void OcclusionBuffer::FillTriangle(const Corner& a, const Corner& b, const Corner& c) {
  // Twice the signed area. The weights are divided by it with its sign, so both windings fill
  // alike.
  const double area = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                      (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
  if (!(std::fabs(area) > 1e-9)) return;
  const float lowX = std::min({a.x, b.x, c.x}), highX = std::max({a.x, b.x, c.x});
  const float lowY = std::min({a.y, b.y, c.y}), highY = std::max({a.y, b.y, c.y});
  // Samples sit in the middle of their patch: i + 0.5.
  const int i0 = std::max(0, static_cast<int>(std::ceil(std::max(lowX - 0.5f, -1.0f))));
  // Only sample centres inside the bounds count: lowX 2.3 and highX 5.2 give samples 2 to 4,
  // centred at 2.5 to 4.5. The limits applied before the cast keep far-off coordinates within int.
  const int i1 = std::min(kOcclusionWidth - 1, static_cast<int>(std::floor(std::min(highX - 0.5f, 1e6f))));
  const int j0 = std::max(0, static_cast<int>(std::ceil(std::max(lowY - 0.5f, -1.0f))));
  const int j1 = std::min(kOcclusionHeight - 1, static_cast<int>(std::floor(std::min(highY - 0.5f, 1e6f))));
  if (i0 > i1 || j0 > j1) return;
  // The barycentric weights of a and b are affine in the sample position:
  // their steps along a row, and their values at each row's first sample.
  const double inverseArea = 1.0 / area;
  const double ax = (static_cast<double>(b.y) - c.y) * inverseArea, bx = (static_cast<double>(c.y) - a.y) * inverseArea;
  auto weightA = [&](double px, double py) {
    return ((static_cast<double>(b.x) - px) * (static_cast<double>(c.y) - py) -
            (static_cast<double>(b.y) - py) * (static_cast<double>(c.x) - px)) *
           inverseArea;
  };
  auto weightB = [&](double px, double py) {
    return ((static_cast<double>(c.x) - px) * (static_cast<double>(a.y) - py) -
            (static_cast<double>(c.y) - py) * (static_cast<double>(a.x) - px)) *
           inverseArea;
  };
  // On the screen 1 / w, unlike w, is affine across a flat surface, so it can be blended by the
  // weights. The third weight is 1 - wa - wb, which leaves c's value plus these two differences.
  const double va = static_cast<double>(a.inverseW) - c.inverseW, vb = static_cast<double>(b.inverseW) - c.inverseW;
  // Narrows [first, last] to the samples where a weight starting at w and
  // stepping by `step` stays >= 0 (a sample right on an edge counts).
  auto keep = [](double w, double step, int& first, int& last) {
    constexpr double kEdge = 1e-9;
    if (step > 0.0) {
      // With w = -1 and step 0.4 the weight reaches zero at 2.5, so first becomes 3; with w = 1
      // and step -0.4, last becomes 2.
      first = std::max(first, static_cast<int>(std::ceil(std::max((-kEdge - w) / step, -1.0))));
    } else if (step < 0.0) {
      last = std::min(last, static_cast<int>(std::floor(std::min((w + kEdge) / -step, 1e6))));
    } else if (w < -kEdge) {
      // The weight is constant and negative along the row, so the range is emptied.
      last = -1;
    }
  };
  for (int j = j0; j <= j1; ++j) {
    const double py = j + 0.5, px = i0 + 0.5;
    const double wa = weightA(px, py), wb = weightB(px, py);
    int first = 0, last = i1 - i0;
    keep(wa, ax, first, last);
    keep(wb, bx, first, last);
    keep(1.0 - wa - wb, -ax - bx, first, last);
    // Points at column i0, since k counts from there.
    float* row = &nearness_[static_cast<size_t>(j) * kOcclusionWidth + i0];
    for (int k = first; k <= last; ++k) {
      const float value = static_cast<float>(c.inverseW + (wa + ax * k) * va + (wb + bx * k) * vb);
      // The nearest surface wins, whatever order the rectangles arrive in.
      row[k] = std::max(row[k], value);
    }
  }
}

bool OcclusionBuffer::BoxHidden(const float low[3], const float high[3]) const {
  if (nearness_.empty() || !inverseValid_) return false;
  float lowX = 1e30f, highX = -1e30f, lowY = 1e30f, highY = -1e30f, nearest = 0.0f;
  for (int k = 0; k < 8; ++k) {
    // The bits of k pick low or high on each axis, giving all eight corners.
    const Clip c = ToClip(m_, (k & 1) ? high[0] : low[0], (k & 2) ? high[1] : low[1], (k & 4) ? high[2] : low[2]);
    // Behind the near limit a corner has no usable place on the screen, so the outline would be
    // wrong; the box counts as visible. NaN ends here too.
    if (!(c.w >= kNearW)) return false;
    const float inverse = 1.0f / c.w;
    const float sx = (c.x * inverse * 0.5f + 0.5f) * kOcclusionWidth;
    const float sy = (c.y * inverse * 0.5f + 0.5f) * kOcclusionHeight;
    lowX = std::min(lowX, sx), highX = std::max(highX, sx);
    lowY = std::min(lowY, sy), highY = std::max(highY, sy);
    // Since w is affine in position, its least value over the box is at a corner, so no point of
    // the box has a larger 1 / w than this.
    nearest = std::max(nearest, inverse);
  }
  // Every patch the outline touches, by its one sample. Where the ground
  // is nearer than the box's nearest corner the sample is settled at once;
  // elsewhere its ray is followed to where it enters the box.
  const int i0 = std::max(0, static_cast<int>(std::floor(std::max(lowX, -1.0f))));
  // Plain floor at both ends, unlike FillTriangle: a patch the outline only touches counts, so
  // highX 5.2 includes patch 5 although its centre is at 5.5.
  const int i1 = std::min(kOcclusionWidth - 1, static_cast<int>(std::floor(std::min(highX, 1e6f))));
  const int j0 = std::max(0, static_cast<int>(std::floor(std::max(lowY, -1.0f))));
  const int j1 = std::min(kOcclusionHeight - 1, static_cast<int>(std::floor(std::min(highY, 1e6f))));
  if (i0 > i1 || j0 > j1) return false;
  bool met = false;  // some sample's ray reaches the box
  // From the top of the screen down: the open sky, where a box is seen at
  // once, comes first.
  for (int j = j1; j >= j0; --j) {
    const float* row = &nearness_[static_cast<size_t>(j) * kOcclusionWidth];
    for (int i = i0; i <= i1; ++i) {
      if (row[i] > nearest) {
        met = true;
        continue;
      }
      float entry = 0.0f;
      if (!RayEntersBox(i, j, low, high, entry)) continue;
      met = true;
      // Strict, so ground exactly at the entry point does not hide the box. One such sample is
      // enough to show it.
      if (!(row[i] > entry)) return false;
    }
  }
  // A small box that slips between the sample rays was never compared with anything, so it stays
  // visible.
  return met;
}

bool OcclusionBuffer::RayEntersBox(int i, int j, const float low[3], const float high[3], float& inverseW) const {
  // The sample's ray from the near plane to the far one, in the world.
  const double nx = (i + 0.5) / kOcclusionWidth * 2.0 - 1.0, ny = (j + 0.5) / kOcclusionHeight * 2.0 - 1.0;
  double from[3], to[3];
  for (int end = 0; end < 2; ++end) {
    double* p = end == 0 ? from : to;
    const double nz = end == 0 ? 0.0 : 1.0;
    double h[4];
    for (int c = 0; c < 4; ++c)
      h[c] = nx * inverse_[c] + ny * inverse_[4 + c] + nz * inverse_[8 + c] + inverse_[12 + c];
    if (!(std::fabs(h[3]) > 1e-12)) return true;  // no sensible ray: count the box as met at the eye
    for (int c = 0; c < 3; ++c) p[c] = h[c] / h[3];
  }
  // Positions along the ray run from 0 at the near plane to 1 at the far one. Each axis narrows
  // the part inside the box; once enter passes leave, the ray misses.
  double enter = 0.0, leave = 1.0;
  for (int a = 0; a < 3; ++a) {
    const double d = to[a] - from[a];
    if (std::fabs(d) < 1e-12) {
      // The ray runs parallel to these two faces, so it can only be between them all the way or
      // not at all.
      if (from[a] < low[a] || from[a] > high[a]) return false;
      continue;
    }
    double t0 = (low[a] - from[a]) / d, t1 = (high[a] - from[a]) / d;
    // A ray heading down the axis meets the high face first.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  // For a ray that starts inside the box enter is still 0, which gives the point on the near
  // plane.
  const double px = from[0] + (to[0] - from[0]) * enter, py = from[1] + (to[1] - from[1]) * enter,
               pz = from[2] + (to[2] - from[2]) * enter;
  const double w = px * m_[3] + py * m_[7] + pz * m_[11] + m_[15];
  // The same w as ToClip gives, so it compares directly with the picture; the limit keeps the
  // result at 50 or less.
  inverseW = w > kNearW ? static_cast<float>(1.0 / w) : 1.0f / kNearW;
  return true;
}

uint32_t OcclusionBuffer::CoveredSamples() const {
  return static_cast<uint32_t>(std::count_if(nearness_.begin(), nearness_.end(), [](float v) { return v > 0.0f; }));
}

}  // namespace game
