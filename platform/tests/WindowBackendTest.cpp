// Forms as desktop windows: the SDL backend under SDL_VIDEODRIVER=offscreen (or the display the run
// names, such as an Xvfb server). Input injected as SDL events must reach the controls exactly as the
// scripted user's input does; the windows must show the forms' surfaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppState.h"
#include "Assertions.h"
#include "Clipbrd.h"
#include "ComboBoxes.h"
#include "Edits.h"
#include "SampleControls.h"
#include "Screen.h"
#include "WindowBackend.h"
#include "WindowBackendTesting.h"

#ifdef QELTA_WITH_SDL
#include "SdlBackend.h"
#endif
#ifdef QELTA_WITH_XTEST
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "XClientTesting.h"
#include <X11/extensions/XTest.h>
#endif

using namespace qelta;
using namespace qelta::sample;

namespace {

TEST(WindowBackendChoice, RefusalNamesTheCauseAndLeavesTheApplicationHeadless) {
#ifdef QELTA_WITH_SDL
  const char* kept = std::getenv("SDL_VIDEODRIVER");
  const std::string keptValue = kept != nullptr ? kept : "";
  setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
  try {
    Application->UseWindowBackend();
    FAIL() << "a missing video driver was not reported";
  } catch (const EOSError& e) {
    EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
  }
  if (kept != nullptr) setenv("SDL_VIDEODRIVER", keptValue.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
#else
  EXPECT_THROW_MSG(Application->UseWindowBackend(), EOSError,
                   "No window backend: the library was built without SDL2 (QELTA_WITH_SDL is OFF)");
#endif
  EXPECT_FALSE(Application->WindowBackendActive());
  TScriptedUser user;
  TForm form(nullptr);
  TSample sample(&form, &form);
  user.Show(&form);
  EXPECT_EQ(PixelOf(user.Grab(&sample).get(), 5, 5), clRed);  // headless keeps working
  EXPECT_EQ(qelta::Screen()->Width(), DesktopWidth);
}

#ifdef QELTA_WITH_SDL

TEST(WindowBackendChoice, QeltaBackendSdlInTheEnvironmentChoosesWindowsWhenAFormIsShown) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("QELTA_BACKEND", "sdl", 1);
  Application->State().BackendChosen = false;  // as in a process that has shown no form yet
  TForm form(nullptr);
  form.Show();
  unsetenv("QELTA_BACKEND");
  EXPECT_TRUE(Application->WindowBackendActive());
  EXPECT_NE(platform_detail::WindowBackend().NativeWindow(&form), nullptr);
  form.Hide();
  Application->UseHeadlessBackend();
  EXPECT_FALSE(Application->WindowBackendActive());
}

/// Starts the window backend on the offscreen driver unless the run names another display.
class WindowBackendTest : public qelta::testing::TWindowBackendFixture {
 protected:
  static SDL_Window* WindowOf(const TForm* form) {
    return static_cast<SDL_Window*>(platform_detail::WindowBackend().NativeWindow(form));
  }
  static Uint32 IdOf(const TForm* form) { return SDL_GetWindowID(WindowOf(form)); }
  static bool Offscreen() { return std::string(SDL_GetCurrentVideoDriver()) == "offscreen"; }

  /// A click of the left button at a client point of the form's window, as SDL delivers it.
  static void PushClick(const TForm* form, int x, int y) {
    for (bool down : {true, false}) qelta::testing::PushLeftButton(IdOf(form), down, x, y);
  }
  /// Types ASCII text as a US keyboard does with SDL: Shift around capitals, key down, text, key up.
  static void PushText(const TForm* form, const std::string& text) {
    const Uint32 id = IdOf(form);
    for (char ch : text) {
      const bool upper = ch >= 'A' && ch <= 'Z';
      const SDL_Keycode key = upper ? ch - 'A' + SDLK_a : ch;
      const Uint16 mod = upper ? KMOD_LSHIFT : KMOD_NONE;
      if (upper) qelta::testing::PushKeyEvent(id, SDLK_LSHIFT, true, KMOD_LSHIFT);
      qelta::testing::PushKeyEvent(id, key, true, mod);
      const char typed[2] = {ch, 0};
      qelta::testing::PushTextInput(id, typed);
      qelta::testing::PushKeyEvent(id, key, false, mod);
      if (upper) qelta::testing::PushKeyEvent(id, SDLK_LSHIFT, false);
    }
  }
  static void PushWindowEvent(const TForm* form, SDL_WindowEventID event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = IdOf(form);
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
  }
};

/// An edit and a button on a form, each logging what reaches it.
struct EditAndButton {
  TForm form{nullptr};
  TEdit* edit = new TEdit(&form);
  TSample* button = new TSample(&form, &form, Rect(10, 60, 90, 90));
  std::vector<std::string> log;

  EditAndButton() {
    form.SetBounds(20, 30, 200, 120);
    form.SetCaption(u"Edit and button");
    edit->SetName(u"Edit1");
    edit->SetBounds(10, 10, 150, 24);
    edit->SetParent(&form);
    button->SetName(u"Button1");
    edit->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      log.push_back("edit down" + std::to_string(b) + "(" + ShiftText(s) + ")@" + std::to_string(x) + "," + std::to_string(y));
    };
    edit->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
      log.push_back("edit up" + std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    edit->OnKeyDown = [this](TObject*, Word& k, TShiftState s) { log.push_back("keydown" + std::to_string(k) + ShiftText(s)); };
    edit->OnKeyPress = [this](TObject*, Char& c) { log.push_back("keypress" + std::to_string(c)); };
    edit->OnKeyUp = [this](TObject*, Word& k, TShiftState s) { log.push_back("keyup" + std::to_string(k) + ShiftText(s)); };
    edit->OnChange = [this](TObject*) { log.push_back("change:" + Narrow(edit->Text())); };
    edit->OnEnter = [this](TObject*) { log.push_back("edit enter"); };
    button->OnClick = [this](TObject*) { log.push_back("button click"); };
    edit->OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint at, bool&) {
      log.push_back("wheel" + std::to_string(delta) + "@" + std::to_string(at.X) + "," + std::to_string(at.Y));
    };
  }
  std::vector<std::string> All() const {
    std::vector<std::string> all = log;
    for (const std::string& line : button->log) all.push_back("button " + line);
    return all;
  }
};

TEST_F(WindowBackendTest, InjectedClicksAndTypingReachTheControlsAsTheScriptedUsersDo) {
  std::vector<std::string> scripted, injected;
  {
    Application->UseHeadlessBackend();
    TScriptedUser user;
    EditAndButton f;
    user.Show(&f.form);
    user.Click(f.edit, 5, 5);
    user.TypeText(u"Ab1");
    user.Wheel(f.edit, 7, 6, -WHEEL_DELTA);
    user.Click(f.button, 5, 5);
    scripted = f.All();
    EXPECT_EQ(f.edit->Text(), u"Ab1");
  }
  Application->UseWindowBackend();
  TScriptedUser session;  // the same clean start: pointer off every form, no keys held
  EditAndButton f;
  f.form.Show();
  Application->ProcessMessages();
  ASSERT_NE(WindowOf(&f.form), nullptr);
  PushClick(&f.form, 15, 15);
  PushText(&f.form, "Ab1");
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = IdOf(&f.form);
  wheel.wheel.y = -1;
  wheel.wheel.mouseX = 17;
  wheel.wheel.mouseY = 16;
  SDL_PushEvent(&wheel);
  PushClick(&f.form, 15, 65);
  Application->ProcessMessages();
  injected = f.All();
  EXPECT_EQ(f.edit->Text(), u"Ab1");
  EXPECT_EQ(injected, scripted);
}

TEST_F(WindowBackendTest, AShownFormIsAWindowShowingItsSurface) {
  TForm form(nullptr);
  form.SetBounds(40, 50, 160, 90);
  form.SetCaption(u"Pressure \u00b0C");
  TSample sample(&form, &form, Rect(10, 10, 70, 40));
  form.Show();
  Application->ProcessMessages();
  SDL_Window* window = WindowOf(&form);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Pressure \xc2\xb0" "C");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 90);
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  int differing = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 160; ++x) {
      Uint8 r = 0, g = 0, b = 0;
      const auto* row = static_cast<const Uint8*>(shown->pixels) + y * shown->pitch;
      SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], shown->format, &r, &g, &b);
      const uint32_t want = form.Surface()->ScanLine(y)[x] & 0xFFFFFFu;
      if (((uint32_t(r) << 16) | (uint32_t(g) << 8) | b) != want) ++differing;
    }
  EXPECT_EQ(differing, 0);
  form.SetCaption(u"Renamed");
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Renamed");
}

TEST_F(WindowBackendTest, MovingAndSizingTheWindowMoveTheFormAndRealignItsChildren) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  TSample client(&form, &form);
  client.SetAlign(alClient);
  form.Show();
  Application->ProcessMessages();
  PushWindowEvent(&form, SDL_WINDOWEVENT_MOVED, 70, 80);
  PushWindowEvent(&form, SDL_WINDOWEVENT_SIZE_CHANGED, 300, 150);
  Application->ProcessMessages();
  EXPECT_EQ(form.BoundsRect(), Bounds(70, 80, 300, 150));
  EXPECT_EQ(client.BoundsRect(), Rect(0, 0, 300, 150));
  EXPECT_EQ(form.Surface()->Width(), 300);
  // The program moving the form moves the window.
  form.SetBounds(5, 6, 120, 80);
  int w = 0, h = 0;
  SDL_GetWindowSize(WindowOf(&form), &w, &h);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 80);
}

TEST_F(WindowBackendTest, ClosingTheWindowRunsTheClosePathAndDestroysTheWindowOnce) {
  auto* form = new TForm(nullptr);
  form->Show();
  Application->ProcessMessages();
  const Uint32 id = IdOf(form);
  PushWindowEvent(form, SDL_WINDOWEVENT_CLOSE);
  Application->ProcessMessages();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(WindowOf(form), nullptr);
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
  delete form;  // the window is gone already: nothing is destroyed twice
  // With no window and no timer left, a loop waiting for the user ends instead of hanging.
  EXPECT_FALSE(Application->ModalStep());
}

TEST_F(WindowBackendTest, ClosingAModalWindowCancelsItAndAButtonAnswersIt) {
  TForm owner(nullptr);
  owner.Show();
  TForm dialog(&owner);
  TSample ok(&dialog, &dialog, Rect(10, 10, 60, 40));
  ok.OnClick = [&](TObject*) { dialog.SetModalResult(mrOk); };
  TTimer timer(nullptr);
  timer.SetInterval(20);
  int step = 0;
  timer.OnTimer = [&](TObject*) {
    if (!dialog.Visible()) return;
    if (step++ == 0) PushClick(&dialog, 20, 20);
    else PushWindowEvent(&dialog, SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(WindowOf(&dialog), nullptr);
}

TEST_F(WindowBackendTest, ATimerFiresThroughTheWaitingLoop) {
  TForm form(nullptr);
  form.Show();
  TTimer timer(nullptr);
  timer.SetInterval(15);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  for (int steps = 0; ticks < 3 && steps < 100000; ++steps) Application->HandleMessage();
  EXPECT_EQ(ticks, 3);
}

TEST_F(WindowBackendTest, AnExceptionInAHandlerGoesToHandleException) {
  TForm form(nullptr);
  TSample button(&form, &form);
  button.OnClick = [](TObject*) { throw EConvertError("bad number"); };
  form.OnResize = [](TObject*) { throw EInvalidOperation("cannot resize"); };
  std::vector<String> caught;
  Application->OnException = [&](TObject*, const Exception& e) { caught.push_back(e.Message()); };
  form.Show();
  Application->ProcessMessages();
  PushClick(&form, 20, 20);
  Application->ProcessMessages();
  PushWindowEvent(&form, SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300);
  Application->ProcessMessages();
  Application->OnException = nullptr;
  EXPECT_EQ(caught, (std::vector<String>{u"bad number", u"cannot resize"}));
  EXPECT_EQ(form.Width(), 400);
}

TEST_F(WindowBackendTest, TheFocusLeavingTheProgramClosesTheListButMovingBetweenItsWindowsDoesNot) {
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(40, 40, 200, 150);
  TComboBox combo(&form);
  combo.SetParent(&form);
  combo.SetBounds(10, 10, 120, 0);
  combo.Items()->Add(u"one");
  std::vector<std::string> log;
  combo.OnCloseUp = [&](TObject*) { log.push_back("closeup"); };
  user.Show(&form);
  user.Click(&combo, combo.Width() - 5, 5);
  TPopupWindow* list = user.OpenPopup();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(WindowOf(list), nullptr);
  // Without a window manager SDL hands the focus to each new window: lost by one, gained by another.
  PushWindowEvent(&form, SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(list, SDL_WINDOWEVENT_FOCUS_GAINED);
  user.Process();
  EXPECT_TRUE(combo.DroppedDown());
  PushWindowEvent(list, SDL_WINDOWEVENT_FOCUS_LOST);  // and nothing of ours gains it
  user.Process();
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(log, std::vector<std::string>{"closeup"});
}

TEST_F(WindowBackendTest, TheClipboardIsTheDesktops) {
  Clipboard()->SetAsText(u"\u03a9 = 12.5");
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "\xce\xa9 = 12.5");
  SDL_free(text);
  SDL_SetClipboardText("from another program");
  EXPECT_EQ(Clipboard()->AsText(), u"from another program");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  Application->UseHeadlessBackend();
  EXPECT_EQ(Clipboard()->AsText(), u"");  // the in-process clipboard again
}

TEST_F(WindowBackendTest, TheScreenIsTheDisplay) {
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  EXPECT_EQ(qelta::Screen()->Width(), mode.w);
  EXPECT_EQ(qelta::Screen()->Height(), mode.h);
  EXPECT_EQ(qelta::Screen()->PixelsPerInch(), 96);
  Application->UseHeadlessBackend();
  EXPECT_EQ(qelta::Screen()->Width(), DesktopWidth);
}

// Every box is the platform's own form in a window, whole on the screen (SDL's box, where the display could
// show one, took no keys on a display without a window manager, let clicks on the form through, and a line
// of 5,000 characters made it 14,510 pixels wide, starting far left of the screen); one that nobody
// answers gives its cancel answer, never Yes.
TEST_F(WindowBackendTest, EveryBoxIsAFormInAWindowWholeOnTheScreenThatNeverAnswersYesByItself) {
  TScriptedUser user;
  String tall = u"Line";
  for (int i = 1; i < 200; ++i) tall += u"\nLine";
  const struct {
    const char* what;
    String text;
    bool scrolls;
  } cases[] = {{"a question", u"Save?", false}, {"200 lines", tall, true}, {"a long line", String(5000, u'W'), false}};
  for (const auto& c : cases) {
    bool shown = false, scrolls = false;
    TRect bounds;
    user.WhenModalShows([&](TForm* box) {
      shown = WindowOf(box) != nullptr;
      bounds = box->BoundsRect();
      for (int i = 0; i < box->ControlCount(); ++i) scrolls = scrolls || box->Controls(i)->Name() == u"TextScrollBar";
    });
    EXPECT_EQ(MessageDlg(c.text, mtConfirmation, {mbYes, mbNo}, 0), mrNo) << c.what;  // nobody pressed a button
    EXPECT_TRUE(shown) << c.what;
    EXPECT_EQ(scrolls, c.scrolls) << c.what;
    EXPECT_GE(bounds.Left, 0) << c.what;
    EXPECT_GE(bounds.Top, 0) << c.what;
    EXPECT_LE(bounds.Right, qelta::Screen()->Width()) << c.what;
    EXPECT_LE(bounds.Bottom, qelta::Screen()->Height()) << c.what;
  }
  user.AnswerNextBox(mrNo);  // scripted answers keep working with windows
  EXPECT_EQ(MessageDlg(u"Save?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  ASSERT_EQ(user.MessageLog().size(), std::size(cases) + 1);
  EXPECT_EQ(user.MessageLog().back().Answer, mrNo);
}

TEST_F(WindowBackendTest, TheCursorOverAControlIsItsSystemOrColourCursor) {
  if (Offscreen()) GTEST_SKIP() << "SDL's offscreen driver has no mouse cursors";
  TForm form(nullptr);
  TSample hand(&form, &form, Rect(0, 0, 50, 50));
  TSample beam(&form, &form, Rect(60, 0, 110, 50));
  constexpr TCursor kHand = 7;
  qelta::Screen()->SetCursors(kHand, LoadCursorFromResource(u"CURHAND"));
  hand.SetCursor(kHand);
  beam.SetCursor(crIBeam);
  form.Show();
  Application->ProcessMessages();
  SDL_Cursor* shown[2] = {};
  for (int i = 0; i < 2; ++i) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = IdOf(&form);
    e.motion.x = i == 0 ? 20 : 80;
    e.motion.y = 20;
    SDL_PushEvent(&e);
    Application->ProcessMessages();
    shown[i] = SDL_GetCursor();
  }
  qelta::Screen()->SetCursors(kHand, nullptr);
  EXPECT_NE(shown[0], nullptr);
  EXPECT_NE(shown[0], SDL_GetDefaultCursor());
  EXPECT_NE(shown[1], shown[0]);
  EXPECT_NE(shown[1], SDL_GetDefaultCursor());
}

#ifdef QELTA_WITH_XTEST

/// The backend on an X display (the Xvfb run), with a connection of another client to it.
class WindowBackendOnX : public WindowBackendTest {
 protected:
  void SetUp() override {
    WindowBackendTest::SetUp();
    if (IsSkipped()) return;
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs an X display (the Xvfb run)";
    other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
  }
  void TearDown() override {
    if (other != nullptr) XCloseDisplay(other);
    WindowBackendTest::TearDown();
  }
  Display* other = nullptr;
};

/// A form that stays open when asked to close (as a program that keeps unsaved work on screen may).
class TStayingForm final : public TForm {
 public:
  using TForm::TForm;
  void WndProc(TMessage& Message) override {
    if (Message.Msg != WM_CLOSE) TForm::WndProc(Message);
  }
};

// Regression: a window destroyed by another client (a tool that closes windows) ended the program at
// SDL's next request to it (here, first, a picture put on it before the loop heard of it), and the
// form went on as if it were shown.
TEST_F(WindowBackendOnX, AWindowAnotherClientDestroysClosesItsFormOrIsMadeAgain) {
  for (const bool stays : {false, true}) {
    std::unique_ptr<TForm> form = stays ? std::make_unique<TStayingForm>(nullptr) : std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    Application->ProcessMessages();
    const Window first = qelta::testing::XWindowOf(form.get());
    ASSERT_NE(first, 0u);
    qelta::testing::DestroyAsAToolDoes(other, first);
    platform_detail::WindowBackend().Present();
    const bool settled = qelta::testing::RunUntil([&] {
      const Window now = qelta::testing::XWindowOf(form.get());
      return stays ? now != 0 && now != first : !form->Visible();
    });
    EXPECT_TRUE(settled) << (stays ? "the form that stays got no new window" : "the form did not close");
    EXPECT_EQ(form->Visible(), stays);
    if (stays) {
      EXPECT_TRUE(qelta::testing::XWindowExists(other, qelta::testing::XWindowOf(form.get())));
    }
  }
}

// Regression: closing the program's last window ended the application (SDL's quit when the last window
// closes), though it was no main form's: every modal form and box after it answered at once, and the live
// gallery showed 6 of its 38 pages. Only the main form's closing ends Run.
TEST_F(WindowBackendOnX, ClosingTheLastWindowEndsNothingByItself) {
  TForm page(nullptr);
  page.SetBounds(100, 100, 300, 200);
  page.Show();
  Application->ProcessMessages();
  ASSERT_FALSE(Application->Terminated());
  qelta::testing::CloseAsAWindowManagerDoes(other, qelta::testing::XWindowOf(&page));
  EXPECT_TRUE(qelta::testing::RunUntil([&] { return !page.Visible(); }));
  for (int i = 0; i < 20; ++i) {  // whatever the close brought comes in
    SDL_Delay(5);
    Application->ProcessMessages();
  }
  EXPECT_FALSE(Application->Terminated());
}

// Where no window manager announces itself (the Xvfb runs), windows have no title bars, and the message
// box's form shows its caption itself; one that ended leaves its announcement behind.
TEST_F(WindowBackendOnX, TheDesktopShowsTitlesWhereAWindowManagerAnnouncesItself) {
  TForm form(nullptr);
  form.Show();
  Application->ProcessMessages();
  const Window root = DefaultRootWindow(other);
  const Atom check = XInternAtom(other, "_NET_SUPPORTING_WM_CHECK", False);
  const Window manager = XCreateSimpleWindow(other, root, 0, 0, 1, 1, 0, 0, 0);
  const Window ended = XCreateSimpleWindow(other, root, 0, 0, 1, 1, 0, 0, 0);
  const auto announce = [&](Window on, Window named) {
    XChangeProperty(other, on, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&named), 1);
  };
  announce(manager, manager);
  XDestroyWindow(other, ended);
  struct Case {
    const char* what;
    std::function<void()> desktop;
    bool titles;
  };
  const Case cases[] = {
      {"no window manager", [&] { XDeleteProperty(other, root, check); }, false},
      {"one announced", [&] { announce(root, manager); }, true},
      {"one that ended", [&] { announce(root, ended); }, false},
  };
  for (const Case& c : cases) {
    c.desktop();
    XSync(other, False);
    EXPECT_EQ(platform_detail::WindowBackend().ShowsTitles(), c.titles) << c.what;
  }
  XDeleteProperty(other, root, check);
  XDestroyWindow(other, manager);
  XSync(other, False);
}

int gWakeUps = 0;

/// Counts the events SDL's own wait sends to the program's windows to wake itself up.
int CountWakeUps(void* atom, SDL_Event* e) {
  if (e->type == SDL_SYSWMEVENT && e->syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = e->syswm.msg->msg.x11.event;
    if (x.type == ClientMessage && x.xclient.message_type == *static_cast<Atom*>(atom)) ++gWakeUps;
  }
  return 0;
}

// Regression: a window closed right after a wait in which an event came (a box answered, a popup closed)
// now and then ended the program: SDL's wait had sent an event to its newest window on a connection of
// its own, which the server took after the window was gone. The loop's wait sends nothing.
TEST_F(WindowBackendOnX, TheLoopsWaitSendsNothingToTheProgramsWindows) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  Application->ProcessMessages();
  Atom wakeUp = XInternAtom(other, "_SDL_WAKEUP", False);
  gWakeUps = 0;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(CountWakeUps, &wakeUp);
  for (int i = 0; i < 3; ++i) {
    std::thread person([&] {  // moves the pointer over the form once the loop waits
      SDL_Delay(50);
      XTestFakeMotionEvent(other, -1, 150 + i, 150, CurrentTime);
      XSync(other, False);
    });
    platform_detail::WindowBackend().WaitEvents(5000, false);
    person.join();
    EXPECT_TRUE(XPending(qelta::testing::XDisplayOf(&form)) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        << "the wait ended without the pointer's move";
    Application->ProcessMessages();
  }
  XSync(qelta::testing::XDisplayOf(&form), False);
  SDL_PumpEvents();
  SDL_DelEventWatch(CountWakeUps, &wakeUp);
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  EXPECT_EQ(gWakeUps, 0);
}

/// The exit status of the child, waiting up to 10 s; -1 when it did not exit by itself then.
int ExitStatusOf(pid_t child) {
  int status = 0;
  for (int waited = 0; waited < 10000; waited += 10) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    SDL_Delay(10);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// A forked copy of the program (a child it forks to run a helper) inherits Xlib's handlers and the
// program's connection: it must not die of a window gone, and when it ends through exit (on another X
// error, or of its own accord) the program's windows, which its exit handlers would close on that
// connection, must stay.
TEST_F(WindowBackendOnX, AForkedCopyNeitherDiesOfAWindowGoneNorClosesTheProgramsWindows) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  Application->ProcessMessages();
  const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  qelta::testing::DestroyAsAToolDoes(other, gone);
  struct Case {
    const char* what;
    std::function<void()> child;
    int status;
  };
  const Case cases[] = {
      {"a request to a window gone", [gone] {
         XWindowAttributes attributes;
         XGetWindowAttributes(XOpenDisplay(nullptr), gone, &attributes);
         _exit(0);
       }, 0},
      {"another X error", [] {
         XFree(XGetAtomName(XOpenDisplay(nullptr), 0x7ffffff));  // Xlib's handler: exit(1)
         _exit(0);
       }, 1},
      {"exit", [] { std::exit(3); }, 3},
  };
  for (const Case& c : cases) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(9);
      c.child();
    }
    EXPECT_EQ(ExitStatusOf(child), c.status) << c.what;
    EXPECT_TRUE(qelta::testing::XWindowExists(other, qelta::testing::XWindowOf(&form))) << c.what;
  }
}

/// In a death test's program of its own: the window backend started again (the handlers before it stay in
/// line) and a main form shown, which the exit handlers close.
TForm* ShowAMainFormAfresh() {
  Application->UseHeadlessBackend();
  Application->UseWindowBackend();
  TForm* form = Application->CreateForm<TForm>();
  form->Show();
  Application->ProcessMessages();
  return form;
}

/// ShowAMainFormAfresh, then its window destroyed by another client, as a tool that closes windows does.
TForm* ShowAMainFormAnotherClientDestroys() {
  TForm* form = ShowAMainFormAfresh();
  Display* another = XOpenDisplay(nullptr);
  qelta::testing::DestroyAsAToolDoes(another, qelta::testing::XWindowOf(form));
  XCloseDisplay(another);
  return form;
}

// Regression: any other protocol error hung the program for ever instead of ending it: Xlib's handler
// exits from inside the failed request, and the exit handlers closed the windows on that connection.
TEST_F(WindowBackendOnX, AnyOtherXErrorEndsTheProgramWithXlibsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a program of its own, not a forked copy
  EXPECT_EXIT(
      {
        TForm* form = ShowAMainFormAfresh();
        XFree(XGetAtomName(qelta::testing::XDisplayOf(form), 0x7ffffff));
      },
      ::testing::ExitedWithCode(1), "BadAtom");
}

// Regression: a program whose main window another client destroyed ended with 1 now and then: the error of
// its last request to that window (destroying it, at the end) came in as SDL closed its connection, after
// SDL had put back the handler it found at its start, Xlib's own. A window gone ends nothing, at any moment.
TEST_F(WindowBackendOnX, AWindowGoneEndsNothingNotEvenAtTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a program of its own, not a forked copy
  EXPECT_EXIT(
      {
        ShowAMainFormAnotherClientDestroys();
        Application->UseHeadlessBackend();  // the window destroyed once more, SDL quits
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "X window 0x[0-9a-f]+ is gone");
}

// Regression: one run in sixty of WindowTakenOnBareXvfb ended with Xlib's "BadGC": SDL made its picture's
// graphics context on the main window after another client had destroyed it (the context never made), then
// freed it. That context is part of the window gone (from then on every BadGC is taken for one such).
TEST_F(WindowBackendOnX, AGraphicsContextOfAWindowGoneEndsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a program of its own, not a forked copy
  EXPECT_EXIT(
      {
        const TForm* form = ShowAMainFormAnotherClientDestroys();
        Display* display = qelta::testing::XDisplayOf(form);
        GC gc = XCreateGC(display, qelta::testing::XWindowOf(form), 0, nullptr);  // as SDL does for a window's picture
        XFreeGC(display, gc);
        XSync(display, False);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "X window 0x[0-9a-f]+ is gone");
}

#endif

TEST(SdlTranslation, KeysMapToTheVirtualKeysAndCharactersOfTheScriptedKeyboard) {
  struct Case {
    SDL_Keycode sdl;
    Word vk;
  };
  const Case cases[] = {{SDLK_a, VK_A},         {SDLK_z, VK_Z},           {SDLK_0, VK_0},         {SDLK_F1, VK_F1},
                        {SDLK_F24, VK_F24},     {SDLK_RETURN, VK_RETURN}, {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RCTRL, VK_CONTROL},
                        {SDLK_LALT, VK_MENU},   {SDLK_KP_5, VK_NUMPAD5},  {SDLK_KP_0, VK_NUMPAD0}, {SDLK_SEMICOLON, VK_OEM_1},
                        {SDLK_QUOTE, VK_OEM_7}, {SDLK_PAGEUP, VK_PRIOR},  {SDLK_MODE, 0}};
  for (const Case& c : cases) EXPECT_EQ(platform_detail::VirtualKeyOfSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
  EXPECT_EQ(platform_detail::ControlCharOfKey(VK_RETURN, {ssShift}), u'\r');
  EXPECT_EQ(platform_detail::ControlCharOfKey(VK_TAB, {}), u'\t');
  EXPECT_EQ(platform_detail::ControlCharOfKey(VK_TAB, {ssShift}), 0);
  EXPECT_EQ(platform_detail::ControlCharOfKey(VK_C, {ssCtrl}), 3);
  EXPECT_EQ(platform_detail::ControlCharOfKey(VK_C, {ssAlt}), 0);
  EXPECT_EQ(platform_detail::ShiftOfSdl(KMOD_RSHIFT | KMOD_LCTRL), (TShiftState{ssShift, ssCtrl}));
}

TEST(SdlTranslation, StandardCursorsHaveSystemShapes) {
  EXPECT_EQ(platform_detail::SystemCursorOf(crIBeam), SDL_SYSTEM_CURSOR_IBEAM);
  EXPECT_EQ(platform_detail::SystemCursorOf(crHourGlass), SDL_SYSTEM_CURSOR_WAIT);
  EXPECT_EQ(platform_detail::SystemCursorOf(crHandPoint), SDL_SYSTEM_CURSOR_HAND);
  EXPECT_EQ(platform_detail::SystemCursorOf(crDefault), SDL_SYSTEM_CURSOR_ARROW);
}

#else

TEST(WindowBackendTest, DesktopWindows) { GTEST_SKIP() << "built without SDL2 (QELTA_WITH_SDL is OFF): no window backend"; }

#endif  // QELTA_WITH_SDL

}  // namespace
