// The HUD's passing texts keep clear of what stands where they appear, in
// Spanish and through the English overlay, on a wide window and a narrow
// one: the note of the corner beside the hotbar's row, the messages of the
// moment beside the lines over a sleeper, and the guide under the codex.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/translate.h"
#include "english_start.h"
#include "saving_session.h"
#include "screens/ui_record.h"
#include "shipped_creatures.h"
#include "session/draw/render_frame.h"
#include "session/pause/screen_overlays.h"
#include "session/support/hud_layout.h"

namespace game {
namespace {

constexpr uint32_t kNoteColour = 0xFF00FF7Cu;

struct HudWindow {
  uint32_t width, height;
};
constexpr HudWindow kHudWindows[] = {{1280, 800}, {800, 600}};

struct TextBox {
  float left, top, right, bottom;
  bool Meets(const TextBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

TextBox TextBoxOf(const UiBatch& batch, const uirecord::TextRun& r) {
  return {r.x, r.y, r.x + batch.MeasureText(r.text.c_str(), r.scale), r.y + batch.LineHeight() * r.scale};
}

std::vector<uirecord::TextRun> ShownRuns(const UiBatch& batch) {
  std::vector<uirecord::TextRun> out;
  for (const uirecord::TextRun& r : uirecord::Texts(batch))
    if (r.colour != kTextShadowColour) out.push_back(r);
  return out;
}

// A started session in the given language, its HUD drawn into a batch of
// 8 x 16 glyphs for a window of the chosen size.
struct ApartHud {
  test::SaveFolder folder;
  test::SavingSession play{folder};
  UiBatch batch = uirecord::FontBatch();
  std::unique_ptr<test::EnglishStart> english;

  explicit ApartHud(bool inEnglish) {
    // The creatures' rules give the hero his health, and the HUD its numbers.
    play.rig.app.creatureDefs = &test::ShippedCreatureDefs();
    play.Start();
    if (inEnglish) english = std::make_unique<test::EnglishStart>(play.shell.modsFolder);
    State().time.frameDtF = 0.0f;  // nothing ages between two drawings
  }
  ~ApartHud() {
    State().platform.hud = nullptr;
    english.reset();
    play.Close();
  }
  SessionState& State() { return play.State(); }
  void Resize(const HudWindow& w) {
    play.rig.window.width = w.width;
    play.rig.window.height = w.height;
  }
  float Width() const { return HudWidth(play.rig.window); }
  float Height() const { return HudHeight(play.rig.window); }
  // The HUD of this moment, the last drawings of the frame over it.
  void Draw(bool overlays) {
    batch = uirecord::FontBatch();
    State().platform.hud = &batch;
    DrawSessionHud(State(), batch);
    if (overlays) DrawOverlays(State());
  }
};

const char* LanguageName(bool english) { return english ? "en" : "es"; }
std::string WindowName(const HudWindow& w) { return std::to_string(w.width) + "x" + std::to_string(w.height); }

// A long note in the corner (the fault report's, the screenshot's) would
// reach over the health numbers beside the hotbar: it breaks into lines in
// the room right of them, read in order they give the whole note, and no
// other text of the HUD lies under them.
TEST(HudTextsApart, TheCornerNoteKeepsBesideTheHealthNumbers) {
  const char* const kNotes[] = {
      "Informe guardado en informes/informe_20261217_163937: mándaselo a Ulmerio",
      "Captura guardada: screenshots/captura_20261217_163937.bmp",
  };
  for (const bool english : {false, true}) {
    ApartHud hud(english);
    SessionState& s = hud.State();
    for (const HudWindow& window : kHudWindows) {
      hud.Resize(window);
      for (const char* note : kNotes) {
        s.statusText = note;
        s.statusTimer = 3.0f;
        hud.Draw(false);
        const std::string what = std::string(LanguageName(english)) + " " + WindowName(window) + ": ";
        const std::string whole = UiTr(note);
        std::vector<uirecord::TextRun> lines, others;
        for (const uirecord::TextRun& r : ShownRuns(hud.batch)) {
          const bool part =
              r.colour == kNoteColour && r.y > hud.Height() / 2 && whole.find(r.text) != std::string::npos;
          (part ? lines : others).push_back(r);
        }
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        // Read in order, the lines give the whole note (a word too long for
        // the room may go on over the next line).
        size_t read = 0;
        for (const uirecord::TextRun& line : lines) {
          while (read < whole.size() && whole[read] == ' ') ++read;
          EXPECT_EQ(whole.compare(read, line.text.size(), line.text), 0) << what << line.text;
          read += line.text.size();
        }
        EXPECT_EQ(read, whole.size()) << what << whole;
        for (const uirecord::TextRun& line : lines) {
          const TextBox b = TextBoxOf(hud.batch, line);
          EXPECT_GE(b.left, 0.0f) << what << line.text;
          EXPECT_LE(b.right, hud.Width()) << what << line.text;
          EXPECT_LE(b.bottom, hud.Height()) << what << line.text;
          for (const uirecord::TextRun& other : others)
            EXPECT_FALSE(b.Meets(TextBoxOf(hud.batch, other)))
                << what << "\"" << line.text << "\" over \"" << other.text << "\"";
        }
      }
    }
  }
}

// Lying down pushes its message while the "Zzz..." and the line that says
// how to get up stand where the messages begin: with a second message (the
// guide's bed step) they keep out of the band from the "Zzz..." (42 % down
// the screen) to the bottom of that line, and stay on the screen.
TEST(HudTextsApart, MessagesKeepClearOfTheSleeperLines) {
  const char* const kMessages[] = {"Guía: Coloca una cama  ¡hecho!", "Te acuestas. Reaparecerás en esta cama"};
  for (const bool english : {false, true}) {
    ApartHud hud(english);
    SessionState& s = hud.State();
    for (const HudWindow& window : kHudWindows) {
      hud.Resize(window);
      s.hudMessages.clear();
      for (const char* m : kMessages) PushHudMessage(s.hudMessages, m);
      s.use.inBed = true;
      s.pastimes.rest.sleepFade = 0.5f;
      hud.Draw(true);
      s.use.inBed = false;
      s.pastimes.rest.sleepFade = 0.0f;
      const std::string what = std::string(LanguageName(english)) + " " + WindowName(window) + ": ";
      const std::vector<uirecord::TextRun> texts = ShownRuns(hud.batch);
      const uirecord::TextRun* getUp = uirecord::FindText(texts, UiTr("Muévete para levantarte"));
      ASSERT_NE(getUp, nullptr) << what;
      const TextBox band{0.0f, 0.42f * hud.Height(), hud.Width(), TextBoxOf(hud.batch, *getUp).bottom};
      for (const char* m : kMessages) {
        const uirecord::TextRun* shown = uirecord::FindText(texts, UiTr(m));
        ASSERT_NE(shown, nullptr) << what << m;
        TextBox b = TextBoxOf(hud.batch, *shown);
        b.top -= 5.0f;  // the message's box around its text
        b.bottom += 5.0f;
        EXPECT_FALSE(b.Meets(band)) << what << shown->text << " at " << shown->y << ", the band " << band.top << " to "
                                    << band.bottom;
        EXPECT_LE(b.bottom, hud.Height()) << what << shown->text;
      }
    }
    s.hudMessages.clear();
  }
}

// The codex stands over the game and its HUD: at every point of the guide's
// letters under the codex, what is drawn after them lets at most a tenth of
// their light through.
TEST(HudTextsApart, TheGuideDoesNotShowThroughTheCodex) {
  constexpr uint32_t kGuideFill = 0xAA140F0Cu;
  for (const bool english : {false, true}) {
    ApartHud hud(english);
    SessionState& s = hud.State();
    for (const HudWindow& window : kHudWindows) {
      hud.Resize(window);
      hud.play.rig.presses.push_back('J');
      ASSERT_TRUE(hud.play.rig.Frame());
      ASSERT_TRUE(s.panels.codex.open);
      s.time.frameDtF = 0.0f;
      hud.Draw(false);
      const std::string what = std::string(LanguageName(english)) + " " + WindowName(window) + ": ";
      ASSERT_FALSE(s.hud.status.guideLines.empty()) << what;
      // The batch's quads in drawing order: the guide's box, its frame and
      // letters inside it up to the next thing drawn elsewhere (the
      // hotbar), and everything drawn after the last letter.
      const std::vector<UiVertex>& v = hud.batch.vertices;
      const auto rect = [&v](size_t q) {
        return uirecord::Quad{v[q * 4].x, v[q * 4].y, v[q * 4 + 2].x - v[q * 4].x, v[q * 4 + 2].y - v[q * 4].y,
                              v[q * 4].rgba};
      };
      const size_t quads = v.size() / 4;
      const float guideLeft = hud.Width() - 342.0f;
      size_t guide = quads;
      for (size_t q = 0; q < quads && guide == quads; ++q)
        if (uirecord::IsSolid(v[q * 4]) && rect(q).colour == kGuideFill && rect(q).x == guideLeft) guide = q;
      ASSERT_LT(guide, quads) << what << "no guide panel drawn";
      const uirecord::Quad box = rect(guide);
      std::vector<uirecord::Quad> letters;
      size_t last = guide;
      for (size_t q = guide + 1; q < quads; ++q) {
        const uirecord::Quad r = rect(q);
        const bool inside = r.x >= box.x && r.x < box.x + box.w && r.y >= box.y && r.y < box.y + box.h;
        if (uirecord::IsSolid(v[q * 4]) && !inside) break;
        if (uirecord::IsSolid(v[q * 4]) || r.colour == kTextShadowColour || !inside) continue;
        letters.push_back(r);
        last = q;
      }
      const CodexPanel& panel = s.panels.codex.panel;
      uint32_t points = 0, bright = 0;
      for (const uirecord::Quad& letter : letters)
        for (float y = letter.y + 0.5f; y < letter.y + letter.h; y += 3.0f)
          for (float x = letter.x + 0.5f; x < letter.x + letter.w; x += 3.0f) {
            if (x < panel.x || x >= panel.x + panel.width || y < panel.y || y >= panel.y + panel.height) continue;
            float through = 1.0f;
            for (size_t q = last + 1; q < quads; ++q) {
              const uirecord::Quad r = rect(q);
              if (uirecord::IsSolid(v[q * 4]) && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                through *= 1.0f - static_cast<float>(r.colour >> 24) / 255.0f;
            }
            ++points;
            if (through > 0.1f && ++bright <= 3)
              ADD_FAILURE() << what << "at (" << x << ", " << y << ") " << through << " of the guide shows";
          }
      EXPECT_GT(points, 50u) << what;
      EXPECT_EQ(bright, 0u) << what << "of " << points << " points";
      hud.play.rig.presses.push_back('J');
      ASSERT_TRUE(hud.play.rig.Frame());
      ASSERT_FALSE(s.panels.codex.open);
    }
  }
}

}  // namespace
}  // namespace game
