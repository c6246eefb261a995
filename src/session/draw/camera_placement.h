#pragma once

// The camera of the frame: at the hero's eye, or behind him in the third
// person pulled in front of any block between, moved by a running shake;
// then, after the streaming, the view-projection handed to the device.

namespace game {

struct SessionState;

void PlaceCamera(SessionState& state);
void BuildFrameView(SessionState& state);

}  // namespace game
