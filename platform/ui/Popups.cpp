// Popup windows and the drop-down list.

#include "Popups.h"

#include <algorithm>
#include <utility>

#include "AppState.h"
#include "WidgetPaint.h"

namespace qelta {

namespace {

// The shared application state holds the stack of open popups (Popups, first opened first), the
// queue of scripts waiting for the next popup (PopupScripts) and the steps left unused when a
// popup closed before its successor opened (Unscripted).
platform_detail::TAppState& State() { return platform_detail::AppState(); }

}  // namespace

// [SECTION] TPopupWindow

TPopupWindow::TPopupWindow(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetColor(clWindow);
}

// Closing on destruction takes this popup, and any opened over it, out of the shared list, so the
// list never keeps a pointer to a destroyed window.
TPopupWindow::~TPopupWindow() {
  if (FOpen) CloseUp(false);
}

const std::vector<TPopupWindow*>& TPopupWindow::OpenPopups() { return State().Popups; }

// CloseUp on the first popup also closes every popup opened after it and erases them all, so the
// list shrinks on each pass and the loop ends once it is empty.
void TPopupWindow::CloseAll() {
  auto& popups = State().Popups;
  while (!popups.empty()) popups.front()->CloseUp(false);
}

void TPopupWindow::Open(int X, int Y) {
  // Reopening an open popup closes it first, so it appears in the shared list only once, at the
  // top.
  if (FOpen) CloseUp(false);
  // Clamped back onto the screen: a 200-pixel-wide popup asked for at X = 900 on a 1024-pixel
  // screen lands at 824. The inner max(0, …) keeps the upper bound from going below 0 when the
  // popup is wider than the screen, so it then sits at 0.
  SetBounds(std::clamp(X, 0, std::max(0, Screen()->Width() - Width())),
            std::clamp(Y, 0, std::max(0, Screen()->Height() - Height())), Width(), Height());
  // The popup is marked open and pushed before Show and the script, so a script sees it as the
  // innermost open popup.
  FOpen = true;
  State().Popups.push_back(this);
  Show();
  RunScript();
}

void TPopupWindow::RunScript() {
  // A step a path left on the popup below comes first: it belongs to the popup that opens from it.
  auto& popups = State().Popups;
  // This popup was just pushed last, so the one below it is second from the end.
  TPopupWindow* below = popups.size() > 1 ? popups[popups.size() - 2] : nullptr;
  std::function<void(TPopupWindow*)> script;
  if (below != nullptr && below->FScriptForNext) {
    // Taking the script out of the popup below means it runs only once. Clearing its unused text
    // means that closing that popup later records nothing.
    script = std::exchange(below->FScriptForNext, nullptr);
    below->FUnusedStep.clear();
  } else if (auto& queued = State().PopupScripts; !queued.empty()) {
    script = std::move(queued.front());
    queued.pop_front();
  }
  if (script) script(this);
}

// Stored until RunScript of the next popup over this one takes it. If this popup closes first,
// CloseUp moves `unused` to the shared Unscripted list instead.
void TPopupWindow::LeaveScriptForNext(std::function<void(TPopupWindow*)> script, String unused) {
  FScriptForNext = std::move(script);
  FUnusedStep = std::move(unused);
}

void TPopupWindow::OpenBelow(const TControl* Control) {
  const TPoint below = Control->ClientToScreen(Point(0, Control->Height()));
  // When the popup would pass the screen's bottom, it goes above the control instead. Example: a
  // control at screen y 700, 20 high, and a 150-high popup on a 768-high screen: 720 + 150 > 768,
  // so y = 720 - 20 - 150 = 550, and its bottom meets the control's top.
  const int y = below.Y + Height() <= Screen()->Height() ? below.Y : below.Y - Control->Height() - Height();
  Open(below.X, y);
}

void TPopupWindow::CloseUp(bool Accepted) {
  if (!FOpen) return;
  auto& popups = State().Popups;
  while (!popups.empty() && popups.back() != this) popups.back()->CloseUp(false);  // those opened over it
  std::erase(popups, this);
  FOpen = false;
  if (FScriptForNext) {  // never reaches a later popup
    FScriptForNext = nullptr;
    State().Unscripted.push_back(std::exchange(FUnusedStep, String()));
  }
  Hide();
  // Closed runs last, when the popup is hidden and out of the list, so a handler sees it as
  // closed.
  Closed(Accepted);
}

void TPopupWindow::Closed(bool /*Accepted*/) {}

bool TPopupWindow::EntryRect(const String& /*Caption*/, TRect& /*Rect*/) { return false; }

void TPopupWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Claiming every key keeps Tab, Esc, Enter and the arrows coming to KeyDown as plain keys.
    Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;  // no dialog keys
    return;
  }
  TForm::WndProc(Message);
}

// [SECTION] TPopupListBox

TPopupListBox::TPopupListBox(TComponent* AOwner) : TPopupWindow(AOwner), FItems(std::make_unique<TStringList>()) {
  // After the items change, the index is clamped to the new count and scrolled into view again.
  FItems->OnChange = [this](TObject*) {
    SetItemIndex(FItemIndex);
    Invalidate();
  };
}

TPopupListBox::~TPopupListBox() {
  // The owner may be going too: closing (in the base destructor) tells nobody.
  FItems->OnChange = nullptr;
  OnCloseUp = nullptr;
  OnDrawItem = nullptr;
}

int TPopupListBox::ItemHeight() const {
  // Without a set height, a row is the font's text height for "Wg" plus 2. Canvas is not const,
  // hence the cast.
  return FItemHeight > 0 ? FItemHeight : const_cast<TPopupListBox*>(this)->Canvas()->TextHeight(u"Wg") + 2;
}

void TPopupListBox::SetItemHeight(int value) {
  // Clamping to the maximum comes first, so huge values become kMaxItemHeight, while 0 or negative
  // values leave the height as it was.
  value = std::min(value, kMaxItemHeight);
  if (value < 1 || value == FItemHeight) return;
  FItemHeight = value;
  Invalidate();
}

void TPopupListBox::SetDropDownCount(int value) { FDropDownCount = std::clamp(value, 1, kMaxRows); }

// At least one row even with no items, so an empty list is still one row high.
int TPopupListBox::Rows() const { return std::min(FDropDownCount, std::max(1, FItems->Count())); }

void TPopupListBox::DropDown(const TControl* Below, int ListWidth) {
  // The height adds 2 for the one-pixel frame at the top and bottom. It is set before OpenBelow so
  // the choice between below and above uses the real height.
  SetBounds(0, 0, ListWidth > 0 ? ListWidth : Below->Width(), Rows() * ItemHeight() + 2);
  ScrollInView();
  OpenBelow(Below);
}

TRect TPopupListBox::ItemRect(int index) const {
  const int h = ItemHeight();
  // Rows sit inside the one-pixel frame, counted from TopIndex. With h = 16 and TopIndex 3, item 5
  // spans y 33 to 49.
  return Rect(1, 1 + (index - FTopIndex) * h, Width() - 1, 1 + (index - FTopIndex + 1) * h);
}

int TPopupListBox::ItemAtPos(TPoint p) const {
  if (p.X < 1 || p.X >= Width() - 1 || p.Y < 1) return -1;
  // With h = 16, a point at y 40 is row (40 - 1) / 16 = 2, that is item TopIndex + 2, if that row
  // is shown and the item exists.
  const int row = (p.Y - 1) / ItemHeight();
  const int index = FTopIndex + row;
  return row < Rows() && index < FItems->Count() ? index : -1;
}

void TPopupListBox::SetItemIndex(int value) {
  // The index is clamped to -1..count-1, so an empty list always has -1.
  value = std::clamp(value, -1, FItems->Count() - 1);
  if (value != FItemIndex) {
    FItemIndex = value;
    Invalidate();
  }
  // This runs even when the index is unchanged, because a shrunken item list can leave TopIndex
  // past the end.
  ScrollInView();
}

void TPopupListBox::ScrollInView() {
  const int top = FTopIndex;
  if (FItemIndex >= 0 && FItemIndex < FTopIndex) FTopIndex = FItemIndex;
  // With 8 rows and index 12 from TopIndex 0, TopIndex becomes 5 so item 12 is the last row shown.
  // The clamp then keeps the last page full.
  if (FItemIndex >= FTopIndex + Rows()) FTopIndex = FItemIndex - Rows() + 1;
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, FItems->Count() - Rows()));
  if (FTopIndex != top) Invalidate();
}

bool TPopupListBox::EntryRect(const String& Caption, TRect& Rect) {
  const int index = FItems->IndexOf(Caption);
  if (index < 0) return false;
  // An item out of view is put at the top. ScrollInView may then pull TopIndex back so the last
  // page stays full.
  if (index < FTopIndex || index >= FTopIndex + Rows()) {
    FTopIndex = index;
    ScrollInView();
    Invalidate();
  }
  Rect = ItemRect(index);
  return true;
}

void TPopupListBox::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->SetColor(clWindowFrame);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, Width(), Height());
  for (int i = FTopIndex; i < std::min(FItems->Count(), FTopIndex + Rows()); ++i) {
    const TRect r = ItemRect(i);
    const bool selected = i == FItemIndex;
    const TOwnerDrawState state = selected ? TOwnerDrawState{odSelected, odFocused} : TOwnerDrawState{};
    // The font is reset for each row because a selected row changes its colour.
    c->Font()->Assign(Font());
    c->Brush()->SetColor(selected ? clHighlight : Color());
    if (selected) c->Font()->SetColor(clHighlightText);
    if (OnDrawItem) {
      OnDrawItem(c, i, r, state);
    } else {
      c->FillRect(r);
      c->TextOut(r.Left + 2, r.Top + 1, FItems->Strings(i));
    }
    // The focus rectangle is drawn over owner-drawn items too.
    if (selected) platform_detail::FocusRect(c, r);
  }
}

void TPopupListBox::MouseMove(TShiftState Shift, int X, int Y) {
  const int index = ItemAtPos(Point(X, Y));
  if (index >= 0) SetItemIndex(index);
  TPopupWindow::MouseMove(Shift, X, Y);
}

void TPopupListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only a left release over an item accepts. A release elsewhere leaves the list open.
  TPopupWindow::MouseUp(Button, Shift, X, Y);
  const int index = ItemAtPos(Point(X, Y));
  if (Button != mbLeft || index < 0) return;
  SetItemIndex(index);
  CloseUp(true);
}

bool TPopupListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TPopupWindow::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The wheel moves the view, not ItemIndex: one notch (WHEEL_DELTA) is one row, and a negative
  // delta scrolls down.
  FTopIndex = std::clamp(FTopIndex - WheelDelta / WHEEL_DELTA, 0, std::max(0, FItems->Count() - Rows()));
  Invalidate();
  return true;
}

void TPopupListBox::KeyDown(Word& Key, TShiftState Shift) {
  TPopupWindow::KeyDown(Key, Shift);
  // The base handler runs first; the list acts only if it is still open and the key was not
  // consumed.
  if (!IsOpen() || Key == 0) return;
  const int last = FItems->Count() - 1;
  // A page is the rows shown less one, so one row stays in view.
  const int page = std::max(Rows() - 1, 1);
  const bool toggle = Key == VK_F4 || (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN));
  if (toggle || Key == VK_RETURN)
    CloseUp(true);
  else if (Key == VK_ESCAPE || Key == VK_TAB)
    CloseUp(false);
  else if (Key == VK_UP)
    SetItemIndex(std::max(FItemIndex - 1, 0));
  else if (Key == VK_DOWN)
    SetItemIndex(std::min(FItemIndex + 1, last));
  else if (Key == VK_PRIOR)
    SetItemIndex(std::max(FItemIndex - page, 0));
  else if (Key == VK_NEXT)
    SetItemIndex(std::min(std::max(FItemIndex, 0) + page, last));
  else if (Key == VK_HOME)
    SetItemIndex(0);
  else if (Key == VK_END)
    SetItemIndex(last);
  else {
    // Any other key goes to KeyTarget and stays unconsumed.
    if (KeyTarget != nullptr) KeyTarget->Perform(WM_KEYDOWN, Key, 0);
    return;
  }
  Key = 0;
}

void TPopupListBox::KeyPress(Char& Key) {
  TPopupWindow::KeyPress(Key);
  // Control characters are left to KeyDown.
  if (!IsOpen() || Key < u' ') return;
  if (KeyTarget != nullptr)
    KeyTarget->Perform(WM_CHAR, Key, 0);
  else
    SelectByLetter(Key);
  Key = 0;
}

int TPopupListBox::NextWithLetter(const TStrings& items, int from, Char c) {
  // Only ASCII a–z are folded to upper case.
  auto upper = [](Char x) { return x >= u'a' && x <= u'z' ? static_cast<Char>(x - 32) : x; };
  const int n = items.Count();
  for (int step = 1; step <= n; ++step) {
    // With 5 items and from = 3, the order is 4, 0, 1, 2, 3: `from` itself comes last, so pressing
    // a letter again cycles. From -1 the search starts at 0. With no items the loop does not run
    // and the answer is -1.
    const int i = (std::max(from, -1) + step) % n;
    const String s = items.Strings(i);
    if (!s.empty() && upper(s[0]) == upper(c)) return i;
  }
  return -1;
}

void TPopupListBox::SelectByLetter(Char c) {
  if (const int i = NextWithLetter(*FItems, FItemIndex, c); i >= 0) SetItemIndex(i);
}

void TPopupListBox::Closed(bool Accepted) {
  if (OnCloseUp) OnCloseUp(Accepted, FItemIndex);
}

}  // namespace qelta
