#pragma once

// The game's messages as the session loop sends them. Nothing leaves
// without a role, or from a guest not connected to its host: a host sends
// to every guest, a connected guest to its host only. Edits travel
// reliably and are counted as sent also when a full queue dropped them.

#include <cstdint>

#include "core/vector.h"
#include "net/lan_session.h"

namespace game::lan {

// 32: a block set (radius 0), or a cell turned to air by an explosion of
// radius / 10 (0 for a plain removal; capped at 255 by the caller).
void SendBlockChange(LanSession& session, int32_t x, int32_t y, int32_t z, uint8_t block);
void SendBlockRemoval(LanSession& session, int32_t x, int32_t y, int32_t z, uint8_t radiusTenths);
// 33 and 34.
void SendBlockChangeFacing(LanSession& session, int32_t x, int32_t y, int32_t z, uint16_t item, uint8_t facing);
void SendCropPlanted(LanSession& session, int32_t x, int32_t y, int32_t z, uint16_t crop);
// 38: a harvested crop that stays, fallen back to `stage`.
void SendCropHarvested(LanSession& session, int32_t x, int32_t y, int32_t z, uint16_t crop, uint8_t stage);
// The host's answer to an edit it refused: its own block there, to that
// guest alone.
void SendBlockCorrection(LanSession& session, uint8_t slot, int32_t x, int32_t y, int32_t z, uint8_t block);

// Prepared records with the sender's slot written in.
void SendEntityState(LanSession& session, EntityState record);
void SendSharedItem(LanSession& session, SharedObject record);
void SendAltarOffering(LanSession& session, AltarOffering record);
void SendBlockUse(LanSession& session, BlockUse record);
void SendPlayerEffect(LanSession& session, PlayerEffect record);
void SendPlayerEffectAt(LanSession& session, uint8_t kind, uint8_t effect, const Vector3& position,
                        const Vector3& second, const Vector3& third, float valueA, float valueB);
// 66: reliably; a guest only while its queue has room.
void SendChatLine(LanSession& session, const ChatLine& line);

}  // namespace game::lan
