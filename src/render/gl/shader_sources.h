#pragma once

// The GLSL texts of the device's programs. Each begins with the version
// line; the scene shaders get the quality defines inserted after it.

namespace game::shaders {

const char* TerrainVertex();
const char* ModelVertex();
const char* SwarmVertex();
const char* SceneFragment();
const char* UiVertex();
const char* UiFragment();
const char* OcclusionBoxVertex();
const char* OcclusionBoxFragment();

}  // namespace game::shaders
