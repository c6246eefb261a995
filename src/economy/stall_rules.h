#pragma once

// The rules of the hero's market stall (economy/stall.json): how many
// offers it holds, the markup the player steps through in the trade panel,
// how often villagers nearby come to look and how much above an item's
// value they still pay, and how often the offers are announced on the LAN.

#include <cstdint>
#include <string>

#include "core/problems.h"

namespace game {

struct StallRules {
  uint32_t slots = 8;              // offers at once, 1..8
  float markupMin = 0.5f;          // lowest price factor on an item's value
  float markupMax = 3.0f;          // highest
  float markupStep = 0.1f;         // one step of the trade panel's buttons
  float markupStart = 1.0f;        // the factor a session starts with
  float customerRadius = 32.0f;    // blocks around the hero in which villagers are looked for
  float customerInterval = 20.0f;  // seconds between two customer checks
  float customerChance = 0.6f;     // chance that an offer at or below its value tempts
  float customerTolerance = 1.6f;  // price-to-value ratio from which nobody buys
  float resendSeconds = 5.0f;      // seconds between two LAN announcements of the offers
};

// Reads `path` (mods/economy/stall.json) over the defaults. A missing file
// keeps them silently; a broken one, or a value out of its range, costs one
// message on `problems` ("economy/stall.json: ...") and keeps the default.
// False only when the file was there and could not be read.
bool LoadStallRules(const std::wstring& path, StallRules& rules, data::ProblemList& problems);

}  // namespace game
