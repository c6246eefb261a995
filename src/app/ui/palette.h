#pragma once

// The colours the side panels beside the inventory and the codex share
// (0xAABBGGRR): their fill and frame, the accent of titles and chosen tabs,
// the text greys, the row boxes and the lit buttons.

#include <cstdint>

namespace game::palette {

inline constexpr uint32_t kPanel = 0xCD1C1612u;
inline constexpr uint32_t kBorder = 0xE6988878u;
inline constexpr uint32_t kAccent = 0xFF00FF7Cu;
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr uint32_t kGrey = 0xFFA49C96u;
inline constexpr uint32_t kDim = 0xFF6E6660u;
inline constexpr uint32_t kBox = 0xAA140F0Cu;
inline constexpr uint32_t kActive = 0xE61E3A28u;
inline constexpr uint32_t kActiveHover = 0xF0286040u;
inline constexpr uint32_t kGold = 0xFF5AD2FFu;      // prices, rewards, what is done
inline constexpr uint32_t kFaint = 0xFF68605Au;     // what is not met yet
inline constexpr uint32_t kBoxUnder = 0xE62C241Eu;  // a tab or row box under the pointer

}  // namespace game::palette
