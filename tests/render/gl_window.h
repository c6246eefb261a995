#pragma once

// A small X11 window with the same GLX frame-buffer choice as the game's
// window, for the device tests. Tests skip when there is no display.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

#include <cstdint>

#include "app/window_native.h"
#include "render/gl/device.h"

namespace game::test {

struct TestGlWindow {
  Display* display = nullptr;
  Window window = 0;
  Colormap colormap = 0;
  NativeWindowHandoff binding;

  // One connection for the whole test program, never closed: closing it
  // unloads Mesa's driver, and what the driver keeps for itself would then
  // show up as leaks of an unknown module.
  static Display* SharedDisplay() {
    static Display* shared = XOpenDisplay(nullptr);
    return shared;
  }

  bool Open(uint32_t width, uint32_t height) {
    display = SharedDisplay();
    if (display == nullptr) return false;
    const int attributes[] = {GLX_X_RENDERABLE,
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
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0) {
      if (configs) XFree(configs);
      Close();
      return false;
    }
    GLXFBConfig config = configs[0];
    XFree(configs);
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (visual == nullptr) {
      Close();
      return false;
    }
    const Window root = RootWindow(display, visual->screen);
    colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes swa{};
    swa.colormap = colormap;
    swa.border_pixel = 0;
    window = XCreateWindow(display, root, 0, 0, width, height, 0, visual->depth, InputOutput, visual->visual,
                           CWColormap | CWBorderPixel, &swa);
    XFree(visual);
    XMapWindow(display, window);
    XSync(display, False);
    binding.display = display;
    binding.window = window;
    binding.fbConfig = config;
    return true;
  }

  void Close() {
    if (display == nullptr) return;
    if (window) XDestroyWindow(display, window);
    if (colormap) XFreeColormap(display, colormap);
    XSync(display, False);
    display = nullptr;
    window = 0;
    colormap = 0;
  }

  ~TestGlWindow() { Close(); }
};

}  // namespace game::test
