// Popup menus: items, the menu windows (one per open level) and the menu's loop.
//
// A menu window keeps the command numbers of its entries rather than pointers: a handler that runs
// while the menu is open (a timer) may free items, and a number whose item is gone reads nullptr.

#include "Menus.h"

#include <algorithm>
#include <map>

#include "AppState.h"
#include "Dialogs.h"
#include "Popups.h"
#include "WidgetPaint.h"

namespace qelta {

namespace {

// Never destroyed (like every static a component touches when it goes): items owned by forms that
// Application releases at exit unregister here after the other statics are gone.
std::map<uint32_t, TMenuItem*>& Commands() {
  // The map is made with new and never deleted, so it outlives all other statics. Each item enters
  // it in its constructor and leaves it in its destructor, so a lookup finds only items that still
  // live.
  static auto* commands = new std::map<uint32_t, TMenuItem*>();
  return *commands;
}

// Command numbers are handed out in increasing order starting at 1, one per constructed item, and
// the constructor never gives out 0.
uint32_t gNextCommand = 1;

// Only direct children are checked. A visible child makes the item show a submenu arrow and open a
// child window instead of being chosen.
bool HasVisibleItems(const TMenuItem* item) {
  for (int i = 0; i < item->Count(); ++i)
    if (item->Items(i)->Visible()) return true;
  return false;
}

[[noreturn]] void ListIndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

constexpr int kBorder = 2;   // raised frame around the menu
constexpr int kGutter = 22;  // column of check marks and bitmaps
constexpr int kArrow = 20;   // column of the submenu arrow
constexpr int kSeparatorHeight = 9;

}  // namespace

// [SECTION] TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(gNextCommand++) { Commands()[FCommand] = this; }

// The command leaves the registry first, so a WM_COMMAND already posted for this item finds
// nothing. The item then leaves its parent's list, and Clear frees its children, each of which
// takes itself out of FItems.
TMenuItem::~TMenuItem() {
  Commands().erase(FCommand);
  if (FParent != nullptr) FParent->Remove(this);
  Clear();
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// The index is checked before the null and self tests, so a bad index raises even for a null item.
// The loop walks from this up through its parents; finding Item there means the insert would make
// a cycle.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  if (Item == nullptr || Item == this) return;
  for (const TMenuItem* p = this; p != nullptr; p = p->FParent)
    if (p == Item) throw EInvalidOperation("A menu item cannot hold itself or a menu above it");
  if (Item->FParent != nullptr) {
    // Removing an item that sits earlier in this same list shifts later positions down by one. For
    // example, with [A,B,C], Insert(3, A) lowers Index to 2, removal leaves [B,C], and the insert
    // gives [B,C,A].
    if (Item->FParent == this && IndexOf(Item) < Index) --Index;
    Item->FParent->Remove(Item);
  }
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();  // each leaves the list in its destructor
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Only direct children are searched, the caption must match exactly, and the first match wins.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  for (TMenuItem* item : FItems)
    if (item->Caption() == ACaption) return item;
  return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent != nullptr ? FParent->IndexOf(this) : -1; }

TBitmap* TMenuItem::Bitmap() {
  // The bitmap is created on first use, so Bitmap() never returns nullptr; HasBitmap tests FBitmap
  // without creating it.
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TMenuItem* TMenuItem::FromCommand(uint32_t Command) {
  auto it = Commands().find(Command);
  // A number whose item has been destroyed, or that was never handed out, gives nullptr.
  return it == Commands().end() ? nullptr : it->second;
}

// [SECTION] the menu window

namespace platform_detail {

/// One open level of a menu: the visible items of a TMenuItem as rows.
class TMenuWindow : public TPopupWindow {
 public:
  TMenuWindow(TMenuItem* items, HWND poster, TMenuWindow* parentWindow)
      : TPopupWindow(nullptr), FPoster(poster), FParentWindow(parentWindow) {
    // The menu follows the pointer across its windows: a release in a submenu belongs there, also while
    // another button is still held (a menu opened from a press).
    SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse});
    SetColor(clMenu);
    for (int i = 0; i < items->Count(); ++i)
      if (items->Items(i)->Visible()) FEntries.push_back(items->Items(i)->Command());
    Layout();
  }

  bool EntryRect(const String& Caption, TRect& Rect) override {
    for (int i = 0; i < static_cast<int>(FEntries.size()); ++i) {
      const TMenuItem* item = Entry(i);
      // A row matches on the item's caption or its component name, and Rect is set in the window's
      // client coordinates. Entries whose items were freed are skipped.
      if (item != nullptr && (item->Caption() == Caption || item->Name() == Caption)) {
        Rect = RowRect(i);
        return true;
      }
    }
    return false;
  }

  void ChildClosed() {
    // The child is not freed here: its own handler may be running.
    FChildOpen = false;
  }

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Closing a level first closes its child, so the whole chain below it goes down. It then tells
  // the parent, which clears FChildOpen so the parent will not close that child a second time.
  void Closed(bool Accepted) override {
    if (FChild) FChild->CloseUp(false);
    if (FParentWindow != nullptr) FParentWindow->ChildClosed();
    TPopupWindow::Closed(Accepted);
  }

 private:
  TMenuItem* Entry(int i) const {
    // Each call resolves the number through the registry, so a freed item or an out-of-range
    // index, such as an FHighlight of -1, gives nullptr.
    return i >= 0 && i < static_cast<int>(FEntries.size())
               ? TMenuItem::FromCommand(FEntries[static_cast<std::size_t>(i)])
               : nullptr;
  }
  int RowHeight(int i) const {
    const TMenuItem* item = Entry(i);
    // A freed entry keeps the full row height, so the rows below it do not move.
    return item != nullptr && item->IsLine() ? kSeparatorHeight : FItemHeight;
  }
  TRect RowRect(int i) const {
    int y = kBorder;
    // Rows are stacked below the top border. For example, with FItemHeight 20 and row 1 a
    // separator, row 2 starts at 2+20+9=31.
    for (int k = 0; k < i; ++k) y += RowHeight(k);
    return Rect(kBorder, y, Width() - kBorder, y + RowHeight(i));
  }
  int RowAt(int y) const {
    for (int i = 0; i < static_cast<int>(FEntries.size()); ++i) {
      const TRect r = RowRect(i);
      if (y >= r.Top && y < r.Bottom) return i;
    }
    // -1 is returned for a y inside the border or below the last row.
    return -1;
  }
  bool Selectable(int i) const {
    const TMenuItem* item = Entry(i);
    return item != nullptr && !item->IsLine();
  }
  bool OpensSubmenu(int i) const {
    const TMenuItem* item = Entry(i);
    // A disabled item with visible children still gets the highlight and the arrow, but never
    // opens a child window.
    return item != nullptr && item->Enabled() && HasVisibleItems(item);
  }
  void Layout();
  void Highlight(int i);
  void OpenChild(int i, bool selectFirst);
  void CloseChild() {
    if (FChild && FChildOpen) FChild->CloseUp(false);
  }
  void Choose(int i);
  void Step(int direction);

  std::vector<uint32_t> FEntries;
  HWND FPoster = 0;
  TMenuWindow* FParentWindow = nullptr;
  // The child window object outlives its closing, since ChildClosed only clears FChildOpen. It is
  // replaced on the next OpenChild.
  std::unique_ptr<TMenuWindow> FChild;
  bool FChildOpen = false;
  int FChildRow = -1;
  int FHighlight = -1;
  int FItemHeight = 20;
};

void TMenuWindow::Layout() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // The row height is the text height of "Wg" plus 6, and never less than 20.
  FItemHeight = std::max(c->TextHeight(u"Wg") + 6, 20);
  int textWidth = 0, height = 2 * kBorder;
  for (int i = 0; i < static_cast<int>(FEntries.size()); ++i) {
    if (const TMenuItem* item = Entry(i); item != nullptr && !item->IsLine())
      textWidth = std::max(textWidth, c->TextWidth(item->Caption()));
    height += RowHeight(i);
  }
  // The width is the two borders, the gutter, a gap of 4, the widest non-separator caption and the
  // arrow column. For example, a widest caption of 60 gives 4+22+4+60+20=110. The left and top
  // edges keep their values.
  SetBounds(Left(), Top(), 2 * kBorder + kGutter + 4 + textWidth + kArrow, height);
}

void TMenuWindow::Paint() {
  TCanvas* c = Canvas();
  TRect frame = ClientRect();
  Frame3D(c, frame, cl3DLight, cl3DDkShadow, 1);
  Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
  for (int i = 0; i < static_cast<int>(FEntries.size()); ++i) {
    TMenuItem* item = Entry(i);
    if (item == nullptr) continue;
    const TRect r = RowRect(i);
    c->Font()->Assign(Font());
    if (item->IsLine()) {
      const int mid = (r.Top + r.Bottom) / 2;
      c->Pen()->SetColor(clBtnShadow);
      c->MoveTo(r.Left + 2, mid - 1);
      c->LineTo(r.Right - 2, mid - 1);
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(r.Left + 2, mid);
      c->LineTo(r.Right - 2, mid);
      continue;
    }
    const bool lit = i == FHighlight;
    c->Brush()->SetColor(lit ? clHighlight : clMenu);
    c->FillRect(r);
    // A highlighted disabled item is drawn in gray ink. A disabled item that is not highlighted
    // never reaches TextOut, so clMenuText only applies to enabled ones.
    const TColor ink = lit ? (item->Enabled() ? clHighlightText : clGrayText) : clMenuText;
    const TRect gutter = Rect(r.Left, r.Top, r.Left + kGutter, r.Bottom);
    if (item->HasBitmap()) {
      TBitmap* b = item->Bitmap();
      // The bitmap is centred in the gutter both ways. When the item is checked, a sunken box 2 px
      // outside the bitmap takes the place of a check mark.
      const TRect dest = Bounds(gutter.Left + (kGutter - b->Width()) / 2, r.Top + (r.Height() - b->Height()) / 2,
                                b->Width(), b->Height());
      if (item->Checked()) {
        TRect box = Rect(dest.Left - 2, dest.Top - 2, dest.Right + 2, dest.Bottom + 2);
        Frame3D(c, box, clBtnShadow, clBtnHighlight, 1);
      }
      DrawTransparent(c, Point(dest.Left, dest.Top), b, Rect(0, 0, b->Width(), b->Height()));
    } else if (item->Checked()) {
      CheckMark(c, gutter, item->Enabled() || lit ? ink : clBtnShadow);
    }
    const int ty = r.Top + (r.Height() - c->TextHeight(item->Caption())) / 2;
    if (item->Enabled() || lit) {
      c->Brush()->SetStyle(bsClear);
      c->Font()->SetColor(ink);
      c->TextOut(r.Left + kGutter + 4, ty, item->Caption());
    } else {
      EngravedText(c, r.Left + kGutter + 4, ty, item->Caption());
    }
    // The arrow appears for any item with visible children, in shadow colour when it is disabled.
    if (HasVisibleItems(item))
      DropArrow(c, Rect(r.Right - kArrow, r.Top, r.Right, r.Bottom), item->Enabled() ? ink : clBtnShadow, true);
  }
}

void TMenuWindow::Highlight(int i) {
  // A repaint happens only when the highlighted row changes, so motion within one row costs
  // nothing.
  if (i == FHighlight) return;
  FHighlight = i;
  Invalidate();
}

void TMenuWindow::OpenChild(int i, bool selectFirst) {
  // Staying on a row whose child is already open does nothing. Otherwise the old child is closed
  // and its window object is replaced.
  if (FChild && FChildOpen && FChildRow == i) return;
  CloseChild();
  FChild = std::make_unique<TMenuWindow>(Entry(i), FPoster, this);
  FChild->Font()->Assign(Font());
  FChildRow = i;
  FChildOpen = true;
  const TRect row = RowRect(i);
  // The child's top row lines up with this row, and its left edge overlaps our right border by one
  // pixel. When the child would cross the screen's right edge, it opens on the left side of this
  // window instead.
  const TPoint at = ClientToScreen(Point(Width() - kBorder - 1, row.Top - kBorder));
  const int x = at.X + FChild->Width() <= Screen()->Width() ? at.X : Left() - FChild->Width() + kBorder + 1;
  // Stepping before Open lights the first selectable row of a submenu opened from the keyboard. A
  // submenu opened by the mouse starts with no highlight.
  if (selectFirst) FChild->Step(1);
  FChild->Open(x, at.Y);
}

void TMenuWindow::Choose(int i) {
  TMenuItem* item = Entry(i);
  // Separators, disabled entries and freed entries are ignored. An item with visible children
  // opens its submenu instead of being chosen.
  if (item == nullptr || item->IsLine() || !item->Enabled()) return;
  if (HasVisibleItems(item)) {
    OpenChild(i, true);
    return;
  }
  // Only the number is posted. WndProc looks the item up again later, so an item freed meanwhile
  // is not clicked.
  const uint32_t command = item->Command();
  TPopupWindow::CloseAll();
  PostMessage(FPoster, WM_COMMAND, command, 0);  // runs after the menu's loop returned
}

void TMenuWindow::Step(int direction) {
  const int n = static_cast<int>(FEntries.size());
  if (n == 0) return;
  // Starting from -1 or n makes the first step land on row 0 or row n-1.
  int i = FHighlight < 0 ? (direction > 0 ? -1 : n) : FHighlight;
  for (int k = 0; k < n; ++k) {
    // The double modulo keeps the index in range when moving up. For example, with n=4, highlight
    // 0 and direction -1, the result is ((0-1)%4+4)%4=3. At most n rows are tried, so a list with
    // only separators or freed entries leaves the highlight unchanged.
    i = ((i + direction) % n + n) % n;
    if (Selectable(i)) {
      Highlight(i);
      return;
    }
  }
}

void TMenuWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TPopupWindow::MouseMove(Shift, X, Y);
  const int i = RowAt(Y);
  // When the pointer is over a border or a separator, both the highlight and any open child stay
  // as they are.
  if (i < 0 || !Selectable(i)) return;
  Highlight(i);
  if (OpensSubmenu(i))
    OpenChild(i, false);
  else
    CloseChild();
}

void TMenuWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPopupWindow::MouseUp(Button, Shift, X, Y);
  // Releasing the left or the right button chooses a row, while the middle button is ignored. The
  // X test rejects a release beside the window.
  if (Button == mbMiddle) return;
  const int i = RowAt(Y);
  if (i >= 0 && X >= 0 && X < Width()) Choose(i);
}

void TMenuWindow::KeyDown(Word& Key, TShiftState Shift) {
  TPopupWindow::KeyDown(Key, Shift);
  switch (Key) {
    case VK_UP:
      Step(-1);
      break;
    case VK_DOWN:
      Step(1);
      break;
    case VK_RIGHT:
      if (OpensSubmenu(FHighlight)) OpenChild(FHighlight, true);
      break;
    case VK_LEFT:
      // Left closes only a submenu; the top level ignores it.
      if (FParentWindow != nullptr) CloseUp(false);
      break;
    case VK_RETURN:
    case VK_SPACE:
      Choose(FHighlight);
      break;
    case VK_ESCAPE:
      CloseUp(false);
      break;  // a submenu goes back to its parent; the top ends the menu
    default:
      // Keys that are not handled return with Key untouched, while handled keys are consumed
      // below.
      return;
  }
  Key = 0;
}

}  // namespace platform_detail

// [SECTION] TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // The hidden window receives the WM_COMMAND that Choose posts. It captures this, so it is
  // deallocated first in the destructor.
  FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
}

TPopupMenu::~TPopupMenu() {
  DeallocateHWnd(FWindowHandle);
  // Passing nullptr drops the free-notification link to the last popup component.
  SetPopupComponent(nullptr);
}

void TPopupMenu::SetPopupComponent(TComponent* value) {
  if (value == FPopupComponent) return;
  if (FPopupComponent != nullptr) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = value;
  // Registering for the free notification lets Notification clear FPopupComponent when that
  // component is destroyed.
  if (value != nullptr) value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  // The point is stored and OnPopup fires even when the menu then does not open, either because it
  // has no visible item or because it is already showing.
  FPopupPoint = Point(X, Y);
  if (OnPopup) OnPopup(this);
  if (!HasVisibleItems(FItems.get()) || FShowing) return;
  auto window = std::make_unique<platform_detail::TMenuWindow>(FItems.get(), FWindowHandle, nullptr);
  // For example, with a window width of 110 and X=500, paRight puts the left edge at 390 and
  // paCenter puts it at 445.
  const int x = FAlignment == paRight ? X - window->Width() : FAlignment == paCenter ? X - window->Width() / 2 : X;
  SetCaptureControl(nullptr);  // the menu takes the mouse, also from a control whose press opened it
  FShowing = true;
  struct Done {
    bool& showing;
    // FShowing is reset on every way out, including the throw below.
    ~Done() { showing = false; }
  } done{FShowing};
  auto& caught = platform_detail::AppState().Unscripted;
  // Counting the entries before opening lets this call take only the errors added while its own
  // windows were open.
  const std::size_t before = caught.size();
  window->Open(x, Y);
  while (window->IsOpen())
    if (Application->Terminated() || !Application->ModalStep()) window->CloseUp(false);
  if (caught.size() > before) {  // a script of the menu's windows went wrong: this call opened them
    const String first = caught[before];
    // Only the first new error is raised; the other errors added during this call are dropped.
    caught.resize(before);
    throw EUnscripted(first);
  }
}

void TPopupMenu::WndProc(TMessage& Message) {
  if (Message.Msg != WM_COMMAND) {
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // WParam carries the command number, and a number whose item was freed clicks nothing.
  if (TMenuItem* item = TMenuItem::FromCommand(static_cast<uint32_t>(Message.WParam))) item->Click();
}

}  // namespace qelta
