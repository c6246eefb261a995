/*
 * Lays out and paints a race's skill tree, tells which box a point lands on, and raises or lowers
 * single ranks. DrawSkillTree and SkillPanelHit use the same geometry helpers, so a changed margin
 * or row height moves the picture and the click areas together. Drawing works on a padded copy of
 * the allocation, while RaiseSkillRank and LowerSkillRank edit the caller's allocation once the
 * tree has agreed. The rules on what may be raised or kept sit in SkillTree; its answers are
 * turned into colours and text here.
 */
#include "screens/skill_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr uint32_t kSkillGreen = Rgba(124, 255, 0);
constexpr uint32_t kSkillGrey = Rgba(150, 156, 164);
constexpr uint32_t kSkillGold = Rgba(255, 210, 90);
constexpr uint32_t kSkillWarn = Rgba(255, 112, 100);
constexpr uint32_t kSkillDim = Rgba(96, 102, 110);
constexpr uint32_t kSkillWhite = Rgba(255, 255, 255);
constexpr uint32_t kSkillEdge = Rgba(120, 136, 152, 230);
constexpr float kSkillNodeHeight = 50.0f;
// Index into both node.effects and kSkillEffectTable, so it has to follow any reordering of the
// effects.
constexpr uint32_t kSkillFallResist = 12;

// 36 is the 18-pixel margin on both sides and 28 the two 14-pixel gaps. A panel 1100 wide gives
// columns of about 345.3, and the third one ends at 1082, 18 short of the edge.
float SkillColumnWidth(const SkillPanelBox& p) { return (p.w - 36.0f - 28.0f) / 3.0f; }
float SkillColumnX(const SkillPanelBox& p, uint32_t b) {
  return p.x + 18.0f + static_cast<float>(b) * (SkillColumnWidth(p) + 14.0f);
}
// Rows repeat every 54 pixels, which leaves 4 between boxes of kSkillNodeHeight.
float SkillNodeTop(const SkillPanelBox& p, uint32_t i) { return p.y + 106.0f + 54.0f * static_cast<float>(i); }
// Boxes that would reach below the hint line are neither drawn nor clicked.
bool SkillNodeFits(const SkillPanelBox& p, uint32_t i) {
  // A panel 560 high has its limit at 502: row 6 ends at 106 + 324 + 50 = 480 and fits, row 7
  // would end at 534 and does not, so a column shows seven nodes.
  return SkillNodeTop(p, i) + kSkillNodeHeight <= p.y + p.h - 58.0f;
}

// An allocation may be shorter than the tree; a node past its end counts as rank 0.
uint32_t SkillRankOf(const SkillAllocation& ranks, uint32_t node) { return node < ranks.size() ? ranks[node] : 0; }

std::string SkillPercent(float v) {
  // The tolerance absorbs float noise: 0.05f becomes 5.0000001 and is shown without decimals,
  // while 0.125 becomes 12.5 and keeps one.
  const double n = 100.0 * static_cast<double>(v);
  return ShownDecimal(n, std::fabs(n - std::round(n)) <= 0.01 ? 0 : 1);
}

// Text beyond 255 bytes is cut by snprintf. The values go through C varargs, so strings must be
// passed as c_str().
std::string SkillFormat(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof(text), format, values...);
  return text;
}

// Needs a non-null v.tree and a node index inside it; DrawSkillColumns checks the index before
// calling.
void DrawSkillNode(UiBatch& b, const SkillPanelView& v, const SkillAllocation& ranks, uint32_t node, float cx,
                   float ty) {
  const SkillTree& tree = *v.tree;
  const SkillNode& n = tree.nodes[node];
  const float cw = SkillColumnWidth(v.rect);
  const float lh = b.LineHeight();
  const uint32_t c = tree.CanRaise(ranks, node, v.totalPoints);
  const uint32_t rank = SkillRankOf(ranks, node);
  // A node that already holds ranks is not shown as locked, even when the tree now refuses a
  // further raise for a missing requirement or too few branch points.
  const bool locked = (c == kSkillMissingRequirement || c == kSkillBranchPointsShort) && rank == 0;
  const bool hover = SkillPanelBox{cx, ty, cw, kSkillNodeHeight}.Contains(v.mouseX, v.mouseY);
  b.FillRect(hover ? Rgba(30, 36, 44, 220) : Rgba(12, 15, 20, 170), cx, ty, cw, kSkillNodeHeight);
  // On a screen 104 pixels wide or less the columns have no width left, and the frame is skipped.
  if (cw > 0.0f) {
    // Full is tested before ultimate, so a finished ultimate turns gold but keeps its thicker
    // frame.
    if (c == kSkillFull) {
      b.DrawFrame(kSkillGold, cx, ty, cw, kSkillNodeHeight, n.ultimate ? 2.0f : 1.0f);
    } else if (n.ultimate) {
      b.DrawFrame(Rgba(170, 120, 255), cx, ty, cw, kSkillNodeHeight, 2.0f);
    } else {
      b.DrawFrame(kSkillEdge, cx, ty, cw, kSkillNodeHeight, 1.0f);
    }
  }
  uint32_t rankColour = rank > 0 ? kSkillGreen : kSkillGrey, nameColour = kSkillWhite;
  if (c == kSkillFull) {
    rankColour = nameColour = kSkillGold;
  } else if (locked) {
    rankColour = kSkillGrey;
    nameColour = kSkillDim;
  }
  const std::string rankText = SkillFormat("%u/%u", locked ? 0u : rank, n.maxRank);
  // The rank is measured first because the name gets what remains: the 24 covers 8 pixels at
  // either edge and 8 between the two texts.
  const float rankWidth = b.MeasureText(rankText.c_str(), 1.0f);
  b.DrawText(rankText.c_str(), rankColour, cx + cw - 8.0f - rankWidth, ty + 6.0f, 1.0f);
  const std::string name = FitTextWithEllipsis(b, n.name, cw - rankWidth - 24.0f);
  b.DrawText(name.c_str(), nameColour, cx + 8.0f, ty + 6.0f, 1.0f);
  std::string line;
  uint32_t lineColour = kSkillGrey;
  if (locked && c == kSkillBranchPointsShort) {
    line = SkillFormat("Pide %u puntos en esta rama", n.branchPoints);
    lineColour = kSkillWarn;
  } else if (locked) {
    line = "Pide";
    // Names each required node, whether or not it already has ranks; indices outside the tree are
    // passed over.
    for (uint32_t r : n.required)
      if (r < tree.nodes.size()) line += " " + tree.nodes[r].name;
    lineColour = kSkillWarn;
  } else {
    line = SkillNodeSummary(n);
  }
  const std::string fitted = FitTextWithEllipsis(b, line, cw - 16.0f);
  b.DrawText(fitted.c_str(), lineColour, cx + 8.0f, ty + 8.0f + lh, 1.0f);
}

void DrawSkillColumns(UiBatch& b, const SkillPanelView& v, const SkillAllocation& ranks) {
  const SkillTree& tree = *v.tree;
  const float cw = SkillColumnWidth(v.rect);
  const float lh = b.LineHeight();
  // The panel has room for three columns, so further branches are left out, as in SkillPanelHit.
  for (uint32_t bi = 0; bi < tree.branches.size() && bi < 3; ++bi) {
    const SkillBranch& branch = tree.branches[bi];
    const float cx = SkillColumnX(v.rect, bi);
    const std::string name = FitTextWithEllipsis(b, branch.name, cw, "...", 1.15f);
    b.DrawText(name.c_str(), kSkillWhite, cx, v.rect.y + 62.0f, 1.15f);
    uint32_t spent = 0;
    // Counts the whole branch, including nodes whose boxes do not fit in the panel.
    for (uint32_t node : branch.nodes) spent += SkillRankOf(ranks, node);
    const std::string role = SkillFormat("%s  -  %u puntos", branch.role.c_str(), spent);
    b.DrawText(role.c_str(), kSkillGrey, cx, v.rect.y + 62.0f + 1.2f * lh + 2.0f, 1.0f);
    // Tops grow with i, so the first box that does not fit ends the column.
    for (uint32_t i = 0; i < branch.nodes.size() && SkillNodeFits(v.rect, i); ++i) {
      if (branch.nodes[i] < tree.nodes.size()) DrawSkillNode(b, v, ranks, branch.nodes[i], cx, SkillNodeTop(v.rect, i));
    }
  }
}

void DrawSkillResetButton(UiBatch& b, const SkillPanelView& v) {
  const SkillPanelBox r = SkillResetButton(v.rect);
  const bool hover = r.Contains(v.mouseX, v.mouseY);
  b.FillRect(hover ? Rgba(64, 40, 40, 240) : Rgba(12, 15, 20, 170), r.x, r.y, r.w, r.h);
  b.DrawFrame(kSkillWarn, r.x, r.y, r.w, r.h, hover ? 2.0f : 1.0f);
  const float w = b.MeasureText("Reiniciar", 1.0f);
  b.DrawText("Reiniciar", kSkillWhite, r.x + (r.w - w) / 2.0f, r.y + (r.h - b.LineHeight()) / 2.0f, 1.0f);
}

}  // namespace

// On a 1920 x 1080 screen this gives 1100 x 560 at (410, 260); on smaller ones 20 pixels stay free
// on each side.
SkillPanelBox SkillPanelRect(float screenWidth, float screenHeight) {
  const float w = std::min(screenWidth - 40.0f, 1100.0f);
  const float h = std::min(screenHeight - 40.0f, 560.0f);
  return {(screenWidth - w) / 2.0f, (screenHeight - h) / 2.0f, w, h};
}

// Right and bottom edges lie 18 pixels inside the panel. The top, 50 above the panel's bottom,
// stays 8 below the limit in SkillNodeFits, so no node box reaches the button.
SkillPanelBox SkillResetButton(const SkillPanelBox& p) {
  return {p.x + p.w - 168.0f, p.y + p.h - 50.0f, 150.0f, 32.0f};
}

// Walks the branches and rows with the same limits as DrawSkillColumns, so a node that is not
// drawn cannot be hit. A point in a gap or outside the panel yields None.
SkillPanelTarget SkillPanelHit(const SkillPanelBox& panel, const SkillTree& tree, float x, float y) {
  if (SkillResetButton(panel).Contains(x, y)) return {SkillPanelTarget::Reset, 0};
  for (uint32_t b = 0; b < tree.branches.size() && b < 3; ++b) {
    const std::vector<uint32_t>& nodes = tree.branches[b].nodes;
    for (uint32_t i = 0; i < nodes.size() && SkillNodeFits(panel, i); ++i) {
      const SkillPanelBox box{SkillColumnX(panel, b), SkillNodeTop(panel, i), SkillColumnWidth(panel),
                              kSkillNodeHeight};
      if (box.Contains(x, y) && nodes[i] < tree.nodes.size()) return {SkillPanelTarget::Node, nodes[i]};
    }
  }
  return {};
}

std::string SkillNodeSummary(const SkillNode& node) {
  std::string items;
  for (uint32_t i = 0; i < kSkillEffectCount; ++i) {
    const float v = node.effects[i];
    // Written as a negated test so that NaN is skipped along with zero and negative effects.
    if (!(v > 0.0f)) continue;
    if (!items.empty()) items += ", ";
    // This effect is worded as less damage instead of more resistance: 0.1 reads "-10 % daño por
    // caída".
    const bool fall = i == kSkillFallResist;
    items +=
        (fall ? "-" : "+") + SkillPercent(v) + " % " + std::string(fall ? "daño por caída" : kSkillEffectTable[i].name);
  }
  // Ultimate takes precedence over the rank count; an ordinary node with a single rank gets no
  // prefix.
  if (node.ultimate) return "Definitiva: " + items;
  if (node.maxRank >= 2) return "Por rango: " + items;
  return items;
}

void DrawSkillTree(UiBatch& b, const SkillPanelView& v) {
  const SkillPanelBox& r = v.rect;
  b.FillRect(Rgba(18, 22, 28, 255), r.x, r.y, r.w, r.h);  // opaque: nothing of the HUD reads through
  b.DrawFrame(kSkillEdge, r.x, r.y, r.w, r.h, 1.0f);
  uint32_t spent = 0;
  if (v.ranks != nullptr)
    for (uint32_t rank : *v.ranks) spent += rank;
  // Spent points can exceed the total; the test keeps the unsigned subtraction from wrapping, so
  // 12 spent of 10 shows 0 free.
  const uint32_t free = spent < v.totalPoints ? v.totalPoints - spent : 0;
  const std::string title = "Habilidades - " + v.raceName;
  b.DrawText(title.c_str(), kSkillGreen, r.x + 18.0f, r.y + 18.0f, 1.3f);
  const std::string points = SkillFormat("Puntos: %u libres de %u  (nivel %d; uno cada %u niveles)", free,
                                         v.totalPoints, v.level, v.levelsPerPoint);
  b.DrawText(points.c_str(), spent < v.totalPoints ? kSkillGreen : kSkillGrey,
             r.x + r.w - 18.0f - b.MeasureText(points.c_str(), 1.0f), r.y + 21.0f, 1.0f);
  // Without a tree the title and points still appear, but the columns, key hint and reset button
  // need one or would have no use.
  if (v.tree == nullptr) {
    const char* none = "Esta raza aún no tiene árbol de habilidades (mods/skills)";
    b.DrawText(none, kSkillGrey, r.x + (r.w - b.MeasureText(none, 1.0f)) / 2.0f, r.y + r.h / 2.0f, 1.0f);
    return;
  }
  SkillAllocation ranks = v.ranks != nullptr ? *v.ranks : SkillAllocation{};
  // Pads the copy with zeros up to the tree's size; the max keeps a longer allocation from being
  // cut.
  ranks.resize(std::max(ranks.size(), v.tree->nodes.size()), 0);
  DrawSkillColumns(b, v, ranks);
  b.DrawText("Clic: subir  -  Clic derecho: bajar  -  Mayús: de 5 en 5  -  N o Esc: cerrar", kSkillGrey, r.x + 18.0f,
             r.y + r.h - 18.0f - b.LineHeight() - 6.0f, 1.0f);
  DrawSkillResetButton(b, v);
}

bool RaiseSkillRank(const SkillTree& tree, SkillAllocation& ranks, uint32_t node, uint32_t totalPoints) {
  if (tree.CanRaise(ranks, node, totalPoints) != kSkillCanRaise) return false;
  // Grows the allocation after the check, so a refusal leaves even its size unchanged.
  ranks.resize(std::max(ranks.size(), tree.nodes.size()), 0);
  ++ranks[node];
  return true;
}

// Tries the change on a copy and refuses it if any node still holding ranks, this one included,
// would lose its support.
bool LowerSkillRank(const SkillTree& tree, SkillAllocation& ranks, uint32_t node) {
  if (node >= tree.nodes.size() || SkillRankOf(ranks, node) == 0) return false;
  SkillAllocation lowered = ranks;
  // Cannot wrap or run past the end: a non-zero SkillRankOf means the entry exists and is at least
  // 1.
  --lowered[node];
  for (uint32_t k = 0; k < tree.nodes.size(); ++k) {
    if (SkillRankOf(lowered, k) > 0 && !tree.IsNodeSupported(lowered, k)) return false;
  }
  ranks = std::move(lowered);
  return true;
}

}  // namespace game
