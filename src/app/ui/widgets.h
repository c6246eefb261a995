#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/icons.h"
#include "app/ui/input.h"

namespace game {

struct UiBatch;

// Interface sounds: a list selection moving and a row being activated.
inline constexpr int32_t kUiSoundMove = 29;  // audio/sfx/ui_hover.wav
inline constexpr float kUiSoundMoveVolume = 0.4f;
inline constexpr int32_t kUiSoundActivate = 28;  // audio/sfx/ui_click.wav
inline constexpr float kUiSoundActivateVolume = 0.75f;

// The sound engine lives above the interface: start-up hands down how to play
// an effect (effect id, volume). Without it the widgets are silent.
using UiSoundPlayer = std::function<void(int32_t effect, float volume)>;
void SetUiSoundPlayer(UiSoundPlayer player);
// Plays an interface sound through the player handed down, if any.
void PlayUiSound(int32_t effect, float volume);

struct UiListRow {
  std::string label;
  std::string detail;  // empty for one-line rows
  bool enabled = true;
};

// A selectable list: rows 50 units high every 60 units, driven by mouse,
// keys and wheel. The screen that owns it keeps it between frames.
struct UiList {
  static constexpr float kRowHeight = 50.0f;
  static constexpr float kRowPitch = 60.0f;

  std::vector<UiListRow> rows;
  int32_t selected = -1;
  uint32_t visibleRows = 0;  // 0 shows every row
  int32_t firstRow = 0;
  bool placed = false;
  float width = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  // The pointer as the last update saw it; NaN until a first one.
  float lastMouseX = std::numeric_limits<float>::quiet_NaN();
  float lastMouseY = std::numeric_limits<float>::quiet_NaN();

  // New rows, the first enabled one selected; like a list just opened, the
  // next update takes the pointer as it finds it.
  void Assign(std::vector<UiListRow> newRows);
  void SetSelection(int32_t index);
  float ContentHeight() const;
  int32_t HitTest(float mouseX, float mouseY) const;
  // The list shows again (its screen or page opens): the next update takes
  // the pointer as it finds it, not as a move.
  void ForgetPointer();
  // Places the list, applies the frame's mouse, keys and wheel, and returns
  // the row activated this frame or -1.
  int32_t UpdateMouse(const UiInput& input, float centreX, float top);
  void Draw(UiBatch& batch, bool showSelection) const;

  // Rows on screen at once.
  int32_t ShownCount() const;

 private:
  void ScrollToSelection();
};

// What a text-entry field holds and how long typing may make it.
struct TextFieldValue {
  std::string text;
  uint64_t maxBytes = 0;
};

// A labelled text box, 58 units tall in all; `time` blinks the caret.
void DrawTextField(const TextFieldValue& value, UiBatch& batch, const char* label, const char* placeholder,
                   bool focused, float x, float y, float width, double time);

// Typed characters and backspaces (8). The field keeps code points up to 255.
void AppendTypedChars(TextFieldValue& value, const wchar_t* codePoints, size_t count);

// The text translated and, when wider than maxWidth at `scale`, cut by whole
// characters with `suffix` appended.
std::string FitTextWithEllipsis(const UiBatch& batch, std::string_view text, float maxWidth,
                                std::string_view suffix = "...", float scale = 1.0f, bool trimSpaces = true);

// A text broken at spaces into lines at most `maxWidth` wide: words join
// while they fit, a word wider than that stays whole on a line of its own,
// runs of spaces count as one. An empty text gives none.
std::vector<std::string> WrapWords(const UiBatch& batch, std::string_view text, float maxWidth);

// A text broken at spaces into the longest lines of whole words that fit
// maxWidth; a word wider than that is cut between characters, never inside
// one, and every line holds at least one character. Untranslated.
std::vector<std::string> BreakLines(const UiBatch& batch, std::string_view text, float maxWidth);

// A paragraph translated and wrapped at spaces to maxWidth, shadowed, each
// line lineGap units below the one before; returns the y below the last
// line. A word wider than maxWidth is cut between characters, never inside
// one, and every line holds at least one character.
float DrawWrappedText(UiBatch& batch, const char* text, uint32_t colour, float x, float y, float maxWidth,
                      float lineGap);

// A paragraph translated and wrapped as DrawWrappedText wraps it, inside a
// room maxWidth wide and maxHeight high (shadows included): at full size
// when it fits, else at the largest smaller size, in steps of 0.05 down to
// half size, at which it does, its line gaps shrunk alike. What does not fit
// even at half size is cut, its last line ending in "...". Returns the
// scale drawn at.
float DrawWrappedTextInRoom(UiBatch& batch, const char* text, uint32_t colour, float x, float y, float maxWidth,
                            float maxHeight, float lineGap);

void DrawHeaderTag(UiBatch& batch, const char* text, float width, float bottom);
void DrawFooterBar(UiBatch& batch, const char* text, float width, float height);

// An item's icon centred in a square cell; false when the item has none.
// Below 255, `alpha` fades every rectangle's own alpha by alpha / 255.
bool DrawIconCell(const std::vector<ItemIcon>& icons, UiBatch& batch, uint32_t itemId, float x, float y, float size,
                  uint8_t alpha = 255);

}  // namespace game
