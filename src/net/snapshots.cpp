/*
 * Picks the creatures and horde units near each guest, packs them into compact records and sends
 * them from the host as datagrams. SendSnapshots drives the work: it advances two timers and, for
 * each occupied guest slot, gathers candidates by horizontal distance, sorts them nearest first
 * and packs them. Creatures go out in one datagram. Horde units are cut to a budget that depends
 * on how many creatures the guest was last sent, then split over as many datagrams as they need,
 * so creatures must be handled before the horde.
 */
#include "net/snapshots.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "creatures/creature_system.h"
#include "creatures/horde_system.h"

namespace game::lan {

namespace {

constexpr float kDyingShownSeconds = 1.5f;
constexpr float kTwoPi = 6.28318530717958647692f;

uint8_t ClampByte(float v, float low, float high) {
  // The negated comparison also sends NaN to `low`; converting NaN to an integer would be
  // undefined. The final cast truncates, so 127.5 gives 127.
  if (!(v >= low)) return static_cast<uint8_t>(low);
  if (v > high) return static_cast<uint8_t>(high);
  return static_cast<uint8_t>(v);
}

uint16_t ClampLevel(int32_t level) { return static_cast<uint16_t>(std::clamp(level, 1, 500)); }

float HorizontalDistanceSquared(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// A creature a guest should see: alive and active, or dying for the first
// moment after its death.
bool Shown(const Creature& c) {
  // Only a killed creature lingers, for 1.5 seconds on its removal clock; one removed for another
  // reason disappears from the snapshots at once.
  if (c.removed) return c.killed != 0 && c.removedTime <= kDyingShownSeconds;
  return c.active != 0;
}

// Sorts on squared distance, which gives the same order as distance without a square root. The
// stable sort leaves ties in their source order. The cut comes before packing, so records are
// built only for the candidates that are kept.
template <typename Record, typename Candidate, typename Pack>
void NearestFirst(std::vector<std::pair<float, const Candidate*>>& candidates, size_t keep, std::vector<Record>& out,
                  Pack&& pack) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (candidates.size() > keep) candidates.resize(keep);
  for (const auto& c : candidates) out.push_back(pack(*c.second));
}

}  // namespace

CreatureSnapshotRecord PackCreature(const Creature& c) {
  CreatureSnapshotRecord r{};
  r.id = static_cast<uint32_t>(c.id);
  r.typeIndex = static_cast<uint16_t>(c.typeIndex);
  r.variant = static_cast<uint8_t>(c.variant);
  // A fraction of 255, truncated: 30 of 40 health gives 191. Less than 1/255 of the maximum goes
  // out as 0, and so does a maximum of zero or below, which also avoids the division.
  r.health = c.stats.maxHealth > 0.0f ? ClampByte(c.stats.health / c.stats.maxHealth * 255.0f, 0.0f, 255.0f) : 0;
  const float speed2 = c.velocity.x * c.velocity.x + c.velocity.z * c.velocity.z;
  uint8_t flags = 0;
  // The threshold is a squared speed, so it means faster than 0.2. Vertical velocity is left out:
  // falling alone does not count as walking.
  if (c.wantsToMove || speed2 > 0.04f) flags |= kCreatureWalking;
  if (c.airOrWater || c.inWater) flags |= kCreatureAirOrWater;
  if (c.windUp > 0.0f) flags |= kCreatureReady;
  if (c.removed) flags |= kCreatureDead;
  if (c.attackTimer > 0.0f) flags |= kCreatureActing;
  r.flags = flags;
  r.x = c.body.position.x;
  r.y = c.body.position.y;
  r.z = c.body.position.z;
  // At scale 5000 an i16 reaches about 6.55 either way; an angle beyond that is clamped, not
  // wrapped. An angle of 1.5 goes out as 7500.
  r.yaw = QuantiseI16(c.camera.yaw, 5000.0f);
  r.pitch = QuantiseI16(c.camera.pitch, 5000.0f);
  const float rate = c.stats.frozenSeconds > 0.0f ? 0.0f : c.stats.speedFactor;
  // Steps of 0.02: a factor of 1.0 is sent as 50, and anything above 5.1 as 255. The floor is 1,
  // so even a frozen creature's rate of 0 goes out as 1.
  r.animationRate = ClampByte(rate * 50.0f, 1.0f, 255.0f);
  r.level = ClampLevel(c.stats.level);
  r.rank = c.stats.rank;
  return r;
}

HordeSnapshotEntry PackHordeUnit(const HordeUnit& u) {
  HordeSnapshotEntry e{};
  e.id = u.id;
  e.typeIndex = static_cast<uint16_t>(u.typeIndex);
  e.level = ClampLevel(u.stats.level);
  e.variantSeed = static_cast<uint8_t>(u.variant);
  uint8_t flags = 0;
  if (u.velocity.x * u.velocity.x + u.velocity.z * u.velocity.z > 0.04f) flags |= 1;
  if (u.windUp > 0.0f) flags |= 2;
  if (u.attackTimer > 0.0f) flags |= 4;
  e.flags = flags;
  // Unlike a creature's, this health has a floor of 1, so a unit is never sent with 0. Without a
  // positive maximum it is sent as full.
  e.health = u.stats.maxHealth > 0.0f ? ClampByte(u.stats.health / u.stats.maxHealth * 255.0f, 1.0f, 255.0f) : 255;
  const float turns = u.yaw / kTwoPi;
  // Subtracting the floor leaves a fraction of a turn for negative angles too: a yaw of minus a
  // quarter turn becomes 0.75 and is sent as 192. The mask turns 256 into 0 when rounding brings
  // the fraction up to 1.
  e.yaw = static_cast<uint8_t>(static_cast<int32_t>((turns - std::floor(turns)) * 256.0f) & 255);
  e.scale = ClampByte(u.scale * 50.0f, 1.0f, 255.0f);
  e.rank = u.stats.rank;
  e.x = u.position.x;
  e.y = u.position.y;
  e.z = u.position.z;
  return e;
}

void SnapshotCreatures(const CreatureSystem& system, const Vector3& guest, std::vector<CreatureSnapshotRecord>& out) {
  out.clear();
  // Kept between calls for its capacity alone. The pointers lead into the system's own list and
  // are used only before this call returns; the next call clears them first.
  thread_local std::vector<std::pair<float, const Creature*>> candidates;
  candidates.clear();
  const float range2 = kCreatureSnapshotRange * kCreatureSnapshotRange;
  for (const Creature& c : system.creatures) {
    if (!Shown(c)) continue;
    const float d2 = HorizontalDistanceSquared(c.body.position, guest);
    if (d2 <= range2) candidates.emplace_back(d2, &c);
  }
  NearestFirst(candidates, kCreaturesPerSnapshot, out, PackCreature);
}

void SnapshotHordeUnits(const HordeSystem& hordes, const Vector3& guest, std::vector<HordeSnapshotEntry>& out) {
  out.clear();
  if (hordes.liveUnits == 0) return;
  thread_local std::vector<std::pair<float, const HordeUnit*>> candidates;
  candidates.clear();
  const float range2 = kHordeSnapshotRange * kHordeSnapshotRange;
  for (const HordeUnit& u : hordes.units) {
    if (u.removed) continue;
    const float d2 = HorizontalDistanceSquared(u.position, guest);
    if (d2 <= range2) candidates.emplace_back(d2, &u);
  }
  // Nothing is cut here: the caller needs the whole list in range, because ChooseHordeRecords
  // applies the budget.
  NearestFirst(candidates, candidates.size(), out, PackHordeUnit);
}

void SendSnapshots(LanSession& s, SnapshotSender& sender, const CreatureSystem& system, float dt) {
  if (s.role != LanRole::Host) return;
  sender.creatureTimer += dt;
  sender.hordeTimer += dt;
  const bool creaturesDue = sender.creatureTimer >= kCreatureSnapshotSeconds;
  const bool hordeDue = sender.hordeTimer >= kHordeSnapshotSeconds;
  // Restarting from zero drops the overshoot, so a long frame causes one snapshot and not a burst:
  // a dt of 0.2 sends creatures once, not four times.
  if (creaturesDue) sender.creatureTimer = 0.0f;
  if (hordeDue) sender.hordeTimer = 0.0f;
  if (!creaturesDue && !hordeDue) return;
  uint8_t out[kMaxDatagram];
  for (uint32_t i = 1; i < kSlots; ++i) {
    const LanPlayerEntry& player = s.players[i];
    const LanPeerSlot& slot = s.slots[i];
    if (!player.inUse || !slot.inUse) {
      // Forgets what the slot's last guest was shown, so that the next one to take it starts from
      // an empty view.
      sender.hordeViews[i] = HordeView{};
      sender.creaturesShown[i] = 0;
      continue;
    }
    if (creaturesDue) {
      SnapshotCreatures(system, player.position, sender.creatures);
      sender.creaturesShown[i] = static_cast<uint32_t>(sender.creatures.size());
      CreatureSnapshot head = Make<CreatureSnapshot>();
      head.poseSequence = s.poseSequence;
      // The count is a byte and `out` holds one datagram. Both rely on SnapshotCreatures keeping
      // at most kCreaturesPerSnapshot records, so check them before raising that limit or widening
      // the record. An empty list is still sent, as a bare header with count 0.
      head.count = static_cast<uint8_t>(sender.creatures.size());
      std::memcpy(out, &head, sizeof head);
      if (!sender.creatures.empty()) {
        std::memcpy(out + sizeof head, sender.creatures.data(),
                    sender.creatures.size() * sizeof(CreatureSnapshotRecord));
      }
      SendDatagram(s.gameSocket.descriptor, out, sizeof head + sender.creatures.size() * sizeof(CreatureSnapshotRecord),
                   slot.address);
    }
    if (hordeDue && system.hordes.liveUnits != 0) {
      SnapshotHordeUnits(system.hordes, player.position, sender.hordeUnits);
      // Lets the chooser ask about a unit by id: a unit that is found has its record packed
      // afresh, and one that is not leaves the record untouched.
      const auto stillLive = [&system](int32_t id, HordeSnapshotEntry& record) {
        const HordeUnit* unit = system.hordes.FindUnit(id);
        if (unit != nullptr) record = PackHordeUnit(*unit);
        return unit != nullptr;
      };
      // On a turn without creatures this still uses the count from the guest's last creature
      // snapshot.
      const uint32_t budget = HordeRecordsPerTurn(sender.creaturesShown[i]);
      ChooseHordeRecords(sender.hordeUnits, budget, sender.hordeViews[i], stillLive, sender.hordeSent);
      const std::vector<HordeSnapshotEntry>& sent = sender.hordeSent;
      // Each datagram has its own header and count, so it can be read without the others. The last
      // one carries the remainder.
      for (size_t from = 0; from < sent.size(); from += kHordeUnitsPerSnapshot) {
        const size_t n = std::min<size_t>(kHordeUnitsPerSnapshot, sent.size() - from);
        HordeSnapshot head = Make<HordeSnapshot>();
        head.count = static_cast<uint8_t>(n);
        std::memcpy(out, &head, sizeof head);
        std::memcpy(out + sizeof head, sent.data() + from, n * sizeof(HordeSnapshotEntry));
        SendDatagram(s.gameSocket.descriptor, out, sizeof head + n * sizeof(HordeSnapshotEntry), slot.address);
      }
    }
  }
}

}  // namespace game::lan
