#pragma once

// What the hero's blows leave behind in a session: the marker over the last
// target and the two feedback sums the HUD shows, the damage a guest reports
// to its host (and the host gathers per target and kind before it applies
// it), and the status effects a guest reports.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/vector.h"

namespace game {

inline constexpr uint32_t kNoHitTarget = 0xFFFFFFFFu;
inline constexpr float kHitMarkerSeconds = 4.0f;
inline constexpr int32_t kSoundHitCrit = 19;

// The session shows the sums and clears them.
struct HitFeedback {
  uint32_t lastTarget = kNoHitTarget;
  float markerTimer = 0.0f;
  float firstSum = 0.0f, secondSum = 0.0f;
};

// After one hit: a named target becomes the marked one for four seconds, the
// two feedback values add up, and a critical hit that did damage rings.
void AccumulateHitFeedback(HitFeedback& feedback, uint32_t target, float first, float second, bool critDidDamage,
                           const std::function<void(int32_t sound, float volume)>& playSound);

// The damage of one target and kind gathered on the host until it applies it:
// the amounts add up, the rest is the last hit's.
struct PendingDamage {
  float amount = 0.0f;
  int32_t attackerLevel = 1;
  uint8_t kind = 0;
  float extra = 0.0f;
  Vector3 point;
};
using PendingDamageMap = std::unordered_map<uint64_t, PendingDamage>;  // target << 8 | kind

inline uint64_t PendingDamageKey(uint32_t target, uint8_t kind) { return static_cast<uint64_t>(target) << 8 | kind; }

// A guest's hit for its host, 45 bytes; the level goes out clamped to 1..500.
std::vector<uint8_t> EncodeHitReport(uint32_t target, float amount, const Vector3& point, const Vector3& viewDirection,
                                     int32_t attackerLevel, uint8_t kind, uint8_t slot, float extra);
// A guest's status effect on a target for its host, 18 bytes.
std::vector<uint8_t> EncodeStatusReport(uint32_t target, uint8_t status, float first, float second);

struct HitReportContext {
  bool connectedGuest = false;  // a LAN guest with a live connection
  uint8_t slot = 0;             // this player's LAN slot
  Vector3 viewDirection;        // the camera's, at the moment of the hit
  PendingDamageMap* pending = nullptr;
  std::function<void(const std::vector<uint8_t>& message)> sendUnreliable;
};

// A hit of this machine's own (authority): gathered in the pending damage.
// A guest's local hit: sent to the host when connected, else nothing.
void ReportDamage(HitReportContext& context, uint32_t target, float amount, int32_t attackerLevel, uint8_t kind,
                  float extra, const Vector3& point, bool authority);
// Sent from a connected guest only.
void ReportStatus(HitReportContext& context, uint32_t target, uint8_t status, float first, float second);

}  // namespace game
