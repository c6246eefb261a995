// The bounty board panel on a recording batch: its layout, colours, texts,
// and clicks that land on exactly the rectangles it draws.
#include "screens/bounty_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "screens/batch_quads.h"

namespace game {
namespace {

using test::FindText;
using test::HasQuad;
using test::QuadsOf;
using test::TextsOf;

// Compared for exact equality with the drawn vertices, whereas positions get a small tolerance; a
// changed shade in the panel must be changed here too.
constexpr uint32_t kAccent = 0xFF00FF7Cu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFFA49C96u;
constexpr uint32_t kDim = 0xFF6E6660u;
constexpr uint32_t kGold = 0xFF5AD2FFu;
constexpr uint32_t kBorder = 0xE6988878u;
constexpr uint32_t kBox = 0xAA140F0Cu;
constexpr uint32_t kActive = 0xE61E3A28u;
constexpr uint32_t kActiveHover = 0xF0286040u;
constexpr float kLh = 18.0f;  // the blank font: 16 high, + 2

// Left 100, top 40, 560 wide, 460 high. The expected positions below are sums from these four
// numbers, so moving the panel means redoing the literal ones, such as 118 = 100 + 18.
BoardPanel Panel(uint32_t tab = kBoardHuntTab) { return {100, 40, 560, 460, tab}; }

// Rows differ only in the number in their title, so a title finds one row while the place and
// reward texts repeat. The flag starts at 0; a test sets it to 1 to mark an offer as accepted.
std::vector<ContractRow> Offers(uint32_t n) {
  std::vector<ContractRow> rows;
  for (uint32_t i = 0; i < n; ++i)
    rows.push_back({"Oferta " + std::to_string(i), "Bosque", "8 de plata y 45 de cobre", 0, ""});
  return rows;
}

// The default mouse position of -1, -1 lies outside the panel, so no button is drawn lit unless a
// test passes a position. The blank font makes each glyph 8 units wide, which lets texts be read
// back from the quads.
UiBatch Draw(const BoardPanel& p, const std::vector<ContractRow>& offers, const std::vector<ContractRow>& contracts,
             uint32_t max = 3, float mx = -1, float my = -1,
             const std::string& title = "Tablón de cacerías · peligro 12") {
  UiBatch b;
  test::UseBlankFont(b);
  DrawBountyBoard(p, b, title, offers, contracts, max, mx, my);
  return b;
}

TEST(BountyBoard, PanelTitleTabsAndHeadings) {
  const UiBatch b = Draw(Panel(), Offers(2), {});
  const std::vector<test::Quad> quads = QuadsOf(b);
  EXPECT_TRUE(HasQuad(quads, 100, 40, 560, 460, 0xCD1C1612u));
  const auto texts = TextsOf(b);
  // FindText passes over texts in the shadow colour, so the position and colour checked here are
  // those of the text itself, not of its shadow.
  const test::DrawnText* title = FindText(texts, "Tablón de cacerías · peligro 12");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->colour, kAccent);
  EXPECT_FLOAT_EQ(title->x, 118);
  EXPECT_FLOAT_EQ(title->y, 58);
  // The chosen tab: 104 x 26 at the right, its label white and centred.
  EXPECT_TRUE(HasQuad(quads, 100 + 560 - 18 - 208 - 6, 54, 104, 26, kActive));
  EXPECT_TRUE(HasQuad(quads, 100 + 560 - 18 - 104, 54, 104, 26, kBox));
  const test::DrawnText* hunts = FindText(texts, "Cacerías");
  ASSERT_NE(hunts, nullptr);
  EXPECT_EQ(hunts->colour, kWhite);
  // The scale is worked out again from glyph corners and texels, so it is compared with a
  // tolerance rather than exactly.
  EXPECT_NEAR(hunts->scale, 0.9f, 1e-4);
  EXPECT_FLOAT_EQ(hunts->y, 54 + (26 - 0.9f * kLh) / 2);
  EXPECT_EQ(FindText(texts, "Encargos")->colour, kGrey);
  const test::DrawnText* heading = FindText(texts, "Tus contratos (0 de 3)");
  ASSERT_NE(heading, nullptr);
  // Each offer row takes 62 units, so two of them push the heading down to 40 + 82 + 124 = 246,
  // and the line for an empty list follows at 272.
  EXPECT_FLOAT_EQ(heading->y, 40 + 82 + 62 * 2);
  const test::DrawnText* none = FindText(texts, "Ninguno. Acepta una cacería de arriba");
  ASSERT_NE(none, nullptr);
  EXPECT_FLOAT_EQ(none->y, heading->y + 26);

  // The other tab swaps every wording, and the maximum passed in shows up in the heading as "de
  // 4".
  const auto errands = TextsOf(Draw(Panel(kBoardErrandTab), {}, {}, 4));
  EXPECT_NE(FindText(errands, "Encargos de la aldea"), nullptr);
  EXPECT_NE(FindText(errands, "Tus encargos (0 de 4)"), nullptr);
  EXPECT_NE(FindText(errands, "Ninguno. Acepta un encargo de arriba"), nullptr);
  EXPECT_NE(FindText(errands, "Hoy no hay encargos en este tablón"), nullptr);
}

TEST(BountyBoard, WithNoOffersTheHeadingSitsBelowTheEmptyText) {
  const auto texts = TextsOf(Draw(Panel(), {}, {}));
  const test::DrawnText* empty = FindText(texts, "No hay únicos que cazar por aquí");
  const test::DrawnText* heading = FindText(texts, "Tus contratos (0 de 3)");
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(heading, nullptr);
  EXPECT_FLOAT_EQ(empty->y, 40 + 74);
  EXPECT_GE(heading->y, empty->y + kLh);  // one line below, not over it
  // The empty text counts as one line of 18 in place of the rows: the heading lands at 140, clear
  // of the text that runs from 114 to 132.
  EXPECT_FLOAT_EQ(heading->y, 40 + 82 + kLh);
}

TEST(BountyBoard, OfferRowsTheirLinesAndButtons) {
  std::vector<ContractRow> offers = Offers(2);
  offers[1].flag = 1;
  const float buttonX = 100 + 560 - 128;
  // The mouse is at 537, 130, inside the first button, which spans 532 to 636 across and 125 to
  // 153 down.
  const UiBatch b = Draw(Panel(), offers, {}, 3, buttonX + 5, 40 + 70 + 15 + 5);
  const auto quads = QuadsOf(b);
  const auto texts = TextsOf(b);
  EXPECT_TRUE(HasQuad(quads, 118, 110, 524, 58, kBox));
  // Rows are 58 high at a pitch of 62, which leaves 4 units between them: 110 to 168, then 172 to
  // 230. Buttons sit 15 below the top of their row.
  EXPECT_TRUE(HasQuad(quads, 118, 172, 524, 58, kBox));
  // Row 0 under the mouse: lit button; row 1 already accepted: greyed.
  EXPECT_TRUE(HasQuad(quads, buttonX, 125, 104, 28, kActiveHover));
  EXPECT_TRUE(HasQuad(quads, buttonX, 187, 104, 28, kBox));
  const test::DrawnText* title = FindText(texts, "Oferta 0");
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->x, 126);
  EXPECT_FLOAT_EQ(title->y, 114);
  EXPECT_EQ(FindText(texts, "Oferta 1")->colour, kGrey);
  const test::DrawnText* reward = FindText(texts, "8 de plata y 45 de cobre");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->colour, kGold);
  EXPECT_FLOAT_EQ(reward->y, 114 + 1.9f * kLh);
  const test::DrawnText* taken = FindText(texts, "Aceptada");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->colour, kDim);
  EXPECT_EQ(FindText(texts, "Aceptar")->colour, kWhite);
  // A full list greys every "Aceptar".
  const auto full = TextsOf(Draw(Panel(), Offers(1), {{"C", "", "", 0, ""}}, 1));
  // One contract against a maximum of 1 fills the list, so the label dims although the offer
  // itself has not been accepted.
  EXPECT_EQ(FindText(full, "Aceptar")->colour, kDim);
}

TEST(BountyBoard, ContractRowsDoneOrRunning) {
  // The three rows cover the three button labels: flag 0 gives "Abandonar", flag 1 shows the row's
  // own label, and flag 1 with an empty label falls back to "Cobrar".
  const std::vector<ContractRow> contracts = {{"Lobo (nivel 12)", "Bosque", "845", 0, ""},
                                              {"Trae 8 Madera (8/8)", "Listo", "1 de plata", 1, "Entregar"},
                                              {"Oso (nivel 3)", "", "9 de cobre", 1, ""}};
  const UiBatch b = Draw(Panel(), Offers(1), contracts);
  const auto quads = QuadsOf(b);
  const auto texts = TextsOf(b);
  const float hy = 40 + 82 + 62;
  EXPECT_TRUE(HasQuad(quads, 118, hy + 22, 524, 44, kBox));
  // Contract rows start 22 below the heading and repeat every 48: 206, then 254. A finished one
  // gets a background of its own.
  EXPECT_TRUE(HasQuad(quads, 118, hy + 22 + 48, 524, 44, 0xC8142C1Eu));
  EXPECT_NE(FindText(texts, "Abandonar"), nullptr);
  EXPECT_NE(FindText(texts, "Entregar"), nullptr);
  EXPECT_NE(FindText(texts, "Cobrar"), nullptr);
  const test::DrawnText* done = FindText(texts, "¡Cumplido! 1 de plata");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->colour, kAccent);
  EXPECT_EQ(FindText(texts, "Bosque")->colour, kGrey);
  // The collect buttons' frames are gold.
  EXPECT_FALSE(test::WithColour(quads, kGold).empty());
  // A long title ends in two dots within the text column.
  const auto longTexts = TextsOf(Draw(Panel(), {{std::string(80, 'M'), "", "", 0, ""}}, {}));
  // At 8 units a glyph, 47 letters and two dots take 392; a fiftieth glyph would need 400.
  EXPECT_NE(FindText(longTexts, std::string(47, 'M') + ".."), nullptr);  // 49 glyphs fit in 398
}

TEST(BountyBoard, ClicksLandOnTheDrawnButtonsOnly) {
  std::vector<ContractRow> offers = Offers(3);
  offers[2].flag = 1;
  const std::vector<ContractRow> contracts = {{"A", "", "", 0, ""}, {"B", "", "", 1, ""}};
  BoardPanel p = Panel();
  const UiBatch b = Draw(p, offers, contracts);
  // Every drawn 104 x 28 button, hit at its corners and just outside.
  std::vector<ContractAction> hits;
  for (const test::Quad& q : QuadsOf(b)) {
    // The height of 28 leaves out the tabs, which are 104 x 26, and the two fill colours leave out
    // other quads of a button's size, so each button counts once.
    if (q.w != 104 || q.h != 28 || (q.colour != kActive && q.colour != kBox)) continue;
    const ContractAction inside = BountyBoardHitTest(p, kLh, offers, contracts, 3, q.x, q.y);
    EXPECT_EQ(BountyBoardHitTest(p, kLh, offers, contracts, 3, q.x + q.w - 0.01f, q.y + q.h - 0.01f).kind, inside.kind);
    // The right edge belongs to the outside: x + w misses while x + w - 0.01 still hits, and the
    // top edge itself hits.
    EXPECT_EQ(BountyBoardHitTest(p, kLh, offers, contracts, 3, q.x + q.w, q.y).kind, 0);
    EXPECT_EQ(BountyBoardHitTest(p, kLh, offers, contracts, 3, q.x, q.y - 0.01f).kind, 0);
    hits.push_back(inside);
  }
  // Three offers and two contracts, in drawing order. Kind 1 accepts an offer, 2 collects a
  // finished contract, 3 abandons a running one and 0 means nothing was hit; the index counts
  // within the row's own list.
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[0].kind, 1);
  EXPECT_EQ(hits[0].index, 0u);
  EXPECT_EQ(hits[1].index, 1u);
  EXPECT_EQ(hits[2].kind, 0);  // accepted already
  EXPECT_EQ(hits[3].kind, 3);
  EXPECT_EQ(hits[4].kind, 2);
  EXPECT_EQ(hits[4].index, 1u);
  // Full list: no accepting at all.
  EXPECT_EQ(BountyBoardHitTest(p, kLh, offers, contracts, 2, 100 + 560 - 128 + 1, 40 + 70 + 15 + 1).kind, 0);
  // A tab switches and asks for nothing.
  const ContractAction tab = BountyBoardHitTest(p, kLh, offers, contracts, 3, 100 + 560 - 18 - 50, 60);
  // The hit test changes the tab in the panel passed to it, so p shows the errands from here on;
  // the last check starts from a new panel.
  EXPECT_EQ(tab.kind, 0);
  EXPECT_EQ(p.tab, kBoardErrandTab);
  // With no offers the contract rows follow the heading a line lower.
  BoardPanel q = Panel();
  const UiBatch empty = Draw(q, {}, contracts);
  for (const test::Quad& r : QuadsOf(empty)) {
    if (r.w != 104 || r.h != 28) continue;
    // Without offers every button of this size belongs to a contract, and both the running and the
    // finished one must answer, which fails if drawing and hit testing place the rows differently.
    EXPECT_NE(BountyBoardHitTest(q, kLh, {}, contracts, 3, r.x + 1, r.y + 1).kind, 0);
  }
}

}  // namespace
}  // namespace game
