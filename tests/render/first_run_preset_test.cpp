// The first start's preset once the card is known: a software renderer gets
// "Baja", saved at once and handed to the device; any other card keeps the
// preset the settings were read with.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"
#include "render/first_run_preset.h"
#include "render/null_render_device.h"

namespace game {
namespace {

TEST(SoftwareRenderer, KnownByItsName) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.7, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"GDI Generic", true},
      {"zink (llvmpipe (LLVM 17.0.6, 256 bits))", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.7, DRM 3.49)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

// A device that names its renderer and keeps the last quality it was given.
class NamedDevice : public NullRenderDevice {
 public:
  explicit NamedDevice(std::string name) : name_(std::move(name)) {}
  std::string RendererName() const override { return name_; }
  void SetQuality(const GraphicsQuality& q) override {
    quality = q;
    ++qualityCalls;
  }
  GraphicsQuality quality;
  int qualityCalls = 0;

 private:
  std::string name_;
};

class FirstRunPreset : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gh_first_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    file_.path = Utf8ToWide(folder_) + L"\\settings.json";
    ApplyMediumQuality(file_.settings);
  }
  void TearDown() override {
    std::string error;
    RemoveDirectoryTree(folder_, error);
  }
  std::string Saved() const {
    std::ifstream in(folder_ + "/settings.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool Logged(const std::string& line) {
    for (const std::string& l : RecentLogLines())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
  std::string folder_;
  SettingsFile file_;
};

TEST_F(FirstRunPreset, SoftwareRendererGetsTheLowPresetAtAShortViewSavedAndApplied) {
  NamedDevice device("llvmpipe (LLVM 15.0.7, 256 bits)");
  const std::string notice = LowerFirstRunPresetForSoftware(file_, device);
  EXPECT_EQ(notice, kSoftwareRendererNotice);
  // The notice names both choices.
  EXPECT_NE(notice.find("Baja"), std::string::npos) << notice;
  EXPECT_NE(notice.find("distancia de visión de 6"), std::string::npos) << notice;
  // "Baja"'s picture, at the view of 6 chunks that holds 30 frames a second
  // on two cores rather than the preset's own 8.
  UserSettings low = file_.settings;
  low.viewDistance = kQualityPresets[0].viewDistance;
  EXPECT_TRUE(MatchesQualityPreset(low, 0));
  EXPECT_EQ(file_.settings.viewDistance, 6);
  // Saved at once: the next start reads it and is no first start.
  const std::string saved = Saved();
  EXPECT_NE(saved.find("\"viewDistance\": 6,"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"skyAmbient\": false,"), std::string::npos) << saved;
  // The device draws the low quality from now on: every effect off.
  EXPECT_EQ(device.qualityCalls, 1);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&device.quality);
  for (size_t i = 0; i < sizeof device.quality; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_TRUE(Logged("Primer arranque: llvmpipe (LLVM 15.0.7, 256 bits) -> preset Baja"));
}

TEST_F(FirstRunPreset, HardwareOrUnknownRendererKeepsThePreset) {
  for (const char* name : {"NVIDIA GeForce GTX 1060/PCIe/SSE2", ""}) {
    NamedDevice device(name);
    EXPECT_EQ(LowerFirstRunPresetForSoftware(file_, device), "") << name;
    EXPECT_TRUE(MatchesQualityPreset(file_.settings, 1)) << name;
    EXPECT_EQ(device.qualityCalls, 0) << name;
    EXPECT_EQ(Saved(), "") << name;
    EXPECT_TRUE(Logged(std::string("Primer arranque: ") + (*name ? name : "tarjeta desconocida") + " -> preset Media"))
        << name;
  }
}

}  // namespace
}  // namespace game
