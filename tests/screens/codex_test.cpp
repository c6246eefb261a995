// The adventurer's codex on a recording batch: the left column, a group's
// grid, the achievements with their title buttons, scrolling and clicks.
#include "screens/codex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/palette.h"
#include "screens/batch_quads.h"
#include "screens/guide_panel.h"

namespace game {
namespace {

using test::FindText;
using test::HasQuad;
using test::QuadsOf;
using test::TextsOf;

// Checks the codex and the guide panel by drawing them into a UiBatch and reading back the
// recorded quads and text runs. Groups and Rows build the input, Codex places the panel on a 1280
// x 800 screen, and Draw renders it with the blank font. Clicks and scrolling go straight to
// CodexClick and ScrollCodex, which change the panel's selected and scroll fields, so the order of
// the calls within a test matters. The expected positions are written as sums of panel origin,
// margin and row pitch.
constexpr float kCodexLh = 18.0f;  // the blank font: 16 high, + 2

std::vector<CodexGroup> Groups(uint32_t entries = 5) {
  std::vector<CodexGroup> groups;
  for (const char* name : {"Bestiario", "Minerales", "Herbario", "Peces", "Biomas", "Forja"}) {
    CodexGroup g;
    g.name = name;
    for (uint32_t i = 0; i < entries; ++i)
      g.entries.push_back({"e" + std::to_string(i), "Cosa " + std::to_string(i), 0});
    groups.push_back(std::move(g));
  }
  return groups;
}

// The empty third field means no title, so these rows get no button. Progress is the row's index
// out of 10, and both closing flags are off.
std::vector<CodexAchievementRow> Rows(uint32_t n) {
  std::vector<CodexAchievementRow> rows;
  for (uint32_t i = 0; i < n; ++i) rows.push_back({"Logro " + std::to_string(i), "Haz algo", "", i, 10, 0, 0});
  return rows;
}

// A 980 x 600 codex: its list area is 730 x 508 at (382, 152).
CodexPanel Codex() { return PlaceCodex({}, 1280, 800); }

// The default mouse position of -1, -1 lies outside the panel, so no button is drawn as hovered
// unless a test passes a position.
UiBatch Draw(const CodexPanel& p, const std::vector<CodexGroup>& groups, const std::vector<CodexAchievementRow>& rows,
             const std::string& worn = "", float mx = -1, float my = -1) {
  UiBatch b;
  test::UseBlankFont(b);
  DrawCodex(p, b, groups, rows, worn, mx, my);
  return b;
}

TEST(Codex, PlacementAndTheListArea) {
  const CodexPanel p = Codex();
  // Centred: (1280 - 980) / 2 = 150 across and (800 - 600) / 2 = 100 down.
  EXPECT_FLOAT_EQ(p.x, 150);
  EXPECT_FLOAT_EQ(p.y, 100);
  EXPECT_FLOAT_EQ(p.width, 980);
  EXPECT_FLOAT_EQ(p.height, 600);
  const Rect c = CodexContentRect(p.x, p.y, p.width, p.height);
  EXPECT_FLOAT_EQ(c.x, 382);
  EXPECT_FLOAT_EQ(c.y, 152);
  EXPECT_FLOAT_EQ(c.w, 730);
  EXPECT_FLOAT_EQ(c.h, 508);
  // A screen too small for 980 x 600 leaves 40 in each direction: 600 - 40 = 560 and 400 - 40 =
  // 360.
  const CodexPanel small = PlaceCodex({}, 600, 400);
  EXPECT_FLOAT_EQ(small.width, 560);
  EXPECT_FLOAT_EQ(small.height, 360);
}

TEST(Codex, TheLeftColumnEndsWithTheAchievements) {
  std::vector<CodexGroup> groups = Groups(4);
  // The count makes the entry known in the grid, while done feeds the tally in the left column.
  // The two are set separately here.
  groups[0].entries[1].count = 3;
  groups[0].done = 1;
  groups[1].done = 4;
  std::vector<CodexAchievementRow> rows = Rows(3);
  rows[0].done = 1;
  const UiBatch b = Draw(Codex(), groups, rows, "");
  const auto texts = TextsOf(b);
  const test::DrawnText* logros = FindText(texts, "Logros");
  ASSERT_NE(logros, nullptr);
  // Six group rows of 44 come first, so the achievements row starts at 100 + 52 + 264 = 416, with
  // its text 3 lower.
  EXPECT_FLOAT_EQ(logros->y, 100 + 52 + 44 * 6 + 3);
  EXPECT_NE(FindText(texts, "1 de 3  (33 %)"), nullptr);
  EXPECT_EQ(FindText(texts, "4 de 4  (100 %)")->colour, palette::kGold);
  EXPECT_EQ(FindText(texts, "1 de 4  (25 %)")->colour, palette::kFaint);
  EXPECT_EQ(FindText(texts, "Sin título")->colour, palette::kGrey);
  EXPECT_NE(FindText(texts, "Códice del aventurero"), nullptr);
  EXPECT_NE(FindText(texts, "J o Esc para cerrar"), nullptr);
  // The first group's grid: the met entry with its count, the others ???.
  EXPECT_NE(FindText(texts, "Cosa 1"), nullptr);
  const test::DrawnText* count = FindText(texts, "x3");  // " x3": the space draws no glyph
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->colour, palette::kGrey);
  EXPECT_NEAR(count->scale, 0.8f, 1e-4);
  EXPECT_FLOAT_EQ(count->y, 152 + 2);
  int unknown = 0;
  // The colour test keeps a shadow copy of the same text from being counted twice. Four entries
  // less the one met leave three.
  for (const test::DrawnText& t : texts) unknown += t.text == "???" && t.colour == palette::kFaint;
  EXPECT_EQ(unknown, 3);
  // An empty group reads 0 of 0 at 0 %.
  std::vector<CodexGroup> none = Groups(0);
  // The percentage must not divide by the group's zero total.
  EXPECT_NE(FindText(TextsOf(Draw(Codex(), none, {})), "0 de 0  (0 %)"), nullptr);
  EXPECT_EQ(FindText(TextsOf(Draw(Codex(), groups, rows, "Cazadora")), "Título: Cazadora")->colour, palette::kGold);
}

TEST(Codex, FourteenRowsOfEntriesScrollToRowFourOfTen) {
  std::vector<CodexGroup> groups = Groups(40);  // 14 rows of three
  CodexPanel p = Codex();
  // The list area is the panel height less 92, so 352 leaves 260, which is ten rows of 26.
  p.height = 10 * 26 + 92;  // room for ten rows
  const std::vector<CodexAchievementRow> rows = Rows(2);
  EXPECT_EQ(CodexRowCount(p, groups, rows), 14u);
  EXPECT_EQ(CodexVisibleRows(p, groups), 10u);
  EXPECT_NE(FindText(TextsOf(Draw(p, groups, rows)), "filas 1-10 de 14 (rueda)"), nullptr);
  // Nine notches down would pass the end; the scroll stops at 14 - 10 = 4, the last full page.
  for (int i = 0; i < 9; ++i) ScrollCodex(p, groups, rows, -1);
  EXPECT_EQ(p.scroll, 4u);
  EXPECT_NE(FindText(TextsOf(Draw(p, groups, rows)), "filas 5-14 de 14 (rueda)"), nullptr);
  for (int i = 0; i < 9; ++i) ScrollCodex(p, groups, rows, 1);
  EXPECT_EQ(p.scroll, 0u);
  // Choosing another group goes back to the top; the chosen one changes nothing.
  p.scroll = 3;
  // y = 157 falls in the first 44-high row (152 to 196), the group already selected. The next
  // click, at 201, falls in the second.
  const CodexHit same = CodexClick(p, groups, rows, 150 + 30, 100 + 52 + 5);
  EXPECT_EQ(same.kind, 0);
  EXPECT_EQ(p.scroll, 3u);
  const CodexHit other = CodexClick(p, groups, rows, 150 + 30, 100 + 52 + 44 + 5);
  EXPECT_EQ(other.kind, static_cast<uint8_t>(CodexHitKind::Group));
  EXPECT_EQ(p.selected, 1u);
  EXPECT_EQ(p.scroll, 0u);
  // All rows fit: no pager and no scrolling.
  std::vector<CodexGroup> few = Groups(6);
  // Six entries make two rows of three, far fewer than the 508-high area holds.
  CodexPanel q = Codex();
  ScrollCodex(q, few, rows, -1);
  EXPECT_EQ(q.scroll, 0u);
  for (const test::DrawnText& t : TextsOf(Draw(q, few, rows))) EXPECT_EQ(t.text.find("filas"), std::string::npos);
}

TEST(Codex, AchievementRowsAndWearingATitle) {
  const std::vector<CodexGroup> groups = Groups(1);
  std::vector<CodexAchievementRow> rows = Rows(12);
  rows[0] = {"Cazador", "Vence a 5", "Cazadora", 5, 5, 1, 0};
  rows[1] = {"Otro", "Vence a 9", "Cazadora", 9, 9, 1, 0};
  rows[2] = {"Sin título", "Haz algo", "", 3, 3, 1, 0};
  rows[3] = {"Puesto", "Lleva algo", "Viajera", 1, 1, 1, 1};
  rows[4] = {"A medias", "Haz más", "Lejana", 1, 4, 0, 0};
  CodexPanel p = Codex();
  // One past the last group index selects the achievements.
  p.selected = 6;
  // The mouse is 2 inside the top left corner of the first row's button, which starts at (976,
  // 161).
  const UiBatch b = Draw(p, groups, rows, "Viajera", 382 + 730 - 136 + 2, 152 + 9 + 2);
  const auto quads = QuadsOf(b);
  const auto texts = TextsOf(b);
  EXPECT_TRUE(HasQuad(quads, 382, 152, 730, 44, 0xC814281Eu));
  EXPECT_EQ(FindText(texts, "Cazador")->colour, palette::kGold);
  EXPECT_NE(FindText(texts, "Vence a 5  (5/5)"), nullptr);
  EXPECT_TRUE(HasQuad(quads, 382 + 730 - 136, 152 + 9, 130, 26, 0xF0286040u));  // under the mouse
  EXPECT_TRUE(HasQuad(quads, 382 + 730 - 136, 152 + 48 + 9, 130, 26, 0xE61E3A28u));
  int wear = 0, worn = 0;
  for (const test::DrawnText& t : texts) {
    // The label is drawn with a shadow of the same text, so the shadow's colour is left out of the
    // count.
    wear += t.text == "Llevar título" && t.colour != kTextShadowColour;
    worn += t.text == "Lo llevas" && t.colour == palette::kGold;
  }
  EXPECT_EQ(wear, 2);  // no button without a title or before it is done
  EXPECT_EQ(worn, 1);
  EXPECT_EQ(CodexVisibleRows(p, groups), 10u);  // 508 / 48
  // The buttons, as drawn, wear their own row; the worn one and empty
  // places do nothing.
  EXPECT_EQ(CodexClick(p, groups, rows, 382 + 730 - 136, 152 + 48 + 9).index, 1u);
  EXPECT_EQ(CodexClick(p, groups, rows, 382 + 730 - 136, 152 + 48 + 9).kind,
            static_cast<uint8_t>(CodexHitKind::WearTitle));
  // x = 1106 is 976 + 130, the button's right edge, which is already outside it.
  EXPECT_EQ(CodexClick(p, groups, rows, 382 + 730 - 6, 152 + 9).kind, 0);
  // CodexClick is not given the worn title, so row 3 is refused on what the row itself holds.
  EXPECT_EQ(CodexClick(p, groups, rows, 382 + 730 - 136, 152 + 3 * 48 + 9).kind, 0);
  EXPECT_EQ(CodexClick(p, groups, rows, 382 + 730 - 136, 152 + 2 * 48 + 9).kind, 0);
  // Scrolled by two, visible row 0 is achievement 2.
  ScrollCodex(p, groups, rows, -1);
  ScrollCodex(p, groups, rows, -1);
  ScrollCodex(p, groups, rows, -1);
  EXPECT_EQ(p.scroll, 2u);  // 12 rows, 10 visible
  // Unscrolled, this point is row 0's button. Now it belongs to achievement 2, which has no title,
  // so a click that ignored the scroll would fail here.
  EXPECT_EQ(CodexClick(p, groups, rows, 382 + 730 - 136, 152 + 9).kind, 0);
}

TEST(GuidePanel, BoxTitleLinesAndHints) {
  UiBatch b;
  test::UseBlankFont(b);
  const std::vector<GuideLine> lines = {{"- Tala un árbol (2/4)", "Con un hacha"}, {"- Come algo", ""}};
  DrawGuidePanel(b, 1280, kGuidePanelTop, "Primeros pasos (1 de 20)  [U] ocultar", lines, true);
  const auto quads = QuadsOf(b);
  // Each step takes 1.85 line heights, with or without a hint; the title takes 0.9 and the padding
  // 14. Two steps give 66.6 + 16.2 + 14 = 96.8.
  const float height = 2 * 1.85f * kCodexLh + 0.9f * kCodexLh + 14;
  // The box is 330 wide and ends 12 short of the screen's right edge: 1280 - 12 - 330 = 938.
  EXPECT_TRUE(HasQuad(quads, 938, 290, 330, height, 0xaa140f0cu));
  EXPECT_FALSE(test::WithColour(quads, 0xff00ff7cu).empty());
  const auto texts = TextsOf(b);
  const test::DrawnText* title = FindText(texts, "Primeros pasos (1 de 20)  [U] ocultar");
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->y, 295);
  const test::DrawnText* first = FindText(texts, "- Tala un árbol (2/4)");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->x, 946);
  EXPECT_FLOAT_EQ(first->y, 298 + 0.9f * kCodexLh);
  const test::DrawnText* hint = FindText(texts, "Con un hacha");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->colour, 0xffafa096u);
  EXPECT_FLOAT_EQ(hint->x, 958);  // indented under its step
  EXPECT_FLOAT_EQ(hint->y, first->y + 0.9f * kCodexLh);
  EXPECT_FLOAT_EQ(FindText(texts, "- Come algo")->y, first->y + 1.85f * kCodexLh);
  UiBatch quiet;
  test::UseBlankFont(quiet);
  // With no steps and the last flag off, not even the title or the box reaches the batch.
  DrawGuidePanel(quiet, 1280, kGuidePanelTop, "x", {}, false);
  EXPECT_TRUE(quiet.vertices.empty());
}

}  // namespace
}  // namespace game
