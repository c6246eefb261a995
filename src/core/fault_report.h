#pragma once

// "Informar de un fallo": a folder in informes with a fresh save, the log,
// the hero and world files, a short text and a screenshot.

#include <cstdint>
#include <functional>
#include <string>

#include "core/screenshot.h"

namespace game {

// What the game session knows about itself when the report is asked for.
struct FaultReportInput {
  bool savingOn = true;
  std::function<void(const char* reason)> saveGame;  // the session's save
  std::wstring baseFolder;                           // holds "informes" when no log runs
  std::wstring worldFolder;                          // empty without a world
  std::wstring heroFile;                             // the hero's file as its loader names it; empty for none
  std::string heroName;                              // UTF-8
  int32_t heroLevel = 1;
  uint32_t seed = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The text of informe.txt (lines end with CR LF; numbers in the C locale).
std::string FaultReportText(const FaultReportInput& in);

// Writes the report folder and asks for the screenshot that completes it.
// Returns the folder. Two reports in the same second get "_2", "_3", ...
// after the time stamp instead of writing into one folder.
std::wstring WriteFaultReport(const FaultReportInput& in, ScreenshotRequest& request);
std::wstring WriteFaultReportAt(const FaultReportInput& in, ScreenshotRequest& request, const LocalTime& when);

}  // namespace game
