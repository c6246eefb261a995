// The pause menu's rows in Spanish and through the English overlay: every
// label and hint drawn whole inside its row, in every kind of session
// (saving or not, as a LAN guest or not, creative or not).

#include <gtest/gtest.h>

#include <string>

#include "app/ui/translate.h"
#include "app/ui/widgets.h"
#include "core/paths.h"
#include "core/translation.h"
#include "english_table.h"
#include "screens/ui_record.h"
#include "session/pause/pause_menu.h"

namespace game {
namespace {

TEST(PauseRows, EveryLabelAndHintIsDrawnWholeInsideItsRow) {
  for (const bool english : {false, true}) {
    if (english) {
      const std::vector<std::string> problems = test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
      EXPECT_TRUE(problems.empty()) << problems.front();
    }
    for (const bool noSave : {false, true}) {
      for (const bool guest : {false, true}) {
        for (const bool creative : {false, true}) {
          UiList menu;
          menu.width = kPauseMenuWidth;
          menu.Assign(PauseMenuRows(noSave, guest, creative));
          menu.UpdateMouse(UiInput{}, 640, 100);
          UiBatch batch = uirecord::FontBatch();
          menu.Draw(batch, true);
          const std::string what = std::string(english ? "en " : "es ") + (noSave ? "no-save" : "saving") +
                                   (guest ? " guest" : " host") + (creative ? " creative" : " survival");
          const std::vector<uirecord::TextRun> texts = uirecord::Texts(batch);
          // Each row's texts as the language has them, whole, within its row.
          for (size_t k = 0; k < menu.rows.size(); ++k) {
            const float rowTop = menu.y + 60.0f * static_cast<float>(k);
            for (const std::string& text : {menu.rows[k].label, menu.rows[k].detail}) {
              if (text.empty()) continue;
              const std::string shown = UiTr(text);
              const uirecord::TextRun* r = nullptr;
              for (const uirecord::TextRun& run : texts)
                if (run.colour != kTextShadowColour && run.text == shown && run.y >= rowTop && run.y < rowTop + 50.0f)
                  r = &run;
              ASSERT_NE(r, nullptr) << what << ": row " << k << " " << shown;
              EXPECT_GE(r->x, menu.x) << what << ": " << shown;
              EXPECT_LE(r->x + batch.MeasureText(shown.c_str(), 1.0f), menu.x + menu.width) << what << ": " << shown;
              EXPECT_LE(r->y + batch.LineHeight(), rowTop + 50.0f) << what << ": " << shown;
            }
          }
        }
      }
    }
  }
  TranslationTable::Instance() = TranslationTable();
}

}  // namespace
}  // namespace game
