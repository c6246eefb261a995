/*
 * Holds the logic of the crafting panel: which recipes are listed, where its parts lie, and what a
 * click, a wheel turn or typed text does. A non-empty search text replaces the station's list with
 * matches from all stations, and ShownRecipes makes that choice for clicks and scrolling alike.
 * The panel keeps the selection as an index into the recipe book, not as a list row, so it
 * survives a change of list. Code that changes the station or the search text must call Refresh
 * afterwards, so that the selection belongs to the list shown.
 */
#include "screens/crafting_panel.h"

#include <algorithm>
#include <cmath>

#include "player/crafting.h"

namespace game {

namespace {

// Does not check the code point; TypeCraftSearch drops surrogates and values above 0x10FFFF
// beforehand. U+00E9 takes the two-byte branch and becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void DropLastUtf8Char(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes have the form 10xxxxxx, so removal goes on until a lead or ASCII byte is
    // gone. For 0xC3 0xB1 both bytes are removed, which leaves no half character behind.
    if ((byte & 0xC0) != 0x80) return;
  }
}

// The letter a 0xC3-led Latin-1 letter folds to, or 0 to keep it.
char FoldedLatin1(uint32_t k) {
  // k is the low six bits of the second byte. Capitals lie 32 below their small letters, hence the
  // paired ranges: 0xC3 0x89 gives 9 and 0xC3 0xA9 gives 41, and both fold to 'e'.
  if (k <= 5 || (k >= 32 && k <= 37)) return 'a';
  if (k == 7 || k == 39) return 'c';
  if ((k >= 8 && k <= 11) || (k >= 40 && k <= 43)) return 'e';
  if ((k >= 12 && k <= 15) || (k >= 44 && k <= 47)) return 'i';
  if (k == 17 || k == 49) return 'n';
  if ((k >= 18 && k <= 22) || (k >= 50 && k <= 54)) return 'o';
  if ((k >= 25 && k <= 28) || (k >= 57 && k <= 60)) return 'u';
  return 0;
}

std::vector<std::string> SplitWords(const std::string& folded) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < folded.size()) {
    while (i < folded.size() && folded[i] == ' ') ++i;
    const size_t start = i;
    while (i < folded.size() && folded[i] != ' ') ++i;
    // Runs of spaces and spaces at either end add no empty word. An empty word would be found in
    // every name and so match everything.
    if (i > start) words.push_back(folded.substr(start, i - start));
  }
  return words;
}

void ChooseFirstRow(CraftingPanel& panel, const std::vector<uint32_t>& list) {
  panel.selected = list.empty() ? -1 : static_cast<int32_t>(list.front());
  panel.scroll = 0;
}

}  // namespace

std::string_view RecipeDisplayName(const Recipe& recipe, const ItemRegistry* items) {
  // The result is a view and owns no text, so it must not outlive the recipe or the registry. It
  // can be empty if neither supplies a name.
  if (!recipe.name.empty() || items == nullptr) return recipe.name;
  const ItemDef* def = items->Get(recipe.result);
  return def != nullptr ? std::string_view(def->name) : std::string_view();
}

bool RecipeHidden(const CraftingPanel& panel, const Recipe& recipe) {
  // Creative mode and a panel without an inventory show every recipe. Otherwise a recipe marked
  // for hiding appears once the inventory holds at least one of its first ingredient; the other
  // ingredients play no part.
  if (!recipe.hiddenUntilFirstIngredient || panel.creative || panel.inventory == nullptr) return false;
  if (recipe.ingredients.empty()) return false;
  const uint16_t first = recipe.ingredients.front().item;
  return first == kNoItem || CountPlainItems(*panel.inventory, first) == 0;
}

void ListRecipesForStation(const CraftingPanel& panel, const RecipeBook& book, std::vector<uint32_t>& out) {
  out.clear();
  // The first pass takes the recipes that build stations, the second the rest, each in book order.
  // If of recipes 0, 1 and 2 just 1 builds a station, the list is 1, 0, 2.
  for (int pass = 0; pass < 2; ++pass) {
    const bool stations = pass == 0;
    for (uint32_t i = 0; i < book.recipes.size(); ++i) {
      const Recipe& r = book.recipes[i];
      if (r.buildsStation != stations || r.station != panel.station || RecipeHidden(panel, r)) continue;
      out.push_back(i);
    }
  }
}

std::string FoldForSearch(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The accented letters handled here are two bytes led by 0xC3. Other bytes pass through with
    // just ASCII capitals lowered, so "Poción" becomes "pocion" and matches whether or not the
    // accent is typed.
    if (b != 0xC3) {
      out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b));
      continue;
    }
    if (i + 1 >= text.size()) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    const char folded = FoldedLatin1(static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    if (folded != 0) {
      out.push_back(folded);
      ++i;
    } else {
      // The index does not move past the second byte, so the next turn of the loop copies it and
      // the letter stays whole.
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

void FilterRecipes(const CraftingPanel& panel, const RecipeBook& book, std::vector<uint32_t>& out) {
  out.clear();
  const std::vector<std::string> words = SplitWords(FoldForSearch(panel.searchText));
  // A search text of spaces alone is not empty, so ShownRecipes comes here and the list has no
  // rows.
  if (words.empty()) return;
  std::vector<uint32_t> second;
  std::vector<std::string> materials;
  for (uint32_t i = 0; i < book.recipes.size(); ++i) {
    const Recipe& r = book.recipes[i];
    if (RecipeHidden(panel, r)) continue;
    const std::string name = FoldForSearch(RecipeDisplayName(r, panel.items));
    materials.clear();
    if (panel.items != nullptr) {
      for (const RecipeIngredient& ing : r.ingredients)
        if (ing.item < panel.items->Count()) materials.push_back(FoldForSearch(panel.items->items[ing.item].name));
    }
    bool allInName = true;
    bool allAnywhere = true;
    for (const std::string& w : words) {
      const bool inName = name.find(w) != std::string::npos;
      const bool inMaterials = std::any_of(materials.begin(), materials.end(),
                                           [&w](const std::string& m) { return m.find(w) != std::string::npos; });
      allInName = allInName && inName;
      allAnywhere = allAnywhere && (inName || inMaterials);
    }
    // Matches by name alone come first, then those that need a material for some word. For "espada
    // hierro" a recipe named "Espada de hierro" ranks ahead of one named "Espada" that uses an
    // item called "Hierro". A recipe lands in one of the two lists, so it cannot appear twice.
    if (allInName) {
      out.push_back(i);
    } else if (allAnywhere) {
      second.push_back(i);
    }
  }
  out.insert(out.end(), second.begin(), second.end());
}

void ShownRecipes(const CraftingPanel& panel, const RecipeBook& book, std::vector<uint32_t>& out) {
  if (!panel.searchText.empty()) {
    FilterRecipes(panel, book, out);
  } else {
    ListRecipesForStation(panel, book, out);
  }
}

void CraftingPanel::Refresh(CraftingPanel& panel, const RecipeBook& book) {
  // The selection stays if its recipe is still listed; otherwise the first row is chosen and the
  // scroll reset. The early returns leave the scroll alone, which is why callers set it to 0
  // themselves.
  std::vector<uint32_t> list;
  const int32_t s = panel.selected;
  if (s >= 0 && static_cast<size_t>(s) < book.recipes.size()) {
    if (!panel.searchText.empty()) {
      FilterRecipes(panel, book, list);
      if (std::find(list.begin(), list.end(), static_cast<uint32_t>(s)) != list.end()) return;
    } else {
      const Recipe& r = book.recipes[static_cast<size_t>(s)];
      // Tests the two conditions of the station list directly, which spares building the list when
      // the selection stays valid.
      if (r.station == panel.station && !RecipeHidden(panel, r)) return;
      ListRecipesForStation(panel, book, list);
    }
  } else {
    ShownRecipes(panel, book, list);
  }
  ChooseFirstRow(panel, list);
}

Rect CraftPanelLayout::Tab(uint32_t i) const {
  // Five tabs to a line: i = 6 is the second tab of the second line. Lines are 34 apart from y +
  // 48, so three of them end at y + 144, above the list at y + 156; a fourth would run into it.
  return {listX + static_cast<float>(i % 5) * (tabWidth + 6.0f), search.y + 35.0f + static_cast<float>(i / 5) * 34.0f,
          tabWidth, 28.0f};
}

Rect CraftPanelDetailRect(float x, float y, float w, float h) {
  // Gives the left one of the two craft buttons, not the whole detail area. The margins, the 0.46
  // share and the gap of 12 repeat those of LayoutCraftingPanel and must change together with
  // them. With w = 736 the detail column is 366 wide and the button 179.
  const float lx = x + 18.0f;
  const float lw = (w - 36.0f) * 0.46f;
  const float dx = lx + lw + 12.0f;
  const float dw = x + w - 18.0f - dx;
  return {dx, y + h - 52.0f, (dw - 8.0f) / 2.0f, 34.0f};
}

CraftPanelLayout LayoutCraftingPanel(float x, float y, float w, float h) {
  CraftPanelLayout l;
  const float sx = x + 0.52f * w;
  l.search = {sx, y + 13.0f, x + w - 18.0f - sx, 26.0f};
  // The clear button lies inside the search field, at its right end, so a hit on it is also a hit
  // on the field.
  l.clear = {l.search.x + l.search.w - 26.0f, y + 13.0f, 26.0f, 26.0f};
  // Five tabs and four gaps of 6 add up to w - 36, the width between the two margins of 18.
  l.tabWidth = (w - 60.0f) / 5.0f;
  l.listX = x + 18.0f;
  l.listY = y + 156.0f;
  l.listW = (w - 36.0f) * 0.46f;
  l.listBottom = y + h - 18.0f;
  l.detailX = l.listX + l.listW + 12.0f;
  l.detailW = x + w - 18.0f - l.detailX;
  const float rows = (l.listBottom - l.listY) / 26.0f;
  // At least one row, so a very low panel still has a row to scroll by. A height of 434 leaves 260
  // for the list, which is 10 rows.
  l.rows = rows > 1.0f ? static_cast<uint32_t>(rows) : 1u;
  l.craftOne = CraftPanelDetailRect(x, y, w, h);
  l.craftAll = {l.craftOne.x + l.craftOne.w + 8.0f, l.craftOne.y, l.craftOne.w, l.craftOne.h};
  return l;
}

CraftResult CraftTimes(const CraftingPanel& panel, const Recipe& recipe, uint32_t times, Inventory& inventory,
                       const ItemRegistry& items, uint32_t stationsInReach) {
  // Zero times is the ordinary case of a click that met no craft button. An empty result means
  // that nothing was crafted.
  if (times == 0 || recipe.result == kNoItem) return {};
  bool ok;
  if (panel.creative) {
    ok = GrantRecipeOutput(recipe, times, inventory, items, panel.initStack);
  } else {
    // Creative mode needs neither station nor ingredients. Here both are checked for the full
    // number of times before CraftRecipe is called, so a request that is too large is refused
    // rather than reduced.
    if (!StationInReach(stationsInReach, recipe.station) || IngredientCrafts(recipe, inventory) < times) return {};
    ok = CraftRecipe(recipe, times, inventory, items, panel.initStack);
  }
  if (!ok) return {};
  return {recipe.result, static_cast<uint32_t>(recipe.count) * times, times};
}

CraftResult CraftingPanel::HitTest(CraftingPanel& panel, bool shift, const RecipeBook& book, Inventory& inventory,
                                   const ItemRegistry& items, uint32_t stationsInReach, float mouseX, float mouseY) {
  const CraftPanelLayout l = LayoutCraftingPanel(panel.x, panel.y, panel.width, panel.height);
  if (l.search.Contains(mouseX, mouseY)) {
    // With no text to clear, a click on the clear button's spot focuses the field like the rest of
    // it.
    if (!panel.searchText.empty() && l.clear.Contains(mouseX, mouseY)) {
      panel.searchText.clear();
      panel.scroll = 0;
      Refresh(panel, book);
    } else {
      panel.searchFocused = true;
    }
    return {};
  }
  for (uint32_t i = 0; i < kStationCount; ++i) {
    if (!l.Tab(i).Contains(mouseX, mouseY)) continue;
    panel.station = static_cast<uint8_t>(i);
    // While there is search text the station has no effect on the list, so the text must go for
    // the chosen tab to show its recipes.
    panel.searchText.clear();
    panel.scroll = 0;
    Refresh(panel, book);
    return {};
  }
  if (l.listX <= mouseX && mouseX < l.listX + l.listW && l.listY <= mouseY && mouseY < l.listBottom) {
    // A click 60 below the top of the list with scroll 3 gives row 2 + 3 = 5. The area test above
    // ensures the offset is not negative before the cast.
    const uint32_t row = static_cast<uint32_t>((mouseY - l.listY) / 26.0f) + panel.scroll;
    std::vector<uint32_t> list;
    ShownRecipes(panel, book, list);
    // The row is translated to a book index. A click below the last recipe keeps the selection.
    if (row < list.size()) panel.selected = static_cast<int32_t>(list[row]);
    return {};
  }
  if (panel.selected < 0 || static_cast<size_t>(panel.selected) >= book.recipes.size()) return {};
  const Recipe& recipe = book.recipes[static_cast<size_t>(panel.selected)];
  uint32_t times = 0;
  if (l.craftOne.Contains(mouseX, mouseY)) {
    // With shift held the first button crafts as many as possible, the same as the second one.
    times = shift ? CountCraftable(recipe, inventory, items, stationsInReach, panel.creative) : 1;
  } else if (l.craftAll.Contains(mouseX, mouseY)) {
    times = CountCraftable(recipe, inventory, items, stationsInReach, panel.creative);
  }
  return CraftTimes(panel, recipe, times, inventory, items, stationsInReach);
}

void ScrollCraftingPanel(CraftingPanel& panel, const RecipeBook& book, float wheel) {
  std::vector<uint32_t> list;
  ShownRecipes(panel, book, list);
  const CraftPanelLayout l = LayoutCraftingPanel(panel.x, panel.y, panel.width, panel.height);
  const int64_t rows = l.rows;
  const int64_t maxScroll = std::max<int64_t>(0, static_cast<int64_t>(list.size()) - rows);
  // A positive wheel value moves up, and fractions of a step are dropped. Signed 64-bit arithmetic
  // lets the result go below zero before the clamp: scroll 1 and wheel 3 give -2, which becomes 0.
  const int64_t next = static_cast<int64_t>(panel.scroll) - static_cast<int64_t>(std::trunc(wheel));
  panel.scroll = static_cast<uint32_t>(std::clamp<int64_t>(next, 0, maxScroll));
}

void TypeCraftSearch(CraftingPanel& panel, const RecipeBook& book, const std::wstring& typed) {
  const std::string before = panel.searchText;
  for (const wchar_t ch : typed) {
    const auto cp = static_cast<uint32_t>(ch);
    // 8 is backspace. It has to be handled before the filter below, which drops all control
    // characters.
    if (cp == 8) {
      DropLastUtf8Char(panel.searchText);
      continue;
    }
    if (cp <= 0x1F || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) continue;
    std::string candidate = panel.searchText;
    AppendUtf8(candidate, cp);
    // The limit counts bytes, and a character goes in whole or not at all. After one that is too
    // long, a shorter one may still fit.
    if (candidate.size() <= kCraftSearchMaxBytes) panel.searchText = std::move(candidate);
  }
  // Compares the text itself, so a letter typed and deleted within the same input leaves scroll
  // and selection alone.
  if (panel.searchText != before) {
    panel.scroll = 0;
    CraftingPanel::Refresh(panel, book);
  }
}

void UpdateCraftSearch(CraftingPanel& panel, const RecipeBook& book, bool inventoryOpen, bool escapeOrReturn,
                       const std::wstring& typed) {
  if (!panel.searchFocused) return;
  // Text typed in the same call is discarded along with the focus, while the search text already
  // entered stays and keeps filtering.
  if (!inventoryOpen || escapeOrReturn) {
    panel.searchFocused = false;
    return;
  }
  TypeCraftSearch(panel, book, typed);
}

}  // namespace game
