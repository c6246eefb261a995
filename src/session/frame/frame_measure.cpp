/*
 * Turns the real time between successive frame ends, with the device's figures for each pass, into
 * one-second summaries and an optional text log. MeasureFrame drives it: it takes the time,
 * fetches the figures, buffers a log line and hands the frame to AddMeasuredFrame. When that
 * answers that a second is complete, the buffered lines go to the file in one write. What lasts
 * between frames sits in FrameMeasure.
 */
#include "session/frame/frame_measure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "session/session_state.h"
#include "world/world.h"

namespace game {

namespace {

// std::to_chars ignores the locale, so the decimal mark is a point everywhere. It writes no
// terminator; r.ptr marks the end of the text.
void AppendFixed(std::string& out, double value, int decimals) {
  char buffer[48];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  out.append(buffer, r.ptr);
}

void AppendCount(std::string& out, uint64_t value) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

// The median and the 90th percentile (nearest rank) of a second's frames.
void SummariseFrameTimes(std::vector<float> times, MeasuredSecond& out) {
  // Sorts its own copy, so the caller's list keeps its order. The list must hold at least one
  // frame, because the last element is read below.
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  out.frames = static_cast<uint32_t>(n);
  out.medianMs = n % 2 == 1 ? times[n / 2] : 0.5f * (times[n / 2 - 1] + times[n / 2]);
  // For 10, 12, 14 and 40 ms the median is (12 + 14) / 2 = 13; the rank is ceil(3.6) = 4, so the
  // 90th percentile is the fourth value, 40.
  const auto rank = static_cast<size_t>(std::ceil(0.9 * static_cast<double>(n)));
  out.p90Ms = times[std::max<size_t>(rank, 1) - 1];
  out.maxMs = times.back();
}

bool LandStillLoading(const World& w) {
  return !w.store.wantedColumns.empty() || !w.store.readyColumns.empty() || w.meshing.jobsInFlight > 0 ||
         !w.meshing.remeshQueue.empty();
}

// Appends the waiting lines to the log file; the header goes first when the
// session writes its first lines.
void WriteFrameLog(FrameMeasure& m) {
  if (m.logLines.empty()) return;
  FILE* file = std::fopen(m.logPath.c_str(), "a");
  if (file == nullptr) {
    std::fprintf(stderr, "Medidas: no se puede escribir en %s; se dejan de anotar\n", m.logPath.c_str());
    // An empty path turns the log off for the rest of the session: logChecked stays set, so
    // MeasureFrame does not read the environment again.
    m.logPath.clear();
    m.logLines.clear();
    return;
  }
  // The file is opened for appending, so one used by several sessions holds a header for each.
  if (!m.headerWritten) std::fputs(FrameLogHeader().c_str(), file);
  m.headerWritten = true;
  std::fwrite(m.logLines.data(), 1, m.logLines.size(), file);
  std::fclose(file);
  m.logLines.clear();
}

}  // namespace

// Four general columns, then four for each pass in the order of kRenderPassNames. FrameLogLine
// writes its numbers in the same order, so the two must change together.
std::string FrameLogHeader() {
  std::string line = "# ms dibujos triangulos cargando";
  for (const char* name : kRenderPassNames) {
    line += " gpu_";
    line += name;
    line += " dib_";
    line += name;
    line += " tri_";
    line += name;
    line += " frag_";
    line += name;
  }
  line += '\n';
  return line;
}

// Without figures, draws and triangles are written as 0 and GPU times and fragments as -1, so a
// line has the same number of columns either way.
std::string FrameLogLine(double frameMs, const PassFigures* figures, bool loading) {
  std::string line;
  AppendFixed(line, frameMs, 3);
  uint64_t draws = 0, triangles = 0;
  if (figures != nullptr) {
    for (const FrameStats& p : figures->stats) {
      draws += TotalDraws(p);
      triangles += p.triangles;
    }
  }
  line += ' ';
  AppendCount(line, draws);
  line += ' ';
  AppendCount(line, triangles);
  line += loading ? " 1" : " 0";
  for (uint32_t p = 0; p < kRenderPassCount; ++p) {
    line += ' ';
    if (figures != nullptr && figures->timed) {
      AppendFixed(line, figures->gpuMs[p], 3);
    } else {
      line += "-1";
    }
    line += ' ';
    AppendCount(line, figures != nullptr ? TotalDraws(figures->stats[p]) : 0);
    line += ' ';
    AppendCount(line, figures != nullptr ? figures->stats[p].triangles : 0);
    line += ' ';
    if (figures != nullptr && figures->fragments[p] >= 0) {
      AppendCount(line, static_cast<uint64_t>(figures->fragments[p]));
    } else {
      line += "-1";
    }
  }
  line += '\n';
  return line;
}

bool AddMeasuredFrame(FrameMeasure& m, double frameMs, const PassFigures* figures) {
  m.frameMs.push_back(static_cast<float>(frameMs));
  m.secondMs += frameMs;
  if (figures != nullptr) {
    ++m.countedFrames;
    if (figures->timed) ++m.timedFrames;
    for (uint32_t p = 0; p < kRenderPassCount; ++p) {
      if (figures->timed) m.gpuMs[p] += figures->gpuMs[p];
      m.draws[p] += TotalDraws(figures->stats[p]);
      m.triangles[p] += static_cast<double>(figures->stats[p].triangles);
    }
  }
  // The frame that crosses the limit belongs to this second: two frames of 600 ms close it at 1200
  // ms, and the rate is 2 * 1000 / 1200, about 1.67.
  if (m.secondMs < 1000.0) return false;
  MeasuredSecond& out = m.shown;
  out = MeasuredSecond{};
  SummariseFrameTimes(m.frameMs, out);
  out.fps = static_cast<float>(static_cast<double>(out.frames) * 1000.0 / m.secondMs);
  out.counted = m.countedFrames > 0;
  out.timed = m.timedFrames > 0;
  for (uint32_t p = 0; p < kRenderPassCount; ++p) {
    // Each mean divides by the frames that brought such figures, not by all frames; the flags keep
    // the divisors above zero.
    if (out.timed) out.passGpuMs[p] = static_cast<float>(m.gpuMs[p] / m.timedFrames);
    if (out.counted) {
      out.passDraws[p] = static_cast<float>(m.draws[p] / m.countedFrames);
      out.passTriangles[p] = static_cast<float>(m.triangles[p] / m.countedFrames);
    }
  }
  // The next second starts from zero; the time beyond 1000 ms is not carried over.
  m.frameMs.clear();
  m.secondMs = 0.0;
  m.countedFrames = m.timedFrames = 0;
  for (uint32_t p = 0; p < kRenderPassCount; ++p) m.gpuMs[p] = m.draws[p] = m.triangles[p] = 0.0;
  return true;
}

void MeasureFrame(SessionState& s) {
  if (!s.platform.nowNs) return;
  FrameMeasure& m = s.stats.measure;
  if (!m.logChecked) {
    m.logChecked = true;
    const char* path = std::getenv("GLIMMERHOLT_FRAME_LOG");
    if (path != nullptr) m.logPath = path;
  }
  const int64_t now = s.platform.nowNs();
  const int64_t last = m.lastNs;
  m.lastNs = now;
  // The first call has no earlier frame to measure from, so it only stores its time.
  if (last == 0) return;
  const double frameMs = static_cast<double>(now - last) / 1e6;
  PassFigures figures;
  const bool counted = s.platform.device != nullptr && s.platform.device->GetPassFigures(figures);
  const PassFigures* shown = counted ? &figures : nullptr;
  if (!m.logPath.empty()) {
    const bool loading = s.world.world != nullptr && LandStillLoading(*s.world.world);
    m.logLines += FrameLogLine(frameMs, shown, loading);
  }
  // AddMeasuredFrame stands first in the condition because it must run for every frame, with or
  // without a log.
  if (AddMeasuredFrame(m, frameMs, shown) && !m.logPath.empty()) WriteFrameLog(m);
}

}  // namespace game
