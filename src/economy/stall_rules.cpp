#include "economy/stall_rules.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "content/items/effects.h"
#include "core/files.h"

namespace game {

namespace {

constexpr std::string_view kLabel = "economy/stall.json";

// A number within [minimum, maximum] replaces `value`; anything else keeps
// it and says which range was expected.
void NumberOrDefault(const data::JsonValue& root, const char* key, float& value, double minimum, double maximum,
                     data::ProblemList& problems) {
  if (data::StoreFloatMember(&root, key, value, minimum, maximum)) return;
  problems.push_back(std::string(kLabel) + ": '" + key + "' debe estar entre " + FormatG(minimum) + " y " +
                     FormatG(maximum) + "; se usa el valor por defecto");
}

}  // namespace

bool LoadStallRules(const std::wstring& path, StallRules& rules, data::ProblemList& problems) {
  rules = StallRules{};
  if (!IsRegularFile(path)) return true;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kLabel, root, problems)) return false;
  // The slot count is read like the others and cut to whole offers.
  auto slots = static_cast<float>(rules.slots);
  NumberOrDefault(root, "slots", slots, 1, 8, problems);
  rules.slots = static_cast<uint32_t>(slots);
  NumberOrDefault(root, "markupMin", rules.markupMin, 0.05, 10, problems);
  NumberOrDefault(root, "markupMax", rules.markupMax, 0.05, 100, problems);
  NumberOrDefault(root, "markupStep", rules.markupStep, 0.01, 10, problems);
  NumberOrDefault(root, "markupStart", rules.markupStart, 0.05, 100, problems);
  NumberOrDefault(root, "customerRadius", rules.customerRadius, 1, 256, problems);
  NumberOrDefault(root, "customerInterval", rules.customerInterval, 1, 3600, problems);
  NumberOrDefault(root, "customerChance", rules.customerChance, 0, 1, problems);
  NumberOrDefault(root, "customerTolerance", rules.customerTolerance, 1, 100, problems);
  NumberOrDefault(root, "resendSeconds", rules.resendSeconds, 0.5, 120, problems);
  if (rules.markupMin > rules.markupMax) {
    problems.push_back(std::string(kLabel) + ": 'markupMax' menor que 'markupMin'; se cambian");
    std::swap(rules.markupMin, rules.markupMax);
  }
  rules.markupStart = std::clamp(rules.markupStart, rules.markupMin, rules.markupMax);
  return true;
}

}  // namespace game
