#pragma once
// Not part of the public interface: the pieces of the SDL window backend that translate between SDL
// and the platform, kept apart so that tests can check them without a display. Built only with
// QELTA_WITH_SDL. Not installed; exported for those tests.

#include <SDL.h>

#include <vector>

#include "Controls.h"
#include "Messages.h"
#include "Visibility.h"

QELTA_PUBLIC_BEGIN

namespace qelta::platform_detail {

/// Virtual-key code of an SDL key (the platform's numbering; US layout for punctuation); 0 for a key
/// the platform has no code for.
Word VirtualKeyOfSdl(SDL_Keycode key);
/// The character a key gives by itself when no text comes with it (Return, Tab, Backspace, Escape,
/// Ctrl+letter), as the scripted user's keyboard gives it; 0 for none.
Char ControlCharOfKey(Word key, TShiftState shift);
/// Shift, Ctrl and Alt of SDL's modifier state.
TShiftState ShiftOfSdl(Uint16 mod);
/// True for a system event that is the X server's raw press of a mouse button (not a wheel step)
/// anywhere on the display, as SDL passes XInput2's raw events on; only while SDL still holds its details
/// (an event watch sees them as SDL queues the event).
bool IsRawButtonPress(const SDL_SysWMmsg& msg);
/// Watches the X connections SDL opens (called before SDL's start, where Xlib is linked). When one breaks,
/// DisplayUnusable becomes true and one line on stderr says so before Xlib ends the program as it always
/// has. A request that fails because the window (or drawable) it addressed is gone costs one line on
/// stderr per window and nothing else, until the program ends; any other protocol error goes to the
/// handler installed before.
void WatchTheDisplay();
/// Puts the handlers installed before WatchTheDisplay back (where SDL chose no X11 driver after all),
/// unless another has been put in since.
void StopWatchingTheDisplay();
/// True while the backend must make no call on the X connection: it broke, the handler of a protocol
/// error is ending the program, or this process is a forked copy of the one that opened it.
bool DisplayUnusable();
/// True when another client destroyed the window's X window (false off X11 and while it exists); one
/// round trip.
bool WindowGone(SDL_Window* window);
/// Waits up to timeoutMs (-1: no limit) for the X display of the window to send something, without asking
/// SDL (whose wait sends events to its own windows); false, at once, off X11.
bool WaitForTheDisplay(SDL_Window* window, int timeoutMs);
/// False on an X display without a window manager (none announces itself as the standard asks), where
/// windows have no title bars; true elsewhere. Three round trips.
bool WindowManagerRunning(SDL_Window* window);
/// Who holds the keyboard of an X display.
enum TKeysHolder : uint8_t {
  khUnknown,  // not an X display (or Xlib not linked)
  khNobody,   // no window, the root or PointerRoot: the keys go nowhere, or to whatever is under the pointer
  khOurs,     // one of the program's windows
  khAnother   // another program's window
};
/// Who holds the keyboard of the X display that `ours` (the program's windows, at least one) are on. One
/// round trip.
TKeysHolder KeysHolder(const std::vector<SDL_Window*>& ours);
/// The system cursor standing in for a standard cursor (crArrow...); SDL_SYSTEM_CURSOR_ARROW for
/// slots without a standard shape.
SDL_SystemCursor SystemCursorOf(TCursor cursor);
/// Puts the desktop's clipboard in place of the in-process one, and message boxes shown as forms in
/// desktop windows (MessageBoxForm.h) in place of the logged ones.
void InstallSdlServices();

}  // namespace qelta::platform_detail

QELTA_PUBLIC_END
