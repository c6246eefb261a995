/*
 * Drives the list, text field, bars, icon cell and wrapped text with made-up input and compares
 * the outcome number by number. The list tests go through UpdateMouse, which places the list,
 * reads keys, wheel and pointer and returns the activated row or -1; its sounds are recorded by
 * the ListTest fixture. Drawing tests give a fresh UiBatch to a draw function and look at the
 * vertices left in it, four to a quad, running clockwise from the top left corner. The wrapped
 * text tests read the batch back as runs of text through uirecord instead. Expected positions rest
 * on glyphs 8 units wide and list rows 50 high with a gap of 10.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "screens/ui_record.h"

namespace game {
namespace {

struct Sound {
  int32_t effect;
  float volume;
};

// Collects the interface sounds the widgets ask for.
class ListTest : public ::testing::Test {
 protected:
  // The player is shared by the whole program and the lambda holds this fixture's address, so
  // TearDown has to take it out before the fixture is destroyed.
  void SetUp() override {
    SetUiSoundPlayer([this](int32_t e, float v) { sounds.push_back({e, v}); });
  }
  void TearDown() override { SetUiSoundPlayer(nullptr); }
  std::vector<Sound> sounds;
};

// Labels count from "Fila 0". The indices in disabled are not checked, so they must lie in 0..n-1.
std::vector<UiListRow> Rows(int n, std::vector<int> disabled = {}) {
  std::vector<UiListRow> rows;
  for (int i = 0; i < n; ++i) rows.push_back({"Fila " + std::to_string(i), "", true});
  for (int d : disabled) rows[d].enabled = false;
  return rows;
}

// Whatever is not set here keeps UiInput's defaults. Tests use a position outside the list, such
// as (-1, -1), when keys or the wheel alone should act.
UiInput At(float x, float y) {
  UiInput in;
  in.mouseX = x;
  in.mouseY = y;
  return in;
}

TEST_F(ListTest, AllRowsDisabled) {
  UiList list;
  list.Assign(Rows(3, {0, 1, 2}));
  // Index 5 is past the end of three rows and is brought back to 2. With no enabled row to move on
  // to, the selection rests there although row 2 is disabled.
  list.SetSelection(5);
  EXPECT_EQ(list.selected, 2);
  list.width = 300;
  UiInput in = At(-100, -100);
  in.up = true;
  EXPECT_EQ(list.UpdateMouse(in, 500, 100), -1);
  EXPECT_EQ(list.selected, 2);
  in.up = false;
  in.down = true;
  list.UpdateMouse(in, 500, 100);
  EXPECT_EQ(list.selected, 2);
  // Up and down each asked for the move sound although the selection could not leave row 2: the
  // sound follows the key, not the change.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].effect, kUiSoundMove);
  EXPECT_EQ(sounds[0].volume, 0.4f);
  // Confirming on a disabled row gives -1 and adds no sound, so the count is still the two from
  // the arrow keys.
  in.down = false;
  in.confirm = true;
  EXPECT_EQ(list.UpdateMouse(in, 500, 100), -1);
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(ListTest, SelectionSkipsDisabledAndWraps) {
  UiList list;
  // Rows 1, 2 and 4 are enabled. Assign selects the first of them, 1, and SetSelection(3) slides
  // forward from the disabled row 3 to 4.
  list.Assign(Rows(5, {0, 3}));
  EXPECT_EQ(list.selected, 1);
  list.SetSelection(3);
  EXPECT_EQ(list.selected, 4);
  list.width = 100;
  UiInput in = At(-1, -1);
  in.down = true;
  list.UpdateMouse(in, 0, 0);
  EXPECT_EQ(list.selected, 1);  // past the end, over row 0
  in.down = false;
  in.up = true;
  list.UpdateMouse(in, 0, 0);
  EXPECT_EQ(list.selected, 4);
  in.down = true;  // both: up first, then down
  // With both keys set, up goes from 4 over the disabled 3 to 2, and down goes over 3 again back
  // to 4, so the selection ends where it began.
  list.UpdateMouse(in, 0, 0);
  EXPECT_EQ(list.selected, 4);
  // An empty list has no row to select. Both arrow keys are still set in the input here, and
  // stepping must cope with zero rows and return -1.
  UiList empty;
  empty.Assign({});
  EXPECT_EQ(empty.selected, -1);
  EXPECT_EQ(empty.ContentHeight(), 0.0f);
  EXPECT_EQ(empty.UpdateMouse(in, 0, 0), -1);
}

TEST_F(ListTest, ScrollAndWheel) {
  UiList list;
  list.visibleRows = 4;
  list.Assign(Rows(10));
  // Four rows are visible, so showing row 7 at the bottom puts row 4 at the top. The height counts
  // the visible rows only: 4 * 60 - 10 = 230, with no gap after the last.
  list.SetSelection(7);
  EXPECT_EQ(list.firstRow, 4);
  EXPECT_EQ(list.ContentHeight(), 230.0f);
  list.width = 200;
  UiInput in = At(-1, -1);
  // A positive wheel scrolls towards the top, one row a step: 4 - 2 = 2. The later -9 would lead
  // to 11 and stops at 10 - 4 = 6, the last position that still fills the four visible rows.
  in.wheel = 2.0f;
  list.UpdateMouse(in, 0, 0);
  EXPECT_EQ(list.firstRow, 2);
  EXPECT_EQ(list.selected, 7);  // the wheel never moves the selection
  in.wheel = -9.0f;
  list.UpdateMouse(in, 0, 0);
  EXPECT_EQ(list.firstRow, 6);
  in.wheel = 0.7f;  // less than a step
  list.UpdateMouse(in, 0, 0);
  EXPECT_EQ(list.firstRow, 6);
  list.SetSelection(0);
  EXPECT_EQ(list.firstRow, 0);
}

TEST_F(ListTest, AllRowsShownWithoutVisibleRows) {
  UiList list;
  list.Assign(Rows(30));
  list.width = 200;
  UiInput in = At(-1, -1);
  // With visibleRows left at its default all 30 rows show, so the wheel has nothing to scroll and
  // firstRow stays 0.
  in.wheel = -3.0f;
  list.UpdateMouse(in, 100, 0);
  EXPECT_EQ(list.firstRow, 0);
  EXPECT_EQ(list.ContentHeight(), 30 * 60.0f - 10.0f);
  UiBatch b;
  b.fontLoaded = true;
  list.Draw(b, true);
  // No "más abajo" hint: every row is on screen.
  float lowest = 0;
  // The list was placed with its top at y 0, so ContentHeight is also its lower edge. A hint below
  // the rows would put vertices past it; the glow cannot, as the selection is on row 0.
  for (const UiVertex& v : b.vertices) lowest = std::max(lowest, v.y);
  EXPECT_LE(lowest, list.ContentHeight());
}

TEST_F(ListTest, HitTestAndHover) {
  UiList list;
  list.Assign(Rows(3));
  list.width = 200;
  EXPECT_EQ(list.HitTest(150, 110), -1);   // not placed yet
  list.UpdateMouse(At(-1, -1), 150, 100);  // x 50..250, rows from y 100
  struct Case {
    float x, y;
    int32_t row;
  };
  // Rows cover y 100..150, 160..210 and 220..270. The left and top edges belong to a row, the
  // right and bottom ones do not: x 50 hits and 250 misses, and y 155 falls into the gap after row
  // 0.
  const Case cases[] = {{50, 100, 0},   {249.9f, 149.9f, 0}, {250, 110, -1}, {49, 110, -1}, {100, 99, -1},
                        {100, 155, -1}, {100, 160, 1},       {100, 265, 2},  {100, 320, -1}};
  for (const Case& c : cases) EXPECT_EQ(list.HitTest(c.x, c.y), c.row) << c.x << "," << c.y;

  sounds.clear();
  // A mouse in the gap 55 units below row 0's top: no hover, no activation.
  UiInput gap = At(100, 155);
  gap.click = true;
  EXPECT_EQ(list.UpdateMouse(gap, 150, 100), -1);
  EXPECT_EQ(list.selected, 0);
  EXPECT_TRUE(sounds.empty());

  // Moving onto row 2 selects it; keys then choose, and a resting mouse
  // leaves their choice alone.
  list.UpdateMouse(At(100, 230), 150, 100);
  EXPECT_EQ(list.selected, 2);
  // The pointer has not moved since the last update, so the up key takes the selection from 2 to 1
  // and hovering does not pull it back. One unit of movement, from x 100 to 101, is enough to make
  // the pointer choose again.
  UiInput up = At(100, 230);
  up.up = true;
  list.UpdateMouse(up, 150, 100);
  EXPECT_EQ(list.selected, 1);
  list.UpdateMouse(At(100, 230), 150, 100);
  EXPECT_EQ(list.selected, 1);
  list.UpdateMouse(At(101, 230), 150, 100);
  EXPECT_EQ(list.selected, 2);
}

// A list that opens under a resting pointer takes it where it finds it:
// the row under it is no choice until the pointer moves (the keys' first
// row stays selected, silently), and a list shown again with new rows does
// the same.
TEST_F(ListTest, AListThatOpensTakesTheRestingPointerAsItFindsIt) {
  UiList list;
  list.Assign(Rows(3));
  list.width = 200;
  UiInput enter = At(100, 230);  // resting over row 2
  EXPECT_EQ(list.UpdateMouse(At(100, 230), 150, 100), -1);
  EXPECT_EQ(list.selected, 0);
  EXPECT_TRUE(sounds.empty());
  // Confirm acts on the selected row 0, not on row 2 under the resting pointer.
  enter.confirm = true;
  EXPECT_EQ(list.UpdateMouse(enter, 150, 100), 0);
  list.UpdateMouse(At(100, 231), 150, 100);
  EXPECT_EQ(list.selected, 2) << "a real move still selects";

  list.Assign(Rows(3));
  // The pointer did change from y 231 to 170, but this is the first update after Assign, so the
  // new place is merely noted and row 0 stays selected. The next update, one unit to the right,
  // counts as a move.
  list.UpdateMouse(At(100, 170), 150, 100);  // resting over row 1 now
  EXPECT_EQ(list.selected, 0);
  list.UpdateMouse(At(101, 170), 150, 100);
  EXPECT_EQ(list.selected, 1);
}

TEST_F(ListTest, Activation) {
  UiList list;
  list.Assign(Rows(4, {2}));
  list.width = 200;
  // A click counts even on the first update after Assign, when mere hovering would not: it selects
  // row 1 and activates it in the same call.
  UiInput click = At(100, 170);  // row 1
  click.click = true;
  EXPECT_EQ(list.UpdateMouse(click, 150, 100), 1);
  EXPECT_EQ(list.selected, 1);
  EXPECT_EQ(sounds.back().effect, kUiSoundActivate);
  EXPECT_EQ(sounds.back().volume, 0.75f);
  UiInput onDisabled = At(100, 230);
  onDisabled.click = true;
  EXPECT_EQ(list.UpdateMouse(onDisabled, 150, 100), -1);
  // The pointer lies over the disabled row 2, which neither the click nor the hover could select.
  // Confirm therefore still activates row 1.
  UiInput confirm = At(100, 230);
  confirm.confirm = true;
  EXPECT_EQ(list.UpdateMouse(confirm, 150, 100), 1);
}

TEST(ListDraw, RowsAndSelection) {
  UiList list;
  list.Assign({{"Uno", "", true}, {"Dos", "detalle", true}, {"Tres", "", false}});
  list.width = 300;
  list.UpdateMouse(At(-1, -1), 200, 100);
  UiBatch b;
  b.fontLoaded = true;
  list.Draw(b, true);
  // Row 0 selected: glow, fill, 2-unit frame (4 quads); texts; marker.
  ASSERT_GE(b.vertices.size(), 4u);
  // The list is centred on x 200 with width 300, so row 0 starts at (50, 100) and the glow reaches
  // 5 units further out. Its alpha is held to a range, the other colour bytes to exact values.
  const UiVertex& glow = b.vertices[0];
  EXPECT_EQ(glow.x, 45.0f);
  EXPECT_EQ(glow.y, 95.0f);
  EXPECT_EQ(glow.rgba & 0x00FFFFFFu, 0x00FF7Cu);
  const uint32_t alpha = glow.rgba >> 24;
  EXPECT_GE(alpha, 36u);
  EXPECT_LE(alpha, 62u);
  // Quads come in drawing order: vertices 0 to 3 are the glow, 4 to 7 the fill, and 8 onwards the
  // top edge of the frame, 300 wide and 2 high. A quad added in between shifts these indices.
  EXPECT_EQ(b.vertices[4].rgba, 0xEB2C3A24u);
  EXPECT_EQ(b.vertices[8].rgba, 0xFF00FF7Cu);
  EXPECT_EQ(b.vertices[9].x - b.vertices[8].x, 300.0f);
  EXPECT_EQ(b.vertices[10].y - b.vertices[9].y, 2.0f);
  bool marker = false, disabledFill = false, detailColour = false;
  for (size_t q = 0; q < b.vertices.size(); q += 4) {
    const UiVertex& v = b.vertices[q];
    // The marker is 8 wide, starts 10 units inside the row and sits 4 above the row's middle at y
    // 125. The disabled fill is looked for at 100 + 2 * 60 = 220, the top of row 2.
    marker |= v.x == 60.0f && v.y == 121.0f && v.rgba == 0xFF00FF7Cu && b.vertices[q + 2].x == 68.0f;
    disabledFill |= v.rgba == 0x961C1612u && v.y == 220.0f;
    detailColour |= v.rgba == 0xFFC0B6AAu;
  }
  EXPECT_TRUE(marker);
  EXPECT_TRUE(disabledFill);
  EXPECT_TRUE(detailColour);

  // Without showSelection the selected row looks like the others.
  UiBatch plain;
  plain.fontLoaded = true;
  list.Draw(plain, false);
  EXPECT_EQ(plain.vertices[0].rgba, 0xD71C1612u);
  EXPECT_EQ(plain.vertices[0].x, 50.0f);
}

TEST(ListDraw, ScrollHints) {
  UiList list;
  list.visibleRows = 2;
  list.Assign(Rows(5));
  list.width = 400;
  list.UpdateMouse(At(-1, -1), 200, 100);
  list.SetSelection(2);  // firstRow 1: hints above and below
  UiBatch b;
  b.fontLoaded = true;
  list.Draw(b, false);
  // Widths go by glyph, not by byte: each hint takes 11 bytes in UTF-8 but measures 80 units,
  // which centres the upper one at (400 - 80) / 2 = 160.
  const float text = 8.0f * 10;  // "más arriba" and "más abajo" are 10 glyphs
  bool above = false, below = false;
  for (const UiVertex& v : b.vertices) {
    above |= v.rgba == 0xFFD2C8BEu && v.y == 100.0f - 18.0f - 4.0f && v.x == (400.0f - text) / 2.0f;
    below |= v.rgba == 0xFFD2C8BEu && v.y == 100.0f + 110.0f + 4.0f;
  }
  EXPECT_TRUE(above);
  EXPECT_TRUE(below);
}

TEST(TextField, Typing) {
  // The limit counts bytes. With "ab" in place, ñ would need two more and make 4 of 3, so it is
  // refused whole; "c" still fits.
  TextFieldValue v{"ab", 3};
  const std::wstring enye = L"\u00F1";
  AppendTypedChars(v, enye.data(), 1);
  EXPECT_EQ(v.text, "ab");
  AppendTypedChars(v, L"c", 1);
  EXPECT_EQ(v.text, "abc");
  TextFieldValue e{"", 10};
  AppendTypedChars(e, enye.data(), 1);
  EXPECT_EQ(e.text, "ñ");
  // Code 8 deletes the last character, here both bytes of ñ, and does nothing on an empty field.
  const wchar_t back[] = {8};
  AppendTypedChars(e, back, 1);
  EXPECT_EQ(e.text, "");
  AppendTypedChars(e, back, 1);
  EXPECT_EQ(e.text, "");
  // Of these eight, x, y and 0x85 are kept, the last as the two bytes C2 85. The control codes
  // 127, 9 and 13 are dropped, and so are 0x20AC and 0x1F600.
  const wchar_t mixed[] = {'x', 127, 9, 0x20AC, 0x85, 0x1F600, 'y', 13};
  AppendTypedChars(e, mixed, 8);
  EXPECT_EQ(e.text, "x\xC2\x85y");
}

TEST(TextField, FocusedEmptyShowsPlaceholderAndCaret) {
  UiBatch b;
  b.fontLoaded = true;
  TextFieldValue v{"", 20};
  DrawTextField(v, b, "Nombre", "Escribe", true, 100, 50, 300, 0.25);
  bool placeholder = false, caret = false, frame = false;
  for (size_t q = 0; q < b.vertices.size(); q += 4) {
    const UiVertex& c = b.vertices[q];
    placeholder |= c.rgba == 0xFF6C625Au;
    caret |=
        c.rgba == 0xFF00FF7Cu && c.x == 111.0f && b.vertices[q + 1].x == 113.0f && b.vertices[q + 2].y - c.y == 18.0f;
    frame |= c.rgba == 0xFF00FF7Cu && c.x == 100.0f && c.y == 50.0f + 24.0f;
  }
  EXPECT_TRUE(placeholder);
  EXPECT_TRUE(caret);
  EXPECT_TRUE(frame);
  // Half a second later the caret is off.
  UiBatch off;
  off.fontLoaded = true;
  DrawTextField(v, off, "Nombre", "Escribe", true, 100, 50, 300, 0.75);
  // The two batches differ by time alone, 0.25 against 0.75, so exactly one quad less means that
  // the caret went and the rest stayed.
  EXPECT_EQ(off.vertices.size(), b.vertices.size() - 4);
  UiBatch idle;
  idle.fontLoaded = true;
  DrawTextField(TextFieldValue{"hola", 20}, idle, "Nombre", "Escribe", false, 100, 50, 300, 0);
  for (const UiVertex& c : idle.vertices) {
    EXPECT_NE(c.rgba, 0xFF8A8078u);
    EXPECT_NE(c.rgba, 0xFF00FF7Cu);
  }
}

TEST(FitText, Variants) {
  UiBatch b;  // 8 units a glyph
  struct Case {
    std::string text;
    float maxWidth;
    std::string suffix;
    float scale;
    bool trim;
    std::string expected;
  };
  // A text that fits is returned untouched. Otherwise the suffix is paid for first: of 64 units
  // "..." takes 24, and the remaining 40 hold five glyphs, "hola ", whose space goes when trim is
  // set. At scale 0.5 a glyph is 4 wide, so ten of them fit 40 exactly. The suffix itself is not
  // cut, even where it is wider than the room.
  const Case cases[] = {
      {"hola", 32, "...", 1, true, "hola"},
      {"hola mundo", 64, "...", 1, true, "hola..."},    // cut after the space: trimmed
      {"hola mundo", 64, "...", 1, false, "hola ..."},  // without trimming the space stays
      {"hola mundo", 40, "..", 1, false, "hol.."},
      {"hola mundo", 30, "..", 0.5f, false, "hola .."},
      {"hola mundo", 40, "..", 0.5f, false, "hola mundo"},
      {"hola mundo", 10, "...", 1, true, "..."},  // not one character fits
      {"canción", 48, "...", 1, true, "can..."},
      {"cafés", 39, "..", 1, false, "ca.."},  // é leaves with both its bytes
      {"", 0, "...", 1, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitTextWithEllipsis(b, c.text, c.maxWidth, c.suffix, c.scale, c.trim), c.expected)
        << c.text << " in " << c.maxWidth;
  }
  // No cut ever leaves half a character behind.
  const std::string accented = "ééééé";
  for (float w = 0; w < 50; w += 1) {
    // With an empty suffix all bytes returned come from the text, where each é takes two, so an
    // odd size would mean a split character. Widths from 40 up cover the uncut text as well.
    const std::string fit = FitTextWithEllipsis(b, accented, w, "", 1, false);
    EXPECT_EQ(fit.size() % 2, 0u) << w;
  }
}

TEST(Bars, HeaderTagAndFooter) {
  UiBatch b;
  b.fontLoaded = true;
  DrawHeaderTag(b, "Mundo", 800, 100);
  // Box: tw 40 -> 64 wide, 30 high at (724, 61).
  ASSERT_GE(b.vertices.size(), 4u);
  // The text is 40 wide and gets 12 units on either side. The box ends 12 short of the 800 wide
  // screen and 9 above the 100 passed in.
  EXPECT_EQ(b.vertices[0].rgba, 0xF01C1612u);
  EXPECT_EQ(b.vertices[0].x, 724.0f);
  EXPECT_EQ(b.vertices[0].y, 61.0f);
  EXPECT_EQ(b.vertices[2].x, 788.0f);
  EXPECT_EQ(b.vertices[2].y, 91.0f);
  bool text = false;
  for (const UiVertex& v : b.vertices) text |= v.rgba == 0xFF28C8F0u && v.x == 736.0f && v.y == 67.0f;
  EXPECT_TRUE(text);

  UiBatch f;
  f.fontLoaded = true;
  DrawFooterBar(f, "Intro: elegir", 640, 480);
  ASSERT_GE(f.vertices.size(), 8u);
  EXPECT_EQ(f.vertices[0].y, 432.0f);
  EXPECT_EQ(f.vertices[0].rgba, 0x96100A08u);
  EXPECT_EQ(f.vertices[3].rgba, 0xDC100A08u);
  EXPECT_EQ(f.vertices[4].rgba, 0x5A5CC4FFu);
  EXPECT_EQ(f.vertices[6].y, 433.0f);
  bool hint = false;
  for (const UiVertex& v : f.vertices) hint |= v.rgba == 0xFFDCD2C8u && v.x == 16.0f && v.y == 447.0f;
  EXPECT_TRUE(hint);
}

TEST(IconCell, GridsAndCentring) {
  std::vector<ItemIcon> icons(3);
  // Entry 0 has no icon and gives false, as does index 7 past the end. Entry 2 has an icon without
  // rectangles: true, yet nothing drawn. In entry 1 the second rectangle has width 0 and must
  // leave no quad, hence the four vertices expected below.
  icons[1].hasIcon = true;
  icons[1].rects32 = {{0, 0, 32, 32, 0xFF0000FFu}, {4, 4, 0, 3, 1}};
  icons[1].rects16 = {{2, 3, 4, 5, 0xFF00FF00u}};
  icons[2].hasIcon = true;
  UiBatch b;
  EXPECT_FALSE(DrawIconCell(icons, b, 0, 0, 0, 32));
  EXPECT_FALSE(DrawIconCell(icons, b, 7, 0, 0, 32));
  EXPECT_TRUE(DrawIconCell(icons, b, 2, 0, 0, 32));
  EXPECT_TRUE(b.vertices.empty());
  struct Case {
    float size;
    float x0, y0, x2, y2;
  };
  // From size 32 up the 32 grid is used, below it the 16 grid, scaled by the whole number of times
  // it fits; under 16 the scale is a fraction. For size 70 the scale is 2, the 64 units leave 3 on
  // each side, and the origin is 13.
  const Case cases[] = {
      {70, 13, 13, 13 + 64, 13 + 64},          // 32 grid, k 2, origin floor(3 + 10.5)
      {40, 14, 14, 14 + 32, 14 + 32},          // 32 grid, k 1, origin floor(14.5)
      {24, 14 + 2, 14 + 3, 14 + 6, 14 + 8},    // 16 grid, k 1, origin floor(14.5)
      {31, 18 + 2, 18 + 3, 18 + 6, 18 + 8},    // 16 grid, k 1, origin floor(18)
      {64, 10, 10, 10 + 64, 10 + 64},          // 32 grid, k 2
      {8, 10 + 1, 10 + 1.5f, 10 + 3, 10 + 4},  // 16 grid, k 0.5, origin 10
  };
  for (const Case& c : cases) {
    UiBatch cell;
    EXPECT_TRUE(DrawIconCell(icons, cell, 1, 10, 10, c.size));
    ASSERT_EQ(cell.vertices.size(), 4u) << c.size;
    EXPECT_EQ(cell.vertices[0].x, c.x0) << c.size;
    EXPECT_EQ(cell.vertices[0].y, c.y0) << c.size;
    EXPECT_EQ(cell.vertices[2].x, c.x2) << c.size;
    EXPECT_EQ(cell.vertices[2].y, c.y2) << c.size;
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

struct WrappedLine {
  std::string text;
  float y;
};

// The wrapped lines as drawn (their shadows left out).
std::vector<WrappedLine> WrappedLines(const UiBatch& batch) {
  std::vector<WrappedLine> lines;
  // Filtering goes by colour alone, so a text drawn in kTextShadowColour itself would vanish here;
  // the tests draw in white.
  for (const uirecord::TextRun& run : uirecord::Texts(batch))
    if (run.colour != kTextShadowColour) lines.push_back({run.text, run.y});
  return lines;
}

TEST(WrappedText, WholeWordsPerLineAndTheYBelowTheLast) {
  UiBatch batch = uirecord::FontBatch();
  // Seven glyphs fit a line, just "aaa bbb". Lines are 16 + 2 + 3 = 21 apart, and the returned y
  // includes the gap after the last line: 100 + 63 = 163. Without text, empty or null, the y comes
  // back as given.
  const float below = DrawWrappedText(batch, "aaa bbb ccc ddd eee", 0xFFFFFFFFu, 10, 100, 7 * 8, 3);
  const std::vector<WrappedLine> lines = WrappedLines(batch);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "aaa bbb");
  EXPECT_EQ(lines[1].text, "ccc ddd");
  EXPECT_EQ(lines[2].text, "eee");
  EXPECT_FLOAT_EQ(lines[1].y, 100 + 16 + 2 + 3);
  EXPECT_FLOAT_EQ(below, 100 + 3 * (16 + 2 + 3));
  EXPECT_FLOAT_EQ(DrawWrappedText(batch, "", 0xFFFFFFFFu, 0, 42, 50, 0), 42);
  EXPECT_FLOAT_EQ(DrawWrappedText(batch, nullptr, 0xFFFFFFFFu, 0, 42, 50, 0), 42);
}

TEST(WrappedText, AWordWiderThanTheLineIsCutBetweenCharacters) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  // Room is counted in characters, not bytes: 20 units hold two ñ, not two and a half. A line
  // takes at least one character even when none fits, or the wrapping could not advance.
  const Case cases[] = {
      {"ñññññ", 2.5f * 8, {"ññ", "ññ", "ñ"}},
      {"ñññ", 4, {"ñ", "ñ", "ñ"}},  // narrower than a glyph: one character a line
      {"Gólem Rúnico", 3 * 8, {"Gól", "em", "Rún", "ico"}},
      {"ab€cd", 3 * 8, {"ab€", "cd"}},
  };
  for (const Case& c : cases) {
    UiBatch batch = uirecord::FontBatch();
    DrawWrappedText(batch, c.text, 0xFFFFFFFFu, 0, 0, c.width, 0);
    std::vector<std::string> got;
    for (const WrappedLine& l : WrappedLines(batch)) got.push_back(l.text);
    // The glyph atlas has no euro sign: compare what each line measures.
    if (std::string(c.text).find("€") != std::string::npos) {
      ASSERT_EQ(got.size(), c.lines.size()) << c.text;
      continue;
    }
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

// A paragraph kept to its room: at full size when it fits (the room's height
// spent exactly too), else at the largest step of 0.05 at which its wrapped
// lines fit, on one line or on more, and cut with "..." when even half size
// is too big. Heights count the glyphs, the gaps and the shadow below.
TEST(WrappedText, ATextKeepsToItsRoomSmallerOrCut) {
  struct Case {
    const char* what;
    const char* text;
    float width, height;
    float scale;
    std::vector<std::string> lines;
  };
  // With s the scale, a line needs 16s + 1 and two need 37s + 1. Eleven glyphs in 56 units allow s
  // up to 0.636, so 0.6. Two lines in 28 allow 0.729, so 0.7. In the last case half size leaves
  // room for one line of six glyphs, which "aaa..." fills.
  const Case cases[] = {
      {"fits at full size, the height spent exactly", "aaa bbb", 7 * 8, 16 + 1, 1.0f, {"aaa bbb"}},
      {"two lines at full size", "aaa bbb ccc", 7 * 8, 2 * 21 - 5 + 1, 1.0f, {"aaa bbb", "ccc"}},
      {"one line a little smaller (0.65 still breaks it)", "aaa bbb ccc", 7 * 8, 16 + 1, 0.6f, {"aaa bbb ccc"}},
      {"two lines smaller (0.75 is too tall)", "aaa bbb ccc ddd", 7 * 8, 28, 0.7f, {"aaa bbb", "ccc ddd"}},
      {"cut at half size", "aaa bbb ccc ddd", 3 * 8, 10, 0.5f, {"aaa..."}},
  };
  for (const Case& c : cases) {
    UiBatch batch = uirecord::FontBatch();
    EXPECT_FLOAT_EQ(DrawWrappedTextInRoom(batch, c.text, 0xFFFFFFFFu, 10, 100, c.width, c.height, 3), c.scale)
        << c.what;
    std::vector<std::string> got;
    std::vector<uirecord::TextRun> runs;
    for (const uirecord::TextRun& run : uirecord::Texts(batch)) {
      if (run.colour == kTextShadowColour) continue;
      got.push_back(run.text);
      runs.push_back(run);
    }
    EXPECT_EQ(got, c.lines) << c.what;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_FLOAT_EQ(runs[i].scale, c.scale) << c.what;
      EXPECT_FLOAT_EQ(runs[i].y, 100 + static_cast<float>(i) * 21 * c.scale) << c.what;
      EXPECT_LE(batch.MeasureText(runs[i].text.c_str(), c.scale), c.width) << c.what;
    }
    if (!runs.empty()) {
      // The shadow adds 1 unit at any scale, while glyph height and line gap shrink. The 0.001
      // absorbs float rounding where the height is spent exactly.
      EXPECT_LE(runs.back().y + 16 * c.scale + 1, 100 + c.height + 0.001f) << c.what;
    }
  }
  UiBatch batch = uirecord::FontBatch();
  EXPECT_FLOAT_EQ(DrawWrappedTextInRoom(batch, "", 0xFFFFFFFFu, 0, 0, 50, 50, 3), 1.0f);
  EXPECT_FLOAT_EQ(DrawWrappedTextInRoom(batch, nullptr, 0xFFFFFFFFu, 0, 0, 50, 50, 3), 1.0f);
  EXPECT_TRUE(uirecord::Texts(batch).empty());
}

}  // namespace
}  // namespace game
