#pragma once

// The small vector helpers every layer shares, and the view directions of a
// yaw and a pitch. The world is y-up, yaw turns about +y and a positive
// pitch looks down; at yaw 0 and pitch 0 the eye looks along +z. A length of
// 1e-5 or less counts as zero everywhere here.

#include <cmath>
#include <cstdint>

#include "core/vector.h"

namespace game {

inline constexpr float kVectorEpsilon = 1e-5f;

// The circle's constants in single precision, as every angle in the game is.
inline constexpr float kPi = 3.14159265f;
inline constexpr float kTwoPi = 2.0f * kPi;

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(const Vector3& a, float s) { return Vector3{a.x * s, a.y * s, a.z * s}; }

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit vector along v, or the zero vector when v is that short.
inline Vector3 Normalize(const Vector3& v) {
  const float l = Length(v);
  if (!(l > kVectorEpsilon)) return Vector3{};
  return Vector3{v.x / l, v.y / l, v.z / l};
}

// The whole block a coordinate lies in.
inline int32_t FloorToInt(float v) { return static_cast<int32_t>(std::floor(v)); }

inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The distance between two points seen from above (y ignored).
inline float HorizontalDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The squared distance seen from above (y ignored).
inline float HorizontalDistance2(const Vector3& a, float x, float z) {
  const float dx = a.x - x, dz = a.z - z;
  return dx * dx + dz * dz;
}
inline float HorizontalDistance2(const Vector3& a, const Vector3& b) { return HorizontalDistance2(a, b.x, b.z); }

// v modulo m brought into [0, m) for a positive m.
inline float PositiveModulo(float v, float m) {
  const float r = std::fmod(v, m);
  return r < 0.0f ? r + m : r;
}

// An angle brought into [-pi, pi).
inline float WrapPi(float a) {
  float d = std::fmod(a + kPi, 2.0f * kPi);
  if (d < 0.0f) d += 2.0f * kPi;
  return d - kPi;
}

// The view direction: (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
inline Vector3 DirectionFromYawPitch(float yaw, float pitch) {
  return Normalize(Vector3{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)});
}

// The horizontal right vector of a yaw: (cos yaw, 0, -sin yaw).
inline Vector3 RightFromYaw(float yaw) { return Normalize(Vector3{std::cos(yaw), 0.0f, -std::sin(yaw)}); }

}  // namespace game
