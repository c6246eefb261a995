/*
 * Gathers the feedback of hits and carries damage and status effects to whoever applies them.
 * Damage takes one of two paths: with authority it is summed in the pending map, otherwise it is
 * encoded and sent by a connected guest. Status effects have just the sending path. The encoders
 * write fields back to back without padding, so their order and widths are the message format.
 */
#include "session/support/hit_reports.h"

#include <algorithm>
#include <bit>

#include "persist/bytes.h"

namespace game {

namespace {

constexpr uint8_t kHitReportType = 19;
constexpr uint8_t kStatusReportType = 21;

// Both messages open with these four letters and the type byte, five bytes in total.
void PutMagic(std::vector<uint8_t>& out, uint8_t type) { out.insert(out.end(), {'G', 'L', 'M', 'H', type}); }

// Reports go out little-endian, whatever the machine.
void PutF32(std::vector<uint8_t>& out, float v) { PutU32(out, std::bit_cast<uint32_t>(v)); }

void PutVector(std::vector<uint8_t>& out, const Vector3& v) {
  PutF32(out, v.x);
  PutF32(out, v.y);
  PutF32(out, v.z);
}

}  // namespace

void AccumulateHitFeedback(HitFeedback& feedback, uint32_t target, float first, float second, bool critDidDamage,
                           const std::function<void(int32_t sound, float volume)>& playSound) {
  // A hit without a target leaves the earlier marker and its timer running, yet its two values
  // still count in the sums.
  if (target != kNoHitTarget) {
    feedback.lastTarget = target;
    feedback.markerTimer = kHitMarkerSeconds;
  }
  feedback.firstSum += first;
  feedback.secondSum += second;
  if (critDidDamage && playSound) playSound(kSoundHitCrit, 0.9f);
}

std::vector<uint8_t> EncodeHitReport(uint32_t target, float amount, const Vector3& point, const Vector3& viewDirection,
                                     int32_t attackerLevel, uint8_t kind, uint8_t slot, float extra) {
  std::vector<uint8_t> out;
  // 5 header, 4 target, 4 amount, 12 point, 12 direction, 2 level, 1 kind, 1 slot and 4 extra make
  // 45 bytes.
  out.reserve(45);
  PutMagic(out, kHitReportType);
  PutU32(out, target);
  PutF32(out, amount);
  PutVector(out, point);
  PutVector(out, viewDirection);
  // Clamping comes before narrowing, so a negative or huge level can't wrap round in 16 bits.
  PutU16(out, static_cast<uint16_t>(std::clamp(attackerLevel, 1, 500)));
  out.push_back(kind);
  out.push_back(slot);
  PutF32(out, extra);
  return out;
}

std::vector<uint8_t> EncodeStatusReport(uint32_t target, uint8_t status, float first, float second) {
  std::vector<uint8_t> out;
  out.reserve(18);
  PutMagic(out, kStatusReportType);
  PutU32(out, target);
  out.push_back(status);
  PutF32(out, first);
  PutF32(out, second);
  return out;
}

void ReportDamage(HitReportContext& context, uint32_t target, float amount, int32_t attackerLevel, uint8_t kind,
                  float extra, const Vector3& point, bool authority) {
  if (!authority) {
    if (context.connectedGuest && context.sendUnreliable)
      context.sendUnreliable(
          EncodeHitReport(target, amount, point, context.viewDirection, attackerLevel, kind, context.slot, extra));
    return;
  }
  if (context.pending == nullptr) return;
  // The first hit creates an entry with amount 0. Hits of 3 and 5 on the same target and kind
  // leave 8, with the level, extra and point of the second.
  PendingDamage& entry = (*context.pending)[PendingDamageKey(target, kind)];
  entry.amount += amount;
  entry.attackerLevel = attackerLevel;
  entry.kind = kind;
  entry.extra = extra;
  entry.point = point;
}

void ReportStatus(HitReportContext& context, uint32_t target, uint8_t status, float first, float second) {
  if (context.connectedGuest && context.sendUnreliable)
    context.sendUnreliable(EncodeStatusReport(target, status, first, second));
}

}  // namespace game
