/*
 * Holds the models and the palettes they are drawn with. A model's id is its position in
 * `entries`, so entries are never erased: a released one becomes an empty slot named "#", and its
 * id waits in freeIds for the next variant. Recolours point through baseId at a root entry whose
 * mesh they share, while variants made from their own voxels are roots themselves. Models with
 * equal palettes share a palette slot, which lets many models live within kMaxPalettes.
 */
#include "models/model_registry.h"

#include <algorithm>
#include <cstring>

#include "render/block_palette.h"
#include "render/device.h"

namespace game {

namespace {

// Four bytes per colour: red, green, blue, and the emissive value in the place of alpha. The
// model's alpha is dropped, so palettes that differ only in alpha end up in the same slot.
DevicePalette DevicePaletteOf(const VoxelModel& model) {
  DevicePalette p;
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = model.palette[i];
    p[i * 4 + 0] = static_cast<uint8_t>(c);
    p[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
    p[i * 4 + 2] = static_cast<uint8_t>(c >> 16);
    p[i * 4 + 3] = model.emissive[i];
  }
  return p;
}

// Entry 0 never counts: it is the empty voxel.
bool SamePalette(const DevicePalette& a, const DevicePalette& b) {
  // Skips the 4 bytes of entry 0 and compares the other 255 entries, 255 * 4 = 1020 bytes.
  return std::memcmp(a.data() + 4, b.data() + 4, 1020) == 0;
}

}  // namespace

// A model with no voxels set, whose palette entry n is the colour of block n. Channels are cut
// down, not rounded: 0.5 becomes 127.
VoxelModel BlockPaletteModel() {
  float colours[256 * 4];
  BlockPaletteFloats(colours);
  VoxelModel m;
  for (int i = 0; i < 256; ++i) {
    m.palette[i] =
        PackRgba(static_cast<uint8_t>(colours[i * 4] * 255.0f), static_cast<uint8_t>(colours[i * 4 + 1] * 255.0f),
                 static_cast<uint8_t>(colours[i * 4 + 2] * 255.0f), 0);
  }
  return m;
}

uint32_t ModelRegistry::AddPalette(const VoxelModel& model, data::ProblemList* problems) {
  // Slot 0 is reserved for the block palette before anything else is added, because it is the
  // fallback when the slots run out.
  if (palettes.empty()) palettes.push_back(DevicePaletteOf(BlockPaletteModel()));
  const DevicePalette wanted = DevicePaletteOf(model);
  for (std::size_t slot = 0; slot < palettes.size(); ++slot)
    if (SamePalette(palettes[slot], wanted)) return static_cast<uint32_t>(slot);
  if (palettes.size() < kMaxPalettes) {
    palettes.push_back(wanted);
    return static_cast<uint32_t>(palettes.size() - 1);
  }
  // Callers that pass null get slot 0 without a message.
  if (problems) {
    problems->push_back("Modelos: demasiadas paletas distintas (máx. " + std::to_string(kMaxPalettes) +
                        "); se usa la de bloques");
  }
  return 0;
}

// Copies the base's model, changes palette entries and returns the copy's id. When there is no
// room, or the base is not a model, it returns baseId itself, so the caller sees the unchanged
// colours.
uint16_t ModelRegistry::AddVariant(uint16_t baseId, uint8_t mirrorBits, const std::vector<Recolour>& recolours) {
  if (!IsModel(baseId) || (freeIds.empty() && entries.size() >= kMaxModelEntries)) return baseId;
  // The base may itself be a recolour. Going to its root keeps the chain one step deep, which Draw
  // relies on, while the colours still build on those of the base.
  const uint16_t rootId = entries[baseId].baseId == kNoModelId ? baseId : entries[baseId].baseId;
  // Set on the root, since that is the entry whose meshes are uploaded.
  entries[rootId].mirrorWanted |= mirrorBits;
  ModelEntry entry;
  // Released ids are reused first. With 10 entries and none free the new id is 10, and its name is
  // the base's plus "#10".
  const uint16_t id = freeIds.empty() ? static_cast<uint16_t>(entries.size()) : freeIds.back();
  entry.name = entries[baseId].name + "#" + std::to_string(id);
  entry.model = entries[baseId].model;
  for (const Recolour& r : recolours) entry.model.palette[r.index] = r.colour;
  entry.baseId = rootId;
  entry.paletteSlot = AddPalette(entry.model, nullptr);
  if (freeIds.empty()) {
    entries.push_back(std::move(entry));
  } else {
    freeIds.pop_back();
    entries[id] = std::move(entry);
  }
  return id;
}

// Needs no device because a recolour owns no mesh. No other entry can depend on it either:
// AddVariant records roots, never recolours, as baseId.
bool ModelRegistry::ReleaseRecolour(uint16_t id) {
  if (!IsModel(id)) return false;
  ModelEntry& e = entries[id];
  if (e.baseId == kNoModelId || e.name.find('#') == std::string::npos) return false;
  e = ModelEntry{};
  e.name = "#";  // a free slot, as ReleaseVariant leaves one
  freeIds.push_back(id);
  return true;
}

// Stores a model with its own voxels; its mesh is built by the next UploadPending. The leading '#'
// of the name is what allows ReleaseVariant to free it. An empty model is refused.
uint16_t ModelRegistry::AddVariantFromModel(std::string_view suffix, const VoxelModel& model) {
  if (model.SolidCount() == 0 || (freeIds.empty() && entries.size() >= kMaxModelEntries)) return kNoModelId;
  ModelEntry entry;
  entry.name = "#" + std::string(suffix);
  entry.model = model;
  entry.paletteSlot = AddPalette(entry.model, nullptr);
  if (!freeIds.empty()) {
    const uint16_t id = freeIds.back();
    freeIds.pop_back();
    entries[id] = std::move(entry);
    return id;
  }
  entries.push_back(std::move(entry));
  return static_cast<uint16_t>(entries.size() - 1);
}

bool ModelRegistry::ReleaseVariant(uint16_t id, IRenderDevice* device) {
  if (!IsModel(id)) return false;
  ModelEntry& e = entries[id];
  // Accepts only entries made by AddVariantFromModel. The test for empty voxels turns away a slot
  // already freed, so an id cannot enter freeIds twice.
  if (e.name.empty() || e.name[0] != '#' || e.baseId != kNoModelId || e.model.voxels.empty()) return false;
  const bool hasMeshes = e.meshUploaded || e.mirroredUploaded;
  // Without a device the uploaded meshes could not be destroyed, so the entry is kept and the
  // caller may try again.
  if (hasMeshes && !device) return false;
  if (hasMeshes) {
    device->DestroyMesh(e.mesh);
    device->DestroyMesh(e.mirroredMesh);
  }
  e = ModelEntry{};
  e.name = "#";  // a free slot: no model, nothing to mesh
  freeIds.push_back(id);
  return true;
}

ItemModelRow ModelRegistry::ItemModelFor(uint16_t item) const {
  return item < itemModels.size() ? itemModels[item] : ItemModelRow{};
}

// An index past the end falls back to the first race; null comes back only when there are no
// races.
const CreatureType* CreatureTypeAt(const ModelRegistry& registry, uint32_t raceIndex) {
  if (!registry.races || registry.races->empty()) return nullptr;
  return raceIndex < registry.races->size() ? &(*registry.races)[raceIndex] : &registry.races->front();
}

// Finds a tip for items that give none: of the six face centres of the model's box, the one
// farthest from the grip. For a 3 x 16 x 3 model held at (1.5, 2, 1.5) the top scores 14 * 14 =
// 196, the bottom 4 and the sides 38.25, so the tip is (1.5, 16, 1.5).
ItemModelRow ModelTipPoint(const ItemModelRow& row, const ModelRegistry& registry) {
  if (row.hasTip || !registry.IsModel(row.modelId)) return row;
  const VoxelModel& m = registry.entries[row.modelId].model;
  const float d[3] = {static_cast<float>(m.d0), static_cast<float>(m.d1), static_cast<float>(m.d2)};
  const float h[3] = {d[0] / 2, d[1] / 2, d[2] / 2};
  const float candidates[6][3] = {{0, h[1], h[2]},    {d[0], h[1], h[2]}, {h[0], 0, h[2]},
                                  {h[0], d[1], h[2]}, {h[0], h[1], 0},    {h[0], h[1], d[2]}};
  int best = -1;
  float bestScore = 0.0f;
  for (int i = 0; i < 6; ++i) {
    const float dx = candidates[i][0] - row.grip[0];
    const float dy = candidates[i][1] - row.grip[1];
    const float dz = candidates[i][2] - row.grip[2];
    const float score = dx * dx + dy * dy + dz * dz;
    // Strictly greater, so a tie keeps the earlier candidate, in the order x, y, z.
    if (best < 0 || score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  ItemModelRow out = row;
  std::copy(candidates[best], candidates[best] + 3, out.tip);
  out.hasTip = 1;
  return out;
}

// Red goes in the lowest byte and alpha in the highest. Intensity scales the colour but not alpha,
// and the cap stops a bright channel from spilling into the next: 0.8 at 1.18 gives 240, at 2.0 it
// gives 255.
uint32_t PackColorRGBA(const float colour[3], int32_t alpha, float intensity) {
  uint32_t bytes[3];
  for (int i = 0; i < 3; ++i) bytes[i] = static_cast<uint32_t>(std::min(colour[i] * 255.0f * intensity, 255.0f));
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (static_cast<uint32_t>(alpha) & 255u) << 24;
}

// Wraps the registry in callbacks for the creature loaders. They hold a plain pointer to it, so it
// must neither move nor be destroyed while they are in use.
ModelRegistryAccess RegistryAccess(ModelRegistry& registry) {
  ModelRegistry* r = &registry;
  ModelRegistryAccess access;
  access.loadModel = [r](std::string_view name, uint8_t mirror, data::ProblemList& problems) {
    return r->LoadModel(name, mirror, problems);
  };
  access.addVariant = [r](uint16_t model, uint8_t mirror, const std::vector<MaterialColor>& colors) {
    std::vector<Recolour> recolours;
    recolours.reserve(colors.size());
    for (const MaterialColor& c : colors)
      recolours.push_back({c.paletteIndex, PackRgba(c.red, c.green, c.blue, c.alpha)});
    return r->AddVariant(model, mirror, recolours);
  };
  access.modelCount = [r] { return r->Count(); };
  access.modelSize = [r](uint16_t model) {
    // An id that is not a model has size 0 x 0 x 0.
    if (!r->IsModel(model)) return std::array<int32_t, 3>{0, 0, 0};
    const VoxelModel& m = r->entries[model].model;
    return std::array<int32_t, 3>{m.d0, m.d1, m.d2};
  };
  return access;
}

}  // namespace game
