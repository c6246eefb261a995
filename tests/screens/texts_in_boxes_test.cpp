// Texts stay inside the boxes that hold them, in Spanish and through the
// English overlay: the crafting detail's material lines above the craft
// buttons and inside the panel, an options value between its arrows and
// inside the panel, and the hints of the menus' button lists and of the
// options drawn whole where the English has room for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/ui/font.h"
#include "app/ui/translate.h"
#include "app/ui/widgets.h"
#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/races.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "core/problems.h"
#include "core/translation.h"
#include "english_table.h"
#include "models/model_registry.h"
#include "player/crafting.h"
#include "player/race_text.h"
#include "screens/crafting_panel.h"
#include "screens/hero_screen_state.h"
#include "screens/heroes_screen.h"
#include "screens/new_world_form.h"
#include "screens/option_list.h"
#include "screens/options_screen.h"
#include "shipped_items.h"
#include "ui_record.h"

namespace game {
namespace {

struct Language {
  bool english = false;
  explicit Language(bool en) : english(en) {
    if (english) {
      const std::vector<std::string> problems = test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
      EXPECT_TRUE(problems.empty()) << problems.front();
    }
  }
  ~Language() {
    if (english) TranslationTable::Instance() = TranslationTable();
  }
  const char* Name() const { return english ? "en" : "es"; }
};

std::vector<uirecord::TextRun> Shown(const UiBatch& batch) {
  std::vector<uirecord::TextRun> out;
  for (const uirecord::TextRun& r : uirecord::Texts(batch))
    if (r.colour != kTextShadowColour) out.push_back(r);
  return out;
}

float Right(const UiBatch& batch, const uirecord::TextRun& r) {
  return r.x + batch.MeasureText(r.text.c_str(), r.scale);
}
float Bottom(const UiBatch& batch, const uirecord::TextRun& r) { return r.y + batch.glyphHeight * r.scale + 1.0f; }

bool EndsCut(const std::string& text) { return text.size() >= 2 && text.compare(text.size() - 2, 2, "..") == 0; }

const ItemContent& Content() { return test::ShippedItems(); }

int32_t RecipeById(const RecipeBook& book, const std::string& id) {
  for (size_t i = 0; i < book.recipes.size(); ++i)
    if (book.recipes[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

// A crafting panel of the given width at (600, 100), on a station's tab
// with one recipe chosen.
CraftingPanel PanelShowing(Inventory& inventory, const ItemContent& content, float width, uint8_t station,
                           int32_t recipe) {
  CraftingPanel panel;
  panel.inventory = &inventory;
  panel.items = &content.items;
  panel.x = 600;
  panel.y = 100;
  panel.width = width;
  panel.height = kCraftPanelHeight;
  panel.station = station;
  panel.selected = recipe;
  return panel;
}

// The material lines of a crafting detail from the top down, each read as
// its count ("3 ×" reads 3).
std::vector<uint32_t> MaterialCounts(const CraftPanelLayout& l, const std::vector<uirecord::TextRun>& texts) {
  std::vector<const uirecord::TextRun*> lines;
  for (const uirecord::TextRun& r : texts) {
    std::string text = r.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const bool count = text.size() > 3 && text.compare(text.size() - 3, 3, " ×") == 0;
    if (r.x == l.detailX + 26.0f && count) lines.push_back(&r);
  }
  std::sort(lines.begin(), lines.end(),
            [](const uirecord::TextRun* a, const uirecord::TextRun* b) { return a->y < b->y; });
  std::vector<uint32_t> counts;
  for (const uirecord::TextRun* r : lines) counts.push_back(static_cast<uint32_t>(std::stoul(r->text)));
  return counts;
}

std::vector<uint32_t> FirstCounts(const Recipe& recipe, size_t n) {
  std::vector<uint32_t> counts;
  for (size_t i = 0; i < n && i < recipe.ingredients.size(); ++i) counts.push_back(recipe.ingredients[i].count);
  return counts;
}

// The crafting detail of a recipe with four materials at the titan anvil,
// whose long station name may take a line of its own: every material line
// is drawn, in the recipe's order, whole lines of text stand above the
// craft buttons and no glyph leaves the panel. The creative line, wider
// than a narrow detail column, stays inside it too. Away from the anvil in
// Spanish on the two narrower panels, the reason under the lines takes
// three lines of the column's six: the fourth material is left out.
TEST(TextsInBoxes, CraftingDetailKeepsItsLinesAboveTheButtonsAndInsideThePanel) {
  const ItemContent& content = Content();
  const int32_t altar = RecipeById(content.recipes, "creation_altar");
  ASSERT_GE(altar, 0);
  const Recipe& recipe = content.recipes.recipes[static_cast<size_t>(altar)];
  ASSERT_EQ(recipe.ingredients.size(), 4u);
  struct Case {
    bool english;
    float width;
    bool stationNear;
    bool creative;
    size_t materials;  // lines drawn
  };
  const Case cases[] = {
      {false, 560, true, false, 4},  {false, 560, false, false, 4}, {false, 453, true, false, 4},
      {false, 453, false, false, 3}, {false, 420, false, false, 3}, {false, 420, false, true, 4},
      {true, 560, true, false, 4},   {true, 560, false, false, 4},  {true, 453, true, false, 4},
      {true, 453, false, false, 4},  {true, 420, false, false, 4},  {true, 420, false, true, 4},
  };
  for (const Case& c : cases) {
    const Language language(c.english);
    Inventory inventory;
    CraftingPanel panel = PanelShowing(inventory, content, c.width, recipe.station, altar);
    panel.creative = c.creative;
    const uint32_t stations = 1u | (c.stationNear ? 1u << recipe.station : 0u);
    UiBatch batch = uirecord::FontBatch();
    DrawCraftingScreen(panel, batch, content.recipes, inventory, content.items, stations, 0, 0);
    const CraftPanelLayout l = LayoutCraftingPanel(panel.x, panel.y, panel.width, panel.height);
    const std::string what = std::string(language.Name()) + " " + std::to_string(static_cast<int>(c.width)) +
                             (c.stationNear ? " near" : " far") + (c.creative ? " creative" : "");
    const std::vector<uirecord::TextRun> texts = Shown(batch);
    EXPECT_EQ(MaterialCounts(l, texts), FirstCounts(recipe, c.materials)) << what;
    for (const uirecord::TextRun& r : texts) {
      EXPECT_LE(Right(batch, r), panel.x + panel.width - 1.0f) << what << ": " << r.text;
      if (r.x < l.detailX - 0.5f) continue;
      const bool inButton = r.y >= l.craftOne.y;
      if (!inButton) {
        EXPECT_LE(Bottom(batch, r), l.craftOne.y) << what << ": " << r.text;
      }
      EXPECT_LE(Right(batch, r), l.detailX + l.detailW + 0.5f) << what << ": " << r.text;
    }
  }
}

// Away from the station a recipe needs, the detail says in red how close
// to come, whole and above the craft buttons: for every station (with the
// recipe of most materials there, to leave the least room), in Spanish and
// English, at the panel's widths. The materials shown stand above it.
TEST(TextsInBoxes, CraftingDetailSaysWholeHowCloseToComeToTheStation) {
  const ItemContent& content = Content();
  const RecipeBook& book = content.recipes;
  constexpr uint32_t kRed = 0xFF6470FFu;
  for (uint8_t station = 1; station < kStationCount; ++station) {
    int32_t chosen = -1;
    for (size_t i = 0; i < book.recipes.size(); ++i) {
      const Recipe& r = book.recipes[i];
      if (r.station != station || r.hiddenUntilFirstIngredient) continue;
      if (chosen < 0 || r.ingredients.size() > book.recipes[static_cast<size_t>(chosen)].ingredients.size())
        chosen = static_cast<int32_t>(i);
    }
    ASSERT_GE(chosen, 0) << "no recipe at station " << int{station};
    const Recipe& recipe = book.recipes[static_cast<size_t>(chosen)];
    for (const bool english : {false, true}) {
      for (const float width : {560.0f, 453.0f, 420.0f}) {
        const Language language(english);
        const std::string phrase = Tr(kStationLabels[station].phrase);
        const std::string expected =
            english ? "Get within 3.5 blocks of " + phrase : "Ponte a menos de 3,5 bloques de " + phrase;
        Inventory inventory;
        CraftingPanel panel = PanelShowing(inventory, content, width, station, chosen);
        UiBatch batch = uirecord::FontBatch();
        const float lh = batch.LineHeight();
        DrawCraftingScreen(panel, batch, book, inventory, content.items, 1u, 0, 0);
        const CraftPanelLayout l = LayoutCraftingPanel(panel.x, panel.y, panel.width, panel.height);
        const std::string what =
            std::string(language.Name()) + " " + std::to_string(static_cast<int>(width)) + " " + recipe.id + ": ";
        // The reason's lines: red, at the column's left edge (the station
        // line's own red words aside).
        const std::string stationLineReason = Tr("no hay ninguno cerca");
        std::vector<uirecord::TextRun> reason;
        std::vector<uirecord::TextRun> others;
        for (const uirecord::TextRun& r : Shown(batch)) {
          if (r.x < l.detailX - 0.5f || r.y >= l.craftOne.y) continue;
          if (r.colour == kRed && r.x == l.detailX && r.text != stationLineReason) {
            reason.push_back(r);
          } else {
            others.push_back(r);
          }
        }
        if (reason.empty()) {
          ADD_FAILURE() << what << "no reason drawn";
          continue;
        }
        std::string joined;
        for (size_t i = 0; i < reason.size(); ++i) {
          const uirecord::TextRun& r = reason[i];
          joined += (i == 0 ? "" : " ") + r.text;
          EXPECT_LE(Right(batch, r), l.detailX + l.detailW + 0.5f) << what << r.text;
          EXPECT_LE(r.y + lh + 8.0f, l.craftOne.y) << what << r.text;
          if (i > 0) {
            EXPECT_GE(r.y, reason[i - 1].y + lh) << what << r.text;
          }
        }
        EXPECT_EQ(joined, expected) << what;
        // Every material line that the column can hold under the reason at
        // one text line apart is drawn, the first ones in the recipe's order.
        const float room = l.craftOne.y - 8.0f - (l.listY + 54.0f) - static_cast<float>(reason.size()) * lh;
        const size_t fit = std::min(recipe.ingredients.size(), static_cast<size_t>(std::max(0.0f, room) / lh));
        EXPECT_EQ(MaterialCounts(l, others), FirstCounts(recipe, fit)) << what;
        for (const uirecord::TextRun& r : others) {
          EXPECT_LE(Bottom(batch, r), reason.front().y) << what << r.text;
        }
      }
    }
  }
}

// An options value wider than its box (the graphics row's value) stands
// whole between its arrows, clear of the row's label and of the panel's
// edge.
TEST(TextsInBoxes, AnOptionsValueStandsBetweenItsArrows) {
  struct Case {
    bool english;
    float width;
  };
  const Case cases[] = {{false, 1280}, {false, 800}, {true, 1280}, {true, 800}};
  for (const Case& c : cases) {
    const Language language(c.english);
    SettingsFile file;
    file.settings.backend = 0;
    OptionsScreenState state;
    BuildOptionList(state, file);
    state.selected = 1;
    int32_t row = -1;
    for (size_t i = 0; i < state.rows.size(); ++i)
      if (state.rows[i].kind == kOptionBackend) row = static_cast<int32_t>(i);
    ASSERT_GE(row, 0);
    UiBatch batch = uirecord::FontBatch();
    GlyphFont font;
    DrawOptionsScreen(state, batch, font, c.width, 720);
    const std::string value = UiTr(FormatOptionValue(state, state.rows[static_cast<size_t>(row)]));
    const std::string label = UiTr(state.rows[static_cast<size_t>(row)].label);
    const std::vector<uirecord::TextRun> texts = Shown(batch);
    const uirecord::TextRun* shown = uirecord::FindText(texts, value);
    const uirecord::TextRun* named = uirecord::FindText(texts, label);
    const std::string what = std::string(language.Name()) + " " + std::to_string(static_cast<int>(c.width));
    ASSERT_NE(shown, nullptr) << what << ": " << value;
    ASSERT_NE(named, nullptr) << what << ": " << label;
    const uirecord::TextRun* left = nullptr;
    const uirecord::TextRun* right = nullptr;
    for (const uirecord::TextRun& r : texts) {
      if (r.y != shown->y) continue;
      if (r.text == "<") left = &r;
      if (r.text == ">") right = &r;
    }
    ASSERT_NE(left, nullptr) << what;
    ASSERT_NE(right, nullptr) << what;
    EXPECT_GE(shown->x, Right(batch, *left) + 4.0f) << what;
    EXPECT_LE(Right(batch, *shown), right->x - 4.0f) << what;
    EXPECT_GE(left->x, Right(batch, *named) + 8.0f) << what;
    const float panelRight = (c.width + std::min(c.width - 32.0f, 720.0f)) / 2.0f;
    EXPECT_LE(Right(batch, *right) + 1.0f, panelRight - 16.0f) << what;
  }
}

// Hints under the options and in the menus' button lists, where the
// Spanish has room for them: drawn whole, in English as in Spanish, and
// inside their row.
TEST(TextsInBoxes, MenuHintsAreDrawnWhole) {
  for (const bool english : {false, true}) {
    const Language language(english);
    // The frame limit's hint under the options list.
    {
      SettingsFile file;
      OptionsScreenState state;
      BuildOptionList(state, file);
      for (size_t i = 0; i < state.rows.size(); ++i)
        if (state.rows[i].kind == kOptionMaxFps) state.selected = static_cast<int32_t>(i);
      UiBatch batch = uirecord::FontBatch();
      GlyphFont font;
      DrawOptionsScreen(state, batch, font, 1280, 720);
      bool found = false;
      for (const uirecord::TextRun& r : Shown(batch)) {
        if (r.y != 720 - 96) continue;
        found = true;
        EXPECT_FALSE(EndsCut(r.text)) << language.Name() << ": " << r.text;
      }
      EXPECT_TRUE(found) << language.Name();
    }
    // The new world's minimum difficulty, past "Pacífico": the Spanish hint
    // is wider than the row, so only the English one is asked to be whole.
    {
      NewWorldForm form;
      form.Reset(L"/nonexistent/saves");
      const WorldsLayout layout = LayoutWorldsScreen(18, 1280, 720);
      form.field = 2;
      form.optionsList.SetSelection(2);
      UiInput in;
      in.confirm = true;
      std::wstring folder;
      std::string status;
      form.Update(L"/nonexistent/saves", in, L"", layout, folder, status);
      ASSERT_EQ(form.difficulty, 1) << language.Name();
      UiBatch batch = uirecord::FontBatch();
      form.optionsList.Draw(batch, true);
      const float rowTop = form.optionsList.y + 60.0f * 2;
      for (const uirecord::TextRun& r : Shown(batch)) {
        if (r.y < rowTop || r.y >= rowTop + 50) continue;
        EXPECT_GE(r.x, form.optionsList.x) << r.text;
        EXPECT_LE(Right(batch, r), form.optionsList.x + form.optionsList.width) << r.text;
        if (english) {
          EXPECT_FALSE(EndsCut(r.text)) << r.text;
        }
      }
    }
    // The delete confirmation's buttons on a 1280-wide heroes screen.
    {
      std::vector<CreatureType> races;
      ModelRegistry models;
      models.races = &races;
      HeroScreenContext ctx;
      ctx.models = &models;
      HeroesScreen screen;
      OpenHeroesScreen(screen, ctx);
      UiBatch batch = uirecord::FontBatch();
      const HeroesLayout l = LayoutHeroesScreen(batch, 1280, 720);
      screen.deleteButtons.width = l.listW - 32;
      screen.deleteButtons.UpdateMouse(UiInput{}, l.left + l.listW / 2, l.deleteButtonsTop);
      screen.deleteButtons.Draw(batch, true);
      for (const uirecord::TextRun& r : Shown(batch)) {
        EXPECT_LE(Right(batch, r), screen.deleteButtons.x + screen.deleteButtons.width) << r.text;
        if (english) {
          EXPECT_FALSE(EndsCut(r.text)) << r.text;
        }
      }
    }
  }
}

// The race's box of the hero form holds its texts in both languages, for
// every shipped race and a race of the mods that has every modifier and
// trait, at the narrowest and the widest list: the description and the
// modifiers stand whole inside the box (the outline and the shadows too),
// the description above the modifiers, none of them on the look's label
// below the box. A modifiers line that fits at full size is drawn at full
// size; a longer one (the English of four races, the Spanish of five) is
// drawn smaller, never below 0.6 of it.
TEST(TextsInBoxes, RaceTextsStayInTheRaceBoxAboveTheLook) {
  RaceRegistry registry;
  data::ProblemList problems;
  LoadRaces(registry.races, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/races"), problems);
  ASSERT_TRUE(problems.empty()) << problems.front();
  ASSERT_EQ(registry.races.size(), 10u);
  RaceDef everything;
  everything.id = "lizardfolk";
  for (float& m : everything.modifiers) m = 1.25f;
  for (float& t : everything.traits) t = 1.0f;
  registry.races.push_back(everything);
  std::vector<CreatureType> races;
  for (const RaceDef& r : registry.races) {
    CreatureType t;
    t.id = r.id;
    races.push_back(t);
  }
  constexpr uint32_t kDescription = Rgba(210, 220, 230);
  constexpr uint32_t kModifiers = Rgba(130, 230, 150);
  size_t smaller = 0;
  for (const bool english : {false, true}) {
    const Language language(english);
    for (const float width : {900.0f, 1280.0f}) {
      for (size_t i = 0; i < races.size(); ++i) {
        ModelRegistry models;
        models.races = &races;
        HeroScreenContext ctx;
        ctx.models = &models;
        ctx.races = &registry;
        HeroesScreen screen;
        OpenHeroesScreen(screen, ctx);
        ASSERT_EQ(screen.mode, HeroScreenMode::Create);
        screen.form.raceIndex = static_cast<uint32_t>(i);
        UiBatch batch = uirecord::FontBatch();
        const HeroesLayout l = LayoutHeroesScreen(batch, width, 720);
        DrawHeroesOverFigure(screen, ctx, batch, l, 1, 1);
        const std::string what =
            std::string(language.Name()) + " " + std::to_string(static_cast<int>(width)) + " " + races[i].id;
        const std::vector<uirecord::TextRun> texts = Shown(batch);
        // The labels above and below the box, and the box: the filled
        // rectangle of the list's width between them.
        const auto label = [&](const char* spanish) {
          const std::string shown = Tr(spanish);
          const auto it = std::find_if(texts.begin(), texts.end(),
                                       [&](const uirecord::TextRun& r) { return r.text == shown && r.x == l.left; });
          return it == texts.end() ? -1.0f : it->y;
        };
        const float raceY = label("Raza");
        const float lookY = label("Aspecto");
        ASSERT_GT(raceY, 0.0f) << what;
        ASSERT_GT(lookY, raceY) << what;
        float boxTop = -1, boxBottom = -1;
        for (const uirecord::Quad& q : uirecord::Rects(batch)) {
          if (q.x == l.left && q.w == l.listW && q.y > raceY && q.y < lookY) {
            boxTop = q.y;
            boxBottom = q.y + q.h;
            break;
          }
        }
        ASSERT_GT(boxTop, 0.0f) << what;
        ASSERT_LT(boxBottom, lookY) << what;
        float descriptionBottom = boxTop;
        float modifiersTop = boxBottom;
        std::string modifiers;
        float scale = 0;
        for (const uirecord::TextRun& r : texts) {
          if (r.colour != kDescription && r.colour != kModifiers) continue;
          EXPECT_GT(r.y, boxTop) << what << ": " << r.text;
          EXPECT_LE(Bottom(batch, r), boxBottom - 1) << what << ": " << r.text;
          EXPECT_GE(r.x, l.left + 1) << what << ": " << r.text;
          EXPECT_LE(Right(batch, r) + 1, l.left + l.listW - 1) << what << ": " << r.text;
          if (r.colour == kDescription) {
            descriptionBottom = std::max(descriptionBottom, Bottom(batch, r));
            EXPECT_EQ(r.scale, 1.0f) << what << ": " << r.text;
            continue;
          }
          modifiersTop = std::min(modifiersTop, r.y);
          modifiers += (modifiers.empty() ? "" : " ") + r.text;
          scale = r.scale;
        }
        EXPECT_LE(descriptionBottom, modifiersTop) << what;
        // Whole, in the shown language.
        const BuiltinRace* builtin = FindRace(races[i].id);
        const std::string whole =
            Tr(DescribeRaceModifiers(&registry, races[i].id, builtin != nullptr ? builtin->summary : ""));
        EXPECT_EQ(modifiers, whole) << what;
        const bool fitsOneLine = batch.MeasureText(whole.c_str(), 1.0f) <= l.listW - 28;
        if (fitsOneLine) {
          EXPECT_EQ(scale, 1.0f) << what;
        } else {
          EXPECT_GE(scale, 0.6f - 0.001f) << what;
          EXPECT_LT(scale, 1.0f) << what;
          ++smaller;
        }
      }
    }
  }
  // Both ends of the widths held races drawn smaller and races at full size.
  EXPECT_GT(smaller, 4u);
  EXPECT_LT(smaller, 4 * races.size());
}

}  // namespace
}  // namespace game
