#pragma once

namespace game {

// The game's name and version as the log, crash and fault reports print them.
inline constexpr const char kGameName[] = "Glimmerholt";
inline constexpr const char kGameVersion[] = "Alfa 0.2.3.1";

}  // namespace game
