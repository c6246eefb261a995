/*
 * Asks the GPU whether boxes would show behind what the depth buffer already holds, using one
 * sample-counting query per box. TestOcclusionBoxes draws the boxes invisibly and leaves their
 * queries pending under each box's key; OcclusionBoxResult collects the answers later, so the
 * caller need not stall. EndOcclusionFrame advances the frame count that ages the records and
 * returns the queries of old ones to a spare list. StartOcclusionTests must have succeeded before
 * boxes are tested.
 */
#include "render/gl/occlusion_tests.h"

#include <cstdio>

#include "render/gl/gl_api.h"

namespace game {

namespace {

// The unit cube's corners (bit 0 x, bit 1 y, bit 2 z) and its twelve
// triangles, counter-clockwise seen from outside along the world's axes:
// through the eye's projection those are the device's (clockwise) front
// faces. The eye is never inside a tested box, so its front faces alone
// cover what it covers on the screen, each pixel once.
constexpr float kCorners[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
// The values are corner numbers made of the axis bits: 5 has bits 0 and 2 set, which is the corner
// (1, 0, 1).
constexpr uint8_t kCubeIndices[36] = {0, 2, 3, 3, 1, 0, 4, 5, 7, 7, 6, 4, 0, 1, 5, 5, 4, 0,
                                      2, 6, 7, 7, 3, 2, 0, 4, 6, 6, 2, 0, 1, 3, 7, 7, 5, 1};

bool HasQueryFunctions() {
  return gl::GenQueries && gl::DeleteQueries && gl::BeginQuery && gl::EndQuery && gl::GetQueryObjectuiv;
}

// Reads the record's answer when it is back, or waits for it.
void CollectAnswer(OcclusionTests::Record& r, bool wait) {
  if (!r.pending) return;
  GLuint value = 0;
  // Asking for availability does not block, while reading the result of an unfinished query does.
  // When the answer is not back, the record keeps its previous result and stays pending.
  if (!wait) {
    gl::GetQueryObjectuiv(r.query, GL_QUERY_RESULT_AVAILABLE, &value);
    if (value == 0) return;
  }
  gl::GetQueryObjectuiv(r.query, GL_QUERY_RESULT, &value);
  r.result = value != 0 ? 1 : 0;
  r.pending = 0;
}

}  // namespace

// Takes over both shaders: they are stored in t before the checks, so each failure path deletes
// them through StopOcclusionTests. A state already running is torn down first.
bool StartOcclusionTests(OcclusionTests& t, uint32_t vertexShader, uint32_t fragmentShader) {
  StopOcclusionTests(t);
  t.vertexShader = vertexShader;
  t.fragmentShader = fragmentShader;
  if (!HasQueryFunctions() || vertexShader == 0 || fragmentShader == 0) {
    StopOcclusionTests(t);
    return false;
  }
  t.program = gl::CreateProgram();
  gl::AttachShader(t.program, t.vertexShader);
  gl::AttachShader(t.program, t.fragmentShader);
  gl::LinkProgram(t.program);
  GLint ok = 0;
  gl::GetProgramiv(t.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fputs("GL: la prueba de ocultación no enlaza\n", stderr);
    StopOcclusionTests(t);
    return false;
  }
  t.uViewProjection = gl::GetUniformLocation(t.program, "u_ViewProjection");
  t.uBoxMin = gl::GetUniformLocation(t.program, "u_BoxMin");
  t.uBoxMax = gl::GetUniformLocation(t.program, "u_BoxMax");
  gl::GenVertexArrays(1, &t.vertexArray);
  gl::BindVertexArray(t.vertexArray);
  gl::GenBuffers(1, &t.cornerBuffer);
  gl::BindBuffer(GL_ARRAY_BUFFER, t.cornerBuffer);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  gl::GenBuffers(1, &t.indexBuffer);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.indexBuffer);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kCubeIndices, kCubeIndices, GL_STATIC_DRAW);
  // Unbound here so that a later element buffer bind does not replace the one this vertex array
  // remembers.
  gl::BindVertexArray(0);
  gl::BindBuffer(GL_ARRAY_BUFFER, 0);
  t.ready = true;
  return true;
}

// Queries of live records join the spare ones so that one call deletes them all. Resetting t at
// the end clears the deleted names, so stopping twice or before a start does no harm.
void StopOcclusionTests(OcclusionTests& t) {
  for (auto& [key, r] : t.records) t.spareQueries.push_back(r.query);
  if (!t.spareQueries.empty() && gl::DeleteQueries)
    gl::DeleteQueries(static_cast<GLsizei>(t.spareQueries.size()), t.spareQueries.data());
  if (t.vertexArray) gl::DeleteVertexArrays(1, &t.vertexArray);
  if (t.cornerBuffer) gl::DeleteBuffers(1, &t.cornerBuffer);
  if (t.indexBuffer) gl::DeleteBuffers(1, &t.indexBuffer);
  if (t.program) gl::DeleteProgram(t.program);
  if (t.vertexShader) gl::DeleteShader(t.vertexShader);
  if (t.fragmentShader) gl::DeleteShader(t.fragmentShader);
  t = OcclusionTests{};
}

// Needs the occluders drawn beforehand, and leaves the depth test as the caller set it. Colour and
// depth writes are off so that boxes neither show nor hide one another. Afterwards both are
// switched on whatever they were before, while face culling returns to its earlier state.
void TestOcclusionBoxes(OcclusionTests& t, const float* viewProjection, const OcclusionBox* boxes, uint32_t count) {
  if (!t.ready || boxes == nullptr || count == 0) return;
  const GLboolean culling = glIsEnabled(GL_CULL_FACE);
  glEnable(GL_CULL_FACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  gl::UseProgram(t.program);
  gl::UniformMatrix4fv(t.uViewProjection, 1, GL_FALSE, viewProjection);
  gl::BindVertexArray(t.vertexArray);
  for (uint32_t i = 0; i < count; ++i) {
    const OcclusionBox& box = boxes[i];
    OcclusionTests::Record& r = t.records[box.key];
    r.testedFrame = t.frame;
    // A query is reused only once its answer is in.
    CollectAnswer(r, true);
    // Zero marks a record that the lookup above has just created. Spare queries are used up before
    // new ones are generated.
    if (r.query == 0) {
      if (!t.spareQueries.empty()) {
        r.query = t.spareQueries.back();
        t.spareQueries.pop_back();
      } else {
        gl::GenQueries(1, &r.query);
      }
    }
    gl::Uniform3f(t.uBoxMin, box.min.x, box.min.y, box.min.z);
    gl::Uniform3f(t.uBoxMax, box.max.x, box.max.y, box.max.z);
    gl::BeginQuery(GL_SAMPLES_PASSED, r.query);
    glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);
    gl::EndQuery(GL_SAMPLES_PASSED);
    r.pending = 1;
  }
  gl::BindVertexArray(0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (!culling) glDisable(GL_CULL_FACE);
}

// Returns -1 for a key with no record. Without wait, a box whose latest query is still out gives
// the result from before it, so the answer can be some frames old.
int8_t OcclusionBoxResult(OcclusionTests& t, uint64_t key, bool wait) {
  const auto it = t.records.find(key);
  if (it == t.records.end()) return -1;
  CollectAnswer(it->second, wait);
  return it->second.result;
}

void EndOcclusionFrame(OcclusionTests& t) {
  ++t.frame;
  // Sweeps the records only on every thirtieth frame, so one may outlive its limit by up to 29
  // frames.
  if (t.frame % 30 != 0) return;
  for (auto it = t.records.begin(); it != t.records.end();) {
    OcclusionTests::Record& r = it->second;
    // Age is counted from the last test, not the last lookup: at frame 90 a record tested in frame
    // 50 has age 40. Reading a result does not keep its record alive.
    if (t.frame - r.testedFrame <= kOcclusionRecordFrames) {
      ++it;
      continue;
    }
    // An answer still out is read first: a query is reused only once done.
    CollectAnswer(r, true);
    t.spareQueries.push_back(r.query);
    it = t.records.erase(it);
  }
}

}  // namespace game
