// The numeric input control TNumIO2: value and text, keys, caret timer, settings, driven by the
// scripted user.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Assertions.h"
#include "Clipbrd.h"
#include "Edits.h"
#include "Qelta_NumIO.h"
#include "SampleControls.h"
#include "SysUtils.h"
#include "Testing.h"
#include "WindowBackend.h"
#include "WindowBackendTesting.h"

using namespace qelta;

namespace {

/// Counts repaints; may be told to fail while painting.
class TCountingNumIO2 : public TNumIO2 {
 public:
  using TNumIO2::TNumIO2;
  // Incremented before the possible throw, so a paint that fails is still counted.
  int paints = 0;
  bool failPaint = false;

 protected:
  // When failPaint is set the base Paint never runs, so the exception stands in for the whole
  // paint and nothing is drawn.
  void Paint() override {
    ++paints;
    if (failPaint) throw EQeltaNumIO2Error(u"paint failed");
    TNumIO2::Paint();
  }
};

// The scripted user's message log keeps growing over the whole fixture, so callers take a count
// before the keys and subtract it afterwards. Only entries of kind MessageBeep with the
// MB_SIMPLEBEEP flag are counted.
int Beeps(const TScriptedUser& user) {
  int n = 0;
  for (const auto& e : user.MessageLog()) n += e.Kind == u"MessageBeep" && e.Flags == MB_SIMPLEBEEP ? 1 : 0;
  return n;
}

// Members initialise in declaration order, so the form exists before nio and other are created
// with it as their owner; neither control is deleted here.
struct NumIO2Fixture : ::testing::Test {
  TScriptedUser user;
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TCountingNumIO2* nio = new TCountingNumIO2(form.get());
  TEdit* other = new TEdit(form.get());
  // Counts OnChange calls. Tests reset it to zero just before the keys or calls they measure.
  int changes = 0;

  // Each control gets its parent, bounds and tab stop before the form is shown. Focus goes to the
  // numeric control last, so every test starts with it active and its caret visible.
  void SetUp() override {
    nio->SetName(u"Num");
    nio->SetParent(form.get());
    nio->SetBounds(10, 10, 200, 28);
    nio->SetTabStop(true);
    other->SetParent(form.get());
    other->SetBounds(10, 60, 100, 21);
    other->SetTabStop(true);
    nio->OnChange = [this](TObject*) { ++changes; };
    user.Show(form.get());
    nio->SetFocus();
  }
};

// One key for TScriptedUser::PressKey: a virtual-key code and the modifiers held with it.
struct Key {
  Word key;
  TShiftState shift;
};
const TShiftState Shift{ssShift}, Ctrl{ssCtrl};

// One scripted edit. The input is the format, the separator mode and the start text, with the
// caret at its end. The expected result is the buffer, the caret, the selection (checked only for
// itFixPoint or a nonzero selEnd), and the numbers of changes and beeps.
struct KeyCase {
  const char* what;
  TInFormat format;
  TDecPSep sep;
  const char16_t* start;  // buffer before, the caret at its end
  std::vector<Key> keys;
  const char16_t* buffer;
  int caret, selBegin, selEnd;
  int changes, beeps;
};

// Every refused key beeps and every accepted edit fires one change. Example, "binary refuses 2":
// start "1", '2' is refused (1 beep), '0' is accepted (1 change), giving "10" with the caret at 2.
// Example, the dynamic prefix: Shift+5 gives '%' (accepted), '1' is accepted and '2' is refused,
// giving "%1", 2 changes and 1 beep.
const KeyCase KeyCases[] = {
    {"a sign alone passes while typing", itInt, dsBoth, u"", {{VK_OEM_MINUS, {}}}, u"-", 1, 0, 0, 1, 0},
    {"a signed integer", itInt, dsBoth, u"", {{VK_SUBTRACT, {}}, {VK_1, {}}, {VK_NUMPAD2, {}}}, u"-12", 3, 0, 0, 3, 0},
    {"no exponent in itFloat", itFloat, dsBoth, u"12", {{VK_E, {}}}, u"12", 2, 0, 0, 0, 1},
    {"an exponent after digits in itExp", itExp, dsBoth, u"12", {{VK_E, {}}, {VK_OEM_MINUS, {}}, {VK_5, {}}}, u"12E-5",
     5, 0, 0, 3, 0},
    // Regression: the online check of itExp looked at the leading number only, so "12ABC" passed.
    {"letters after an itExp number are refused", itExp, dsBoth, u"12", {{VK_A, {}}}, u"12", 2, 0, 0, 0, 1},
    {"the numeric pad and the punctuation keys", itFloat, dsBoth, u"",
     {{VK_ADD, {}}, {VK_NUMPAD1, {}}, {VK_DECIMAL, {}}, {VK_NUMPAD5, {}}}, u"+1,5", 4, 0, 0, 4, 0},
    {"the period key", itFloat, dsDot, u"1", {{VK_OEM_PERIOD, {}}, {VK_2, {}}}, u"1.2", 3, 0, 0, 2, 0},
    {"a comma under dsDot is refused", itFloat, dsDot, u"1", {{VK_OEM_COMMA, {}}}, u"1", 1, 0, 0, 0, 1},
    {"hexadecimal letters", itHex, dsBoth, u"", {{VK_F, {}}, {VK_F, {}}, {VK_G, {}}}, u"FF", 2, 0, 0, 2, 1},
    {"binary refuses 2", itBin, dsBoth, u"1", {{VK_2, {}}, {VK_0, {}}}, u"10", 2, 0, 0, 1, 1},
    // A lone prefix must pass, or the prefixed forms could never be typed.
    {"dynamic hexadecimal via Shift+4", itDynamic, dsBoth, u"", {{VK_4, Shift}, {VK_F, {}}, {VK_F, {}}}, u"$FF", 3, 0, 0,
     3, 0},
    {"dynamic binary and octal prefixes", itDynamic, dsBoth, u"", {{VK_5, Shift}, {VK_1, {}}, {VK_2, {}}}, u"%1", 2, 0,
     0, 2, 1},
    {"dynamic octal", itDynamic, dsBoth, u"", {{VK_6, Shift}, {VK_1, {}}, {VK_7, {}}}, u"&17", 3, 0, 0, 3, 0},
    {"arrows, Home and End move the caret", itFloat, dsBoth, u"123",
     {{VK_HOME, {}}, {VK_LEFT, {}}, {VK_RIGHT, {}}, {VK_DOWN, {}}, {VK_UP, {}}}, u"123", 1, 0, 0, 0, 0},
    {"End then insert", itFloat, dsBoth, u"123", {{VK_HOME, {}}, {VK_END, {}}, {VK_4, {}}}, u"1234", 4, 0, 0, 1, 0},
    {"insert inside", itFloat, dsBoth, u"13", {{VK_LEFT, {}}, {VK_2, {}}}, u"123", 2, 0, 0, 1, 0},
    {"Backspace and Delete", itFloat, dsBoth, u"123", {{VK_LEFT, {}}, {VK_BACK, {}}, {VK_DELETE, {}}}, u"1", 1, 0, 0, 2,
     0},
    {"nothing to delete", itFloat, dsBoth, u"1", {{VK_DELETE, {}}, {VK_HOME, {}}, {VK_BACK, {}}}, u"1", 0, 0, 0, 0, 0},
    {"deleting the last character singly leaves the box empty", itFloat, dsBoth, u"5", {{VK_BACK, {}}}, u"", 0, 0, 0, 1,
     0},
    {"an unknown key beeps", itFloat, dsBoth, u"1", {{VK_F1, {}}}, u"1", 1, 0, 0, 0, 1},
    {"an unknown Ctrl key beeps", itFloat, dsBoth, u"1", {{VK_Z, Ctrl}}, u"1", 1, 0, 0, 0, 1},
    // In the decimals of itFixPoint the selection covers the next character: typing overwrites.
    {"typing overwrites decimals", itFixPoint, dsBoth, u"3.14", {{VK_HOME, {}}, {VK_RIGHT, {}}, {VK_RIGHT, {}}, {VK_9, {}}},
     u"3.94", 3, 3, 4, 1, 0},
    {"at the end a digit is one decimal too many", itFixPoint, dsBoth, u"3.14", {{VK_END, {}}, {VK_5, {}}}, u"3.14", 4,
     4, 5, 0, 1},
    {"at the end Backspace removes nothing", itFixPoint, dsBoth, u"3.14", {{VK_END, {}}, {VK_BACK, {}}}, u"3.14", 4, 4,
     5, 0, 0},
    {"before the separator typing inserts", itFixPoint, dsBoth, u"3.14", {{VK_HOME, {}}, {VK_2, {}}}, u"23.14", 1, 4, 4,
     1, 0},
    // Regression: the fixed-point check looked for '.' only, so no comma text was ever valid.
    {"fixed point with a comma", itFixPoint, dsComma, u"3,14", {{VK_HOME, {}}, {VK_RIGHT, {}}, {VK_RIGHT, {}}, {VK_9, {}}},
     u"3,94", 3, 3, 4, 1, 0},
    // Regression: a deletion, or the caret leaving the place after a fixed-point text, left the
    // selection beyond the text (checked for every case below).
    {"Backspace at the end", itFloat, dsBoth, u"54", {{VK_BACK, {}}}, u"5", 1, 1, 1, 1, 0},
    {"Delete at the start", itFloat, dsBoth, u"54", {{VK_HOME, {}}, {VK_DELETE, {}}}, u"4", 0, 1, 1, 1, 0},
    {"Home from the place after the decimals", itFixPoint, dsBoth, u"3.14", {{VK_END, {}}, {VK_HOME, {}}}, u"3.14", 0, 4,
     4, 0, 0},
};

}  // namespace

// All cases share one control, so each case sets format, decimals, separator and beep again. Two
// fixed-point decimals make the itFixPoint cases' "3.14" a full text.
TEST_F(NumIO2Fixture, EditsTheBufferKeyByKeyAndUndoesWhatTheFormatRefuses) {
  for (const auto& c : KeyCases) {
    SCOPED_TRACE(c.what);
    nio->SetInputFormat(c.format);
    nio->SetFixPointDecPlaces(2);
    nio->SetDecPlaceSep(c.sep);
    nio->SetBeep(true);
    nio->SetText(c.start);
    ASSERT_EQ(nio->Text(), c.start);
    // Both selection ends go to the start text's length, which puts the caret at the end with
    // nothing selected.
    nio->SetSelEnd(static_cast<int>(std::u16string(c.start).size()));
    nio->SetSelBegin(nio->SelEnd());
    changes = 0;
    // Baseline of the cumulative beep log for this case only.
    const int beeps = Beeps(user);
    for (const auto& k : c.keys) user.PressKey(k.key, k.shift);
    EXPECT_EQ(sample::Narrow(nio->Text()), sample::Narrow(c.buffer));
    EXPECT_EQ(nio->CaretPos(), c.caret);
    // Cases of other formats that list 0..0 leave the selection unchecked. The bounds check below
    // still covers them.
    if (c.format == itFixPoint || c.selEnd > 0) {  // the selection, where the case names one
      EXPECT_EQ(nio->SelBegin(), c.selBegin);
      EXPECT_EQ(nio->SelEnd(), c.selEnd);
    }
    const int len = static_cast<int>(nio->Text().size());
    // The only place a selection may pass the text is the fixed-point end place: SelBegin at the
    // length and SelEnd one beyond. Example: "3.14" after End gives 4..5.
    const bool endPlace = c.format == itFixPoint && nio->SelBegin() == len && nio->SelEnd() == len + 1;
    EXPECT_TRUE(nio->SelEnd() <= len || endPlace) << nio->SelBegin() << ".." << nio->SelEnd();
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(Beeps(user) - beeps, c.beeps);
  }
}

// Deleting a selection that covers the whole text writes the format's zero text rather than an
// empty buffer. It puts the caret at 0 and fires exactly one change.
TEST_F(NumIO2Fixture, DeletingASelectionOfTheWholeTextLeavesTheZeroText) {
  struct Case {
    TInFormat format;
    Key key;
    const char16_t* zero;
  };
  const Case cases[] = {{itFloat, {VK_BACK, {}}, u"0.00"}, {itHex, {VK_DELETE, {}}, u"00000000"},
                        {itInt, {VK_X, Ctrl}, u"0"}, {itExp, {VK_BACK, {}}, u" 0.00000E+00"}};
  for (const auto& c : cases) {
    nio->SetInputFormat(c.format);
    // A nonzero value gives a nonempty text that differs from the zero text, so the deletion is a
    // real change.
    nio->SetNioValue(12);
    const String before = nio->Text();
    nio->SetSelBegin(0);
    // 100 lies past any of these texts, so the selection covers everything.
    nio->SetSelEnd(100);
    changes = 0;
    user.PressKey(c.key.key, c.key.shift);
    EXPECT_EQ(sample::Narrow(nio->Text()), sample::Narrow(c.zero));
    EXPECT_EQ(nio->CaretPos(), 0);
    EXPECT_EQ(changes, 1);
    // Only the cut sends text to the clipboard; Backspace and Delete leave it alone.
    if (c.key.key == VK_X) {
      EXPECT_EQ(user.ClipboardText(), before);
    }
  }
}

// Copying selection 1..3 of "1234" yields "23". Pasting "56" at position 4, the end, appends it,
// leaves the caret after the paste at 6 and counts one change.
TEST_F(NumIO2Fixture, CopiesCutsAndPastesThroughTheClipboard) {
  nio->SetText(u"1234");
  nio->SetSelBegin(1);
  nio->SetSelEnd(3);
  user.PressKey(VK_C, Ctrl);
  EXPECT_EQ(user.ClipboardText(), u"23");
  Clipboard()->SetAsText(u"56");
  nio->SetSelBegin(4);
  user.PressKey(VK_V, Ctrl);
  EXPECT_EQ(nio->Text(), u"123456");
  EXPECT_EQ(nio->CaretPos(), 6);
  EXPECT_EQ(changes, 1);
  // Text that fails the online check is not inserted and fires no change, so the count stays at 1.
  Clipboard()->SetAsText(u"x");
  user.PressKey(VK_V, Ctrl);  // refused by the online check
  EXPECT_EQ(nio->Text(), u"123456");
  EXPECT_EQ(changes, 1);
}

// A read-only control hides its caret and still copies its selection. Paste, a digit and Backspace
// change nothing and fire no OnChange. Clearing ReadOnly brings the caret back.
TEST_F(NumIO2Fixture, AReadOnlyControlCopiesButIgnoresEveryOtherKey) {
  nio->SetText(u"1234");
  nio->SetSelBegin(0);
  nio->SetSelEnd(2);
  nio->SetReadOnly(true);
  EXPECT_FALSE(nio->CaretVisible());
  user.PressKey(VK_C, Ctrl);
  EXPECT_EQ(user.ClipboardText(), u"12");
  Clipboard()->SetAsText(u"9");
  user.PressKey(VK_V, Ctrl);
  user.PressKey(VK_5);
  user.PressKey(VK_BACK);
  EXPECT_EQ(nio->Text(), u"1234");
  EXPECT_EQ(changes, 0);
  nio->SetReadOnly(false);
  EXPECT_TRUE(nio->CaretVisible());
}

TEST_F(NumIO2Fixture, TabMovesTheFocusAndTheHostSeesKeysAfterTheEdit) {
  String seenInKeyDown;
  std::string keyPresses;
  // Records the text at KeyDown time. Seeing "7" shows that the host's OnKeyDown runs after the
  // control has already inserted the digit.
  nio->OnKeyDown = [&](TObject*, Word&, TShiftState) { seenInKeyDown = nio->Text(); };
  nio->OnKeyPress = [&](TObject*, Char& k) { keyPresses += static_cast<char>(k); };
  user.PressKey(VK_7);
  EXPECT_EQ(seenInKeyDown, u"7");
  EXPECT_EQ(keyPresses, "7");
  // Tab leaves the control for the next tab stop and is not typed into either control.
  user.PressKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), other);
  EXPECT_EQ(other->Text(), u"");  // Tab typed no character anywhere
}

// Regression: Shift+Tab in the control moved the focus forward, so a walk backwards was trapped between
// it and the next control; with Shift held down across the walk the control never saw Shift pressed.
TEST_F(NumIO2Fixture, ShiftHeldAcrossAWalkOfTabsGoesBackThroughTheControl) {
  // Created after other, so the tab order is nio, other, first.
  auto* first = new TEdit(form.get());
  first->SetParent(form.get());
  first->SetBounds(10, 100, 100, 21);
  first->SetTabStop(true);  // tab order: nio, other, first
  // back[0] is the starting control. Each later entry is where one more Shift+Tab must land,
  // wrapping from nio round to first.
  const std::vector<TWinControl*> back = {other, nio, first, other, nio};
  other->SetFocus();
  // Shift goes down once and stays down. The Tabs in the loop carry no Shift press of their own.
  user.KeyDown(VK_SHIFT);
  for (std::size_t i = 1; i < back.size(); ++i) {
    user.PressKey(VK_TAB);
    EXPECT_EQ(form->ActiveControl(), back[i]) << "Shift+Tab number " << i;
  }
  user.KeyUp(VK_SHIFT);
  // From nio, a Tab pressed together with Shift must go backwards to first.
  user.PressKey(VK_TAB, Shift);  // Shift pressed with the Tab while in the control
  EXPECT_EQ(form->ActiveControl(), first);
  // After Shift is released, a plain Tab from first walks forward through nio, other and first.
  for (TWinControl* next : std::vector<TWinControl*>{nio, other, first}) {  // plain Tab still walks forward
    user.PressKey(VK_TAB);
    EXPECT_EQ(form->ActiveControl(), next);
  }
}

// The caret toggles at every 500 ms tick: still shown at 499 ms, hidden at 500, shown again at
// 1000. Losing focus hides it and ticks no longer toggle it. A click or a new focus shows it at
// once and restarts the half-second count.
TEST_F(NumIO2Fixture, TheCaretBlinksEvery500MsOnlyWhileFocusedAndRestartsOnClickAndFocus) {
  EXPECT_TRUE(nio->CaretVisible());
  user.Advance(499);
  EXPECT_TRUE(nio->CaretVisible());
  user.Advance(1);
  EXPECT_FALSE(nio->CaretVisible());
  user.Advance(500);
  EXPECT_TRUE(nio->CaretVisible());
  other->SetFocus();
  user.Advance(500);  // not focused: the timer stops with the caret hidden
  EXPECT_FALSE(nio->CaretVisible());
  user.Advance(1000);
  EXPECT_FALSE(nio->CaretVisible());
  user.Click(nio, 50, 10);
  EXPECT_EQ(form->ActiveControl(), nio);
  EXPECT_TRUE(nio->CaretVisible());
  user.Advance(500);
  EXPECT_FALSE(nio->CaretVisible());
  other->SetFocus();
  nio->SetFocus();
  EXPECT_TRUE(nio->CaretVisible());
  user.Advance(500);
  EXPECT_FALSE(nio->CaretVisible());
}

TEST_F(NumIO2Fixture, AnExceptionOfTheTickGoesToTheApplication) {
  std::vector<String> caught;
  // Collects each exception message handed to the application handler. The handler is removed
  // afterwards so later tests are not affected.
  Application->OnException = [&](TObject*, const Exception& e) { caught.push_back(e.Message()); };
  nio->failPaint = true;
  // The blink tick repaints, the repaint throws, and the exception reaches OnException instead of
  // escaping Advance.
  user.Advance(500);
  nio->failPaint = false;
  Application->OnException = nullptr;
  EXPECT_EQ(caught, std::vector<String>{u"paint failed"});
}

// While timers are refused, both focusing and constructing raise, so both need a timer. The
// message names the component, which is empty for an unnamed control. Timers are allowed again at
// the end.
TEST_F(NumIO2Fixture, ARefusedTimerRaises) {
  user.FailTimers(true);
  EXPECT_THROW_MSG(nio->SetFocus(), EQeltaNumIO2Error, "Component \"Num\": no timer available");
  EXPECT_THROW_MSG(TNumIO2(nullptr), EQeltaNumIO2Error, "Component \"\": no timer available");
  user.FailTimers(false);
}

// 3e9 exceeds INT32_MAX and raises, while -2^31 exactly fits. Halves round to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
TEST_F(NumIO2Fixture, IntegerValueRaisesOnOverflowAndRoundsHalvesToEven) {
  nio->SetNioValue(3e9);
  EXPECT_THROW_MSG(nio->GetNioIntValue(), EQeltaNumIO2Error, "Component \"Num\": integer overflow");
  nio->SetNioValue(-2147483648.0);
  EXPECT_EQ(nio->GetNioIntValue(), INT32_MIN);
  nio->SetNioValue(2.5);
  EXPECT_EQ(nio->GetNioIntValue(), 2);
  nio->SetNioValue(3.5);
  EXPECT_EQ(nio->GetNioIntValue(), 4);
}

TEST_F(NumIO2Fixture, ValueTextsOfTheFormats) {
  struct Case {
    TInFormat format;
    double x;
    const char16_t* text;
  };
  // The integer and base formats clamp or wrap into their width. itInt 1e30 writes INT64_MAX.
  // itHex -1 writes the 32-bit pattern FFFFFFFF. itHex 1e20 stops at 7FFFFFFF. itOct and itBin pad
  // to 11 and 32 digits.
  const Case cases[] = {
      {itFixPoint, 3.14159, u"3.14"}, {itFloat, -1.5, u"-1.50"},       {itExp, 1234.5, u" 1.23450E+03"},
      // Regression: a two-digit exponent cannot hold -300, and a text of asterisks refused every key.
      {itExp, -1e-300, u"-1.00000E-0300"}, {itDynamic, 3.7, u"4"},     {itInt, 2.5, u"2"},
      {itInt, 1e30, u"9223372036854775807"}, {itHex, -1, u"FFFFFFFF"}, {itOct, 8, u"00000000010"},
      {itBin, 5, u"00000000000000000000000000000101"}, {itHex, 1e20, u"7FFFFFFF"},
      // NaN and infinities write the zero text: "NAN" would refuse every later keystroke.
      {itFloat, NAN, u"0.00"}, {itExp, INFINITY, u" 0.00000E+00"}, {itInt, -INFINITY, u"0"},
  };
  for (const auto& c : cases) {
    nio->SetInputFormat(c.format);
    nio->SetNioValue(c.x);
    EXPECT_EQ(sample::Narrow(nio->Text()), sample::Narrow(c.text)) << c.x;
  }
}

// 12345 in itFloat writes "12345.00" (8 characters) with the selection 6..8. The value 1 writes
// "1.00", so caret and selection are pulled in to 4.
TEST_F(NumIO2Fixture, AShorterValueTextKeepsCaretAndSelectionInside) {
  nio->SetInputFormat(itFloat);
  nio->SetNioValue(12345);
  nio->SetSelBegin(6);
  nio->SetSelEnd(8);
  nio->SetNioValue(1);
  ASSERT_EQ(nio->Text(), u"1.00");
  EXPECT_EQ(nio->CaretPos(), 4);
  EXPECT_EQ(nio->SelBegin(), 4);
  EXPECT_EQ(nio->SelEnd(), 4);
}

TEST_F(NumIO2Fixture, TextToValue) {
  struct Case {
    TInFormat format;
    const char16_t* text;
    double value;
  };
  // In itDynamic the prefixes mean base 16, 2 and 8 ('$', '%', '&'). A comma reads as the
  // separator and an empty text reads 0. itInt overflow reads the limit of its own sign. The bases
  // keep the low 32 bits, signed: "123456789" gives 0x23456789 and "FFFFFFFF" gives -1.
  const Case cases[] = {
      {itDynamic, u"$ff", 255}, {itDynamic, u"%101", 5}, {itDynamic, u"&17", 15}, {itDynamic, u"1,5", 1.5},
      {itDynamic, u"", 0},      {itFloat, u"1,25", 1.25},  {itExp, u"1.5E3", 1500}, {itInt, u"", 0},
      // Regression: an overflow of either sign read +2147483647.
      {itInt, u"-99999999999", INT32_MIN}, {itInt, u"99999999999", INT32_MAX},
      {itHex, u"FFFFFFFF", -1}, {itHex, u"123456789", 0x23456789}, {itOct, u"37777777777", -1}, {itBin, u"101", 5},
  };
  for (const auto& c : cases) {
    nio->SetInputFormat(c.format);
    nio->SetText(c.text);
    // The text is asserted first, so a text the control refused fails here instead of reading the
    // previous value.
    ASSERT_EQ(nio->Text(), c.text);
    EXPECT_DOUBLE_EQ(nio->GetNioValue(), c.value) << sample::Narrow(c.text);
  }
}

// Regression: SetNioValue wrote '.' under dsComma, after which every keystroke was refused.
TEST_F(NumIO2Fixture, AValueWrittenUnderEachSeparatorCanBeTypedOn) {
  for (TDecPSep sep : {dsSystem, dsDot, dsComma, dsBoth}) {
    nio->SetInputFormat(itFloat);
    nio->SetDecPlaceSep(sep);
    // 1.5 writes "1.50" with the mode's separator. Moving SelEnd past the text puts the caret at
    // the end, so the 7 becomes a third decimal and reads back 1.507.
    nio->SetNioValue(1.5);
    nio->SetSelEnd(10);
    nio->SetSelBegin(nio->SelEnd());
    user.PressKey(VK_7);
    EXPECT_DOUBLE_EQ(nio->GetNioValue(), 1.507) << sep;
  }
}

// Each switch rewrites the separator to the new mode's character. dsBoth accepts either character,
// so the text stays as it was.
TEST_F(NumIO2Fixture, SwitchingTheSeparatorRewritesTheBufferExceptToBoth) {
  nio->SetText(u"1.5");
  nio->SetDecPlaceSep(dsComma);
  EXPECT_EQ(nio->Text(), u"1,5");
  nio->SetDecPlaceSep(dsBoth);
  EXPECT_EQ(nio->Text(), u"1,5");
  nio->SetDecPlaceSep(dsDot);
  EXPECT_EQ(nio->Text(), u"1.5");
  nio->SetDecPlaceSep(dsComma);
  EXPECT_EQ(nio->Text(), u"1,5");
}

TEST(NumIO2RoundTrip, ValueToTextToValueInEveryFormatAndSeparatorMode) {
  TNumIO2 nio(nullptr);
  const int32_t ints[] = {0, 1, -1, 255, INT32_MAX, INT32_MIN, 0x12345678, -0x7654321, 1 << 31 >> 3};
  const double reals[] = {0, 1.25, -2.5, 1234.56, -0.01, 99999.99};
  for (TDecPSep sep : {dsSystem, dsDot, dsComma, dsBoth}) {
    nio.SetDecPlaceSep(sep);
    // Integer formats must give back every sample exactly in all four separator modes.
    for (TInFormat f : {itInt, itHex, itOct, itBin, itDynamic}) {
      nio.SetInputFormat(f);
      for (int32_t n : ints) {
        nio.SetNioValue(n);
        EXPECT_EQ(nio.GetNioValue(), n) << f << " " << n;
      }
    }
    for (TInFormat f : {itHex, itOct, itBin}) {  // the whole 32-bit range, by a stride
      nio.SetInputFormat(f);
      // An int64_t counter so the last step past INT32_MAX cannot overflow. The stride samples the
      // 32-bit range rather than walking all of it, and ASSERT stops the format at its first
      // mismatch.
      for (int64_t n = INT32_MIN; n <= INT32_MAX; n += 16777259) {
        nio.SetNioValue(static_cast<double>(n));
        ASSERT_EQ(nio.GetNioValue(), n) << f;
      }
    }
    for (TInFormat f : {itFloat, itFixPoint, itExp}) {
      nio.SetInputFormat(f);
      for (double x : reals) {
        nio.SetNioValue(x);
        // Real formats are checked within a 1e-6 relative error. The written text must also pass
        // CheckValidity, or no key could follow it.
        EXPECT_NEAR_REL(nio.GetNioValue(), x, 1e-6);
        EXPECT_TRUE(nio.CheckValidity(nio.Text())) << sample::Narrow(nio.Text());
      }
    }
  }
}

TEST(NumIO2Settings, SettersClampAndRepaint) {
  // Standalone control with no owner, so paints are counted from its construction on.
  TCountingNumIO2 nio(nullptr);
  int paints = nio.paints;
  nio.SetLeftText(u"U");
  EXPECT_EQ(nio.paints, ++paints);
  // A colour equal to the current one causes no repaint, while SetColorWarnBG repaints even then.
  nio.SetColorBoxBG(nio.ColorBoxBG());  // the same colour: no repaint
  EXPECT_EQ(nio.paints, paints);
  nio.SetColorWarnBG(nio.ColorWarnBG());  // always repaints
  EXPECT_EQ(nio.paints, ++paints);
  // Observed clamps: the button width stays within 8..50 and the button space at 0 or more. Left
  // space -5 gives 35 and 500 gives 160.
  nio.SetButWidth(2);
  EXPECT_EQ(nio.ButWidth(), 8);
  nio.SetButWidth(80);
  EXPECT_EQ(nio.ButWidth(), 50);
  nio.SetButSpace(-1);
  EXPECT_EQ(nio.ButSpace(), 0);
  nio.SetLeftSpace(-5);
  EXPECT_EQ(nio.LeftSpace(), 35);
  nio.SetLeftSpace(500);
  EXPECT_EQ(nio.LeftSpace(), 160);
  // The button height stops at 28. Lowering the height to 10 gives 18, and the button height
  // follows it down to 18.
  nio.SetButHeight(100);
  EXPECT_EQ(nio.ButHeight(), 28);
  nio.SetHeight(10);
  EXPECT_EQ(nio.Height(), 18);
  EXPECT_EQ(nio.ButHeight(), 18);
  // The gauge height 50 gives 3, the gauge width 5 gives 10, and fixed-point decimals stay within
  // 2..15.
  nio.SetGaugeHeight(50);
  EXPECT_EQ(nio.GaugeHeight(), 3);
  nio.SetGaugeWidth(5);
  EXPECT_EQ(nio.GaugeWidth(), 10);
  nio.SetFixPointDecPlaces(0);
  EXPECT_EQ(nio.FixPointDecPlaces(), 2);
  nio.SetFixPointDecPlaces(40);
  EXPECT_EQ(nio.FixPointDecPlaces(), 15);
  // Setting one range bound past the other moves the other bound with it, so low never exceeds
  // high.
  nio.SetRangeHigh(-5);
  EXPECT_EQ(nio.RangeLow(), -5);
  nio.SetRangeLow(10);
  EXPECT_EQ(nio.RangeHigh(), 10);
  // csSystem uses the system button colours for the lines, and csBWG a fixed grey.
  nio.SetColorScheme(csSystem);
  EXPECT_EQ(nio.ColGrayLine(), clBtnShadow);
  EXPECT_EQ(nio.ColWhiteLine(), clBtnHighlight);
  nio.SetColorScheme(csBWG);
  EXPECT_EQ(nio.ColGrayLine(), 0x808080);
}

TEST(NumIO2Settings, ChangingTheFormatRewritesTheValue) {
  TNumIO2 nio(nullptr);
  // A format change rewrites the text from the value: 3.7 shows as "4" in itInt and as "00000004"
  // in itHex.
  nio.SetNioValue(3.7);
  nio.SetInputFormat(itInt);
  EXPECT_EQ(nio.Text(), u"4");
  nio.SetInputFormat(itHex);
  EXPECT_EQ(nio.Text(), u"00000004");
  nio.SetInputFormat(itFixPoint);
  nio.SetFixPointDecPlaces(3);
  EXPECT_EQ(nio.Text(), u"4.000");
  // Text that fails the validity check is ignored, and the previous text stays.
  nio.SetText(u"abc");  // refused by CheckValidity
  EXPECT_EQ(nio.Text(), u"4.000");
  EXPECT_TRUE(nio.OutOfRange() == false);
  // Moving the upper bound below the value 4 makes the control report out of range.
  nio.SetRangeHigh(3);
  EXPECT_TRUE(nio.OutOfRange());
}

TEST(NumIO2Component, AssignCopiesExactlyTheListedFields) {
  TNumIO2 a(nullptr), b(nullptr);
  a.SetLeftSpace(40), a.SetTextBoxWidth(70), a.SetFixPointDecPlaces(4), a.SetSignificantDigits(9);
  a.SetLeftText(u"L"), a.SetRightText(u"R"), a.SetFrameStyle(fsRaised), a.SetAlignment(taLeftJustify);
  a.SetLeftTextAlignment(taCenter), a.SetRightTextAlignment(taRightJustify), a.SetColorBoxBG(1);
  a.SetColorBoxText(2), a.SetColorOutBG(3), a.SetColorOutText(4), a.SetColorScheme(csSystem);
  a.SetInputFormat(itHex), a.SetText(u"ABC"), a.SetSelEnd(2), a.SetColorWarnBG(5), a.SetColorWarnText(6);
  a.SetDecPlaceSep(dsComma), a.SetHideSelection(false), a.SetRangeHigh(77), a.SetRangeLow(-7), a.SetBeep(true);
  a.SetAutoSize(true), a.SetReadOnly(true);
  a.SetButVisible(true), a.SetButWidth(30), a.SetGaugeVisible(true), a.SetButColor(9);
  a.ButtonPivots = {1, 2};
  a.OnChange = [](TObject*) {};
  // Copies a's settings into b. The checks below split into fields that follow a and fields that
  // keep b's constructor values.
  b.Assign(&a);
  EXPECT_EQ(b.LeftSpace(), 40);
  EXPECT_EQ(b.TextBoxWidth(), 70);
  EXPECT_EQ(b.FixPointDecPlaces(), 4);
  EXPECT_EQ(b.SignificantDigits(), 9);
  EXPECT_EQ(b.LeftText(), u"L");
  EXPECT_EQ(b.RightText(), u"R");
  EXPECT_EQ(b.FrameStyle(), fsRaised);
  EXPECT_EQ(b.Alignment(), taLeftJustify);
  EXPECT_EQ(b.LeftTextAlignment(), taCenter);
  EXPECT_EQ(b.RightTextAlignment(), taRightJustify);
  EXPECT_EQ(b.ColorBoxBG(), 1);
  EXPECT_EQ(b.ColorBoxText(), 2);
  EXPECT_EQ(b.ColorOutBG(), 3);
  EXPECT_EQ(b.ColorOutText(), 4);
  EXPECT_EQ(b.ColorScheme(), csSystem);
  EXPECT_EQ(b.ColGrayLine(), clBtnShadow);
  EXPECT_EQ(b.InputFormat(), itHex);
  EXPECT_EQ(b.Text(), u"ABC");
  // The caret follows the copied SelEnd of 2.
  EXPECT_EQ(b.CaretPos(), 2);
  EXPECT_EQ(b.SelEnd(), 2);
  EXPECT_EQ(b.CaretVisible(), a.CaretVisible());
  EXPECT_EQ(b.ColorWarnBG(), 5);
  EXPECT_EQ(b.ColorWarnText(), 6);
  EXPECT_EQ(b.DecPlaceSep(), dsComma);
  EXPECT_FALSE(b.HideSelection());
  EXPECT_EQ(b.RangeLow(), -7);
  EXPECT_EQ(b.RangeHigh(), 77);
  EXPECT_TRUE(b.Beep());
  EXPECT_TRUE(b.AutoSize());
  EXPECT_TRUE(b.ReadOnly());
  // not copied: buttons, gauge, pivots, events
  EXPECT_FALSE(b.ButVisible());
  // b keeps its own constructor values: button width 18 and colour C0C0C0.
  EXPECT_EQ(b.ButWidth(), 18);
  EXPECT_EQ(b.ButColor(), 0xC0C0C0);
  EXPECT_FALSE(b.GaugeVisible());
  EXPECT_TRUE(b.ButtonPivots.empty());
  EXPECT_FALSE(b.OnChange);
}

#ifdef QELTA_WITH_SDL

/// The control in a desktop window (SDL's offscreen driver, or the Xvfb run's display), keys as SDL
/// delivers them.
class WindowBackendNumIO2 : public qelta::testing::TWindowBackendFixture {};

// The walk backwards with Shift held, as a keyboard sends it: Shift's press once, then every Tab with
// Shift among its modifiers.
TEST_F(WindowBackendNumIO2, ShiftHeldAcrossAWalkOfTabsGoesBackThroughTheControl) {
  // A fresh scripted user, so no key is held from earlier tests. Tab order follows creation:
  // first, nio, last.
  TScriptedUser session;  // a clean start: no keys held
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* first = new TEdit(&form);
  auto* nio = new TNumIO2(&form);
  auto* last = new TEdit(&form);
  int top = 10;
  for (TWinControl* c : std::vector<TWinControl*>{first, nio, last}) {
    c->SetParent(&form);
    c->SetBounds(10, top, 150, 28);
    c->SetTabStop(true);
    top += 40;
  }
  form.Show();
  // Starts on last, so one Shift+Tab lands on nio and further ones walk back through first and
  // wrap round to last.
  last->SetFocus();
  Application->ProcessMessages();
  // The SDL window ID of the form, needed to address the pushed key events to it.
  const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(platform_detail::WindowBackend().NativeWindow(&form)));
  // Every pushed event carries left Shift among its modifiers, including the Tab presses and
  // releases.
  const auto push = [id](SDL_Keycode key, bool down) { qelta::testing::PushKeyEvent(id, key, down, KMOD_LSHIFT); };
  push(SDLK_LSHIFT, true);
  for (TWinControl* expected : std::vector<TWinControl*>{nio, first, last, nio, first}) {
    push(SDLK_TAB, true);
    push(SDLK_TAB, false);
    // Messages are pumped after each Tab so the focus change has happened before it is checked.
    Application->ProcessMessages();
    EXPECT_EQ(form.ActiveControl(), expected);
  }
  // Shift is released and the release pumped, so no key stays down after the test.
  push(SDLK_LSHIFT, false);
  Application->ProcessMessages();
}

#endif
