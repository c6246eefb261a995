#pragma once

// GPU time per pass of the frame with GL_TIME_ELAPSED queries. Each frame
// records a run of segments (one query each, a pass switch starting the
// next); a frame's results are read a few frames later, when the GL says
// they are there, so the measurement never waits on the GPU. A frame whose
// results are still missing when its slot comes round again is dropped.

#include <cstdint>

#include "render/device.h"

namespace game {

inline constexpr uint32_t kTimedFrames = 4;
inline constexpr uint32_t kSegmentsPerFrame = 32;

struct TimedFrame {
  uint32_t queries[kSegmentsPerFrame] = {};
  uint8_t pass[kSegmentsPerFrame] = {};
  uint32_t segments = 0;
  uint8_t pending = 0;  // ended, results not yet read
};

struct PassTimers {
  bool supported = false;  // the context has timer queries and they were made
  // Waits for the GL at every pass switch and times the passes on the
  // clock instead: on a software rasteriser the queries see only the
  // rasterising threads, while the vertices are shaded and binned on the
  // calling thread during the draws. The frame then costs a little more.
  bool finishEachPass = false;
  int64_t passStartNs = 0;
  double finishedMs[kRenderPassCount] = {};
  // In the waiting mode, where the context has pipeline statistics: one
  // query of fragment shader runs always open, read at each pass switch.
  uint32_t fragmentQuery = 0;
  bool fragmentQueryOpen = false;
  int64_t finishedFragments[kRenderPassCount] = {};
  TimedFrame frames[kTimedFrames];
  uint32_t slot = 0;  // the frame being recorded
  bool queryOpen = false;
  int32_t current = -1;  // the pass being recorded; -1 outside a frame
  FrameStats passStart;  // the device's counts when the current pass began
  FrameStats counting[kRenderPassCount];
  PassFigures latest;
  uint64_t framesTimed = 0;  // frames whose GPU times were read
  uint64_t framesDropped = 0;
};

// Whether the context can time: GL 3.3 or newer, or ARB_timer_query.
bool ContextHasTimerQueries();
// Makes the query objects when `allowed` and the context has timer queries;
// without them only the draw counts are kept. With `finishEachPass` the
// passes are timed on the clock after a glFinish each (no queries needed).
void StartPassTimers(PassTimers& timers, bool allowed, bool finishEachPass);
// Deletes the query objects (the context still current).
void StopPassTimers(PassTimers& timers);
// The device's draws from now on belong to `pass`; `counts` are the device's
// counts of the frame so far.
void SwitchPass(PassTimers& timers, RenderPass pass, const FrameStats& counts);
// Closes the frame: its counts become the latest, its last query ends, and
// the results of earlier frames that are ready are read.
void FinishTimedFrame(PassTimers& timers, const FrameStats& counts);
// The pass in progress (kSky outside a frame).
RenderPass CurrentPass(const PassTimers& timers);

}  // namespace game
