#pragma once

namespace game {

struct SessionState;

// The world's columns around the hero (and, on a LAN host, around the
// other players): the finished jobs are collected and uploaded within the
// world's budget.
void StreamWorld(SessionState& state);

}  // namespace game
