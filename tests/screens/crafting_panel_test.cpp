#include "screens/crafting_panel.h"

#include <gtest/gtest.h>

#include "player/crafting.h"
#include "player/player_items.h"
#include "screens/item_icon.h"
#include "ui_record.h"

namespace {

using namespace testitems;
using uirecord::FindText;

game::Recipe R(const char* name, uint16_t result, uint16_t count, std::vector<game::RecipeIngredient> ing,
               uint8_t station = 0, bool station_maker = false, bool variant = false) {
  game::Recipe r;
  r.name = name;
  r.result = result;
  r.count = count;
  r.ingredients = std::move(ing);
  r.station = station;
  r.buildsStation = station_maker;
  r.hiddenUntilFirstIngredient = variant;
  return r;
}

struct PanelFixture {
  game::ItemRegistry items = Registry();
  game::RecipeBook book;
  game::Inventory inventory;
  game::CraftingPanel panel;
  PanelFixture() {
    items.items[kOre].name = "Mineral de hierro";
    items.items[kGem].name = "Gema";
    book.recipes.push_back(R("Piedra pulida", kStone, 4, {{kOre, 1}}));                  // 0
    book.recipes.push_back(R("Espada", kSword, 1, {{kOre, 3}, {kGem, 1}}, 1));           // 1
    book.recipes.push_back(R("Banco de trabajo", kStone, 1, {{kOre, 2}}, 0, true));      // 2
    book.recipes.push_back(R("Cesta de gema", kStone, 1, {{kGem, 1}}, 0, false, true));  // 3
    book.recipes.push_back(R("Cañón", kStone, 1, {{kStone, 1}}));                        // 4
    book.recipes.push_back(R("", kRing, 1, {{kGem, 2}}));                                // 5
    panel.inventory = &inventory;
    panel.items = &items;
    panel.x = 600;
    panel.y = 100;
    panel.width = 560;
    panel.height = 380;
  }
  std::vector<uint32_t> Shown() {
    std::vector<uint32_t> out;
    game::ShownRecipes(panel, book, out);
    return out;
  }
};

TEST(CraftingPanel, StationListPutsStationMakersFirstAndHidesVariants) {
  PanelFixture f;
  EXPECT_EQ(f.Shown(), (std::vector<uint32_t>{2, 0, 4, 5}));
  f.inventory.slots[0] = Stack(kGem, 1);
  EXPECT_EQ(f.Shown(), (std::vector<uint32_t>{2, 0, 3, 4, 5}));
  f.inventory.slots[0].Clear();
  f.panel.creative = true;
  EXPECT_EQ(f.Shown(), (std::vector<uint32_t>{2, 0, 3, 4, 5}));
}

TEST(CraftingPanel, FoldingAndSearch) {
  EXPECT_EQ(game::FoldForSearch("ÁRBOL Ñandú çé"), "arbol nandu ce");
  EXPECT_EQ(game::FoldForSearch("Æ ß ÿ"), "Æ ß ÿ");
  EXPECT_EQ(game::FoldForSearch(std::string("a\xC3")), std::string("a\xC3"));
  PanelFixture f;
  f.panel.searchText = "   ";
  EXPECT_TRUE(f.Shown().empty());
  // Names first, then the recipes that only use a matching material.
  f.panel.searchText = "GEMA";
  EXPECT_EQ(f.Shown(), (std::vector<uint32_t>{1, 5}));
  f.panel.searchText = "canon";
  EXPECT_EQ(f.Shown(), (std::vector<uint32_t>{4}));
  // An empty name searches the result's name.
  f.panel.searchText = "n ring";
  EXPECT_EQ(f.Shown(), (std::vector<uint32_t>{5}));
}

TEST(CraftingPanel, RefreshKeepsAValidSelection) {
  PanelFixture f;
  game::CraftingPanel::Refresh(f.panel, f.book);
  EXPECT_EQ(f.panel.selected, 2);
  f.panel.selected = 4;
  f.panel.scroll = 3;
  game::CraftingPanel::Refresh(f.panel, f.book);
  EXPECT_EQ(f.panel.selected, 4);
  EXPECT_EQ(f.panel.scroll, 3u);
  f.panel.station = 5;
  game::CraftingPanel::Refresh(f.panel, f.book);
  EXPECT_EQ(f.panel.selected, -1);
  EXPECT_EQ(f.panel.scroll, 0u);
}

TEST(CraftingPanel, LayoutNumbers) {
  const game::CraftPanelLayout l = game::LayoutCraftingPanel(600, 100, 560, 380);
  EXPECT_EQ(l.rows, 7u);  // a 380-high panel shows 7 rows
  EXPECT_FLOAT_EQ(l.search.x, 600 + 0.52f * 560);
  EXPECT_FLOAT_EQ(l.search.w, 600 + 560 - 18 - (600 + 0.52f * 560));
  EXPECT_FLOAT_EQ(l.tabWidth, 100.0f);
  const game::Rect t13 = l.Tab(13);
  EXPECT_FLOAT_EQ(t13.x, 618 + 3 * 106);
  EXPECT_FLOAT_EQ(t13.y, 100 + 48 + 2 * 34);
  const game::Rect one = game::CraftPanelDetailRect(600, 100, 560, 380);
  EXPECT_FLOAT_EQ(one.y, 100 + 380 - 52);
  EXPECT_FLOAT_EQ(l.craftAll.x, one.x + one.w + 8);
  // Half-open: the left edge is in, the right edge out.
  EXPECT_TRUE(l.craftOne.Contains(one.x, one.y));
  EXPECT_FALSE(l.craftOne.Contains(one.x + one.w, one.y));
}

TEST(CraftingPanel, ClicksOnTabsListSearchAndButtons) {
  PanelFixture f;
  f.inventory.slots[0] = Stack(kOre, 10);
  f.inventory.slots[1] = Stack(kGem, 2);
  const game::CraftPanelLayout l = game::LayoutCraftingPanel(f.panel.x, f.panel.y, f.panel.width, f.panel.height);
  // Tab 1 (workbench) selects it even out of reach.
  game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 1, l.Tab(1).x + 1, l.Tab(1).y + 1);
  EXPECT_EQ(f.panel.station, 1);
  EXPECT_EQ(f.panel.selected, 1);
  // Out of reach: nothing crafted.
  game::CraftResult r =
      game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 1, l.craftOne.x + 1, l.craftOne.y + 1);
  EXPECT_EQ(r.crafts, 0u);
  // In reach: one, then all (two gems allow two swords; ten ores three).
  r = game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 3, l.craftOne.x + 1, l.craftOne.y + 1);
  EXPECT_EQ(r.crafts, 1u);
  EXPECT_EQ(r.item, kSword);
  r = game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 3, l.craftAll.x + 1, l.craftAll.y + 1);
  EXPECT_EQ(r.crafts, 1u);
  EXPECT_EQ(game::CountPlainItems(f.inventory, kOre), 4u);
  // The list: a click below the last row changes nothing.
  f.panel.station = 0;
  f.panel.selected = 0;
  game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 3, l.listX + 1, l.listY + 26 * 6 + 1);
  EXPECT_EQ(f.panel.selected, 0);
  game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 3, l.listX + 1, l.listY + 26 * 2 + 1);
  EXPECT_EQ(f.panel.selected, 4);
  // Shift on the left button crafts all it can: 4 ores → 4 crafts of 4.
  f.panel.selected = 0;
  r = game::CraftingPanel::HitTest(f.panel, true, f.book, f.inventory, f.items, 3, l.craftOne.x + 1, l.craftOne.y + 1);
  EXPECT_EQ(r.crafts, 4u);
  EXPECT_EQ(r.total, 16u);
  // Search box: focus, then the clear button empties the text.
  game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 3, l.search.x + 1, l.search.y + 1);
  EXPECT_TRUE(f.panel.searchFocused);
  f.panel.searchText = "gema";
  game::CraftingPanel::HitTest(f.panel, false, f.book, f.inventory, f.items, 3, l.clear.x + 1, l.clear.y + 1);
  EXPECT_TRUE(f.panel.searchText.empty());
}

TEST(CraftingPanel, TypingKeepsFortyBytesAndDropsWholeCharacters) {
  PanelFixture f;
  f.panel.scroll = 2;
  game::TypeCraftSearch(f.panel, f.book, L"añ\x1F\x7F");
  EXPECT_EQ(f.panel.searchText, "añ");
  EXPECT_EQ(f.panel.scroll, 0u);
  game::TypeCraftSearch(f.panel, f.book, std::wstring(1, L'\b'));
  EXPECT_EQ(f.panel.searchText, "a");
  game::TypeCraftSearch(f.panel, f.book, std::wstring(50, L'é'));
  EXPECT_EQ(f.panel.searchText.size(), 39u);  // "a" + 19 two-byte letters
  // Unfocused: nothing is typed; Return or a closed inventory drops the focus.
  game::UpdateCraftSearch(f.panel, f.book, true, false, L"zz");
  EXPECT_EQ(f.panel.searchText.size(), 39u);
  f.panel.searchFocused = true;
  game::UpdateCraftSearch(f.panel, f.book, true, true, L"zz");
  EXPECT_FALSE(f.panel.searchFocused);
  f.panel.searchFocused = true;
  game::UpdateCraftSearch(f.panel, f.book, false, false, L"zz");
  EXPECT_FALSE(f.panel.searchFocused);
}

// Typing keeps the text within 40 bytes and no fewer: a character that just
// fits is taken, the first that would pass the limit is not.
TEST(CraftingPanel, TypingStopsAtExactlyFortyBytes) {
  struct Case {
    std::wstring typed;
    std::size_t bytes;
  };
  const Case cases[] = {
      {std::wstring(39, L'x'), 39},
      {std::wstring(40, L'x'), 40},
      {std::wstring(41, L'x'), 40},
      {L"aa" + std::wstring(30, L'\u00e9'), 40},  // 2 + 19 two-byte letters
      {L"a" + std::wstring(30, L'\u00e9'), 39},   // the 20th letter would make 41
  };
  for (const Case& k : cases) {
    PanelFixture f;
    game::TypeCraftSearch(f.panel, f.book, k.typed);
    EXPECT_EQ(f.panel.searchText.size(), k.bytes) << k.typed.size();
  }
}

// The wheel stops on the last full page however far it turns, and on the
// first row the other way.
TEST(CraftingPanel, ScrollingStopsOnTheLastFullPage) {
  struct Case {
    uint32_t recipes;
    uint32_t start;
    float wheel;  // up is positive
    uint32_t scroll;
  };
  // The fixture's panel shows 7 rows; the list holds the fixture's four
  // shown recipes plus the added ones.
  const Case cases[] = {{16, 0, -1000.0f, 9}, {16, 9, -1.0f, 9},   {16, 8, -1.0f, 9},  {16, 9, 1.0f, 8},
                        {16, 3, 1000.0f, 0},  {7, 0, -1000.0f, 0}, {8, 0, -1000.0f, 1}};
  for (const Case& k : cases) {
    PanelFixture f;
    while (f.Shown().size() < k.recipes) f.book.recipes.push_back(R("Losa", kStone, 1, {{kOre, 1}}));
    ASSERT_EQ(f.Shown().size(), k.recipes);
    ASSERT_EQ(game::LayoutCraftingPanel(f.panel.x, f.panel.y, f.panel.width, f.panel.height).rows, 7u);
    f.panel.scroll = k.start;
    game::ScrollCraftingPanel(f.panel, f.book, k.wheel);
    EXPECT_EQ(f.panel.scroll, k.scroll) << k.recipes << " from " << k.start << " by " << k.wheel;
  }
}

TEST(CraftingPanel, DrawingNamesCountsAndReasons) {
  PanelFixture f;
  f.inventory.slots[0] = Stack(kOre, 5);
  f.panel.station = 1;
  f.panel.selected = 1;
  game::UiBatch batch = uirecord::FontBatch();
  game::DrawCraftingScreen(f.panel, batch, f.book, f.inventory, f.items, 3, 0, 0);
  const auto texts = uirecord::Texts(batch);
  EXPECT_NE(FindText(texts, "Fabricar"), nullptr);
  EXPECT_NE(FindText(texts, "Faltan materiales"), nullptr) << "no gem";
  EXPECT_NE(FindText(texts, "cerca"), nullptr);
  EXPECT_NE(FindText(texts, "tienes 5"), nullptr);
  EXPECT_NE(FindText(texts, "Todas"), nullptr);
  f.inventory.slots[1] = Stack(kGem, 1);
  batch.Reset();
  f.panel.width = 900.0f;  // room for the whole reason on one line
  game::DrawCraftingScreen(f.panel, batch, f.book, f.inventory, f.items, 1, 0, 0);
  f.panel.width = 560.0f;
  const auto texts2 = uirecord::Texts(batch);
  EXPECT_NE(FindText(texts2, "Ponte a menos de 3,5 bloques de un banco de trabajo"), nullptr);
  EXPECT_NE(FindText(texts2, "no hay ninguno cerca"), nullptr);
  batch.Reset();
  game::DrawCraftingScreen(f.panel, batch, f.book, f.inventory, f.items, 3, 0, 0);
  const auto texts3 = uirecord::Texts(batch);
  EXPECT_NE(FindText(texts3, "x1"), nullptr);
  EXPECT_NE(FindText(texts3, "Mayús + clic: todas de una vez"), nullptr);
  // Empty search result.
  f.panel.searchText = "zzz";
  batch.Reset();
  game::DrawCraftingScreen(f.panel, batch, f.book, f.inventory, f.items, 3, 0, 0);
  EXPECT_NE(FindText(uirecord::Texts(batch), "Nada coincide"), nullptr);
}

TEST(ItemIcon, IconScalesAndFallbacks) {
  game::ItemRegistry items = Registry();
  std::vector<game::ItemIcon> icons(kCount);
  icons[kStone].hasIcon = true;
  icons[kStone].rects32 = {{0, 0, 32, 32, 0xFF0000FFu}};
  icons[kStone].rects16 = {{0, 0, 16, 16, 0xFF00FF00u}};
  game::UiBatch b;
  game::DrawItemIcon(b, &icons, kStone, items.Get(kStone), 255, 10, 10, 40);
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(b), 14, 14, 32, 32, 0xFF0000FFu));
  b.Reset();
  game::DrawItemIcon(b, &icons, kStone, items.Get(kStone), 255, 10, 10, 20);
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(b), 12, 12, 16, 16, 0xFF00FF00u));
  b.Reset();
  game::DrawItemIcon(b, &icons, kStone, items.Get(kStone), 120, 0, 0, 12);
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(b), 0, 0, 12, 12, (0xFFu * 120 / 255) << 24 | 0x00FF00u));
  b.Reset();
  game::DrawItemIcon(b, &icons, kStone, nullptr, 255, 0, 0, 40);
  EXPECT_TRUE(b.vertices.empty());
  // No icon: a tool's handle and head; other items a framed square whose
  // outline does not fade.
  items.items[kSword].category = 2;
  game::DrawItemIcon(b, nullptr, kSword, items.Get(kSword), 100, 0, 0, 100);
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(b), 43, 30, 14, 60, 100u << 24 | 0x28446Du));
  b.Reset();
  game::DrawItemIcon(b, &icons, kOre, items.Get(kOre), 100, 0, 0, 100);
  const auto quads = uirecord::Rects(b);
  EXPECT_TRUE(uirecord::HasRect(quads, 15, 15, 70, 1, 0x5A000000u));
}

}  // namespace

#include "screens/side_panels.h"

namespace {

TEST(SidePanels, WidthsAndPlacement) {
  game::SidePanelAnchor a;
  a.x = 12;
  a.y = 200;
  a.width = 578;
  a.height = 350;
  game::Rect r;
  a.screenWidth = 578 + 36 + 419;
  EXPECT_FALSE(game::PlaceWidePanel(a, r));
  a.screenWidth = 578 + 36 + 420;
  ASSERT_TRUE(game::PlaceWidePanel(a, r));
  EXPECT_FLOAT_EQ(r.w, 420);
  EXPECT_FLOAT_EQ(r.x, 12 + 578 + 12);
  EXPECT_FLOAT_EQ(r.y, 200 + (350 - 460) / 2.0f);
  a.screenWidth = 578 + 36 + 700;
  ASSERT_TRUE(game::PlaceWidePanel2(a, r));
  EXPECT_FLOAT_EQ(r.w, 560);
  a.y = 20;  // shorter than the panel: never above 12
  ASSERT_TRUE(game::PlaceWidePanel(a, r));
  EXPECT_FLOAT_EQ(r.y, 12);
  a.tabbed = true;
  a.page = 0;
  EXPECT_FALSE(game::PlaceWidePanel(a, r));
  a.page = 1;
  ASSERT_TRUE(game::PlaceWidePanel(a, r));
  EXPECT_FLOAT_EQ(r.x, a.x);
  EXPECT_FLOAT_EQ(r.w, a.width);
}

TEST(ContainerPanel, Layout) {
  const game::Rect inv{12, 200, 578, 350};
  game::ContainerPanelLayout c = game::LayoutContainerPanel(27, 1280, false, 428, inv);
  EXPECT_FLOAT_EQ(c.h, 206);  // 3 rows
  EXPECT_FLOAT_EQ(c.w, 464);
  EXPECT_FLOAT_EQ(c.x, 12 + 578 + 12);
  EXPECT_FLOAT_EQ(c.gridX, c.x + 18);
  EXPECT_FLOAT_EQ(c.gridY, c.y + 48);
  EXPECT_FLOAT_EQ(game::LayoutContainerPanel(10, 1280, false, 428, inv).h, 2 * 48 + 62);
  // Narrow: above the inventory, never above 8.
  c = game::LayoutContainerPanel(27, 900, false, 428, inv);
  EXPECT_FLOAT_EQ(c.y, 8);
  EXPECT_FLOAT_EQ(c.x, 12 + (578 - 464) / 2.0f);
  c = game::LayoutContainerPanel(27, 900, false, 428, game::Rect{12, 400, 578, 350});
  EXPECT_FLOAT_EQ(c.y, 400 - 206 - 12);
}

}  // namespace

#include "content/items/item_content.h"
#include "core/paths.h"

namespace {

TEST(CraftingPanel, ShippedRecipesFillEveryStationTabWithNames) {
  game::ItemContent content;
  data::ProblemList problems;
  game::LoadItemContent(game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), content, problems);
  game::Inventory inventory;
  game::CraftingPanel panel;
  panel.inventory = &inventory;
  panel.items = &content.items;
  for (uint8_t station = 0; station < game::kStationCount; ++station) {
    panel.station = station;
    std::vector<uint32_t> list;
    game::ListRecipesForStation(panel, content.recipes, list);
    EXPECT_FALSE(list.empty()) << game::kStationLabels[station].tab;
    for (uint32_t i : list)
      EXPECT_FALSE(game::RecipeDisplayName(content.recipes.recipes[i], &content.items).empty()) << i;
  }
  // Four logs by hand: sixteen planks, then a workbench from four of them.
  const uint32_t log = content.items.FindById("wood_log");
  ASSERT_NE(log, game::kNoItemIndex);
  ASSERT_EQ(game::AddItem(inventory, static_cast<uint16_t>(log), 4, content.items), 0u);
  panel.station = 0;
  panel.searchText = "tablones de roble";
  std::vector<uint32_t> list;
  game::ShownRecipes(panel, content.recipes, list);
  ASSERT_FALSE(list.empty());
  const game::Recipe& planks = content.recipes.recipes[list.front()];
  EXPECT_EQ(game::CountCraftable(planks, inventory, content.items, 1, false), 4u);
  const game::CraftResult made = game::CraftTimes(panel, planks, 4, inventory, content.items, 1);
  EXPECT_EQ(made.total, 16u);
}

}  // namespace

namespace {

// The station's reasons stay inside the detail and are read whole: on a
// narrow panel the station's own reason takes a line of its own and the
// advice wraps onto two over the buttons; where the materials leave no room
// for both, the station line goes (the advice names the same station) and
// the materials keep their heading. No text passes the panel's edge.
TEST(CraftingPanel, TheStationReasonStaysInsideThePanel) {
  struct Case {
    float width;
    int ingredients;
    bool stationLine;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {900.0f, 2, true, {"Ponte a menos de 3,5 bloques de un banco de trabajo"}},
      {560.0f, 1, true, {"Ponte a menos de 3,5 bloques de", "un banco de trabajo"}},
      {560.0f, 2, false, {"Ponte a menos de 3,5 bloques de", "un banco de trabajo"}},
  };
  for (const Case& c : cases) {
    PanelFixture f;
    f.panel.width = c.width;
    f.book.recipes[1].ingredients.resize(static_cast<size_t>(c.ingredients));
    f.inventory.slots[0] = Stack(kOre, 5);
    f.inventory.slots[1] = Stack(kGem, 1);
    f.panel.station = 1;
    f.panel.selected = 1;
    game::UiBatch batch = uirecord::FontBatch();
    game::DrawCraftingScreen(f.panel, batch, f.book, f.inventory, f.items, 1, 0, 0);
    std::vector<std::string> red;
    const auto texts = uirecord::Texts(batch);
    EXPECT_EQ(FindText(texts, "no hay ninguno cerca") != nullptr, c.stationLine)
        << c.width << " with " << c.ingredients;
    EXPECT_EQ(FindText(texts, "Materiales") != nullptr, c.ingredients == 2) << c.width << " with " << c.ingredients;
    for (const auto& run : texts) {
      EXPECT_LE(run.x + batch.MeasureText(run.text.c_str(), run.scale), f.panel.x + f.panel.width)
          << c.width << ": " << run.text;
      if (run.colour == 0xFF6470FFu && run.text != "no hay ninguno cerca" && run.text != "tienes 0") {
        red.push_back(run.text);
      }
    }
    EXPECT_EQ(red, c.lines) << c.width << " with " << c.ingredients;
  }
}

// The tabs, rows and buttons are drawn on the rectangles the clicks test.
TEST(CraftingPanel, DrawnRectanglesAreTheClickRectangles) {
  PanelFixture f;
  f.inventory.slots[0] = Stack(kOre, 9);
  f.panel.selected = 0;
  game::UiBatch batch = uirecord::FontBatch();
  game::DrawCraftingScreen(f.panel, batch, f.book, f.inventory, f.items, 1, 0, 0);
  const auto quads = uirecord::Rects(batch);
  const game::CraftPanelLayout l = game::LayoutCraftingPanel(f.panel.x, f.panel.y, f.panel.width, f.panel.height);
  auto drawn = [&](const game::Rect& r) {
    for (const auto& q : quads)
      if (std::fabs(q.x - r.x) < 0.01f && std::fabs(q.y - r.y) < 0.01f && std::fabs(q.w - r.w) < 0.01f &&
          std::fabs(q.h - r.h) < 0.01f)
        return true;
    return false;
  };
  for (uint32_t i = 0; i < game::kStationCount; ++i) EXPECT_TRUE(drawn(l.Tab(i))) << i;
  EXPECT_TRUE(drawn(l.search));
  EXPECT_TRUE(drawn(l.craftOne));
  EXPECT_TRUE(drawn(l.craftAll));
  // List rows are drawn 24 high on a 26 pitch; the click takes the whole pitch.
  EXPECT_TRUE(drawn({l.listX, l.listY, l.listW, 24.0f}));
}

}  // namespace
