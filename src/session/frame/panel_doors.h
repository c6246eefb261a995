#pragma once

// The panel the keys open whose contents belong to other systems: the
// codex (journal and achievements). The keys open,
// close and click them here; each panel is a small interface whose
// defaults show nothing, filled by its system when it joins the session.

#include <cstdint>
#include <string>

namespace game {

struct SessionState;
struct UiBatch;

// A rectangle in interface units.
struct PanelRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct CodexAchievementRow {
  bool unlocked = false;
  std::string title;  // empty: it gives no title
};

struct CodexDoor {
  virtual ~CodexDoor() = default;
  // The journal's categories; the achievements tab comes after them.
  virtual uint32_t JournalTabs(const SessionState&) { return 0; }
  virtual uint32_t JournalEntries(const SessionState&, uint32_t /*tab*/) { return 0; }
  virtual uint32_t AchievementCount(const SessionState&) { return 0; }
  virtual CodexAchievementRow Achievement(const SessionState&, uint32_t /*index*/) { return {}; }
  // Marks every achievement entry worn whose title is `title`, the others
  // not worn.
  virtual void MarkWorn(SessionState&, const std::string& /*title*/) {}
  // Draws the codex in its rectangle at the end of the frame.
  virtual void Draw(SessionState&, UiBatch&, const PanelRect&) {}
};

struct PanelDoors {
  CodexDoor* codex;
  PanelDoors();
};

// The codex's list area inside its rectangle: right of the tab column.
PanelRect CodexListArea(const PanelRect& codex);

}  // namespace game
