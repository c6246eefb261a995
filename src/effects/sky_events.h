#pragma once

// The sky's calendar of spectacles: by day a total eclipse, a halo with sun
// dogs, a great comet or golden dust on fixed days of a six-day cycle; by
// night shooting stars, an aurora, or crimson meteors under the Crimson
// Moon. The schedule hangs on the day number and the hour alone, so every
// player of a world sees the same sky; the random numbers only shape the
// stars and the dust. Cosmetic: only the eclipse and the aurora change the
// sky's colours, through the session.

#include <cstdint>
#include <string>
#include <vector>

#include "core/matrix4.h"
#include "core/vector.h"
#include "render/sky_colours.h"

namespace game {

struct UiBatch;

struct ShootingStar {
  Vector3 direction;  // start point on the unit sky
  Vector3 velocity;   // unit direction of travel
  float speed = 2.4f;
  float age = 0;
  float life = 0.6f;
  float trail = 0.22f;
  float width = 2.0f;
  uint32_t headColour = 0xFFFFFFFFu;
  uint32_t tailColour = 0x00FFFFFFu;
  bool big = false;
  bool active = false;
};

struct DustMote {
  float x = 0, y = 0, fallSpeed = 22, age = 0, life = 3, size = 2, phase = 0;
};

inline constexpr uint32_t kShootingStarSlots = 24;
inline constexpr uint32_t kDustMotes = 48;

struct SkyEventState {
  uint8_t dayEvent = 0;    // 0 none, 1 eclipse, 2 halo, 3 comet, 4 golden dust
  uint8_t nightEvent = 0;  // 0 none, 1 shooting stars, 2 aurora, 3 crimson meteors
  int32_t day = 0;
  float hour = 0;
  bool night = false;
  bool crimsonMoon = false;
  float eclipse = 0;
  float clock = 0;
  std::string announcement;  // the session shows it and empties it
  int32_t lastDayAnnouncement = -1;
  int32_t lastNightAnnouncement = -1;
  std::vector<ShootingStar> meteors;
  float meteorTimer = 0;
  std::vector<DustMote> dust;
  uint32_t rng = 0x87654321u;

  void Init();
  void Pick(float dt, float hour, int32_t day, bool night, bool crimsonMoon);
  void DrawOverlay(UiBatch& batch, const SkyColours& sky, const Matrix4& viewProjection, const Vector3& camera,
                   float width, float height);
  float Random();
};

// The HUD's name of the active event ("" for none).
const char* SkyEventName(const SkyEventState& events);

}  // namespace game
