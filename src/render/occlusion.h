#pragma once

// A coarse picture, drawn on the CPU each frame, of how near the solid
// ground is along the eye's rays, so the terrain pass can skip sections
// that lie wholly behind it (caves and rock under the hills). Only surfaces
// that truly stop sight go in: a level rectangle at the top of a layer of
// cells that all block sight. A ray that crosses such a rectangle enters or
// leaves a blocking cell there, so nothing behind that point along the ray
// shows. Each sample stands for its own ray through the middle of a small
// patch of the screen; a gap in the ground narrower than a patch can be
// missed.

#include <cstdint>
#include <vector>

namespace game {

inline constexpr int kOcclusionWidth = 256;
inline constexpr int kOcclusionHeight = 144;

class OcclusionBuffer {
 public:
  // Starts a picture for `viewProjection` (row-major for row vectors, as the
  // terrain pass takes it): no sample is covered.
  void Begin(const float* viewProjection);
  // A level rectangle at height y over [x0, x1] x [z0, z1] that stops every
  // ray crossing it. The part nearer than the eye's near limit is cut away.
  void AddLevelRectangle(float x0, float z0, float x1, float z1, float y);
  // An upright rectangle from (x0, z0) to (x1, z1) between heights y0 and y1.
  void AddUprightRectangle(float x0, float z0, float x1, float z1, float y0, float y1);
  // True when, at every sample over the box's outline on the screen whose
  // ray meets the box, the ground is strictly nearer than where the ray
  // enters it. A box reaching behind the near limit, or met by no sample's
  // ray, is never hidden.
  bool BoxHidden(const float low[3], const float high[3]) const;

  uint32_t Rectangles() const { return rectangles_; }
  // Samples with ground in front of them, for tests and the tool.
  uint32_t CoveredSamples() const;

 private:
  struct Corner {
    float x, y, inverseW;  // screen position in samples, and 1 / w
  };
  void AddQuad(const float corners[4][3]);
  void FillTriangle(const Corner& a, const Corner& b, const Corner& c);
  // Whether the ray of sample (i, j) meets the box, and 1 / w where it
  // enters it (the near plane's when it starts inside).
  bool RayEntersBox(int i, int j, const float low[3], const float high[3], float& inverseW) const;

  float m_[16] = {};
  double inverse_[16] = {};
  bool inverseValid_ = false;
  // Per sample, 1 / w of the nearest ground: larger is nearer; 0 = none.
  std::vector<float> nearness_;
  uint32_t rectangles_ = 0;
};

}  // namespace game
