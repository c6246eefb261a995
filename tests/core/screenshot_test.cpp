/*
 * Checks the building and saving of BMP screenshots and the fault reports that include one.
 * ScreenshotTest gives each test a temporary game folder with a mods folder in it, and shots are
 * expected in a screenshots folder beside mods. Small pictures come from ReferencePixels and are
 * read back byte by byte, by a checker script or by ImageMagick. For a report, WriteFaultReportAt
 * makes the folder and leaves a request in ScreenshotRequest, and ReportFromPause then reads the
 * frame and puts the picture there. The functions ending in At take the time as an argument, which
 * makes exact names testable.
 */
#include "core/screenshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/fault_report.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/log.h"

namespace fs = std::filesystem;

namespace {

std::wstring ScreenshotW(const std::string& s) { return game::Utf8ToWide(s.data(), s.size()); }

// Binary mode keeps the bytes as stored. A missing file gives an empty string rather than an
// error, so callers check the size before they index.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs a command and gives its standard output; empty when it failed.
std::string RunCommand(const std::string& cmd, int* status = nullptr) {
  std::string out;
  // The command goes through the shell, so callers quote their paths. When popen fails, status is
  // not written, which is why callers start theirs at -1.
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // This is a wait status, not a plain exit code: 0 does mean a clean exit, but other values need
  // the wait macros to be read.
  int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

// "command -v" prints something for a tool it finds and nothing on standard output otherwise, so
// the size of the output is the answer.
bool HaveTool(const char* name) { return RunCommand(std::string("command -v ") + name + " 2>/dev/null").size() > 0; }

// The reference picture of the shared test data, rows top to bottom, as the
// render device reads them back: blue, green, red, 255.
std::vector<uint8_t> ReferencePixels() {
  const uint8_t rgb[3][4][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
                                {{0, 0, 0}, {10, 20, 30}, {200, 100, 50}, {128, 128, 128}},
                                {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {1, 2, 3}}};
  std::vector<uint8_t> px;
  // The table is written red first and swapped here: {10, 20, 30} becomes 30, 20, 10, 255. Twelve
  // pixels make 48 bytes, the exact size a 4 by 3 shot needs.
  for (auto& row : rgb)
    for (auto& p : row) px.insert(px.end(), {p[2], p[1], p[0], 255});
  return px;
}

// Each test gets its own root_, and mods_ is the wide path of the mods folder in it, the form the
// game functions take.
class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/gh_shot_XXXXXX";
    root_ = mkdtemp(tmpl);
    fs::create_directories(root_ / "mods");
    mods_ = ScreenshotW((root_ / "mods").string());
  }
  void TearDown() override { fs::remove_all(root_); }
  // The folder may not exist yet, and directory_iterator would throw on it, so that case gives an
  // empty list. Sorting is needed because directory order is unspecified.
  std::vector<fs::path> Shots() {
    std::vector<fs::path> v;
    if (fs::exists(root_ / "screenshots"))
      for (auto& e : fs::directory_iterator(root_ / "screenshots")) v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
  }
  fs::path root_;
  std::wstring mods_;
};

TEST_F(ScreenshotTest, HeaderAndPixels) {
  std::vector<uint8_t> px(1280 * 720 * 4, 0);
  px[0] = 0, px[1] = 0, px[2] = 255, px[3] = 255;  // pure red, top left
  std::vector<uint8_t> file = game::BuildScreenshotBmp(px, 1280, 720);
  // 1280 * 720 * 4 = 3686400 bytes of pixels plus 54 bytes of headers.
  ASSERT_EQ(file.size(), 3686454u);
  // Puts the value together byte by byte, lowest first, so neither alignment nor the host's byte
  // order matters. The casts come before the shifts to keep the top byte out of a signed int.
  auto Le32 = [&](size_t at) {
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
  };
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(2), 3686454u);
  // The pixels start after the 14-byte file header and the 40-byte info header.
  EXPECT_EQ(Le32(10), 54u);
  EXPECT_EQ(Le32(14), 40u);
  EXPECT_EQ(Le32(18), 1280u);
  // A negative height marks rows stored top to bottom; that is why the top left pixel is expected
  // right after the headers, at byte 54.
  EXPECT_EQ(static_cast<int32_t>(Le32(22)), -720);
  EXPECT_EQ(file[26] | file[27] << 8, 1);
  EXPECT_EQ(file[28] | file[29] << 8, 32);
  for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(Le32(at), 0u) << at;
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 58), (std::vector<uint8_t>{0, 0, 255, 255}));
  // One row more than the buffer holds: 5120 bytes short.
  EXPECT_TRUE(game::BuildScreenshotBmp(px, 1280, 721).empty());
  // 0x40000000 * 4 * 4 is 2^34, which wraps to 0 in 32 bits; a size check done in that width would
  // accept any buffer.
  EXPECT_TRUE(game::BuildScreenshotBmp(px, 0x40000000, 4).empty());
}

TEST_F(ScreenshotTest, OtherProgramsReadTheShot) {
  std::string status = "antes";
  ASSERT_TRUE(game::SaveScreenshotBmp(mods_, ReferencePixels(), 4, 3, status));
  auto shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  const std::string name = shots[0].filename().string();
  // Shown as a path the system opens as written, from the game's folder.
  EXPECT_EQ(status, "screenshots/" + name);
  EXPECT_TRUE(fs::is_regular_file(root_ / status)) << status;
  // The name carries the current time here, so only its length and prefix can be compared.
  ASSERT_EQ(name.size(), std::string("captura_20250314_213005_123.bmp").size()) << name;
  EXPECT_EQ(name.substr(0, 8), "captura_");

  const std::string shot = shots[0].string();
  const std::string checker = std::string(GH_SHARED_DIR) + "/testdata/bmp/bmpcheck.py";
  if (fs::exists(checker)) {
    int rc = -1;
    std::string dump = RunCommand("python3 '" + checker + "' '" + shot + "' --dump", &rc);
    EXPECT_EQ(rc, 0) << dump;
    // The dump lists red, green, blue, alpha. The first, an inner and the last pixel together show
    // swapped channels, flipped rows and a wrong row length.
    EXPECT_NE(dump.find("0,0: 255 0 0 255"), std::string::npos) << dump;
    EXPECT_NE(dump.find("1,1: 10 20 30 255"), std::string::npos) << dump;
    EXPECT_NE(dump.find("3,2: 1 2 3 255"), std::string::npos) << dump;
  }
  // The skip returns from the test, so the checks above still count on a machine without
  // ImageMagick, and everything below may rely on it.
  if (!HaveTool("identify")) GTEST_SKIP() << "ImageMagick is not installed";
  EXPECT_EQ(RunCommand("identify -format '%w %h %[pixel:p{0,0}] %[pixel:p{2,0}] %[pixel:p{0,2}]' '" + shot + "'"),
            "4 3 srgba(255,0,0,1) srgba(0,0,255,1) srgba(255,255,0,1)");
  const std::string ref = std::string(GH_SHARED_DIR) + "/testdata/bmp/ref_4x3.png";
  if (fs::exists(ref)) {
    int rc = -1;
    // compare prints its metric on standard error, hence the 2>&1. AE counts the pixels that
    // differ, so "0" means the same picture.
    std::string out = RunCommand("compare -metric AE '" + shot + "' '" + ref + "' null: 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "0");
  }
}

TEST_F(ScreenshotTest, ShotsInTheSameMomentGetTheirOwnNames) {
  std::vector<uint8_t> a = ReferencePixels(), b = a;
  // The first byte of a is 0, the blue of a red pixel, so a 7 there tells the two pictures apart
  // if one is written over the other.
  b[0] = 7;
  const game::LocalTime when{2025, 3, 14, 21, 30, 5, 123};
  std::string s1, s2, s3;
  ASSERT_TRUE(game::SaveScreenshotBmpAt(mods_, a, 4, 3, when, s1));
  ASSERT_TRUE(game::SaveScreenshotBmpAt(mods_, b, 4, 3, when, s2));
  ASSERT_TRUE(game::SaveScreenshotBmpAt(mods_, b, 4, 3, when, s3));
  EXPECT_EQ(s1, "screenshots/captura_20250314_213005_123.bmp");
  EXPECT_EQ(s2, "screenshots/captura_20250314_213005_123_2.bmp");
  EXPECT_EQ(s3, "screenshots/captura_20250314_213005_123_3.bmp");
  EXPECT_EQ(Shots().size(), 3u);
  const std::string first = ReadAll(root_ / "screenshots" / "captura_20250314_213005_123.bmp");
  ASSERT_GT(first.size(), 54u);
  EXPECT_EQ(static_cast<uint8_t>(first[54]), a[0]);  // the first shot is untouched
}

TEST_F(ScreenshotTest, RefusesShortBuffersAndUnwritableFolders) {
  std::string status = "igual";
  // A 4 by 3 shot needs 48 bytes, and this is one short. The refusal must come before the
  // screenshots folder is made, and the caller's status stays as it was.
  EXPECT_FALSE(game::SaveScreenshotBmp(mods_, std::vector<uint8_t>(47), 4, 3, status));
  EXPECT_EQ(status, "igual");
  EXPECT_FALSE(fs::exists(root_ / "screenshots"));
  // The temporary stream closes at the end of the statement, leaving a plain file under the name
  // the folder needs.
  std::ofstream(root_ / "screenshots") << "a file in the way";
  EXPECT_FALSE(game::SaveScreenshotBmp(mods_, ReferencePixels(), 4, 3, status));
  EXPECT_EQ(status, "igual");
}

TEST_F(ScreenshotTest, RequestedShotStatus) {
  game::ScreenshotRequest r;
  r.modsFolder = mods_;
  r.requested = true;
  r.readFrame = [](std::vector<uint8_t>&, uint32_t&, uint32_t&) { return false; };
  r.pendingReport = L"x\\informes\\informe_1";
  // A failed read still uses up the request, but pendingReport keeps its folder.
  game::ReportFromPause(r);
  EXPECT_FALSE(r.requested);
  EXPECT_EQ(r.status, "No se pudo guardar la captura");
  EXPECT_EQ(r.statusTime, 3.0f);
  EXPECT_EQ(r.pendingReport, L"x\\informes\\informe_1");

  r.pendingReport.clear();
  r.readFrame = [](std::vector<uint8_t>& px, uint32_t& w, uint32_t& h) {
    px = ReferencePixels();
    w = 4;
    h = 3;
    return true;
  };
  // requested is already false from the call before and the shot is still taken, so that flag does
  // not gate this function. With pendingReport empty, the picture goes to the screenshots folder.
  game::ReportFromPause(r);
  EXPECT_EQ(r.status.rfind("Captura guardada: screenshots/captura_", 0), 0u) << r.status;
  EXPECT_EQ(r.status.substr(r.status.size() - 4), ".bmp");
}

TEST_F(ScreenshotTest, FaultReportText) {
  game::FaultReportInput in;
  in.heroName = "Prueba";
  in.heroLevel = 7;
  in.seed = 12345;
  in.x = 10.3f, in.y = 64.0f, in.z = -3.5f;
  // Coordinates have one decimal, so the inexact float 10.3f prints as 10.3. Lines end in CR LF.
  EXPECT_EQ(game::FaultReportText(in),
            "Glimmerholt Alfa 0.2.3.1\r\nPersonaje: Prueba, nivel 7\r\nSemilla: 12345\r\n"
            "Posición: 10.3 64.0 -3.5\r\nCuéntale a Ulmerio qué pasó y mándale esta carpeta entera.\r\n");
}

TEST_F(ScreenshotTest, FaultReportFolders) {
  // The log is started in the folder that becomes baseFolder below, and registro.txt is expected
  // in the report.
  game::StartLog(ScreenshotW(root_.string()));
  fs::create_directories(root_ / "characters");
  fs::create_directories(root_ / "saves" / "mundo");
  std::ofstream(root_ / "characters" / "Prueba.json") << "{\"name\":\"Prueba\"}";
  std::ofstream(root_ / "saves" / "mundo" / "world.json") << "{\"w\":1}";
  std::ofstream(root_ / "saves" / "mundo" / "players.json") << "{\"p\":1}";

  game::FaultReportInput in;
  int saves = 0;
  in.saveGame = [&](const char* reason) {
    EXPECT_STREQ(reason, "Informe de un fallo");
    ++saves;
  };
  in.baseFolder = ScreenshotW(root_.string());
  in.worldFolder = ScreenshotW((root_ / "saves" / "mundo").string());
  in.heroFile = ScreenshotW((root_ / "characters" / "Prueba.json").string());
  in.heroName = "Prueba";
  game::ScreenshotRequest shot;
  shot.modsFolder = mods_;
  shot.readFrame = [](std::vector<uint8_t>& px, uint32_t& w, uint32_t& h) {
    px = ReferencePixels();
    w = 4;
    h = 3;
    return true;
  };
  const game::LocalTime when{2025, 3, 14, 21, 30, 5, 0};
  // Writing the report only asks for the picture: it sets requested and names the folder in
  // pendingReport. captura.bmp is looked for after ReportFromPause has run.
  const std::wstring first = game::WriteFaultReportAt(in, shot, when);
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(shot.requested);
  EXPECT_EQ(shot.pendingReport, first);
  game::ReportFromPause(shot);
  EXPECT_TRUE(shot.pendingReport.empty());
  EXPECT_EQ(shot.status, "Informe guardado en informes/informe_20250314_213005: mándaselo a Ulmerio");
  const fs::path native = game::NativePath(first);
  for (const char* f : {"registro.txt", "personaje.json", "world.json", "players.json", "informe.txt", "captura.bmp"})
    EXPECT_TRUE(fs::exists(native / f)) << f;
  // The world folder held no furniture.json, so none appears in the report.
  EXPECT_FALSE(fs::exists(native / "furniture.json"));
  EXPECT_EQ(ReadAll(native / "personaje.json"), "{\"name\":\"Prueba\"}");

  // A second report in the same second gets a folder of its own; without a
  // hero file and a world folder it holds the text alone.
  in.savingOn = false;
  in.heroFile.clear();
  in.worldFolder.clear();
  const std::wstring second = game::WriteFaultReportAt(in, shot, when);
  EXPECT_EQ(second, first + L"_2");
  const fs::path native2 = game::NativePath(second);
  EXPECT_TRUE(fs::exists(native2 / "informe.txt"));
  EXPECT_FALSE(fs::exists(native2 / "personaje.json"));
  EXPECT_FALSE(fs::exists(native2 / "world.json"));
  EXPECT_TRUE(fs::exists(native / "informe.txt"));
  EXPECT_EQ(native.filename(), "informe_20250314_213005");
  EXPECT_EQ(native.parent_path().filename(), "informes");

  // Saving first, unless saving is off.
  game::WriteFaultReport(in, shot);
  EXPECT_EQ(saves, 0);
  in.savingOn = true;
  // WriteFaultReport is the call that saves, and only with savingOn set; the count of 1 comes from
  // this call alone.
  game::WriteFaultReport(in, shot);
  EXPECT_EQ(saves, 1);
}

}  // namespace
