// The message box's own form: the text, a row of buttons, and the focus among them.
//
// Layout (client pixels): the text 16 from the left and 18 from the top; the buttons (80 x 25, 8 apart,
// as in the other dialog forms) 18 under it, centred; 12 below them. The box is as wide as the wider of
// the text and the buttons with their margins, at least 220 and at most the screen. The buttons are
// speed buttons (they take no focus of their own): the form keeps which one has the focus and takes
// Tab, the arrows, Enter and Space.
// A text too tall for the screen (the box leaves 32 pixels of it free above and below, for a window
// manager's title bar and panel) shows as many whole lines as fit, with a scroll bar 8 to its right; the
// wheel, Up, Down, PgUp and PgDn scroll it (Left and Right still move the focus). Where the desktop shows
// no titles the caption, in bold, comes first, 10 above the text.
#include "MessageBoxForm.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "DialogForm.h"
#include "Encoding.h"
#include "Screen.h"
#include "ScrollBars.h"
#include "WidgetPaint.h"
#include "WindowBackend.h"

namespace qelta::platform_detail {

// [SECTION] the buttons of a set

std::vector<TBoxButton> BoxButtonsOf(TMsgDlgButtons offered) {
  struct Entry {
    TMsgDlgBtn Button;
    TBoxButton Box;
  };
  static constexpr Entry entries[] = {
      {mbYes, {mrYes, "Yes", u"YesButton"}},
      {mbNo, {mrNo, "No", u"NoButton"}},
      {mbOK, {mrOk, "OK", u"OKButton"}},
      {mbCancel, {mrCancel, "Cancel", u"CancelButton"}},
      {mbAbort, {mrAbort, "Abort", u"AbortButton"}},
      {mbRetry, {mrRetry, "Retry", u"RetryButton"}},
      {mbIgnore, {mrIgnore, "Ignore", u"IgnoreButton"}},
      {mbAll, {mrAll, "All", u"AllButton"}},
      {mbNoToAll, {mrNoToAll, "No to All", u"NoToAllButton"}},
      {mbYesToAll, {mrYesToAll, "Yes to All", u"YesToAllButton"}},
  };
  std::vector<TBoxButton> out;
  for (const Entry& e : entries)
    if (offered.Contains(e.Button)) out.push_back(e.Box);
  if (out.empty()) out.push_back(TBoxButton{});
  return out;
}

TModalResult CancelAnswerOf(TMsgDlgButtons offered) {
  static constexpr std::pair<TMsgDlgBtn, TModalResult> negative[] = {
      {mbCancel, mrCancel}, {mbNo, mrNo}, {mbNoToAll, mrNoToAll}, {mbAbort, mrAbort}};
  for (const auto& [button, answer] : negative)
    if (offered.Contains(button)) return answer;
  const std::vector<TBoxButton> buttons = BoxButtonsOf(offered);
  return buttons.size() == 1 ? buttons.front().Answer : mrCancel;  // one button: nothing to choose
}

// [SECTION] the form

namespace {

constexpr int kTextLeft = 16, kTextTop = 18, kGap = 18, kBottom = 12, kMinWidth = 220;
constexpr int kButtonWidth = 80, kButtonHeight = 25, kButtonSpacing = 8;
constexpr int kCaptionGap = 10, kBarGap = 8, kScreenMargin = 32, kWheelLines = 3;

/// A speed button that shows the focus the box gives it: framed, with a dotted rectangle inside.
class TBoxButtonControl final : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
  void SetMarked(bool value) {
    if (value == FMarked) return;
    FMarked = value;
    Invalidate();
  }

 protected:
  void Paint() override {
    TSpeedButton::Paint();
    if (!FMarked) return;
    TCanvas* c = Canvas();
    c->Pen()->SetColor(clWindowFrame);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, Width(), Height());
    c->Brush()->SetStyle(bsSolid);
    FocusRect(c, Rect(4, 4, Width() - 4, Height() - 4));
  }

 private:
  bool FMarked = false;
};

/// The box's text: a label sized to it, or, once clipped, a window onto some of its lines, from line
/// First on.
class TBoxText final : public TLabel {
 public:
  using TLabel::TLabel;
  int Lines() const { return static_cast<int>(std::count(Caption().begin(), Caption().end(), u'\n')) + 1; }
  /// Pixels of one line.
  int LineHeight() const { return std::max(1, std::max(FFull, Height()) / Lines()); }
  /// Shows `lines` lines in a width of `width` pixels.
  void Clip(int width, int lines) {
    FFull = Height();
    SetAutoSize(false);
    SetBounds(Left(), Top(), width, lines * LineHeight());
  }
  int First() const { return FFirst; }
  void SetFirst(int value) {
    if (value == FFirst) return;
    FFirst = value;
    Invalidate();
  }

 protected:
  void DoDrawText(TRect& r, unsigned flags) override {
    if ((flags & DT_CALCRECT) != 0 || FFull == 0) return TLabel::DoDrawText(r, flags);
    const int top = r.Top - FFirst * LineHeight();
    TRect all = Rect(r.Left, top, r.Right, top + FFull);
    TLabel::DoDrawText(all, flags);
  }

 private:
  int FFull = 0;   // the whole text's height once clipped, else 0
  int FFirst = 0;  // the first line shown
};

class TMessageBoxForm final : public TDialogForm {
 public:
  TMessageBoxForm(const String& text, const String& caption, TMsgDlgButtons offered, int defaultAnswer);
  ~TMessageBoxForm() override;
  void WndProc(TMessage& Message) override;
  /// True when the text scrolls: it is taller than the screen leaves room for.
  bool Scrolls() const { return FBar != nullptr; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DefaultAction() override { SetModalResult(FAnswers[static_cast<std::size_t>(FFocus)]); }

 private:
  static int WidestBox() { return std::max(qelta::Screen()->Width(), kMinWidth); }
  TRect PlaceCaption(const String& caption);
  int FitText(int width);
  void PlaceButtons(const std::vector<TBoxButton>& buttons, int top, int x);
  void Focus(int index);
  void Scroll(TScrollStep step, int position);
  /// Scrolls the text for Up, Down, PgUp and PgDn while it scrolls; false for other keys.
  bool ScrollKey(Word key);

  TBoxText* FText = nullptr;
  std::unique_ptr<TScrollBarControl> FBar;  // only while the text scrolls
  std::vector<TBoxButtonControl*> FButtons;
  std::vector<TModalResult> FAnswers;
  int FFocus = 0;
};

TMessageBoxForm::TMessageBoxForm(const String& text, const String& caption, TMsgDlgButtons offered, int defaultAnswer)
    : TDialogForm(caption, kMinWidth, 0) {
  const TRect title = PlaceCaption(caption);
  FText = new TBoxText(this);
  FText->SetName(u"TextLabel");
  FText->SetParent(this);
  FText->SetTransparent(true);
  FText->SetBounds(kTextLeft, title.Bottom > 0 ? title.Bottom + kCaptionGap : kTextTop, 0, 0);
  FText->SetCaption(text);
  const std::vector<TBoxButton> buttons = BoxButtonsOf(offered);
  const int count = static_cast<int>(buttons.size());
  const int row = count * kButtonWidth + (count - 1) * kButtonSpacing;
  const int wanted = std::max({kMinWidth, FText->Width() + 2 * kTextLeft, row + 2 * kBottom, title.Right + kTextLeft});
  const int width = FitText(std::min(wanted, WidestBox()));
  SetClientWidth(width);
  const int top = FText->Top() + FText->Height() + kGap;
  PlaceButtons(buttons, top, (width - row) / 2);
  SetClientHeight(top + kButtonHeight + kBottom);
  const auto chosen = std::find(FAnswers.begin(), FAnswers.end(), defaultAnswer);
  Focus(chosen != FAnswers.end() ? static_cast<int>(chosen - FAnswers.begin()) : 0);
}

TMessageBoxForm::~TMessageBoxForm() = default;

/// The caption as the first line where the desktop shows no title; answers where it lies (empty for none).
TRect TMessageBoxForm::PlaceCaption(const String& caption) {
  if (caption.empty() || WindowBackend().ShowsTitles()) return TRect{};
  TLabel* label = AddLabel(u"CaptionLabel", caption, kTextLeft, kTextTop);
  label->Font()->SetStyle({fsBold});
  label->AdjustBounds();
  return label->BoundsRect();
}

/// Clips the text to the whole lines the screen leaves room for, with a scroll bar; answers the box's
/// width (`width`, or wider by the bar).
int TMessageBoxForm::FitText(int width) {
  const int room = qelta::Screen()->Height() - 2 * kScreenMargin - (Height() - ClientHeight()) - FText->Top() - kGap -
                   kButtonHeight - kBottom;
  const int line = FText->LineHeight();
  if (FText->Height() <= room || room < line) return width;
  const int barLeft =
      std::min(FText->Left() + FText->Width(), WidestBox() - kTextLeft - kScrollBarSize - kBarGap) + kBarGap;
  const int shown = room / line;
  FText->Clip(barLeft - kBarGap - FText->Left(), shown);
  FBar = std::make_unique<TScrollBarControl>(true);
  FBar->SetName(u"TextScrollBar");
  FBar->SetParent(this);
  FBar->SetBounds(barLeft, FText->Top(), kScrollBarSize, FText->Height());
  FBar->SetInfo({FText->Lines() - shown, shown, 0});
  FBar->OnScroll = [this](TScrollStep step, int position) { Scroll(step, position); };
  return std::min(std::max(width, barLeft + kScrollBarSize + kTextLeft), WidestBox());
}

/// The buttons in a row at `top`, the first at `x`.
void TMessageBoxForm::PlaceButtons(const std::vector<TBoxButton>& buttons, int top, int x) {
  for (const TBoxButton& b : buttons) {
    auto* button = new TBoxButtonControl(this);
    const TModalResult answer = b.Answer;
    PlaceButton(button, b.Name, Utf8ToString(b.Caption), Bounds(x, top, kButtonWidth, kButtonHeight),
                [this, answer] { SetModalResult(answer); });
    FButtons.push_back(button);
    FAnswers.push_back(answer);
    x += kButtonWidth + kButtonSpacing;
  }
}

void TMessageBoxForm::Focus(int index) {
  const int count = static_cast<int>(FButtons.size());
  FFocus = (index % count + count) % count;
  for (int i = 0; i < count; ++i) FButtons[static_cast<std::size_t>(i)]->SetMarked(i == FFocus);
}

// Positions are lines; a page is the lines shown less one, which stays in view.
void TMessageBoxForm::Scroll(TScrollStep step, int position) {
  const int shown = FText->Height() / FText->LineHeight(), last = FText->Lines() - shown;
  const int first = ScrollTarget(step, position, FText->First(), 0, last, 1, std::max(shown - 1, 1));
  FText->SetFirst(first);
  FBar->SetInfo({last, shown, first});
}

// Tab is a dialog key: the form would move the focus among windowed controls, and there are none.
void TMessageBoxForm::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_TAB) {
    Focus(FFocus + (GetShiftState().Contains(ssShift) ? -1 : 1));
    Message.Result = 1;
    return;
  }
  TDialogForm::WndProc(Message);
}

bool TMessageBoxForm::ScrollKey(Word key) {
  static constexpr std::pair<Word, TScrollStep> keys[] = {{VK_UP, TScrollStep::LineBack},
                                                          {VK_DOWN, TScrollStep::LineForward},
                                                          {VK_PRIOR, TScrollStep::PageBack},
                                                          {VK_NEXT, TScrollStep::PageForward}};
  for (const auto& [k, step] : keys)
    if (k == key && Scrolls()) {
      Scroll(step, 0);
      return true;
    }
  return false;
}

void TMessageBoxForm::KeyDown(Word& Key, TShiftState Shift) {
  if (Shift.Empty() && ScrollKey(Key)) {
    Key = 0;
  } else if (Shift.Empty() && Key >= VK_LEFT && Key <= VK_DOWN) {
    Focus(FFocus + (Key == VK_RIGHT || Key == VK_DOWN ? 1 : -1));
    Key = 0;
  } else if (Shift.Empty() && Key == VK_SPACE) {
    Key = 0;
    DefaultAction();
  }
  if (Key != 0) TDialogForm::KeyDown(Key, Shift);
}

bool TMessageBoxForm::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!Scrolls()) return TDialogForm::DoMouseWheel(Shift, WheelDelta, MousePos);
  Scroll(TScrollStep::Position, FText->First() - WheelDelta * kWheelLines / WHEEL_DELTA);
  return true;
}

}  // namespace

TModalResult RunMessageBoxForm(const String& text, const String& caption, TMsgDlgButtons offered, int defaultAnswer) {
  TMessageBoxForm form(text, caption, offered, defaultAnswer);
  const TModalResult answer = form.Run();
  const std::vector<TBoxButton> buttons = BoxButtonsOf(offered);
  const bool pressed = std::any_of(buttons.begin(), buttons.end(), [answer](const TBoxButton& b) { return b.Answer == answer; });
  return pressed ? answer : CancelAnswerOf(offered);
}

}  // namespace qelta::platform_detail
