// What the SDL window backend reads of the X server's own events, and how it hears that the server is gone
// or that a window it addressed has gone, apart from the rest because Xlib's macros (KeyPress, None, Bool)
// clash with the platform's names. Built only with QELTA_WITH_SDL; Xlib's handlers are installed where
// Xlib is linked (QELTA_WITH_X11).
//
// Xlib's handlers belong to the process, not to a connection: they cover SDL's second connection (the one
// that wakes a waiting loop up with an event sent to one of its windows) and any child the program forks,
// which inherits them. They go in before SDL opens its connections: SDL keeps the error handler it finds
// (chaining its own to it) and puts that one back when it quits, right before it closes its connection,
// which is when the errors of the program's last requests come in (its windows destroyed at the end, one of
// them already destroyed by another client). Put in after SDL's start, Xlib's own handler was back by then
// and ended the program with 1.

#include "SdlBackend.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/extensions/XInput2.h>)
#include <X11/extensions/XInput2.h>
#define QELTA_SDL_XINPUT2 1
#endif
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QELTA_WITH_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define QELTA_SDL_XLIB 1
#endif

namespace qelta::platform_detail {

// [SECTION] a lost connection to the X server, and protocol errors

namespace {

std::atomic<bool> gDisplayLost{false};
std::atomic<bool> gEndingInXlib{false};  // the handler before ours runs: it may end the program
pid_t gOwner = 0;                        // the process that opened SDL's connections

#ifdef QELTA_SDL_XLIB
XIOErrorHandler gXlibsHandler = nullptr;
XErrorHandler gErrorHandlerBefore = nullptr;
std::atomic<unsigned long> gLastGone{0};
std::atomic<bool> gGcOnAGoneWindow{false};  // a graphics context asked for on a window already gone

// Xlib calls this when the connection breaks (the server ended, a remote session dropped) and ends the
// program when it returns or through the handler before it (exit(1), so the exit handlers run). Each of
// SDL's calls on the dead connection would wait for ever (closing a window waits for the server to say
// it is gone), so the backend makes none from here on.
int OnLostDisplay(Display* display) {
  gDisplayLost = true;
  std::fprintf(stderr, "The connection to the X display was lost; the program ends.\n");
  std::fflush(stderr);
  return gXlibsHandler != nullptr ? gXlibsHandler(display) : 0;
}

// A window goes whenever its owner or another client (a tool that closes windows, a window manager)
// destroys it, and every request already on its way to it then fails: that is no reason to end the
// program (Xlib's own handler would). One line per window gone; every other error goes to the handler
// installed before (Xlib's, which ends the program, or the host's), and while that one runs the backend
// makes no call on the display, for Xlib's exit runs inside the failed request.
int OnProtocolError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (error->request_code == X_CreateGC) gGcOnAGoneWindow = true;
    if (gLastGone.exchange(error->resourceid) != error->resourceid) {
      std::fprintf(stderr, "X window 0x%lx is gone (request %d.%d failed); the program goes on.\n", error->resourceid,
                   error->request_code, error->minor_code);
      std::fflush(stderr);
    }
    return 0;
  }
  // SDL makes the graphics context of a window's picture on the window itself: where the window had gone, the
  // context was never made, and freeing it fails too. Part of the window gone, whose line is out already.
  if (error->error_code == BadGC && gGcOnAGoneWindow) return 0;
  gEndingInXlib = true;
  const int result = gErrorHandlerBefore != nullptr ? gErrorHandlerBefore(display, error) : 0;
  gEndingInXlib = false;
  return result;
}

// The X display and window of an SDL window; false when it is not on X11.
bool X11Of(SDL_Window* window, Display*& display, Window& x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x = info.info.x11.window;
  return true;
}
#endif

}  // namespace

void WatchTheDisplay() {
  gOwner = getpid();
#ifdef QELTA_SDL_XLIB
  // At each start: ours stay in place after a backend before quit, unless the host put its own in since.
  if (XIOErrorHandler before = XSetIOErrorHandler(OnLostDisplay); before != OnLostDisplay) gXlibsHandler = before;
  if (XErrorHandler before = XSetErrorHandler(OnProtocolError); before != OnProtocolError) gErrorHandlerBefore = before;
#endif
}

void StopWatchingTheDisplay() {
#ifdef QELTA_SDL_XLIB
  // Only ours make way: a handler put in since stays.
  if (XIOErrorHandler now = XSetIOErrorHandler(gXlibsHandler); now != OnLostDisplay) XSetIOErrorHandler(now);
  if (XErrorHandler now = XSetErrorHandler(gErrorHandlerBefore); now != OnProtocolError) XSetErrorHandler(now);
#endif
}

bool DisplayUnusable() { return gDisplayLost || gEndingInXlib || (gOwner != 0 && getpid() != gOwner); }

bool WindowGone(SDL_Window* window) {
#ifdef QELTA_SDL_XLIB
  Display* display = nullptr;
  Window x = None;
  if (!X11Of(window, display, x)) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, x, &attributes) == 0;
#else
  (void)window;
  return false;
#endif
}

// SDL's own wait, woken by any event it queues meanwhile, sends an event to its newest window on a second
// connection, which races the program's own requests: when the program destroys that window at once (a
// box answered, a popup closed), the server may take the destruction first and fail the event sent to
// it. A wait on the connection itself makes no request at all.
bool WaitForTheDisplay(SDL_Window* window, int timeoutMs) {
#ifdef QELTA_SDL_XLIB
  Display* display = nullptr;
  Window x = None;
  if (!X11Of(window, display, x)) return false;
  if (XPending(display) > 0) return true;  // flushes, and takes in what has arrived
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  poll(&connection, 1, timeoutMs);
  return true;
#else
  (void)window;
  (void)timeoutMs;
  return false;
#endif
}

TKeysHolder KeysHolder(const std::vector<SDL_Window*>& ours) {
#ifdef QELTA_SDL_XLIB
  std::vector<Window> windows;
  Display* display = nullptr;
  for (SDL_Window* window : ours) {
    Window x = None;
    if (!X11Of(window, display, x)) return khUnknown;
    windows.push_back(x);
  }
  if (display == nullptr) return khUnknown;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) return khNobody;
  return std::find(windows.begin(), windows.end(), focus) != windows.end() ? khOurs : khAnother;
#else
  (void)ours;
  return khUnknown;
#endif
}

// A window manager names a window of its own in a property of the root window, and that window names itself.
bool WindowManagerRunning(SDL_Window* window) {
#ifdef QELTA_SDL_XLIB
  Display* display = nullptr;
  Window x = None;
  if (!X11Of(window, display, x)) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const auto named = [display, check](Window on) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
      result = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return result;
  };
  const Window manager = named(DefaultRootWindow(display));
  return manager != None && named(manager) == manager;
#else
  (void)window;
  return true;
#endif
}

// [SECTION] the X server's raw events

bool IsRawButtonPress(const SDL_SysWMmsg& msg) {
#ifdef QELTA_SDL_XINPUT2
  // The only generic events on SDL's connection are XInput2's (it selects the raw ones on the root).
  if (msg.subsystem != SDL_SYSWM_X11 || msg.msg.x11.event.type != GenericEvent) return false;
  const XGenericEventCookie& cookie = msg.msg.x11.event.xcookie;
  if (cookie.evtype != XI_RawButtonPress || cookie.data == nullptr) return false;
  const int button = static_cast<const XIRawEvent*>(cookie.data)->detail;
  return button < 4 || button > 7;  // 4 to 7 are wheel steps
#else
  (void)msg;
  return false;
#endif
}

}  // namespace qelta::platform_detail
