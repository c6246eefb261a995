#pragma once

// The model registry: every voxel model the game draws apart from the
// terrain, under a name and a 16-bit id that stays valid for the whole run;
// the shared device palettes; recoloured variants that borrow the mesh of
// their base model; the tables from item and block ids to models; the
// creature bodies read with the models; and the well-known models that code
// asks for by id. Built once at start-up, kept until the program ends, used
// on the main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ui/icons.h"
#include "content/creature_defs/creature_type.h"
#include "core/matrix4.h"
#include "core/problems.h"
#include "core/voxel_model.h"
#include "models/avatar_records.h"
#include "models/item_model_row.h"
#include "models/peer_records.h"
#include "world/mesh_device.h"

namespace game {

class IRenderDevice;
struct World;
struct CropDef;

// 0xFFFF: no model. Ids are never reused in a run, except those of the
// stand-alone variants their builder gave back.
inline constexpr uint16_t kNoModelId = kNoModel;
inline constexpr uint32_t kMaxModelEntries = 65535;
inline constexpr uint32_t kMaxPalettes = 4096;
// Placeable blocks are 1..227; the block-model table covers them.
inline constexpr uint32_t kBlockModelSlots = 228;

struct ModelEntry {
  std::string name;  // "items/arrow"; a variant is named "<base>#<id>"
  VoxelModel model;
  uint32_t paletteSlot = 0;  // 0 is the block palette
  // kNoModelId when the entry owns its meshes; else the entry whose meshes
  // it draws (always one that owns them).
  uint16_t baseId = kNoModelId;
  uint8_t mirrorWanted = 0;  // an x-mirrored mesh is built too
  MeshHandle mesh;
  MeshHandle mirroredMesh;
  // The half-resolution mesh for far block models, made when first drawn.
  MeshHandle coarseMesh;
  uint8_t meshUploaded = 0;
  uint8_t mirroredUploaded = 0;
  uint8_t coarseUploaded = 0;
};

// One palette entry replaced: its index and colour (bytes R, G, B, A).
struct Recolour {
  uint8_t index = 0;
  uint32_t colour = 0;
};

// 256 x {R, G, B, glow}: what the device looks colours up in.
using DevicePalette = std::array<uint8_t, 1024>;

struct ModelRegistry {
  // mods + "\models"; empty without a mods folder (built-in models only).
  std::wstring modelsFolder;
  std::vector<ModelEntry> entries;
  std::vector<DevicePalette> palettes;
  uint32_t palettesUploaded = 0;
  // The plain block shape shown for a block item without a model.
  std::array<uint16_t, 256> blockItemModels;
  uint8_t blockItemModelsReady = 0;
  // The creature lists the bodies were read into; they stay where they were
  // loaded (the content step's CreatureDefs), the registry only points.
  std::vector<CreatureType>* races = nullptr;
  std::vector<CreatureType>* creatures = nullptr;
  std::vector<ItemModelRow> itemModels;  // by item id
  std::array<uint16_t, kBlockModelSlots> blockModels;
  uint16_t arrowModel = kNoModelId;
  std::map<uint16_t, uint16_t> furnitureModels;  // item id -> model id
  const std::vector<CropDef>* crops = nullptr;
  std::vector<std::vector<uint16_t>> cropModels;  // per crop, the model of each phase
  uint16_t bobberModel = kNoModelId;
  uint16_t fishingLineModel = kNoModelId;
  uint16_t railStraightModel = kNoModelId;
  uint16_t railCurveModel = kNoModelId;
  uint16_t railSlopeModel = kNoModelId;
  uint16_t railSwitchModel = kNoModelId;
  uint16_t railLeverModel = kNoModelId;
  uint16_t gliderFrameModel = kNoModelId;
  std::array<uint16_t, 4> merchantStallModels = {kNoModelId, kNoModelId, kNoModelId, kNoModelId};
  uint16_t carpetModel = kNoModelId;
  uint16_t merchantBagModel = kNoModelId;
  // (race index, appearance choices) -> the race's variant list index.
  std::map<std::pair<uint32_t, std::vector<uint8_t>>, uint32_t> typeVariants;
  std::vector<uint16_t> skinModels;  // never recoloured
  World* world = nullptr;            // set while a game runs
  uint8_t drawingFar = 0;            // set while far block models draw coarse
  std::vector<ItemIcon> icons;       // by item id
  // Single-block meshes of the start-up, freed with the models.
  std::array<MeshHandle, 3> auxBlockMeshes{};
  // The local hero as last drawn.
  LocalAvatarState local;
  // The other players of a LAN game, by slot.
  PeerAvatars peers;
  // Variants given back, whose ids AddVariant and AddVariantFromModel hand
  // out again before they grow the list.
  std::vector<uint16_t> freeIds;

  ModelRegistry() {
    blockItemModels.fill(kNoModelId);
    blockModels.fill(kNoModelId);
  }
  ModelRegistry(const ModelRegistry&) = delete;
  ModelRegistry& operator=(const ModelRegistry&) = delete;

  bool IsModel(uint16_t id) const { return id < entries.size(); }
  uint32_t Count() const { return static_cast<uint32_t>(entries.size()); }

  // Finds or adds the device palette of the model: its colours with the glow
  // in place of the alpha. Past 4096 palettes the block palette (slot 0),
  // with a message when a list is given.
  uint32_t AddPalette(const VoxelModel& model, data::ProblemList* problems);
  // A recoloured copy of a registered model that draws with the root's
  // meshes and a palette of its own; the base id unchanged when the id is
  // not registered or the registry is full.
  uint16_t AddVariant(uint16_t baseId, uint8_t mirrorBits, const std::vector<Recolour>& recolours);
  // A stand-alone model built by code, named "#" + suffix; 0xFFFF for an
  // empty model or a full registry. No search for the name is made.
  uint16_t AddVariantFromModel(std::string_view suffix, const VoxelModel& model);
  // Gives a variant of AddVariantFromModel back: its model and meshes go
  // and its id is handed out again. False, nothing changed, for any other
  // id, or for an uploaded variant without the device to free its meshes.
  bool ReleaseVariant(uint16_t id, IRenderDevice* device);
  // Gives a recoloured copy of AddVariant back: it draws with its root's
  // meshes, so only its entry goes, and its id is handed out again. False
  // for any other id.
  bool ReleaseRecolour(uint16_t id);
  // The id of a named model, registered on first use from mods/models or the
  // built-in table; 0xFFFF after a message on failure.
  uint16_t LoadModel(std::string_view name, uint8_t mirror, data::ProblemList& problems);
  // The row, or the empty row for an id beyond the table.
  ItemModelRow ItemModelFor(uint16_t item) const;

  // Sends the palettes the device lacks and builds the meshes of every
  // entry that owns its meshes and has none yet (the mirrored one when
  // asked for). Pulses the loading bar once per mesh-owning entry.
  void UploadPending(IRenderDevice* device);
  // Draws a model with its own palette (a variant with its root's meshes);
  // an unknown id or a model without a mesh draws nothing.
  void Draw(IRenderDevice* device, uint16_t id, uint8_t mirrored, const Matrix4& matrix) const;
  void DrawModel(IRenderDevice* device, uint16_t id, const Matrix4& matrix) const { Draw(device, id, 0, matrix); }
  // The same model from afar: its half-resolution mesh (HalveVoxelModel),
  // made the first time, drawn twice as large.
  void DrawCoarse(IRenderDevice* device, uint16_t id, const Matrix4& matrix);
  // Frees every model mesh and the single-block meshes; the next upload
  // sends every palette again.
  void ReleaseMeshes(IRenderDevice* device);
};

// The race at the index, the first race beyond the list, null without races.
const CreatureType* CreatureTypeAt(const ModelRegistry& registry, uint32_t raceIndex);

// The row with a tip at the model face centre farthest from the grip, when
// it has none.
ItemModelRow ModelTipPoint(const ItemModelRow& row, const ModelRegistry& registry);

// R | G << 8 | B << 16 | (alpha & 255) << 24, each channel
// trunc(min(c * 255 * intensity, 255)).
uint32_t PackColorRGBA(const float colour[3], int32_t alpha, float intensity);

// The block palette: entry i from the block colour table, alpha 0.
VoxelModel BlockPaletteModel();

// What the creature files use of the registry, handed to their loader.
ModelRegistryAccess RegistryAccess(ModelRegistry& registry);

}  // namespace game
