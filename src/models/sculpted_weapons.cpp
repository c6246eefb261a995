/*
 * Turns a list of added voxels into text and back, and into a registered model variant that can be
 * drawn. SculptedModelFor builds its cache key from the base model id and the same text the
 * encoder writes, and on a miss merges base and voxels into a new model, registers it and
 * remembers its id and shift. The shift moves everything to coordinates from 0 up, so grip and tip
 * have to move with it. Clearing the cache releases its variants; ids that could not be released
 * wait in releaseLater until a call brings a device.
 */
#include "models/sculpted_weapons.h"

#include <algorithm>
#include <charconv>

#include "models/model_registry.h"

namespace game {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// High digit first. A coordinate of -3 arrives as byte 253 and is written FD.
void AppendByte(std::string& text, uint8_t b) {
  text.push_back(kHexDigits[b >> 4]);
  text.push_back(kHexDigits[b & 15]);
}

// A material is written with two decimal digits, 01 .. 08.
int MaterialValue(char high, char low) {
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  // The factor 16 matches AppendByte, and for the accepted values it makes no difference: 08 gives
  // 8, while 10 gives 16 and is refused.
  const int v = (high - '0') * 16 + (low - '0');
  return v >= 1 && v <= 8 ? v : -1;
}

// Both ends are inclusive, so a side is hi - lo + 1.
struct Box {
  int32_t lo[3];
  int32_t hi[3];
};

// Starts from the base model's own box, so lo is at most 0 and the shift derived from it is never
// negative.
Box SculptBox(const VoxelModel& base, const std::vector<SculptVoxel>& voxels) {
  Box b{{0, 0, 0}, {base.d0 - 1, base.d1 - 1, base.d2 - 1}};
  for (const SculptVoxel& v : voxels) {
    const int32_t p[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a) {
      b.lo[a] = std::min(b.lo[a], p[a]);
      b.hi[a] = std::max(b.hi[a], p[a]);
    }
  }
  return b;
}

// Each material takes the highest free palette index above 1, in material
// order, so the base model's own colours stay as they are.
std::array<uint8_t, 9> MaterialSlots(const VoxelModel& base, VoxelModel& out) {
  std::array<bool, 256> used{};
  for (uint8_t v : base.voxels) used[v] = true;
  std::array<uint8_t, 9> slots{};
  int index = 255;
  for (uint8_t m = 1; m <= 8; ++m) {
    while (index > 1 && used[index]) --index;
    if (index <= 1) break;
    slots[m] = static_cast<uint8_t>(index);
    // Marked as used so the next material moves on to a lower index.
    used[index] = true;
    const SculptMaterial& mat = kSculptMaterials[m];
    out.palette[index] = PackRgba(mat.r, mat.g, mat.b, mat.a);
    out.emissive[index] = mat.emissive;
  }
  return slots;
}

VoxelModel BuildSculptedModel(const VoxelModel& base, const std::vector<SculptVoxel>& voxels, int32_t shift[3]) {
  const Box box = SculptBox(base, voxels);
  int32_t size[3];
  for (int a = 0; a < 3; ++a) {
    size[a] = std::min(box.hi[a] - box.lo[a] + 1, VoxelModel::kMaxSide);
    // With the lowest voxel at x = -2 the shift is 2, and base cell 0 becomes cell 2.
    shift[a] = -box.lo[a];
  }
  VoxelModel out;
  out.Init(size[0], size[1], size[2]);
  out.palette = base.palette;
  out.emissive = base.emissive;
  for (int32_t z = 0; z < base.d2; ++z)
    for (int32_t y = 0; y < base.d1; ++y)
      for (int32_t x = 0; x < base.d0; ++x) {
        const uint8_t v = base.voxels[base.Index(x, y, z)];
        if (v != 0) out.Set(x + shift[0], y + shift[1], z + shift[2], v);
      }
  // Has to follow the palette copy above, which would otherwise overwrite the material colours.
  const std::array<uint8_t, 9> slots = MaterialSlots(base, out);
  for (const SculptVoxel& v : voxels) {
    // Voxels with an unknown material, or one that found no palette slot, are left out of the
    // model.
    if (v.material < 1 || v.material > 8 || slots[v.material] == 0) continue;
    out.Set(v.x + shift[0], v.y + shift[1], v.z + shift[2], slots[v.material]);
  }
  return out;
}

ItemModelRow Shifted(const ItemModelRow& base, const SculptedModel& m) {
  ItemModelRow row = base;
  row.modelId = m.modelId;
  for (int a = 0; a < 3; ++a) {
    row.grip[a] = base.grip[a] + m.shift[a];
    row.tip[a] = base.tip[a] + m.shift[a];
  }
  return row;
}

void AppendSculptText(std::string& text, const std::vector<SculptVoxel>& voxels) {
  text.reserve(text.size() + voxels.size() * 8);
  for (const SculptVoxel& v : voxels) {
    AppendByte(text, static_cast<uint8_t>(v.x));
    AppendByte(text, static_cast<uint8_t>(v.y));
    AppendByte(text, static_cast<uint8_t>(v.z));
    AppendByte(text, v.material);
  }
}

// Without a device the list is kept for a later call.
void ReleaseHeldBack(SculptModelCache& cache, ModelRegistry& registry, IRenderDevice* device) {
  if (!device || cache.releaseLater.empty()) return;
  for (uint16_t id : cache.releaseLater) registry.ReleaseVariant(id, device);
  cache.releaseLater.clear();
}

}  // namespace

std::string EncodeSculptVoxels(const std::vector<SculptVoxel>& voxels) {
  std::string text;
  AppendSculptText(text, voxels);
  return text;
}

// For example, FF050003 becomes x = -1, y = 5, z = 0 with material 3.
void DecodeSculptVoxels(std::string_view text, std::vector<SculptVoxel>& voxels) {
  voxels.clear();
  if (text.empty() || text.size() > kMaxSculptTextLength || text.size() % 8 != 0) return;
  voxels.reserve(text.size() / 8);
  for (std::size_t at = 0; at < text.size(); at += 8) {
    int bytes[3];
    for (int b = 0; b < 3; ++b) {
      const int high = HexValue(text[at + 2 * b]), low = HexValue(text[at + 2 * b + 1]);
      if (high < 0 || low < 0) {
        // Voxels read before the fault are dropped too, so a caller never sees half a sculpture.
        voxels.clear();
        return;
      }
      bytes[b] = high * 16 + low;
    }
    const int material = MaterialValue(text[at + 6], text[at + 7]);
    if (material < 0) {
      voxels.clear();
      return;
    }
    // The cast to int8_t brings bytes from 128 up back to negative coordinates: 253 becomes -3.
    voxels.push_back(SculptVoxel{static_cast<int8_t>(bytes[0]), static_cast<int8_t>(bytes[1]),
                                 static_cast<int8_t>(bytes[2]), static_cast<uint8_t>(material)});
  }
}

ItemModelRow& SculptedModelFor(ItemModelRow& out, SculptModelCache& cache, ModelRegistry& registry,
                               IRenderDevice* device, const ItemModelRow& base,
                               const std::vector<SculptVoxel>& voxels) {
  // Set first, so each early return below hands back the plain weapon.
  out = base;
  if (voxels.empty() || base.modelId == kNoModelId || !registry.IsModel(base.modelId)) return out;
  ReleaseHeldBack(cache, registry, device);
  // A 16-bit id has at most five digits, so the conversion cannot run out of room.
  char number[8];
  const auto end = std::to_chars(number, number + sizeof(number), base.modelId).ptr;
  cache.key.assign(number, end);
  cache.key.push_back(':');
  AppendSculptText(cache.key, voxels);  // into the kept key: a hit allocates nothing
  if (const auto hit = cache.entries.find(cache.key); hit != cache.entries.end()) {
    out = Shifted(base, hit->second);
    return out;
  }
  // A full cache is emptied as a whole, which releases variants that rows handed out earlier still
  // name; fetch a row again rather than keep it. The key survives the clearing and is used below.
  if (cache.entries.size() >= kSculptCacheLimit) ReleaseSculptedModels(cache, registry, device);
  int32_t shift[3];
  const VoxelModel model = BuildSculptedModel(registry.entries[base.modelId].model, voxels, shift);
  char count[12];
  const auto countEnd = std::to_chars(count, count + sizeof(count), cache.entries.size()).ptr;
  const std::string name = "sculpt" + std::string(count, countEnd) + "_" + cache.key;
  const uint16_t id = registry.AddVariantFromModel(name, model);
  // A refusal (a full registry) draws the plain weapon and is asked again
  // later, when a cleared cache may have made room.
  if (id == kNoModelId) return out;
  if (device) registry.UploadPending(device);
  SculptedModel built;
  built.modelId = id;
  for (int a = 0; a < 3; ++a) built.shift[a] = static_cast<float>(shift[a]);
  // Stored only after the registry accepted the variant, so a refusal leaves no entry behind.
  cache.entries.emplace(cache.key, built);
  out = Shifted(base, built);
  return out;
}

void ReleaseSculptedModels(SculptModelCache& cache, ModelRegistry& registry, IRenderDevice* device) {
  for (const auto& [key, built] : cache.entries) {
    // An id the registry would not release now is kept, because the entry that knew it is about to
    // go.
    if (!registry.ReleaseVariant(built.modelId, device)) cache.releaseLater.push_back(built.modelId);
  }
  cache.entries.clear();
  ReleaseHeldBack(cache, registry, device);
}

}  // namespace game
