#pragma once

// Driving a play session of the real executable as a player would: shell
// commands, waits on its log and title, held keys and the pause menu's
// rows clicked where the game draws them.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "core/deadline.h"
#include "screens/game_window.h"

namespace game::test {

inline void RunShell(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
  }
}

inline void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The game window's picture, raw RGB.
inline std::string Screenshot(const GameWindow& game) {
  DisplayScope on(game.display);
  return CaptureOutput("import -window " + game.window + " -depth 8 rgb:- 2>/dev/null");
}

inline size_t DifferingBytes(const std::string& a, const std::string& b) {
  size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

// How many times `text` stands in `log`.
inline size_t Occurrences(const std::string& log, const std::string& text) {
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
  return n;
}

// Waits until the game's log (a path inside its folder) holds `text`
// `times` times; false past the (stretched) deadline or when the game ended.
inline bool WaitForLogIn(GameWindow& game, const std::string& log, const std::string& text, int seconds,
                         size_t times = 1) {
  const auto end = DeadlineIn(std::chrono::seconds(seconds));
  while (std::chrono::steady_clock::now() < end) {
    if (Occurrences(game.folder.Read(log), text) >= times) return true;
    if (!game.Running()) return false;
    Pause(100);
  }
  return false;
}

// Waits until the window's title starts with `start`; returns the title.
inline std::string WaitForTitleStart(GameWindow& game, const std::string& start, int seconds) {
  const auto end = DeadlineIn(std::chrono::seconds(seconds));
  std::string title;
  while (std::chrono::steady_clock::now() < end) {
    title = game.Title();
    if (title.rfind(start, 0) == 0) return title;
    if (!game.Running()) break;
    Pause(100);
  }
  return title;
}

// The text after `marker` on the log's last line that carries it, up to the
// end of that line.
inline std::string LastLogValue(const std::string& log, const std::string& marker) {
  const size_t at = log.rfind(marker);
  if (at == std::string::npos) return std::string();
  const size_t from = at + marker.size();
  return log.substr(from, log.find('\n', from) - from);
}

inline void Hold(const std::string& key, int milliseconds) {
  RunShell("xdotool keydown " + key);
  Pause(milliseconds);
  RunShell("xdotool keyup " + key);
}

// Clicks a row of the pause menu (eight rows, centred, in interface units
// scaled to the window as the game scales them): a click cannot be lost to a
// slow frame the way one of several quick arrow presses can.
inline bool ClickPauseMenuRow(const GameWindow& game, int row) {
  DisplayScope on(game.display);
  const std::string geometry = CaptureOutput("xdotool getwindowgeometry --shell " + game.window);
  auto value = [&geometry](const std::string& key) {
    const size_t at = geometry.find(key + "=");
    return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
  };
  const int width = value("WIDTH"), height = value("HEIGHT");
  if (width <= 0) return false;
  const float scale = UiScaleForWindow(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f);
  const float rows = 8.0f;
  const float content = rows * UiList::kRowPitch - (UiList::kRowPitch - UiList::kRowHeight);
  const float top = (static_cast<float>(height) / scale - content) / 2.0f + 30.0f;
  const float y = (top + static_cast<float>(row) * UiList::kRowPitch + UiList::kRowHeight / 2.0f) * scale;
  RunShell("xdotool mousemove --window " + game.window + " " + std::to_string(width / 2) + " " +
           std::to_string(static_cast<int>(y)));
  Pause(800);
  RunShell("xdotool click 1");
  return true;
}

// Whether the pointer stands at the middle of the game's window, where a
// game that holds the pointer puts it back after every motion it took.
inline bool PointerAtWindowCentre(const GameWindow& game) {
  DisplayScope on(game.display);
  const std::string geometry = CaptureOutput("xdotool getwindowgeometry --shell " + game.window);
  const std::string pointer = CaptureOutput("xdotool getmouselocation --shell");
  auto value = [](const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 2);
  };
  const int width = value(geometry, "WIDTH"), height = value(geometry, "HEIGHT");
  if (width <= 0 || height <= 0) return false;
  return value("\n" + pointer, "X") == value(geometry, "X") + width / 2 &&
         value("\n" + pointer, "Y") == value(geometry, "Y") + height / 2;
}

// Turns the view of a game in play by exactly dx, dy pixels of mouse: one
// motion, sent once the game has taken the last one, and waited for until
// the game takes it (the pointer is back in the middle). Motions sent
// faster than a slow frame add up twice, and one sent before the game holds
// the pointer is not taken at all; false when the game never took it.
inline bool Look(const GameWindow& game, int dx, int dy, int seconds = 30) {
  DisplayScope on(game.display);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto ready = DeadlineIn(std::chrono::seconds(seconds / 3));
    while (!PointerAtWindowCentre(game) && std::chrono::steady_clock::now() < ready) Pause(100);
    RunShell("xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
    const auto taken = DeadlineIn(std::chrono::seconds(seconds / 3));
    while (std::chrono::steady_clock::now() < taken) {
      Pause(100);
      if (PointerAtWindowCentre(game)) return true;
    }
    game.Focus();
  }
  return false;
}

}  // namespace game::test
