// The use key on what the crosshair points at, furniture placement with its
// preview and rotation, tilling and planting, on a flat world with the
// shipped items, furniture and crops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../world/world_fixture.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/voxel_model.h"
#include "models/model_device.h"
#include "models/model_loading.h"
#include "models/model_registry.h"
#include "player/containers.h"
#include "player/counters.h"
#include "player/death.h"
#include "session/draw/scene_passes.h"
#include "session/use/furniture_placement.h"
#include "session/use/furniture_use.h"
#include "session/use/use_step.h"
#include "lan_share_fixture.h"
#include "session_rig.h"

namespace {

using namespace game;

constexpr uint8_t kUseKey = 69, kRotateKey = 84;  // E and T

struct ShippedContent {
  ItemContent items;
  CreatureDefs defs;
  ShippedContent() {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    data::ProblemList problems;
    LoadItemContent(mods, items, problems);
    LoadFarming(defs.farming, mods + L"\\farming", items.items, problems);
  }
  uint16_t Item(const char* id) const { return static_cast<uint16_t>(items.items.FindById(id)); }
  // The first item that places the piece.
  uint16_t PieceItem(const char* pieceId) const {
    const FurnitureCatalog& c = items.furniture;
    for (const FurnitureVariant& v : c.variants)
      if (c.pieces[v.pieceIndex].id == pieceId) return v.itemId;
    return kNoItem;
  }
};

const ShippedContent& Content() {
  static const ShippedContent content;
  return content;
}

// The hero on the grass of a flat world (surface 65) at (8.5, 65, 8.5),
// looking where each case aims.
struct UseRig {
  SettingsFile settings;
  AppContext app;
  GameStart start;
  PlatformWindow window;
  CountingDevice device;
  std::unique_ptr<SessionState> state;
  std::vector<std::string> messages;

  UseRig() {
    app.settings = &settings;
    app.itemContent = const_cast<ItemContent*>(&Content().items);
    app.creatureDefs = const_cast<CreatureDefs*>(&Content().defs);
    window.open = true;
    state = std::make_unique<SessionState>(app, start);
    SessionState& s = *state;
    s.platform.window = &window;
    s.platform.device = &device;
    s.platform.wallSeconds = [] { return int64_t{1700000000}; };
    s.world.world = test::MakeFlatWorld(1);
    s.hero.body.position = Vector3{8.5f, 65.0f, 8.5f};
    s.view.eyePosition = Vector3{8.5f, 66.6f, 8.5f};
    s.view.camera.SetPosition(s.view.eyePosition);
    s.hand.worldInteraction = true;
  }
  World& GetWorld() { return *state->world.world; }
  void Hold(uint16_t item, uint16_t count = 1) {
    state->inventory.slots[0] = ItemStack{};
    state->inventory.slots[0].id = item;
    state->inventory.slots[0].count = count;
    state->inventory.selectedSlot = 0;
  }
  void AimAt(float x, float y, float z) {
    const Vector3& e = state->view.eyePosition;
    const float dx = x - e.x, dy = y - e.y, dz = z - e.z;
    Camera& c = state->view.camera;
    c.yaw = std::atan2(dx, dz);
    c.pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz));
  }
  // One frame of the use step, with or without keys.
  void Frame(std::vector<uint8_t> keys = {}) {
    window.inputTaken = false;
    bool use = false;
    for (uint8_t k : keys) {
      window.keyPressed[k] = 1;
      use = use || k == kUseKey;
    }
    UseTarget(*state, use);
    for (uint8_t& k : window.keyPressed) k = 0;
  }
  bool Placed(const char* pieceId, int32_t x, int32_t y, int32_t z) {
    PlacedObject o;
    o.x = x;
    o.y = y;
    o.z = z;
    o.item = Content().PieceItem(pieceId);
    const FurniturePiece* piece = FurnitureOfItem(Content().items.furniture, o.item);
    if (piece == nullptr) return false;
    o.width = piece->size[0];
    o.depth = piece->size[1];
    o.height = piece->size[2];
    return GetWorld().TryPlaceObject(o, false, device);
  }
  std::string LastMessage() const {
    return state->hudMessages.empty() ? std::string() : state->hudMessages.back().text;
  }
};

TEST(UseTargets, EachTargetDoesItsUse) {
  struct Case {
    const char* target;  // a piece id, or "chest"
    float hour;
    const char* prompt;
    const char* message;  // the last HUD message after the use; empty for none
  };
  const Case cases[] = {
      {"chest", 12.0f, "abrir", ""},
      {"wardrobe", 12.0f, "abrir", ""},
      {"chair", 12.0f, "sentarse", ""},
      {"bed", 23.0f, "dormir", "Te acuestas. Reaparecerás en esta cama"},
      {"bed", 12.0f, "dormir", "Sólo se duerme al oscurecer (o con un temporal); reaparecerás en esta cama"},
      {"bounty_board", 12.0f, "ver las cacerías", ""},
      {"merchant_counter_weapons", 12.0f, "comerciar", ""},
      {"altar", 12.0f, "hacer una ofrenda", "El altar pide una ofrenda en la mano"},
      {"tombstone", 12.0f, "recuperar tus cosas", "Recuperas tus cosas de la tumba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    UseRig rig;
    SessionState& s = *rig.state;
    s.clock.hours = c.hour;
    const std::string target = c.target;
    if (target == "chest") {
      rig.GetWorld().EditBlock(11, 65, 8, block::kChest, rig.device);
    } else {
      ASSERT_TRUE(rig.Placed(c.target, 11, 65, 8));
    }
    if (target == "tombstone") {
      ContainerItems& grave = ContainerWithSlotsAt(rig.GetWorld().placed.objects, 11, 65, 8, 54);
      grave[3].id = Content().Item("wheat_seeds");
      grave[3].count = 7;
    }
    rig.AimAt(11.5f, 65.5f, 8.5f);
    rig.Frame();
    ASSERT_NE(s.use.usePrompt, nullptr);
    EXPECT_STREQ(s.use.usePrompt, c.prompt);
    rig.Frame({kUseKey});
    EXPECT_EQ(rig.LastMessage(), c.message);
    const InventoryScreenState& panel = s.inventoryScreen;
    if (target == "chest") {
      EXPECT_TRUE(panel.open && panel.container.open);
      EXPECT_EQ(panel.container.slotCount, 27u);
      EXPECT_EQ(panel.container.title, "Cofre");
    } else if (target == "wardrobe") {
      EXPECT_TRUE(panel.open && panel.container.open);
      EXPECT_EQ(panel.container.slotCount, 27u);
      EXPECT_EQ(panel.container.title, Content().items.items.Get(Content().PieceItem("wardrobe"))->name);
    } else if (target == "chair") {
      EXPECT_TRUE(s.hero.seated);
      EXPECT_FALSE(s.use.inBed);
      EXPECT_EQ(s.use.seatHeight, 0.5f);
      rig.Frame({kUseKey});  // the next press gets him up, beside the chair
      EXPECT_FALSE(s.hero.seated);
      EXPECT_TRUE(s.hudMessages.empty());
    } else if (target == "bed") {
      EXPECT_TRUE(s.respawn.hasBed);  // also when it is too early to sleep
      EXPECT_EQ(s.use.inBed, c.hour > 20.0f);
    } else if (target == "bounty_board") {
      EXPECT_TRUE(s.use.bountyBoardOpen && panel.open);
    } else if (target == "merchant_counter_weapons") {
      EXPECT_TRUE(s.use.merchantOpen && panel.open);
      const std::string id = Content().items.items.Get(Content().PieceItem(c.target))->id;
      EXPECT_EQ(s.use.merchantKind, id.substr(std::string("merchant_counter_").size()));
    } else if (target == "tombstone") {
      EXPECT_EQ(s.inventory.slots[0].id, Content().Item("wheat_seeds"));
      EXPECT_EQ(s.inventory.slots[0].count, 7);
      EXPECT_EQ(rig.GetWorld().GetBlock(11, 65, 8), block::kAir);
      EXPECT_TRUE(rig.GetWorld().placed.removed.empty());
    }
  }
}

// An offering goes to whatever answers at altars; a grave that does not
// fit keeps the rest.
TEST(UseTargets, AltarOfferingsAndAFullInventoryAtAGrave) {
  UseRig rig;
  SessionState& s = *rig.state;
  ASSERT_TRUE(rig.Placed("altar", 11, 65, 8));
  int offerings = 0;
  Vector3 point;
  s.use.later.offerAtAltar = [&](SessionState&, const Vector3i&, const Vector3& at) {
    ++offerings;
    point = at;
  };
  rig.Hold(Content().Item("wheat_seeds"), 3);
  rig.AimAt(11.5f, 65.5f, 8.5f);
  rig.Frame({kUseKey});
  EXPECT_EQ(offerings, 1);
  EXPECT_EQ(point.y, 66.0f);

  UseRig full;
  ASSERT_TRUE(full.Placed("tombstone", 11, 65, 8));
  for (ItemStack& slot : full.state->inventory.slots) {
    slot.id = Content().Item("wooden_hoe");
    slot.count = 1;
  }
  ContainerItems& grave = ContainerWithSlotsAt(full.GetWorld().placed.objects, 11, 65, 8, 54);
  grave[0].id = Content().Item("stone_hoe");
  grave[0].count = 1;
  grave[0].level = 4;
  full.AimAt(11.5f, 65.5f, 8.5f);
  full.Frame({kUseKey});
  EXPECT_EQ(full.LastMessage(), "No te cabe todo: lo demás sigue en la tumba");
  EXPECT_EQ(grave[0].level, 4);
  EXPECT_EQ(full.GetWorld().GetBlock(11, 65, 8), block::kFurniture);
}

TEST(FurniturePlacement, FacesTheHeroAndTurnsWithTheRotateKey) {
  struct Case {
    float heroX, heroZ;
    uint8_t extra, facing;
  };
  const Case cases[] = {
      {10.0f, 5.5f, 0, 1}, {1.0f, 5.5f, 0, 3}, {5.5f, 1.0f, 0, 2},
      {5.5f, 9.0f, 0, 0},  {5.5f, 9.0f, 1, 1}, {1.0f, 5.5f, 3, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FacingTowardsHero(c.heroX, c.heroZ, {5, 65, 5}, c.extra), c.facing);

  UseRig rig;
  SessionState& s = *rig.state;
  const uint16_t bench = Content().PieceItem("bench");
  rig.Hold(bench, 2);
  rig.AimAt(11.5f, 64.9f, 8.5f);  // the grass three blocks east: the bench goes on it
  rig.Frame();
  ASSERT_TRUE(s.use.placement.valid);
  EXPECT_EQ(s.use.placement.anchor, (Vector3i{11, 65, 8}));
  EXPECT_EQ(s.use.placement.rotation, 3);  // its front to the hero, west of it
  EXPECT_EQ(s.use.placement.width, 2);
  rig.Frame({kRotateKey});
  EXPECT_EQ(s.use.placement.rotation, 0);
  rig.Frame({kUseKey});
  const PlacedObject* placed = rig.GetWorld().ObjectAt(11, 65, 8);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->facing, 0);
  EXPECT_EQ(placed->item, bench);
  EXPECT_EQ(s.inventory.slots[0].count, 1);
  EXPECT_EQ(rig.GetWorld().GetBlock(12, 65, 8), block::kFurniture);
  // The journal counts it as a piece set down.
  EXPECT_EQ(StatisticValue(s.counters, "place", Content().items.items.Get(bench)->id), 1u);
  EXPECT_EQ(StatisticValue(s.counters, "place", "*"), 1u);

  // Aimed at the ground under his own feet the bench would stand in him.
  rig.AimAt(8.5f, 64.9f, 8.6f);
  rig.Frame();
  EXPECT_FALSE(s.use.placement.valid);
  rig.Frame({kUseKey});
  EXPECT_EQ(rig.LastMessage(), "No cabe ahí");
  EXPECT_EQ(s.inventory.slots[0].count, 1);

  // Aimed at the grass seven blocks west the hand does not reach: the
  // message says so rather than that the bench would not fit there.
  rig.AimAt(1.5f, 64.9f, 8.5f);
  rig.Frame();
  EXPECT_FALSE(s.use.placement.valid);
  rig.Frame({kUseKey});
  EXPECT_EQ(rig.LastMessage(), "Demasiado lejos: apunta más cerca");
  EXPECT_EQ(rig.GetWorld().ObjectAt(1, 65, 8), nullptr);
  EXPECT_EQ(s.inventory.slots[0].count, 1);
}

// Where a piece `width` blocks wide and two high stands, per facing: the
// anchor and the blocks beside it along the piece's width (a quarter turn
// takes +x to -z), each with the block above.
std::vector<Vector3i> TwoHighCells(const Vector3i& a, uint8_t facing, int32_t width) {
  constexpr int32_t kAlongX[4] = {1, 0, -1, 0}, kAlongZ[4] = {0, -1, 0, 1};
  std::vector<Vector3i> cells;
  for (int32_t i = 0; i < width; ++i) {
    const Vector3i b{a.x + i * kAlongX[facing & 3], a.y, a.z + i * kAlongZ[facing & 3]};
    cells.push_back(b);
    cells.push_back(Vector3i{b.x, b.y + 1, b.z});
  }
  return cells;
}

// Sand east of the hero rising one block a step towards +z: the column at
// z = 7 is as high as the grass, z = 8 one block higher, and so on.
void RaiseSandSlope(UseRig& rig) {
  EditBatch batch;
  batch.low = Vector3i{10, 64, 7};
  batch.high = Vector3i{13, 68, 11};
  for (int32_t x = 10; x <= 13; ++x)
    for (int32_t z = 7; z <= 11; ++z)
      for (int32_t y = 64; y <= 64 + (z - 7); ++y) batch.cells.push_back(BlockEdit{x, y, z, block::kSand});
  rig.GetWorld().EditBlocks(batch, rig.device);
}

// The errand board, one block wide and two high, goes down wherever the
// merchant counter (two wide) would: on flat grass turned any of the four
// ways, on a sand slope any way; turned into the rise, where the counter's
// second block would be in the sand, the board still fits and the counter
// is refused. E on the board then shows its hunts and errands.
TEST(FurniturePlacement, TheBountyBoardGoesDownWhereTheCounterDoes) {
  struct Case {
    bool slope;
    uint8_t turns;  // presses of the rotate key
    bool counterFits;
  };
  const Case cases[] = {
      {false, 0, true}, {false, 1, true}, {false, 2, true}, {false, 3, true},
      {true, 0, false}, {true, 1, true},  {true, 2, true},  {true, 3, true},
  };
  const uint16_t counter = Content().PieceItem("merchant_counter"), board = Content().PieceItem("bounty_board");
  ASSERT_NE(counter, kNoItem);
  ASSERT_NE(board, kNoItem);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slope ? "on the slope" : "on grass") + ", turns " + std::to_string(c.turns));
    UseRig rig;
    SessionState& s = *rig.state;
    // The top of the grass, or of the slope's first raised step, three
    // blocks east of the hero.
    Vector3i anchor{11, 65, 8};
    if (c.slope) {
      RaiseSandSlope(rig);
      anchor.y = 66;
    }
    rig.AimAt(11.5f, static_cast<float>(anchor.y) - 0.05f, 8.5f);
    rig.Hold(counter, 2);  // the rotate key turns only furniture in hand
    for (uint8_t t = 0; t < c.turns; ++t) rig.Frame({kRotateKey});
    // The hero stands west of the anchor: a piece faces him (3), then turns
    // a quarter at each press.
    const uint8_t facing = static_cast<uint8_t>((3 + c.turns) & 3);
    for (const uint16_t item : {counter, board}) {
      rig.Hold(item, 2);
      rig.Frame();
      EXPECT_EQ(s.use.placement.valid, item == board || c.counterFits) << (item == board ? "board" : "counter");
      EXPECT_EQ(s.use.placement.anchor, anchor);
      EXPECT_EQ(s.use.placement.rotation, facing);
    }
    if (!c.counterFits) {
      rig.Hold(counter, 2);
      rig.Frame({kUseKey});
      EXPECT_EQ(rig.LastMessage(), "No cabe ahí");
      EXPECT_EQ(s.inventory.slots[0].count, 2);
      for (const Vector3i& cell : TwoHighCells(anchor, facing, 2)) {
        EXPECT_EQ(rig.GetWorld().ObjectAt(cell.x, cell.y, cell.z), nullptr);
      }
      rig.Hold(board, 2);
    }
    rig.Frame({kUseKey});
    EXPECT_EQ(s.inventory.slots[0].count, 1);
    for (const Vector3i& cell : TwoHighCells(anchor, facing, 1)) {
      const PlacedObject* o = rig.GetWorld().ObjectAt(cell.x, cell.y, cell.z);
      ASSERT_NE(o, nullptr) << cell.x << " " << cell.y << " " << cell.z;
      EXPECT_EQ(o->item, board);
      EXPECT_EQ(o->facing, facing);
      EXPECT_EQ((Vector3i{o->x, o->y, o->z}), anchor);
      EXPECT_EQ(rig.GetWorld().GetBlock(cell.x, cell.y, cell.z), block::kFurniture);
    }
    // E on the board, the other board still in hand, reads it.
    rig.AimAt(11.5f, static_cast<float>(anchor.y) + 0.5f, 8.5f);
    rig.Frame({kUseKey});
    EXPECT_TRUE(s.use.bountyBoardOpen);
    EXPECT_EQ(s.use.bountyBoardCell, anchor);
    EXPECT_EQ(s.economy.board.position, anchor);
    EXPECT_TRUE(s.inventoryScreen.open);
    EXPECT_FALSE(s.use.merchantOpen);
    EXPECT_EQ(StatisticValue(s.counters, "use", "bounty_board"), 1u);
    EXPECT_EQ(s.inventory.slots[0].count, 1);  // reading it placed nothing
  }
}

// The blocks the filled voxels of a model drawn with matrix m stand in.
std::set<std::tuple<int32_t, int32_t, int32_t>> BlocksUnder(const VoxelModel& model, const float m[16]) {
  std::set<std::tuple<int32_t, int32_t, int32_t>> out;
  for (int32_t k = 0; k < model.d2; ++k)
    for (int32_t j = 0; j < model.d1; ++j)
      for (int32_t i = 0; i < model.d0; ++i) {
        if (model.voxels[static_cast<size_t>((k * model.d1 + j) * model.d0 + i)] == 0) continue;
        const float p[3] = {static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f, static_cast<float>(k) + 0.5f};
        float w[3];
        for (int r = 0; r < 3; ++r) w[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        out.insert({static_cast<int32_t>(std::floor(w[0])), static_cast<int32_t>(std::floor(w[1])),
                    static_cast<int32_t>(std::floor(w[2]))});
      }
  return out;
}

// The held board shows in the world where E would put it, each way it is
// turned, its light pulsing; where it does not fit nothing shows.
TEST(FurniturePlacement, ThePreviewStandsWhereThePieceWouldGo) {
  UseRig rig;
  SessionState& s = *rig.state;
  test::ModelRecordingDevice device;
  s.platform.device = &device;
  ModelRegistry models;
  models.modelsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/models");
  data::ProblemList problems;
  RegisterFurnitureModels(models, Content().items.furniture, problems);
  models.UploadPending(&device);
  rig.app.models = &models;
  // The board, one block wide, and the counter, two wide, each way turned.
  for (const auto& [id, width] : {std::pair{"bounty_board", 1}, {"merchant_counter", 2}}) {
    const uint16_t piece = Content().PieceItem(id);
    const auto found = models.furnitureModels.find(piece);
    ASSERT_NE(found, models.furnitureModels.end()) << id;
    const VoxelModel& model = models.entries[found->second].model;
    rig.Hold(piece);
    rig.AimAt(11.5f, 64.95f, 8.5f);
    rig.Frame();
    std::set<uint8_t> facings;
    for (uint8_t turns = 0; turns < 4; ++turns) {
      SCOPED_TRACE(std::string(id) + ", turns " + std::to_string(turns));
      if (turns > 0) rig.Frame({kRotateKey});
      rig.Frame();
      ASSERT_TRUE(s.use.placement.valid);
      const uint8_t facing = s.use.placement.rotation & 3;
      facings.insert(facing);
      s.time.sessionSeconds = 0.1 * turns;
      device.draws.clear();
      DrawSceneObjects(s);
      ASSERT_EQ(device.draws.size(), 1u);
      const test::ModelRecordingDevice::Draw& d = device.draws[0];
      EXPECT_NEAR(d.blockLight, 0.55 + 0.35 * std::sin(0.5 * turns), 1e-5);
      EXPECT_EQ(d.skyLight, 1.0f);
      std::set<std::tuple<int32_t, int32_t, int32_t>> footprint;
      for (const Vector3i& c : TwoHighCells({11, 65, 8}, facing, width)) footprint.insert({c.x, c.y, c.z});
      EXPECT_EQ(BlocksUnder(model, d.matrix), footprint);
    }
    EXPECT_EQ(facings.size(), 4u) << id;
  }
  rig.Hold(Content().PieceItem("bounty_board"));
  // Under his own feet the board would stand in him: no preview.
  rig.AimAt(8.5f, 64.9f, 8.6f);
  rig.Frame();
  ASSERT_FALSE(s.use.placement.valid);
  device.draws.clear();
  DrawSceneObjects(s);
  EXPECT_TRUE(device.draws.empty());
  models.ReleaseMeshes(&device);
  s.platform.device = &rig.device;
}

// Ground a hoe tills is tilled for every player: the grass standing on it
// goes and the farmland comes in the other players' worlds too, whether the
// host tills it (its guests take it in) or a guest does (the host takes it
// in, near where the guest stands, and passes it on).
TEST(Farming, TilledGroundIsTheSameInTheOtherPlayersWorlds) {
  for (const uint8_t tillerSlot : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(tillerSlot == 0 ? "the host tills" : "a guest tills");
    UseRig rig;
    SessionState& s = *rig.state;
    test::LanShareRig lan(tillerSlot);  // this machine, and a socket for the other
    s.lanStep = &lan.game.step;
    lan.S().hero.body.position = s.hero.body.position;  // where its LAN game says it stands
    test::OtherMachine other(lan, test::MakeFlatWorld(1));
    auto grass = [&rig](World& w) {
      w.EditBlock(10, 65, 8, block::kTallGrass, rig.device);
      w.EditBlock(11, 65, 9, block::kTallGrass, rig.device);
    };
    grass(rig.GetWorld());
    grass(other.W());
    uint16_t hoe = kNoItem;
    for (uint32_t id = 0; id < Content().items.items.Count(); ++id)
      if (Content().items.items.Get(id)->tillSize == 3) hoe = static_cast<uint16_t>(id);
    ASSERT_NE(hoe, kNoItem);
    rig.Hold(hoe);
    rig.AimAt(10.5f, 64.9f, 8.5f);
    rig.Frame({kUseKey});
    ASSERT_EQ(rig.GetWorld().GetBlock(10, 64, 8), block::kFarmland);
    ASSERT_EQ(rig.GetWorld().GetBlock(11, 65, 9), block::kAir);

    EXPECT_FALSE(other.TakeSent().empty());
    for (int32_t z = 7; z <= 9; ++z)
      for (int32_t x = 9; x <= 11; ++x)
        for (int32_t y = 64; y <= 65; ++y)
          EXPECT_EQ(other.W().GetBlock(x, y, z), rig.GetWorld().GetBlock(x, y, z)) << x << " " << y << " " << z;
  }
}

// A hoe turns grass and dirt into farmland; a seed goes into farmland only.
TEST(Farming, SeedsGoIntoTilledSoilOnly) {
  UseRig rig;
  SessionState& s = *rig.state;
  World& world = rig.GetWorld();
  const uint16_t seeds = Content().Item("wheat_seeds");
  ASSERT_NE(seeds, kNoItem);
  rig.Hold(seeds, 2);
  rig.AimAt(10.5f, 64.9f, 8.5f);
  rig.Frame({kUseKey});
  EXPECT_EQ(rig.LastMessage(), "Trigo no crece en este suelo");  // its soils: farmland
  EXPECT_EQ(s.inventory.slots[0].count, 2);
  // A crop that names no soil asks for farmland all the same.
  CreatureDefs anySoil;
  anySoil.farming = Content().defs.farming;
  anySoil.farming.crops[static_cast<size_t>(FindCrop(anySoil.farming, "wheat"))].soil.clear();
  rig.app.creatureDefs = &anySoil;
  rig.Frame({kUseKey});
  EXPECT_EQ(rig.LastMessage(), "Se planta en tierra arada: usa una azada");
  EXPECT_EQ(s.inventory.slots[0].count, 2);

  uint16_t hoe = kNoItem;
  for (uint32_t id = 0; id < Content().items.items.Count(); ++id)
    if (Content().items.items.Get(id)->tillSize == 3) hoe = static_cast<uint16_t>(id);
  ASSERT_NE(hoe, kNoItem);
  world.EditBlock(9, 65, 9, block::kStone, rig.device);   // a cell under a solid block stays
  world.EditBlock(10, 64, 7, block::kStone, rig.device);  // stone is not tilled
  rig.Hold(hoe);
  rig.Frame({kUseKey});
  for (int32_t z = 7; z <= 9; ++z) {
    for (int32_t x = 9; x <= 11; ++x) {
      const bool untouched = (x == 9 && z == 9) || (x == 10 && z == 7);
      EXPECT_EQ(world.GetBlock(x, 64, z) == block::kFarmland, !untouched) << x << " " << z;
    }
  }
  rig.AimAt(10.5f, 64.9f, 7.5f);
  rig.Frame({kUseKey});
  EXPECT_EQ(rig.LastMessage(), "La azada ara tierra y hierba");

  rig.Hold(seeds, 2);
  rig.AimAt(10.5f, 64.9f, 8.5f);
  rig.Frame({kUseKey});
  EXPECT_EQ(world.GetBlock(10, 65, 8), block::kCrop);
  EXPECT_EQ(world.placed.crops.size(), 1u);
  EXPECT_EQ(s.inventory.slots[0].count, 1);
  rig.app.creatureDefs = const_cast<CreatureDefs*>(&Content().defs);
  rig.AimAt(9.5f, 64.9f, 8.5f);
  rig.Frame({kUseKey});  // on the farmland with its own soil list
  EXPECT_EQ(world.GetBlock(9, 65, 8), block::kCrop);
  EXPECT_EQ(s.inventory.slots[0].count, 0);
}

}  // namespace
