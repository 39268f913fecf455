// Another client of an X display, for the tests' scripts: does to a program's windows what a window
// manager or a desktop tool does to them, on a bare display (no window manager, so the program's windows
// are the root's children).
// Usage: x_window_tool close|destroy <pid> [<title>]
//   close    asks each mapped window of the process (with that title) to close (WM_DELETE_WINDOW), as a
//            window manager does when its close button is pressed;
//   destroy  destroys each one outright (XDestroyWindow), as a tool that closes windows does.
// Ends with 0 when it found at least one such window, 1 when it found none, 2 on a usage error.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XClientRequests.h"

namespace {

long PidOf(Display* display, Window window) {
  const Atom pid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  long result = -1;
  if (XGetWindowProperty(display, window, pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &data) ==
          Success &&
      type == XA_CARDINAL && format == 32 && count == 1)
    result = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return result;
}

std::string TitleOf(Display* display, Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) title = name;
  if (name != nullptr) XFree(name);
  return title;
}

/// The mapped children of the root that belong to the process (and bear the title, when one is given).
std::vector<Window> WindowsOf(Display* display, long pid, const char* title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> found;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    if (PidOf(display, children[i]) != pid) continue;
    if (title != nullptr && TitleOf(display, children[i]) != title) continue;
    found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "destroy") != 0)) {
    std::fprintf(stderr, "usage: x_window_tool close|destroy <pid> [<title>]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_window_tool: no display\n");
    return 2;
  }
  XSetErrorHandler(qelta::testing::IgnoreXError);  // a window may go while it is looked at
  const bool destroy = std::strcmp(argv[1], "destroy") == 0;
  const std::vector<Window> windows = WindowsOf(display, std::atol(argv[2]), argc == 4 ? argv[3] : nullptr);
  for (Window w : windows)
    destroy ? qelta::testing::DestroyAsAToolDoes(display, w) : qelta::testing::CloseAsAWindowManagerDoes(display, w);
  XCloseDisplay(display);
  return windows.empty() ? 1 : 0;
}
