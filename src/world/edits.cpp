/*
 * Keeps a voxel world and its records in step when blocks change. A single edit goes through
 * LogEdit, which settles crops, objects and containers and stores the new id in the edit log, and
 * then through WriteEditIntoGrid, which changes the grid and queues meshes and light. A batch
 * takes the same LogEdit step cell by cell but gathers its dirty sections and does mesh and light
 * work once at the end. The object index ties covered cells to an origin key, so touching one cell
 * of an object finds and removes the whole of it.
 */
#include "world/edits.h"

#include <algorithm>

#include "core/hash.h"
#include "world/world.h"

namespace game {

namespace {

// Per touched column: the sections whose meshes must be built again.
struct DirtySections {
  // Column key with a bit mask of its sections: 0b101 means sections 0 and 2. A key appears once,
  // which the search in Mark ensures.
  std::vector<std::pair<uint64_t, uint8_t>> masks;
  size_t last = 0;

  // Tries the entry hit last before searching the list, since neighbouring edits tend to fall in
  // the same column. The bit must fit a uint8_t, so section has to lie in 0..7.
  void Mark(uint64_t key, int32_t section) {
    const uint8_t bit = static_cast<uint8_t>(1u << section);
    if (last < masks.size() && masks[last].first == key) {
      masks[last].second |= bit;
      return;
    }
    for (size_t i = 0; i < masks.size(); ++i) {
      if (masks[i].first != key) continue;
      masks[i].second |= bit;
      last = i;
      return;
    }
    last = masks.size();
    masks.emplace_back(key, bit);
  }
};

// The sections that show a cell: its own, and the neighbour across each
// face it touches.
void MarkSectionsShowing(DirtySections& dirty, int32_t x, int32_t y, int32_t z) {
  const int32_t section = y >> 5, ly = y & 31, lx = LocalOf(x), lz = LocalOf(z);
  const int32_t cx = ColumnOf(x), cz = ColumnOf(z);
  const uint64_t own = MakeColumnKey(cx, cz);
  dirty.Mark(own, section);
  // The y limits keep the mask inside the column: y = 32 also marks section 0, y = 31 also marks
  // section 1, while y = 0 and y = 191 have no neighbour to mark.
  if (ly == 0 && y >= 32)
    dirty.Mark(own, section - 1);
  else if (ly == 31 && y <= 159)
    dirty.Mark(own, section + 1);
  if (lx == 0)
    dirty.Mark(MakeColumnKey(cx - 1, cz), section);
  else if (lx == 31)
    dirty.Mark(MakeColumnKey(cx + 1, cz), section);
  if (lz == 0)
    dirty.Mark(MakeColumnKey(cx, cz - 1), section);
  else if (lz == 31)
    dirty.Mark(MakeColumnKey(cx, cz + 1), section);
}

// How far light may have to travel again after a batch: the brightest
// light it removed and every source still shining into its box.
int32_t LightReach(World& world, const Vector3i& low, const Vector3i& high, int32_t removedLevel) {
  // Light loses one level per cell, so a removed level of 15 gives 14. With nothing removed this
  // is -1, which tells EditBlocks that no block light needs work.
  int32_t e = removedLevel - 1;
  // A source of level 15 still gives level 1 at 14 cells, so sources farther out than that cannot
  // matter.
  const int32_t x0 = low.x - 14, x1 = high.x + 14, z0 = low.z - 14, z1 = high.z + 14;
  const int32_t y0 = std::max(low.y - 14, 0), y1 = std::min(high.y + 14, kWorldHeight - 1);
  if (y1 < y0) return e;
  for (int32_t cz = ColumnOf(z0); cz <= ColumnOf(z1); ++cz)
    for (int32_t cx = ColumnOf(x0); cx <= ColumnOf(x1); ++cx) {
      Column* column = world.ColumnAt(cx, cz);
      if (column == nullptr) continue;
      for (int32_t s = y0 >> 5; s <= (y1 >> 5); ++s) {
        SectionRecord& section = column->sections[s];
        if (!section.grid) continue;
        for (const uint16_t i : SectionLightEmitters(world, section)) {
          // An emitter index packs local x in bits 0..4, y in bits 5..9 and z from bit 10, unlike
          // the edit log, where y is on top.
          const int32_t ex = cx * 32 + (i & 31), ey = s * 32 + ((i >> 5) & 31), ez = cz * 32 + (i >> 10);
          if (ex < x0 || ex > x1 || ey < y0 || ey > y1 || ez < z0 || ez > z1) continue;
          // Distance is not subtracted here, so the result is an upper bound for the whole box and
          // not the light at one cell.
          e = std::max(e, world.lighting.emission[section.grid->blocks[i]].level - 1);
        }
      }
    }
  return e;
}

}  // namespace

// Finds the cell's place by binary search on the word without its id, then appends, inserts or
// overwrites. That keeps the words sorted with one per cell, which EditLogDigest relies on. A
// negative height cast to unsigned is huge and is refused by the first test.
void EditLog::Set(int32_t x, uint32_t y, int32_t z, uint8_t id) {
  if (y >= static_cast<uint32_t>(kWorldHeight)) return;
  const uint64_t key = ColumnKeyOfBlock(x, z);
  const uint32_t index = y << 10 | static_cast<uint32_t>(LocalOf(z)) << 5 | static_cast<uint32_t>(LocalOf(x));
  const uint32_t word = index << 8 | id;
  std::vector<uint32_t>& words = columns[key];
  auto it =
      std::lower_bound(words.begin(), words.end(), index, [](uint32_t w, uint32_t idx) { return (w >> 8) < idx; });
  if (it == words.end())
    words.push_back(word);
  else if ((*it >> 8) != index)
    words.insert(it, word);
  else
    *it = word;
}

// Hash map order differs between runs, so the keys are sorted before hashing; the words are
// already in order from Set. Columns with an empty list are left out, so they hash like columns
// that were never there.
uint64_t EditLogDigest(const EditLog& log) {
  std::vector<uint64_t> keys;
  keys.reserve(log.columns.size());
  for (const auto& [key, words] : log.columns) {
    if (!words.empty()) keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  uint64_t h = kFnv1a64Offset;
  for (uint64_t key : keys) {
    h = Fnv1a64U64(key, h);
    for (uint32_t word : log.columns.at(key)) h = Fnv1a64U64(word, h);
  }
  return h;
}

const std::vector<uint32_t>* EditLog::Find(uint64_t columnKey) const {
  auto it = columns.find(columnKey);
  return it == columns.end() ? nullptr : &it->second;
}

void EditLog::ApplyToColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) const {
  const std::vector<uint32_t>* words = Find(MakeColumnKey(cx, cz));
  if (!words) return;
  for (uint32_t w : *words) {
    // y starts at bit 18, so shifting by 23 gives y / 32: a word for y = 100 goes to grid 3 at
    // local height 4. A null grid drops its words.
    VoxelGrid32* g = grids[w >> 23];
    if (!g) continue;
    const int lx = (w >> 8) & 31, lz = (w >> 13) & 31, y = (w >> 18) & 0xFF;
    g->SetUnchecked(lx, y & 31, lz, static_cast<uint8_t>(w & 0xFF));
  }
}

// Walks height, then depth, then width, turning the width and depth offsets by quarter turns about
// the origin. With facing 1 and width 2, depth 1, the cells are (x, z) and (x, z - 1). A zero
// dimension yields no cells.
void ObjectFootprintCells(const PlacedObject& o, std::vector<Vector3i>& out) {
  out.clear();
  if (o.width == 0 || o.depth == 0 || o.height == 0) return;
  const int rot = o.facing & 3;
  for (int t = 0; t < o.height; ++t)
    for (int v = 0; v < o.depth; ++v)
      for (int u = 0; u < o.width; ++u) {
        int dx = 0, dz = 0;
        switch (rot) {
          case 0:
            dx = u, dz = v;
            break;
          case 1:
            dx = v, dz = -u;
            break;
          case 2:
            dx = -u, dz = -v;
            break;
          default:
            dx = -v, dz = u;
            break;
        }
        out.push_back(Vector3i{o.x + dx, o.y + t, o.z + dz});
      }
}

// Tests all cells before writing any, so a refusal leaves both maps as they were. index.scratch is
// overwritten either way.
bool World::PlaceObject(ObjectIndex& index, const PlacedObject& object) {
  ObjectFootprintCells(object, index.scratch);
  for (const Vector3i& c : index.scratch)
    if (index.byCell.count(MakeCellKey(c.x, c.y, c.z))) return false;
  const uint64_t origin = MakeCellKey(object.x, object.y, object.z);
  // An object with a zero dimension covers no cell, so the loop above cannot notice another one at
  // the same origin; this test does.
  if (index.byOrigin.count(origin)) return false;
  index.byOrigin.emplace(origin, object);
  for (const Vector3i& c : index.scratch) index.byCell[MakeCellKey(c.x, c.y, c.z)] = origin;
  return true;
}

// Goes from the cell to the origin key and from there to the record. The pointer leads into the
// index itself, so changes through it last, and it dies when the object is removed.
PlacedObject* World::ObjectAt(ObjectIndex& index, int32_t x, int32_t y, int32_t z) {
  auto it = index.byCell.find(MakeCellKey(x, y, z));
  if (it == index.byCell.end()) return nullptr;
  auto o = index.byOrigin.find(it->second);
  return o == index.byOrigin.end() ? nullptr : &o->second;
}

// Removes the object from both maps as well as reporting it: on success the caller holds the last
// copy of the record and its cell list. The copy into out must come before the erase, because the
// footprint is computed from it.
bool World::ObjectCellsAt(ObjectIndex& index, int32_t x, int32_t y, int32_t z, PlacedObject& out,
                          std::vector<Vector3i>& cells) {
  auto it = index.byCell.find(MakeCellKey(x, y, z));
  if (it == index.byCell.end()) return false;
  auto o = index.byOrigin.find(it->second);
  if (o == index.byOrigin.end()) {
    index.byCell.erase(it);  // stale entry of a vanished object
    return false;
  }
  out = o->second;
  ObjectFootprintCells(out, cells);
  for (const Vector3i& c : cells) index.byCell.erase(MakeCellKey(c.x, c.y, c.z));
  index.byOrigin.erase(o);
  return true;
}

// An absent container and an empty one both give an empty list; ask ContainerItemsAt first where
// the difference matters.
ContainerItems World::TakeContainerItems(ObjectIndex& index, int32_t x, int32_t y, int32_t z) {
  auto it = index.containers.find(MakeCellKey(x, y, z));
  if (it == index.containers.end()) return {};
  ContainerItems items = std::move(it->second);
  index.containers.erase(it);
  return items;
}

ContainerItems* World::ContainerItemsAt(ObjectIndex& index, int32_t x, int32_t y, int32_t z) {
  auto it = index.containers.find(MakeCellKey(x, y, z));
  return it == index.containers.end() ? nullptr : &it->second;
}

// Logging comes first and may clear other cells through this same method, so displaced cells are
// already air when this one is written. A height outside the world stops here with nothing
// changed.
void World::EditBlock(int32_t x, int32_t y, int32_t z, uint8_t id, IMeshDevice& device) {
  if (LogEdit(x, y, z, id, &device)) WriteEditIntoGrid(x, y, z, id, device);
}

void World::LogBlockEdit(int32_t x, int32_t y, int32_t z, uint8_t id) { LogEdit(x, y, z, id, nullptr); }

// Shared first half of the edit paths. Displaced cells go back through an edit to air: queued when
// there is a batch, applied at once with a device, otherwise just logged. Returns false, touching
// nothing, when y is outside the world.
bool World::LogEdit(int32_t x, int32_t y, int32_t z, uint8_t id, IMeshDevice* device, EditBatch* batch) {
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(kWorldHeight)) return false;
  // Cells the edit displaces are cleared the same way as the edit itself.
  auto clear = [this, device, batch](int32_t cx, int32_t cy, int32_t cz) {
    if (batch)
      batch->cells.push_back(BlockEdit{cx, cy, cz, 0});
    else if (device)
      EditBlock(cx, cy, cz, 0, *device);
    else
      LogBlockEdit(cx, cy, cz, 0);
  };
  const uint64_t cell = MakeCellKey(x, y, z);
  if (id != block::kCrop) placed.crops.erase(cell);
  // A crop needs something solid below. Clearing it is itself an edit to air, so a crop standing
  // on top of it goes the same way.
  if (IsPassable(id) && placed.crops.count(MakeCellKey(x, y + 1, z))) clear(x, y + 1, z);

  // TryPlaceObject indexes the object before writing its furniture blocks; without this exception
  // the first of those writes would remove the object again.
  if (id != block::kFurniture && id != block::kFurnitureLight) {
    PlacedObject object;
    std::vector<Vector3i> cells;
    // The object leaves the index before its other cells are cleared, so those nested edits no
    // longer find it and the recursion ends.
    if (ObjectCellsAt(placed.objects, x, y, z, object, cells)) {
      RemovedObject removed{object, x, y, z, TakeContainerItems(placed.objects, object.x, object.y, object.z)};
      placed.removed.push_back(std::move(removed));
      for (const Vector3i& c : cells)
        if (!(c.x == x && c.y == y && c.z == z)) clear(c.x, c.y, c.z);
    } else if (id != block::kChest && ContainerItemsAt(placed.objects, x, y, z)) {
      // A container without an object gets a one-cell placeholder with item 65535, so its contents
      // still reach the removed list. Writing a chest over it keeps the contents in place.
      RemovedObject removed{PlacedObject{x, y, z, 65535, 0, 1, 1, 1}, x, y, z,
                            TakeContainerItems(placed.objects, x, y, z)};
      placed.removed.push_back(std::move(removed));
    }
  }

  edits.log.Set(x, static_cast<uint32_t>(y), z, id);
  // A batched edit in an unloaded column is logged but not listed as changed. The list stops at
  // 8192 entries; the log goes on.
  const bool listed = batch == nullptr || ColumnAt(ColumnOf(x), ColumnOf(z)) != nullptr;
  if (listed && edits.changedCells.size() <= 8191) edits.changedCells.push_back(Vector3i{x, y, z});
  return true;
}

// Returns the id that was there, or -1 when air is written into a section without a grid, since
// nothing changes. Other ids create the grid. The caller must have checked y.
int32_t World::WriteGridCell(Column& column, int32_t x, int32_t y, int32_t z, uint8_t id) {
  const int sy = y >> 5, lx = LocalOf(x), ly = y & 31, lz = LocalOf(z);
  SectionRecord& sec = column.sections[sy];
  if (!sec.grid) {
    if (id == 0) return -1;
    sec.grid = std::make_unique<VoxelGrid32>();
    sec.grid->columnX = ColumnOf(x);
    sec.grid->sectionY = sy;
    sec.grid->columnZ = ColumnOf(z);
  }
  const uint8_t previous = sec.grid->Get(lx, ly, lz);
  sec.grid->Set(lx, ly, lz, id);
  sec.emittersValid = 0;
  return previous;
}

int32_t World::EditBlocks(EditBatch& batch, IMeshDevice& device) {
  DirtySections dirty;
  int32_t written = 0, brightestRemoved = 0;
  // Displaced cells join the batch as it is walked.
  for (size_t i = 0; i < batch.cells.size(); ++i) {
    // Copied, not referenced: LogEdit may append to batch.cells and move its storage. The index
    // loop is needed for the same reason.
    const BlockEdit e = batch.cells[i];
    if (!LogEdit(e.x, e.y, e.z, e.id, &device, &batch)) continue;
    Column* column = ColumnAt(ColumnOf(e.x), ColumnOf(e.z));
    if (column == nullptr) continue;
    const int32_t previous = WriteGridCell(*column, e.x, e.y, e.z, e.id);
    if (previous < 0) continue;
    brightestRemoved = std::max<int32_t>(brightestRemoved, lighting.emission[previous].level);
    MarkSectionsShowing(dirty, e.x, e.y, e.z);
    ++written;
  }
  if (dirty.masks.empty()) return written;
  for (const auto& [key, mask] : dirty.masks) {
    if (Column* column = ColumnAt(ColumnKeyX(key), ColumnKeyZ(key))) ColumnHeightMap(*column);
  }
  const Vector3i& lo = batch.low;
  const Vector3i& hi = batch.high;
  RelightBox(lo.x - 8, lo.y - 8, lo.z - 8, hi.x + 8, hi.y + 8, hi.z + 8);
  std::vector<SectionRef> remesh;
  for (const auto& [key, mask] : dirty.masks)
    for (uint32_t s = 0; s < static_cast<uint32_t>(kSectionsPerColumn); ++s)
      if (mask & (1u << s)) remesh.push_back(SectionRef{key, s});
  RemeshSections(remesh, &device);
  if (lighting.enabled) {
    const int32_t e = LightReach(*this, lo, hi, brightestRemoved);
    // Light that reached e cells needs a margin of e + 1: a removed level 15 gives e = 14 and
    // grows the box by 15 on each side.
    if (e >= 0) RelightBox(lo.x - e - 1, lo.y - e - 1, lo.z - e - 1, hi.x + e + 1, hi.y + e + 1, hi.z + e + 1);
  }
  return written;
}

void World::WriteEditIntoGrid(int32_t x, int32_t y, int32_t z, uint8_t id, IMeshDevice& device) {
  Column* column = ColumnAt(ColumnOf(x), ColumnOf(z));
  if (!column) return;
  const int32_t written = WriteGridCell(*column, x, y, z, id);
  if (written < 0) return;
  const uint8_t previous = static_cast<uint8_t>(written);
  UpdateLightAfterEdit(*column, x, y, z, id);

  std::vector<SectionRef> list;
  AppendSectionsShowingCell(list, x, y, z);
  RemeshSections(list, &device);

  if (lighting.enabled) {
    const int32_t b = BrightestLightNear(x, y, z);
    // The old id counts because its light must fade although it has left the grid. Replacing a
    // lantern of level 15 with air gives m = 14 and a radius of 15; -1 means no light is involved.
    const int32_t m = std::max({lighting.emission[id].level - 1, lighting.emission[previous].level - 1, b});
    if (m != -1) {
      const int32_t r = m + 1;
      RelightBox(x - r, y - r, z - r, x + r, y + r, z + r);
    }
  }
}

// Accepts air or a small plant other than kelp and sea grass, at y = 1 or higher so that there is
// a cell below. Growth starts at zero with time as its last update.
bool World::PlantCrop(const Vector3i& cell, uint16_t crop, uint64_t time, IMeshDevice& device) {
  if (cell.y < 1 || cell.y > kWorldHeight - 1) return false;
  const uint8_t b = GetBlock(cell.x, cell.y, cell.z);
  if (b != 0 && (!IsSmallPlant(b) || b == block::kKelp || b == block::kSeaGrass)) return false;
  const uint64_t key = MakeCellKey(cell.x, cell.y, cell.z);
  if (placed.crops.count(key)) return false;
  placed.crops.emplace(key, CropRecord{crop, 0.0f, time});
  EditBlock(cell.x, cell.y, cell.z, block::kCrop, device);
  return true;
}

// Checks the whole footprint, then indexes the object, then writes blocks, so a refusal changes no
// block. With lightOnTop the top layer gets the shining id: y = 10 and height 2 light the cells at
// y = 11.
bool World::TryPlaceObject(const PlacedObject& object, bool lightOnTop, IMeshDevice& device) {
  std::vector<Vector3i> cells;
  ObjectFootprintCells(object, cells);
  for (const Vector3i& c : cells)
    if (c.y < 0 || c.y >= kWorldHeight || !IsPassable(GetBlock(c.x, c.y, c.z))) return false;
  if (!PlaceObject(placed.objects, object)) return false;
  const int32_t top = object.y + object.height - 1;
  for (const Vector3i& c : cells)
    EditBlock(c.x, c.y, c.z, lightOnTop && c.y == top ? block::kFurnitureLight : block::kFurniture, device);
  return true;
}

}  // namespace game
