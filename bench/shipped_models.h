#pragma once

// The shipped mods' items, creature definitions, models and race bodies,
// loaded once for the benchmarks that pose and draw them, over a device
// that only counts its draws.

#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "models/model_loading.h"
#include "render/null_render_device.h"

namespace game::bench {

class CountingDevice : public NullRenderDevice {
 public:
  uint64_t nextId = 1;
  uint64_t models = 0;
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    if (mesh.vertices.empty() || mesh.indices.empty()) return {};
    return MeshHandle{nextId++, 0, static_cast<uint32_t>(mesh.indices.size())};
  }
  void DrawModel(MeshHandle, const float*, uint32_t) override { ++models; }
};

struct ShippedModels {
  std::wstring mods;
  ItemContent items;
  CreatureDefs defs;
  ModelRegistry models;
  CountingDevice device;
  bool ok = false;  // loaded without a problem, with races and creatures
};

inline ShippedModels& LoadShippedModels() {
  static ShippedModels* s = [] {
    auto* c = new ShippedModels;
    c->mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    data::ProblemList problems;
    LoadItemContent(c->mods, c->items, problems);
    LoadCreatureDefs(c->mods, c->items.items, c->defs, problems);
    LoadModelsAndCreatures(c->models, c->mods, c->items.items, c->defs, problems);
    c->models.UploadPending(&c->device);
    c->ok = problems.empty() && CreatureTypeAt(c->models, 0) != nullptr && !c->defs.creatureTypes.empty();
    return c;
  }();
  return *s;
}

}  // namespace game::bench
