#pragma once

// A posed rig becomes one world matrix per part, and is drawn: its parts,
// the worn equipment, the item in each hand, a hang glider, and the carpet,
// stall and floating bag of a hero keeping a market stall.

#include <cstdint>

#include "content/creature_defs/creature_type.h"
#include "core/matrix4.h"
#include "models/avatar_records.h"
#include "models/item_model_row.h"
#include "models/rig_pose.h"
#include "core/vector.h"

namespace game {

class IRenderDevice;
struct ModelRegistry;

inline constexpr uint32_t kMaxRigMatrices = 32;

// out = Ry(ay) * Rx(ax) * Rz(az).
Matrix4* RotationYXZ(Matrix4* out, float ax, float ay, float az);
// m * (x, y, z, 1) without the division by w.
Vector3 TransformPoint(const Matrix4& m, float x, float y, float z);

// One matrix per part (at most 32) for a figure standing at (x, y, z).
uint64_t ComputeRigMatrices(const CreatureType& type, const RigPose& pose, Matrix4* out, float x, float y, float z);

// The model of a part in a colour variant: the variant list's entry when
// the list exists and has one, else the part's own model.
uint16_t PartModelFor(const CreatureType& type, uint64_t part, uint32_t variant);

// Draws the figure, grown about its feet by `scale`. An empty hand is a row
// with model 0xFFFF; an appearance of 0xFFFF models and clear flags wears
// nothing.
void DrawRiggedModel(IRenderDevice* device, const ModelRegistry& registry, const CreatureType& type,
                     const RigPose& pose, const Vector3& position, const ItemModelRow& held, float scale,
                     uint32_t variant, const ItemModelRow& offhand, const CharacterAppearance& extras);
// Nothing without a device or without parts.
void DrawRiggedModelIfAny(IRenderDevice* device, const ModelRegistry& registry, const CreatureType& type,
                          const RigPose& pose, const Vector3& position, const ItemModelRow& held, float scale,
                          uint32_t variant, const ItemModelRow& offhand, const CharacterAppearance& extras);

// World positions of the right hand and of the held item's tip (the grip
// when the item has no tip); false without a right hand.
bool ComputeHeldItemTip(const CreatureType& type, const RigPose& pose, const Vector3& position,
                        const ItemModelRow& held, Vector3& grip, Vector3& tip);

}  // namespace game
