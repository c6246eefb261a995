/*
 * Checks how the damage of one hit travels: summed into the on-screen feedback, packed as bytes
 * for the network, or gathered in a pending map. ReportDamage picks the route from its last
 * argument: true merges the hit into the map and sends nothing, false sends a report if the
 * context is a connected guest. The context borrows the map by pointer, so the map has to outlive
 * it. The byte offsets tested here are a wire format, which both ends must change together.
 */
#include "session/support/hit_reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads a little-endian field at `offset` on this (little-endian) machine.
template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
  // Copied rather than cast, because fields sit at odd offsets such as 5 and 9. Nothing checks the
  // range: offset + sizeof(T) must fit in the vector.
  T v{};
  std::memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

TEST(HitFeedback, MarkerSumsAndCritSound) {
  game::HitFeedback fb;
  std::vector<std::pair<int32_t, float>> sounds;
  auto play = [&](int32_t id, float v) { sounds.emplace_back(id, v); };
  game::AccumulateHitFeedback(fb, 42, 3.0f, 1.5f, false, play);
  EXPECT_EQ(fb.lastTarget, 42u);
  EXPECT_FLOAT_EQ(fb.markerTimer, 4.0f);
  EXPECT_TRUE(sounds.empty());
  fb.markerTimer = 1.0f;
  // A hit that names no target keeps the marked one and its timer.
  game::AccumulateHitFeedback(fb, game::kNoHitTarget, 2.0f, 0.5f, true, play);
  EXPECT_EQ(fb.lastTarget, 42u);
  EXPECT_FLOAT_EQ(fb.markerTimer, 1.0f);
  // The sums grow even for the hit without a target: 3 + 2 = 5 and 1.5 + 0.5 = 2.
  EXPECT_FLOAT_EQ(fb.firstSum, 5.0f);
  EXPECT_FLOAT_EQ(fb.secondSum, 2.0f);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].first, 19);
  EXPECT_FLOAT_EQ(sounds[0].second, 0.9f);
}

TEST(HitReports, GuestHitLayoutAndLevelClamp) {
  const auto bytes = game::EncodeHitReport(0x01020304u, 12.5f, {1, 2, 3}, {0, 0, -1}, 37, 4, 6, 0.25f);
  // 4 bytes of tag, 1 of type, 4 of target, 4 of amount, two vectors of 12, 2 of level, two single
  // bytes and a last float of 4 make 45.
  ASSERT_EQ(bytes.size(), 45u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GLMH");
  EXPECT_EQ(bytes[4], 19);
  EXPECT_EQ(bytes[5], 0x04);  // little-endian
  EXPECT_EQ(At<uint32_t>(bytes, 5), 0x01020304u);
  EXPECT_EQ(At<float>(bytes, 9), 12.5f);
  EXPECT_EQ(At<float>(bytes, 13), 1.0f);
  EXPECT_EQ(At<float>(bytes, 21), 3.0f);
  EXPECT_EQ(At<float>(bytes, 33), -1.0f);
  EXPECT_EQ(At<uint16_t>(bytes, 37), 37);
  EXPECT_EQ(bytes[39], 4);
  EXPECT_EQ(bytes[40], 6);
  EXPECT_EQ(At<float>(bytes, 41), 0.25f);
  // Levels are held to 1..500 before they become 16 bits; a raw -5 would otherwise arrive as
  // 65531.
  const std::pair<int32_t, uint16_t> levels[] = {{0, 1}, {-5, 1}, {1, 1}, {500, 500}, {900, 500}};
  for (const auto& [level, sent] : levels)
    EXPECT_EQ(At<uint16_t>(game::EncodeHitReport(1, 1, {}, {}, level, 0, 0, 0), 37), sent) << level;
  const auto status = game::EncodeStatusReport(7, 4, 2.0f, 0.5f);
  ASSERT_EQ(status.size(), 18u);
  EXPECT_EQ(status[4], 21);
  EXPECT_EQ(At<uint32_t>(status, 5), 7u);
  EXPECT_EQ(status[9], 4);
  EXPECT_EQ(At<float>(status, 10), 2.0f);
  EXPECT_EQ(At<float>(status, 14), 0.5f);
}

TEST(HitReports, HostGathersGuestSends) {
  game::PendingDamageMap pending;
  std::vector<std::vector<uint8_t>> sent;
  game::HitReportContext c;
  c.pending = &pending;
  c.sendUnreliable = [&](const std::vector<uint8_t>& m) { sent.push_back(m); };
  c.slot = 2;
  c.viewDirection = {1, 0, 0};
  // The target and the fifth argument form the key, so the two hits with 1 merge (10 + 4 = 14) and
  // the one with 3 gets its own entry. The merged entry ends with the second hit's point.
  game::ReportDamage(c, 9, 10.0f, 5, 1, 0.1f, {1, 1, 1}, true);
  game::ReportDamage(c, 9, 4.0f, 6, 1, 0.3f, {2, 2, 2}, true);
  game::ReportDamage(c, 9, 1.0f, 6, 3, 0.0f, {2, 2, 2}, true);
  ASSERT_EQ(pending.size(), 2u);
  const game::PendingDamage& fire = pending.at(game::PendingDamageKey(9, 1));
  EXPECT_FLOAT_EQ(fire.amount, 14.0f);
  EXPECT_EQ(fire.attackerLevel, 6);
  EXPECT_FLOAT_EQ(fire.extra, 0.3f);
  EXPECT_FLOAT_EQ(fire.point.x, 2.0f);
  EXPECT_FLOAT_EQ(pending.at(game::PendingDamageKey(9, 3)).amount, 1.0f);
  EXPECT_TRUE(sent.empty());
  // A guest's own hit: nothing while not connected, one report when it is.
  game::ReportDamage(c, 9, 3.0f, 900, 0, 0.0f, {}, false);
  game::ReportStatus(c, 9, 3, 1.0f, 0.0f);
  EXPECT_TRUE(sent.empty());
  c.connectedGuest = true;
  game::ReportDamage(c, 9, 3.0f, 900, 0, 0.0f, {}, false);
  game::ReportStatus(c, 9, 3, 1.0f, 0.0f);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].size(), 45u);
  EXPECT_EQ(At<float>(sent[0], 25), 1.0f) << "the camera's direction";
  EXPECT_EQ(At<uint16_t>(sent[0], 37), 500);
  // Byte 40 carries the context's slot.
  EXPECT_EQ(sent[0][40], 2);
  EXPECT_EQ(sent[1].size(), 18u);
  EXPECT_EQ(pending.size(), 2u) << "a guest's hits are the host's to gather";
}

}  // namespace
