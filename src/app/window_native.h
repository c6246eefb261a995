#pragma once

// The X11 side of PlatformWindow. Only the window code and the OpenGL device
// include this: it pulls in Xlib and GLX.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

namespace game {

// What the render device needs to make its GLX context on the window and to
// present: always the first member of X11WindowState.
struct NativeWindowHandoff {
  Display* display = nullptr;
  Window window = 0;
  GLXFBConfig fbConfig = nullptr;
};

struct X11WindowState {
  NativeWindowHandoff handoff;
  Display* display = nullptr;
  Window window = 0;
  Colormap colormap = 0;
  GLXFBConfig fbConfig = nullptr;
  XIM inputMethod = nullptr;
  XIC inputContext = nullptr;
  Atom wmDeleteWindow = 0;
  Atom netWmName = 0;
  Atom utf8String = 0;
  Atom clipboard = 0;
  Atom selectionProperty = 0;
  Cursor invisibleCursor = 0;
  bool pointerGrabbed = false;
  bool warpPending = false;
};

// The code for an X11 key event, from the unshifted symbol of its key in the
// current layout; 0 for keys the game does not know.
unsigned char KeyEventToVirtualKey(Display* display, const XKeyEvent& event);

}  // namespace game
