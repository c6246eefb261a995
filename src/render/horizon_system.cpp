// The far terrain on the main thread: which tiles the viewer wants this
// frame, handing the requests to the worker nearest first, turning finished
// tiles into meshes and releasing the tiles no longer wanted.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "render/horizon.h"

namespace game {

namespace {

// The device bytes a mesh counts for: 8 per vertex, and 2 per index until the vertex count passes
// 65535, the highest index 16 bits can hold. A slab of 100 vertices and 150 indices gives 800 +
// 300 = 1100.
uint64_t MeshBytesOf(const SectionMesh& mesh) {
  const uint64_t vertices = mesh.vertices.size();
  return vertices * 8 + mesh.indices.size() * (vertices > 65535 ? 4 : 2);
}

// The comparisons are strict, so squares that only share an edge do not overlap. A pending
// 128-block tile at tx = 1 starts at x = 128 and does not hold back a tile that ends there.
bool SquaresOverlap(const TileRequest& r, const FarTile& t) {
  const float size = static_cast<float>(FarTileSize(r.level));
  const float x0 = static_cast<float>(r.tx) * size, z0 = static_cast<float>(r.tz) * size;
  return x0 < t.originX + t.tileSize && t.originX < x0 + size && z0 < t.originZ + t.tileSize && t.originZ < z0 + size;
}

}  // namespace

// Without a device this joins the worker and frees the records, but destroys no mesh on the GPU.
// Stop with the device has to come first; this second Stop then finds nothing left to do.
HorizonSystem::~HorizonSystem() { Stop(nullptr); }

void HorizonSystem::Start(const GeneratorParams& world) {
  if (Running()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
    params_ = world;
    requests_.clear();
    results_.clear();
    // Results carry the generation they were built for, and TakeResults drops those of another
    // one, so a tile of an earlier world cannot enter this one.
    ++generation_;
  }
  pending_.clear();
  arrived_.clear();
  worker_ = std::thread(WorkerMain, std::ref(*this));
}

void HorizonSystem::Stop(IMeshDevice* device) {
  // The tiles' meshes go back first: the records are about to be freed and
  // nothing else would ever destroy them.
  for (auto& [key, tile] : tiles_) DestroyTile(tile, device);
  if (Running()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      requests_.clear();
    }
    wake_.notify_all();
    // Joined with the mutex released: the worker finishes the tile in hand and needs the mutex to
    // deliver it. That last result is why results_ is cleared only after the join.
    worker_.join();
  }
  pending_.clear();
  tiles_.clear();
  arrived_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  results_.clear();
}

void HorizonSystem::DestroyTile(FarTile& tile, IMeshDevice* device) {
  for (MeshHandle& mesh : tile.meshes) {
    if (device != nullptr) device->DestroyMesh(mesh);
    mesh = {};
  }
  tile.meshes.clear();
  tile.slabY.clear();
  // The counter is unsigned, so the subtraction is capped at its present value and cannot wrap.
  // With gpuBytes set to zero and the lists emptied, a second call on the same tile changes
  // nothing.
  meshBytes_ -= std::min(meshBytes_, tile.gpuBytes);
  tile.gpuBytes = 0;
}

void HorizonSystem::ReleaseAll(IMeshDevice* device) {
  if (!tiles_.empty() || !pending_.empty() || !arrived_.empty()) {
    for (auto& [key, tile] : tiles_) DestroyTile(tile, device);
    tiles_.clear();
    pending_.clear();
    arrived_.clear();
  }
  meshBytes_ = 0;
  wanted_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
  results_.clear();
}

void HorizonSystem::Update(const Vector3& viewer, IMeshDevice* device, float innerRadius, float outerRadius) {
  // Written as a negation so that a NaN radius also ends here and releases everything.
  if (!(innerRadius < outerRadius) || !Running()) {
    ReleaseAll(device);
    return;
  }
  // The hole is centred on the viewer's 32-block column, so it moves only when a column border is
  // crossed: x = 70 gives 80, x = -5 gives -16.
  holeX_ = (std::floor(viewer.x / 32.0f) + 0.5f) * 32.0f;
  holeZ_ = (std::floor(viewer.z / 32.0f) + 0.5f) * 32.0f;
  // The viewer is at most 16 blocks from the column's centre on each axis, about 22.6 diagonally.
  // Taking off 24 keeps the hole within innerRadius of the viewer: 240 gives 216, and 216 + 22.6
  // is still below 240.
  holeRadius_ = std::max(innerRadius - 24.0f, 0.0f);
  lastFrame_ = FrameWork{};
  // Results are matched against the requests of the previous frame, before the wanted list is
  // renewed. The later steps depend on each other in this order: wanted tiles, then pending
  // requests and sorted keys, then releases, then the worker's queue.
  TakeResults(device);
  FindWantedTiles(viewer, outerRadius);
  UpdatePending();
  ReleaseUnwanted(device);
  HandOver(viewer);
}

void HorizonSystem::InjectResult(TileResult result) {
  std::lock_guard<std::mutex> lock(mutex_);
  results_.push_back(std::move(result));
}

void HorizonSystem::HoldWorker(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

int32_t HorizonSystem::Generation() {
  std::lock_guard<std::mutex> lock(mutex_);
  return generation_;
}

void HorizonSystem::MakeTile(TileResult& result, const TileRequest& request, IMeshDevice* device) {
  FarTile tile;
  const float tileSize = static_cast<float>(FarTileSize(request.level));
  tile.cellSize = static_cast<float>(FarCellSize(request.level));
  tile.tileSize = tileSize;
  // A result without slabs still becomes a tile, placed from its request and holding no meshes.
  // Its key in tiles_ keeps UpdatePending from asking for it again.
  if (result.slabs.empty()) {
    tile.originX = static_cast<float>(request.tx) * tileSize;
    tile.originZ = static_cast<float>(request.tz) * tileSize;
  } else {
    static_cast<FarTileExtent&>(tile) = result;
    tile.tileSize = 32.0f * result.cellSize;
  }
  for (size_t k = 0; k < result.slabs.size(); ++k) {
    const SectionMesh& slab = result.slabs[k];
    if (slab.indices.empty()) continue;
    MeshHandle handle;
    if (device != nullptr) handle = device->CreateMesh(slab);
    tile.gpuBytes += MeshBytesOf(slab);
    tile.meshes.push_back(handle);
    // k counts the empty slabs skipped above too, so the heights stay right: with 8-block cells
    // slab 2 sits 2 x 32 x 8 = 512 above lowestY.
    tile.slabY.push_back(result.lowestY + static_cast<float>(k) * 32.0f * result.cellSize);
  }
  meshBytes_ += tile.gpuBytes;
  auto it = tiles_.find(result.key);
  if (it != tiles_.end()) {
    DestroyTile(it->second, device);
    it->second = std::move(tile);
  } else {
    tiles_.emplace(result.key, std::move(tile));
  }
}

// Finished tiles become meshes. Uploads stop once they have taken the
// frame's budget; the rest wait, still pending, for the next frames, so a
// jump never stalls one frame with every tile of the horizon.
void HorizonSystem::TakeResults(IMeshDevice* device) {
  int32_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping keeps the lock short; taken_ is empty here, so the worker goes on with an empty
    // list.
    taken_.swap(results_);
    generation = generation_;
  }
  for (TileResult& r : taken_) {
    if (r.generation != generation) continue;
    auto it = pending_.find(r.key);
    // HandOver queues a request again each frame until its result is in, so one tile may be
    // delivered twice. Only the first is kept.
    if (it == pending_.end() || it->second.arrived) continue;
    it->second.arrived = 1;
    arrived_.push_back(std::move(r));
  }
  taken_.clear();
  const auto start = std::chrono::steady_clock::now();
  const auto elapsedMs = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  // A tile is started only when what one tile usually takes still fits
  // (the first tile of a frame always goes).
  size_t used = 0;
  for (; used < arrived_.size(); ++used) {
    const double before = elapsedMs();
    // With a budget of 2 ms and a mean of 0.5, a tile still starts at 1.4 ms but not at 1.6.
    if (lastFrame_.tilesMade > 0 && uploadBudgetMs_ > 0.0 && before + msPerTile_ > uploadBudgetMs_) break;
    TileResult& r = arrived_[used];
    auto it = pending_.find(r.key);
    if (it == pending_.end()) continue;  // no longer wanted while it waited
    const TileRequest request = it->second.request;
    pending_.erase(it);
    MakeTile(r, request, device);
    ++lastFrame_.tilesMade;
    msPerTile_ = 0.8 * msPerTile_ + 0.2 * (elapsedMs() - before);
  }
  lastFrame_.uploadMs = elapsedMs();
  arrived_.erase(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(used));
}

void HorizonSystem::FindWantedTiles(const Vector3& viewer, float outerRadius) {
  wanted_.clear();
  stack_.clear();
  const int32_t topSize = FarTileSize(kFarLevels - 1);
  // Floor, not truncation, keeps negative coordinates right: a viewer at 100 with a radius of 2000
  // gets top tiles -2 to 2.
  const auto first = [&](float v) { return static_cast<int32_t>(std::floor((v - outerRadius) / topSize)); };
  const auto last = [&](float v) { return static_cast<int32_t>(std::floor((v + outerRadius) / topSize)); };
  for (int32_t tz = first(viewer.z); tz <= last(viewer.z); ++tz)
    for (int32_t tx = first(viewer.x); tx <= last(viewer.x); ++tx) {
      TileRequest r;
      r.level = kFarLevels - 1;
      r.tx = tx;
      r.tz = tz;
      stack_.push_back(r);
    }
  while (!stack_.empty()) {
    TileRequest r = stack_.back();
    stack_.pop_back();
    const float size = static_cast<float>(FarTileSize(r.level));
    const float x0 = static_cast<float>(r.tx) * size, z0 = static_cast<float>(r.tz) * size;
    const float nearest = TileDistances(viewer.x, viewer.z, x0, z0, size).nearest;
    if (nearest > outerRadius) continue;
    const TileSpan fromHole = TileDistances(holeX_, holeZ_, x0, z0, size);
    if (holeRadius_ > fromHole.farthest) continue;  // wholly inside the loaded area
    // Tiles nearer than three times their own size are split, so 1024-block tiles start at 3072
    // blocks, 512-block ones at 1536 and 256-block ones at 768.
    if (r.level > 0 && nearest < 3.0f * size) {
      for (int32_t k = 0; k < 4; ++k) {
        TileRequest child;
        child.level = r.level - 1;
        child.tx = 2 * r.tx + (k & 1);
        child.tz = 2 * r.tz + (k >> 1);
        stack_.push_back(child);
      }
      continue;
    }
    // Only tiles the hole really reaches carry it. It is part of the key, so these are rebuilt
    // when the viewer changes column while the others keep their key and meshes.
    if (holeRadius_ > fromHole.nearest) {
      r.hasHole = 1;
      r.holeX = holeX_;
      r.holeZ = holeZ_;
      r.holeRadius = holeRadius_;
    }
    wanted_.push_back(r);
  }
}

void HorizonSystem::UpdatePending() {
  wantedKeys_.clear();
  for (const TileRequest& r : wanted_) wantedKeys_.push_back(PackTileKey(r));
  // Sorted for the binary searches here and in ReleaseUnwanted, which relies on this step having
  // run in the same frame.
  std::sort(wantedKeys_.begin(), wantedKeys_.end());
  for (auto it = pending_.begin(); it != pending_.end();)
    it = std::binary_search(wantedKeys_.begin(), wantedKeys_.end(), it->first) ? std::next(it) : pending_.erase(it);
  for (const TileRequest& r : wanted_) {
    const uint64_t key = PackTileKey(r);
    if (tiles_.count(key) != 0) continue;
    // An entry that already exists keeps its arrived flag, so a tile waiting for upload is not
    // built again.
    Pending& p = pending_[key];
    p.request = r;
  }
}

// A tile no longer wanted stays while a pending request covers part of its
// ground, so the old picture shows until its replacement arrives.
void HorizonSystem::ReleaseUnwanted(IMeshDevice* device) {
  doomed_.clear();
  for (auto& [key, tile] : tiles_) {
    if (std::binary_search(wantedKeys_.begin(), wantedKeys_.end(), key)) continue;
    bool covered = false;
    for (const auto& [pendingKey, p] : pending_)
      if (SquaresOverlap(p.request, tile)) {
        covered = true;
        break;
      }
    if (!covered) doomed_.push_back(key);
  }
  // The keys were gathered first because erasing inside the loop over tiles_ would invalidate its
  // iterator.
  for (uint64_t key : doomed_) {
    auto it = tiles_.find(key);
    DestroyTile(it->second, device);
    tiles_.erase(it);
  }
  lastFrame_.tilesReleased = static_cast<uint32_t>(doomed_.size());
}

void HorizonSystem::HandOver(const Vector3& viewer) {
  order_.clear();
  for (const auto& [key, p] : pending_) {
    if (p.arrived) continue;  // built already, waiting for its upload
    const float size = static_cast<float>(FarTileSize(p.request.level));
    const float d = TileDistances(viewer.x, viewer.z, static_cast<float>(p.request.tx) * size,
                                  static_cast<float>(p.request.tz) * size, size)
                        .nearest;
    order_.push_back({d, p.request});
  }
  // Farthest first, because the worker takes from the end and so gets the nearest tile next.
  std::sort(order_.begin(), order_.end(), [](const Ordered& a, const Ordered& b) { return a.distance > b.distance; });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The queue is replaced as a whole, which also drops requests no longer wanted and renews the
    // order as the viewer moves.
    requests_.clear();
    for (const Ordered& o : order_) requests_.push_back(o.request);
  }
  wake_.notify_one();
}

}  // namespace game
