#pragma once

// Boxes tested against the depth drawn so far in the frame, one
// GL_SAMPLES_PASSED query each (there on every context, old ones too). A
// box is drawn with colour and depth writes off and its front faces; its
// query is kept under the caller's key and read when asked. A key not
// tested for a while gives its query back to a pool.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/device.h"

namespace game {

struct OcclusionTests {
  bool ready = false;  // the program, the cube and the query entry points are there
  uint32_t program = 0, vertexShader = 0, fragmentShader = 0;
  uint32_t vertexArray = 0, cornerBuffer = 0, indexBuffer = 0;
  int32_t uViewProjection = -1, uBoxMin = -1, uBoxMax = -1;
  struct Record {
    uint32_t query = 0;
    uint8_t pending = 0;  // issued, answer not read yet
    int8_t result = -1;
    uint64_t testedFrame = 0;
  };
  std::unordered_map<uint64_t, Record> records;
  std::vector<uint32_t> spareQueries;
  uint64_t frame = 0;
};

// Keys not tested for this many frames give their queries back.
inline constexpr uint64_t kOcclusionRecordFrames = 120;

// Links the program from the compiled box shaders (shaders::OcclusionBox*,
// which it then owns; 0 when one did not compile) and makes the cube; false
// (and nothing kept) when the GL lacks queries or the program does not link.
bool StartOcclusionTests(OcclusionTests& tests, uint32_t vertexShader, uint32_t fragmentShader);
// Deletes everything (the context still current).
void StopOcclusionTests(OcclusionTests& tests);
// Draws each box through `viewProjection` inside its key's query (a key
// whose last query is still out waits for that answer first).
void TestOcclusionBoxes(OcclusionTests& tests, const float* viewProjection, const OcclusionBox* boxes, uint32_t count);
// The key's latest answer that is in (see IRenderDevice::OcclusionResult):
// without `wait`, the one before a query still out.
int8_t OcclusionBoxResult(OcclusionTests& tests, uint64_t key, bool wait);
// Ends the frame: records not tested for kOcclusionRecordFrames go.
void EndOcclusionFrame(OcclusionTests& tests);

}  // namespace game
