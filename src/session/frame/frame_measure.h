#pragma once

// The frame as it really runs: the time from one frame's end to the next
// (never capped, unlike the step of the simulation and the window title's
// sum), the draws and triangles of each pass and their GPU times, summed up
// once a second for the performance overlay. With GLIMMERHOLT_FRAME_LOG
// naming a file, every frame's figures are appended to it as one line of
// numbers, for the measuring scripts of bench/.

#include <cstdint>
#include <string>
#include <vector>

#include "render/device.h"

namespace game {

struct SessionState;

// One second of frames, summed up.
struct MeasuredSecond {
  uint32_t frames = 0;  // 0: no second has passed yet
  float medianMs = 0, p90Ms = 0, maxMs = 0, fps = 0;
  bool counted = false;  // the device counts its draws per pass
  bool timed = false;    // ... and times them on the GPU
  // Means per frame over the second.
  float passGpuMs[kRenderPassCount] = {};
  float passDraws[kRenderPassCount] = {};
  float passTriangles[kRenderPassCount] = {};
};

struct FrameMeasure {
  int64_t lastNs = 0;  // the end of the previous frame; 0 before the first
  std::vector<float> frameMs;
  double secondMs = 0.0;
  uint32_t countedFrames = 0, timedFrames = 0;
  double gpuMs[kRenderPassCount] = {};
  double draws[kRenderPassCount] = {};
  double triangles[kRenderPassCount] = {};
  MeasuredSecond shown;
  // The log: its path (empty: none), read once from the environment.
  bool logChecked = false;
  std::string logPath;
  std::string logLines;  // waiting for the end of the second
  bool headerWritten = false;
};

// The first line of a frame log: the names of its columns.
std::string FrameLogHeader();
// One frame of the log: real milliseconds, draws, triangles, 1 while land
// is still loading, then for each pass its GPU milliseconds (-1 when not
// timed), draws and triangles.
std::string FrameLogLine(double frameMs, const PassFigures* figures, bool loading);
// Adds one frame; true when it closed a second and `shown` was renewed.
bool AddMeasuredFrame(FrameMeasure& measure, double frameMs, const PassFigures* figures);
// The frame's measurement at its very end (after the present and the wait).
void MeasureFrame(SessionState& s);

}  // namespace game
