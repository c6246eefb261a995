// The sky's calendar, its announcements and its shooting stars.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ui/batch.h"
#include "effects/sky_events.h"

namespace game {
namespace {

TEST(SkyEvents, TheSixDayCycleOfDayEvents) {
  // The event depends on the day modulo six, and two rounds are listed to show the repeat. Day 8,
  // for example, has the same event as day 2. Each day starts from a fresh state, so nothing
  // carries over from the day before.
  const uint8_t expected[12] = {2, 0, 1, 0, 3, 4, 2, 0, 1, 0, 3, 4};
  for (int32_t day = 0; day < 12; ++day) {
    SkyEventState s;
    s.Init();
    s.Pick(0.016f, 10.0f, day, false, false);
    EXPECT_EQ(s.dayEvent, expected[day]) << day;
    EXPECT_EQ(s.nightEvent, 0);
  }
}

TEST(SkyEvents, TheEclipseIsFullAtNoonAndGoneAtItsEdges) {
  struct Case {
    float hour, eclipse;
  };
  // The eclipse reaches three quarters of an hour to each side of noon. At 12.375 half of that has
  // passed, so its strength is 1 - 0.375 / 0.75 = 0.5. At 9.0 it must stay at 0 and not go
  // negative.
  const Case cases[] = {{12.0f, 1.0f}, {11.25f, 0.0f}, {12.75f, 0.0f}, {12.375f, 0.5f}, {9.0f, 0.0f}};
  for (const Case& c : cases) {
    SkyEventState s;
    s.Init();
    s.Pick(0.016f, c.hour, 2, false, false);
    EXPECT_NEAR(s.eclipse, c.eclipse, 1e-5f) << c.hour;
  }
  SkyEventState other;
  other.Init();
  // Day 3 has no day event, so noon by itself must not darken the sun.
  other.Pick(0.016f, 12.0f, 3, false, false);
  EXPECT_EQ(other.eclipse, 0.0f);
}

TEST(SkyEvents, EachEventIsAnnouncedOncePerDay) {
  SkyEventState s;
  s.Init();
  // Day 4 is even and the moon is not crimson, so this night brings shooting stars.
  s.Pick(0.016f, 20.5f, 4, true, false);
  EXPECT_EQ(s.announcement, "Estrellas fugaces surcan la boveda celeste nocturna");
  // Emptied by hand, so that a second announcement on the same day would show up in the next
  // check.
  s.announcement.clear();
  s.Pick(0.016f, 20.6f, 4, true, false);
  EXPECT_TRUE(s.announcement.empty());
  // After midnight the same night belongs to an odd day: the aurora, not
  // announced outside its window.
  s.Pick(0.016f, 2.0f, 5, true, false);
  EXPECT_EQ(s.nightEvent, 2);
  EXPECT_TRUE(s.announcement.empty());
  // The eclipse is announced in its window; the crimson meteors under the moon.
  SkyEventState d;
  d.Init();
  // Day 8 is an eclipse day, and 11.5 lies inside the window that opens at 11.25.
  d.Pick(0.016f, 11.5f, 8, false, false);
  EXPECT_EQ(d.announcement, "Un eclipse solar comienza a velar la luz del dia");
  d.announcement.clear();
  // The night event is announced although the day event of the same day already was, so the two
  // are remembered apart. With the crimson flag the even night brings event 3 in place of the
  // usual shooting stars.
  d.Pick(0.016f, 20.0f, 8, true, true);
  EXPECT_EQ(d.nightEvent, 3);
  EXPECT_EQ(d.announcement, "Meteoros carmesi descienden bajo la Luna de Sangre");
  EXPECT_STREQ(SkyEventName(d), "Brasas Carmesí");
}

TEST(SkyEvents, ShootingStarsStartAndTheTimerRunsWhenAllSlotsAreBusy) {
  SkyEventState s;
  s.Init();
  int started = 0;
  for (int i = 0; i < 600; ++i) {
    bool was[kShootingStarSlots];
    // The slots are noted before each Pick, so a start is counted just when a slot goes from idle
    // to active. The loop covers 600 × 0.05 = 30 s.
    for (uint32_t k = 0; k < kShootingStarSlots; ++k) was[k] = s.meteors[k].active;
    s.Pick(0.05f, 22.0f, 6, true, false);
    for (uint32_t k = 0; k < kShootingStarSlots; ++k) started += (!was[k] && s.meteors[k].active) ? 1 : 0;
  }
  EXPECT_GT(started, 0);
  // Each slot is made busy with a life far longer than the next frame, so none can come free
  // during it.
  for (ShootingStar& m : s.meteors) {
    m.active = true;
    m.age = 0;
    m.life = 100.0f;
  }
  // The timer is due at once. With no free slot it must still be set again, to between 0.35 and
  // 1.15 s, instead of staying at zero and trying again each frame.
  s.meteorTimer = 0.0f;
  const uint32_t before = s.rng;
  s.Pick(0.05f, 22.0f, 6, true, false);
  EXPECT_NE(s.rng, before);  // one draw for the timer
  EXPECT_GE(s.meteorTimer, 0.35f);
  EXPECT_LE(s.meteorTimer, 1.15f);
  for (const ShootingStar& m : s.meteors) {
    const float len =
        std::sqrt(m.velocity.x * m.velocity.x + m.velocity.y * m.velocity.y + m.velocity.z * m.velocity.z);
    if (m.life < 100.0f) {
      EXPECT_NEAR(len, 1.0f, 1e-4f);
    }
  }
}

TEST(SkyEvents, TheOverlayDrawsEveryEvent) {
  // A camera at the origin looking along +z with a wide view.
  Matrix4 vp;
  for (float& v : vp.m) v = 0;
  // With w equal to z, points with positive z are in front of the camera. The sun's direction is
  // mostly +z, about a third as high as it is far, so it falls inside the view.
  vp.m[0] = 1;   // x
  vp.m[5] = 1;   // y
  vp.m[11] = 1;  // w = z
  vp.m[10] = 1;
  SkyColours sky;
  sky.sunDirection = Vector3{0.0f, 0.3f, 0.95f};
  sky.sunVisibility = 1.0f;
  struct Case {
    int32_t day;
    float hour;
    bool night, crimson;
  };
  // The first four cases take the four kinds of day event in turn; the last is the aurora on the
  // night of an odd day.
  const Case cases[] = {{2, 12.0f, false, false},
                        {0, 9.0f, false, false},
                        {4, 9.0f, false, false},
                        {5, 9.0f, false, false},
                        {5, 22.0f, true, false}};
  for (const Case& c : cases) {
    SkyEventState s;
    s.Init();
    // The state runs for half a second before drawing, so the overlay is built from a running
    // event and not from a fresh one.
    for (int i = 0; i < 5; ++i) s.Pick(0.1f, c.hour, c.day, c.night, c.crimson);
    UiBatch batch;
    s.DrawOverlay(batch, sky, vp, Vector3{}, 800.0f, 600.0f);
    // This shows just that something was added to the batch, not how it looks.
    EXPECT_FALSE(batch.vertices.empty()) << c.day;
  }
}

}  // namespace
}  // namespace game
