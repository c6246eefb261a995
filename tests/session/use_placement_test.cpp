// The use key on what the crosshair points at, furniture placement with its
// preview and rotation, tilling and planting, on a flat world with the
// shipped items, furniture and crops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../world/world_fixture.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "player/containers.h"
#include "player/counters.h"
#include "player/death.h"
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
