// Qelta_NumIO: the numeric input control TNumIO2 - value and text, caret timer, settings.
//
// The value is written with the separator the validators accept for DecPlaceSep ('.' or ','; a
// third system separator counts as ','), so that a written value can always be edited further: a
// separator the online check refuses would make every later keystroke fail. NaN and infinities are
// written as 0 for the same reason. Integer formats take the value through the platform's Round,
// which clamps to 64 bits; hexadecimal, octal and binary keep 32 bits and read them back signed.
// Keys are in Qelta_NumIO2_keys.cpp, drawing and mouse in Qelta_NumIO2_paint.cpp.

#include <algorithm>
#include <cmath>

#include "Forms.h"
#include "Math.h"
#include "Qelta_NumIO_internal.h"
#include "Qelta_ctltimer.h"
#include "Qelta_stringl.h"
#include "StrUtils.h"
#include "SysUtils.h"

namespace qelta {

namespace {

constexpr Cardinal CaretInterval = 500;
constexpr int MinHeight = 18;

// ScanFPNum over the whole buffer with the exponent and both separators; trailing text ignored.
double ScanFloat(const String& s) {
  int pos = 1;
  return ScanFPNum(s, true, 3, pos);
}

// A decimal integer text as a 32-bit value, saturated by its sign; 0 when it is not one.
double DecimalIntValue(const String& s) {
  // Empty or non-integer text reads as 0, so a half-typed "-" gives 0 instead of failing.
  if (s.empty() || !IsValidDecInt(s)) return 0;
  int32_t v = 0;
  // A validated text that TryStrToInt still refuses is taken as beyond 32 bits and saturated by
  // its first character: "-9999999999" gives INT32_MIN, any other such text gives INT32_MAX.
  if (TryStrToInt(s, v)) return v;
  return s[0] == u'-' ? INT32_MIN : INT32_MAX;
}

// Digits are read into an int32_t, so every value returned here lies in the signed 32-bit range.
double RadixValue(const String& digits, TInFormat format) {
  int32_t v = 0;
  ctl_detail::ReadRadixDigits(digits, 1, format, v);
  return v;
}

}  // namespace

TNumIO2::TNumIO2(TComponent* AOwner)
    : TCustomControl(AOwner), FCaretTimer(std::make_unique<ctl_detail::TControlTimer>(this, [this] { CaretTimerEvent(); })) {
  // The default size goes through the overridden SetBounds, so MinHeight already applies here.
  SetBounds(Left(), Top(), 160, 28);
  // The caret starts blinking at once; if no timer is available, UpdateTimer throws and
  // construction fails.
  UpdateTimer();
}

TNumIO2::~TNumIO2() = default;

// [SECTION] value and text

Char TNumIO2::SeparatorChar(TDecPSep sep) { return ctl_detail::SeparatorOfMode(ctl_detail::ValidatorSepMode(sep)); }

String TNumIO2::ValueText(double x) const {
  if (!std::isfinite(x)) x = 0;
  const Char sep = SeparatorChar(FDecPSep);
  switch (FInputFormat) {
    case itExp: return ReplaceCharInString(ctl_detail::ExpText(x, FSigDig + 6), u'.', sep);
    case itFloat:
    case itFixPoint: return ReplaceCharInString(strff(x, 1, FDecP), u'.', sep);
    case itInt:
    case itDynamic: return IntToStr(Round(x));
    // The digit counts 8, 11 and 32 are the hex, octal and binary digits of a full 32-bit value:
    // 32/4, 32/3 rounded up, and 32.
    case itHex: return ctl_detail::RadixText(ctl_detail::RoundTo32(x), itHex, 8);
    case itOct: return ctl_detail::RadixText(ctl_detail::RoundTo32(x), itOct, 11);
    default: return ctl_detail::RadixText(ctl_detail::RoundTo32(x), itBin, 32);
  }
}

void TNumIO2::WriteValue(double x) {
  // WriteValue neither paints nor calls Changed; each caller decides that.
  FInBuffer = ValueText(x);
  // The new text may be shorter: a caret at 7 in "123.456" goes to 1 when "5" is written.
  FCaretPos = std::min(FCaretPos, Length(FInBuffer));
  KeepSelectionInText();
}

// The value is read back from the current text and rewritten, so a change of FDecP or FSigDig
// reshapes the text; precision the old text lacked cannot come back.
void TNumIO2::RewriteValue() { WriteValue(GetNioValue()); }

void TNumIO2::SetNioValue(double x) {
  // Setting the value from code does not call Changed, so OnChange does not fire.
  WriteValue(x);
  Paint();
}

double TNumIO2::GetNioValue() const {
  switch (FInputFormat) {
    // An itInt text beyond 32 bits, which ValueText can write through the 64-bit Round, reads back
    // saturated.
    case itInt: return DecimalIntValue(FInBuffer);
    case itHex:
    case itOct:
    case itBin: return RadixValue(FInBuffer, FInputFormat);
    case itDynamic: {
      if (FInBuffer.empty()) return 0;
      // The first character picks the base; a radix prefix is skipped, while any other first
      // character stays part of the float scanned.
      const TInFormat f = ctl_detail::DynamicFormat(FInBuffer[0]);
      return f == itExp ? ScanFloat(FInBuffer) : RadixValue(FInBuffer.substr(1), f);
    }
    default: return ScanFloat(FInBuffer);
  }
}

int TNumIO2::GetNioIntValue() const {
  const double v = GetNioValue();
  // The check runs on the unrounded value: 2147483647.2 throws even though it would round to
  // 2147483647, so the cast after Round always fits.
  if (v > 2147483647.0 || v < -2147483648.0) throw EQeltaNumIO2Error(ComponentMessage(u"integer overflow"));
  return static_cast<int>(Round(v));
}

bool TNumIO2::OutOfRange() const {
  // The value is parsed from the text on every call; the range setters keep FMinimum <= FMaximum.
  const double v = GetNioValue();
  return v < FMinimum || v > FMaximum;
}

bool TNumIO2::CheckValidity(const String& text) const {
  double v = 0;
  switch (FInputFormat) {
    case itExp:
      // itExp needs both the validator and a conversion under the validator's separator mode.
      return IsValidDouble(text, true, FDecPSep) &&
             ctl_detail::ConvertNumText(text, itExp, ctl_detail::ValidatorSepMode(FDecPSep), v);
    case itFloat: return IsValidFPNum(text, FDecPSep);
    case itFixPoint:
      return IsValidFPNum(text, FDecPSep) &&
             ctl_detail::SeparatorPos(text, ctl_detail::ValidatorSepMode(FDecPSep)) == Length(text) - FDecP;
    case itInt: return IsValidDecInt(text);
    case itHex: return IsValidHex(text);
    case itOct: return IsValidOct(text);
    case itBin: return IsValidBin(text);
    default: return DynamicValid(text);
  }
}

bool TNumIO2::DynamicValid(const String& text) const {
  if (text.empty()) return false;
  // The text after the prefix character; it is used only when the prefix selects a radix.
  const String rest = text.substr(1);
  switch (ctl_detail::DynamicFormat(text[0])) {
    case itHex: return IsValidHex(rest);
    case itBin: return IsValidBin(rest);
    case itOct: return IsValidOct(rest);
    // With no radix prefix, the whole text including its first character is checked as a float.
    default: return IsValidFPNum(text, FDecPSep);
  }
}

bool TNumIO2::PassesOnlineCheck(const String& text) const {
  // Empty text and a lone sign pass without CheckValidity, so the field can be cleared or a signed
  // number begun.
  if (text.empty() || text == u"-" || text == u"+") return true;
  // A prefix alone must pass too, or the prefixed forms could never be typed.
  if (FInputFormat == itDynamic && text.size() == 1 && ctl_detail::DynamicFormat(text[0]) != itExp) return true;
  return CheckValidity(text);
}

void TNumIO2::SetText(const String& value) {
  // A non-empty invalid text is dropped silently, with no exception and no repaint; empty text is
  // accepted.
  if (!value.empty() && !CheckValidity(value)) return;
  FInBuffer = value;
  // Caret and selection go to the start. No Changed call follows.
  FCaretPos = FSelBegin = FSelEnd = 0;
  Paint();
}

// [SECTION] caret and selection

void TNumIO2::SetSelBegin(int value) {
  const int n = std::clamp(value, 0, Length(FInBuffer));
  // Moving the begin also moves the caret and pushes the end up, keeping begin <= end: begin 5
  // with end 3 gives 5..5.
  FSelBegin = FCaretPos = n;
  FSelEnd = std::max(FSelEnd, n);
  Paint();
}

void TNumIO2::SetSelEnd(int value) {
  const int n = std::clamp(value, 0, Length(FInBuffer));
  FSelEnd = FCaretPos = n;
  // The begin is pulled down to keep begin <= end: end 2 with begin 4 gives 2..2.
  FSelBegin = std::min(FSelBegin, n);
  Paint();
}

void TNumIO2::UpdateTimer() {
  // Stop-then-start restarts the blink phase, and the caret shows solid right away.
  FCaretTimer->Stop();
  FCaretVisib = true;
  if (!FCaretTimer->Start(CaretInterval))
    throw EQeltaNumIO2Error(ComponentMessage(u"no timer available"));
  Paint();
}

void TNumIO2::CaretTimerEvent() {
  // Once the focus is lost, the timer stops itself; SetFocus or WM_SETFOCUS restarts it through
  // UpdateTimer.
  if (Focused()) {
    FCaretVisib = !FCaretVisib;
  } else {
    FCaretTimer->Stop();
    FCaretVisib = false;
  }
  Paint();
}

String TNumIO2::ComponentMessage(const String& text) const { return u"Component \"" + Name() + u"\": " + text; }

// [SECTION] component

void TNumIO2::Changed() {
  if (OnChange) OnChange(this);
}

void TNumIO2::CreateWnd() {
  TCustomControl::CreateWnd();
  // Cleared only after the base has created the window, so code reading FSuppressPaint sees false
  // once a handle exists.
  FSuppressPaint = false;
}

void TNumIO2::Click() {
  // Focus is taken before the base Click, so the caret timer runs before OnClick handlers.
  SetFocus();
  TCustomControl::Click();
}

void TNumIO2::SetFocus() {
  TCustomControl::SetFocus();
  // A read-only control takes focus but gets no blinking caret.
  if (!FReadOnly) UpdateTimer();
}

void TNumIO2::SetEnabled(bool value) {
  // FEnabled is mirrored before the base call, and Refresh repaints at once with the new state.
  FEnabled = value;
  TCustomControl::SetEnabled(value);
  Refresh();
}

void TNumIO2::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Heights below MinHeight are raised (10 becomes 18), and the button height shrinks to fit the
  // new height.
  const int h = std::max(AHeight, MinHeight);
  FButHeight = std::min(FButHeight, h);
  TCustomControl::SetBounds(ALeft, ATop, AWidth, h);
}

void TNumIO2::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Key notifications go to the control's own handlers and never reach the base WndProc.
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case WM_SETFOCUS:
      // The base handles the focus first; the caret timer restarts after it.
      TCustomControl::WndProc(Message);
      if (!FReadOnly) UpdateTimer();
      return;
    default: TCustomControl::WndProc(Message);
  }
}

void TNumIO2::Assign(TPersistent* Source) {
  auto* o = dynamic_cast<TNumIO2*>(Source);
  if (o == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  FLeftSpace = o->FLeftSpace, FTextBoxWidth = o->FTextBoxWidth, FDecP = o->FDecP, FSigDig = o->FSigDig;
  FLeftText = o->FLeftText, FRightText = o->FRightText, FFrameStyle = o->FFrameStyle;
  FAlignment = o->FAlignment, FLTAlignment = o->FLTAlignment, FRTAlignment = o->FRTAlignment;
  FColorBoxBG = o->FColorBoxBG, FColorBoxText = o->FColorBoxText, FColorOutBG = o->FColorOutBG;
  FColorOutText = o->FColorOutText, FColBlackLine = o->FColBlackLine, FColGrayLine = o->FColGrayLine;
  FColWhiteLine = o->FColWhiteLine, FColorScheme = o->FColorScheme, FInputFormat = o->FInputFormat;
  FInBuffer = o->FInBuffer, FCaretPos = o->FCaretPos, FCaretVisib = o->FCaretVisib;
  FColorWarnBG = o->FColorWarnBG, FColorWarnTxt = o->FColorWarnTxt, FSelBegin = o->FSelBegin;
  FSelEnd = o->FSelEnd, FDecPSep = o->FDecPSep, FHideSel = o->FHideSel, FMaximum = o->FMaximum;
  FMinimum = o->FMinimum, FOnlineCheck = o->FOnlineCheck, FBeep = o->FBeep, FReadOnly = o->FReadOnly;
  FAutoSize = o->FAutoSize;
  Paint();
}

void TNumIO2::AssignTo(TPersistent* Dest) {
  if (auto* o = dynamic_cast<TNumIO2*>(Dest)) {
    // Copying into another TNumIO2 goes through its Assign, so both directions share one path.
    o->Assign(this);
    return;
  }
  TCustomControl::AssignTo(Dest);
}

// [SECTION] settings of the number

void TNumIO2::SetInputFormat(TInFormat value) {
  if (value == FInputFormat) return;
  // The value is read in the old format before switching and written in the new one, so 255 typed
  // in itInt becomes its hex digits.
  const double v = GetNioValue();
  FInputFormat = value;
  WriteValue(v);
  Paint();
}

void TNumIO2::SetFixPointDecPlaces(int value) {
  // Values below 1 are ignored and larger ones capped at 15; a cap equal to the current count (20
  // when FDecP is 15) does nothing.
  if (value < 1 || std::min(value, 15) == FDecP) return;
  FDecP = std::min(value, 15);
  RewriteValue();
  Paint();
}

void TNumIO2::SetSignificantDigits(int value) {
  if (value < 1 || std::min(value, 15) == FSigDig) return;
  FSigDig = std::min(value, 15);
  RewriteValue();
  Paint();
}

void TNumIO2::SetDecPlaceSep(TDecPSep value) {
  if (value == FDecPSep) return;
  // Switching to dsBoth leaves the text as it is; otherwise the text is converted to the new
  // separator.
  if (value != dsBoth) {
    const Char to = SeparatorChar(value);
    if (FDecPSep == dsBoth) {
      // From dsBoth, either separator may be in the text, so both '.' and ',' become the new one.
      FInBuffer = ReplaceCharInString(ReplaceCharInString(FInBuffer, u'.', to), u',', to);
    } else if (const Char from = SeparatorChar(FDecPSep); from != to) {
      FInBuffer = ReplaceCharInString(FInBuffer, from, to);
    }
  }
  FDecPSep = value;
  Paint();
}

void TNumIO2::SetRangeLow(double value) {
  FMinimum = value;
  // The other bound is dragged along to keep FMinimum <= FMaximum: a low of 10 with a high of 5
  // makes the high 10.
  FMaximum = std::max(FMaximum, value);
  Paint();
}

void TNumIO2::SetRangeHigh(double value) {
  FMaximum = value;
  FMinimum = std::min(FMinimum, value);
  Paint();
}

void TNumIO2::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  if (FReadOnly) {
    // A read-only control keeps no blinking caret; leaving read-only restarts it.
    FCaretTimer->Stop();
    FCaretVisib = false;
  } else {
    UpdateTimer();
  }
  Paint();
}

// [SECTION] settings of the looks

template <class T>
void TNumIO2::StoreAndPaint(T& field, T value) {
  field = value;
  Paint();
}

void TNumIO2::StoreColor(TColor& field, TColor value, bool always) {
  // With always set, the colour is stored and repainted even when unchanged; the warning colours
  // use this.
  if (field == value && !always) return;
  field = value;
  Paint();
}

void TNumIO2::SetLeftSpace(int value) {
  // Negative values are ignored; larger ones are capped at the control's width.
  if (value >= 0) StoreAndPaint(FLeftSpace, std::min(value, Width()));
}
void TNumIO2::SetTextBoxWidth(int value) { StoreAndPaint(FTextBoxWidth, value); }
void TNumIO2::SetLeftText(const String& value) { StoreAndPaint(FLeftText, value); }
void TNumIO2::SetRightText(const String& value) { StoreAndPaint(FRightText, value); }
void TNumIO2::SetFrameStyle(TFrameStyle value) { StoreAndPaint(FFrameStyle, value); }
void TNumIO2::SetAlignment(TAlignment value) { StoreAndPaint(FAlignment, value); }
void TNumIO2::SetLeftTextAlignment(TAlignment value) { StoreAndPaint(FLTAlignment, value); }
void TNumIO2::SetRightTextAlignment(TAlignment value) { StoreAndPaint(FRTAlignment, value); }
void TNumIO2::SetHideSelection(bool value) { StoreAndPaint(FHideSel, value); }
void TNumIO2::SetAutoSize(bool value) { StoreAndPaint(FAutoSize, value); }
void TNumIO2::SetButWidth(int value) { StoreAndPaint(FButWidth, std::clamp(value, 8, 50)); }
void TNumIO2::SetButSpace(int value) { StoreAndPaint(FButSpace, std::clamp(value, 0, 50)); }
void TNumIO2::SetButIncrem(double value) { StoreAndPaint(FButIncrem, value); }
void TNumIO2::SetButVisible(bool value) { StoreAndPaint(FButVisible, value); }
void TNumIO2::SetBut3D(bool value) { StoreAndPaint(FBut3D, value); }
// Kept between MinHeight and the current height; SetBounds keeps Height at or above MinHeight, so
// the range is never empty.
void TNumIO2::SetButHeight(int value) { StoreAndPaint(FButHeight, std::max(MinHeight, std::min(value, Height()))); }
void TNumIO2::SetButColor(TColor value) { StoreColor(FButColor, value); }
void TNumIO2::SetGaugeVisible(bool value) { StoreAndPaint(FGaugeVisib, value); }
void TNumIO2::SetGaugeHeight(int value) {
  // Leaves MinHeight below the gauge: with height 28 and top margin 2, the gauge height is at most
  // 8 and at least 3.
  StoreAndPaint(FGaugeHeight, std::max(3, std::min(value, Height() - FGaugeTopMarg - MinHeight)));
}
void TNumIO2::SetGaugeWidth(int value) {
  // At least 10 wide, but never reaching past the width left after the gauge's left margin.
  StoreAndPaint(FGaugeWidth, std::min(std::max(value, 10), Width() - FGaugeLeftMarg));
}
void TNumIO2::SetGaugeLeftMargin(int value) {
  StoreAndPaint(FGaugeLeftMarg, std::max(0, std::min(value, Width() - FGaugeWidth)));
}
void TNumIO2::SetGaugeTopMargin(int value) {
  StoreAndPaint(FGaugeTopMarg, std::max(0, std::min(value, Height() - FGaugeHeight - MinHeight)));
}
void TNumIO2::SetGaugeColor(TColor value) { StoreColor(FGaugeColor, value); }
void TNumIO2::SetGaugeColorBg(TColor value) { StoreColor(FGaugeColorBg, value); }
void TNumIO2::SetGaugeColorFrame(TColor value) { StoreColor(FGaugeColorFrm, value); }
void TNumIO2::SetGaugeFrameStyle(TFrameStyle value) { StoreAndPaint(FGaugeFrameSt, value); }
void TNumIO2::SetColorBoxBG(TColor value) { StoreColor(FColorBoxBG, value); }
void TNumIO2::SetColorBoxText(TColor value) { StoreColor(FColorBoxText, value); }
void TNumIO2::SetColorOutBG(TColor value) { StoreColor(FColorOutBG, value); }
void TNumIO2::SetColorOutText(TColor value) { StoreColor(FColorOutText, value); }
void TNumIO2::SetColorWarnBG(TColor value) { StoreColor(FColorWarnBG, value, true); }
void TNumIO2::SetColorWarnText(TColor value) { StoreColor(FColorWarnTxt, value, true); }

void TNumIO2::SetColorScheme(TColorScheme value) {
  FColorScheme = value;
  // The black line is not touched; only the gray and white lines follow the scheme, either the
  // system colours or fixed ones.
  FColGrayLine = value == csSystem ? clBtnShadow : TColor(0x808080);
  FColWhiteLine = value == csSystem ? clBtnHighlight : TColor(0xFFFFFF);
  Paint();
}

}  // namespace qelta
