// The scripted user: input posted as a keyboard and a mouse would, with the US keyboard layout.

#include "Testing.h"

#include <algorithm>

#include "AppState.h"
#include "Clipbrd.h"
#include "SysUtils.h"

namespace qelta {

namespace {

platform_detail::TAppState& State() { return platform_detail::AppState(); }

// Key 0 means the character has no key. Shift means the key is pressed with Shift held.
struct KeyStroke {
  Word Key = 0;
  bool Shift = false;
};

/// Key of a printable ASCII character on the US layout; Key 0 when it has none.
KeyStroke StrokeOf(Char ch) {
  // A letter's key is its upper-case code, so 'q' and 'Q' share one key and differ only in Shift.
  if (ch >= u'a' && ch <= u'z') return {static_cast<Word>(ch - u'a' + u'A'), false};
  if (ch >= u'A' && ch <= u'Z') return {static_cast<Word>(ch), true};
  if (ch >= u'0' && ch <= u'9') return {static_cast<Word>(ch), false};
  // The string is indexed by digit, with ')' at 0 for Shift+0. For example '@' is at index 2, so
  // it is key '2' with Shift.
  static constexpr char16_t shiftedDigits[] = u")!@#$%^&*(";
  for (int d = 0; d < 10; ++d)
    if (ch == shiftedDigits[d]) return {static_cast<Word>(u'0' + d), true};
  struct Punct {
    Char plain, shifted;
    Word key;
  };
  // Each entry pairs the plain and shifted characters of one punctuation key on the US layout.
  static constexpr Punct punct[] = {{u';', u':', VK_OEM_1},  {u'=', u'+', VK_OEM_PLUS},   {u',', u'<', VK_OEM_COMMA},
                                    {u'-', u'_', VK_OEM_MINUS}, {u'.', u'>', VK_OEM_PERIOD}, {u'/', u'?', VK_OEM_2},
                                    {u'`', u'~', VK_OEM_3},  {u'[', u'{', VK_OEM_4},     {u'\\', u'|', VK_OEM_5},
                                    {u']', u'}', VK_OEM_6},  {u'\'', u'"', VK_OEM_7}};
  for (const Punct& p : punct) {
    if (ch == p.plain) return {p.key, false};
    if (ch == p.shifted) return {p.key, true};
  }
  // Both '\r' and '\n' are Return. 27 is Escape.
  switch (ch) {
    case u' ': return {VK_SPACE, false};
    case u'\t': return {VK_TAB, false};
    case u'\r': case u'\n': return {VK_RETURN, false};
    case u'\b': return {VK_BACK, false};
    case 27: return {VK_ESCAPE, false};
    default: return {};
  }
}

/// Character a key gives with the modifiers, or 0.
Char CharOf(Word key, TShiftState shift) {
  // Alt gives no character. Ctrl with a letter gives its control code 1 to 26, so Ctrl+C gives 3.
  // Ctrl with any other key gives 0.
  if (shift.Contains(ssAlt)) return 0;
  if (shift.Contains(ssCtrl)) return key >= VK_A && key <= VK_Z ? static_cast<Char>(key - VK_A + 1) : 0;
  // Numpad digits and operators give their character whether or not Shift is held, because they
  // are tested before Shift is looked at.
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<Char>(u'0' + key - VK_NUMPAD0);
  switch (key) {
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_MULTIPLY: return u'*';
    case VK_DIVIDE: return u'/';
    case VK_DECIMAL: return u'.';
    case VK_RETURN: return u'\r';
    default: break;
  }
  // For every other key, the function inverts StrokeOf over the characters 8 to 126. It looks for
  // the one whose key and Shift match. VK_OEM_2 with Shift gives '?'. Shift+Tab gives 0, because
  // '\t' is a stroke without Shift.
  for (Char ch = 8; ch < 127; ++ch) {
    const KeyStroke k = StrokeOf(ch);
    if (k.Key == key && k.Shift == shift.Contains(ssShift) && ch != u'\n') return ch;
  }
  return 0;
}

}  // namespace

// Clears what an earlier scripted user left behind before the clock turns virtual and starts at
// `start`.
TScriptedUser::TScriptedUser(TDateTime start) {
  Reset();
  Application->UseVirtualClock(start);
}

// Leaves the shared state empty for the next user and gives the application its real clock back.
TScriptedUser::~TScriptedUser() {
  Reset();
  Application->UseRealClock();
}

void TScriptedUser::Reset() {
  auto& s = State();
  s.Queue.clear();
  s.Terminated = false;
  s.TimerShortage = false;
  s.Capture = nullptr;
  s.Hover = nullptr;
  s.CursorPos = platform_detail::kOffTheForms;  // so the first action moves the pointer
  std::fill(std::begin(s.KeyDown), std::end(s.KeyDown), false);
  std::fill(std::begin(s.ButtonDown), std::end(s.ButtonDown), false);
  s.LastPress = {};
  s.ModalScripts.clear();
  s.StrictScripts = false;
  TPopupWindow::CloseAll();  // before the faults are cleared: closing may drop a path's steps
  s.PopupScripts.clear();
  s.Unscripted.clear();
  // Scripted answers, strict mode and dialog forms are reset only when HeadlessDialogs yields a
  // service.
  if (THeadlessDialogs* dialogs = HeadlessDialogs()) {
    dialogs->Clear();
    dialogs->SetStrict(false);
    dialogs->SetDialogForms(false);
  }
  Clipboard()->Clear();
}

// Dispatches the queued input only while FAutoProcess is set. A WhenPopupShows script clears it,
// so the steps the script posts wait in the queue until the loop that showed the popup takes them.
void TScriptedUser::Done() {
  if (FAutoProcess) Process();
}

// Runs the message loop until the queue is idle, then turns the first unscripted event recorded
// meanwhile into an exception.
void TScriptedUser::Process() {
  Application->ProcessMessages();
  RaiseUnscripted();
}

// Only the first caught event is thrown. The list is cleared before the throw, so the others are
// dropped and the next Process does not throw the same one again.
void TScriptedUser::RaiseUnscripted() {
  auto& caught = State().Unscripted;
  if (caught.empty()) return;
  const String first = caught.front();
  caught.clear();
  throw EUnscripted(first);
}

// The message names the action, the control's Name and its ClassName, for example
// `TScriptedUser.Click: "OkButton" (TButton) is not showing on a shown form`.
void TScriptedUser::RequireShowing(const TControl* control, const char16_t* action) {
  const String where = u"TScriptedUser." + String(action) + u": ";
  if (control == nullptr) throw EInvalidOperation(where + u"no control given");
  if (!control->Showing())
    throw EInvalidOperation(where + u"\"" + control->Name() + u"\" (" + control->ClassName() +
                            u") is not showing on a shown form");
}

// One switch covers both the user's own scripts and the dialog service's.
void TScriptedUser::SetStrict(bool value) {
  State().StrictScripts = value;
  if (THeadlessDialogs* dialogs = HeadlessDialogs()) dialogs->SetStrict(value);
}

// -- forms

void TScriptedUser::Show(TForm* form) {
  form->Show();
  Done();
}

// Scripts are kept in the order they were given.
void TScriptedUser::WhenModalShows(std::function<void(TForm* form)> script) {
  State().ModalScripts.push_back(std::move(script));
}

// -- mouse

void TScriptedUser::Pointer(TControl* control, int x, int y) {
  // Posts only a pointer move, at the screen point of the control's client point. It does not call
  // Done.
  platform_detail::PostPointerMove(control->ClientToScreen(Point(x, y)));
}

// The order is modifiers down, pointer move, button message, modifiers up, then one Done, so the
// control sees the modifiers held during the press. For WM_MOUSEMOVE the pointer move is the whole
// event.
void TScriptedUser::Mouse(Cardinal msg, TControl* control, int x, int y, TShiftState shift) {
  Modifiers(shift, true);
  Pointer(control, x, y);
  const TPoint at = control->ClientToScreen(Point(x, y));
  if (msg != WM_MOUSEMOVE) platform_detail::PostInput(msg, 0, MakeMouseLParam(at.X, at.Y));
  Modifiers(shift, false);
  Done();
}

void TScriptedUser::MoveTo(TControl* control, int x, int y, TShiftState shift) {
  RequireShowing(control, u"MoveTo");
  Mouse(WM_MOUSEMOVE, control, x, y, shift);
}

void TScriptedUser::Press(TControl* control, int x, int y, TMouseButton button, TShiftState shift) {
  RequireShowing(control, u"Press");
  // The button's ordinal is multiplied by three, the spacing between WM_LBUTTONDOWN,
  // WM_RBUTTONDOWN and WM_MBUTTONDOWN.
  Mouse(WM_LBUTTONDOWN + 3 * button, control, x, y, shift);
}

void TScriptedUser::Release(TControl* control, int x, int y, TMouseButton button, TShiftState shift) {
  RequireShowing(control, u"Release");
  Mouse(WM_LBUTTONUP + 3 * button, control, x, y, shift);
}

void TScriptedUser::Click(TControl* control, int x, int y, TMouseButton button, TShiftState shift) {
  RequireShowing(control, u"Click");
  // Press and Release each end in Done. With auto-processing on, the press is handled before the
  // release is posted. If the press hides the control, Release's own RequireShowing throws.
  Press(control, x, y, button, shift);
  Release(control, x, y, button, shift);
}

void TScriptedUser::DoubleClick(TControl* control, int x, int y, TShiftState shift) {
  RequireShowing(control, u"DoubleClick");
  // Two clicks at one point with no clock advance between them.
  Click(control, x, y, mbLeft, shift);
  Click(control, x, y, mbLeft, shift);
}

void TScriptedUser::Drag(TControl* control, int x1, int y1, int x2, int y2, TMouseButton button, int steps,
                         TShiftState shift) {
  RequireShowing(control, u"Drag");
  Press(control, x1, y1, button, shift);
  // At least one step is taken. The steps are integer interpolations ending on the target: from x
  // 0 to 10 in 3 steps, the moves go to 3, 6 and 10.
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i)
    MoveTo(control, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, shift);
  Release(control, x2, y2, button, shift);
}

void TScriptedUser::Wheel(TControl* control, int x, int y, int delta, TShiftState shift) {
  RequireShowing(control, u"Wheel");
  Modifiers(shift, true);
  Pointer(control, x, y);
  const TPoint at = control->ClientToScreen(Point(x, y));
  // The delta is clamped to 16 bits and placed in the high word, as WM_MOUSEWHEEL carries it. A
  // delta of -120 becomes 0xFF88, so wParam is 0xFF880000.
  const WPARAM w = static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(delta, -32768, 32767))))
                   << 16;
  platform_detail::PostInput(WM_MOUSEWHEEL, w, MakeMouseLParam(at.X, at.Y));
  Modifiers(shift, false);
  Done();
}

void TScriptedUser::ClickOutside(TMouseButton button) {
  platform_detail::PostClickOutside(button);
  Done();
}

void TScriptedUser::SwitchToOtherProgram() {
  platform_detail::PostFocusLost();
  Done();
}

// -- keyboard

void TScriptedUser::Modifiers(TShiftState shift, bool down) {
  // Modifiers go down and come up in the same order: Shift, Ctrl, Alt.
  static constexpr std::pair<TShiftStateFlag, Word> keys[] = {{ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};
  for (const auto& [flag, key] : keys)
    if (shift.Contains(flag)) platform_detail::PostInput(down ? WM_KEYDOWN : WM_KEYUP, key, 0);
}

// Posts exactly the typed character given, with no modifiers and no key-up.
void TScriptedUser::KeyDown(Word key, Char typed) {
  platform_detail::PostInput(WM_KEYDOWN, key, 0, typed);
  Done();
}

void TScriptedUser::KeyUp(Word key) {
  platform_detail::PostInput(WM_KEYUP, key, 0);
  Done();
}

// The character sent with the key is the one CharOf derives from the key and modifiers. For
// example VK_A with ssShift gives 'A', and with ssCtrl gives 1.
void TScriptedUser::PressKey(Word key, TShiftState shift) {
  Modifiers(shift, true);
  platform_detail::PostInput(WM_KEYDOWN, key, 0, CharOf(key, shift));
  platform_detail::PostInput(WM_KEYUP, key, 0);
  Modifiers(shift, false);
  Done();
}

// A character without a key on the US layout goes in as a lone WM_CHAR. Any other character is a
// key press, wrapped in Shift when needed, with '\n' typed as '\r'. Done runs once, after the
// whole text is queued.
void TScriptedUser::TypeText(const String& text) {
  for (Char ch : text) {
    const KeyStroke k = StrokeOf(ch);
    if (k.Key == 0) {
      platform_detail::PostInput(WM_CHAR, ch, 0);
      continue;
    }
    if (k.Shift) platform_detail::PostInput(WM_KEYDOWN, VK_SHIFT, 0);
    platform_detail::PostInput(WM_KEYDOWN, k.Key, 0, ch == u'\n' ? u'\r' : ch);
    platform_detail::PostInput(WM_KEYUP, k.Key, 0);
    if (k.Shift) platform_detail::PostInput(WM_KEYUP, VK_SHIFT, 0);
  }
  Done();
}

// -- time, boxes, clipboard

void TScriptedUser::Advance(int64_t ms) { Application->AdvanceClock(ms); }

void TScriptedUser::AnswerNextBox(int answer) {
  // Only answers from mrOk to mrYesToAll are accepted. Where HeadlessDialogs yields no service,
  // the answer is dropped.
  if (answer < mrOk || answer > mrYesToAll)
    throw EInvalidOperation(u"TScriptedUser.AnswerNextBox: " + IntToStr(answer) +
                            u" is not the answer of a button (mrOk..mrYesToAll)");
  if (THeadlessDialogs* dialogs = HeadlessDialogs()) dialogs->ScriptAnswer(answer);
}

const std::vector<TDialogLogEntry>& TScriptedUser::MessageLog() const {
  // A static empty log gives the reference somewhere to point when there is no dialog service.
  static const std::vector<TDialogLogEntry> none;
  const THeadlessDialogs* dialogs = HeadlessDialogs();
  return dialogs != nullptr ? dialogs->Log() : none;
}

String TScriptedUser::ClipboardText() const { return Clipboard()->AsText(); }

void TScriptedUser::FailTimers(bool on) { Application->SetTimerShortage(on); }

// -- common dialogs

void TScriptedUser::AnswerNextDialog(const String& kind, const TCommonDialogAnswer& answer) {
  if (THeadlessDialogs* dialogs = HeadlessDialogs()) dialogs->ScriptDialog(kind, answer);
}

void TScriptedUser::AnswerNextSaveDialog(const String& fileName) {
  AnswerNextDialog(u"TSaveDialog", TCommonDialogAnswer::Confirm(fileName));
}

void TScriptedUser::UseDialogForms(bool on) {
  if (THeadlessDialogs* dialogs = HeadlessDialogs()) dialogs->SetDialogForms(on);
}

// -- popups

void TScriptedUser::WhenPopupShows(std::function<void(TPopupWindow* popup)> script) {
  // Auto-processing stays off while the script runs. Restore's destructor turns it back on even
  // when the script throws.
  State().PopupScripts.push_back([this, script = std::move(script)](TPopupWindow* popup) {
    const bool autoProcess = FAutoProcess;
    FAutoProcess = false;
    struct Restore {
      TScriptedUser* user;
      bool value;
      ~Restore() { user->FAutoProcess = value; }
    } restore{this, autoProcess};
    script(popup);
  });
}

void TScriptedUser::WhenPopupShows(std::initializer_list<String> path) {
  // The path is copied into the script. An empty path closes the popup with Escape. Otherwise the
  // path is followed from its first step.
  State().PopupScripts.push_back([this, steps = std::vector<String>(path)](TPopupWindow* popup) {
    if (steps.empty()) {
      platform_detail::PostInput(WM_KEYDOWN, VK_ESCAPE, 0, 27);
      platform_detail::PostInput(WM_KEYUP, VK_ESCAPE, 0);
    } else {
      FollowPath(popup, steps, 0);
    }
  });
}

// Throws EUnscripted when the step's entry is missing. The rest of the path is left to the next
// popup before the click, because the click is what opens that popup.
void TScriptedUser::FollowPath(TPopupWindow* popup, const std::vector<String>& path, std::size_t step) {
  TRect r;
  if (!popup->EntryRect(path[step], r)) throw EUnscripted(u"The popup has no entry \"" + path[step] + u"\"");
  if (step + 1 < path.size())  // the rest belongs to the popup this click opens, and to no other
    popup->LeaveScriptForNext([this, path, step](TPopupWindow* next) { FollowPath(next, path, step + 1); },
                              u"The popup closed with the path's step \"" + path[step + 1] + u"\" unused");
  // Clicks the entry's centre: a rect of 10,20 to 50,40 gives 30,30.
  PostClick(popup, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Posts press and release without Done or RequireShowing, for use inside a popup script whose
// processing is already under way.
void TScriptedUser::PostClick(TControl* control, int x, int y) {
  Pointer(control, x, y);
  const TPoint at = control->ClientToScreen(Point(x, y));
  platform_detail::PostInput(WM_LBUTTONDOWN, 0, MakeMouseLParam(at.X, at.Y));
  platform_detail::PostInput(WM_LBUTTONUP, 0, MakeMouseLParam(at.X, at.Y));
}

// The newest open popup is the last in the list.
TPopupWindow* TScriptedUser::OpenPopup() const {
  const auto& popups = TPopupWindow::OpenPopups();
  return popups.empty() ? nullptr : popups.back();
}

void TScriptedUser::ClickPopupEntry(const String& caption) {
  TPopupWindow* popup = OpenPopup();
  TRect r;
  if (popup == nullptr) throw EInvalidOperation("No popup is open");
  if (!popup->EntryRect(caption, r)) throw EInvalidOperation(u"The popup has no entry \"" + caption + u"\"");
  // Unlike FollowPath, this uses Click, so it checks that the popup is showing and processes the
  // click at once.
  Click(popup, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void TScriptedUser::AnswerNextColorDialog(TColor color) {
  AnswerNextDialog(u"TColorDialog", TCommonDialogAnswer::Confirm(ColorToString(color), color));
}

// -- looking

std::unique_ptr<TBitmap> TScriptedUser::GrabDesktop(const TRect& area) {
  // Pending controls are painted first so the surfaces are current. The desktop colour fills the
  // area, then each visible form with a surface is copied in the order of State().Forms, so later
  // forms cover earlier ones. Everything is offset by the area's top-left corner.
  platform_detail::PaintPendingControls();
  auto out = std::make_unique<TBitmap>(area.Width(), area.Height());
  out->Canvas()->Brush()->SetColor(clBackground);
  out->Canvas()->FillRect(Rect(0, 0, area.Width(), area.Height()));
  for (TForm* form : State().Forms) {
    if (!form->Visible() || form->Surface() == nullptr) continue;
    const TRect b = form->BoundsRect();
    out->Canvas()->CopyRect(Bounds(b.Left - area.Left, b.Top - area.Top, b.Width(), b.Height()), form->Surface()->Canvas(),
                            Rect(0, 0, b.Width(), b.Height()));
  }
  return out;
}

std::unique_ptr<TBitmap> TScriptedUser::Grab(TControl* control) {
  if (control == nullptr) throw EInvalidOperation(u"TScriptedUser.Grab: no control given");
  // Pending input is handled first. A control without a form, or with a form that has no surface,
  // gives a bitmap of its size with nothing copied into it.
  Done();
  auto out = std::make_unique<TBitmap>(control->Width(), control->Height());
  TForm* form = GetParentForm(control);
  if (form == nullptr || form->Surface() == nullptr) return out;
  const TPoint at = control->ClientToScreen(Point(0, 0));
  const TPoint formAt = form->ClientToScreen(Point(0, 0));
  // The control's place on its form's client surface. A control whose client origin is at screen
  // 120,90, on a form whose client origin is at 100,50, copies from 20,40.
  const TRect src = Bounds(at.X - formAt.X, at.Y - formAt.Y, control->Width(), control->Height());
  out->Canvas()->CopyRect(Rect(0, 0, control->Width(), control->Height()), form->Surface()->Canvas(), src);
  return out;
}

// The grab goes through Grab, so pending input is handled before the form is saved.
void TScriptedUser::SavePng(TForm* form, const String& fileName) { Grab(form)->SaveToFile(fileName); }

TCursor TScriptedUser::EffectiveCursor() const { return CurrentCursor(); }

}  // namespace qelta
