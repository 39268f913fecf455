// Date/time pickers.

#include "DateTimePickers.h"

#include <algorithm>
#include <cmath>

#include "WidgetPaint.h"

namespace qelta {

namespace {

// The pattern used whenever FFormat is empty. Both DisplayText and Segments fall back to it, so a
// picker with no format still shows and edits month, day and year fields.
const String kDefaultFormat = u"M/d/yyyy";

struct Parts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Msec = 0;
};

// Breaks a value into its parts. SetPart and Step change one part and encode the whole value
// again.
Parts Split(TDateTime dt) {
  Parts p;
  DecodeDateTime(dt, p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Msec);
  return p;
}

// Keeps a value cyclically within low..high. Adding the range before the second modulo turns a
// negative remainder positive: Wrap(0, 1, 12) gives 1 + (-1 + 12) % 12 = 12, and Wrap(13, 1, 12)
// gives 1.
int Wrap(int value, int low, int high) {
  return low + ((value - low) % (high - low + 1) + (high - low + 1)) % (high - low + 1);
}

}  // namespace

// Starts at the current time. The height is the font's text height plus 8 pixels of border and
// margin.
TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner), FDateTime(Now()) {
  TControlStyle style = ControlStyle();
  SetControlStyle(style.Include(csOpaque));  // paints all of itself
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 186, WindowCanvas()->TextHeight(u"Wg") + 8);
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

// Rejects a value whose year lies outside 1..9999, and ignores a value equal to the current one,
// so OnChange fires only on a real change.
void TDateTimePicker::SetDateTime(TDateTime value) {
  int y = 0, m = 0, d = 0;
  DecodeDate(value, y, m, d);
  if (y < 1 || y > 9999 || value == FDateTime) return;
  FDateTime = value;
  Invalidate();
  Change();
}

// A new format may have fewer fields, so the partial typing is dropped and SetField clamps the
// current field into the new count.
void TDateTimePicker::SetFormat(const String& value) {
  if (value == FFormat) return;
  FFormat = value;
  FTyped = -1;
  SetField(FField);
  Invalidate();
}

String TDateTimePicker::DisplayText() const {
  return FormatDateTimePattern(FFormat.empty() ? kDefaultFormat : FFormat, FDateTime);
}

void TDateTimePicker::SetKind(TSegment& s, const String& token) {
  // The field a token shows and the digits a typed value takes (negative: a 12-hour clock); weekday
  // names follow the date and are no field of their own.
  const TDateTimeToken t = DateTimeTokenOf(token);
  const auto set = [&s](TFieldKind kind, int digits) {
    s.Kind = kind;
    s.Digits = digits;
  };
  switch (t.Field) {
    // The year takes as many typed digits as its token's width; the other numeric fields take two.
    case dtpYear: set(fkYear, t.Width); break;
    case dtpMonth: set(fkMonth, 2); break;
    case dtpDay: set(fkDay, 2); break;
    case dtpHour: set(fkHour, 2); break;
    case dtpHour12: set(fkHour, -2); break;
    case dtpMinute: set(fkMinute, 2); break;
    case dtpSecond: set(fkSecond, 2); break;
    case dtpAmPm: set(fkAmPm, 0); break;
    default: break;
  }
}

// Cuts the pattern into tokens, formatting each non-literal token alone with the current value.
// Segments whose kind stays fkNone, such as literal text and weekday names, are not fields. The
// list is rebuilt on each call, so it follows the current value.
std::vector<TDateTimePicker::TSegment> TDateTimePicker::Segments() const {
  std::vector<TSegment> out;
  const String& pattern = FFormat.empty() ? kDefaultFormat : FFormat;
  for (std::size_t at = 0; at < pattern.size();) {
    bool literal = false;
    const String token = platform_detail::DateTimePatternTokenAt(pattern, at, literal);
    TSegment s{literal ? token : FormatDateTimePattern(token, FDateTime), fkNone, 0};
    if (!literal) SetKind(s, token);
    out.push_back(s);
  }
  return out;
}

int TDateTimePicker::FieldCount() const {
  const auto segments = Segments();
  return static_cast<int>(
      std::count_if(segments.begin(), segments.end(), [](const TSegment& s) { return s.Kind != fkNone; }));
}

// Returns the field-th segment that is a field, counting from 0. The pointer points into
// `segments`, so callers keep that vector alive while they use it.
const TDateTimePicker::TSegment* TDateTimePicker::FieldSegment(int field, const std::vector<TSegment>& segments) const {
  for (const TSegment& s : segments)
    if (s.Kind != fkNone && field-- == 0) return &s;
  return nullptr;
}

// The field is -1 when the format has none. Moving to another field discards the digits typed so
// far.
void TDateTimePicker::SetField(int value) {
  const int n = FieldCount();
  value = n == 0 ? -1 : std::clamp(value, 0, n - 1);
  if (value != FField) FTyped = -1;
  FField = value;
  Invalidate();
}

// Only the year is clamped here; callers keep the other parts in range (Step wraps them, TypeDigit
// bounds them). If the date still fails to encode, the value stays unchanged.
void TDateTimePicker::SetPart(TFieldKind kind, int value) {
  Parts p = Split(FDateTime);
  switch (kind) {
    case fkYear:
      p.Year = std::clamp(value, 1, 9999);
      break;
    case fkMonth:
      p.Month = value;
      break;
    case fkDay:
      p.Day = value;
      break;
    case fkHour:
      p.Hour = value;
      break;
    case fkMinute:
      p.Minute = value;
      break;
    case fkSecond:
      p.Second = value;
      break;
    default:
      break;
  }
  p.Day = std::min(p.Day, DaysInMonth(p.Year, p.Month));  // 31 March -> February keeps a day of February
  TDateTime dt = 0;
  if (TryEncodeDate(p.Year, p.Month, p.Day, dt))
    SetDateTime(EncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Msec));
}

// The year moves without wrapping, and SetPart clamps it. Every other field wraps within its own
// range with no carry, so minute 59 stepped up becomes 0 and the hour is unchanged. The am/pm
// field shifts the hour by 12, for example 9 to 21.
void TDateTimePicker::Step(TFieldKind kind, int delta) {
  const Parts p = Split(FDateTime);
  switch (kind) {
    case fkYear:
      SetPart(fkYear, p.Year + delta);
      break;
    case fkMonth:
      SetPart(fkMonth, Wrap(p.Month + delta, 1, 12));
      break;
    case fkDay:
      SetPart(fkDay, Wrap(p.Day + delta, 1, DaysInMonth(p.Year, p.Month)));
      break;
    case fkHour:
      SetPart(fkHour, Wrap(p.Hour + delta, 0, 23));
      break;
    case fkMinute:
      SetPart(fkMinute, Wrap(p.Minute + delta, 0, 59));
      break;
    case fkSecond:
      SetPart(fkSecond, Wrap(p.Second + delta, 0, 59));
      break;
    case fkAmPm:
      SetPart(fkHour, (p.Hour + 12) % 24);
      break;
    default:
      break;
  }
}

// Accumulates digits across key presses in FTyped, with FTypedCount counting them. For a month,
// typing 1 sets January and waits, since 10 is at most 12; typing 2 then gives 12 and moves on.
// Typing 3 first sets March and moves on at once, because 30 is above 12.
void TDateTimePicker::TypeDigit(const TSegment& field, int digit) {
  const Parts p = Split(FDateTime);
  const int digits = std::abs(field.Digits);
  int value = FTyped >= 0 ? FTyped * 10 + digit : digit;
  FTypedCount = FTyped >= 0 ? FTypedCount + 1 : 1;
  const int high = field.Kind == fkMonth  ? 12
                   : field.Kind == fkDay  ? DaysInMonth(p.Year, p.Month)
                   : field.Kind == fkHour ? (field.Digits < 0 ? 12 : 23)
                   : field.Kind == fkYear ? 9999
                                          : 59;
  if (value > high) {  // starts again with this digit
    value = digit;
    FTypedCount = 1;
  }
  FTyped = value;
  if (field.Kind == fkYear) {
    // The year is applied only once all its digits are typed. A two-digit year keeps the century:
    // at 2024, typing 9 then 9 gives 2099.
    if (FTypedCount == digits) SetPart(fkYear, digits == 2 ? p.Year / 100 * 100 + value : value);
  } else if (field.Kind == fkHour && field.Digits < 0) {
    // Typed 12 becomes 0 through the modulo, and the current half of the day is kept, so 12 typed
    // at 15:00 gives noon.
    if (value >= 1) SetPart(fkHour, value % 12 + (p.Hour >= 12 ? 12 : 0));
  } else if (value >= (field.Kind == fkMonth || field.Kind == fkDay ? 1 : 0)) {
    SetPart(field.Kind, value);
  }
  if (FTypedCount >= digits || FTyped * 10 > high) {  // full: on to the next field
    FTyped = -1;
    SetField(FField + 1);
  }
}

// Only the arrow keys are handled here. They zero Key to mark it as taken, and any other key is
// left for others.
void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  const auto segments = Segments();
  const TSegment* field = FieldSegment(FField, segments);
  switch (Key) {
    case VK_LEFT:
      SetField(FField - 1);
      break;
    case VK_RIGHT:
      SetField(FField + 1);
      break;
    case VK_UP:
    case VK_DOWN:
      FTyped = -1;
      if (field != nullptr) Step(field->Kind, Key == VK_UP ? 1 : -1);
      break;
    default:
      return;
  }
  Key = 0;
}

// The a and p keys keep the hour within its half: 'a' at 15:00 gives 3.
void TDateTimePicker::KeyPress(Char& Key) {
  TWinControl::KeyPress(Key);
  const auto segments = Segments();
  const TSegment* field = FieldSegment(FField, segments);
  if (Key == 0 || field == nullptr) return;
  if (Key >= u'0' && Key <= u'9' && field->Kind != fkAmPm) {
    TypeDigit(*field, Key - u'0');
  } else if (field->Kind == fkAmPm && (Key == u'a' || Key == u'A' || Key == u'p' || Key == u'P')) {
    const int hour = Split(FDateTime).Hour;
    const bool pm = Key == u'p' || Key == u'P';
    SetPart(fkHour, hour % 12 + (pm ? 12 : 0));
  } else {
    return;
  }
  Key = 0;
}

// Uses the same start at 4 pixels and the same text widths as PaintWindow, so a click lands on the
// field that is painted there. The point picks the last field that starts at or left of it, or the
// first field when the click lies left of all of them.
void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    TCanvas* c = WindowCanvas();
    int x = 4, field = 0, chosen = -1;
    for (const TSegment& s : Segments()) {
      const int w = c->TextWidth(s.Text);
      if (s.Kind != fkNone) {
        if (chosen < 0 || X >= x) chosen = field;  // the last field that starts left of the point
        ++field;
      }
      x += w;
    }
    if (chosen >= 0) SetField(chosen);
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TDateTimePicker::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Claims arrows and characters, so that dialog navigation does not take them first.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // A change of focus drops the partial typing and repaints to show or hide the highlight.
      FTyped = -1;
      Invalidate();
      break;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

void TDateTimePicker::PaintWindow() {
  TCanvas* c = WindowCanvas();
  TRect r = ClientRect();
  platform_detail::SunkenBorder(c, r);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  // The current field is highlighted only while the picker is focused and enabled.
  const bool focused = Focused() && Enabled();
  const int y = r.Top + (r.Height() - c->TextHeight(u"Wg")) / 2;
  int x = 4, field = 0;
  for (const TSegment& s : Segments()) {
    const int w = c->TextWidth(s.Text);
    const bool chosen = s.Kind != fkNone && field++ == FField && focused;
    c->Brush()->SetStyle(bsClear);
    if (chosen) {
      c->Brush()->SetColor(clHighlight);
      c->FillRect(platform_detail::Intersect(Rect(x, y, x + w, y + c->TextHeight(s.Text)), r));
      c->Font()->SetColor(clHighlightText);
      c->Brush()->SetStyle(bsClear);
    }
    c->TextRect(r, x, y, s.Text);
    // Restores the text colour after the highlighted field, so later segments use the normal
    // colour.
    if (chosen) c->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    x += w;
  }
}

}  // namespace qelta
