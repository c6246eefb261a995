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

}  // namespace game
