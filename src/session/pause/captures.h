#pragma once

// Screenshots in play and the fault report of the pause menu. The
// screenshot key is read at the head of the frame (with Shift the picture
// keeps the interface); "Informar de un fallo" saves the game, fills a
// dated folder in informes and asks for the picture that completes it; the
// end of the frame takes the picture before the interface is flushed, or
// after it when the interface is wanted, and the status line says where it
// went.

#include "core/screenshot.h"

namespace game {

struct SessionState;

struct SessionCaptures {
  ScreenshotRequest request;
  bool withHud = false;  // Shift was held at the last screenshot key
};

// The frame head: the bound screenshot key asks for a picture of this frame.
void ReadScreenshotKey(SessionState& state);

// After the pause menu had its turn: the report it asked for is filed.
void FileFaultReportWhenAsked(SessionState& state);

// Around the interface's flush: `interfaceFlushed` tells which side of it
// the frame is on; the picture is taken on the side it was asked for.
void TakeRequestedScreenshot(SessionState& state, bool interfaceFlushed);

}  // namespace game
