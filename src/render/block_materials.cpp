#include "render/block_materials.h"

namespace game {

const BlockPattern* FindBlockPattern(uint8_t block) {
  for (const BlockPattern& p : kBlockPatterns)
    if (p.block == block) return &p;
  return nullptr;
}

std::string BlockPatternGlsl() {
  std::string text = "vec4 BlockPatternOf(int c) {\n";
  for (const BlockPattern& p : kBlockPatterns) {
    text += "  if (c == " + std::to_string(p.block) + ") return vec4(vec3(" + std::to_string(p.accent[0]) + ".0, " +
            std::to_string(p.accent[1]) + ".0, " + std::to_string(p.accent[2]) + ".0) / 100.0, " +
            std::to_string(static_cast<int>(p.pattern)) + ".0);\n";
  }
  text += "  return vec4(0.0);\n}\n";
  return text;
}

}  // namespace game
