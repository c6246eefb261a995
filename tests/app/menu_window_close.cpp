/*
 * Closes a window of another process over X11 by sending it the WM_DELETE_WINDOW message, which
 * asks the program to close instead of killing it. Each call opens its own connection, goes
 * through the direct children of the root window, and compares first the process id and then the
 * title the window has published. The first match gets the message, and the result tells whether
 * one was found.
 */
#include "app/menu_window_close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace game::test {

namespace {

// A window may vanish between the listing and the reading of its properties; Xlib's default
// handler would end the test process on that error.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A property of one item (a window id, a process id), or 0.
unsigned long CardinalOf(Display* display, Window window, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && count == 1 && format == 32) {
    // Xlib hands out format 32 items as longs, even where a long has 64 bits, so reading a
    // uint32_t would be wrong.
    value = *reinterpret_cast<unsigned long*>(data);
  }
  if (data != nullptr) XFree(data);
  return value;
}

std::string NameOf(Display* display, Window window) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  // The length counts 32-bit units: 256 of them allow 1024 bytes of title.
  if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &actual, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return name;
}

}  // namespace

bool CloseWindowOf(pid_t pid, const std::string& title, bool wholeTitle) {
  if (std::getenv("DISPLAY") == nullptr) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XErrorHandler previous = XSetErrorHandler(&IgnoreErrors);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  bool sent = false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && !sent; ++i) {
      const Window w = children[i];
      if (CardinalOf(display, w, pidAtom, XA_CARDINAL) != static_cast<unsigned long>(pid)) continue;
      const std::string name = NameOf(display, w);
      if (wholeTitle ? name != title : name.rfind(title, 0) != 0) continue;
      // What a window manager sends when the player clicks the close box.
      XEvent close{};
      close.xclient.type = ClientMessage;
      close.xclient.window = w;
      close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      close.xclient.format = 32;
      close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
      close.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, w, False, NoEventMask, &close);
      sent = true;
    }
  }
  if (children != nullptr) XFree(children);
  // Sends the message out and collects late errors while IgnoreErrors is still installed.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return sent;
}

// The title follows the interface's language, which follows the machine's.
bool CloseMainMenuWindowOf(pid_t pid) {
  // The second title is tried only when no window had the first.
  return CloseWindowOf(pid, "Glimmerholt · Menú", true) || CloseWindowOf(pid, "Glimmerholt · Menu", true);
}

}  // namespace game::test
