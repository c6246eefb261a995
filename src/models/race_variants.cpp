/*
 * Builds and caches, for one set of appearance choices, a list with one model id per part of the
 * race. Choices are first brought to a normal form that serves as the cache key, then parts that
 * use a chosen colour get a recoloured variant and the others keep their own model. The list's
 * index in the race is what callers keep, so a released list stays in its place and falls back to
 * the plain parts.
 */
#include "models/race_variants.h"

#include <algorithm>
#include <array>

#include "models/model_registry.h"

namespace game {

namespace {

uint8_t Channel(uint32_t c, int shift) { return static_cast<uint8_t>(c >> shift); }

// The option's chosen colour on one index, keeping that index's shading
// relative to the option's reference index.
uint32_t Shaded(uint32_t chosen, uint32_t original, uint32_t reference) {
  // The top byte stays the original's. Per channel, chosen 200 with original 60 and reference 120
  // gives 100; original 180 gives 300, cut to 255. A reference of 0 has no ratio, so the chosen
  // value is taken as it is.
  uint32_t out = original & 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const float c = Channel(chosen, shift), o = Channel(original, shift), b = Channel(reference, shift);
    const float v = b != 0.0f ? c * o / b : c;
    out |= (v > 255.0f ? 255u : static_cast<uint32_t>(v)) << shift;
  }
  return out;
}

}  // namespace

uint32_t EnsureTypeModels(ModelRegistry& registry, IRenderDevice* device, uint32_t raceIndex,
                          const std::vector<uint8_t>& choices, bool mayBuild) {
  if (!registry.races || raceIndex >= registry.races->size()) return 0;
  CreatureType& race = (*registry.races)[raceIndex];
  if (race.appearance.empty()) return 0;
  std::vector<uint8_t> values(race.appearance.size(), 0);
  bool any = false;
  for (std::size_t s = 0; s < values.size(); ++s) {
    // Missing or out-of-range choices become 0. With three options of four colours, {2, 9} becomes
    // {2, 0, 0}, so equal looks share one key and the colour lookup below stays in range.
    if (s < choices.size() && choices[s] < race.appearance[s].choiceColors.size()) values[s] = choices[s];
    any = any || values[s] != 0;
  }
  if (!any) return 0;
  auto key = std::make_pair(raceIndex, values);
  if (auto found = registry.typeVariants.find(key); found != registry.typeVariants.end()) return found->second;
  if (!mayBuild) return 0;

  // Index 0 is reserved for the parts as defined, so the first list built gets index 1 and 0 can
  // mean no variant.
  if (race.variantModels.empty()) {
    std::vector<uint16_t> defaults;
    for (const RigPart& p : race.parts) defaults.push_back(p.model);
    race.variantModels.push_back(std::move(defaults));
  }
  std::vector<uint16_t> list;
  for (const RigPart& part : race.parts) {
    const uint16_t m = part.model;
    const bool skin = std::find(registry.skinModels.begin(), registry.skinModels.end(), m) != registry.skinModels.end();
    if (!registry.IsModel(m) || skin) {
      list.push_back(m);
      continue;
    }
    // This reference points into the entries, which AddVariant may grow, so it must not be used
    // after that call.
    const VoxelModel& model = registry.entries[m].model;
    // Only palette indices found in the voxels count. A part that uses none of the recoloured ones
    // keeps its model and takes no palette.
    std::array<bool, 256> used{};
    for (uint8_t v : model.voxels) used[v] = true;
    std::vector<Recolour> recolours;
    for (std::size_t s = 0; s < values.size(); ++s) {
      const AppearanceOption& option = race.appearance[s];
      if (values[s] == 0 || option.indices.empty()) continue;
      const uint32_t chosen = option.choiceColors[values[s]];
      // The option's first index sets the shading, and itself receives exactly the chosen colour.
      const uint32_t reference = model.palette[option.indices[0]];
      for (uint8_t k : option.indices)
        if (used[k]) recolours.push_back({k, Shaded(chosen, model.palette[k], reference)});
    }
    list.push_back(recolours.empty() ? m : registry.AddVariant(m, part.mirror, recolours));
  }
  race.variantModels.push_back(std::move(list));
  const uint32_t index = static_cast<uint32_t>(race.variantModels.size() - 1);
  registry.typeVariants.emplace(std::move(key), index);
  if (device) registry.UploadPending(device);
  return index;
}

void ReleaseTypeModels(ModelRegistry& registry, uint32_t raceIndex, uint32_t variant) {
  if (variant == 0 || !registry.races || raceIndex >= registry.races->size()) return;
  CreatureType& race = (*registry.races)[raceIndex];
  if (variant >= race.variantModels.size()) return;
  // The cache entry goes too, or the same choices would later find this list with its plain parts.
  std::erase_if(registry.typeVariants,
                [&](const auto& entry) { return entry.first.first == raceIndex && entry.second == variant; });
  std::vector<uint16_t>& list = race.variantModels[variant];
  for (std::size_t i = 0; i < list.size() && i < race.parts.size(); ++i) {
    // An id that differs from the part's own is a recoloured copy. Resetting it afterwards means a
    // second release finds nothing to give back.
    if (list[i] != race.parts[i].model) registry.ReleaseRecolour(list[i]);
    list[i] = race.parts[i].model;
  }
}

}  // namespace game
