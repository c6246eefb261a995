/*
 * Chooses the sky's event from the day, the hour and the moon, and draws it as flat lines and
 * squares over the scene. Pick sets the event, the eclipse strength and any announcement, and
 * starts and ages the shooting stars; DrawOverlay then paints from that same state. Init must come
 * first, because stars and dust only reuse the slots it creates. Stars and dust also share one
 * random sequence, so an extra draw in one changes the other.
 */
#include "effects/sky_events.h"

#include <algorithm>
#include <cmath>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "core/vector_math.h"

namespace game {

namespace {

// Alpha is clamped while still a float, since converting a negative or oversized float to an
// integer is undefined.
uint32_t Colour(uint32_t r, uint32_t g, uint32_t b, float alpha) {
  return Rgba(r, g, b, static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)));
}

struct Announcement {
  float from, to;
  const char* text;
};

// Day events by day mod 6 (event number, window, sentence).
struct DayEntry {
  uint8_t event;
  Announcement words;
};
// The window limits only the sentence; the event itself holds for the whole day. Day 8 gives entry
// 2, the eclipse. Entries with event 0 have no text, so Pick tests the event before using the
// words.
constexpr DayEntry kDayCycle[6] = {
    {2, {8.5f, 9.5f, "Un halo prismatico y falsos soles coronan el firmamento"}},
    {0, {0, 0, nullptr}},
    {1, {11.4f, 11.8f, "Un eclipse solar comienza a velar la luz del dia"}},
    {0, {0, 0, nullptr}},
    {3, {7.0f, 8.0f, "El Gran Cometa Diurno brilla con majestuosa cola celeste"}},
    {4, {9.0f, 10.0f, "Polvo dorado celestial desciende con los rayos de sol"}},
};
// Night events 1..3.
constexpr const char* kNightWords[4] = {
    nullptr,
    "Estrellas fugaces surcan la boveda celeste nocturna",
    "Una aurora boreal esmeralda ondea en el horizonte norte",
    "Meteoros carmesi descienden bajo la Luna de Sangre",
};

// A point of the sky in direction u, on screen.
struct SkyProjector {
  // Holds references, so a projector must not outlive the matrix and camera it was built from.
  const Matrix4& viewProjection;
  const Vector3& camera;
  float width, height;
  bool operator()(const Vector3& u, float distance, float& x, float& y) const {
    // Starting from the camera makes the point travel with the viewer, so the sky shows no
    // parallax.
    const Vector3 p = camera + u * distance;
    return ProjectToScreen(viewProjection.m, p.x, p.y, p.z, width, height, x, y);
  }
};

void FillCentred(UiBatch& batch, uint32_t colour, float x, float y, float edge) {
  batch.FillRect(colour, x - edge / 2, y - edge / 2, edge, edge);
}

// Takes the first idle slot. With every slot busy no star appears, but the timer is set again all
// the same, 0.35 to 1.15 s ahead.
void StartStar(SkyEventState& s) {
  ShootingStar* slot = nullptr;
  for (ShootingStar& m : s.meteors) {
    if (!m.active) {
      slot = &m;
      break;
    }
  }
  if (slot) {
    ShootingStar& m = *slot;
    m.active = true;
    m.age = 0;
    m.life = 0.4f + 0.45f * s.Random();
    m.big = s.Random() > 0.8f;
    const float a = kTwoPi * s.Random();
    // Elevation in radians, about 37 to 77 degrees, which keeps the start well above the horizon.
    const float e = 0.65f + 0.7f * s.Random();
    m.direction = Normalize(Vector3{std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
    // A horizontal vector at right angles to the start direction. Mixed with a fixed drop of 0.8,
    // it sends every star sideways and downwards, roughly 34 to 53 degrees below the horizontal.
    const Vector3 n = Normalize(Vector3{-m.direction.z, 0.0f, m.direction.x});
    const float side = 0.6f + 0.6f * s.Random();
    m.velocity = Normalize(n * side + Vector3{0.0f, -0.8f, 0.0f});
    m.speed = 1.8f + 1.4f * s.Random();
    m.trail = 0.18f + 0.17f * s.Random();
    m.width = m.big ? 4.5f : 1.8f + s.Random();
    if (s.nightEvent == 3) {
      m.headColour = Rgba(255, 60, 40);
      m.tailColour = Rgba(180, 20, 20);
    } else if (m.big) {
      m.headColour = Rgba(255, 255, 200);
      m.tailColour = Rgba(240, 160, 40);
    } else {
      m.headColour = Rgba(240, 250, 255);
      m.tailColour = Rgba(100, 180, 255);
    }
  }
  s.meteorTimer = 0.35f + 0.8f * s.Random();
}

uint32_t WithAlpha(uint32_t colour, float alpha) {
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24);
}

void DrawStars(SkyEventState& s, UiBatch& batch, const SkyProjector& project) {
  for (const ShootingStar& m : s.meteors) {
    if (!m.active) continue;
    // Brightness rises and falls over the star's life: 0 at birth, 0.71 at a quarter, 1 at half.
    // The divisor is at least 0.4, because StartStar sets the life of each star it activates.
    const float f = std::sin(kPi * m.age / m.life);
    if (f <= 0.01f) continue;
    // Travel is a straight line from the start point; normalising brings the result back onto the
    // unit sky. The tail is the same path `trail` further back.
    const Vector3 head = Normalize(m.direction + m.velocity * (m.age * m.speed));
    const Vector3 tail = Normalize(head - m.velocity * m.trail);
    float hx = 0, hy = 0, tx = 0, ty = 0;
    const bool headOn = project(head, 400.0f, hx, hy);
    const bool tailOn = project(tail, 400.0f, tx, ty);
    const uint32_t headColour = WithAlpha(m.headColour, 255.0f * f);
    // With one end off screen there is no line to draw, so a glow marks whichever end is visible.
    if (headOn && tailOn) {
      if (std::hypot(hx - tx, hy - ty) >= 0.001f)
        batch.DrawLine(WithAlpha(m.tailColour, 0), headColour, tx, ty, hx, hy, m.width);
      FillCentred(batch, headColour, hx, hy, 1.5f * m.width);
    } else if (headOn) {
      FillCentred(batch, headColour, hx, hy, 1.5f * m.width);
    } else if (tailOn) {
      FillCentred(batch, headColour, tx, ty, 1.5f * m.width);
    }
  }
}

// Builds a curtain of 27 columns spanning 130 degrees and centred on +z (i = 13 gives phi 0).
// Sines of column and time move the lower and upper edges separately, which makes the curtain
// ripple.
void DrawAurora(const SkyEventState& s, UiBatch& batch, const SkyProjector& project) {
  const float time = 0.65f * s.clock;
  bool previous = false;
  float pl[2] = {}, pm[2] = {}, pu[2] = {};
  for (int i = 0; i <= 26; ++i) {
    const float t = static_cast<float>(i) / 26.0f;
    const float phi = (130.0f * t - 65.0f) * kPi / 180.0f;
    const Vector3 lower = Normalize(Vector3{std::sin(phi), 0.16f + 0.07f * std::sin(6.0f * t + time), std::cos(phi)});
    const Vector3 upper =
        Normalize(Vector3{std::sin(phi), 0.48f + 0.04f * std::cos(9.0f * t - 0.6f * time), std::cos(phi)});
    float l[2], u[2];
    // A column that cannot be projected breaks the ribbon; otherwise the next visible one would be
    // joined to it by a line across the gap.
    if (!project(lower, 380.0f, l[0], l[1]) || !project(upper, 380.0f, u[0], u[1])) {
      previous = false;
      continue;
    }
    // Runs from 0.4 to 1, so the green alpha pulses between 64 and 160 and the cyan between 72 and
    // 180.
    const float p = 0.7f + 0.3f * std::sin(8.0f * t + 1.2f * time);
    const uint32_t green = Colour(35, 245, 140, 160.0f * p);
    const uint32_t cyan = Colour(25, 215, 240, 180.0f * p);
    const uint32_t violet = Rgba(170, 50, 245, 0);
    const float m[2] = {(l[0] + u[0]) / 2, (l[1] + u[1]) / 2};
    if (previous) {
      batch.DrawLine(green, green, pl[0], pl[1], l[0], l[1], 4.0f);
      batch.DrawLine(cyan, cyan, pm[0], pm[1], m[0], m[1], 8.0f);
      batch.DrawLine(violet, violet, pu[0], pu[1], u[0], u[1], 3.0f);
    }
    batch.DrawLine(green, cyan, l[0], l[1], m[0], m[1], 3.5f);
    batch.DrawLine(cyan, violet, m[0], m[1], u[0], u[1], 3.0f);
    std::copy(l, l + 2, pl);
    std::copy(m, m + 2, pm);
    std::copy(u, u + 2, pu);
    previous = true;
  }
}

void DrawEclipse(const SkyEventState& s, UiBatch& batch, float sx, float sy) {
  const float e = s.eclipse;
  for (int i = 0; i < 24; ++i) {
    const float angle = (15.0f * static_cast<float>(i)) * kPi / 180.0f + 0.04f * s.clock;
    // Rays start just inside the dark square, whose half edge is 23. At full eclipse they reach
    // between 53.7 and 74.7 from the centre, each flickering out of step with its neighbours.
    const float length =
        20.7f + e * (18.0f + 30.0f * (0.85f + 0.35f * std::sin(3.7f * static_cast<float>(i) + 2.0f * s.clock)));
    const float c = std::cos(angle), n = std::sin(angle);
    batch.DrawLine(Colour(255, 245, 210, 190.0f * e), Colour(255, 190, 90, 0), sx + c * 20.7f, sy + n * 20.7f,
                   sx + c * length, sy + n * length, 3.5f);
  }
  // Largest and faintest first: k = 3 has an edge of 151.8 and a third of the alpha of k = 1,
  // whose edge is 87.4. The dark square must follow, or the glow would cover it.
  for (int k = 3; k >= 1; --k)
    FillCentred(batch, Colour(240, 220, 180, 110.0f * e / static_cast<float>(k)), sx, sy,
                46.0f * (1.2f + 0.7f * static_cast<float>(k)));
  FillCentred(batch, Colour(8, 10, 16, 255.0f * e), sx, sy, 46.0f);
  // The sparkle shows twice, before and after the peak, at about hours 11.70 to 11.89 and 12.11 to
  // 12.30. It sits 22 from the centre, close to the dark square's edge.
  if (e >= 0.65f && e <= 0.94f) {
    const float rx = sx + 16.156f, ry = sy + 15.051f;
    FillCentred(batch, Rgba(255, 255, 255), rx, ry, 14.0f);
    batch.FillRect(Rgba(255, 255, 220, 230), rx - 12.0f, ry - 1.5f, 24.0f, 3.0f);
    batch.FillRect(Rgba(255, 255, 220, 230), rx - 1.5f, ry - 12.0f, 3.0f, 24.0f);
  }
}

void DrawHalo(UiBatch& batch, float sx, float sy) {
  for (int i = 0; i < 36; ++i) {
    const float a0 = static_cast<float>(i) * 10.0f * kPi / 180.0f;
    const float a1 = static_cast<float>(i + 1) * 10.0f * kPi / 180.0f;
    batch.DrawLine(Rgba(255, 200, 120, 55), Rgba(140, 210, 255, 55), sx + 155.0f * std::cos(a0),
                   sy + 155.0f * std::sin(a0), sx + 155.0f * std::cos(a1), sy + 155.0f * std::sin(a1), 4.5f);
  }
  for (float side : {-155.0f, 155.0f}) {
    const float x = sx + side;
    FillCentred(batch, Rgba(255, 245, 200, 140), x, sy, 20.0f);
    FillCentred(batch, Rgba(255, 255, 240, 220), x, sy, 10.0f);
    batch.DrawLine(Rgba(255, 230, 150, 0), Rgba(255, 255, 230, 210), x - 24.0f, sy, x + 24.0f, sy, 2.5f);
  }
}

void DrawComet(UiBatch& batch, const SkyColours& sky, const SkyProjector& project) {
  const Vector3 h = Normalize(Vector3{0.62f, 0.68f, 0.38f});
  // The tail points away from the sun, as a real comet's does.
  const Vector3 t = Normalize(h - sky.sunDirection * 0.75f);
  float px = 0, py = 0;
  if (!project(h, 400.0f, px, py)) return;
  float qx = 0, qy = 0;
  if (!project(h + t * 0.45f, 400.0f, qx, qy)) qx = qy = 0.0f;
  float dx = qx - px, dy = qy - py;
  const float len = std::hypot(dx, dy);
  // When head and tail project to the same spot there is no direction to normalise, so a fixed
  // diagonal towards the upper right stands in.
  if (len < 0.001f) {
    dx = 0.70721f;
    dy = -0.70721f;
  } else {
    dx /= len;
    dy /= len;
  }
  batch.DrawLine(Rgba(170, 245, 255, 220), Rgba(40, 120, 255, 0), px, py, px + 135.0f * dx, py + 135.0f * dy, 3.5f);
  for (int j = -2; j <= 2; ++j) {
    // The five streaks fan out from the head: the middle one is 160 long, while the outer two
    // reach 120 along and 28 to either side.
    const float along = 160.0f - 20.0f * static_cast<float>(std::abs(j));
    const float across = 14.0f * static_cast<float>(j);
    batch.DrawLine(Rgba(255, 245, 210, 160), Rgba(240, 180, 100, 0), px, py, px + along * dx - across * dy,
                   py + along * dy + across * dx, 5.0f);
  }
  FillCentred(batch, Rgba(200, 245, 255, 140), px, py, 20.0f);
  FillCentred(batch, Rgba(255, 255, 255), px, py, 8.0f);
}

// Drawing also moves the dust on by a fixed 0.016 s, so call it once a frame; a second call would
// double its pace.
void DrawDust(SkyEventState& s, UiBatch& batch, float width, float height) {
  for (DustMote& d : s.dust) {
    d.y += 0.016f * d.fallSpeed;
    d.age += 0.016f;
    d.x += 0.016f * 12.0f * std::sin(1.5f * s.clock + d.phase);
    // A spent or fallen mote is reused in place. It starts again between 20 above the screen and
    // 40% of the way down: -20 to 400 for a height of 1000.
    if (d.age >= d.life || d.y > height + 10.0f) {
      d.age = 0;
      d.life = 2.5f + 2.0f * s.Random();
      d.x = width * s.Random();
      d.y = (0.4f * height + 20.0f) * s.Random() - 20.0f;
      d.fallSpeed = 15.0f + 20.0f * s.Random();
      d.size = 1.5f + 1.5f * s.Random();
      d.phase = kTwoPi * s.Random();
    }
    // Motes outside the screen are skipped only here, after ageing, so their slots still come
    // round again.
    if (d.x < 0 || d.y < 0 || d.x > width || d.y > height) continue;
    batch.FillRect(Colour(255, 235, 130, 190.0f * (0.5f + 0.5f * std::sin(4.0f * s.clock + d.phase))), d.x, d.y, d.size,
                   d.size);
  }
}

}  // namespace

float SkyEventState::Random() {
  // A linear congruential step that wraps at 32 bits. The result uses bits 8 to 23, as the lowest
  // bits of such a generator repeat quickly; both 0 and 1 can occur.
  rng = rng * 1664525u + 1013904223u;
  return static_cast<float>((rng >> 8) & 0xFFFFu) / 65535.0f;
}

void SkyEventState::Init() {
  *this = SkyEventState();
  meteors.assign(kShootingStarSlots, ShootingStar{});
  dust.assign(kDustMotes, DustMote{});
}

void SkyEventState::Pick(float dt, float hourIn, int32_t dayIn, bool nightIn, bool crimson) {
  day = dayIn;
  hour = hourIn;
  night = nightIn;
  crimsonMoon = crimson;
  clock += dt;
  // Leaves the last digit for the event, so day 12 with event 2 gives 122. No day and event can
  // give -1, the value that means nothing was announced yet.
  const int32_t key = 10 * day;
  if (!night) {
    nightEvent = 0;
    // The second modulo handles negative days: -1 gives entry 5, not an index below the table.
    const DayEntry& entry = kDayCycle[((day % 6) + 6) % 6];
    dayEvent = entry.event;
    eclipse = 0;
    if (dayEvent == 1) {
      const float x = std::fabs(hour - 12.0f);
      if (x < 0.75f) {
        const float f = 1.0f - x / 0.75f;
        // Smoothstep from 0 at 11.25 to 1 at noon and back to 0 at 12.75. At 11.625, f is 0.5 and
        // so is the eclipse.
        eclipse = f * f * (3.0f - 2.0f * f);
      }
    }
    if (dayEvent != 0 && hour >= entry.words.from && hour <= entry.words.to) {
      const int32_t k = key + dayEvent;
      // Pick runs many times inside the window; without this test the sentence would return each
      // time the session emptied it.
      if (k != lastDayAnnouncement) {
        lastDayAnnouncement = k;
        announcement = entry.words.text;
      }
    }
  } else {
    dayEvent = 0;
    eclipse = 0;
    // The crimson moon overrides the alternation of aurora on odd days and stars on even ones.
    // Comparing with 0 also suits negative odd days, whose remainder is -1.
    nightEvent = crimsonMoon ? 3 : ((day % 2) != 0 ? 2 : 1);
    const int32_t k = key + nightEvent;
    if (hour >= 20.0f && hour <= 21.0f && k != lastNightAnnouncement) {
      lastNightAnnouncement = k;
      announcement = kNightWords[nightEvent];
    }
    if (nightEvent == 1 || nightEvent == 3) {
      // The timer runs only on star nights and StartStar sets it again, so one call starts at most
      // one star. After Init it is 0 and the first star comes at once.
      meteorTimer -= dt;
      if (meteorTimer <= 0.0f) StartStar(*this);
    }
  }
  // Runs by day as well, so stars left over from the night still expire and free their slots.
  for (ShootingStar& m : meteors) {
    if (!m.active) continue;
    m.age += dt;
    if (m.age >= m.life) m.active = false;
  }
}

void SkyEventState::DrawOverlay(UiBatch& batch, const SkyColours& sky, const Matrix4& viewProjection,
                                const Vector3& camera, float width, float height) {
  const SkyProjector project{viewProjection, camera, width, height};
  if (night) {
    if (nightEvent == 1 || nightEvent == 3) DrawStars(*this, batch, project);
    if (nightEvent == 2) DrawAurora(*this, batch, project);
    return;
  }
  float sx = 0, sy = 0;
  // The eclipse and halo are drawn around the sun and need it on screen. The comet has its own
  // place in the sky and the dust fills the screen.
  const bool sunOn = project(sky.sunDirection, 400.0f, sx, sy);
  if (dayEvent == 1 && eclipse > 0.01f && sunOn) DrawEclipse(*this, batch, sx, sy);
  if (dayEvent == 2 && sky.sunVisibility > 0.2f && sunOn) DrawHalo(batch, sx, sy);
  if (dayEvent == 3) DrawComet(batch, sky, project);
  if (dayEvent == 4) DrawDust(*this, batch, width, height);
}

const char* SkyEventName(const SkyEventState& s) {
  if (s.night) {
    static constexpr const char* kNight[4] = {"", "Lluvia de Estrellas", "Aurora Boreal", "Brasas Carmesí"};
    // The mask keeps the index inside the four names.
    return kNight[s.nightEvent & 3];
  }
  switch (s.dayEvent) {
    case 1:
      // The eclipse is named only from about hour 11.35 to 12.65, though its event is set all day.
      return s.eclipse > 0.05f ? "Eclipse Solar Total" : "";
    case 2:
      return "Halo Solar (22°)";
    case 3:
      return "El Gran Cometa";
    case 4:
      return "Polvo Dorado Solar";
    default:
      return "";
  }
}

}  // namespace game
