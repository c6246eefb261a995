#pragma once

// The creatures in the world as posed figures, the flying parts of the
// dead, and the shots in flight. Called twice a frame: in the sun's shadow
// pass (no time passes, no one-shot flag is used up) and in the main pass,
// which also advances every figure's animation and breaks the bodies of
// creatures that died since the last frame into their parts.

#include <vector>

#include "core/vector.h"

namespace game {

class IRenderDevice;
class IMeshDevice;
struct CreatureSystem;
struct CreatureType;
struct Creature;
struct ModelRegistry;
struct Frustum;
struct HiddenSections;

// A creature wholly inside a section of `hidden` (the terrain pass's, this
// frame) is posed but not drawn.
void DrawCreatures(CreatureSystem& cs, IRenderDevice& device, ModelRegistry& models,
                   const std::vector<CreatureType>& types, const float viewProj[16], const Vector3& cameraPos,
                   bool shadowPass, float dt, const HiddenSections* hidden = nullptr);

// The horde units (horde_drawing.cpp): in the main pass posed, far ones
// every third frame with the time they gathered; in the shadow pass their
// last pose is drawn as it is.
void DrawHordeUnits(CreatureSystem& cs, IRenderDevice& device, const ModelRegistry& models,
                    const std::vector<CreatureType>& types, const Frustum& frustum, const Vector3& cameraPos,
                    bool shadowPass, float dt);

// Appends one flying fragment per visible part of a dying creature.
void ShatterCreature(CreatureSystem& cs, const Creature& c, const CreatureType& type, const ModelRegistry& models);

// The ring of glowing blocks, six blocks out, around the landing point of
// every creature in the middle of a leap; the list is empty otherwise.
void BuildLeapRing(CreatureSystem& cs);
// Gives back the leap ring's mesh at the end of a session.
void ReleaseCreatureMeshes(CreatureSystem& cs, IMeshDevice* device);

// Per type, the block whose colour is nearest the average of its body model.
void RefreshTypeColours(CreatureSystem& cs, const ModelRegistry& models, const std::vector<CreatureType>& types);

}  // namespace game
