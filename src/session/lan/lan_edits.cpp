#include "session/lan/lan_edits.h"

#include <algorithm>

#include "content/items/furniture.h"
#include "core/vector_math.h"
#include "net/guest_checks.h"
#include "net/lan_session.h"
#include "player/death.h"
#include "session/combat/combat_feel.h"
#include "session/lan/lan_graves.h"
#include "session/lan/lan_world.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/support/world_sound.h"
#include "session/world/blast_step.h"
#include "session/world/uniques_step.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

Vector3i CellOf(const lan::EditRecord& e) { return Vector3i{e.x, e.y, e.z}; }

// A blast: the explosion, and the shake of a blast that far away.
void ReplayExplosion(SessionState& s, const lan::EditRecord& e) {
  const Vector3 centre = CellCentre(CellOf(e));
  ExplodeInSession(s, centre, static_cast<float>(e.radiusTenths) / 10.0f);
  const Vector3 away = s.hero.body.position - centre;
  StartCameraShake(s.view, s.combat.juice, away,
                   s.combat.juice.shakeExplosion * std::max(0.0f, 1.0f - Length(away) / 32.0f));
}

// A block set or broken. On the host a block a guest broke can wake a
// unique as one the host broke does.
void ReplayBlockChange(SessionState& s, LanRole role, const lan::EditRecord& e, IMeshDevice& device) {
  World& world = *s.world.world;
  const uint8_t old = world.GetBlock(e.x, e.y, e.z);
  if (ApplyReceivedBlockChanges({e}, world, device) == 0) return;
  if (role == LanRole::Host && e.block == 0 && old != 0) {
    WakeUniqueByBlock(s, old, CellCentre(CellOf(e)));
  }
}

// A piece of furniture placed: as its definition makes it; an item that is
// no furniture here is left out.
bool ReplayObjectPlaced(SessionState& s, const lan::EditRecord& e, IMeshDevice& device) {
  const FurniturePiece* piece = FurnitureOfItem(SessionFurniture(s), e.objectItem);
  if (piece == nullptr) return false;
  PlacedObject object;
  object.x = e.x, object.y = e.y, object.z = e.z;
  object.item = e.objectItem;
  object.facing = e.facingOrStage & 3;
  object.width = piece->size[0];
  object.depth = piece->size[1];
  object.height = piece->size[2];
  return s.world.world->TryPlaceObject(object, piece->light, device);
}

uint64_t WallSeconds(const SessionState& s) {
  const int64_t now = s.platform.wallSeconds ? s.platform.wallSeconds() : 0;
  return static_cast<uint64_t>(std::max<int64_t>(now, 0));
}

// A cell a player could have edited: in the world's height, and short of
// where coordinates stop fitting the world's arithmetic.
bool CellInsideWorld(const lan::EditRecord& e) {
  return e.y >= 0 && e.y <= lan::kHighestBlockY && lan::PoseInsideWorld(CellCentre(CellOf(e)));
}

void ReplayEdit(SessionState& s, LanRole role, const lan::EditRecord& e, IMeshDevice& device) {
  if (!CellInsideWorld(e)) return;
  if (e.radiusTenths > 0) {
    ReplayExplosion(s, e);
  } else if (e.crop == lan::kNoItemId && e.objectItem == lan::kNoItemId) {
    ReplayBlockChange(s, role, e, device);
  } else if (e.crop == lan::kNoItemId) {
    if (ReplayObjectPlaced(s, e, device)) NoteGuestGrave(s, e);
  } else if (e.harvested == 0) {
    if (e.crop < SessionCrops(s).size()) s.world.world->PlantCrop(CellOf(e), e.crop, WallSeconds(s), device);
  } else {
    SetReceivedCropStage(*s.world.world, SessionCrops(s), e, WallSeconds(s));
  }
}

}  // namespace

bool SetReceivedCropStage(World& world, const std::vector<CropDef>& crops, const lan::EditRecord& e, uint64_t now) {
  const auto found = world.placed.crops.find(MakeCellKey(e.x, e.y, e.z));
  if (found == world.placed.crops.end() || found->second.crop != e.crop || e.crop >= crops.size()) return false;
  const CropDef& def = crops[e.crop];
  const int32_t last = static_cast<int32_t>(def.phases) - 1;
  CropRecord& crop = found->second;
  crop.growth =
      last > 0 ? static_cast<float>(std::min<int32_t>(e.facingOrStage, last)) * (def.minutes / static_cast<float>(last))
               : 0.0f;
  crop.lastUpdate = now;
  return true;
}

namespace {

// What another player's edit took away (a chest, a piece of furniture and
// what they held) fell on that player's side and is shared from there: here
// it only goes, or every machine would drop it again. A panel open on it
// closes.
void ForgetReplayedRemovals(SessionState& s, size_t firstNew) {
  std::vector<RemovedObject>& removed = s.world.world->placed.removed;
  OpenContainerState& open = s.inventoryScreen.container;
  for (size_t i = firstNew; i < removed.size(); ++i) {
    const PlacedObject& o = removed[i].object;
    if (open.open && (open.cell == Vector3i{o.x, o.y, o.z} ||
                      open.cell == Vector3i{removed[i].cellX, removed[i].cellY, removed[i].cellZ}))
      open.open = false;
  }
  if (firstNew < removed.size()) removed.resize(firstNew);
}

}  // namespace

void ApplyOtherPlayersEdits(SessionState& s, LanSession& lan) {
  if (s.world.world && s.platform.device) {
    for (const lan::EditRecord& e : lan.inbox.edits) {
      const size_t removedBefore = s.world.world->placed.removed.size();
      ReplayEdit(s, lan.role, e, *s.platform.device);
      ForgetReplayedGraves(s, removedBefore);
      ForgetReplayedRemovals(s, removedBefore);
    }
  }
  lan.inbox.edits.clear();
}

}  // namespace game
