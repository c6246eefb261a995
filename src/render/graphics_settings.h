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

}  // namespace game
