#pragma once

// What the hero's hand keeps between frames while it works on the world:
// the swing's pace, the hits counted on the block under work, the throttle
// of refusal messages, and the frame's answer to "may the hand act now".

#include <cstdint>
#include <vector>

#include "content/items/mining.h"
#include "core/vector.h"
#include "session/support/mining_hits.h"

namespace game {

struct HandState {
  MiningRules miningRules;    // world/mining.json, read once before the first frame
  MiningHitCounter mine;      // hits on `mine.cell`; the HUD's mining bar reads it
  float mineCooldown = 0.0f;  // seconds until the next bare-hand or tool swing
  float mineIdle = 0.0f;      // seconds since the last counted hit
  float mineSpeed = 0.0f;     // the hero's total mining speed bonus
  // Refusal messages share one throttle: one message every 3 s at most.
  float hintCooldown = 0.0f;
  bool creativeMode = false;
  // Whether the hand may act on the world this frame (no panel, chat or
  // menu holds the input), decided by the key actions.
  bool worldInteraction = false;
  bool rightDownLastFrame = false;  // for the right button's first frame down
  float useCooldown = 0.0f;         // seconds before food can be eaten again
  bool rightHeldLastFrame = false;  // the right button held with no panel under the pointer
  bool placeAsked = false;          // this frame's use key, left for placing a block
  // Scratch lists of area and chain breaking, kept for their room.
  std::vector<BlockCell> areaCells;
  std::vector<Vector3i> chainCells;
};

}  // namespace game
