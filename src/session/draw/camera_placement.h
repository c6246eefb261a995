#pragma once

// The camera of the frame: at the hero's eye, or behind him in the third
// person pulled in front of any block between, moved by a running shake;
// then, after the streaming, the view-projection handed to the device.

namespace game {

struct SessionState;

// The look turns with the pointer's movement (the pitch held short of
// straight up and down); the wheel pulls the third-person camera in or
// out, down to the eye.
void TurnLook(SessionState& state, float dx, float dy);
void ZoomCamera(SessionState& state, float wheel);

void PlaceCamera(SessionState& state);
void BuildFrameView(SessionState& state);

}  // namespace game
