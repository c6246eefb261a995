// The HUD per frame: closed (header, status, key hints) and with the
// inventory and the crafting panel open over every shipped recipe with a
// search text; the station scan; and one step of 512 ground items.

#include <benchmark/benchmark.h>

#include "app/ui/batch.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "player/ground_items.h"
#include "session/actions/inventory_clicks.h"
#include "session/draw/hud.h"
#include "world/keys.h"
#include "world/world_fixture.h"

namespace {

// The path starts at the build's GH_SOURCE_DIR, not at the working directory.
std::wstring ModsFolder() { return game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

// Owns the data of a HUD frame and the views that point at it. The constructor stores addresses of
// its own members, so a copied or moved HudBench would have views still pointing into the old
// object; the benchmarks build it in place.
struct HudBench {
  game::ItemContent content;
  game::Inventory inventory;
  game::UiBatch batch;
  game::HudFrame frame;
  game::SettingsKeys keys = game::DefaultSettingsKeys();
  game::CombatStats combat;
  game::PlayerVitals vitals;
  game::HeroExperience xp;
  game::ProgressionRules progression;
  game::HeroStats hero;
  game::InventoryScreenState state;
  game::CraftingPanel crafting;
  std::vector<game::PickupNote> notes;
  game::HudHeaderView header;
  game::HudStatusView status;
  game::KeyHintsView hints;
  game::InventoryScreenView screen;
  game::HudViews views;
  game::WorldMap map;

  HudBench() {
    data::ProblemList problems;
    game::LoadItemContent(ModsFolder(), content, problems);
    batch.fontLoaded = true;
    // A carried inventory: every slot holds something.
    const uint32_t count = content.items.Count();
    // Ids go up in steps of 7 and wrap at the registry's size, while counts cycle from 1 to 5:
    // slot 6 gets id 42 % count and a stack of 2. The modulo needs a count above zero, so the
    // content has to be loaded first.
    for (uint32_t i = 0; i < game::kMainSlots; ++i) {
      inventory.slots[i].id = static_cast<uint16_t>((i * 7) % count);
      inventory.slots[i].count = 1 + i % 5;
    }
    frame.batch = &batch;
    frame.uiWidth = 1280;
    frame.uiHeight = 720;
    frame.slots.batch = &batch;
    frame.slots.items = &content.items;
    frame.slots.rarity = &content.rarity;
    // Comes after the width and height are set, as it lays out the panels from them.
    game::HudPanelLayout(frame.layout, inventory, false, frame.uiWidth, frame.uiHeight);
    combat.maxHealth = combat.health = 100;
    vitals.maxMana = vitals.mana = 100;
    vitals.maxStamina = vitals.stamina = 100;
    for (uint16_t i = 0; i < 5; ++i) notes.push_back({i, 3, 2.0f, 0});
    header.keys = &keys;
    header.boxes = {{"Solo", 0xCD1C1612u, 0xFF28C8F0u},
                    {"Peligro Nv 3", 0xCD1C1612u, 0xFF78E6F5u},
                    {"Primavera · día 1", 0xCD1C1612u, 0xFFC8DCD2u}};
    status.inventory = &inventory;
    status.combat = &combat;
    status.vitals = &vitals;
    status.experience = &xp;
    status.progression = &progression;
    status.pickupNotes = &notes;
    hints.keys = &keys;
    crafting.inventory = &inventory;
    crafting.items = &content.items;
    // Sets bits 0 to 13, so fourteen stations count as near without a scan of a world.
    state.stationMask = 0x3FFF;
    screen.inventory = &inventory;
    screen.state = &state;
    screen.crafting = &crafting;
    screen.recipes = &content.recipes;
    screen.hero = &hero;
    views.header = &header;
    views.status = &status;
    views.hints = &hints;
    views.inventory = &screen;
  }
};

// With Arg 1 the minimap shows a fully explored map with varied heights
// (few runs of one colour) and twenty markers.
void ExploreAround(HudBench& b) {
  // Makes 8 by 8 tiles, from -4 to 3 on both axes. In each, the first pixel value cycles through 1
  // to 4 and the second through 60 to 64. A negative tile number wraps as unsigned before the
  // modulo, so the values stay in range: for tz = -4, pixel 0 gets 62.
  for (int32_t tz = -4; tz < 4; ++tz)
    for (int32_t tx = -4; tx < 4; ++tx) {
      game::MapTile& tile = b.map.tiles[game::MakeColumnKey(tx, tz)];
      for (uint32_t i = 0; i < 256; ++i)
        tile.pixels[i] = {static_cast<uint8_t>(1 + (i + static_cast<uint32_t>(tx)) % 4),
                          static_cast<uint8_t>(60 + (i * 7 + static_cast<uint32_t>(tz)) % 5), 0};
    }
  // The markers run on a slant from (-70, 40) to (63, -55), with their first field cycling through
  // 0 to 3.
  for (int32_t i = 0; i < 20; ++i)
    b.map.markers.push_back({static_cast<uint8_t>(i % 4), i * 7 - 70, 40 - i * 5, "Lugar", false});
  game::MapPinSources sources;
  sources.map = &b.map;
  sources.hasBed = true;
  // Has to follow the markers, since it reads the map through sources. It runs once, before the
  // timed loop, so BM_HudClosed measures the drawing of the pins and not their making.
  game::BuildMapPins(sources, false, b.header.mapPins);
  b.header.map = &b.map;
}

// Arg 0 leaves header.map and the pins as HudBench made them; the gap between the two results is
// what the explored map adds.
void BM_HudClosed(benchmark::State& s) {
  HudBench b;
  if (s.range(0)) ExploreAround(b);
  for (auto _ : s) {
    // Empties the batch for the new frame; without it the vertices of all earlier frames would
    // pile up.
    b.batch.Reset();
    game::DrawHud(b.frame, b.views);
    benchmark::DoNotOptimize(b.batch.vertices.size());
  }
}
BENCHMARK(BM_HudClosed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HudInventoryAndCrafting(benchmark::State& s) {
  HudBench b;
  b.status.inventoryOpen = true;
  b.crafting.searchText = s.range(0) ? "a" : "";
  b.crafting.selected = 0;
  b.frame.mouseX = 900;
  b.frame.mouseY = 400;
  for (auto _ : s) {
    b.batch.Reset();
    game::DrawHud(b.frame, b.views);
    benchmark::DoNotOptimize(b.batch.vertices.size());
  }
  // Puts the number of loaded recipes beside the time, which can change with the shipped content.
  s.counters["recipes"] = static_cast<double>(b.content.recipes.recipes.size());
}
BENCHMARK(BM_HudInventoryAndCrafting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StationScan(benchmark::State& s) {
  auto world = game::test::MakeFlatWorld(1);
  for (auto _ : s) benchmark::DoNotOptimize(game::StationMaskAround(*world, 10.3f, 66.6f, 10.7f));
}
BENCHMARK(BM_StationScan)->Unit(benchmark::kMicrosecond);

// The list is filled once and carried from step to step, so later steps start from wherever the
// earlier ones left the items.
void BM_UpdateItemDrops512(benchmark::State& s) {
  auto world = game::test::MakeFlatWorld(1);
  game::ItemRegistry items;
  game::ItemDef def;
  def.id = "stone";
  items.Add(std::move(def));
  game::Inventory inventory;
  std::vector<game::PickupNotice> notices;
  game::GroundItemList list;
  // Lays the items out in rows of 40: x from -20 to 19 and z from -6 to 6, the last row holding
  // 32.
  for (uint32_t i = 0; i < 512; ++i) {
    game::ItemStack stack;
    stack.id = 0;
    stack.count = 1;
    game::DropItemStackAt(list, {static_cast<float>(i % 40) - 20.0f, 70.0f, static_cast<float>(i / 40) - 6.0f},
                          {0.5f, 2.0f, -0.5f}, stack, 0.35f);
    // Relies on the drop having been appended at the end of the list. The long lifetime is there
    // so that items don't run out during the loop.
    list.items.back().lifetime = 1e9f;
  }
  for (auto _ : s) {
    // The player's position is hundreds of blocks from the items, which keeps pickups out of the
    // measurement.
    game::UpdateItemDrops(list, *world, {500.0f, 70.0f, 500.0f}, inventory, items, notices, 1.0f);
    benchmark::DoNotOptimize(list.items.size());
  }
}
BENCHMARK(BM_UpdateItemDrops512)->Unit(benchmark::kMicrosecond);

}  // namespace
