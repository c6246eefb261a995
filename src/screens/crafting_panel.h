#pragma once

// The crafting side panel beside the inventory: station tabs or a search
// over every recipe, a list with how many of each can be made, and the
// selected recipe's materials with the craft buttons. Drawing and clicks
// are two calls on the same record; nothing is cached between frames.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/icons.h"
#include "content/items/recipes.h"
#include "player/inventory.h"

namespace game {

struct UiBatch;

// The panel's words for each station code, in the order of kStationTable.
struct StationLabels {
  std::string_view tab;
  std::string_view fullName;
  std::string_view phrase;  // the gap of "Ponte a menos de {0} bloques de {1}"
};
inline constexpr StationLabels kStationLabels[kStationCount] = {
    {"A mano", "A mano", "ninguna estación"},
    {"Banco", "Banco de trabajo", "un banco de trabajo"},
    {"Fragua", "Fragua", "una fragua"},
    {"Yunque", "Yunque", "un yunque"},
    {"Caldero", "Caldero de alquimia", "un caldero de alquimia"},
    {"Telar", "Telar", "un telar"},
    {"Rúnica", "Forja Rúnica", "una forja rúnica"},
    {"Élfica", "Forja Élfica", "una forja élfica"},
    {"Titán", "Yunque de Sangre de Titán", "un yunque de sangre de titán"},
    {"Altar", "Altar de la Creación", "un altar de la creación"},
    {"Hoguera", "Hoguera", "una hoguera"},
    {"Olla", "Olla de cocina", "una olla"},
    {"Horno", "Horno", "un horno"},
    {"Barril", "Barril de fermentación", "un barril"},
};

inline constexpr uint32_t kCraftSearchMaxBytes = 40;
inline constexpr float kCraftPanelHeight = 380.0f;

struct CraftResult {
  uint16_t item = kNoItem;
  uint32_t total = 0;   // items made
  uint32_t crafts = 0;  // crafts performed
};

struct CraftingPanel {
  float x = 0, y = 0, width = 0, height = 0;  // placed by the session every frame
  const std::vector<ItemIcon>* icons = nullptr;
  const Inventory* inventory = nullptr;  // material variants show while its first material is carried
  const ItemRegistry* items = nullptr;   // null only disables the name fallbacks of the search
  std::string searchText;
  bool searchFocused = false;
  uint8_t station = 0;
  int32_t selected = -1;
  uint32_t scroll = 0;
  bool creative = false;       // no station and no materials needed
  StackInitialiser initStack;  // rolls crafted equipment

  // Keeps `selected` on a shown recipe (or -1) and resets the scroll when it moves.
  static void Refresh(CraftingPanel& panel, const RecipeBook& book);
  // One click: tabs, search box, list, craft buttons. May change the panel
  // and the inventory.
  static CraftResult HitTest(CraftingPanel& panel, bool shift, const RecipeBook& book, Inventory& inventory,
                             const ItemRegistry& items, uint32_t stationsInReach, float mouseX, float mouseY);
};

// A material variant is listed only while its first material is carried.
bool RecipeHidden(const CraftingPanel& panel, const Recipe& recipe);
void ListRecipesForStation(const CraftingPanel& panel, const RecipeBook& book, std::vector<uint32_t>& out);
// Lower case, accents of Latin-1 letters dropped.
std::string FoldForSearch(std::string_view text);
void FilterRecipes(const CraftingPanel& panel, const RecipeBook& book, std::vector<uint32_t>& out);
// The list the panel shows: the search when there is one, else the station.
void ShownRecipes(const CraftingPanel& panel, const RecipeBook& book, std::vector<uint32_t>& out);

// The panel's geometry, shared by the drawing and the clicks.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return x <= px && px < x + w && y <= py && py < y + h; }
};
struct CraftPanelLayout {
  Rect search;
  Rect clear;  // inside the search box, only with a search text
  float tabWidth = 0;
  float listX = 0, listY = 0, listW = 0, listBottom = 0;
  float detailX = 0, detailW = 0;
  uint32_t rows = 1;
  Rect craftOne, craftAll;
  Rect Tab(uint32_t i) const;
  Rect Row(uint32_t r) const { return {listX, listY + 26.0f * static_cast<float>(r), listW, 26.0f}; }
};
CraftPanelLayout LayoutCraftingPanel(float x, float y, float w, float h);
// The left craft button.
Rect CraftPanelDetailRect(float x, float y, float w, float h);

// Crafts `times` over; nothing unless every check holds.
CraftResult CraftTimes(const CraftingPanel& panel, const Recipe& recipe, uint32_t times, Inventory& inventory,
                       const ItemRegistry& items, uint32_t stationsInReach);

// Scrolls by wheel steps (up is positive).
void ScrollCraftingPanel(CraftingPanel& panel, const RecipeBook& book, float wheel);

// Applies typed characters (Backspace 8) to the search text.
void TypeCraftSearch(CraftingPanel& panel, const RecipeBook& book, const std::wstring& typed);
// Every frame while the search field has the focus: a closed inventory,
// Escape or Return drop the focus; otherwise the typed text applies.
void UpdateCraftSearch(CraftingPanel& panel, const RecipeBook& book, bool inventoryOpen, bool escapeOrReturn,
                       const std::wstring& typed);

void DrawCraftingScreen(const CraftingPanel& panel, UiBatch& batch, const RecipeBook& book, const Inventory& inventory,
                        const ItemRegistry& items, uint32_t stationsInReach, float mouseX, float mouseY);

// The name a recipe is listed under: its own, else its result's.
std::string_view RecipeDisplayName(const Recipe& recipe, const ItemRegistry* items);

}  // namespace game
