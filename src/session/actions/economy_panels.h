#pragma once

// The session's side of the economy: reading its rule files, the bounty
// board and merchant counters opened with the use key, the board beside
// the inventory, the codex over the game and the guide on the HUD, and the
// guide's and achievements' evaluation after the frame's progress.

#include <string>
#include <vector>

#include "core/vector.h"

namespace game {

struct SessionState;
struct HudFrame;
struct SidePanelAnchor;
struct UiBatch;
struct GuideLine;

// World/bounties.json, then guide/guide.json, guide/achievements.json and
// guide/quests.json, in the session's order of rule files.
void LoadEconomyRules(SessionState& state);
// The codex's journal groups and the counters' first revision.
void StartEconomy(SessionState& state);

// The use key on a bounty board or a merchant counter at `anchor`.
void OpenBountyBoardAt(SessionState& state, const Vector3i& anchor);
void OpenMerchantCounterAt(SessionState& state, const Vector3i& anchor);
// The board and the counter close when the hero walks away from them.
void CloseOutOfReachBoard(SessionState& state);
void CloseOutOfReachMerchant(SessionState& state);

// The bounty board beside the inventory: drawn, clicked. True when it
// took the side (for a click: when the point lies inside it).
bool DrawSessionBoard(SessionState& state, const HudFrame& frame, const SidePanelAnchor& anchor);
bool ClickSessionBoard(SessionState& state, const HudFrame& frame, float x, float y);

// The codex, drawn at the frame's end; "Llevar título" on a row wears the
// achievement's title.
void DrawSessionCodex(SessionState& state, UiBatch& batch, float mouseX, float mouseY);
void WearCodexTitle(SessionState& state, uint32_t achievement);

// What the HUD's guide panel shows: its title and lines (none while the
// guide is hidden or has nothing open).
std::string SessionGuideTitle(const SessionState& state);
std::vector<GuideLine> SessionGuideLines(const SessionState& state);

// After the frame's kills and pick-ups: the guide, then the achievements.
void EvaluateGuideAndAchievements(SessionState& state);

}  // namespace game
