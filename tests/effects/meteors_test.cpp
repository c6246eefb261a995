// Meteor strikes: the clamps and checks of a new strike, the fall time, the
// ring, the impact and its burst, the caps, and what a frame draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/meteors.h"
#include "render/null_render_device.h"

namespace {

using namespace game;

// The xorshift32 mapping written out on its own.
float ReferenceDraw(uint32_t& x) {
  // The state is passed by reference, so each call moves the caller's sequence on by one draw. A
  // non-zero state never becomes zero under these shifts, so the sequence cannot get stuck.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  // The low 24 bits are divided by the largest 24-bit number, so both 0 and exactly 1 can come
  // out. A float holds any 24-bit integer exactly, so the conversion loses nothing.
  return static_cast<float>(x & 0xFFFFFFu) / 16777215.0f;
}

TEST(Meteors, DrawsAreTheXorshiftStateMappedToTheUnitRange) {
  MeteorSystem m;
  // This must equal the state a new MeteorSystem starts with; a changed seed there fails at the
  // first draw. The comparison is exact, and ASSERT stops at the first difference because later
  // draws would differ as well.
  uint32_t x = 0x2545f491u;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(m.Random(), ReferenceDraw(x));
}

TEST(Meteors, SpawnClampsRadiusAndFallTimeAndComesFromAboveOnASlant) {
  struct Case {
    float radius, fallTime, keptRadius, keptFall;
  };
  // Radius is held to 1..12 and fall time to 0.5..10. The first two cases go past one end of each
  // range, the third lies inside, and the last two sit on the limits, which must be kept as they
  // are.
  const Case cases[] = {{30, 0.2f, 12, 0.5f}, {0.5f, 20, 1, 10}, {4, 3, 4, 3}, {12, 10, 12, 10}, {1, 0.5f, 1, 0.5f}};
  for (const Case& c : cases) {
    MeteorSystem m;
    ASSERT_TRUE(m.Spawn({10, 64, 10}, c.radius, c.fallTime));
    const Meteor& me = m.meteors[0];
    EXPECT_EQ(me.radius, c.keptRadius);
    EXPECT_EQ(me.fallTime, c.keptFall);
    EXPECT_EQ(me.timeLeft, c.keptFall);
    EXPECT_NEAR(std::hypot(me.direction.x, me.direction.y, me.direction.z), 1.0f, 1e-6f);
    // The sideways part of the direction is 0.45 of its height. A hypot is never negative, so this
    // also proves that direction.y is positive: the vector points from the target up to where the
    // meteor comes from.
    EXPECT_NEAR(std::hypot(me.direction.x, me.direction.z) / me.direction.y, 0.45f, 1e-5f);
  }
}

TEST(Meteors, SpawnRefusesValuesThatAreNotFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  MeteorSystem m;
  // The random state is compared too: a refused strike must take no draw, or later meteors would
  // change because of a call that did nothing.
  const uint32_t before = m.rng;
  EXPECT_FALSE(m.Spawn({nan, 64, 0}, 3, 2));
  EXPECT_FALSE(m.Spawn({0, inf, 0}, 3, 2));
  EXPECT_FALSE(m.Spawn({0, 64, -inf}, 3, 2));
  EXPECT_FALSE(m.Spawn({0, 64, 0}, nan, 2));
  EXPECT_FALSE(m.Spawn({0, 64, 0}, 3, nan));
  EXPECT_FALSE(m.Spawn({0, 64, 0}, inf, 2));
  EXPECT_TRUE(m.meteors.empty());
  EXPECT_EQ(m.rng, before);
}

TEST(Meteors, FallTimesAndImpacts) {
  struct Case {
    float fallTime;  // as asked
    float frame;     // each Update's time
    int updatesToImpact;
  };
  // 0.2 is held at 0.5: ten frames of 0.05; a frame of 1 s counts 0.05.
  const Case cases[] = {{0.2f, 0.05f, 10}, {0.5f, 1.0f, 10}, {2.0f, 0.1f, 40}, {1.0f, 0.025f, 40}};
  for (const Case& c : cases) {
    MeteorSystem m;
    m.Spawn({5, 64, 5}, 3, c.fallTime);
    int updates = 0;
    // The limit of 1000 ends the loop if no impact ever comes; the checks on the count then fail
    // instead of the test hanging.
    while (m.impacts.empty() && updates < 1000) {
      m.Update(c.frame);
      ++updates;
    }
    // The float sum of the frames may leave a hair of time for one more.
    EXPECT_GE(updates, c.updatesToImpact) << c.fallTime << " " << c.frame;
    EXPECT_LE(updates, c.updatesToImpact + 1) << c.fallTime << " " << c.frame;
    ASSERT_EQ(m.impacts.size(), 1u);
    EXPECT_EQ(m.impacts[0].radius, 3.0f);
    EXPECT_TRUE(m.meteors.empty());
  }
}

TEST(Meteors, ATimeRunningOutExactlyStrikesAndLeavesInTheSameUpdate) {
  MeteorSystem m;
  m.Spawn({5, 64, 5}, 2, 1);
  // The time is set by hand so that taking off one frame leaves exactly zero. A meteor at zero
  // must already count as landed, not wait for a negative time.
  m.meteors[0].timeLeft = 0.05f;
  m.Update(0.05f);
  ASSERT_EQ(m.impacts.size(), 1u);
  EXPECT_TRUE(m.meteors.empty());
  // Six trail sparks, then the burst of sixty.
  EXPECT_EQ(m.sparks.size(), 66u);
  int smoke = 0;
  // The trail sparks come before the burst in the list, so counting starts at index 6. The smoke
  // flag is added up as a number, giving 20 smoky sparks among the burst's 60.
  for (size_t i = 6; i < m.sparks.size(); ++i) smoke += m.sparks[i].smoke;
  EXPECT_EQ(smoke, 20);
}

TEST(Meteors, UpdateDoesNothingWithoutTimeAndCapsTheFrame) {
  MeteorSystem m;
  m.Spawn({5, 64, 5}, 2, 5);
  // Zero and negative frames must return before anything changes, even the clock. The one-second
  // frame that follows then shows the cap: 5 s less 0.05 leaves 4.95.
  m.Update(0.0f);
  m.Update(-1.0f);
  EXPECT_EQ(m.clock, 0.0f);
  EXPECT_TRUE(m.sparks.empty());
  m.Update(1.0f);
  EXPECT_FLOAT_EQ(m.clock, 0.05f);
  EXPECT_FLOAT_EQ(m.meteors[0].timeLeft, 4.95f);
  EXPECT_EQ(m.sparks.size(), 6u);
  EXPECT_FLOAT_EQ(m.activity, 0.1f);  // dt × 2 toward 1
}

TEST(Meteors, The25thMeteorPushesOutTheFirstWhichNeverStrikes) {
  MeteorSystem m;
  // The x of each target is its index, so survivors can be told apart. Fall times rise from 0.5 to
  // 0.74 s, so the one pushed out would also have been the first to land.
  for (int i = 0; i < 25; ++i) m.Spawn({static_cast<float>(i), 64, 0}, 2, 0.5f + 0.01f * static_cast<float>(i));
  ASSERT_EQ(m.meteors.size(), 24u);
  EXPECT_EQ(m.meteors[0].target.x, 1.0f);
  // Forty frames of 0.05 are 2 s, well past the longest fall of 0.74 s. The meteors land in
  // different updates, so this count also relies on impacts staying in the list from one Update to
  // the next.
  for (int i = 0; i < 40; ++i) m.Update(0.05f);
  EXPECT_EQ(m.impacts.size(), 24u);
  for (const MeteorImpact& im : m.impacts) EXPECT_NE(im.target.x, 0.0f);
}

TEST(Meteors, SparksNeverPassTheirCapAndTheDrawsAreStillMade) {
  MeteorSystem m;
  // The pool is full before the meteor exists, so the trail sparks of the next update find no
  // room.
  m.sparks.resize(kMaxMeteorSparks, MeteorSpark{{}, {}, 100.0f, 1.0f, 0});
  m.Spawn({5, 64, 5}, 2, 5);
  // Taken after Spawn, so that just the draws made by Update are counted.
  const uint32_t before = m.rng;
  m.Update(0.05f);
  EXPECT_EQ(m.sparks.size(), kMaxMeteorSparks);
  uint32_t x = before;
  // One update of one meteor moves the state on by 48 draws. They must be made even when the
  // sparks are dropped, so the random sequence does not depend on how full the pool is.
  for (int i = 0; i < 48; ++i) ReferenceDraw(x);
  EXPECT_EQ(m.rng, x);
}

TEST(Meteors, RingRadiusAndMarkers) {
  struct Case {
    float radius, progress, ring;
    int markers;
  };
  // trunc(10 R + 24) markers on a ring from 1.6 × radius down to the radius.
  const Case cases[] = {{1, 0, 1.6f, 40}, {1, 1, 1, 34}, {12, 0, 19.2f, 216}, {12, 1, 12, 144}, {5, 0.5f, 6.5f, 89}};
  for (const Case& c : cases) {
    Meteor me;
    me.radius = c.radius;
    const float ring = MeteorRingRadius(me, c.progress);
    EXPECT_FLOAT_EQ(ring, c.ring);
    EXPECT_EQ(MeteorRingMarkers(ring), c.markers);
  }
}

TEST(Meteors, TheHeadStartsOneHundredFortyBlocksOutAndEndsOnTheTarget) {
  Meteor me;
  me.target = {10, 64, -5};
  // With the direction straight up only y changes: 64 + 140 × 4/4 = 204 at the start and 64 + 140
  // × 1/4 = 99 with a quarter of the time left. Negative time is held at zero, so the head does
  // not sink below its target.
  me.direction = {0, 1, 0};
  me.fallTime = 4;
  me.timeLeft = 4;
  EXPECT_FLOAT_EQ(MeteorHead(me).y, 204.0f);
  me.timeLeft = 1;
  EXPECT_FLOAT_EQ(MeteorHead(me).y, 99.0f);
  me.timeLeft = -0.5f;
  EXPECT_FLOAT_EQ(MeteorHead(me).y, 64.0f);
}

// Records the mesh and instance count of each instanced draw in call order, so a test can check
// what a frame shows without a graphics device.
class ListDevice : public NullRenderDevice {
 public:
  struct Draw {
    uint64_t mesh;
    uint32_t count;
  };
  std::vector<Draw> draws;
  // Handles count up from 1, so each mesh has its own id and 0 is left to mean a mesh that was not
  // created.
  uint64_t next = 1;
  MeshHandle CreateMesh(const SectionMesh&) override { return MeshHandle{next++, 0, 36}; }
  void DrawMeshInstanced(MeshHandle mesh, const float*, uint32_t count, float) override {
    draws.push_back({mesh.id, count});
  }
};

TEST(Meteors, AFarStrikeShowsItsRingAndSpecksButNoRockNorSparks) {
  ListDevice device;
  MeteorSystem m;
  m.Spawn({0, 64, 0}, 1, 5);
  m.Update(0.05f);  // six trail sparks near the head
  m.Draw(&device, {1000, 64, 0});
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].mesh, m.headGlowMesh.id);
  const float p = 0.05f / 5.0f;
  // Progress is 0.01, so the ring is 1.594 and the markers are trunc(39.94) = 39. With the 18
  // specks the single draw holds 57 instances.
  EXPECT_EQ(device.draws[0].count, static_cast<uint32_t>(MeteorRingMarkers((1.6f - 0.6f * p) * 1.0f) + 18));

  device.draws.clear();
  // From close by, the six trail sparks appear as well, three in the smoke draw and three in the
  // glow draw. The glow draw comes to 39 + 18 + 10 + 3 = 70 instances.
  m.Draw(&device, {0, 64, 0});
  ASSERT_EQ(device.draws.size(), 3u);  // smoke, glow, rock: three draws at most
  EXPECT_EQ(device.draws[0].mesh, m.smokeMesh.id);
  EXPECT_EQ(device.draws[0].count, 3u);
  EXPECT_EQ(device.draws[1].count, static_cast<uint32_t>(MeteorRingMarkers((1.6f - 0.6f * p)) + 18 + 10 + 3));
  EXPECT_EQ(device.draws[2].mesh, m.rockMesh.id);
  EXPECT_EQ(device.draws[2].count, 1u);

  device.draws.clear();
  // With nothing to show, Draw must return before it creates its meshes, which is why the handle's
  // id is still 0.
  MeteorSystem empty;
  empty.Draw(&device, {0, 0, 0});
  EXPECT_TRUE(device.draws.empty());
  EXPECT_EQ(empty.headGlowMesh.id, 0u);
}

}  // namespace
