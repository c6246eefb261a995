#pragma once

// A guest's wait for its host's world before it arrives: the bytes received
// so far as "{} de {} KB", a count-down while it waits for a host that
// closed its game, and when to give up. One call per loading frame.

#include <cstdint>
#include <string>

#include "net/lan_session.h"

namespace game {

inline constexpr float kWorldStallSeconds = 20.0f;
inline constexpr float kHostReturnSeconds = 120.0f;

struct HostWait {
  bool first = true;
  float hostWait = 0.0f;   // seconds waiting for a host that closed its game
  float stallTime = 0.0f;  // seconds without progress
  float lastProgress = -1.0f;
};

enum class HostWaitOutcome : uint8_t {
  Waiting = 0,   // draw the frame and go on
  Arrived = 1,   // the whole world is in
  Refused = 2,   // the host refused the guest: leave with `notice`
  Stalled = 3,   // 20 s without progress: play without the host's world
  HostGone = 4,  // the host did not come back in 2 minutes: leave with `notice`
};

struct HostWaitFrame {
  HostWaitOutcome outcome = HostWaitOutcome::Waiting;
  std::string title;
  std::string text;
  float bar = 0.0f;
  std::string notice;  // for the menus, when the wait ends the session
};

// One pass of the wait, after the LAN session was ticked with `dt`.
// `restart` is set when the session runs again after losing its host.
HostWaitFrame StepHostWait(HostWait& wait, const LanSession& lan, float dt, bool restart, const std::string& hostName);

// "{} de {} KB" for `received` of `total` bytes.
std::string KilobytesText(uint32_t received, uint32_t total);

}  // namespace game
