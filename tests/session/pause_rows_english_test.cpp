// The pause menu's rows through the English overlay: every label and hint
// drawn whole inside its row, in every kind of session (saving or not, as a
// LAN guest or not, creative or not).

#include <gtest/gtest.h>

#include <string>

#include "app/ui/widgets.h"
#include "core/paths.h"
#include "core/translation.h"
#include "english_table.h"
#include "screens/ui_record.h"
#include "session/pause/pause_menu.h"

namespace game {
namespace {

TEST(PauseRowsInEnglish, EveryLabelAndHintIsDrawnWholeInsideItsRow) {
  const std::vector<std::string> problems = test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const bool noSave : {false, true}) {
    for (const bool guest : {false, true}) {
      for (const bool creative : {false, true}) {
        UiList menu;
        menu.width = kPauseMenuWidth;
        menu.Assign(PauseMenuRows(noSave, guest, creative));
        menu.UpdateMouse(UiInput{}, 640, 100);
        UiBatch batch = uirecord::FontBatch();
        menu.Draw(batch, true);
        const std::string what = std::string(noSave ? "no-save" : "saving") + (guest ? " guest" : " host") +
                                 (creative ? " creative" : " survival");
        for (const uirecord::TextRun& r : uirecord::Texts(batch)) {
          if (r.colour == kTextShadowColour) continue;
          EXPECT_FALSE(r.text.size() >= 3 && r.text.compare(r.text.size() - 3, 3, "...") == 0)
              << what << ": " << r.text;
          EXPECT_GE(r.x, menu.x) << what << ": " << r.text;
          EXPECT_LE(r.x + batch.MeasureText(r.text.c_str(), 1.0f), menu.x + menu.width) << what << ": " << r.text;
        }
      }
    }
  }
  TranslationTable::Instance() = TranslationTable();
}

}  // namespace
}  // namespace game
