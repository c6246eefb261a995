#pragma once

// The adventurer's codex: a full panel over the game with the collection
// groups (creatures, minerals, plants, fish, biomes, crafted gear) and,
// last, the achievements in a column on the left, and on the right either
// the entries of the chosen group in a three-column grid, each with how
// often it was met ("???" while never), or the achievement rows, where a
// completed achievement that grants a title offers to wear it.

#include <cstdint>
#include <string>
#include <vector>

#include "screens/crafting_panel.h"

namespace game {

struct UiBatch;

struct CodexPanel {
  float x = 0, y = 0, width = 0, height = 0;  // UI pixels
  uint32_t selected = 0;                      // left-column row; the number of groups selects "Logros"
  uint32_t scroll = 0;                        // first visible row on the right
};

struct CodexEntry {
  std::string key;   // the counted name
  std::string name;  // what the player reads
  uint64_t count = 0;
};

struct CodexGroup {
  std::string name;
  std::vector<CodexEntry> entries;
  uint32_t done = 0;  // entries met at least once
};

struct CodexAchievementRow {
  std::string name;
  std::string description;
  std::string title;  // empty: grants none
  uint64_t progress = 0;
  uint64_t target = 1;
  uint8_t done = 0;
  uint8_t worn = 0;  // the hero wears this row's title
};

// The panel over a HUD of width x height: at most 980 x 600, centred.
CodexPanel PlaceCodex(const CodexPanel& panel, float hudWidth, float hudHeight);

// The right-hand area: right of the 200-wide column, under the title,
// above the footer.
Rect CodexContentRect(float x, float y, float width, float height);

// Rows of the right-hand area in all and on screen for the chosen row.
uint32_t CodexRowCount(const CodexPanel& panel, const std::vector<CodexGroup>& groups,
                       const std::vector<CodexAchievementRow>& achievements);
uint32_t CodexVisibleRows(const CodexPanel& panel, const std::vector<CodexGroup>& groups);

void DrawCodex(const CodexPanel& panel, UiBatch& batch, const std::vector<CodexGroup>& groups,
               const std::vector<CodexAchievementRow>& achievements, const std::string& wornTitle, float mouseX,
               float mouseY);

// One wheel notch: up (direction > 0) or down, within 0 .. rows - visible.
void ScrollCodex(CodexPanel& panel, const std::vector<CodexGroup>& groups,
                 const std::vector<CodexAchievementRow>& achievements, int direction);

enum class CodexHitKind : uint8_t { None = 0, Group = 1, WearTitle = 2 };
struct CodexHit {
  uint8_t kind = 0;    // CodexHitKind
  uint32_t index = 0;  // the left-column row, or the achievement whose title to wear
};

// A left click: another left-column row is chosen (scroll back to the top);
// on "Logros", a "Llevar título" button of a done, titled, unworn row.
CodexHit CodexClick(CodexPanel& panel, const std::vector<CodexGroup>& groups,
                    const std::vector<CodexAchievementRow>& achievements, float mouseX, float mouseY);

}  // namespace game
