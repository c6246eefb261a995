#include "render/gl/pass_timers.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "render/gl/gl_api.h"

namespace game {

namespace {

// The query entry points, loaded when the timers start.
PFNGLGENQUERIESPROC timerGenQueries = nullptr;
PFNGLDELETEQUERIESPROC timerDeleteQueries = nullptr;
PFNGLBEGINQUERYPROC timerBeginQuery = nullptr;
PFNGLENDQUERYPROC timerEndQuery = nullptr;
PFNGLGETQUERYOBJECTUIVPROC timerQueryAvailable = nullptr;
PFNGLGETQUERYOBJECTUI64VPROC timerQueryResult = nullptr;

bool LoadTimerFunctions() {
  timerGenQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(LoadGLFunction("glGenQueries"));
  timerDeleteQueries = reinterpret_cast<PFNGLDELETEQUERIESPROC>(LoadGLFunction("glDeleteQueries"));
  timerBeginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(LoadGLFunction("glBeginQuery"));
  timerEndQuery = reinterpret_cast<PFNGLENDQUERYPROC>(LoadGLFunction("glEndQuery"));
  timerQueryAvailable = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(LoadGLFunction("glGetQueryObjectuiv"));
  timerQueryResult = reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(LoadGLFunction("glGetQueryObjectui64v"));
  return timerGenQueries && timerDeleteQueries && timerBeginQuery && timerEndQuery && timerQueryAvailable &&
         timerQueryResult;
}

FrameStats CountsBetween(const FrameStats& from, const FrameStats& to) {
  // Counts that went back were reset by a new frame that began without the
  // last one ending: all of them are the new frame's.
  if (to.drawCalls < from.drawCalls || to.triangles < from.triangles || to.instances < from.instances) return to;
  FrameStats d;
  d.drawCalls = to.drawCalls - from.drawCalls;
  d.instancedDrawCalls = to.instancedDrawCalls - from.instancedDrawCalls;
  d.instances = to.instances - from.instances;
  d.triangles = to.triangles - from.triangles;
  return d;
}

void AddCounts(FrameStats& into, const FrameStats& more) {
  into.drawCalls += more.drawCalls;
  into.instancedDrawCalls += more.instancedDrawCalls;
  into.instances += more.instances;
  into.triangles += more.triangles;
}

// Ends the running query and starts the next segment's, while the frame
// has segments left; past that the last segment's query runs on and its
// time goes to the pass it started with.
void StartSegment(PassTimers& t, RenderPass pass) {
  if (!t.supported) return;
  TimedFrame& f = t.frames[t.slot];
  if (f.segments >= kSegmentsPerFrame) return;
  if (t.queryOpen) timerEndQuery(GL_TIME_ELAPSED);
  f.pass[f.segments] = static_cast<uint8_t>(pass);
  timerBeginQuery(GL_TIME_ELAPSED, f.queries[f.segments]);
  ++f.segments;
  t.queryOpen = true;
}

// Reads a finished frame when its last query is ready; false when not yet.
bool ReadTimedFrame(PassTimers& t, TimedFrame& f) {
  if (f.segments == 0) return true;
  GLuint ready = 0;
  timerQueryAvailable(f.queries[f.segments - 1], GL_QUERY_RESULT_AVAILABLE, &ready);
  if (ready == 0) return false;
  float ms[kRenderPassCount] = {};
  for (uint32_t i = 0; i < f.segments; ++i) {
    GLuint64 ns = 0;
    timerQueryResult(f.queries[i], GL_QUERY_RESULT, &ns);
    ms[f.pass[i]] += static_cast<float>(static_cast<double>(ns) / 1e6);
  }
  for (uint32_t p = 0; p < kRenderPassCount; ++p) t.latest.gpuMs[p] = ms[p];
  t.latest.timed = true;
  ++t.framesTimed;
  return true;
}

// Reads the ended frames from the oldest on, stopping at the first whose
// results are not back (later ones would not be either).
void CollectReadyFrames(PassTimers& t) {
  for (uint32_t k = 1; k <= kTimedFrames; ++k) {
    TimedFrame& f = t.frames[(t.slot + k) % kTimedFrames];
    if (!f.pending) continue;
    if (!ReadTimedFrame(t, f)) return;
    f.pending = 0;
  }
}

int64_t PassClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether the core context lists the extension (glGetStringi, as the whole
// list string is not there in a core profile).
bool ContextHasExtension(const char* name) {
  auto stringAt = reinterpret_cast<PFNGLGETSTRINGIPROC>(LoadGLFunction("glGetStringi"));
  if (stringAt == nullptr) return false;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* extension = reinterpret_cast<const char*>(stringAt(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// In the waiting mode: the GL's work so far is done, and the time since the
// pass began is its own, as are the fragments since then.
void FinishPassOnTheClock(PassTimers& t) {
  glFinish();
  const int64_t now = PassClockNs();
  if (t.current >= 0) t.finishedMs[t.current] += static_cast<double>(now - t.passStartNs) / 1e6;
  t.passStartNs = now;
  if (t.fragmentQuery == 0) return;
  if (t.fragmentQueryOpen) {
    timerEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 runs = 0;
    timerQueryResult(t.fragmentQuery, GL_QUERY_RESULT, &runs);
    if (t.current >= 0) t.finishedFragments[t.current] += static_cast<int64_t>(runs);
  }
  timerBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, t.fragmentQuery);
  t.fragmentQueryOpen = true;
}

}  // namespace

bool ContextHasTimerQueries() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2) {
    if (major > 3 || (major == 3 && minor >= 3)) return true;
  }
  // Before 3.3 the extension brings them; the list is one string there.
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return list != nullptr && HasGLExtension(list, "GL_ARB_timer_query");
}

void StartPassTimers(PassTimers& timers, bool allowed, bool finishEachPass) {
  StopPassTimers(timers);
  timers = PassTimers{};
  if (allowed && finishEachPass) {
    std::fputs("GL: cada pase espera a la GPU y se mide con el reloj\n", stderr);
    timers.finishEachPass = true;
    if (ContextHasExtension("GL_ARB_pipeline_statistics_query") && LoadTimerFunctions()) {
      timerGenQueries(1, &timers.fragmentQuery);
    } else {
      std::fputs("GL: sin estadísticas de la tubería; los fragmentos por pase no se cuentan\n", stderr);
    }
    return;
  }
  if (!allowed || !ContextHasTimerQueries() || !LoadTimerFunctions()) {
    std::fputs("GL: sin consultas de tiempo; el tiempo de GPU por pase no se mide\n", stderr);
    return;
  }
  for (TimedFrame& f : timers.frames) timerGenQueries(static_cast<GLsizei>(kSegmentsPerFrame), f.queries);
  while (glGetError() != GL_NO_ERROR) {
  }
  timers.supported = true;
}

void StopPassTimers(PassTimers& timers) {
  if (timers.fragmentQuery != 0) {
    if (timers.fragmentQueryOpen) timerEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    timerDeleteQueries(1, &timers.fragmentQuery);
  }
  if (timers.supported) {
    if (timers.queryOpen) timerEndQuery(GL_TIME_ELAPSED);
    for (TimedFrame& f : timers.frames) timerDeleteQueries(static_cast<GLsizei>(kSegmentsPerFrame), f.queries);
  }
  timers = PassTimers{};
}

void SwitchPass(PassTimers& t, RenderPass pass, const FrameStats& counts) {
  if (t.current >= 0) AddCounts(t.counting[t.current], CountsBetween(t.passStart, counts));
  t.passStart = counts;
  if (t.current == static_cast<int32_t>(pass)) return;
  if (t.finishEachPass) FinishPassOnTheClock(t);
  t.current = static_cast<int32_t>(pass);
  StartSegment(t, pass);
}

void FinishTimedFrame(PassTimers& t, const FrameStats& counts) {
  if (t.current >= 0) AddCounts(t.counting[t.current], CountsBetween(t.passStart, counts));
  if (t.finishEachPass) {
    FinishPassOnTheClock(t);
    for (uint32_t p = 0; p < kRenderPassCount; ++p) {
      t.latest.gpuMs[p] = static_cast<float>(t.finishedMs[p]);
      t.latest.fragments[p] = t.fragmentQuery != 0 ? t.finishedFragments[p] : -1;
    }
    for (double& ms : t.finishedMs) ms = 0.0;
    for (int64_t& runs : t.finishedFragments) runs = 0;
    t.latest.timed = true;
    ++t.framesTimed;
  }
  for (uint32_t p = 0; p < kRenderPassCount; ++p) t.latest.stats[p] = t.counting[p];
  for (FrameStats& c : t.counting) c = {};
  t.current = -1;
  t.passStart = {};
  if (!t.supported) return;
  if (t.queryOpen) timerEndQuery(GL_TIME_ELAPSED);
  t.queryOpen = false;
  t.frames[t.slot].pending = t.frames[t.slot].segments > 0 ? 1 : 0;
  CollectReadyFrames(t);
  t.slot = (t.slot + 1) % kTimedFrames;
  TimedFrame& next = t.frames[t.slot];
  if (next.pending) ++t.framesDropped;
  next.pending = 0;
  next.segments = 0;
}

RenderPass CurrentPass(const PassTimers& timers) {
  return timers.current < 0 ? RenderPass::kSky : static_cast<RenderPass>(timers.current);
}

}  // namespace game
