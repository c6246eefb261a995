// The start-up model step over the shipped mods (models, bodies, icons and
// the meshes built for upload; goal: under 300 ms), one biped posed and
// drawn (goal: under 20 µs, so that 100 figures take 2 ms of a frame), and
// the memory the registry and the icons hold (goal: under 32 MiB). The
// device only counts, so the figures are the game's own CPU work.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "models/model_loading.h"
#include "models/rig_draw.h"
#include "render/null_render_device.h"

namespace {

using namespace game;

class CountingDevice : public NullRenderDevice {
 public:
  uint64_t nextId = 1;
  uint64_t models = 0;
  uint64_t meshes = 0;

  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    if (mesh.vertices.empty() || mesh.indices.empty()) return {};
    ++meshes;
    return MeshHandle{nextId++, 0, static_cast<uint32_t>(mesh.indices.size())};
  }
  void DrawModel(MeshHandle, const float*, uint32_t) override { ++models; }
};

// The data files the model step reads its definitions from, loaded once.
struct Content {
  std::wstring mods;
  ItemContent items;
  CreatureDefs defs;
  bool ok = false;
};

const Content& ShippedContent() {
  static Content* c = [] {
    auto* content = new Content;
    content->mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    data::ProblemList problems;
    LoadItemContent(content->mods, content->items, problems);
    LoadCreatureDefs(content->mods, content->items.items, content->defs, problems);
    content->ok = problems.empty() && content->items.items.Count() > 0;
    return content;
  }();
  return *c;
}

void RunModelStep(const Content& content, CreatureDefs& defs, ModelRegistry& registry, CountingDevice& device) {
  data::ProblemList problems;
  LoadModelsAndCreatures(registry, content.mods, content.items.items, defs, problems);
  RegisterFurnitureModels(registry, content.items.furniture, problems);
  PrepareBuiltinModels(registry, defs.farming.crops, problems);
  registry.UploadPending(&device);
}

// Bytes the registry keeps on the heap: models, names, palettes and icons.
uint64_t RegistryBytes(const ModelRegistry& registry) {
  uint64_t bytes = registry.entries.capacity() * sizeof(ModelEntry);
  for (const ModelEntry& e : registry.entries) bytes += e.model.voxels.capacity() + e.name.capacity();
  bytes += registry.palettes.capacity() * sizeof(DevicePalette);
  bytes += registry.icons.capacity() * sizeof(ItemIcon);
  for (const ItemIcon& icon : registry.icons) {
    bytes += (icon.rects32.capacity() + icon.rects16.capacity()) * sizeof(IconRect);
  }
  bytes += registry.itemModels.capacity() * sizeof(ItemModelRow);
  return bytes;
}

void BM_StartupModelStep(benchmark::State& state) {
  const Content& content = ShippedContent();
  if (!content.ok) {
    state.SkipWithError("the shipped mods did not load cleanly");
    return;
  }
  uint64_t entries = 0, meshes = 0, bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto defs = std::make_unique<CreatureDefs>(content.defs);
    auto registry = std::make_unique<ModelRegistry>();
    CountingDevice device;
    state.ResumeTiming();
    RunModelStep(content, *defs, *registry, device);
    state.PauseTiming();
    entries = registry->Count();
    meshes = device.meshes;
    bytes = RegistryBytes(*registry);
    registry.reset();
    defs.reset();
    state.ResumeTiming();
  }
  state.counters["modelos"] = static_cast<double>(entries);
  state.counters["mallas"] = static_cast<double>(meshes);
  state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartupModelStep)->Unit(benchmark::kMillisecond)->Iterations(5);

// A walking human with a sword in hand: one frame's pose and draw.
void BM_PoseAndDrawBiped(benchmark::State& state) {
  const Content& content = ShippedContent();
  if (!content.ok) {
    state.SkipWithError("the shipped mods did not load cleanly");
    return;
  }
  static CreatureDefs* defs = new CreatureDefs(content.defs);
  static ModelRegistry* registry = [] {
    auto* r = new ModelRegistry;
    CountingDevice device;
    RunModelStep(ShippedContent(), *defs, *r, device);
    return r;
  }();
  const CreatureType* human = nullptr;
  for (const CreatureType& r : defs->raceTypes) {
    if (r.id == "human") human = &r;
  }
  if (!human) {
    state.SkipWithError("no human race");
    return;
  }
  CountingDevice device;
  ItemModelRow held;
  data::ProblemList problems;
  held.modelId = registry->LoadModel("weapons/iron_sword", 0, problems);
  held.grip[0] = 1.5f;
  held.grip[1] = 1.5f;
  const ItemModelRow empty;
  CharacterAppearance extras;
  RigAnimInput in;
  in.onGround = 1;
  in.velocity[2] = 3.0f;
  RigAnimState anim;
  RigPose pose;
  float x = 0;
  for (auto _ : state) {
    in.lookYaw += 0.01f;
    PoseRig(*human, in, anim, pose, 1.0f / 60.0f);
    DrawRiggedModel(&device, *registry, *human, pose, Vector3{x, 64.0f, 0.0f}, held, 1.0f, 0, empty, extras);
    x += 0.05f;
    benchmark::DoNotOptimize(device.models);
  }
  state.counters["partes"] =
      benchmark::Counter(static_cast<double>(device.models) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PoseAndDrawBiped)->Unit(benchmark::kMicrosecond);

}  // namespace
