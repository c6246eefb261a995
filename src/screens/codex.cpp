/*
 * Draws the codex panel and handles its scrolling and clicks. The left column has one row per
 * group plus a last one for the achievements, and panel.selected decides which of the two kinds
 * fills the right-hand area. The same rectangle helpers and row counts serve drawing, scrolling
 * and clicking, so all three agree on what is visible. The panel must have its size from
 * PlaceCodex, or an equivalent, before the other functions run, because the visible rows follow
 * from its height.
 */
#include "screens/codex.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/ui/batch.h"
#include "app/ui/palette.h"
#include "app/ui/widgets.h"
#include "screens/panel_painter.h"

namespace game {

namespace {

using namespace palette;

constexpr uint32_t kAchievementDone = 0xC814281Eu;
constexpr float kEntryHeight = 26.0f;
constexpr float kAchievementHeight = 48.0f;

// Rows are 40 high at a pitch of 44, so a click in the gap of 4 selects nothing. Row 2 starts at
// p.y + 140.
Rect CodexColumnRow(const CodexPanel& p, uint32_t i) {
  return {p.x + 18.0f, p.y + 52.0f + 44.0f * static_cast<float>(i), 200.0f, 40.0f};
}

Rect CodexContent(const CodexPanel& p) { return CodexContentRect(p.x, p.y, p.width, p.height); }

Rect CodexWearButton(const Rect& content, uint32_t r) {
  // The offset of 9 centres the 26-high button in the 44-high achievement box. r is the row on
  // screen, not the index in the achievement list.
  return {content.x + content.w - 136.0f, content.y + kAchievementHeight * static_cast<float>(r) + 9.0f, 130.0f, 26.0f};
}

bool OnCodexAchievements(const CodexPanel& p, const std::vector<CodexGroup>& groups) {
  // Also catches a selection left beyond the end when the group list got shorter. Code that
  // indexes groups with panel.selected relies on this test being false first.
  return p.selected >= groups.size();
}

uint32_t RowsThatFit(float height, float rowHeight) {
  const float v = std::trunc(height / rowHeight);
  // At least one row is reported, even for a zero or negative height, and the upper bound is
  // applied before the cast so that the value fits. A height of 508 gives 19 entry rows of 26, or
  // 10 achievement rows of 48.
  return v > 1.0f ? static_cast<uint32_t>(std::min(v, 1.0e6f)) : 1u;
}

void DrawCodexHeader(const CodexPanel& panel, const PanelPainter& p, const std::string& wornTitle) {
  p.Text("Códice del aventurero", kAccent, panel.x + 18.0f, panel.y + 18.0f, 1.2f);
  const std::string title = wornTitle.empty() ? std::string("Sin título") : "Título: " + wornTitle;
  // Right-aligned: the start is the right margin less the measured width, so the text has to be
  // final before it is measured.
  p.Text(title, wornTitle.empty() ? kGrey : kGold, panel.x + panel.width - 18.0f - p.Width(title, 1.0f),
         panel.y + 22.0f);
}

void DrawCodexColumnRow(const CodexPanel& panel, const PanelPainter& p, uint32_t i, std::string_view name,
                        uint32_t done, uint32_t total, float mx, float my) {
  const Rect r = CodexColumnRow(panel, i);
  const bool chosen = panel.selected == i;
  if (chosen) {
    p.Box(r, kActive, kAccent, 2.0f);
  } else {
    p.Box(r, r.Contains(mx, my) ? kBoxUnder : kBox, kBorder, 1.0f);
  }
  p.Text(name, chosen ? kWhite : kGrey, panel.x + 26.0f, r.y + 3.0f);
  char progress[192];
  // The product is formed in 64 bits so that a large count cannot wrap, and a total of 0 shows 0 %
  // instead of dividing by zero. The division rounds down: 2 of 3 gives 66.
  std::snprintf(progress, sizeof(progress), "%u de %u  (%u %%)", done, total,
                total == 0 ? 0u : static_cast<uint32_t>(uint64_t{done} * 100u / total));
  // An empty group has done equal to total as well, so total is tested too, to keep it from
  // showing as complete.
  p.Text(progress, done == total && total != 0 ? kGold : kFaint, panel.x + 26.0f, r.y + 3.0f + 0.95f * p.lh, 0.8f);
}

void DrawCodexColumn(const CodexPanel& panel, const PanelPainter& p, const std::vector<CodexGroup>& groups,
                     const std::vector<CodexAchievementRow>& achievements, float mx, float my) {
  for (uint32_t i = 0; i < groups.size(); ++i)
    DrawCodexColumnRow(panel, p, i, groups[i].name, groups[i].done, static_cast<uint32_t>(groups[i].entries.size()), mx,
                       my);
  const auto unlocked = static_cast<uint32_t>(
      std::count_if(achievements.begin(), achievements.end(), [](const CodexAchievementRow& a) { return a.done; }));
  // The achievements row is numbered groups.size(), the very value OnCodexAchievements treats as
  // the achievements page.
  DrawCodexColumnRow(panel, p, static_cast<uint32_t>(groups.size()), "Logros", unlocked,
                     static_cast<uint32_t>(achievements.size()), mx, my);
}

void DrawCodexEntry(const PanelPainter& p, const CodexEntry& e, float x, float y, float cellWidth) {
  if (e.count == 0) {
    p.Text("???", kFaint, x, y, 0.9f);
    return;
  }
  char suffix[32];
  std::snprintf(suffix, sizeof(suffix), " x%" PRIu64, e.count);
  const float sw = p.Width(suffix, 0.8f);
  // The count is measured first and the name is cut to what remains, so a long name loses its end
  // and never its count. The 12 keeps a gap to the next column.
  const std::string name = p.Fit(e.name, cellWidth - 12.0f - sw, 0.9f);
  p.Text(name, kWhite, x, y, 0.9f);
  p.Text(suffix, kGrey, x + p.Width(name, 0.9f), y + 2.0f, 0.8f);
}

void DrawCodexGroup(const CodexPanel& panel, const PanelPainter& p, const CodexGroup& group) {
  const Rect c = CodexContent(panel);
  const float cell = c.w / 3.0f;
  const uint32_t visible = RowsThatFit(c.h, kEntryHeight);
  for (uint32_t r = 0; r < visible; ++r) {
    for (uint32_t k = 0; k < 3; ++k) {
      // Scroll counts rows, not entries. With scroll 2, the second row on screen and the middle
      // column give (2 + 1) * 3 + 1 = 10. Indices rise along both loops, so the first one past the
      // end finishes the page.
      const size_t i = (size_t{panel.scroll} + r) * 3 + k;
      if (i >= group.entries.size()) return;
      DrawCodexEntry(p, group.entries[i], c.x + static_cast<float>(k) * cell,
                     c.y + kEntryHeight * static_cast<float>(r), cell);
    }
  }
}

void DrawCodexPager(const CodexPanel& panel, const PanelPainter& p, uint32_t rows, uint32_t visible) {
  if (visible >= rows) return;
  char pager[96];
  // Rows are shown counting from 1. Scroll 5 with 19 visible of 30 reads "filas 6-24 de 30"; the
  // min keeps the second number from passing the total.
  std::snprintf(pager, sizeof(pager), "filas %u-%u de %u (rueda)", panel.scroll + 1,
                std::min(panel.scroll + visible, rows), rows);
  p.Text(pager, kGrey, panel.x + panel.width - 18.0f - p.Width(pager, 0.85f),
         panel.y + panel.height - 18.0f - 0.85f * p.lh, 0.85f);
}

void DrawCodexAchievements(const CodexPanel& panel, const PanelPainter& p, const std::vector<CodexAchievementRow>& rows,
                           float mx, float my) {
  const Rect c = CodexContent(panel);
  const uint32_t visible = RowsThatFit(c.h, kAchievementHeight);
  for (uint32_t r = 0; r < visible && size_t{panel.scroll} + r < rows.size(); ++r) {
    const CodexAchievementRow& a = rows[panel.scroll + r];
    const Rect box{c.x, c.y + kAchievementHeight * static_cast<float>(r), c.w, 44.0f};
    p.Box(box, a.done ? kAchievementDone : kBox, a.done ? kGold : kBorder, 1.0f);
    p.Text(a.name, a.done ? kGold : kWhite, c.x + 8.0f, box.y + 3.0f);
    char line[192];
    std::snprintf(line, sizeof(line), "%s  (%" PRIu64 "/%" PRIu64 ")", a.description.c_str(), a.progress, a.target);
    // The text starts 8 in and may take c.w - 160, so it ends 16 before the button. Rows without a
    // button keep the same limit.
    p.Text(p.Fit(line, c.w - 160.0f, 0.85f), kGrey, c.x + 8.0f, box.y + 3.0f + p.lh, 0.85f);
    if (!a.done || a.title.empty()) continue;
    const Rect b = CodexWearButton(c, r);
    const bool hover = b.Contains(mx, my);
    const uint32_t fill = a.worn ? kBox : hover ? kActiveHover : kActive;
    p.Box(b, fill, a.worn ? kGold : kAccent, 1.0f);
    const std::string_view label = a.worn ? "Lo llevas" : "Llevar título";
    p.Text(label, a.worn ? kGold : kWhite, b.x + (b.w - p.Width(label, 0.85f)) / 2.0f,
           b.y + (26.0f - 0.85f * p.lh) / 2.0f, 0.85f);
  }
}

}  // namespace

CodexPanel PlaceCodex(const CodexPanel& panel, float hudWidth, float hudHeight) {
  CodexPanel p = panel;
  // The rest of the panel, the selection and scroll included, is carried over in the copy. A HUD
  // of 1280 x 720 gives 980 x 600 at (150, 60).
  p.width = std::min(hudWidth - 40.0f, 980.0f);
  p.height = std::min(hudHeight - 40.0f, 600.0f);
  p.x = (hudWidth - p.width) / 2.0f;
  p.y = (hudHeight - p.height) / 2.0f;
  return p;
}

Rect CodexContentRect(float x, float y, float width, float height) {
  // For a panel of 980 x 600 this is 730 x 508. It leaves 18 free on the right and 40 below for
  // the pager and the closing hint.
  return {x + 232.0f, y + 52.0f, width - 250.0f, height - 92.0f};
}

uint32_t CodexRowCount(const CodexPanel& panel, const std::vector<CodexGroup>& groups,
                       const std::vector<CodexAchievementRow>& achievements) {
  if (OnCodexAchievements(panel, groups)) return static_cast<uint32_t>(achievements.size());
  // Adding 2 rounds up to whole rows of three: 7 entries need 3 rows, and an empty group has 0.
  return static_cast<uint32_t>((groups[panel.selected].entries.size() + 2) / 3);
}

uint32_t CodexVisibleRows(const CodexPanel& panel, const std::vector<CodexGroup>& groups) {
  return RowsThatFit(CodexContent(panel).h, OnCodexAchievements(panel, groups) ? kAchievementHeight : kEntryHeight);
}

void DrawCodex(const CodexPanel& panel, UiBatch& batch, const std::vector<CodexGroup>& groups,
               const std::vector<CodexAchievementRow>& achievements, const std::string& wornTitle, float mouseX,
               float mouseY) {
  const PanelPainter p{batch, batch.LineHeight()};
  p.Box({panel.x, panel.y, panel.width, panel.height}, kPanel, kBorder, 1.0f);
  DrawCodexHeader(panel, p, wornTitle);
  DrawCodexColumn(panel, p, groups, achievements, mouseX, mouseY);
  if (OnCodexAchievements(panel, groups)) {
    DrawCodexAchievements(panel, p, achievements, mouseX, mouseY);
  } else {
    DrawCodexGroup(panel, p, groups[panel.selected]);
    DrawCodexPager(panel, p, CodexRowCount(panel, groups, achievements), CodexVisibleRows(panel, groups));
  }
  p.Text("J o Esc para cerrar", kFaint, panel.x + 18.0f, panel.y + panel.height - 18.0f - 0.85f * p.lh, 0.85f);
}

void ScrollCodex(CodexPanel& panel, const std::vector<CodexGroup>& groups,
                 const std::vector<CodexAchievementRow>& achievements, int direction) {
  const uint32_t rows = CodexRowCount(panel, groups, achievements);
  const uint32_t visible = CodexVisibleRows(panel, groups);
  // With 30 rows and 19 visible the last scroll position is 11. If everything fits it is 0; the
  // comparison keeps the unsigned subtraction from wrapping.
  const uint32_t last = rows > visible ? rows - visible : 0;
  if (direction > 0 && panel.scroll > 0) --panel.scroll;
  if (direction < 0 && panel.scroll < last) ++panel.scroll;
  // Needed even when no step was taken, since the list may have shrunk or the panel grown since
  // the last notch.
  panel.scroll = std::min(panel.scroll, last);
}

CodexHit CodexClick(CodexPanel& panel, const std::vector<CodexGroup>& groups,
                    const std::vector<CodexAchievementRow>& achievements, float mouseX, float mouseY) {
  CodexHit hit;
  // The bound is inclusive because index groups.size() is the achievements row.
  for (uint32_t i = 0; i <= groups.size(); ++i) {
    if (!CodexColumnRow(panel, i).Contains(mouseX, mouseY)) continue;
    // Clicking the row already chosen keeps the scroll position and reports None.
    if (i != panel.selected) {
      panel.selected = i;
      panel.scroll = 0;
      hit.kind = static_cast<uint8_t>(CodexHitKind::Group);
      hit.index = i;
    }
    return hit;
  }
  if (!OnCodexAchievements(panel, groups)) return hit;
  const Rect c = CodexContent(panel);
  const uint32_t visible = CodexVisibleRows(panel, groups);
  for (uint32_t r = 0; r < visible && size_t{panel.scroll} + r < achievements.size(); ++r) {
    const CodexAchievementRow& a = achievements[panel.scroll + r];
    // A worn title still shows its button, as "Lo llevas", but does not react. The hit merely
    // names the achievement by its index in the full list; setting worn is left to the caller.
    if (!a.done || a.title.empty() || a.worn || !CodexWearButton(c, r).Contains(mouseX, mouseY)) continue;
    hit.kind = static_cast<uint8_t>(CodexHitKind::WearTitle);
    hit.index = panel.scroll + r;
    return hit;
  }
  return hit;
}

}  // namespace game
