#pragma once

// The player's options as the renderer takes them.

#include "app/settings.h"
#include "render/device.h"
#include "render/terrain_pass.h"

namespace game {

// The twelve switch bytes of SetQuality: the ten effects, msaa, horizonKm.
GraphicsQuality GraphicsQualityFromSettings(const UserSettings& settings);

// The terrain options the session copies into its World.
TerrainSettings TerrainSettingsFromUser(const UserSettings& settings);

// The scale the scene is drawn at in play: the player's renderScale, and at
// most half the window's width and height with the lowest preset's picture,
// whose frame costs on a machine without a graphics card go mostly by the
// pixel. The interface is drawn at the window's own resolution either way.
inline constexpr float kLowestPresetRenderScale = 0.5f;
float SceneRenderScale(const UserSettings& settings);

// Whether the land is meshed with its corners shaded: the player's meshAO,
// but never with the lowest preset's picture. The shading splits the faces
// the mesher would join, and on a machine without a graphics card the land
// costs by the triangle: a fifth fewer, about a tenth of the frame.
bool LandCornerShading(const UserSettings& settings);

}  // namespace game
