#pragma once
// Another client of the X display that the Xvfb runs give the tests: it does to the program's windows what
// a window manager or a desktop tool does to them. Include it after the platform's headers (Xlib's macros
// clash with their names); built where the tests link Xlib (QELTA_WITH_XTEST).

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "Forms.h"
#include "WindowBackend.h"

namespace qelta::testing {

/// What SDL holds of the X window of a form shown in a desktop window; subsystem SDL_SYSWM_UNKNOWN for none.
inline SDL_SysWMinfo X11InfoOf(const TForm* form) {
  auto* window = static_cast<SDL_Window*>(platform_detail::WindowBackend().NativeWindow(form));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    info.subsystem = SDL_SYSWM_UNKNOWN;
  return info;
}

/// The X window of a form shown in a desktop window; 0 for none (or off X11).
inline Window XWindowOf(const TForm* form) {
  const SDL_SysWMinfo info = X11InfoOf(form);
  return info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

/// The program's own connection, SDL's, on which the form's window was made; nullptr for none.
inline Display* XDisplayOf(const TForm* form) {
  const SDL_SysWMinfo info = X11InfoOf(form);
  return info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
}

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
