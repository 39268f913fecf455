#pragma once
// What another client of an X display does to a window, in Xlib alone: for the tests (XClientTesting.h)
// and the scripts' x_window_tool. Include it after the platform's headers (Xlib's macros clash with their
// names).

#include <X11/Xlib.h>

namespace qelta::testing {

inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

/// True while the window exists (asked on the other client's own connection, whatever handles the
/// program's X errors).
inline bool XWindowExists(Display* display, Window window) {
  const XErrorHandler kept = XSetErrorHandler(IgnoreXError);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  const bool exists = window != 0 && XQueryTree(display, window, &root, &parent, &children, &count) != 0;
  if (children != nullptr) XFree(children);
  XSetErrorHandler(kept);
  return exists;
}

/// Asks the window to close, as a window manager does when its close button is pressed.
inline void CloseAsAWindowManagerDoes(Display* display, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XSync(display, False);
}

/// Destroys the window outright, as a desktop tool that closes windows does.
inline void DestroyAsAToolDoes(Display* display, Window window) {
  XDestroyWindow(display, window);
  XSync(display, False);
}

}  // namespace qelta::testing
