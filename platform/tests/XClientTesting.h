#pragma once
// Another client of the X display that the Xvfb runs give the tests: it does to the program's windows what
// a window manager or a desktop tool does to them. Include it after the platform's headers (Xlib's macros
// clash with their names); built where the tests link Xlib (QELTA_WITH_XTEST). What it does in Xlib alone
// is in XClientRequests.h.

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "Forms.h"
#include "WindowBackend.h"
#include "XClientRequests.h"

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

}  // namespace qelta::testing
