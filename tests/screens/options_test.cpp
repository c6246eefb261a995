/*
 * Drives the options screen without drawing it: the list of rows, the change of each setting, the
 * capture of keys, and the keyboard and mouse input. OptionsTest builds the rows over a settings
 * file in a temporary folder, and the derived fixtures add helpers for key capture and for whole
 * frames. A change goes through ApplyOptionChange or UpdateOptionsScreen into the live settings,
 * then to the file and to a notice. The tests look at all three, and an empty notice is their sign
 * that nothing changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>

#include "app/key_bindings.h"
#include "app/settings.h"
#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/window.h"
#include "core/paths.h"
#include "screens/key_rebinding.h"
#include "screens/option_list.h"
#include "screens/options_screen.h"

namespace game {
namespace {

// A settings.json of its own in a temporary folder.
struct SettingsFolder {
  // Kept as a plain string for the shell command and the stream; file.path holds the wide form.
  std::string folder;
  SettingsFile file;
  SettingsFolder() {
    // mkdtemp writes the chosen name over the six X, so this has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/gh_opts_XXXXXX";
    folder = mkdtemp(pattern);
    file.path = Utf8ToWide(folder + "/settings.json");
  }
  ~SettingsFolder() {
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  // Gives an empty string when the file does not exist, which the tests use to show that nothing
  // was saved.
  std::string Text() const {
    std::ifstream in(folder + "/settings.json");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// Finds the first row of a kind, or -1. Headers and key rows repeat their kind, so this suits the
// setting rows, which have a kind each.
int32_t RowOfKind(const OptionsScreenState& state, uint8_t kind) {
  for (size_t i = 0; i < state.rows.size(); ++i)
    if (state.rows[i].kind == kind) return static_cast<int32_t>(i);
  return -1;
}

// Maps an action's index to its row. The two differ, because the setting rows and the group
// headers come in between.
int32_t RowOfBinding(const OptionsScreenState& state, uint8_t binding) {
  for (size_t i = 0; i < state.rows.size(); ++i)
    if (state.rows[i].kind == kOptionKey && state.rows[i].bindingIndex == binding) return static_cast<int32_t>(i);
  return -1;
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language row and the Discord row must not change the test
    // program's own state for good.
    BuildOptionList(state_, folder_.file);
    window_.open = true;
    window_.width = 1280;
    window_.height = 720;
  }
  // The kind must be in the list: a -1 from RowOfKind would turn into a huge index. The reference
  // points into state_.rows and lasts until the rows are rebuilt.
  const OptionRow& Row(uint8_t kind) { return state_.rows[static_cast<size_t>(RowOfKind(state_, kind))]; }
  std::string Value(uint8_t kind) { return FormatOptionValue(state_, Row(kind)); }
  // The settings the screen itself works on. Writing here sets up a case without a notice or a
  // save.
  UserSettings& S() { return folder_.file.settings; }

  SettingsFolder folder_;
  OptionsScreenState state_;
  PlatformWindow window_;
};

TEST_F(OptionsTest, RowsInOrderWithHeadersAndTheKeyGroups) {
  ASSERT_GE(state_.rows.size(), 3u);
  EXPECT_EQ(std::string(state_.rows[0].label), "General");
  EXPECT_EQ(state_.rows[0].kind, kOptionHeader);
  // The order on screen is not the order of the kinds: 10 comes before 9.
  const uint8_t general[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9};
  for (size_t i = 0; i < std::size(general); ++i) EXPECT_EQ(state_.rows[1 + i].kind, general[i]) << i;
  EXPECT_EQ(std::string(state_.rows[11].label), "Sonido");
  // Row 11 is the sound header, so kind k sits at row k + 1. The graphics header at row 17 moves
  // the next group on to k + 2.
  for (int k = 11; k <= 15; ++k) EXPECT_EQ(state_.rows[static_cast<size_t>(k + 1)].kind, k);
  EXPECT_EQ(std::string(state_.rows[17].label), "Gráficos");
  for (int k = 16; k <= 29; ++k) EXPECT_EQ(state_.rows[static_cast<size_t>(k + 2)].kind, k);
  std::vector<std::string> groups;
  int keys = 0;
  for (size_t i = 32; i < state_.rows.size(); ++i) {
    if (state_.rows[i].kind == kOptionHeader) groups.push_back(state_.rows[i].label);
    if (state_.rows[i].kind == kOptionKey) {
      // The actions run on from 0 across the four groups, so the headers must not interrupt the
      // count.
      EXPECT_EQ(state_.rows[i].bindingIndex, keys);
      ++keys;
    }
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"Movimiento", "Objetos", "Cámara y mundo", "Sistema"}));
  EXPECT_EQ(keys, 42);
  // Row 0 is a header and cannot be selected, so the list opens on row 1.
  EXPECT_EQ(state_.selected, 1);
  EXPECT_EQ(state_.rows.size(), 1u + 10 + 1 + 5 + 1 + 14 + 4 + 42);
}

// Every setting row, stepped and flipped many times each way, stays in its
// range, and the file written after each change reads back to the values
// held.
TEST_F(OptionsTest, EveryRowStepsWithinItsRangeAndTheFileReadsBackEqual) {
  int writes = 0;
  for (const OptionRow& row : state_.rows) {
    if (row.kind == kOptionHeader || row.kind == kOptionKey) continue;
    if (row.kind == kOptionLanguage || row.kind == kOptionDiscord) continue;  // own test
    // Ten steps up and twelve down: the two extra ones carry a row past where it began, towards
    // its lower end.
    for (int step : {+1, +1, +1, +1, +1, +1, +1, +1, +1, +1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}) {
      ApplyOptionChange(state_, row, step);
      const UserSettings& s = S();
      ASSERT_GE(s.viewDistance, 2);
      ASSERT_LE(s.viewDistance, 16);
      ASSERT_GE(s.mouseSensitivity, 0.2f);
      ASSERT_LE(s.mouseSensitivity, 3.0f);
      ASSERT_GE(s.fov, 50);
      ASSERT_LE(s.fov, 110);
      for (float v : s.volumes) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
      }
      ASSERT_LE(s.horizonKm, 4);
      ASSERT_TRUE(s.msaa == 0 || s.msaa == 2 || s.msaa == 4 || s.msaa == 8);
      ASSERT_TRUE(s.maxFps == 0 || s.maxFps == 30 || s.maxFps == 60 || s.maxFps == 90 || s.maxFps == 120 ||
                  s.maxFps == 144);
      // No notice means the step met the end of the range and changed nothing, so there is no new
      // file to compare.
      if (state_.notice.empty()) continue;
      ++writes;
      UserSettings read;
      std::vector<std::string> problems;
      const std::string text = folder_.Text();
      ASSERT_EQ(LoadUserSettings(text.c_str(), text.size(), read, problems), 0) << row.label;
      // Comparing the written JSON covers the fields that get saved without listing them one by
      // one.
      EXPECT_EQ(WriteUserSettingsJson(read), WriteUserSettingsJson(s)) << row.label;
      state_.notice.clear();
    }
  }
  // Guards against a loop that passes because nothing was ever changed or saved.
  EXPECT_GT(writes, 40);
}

TEST_F(OptionsTest, StepEdgeCases) {
  S().mouseSensitivity = 0.2f;
  ApplyOptionChange(state_, Row(kOptionMouseSensitivity), -1);
  EXPECT_FLOAT_EQ(S().mouseSensitivity, 0.2f);
  EXPECT_EQ(state_.notice, "");
  S().mouseSensitivity = 1.0f;
  ApplyOptionChange(state_, Row(kOptionMouseSensitivity), +1);
  EXPECT_EQ(Value(kOptionMouseSensitivity), "1,05");
  EXPECT_EQ(state_.notice, "Sensibilidad del ratón: 1,05");
  EXPECT_EQ(state_.noticeColour, Rgba(124, 255, 0));

  // 108 plus a step of 5 would be 113, so it is held to 110. That still counts as a change and
  // gives a notice; the next step changes nothing and stays silent.
  S().fov = 108;
  ApplyOptionChange(state_, Row(kOptionFov), +1);
  EXPECT_EQ(S().fov, 110);
  EXPECT_EQ(state_.notice, "Campo de visión: 110°");
  state_.notice.clear();
  ApplyOptionChange(state_, Row(kOptionFov), +1);
  EXPECT_EQ(S().fov, 110);
  EXPECT_EQ(state_.notice, "");

  // 75 is not among the choices. It steps as if it were 60, the choice below it: right to 90, left
  // to 30.
  S().maxFps = 75;
  ApplyOptionChange(state_, Row(kOptionMaxFps), +1);
  EXPECT_EQ(S().maxFps, 90);
  S().maxFps = 75;
  ApplyOptionChange(state_, Row(kOptionMaxFps), -1);
  EXPECT_EQ(S().maxFps, 30);
  EXPECT_EQ(state_.notice, "Límite de FPS: 30");
  // Right of 144 comes 0, which means no limit.
  S().maxFps = 144;
  ApplyOptionChange(state_, Row(kOptionMaxFps), +1);
  EXPECT_EQ(S().maxFps, 0);
  EXPECT_EQ(Value(kOptionMaxFps), "Sin límite");

  // Antialiasing stops at its last choice, x8, and does not go round to 0.
  S().msaa = 8;
  state_.notice.clear();
  ApplyOptionChange(state_, Row(kOptionMsaa), +1);
  EXPECT_EQ(S().msaa, 8);
  EXPECT_EQ(state_.notice, "");
  // An unlisted value steps here as if it were 0, so 3 goes to 2. The frame limit treats 75
  // differently.
  S().msaa = 3;
  ApplyOptionChange(state_, Row(kOptionMsaa), +1);
  EXPECT_EQ(S().msaa, 2);
  EXPECT_EQ(state_.notice, "Antialiasing: x2");

  S().volumes[0] = 0.1f;
  ApplyOptionChange(state_, Row(kOptionMasterVolume), -1);
  EXPECT_EQ(Value(kOptionMasterVolume), "0% (Silencio)");
  EXPECT_EQ(state_.notice, "Volumen general: 0% (Silencio)");
  // The word beside 0% depends on the row: the master volume and the music each have their own,
  // the creatures have none.
  S().volumes[1] = 0.0f;
  EXPECT_EQ(Value(kOptionMusicVolume), "0% (Desactivada)");
  S().volumes[3] = 0.0f;
  EXPECT_EQ(Value(kOptionCreaturesVolume), "0%");
  // A volume between tenths is brought back to them: 65% goes to 80%, not to 75%.
  S().volumes[2] = 0.65f;
  ApplyOptionChange(state_, Row(kOptionEffectsVolume), +1);
  EXPECT_EQ(state_.notice, "Efectos y combate: 80%");
}

// Settings that match no preset show "Personalizada"; Right then gives
// "Ultra" with all thirteen values.
TEST_F(OptionsTest, QualityPresets) {
  ApplyQualityPreset(S(), 2);
  EXPECT_EQ(Value(kOptionQuality), "Alta");
  // One value that differs is enough for the preset to be no longer recognised.
  S().msaa = 2;
  EXPECT_EQ(Value(kOptionQuality), "Personalizada");
  ApplyOptionChange(state_, Row(kOptionQuality), +1);
  EXPECT_EQ(Value(kOptionQuality), "Ultra");
  EXPECT_EQ(S().viewDistance, 14);
  EXPECT_EQ(S().msaa, 0);
  EXPECT_EQ(state_.notice, "Calidad Ultra: distancia de visión 14 chunks");
  // Left of a custom mix is "Media" and right of it is "Ultra", so the mix counts as "Alta"
  // whichever preset it started from.
  S().msaa = 2;
  ApplyOptionChange(state_, Row(kOptionQuality), -1);
  EXPECT_EQ(Value(kOptionQuality), "Media");
  ApplyOptionChange(state_, Row(kOptionQuality), -1);
  ApplyOptionChange(state_, Row(kOptionQuality), -1);
  EXPECT_EQ(Value(kOptionQuality), "Baja");
  state_.notice.clear();
  ApplyOptionChange(state_, Row(kOptionQuality), -1);
  EXPECT_EQ(state_.notice, "");
  // More steps than there are presets, to show that the row stops at the last one.
  for (int i = 0; i < 6; ++i) ApplyOptionChange(state_, Row(kOptionQuality), +1);
  EXPECT_EQ(Value(kOptionQuality), "Dioses");
  EXPECT_EQ(S().msaa, 8);
  EXPECT_EQ(S().horizonKm, 3);
  EXPECT_TRUE(S().graphicsEffects[8]);
}

// Every row that changes what is drawn says what it costs, in one of four
// words; the rest say nothing. Shadows and antialiasing, which multiply the
// frame's time on a software renderer, are the dearest.
TEST_F(OptionsTest, DrawingRowsSayWhatTheyCost) {
  const std::string costs[] = {"coste bajo", "coste medio", "coste alto", "coste muy alto"};
  for (const OptionRow& row : state_.rows) {
    const std::string cost = OptionCost(row.kind);
    // The graphics kinds from kOptionSkyAmbient to kOptionFarLife are taken as one unbroken range,
    // so a new kind placed between them is expected to have a cost.
    const bool draws = row.kind == kOptionViewDistance || (row.kind >= kOptionSkyAmbient && row.kind <= kOptionFarLife);
    if (draws) {
      EXPECT_NE(std::find(std::begin(costs), std::end(costs), cost), std::end(costs)) << row.label << ": " << cost;
    } else {
      EXPECT_EQ(cost, "") << row.label;
    }
  }
  EXPECT_EQ(std::string(OptionCost(kOptionSunShadows)), "coste muy alto");
  EXPECT_EQ(std::string(OptionCost(kOptionMsaa)), "coste muy alto");
}

TEST_F(OptionsTest, InterfaceSizeOffersWhatFits) {
  ComputeOptionScales(state_, 1280, 720);  // fits 1.0 only
  EXPECT_FLOAT_EQ(state_.fitScale, 1.0f);
  // 0 means automatic, and the row shows the scale that this comes to.
  S().guiScale = 0;
  EXPECT_EQ(Value(kOptionGuiScale), "Automático (100 %)");
  ApplyOptionChange(state_, Row(kOptionGuiScale), +1);
  EXPECT_FLOAT_EQ(S().guiScale, 1.0f);
  EXPECT_EQ(state_.notice, "Tamaño de la interfaz: 100 %");
  state_.notice.clear();
  ApplyOptionChange(state_, Row(kOptionGuiScale), +1);
  EXPECT_FLOAT_EQ(S().guiScale, 1.0f);
  EXPECT_EQ(state_.notice, "");
  // A size saved on a larger window is kept as it is; the text adds what fits now.
  S().guiScale = 1.5f;
  EXPECT_EQ(Value(kOptionGuiScale), "150 % (cabe 100 %)");
  ApplyOptionChange(state_, Row(kOptionGuiScale), -1);  // 1.5 is no choice: from the last one
  EXPECT_FLOAT_EQ(S().guiScale, 0.0f);

  ComputeOptionScales(state_, 2560, 1440);
  EXPECT_FLOAT_EQ(state_.fitScale, 2.0f);
  EXPECT_FLOAT_EQ(state_.autoScale, 2.0f);
  // The choices end at what fits, so ten steps stop at 2.0.
  for (int i = 0; i < 10; ++i) ApplyOptionChange(state_, Row(kOptionGuiScale), +1);
  EXPECT_FLOAT_EQ(S().guiScale, 2.0f);
  ComputeOptionScales(state_, 800, 500);
  // 800 / 1180 is about 0.678: the scale may fall below 1 when the window is small.
  EXPECT_NEAR(state_.fitScale, 800.0f / 1180.0f, 1e-6f);  // the width decides
}

TEST_F(OptionsTest, FlipsAndTheirNotices) {
  // A flip row has two states, so a step to the left flips it just as one to the right does.
  ApplyOptionChange(state_, Row(kOptionCaptureMouse), -1);
  EXPECT_FALSE(S().captureMouse);
  EXPECT_EQ(Value(kOptionCaptureMouse), "No: clic derecho");
  EXPECT_EQ(state_.notice, "La cámara gira con el clic derecho arrastrado");
  ApplyOptionChange(state_, Row(kOptionBackend), +1);
  EXPECT_EQ(Value(kOptionBackend), "OpenGL 3.3");
  EXPECT_EQ(state_.notice, "Se arrancará con OpenGL 3.3");
  ApplyOptionChange(state_, Row(kOptionBackend), +1);
  // A setting of another build still reads back, and says what happens here.
  EXPECT_EQ(Value(kOptionBackend), "DirectX 11 (aquí: OpenGL 3.3)");
  EXPECT_EQ(state_.notice, "Esta versión sólo dibuja con OpenGL 3.3: arrancará con él");
  ApplyOptionChange(state_, Row(kOptionSunShadows), +1);
  EXPECT_EQ(state_.notice, "Sombras del sol: sí");
  // This effect is on by default, so the first flip turns it off. It is stored in
  // graphicsEffects[0].
  ApplyOptionChange(state_, Row(kOptionSkyAmbient), +1);
  EXPECT_EQ(state_.notice, "Luz del cielo y del suelo: no");
  EXPECT_FALSE(S().graphicsEffects[0]);
}

// "en" flipped becomes "auto", "auto" becomes "es"; the interface follows.
TEST_F(OptionsTest, LanguageCycles) {
  // "auto" follows the system's language, so LANG is pinned for the text "Automático: Español" to
  // hold on any machine.
  setenv("LANG", "es_ES.UTF-8", 1);
  S().language = "en";
  ApplyOptionChange(state_, Row(kOptionLanguage), +1);
  EXPECT_EQ(S().language, "auto");
  EXPECT_EQ(Value(kOptionLanguage), "Automático: Español");
  ApplyOptionChange(state_, Row(kOptionLanguage), +1);
  EXPECT_EQ(S().language, "es");
  EXPECT_EQ(Value(kOptionLanguage), "Español");
  ApplyOptionChange(state_, Row(kOptionLanguage), +1);
  EXPECT_EQ(S().language, "en");
  EXPECT_EQ(Value(kOptionLanguage), "English");
  S().language = "es";
  ApplyOptionChange(state_, Row(kOptionLanguage), +1);  // back to Spanish for the other tests
  // A flip from "auto" lands on "es". This last change is the one that leaves the interface in
  // Spanish, which the texts in the other tests depend on.
  S().language = "auto";
  ApplyOptionChange(state_, Row(kOptionLanguage), +1);
  unsetenv("LANG");
}

TEST_F(OptionsTest, NoSaveChangesSayTheyLastThisSession) {
  // An empty path stands for --no-save: the setting still changes in memory, from 12 to 13, but no
  // file is written.
  folder_.file.path.clear();
  ApplyOptionChange(state_, Row(kOptionViewDistance), +1);
  EXPECT_EQ(state_.notice, "Distancia de visión: 13 chunks (sólo esta sesión: --no-save)");
  EXPECT_EQ(folder_.Text(), "");
}

TEST_F(OptionsTest, AFailedWriteSaysWhyAndKeepsTheChange) {
  // The folders in between do not exist, so the file cannot be opened for writing.
  folder_.file.path = Utf8ToWide(folder_.folder + "/no/such/folder/settings.json");
  ApplyOptionChange(state_, Row(kOptionViewDistance), -1);
  EXPECT_EQ(S().viewDistance, 11);
  // rfind with position 0 tests for a prefix; the rest of the notice is the reason, which may
  // vary.
  EXPECT_EQ(state_.notice.rfind("No se pudo guardar: ", 0), 0u) << state_.notice;
  EXPECT_EQ(state_.noticeColour, Rgba(255, 120, 100));
}

// --- Key rebinding -----------------------------------------------------

class RebindTest : public OptionsTest {
 protected:
  // StartKeyCapture works on the selected row, so the selection has to come first. The window is
  // passed along because its pending input matters to the capture.
  void Capture(uint8_t binding) {
    state_.selected = RowOfBinding(state_, binding);
    StartKeyCapture(state_, window_);
    ASSERT_TRUE(state_.capturing);
  }
};

TEST_F(RebindTest, AKeyHeldByAnotherActionIsRefused) {
  Capture(1);                    // "Retroceder"
  // The key code goes straight into keyPressed, as a press arriving in this frame would.
  window_.keyPressed[0x57] = 1;  // W, the key of "Avanzar"
  KeyCaptureFrame(state_, window_);
  EXPECT_FALSE(state_.capturing);
  EXPECT_EQ(state_.notice, "W ya es «Avanzar». Cambia esa primero o elige otra");
  EXPECT_EQ(state_.noticeColour, Rgba(255, 120, 100));
  EXPECT_EQ(S().keys[1], 0x53);
  EXPECT_EQ(folder_.Text(), "");  // nothing saved
}

TEST_F(RebindTest, TheRowsOwnKeyAndAFreeKeyAreTakenAndSaved) {
  Capture(1);
  // The check for a key already in use must leave out the row itself, or confirming the present
  // key would be refused.
  window_.keyPressed[0x53] = 1;  // S, its own key
  KeyCaptureFrame(state_, window_);
  EXPECT_EQ(state_.notice, "«Retroceder»: S");
  EXPECT_NE(folder_.Text().find("\"move_back\": \"S\""), std::string::npos) << folder_.Text();
  Capture(1);
  window_.keyPressed[0x7B] = 1;  // F12 is held by the screenshot: refused
  KeyCaptureFrame(state_, window_);
  EXPECT_EQ(state_.notice, "F12 ya es «Captura (con Mayús: con interfaz)». Cambia esa primero o elige otra");
  Capture(1);
  // Two presses in the same frame need a fixed winner. 0x58 is below 0x60, so X is taken although
  // it was set second.
  window_.keyPressed[0x60] = 1;  // Num 0
  window_.keyPressed[0x58] = 1;  // X: the lower code wins
  KeyCaptureFrame(state_, window_);
  EXPECT_EQ(S().keys[1], 0x58);
  EXPECT_EQ(state_.notice, "«Retroceder»: X");
  EXPECT_EQ(window_.keyPressed[0x60], 0);  // the capture ends with the input cleared
  EXPECT_NE(folder_.Text().find("\"move_back\": \"X\""), std::string::npos) << folder_.Text();
}

TEST_F(RebindTest, EscapeOrAClickCancelsAndF10CannotBeBound) {
  EXPECT_FALSE(IsBindableKey(0x1B));
  EXPECT_FALSE(IsBindableKey(0x79));
  EXPECT_FALSE(IsBindableKey(0));
  EXPECT_TRUE(IsBindableKey(0x7A));
  EXPECT_TRUE(IsBindableKey(0xE2));
  EXPECT_TRUE(IsBindableKey(0x87));
  int bindable = 0;
  // Pins the total at 104 codes, so that a key added or dropped by accident is noticed. The 23 is
  // F1 to F24 without F10.
  for (int c = 1; c < 256; ++c) bindable += IsBindableKey(static_cast<uint8_t>(c)) ? 1 : 0;
  EXPECT_EQ(bindable, 26 + 10 + 23 + 45);

  Capture(4);
  window_.keyPressed[0x79] = 1;  // F10: ignored, still waiting
  KeyCaptureFrame(state_, window_);
  EXPECT_TRUE(state_.capturing);
  window_.keyPressed[0x1B] = 1;
  KeyCaptureFrame(state_, window_);
  EXPECT_FALSE(state_.capturing);
  EXPECT_EQ(state_.notice, "Sin cambios");
  EXPECT_EQ(state_.noticeColour, Rgba(150, 156, 164));
  Capture(4);
  // The click ends the capture just as Escape does, and the action keeps its space bar, 0x20.
  window_.leftClicked = true;
  KeyCaptureFrame(state_, window_);
  EXPECT_FALSE(state_.capturing);
  EXPECT_EQ(state_.notice, "Sin cambios");
  EXPECT_EQ(S().keys[4], 0x20);
}

// Delete leaves the key 0 ("Sin tecla"); the defaults put all 42 back.
TEST_F(RebindTest, DeleteAndDefaults) {
  // Takes the index of a row, not of an action, hence the lookup.
  RemoveBoundKey(state_, RowOfBinding(state_, 0));
  EXPECT_EQ(S().keys[0], 0);
  EXPECT_EQ(state_.notice, "«Avanzar» queda sin tecla");
  EXPECT_EQ(FormatOptionValue(state_, state_.rows[static_cast<size_t>(RowOfBinding(state_, 0))]), "Sin tecla");
  // A second altered key, so that the defaults have both a removed key and a replaced one to put
  // back.
  S().keys[40] = 0x30;
  RestoreDefaultKeys(state_);
  EXPECT_EQ(state_.notice, "Teclas por defecto");
  for (int i = 0; i < kKeyActionCount; ++i) EXPECT_EQ(S().keys[static_cast<size_t>(i)], KeyActionTable[i].defaultKey);
  UserSettings read;
  std::vector<std::string> problems;
  const std::string text = folder_.Text();
  ASSERT_EQ(LoadUserSettings(text.c_str(), text.size(), read, problems), 0);
  // The defaults must reach the file too, not just the settings in memory.
  EXPECT_EQ(read.keys, S().keys);
}

// --- The screen's input ------------------------------------------------

class OptionsInputTest : public OptionsTest {
 protected:
  // Runs one frame at the same size that Layout uses, so the positions worked out there match. A
  // result of 1 means the screen is to be left.
  uint8_t Frame() { return UpdateOptionsScreen(state_, window_, 1280, 720); }
  // Sets the press but does not clear it afterwards. The walk through the rows works because the
  // update takes each press it handles; otherwise an old Down would undo the next Up.
  void Key(uint8_t code) {
    window_.keyPressed[code] = 1;
    Frame();
  }
  void MouseTo(float x, float y) {
    window_.mouseX = static_cast<int32_t>(x);
    window_.mouseY = static_cast<int32_t>(y);
  }
  OptionsLayout Layout() {
    OptionsLayout l;
    LayoutOptionsList(l, 1280, 720);
    return l;
  }
};

TEST_F(OptionsInputTest, UpAndDownWalkTheRowsThenTheButtons) {
  // The first frame lets the screen note where the pointer rests, so that it does not count as a
  // move later.
  Frame();
  Key(0x26);  // Up on the first setting stays
  EXPECT_EQ(state_.selected, 1);
  Key(0x28);
  EXPECT_EQ(state_.selected, 2);
  // Jumps to the end instead of walking there. The two buttons follow the last row and have
  // selection values of their own.
  state_.selected = static_cast<int32_t>(state_.rows.size()) - 1;  // the last key row
  Key(0x28);
  EXPECT_EQ(state_.selected, kDefaultsButton);
  Key(0x28);
  EXPECT_EQ(state_.selected, kBackButton);
  Key(0x28);
  EXPECT_EQ(state_.selected, kBackButton);
  Key(0x26);
  Key(0x26);
  // The first Up goes from the back button to the defaults button, the second to the last row.
  EXPECT_EQ(state_.selected, static_cast<int32_t>(state_.rows.size()) - 1);
  const int32_t rows = static_cast<int32_t>(Layout().visibleRows);
  // The last row sits at the bottom of the view, which is the furthest the list can scroll.
  EXPECT_EQ(state_.scroll, static_cast<int32_t>(state_.rows.size()) - rows);
  // Down from the last row of a section skips the next header, and the
  // header scrolls into view with its first row.
  state_.scroll = 0;
  // Row 10 ends the first section and row 11 is the header "Sonido", so Down lands on 12.
  state_.selected = 10;
  Key(0x28);
  EXPECT_EQ(state_.selected, 12);
  window_.keyPressed[0x0D] = 1;  // Enter on the back button leaves
  state_.selected = kBackButton;
  EXPECT_EQ(Frame(), 1);
  // Escape leaves as well, with the same result as the back button.
  window_.keyPressed[0x1B] = 1;
  EXPECT_EQ(Frame(), 1);
}

// The options open under the pointer where the last screen left it: it
// chooses no row until it moves, so Enter acts on the first setting.
TEST_F(OptionsInputTest, TheOptionsOpenWithTheFirstSettingUnderARestingPointer) {
  const OptionsLayout l = Layout();
  // Rows are 30 high, so 3 * 30 + 10 lies 10 below the top edge of row 3.
  MouseTo(l.listX + 20, l.listY + 3 * 30 + 10);  // row 3: "Campo de visión"
  Frame();
  EXPECT_EQ(state_.selected, 1);
  Frame();
  EXPECT_EQ(state_.selected, 1);
  // A move of a single pixel is enough to make the pointer choose.
  MouseTo(l.listX + 21, l.listY + 3 * 30 + 10);
  Frame();
  EXPECT_EQ(state_.selected, 3);
}

TEST_F(OptionsInputTest, MouseSelectsRowsButNotHeadersAndClicksStepByHalves) {
  const OptionsLayout l = Layout();
  // Takes in the pointer's starting place, so that the MouseTo below counts as a move.
  Frame();
  MouseTo(l.listX + 20, l.listY + 5);  // the "General" header
  Frame();
  EXPECT_EQ(state_.selected, 1);
  const float fovY = l.listY + 3 * 30 + 10;  // row 3: "Campo de visión"
  MouseTo(l.listX + 20, fovY);
  Frame();
  EXPECT_EQ(state_.selected, 3);
  window_.leftClicked = true;  // on the label: only selects
  Frame();
  EXPECT_EQ(S().fov, 70);
  // The value area steps by halves: 150 from the right edge is the left half and lowers the value,
  // 50 from it is the right half and raises it. One step is 5, so 70 goes to 65 and back.
  MouseTo(l.listX + l.listW - 150, fovY);
  window_.leftClicked = true;
  Frame();
  EXPECT_EQ(S().fov, 65);
  MouseTo(l.listX + l.listW - 50, fovY);
  window_.leftClicked = true;
  Frame();
  EXPECT_EQ(S().fov, 70);
  window_.keyPressed[0x0D] = 1;  // Enter on a step row does nothing
  Frame();
  EXPECT_EQ(S().fov, 70);
  Key(0x27);
  EXPECT_EQ(S().fov, 75);
  Key(0x25);
  EXPECT_EQ(S().fov, 70);
  // A click on a flip row flips it; the wheel with every row... scrolls.
  MouseTo(l.listX + 20, l.listY + 5 * 30 + 10);
  Frame();
  window_.leftClicked = true;
  Frame();
  EXPECT_FALSE(S().captureMouse);
}

TEST_F(OptionsInputTest, EnterOnAKeyRowCapturesTheNextKey) {
  state_.selected = RowOfBinding(state_, 12);  // "Tirar el objeto de la mano", Q
  window_.keyPressed[0x0D] = 1;
  Frame();
  EXPECT_TRUE(state_.capturing);
  EXPECT_EQ(window_.keyPressed[0x0D], 0);  // the Enter is not the new key
  window_.keyPressed[0x5A] = 1;            // Z: held by the stickers
  Frame();
  EXPECT_FALSE(state_.capturing);
  EXPECT_EQ(state_.notice, "Z ya es «Ruedita de stickers (mantener)». Cambia esa primero o elige otra");
  // Outside a capture Delete is a command and unbinds the selected row. During one it would be
  // read as a key press.
  window_.keyPressed[0x2E] = 1;  // Delete
  Frame();
  EXPECT_EQ(S().keys[12], 0);
  // Enter on this button puts back the default of the key just removed: 0x51 is Q.
  state_.selected = kDefaultsButton;
  window_.keyPressed[0x0D] = 1;
  Frame();
  EXPECT_EQ(S().keys[12], 0x51);
}

TEST_F(OptionsInputTest, WheelScrollsWithinTheRowsAndALowWindowShowsOne) {
  // One notch of the wheel is three rows, so -2 scrolls down by six. The 10 below would go 24 rows
  // above the top and is held at 0.
  window_.wheel = -2;
  Frame();
  EXPECT_EQ(state_.scroll, 6);
  window_.wheel = 10;
  Frame();
  EXPECT_EQ(state_.scroll, 0);
  OptionsLayout low;
  // Too low for even one full row, yet one stays visible, so the list never ends up empty.
  LayoutOptionsList(low, 1280, 200);
  EXPECT_EQ(low.visibleRows, 1u);
  OptionsLayout tall;
  LayoutOptionsList(tall, 1280, 4000);
  EXPECT_GT(tall.visibleRows, state_.rows.size());
  // With room for more rows than there are, rows minus visible rows is negative. The furthest
  // scroll must then be 0, not that difference.
  window_.wheel = -3;
  UpdateOptionsScreen(state_, window_, 1280, 4000);
  EXPECT_EQ(state_.scroll, 0);
}

}  // namespace
}  // namespace game
