/*
 * Draws the bounty board and resolves clicks on it. Both paths build a BoardLayout from the
 * panel's position, its width and the line height, so a button is hit exactly where it was drawn,
 * provided both get the same rows and the same line height. Drawing changes nothing in the panel,
 * while the hit test may switch its tab and otherwise just reports which row was meant, leaving
 * the contract change to the caller.
 */
#include "screens/bounty_board.h"

#include <cstdio>
#include <string_view>

#include "app/ui/batch.h"
#include "app/ui/palette.h"
#include "app/ui/widgets.h"
#include "screens/crafting_panel.h"
#include "screens/panel_painter.h"

namespace game {

namespace {

using namespace palette;

constexpr uint32_t kContractDone = 0xC8142C1Eu;
constexpr float kBoardSmall = 0.85f;
constexpr float kBoardTabScale = 0.9f;

// The geometry the drawing and the clicks share.
struct BoardLayout {
  float px, py, pw, lh;
  Rect Tab(uint32_t t) const {
    // Both tabs are 104 wide with a gap of 6, and the errand tab sits at the right margin. With pw
    // 600 the hunt tab covers 368 to 472 and the errand tab 478 to 582, measured from px.
    const float x = t == kBoardErrandTab ? px + pw - 18.0f - 104.0f : px + pw - 18.0f - 208.0f - 6.0f;
    return {x, py + 14.0f, 104.0f, 26.0f};
  }
  float OfferY(uint32_t i) const { return py + 70.0f + 62.0f * static_cast<float>(i); }
  Rect OfferRow(uint32_t i) const { return {px + 18.0f, OfferY(i), pw - 36.0f, 58.0f}; }
  Rect OfferButton(uint32_t i) const { return {px + pw - 128.0f, OfferY(i) + 15.0f, 104.0f, 28.0f}; }
  // The contracts' heading. With no offers the heading goes one line below
  // the empty-list text instead of over it.
  float HeadingY(size_t offers) const {
    // With two offers the heading is at py + 206, which is 16 below the last offer row, whose
    // bottom edge is at py + 190. The first contract row then starts at py + 228.
    return offers == 0 ? py + 82.0f + lh : py + 82.0f + 62.0f * static_cast<float>(offers);
  }
  float ContractY(size_t offers, uint32_t j) const { return HeadingY(offers) + 22.0f + 48.0f * static_cast<float>(j); }
  Rect ContractRowRect(size_t offers, uint32_t j) const {
    return {px + 18.0f, ContractY(offers, j), pw - 36.0f, 44.0f};
  }
  Rect ContractButton(size_t offers, uint32_t j) const {
    return {px + pw - 128.0f, ContractY(offers, j) + 8.0f, 104.0f, 28.0f};
  }
  // Text starts at px + 26, so this width ends it 8 before the buttons, whose left edge is at px +
  // pw - 128.
  float TextWidth() const { return pw - 36.0f - 104.0f - 22.0f; }
};

BoardLayout BoardLayoutOf(const BoardPanel& p, const UiBatch& batch) { return {p.x, p.y, p.width, batch.LineHeight()}; }

void DrawBoardTabs(const BoardPanel& panel, const BoardLayout& l, const PanelPainter& p, float mx, float my) {
  constexpr const char* kLabels[2] = {"Cacerías", "Encargos"};
  for (uint32_t t = 0; t < 2; ++t) {
    const Rect r = l.Tab(t);
    // Compares two conditions rather than two numbers, so a tab value other than 0 or 1 still
    // highlights the hunt tab, in line with the rest of the panel.
    const bool chosen = (panel.tab == kBoardErrandTab) == (t == kBoardErrandTab);
    if (chosen) {
      p.batch.PushQuad(kActive, r.x, r.y, r.w, r.h, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
      p.batch.DrawFrame(kAccent, r.x, r.y, r.w, r.h, 2.0f);
    } else {
      p.Box(r, r.Contains(mx, my) ? kBoxUnder : kBox, kBorder, 1.0f);
    }
    p.Centred(kLabels[t], chosen ? kWhite : kGrey, r, kBoardTabScale);
  }
}

void DrawBoardOffer(const BoardLayout& l, const PanelPainter& p, const ContractRow& row, uint32_t i, bool full,
                    float mx, float my) {
  const Rect box = l.OfferRow(i);
  // A panel no wider than the two 18 margins would give a box of zero or negative width, so the
  // box is left out.
  if (box.w > 0.0f) p.Box(box, kBox, kBorder, 1.0f);
  const float x = l.px + 26.0f, tw = l.TextWidth();
  p.Text(p.Fit(row.title, tw), row.flag != 0 ? kGrey : kWhite, x, box.y + 4.0f);
  p.Text(p.Fit(row.detail, tw, kBoardSmall), kGrey, x, box.y + 4.0f + l.lh, kBoardSmall);
  p.Text(p.Fit(row.reward, tw, kBoardSmall), kGold, x, box.y + 4.0f + 1.9f * l.lh, kBoardSmall);
  const Rect button = l.OfferButton(i);
  // These are the same two conditions under which BountyBoardHitTest ignores the button. An offer
  // that is blocked just by a full contract list keeps the label "Aceptar", but dimmed.
  if (row.flag != 0 || full) {
    p.Box(button, kBox, kBorder, 1.0f);
    p.Centred(row.flag != 0 ? "Aceptada" : "Aceptar", kDim, button, 1.0f);
    return;
  }
  const bool hover = button.Contains(mx, my);
  p.Box(button, hover ? kActiveHover : kActive, kAccent, hover ? 2.0f : 1.0f);
  p.Centred("Aceptar", kWhite, button, 1.0f);
}

void DrawBoardContract(const BoardLayout& l, const PanelPainter& p, const ContractRow& row, size_t offers, uint32_t j,
                       float mx, float my) {
  const Rect box = l.ContractRowRect(offers, j);
  const bool done = row.flag != 0;
  p.Box(box, done ? kContractDone : kBox, done ? kAccent : kBorder, 1.0f);
  const float x = l.px + 26.0f, tw = l.TextWidth();
  p.Text(p.Fit(row.title, tw), kWhite, x, box.y + 4.0f);
  // The reward replaces the detail line once the contract is done, so a running contract does not
  // show its reward here.
  if (done) {
    p.Text(p.Fit("¡Cumplido! " + row.reward, tw, kBoardSmall), kAccent, x, box.y + 4.0f + l.lh, kBoardSmall);
  } else {
    p.Text(p.Fit(row.detail, tw, kBoardSmall), kGrey, x, box.y + 4.0f + l.lh, kBoardSmall);
  }
  const Rect button = l.ContractButton(offers, j);
  const bool hover = button.Contains(mx, my);
  p.Box(button, hover ? kActiveHover : kActive, done ? kGold : kAccent, hover ? 2.0f : 1.0f);
  // The row's own label applies to a finished contract alone; a running one shows "Abandonar" even
  // if action is set. The view points into the row, which outlives the drawing call.
  const std::string_view label = !done ? "Abandonar" : row.action.empty() ? "Cobrar" : std::string_view(row.action);
  p.Centred(label, kWhite, button, 1.0f);
}

}  // namespace

void DrawBountyBoard(const BoardPanel& panel, UiBatch& batch, const std::string& title,
                     const std::vector<ContractRow>& offers, const std::vector<ContractRow>& contracts,
                     uint32_t maxContracts, float mouseX, float mouseY) {
  const BoardLayout l = BoardLayoutOf(panel, batch);
  const PanelPainter p{batch, l.lh};
  const bool errands = panel.tab == kBoardErrandTab;
  p.Box({panel.x, panel.y, panel.width, panel.height}, kPanel, kBorder, 1.0f);
  // The title starts 18 in and may take pw - 268, so it ends 18 before the hunt tab, which begins
  // at pw - 232.
  p.Text(p.Fit(title, l.pw - 268.0f), kAccent, l.px + 18.0f, l.py + 18.0f);
  DrawBoardTabs(panel, l, p, mouseX, mouseY);
  p.Text(errands ? "Encargos de la aldea" : "Cacerías", kWhite, l.px + 18.0f, l.py + 48.0f);
  if (offers.empty())
    p.Text(errands ? "Hoy no hay encargos en este tablón" : "No hay únicos que cazar por aquí", kGrey, l.px + 18.0f,
           l.py + 74.0f);
  const bool full = contracts.size() >= maxContracts;
  for (uint32_t i = 0; i < offers.size(); ++i) DrawBoardOffer(l, p, offers[i], i, full, mouseX, mouseY);
  char heading[64];
  // Both formats take the same two unsigned values in the same order; a changed translation has to
  // keep that.
  std::snprintf(heading, sizeof(heading), errands ? "Tus encargos (%u de %u)" : "Tus contratos (%u de %u)",
                static_cast<uint32_t>(contracts.size()), maxContracts);
  const float hy = l.HeadingY(offers.size());
  p.Text(heading, kWhite, l.px + 18.0f, hy);
  if (contracts.empty())
    p.Text(errands ? "Ninguno. Acepta un encargo de arriba" : "Ninguno. Acepta una cacería de arriba", kGrey,
           l.px + 18.0f, hy + 26.0f);
  for (uint32_t j = 0; j < contracts.size(); ++j)
    DrawBoardContract(l, p, contracts[j], offers.size(), j, mouseX, mouseY);
}

ContractAction BountyBoardHitTest(BoardPanel& panel, float lineHeight, const std::vector<ContractRow>& offers,
                                  const std::vector<ContractRow>& contracts, uint32_t maxContracts, float mouseX,
                                  float mouseY) {
  // The line height matters to clicks when there are no offers: HeadingY then depends on it, and
  // every contract button moves along with the heading.
  const BoardLayout l{panel.x, panel.y, panel.width, lineHeight};
  ContractAction action;
  for (uint32_t t = 0; t < 2; ++t) {
    if (!l.Tab(t).Contains(mouseX, mouseY)) continue;
    // The returned action stays at kind None, so the caller can notice the switch only through
    // panel.tab. Choosing the tab that is already open takes the same path.
    panel.tab = t;
    return action;
  }
  const bool room = contracts.size() < maxContracts;
  for (uint32_t i = 0; i < offers.size(); ++i) {
    // A disabled button is skipped rather than ending the search, so the click goes on to the
    // contracts and normally ends as None.
    if (offers[i].flag != 0 || !room || !l.OfferButton(i).Contains(mouseX, mouseY)) continue;
    action.kind = static_cast<uint8_t>(ContractActionKind::Accept);
    action.index = i;
    return action;
  }
  for (uint32_t j = 0; j < contracts.size(); ++j) {
    // The number of offers is part of the position, since the contracts sit below the offer list.
    // Passing a different offer list than the one drawn would shift these buttons by 62 per row.
    if (!l.ContractButton(offers.size(), j).Contains(mouseX, mouseY)) continue;
    action.kind =
        static_cast<uint8_t>(contracts[j].flag != 0 ? ContractActionKind::Collect : ContractActionKind::Abandon);
    action.index = j;
    return action;
  }
  return action;
}

}  // namespace game
