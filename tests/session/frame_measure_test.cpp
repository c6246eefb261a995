// The real frame time and the passes' figures: summed once a second for the
// performance overlay, and each frame appended to the log the measuring
// scripts read.

#include "session/frame/frame_measure.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "../core/temp_folder.h"
#include "hand_fixture.h"
#include "screens/ui_record.h"
#include "session/draw/render_frame.h"

namespace game {
namespace {

constexpr int64_t kMs = 1000000;

// A device that reports fixed figures per pass, as the GL device does.
struct MeasuringDevice : NullRenderDevice {
  PassFigures figures;
  float GpuFrameMs() const override { return TotalGpuMs(figures); }
  bool GetPassFigures(PassFigures& out) const override {
    out = figures;
    return true;
  }
};

PassFigures TwoPasses(bool timed) {
  PassFigures f;
  f.stats[static_cast<uint32_t>(RenderPass::kTerrain)].drawCalls = 120;
  f.stats[static_cast<uint32_t>(RenderPass::kTerrain)].instancedDrawCalls = 6;
  f.stats[static_cast<uint32_t>(RenderPass::kTerrain)].triangles = 1500000;
  f.stats[static_cast<uint32_t>(RenderPass::kInterface)].drawCalls = 2;
  f.stats[static_cast<uint32_t>(RenderPass::kInterface)].triangles = 9000;
  if (timed) {
    for (float& ms : f.gpuMs) ms = 0.0f;
    f.gpuMs[static_cast<uint32_t>(RenderPass::kTerrain)] = 40.0f;
    f.gpuMs[static_cast<uint32_t>(RenderPass::kInterface)] = 2.5f;
    f.fragments[static_cast<uint32_t>(RenderPass::kTerrain)] = 3686400;
    f.timed = true;
  }
  return f;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(FrameMeasure, ASecondOfFramesGivesMedianP90AndMeans) {
  struct Case {
    std::vector<double> frames;  // milliseconds; the last one closes the second
    float median, p90, max, fps;
  };
  const Case cases[] = {
      // Ten frames of 100 ms: exactly one second.
      {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 100, 100, 100, 10},
      // Nine quick frames and a hitch: the median stays low, p90 is the
      // ninth of ten, the hitch is the worst.
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 700}, 55, 90, 700, 10.0f * 1000.0f / 1150.0f},
      // One frame longer than a second closes it alone.
      {{1447}, 1447, 1447, 1447, 1000.0f / 1447.0f},
      // Three frames: the middle one is the median, the nearest rank of
      // 90 % is the third.
      {{300, 400, 500}, 400, 500, 500, 3.0f / 1.2f},
  };
  for (const Case& c : cases) {
    FrameMeasure m;
    const PassFigures f = TwoPasses(true);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(AddMeasuredFrame(m, c.frames[i], &f), i + 1 == c.frames.size()) << i;
    }
    const MeasuredSecond& s = m.shown;
    EXPECT_EQ(s.frames, c.frames.size());
    EXPECT_FLOAT_EQ(s.medianMs, c.median);
    EXPECT_FLOAT_EQ(s.p90Ms, c.p90);
    EXPECT_FLOAT_EQ(s.maxMs, c.max);
    EXPECT_NEAR(s.fps, c.fps, 1e-4);
    EXPECT_TRUE(s.counted);
    EXPECT_TRUE(s.timed);
    EXPECT_FLOAT_EQ(s.passDraws[static_cast<uint32_t>(RenderPass::kTerrain)], 126.0f);
    EXPECT_FLOAT_EQ(s.passTriangles[static_cast<uint32_t>(RenderPass::kTerrain)], 1500000.0f);
    EXPECT_FLOAT_EQ(s.passGpuMs[static_cast<uint32_t>(RenderPass::kTerrain)], 40.0f);
    EXPECT_FLOAT_EQ(s.passGpuMs[static_cast<uint32_t>(RenderPass::kSky)], 0.0f);
    EXPECT_TRUE(m.frameMs.empty()) << "the next second starts empty";
  }
}

TEST(FrameMeasure, GpuTimesAreAveragedOverTheFramesThatHaveThem) {
  FrameMeasure m;
  const PassFigures untimed = TwoPasses(false);
  PassFigures timed = TwoPasses(true);
  EXPECT_FALSE(AddMeasuredFrame(m, 400, &untimed));
  EXPECT_FALSE(AddMeasuredFrame(m, 400, &timed));
  timed.gpuMs[static_cast<uint32_t>(RenderPass::kTerrain)] = 60.0f;
  EXPECT_TRUE(AddMeasuredFrame(m, 400, &timed));
  EXPECT_FLOAT_EQ(m.shown.passGpuMs[static_cast<uint32_t>(RenderPass::kTerrain)], 50.0f);
  // A device that does not measure: frame times only.
  FrameMeasure bare;
  EXPECT_TRUE(AddMeasuredFrame(bare, 1000, nullptr));
  EXPECT_EQ(bare.shown.frames, 1u);
  EXPECT_FALSE(bare.shown.counted);
  EXPECT_FALSE(bare.shown.timed);
}

TEST(FrameMeasure, LogLinesMatchTheHeaderColumnByColumn) {
  const std::vector<std::string> header = Words(FrameLogHeader());
  ASSERT_EQ(header.size(), 1 + 4 + 4 * kRenderPassCount);
  EXPECT_EQ(header[0], "#");
  EXPECT_EQ(header[1], "ms");
  EXPECT_EQ(header[5], "gpu_cielo");
  EXPECT_EQ(header.back(), "frag_interfaz");
  const PassFigures timed = TwoPasses(true);
  const std::vector<std::string> line = Words(FrameLogLine(366.25, &timed, true));
  ASSERT_EQ(line.size(), header.size() - 1);
  auto column = [&](const std::string& name) {
    for (size_t i = 1; i < header.size(); ++i) {
      if (header[i] == name) return line[i - 1];
    }
    return std::string("?");
  };
  EXPECT_EQ(column("ms"), "366.250");
  EXPECT_EQ(column("dibujos"), "128");
  EXPECT_EQ(column("triangulos"), "1509000");
  EXPECT_EQ(column("cargando"), "1");
  EXPECT_EQ(column("gpu_terreno"), "40.000");
  EXPECT_EQ(column("dib_terreno"), "126");
  EXPECT_EQ(column("tri_interfaz"), "9000");
  EXPECT_EQ(column("gpu_sombra"), "0.000");
  EXPECT_EQ(column("frag_terreno"), "3686400");
  EXPECT_EQ(column("frag_sombra"), "-1") << "not counted";
  const PassFigures untimed = TwoPasses(false);
  const std::vector<std::string> bare = Words(FrameLogLine(20, &untimed, false));
  ASSERT_EQ(bare.size(), header.size() - 1);
  EXPECT_EQ(bare[3], "0");
  EXPECT_EQ(bare[4], "-1") << "no GPU time without timer queries";
}

// Frames of a session on a fake clock: the real time between the frames'
// ends, not the capped step, and the log written once a second.
TEST(FrameMeasure, TheSessionLogsEveryFrameOfTheRealClock) {
  TempFolder folder;
  const std::string path = folder.native + "/cuadros.txt";
  setenv("GLIMMERHOLT_FRAME_LOG", path.c_str(), 1);
  test::HandRig rig;
  MeasuringDevice device;
  device.figures = TwoPasses(true);
  SessionState& s = rig.S();
  s.platform.device = &device;
  int64_t now = 5000 * kMs;
  s.platform.nowNs = [&now] { return now; };
  MeasureFrame(s);  // the first frame only starts the clock
  for (int64_t ms : {250, 700, 1500}) {
    now += ms * kMs;
    MeasureFrame(s);
  }
  unsetenv("GLIMMERHOLT_FRAME_LOG");
  s.platform.device = &rig.device;
  EXPECT_EQ(s.stats.measure.shown.frames, 3u);
  EXPECT_FLOAT_EQ(s.stats.measure.shown.medianMs, 700.0f);
  EXPECT_FLOAT_EQ(s.stats.measure.shown.maxMs, 1500.0f) << "a frame longer than the capped step shows whole";
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0] + "\n", FrameLogHeader());
  EXPECT_EQ(Words(lines[1])[0], "250.000");
  EXPECT_EQ(Words(lines[3])[0], "1500.000");
  EXPECT_EQ(Words(lines[2])[3], "0") << "the flat world is loaded";
}

// In developer mode the session's overlay carries the device's GPU time on
// its third line and the measured second under the twelve.
TEST(FrameMeasure, TheSessionOverlayShowsTheDevicesFigures) {
  test::HandRig rig;
  rig.settings.settings.devMode = true;
  rig.window.width = 1280;
  rig.window.height = 720;
  MeasuringDevice device;
  device.figures = TwoPasses(true);
  SessionState& s = rig.S();
  s.platform.device = &device;
  int64_t now = 1000 * kMs;
  s.platform.nowNs = [&now] { return now; };
  MeasureFrame(s);
  now += 1200 * kMs;
  MeasureFrame(s);
  UiBatch batch = uirecord::FontBatch();
  DrawSessionHud(s, batch);
  s.platform.device = &rig.device;
  const auto texts = uirecord::Texts(batch);
  auto find = [&texts](const std::string& piece) {
    for (const auto& t : texts)
      if (t.text.find(piece) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(find("GPU 42.5 ms")) << "line 3 shows the device's GPU time";
  EXPECT_TRUE(find("REAL 1200.0 ms  p90 1200.0  máx 1200.0  (0.8 FPS)"));
  EXPECT_TRUE(find("CUADRO 128 dibujos  1509 k triángulos  GPU 42.5 ms"));
  EXPECT_TRUE(find("terreno  40.00 ms  126 dibujos  1500.0 k tri"));
  EXPECT_TRUE(find("interfaz  2.50 ms  2 dibujos  9.0 k tri"));
}

}  // namespace
}  // namespace game
