#pragma once

// The bounty board beside the inventory: two tabs (hunts and village
// errands), the offers of the chosen tab with an "Aceptar" button each, and
// below them the hero's contracts of that kind with "Cobrar" (or the row's
// own label) once done, or "Abandonar" while running. The economy prepares
// the rows; the same geometry draws the panel and turns a click into a
// contract action.

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct UiBatch;

inline constexpr uint32_t kBoardHuntTab = 0;
inline constexpr uint32_t kBoardErrandTab = 1;

struct BoardPanel {
  float x = 0, y = 0, width = 0, height = 0;  // UI pixels
  uint32_t tab = kBoardHuntTab;               // 1 errands, anything else hunts
};

// One offer or one contract.
struct ContractRow {
  std::string title;
  std::string detail;
  std::string reward;
  uint8_t flag = 0;    // offer: already accepted; contract: ready to collect
  std::string action;  // the collect button's label; empty: "Cobrar"
};

enum class ContractActionKind : uint8_t { None = 0, Accept = 1, Collect = 2, Abandon = 3 };

struct ContractAction {
  uint8_t kind = 0;    // ContractActionKind
  uint32_t index = 0;  // offer row for accept, contract row otherwise
};

void DrawBountyBoard(const BoardPanel& panel, UiBatch& batch, const std::string& title,
                     const std::vector<ContractRow>& offers, const std::vector<ContractRow>& contracts,
                     uint32_t maxContracts, float mouseX, float mouseY);

// A click inside the panel: a tab (switches `tab`; kind None), an enabled
// "Aceptar" (only while the contract list has room) or a contract's button.
// The first hit wins; anything else gives kind None. `lineHeight` is the
// drawing batch's.
ContractAction BountyBoardHitTest(BoardPanel& panel, float lineHeight, const std::vector<ContractRow>& offers,
                                  const std::vector<ContractRow>& contracts, uint32_t maxContracts, float mouseX,
                                  float mouseY);

}  // namespace game
