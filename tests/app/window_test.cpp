// The real window under a virtual X display: keys, text and the mouse are
// sent with xdotool, as a player's keyboard would send them.

#include "app/window.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/key_bindings.h"
#include "app/keymap.h"
#include "app/display_lock.h"
#include "app/doors/shell_doors.h"
#include "app/settings.h"
#include "app/window_native.h"
#include "core/paths.h"
#include "core/deadline.h"

using namespace game;

namespace {

// A virtual X server resets when its last client leaves and refuses
// connections for a moment: hold one connection for the whole test, opened
// with a few tries.
Display* OpenKeepAlive() {
  // Without DISPLAY there is nothing to wait for, so it gives up at once; otherwise it tries for
  // about two seconds. The caller owns the connection and must close it.
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) return nullptr;
  for (int i = 0; i < 40; ++i) {
    if (Display* dpy = XOpenDisplay(nullptr)) return dpy;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

// The name goes into a shell command unquoted, so pass plain tool names.
bool HaveTool(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Returns what the command wrote to its standard output. A command that cannot start gives an
// empty string and the exit status is dropped, so a failure shows up in the caller's search for
// the expected text.
std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Blocks until xdotool has ended, so its input has been sent by the time the test pumps. The
// ASSERT leaves this helper only: the test is marked as failed but its body goes on.
void Xdo(const std::string& args) {
  const std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Pumps frames until the condition holds or two seconds pass.
bool PumpUntil(PlatformWindow& w, const std::function<bool()>& cond, bool endFrames = false) {
  const auto until = ::game::test::DeadlineIn(std::chrono::seconds(2));
  while (std::chrono::steady_clock::now() < until) {
    w.PumpEvents();
    // The condition is checked before the frame is ended, while the press flags and text are still
    // there. On success the frame stays open, so the caller reads it and then calls EndInputFrame
    // itself. Without endFrames all passes add to one frame.
    if (cond()) return true;
    if (endFrames) w.EndInputFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Gathers every event of the next moments into one frame.
void PumpFor(PlatformWindow& w, int ms) {
  const auto until = ::game::test::DeadlineIn(std::chrono::milliseconds(ms));
  while (std::chrono::steady_clock::now() < until) {
    w.PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

using game::test::LockDisplayInput;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keepAlive = OpenKeepAlive();
    if (!keepAlive) GTEST_SKIP() << "no X display (run under Xvfb)";
    // Keys and pointer sent by xdotool belong to the whole display, not to one window, so the lock
    // is taken before the window exists and held until TearDown.
    inputLock = LockDisplayInput();
    ASSERT_TRUE(win.Create(L"Glimmerholt"));
    Display* dpy = win.native->display;
    // Wait until the window can take the keyboard, then give it the focus.
    const auto until = ::game::test::DeadlineIn(std::chrono::seconds(2));
    XWindowAttributes a{};
    // Mapping a window takes effect on the server some time after the request, and X answers
    // XSetInputFocus on a window that is not viewable with an error. Hence the wait, limited to
    // two seconds.
    do {
      win.PumpEvents();
      XGetWindowAttributes(dpy, win.native->window, &a);
    } while (a.map_state != IsViewable && std::chrono::steady_clock::now() < until);
    ASSERT_EQ(a.map_state, IsViewable);
    Focus();
  }

  void Focus() {
    Display* dpy = win.native->display;
    XSetInputFocus(dpy, win.native->window, RevertToParent, CurrentTime);
    XSync(dpy, False);
    // Cleared by hand so that the wait ends on the focus event caused by this call and not on an
    // older state. Ending the frame afterwards gives the test a clean start.
    win.focused = false;
    PumpUntil(win, [&] { return win.focused; });
    win.EndInputFrame();
  }

  // The X window id in decimal, a form both xdotool and xprop accept.
  std::string WindowId() const { return std::to_string(win.native->window); }

  void NeedXdotool() {
    if (!HaveTool("xdotool")) GTEST_SKIP() << "xdotool not installed";
  }

  // Runs after a skipped or failed SetUp too, so Destroy has to cope with a window that was never
  // created, and the other two are checked. The keep-alive connection outlasts the window, which
  // keeps the server from resetting in between, and the lock goes last.
  void TearDown() override {
    win.Destroy();
    if (keepAlive) XCloseDisplay(keepAlive);
    if (inputLock >= 0) ::close(inputLock);
  }

  Display* keepAlive = nullptr;
  int inputLock = -1;
  PlatformWindow win;
};

}  // namespace

// The expected codes are Windows virtual-key codes. Letters, digits and named keys follow the
// keysym, so F24 works with keycode 0. Punctuation follows the keycode: 20 gives 189 whether it
// prints a minus or an apostrophe. A symbol on a keycode outside that set gives 0, as ñ does on
// 100 though it gives 186 on 47. Left and right modifiers share one code.
TEST(Keymap, KeysymsAndPositions) {
  struct Case {
    unsigned long keysym;
    unsigned keycode;
    int code;
  } const cases[] = {
      {XK_a, 38, 65},
      {XK_z, 52, 90},
      {XK_Q, 24, 81},
      {XK_7, 16, 55},
      {XK_F1, 67, 112},
      {XK_F10, 76, 121},
      {XK_F24, 0, 135},
      {XK_KP_0, 90, 96},
      {XK_KP_9, 81, 105},
      {XK_space, 65, 32},
      {XK_ISO_Left_Tab, 23, 9},
      {XK_Return, 36, 13},
      {XK_KP_Enter, 104, 13},
      {XK_Escape, 9, 27},
      {XK_KP_Home, 79, 36},
      {XK_Prior, 112, 33},
      {XK_Num_Lock, 77, 144},
      {XK_KP_Separator, 0, 110},
      {XK_KP_Divide, 106, 111},
      {XK_Shift_R, 62, 16},
      {XK_Control_L, 37, 17},
      {XK_Alt_R, 108, 18},
      {XK_Meta_L, 0, 18},
      {XK_Caps_Lock, 66, 20},
      {XK_Scroll_Lock, 78, 145},
      {XK_Print, 107, 44},
      {XK_Pause, 127, 19},
      // Punctuation by position, whatever the layout prints there.
      {XK_minus, 20, 189},
      {XK_apostrophe, 20, 189},
      {XK_equal, 21, 187},
      {XK_bracketleft, 34, 219},
      {XK_dead_grave, 34, 219},
      {XK_semicolon, 47, 186},
      {XK_ntilde, 47, 186},
      {XK_grave, 49, 192},
      {XK_masculine, 49, 192},
      {XK_less, 94, 226},
      {XK_comma, 59, 188},
      {XK_slash, 61, 191},
      {XK_ccedilla, 51, 220},
      // Keys the game does not know.
      {0x1008FF11, 122, 0},
      {XK_ntilde, 100, 0},
      {XK_Super_L, 133, 0},
      {0, 19, 0},
      {XK_exclam, 95, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromKey(c.keysym, c.keycode), c.code) << std::hex << c.keysym << std::dec << " " << c.keycode;
  }
  // The low 16 bits of 0x1FF0D are those of Return, so a conversion that cut the keysym short
  // would wrongly give 13.
  EXPECT_EQ(KeysymToVirtualKey(0x1FF0D), 0) << "keysyms above 0xFFFF have no code";
}

TEST(WindowIcon, TransparentCornersAndOpaqueMiddle) {
  // The icon is 64 by 64 pixels, row after row, with alpha in the top byte. The four indices are
  // its corners; the square from 12 to 51 must be fully opaque.
  const auto icon = BuildWindowIcon();
  EXPECT_EQ(icon[0] >> 24, 0u);
  EXPECT_EQ(icon[63] >> 24, 0u);
  EXPECT_EQ(icon[63 * 64] >> 24, 0u);
  EXPECT_EQ(icon[64 * 64 - 1] >> 24, 0u);
  for (int y = 12; y < 52; ++y)
    for (int x = 12; x < 52; ++x) ASSERT_EQ(icon[y * 64 + x] >> 24, 0xFFu) << x << "," << y;
}

TEST(SleepPrecise, SleepsAtLeastTheTime) {
  // Only the lower bound is checked: how much later the thread wakes up depends on the system's
  // load.
  for (double s : {0.0, 0.0002, 0.003}) {
    const auto t0 = std::chrono::steady_clock::now();
    SleepPrecise(s);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(took, s);
  }
}

TEST_F(WindowTest, TitleClassAndIconAreSet) {
  if (!HaveTool("xprop")) GTEST_SKIP() << "xprop not installed";
  const std::string id = WindowId();
  // The UTF-8 locale lets xprop print the UTF8_STRING title as text rather than as escaped bytes.
  const std::string props = Capture("LC_ALL=C.UTF-8 xprop -id " + id + " _NET_WM_NAME WM_NAME WM_CLASS WM_PROTOCOLS");
  EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Glimmerholt\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_NAME(STRING) = \"Glimmerholt\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"Glimmerholt\", \"Glimmerholt\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_DELETE_WINDOW"), std::string::npos) << props;
  // A _NET_WM_ICON property begins with width and height, then the pixels. The third number is
  // thus the top left pixel, 0 because that corner is transparent.
  const std::string icon = Capture("xprop -id " + id + " -f _NET_WM_ICON 32c ' = $0, $1, $2\\n' _NET_WM_ICON");
  EXPECT_NE(icon.find("_NET_WM_ICON(CARDINAL) = 64, 64, 0"), std::string::npos) << icon;

  // Nothing is pumped before xprop asks the server over its own connection, so SetTitle must get
  // its change to the server by itself.
  win.SetTitle(L"Glimmerholt · Opciones");
  const std::string raw = Capture("xprop -id " + id + " -notype -f _NET_WM_NAME 8x ' = $0+\\n' _NET_WM_NAME");
  // The bytes of "Glimmerholt · Opciones" in UTF-8, as xprop prints them in hex.
  EXPECT_NE(raw.find("0x47, 0x6c, 0x69, 0x6d, 0x6d, 0x65, 0x72, 0x68, 0x6f, 0x6c, 0x74, 0x20, 0xc2, 0xb7, 0x20, 0x4f"),
            std::string::npos)
      << raw;
}

TEST_F(WindowTest, KeysArriveByCodeAndReleaseClearsThem) {
  NeedXdotool();
  Xdo("keydown w");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.keyDown['W'] != 0; }));
  EXPECT_TRUE(win.keyPressed['W']);
  EXPECT_EQ(win.text, L"w");
  // Ending the frame clears what happened in it, the press and the text, but not keyDown, which
  // lasts until the release.
  win.EndInputFrame();
  EXPECT_FALSE(win.keyPressed['W']);
  EXPECT_TRUE(win.text.empty());
  Xdo("keyup w");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.keyDown['W'] == 0; }));

  struct Case {
    const char* key;
    int code;
  } const cases[] = {
      {"space", 32},  {"Shift_L", 16}, {"Control_R", 17},
      {"F5", 116},    {"F12", 123},    {"Tab", 9},
      {"Return", 13}, {"Escape", 27},  {"KP_4", 37} /* the unshifted symbol is KP_Left */,
      {"minus", 189}, {"equal", 187},  {"Left", 37},
      {"8", 56},
  };
  for (const Case& c : cases) {
    Xdo(std::string("keydown ") + c.key);
    EXPECT_TRUE(PumpUntil(win, [&] { return win.keyDown[c.code] != 0; })) << c.key;
    Xdo(std::string("keyup ") + c.key);
    EXPECT_TRUE(PumpUntil(win, [&] { return win.keyDown[c.code] == 0; })) << c.key;
    // Typing that follows Tab or Return is held back until the next frame, so each key gets a
    // frame of its own.
    win.EndInputFrame();
  }
}

TEST_F(WindowTest, KeysWithoutACodeChangeNothing) {
  NeedXdotool();
  Xdo("keydown XF86AudioLowerVolume keydown Super_L");
  PumpFor(win, 200);
  // Index 0 counts too: unknown keys translate to code 0, and storing that as if it were a key
  // would show up there.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(win.keyDown[c], 0) << c;
  for (int c = 0; c < 256; ++c) EXPECT_EQ(win.keyPressed[c], 0) << c;
  EXPECT_TRUE(win.text.empty());
  // The server keeps keys held after the test has ended, so they are let go here lest the next
  // test start with them down.
  Xdo("keyup XF86AudioLowerVolume keyup Super_L");
}

TEST_F(WindowTest, BackspaceTypesAndControlKeysDoNot) {
  NeedXdotool();
  // Escape comes last, so once its press is seen the other three have been read. Backspace alone
  // leaves a character, code 8, which AppendTypedChars takes as a deletion.
  Xdo("key BackSpace Return Tab Escape");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.keyPressed[27] != 0; }));
  EXPECT_EQ(win.text, L"\b");
}

TEST_F(WindowTest, TypedAccentedText) {
  NeedXdotool();
  ASSERT_NE(win.native->inputContext, nullptr);
  // The US layout of the virtual display lacks these characters: put them on
  // spare keys first, as a Spanish layout would have them, so typing them
  // races nothing.
  const KeySym wanted[] = {XK_ntilde, XK_uacute, XK_questiondown, XK_eacute, XK_EuroSign};
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(keepAlive, &minCode, &maxCode);
  // The table holds perCode keysyms for each keycode, beginning at minCode, so level l of kc is at
  // (kc - minCode) * perCode + l. A keycode is spare when all its levels are NoSymbol.
  KeySym* map = XGetKeyboardMapping(keepAlive, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  std::vector<int> spare;
  for (int kc = minCode; kc <= maxCode && spare.size() < std::size(wanted); ++kc) {
    bool empty = true;
    for (int l = 0; l < perCode; ++l) empty &= map[(kc - minCode) * perCode + l] == NoSymbol;
    if (empty) spare.push_back(kc);
  }
  XFree(map);
  ASSERT_EQ(spare.size(), std::size(wanted));
  for (size_t i = 0; i < spare.size(); ++i) {
    KeySym one[1] = {wanted[i]};
    XChangeKeyboardMapping(keepAlive, spare[i], 1, one, 1);
  }
  XSync(keepAlive, False);
  PumpFor(win, 100);  // the window hears of the new mapping
  win.EndInputFrame();

  // (Lower case only: xdotool types a one-level key without Shift.)
  const std::wstring want = L"ñandú, ¿qué? €";
  // The text is 14 characters long but more in UTF-8 bytes. The size compared below counts wide
  // characters, so the wait does not end early.
  Xdo("type --delay 5 'ñandú, ¿qué? €'");
  PumpUntil(win, [&] { return win.text.size() >= want.size(); });
  EXPECT_EQ(win.text, want);

  // The mapping belongs to the server and outlives this window, so the borrowed keys are emptied
  // again for the tests that follow.
  for (int kc : spare) {
    KeySym none[1] = {NoSymbol};
    XChangeKeyboardMapping(keepAlive, kc, 1, none, 1);
  }
  XSync(keepAlive, False);
}

TEST_F(WindowTest, TypedTextStopsAt64PerFrame) {
  NeedXdotool();
  // Different letters: a release and a press of one key in the same
  // millisecond would count as auto-repeat.
  std::string typed;
  for (int i = 0; i < 70; ++i) typed += static_cast<char>('a' + i % 26);
  Xdo("type --delay 1 '" + typed + "'");
  // PumpFor does not end the frame, so all 70 letters meet the limit of one frame: the first 64
  // stay and the last 6 are dropped, not put off.
  PumpFor(win, 300);
  EXPECT_EQ(win.text.size(), 64u);
  EXPECT_EQ(WideToUtf8(win.text), typed.substr(0, 64));
}

TEST_F(WindowTest, HeldKeyIsPressedOnceAndTypesOnce) {
  NeedXdotool();
  int presses = 0;
  std::wstring typed;
  Xdo("keydown a");
  // Hold well past the auto-repeat delay, one frame every 5 ms.
  const auto until = ::game::test::DeadlineIn(std::chrono::milliseconds(800));
  // Each pass ends its frame, so an auto-repeat event taken for a press would set the flag and the
  // text again and raise the sums above one.
  while (std::chrono::steady_clock::now() < until) {
    win.PumpEvents();
    presses += win.keyPressed['A'];
    typed += win.text;
    win.EndInputFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(win.keyDown['A']);
  Xdo("keyup a");
  PumpUntil(win, [&] { return win.keyDown['A'] == 0; });
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(typed, L"a");
}

// The same letter twice in a row types twice, typed slowly or quickly: the
// release between the presses is read as a release, not as a repeat.
TEST_F(WindowTest, TheSameLetterTwiceTypesTwice) {
  NeedXdotool();
  for (const char* keys : {"key --delay 300 f f", "type --delay 60 ff"}) {
    // Both presses are already queued when the loop starts reading. If they come up together, the
    // second waits for a new frame, so the loop has to end a frame in each pass to let it out.
    Xdo(keys);
    std::wstring typed;
    const auto until = ::game::test::DeadlineIn(std::chrono::milliseconds(600));
    while (std::chrono::steady_clock::now() < until) {
      win.PumpEvents();
      typed += win.text;
      win.EndInputFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(typed, L"ff") << keys;
  }
}

// Taps faster than the frames: each press still counts once, in order, the
// second of a key (or of the left button) waiting for the next frame.
TEST_F(WindowTest, TapsWithinOneFrameAllCountInOrder) {
  NeedXdotool();
  Xdo("key --delay 20 Down Down Return");
  Xdo("mousemove --window " + WindowId() + " 50 50 click --repeat 2 --delay 20 1");
  // Let every event reach the queue before the first (slow) frame reads it.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  std::vector<std::string> frames;
  // The first frame takes one Down. The second Down must wait and holds back all that came after
  // it, so frame two has Down, Return and the first click, and frame three the second click. The
  // remaining three frames show that nothing is counted twice.
  for (int i = 0; i < 6; ++i) {
    win.PumpEvents();
    std::string f;
    if (win.keyPressed[40]) f += "D";
    if (win.keyPressed[13]) f += "R";
    if (win.leftClicked) f += "C";
    frames.push_back(f);
    win.EndInputFrame();
  }
  const std::vector<std::string> expected = {"D", "DRC", "C", "", "", ""};
  EXPECT_EQ(frames, expected);
}

// Return and Tab move the typing elsewhere: what follows them in a frame
// waits for the next one, and a right click up within its frame is still
// seen down for that frame, as a left click is.
TEST_F(WindowTest, TypingAfterReturnOrTabAndAQuickRightClickWaitForTheirFrame) {
  NeedXdotool();
  Xdo("mousemove --window " + WindowId() + " 60 60");
  // The pointer's move is read and its frame closed first, so that the frames gathered below begin
  // with the typing.
  PumpUntil(win, [&] { return win.mouseX == 60; });
  win.EndInputFrame();
  Xdo("key --delay 5 a b Tab c d Return e f");
  Xdo("click --repeat 2 --delay 5 3");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  std::vector<std::string> frames;
  for (int i = 0; i < 6; ++i) {
    win.PumpEvents();
    std::string f = WideToUtf8(win.text);
    if (win.keyPressed[kKeyTab]) f += "<T>";
    if (win.keyPressed[kKeyEnter]) f += "<R>";
    if (win.rightDown) f += "<3>";
    frames.push_back(f);
    win.EndInputFrame();
  }
  // Tab closes the first frame after "ab" and Return the second after "cd". The third takes "ef"
  // and the first right click; its second press needs a frame of its own.
  const std::vector<std::string> expected = {"ab<T>", "cd<R>", "ef<3>", "<3>", "", ""};
  EXPECT_EQ(frames, expected);
}

TEST_F(WindowTest, FocusLossReleasesHeldKeysButtonsAndCapture) {
  NeedXdotool();
  Xdo("mousemove --window " + WindowId() + " 100 100");
  // All four are held down while the window has the focus, so their releases will go elsewhere and
  // the window must clear them on its own.
  Xdo("keydown d keydown shift mousedown 1 mousedown 3");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.keyDown['D'] && win.keyDown[16] && win.leftDown && win.rightDown; }));
  win.wantCapture = true;
  win.SetMouseCaptured();
  EXPECT_TRUE(win.captured);

  // Another program takes the keyboard.
  const Window other = XCreateSimpleWindow(keepAlive, DefaultRootWindow(keepAlive), 0, 0, 50, 50, 0, 0, 0);
  XMapWindow(keepAlive, other);
  XSync(keepAlive, False);
  XWindowAttributes a{};
  // As in SetUp, the window has to be viewable before it can be given the focus.
  do {
    XGetWindowAttributes(keepAlive, other, &a);
  } while (a.map_state != IsViewable);
  XSetInputFocus(keepAlive, other, RevertToParent, CurrentTime);
  XSync(keepAlive, False);
  ASSERT_TRUE(PumpUntil(win, [&] { return !win.focused; }));
  for (int c = 0; c < 256; ++c) EXPECT_EQ(win.keyDown[c], 0) << c;
  EXPECT_FALSE(win.leftDown);
  EXPECT_FALSE(win.rightDown);
  // leftDownPrev goes together with leftDown, just as after an ordinary release in
  // WheelButtonsAndPosition.
  EXPECT_FALSE(win.leftDownPrev);
  EXPECT_FALSE(win.captured);
  EXPECT_FALSE(win.native->pointerGrabbed);
  // Lets go of what the server still holds. These releases come while another window has the focus
  // and must not disturb the cleared state.
  Xdo("keyup d keyup shift mouseup 1 mouseup 3");
  win.PumpEvents();
  // Without the focus the mouse is not taken again.
  win.SetMouseCaptured();
  EXPECT_FALSE(win.captured);
}

TEST_F(WindowTest, WheelButtonsAndPosition) {
  NeedXdotool();
  // X reports the wheel as buttons: 4 is one step up and 5 one step down. Steps within a frame add
  // up, here to 3.
  Xdo("mousemove --window " + WindowId() + " 200 150 click --repeat 3 --delay 1 4");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.wheel >= 3.0f; }));
  EXPECT_EQ(win.wheel, 3.0f);
  EXPECT_EQ(win.mouseX, 200);
  EXPECT_EQ(win.mouseY, 150);
  win.EndInputFrame();
  Xdo("click 5");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.wheel != 0.0f; }));
  EXPECT_EQ(win.wheel, -1.0f);
  win.EndInputFrame();
  Xdo("mousedown 1");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.leftClicked; }));
  EXPECT_TRUE(win.leftDown);
  win.EndInputFrame();
  EXPECT_FALSE(win.leftClicked);
  EXPECT_TRUE(win.leftDownPrev);
  Xdo("mouseup 1");
  ASSERT_TRUE(PumpUntil(win, [&] { return !win.leftDown; }));
  EXPECT_FALSE(win.leftDownPrev);
}

TEST_F(WindowTest, RightDragTurnsTheCameraWhenFree) {
  NeedXdotool();
  Xdo("mousemove --window " + WindowId() + " 300 300");
  PumpUntil(win, [&] { return win.mouseX == 300; });
  win.EndInputFrame();
  Xdo("mousemove --window " + WindowId() + " 310 300");
  PumpUntil(win, [&] { return win.mouseX == 310; });
  EXPECT_EQ(win.mouseDeltaX, 0.0f) << "no button, no turn";
  win.EndInputFrame();
  // Turning counts from the last known position, (310, 300): 330 - 310 = 20 and 295 - 300 = -5,
  // with y growing downwards. The earlier move without the button gave 0, but it did set that
  // starting point.
  Xdo("mousedown 3 mousemove --window " + WindowId() + " 330 295");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.mouseX == 330; }));
  EXPECT_EQ(win.mouseDeltaX, 20.0f);
  EXPECT_EQ(win.mouseDeltaY, -5.0f);
  Xdo("mouseup 3");
}

TEST_F(WindowTest, CapturedMouseGathersDeltaAndIgnoresTheWarpEcho) {
  NeedXdotool();
  win.wantCapture = true;
  win.SetMouseCaptured();
  ASSERT_TRUE(win.captured);
  EXPECT_TRUE(win.native->pointerGrabbed);
  // Taking the mouse moves the pointer to the centre, which comes back as a motion event. It has
  // to be read before xdotool moves the pointer, or the real move could be mistaken for it.
  PumpUntil(win, [&] { return !win.native->warpPending; });
  win.EndInputFrame();
  Xdo("mousemove --window " + WindowId() + " 700 400");
  ASSERT_TRUE(PumpUntil(win, [&] { return win.mouseDeltaX != 0.0f; }));
  // Let the echo of the warp back to the centre arrive too.
  PumpUntil(win, [&] { return !win.native->warpPending; });
  // The window's centre is (640, 360), so a move to (700, 400) gives 60 and 40. The pointer is
  // then put back, and counting that motion as well would add -60 and -40 and cancel the turn.
  EXPECT_EQ(win.mouseDeltaX, 60.0f);
  EXPECT_EQ(win.mouseDeltaY, 40.0f);
  EXPECT_EQ(win.mouseX, 640);
  EXPECT_EQ(win.mouseY, 360);
  win.wantCapture = false;
  win.SetMouseCaptured();
  EXPECT_FALSE(win.captured);
  EXPECT_FALSE(win.native->pointerGrabbed);
}

TEST_F(WindowTest, ResizeCallsBackButMinimisingKeepsTheSize) {
  uint32_t gotW = 0, gotH = 0;
  int calls = 0;
  win.onResize = [&](uint32_t w, uint32_t h) {
    gotW = w;
    gotH = h;
    ++calls;
  };
  Display* dpy = win.native->display;
  XResizeWindow(dpy, win.native->window, 800, 600);
  XSync(dpy, False);
  ASSERT_TRUE(PumpUntil(win, [&] { return calls > 0; }));
  EXPECT_EQ(gotW, 800u);
  EXPECT_EQ(gotH, 600u);
  EXPECT_EQ(win.width, 800u);
  EXPECT_EQ(win.height, 600u);
  // Moving without resizing changes nothing.
  XMoveWindow(dpy, win.native->window, 10, 10);
  XSync(dpy, False);
  PumpFor(win, 300);
  // A move also sends ConfigureNotify, with the size unchanged. The callback must run for a new
  // size only, so the count stays at 1.
  EXPECT_EQ(calls, 1);
  // Minimising reports 0 x 0 on some desktops: the last size stays.
  XEvent ev{};
  ev.xconfigure.type = ConfigureNotify;
  ev.xconfigure.event = win.native->window;
  ev.xconfigure.window = win.native->window;
  ev.xconfigure.width = 0;
  ev.xconfigure.height = 0;
  // The event is made up and sent over the other connection; the mask delivers it to clients that
  // listen for structure changes on this window. A size of 0 x 0 must neither be stored nor reach
  // onResize.
  XSendEvent(keepAlive, win.native->window, False, StructureNotifyMask, &ev);
  XSync(keepAlive, False);
  PumpFor(win, 300);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(win.width, 800u);
  EXPECT_EQ(win.height, 600u);
}

TEST_F(WindowTest, CloseRequestClearsOpen) {
  Display* dpy = win.native->display;
  // Builds the message a window manager sends when the user closes a window: type WM_PROTOCOLS,
  // with the WM_DELETE_WINDOW atom as its first value. An empty event mask sends it to the client
  // that created the window.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = win.native->window;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(win.native->wmDeleteWindow);
  XSendEvent(dpy, win.native->window, False, NoEventMask, &ev);
  XSync(dpy, False);
  ASSERT_TRUE(PumpUntil(win, [&] { return !win.open; }));
  EXPECT_FALSE(win.PumpEvents());
  win.Destroy();
  EXPECT_EQ(win.native, nullptr);
  // Destroy also takes out the key character hook, which the KeyLabels test finds set while a
  // window exists. TearDown will call Destroy yet again after this.
  EXPECT_EQ(GetKeyCharacterHook(), nullptr);
  win.Destroy();  // twice is harmless
}

TEST_F(WindowTest, KeyLabelsAskTheLayout) {
  // The virtual display has a US layout.
  EXPECT_EQ(GetKeyCharacterHook(), &VirtualKeyToChar);
  // The layout is asked for the shifted symbol: the key that prints = gives +, and the one with ;
  // gives a colon. Code 0 has no key and gives 0. Space gets a name as its label instead of a
  // blank.
  EXPECT_EQ(VirtualKeyToChar(187), static_cast<uint32_t>('+'));
  EXPECT_EQ(VirtualKeyToChar(192), static_cast<uint32_t>('~'));
  EXPECT_EQ(VirtualKeyToChar(186), static_cast<uint32_t>(':'));
  EXPECT_EQ(VirtualKeyToChar(0), 0u);
  EXPECT_EQ(KeyLabel(187), "+");
  EXPECT_EQ(KeyLabel(222), "\"");
  EXPECT_EQ(KeyLabel(32), "Espacio");
}

TEST_F(WindowTest, ClipboardWithoutOwnerIsEmpty) {
  Display* dpy = win.native->display;
  // Drops any owner the display still has. The sync makes sure the server has done so before
  // PasteClipboard asks for the content.
  XSetSelectionOwner(dpy, win.native->clipboard, None, CurrentTime);
  XSync(dpy, False);
  EXPECT_EQ(win.PasteClipboard(), "");
}

TEST_F(WindowTest, ClipboardIsReadAsUtf8) {
  // Another program owns the clipboard and answers UTF8_STRING requests.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window owner = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
  XSetSelectionOwner(other, clipboard, owner, CurrentTime);
  XSync(other, False);
  const std::string content = "semilla 1234 · árbol";
  // PasteClipboard waits for the answer on the test's thread, so the owner must reply from
  // another. Until the join, other is used by this thread alone. It gives up after about two
  // seconds, so the join returns even if no request comes.
  std::thread server([&] {
    for (int i = 0; i < 400; ++i) {
      while (XPending(other)) {
        XEvent ev;
        XNextEvent(other, &ev);
        if (ev.type != SelectionRequest) continue;
        const XSelectionRequestEvent& rq = ev.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = rq.requestor;
        reply.selection = rq.selection;
        reply.target = rq.target;
        reply.time = rq.time;
        // None tells the asker that the request is refused, and it stays so for targets other than
        // UTF8_STRING. The thread ends after one answer, so the paste has to ask for UTF8_STRING
        // in its first request.
        reply.property = None;
        if (rq.target == utf8) {
          // The data goes onto the asker's own window before the notice is sent, so it is already
          // there when the asker is told to look.
          XChangeProperty(other, rq.requestor, rq.property, utf8, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(content.data()), static_cast<int>(content.size()));
          reply.property = rq.property;
        }
        XSendEvent(other, rq.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(other);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const std::string got = win.PasteClipboard();
  server.join();
  EXPECT_EQ(got, content);
  XDestroyWindow(other, owner);
  XCloseDisplay(other);
}

TEST_F(WindowTest, SelectionRequestsAreRefused) {
  // The game owns nothing: a program asking it for data gets no property.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window asker = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XEvent rq{};
  // The request is sent by hand, since the server would not direct one to a window that owns no
  // selection. It must still be answered, with property None, or the asker would be left waiting.
  rq.xselectionrequest.type = SelectionRequest;
  rq.xselectionrequest.owner = win.native->window;
  rq.xselectionrequest.requestor = asker;
  rq.xselectionrequest.selection = XInternAtom(other, "PRIMARY", False);
  rq.xselectionrequest.target = XInternAtom(other, "UTF8_STRING", False);
  rq.xselectionrequest.property = XInternAtom(other, "PROP", False);
  rq.xselectionrequest.time = CurrentTime;
  XSendEvent(other, win.native->window, False, NoEventMask, &rq);
  XSync(other, False);
  PumpFor(win, 300);
  XEvent reply{};
  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) {
    // This check does not block, so a missing answer ends the loop after about a second instead of
    // hanging the test.
    got = XCheckTypedWindowEvent(other, asker, SelectionNotify, &reply);
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(reply.xselection.property, static_cast<Atom>(None));
  XDestroyWindow(other, asker);
  XCloseDisplay(other);
}

TEST(ShellServices, WindowDoorsOpenHideAndCloseTheWindow) {
  Display* keepAlive = OpenKeepAlive();
  if (!keepAlive) GTEST_SKIP() << "no X display (run under Xvfb)";
  ShellDoors services;
  SettingsFile settings;
  FillShellDoors(services, settings);
  // The doors are callables filled in by FillShellDoors, so they are checked before the first
  // call. This test sends no keys or pointer moves and so takes no input lock, but it needs its
  // own keep-alive connection.
  ASSERT_TRUE(services.createWindow && services.destroyWindow && services.hideWindow && services.startPresence &&
              services.showMenuPresence && services.stopPresence);
  PlatformWindow* w = services.createWindow(L"Glimmerholt");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->open);
  uint32_t got = 0;
  services.setResizeCallback(*w, [&](uint32_t width, uint32_t) { got = width; });
  // Calls the stored callback directly, which shows that the door connected it without waiting for
  // a real resize.
  w->onResize(7, 7);
  EXPECT_EQ(got, 7u);
  services.setGuiScale(*w, 1.5f);
  EXPECT_EQ(w->guiScale, 1.5f);
  services.hideWindow(*w);
  XWindowAttributes a{};
  // The query waits for the server's answer on the window's own connection, so an unmap request
  // sent earlier has been handled by then.
  XGetWindowAttributes(w->native->display, w->native->window, &a);
  EXPECT_NE(a.map_state, IsViewable);
  services.destroyWindow(*w);
  XCloseDisplay(keepAlive);
}
