#pragma once

// The frame's point lights: the red eyes of unique horde units under the
// Crimson Moon, then the lights the spells of both effects systems cast.
// The nearest to the eye (by where their reach begins) go to the device
// before the terrain is drawn, so blocks and figures alike are lit.

#include <cstdint>
#include <span>

#include "core/vector.h"
#include "effects/effects_system.h"
#include "render/device.h"

namespace game {

struct SessionState;

// At most out.size() lights of `lights`, those whose reach comes nearest the
// camera first (ties keep list order), as the device takes them; lights
// without radius or intensity are left out. Returns how many were written.
uint32_t PickPointLights(std::span<const EffectLight> lights, const Vector3& camera, std::span<PointLight> out);

// Gathers the frame's light list and hands the picked lights to the device.
void SetFrameLights(SessionState& state);

}  // namespace game
