/*
 * Reads the stall's settings over their defaults one value at a time, then settles how the three
 * markup factors relate, which the single range checks cannot see. The bounds are put in order
 * first and the starting factor is fitted between them last.
 */
#include "economy/stall_rules.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/files.h"
#include "economy/prices.h"

namespace game {

namespace {

constexpr std::string_view kStallLabel = "economy/stall.json";

}  // namespace

bool LoadStallRules(const std::wstring& path, StallRules& rules, data::ProblemList& problems) {
  // Resets first, so a reused object keeps nothing from an earlier load, and a missing or broken
  // file leaves plain defaults.
  rules = StallRules{};
  if (!IsRegularFile(path)) return true;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kStallLabel, root, problems)) return false;
  const DataWarningContext context{std::string(kStallLabel), &problems};
  // The slot count is read like the others and cut to whole offers.
  auto slots = static_cast<float>(rules.slots);
  NumberOrDefault(context, root, "slots", slots, "", 1, 8);
  // The cast drops the fraction, so 7.9 gives 7 offers; the range check before it keeps the result
  // from reaching 0.
  rules.slots = static_cast<uint32_t>(slots);
  NumberOrDefault(context, root, "markupMin", rules.markupMin, "", 0.05, 10);
  NumberOrDefault(context, root, "markupMax", rules.markupMax, "", 0.05, 100);
  NumberOrDefault(context, root, "markupStep", rules.markupStep, "", 0.01, 10);
  NumberOrDefault(context, root, "markupStart", rules.markupStart, "", 0.05, 100);
  NumberOrDefault(context, root, "customerRadius", rules.customerRadius, "", 1, 256);
  NumberOrDefault(context, root, "customerInterval", rules.customerInterval, "", 1, 3600);
  NumberOrDefault(context, root, "customerChance", rules.customerChance, "", 0, 1);
  NumberOrDefault(context, root, "customerTolerance", rules.customerTolerance, "", 1, 100);
  NumberOrDefault(context, root, "resendSeconds", rules.resendSeconds, "", 0.5, 120);
  // Each bound can pass its own check and still clash: markupMin 4 with the default markupMax 3
  // becomes 3 to 4, and the default start of 1 then rises to 3.
  if (rules.markupMin > rules.markupMax) {
    FormatDataWarning(context, "'markupMax' menor que 'markupMin'; se cambian");
    std::swap(rules.markupMin, rules.markupMax);
  }
  // Must follow the swap, as std::clamp is undefined when the lower bound exceeds the upper.
  rules.markupStart = std::clamp(rules.markupStart, rules.markupMin, rules.markupMax);
  return true;
}

}  // namespace game
