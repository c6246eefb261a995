#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/palette.h"
#include "app/ui/translate.h"
#include "app/ui/widgets.h"
#include "core/translation.h"
#include "player/crafting.h"
#include "screens/crafting_panel.h"
#include "screens/item_icon.h"

namespace game {

namespace {

using namespace palette;

constexpr uint32_t kRed = 0xFF6470FFu;
constexpr uint32_t kBoxHover = 0xDC2C241Eu;
constexpr uint32_t kFocusedField = 0xF01E1610u;

struct Painter {
  UiBatch& batch;
  float lh;
  void Text(std::string_view text, uint32_t colour, float x, float y) const {
    const std::string s(text);
    batch.DrawTextShadowed(s.c_str(), colour, x, y, 1.0f);
  }
  float Width(std::string_view text) const {
    const std::string s(text);
    return batch.MeasureText(s.c_str(), 1.0f);
  }
  std::string Fit(std::string_view text, float width) const { return FitTextWithEllipsis(batch, text, width, ".."); }
};

// A sentence, translated, wrapped at spaces to `width`.
std::vector<std::string> WrapShown(const Painter& p, std::string_view text, float width) {
  return WrapWords(p.batch, UiTr(text), width);
}

// What the status line says: why the craft buttons are off, or the hint
// for crafting many at once.
std::string StatusText(CraftCheck status, bool creative, const StationLabels& station) {
  switch (status) {
    case CraftCheck::Ready:
      return creative ? "Mayús + clic: una pila entera" : "Mayús + clic: todas de una vez";
    case CraftCheck::NoStation:
      return TrFormat("Ponte a menos de {0} bloques de {1}", {ShownDecimal(3.5, 1), Tr(station.phrase)});
    case CraftCheck::Missing:
      return "Faltan materiales";
    case CraftCheck::NoRoom:
      return "No cabe en el inventario";
  }
  return {};
}

// The status sentence, wrapped at spaces to the detail's width, as many
// lines as have their tops down to `lastTop`; a sentence cut short ends in
// "..". The room was kept for the reasons that must show, so only a panel
// too small for the sentence alone cuts it.
void DrawStatusLines(const Painter& p, const std::vector<std::string>& lines, uint32_t colour, float x, float y,
                     float width, float lastTop) {
  for (size_t i = 0; i < lines.size() && y <= lastTop; ++i, y += p.lh) {
    const bool cut = i + 1 < lines.size() && y + p.lh > lastTop;
    p.Text(p.Fit(cut ? lines[i] + ".." : lines[i], width), colour, x, y);
  }
}

// The detail's middle, from the line under the icon box down to the craft
// buttons: the station line, the material lines 22 apart under their
// heading, and the status. When the status says why the buttons are off,
// its lines get their room first: nothing else tells how close to come to
// the station or that the results would not fit. Where the rest does not fit
// a narrow panel (many materials, a station name that takes two lines, a
// reason that takes three), the heading goes first (the lines say what they
// are); then the lines draw closer, down to one text line apart; then, away
// from the station, the station line goes, since the reason under the lines
// names the same station and says more; and only then are the last material
// lines left out. The other statuses (missing materials, which the lines
// show in red, and the hint) take what room is left.
struct DetailPlan {
  bool stationLine = true;
  bool heading = true;
  float pitch = 22.0f;
  size_t shown = 0;
};

struct DetailRoom {
  float lh = 0;
  float room = 0;         // from the line under the icon box to where the status starts or the ink must end
  float stationLine = 0;  // the station (or creative) line's height, 0 without one
  bool stationLineMayGo = false;
  size_t materials = 0;
  bool statusBelow = false;  // the status's room is kept under the lines
};

DetailPlan PlanDetail(const DetailRoom& d) {
  const auto height = [&d](const DetailPlan& p) {
    float h = (p.stationLine ? d.stationLine : 0.0f) + (p.heading ? d.lh + 4.0f : 0.0f);
    if (p.shown > 0) h += static_cast<float>(p.shown - 1) * p.pitch + (d.statusBelow ? p.pitch : d.lh);
    return h;
  };
  // The widest pitch (at most 22, at least a text line) that fits every line.
  const auto closer = [&d](DetailPlan& p) {
    const float room = d.room - (p.stationLine ? d.stationLine : 0.0f);
    const float steps = static_cast<float>(d.statusBelow ? d.materials : d.materials - 1);
    if (steps > 0.0f) p.pitch = std::max(d.lh, std::min((d.statusBelow ? room : room - d.lh) / steps, 22.0f));
  };
  DetailPlan p;
  p.shown = d.materials;
  if (d.materials == 0 || height(p) <= d.room) return p;
  p.heading = false;
  if (height(p) <= d.room) return p;
  closer(p);
  if (height(p) <= d.room) return p;
  if (d.stationLineMayGo) {
    // The room it leaves may bring the heading back.
    p.stationLine = false;
    p.heading = true;
    p.pitch = 22.0f;
    if (height(p) <= d.room) return p;
    p.heading = false;
    closer(p);
    if (height(p) <= d.room) return p;
  }
  while (p.shown > 0 && height(p) > d.room) --p.shown;
  return p;
}

void DrawButton(const Painter& p, const Rect& r, const char* label, bool enabled, bool hover) {
  if (enabled) {
    p.batch.FillRect(hover ? kActiveHover : kActive, r.x, r.y, r.w, r.h);
    if (r.w > 0 && r.h > 0) p.batch.DrawFrameChecked(kAccent, r.x, r.y, r.w, r.h, hover ? 2.0f : 1.0f);
  } else {
    p.batch.FillRect(kBox, r.x, r.y, r.w, r.h);
    if (r.w > 0 && r.h > 0) p.batch.DrawFrameChecked(kBorder, r.x, r.y, r.w, r.h, 1.0f);
  }
  p.Text(label, enabled ? kWhite : kDim, r.x + (r.w - p.Width(label)) / 2.0f, r.y + (34.0f - p.lh) / 2.0f);
}

void DrawSearchBox(const Painter& p, const CraftingPanel& panel, const CraftPanelLayout& l, float mx, float my) {
  const Rect& b = l.search;
  const uint32_t fill = panel.searchFocused ? kFocusedField : (b.Contains(mx, my) ? kBoxHover : kBox);
  p.batch.FillRect(fill, b.x, b.y, b.w, b.h);
  if (panel.searchFocused) {
    p.batch.DrawFrameChecked(kAccent, b.x, b.y, b.w, b.h, 2.0f);
  } else {
    p.batch.DrawFrameChecked(kBorder, b.x, b.y, b.w, b.h, 1.0f);
  }
  const float ty = b.y + (26.0f - p.lh) / 2.0f;
  if (panel.searchText.empty()) {
    const char* hint = panel.searchFocused ? "Escribe para buscar" : "Buscar: nombre o material";
    p.Text(p.Fit(hint, b.w - 12.0f), kDim, b.x + 6.0f, ty);
    if (panel.searchFocused) p.batch.FillRect(kAccent, b.x + 5.0f, b.y + 5.0f, 2.0f, 16.0f);
    return;
  }
  ScopedNoTranslation typed;
  std::string_view shown = panel.searchText;
  while (!shown.empty() && p.Width(shown) > b.w - 46.0f) {
    size_t n = 1;
    while (n < shown.size() && (static_cast<unsigned char>(shown[n]) & 0xC0) == 0x80) ++n;
    shown.remove_prefix(n);
  }
  p.Text(shown, kWhite, b.x + 6.0f, ty);
  if (panel.searchFocused) p.batch.FillRect(kAccent, b.x + 7.0f + p.Width(shown), b.y + 5.0f, 2.0f, 16.0f);
  const float xw = p.Width("x");
  p.Text("x", l.clear.Contains(mx, my) ? kRed : kGrey, l.clear.x + (26.0f - xw) / 2.0f, ty);
}

void DrawTabs(const Painter& p, const CraftingPanel& panel, const CraftPanelLayout& l, uint32_t stations, float mx,
              float my) {
  for (uint32_t i = 0; i < kStationCount; ++i) {
    const Rect t = l.Tab(i);
    const bool available = panel.creative || StationInReach(stations, static_cast<uint8_t>(i));
    const bool selected = i == panel.station && panel.searchText.empty();
    if (selected) {
      p.batch.FillRect(kActive, t.x, t.y, t.w, t.h);
      if (t.w > 0) p.batch.DrawFrameChecked(kAccent, t.x, t.y, t.w, t.h, 2.0f);
    } else {
      p.batch.FillRect(t.Contains(mx, my) ? kBoxHover : kBox, t.x, t.y, t.w, t.h);
      if (t.w > 0) p.batch.DrawFrameChecked(kBorder, t.x, t.y, t.w, t.h, 1.0f);
    }
    const std::string label = p.Fit(kStationLabels[i].tab, t.w - 12.0f);
    p.Text(label, available ? kWhite : kDim, t.x + (t.w - p.Width(label)) / 2.0f, t.y + (28.0f - p.lh) / 2.0f);
  }
}

void DrawList(const Painter& p, const CraftingPanel& panel, const CraftPanelLayout& l, const RecipeBook& book,
              const Inventory& inventory, const ItemRegistry& items, uint32_t stations, float mx, float my,
              const std::vector<uint32_t>& list) {
  if (list.empty()) {
    if (panel.searchText.empty()) {
      p.Text("No hay recetas", kGrey, l.listX + 4.0f, l.listY + 4.0f);
    } else {
      p.Text("Nada coincide", kGrey, l.listX + 4.0f, l.listY + 4.0f);
      p.Text("Prueba con otra palabra", kDim, l.listX + 4.0f, l.listY + 8.0f + p.lh);
    }
    return;
  }
  char buffer[64];
  for (uint32_t r = 0; r < l.rows && panel.scroll + r < list.size(); ++r) {
    const uint32_t index = list[panel.scroll + r];
    const Recipe& recipe = book.recipes[index];
    const float top = l.listY + 26.0f * static_cast<float>(r);
    const uint32_t m = panel.creative ? 0 : IngredientCrafts(recipe, inventory);
    const bool craftable = panel.creative || (StationInReach(stations, recipe.station) && m > 0);
    if (static_cast<int32_t>(index) == panel.selected) {
      p.batch.FillRect(kActive, l.listX, top, l.listW, 24.0f);
      p.batch.DrawFrameChecked(kAccent, l.listX, top, l.listW, 24.0f, 1.0f);
    } else {
      p.batch.FillRect(l.Row(r).Contains(mx, my) ? kBoxHover : kBox, l.listX, top, l.listW, 24.0f);
    }
    DrawItemIcon(p.batch, panel.icons, recipe.result, items.Get(recipe.result), craftable ? 255 : 120, l.listX + 3.0f,
                 top + 2.0f, 20.0f);
    std::string right;
    if (!panel.searchText.empty()) right = Tr(kStationLabels[recipe.station % kStationCount].tab);
    if (m > 0) {
      std::snprintf(buffer, sizeof(buffer), "x%u", m);
      if (!right.empty()) right += ' ';
      right += buffer;
    }
    const float rw = right.empty() ? 0.0f : p.Width(right) + 6.0f;
    const float textY = top + (24.0f - p.lh) / 2.0f;
    if (!right.empty()) p.Text(right, craftable ? kAccent : kGrey, l.listX + l.listW - rw, textY);
    p.Text(p.Fit(RecipeDisplayName(recipe, &items), l.listW - 32.0f - rw), craftable ? kWhite : kGrey, l.listX + 28.0f,
           textY);
  }
  if (list.size() > l.rows) {
    const float n = static_cast<float>(list.size());
    const float height = l.listBottom - l.listY;
    p.batch.FillRect(kBorder, l.listX + l.listW + 3.0f,
                     l.listY + (height - 2.0f) * static_cast<float>(panel.scroll) / n, 3.0f,
                     (height - 2.0f) * static_cast<float>(l.rows) / n);
  }
}

void DrawDetail(const Painter& p, const CraftingPanel& panel, const CraftPanelLayout& l, const Recipe& recipe,
                const Inventory& inventory, const ItemRegistry& items, uint32_t stations, float mx, float my) {
  const float dx = l.detailX, dw = l.detailW, ly = l.listY;
  const bool available = panel.creative || StationInReach(stations, recipe.station);
  p.batch.FillRect(kBox, dx, ly, 44.0f, 44.0f);
  p.batch.DrawFrameChecked(kBorder, dx, ly, 44.0f, 44.0f, 1.0f);
  DrawItemIcon(p.batch, panel.icons, recipe.result, items.Get(recipe.result), 255, dx + 2.0f, ly + 2.0f, 40.0f);
  p.Text(p.Fit(RecipeDisplayName(recipe, &items), dw - 54.0f), kWhite, dx + 54.0f, ly + 3.0f);
  char buffer[96];
  std::snprintf(buffer, sizeof(buffer), "Da %u", recipe.count < 2 ? 1u : static_cast<uint32_t>(recipe.count));
  p.Text(buffer, kGrey, dx + 54.0f, ly + 5.0f + p.lh);
  const StationLabels& station = kStationLabels[recipe.station % kStationCount];
  const uint32_t k = CountCraftable(recipe, inventory, items, stations, panel.creative);
  const CraftCheck status = CheckCraftable(recipe, inventory, items, stations, panel.creative);
  const std::vector<std::string> statusLines = WrapShown(p, StatusText(status, panel.creative, station), dw);
  const float statusHeight = static_cast<float>(statusLines.size()) * p.lh;
  // The status's last line stands a line and 8 units above the buttons.
  const float statusLastTop = l.craftOne.y - p.lh - 8.0f;

  // Wider than a narrow detail column, the creative line takes as many
  // lines as it needs; a long station name leaves the station's reason a
  // line of its own.
  const std::vector<std::string> creativeLines =
      panel.creative ? WrapShown(p, "Modo creativo: sin estación ni materiales", dw) : std::vector<std::string>();
  const std::string head = std::string(station.fullName) + ": ";
  const char* reason = available ? "cerca" : "no hay ninguno cerca";
  const bool reasonBelowHead = p.Width(head) + p.Width(reason) > dw;
  float y = ly + 54.0f;
  DetailRoom room;
  room.lh = p.lh;
  room.materials = recipe.ingredients.size();
  room.statusBelow = status == CraftCheck::NoStation || status == CraftCheck::NoRoom;
  room.room = room.statusBelow ? statusLastTop + p.lh - statusHeight - y : l.craftOne.y - 2.0f - y;
  if (panel.creative) {
    room.stationLine = static_cast<float>(creativeLines.size()) * p.lh + 6.0f;
  } else if (recipe.station != 0) {
    room.stationLine = (reasonBelowHead ? p.lh + 2.0f : 0.0f) + p.lh + 6.0f;
    room.stationLineMayGo = status == CraftCheck::NoStation;
  }
  const DetailPlan lines = PlanDetail(room);

  if (panel.creative) {
    for (const std::string& line : creativeLines) {
      p.Text(p.Fit(line, dw), kAccent, dx, y);
      y += p.lh;
    }
    y += 6.0f;
  } else if (recipe.station != 0 && lines.stationLine) {
    // A station name wider than a narrow detail column is cut short.
    p.Text(p.Fit(head, dw), kWhite, dx, y);
    if (reasonBelowHead) {
      y += p.lh + 2.0f;
      p.Text(reason, available ? kAccent : kRed, dx, y);
    } else {
      p.Text(reason, available ? kAccent : kRed, dx + p.Width(head), y);
    }
    y += p.lh + 6.0f;
  }
  if (lines.heading) {
    p.Text("Materiales", kAccent, dx, y);
    y += p.lh + 4.0f;
  }
  for (size_t i = 0; i < lines.shown; ++i) {
    const RecipeIngredient& ing = recipe.ingredients[i];
    const uint32_t held = CountPlainItems(inventory, ing.item);
    const bool enough = panel.creative || held >= ing.count;
    const ItemDef* def = items.Get(ing.item);
    DrawItemIcon(p.batch, panel.icons, ing.item, def, 255, dx, y - 2.0f, 20.0f);
    std::snprintf(buffer, sizeof(buffer), "%u × ", static_cast<uint32_t>(ing.count));
    const std::string times = buffer;
    p.Text(times, enough ? kWhite : kRed, dx + 26.0f, y);
    float hw = 0.0f;
    if (!panel.creative) {
      std::snprintf(buffer, sizeof(buffer), "tienes %u", held);
      hw = p.Width(buffer);
      p.Text(buffer, enough ? kAccent : kRed, dx + dw - hw, y);
    }
    const float tw = p.Width(times);
    p.Text(p.Fit(def != nullptr ? std::string_view(def->name) : std::string_view("?"), dw - 26.0f - tw - hw - 8.0f),
           kWhite, dx + 26.0f + tw, y);
    y += lines.pitch;
  }
  // The reasons found their room kept; the others are drawn whole or not
  // at all.
  if (room.statusBelow || y + statusHeight - p.lh <= statusLastTop)
    DrawStatusLines(p, statusLines, status == CraftCheck::Ready ? kGrey : kRed, dx, y, dw, statusLastTop);
  DrawButton(p, l.craftOne, "Fabricar", status == CraftCheck::Ready, l.craftOne.Contains(mx, my));
  if (k >= 2) {
    std::snprintf(buffer, sizeof(buffer), "Todas (%u)", k);
  } else {
    std::snprintf(buffer, sizeof(buffer), "Todas");
  }
  DrawButton(p, l.craftAll, buffer, k >= 1, l.craftAll.Contains(mx, my));
}

}  // namespace

void DrawCraftingScreen(const CraftingPanel& panel, UiBatch& batch, const RecipeBook& book, const Inventory& inventory,
                        const ItemRegistry& items, uint32_t stationsInReach, float mouseX, float mouseY) {
  const Painter p{batch, batch.LineHeight()};
  const float x = panel.x, y = panel.y, w = panel.width, h = panel.height;
  batch.FillRect(kPanel, x, y, w, h);
  batch.DrawFrameChecked(kBorder, x, y, w, h, 1.0f);
  p.Text(panel.creative ? "Fabricar · modo creativo" : "Fabricar", kAccent, x + 18.0f, y + 18.0f);
  const CraftPanelLayout l = LayoutCraftingPanel(x, y, w, h);
  DrawSearchBox(p, panel, l, mouseX, mouseY);
  DrawTabs(p, panel, l, stationsInReach, mouseX, mouseY);
  std::vector<uint32_t> list;
  ShownRecipes(panel, book, list);
  DrawList(p, panel, l, book, inventory, items, stationsInReach, mouseX, mouseY, list);
  if (panel.selected >= 0 && static_cast<size_t>(panel.selected) < book.recipes.size())
    DrawDetail(p, panel, l, book.recipes[static_cast<size_t>(panel.selected)], inventory, items, stationsInReach,
               mouseX, mouseY);
}

}  // namespace game
