#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

// Sound: started before the window opens, stopped after the presence.
struct AudioDoors {
  std::function<void(const std::wstring& modsFolder, const float volumes[5])> start;
  std::function<bool()> started;
  std::function<void()> stop;
  // What the interface widgets play when the selection moves or a button is
  // pressed.
  std::function<void(int32_t effect, float volume)> playUiSound;
};

}  // namespace game
