#pragma once

// The end of every frame: present, wait for the frame limiter, publish the
// rich presence once a second, and four times a second sum the frame
// statistics up into the window title and the performance overlay.

#include <cstdint>
#include <string>

namespace game {

struct SessionState;
struct FrameStatistics;

void PresentAndPace(SessionState& state);

// Milliseconds of the session's clock since `startNs`.
double MsSince(const SessionState& s, int64_t startNs);

// Adds one frame to the statistics; true when a quarter of a second has
// gathered and the shown values (and the title) were renewed.
bool AddFrameStatistics(FrameStatistics& stats, double frameDt, double workMs, double waitMs);

// "Glimmerholt | FPS: 60 (máx 17 ms) | RED: Sin conexion", with " | PAUSA"
// while a menu is open.
std::string SessionTitle(double fps, double maxFrameMs, const std::string& lanStatus, bool menuOpen);

// The rich presence of the frame, once a second of frame time (the first
// frame publishes at once).
void PublishPresence(SessionState& state);

}  // namespace game
