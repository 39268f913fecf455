#pragma once
// Tests of forms as desktop windows, for the tests of every library: the window backend on SDL's
// offscreen driver unless the run names another display (an Xvfb server), headless again afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Forms.h"
#include "Exceptions.h"

#ifdef QELTA_WITH_SDL
#include <SDL.h>
#endif

namespace qelta::testing {

/// Starts the window backend for each test and skips the test when no display can be had.
class TWindowBackendFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    try {
      Application->UseWindowBackend();
    } catch (const EOSError& e) {
      GTEST_SKIP() << "no display for the window backend: " << e.what();
    }
  }
  void TearDown() override { Application->UseHeadlessBackend(); }
};

#ifdef QELTA_WITH_SDL
/// Runs the loop until `done`, for up to 5 s of the display's events; answers whether it came.
template <class Done>
bool RunUntil(Done done) {
  for (int waited = 0; waited < 5000; waited += 5) {
    Application->ProcessMessages();
    if (done()) return true;
    SDL_Delay(5);
  }
  return false;
}

/// A press (down) or release of the left button at a client point of the SDL window, as SDL delivers it.
inline void PushLeftButton(Uint32 windowId, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

/// A press (down) or release of a key in the SDL window, with the modifiers held at the time.
inline void PushKeyEvent(Uint32 windowId, SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

/// The text a key press types, as SDL sends it after the key's press.
inline void PushTextInput(Uint32 windowId, const char* text) {
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  t.text.windowID = windowId;
  std::snprintf(t.text.text, sizeof t.text.text, "%s", text);
  SDL_PushEvent(&t);
}
#endif

}  // namespace qelta::testing
