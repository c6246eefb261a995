/*
 * Holds the shared widgets of the menus: a selectable list, a text field, text fitting and
 * wrapping, header and footer bars, and item icons. A list takes its place and its input in
 * UpdateMouse, which stores the position that hit testing and Draw then use, so it has to run
 * before Draw. Text is cut on whole UTF-8 characters, and widths are measured with the batch that
 * draws. Sounds go through one replaceable player, and the selection glow of all lists runs on one
 * clock.
 */
#include "app/ui/widgets.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "app/ui/batch.h"
#include "app/ui/translate.h"

namespace game {

namespace {

// A local static is built on first use, so the player can be set or asked for at any point of
// start-up.
UiSoundPlayer& SoundPlayer() {
  static UiSoundPlayer player;
  return player;
}

// Seconds since the first selection glow was drawn: one clock for every list
// of the program, so a glow never jumps when screens change.
double GlowSeconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Drops the last whole UTF-8 character: its continuation bytes and the byte
// before them.
void PopCharacter(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  // What is left at the end is a lead byte or a plain ASCII character; an empty string stays
  // empty.
  if (!text.empty()) text.pop_back();
}

constexpr uint32_t kSelectedFill = 0xEB2C3A24u;
constexpr uint32_t kAccent = 0xFF00FF7Cu;
constexpr uint32_t kRowFill = 0xD71C1612u;
constexpr uint32_t kRowFillDisabled = 0x961C1612u;
constexpr uint32_t kRowOutline = 0xE6988878u;
constexpr uint32_t kHintColour = 0xFFD2C8BEu;

}  // namespace

void SetUiSoundPlayer(UiSoundPlayer player) { SoundPlayer() = std::move(player); }

// Silent while no player is set.
void PlayUiSound(int32_t effect, float volume) {
  if (SoundPlayer()) SoundPlayer()(effect, volume);
}

// Rows on screen at once. A visibleRows of 0 means no limit: with 10 rows, 4 gives 4 and 0 gives
// 10; with 3 rows, 4 gives 3.
int32_t UiList::ShownCount() const {
  const auto count = static_cast<int32_t>(rows.size());
  if (visibleRows != 0 && static_cast<int64_t>(visibleRows) <= count) {
    return static_cast<int32_t>(visibleRows);
  }
  return count;
}

void UiList::Assign(std::vector<UiListRow> newRows) {
  rows = std::move(newRows);
  // Needs the new rows in place, since it clamps against their count and looks for an enabled one.
  SetSelection(0);
  ForgetPointer();
}

void UiList::ForgetPointer() { lastMouseX = lastMouseY = std::numeric_limits<float>::quiet_NaN(); }

// Moves the window of shown rows just far enough to contain the selection. With 10 rows, 4 shown,
// firstRow 0 and selected 7, firstRow becomes 7 - 4 + 1 = 4, so rows 4 to 7 show. The last clamp
// keeps the window from running past the end; a list without a limit stays at 0.
void UiList::ScrollToSelection() {
  const auto count = static_cast<int32_t>(rows.size());
  const int32_t shown = ShownCount();
  const int32_t maxFirst = visibleRows != 0 ? count - shown : 0;
  if (firstRow > selected) firstRow = selected;
  if (selected >= firstRow + shown) firstRow = selected - shown + 1;
  firstRow = std::max(0, std::min(firstRow, maxFirst));
}

// Selects the first enabled row from index onwards, wrapping at the end. With 5 rows of which 3
// and 4 are disabled, index 9 is clamped to 4 and ends at 0. If no row is enabled the clamped
// index stays, so a selected row may be disabled; an empty list has selection -1.
void UiList::SetSelection(int32_t index) {
  const auto count = static_cast<int32_t>(rows.size());
  if (count == 0) {
    selected = -1;
    return;
  }
  index = std::clamp(index, 0, count - 1);
  for (int32_t tried = 0; tried < count; ++tried) {
    const int32_t at = (index + tried) % count;
    if (rows[at].enabled) {
      index = at;
      break;
    }
  }
  selected = index;
  ScrollToSelection();
}

float UiList::ContentHeight() const {
  if (rows.empty()) return 0.0f;
  // The last row has no gap below it, so one gap is taken off.
  return static_cast<float>(ShownCount()) * kRowPitch - (kRowPitch - kRowHeight);
}

// Returns an index into rows, not a screen position: the third shown row with firstRow 4 is row 6.
// The gaps between rows hit nothing. A disabled row is returned too, so callers test enabled
// themselves.
int32_t UiList::HitTest(float mouseX, float mouseY) const {
  if (!placed) return -1;
  if (!(x <= mouseX && mouseX < x + width && mouseY >= y)) return -1;
  const float r = std::trunc((mouseY - y) / kRowPitch);
  // Compared as a float before the cast, so a pointer far below the list cannot overflow the
  // integer.
  if (r >= static_cast<float>(ShownCount())) return -1;
  if (mouseY - y - kRowPitch * r >= kRowHeight) return -1;
  const int32_t row = static_cast<int32_t>(r) + firstRow;
  return row < static_cast<int32_t>(rows.size()) ? row : -1;
}

// Handles one frame: position, hover, keys, wheel, then activation. Returns the row activated by a
// click or by confirm, or -1. The position is stored before the hit test, which reads it.
int32_t UiList::UpdateMouse(const UiInput& input, float centreX, float top) {
  placed = true;
  x = centreX - width / 2.0f;
  y = top;
  if (rows.empty()) return -1;
  const auto count = static_cast<int32_t>(rows.size());

  // Only a moving mouse takes the selection, so a resting pointer never
  // undoes what the keys chose, nor what the list opened with.
  const bool moved = PointerMoved(input, lastMouseX, lastMouseY);
  // Found before keys or wheel move firstRow, so a click goes to the row that was under the
  // pointer when the call began.
  const int32_t hovered = HitTest(input.mouseX, input.mouseY);
  if (moved && hovered >= 0 && rows[hovered].enabled && hovered != selected) {
    selected = hovered;
    PlayUiSound(kUiSoundMove, kUiSoundMoveVolume);
  }

  auto step = [&](int32_t direction) {
    // With nothing selected, the start is chosen so that Down tries row 0 first and Up tries the
    // last row.
    const int32_t from = selected < 0 ? (direction > 0 ? count - 1 : 0) : selected;
    for (int32_t i = 1; i <= count; ++i) {
      // The remainder of a negative number is negative in C++, so count is added and the remainder
      // taken again: from row 0 of 5, going up, -1 becomes 4. Disabled rows are passed over, and
      // if all are disabled the selection stays.
      const int32_t at = ((from + direction * i) % count + count) % count;
      if (rows[at].enabled) {
        selected = at;
        return;
      }
    }
  };
  if (input.up) step(-1);
  if (input.down) step(+1);
  if (input.up || input.down) {
    // Scrolling to a selection of -1 would throw the list back to its top.
    if (selected >= 0) ScrollToSelection();
    PlayUiSound(kUiSoundMove, kUiSoundMoveVolume);
  }

  // A positive wheel scrolls up by whole rows; a fraction below 1 moves nothing. With 10 rows, 4
  // shown and firstRow 3, a wheel of -2 gives 5, and the limit is 6. The sum is clamped as a
  // double before the cast, so a huge wheel value cannot overflow. The selection stays put and may
  // leave the view until a key brings it back.
  if (input.wheel != 0.0f && visibleRows != 0) {
    const int32_t maxFirst = count - ShownCount();
    const double wanted = static_cast<double>(firstRow) - std::trunc(static_cast<double>(input.wheel));
    firstRow = static_cast<int32_t>(std::max(0.0, std::min<double>(maxFirst, wanted)));
  }

  // Tested before confirm, so a click wins when both come in one frame. The pointer need not have
  // moved.
  if (input.click && hovered >= 0 && rows[hovered].enabled) {
    selected = hovered;
    PlayUiSound(kUiSoundActivate, kUiSoundActivateVolume);
    return hovered;
  }
  // The selection can rest on a disabled row, or be -1, so it is checked again here.
  if (input.confirm && selected >= 0 && selected < count && rows[selected].enabled) {
    PlayUiSound(kUiSoundActivate, kUiSoundActivateVolume);
    return selected;
  }
  return -1;
}

void UiList::Draw(UiBatch& batch, bool showSelection) const {
  const float lineHeight = batch.LineHeight();
  const auto count = static_cast<int32_t>(rows.size());
  const int32_t shown = ShownCount();
  auto centred = [&](const char* text, float top, uint32_t colour) {
    batch.DrawTextShadowed(text, colour, x + (width - batch.MeasureText(text, 1.0f)) / 2.0f, top, 1.0f);
  };
  if (firstRow > 0) centred("más arriba", y - lineHeight - 4.0f, kHintColour);
  if (firstRow + shown < count) centred("más abajo", y + ContentHeight() + 4.0f, kHintColour);

  for (int32_t k = 0; k < shown && firstRow + k < count; ++k) {
    const int32_t index = firstRow + k;
    const UiListRow& row = rows[index];
    const float rowY = y + kRowPitch * static_cast<float>(k);
    // A selected row that is disabled is drawn like any other disabled row.
    const bool highlighted = showSelection && index == selected && row.enabled;
    if (highlighted) {
      const double t = GlowSeconds();
      // Alpha swings between 36 and 62, starting at 0.5 * 26 + 36 = 49, and repeats about every
      // 1.6 seconds.
      const auto alpha = static_cast<uint32_t>((std::sin(4.0 * t) * 0.5 + 0.5) * 26.0 + 36.0);
      // Reaches 5 units beyond the row on the left, right and top, and is drawn first so that the
      // row's fill covers its middle.
      batch.FillRect(0x00FF7Cu | alpha << 24, x - 5.0f, rowY - 5.0f, width + 10.0f, 60.0f);
      if (width > 0.0f) {
        batch.FillRect(kSelectedFill, x, rowY, width, kRowHeight);
        batch.DrawFrameChecked(kAccent, x, rowY, width, kRowHeight, 2.0f);
      }
    } else if (width > 0.0f) {
      batch.FillRect(row.enabled ? kRowFill : kRowFillDisabled, x, rowY, width, kRowHeight);
      batch.DrawFrameChecked(kRowOutline, x, rowY, width, kRowHeight, 1.0f);
    }
    // Leaves 22 units free on each side, which keeps centred text clear of the marker square that
    // ends 18 units in.
    const std::string label = FitTextWithEllipsis(batch, row.label, width - 44.0f);
    const uint32_t labelColour = row.enabled ? 0xFFFFFFFFu : 0xFF908882u;
    if (row.detail.empty()) {
      centred(label.c_str(), rowY + (kRowHeight - lineHeight) / 2.0f, labelColour);
    } else {
      const std::string detail = FitTextWithEllipsis(batch, row.detail, width - 44.0f);
      // Centres the block of two text lines and the one unit between them.
      const float labelTop = rowY + (kRowHeight - 2.0f * lineHeight - 1.0f) / 2.0f;
      centred(label.c_str(), labelTop, labelColour);
      centred(detail.c_str(), labelTop + lineHeight + 1.0f, row.enabled ? 0xFFC0B6AAu : 0xFF766E69u);
    }
    if (highlighted) batch.FillRect(kAccent, x + 10.0f, rowY + 21.0f, 8.0f, 8.0f);
  }
}

void DrawTextField(const TextFieldValue& value, UiBatch& batch, const char* label, const char* placeholder,
                   bool focused, float x, float y, float width, double time) {
  const float lineHeight = batch.LineHeight();
  batch.DrawTextShadowed(label, 0xFFDED4C8u, x, y, 1.0f);
  const float boxY = y + lineHeight + 6.0f;
  // Label, gap and box together take 58 units: a line height of 18 puts the box 24 below y and
  // makes it 34 high.
  const float boxH = 58.0f - lineHeight - 6.0f;
  batch.FillRect(focused ? 0xEB1C2216u : 0xE118120Eu, x, boxY, width, boxH);
  if (width > 0.0f && boxH > 0.0f) {
    batch.DrawFrame(focused ? kAccent : kRowOutline, x, boxY, width, boxH, focused ? 2.0f : 1.0f);
  }
  const float textY = boxY + (boxH - lineHeight) / 2.0f;
  if (!value.text.empty()) {
    batch.DrawTextShadowed(value.text.c_str(), 0xFFFFFFFFu, x + 10.0f, textY, 1.0f);
  } else {
    batch.DrawTextShadowed(placeholder, focused ? 0xFF6C625Au : 0xFF8A8078u, x + 10.0f, textY, 1.0f);
  }
  // The caret is on for half a second and off for the next: at 1.2 s the value is 2 and it shows,
  // at 1.7 s it is 3 and it does not.
  if (focused && static_cast<int64_t>(std::trunc(2.0 * time)) % 2 == 0) {
    const float caretX = x + 10.0f + batch.MeasureText(value.text.c_str(), 1.0f) + 1.0f;
    batch.FillRect(kAccent, caretX, textY, 2.0f, lineHeight);
  }
}

// Code 8 is backspace and removes a whole character. Codes 32 to 126 take one byte and 128 to 255
// take two; other codes are ignored. The limit counts bytes, not characters, and a character that
// does not fit entirely is dropped, so the text never ends in half a character.
void AppendTypedChars(TextFieldValue& value, const wchar_t* codePoints, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const auto cp = static_cast<uint32_t>(codePoints[i]);
    if (cp == 8) {
      PopCharacter(value.text);
    } else if (cp >= 32 && cp <= 126) {
      if (value.text.size() + 1 <= value.maxBytes) value.text += static_cast<char>(cp);
    } else if (cp >= 128 && cp <= 255) {
      if (value.text.size() + 2 <= value.maxBytes) {
        // Code 0xE9 becomes 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
        value.text += static_cast<char>(0xC0 | (cp >> 6));
        value.text += static_cast<char>(0x80 | (cp & 63));
      }
    }
  }
}

// Translates first, then returns the text unchanged if it fits. Otherwise it drops one character
// at a time until the rest plus the suffix fits. When nothing is left the suffix alone is
// returned, even if it is wider than maxWidth.
std::string FitTextWithEllipsis(const UiBatch& batch, std::string_view text, float maxWidth, std::string_view suffix,
                                float scale, bool trimSpaces) {
  std::string fitted = UiTr(text);
  if (batch.MeasureText(fitted.c_str(), scale) <= maxWidth) return fitted;
  std::string candidate;
  for (;;) {
    PopCharacter(fitted);
    if (trimSpaces) {
      while (!fitted.empty() && fitted.back() == ' ') fitted.pop_back();
    }
    if (fitted.empty()) return std::string(suffix);
    candidate.assign(fitted);
    candidate += suffix;
    if (batch.MeasureText(candidate.c_str(), scale) <= maxWidth) return candidate;
  }
}

namespace {

// Bytes of the whole characters at the start of `text` that fit in
// maxWidth, at least the first character.
size_t FittingCharacters(const UiBatch& batch, std::string_view text, float maxWidth) {
  std::string probe;
  size_t fit = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = at + 1;
    while (next < text.size() && IsContinuation(text[next])) ++next;
    probe.assign(text.substr(0, next));
    // The first character is accepted whatever its width; a result of 0 would keep BreakLines from
    // ever advancing.
    if (fit != 0 && batch.MeasureText(probe.c_str(), 1.0f) > maxWidth) break;
    fit = next;
    at = next;
  }
  return fit;
}

}  // namespace

// Fills each line with as many words as fit. Runs of spaces count as one, and a word wider than
// maxWidth gets a line of its own, uncut, unlike in BreakLines. The text is taken as given,
// without translation.
std::vector<std::string> WrapWords(const UiBatch& batch, std::string_view text, float maxWidth) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
      continue;
    }
    const std::string joined = line + " " + std::string(word);
    if (batch.MeasureText(joined.c_str(), 1.0f) <= maxWidth) {
      line = joined;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Like WrapWords, but splits a word that is too wide and keeps runs of spaces inside a line. If
// each character were 8 units wide and maxWidth 56, "uno dos tres" would give "uno dos" (exactly
// 56) and "tres".
std::vector<std::string> BreakLines(const UiBatch& batch, std::string_view text, float maxWidth) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  for (;;) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    const std::string_view rest = text.substr(at);
    // The longest run of whole words that fits, tried from the first word on.
    size_t length = 0;
    size_t end = rest.find(' ');
    for (;;) {
      const size_t candidate = end == std::string_view::npos ? rest.size() : end;
      line.assign(rest.substr(0, candidate));
      if (batch.MeasureText(line.c_str(), 1.0f) > maxWidth) break;
      length = candidate;
      if (end == std::string_view::npos) break;
      end = rest.find(' ', end + 1);
    }
    // Not even the first word fits, so it is cut between characters.
    if (length == 0) length = FittingCharacters(batch, rest, maxWidth);
    lines.emplace_back(rest.substr(0, length));
    at += length;
  }
  return lines;
}

// Returns the y just below the last line, so that further content can be stacked under it; null or
// empty text returns y unchanged. Lines are broken after translation, because the translated
// widths decide the breaks.
float DrawWrappedText(UiBatch& batch, const char* text, uint32_t colour, float x, float y, float maxWidth,
                      float lineGap) {
  if (text == nullptr || text[0] == '\0') return y;
  const float advance = batch.glyphHeight + 2.0f + lineGap;
  for (const std::string& line : BreakLines(batch, UiTr(text), maxWidth)) {
    batch.DrawTextShadowed(line.c_str(), colour, x, y, 1.0f);
    y += advance;
  }
  return y;
}

// Tries scales from 1 down to 0.5 in steps of 0.05 and takes the first at which the lines fit the
// height. If none does, 0.5 is kept and the text is cut. Returns the scale used.
float DrawWrappedTextInRoom(UiBatch& batch, const char* text, uint32_t colour, float x, float y, float maxWidth,
                            float maxHeight, float lineGap) {
  if (text == nullptr || text[0] == '\0' || !(maxWidth > 0.0f)) return 1.0f;
  const std::string shown = UiTr(text);
  // The height of n lines at a scale: each line's glyphs, the gaps between
  // them and the shadow one unit below the last.
  auto height = [&](size_t n, float scale) {
    // With glyphs 16 high and no lineGap, three lines need 3 * 18 - 2 + 1 = 53 at scale 1, and 27
    // at scale 0.5.
    return static_cast<float>(n) * (batch.glyphHeight + 2.0f + lineGap) * scale - (2.0f + lineGap) * scale + 1.0f;
  };
  constexpr int kSteps = 20;  // scale = step / kSteps
  constexpr int kSmallest = 10;
  float scale = 1.0f;
  std::vector<std::string> lines;
  for (int step = kSteps; step >= kSmallest; --step) {
    scale = static_cast<float>(step) / kSteps;
    // BreakLines measures at scale 1, so the width is enlarged instead: 100 units at scale 0.5
    // hold what 200 hold at full size.
    lines = BreakLines(batch, shown, maxWidth / scale);
    if (height(lines.size(), scale) <= maxHeight) break;
  }
  // At least one line is kept, even when it is taller than the room.
  size_t fitting = lines.size();
  while (fitting > 1 && height(fitting, scale) > maxHeight) --fitting;
  // The following line is joined on before cutting, so the ellipsis comes as far right as it fits.
  if (fitting < lines.size()) {
    // The last line that fits ends where the rest is cut.
    lines[fitting - 1] = FitTextWithEllipsis(batch, lines[fitting - 1] + " " + lines[fitting], maxWidth, "...", scale);
    lines.resize(fitting);
  }
  const float advance = (batch.glyphHeight + 2.0f + lineGap) * scale;
  for (const std::string& line : lines) {
    batch.DrawTextShadowed(line.c_str(), colour, x, y, scale);
    y += advance;
  }
  return scale;
}

void DrawHeaderTag(UiBatch& batch, const char* text, float width, float bottom) {
  const float lineHeight = batch.LineHeight();
  const std::string fitted = FitTextWithEllipsis(batch, text == nullptr ? "" : text, width / 2.0f - 48.0f);
  const float tw = fitted.empty() ? 0.0f : batch.MeasureText(fitted.c_str(), 1.0f);
  const float boxW = tw + 24.0f;
  const float boxH = lineHeight + 12.0f;
  // The box ends 12 units from the right edge and 9 above bottom, and its text stays within half
  // the width less 48.
  const float boxX = width - tw - 36.0f;
  const float boxY = bottom - lineHeight - 21.0f;
  batch.FillRect(0xF01C1612u, boxX, boxY, boxW, boxH);
  batch.DrawFrameChecked(0xAA28C8F0u, boxX, boxY, boxW, boxH, 1.0f);
  batch.DrawTextShadowed(fitted.c_str(), 0xFF28C8F0u, boxX + 12.0f, boxY + 6.0f, 1.0f);
}

void DrawFooterBar(UiBatch& batch, const char* text, float width, float height) {
  const float lineHeight = batch.LineHeight();
  // The bar leaves 15 units above and below the text and rests on the bottom edge.
  const float barH = lineHeight + 30.0f;
  const float barY = height - barH;
  batch.FillGradient(0x96100A08u, 0xDC100A08u, 0.0f, barY, width, barH);
  if (width > 0.0f) batch.FillRect(0x5A5CC4FFu, 0.0f, barY, width, 1.0f);
  const std::string fitted = FitTextWithEllipsis(batch, text == nullptr ? "" : text, width - 32.0f);
  batch.DrawTextShadowed(fitted.c_str(), 0xFFDCD2C8u, 16.0f, barY + (barH - lineHeight) / 2.0f, 1.0f);
}

// Draws nothing and returns false for an id outside the list or an item without an icon. From 16
// units up the scale is a whole number, so the grid units stay equal in size: size 40 uses the 32
// grid at scale 1 with a margin of 4, size 24 the 16 grid at scale 1. Below 16 the 16 grid shrinks
// by a fraction.
bool DrawIconCell(const std::vector<ItemIcon>& icons, UiBatch& batch, uint32_t itemId, float x, float y, float size,
                  uint8_t alpha) {
  if (itemId >= icons.size() || !icons[itemId].hasIcon) return false;
  const ItemIcon& icon = icons[itemId];
  const std::vector<IconRect>* rects = &icon.rects16;
  float grid = 16.0f;
  float k = size / 16.0f;
  if (size >= 32.0f) {
    rects = &icon.rects32;
    grid = 32.0f;
    k = std::floor(size / 32.0f);
  } else if (size >= 16.0f) {
    k = std::floor(size / 16.0f);
  }
  // Centres the icon in the cell, rounded to a whole unit.
  const float ox = std::floor(x + (size - grid * k) / 2.0f + 0.5f);
  const float oy = std::floor(y + (size - grid * k) / 2.0f + 0.5f);
  for (const IconRect& r : *rects) {
    if (r.w == 0 || r.h == 0) continue;
    uint32_t colour = r.colour;
    // Scales the rectangle's own alpha and leaves its colour: 200 with alpha 128 becomes 100.
    if (alpha != 255) colour = (colour & 0x00FFFFFFu) | (((colour >> 24) * alpha / 255u) << 24);
    batch.FillRect(colour, ox + r.x * k, oy + r.y * k, r.w * k, r.h * k);
  }
  return true;
}

}  // namespace game
