/*
 * Opens one X11 window with a GLX framebuffer configuration and turns its event queue into the
 * input fields a frame reads. Create fills the native state and registers the window in
 * g_currentWindow, through which PasteClipboard and VirtualKeyToChar reach the display; Destroy
 * undoes both. A frame calls PumpEvents first and EndInputFrame last: the latter clears what
 * belongs to that frame, while held keys and buttons stay until their release or a loss of focus.
 * A press that would merge with an earlier one of the same pump stays in the X queue for the next.
 */
#include "app/window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/keymap.h"
#include "app/startup_progress.h"
#include "app/window_native.h"
#include "core/log.h"
#include "core/paths.h"

namespace game {

namespace {

// The open window, for the clipboard and the key labels, which are asked
// without a window at hand.
PlatformWindow* g_currentWindow = nullptr;

// Only the size asked for: when the window manager gives another, ConfigureNotify corrects width
// and height.
constexpr uint32_t kStartWidth = 1280;
constexpr uint32_t kStartHeight = 720;

}  // namespace

// Painted in layers, each test overwriting the colour of the one before, so the order matters:
// square, body, feet, eyes, pupils, mouth.
std::array<uint32_t, 64 * 64> BuildWindowIcon() {
  std::array<uint32_t, 64 * 64> px{};
  constexpr uint32_t kClear = 0x00000000;
  constexpr uint32_t kBlue = 0xFF2F6FC8;
  constexpr uint32_t kBlueEdge = 0xFF1F4F96;
  constexpr uint32_t kGreen = 0xFF4CB84A;
  constexpr uint32_t kGreenDark = 0xFF2E7D32;
  constexpr uint32_t kYellow = 0xFFFFD83A;
  constexpr uint32_t kPupil = 0xFF1A1A1A;
  constexpr int kRadius = 12;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Rounded square: outside the corner circles stays transparent.
      const int cx = x < kRadius ? kRadius : (x > 63 - kRadius ? 63 - kRadius : x);
      // cx and cy are the pixel clamped to the square between the corner centres, 12 to 51. Pixel
      // (0, 0) clamps to (12, 12), so d2 is 288, above 144, and it stays clear; at (0, 32) d2 is
      // exactly 144 and it is painted.
      const int cy = y < kRadius ? kRadius : (y > 63 - kRadius ? 63 - kRadius : y);
      const int dx = x - cx;
      const int dy = y - cy;
      const int d2 = dx * dx + dy * dy;
      uint32_t c = kClear;
      // The rim takes d2 from 100 to 144. On a straight side x = 2 gives 10 * 10 = 100 and is
      // still edge, x = 3 gives 81 and is filled.
      if (d2 <= kRadius * kRadius)
        c = d2 >= (kRadius - 2) * (kRadius - 2) || x < 2 || y < 2 || x > 61 || y > 61 ? kBlueEdge : kBlue;
      // The creature: a green block on two stubby feet.
      if (x >= 16 && x < 48 && y >= 14 && y < 46) c = (x < 18 || x >= 46 || y < 16 || y >= 44) ? kGreenDark : kGreen;
      if (y >= 46 && y < 52 && ((x >= 19 && x < 27) || (x >= 37 && x < 45))) c = kGreenDark;
      // Yellow eyes with dark pupils.
      const bool leftEye = x >= 21 && x < 29 && y >= 22 && y < 30;
      const bool rightEye = x >= 35 && x < 43 && y >= 22 && y < 30;
      if (leftEye || rightEye) c = kYellow;
      if ((x >= 25 && x < 28 && y >= 25 && y < 29) || (x >= 39 && x < 42 && y >= 25 && y < 29)) c = kPupil;
      // Mouth.
      if (y >= 36 && y < 38 && x >= 26 && x < 38) c = kGreenDark;
      px[y * 64 + x] = c;
    }
  }
  return px;
}

// Looks at group 0, level 0, the key's unshifted symbol, whatever modifiers the event carries. A
// key pressed with Shift and released without it therefore gives one code both times, and its
// keyDown entry is cleared. Callers treat 0 as a key without a code.
unsigned char KeyEventToVirtualKey(Display* display, const XKeyEvent& event) {
  const KeySym ks = XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.keycode), 0, 0);
  return VirtualKeyFromKey(ks, event.keycode);
}

namespace {

// Why no window could be made, on the standard error stream and in the log:
// "Error al inicializar la ventana." alone leaves a player without a clue.
void SayWhyNoWindow(const std::string& why) {
  PrintTaggedLine(Utf8ToWide(why), L"Glimmerholt Error");
  Log("Ventana: %s", why.c_str());
}

// XOpenDisplay(nullptr) reads the same variable, so an unset or empty DISPLAY is told apart from
// one naming a display that did not answer.
std::string NoDisplayReason() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) {
    return "no hay pantalla X: la variable DISPLAY está vacía (arranca el juego desde el escritorio, o con Xvfb "
           "para un servidor sin pantalla)";
  }
  return std::string("no se pudo abrir la pantalla X «") + display + "» que nombra la variable DISPLAY";
}

}  // namespace

// Constructor and destructor are defined here because unique_ptr must see the complete
// X11WindowState to delete it, and the header only declares that type.
PlatformWindow::PlatformWindow() = default;

PlatformWindow::~PlatformWindow() {
  Destroy();
  onResize = nullptr;
}

// Until `native` is set near the end, every early return frees by hand what was made so far.
// Calling it again closes the earlier window first.
bool PlatformWindow::Create(const std::wstring& title) {
  Destroy();
  // Has to come before XOpenDisplay, or the connection is made without the locks that use from
  // several threads needs.
  XInitThreads();
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    SayWhyNoWindow(NoDisplayReason());
    return false;
  }
  const int screen = DefaultScreen(dpy);
  // A held key then repeats as presses alone, with no release between them
  // that a busy frame could read apart from its press.
  Bool detectableRepeat = False;
  XkbSetDetectableAutoRepeat(dpy, True, &detectableRepeat);

  // Name and value pairs closed by None. The colour, depth and stencil sizes are minimums, and GLX
  // sorts the matches best first, which is why the first one is taken below.
  const int attrs[] = {GLX_X_RENDERABLE,
                       True,
                       GLX_DRAWABLE_TYPE,
                       GLX_WINDOW_BIT,
                       GLX_RENDER_TYPE,
                       GLX_RGBA_BIT,
                       GLX_X_VISUAL_TYPE,
                       GLX_TRUE_COLOR,
                       GLX_RED_SIZE,
                       8,
                       GLX_GREEN_SIZE,
                       8,
                       GLX_BLUE_SIZE,
                       8,
                       GLX_DEPTH_SIZE,
                       24,
                       GLX_STENCIL_SIZE,
                       8,
                       GLX_DOUBLEBUFFER,
                       True,
                       None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, attrs, &count);
  if (!configs || count < 1) {
    if (configs) XFree(configs);
    XCloseDisplay(dpy);
    SayWhyNoWindow("la pantalla X no ofrece una ventana OpenGL con GLX (color de 8 bits por canal y profundidad)");
    return false;
  }
  // XFree releases only the array; the configuration handle copied out of it stays valid while the
  // display is open.
  GLXFBConfig fb = configs[0];
  XFree(configs);
  XVisualInfo* vi = glXGetVisualFromFBConfig(dpy, fb);
  if (!vi) {
    XCloseDisplay(dpy);
    return false;
  }

  const Window root = RootWindow(dpy, screen);
  // The visual comes from the GLX configuration and need not be the root window's, so the window
  // needs a colormap made for that same visual.
  const Colormap cmap = XCreateColormap(dpy, root, vi->visual, AllocNone);
  XSetWindowAttributes swa{};
  swa.background_pixel = BlackPixel(dpy, screen);
  swa.colormap = cmap;
  // PumpEvents gets only the maskable events chosen here: a new case there may need its mask
  // added. SelectionRequest, ClientMessage and MappingNotify arrive without one.
  swa.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   ExposureMask | StructureNotifyMask | FocusChangeMask;
  const int sw = DisplayWidth(dpy, screen);
  const int sh = DisplayHeight(dpy, screen);
  // Centred on the screen, or at 0 when the screen is no larger: 1920 x 1080 gives 320 and 180.
  const int px = sw - static_cast<int>(kStartWidth) > 1 ? (sw - static_cast<int>(kStartWidth)) / 2 : 0;
  const int py = sh - static_cast<int>(kStartHeight) > 1 ? (sh - static_cast<int>(kStartHeight)) / 2 : 0;
  const Window win = XCreateWindow(dpy, root, px, py, kStartWidth, kStartHeight, 0, vi->depth, InputOutput, vi->visual,
                                   CWBackPixel | CWColormap | CWEventMask, &swa);
  XFree(vi);
  if (!win) {
    XFreeColormap(dpy, cmap);
    XCloseDisplay(dpy);
    return false;
  }

  auto st = std::make_unique<X11WindowState>();
  st->wmDeleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  st->netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  st->utf8String = XInternAtom(dpy, "UTF8_STRING", False);
  st->clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  // The property on our own window into which a clipboard owner writes the text PasteClipboard
  // asks for.
  st->selectionProperty = XInternAtom(dpy, "GLIMMERHOLT_SELECTION", False);
  // Turns the window manager's close button into a ClientMessage, which PumpEvents answers by
  // clearing `open`. Without it closing may cut the X connection under the running game.
  XSetWMProtocols(dpy, win, &st->wmDeleteWindow, 1);

  XClassHint classHint;
  char className[] = "Glimmerholt";
  classHint.res_name = className;
  classHint.res_class = className;
  XSetClassHint(dpy, win, &classHint);

  // Composed and accented text comes through the input method; without one
  // the plain key lookup still gives Latin-1.
  if (XSetLocaleModifiers("")) {
    st->inputMethod = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (st->inputMethod) {
      st->inputContext = XCreateIC(st->inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                   win, static_cast<void*>(nullptr));
      if (st->inputContext) XSetICFocus(st->inputContext);
    }
  }

  // One zero bit serves as both image and mask, and a zero mask bit draws nothing, so the cursor
  // is invisible. The server keeps what the cursor needs, so the pixmap can go at once.
  char emptyBits[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(dpy, win, emptyBits, 1, 1);
  XColor black{};
  st->invisibleCursor = XCreatePixmapCursor(dpy, blank, blank, &black, &black, 0, 0);
  XFreePixmap(dpy, blank);

  st->handoff = NativeWindowHandoff{dpy, win, fb};
  st->display = dpy;
  st->window = win;
  st->colormap = cmap;
  st->fbConfig = fb;
  // From here Destroy owns all that was made above. SetTitle below does nothing while `native` is
  // empty, so it has to come after this.
  native = std::move(st);
  open = true;
  width = kStartWidth;
  height = kStartHeight;
  g_currentWindow = this;
  SetKeyCharacterHook(&VirtualKeyToChar);
  SetTitle(title);

  const std::array<uint32_t, 64 * 64> icon = BuildWindowIcon();
  std::vector<unsigned long> prop(2 + 64 * 64);  // format 32 properties travel as longs in Xlib
  // The icon property starts with width and height, then the pixels row by row: 2 + 4096 = 4098
  // values, in the 0xAARRGGBB form BuildWindowIcon already gives.
  prop[0] = 64;
  prop[1] = 64;
  for (int i = 0; i < 64 * 64; ++i) prop[2 + i] = icon[i];
  XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(prop.data()), static_cast<int>(prop.size()));
  // Desktop tools (task managers, xdotool) find the game's window by its process.
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  // Mapped last, so the window manager finds title, class and icon in place when the window first
  // shows.
  XMapWindow(dpy, win);
  XFlush(dpy);
  return true;
}

// A second call finds `native` empty and only resets the flags. Resources go before the display
// they belong to, and the input context before its input method.
void PlatformWindow::Destroy() {
  // Only the registered window takes the registration down, and the hook is removed only while it
  // is still ours, so a window or hook set later survives.
  if (g_currentWindow == this) {
    g_currentWindow = nullptr;
    if (GetKeyCharacterHook() == &VirtualKeyToChar) SetKeyCharacterHook(nullptr);
  }
  if (native) {
    X11WindowState& st = *native;
    if (st.pointerGrabbed) XUngrabPointer(st.display, CurrentTime);
    if (st.inputContext) XDestroyIC(st.inputContext);
    if (st.inputMethod) XCloseIM(st.inputMethod);
    if (st.invisibleCursor) XFreeCursor(st.display, st.invisibleCursor);
    if (st.window) XDestroyWindow(st.display, st.window);
    if (st.colormap) XFreeColormap(st.display, st.colormap);
    if (st.display) XCloseDisplay(st.display);
    native.reset();
  }
  captured = false;
  open = false;
}

// Unmaps without destroying: the display connection stays, so events can still be pumped.
void PlatformWindow::Hide() {
  if (!native) return;
  XUnmapWindow(native->display, native->window);
  XFlush(native->display);
}

// Sets the title twice: XStoreName's property is read as Latin-1, so accents and other scripts
// depend on _NET_WM_NAME, which is marked as UTF-8.
void PlatformWindow::SetTitle(const std::wstring& title) {
  if (!native) return;
  const std::string utf8 = WideToUtf8(title);
  XStoreName(native->display, native->window, utf8.c_str());
  XChangeProperty(native->display, native->window, native->netWmName, native->utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XFlush(native->display);
}

// Keeps backspace and characters from 32 up; other control characters, such as the 3 that Ctrl+C
// gives, are dropped. When the press yielded no usable text but its code is 8, one backspace is
// added, so erasing does not depend on the lookup. Past kMaxTypedPerFrame the rest is lost.
void PlatformWindow::AppendTyped(const std::wstring& typed, uint8_t code) {
  bool any = false;
  for (wchar_t c : typed) {
    if (c != 8 && c <= 31) continue;
    any = true;
    if (text.size() < kMaxTypedPerFrame) text.push_back(c);
  }
  if (!any && code == 8 && text.size() < kMaxTypedPerFrame) text.push_back(L'\b');
}

// Leaves wantCapture alone, so SetMouseCaptured can capture again once the window has the focus
// back.
void PlatformWindow::ReleaseCapture() {
  if (!captured) return;
  captured = false;
  if (!native) return;
  // The grab may have failed when capture began; the hidden cursor is undone below either way.
  if (native->pointerGrabbed) {
    XUngrabPointer(native->display, CurrentTime);
    native->pointerGrabbed = false;
  }
  XUndefineCursor(native->display, native->window);
  XFlush(native->display);
}

void PlatformWindow::OnMotion(int x, int y) {
  if (!captured) {
    // A free pointer gives movement only while the right button drags. This must come before
    // mouseX and mouseY take the new position, or the difference would be 0.
    if (rightDown) {
      mouseDeltaX += static_cast<float>(x - mouseX);
      mouseDeltaY += static_cast<float>(y - mouseY);
    }
    mouseX = x;
    mouseY = y;
    return;
  }
  const int cx = static_cast<int>(width / 2);
  const int cy = static_cast<int>(height / 2);
  if (x == cx && y == cy) {
    // The echo of our own warp back to the centre.
    mouseX = cx;
    mouseY = cy;
    native->warpPending = false;
    return;
  }
  // Movement is the distance from the centre: in a 1280 x 720 window a motion to (650, 355) adds
  // 10 and -5. The warp then brings the pointer back, so it never runs out of room at an edge.
  mouseDeltaX += static_cast<float>(x - cx);
  mouseDeltaY += static_cast<float>(y - cy);
  XWarpPointer(native->display, None, native->window, 0, 0, 0, 0, cx, cy);
  native->warpPending = true;
  mouseX = cx;
  mouseY = cy;
}

namespace {

// Judges an event that is only peeked at and takes nothing from the queue. For press, release,
// press of one key, the first two are read and the second press ends the pump; merged into one
// keyPressed entry, it would be lost.
bool SecondPressThisFrame(Display* dpy, XEvent& ev, const uint8_t* keyPressed, bool clicked, bool rightClicked) {
  if (ev.type == ButtonPress)
    return (ev.xbutton.button == Button1 && clicked) || (ev.xbutton.button == Button3 && rightClicked);
  if (ev.type != KeyPress) return false;
  // Return and Tab move the typing elsewhere (the chat line opens, the next
  // field takes the focus): what is typed after them waits for the next
  // frame, so it lands where the player meant it to.
  if (keyPressed[kKeyEnter] != 0 || keyPressed[kKeyTab] != 0) return true;
  const uint8_t code = KeyEventToVirtualKey(dpy, ev.xkey);
  // Keys without a code have no keyPressed entry to collide with, so they never wait on their own
  // account.
  return code >= 1 && keyPressed[code] != 0;
}

}  // namespace

// Key presses are reset here, but typed text, wheel, mouse movement and leftClicked add up until
// EndInputFrame, even over several pumps.
bool PlatformWindow::PumpEvents() {
  for (uint8_t& k : keyPressed) k = 0;
  // Kept apart from leftClicked, which lasts until EndInputFrame: judged by that flag, a click
  // nobody consumed would hold the next one at the head of the queue and block all behind it.
  clickedThisPump_ = false;
  rightClickedThisPump_ = false;
  // A right click pressed and released within the last frame was seen down
  // for that frame; it comes up now.
  if (rightUpPending_) {
    rightUpPending_ = false;
    rightDown = false;
  }
  if (!native) return open;
  Display* dpy = native->display;
  while (XPending(dpy)) {
    XEvent ev;
    // A second press of a key or of the left button within one frame waits
    // in the queue for the next frame, so that slow frames lose no tap and
    // every press is read in the order it came.
    XPeekEvent(dpy, &ev);
    // The event stays at the head of the queue, so everything after it waits too and the order is
    // kept.
    if (SecondPressThisFrame(dpy, ev, keyPressed, clickedThisPump_, rightClickedThisPump_)) break;
    XNextEvent(dpy, &ev);
    // The input method takes the events it needs for composing, such as a dead key; those must not
    // count as presses here.
    if (XFilterEvent(&ev, None)) continue;
    switch (ev.type) {
      case KeyPress: {
        const uint8_t code = KeyEventToVirtualKey(dpy, ev.xkey);
        // A press of a key already down is the key repeating: it neither
        // presses nor types again.
        if (code >= 1 && keyDown[code]) break;
        if (code >= 1) {
          keyPressed[code] = 1;
          keyDown[code] = 1;
        }
        char buf[32];
        int n = 0;
        if (native->inputContext) {
          KeySym ks = 0;
          Status status = 0;
          n = Xutf8LookupString(native->inputContext, &ev.xkey, buf, 31, &ks, &status);
          // On a buffer overflow the call returns the length needed, which can exceed buf, so n
          // counts only when the status says that text was written. AppendTyped still runs with no
          // text, for the backspace code.
          if (status != XLookupChars && status != XLookupBoth) n = 0;
          AppendTyped(Utf8ToWide(buf, static_cast<size_t>(n)), code);
        } else {
          KeySym ks = 0;
          n = XLookupString(&ev.xkey, buf, 31, &ks, nullptr);
          // Latin-1 bytes are their own code points.
          std::wstring latin1;
          // The cast keeps bytes above 127 positive: where char is signed, 0xE9 would otherwise
          // become -23 instead of 233.
          for (int i = 0; i < n; ++i) latin1.push_back(static_cast<unsigned char>(buf[i]));
          AppendTyped(latin1, code);
        }
        break;
      }
      case KeyRelease: {
        // Auto-repeat arrives as a release and a press with the same time:
        // swallow both, so a held key stays down and types once.
        if (XEventsQueued(dpy, QueuedAfterReading)) {
          XEvent next;
          XPeekEvent(dpy, &next);
          if (next.type == KeyPress && next.xkey.keycode == ev.xkey.keycode && next.xkey.time == ev.xkey.time) {
            XNextEvent(dpy, &next);
            break;
          }
        }
        const uint8_t code = KeyEventToVirtualKey(dpy, ev.xkey);
        if (code >= 1) keyDown[code] = 0;
        break;
      }
      case ButtonPress:
        // A press carries its own position, so a click lands where it happened even when no motion
        // event came before it.
        mouseX = ev.xbutton.x;
        mouseY = ev.xbutton.y;
        if (ev.xbutton.button == Button1) {
          leftDown = true;
          leftClicked = true;
          clickedThisPump_ = true;
        } else if (ev.xbutton.button == Button3) {
          rightDown = true;
          rightClickedThisPump_ = true;
        } else if (ev.xbutton.button == Button4) {
          // X reports each wheel notch as a press of button 4 or 5; notches add up, and opposite
          // ones cancel.
          wheel += 1.0f;
        } else if (ev.xbutton.button == Button5) {
          wheel -= 1.0f;
        }
        break;
      case ButtonRelease:
        if (ev.xbutton.button == Button1) {
          leftDown = false;
          // Cleared at once, so a release and a new press within one pump still show leftDown
          // without leftDownPrev, a fresh press rather than a held one.
          leftDownPrev = false;
        } else if (ev.xbutton.button == Button3) {
          // A quick click, up in the frame it went down, still shows this
          // frame a right button down, as the left button's click does.
          if (rightClickedThisPump_)
            rightUpPending_ = true;
          else
            rightDown = false;
        }
        break;
      case MotionNotify:
        OnMotion(ev.xmotion.x, ev.xmotion.y);
        break;
      case FocusIn:
        focused = true;
        if (native->inputContext) XSetICFocus(native->inputContext);
        break;
      case FocusOut:
        // Nothing may stay held while another program has the keyboard.
        focused = false;
        if (native->inputContext) XUnsetICFocus(native->inputContext);
        for (uint8_t& k : keyDown) k = 0;
        leftDown = false;
        rightDown = false;
        rightUpPending_ = false;
        leftDownPrev = false;
        ReleaseCapture();
        break;
      case ConfigureNotify: {
        const uint32_t w = static_cast<uint32_t>(ev.xconfigure.width);
        const uint32_t h = static_cast<uint32_t>(ev.xconfigure.height);
        // ConfigureNotify also comes when the window merely moves, so an unchanged size is passed
        // over. Both fields are updated before onResize runs, and the callback can read them.
        if (w != 0 && h != 0 && (w != width || h != height)) {
          width = w;
          height = h;
          if (onResize) onResize(w, h);
        }
        break;
      }
      case SelectionRequest: {
        // The game never hands data to other programs.
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = dpy;
        reply.requestor = ev.xselectionrequest.requestor;
        reply.selection = ev.xselectionrequest.selection;
        reply.target = ev.xselectionrequest.target;
        // A property of None is the refusal: the asking program gets its answer instead of waiting
        // for one.
        reply.property = None;
        reply.time = ev.xselectionrequest.time;
        XSendEvent(dpy, reply.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        break;
      }
      case ClientMessage:
        // Only the flag changes; the window stays until Destroy, so the loop can finish its frame
        // and shut down in order.
        if (static_cast<Atom>(ev.xclient.data.l[0]) == native->wmDeleteWindow) open = false;
        break;
      case MappingNotify:
        // Another program changed the keyboard mapping (a layout switch, or
        // a tool typing a character the layout lacks): refresh the cached
        // map, or the changed keys would type nothing.
        if (ev.xmapping.request == MappingKeyboard || ev.xmapping.request == MappingModifier)
          XRefreshKeyboardMapping(&ev.xmapping);
        break;
      default:
        break;
    }
  }
  return open;
}

// Held state stays: keyDown, the button flags and the pointer position carry over into the next
// frame.
void PlatformWindow::EndInputFrame() {
  text.clear();
  for (uint8_t& k : keyPressed) k = 0;
  leftClicked = false;
  mouseDeltaX = 0.0f;
  mouseDeltaY = 0.0f;
  wheel = 0.0f;
  // Lets the next frame tell a button newly down from one still held.
  leftDownPrev = leftDown;
}

// Asks the X server who has the focus instead of using `focused`, which is only as fresh as the
// last pump. Meant for repeated calls: nothing more happens while the wanted state already holds.
void PlatformWindow::SetMouseCaptured() {
  if (!native) return;
  Display* dpy = native->display;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  if (wantCapture && focus == native->window) {
    if (captured) return;
    captured = true;
    // Drops movement gathered before the capture, which would otherwise count as the first
    // captured movement.
    mouseDeltaX = 0.0f;
    mouseDeltaY = 0.0f;
    // Set on the window as well as in the grab, so the pointer is hidden even when the grab is
    // refused.
    XDefineCursor(dpy, native->window, native->invisibleCursor);
    // The window is also given as the confining one, so the pointer cannot leave it while grabbed.
    const int r = XGrabPointer(dpy, native->window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                               GrabModeAsync, GrabModeAsync, native->window, native->invisibleCursor, CurrentTime);
    native->pointerGrabbed = r == GrabSuccess;
    // The motion event this causes reports the exact centre, which OnMotion takes as an echo and
    // not as movement.
    XWarpPointer(dpy, None, native->window, 0, 0, 0, 0, static_cast<int>(width / 2), static_cast<int>(height / 2));
    native->warpPending = true;
    XFlush(dpy);
    return;
  }
  ReleaseCapture();
}

// Waits for the clipboard's owner to answer, blocking for at least a second, 200 pauses of 5 ms,
// before giving up. Meanwhile only SelectionNotify is taken from the queue, so input that arrives
// stays for the next pump.
std::string PlatformWindow::PasteClipboard() {
  PlatformWindow* w = g_currentWindow;
  if (!w || !w->native || !w->native->display) return {};
  X11WindowState& st = *w->native;
  Display* dpy = st.display;
  // With no owner there is nothing to fetch, and this spares the wait.
  if (XGetSelectionOwner(dpy, st.clipboard) == None) return {};
  XConvertSelection(dpy, st.clipboard, st.utf8String, st.selectionProperty, st.window, CurrentTime);
  XFlush(dpy);
  XEvent ev;
  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) {
    if (XCheckTypedWindowEvent(dpy, st.window, SelectionNotify, &ev)) {
      got = true;
      break;
    }
    const timespec pause{0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  // None here means that the owner could not give the text as UTF-8.
  if (!got || ev.xselection.property == None) return {};
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string out;
  // The length counts units of 4 bytes, so at most 262144 bytes are read. True removes the
  // property once it has been read to its end.
  const int r = XGetWindowProperty(dpy, st.window, st.selectionProperty, 0, 65536, True, AnyPropertyType, &type,
                                   &format, &items, &after, &data);
  // Only in format 8 is `items` a count of bytes; any other format, as an incremental transfer
  // announces itself with, leaves the result empty.
  if (r == Success && format == 8 && data) out.assign(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return out;
}

// Searches backwards through the X key codes, 8 to 255: the first key whose unshifted symbol maps
// to `code` decides, and its Shift symbol is the answer. A key holding a and A gives 65.
uint32_t VirtualKeyToChar(uint8_t code) {
  PlatformWindow* w = g_currentWindow;
  // Code 0 stands for keys without a code, so searching for it would match an arbitrary one.
  if (!w || !w->native || code == 0) return 0;
  Display* dpy = w->native->display;
  for (unsigned kc = 8; kc <= 255; ++kc) {
    const KeySym ks0 = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(kc), 0, 0);
    if (VirtualKeyFromKey(ks0, kc) != code) continue;
    const KeySym ks1 = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(kc), 0, 1);
    // Keysyms in the Latin-1 range equal their characters, so no table is needed. Space, at 32,
    // and function keys, far above 255, give 0.
    return (ks1 >= 33 && ks1 <= 255 && ks1 != 127) ? static_cast<uint32_t>(ks1) : 0;
  }
  return 0;
}

void SleepPrecise(double seconds) {
  const int64_t t0 = MonotonicNanoseconds();
  // For 0.016 s it sleeps 15.5 ms and yields through the rest; a wait of half a millisecond or
  // less is spent yielding alone.
  if (seconds > 0.0005) {
    const double s = seconds - 0.0005;
    timespec req{};
    req.tv_sec = static_cast<time_t>(s);
    // The fraction becomes nanoseconds: 1.25 s splits into 1 and 250000000.
    req.tv_nsec = static_cast<long>((s - static_cast<double>(req.tv_sec)) * 1e9);
    // A signal ends nanosleep early and leaves the unslept part in `rem`, from which the loop goes
    // on.
    timespec rem{};
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
  }
  // Counted from the start of the call, so a late wake-up is not added to the wait. Zero or
  // negative seconds give an end already reached.
  const int64_t end = t0 + static_cast<int64_t>(seconds * 1e9);
  while (MonotonicNanoseconds() < end) sched_yield();
}

// Call it before anything is written to stdout: setvbuf may only be used on a stream not yet used.
void SetStdoutLineBuffered() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

}  // namespace game
