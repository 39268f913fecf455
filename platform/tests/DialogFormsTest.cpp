// The save and colour dialogs' own forms and the message box's, as a person answers them: headless
// through the scripted user (UseDialogForms), in a desktop window (WindowedDialogs*, also on Xvfb) with
// the input a display delivers, on a bare X display with real key presses (BareDesktopMessageBox*, and
// BareDesktopKeys: the keyboard back at the form after each of them), and their looks (golden
// pictures). Also the pieces the forms stand on: the filter text, the folder listing, the name typed,
// the RGB and HSL arithmetic, the buttons of a box.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Assertions.h"
#include "Buttons.h"
#include "ColorDialogForm.h"
#include "ComboBoxes.h"
#include "Dialogs.h"
#include "Edits.h"
#include "FileSys.h"
#include "FileTestKit.h"
#include "GoldenImage.h"
#include "Grids.h"
#include "Labels.h"
#include "MessageBoxForm.h"
#include "Panels.h"
#include "SaveDialogForm.h"
#include "Screen.h"
#include "ScrollBars.h"
#include "Testing.h"
#include "WindowBackend.h"
#include "WindowBackendTesting.h"

#ifdef QELTA_WITH_SDL
#include "SdlBackend.h"
#endif
#ifdef QELTA_WITH_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "XClientTesting.h"
#endif

using namespace qelta;
using namespace qelta::platform_detail;

namespace {

/// The control of the form with the name and class; fails the test when there is none.
template <typename T>
T* Find(TForm* form, const String& name) {
  auto* c = dynamic_cast<T*>(form->FindComponent(name));
  EXPECT_NE(c, nullptr) << "no " << StringToUtf8(name);
  return c;
}

/// The control on the form (not owned by it: found among its children) with the name and class.
template <typename T>
T* FindChild(TForm* form, const String& name) {
  for (int i = 0; i < form->ControlCount(); ++i)
    if (auto* c = dynamic_cast<T*>(form->Controls(i)); c != nullptr && c->Name() == name) return c;
  return nullptr;
}

/// The middle of a grid cell, in the grid's client coordinates.
TPoint CellCentre(TCustomGrid* grid, int col, int row) {
  const TRect r = grid->CellRect(col, row);
  return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void ClickCell(TScriptedUser& user, TCustomGrid* grid, int col, int row) {
  const TPoint p = CellCentre(grid, col, row);
  user.Click(grid, p.X, p.Y);
}

/// Clicks into the edit and types the text over what it held.
void Retype(TScriptedUser& user, TEdit* edit, const String& text) {
  user.Click(edit, 5, 5);
  user.PressKey(VK_HOME);
  user.PressKey(VK_END, {ssShift});
  user.TypeText(text);
}

// [SECTION] the pieces

TEST(SaveDialogPieces, FilterTextsSplitIntoDescriptionsAndMasks) {
  struct Case {
    String filter;
    std::vector<String> descriptions;
    std::vector<std::vector<String>> masks;
  };
  const Case cases[] = {
      {u"", {}, {}},
      {u"CSV (*.csv)|*.csv", {u"CSV (*.csv)"}, {{u"*.csv"}}},
      {u"Text|*.txt; *.log|All|*.*", {u"Text", u"All"}, {{u"*.txt", u"*.log"}, {u"*.*"}}},
      {u"Data|*.dat|", {u"Data"}, {{u"*.dat"}}},    // a trailing bar adds nothing
      {u"Anything", {u"Anything"}, {{u"*"}}},       // no masks: every file
      {u"Odd|;;|", {u"Odd"}, {{u"*"}}},
  };
  for (const Case& c : cases) {
    const std::vector<TFilterEntry> entries = ParseFilter(c.filter);
    ASSERT_EQ(entries.size(), c.descriptions.size()) << StringToUtf8(c.filter);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Description, c.descriptions[i]);
      EXPECT_EQ(entries[i].Masks, c.masks[i]);
    }
  }
}

TEST(SaveDialogPieces, TypedNamesResolveInTheFolderAndTakeTheDefaultExtension) {
  const String home = IncludeTrailingPathDelimiter(GetEnvironmentVariable(u"HOME"));
  EXPECT_EQ(ResolveTypedName(u"/data/run/", u"out.csv"), u"/data/run/out.csv");
  EXPECT_EQ(ResolveTypedName(u"/data/run", u"../x/out.csv"), u"/data/x/out.csv");
  EXPECT_EQ(ResolveTypedName(u"/data/run/", u"/tmp/a.txt"), u"/tmp/a.txt");
  EXPECT_EQ(ResolveTypedName(u"/data/run/", u"~/a.txt"), ExpandFileName(home + u"a.txt"));

  const TFilterEntry csv{u"CSV", {u"*.csv"}}, any{u"All", {u"*.*"}}, two{u"Text", {u"*.t?t", u"*.log"}};
  struct Case {
    String name;
    const TFilterEntry* filter;
    String defaultExt, expected;
  };
  const Case cases[] = {
      {u"/d/report", &csv, u"txt", u"/d/report.csv"},  // the filter entry's extension wins
      {u"/d/report", &any, u"txt", u"/d/report.txt"},  // a wildcard extension names none
      {u"/d/report", &two, u".txt", u"/d/report.txt"},
      {u"/d/report", nullptr, u"dat", u"/d/report.dat"},
      {u"/d/report", &csv, u"", u"/d/report"},         // no DefaultExt: nothing is added
      {u"/d/report.final", &csv, u"txt", u"/d/report.final"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExt(c.name, c.filter, c.defaultExt), c.expected) << StringToUtf8(c.name);
}

TEST(SaveDialogPieces, AFolderListsItsSubfoldersFirstThenTheFilesTheMasksMatch) {
  test::TempDir dir;
  for (const char* name : {"b.csv", "A.csv", "notes.txt", ".hidden.csv"}) dir.Put(name, "1234");
  ASSERT_EQ(::mkdir(dir.NativeOf("zeta").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.NativeOf("Alpha").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(dir.NativeOf("zeta").c_str(), dir.NativeOf("link").c_str()), 0);
  auto names = [](const std::vector<TFolderEntry>& entries) {
    std::vector<String> out;
    for (const TFolderEntry& e : entries) out.push_back((e.IsFolder ? u"/" : u"") + e.Name);
    return out;
  };
  const std::vector<TFolderEntry> csv = ListFolder(dir / "", {u"*.csv"});
  EXPECT_EQ(names(csv), (std::vector<String>{u"/Alpha", u"/link", u"/zeta", u"A.csv", u"b.csv"}));
  EXPECT_EQ(csv.back().Size, 4);
  EXPECT_EQ(names(ListFolder(dir / "", {u"*.txt", u"*.log"})), (std::vector<String>{u"/Alpha", u"/link", u"/zeta", u"notes.txt"}));
  EXPECT_TRUE(ListFolder(dir / "missing", {u"*"}).empty());
}

TEST(ColorArithmetic, RgbAndHslAgreeWithReferenceValues) {
  struct Case {
    TColor rgb;
    THsl hsl;
  };
  // Reference values of the hexcone model (the usual web colour tables).
  const Case cases[] = {
      {RGB(255, 0, 0), {0, 100, 50}},     {RGB(0, 128, 0), {120, 100, 25}},  {RGB(0, 0, 128), {240, 100, 25}},
      {RGB(255, 128, 0), {30, 100, 50}},  {RGB(128, 128, 128), {0, 0, 50}},  {RGB(255, 255, 255), {0, 0, 100}},
      {RGB(0, 0, 0), {0, 0, 0}},          {RGB(255, 0, 255), {300, 100, 50}}, {RGB(70, 130, 180), {207, 44, 49}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RgbToHsl(c.rgb), c.hsl) << StringToUtf8(ColorToString(c.rgb));
    if (c.hsl.S == 100 || c.hsl.S == 0) {
      EXPECT_EQ(HslToRgb(c.hsl), c.rgb);
    }
  }
  EXPECT_EQ(HslToRgb({360 + 120, 100, 25}), RGB(0, 128, 0));  // the hue wraps
  EXPECT_EQ(HslToRgb({-240, 100, 25}), RGB(0, 128, 0));
  EXPECT_EQ(HslToRgb({0, 150, 120}), RGB(255, 255, 255));     // clamped
  // The grid's colours of full saturation go round unchanged (a grey may not: HSL shows whole percents).
  const std::vector<TColor> basic = BasicColors();
  ASSERT_EQ(basic.size(), 48u);
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(HslToRgb(RgbToHsl(basic[i])), basic[i]) << i;
  for (TColor vga : {clRed, clMaroon, clLime, clGreen, clBlue, clNavy, clYellow, clOlive, clAqua, clTeal, clFuchsia,
                     clPurple, clBlack, clGray, clSilver, clWhite})
    EXPECT_NE(std::find(basic.begin(), basic.end(), vga), basic.end()) << StringToUtf8(ColorToString(vga));
}

// [SECTION] the save dialog's form, headless

class SaveDialogForm : public ::testing::Test {
 protected:
  SaveDialogForm() {
    user.UseDialogForms();
    dir.Put("b.csv", std::string(2000, 'x'));
    dir.Put("a.txt", "abc");
    dir.Put(".hidden.csv", "");
    ::mkdir(dir.NativeOf("sub").c_str(), 0700);
    dialog.SetInitialDir(dir / "");
    dialog.SetFilter(u"CSV files (*.csv)|*.csv|Text files|*.txt;*.log|All files|*.*");
    dialog.SetTitle(u"Export");
  }
  /// Runs the dialog with the script; answers what Execute answered.
  bool Run(std::function<void(TForm*)> script) {
    user.WhenModalShows(std::move(script));
    return dialog.Execute();
  }
  TScriptedUser user;
  test::TempDir dir;
  TSaveDialog dialog{nullptr};
};

TEST_F(SaveDialogForm, ANameTypedComesBackAsAFullPathWithTheFilterEntrysExtension) {
  dialog.SetFileName(u"proposed.csv");
  dialog.SetDefaultExt(u"txt");
  ASSERT_TRUE(Run([&](TForm* f) {
    EXPECT_EQ(f->Caption(), u"Export");
    EXPECT_EQ(Find<TEdit>(f, u"FileNameEdit")->Text(), u"proposed.csv");
    EXPECT_EQ(Find<TDrawGrid>(f, u"FileList")->RowCount(), 3);  // header, sub/, b.csv
    user.TypeText(u"report");                                   // the proposed name is selected: replaced
    user.Click(Find<TSpeedButton>(f, u"SaveButton"), 10, 10);
  }));
  EXPECT_EQ(dialog.FileName(), dir / "report.csv");
  EXPECT_EQ(dialog.FilterIndex(), 1);
  ASSERT_EQ(user.MessageLog().size(), 1u);
  EXPECT_EQ(user.MessageLog()[0].Kind, u"TSaveDialog");
  EXPECT_EQ(user.MessageLog()[0].Answer, mrOk);
}

TEST_F(SaveDialogForm, TheListOpensFoldersPicksFilesAndFollowsTheFilter) {
  ASSERT_TRUE(Run([&](TForm* f) {
    auto* list = Find<TDrawGrid>(f, u"FileList");
    auto* name = Find<TEdit>(f, u"FileNameEdit");
    auto* folder = Find<TPanel>(f, u"FolderPanel");
    ClickCell(user, list, 0, 2);
    EXPECT_EQ(name->Text(), u"b.csv");
    user.DoubleClick(list, CellCentre(list, 0, 1).X, CellCentre(list, 0, 1).Y);  // sub/
    EXPECT_TRUE(folder->Caption().ends_with(u"/sub/")) << StringToUtf8(folder->Caption());
    EXPECT_EQ(list->RowCount(), 2);  // "(no matching files)"
    user.Click(Find<TSpeedButton>(f, u"UpButton"), 5, 5);
    EXPECT_EQ(list->RowCount(), 3);
    auto* combo = Find<TComboBox>(f, u"FilterCombo");
    user.Click(combo, combo->Width() - 5, 5);
    user.ClickPopupEntry(u"Text files");
    EXPECT_EQ(list->RowCount(), 3);  // sub/, a.txt
    ClickCell(user, list, 0, 2);
    EXPECT_EQ(name->Text(), u"a.txt");
    user.DoubleClick(list, CellCentre(list, 0, 2).X, CellCentre(list, 0, 2).Y);  // saves
  }));
  EXPECT_EQ(dialog.FileName(), dir / "a.txt");
  EXPECT_EQ(dialog.FilterIndex(), 2);
}

// Regression: a press on the list's empty part below its entries put the current entry's name
// over the one typed.
TEST_F(SaveDialogForm, APressBelowTheEntriesLeavesTheTypedName) {
  ASSERT_TRUE(Run([&](TForm* f) {
    auto* list = Find<TDrawGrid>(f, u"FileList");
    auto* name = Find<TEdit>(f, u"FileNameEdit");
    ClickCell(user, list, 0, 2);
    Retype(user, name, u"mine");
    ASSERT_LT(list->CellRect(0, list->RowCount() - 1).Bottom, list->ClientHeight() - 4);
    user.Click(list, 5, list->ClientHeight() - 4);
    EXPECT_EQ(name->Text(), u"mine");
    user.Click(Find<TSpeedButton>(f, u"SaveButton"), 10, 10);
  }));
  EXPECT_EQ(dialog.FileName(), dir / "mine");
}

TEST_F(SaveDialogForm, TypedFoldersWildcardsAndPathsGoWhereAPersonExpects) {
  test::TempDir other;
  ASSERT_TRUE(Run([&](TForm* f) {
    auto* list = Find<TDrawGrid>(f, u"FileList");
    user.TypeText(u"*.txt\r");  // a wildcard filters the list
    EXPECT_EQ(list->RowCount(), 3);
    ClickCell(user, list, 0, 2);
    EXPECT_EQ(Find<TEdit>(f, u"FileNameEdit")->Text(), u"a.txt");
    Retype(user, Find<TEdit>(f, u"FileNameEdit"), u"sub\r");  // a folder opens
    EXPECT_TRUE(Find<TPanel>(f, u"FolderPanel")->Caption().ends_with(u"/sub/"));
    EXPECT_EQ(Find<TEdit>(f, u"FileNameEdit")->Text(), u"");
    user.TypeText(other / "x.dat");
    user.PressKey(VK_RETURN);
  }));
  EXPECT_EQ(dialog.FileName(), other / "x.dat");
}

TEST_F(SaveDialogForm, AnExistingFileAsksAndNoReturnsToTheDialog) {
  dialog.SetOptions({ofOverwritePrompt});
  dialog.SetDefaultExt(u"csv");
  user.AnswerNextBox(mrNo);
  user.AnswerNextBox(mrYes);
  ASSERT_TRUE(Run([&](TForm* f) {
    user.TypeText(u"b.csv\r");
    EXPECT_TRUE(f->Visible());  // No: the dialog stays
    EXPECT_TRUE(Find<TEdit>(f, u"FileNameEdit")->Focused());
    user.TypeText(u"b\r");      // the name was selected again; the extension comes from the filter
  }));
  EXPECT_EQ(dialog.FileName(), dir / "b.csv");
  const auto& log = user.MessageLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].Text, u"b.csv already exists.\nDo you want to replace it?");
  EXPECT_EQ(log[0].Caption, u"Export");
  EXPECT_EQ(log[0].Answer, mrNo);
  EXPECT_EQ(log[1].Answer, mrYes);
  // Unscripted, the question answers No (its default button): nothing is overwritten unasked.
  EXPECT_FALSE(Run([&](TForm*) { user.TypeText(u"b.csv\r"); }));
  EXPECT_EQ(user.MessageLog()[3].Answer, mrNo);
}

TEST_F(SaveDialogForm, EscAndAMissingFolderLeaveTheNameAlone) {
  dialog.SetFileName(u"kept.csv");
  dialog.SetOptions({ofPathMustExist});
  EXPECT_FALSE(Run([&](TForm* f) {
    user.TypeText(u"nosuch/x.csv\r");
    EXPECT_TRUE(f->Visible());
    user.PressKey(VK_ESCAPE);
  }));
  EXPECT_EQ(dialog.FileName(), u"kept.csv");
  ASSERT_EQ(user.MessageLog().size(), 2u);
  EXPECT_EQ(user.MessageLog()[0].Text, u"The folder \"" + dir / "nosuch" + u"\" does not exist.");
  EXPECT_EQ(user.MessageLog()[1].Answer, mrCancel);
  EXPECT_FALSE(Run([&](TForm* f) { user.Click(Find<TSpeedButton>(f, u"CancelButton"), 5, 5); }));
  EXPECT_FALSE(Run([&](TForm* f) { f->Close(); }));  // the window closed
  EXPECT_EQ(dialog.FileName(), u"kept.csv");
}

TEST_F(SaveDialogForm, AScriptedAnswerStillComesFirstAndNoFormIsShown) {
  user.AnswerNextSaveDialog(u"/scripted.csv");
  user.SetStrict(true);  // a form shown would raise: none is
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"/scripted.csv");
}

// [SECTION] the colour dialog's form, headless

class ColorDialogForm : public ::testing::Test {
 protected:
  ColorDialogForm() {
    user.UseDialogForms();
    dialog.SetColor(clRed);
  }
  bool Run(std::function<void(TForm*)> script) {
    user.WhenModalShows(std::move(script));
    return dialog.Execute();
  }
  TScriptedUser user;
  TColorDialog dialog{nullptr};
};

TEST_F(ColorDialogForm, AColourPickedInTheGridComesBack) {
  ASSERT_TRUE(Run([&](TForm* f) {
    EXPECT_EQ(f->Caption(), u"Colour");
    EXPECT_EQ(Find<TEdit>(f, u"RedEdit")->Text(), u"255");
    EXPECT_EQ(Find<TEdit>(f, u"HueEdit")->Text(), u"0");
    auto* grid = Find<TDrawGrid>(f, u"BasicColors");
    ClickCell(user, grid, 3, 4);  // dark green
    EXPECT_EQ(Find<TPanel>(f, u"Preview")->Color(), BasicColors()[4 * 8 + 3]);
    EXPECT_EQ(Find<TEdit>(f, u"GreenEdit")->Text(), u"128");
    EXPECT_EQ(Find<TEdit>(f, u"LumEdit")->Text(), u"25");
    user.PressKey(VK_LEFT);  // the arrows move through the grid: olive
    user.Click(Find<TSpeedButton>(f, u"OKButton"), 5, 5);
  }));
  EXPECT_EQ(dialog.Color(), clOlive);
  EXPECT_EQ(user.MessageLog().back().Answer, mrOk);
}

TEST_F(ColorDialogForm, RgbTypedMovesTheHslEditsAndHslTypedMovesTheRgbEdits) {
  ASSERT_TRUE(Run([&](TForm* f) {
    Retype(user, Find<TEdit>(f, u"RedEdit"), u"70");
    Retype(user, Find<TEdit>(f, u"GreenEdit"), u"130");
    Retype(user, Find<TEdit>(f, u"BlueEdit"), u"180");
    EXPECT_EQ(Find<TEdit>(f, u"HueEdit")->Text(), u"207");
    EXPECT_EQ(Find<TEdit>(f, u"SatEdit")->Text(), u"44");
    EXPECT_EQ(Find<TEdit>(f, u"LumEdit")->Text(), u"49");
    EXPECT_EQ(Find<TPanel>(f, u"Preview")->Color(), RGB(70, 130, 180));
    user.PressKey(VK_RETURN);
  }));
  EXPECT_EQ(dialog.Color(), RGB(70, 130, 180));
  ASSERT_TRUE(Run([&](TForm* f) {
    Retype(user, Find<TEdit>(f, u"HueEdit"), u"240");
    Retype(user, Find<TEdit>(f, u"SatEdit"), u"100");
    Retype(user, Find<TEdit>(f, u"LumEdit"), u"25");
    EXPECT_EQ(Find<TEdit>(f, u"HueEdit")->Text(), u"240");  // the group typed in keeps its text
    EXPECT_EQ(Find<TEdit>(f, u"RedEdit")->Text(), u"0");
    EXPECT_EQ(Find<TEdit>(f, u"GreenEdit")->Text(), u"0");
    EXPECT_EQ(Find<TEdit>(f, u"BlueEdit")->Text(), u"128");
    Retype(user, Find<TEdit>(f, u"RedEdit"), u"x");  // unreadable: the colour stays
    EXPECT_EQ(Find<TPanel>(f, u"Preview")->Color(), clNavy);
    Retype(user, Find<TEdit>(f, u"RedEdit"), u"999");  // clamped; leaving the edit writes it back
    EXPECT_EQ(Find<TPanel>(f, u"Preview")->Color(), RGB(255, 0, 128));
    user.PressKey(VK_TAB);
    EXPECT_EQ(Find<TEdit>(f, u"RedEdit")->Text(), u"255");
    user.PressKey(VK_RETURN);
  }));
  EXPECT_EQ(dialog.Color(), RGB(255, 0, 128));
}

TEST_F(ColorDialogForm, CustomColoursAreShownPickedAddedAndWrittenBack) {
  dialog.CustomColors()->Add(u"ColorB=FF0000");  // blue ($BBGGRR)
  dialog.CustomColors()->Add(u"ColorC=junk");
  ASSERT_TRUE(Run([&](TForm* f) {
    auto* custom = Find<TDrawGrid>(f, u"CustomColors");
    ClickCell(user, custom, 1, 0);
    EXPECT_EQ(Find<TPanel>(f, u"Preview")->Color(), clBlue);
    ClickCell(user, custom, 2, 0);  // unreadable: an empty white slot
    EXPECT_EQ(Find<TPanel>(f, u"Preview")->Color(), clWhite);
    ClickCell(user, Find<TDrawGrid>(f, u"BasicColors"), 1, 2);
    user.Click(Find<TSpeedButton>(f, u"AddCustomButton"), 5, 5);  // into slot A, then B
    ClickCell(user, Find<TDrawGrid>(f, u"BasicColors"), 2, 2);
    user.Click(Find<TSpeedButton>(f, u"AddCustomButton"), 5, 5);
    user.Click(Find<TSpeedButton>(f, u"OKButton"), 5, 5);
  }));
  TStrings* list = dialog.CustomColors();
  EXPECT_EQ(list->Values(u"ColorA"), IntToHex(BasicColors()[2 * 8 + 1], 6));
  EXPECT_EQ(list->Values(u"ColorB"), IntToHex(BasicColors()[2 * 8 + 2], 6));
  EXPECT_EQ(list->Values(u"ColorC"), u"FFFFFF");
  EXPECT_EQ(list->Values(u"ColorP"), u"FFFFFF");
  // Cancelled, nothing changes: neither the colour nor the custom colours.
  EXPECT_FALSE(Run([&](TForm* f) {
    ClickCell(user, Find<TDrawGrid>(f, u"BasicColors"), 0, 0);
    user.Click(Find<TSpeedButton>(f, u"AddCustomButton"), 5, 5);
    user.PressKey(VK_ESCAPE);
  }));
  EXPECT_EQ(dialog.Color(), BasicColors()[2 * 8 + 2]);
  EXPECT_EQ(list->Values(u"ColorC"), u"FFFFFF");
}

// [SECTION] the message box's form, headless

TEST(MessageBoxButtons, NobodysAnswerIsTheSetsCancelAnswerNeverYesOrOkToAQuestion) {
  struct Case {
    TMsgDlgButtons offered;
    TModalResult expected;
  };
  const Case cases[] = {
      {{mbYes, mbNo}, mrNo},          {{mbYes, mbNo, mbCancel}, mrCancel},      {{mbOK, mbCancel}, mrCancel},
      {{mbAbort, mbRetry, mbIgnore}, mrAbort}, {{mbYes, mbYesToAll, mbNoToAll}, mrNoToAll},
      {{mbRetry, mbIgnore}, mrCancel}, {{mbYes, mbAll}, mrCancel},             {{mbOK}, mrOk},
      {{}, mrOk},                      {{mbOK, mbHelp}, mrOk},                   {{mbRetry}, mrRetry},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(CancelAnswerOf(cases[i].offered), cases[i].expected) << i;
  const std::vector<TBoxButton> shown = BoxButtonsOf({mbCancel, mbHelp, mbYes, mbNoToAll});
  ASSERT_EQ(shown.size(), 3u);  // in the order of the buttons, help left out
  EXPECT_EQ(std::string(shown[0].Caption) + shown[1].Caption + shown[2].Caption, "YesCancelNo to All");
}

class MessageBoxForm : public ::testing::Test {
 protected:
  TModalResult Run(TMsgDlgButtons offered, int defaultAnswer, std::function<void(TForm*)> script) {
    user.WhenModalShows(std::move(script));
    return RunMessageBoxForm(u"Delete the 3 rows selected?\nThis cannot be undone.", u"Confirm", offered, defaultAnswer);
  }
  void Keys(std::initializer_list<Word> keys, TShiftState shift = {}) {
    for (Word k : keys) user.PressKey(k, shift);
  }
  TScriptedUser user;
};

TEST_F(MessageBoxForm, ShowsTheTextAndTheButtonsOfferedInARowCentredOverTheActiveForm) {
  TForm main(nullptr);
  main.SetBounds(100, 80, 640, 420);
  user.Show(&main);
  EXPECT_EQ(Run({mbCancel, mbNo, mbYes}, mrNo, [&](TForm* f) {
              EXPECT_EQ(f->Caption(), u"Confirm");
              auto* text = Find<TLabel>(f, u"TextLabel");
              EXPECT_EQ(text->Caption(), u"Delete the 3 rows selected?\nThis cannot be undone.");
              auto* yes = Find<TSpeedButton>(f, u"YesButton");
              auto* no = Find<TSpeedButton>(f, u"NoButton");
              auto* cancel = Find<TSpeedButton>(f, u"CancelButton");
              EXPECT_EQ(no->Caption(), u"No");
              EXPECT_LT(yes->Left(), no->Left());
              EXPECT_LT(no->Left(), cancel->Left());
              EXPECT_NEAR(yes->Left(), f->ClientWidth() - cancel->Left() - cancel->Width(), 1);
              EXPECT_GT(yes->Top(), text->Top() + text->Height());
              EXPECT_GT(f->ClientWidth(), text->Left() + text->Width());
              EXPECT_NEAR(f->Left() + f->Width() / 2, main.Left() + main.Width() / 2, 1);
              EXPECT_NEAR(f->Top() + f->Height() / 2, main.Top() + main.Height() / 2, 1);
              user.PressKey(VK_RETURN);  // the default button named
            }),
            mrNo);
}

// Enter presses the focused button (first the default one), Tab, Shift+Tab and the arrows move the
// focus round the row, Space presses it too; whatever ends the box without a button answers the set's
// cancel answer, so a question is never answered Yes by itself.
TEST_F(MessageBoxForm, KeysAndClicksAnswerTheirButtonAndNothingElseAnswersYes) {
  struct Case {
    const char* what;
    TMsgDlgButtons offered;
    int defaultAnswer;
    std::function<void(TForm*)> act;
    TModalResult expected;
  };
  const TMsgDlgButtons yesNo{mbYes, mbNo}, yesNoCancel{mbYes, mbNo, mbCancel};
  const Case cases[] = {
      {"Enter", yesNo, mrYes, [&](TForm*) { Keys({VK_RETURN}); }, mrYes},
      {"Tab, Enter", yesNo, mrYes, [&](TForm*) { Keys({VK_TAB, VK_RETURN}); }, mrNo},
      {"Tab round the row", yesNo, mrYes, [&](TForm*) { Keys({VK_TAB, VK_TAB, VK_RETURN}); }, mrYes},
      {"Shift+Tab", yesNoCancel, mrYes, [&](TForm*) { Keys({VK_TAB}, {ssShift}), Keys({VK_RETURN}); }, mrCancel},
      {"arrows, Space", yesNoCancel, mrYes, [&](TForm*) { Keys({VK_RIGHT, VK_RIGHT, VK_LEFT, VK_SPACE}); }, mrNo},
      {"a click", yesNoCancel, mrYes, [&](TForm* f) { user.Click(Find<TSpeedButton>(f, u"NoButton"), 10, 10); }, mrNo},
      {"Esc", yesNo, mrYes, [&](TForm*) { Keys({VK_ESCAPE}); }, mrNo},
      {"Esc with Cancel", yesNoCancel, mrYes, [&](TForm*) { Keys({VK_ESCAPE}); }, mrCancel},
      {"Esc, Abort Retry Ignore", {mbAbort, mbRetry, mbIgnore}, mrRetry, [&](TForm*) { Keys({VK_ESCAPE}); }, mrAbort},
      {"Esc on an information box", {mbOK}, mrOk, [&](TForm*) { Keys({VK_ESCAPE}); }, mrOk},
      {"the window closed", yesNo, mrYes, [](TForm* f) { f->Close(); }, mrNo},
      {"no answer at all", yesNo, mrYes, [](TForm*) {}, mrNo},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.offered, c.defaultAnswer, c.act), c.expected) << c.what;
}

/// "Line 1" to "Line <count>", one a line.
String NumberedLines(int count) {
  String text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? u"\nLine " : u"Line ") + Utf8ToString(std::to_string(i));
  return text;
}

/// The pixel rows [from, from + count) of a picture's columns [left, right), one string of pixels a row.
std::vector<std::vector<uint32_t>> RowsOf(const TBitmap& picture, int left, int right, int from, int count) {
  std::vector<std::vector<uint32_t>> rows;
  for (int y = from; y < from + count; ++y) rows.emplace_back(picture.ScanLine(y) + left, picture.ScanLine(y) + right);
  return rows;
}

// Regression: a box of 200 lines was 2,887 pixels tall on a 1,024-pixel screen, its buttons out of reach.
// Now it is never taller than the screen and always whole on it, and its text scrolls by lines: the
// wheel (three a notch), Up and Down, PgUp and PgDn (the lines shown less one), and the scroll bar.
TEST_F(MessageBoxForm, ATextTallerThanTheScreenScrollsInABoxWholeOnTheScreen) {
  TForm main(nullptr);
  main.SetBounds(100, 800, 400, 200);  // low on the screen: a box centred over it would stick out below
  user.Show(&main);
  const auto text = [](TForm* f) { return Find<TLabel>(f, u"TextLabel"); };
  const auto bar = [](TForm* f) { return FindChild<TScrollBarControl>(f, u"TextScrollBar"); };
  const auto arrow = [&](TForm* f, bool forward) {
    const TRect r = forward ? bar(f)->Layout().LineForward : bar(f)->Layout().LineBack;
    user.Click(bar(f), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  struct Case {
    const char* what;
    std::function<void(TForm*)> act;
    int first;  // the first line shown then; -1: the last page
  };
  const Case cases[] = {
      {"nothing", [](TForm*) {}, 0},
      {"Down, Down, Up", [&](TForm*) { Keys({VK_DOWN, VK_DOWN, VK_UP}); }, 1},
      {"Up at the top", [&](TForm*) { Keys({VK_UP}); }, 0},
      {"a notch of the wheel towards the user", [&](TForm* f) { user.Wheel(text(f), 5, 5, -WHEEL_DELTA); }, 3},
      {"the lower arrow twice, the upper once", [&](TForm* f) { arrow(f, true), arrow(f, true), arrow(f, false); }, 1},
      {"PgDn far past the end", [&](TForm*) { Keys({VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT}); }, -1},
      {"the thumb dragged to the top", [&](TForm* f) {
         const TRect thumb = bar(f)->Layout().Thumb;
         user.Drag(bar(f), 8, thumb.Top + 2, 8, -400);
       }, 0},
  };
  for (const Case& c : cases) {
    user.WhenModalShows([&](TForm* f) {
      const TRect bounds = f->BoundsRect(), buttons = Find<TSpeedButton>(f, u"CancelButton")->BoundsRect();
      EXPECT_GE(bounds.Top, 0);
      EXPECT_LE(bounds.Bottom, qelta::Screen()->Height());
      EXPECT_LE(bounds.Top + buttons.Bottom, qelta::Screen()->Height());
      ASSERT_NE(bar(f), nullptr);
      c.act(f);
      const TScrollInfo info = bar(f)->Info();
      EXPECT_EQ(info.Max + info.Page, 200) << c.what;
      EXPECT_EQ(info.Position, c.first < 0 ? info.Max : c.first) << c.what;
      Keys({VK_LEFT, VK_RETURN});  // Left still moves the focus among the buttons
    });
    EXPECT_EQ(RunMessageBoxForm(NumberedLines(200), u"Warning", {mbYes, mbNo, mbCancel}, mrNo), mrYes) << c.what;
  }
  user.WhenModalShows([&](TForm* f) {  // a text that fits: no bar, and Down moves the focus
    EXPECT_EQ(FindChild<TScrollBarControl>(f, u"TextScrollBar"), nullptr);
    EXPECT_EQ(f->FindComponent(u"CaptionLabel"), nullptr);  // headless, the desktop is taken to show titles
    Keys({VK_DOWN, VK_RETURN});
  });
  EXPECT_EQ(RunMessageBoxForm(NumberedLines(20), u"Warning", {mbYes, mbNo, mbCancel}, mrNo), mrCancel);
}

// What shows is the text scrolled: a line down, every line moves up by one line's height.
TEST_F(MessageBoxForm, AScrolledTextShowsTheLinesBelow) {
  user.WhenModalShows([&](TForm* f) {
    const TRect r = Find<TLabel>(f, u"TextLabel")->BoundsRect();
    const int shown = FindChild<TScrollBarControl>(f, u"TextScrollBar")->Info().Page, line = r.Height() / shown;
    const auto before = user.Grab(f);
    Keys({VK_DOWN});
    const auto after = user.Grab(f);
    EXPECT_EQ(RowsOf(*after, r.Left, r.Right, r.Top, r.Height() - line),
              RowsOf(*before, r.Left, r.Right, r.Top + line, r.Height() - line));
    EXPECT_NE(RowsOf(*after, r.Left, r.Right, r.Top, r.Height()), RowsOf(*before, r.Left, r.Right, r.Top, r.Height()));
    Keys({VK_ESCAPE});
  });
  RunMessageBoxForm(NumberedLines(200), u"Warning", {mbOK}, mrOk);
}

// [SECTION] looks

/// The rectangles (form client coordinates) where the form writes text: labels, fields, buttons and
/// panels with a caption.
std::vector<TRect> TextBoxesOf(TForm* form) {
  std::vector<TRect> boxes;
  for (int i = 0; i < form->ControlCount(); ++i) {
    TControl* c = form->Controls(i);
    const TRect b = c->BoundsRect();
    if (dynamic_cast<TLabel*>(c) != nullptr) {
      boxes.push_back(Rect(b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1));
    } else if (dynamic_cast<TCustomEdit*>(c) != nullptr || dynamic_cast<TCustomComboBox*>(c) != nullptr ||
               dynamic_cast<TSpeedButton*>(c) != nullptr || (dynamic_cast<TPanel*>(c) != nullptr && !c->Caption().empty())) {
      boxes.push_back(Rect(b.Left + 3, b.Top + 3, b.Right - 3, b.Bottom - 3));
    }
  }
  return boxes;
}

/// Each text of the file list: its name and size cells, less the icons.
void AddListTextBoxes(TForm* form, TDrawGrid* list, std::vector<TRect>& boxes) {
  const TPoint at = form->ScreenToClient(list->ClientOrigin());
  for (int row = 0; row < list->RowCount(); ++row) {
    const TRect name = list->CellRect(0, row), size = list->CellRect(1, row);
    boxes.push_back(Rect(at.X + name.Left + (row == 0 ? 4 : 24), at.Y + name.Top + 1, at.X + name.Right - 2, at.Y + name.Bottom - 1));
    boxes.push_back(Rect(at.X + size.Left + 2, at.Y + size.Top + 1, at.X + size.Right - 2, at.Y + size.Bottom - 1));
  }
}

TEST_F(SaveDialogForm, LooksAsItsGolden) {
  dir.Put("measurements with a long name, 2024.csv", std::string(250000, 'x'));
  dialog.SetFileName(u"report.csv");
  Run([&](TForm* f) {
    // The folder's real path differs between machines: the picture shows a fixed one.
    Find<TPanel>(f, u"FolderPanel")->SetCaption(u"/home/lab/exports/");
    auto* list = Find<TDrawGrid>(f, u"FileList");
    ClickCell(user, list, 0, 3);
    auto picture = user.Grab(f);
    std::vector<TRect> boxes = TextBoxesOf(f);
    AddListTextBoxes(f, list, boxes);
    EXPECT_GOLDEN(*picture, "save-dialog", boxes);
    user.PressKey(VK_ESCAPE);
  });
}

TEST_F(MessageBoxForm, LooksAsItsGolden) {
  Run({mbYes, mbNo, mbCancel}, mrYes, [&](TForm* f) {
    auto picture = user.Grab(f);
    EXPECT_GOLDEN(*picture, "message-box", TextBoxesOf(f));
    user.PressKey(VK_ESCAPE);
  });
}

TEST_F(ColorDialogForm, LooksAsItsGolden) {
  dialog.CustomColors()->Add(u"ColorA=80C0FF");
  dialog.CustomColors()->Add(u"ColorB=404080");
  dialog.SetColor(RGB(255, 128, 0));
  Run([&](TForm* f) {
    auto picture = user.Grab(f);
    EXPECT_GOLDEN(*picture, "color-dialog", TextBoxesOf(f));
    user.PressKey(VK_ESCAPE);
  });
}

// [SECTION] in a desktop window

#ifdef QELTA_WITH_SDL

/// The dialogs in desktop windows (SDL's offscreen driver, or an Xvfb display), answered with the input
/// a display delivers: SDL events pushed to the dialog's window. The scripted user's session only gives
/// the clean start and the virtual clock (a modal loop with nothing left to do ends instead of waiting).
class WindowedDialogs : public qelta::testing::TWindowBackendFixture {
 protected:
  static Uint32 IdOf(const TForm* form) {
    auto* window = static_cast<SDL_Window*>(WindowBackend().NativeWindow(form));
    EXPECT_NE(window, nullptr);
    return SDL_GetWindowID(window);
  }
  /// A left click at a client point of the control, as SDL delivers it to the control's window.
  static void PushClick(TControl* control, TPoint p) {
    TForm* form = GetParentForm(control);
    const TPoint at = form->ScreenToClient(control->ClientToScreen(p));
    for (bool down : {true, false}) qelta::testing::PushLeftButton(IdOf(form), down, at.X, at.Y);
  }
  static void PushKey(const TForm* form, SDL_Keycode key, bool down, const char* text = nullptr) {
    qelta::testing::PushKeyEvent(IdOf(form), key, down);
    if (text != nullptr) qelta::testing::PushTextInput(IdOf(form), text);
  }
  static void PushStroke(const TForm* form, SDL_Keycode key, bool shift = false) {
    if (shift) PushKey(form, SDLK_LSHIFT, true);
    PushKey(form, key, true);
    PushKey(form, key, false);
    if (shift) PushKey(form, SDLK_LSHIFT, false);
  }
  /// Types ASCII text as a US keyboard does (lower case, digits, '/', '.', '-' and capitals).
  static void PushText(const TForm* form, const std::string& text) {
    for (char ch : text) {
      const bool upper = ch >= 'A' && ch <= 'Z';
      const SDL_Keycode key = upper ? ch - 'A' + SDLK_a : ch;
      if (upper) PushKey(form, SDLK_LSHIFT, true);
      const char typed[2] = {ch, 0};
      PushKey(form, key, true, typed);
      PushKey(form, key, false);
      if (upper) PushKey(form, SDLK_LSHIFT, false);
    }
  }
  /// Clicks into the edit, selects its text with Home and Shift+End and types over it.
  static void PushRetype(TEdit* edit, const std::string& text) {
    TForm* form = GetParentForm(edit);
    PushClick(edit, Point(5, 5));
    PushStroke(form, SDLK_HOME);
    PushStroke(form, SDLK_END, true);
    PushText(form, text);
  }
};

TEST_F(WindowedDialogs, APathTypedIntoTheSaveDialogsWindowComesBack) {
  TScriptedUser session;
  test::TempDir dir;
  dir.Put("old.csv", "1");
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(u"CSV files|*.csv");
  dialog.SetFileName(dir / "proposed.csv");
  dialog.SetOptions({ofOverwritePrompt});
  session.AnswerNextBox(mrNo);  // the overwrite question (a box the session answers)
  session.WhenModalShows([&](TForm* f) {
    EXPECT_EQ(Find<TDrawGrid>(f, u"FileList")->RowCount(), 2);  // the folder of the proposed name: old.csv
    PushText(f, "old.csv");  // the proposed name is selected: typed over
    PushStroke(f, SDLK_RETURN);
    Application->ProcessMessages();
    EXPECT_TRUE(f->Visible());  // No: back to the dialog
    PushText(f, dir.NativeOf("Typed-1.csv"));
    PushStroke(f, SDLK_RETURN);
    Application->ProcessMessages();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir / "Typed-1.csv");
  // Esc, then the window closed: both cancel and keep the name.
  session.WhenModalShows([&](TForm* f) {
    PushStroke(f, SDLK_ESCAPE);
    Application->ProcessMessages();
  });
  EXPECT_FALSE(dialog.Execute());
  session.WhenModalShows([&](TForm* f) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = IdOf(f);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    Application->ProcessMessages();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir / "Typed-1.csv");
}

TEST_F(WindowedDialogs, TheColourDialogsWindowAnswersAColourPickedInTheGridOrTypedAsRgb) {
  TScriptedUser session;
  TColorDialog dialog(nullptr);
  session.WhenModalShows([&](TForm* f) {
    auto* grid = Find<TDrawGrid>(f, u"BasicColors");
    PushClick(grid, CellCentre(grid, 6, 2));  // blue
    PushClick(Find<TSpeedButton>(f, u"OKButton"), Point(10, 10));
    Application->ProcessMessages();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), clBlue);
  session.WhenModalShows([&](TForm* f) {
    PushRetype(Find<TEdit>(f, u"RedEdit"), "18");
    PushRetype(Find<TEdit>(f, u"GreenEdit"), "52");
    PushRetype(Find<TEdit>(f, u"BlueEdit"), "86");
    PushStroke(f, SDLK_RETURN);
    Application->ProcessMessages();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), RGB(18, 52, 86));
}

// Regression: where the desktop could not show a box of its own, the question answered itself with its
// first button (Yes) and nothing was shown; the save dialog's overwrite question always answered No.
TEST_F(WindowedDialogs, AQuestionIsAFormTheKeysAndAClickAnswer) {
  TScriptedUser session;
  struct Case {
    const char* what;
    std::function<void(TForm*)> act;
    TModalResult expected;
  };
  const Case cases[] = {
      {"Enter", [](TForm* f) { PushStroke(f, SDLK_RETURN); }, mrYes},
      {"Tab, Enter", [](TForm* f) { PushStroke(f, SDLK_TAB), PushStroke(f, SDLK_RETURN); }, mrNo},
      {"Esc", [](TForm* f) { PushStroke(f, SDLK_ESCAPE); }, mrNo},
      {"a click", [](TForm* f) { PushClick(Find<TSpeedButton>(f, u"NoButton"), Point(10, 10)); }, mrNo},
      {"nothing", [](TForm*) {}, mrNo},
  };
  for (const Case& c : cases) {
    session.WhenModalShows([&](TForm* f) {
      EXPECT_NE(WindowBackend().NativeWindow(f), nullptr);
      c.act(f);
      Application->ProcessMessages();
    });
    EXPECT_EQ(MessageDlg(u"Delete?", mtConfirmation, {mbYes, mbNo}, 0), c.expected) << c.what;
  }
  session.WhenModalShows([&](TForm* f) {
    EXPECT_NE(f->FindComponent(u"OKButton"), nullptr);
    PushStroke(f, SDLK_RETURN);
    Application->ProcessMessages();
  });
  ShowMessage(u"Saved.");
  ASSERT_EQ(session.MessageLog().size(), std::size(cases) + 1);
  EXPECT_EQ(session.MessageLog()[1].Answer, mrNo);
  EXPECT_EQ(session.MessageLog().back().Kind, u"ShowMessage");
}

TEST_F(WindowedDialogs, TheSaveDialogsOverwriteQuestionCanBeAnsweredYes) {
  TScriptedUser session;
  test::TempDir dir;
  dir.Put("old.csv", "1");
  TSaveDialog dialog(nullptr);
  dialog.SetFileName(dir / "proposed.csv");
  dialog.SetOptions({ofOverwritePrompt});
  session.WhenModalShows([&](TForm* f) {
    PushText(f, "old.csv");
    PushStroke(f, SDLK_RETURN);
    Application->ProcessMessages();
  });
  session.WhenModalShows([&](TForm* box) {  // "Do you want to replace it?", No the default
    PushStroke(box, SDLK_TAB, true);
    PushStroke(box, SDLK_RETURN);
    Application->ProcessMessages();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir / "old.csv");
}

// A scripted name asks the overwrite question in a window too; unanswered by the script, the box shows.
TEST_F(WindowedDialogs, AScriptedNamesOverwriteQuestionShowsForAPerson) {
  TScriptedUser session;
  test::TempDir dir;
  dir.Put("old.csv", "1");
  TSaveDialog dialog(nullptr);
  dialog.SetOptions({ofOverwritePrompt});
  session.AnswerNextSaveDialog(dir / "old.csv");
  session.WhenModalShows([&](TForm* box) {  // Yes is left of the default No
    PushStroke(box, SDLK_TAB, true);
    PushStroke(box, SDLK_RETURN);
    Application->ProcessMessages();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir / "old.csv");
  EXPECT_EQ(session.MessageLog()[0].Answer, mrYes);
}

TEST_F(WindowedDialogs, ScriptedAnswersAndStrictModeShowNoForm) {
  TScriptedUser session;
  session.SetStrict(true);  // a form shown would raise
  session.AnswerNextBox(mrNo);
  EXPECT_EQ(MessageDlg(u"Delete?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  EXPECT_THROW(MessageDlg(u"Delete?", mtConfirmation, {mbYes, mbNo}, 0), EUnscripted);
  EXPECT_EQ(Application->MessageBox(u"Done.", u"Export", MB_OK), IDOK);
}

// Where not even a window can be made (here one too large for any), the box answers the set's cancel
// answer and says so in one line.
TEST_F(WindowedDialogs, WhereNoWindowCanBeShownTheBoxAnswersItsCancelAnswer) {
  TScriptedUser session;
  qelta::Screen()->SetSize(40000, 2000);
  const String wide(2500, u'W');
  ::testing::internal::CaptureStderr();
  const TModalResult answer = MessageDlg(wide + u"\nDelete?", mtConfirmation, {mbYes, mbNo}, 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, mrNo);
  EXPECT_NE(said.find("Delete?\" could not be shown ("), std::string::npos) << said;
  EXPECT_TRUE(said.ends_with("it answers No\n")) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

#ifdef QELTA_WITH_XTEST

/// A person at a bare X display (the MessageBoxOnBareXvfb runs: no window manager, with only the server's
/// built-in fonts or with the core fonts too, QELTA_CORE_FONTS=1): the box is the platform's form on both,
/// and real presses of keys and of the mouse button on the display (XTest, as xdotool sends them) answer
/// it.
class BareDesktopMessageBox : public WindowedDialogs {
 protected:
  void SetUp() override {
    WindowedDialogs::SetUp();
    if (IsSkipped()) return;
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs an X display (the bare Xvfb run)";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    if (const char* wanted = std::getenv("QELTA_CORE_FONTS"); wanted != nullptr && std::string(wanted) == "1") {
      int fonts = 0;  // the fonts SDL's own box used to take where it could show one
      if (char** names = XListFonts(display, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*", 1, &fonts)) XFreeFontNames(names);
      ASSERT_GT(fonts, 0) << "the run meant to have the X core fonts has none (the xfonts-base package)";
    }
    session = std::make_unique<TScriptedUser>();
    main = std::make_unique<TForm>(nullptr);
    main->SetBounds(200, 150, 500, 300);
    main->Show();
  }
  void TearDown() override {
    main.reset();
    session.reset();
    if (display != nullptr) XCloseDisplay(display);
    WindowedDialogs::TearDown();
  }
  void Key(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
  }
  void Click(TControl* control) {
    const TPoint at = control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
    XTestFakeMotionEvent(display, -1, at.X, at.Y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }
  /// Runs the loop for `ms` milliseconds of the display's events.
  static void RunFor(int ms) {
    for (int waited = 0; waited < ms; waited += 5) {
      Application->ProcessMessages();
      SDL_Delay(5);
    }
  }
  /// Shows a box over the main form with `show`; once the box has the keys, `act` answers it as a person
  /// does. Answers what `show` answers.
  int Answer(const std::function<int()>& show, const std::function<void(TForm*)>& act, const std::string& what) {
    using qelta::testing::RunUntil;
    session->WhenModalShows([&](TForm* f) {
      auto* window = static_cast<SDL_Window*>(WindowBackend().NativeWindow(f));
      ASSERT_TRUE(RunUntil([&] { return SDL_GetKeyboardFocus() == window; })) << what << ": the box never had the keys";
      act(f);
      EXPECT_TRUE(RunUntil([&] { return f->ModalResult() != mrNone; })) << what << ": no answer came";
    });
    return show();
  }
  /// Asks the question over the main form; once the box has the keys, `act` answers it as a person does.
  TModalResult Ask(const String& text, TMsgDlgButtons buttons, const std::function<void(TForm*)>& act, const char* what) {
    return Answer([&] { return MessageDlg(text, mtConfirmation, buttons, 0); }, act, what);
  }
  Display* display = nullptr;
  std::unique_ptr<TScriptedUser> session;
  std::unique_ptr<TForm> main;
};

/// How a person answers a box, and the answer that must come.
struct TAnswerCase {
  const char* what;
  std::function<void(TForm*)> act;
  TModalResult expected;
};

/// A kind of box: how it is shown (answering what its button answers), its buttons left to right with what
/// each answers, the one Enter presses and what it answers when nobody chose a button.
struct TBoxKind {
  const char* what;
  std::function<int()> show;
  std::vector<std::pair<const char16_t*, int>> buttons;
  int focused;
  int cancel;
};

// Regression: where SDL could show a box of its own (a display with the core fonts), the box took no keys
// on a display without a window manager (Enter, Esc and Tab did nothing), had no keyboard navigation where
// one ran, and went on when its window was destroyed only after the program had hung. Every box is the
// form now, and every way of answering it answers it.
TEST_F(BareDesktopMessageBox, EveryBoxAnswersEnterEscTabAndAClickOnEachButton) {
  using namespace qelta::testing;
  test::TempDir dir;
  dir.Put("old.csv", "1");
  const auto dlg = [](TMsgDlgButtons buttons) { return [buttons] { return MessageDlg(u"Go on?", mtConfirmation, buttons, 0); }; };
  const auto box = [](uint32_t style) { return [style] { return Application->MessageBox(u"Go on?", u"Export", style); }; };
  const TBoxKind kinds[] = {
      {"Yes, No", dlg({mbYes, mbNo}), {{u"YesButton", mrYes}, {u"NoButton", mrNo}}, 0, mrNo},
      {"Yes, No, Cancel", dlg({mbYes, mbNo, mbCancel}),
       {{u"YesButton", mrYes}, {u"NoButton", mrNo}, {u"CancelButton", mrCancel}}, 0, mrCancel},
      {"OK, Cancel", dlg({mbOK, mbCancel}), {{u"OKButton", mrOk}, {u"CancelButton", mrCancel}}, 0, mrCancel},
      {"Abort, Retry, Ignore", dlg({mbAbort, mbRetry, mbIgnore}),
       {{u"AbortButton", mrAbort}, {u"RetryButton", mrRetry}, {u"IgnoreButton", mrIgnore}}, 0, mrAbort},
      {"Yes, No, All, No to All, Yes to All", dlg({mbYes, mbNo, mbAll, mbNoToAll, mbYesToAll}),
       {{u"YesButton", mrYes}, {u"NoButton", mrNo}, {u"AllButton", mrAll}, {u"NoToAllButton", mrNoToAll},
        {u"YesToAllButton", mrYesToAll}},
       0, mrNo},
      {"ShowMessage", [] { ShowMessage(u"Saved."); return int(mrOk); }, {{u"OKButton", mrOk}}, 0, mrOk},
      {"MessageBox MB_OK", box(MB_OK), {{u"OKButton", IDOK}}, 0, IDOK},
      {"MessageBox MB_YESNOCANCEL, the second the default", box(MB_YESNOCANCEL | MB_DEFBUTTON2),
       {{u"YesButton", IDYES}, {u"NoButton", IDNO}, {u"CancelButton", IDCANCEL}}, 1, IDCANCEL},
      {"MessageBox MB_RETRYCANCEL", box(MB_RETRYCANCEL), {{u"RetryButton", IDRETRY}, {u"CancelButton", IDCANCEL}}, 0,
       IDCANCEL},
      {"the save dialog's overwrite question",
       [&] {
         TSaveDialog dialog(nullptr);
         dialog.SetOptions({ofOverwritePrompt});
         session->AnswerNextSaveDialog(dir / "old.csv");  // the question shows for a person
         return dialog.Execute() ? int(mrYes) : int(mrNo);
       },
       {{u"YesButton", mrYes}, {u"NoButton", mrNo}}, 1, mrNo},
  };
  int asked = 0;
  for (const TBoxKind& k : kinds) {
    const int n = static_cast<int>(k.buttons.size());
    struct TWay {
      std::string what;
      std::function<void(TForm*)> act;
      int expected;
    };
    std::vector<TWay> ways = {
        {"Enter", [&](TForm*) { Key(XK_Return); }, k.buttons[static_cast<std::size_t>(k.focused)].second},
        {"Esc", [&](TForm*) { Key(XK_Escape); }, k.cancel},
        {"Tab, Enter", [&](TForm*) { Key(XK_Tab), Key(XK_Return); },
         k.buttons[static_cast<std::size_t>((k.focused + 1) % n)].second},
        {"the window closed", [&](TForm* f) { CloseAsAWindowManagerDoes(display, XWindowOf(f)); }, k.cancel},
        {"the window destroyed", [&](TForm* f) { DestroyAsAToolDoes(display, XWindowOf(f)); }, k.cancel},
    };
    for (const auto& [name, answer] : k.buttons)
      ways.push_back({"a click on " + StringToUtf8(name), [&, name = name](TForm* f) { Click(Find<TSpeedButton>(f, name)); },
                      answer});
    ::testing::internal::CaptureStderr();  // a window destroyed costs a line
    for (const TWay& way : ways) {
      const std::string what = std::string(k.what) + ": " + way.what;
      EXPECT_EQ(Answer(k.show, way.act, what), way.expected) << what;
      ++asked;
    }
    ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(asked, 74);
}

// Regression: with SDL's own box, a click on the form's button while the box showed ran once the box had
// gone (it opened a question nobody asked for), and letters typed at a box without the keys reached the
// form's edit. The form below a box takes nothing while the box shows.
TEST_F(BareDesktopMessageBox, AClickOrAKeyMeantForTheFormWhileABoxShowsReachesNothing) {
  auto* edit = new TEdit(main.get());
  edit->SetParent(main.get());
  edit->SetBounds(20, 20, 200, 24);
  auto* button = new TSpeedButton(main.get());
  button->SetParent(main.get());
  button->SetBounds(20, 60, 80, 25);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  main->SetActiveControl(edit);
  const auto meddle = [&](TForm*) {
    Click(button);
    Key(XK_q);
    RunFor(300);  // the press and the key come in
    Key(XK_Escape);
  };
  EXPECT_EQ(Ask(u"Save changes?", {mbYes, mbNo, mbCancel}, meddle, "a click and a key"), mrCancel);
  RunFor(300);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(edit->Text(), u"");
}

// A bare desktop shows no title bars: the caption is the box's first line, over the text, and the text of
// a box too tall for the screen still scrolls below it.
TEST_F(BareDesktopMessageBox, TheCaptionIsTheFirstLineOfTheBox) {
  for (const int lines : {2, 200}) {
    const auto look = [&](TForm* f) {
      auto* caption = Find<TLabel>(f, u"CaptionLabel");
      auto* text = Find<TLabel>(f, u"TextLabel");
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->Caption(), u"Confirm");
      EXPECT_TRUE(caption->Font()->Style().Contains(fsBold));
      EXPECT_LT(caption->Top() + caption->Height(), text->Top());
      EXPECT_EQ(FindChild<TScrollBarControl>(f, u"TextScrollBar") != nullptr, lines > 100) << lines;
      EXPECT_LE(f->Top() + f->Height(), qelta::Screen()->Height()) << lines;
      Key(XK_Escape);
    };
    EXPECT_EQ(Ask(NumberedLines(lines), {mbYes, mbNo, mbCancel}, look, "Esc"), mrCancel);
  }
}

/// A person answering a question about unsaved work in every way a bare desktop offers, round after
/// round, in one program (the MessageBoxSessionsOnBareXvfb run starts a few such programs).
class BareDesktopAnswers : public BareDesktopMessageBox {};

// Regression: a tool that closes the box's window (it destroys it: no window manager is there to ask)
// ended the program, as SDL went on sending to the window gone and Xlib's handler of the error ended the
// program (or hung in its exit); the question was never answered.
TEST_F(BareDesktopAnswers, EveryWayOfAnsweringASaveQuestionAnswersItAndTheProgramGoesOn) {
  using namespace qelta::testing;
  const auto press = [this](const char16_t* button) { return [this, button](TForm* f) { Click(Find<TSpeedButton>(f, button)); }; };
  const TAnswerCase cases[] = {
      {"Enter", [&](TForm*) { Key(XK_Return); }, mrYes},
      {"Esc", [&](TForm*) { Key(XK_Escape); }, mrCancel},
      {"Tab, Enter", [&](TForm*) { Key(XK_Tab), Key(XK_Return); }, mrNo},
      {"a click on Yes", press(u"YesButton"), mrYes},
      {"a click on No", press(u"NoButton"), mrNo},
      {"a click on Cancel", press(u"CancelButton"), mrCancel},
      {"the window closed", [&](TForm* f) { CloseAsAWindowManagerDoes(display, XWindowOf(f)); }, mrCancel},
      {"the window destroyed", [&](TForm* f) { DestroyAsAToolDoes(display, XWindowOf(f)); }, mrCancel},
  };
  ::testing::internal::CaptureStderr();
  for (int round = 0; round < 2; ++round)
    for (const TAnswerCase& c : cases)
      EXPECT_EQ(Ask(u"Save changes?", {mbYes, mbNo, mbCancel}, c.act, c.what), c.expected) << c.what;
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::size_t gone = 0;
  for (std::size_t at = said.find(" is gone "); at != std::string::npos; at = said.find(" is gone ", at + 1)) ++gone;
  EXPECT_EQ(gone, 2u) << said;  // one line for each window destroyed
}

using qelta::testing::RunUntil;
using qelta::testing::XDisplayOf;
using qelta::testing::XWindowOf;

/// The keyboard of a bare desktop, where no window manager hands the keys to anyone: the main form has
/// an edit to type into, and another program has a window away from the forms.
class BareDesktopKeys : public BareDesktopMessageBox {
 protected:
  void SetUp() override {
    BareDesktopMessageBox::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    edit = new TEdit(main.get());
    edit->SetParent(main.get());
    edit->SetBounds(20, 20, 200, 24);
    main->SetActiveControl(edit);
    other = XCreateSimpleWindow(display, DefaultRootWindow(display), 900, 700, 200, 100, 0, 0, 0x336699);
    XMapRaised(display, other);
    XSync(display, False);
    ASSERT_TRUE(Holds(XWindowOf(main.get()))) << "the shown form never had the keys";
  }
  Window Focus() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
  }
  /// Runs the loop until the window holds the keys of the display.
  bool Holds(Window window) const { return RunUntil([&] { return Focus() == window; }); }
  /// Gives the keys to another program's window, or to nobody (None), as another client can.
  void GiveTheKeysTo(Window window) const {
    XSetInputFocus(display, window, RevertToNone, CurrentTime);
    XSync(display, False);
  }
  /// Once the main form has the keys back, a letter typed goes into its edit.
  void ExpectTheEditGetsTheKeys(const char* what) {
    edit->SetText(u"");
    ASSERT_TRUE(Holds(XWindowOf(main.get()))) << what << ": the form never got the keys back";
    Key(XK_q);
    EXPECT_TRUE(RunUntil([&] { return edit->Text() == u"q"; })) << what << ": the letter typed was lost";
  }
  /// Shows a modal form whose button closes it; `act` runs once it holds the keys.
  void RunModalForm(const std::function<void(TForm*, TSpeedButton*)>& act) {
    TForm dialog(nullptr);
    dialog.SetBounds(300, 200, 200, 100);
    auto* ok = new TSpeedButton(&dialog);
    ok->SetParent(&dialog);
    ok->SetBounds(60, 30, 80, 30);
    ok->OnClick = [&dialog](TObject*) { dialog.SetModalResult(mrOk); };
    session->WhenModalShows([&](TForm* f) {
      ASSERT_TRUE(Holds(XWindowOf(f))) << "the modal form never had the keys";
      act(f, ok);
      EXPECT_TRUE(RunUntil([&] { return f->ModalResult() != mrNone; }));
    });
    dialog.ShowModal();
  }
  /// Runs the save dialog over the main form; `act` runs once it holds the keys.
  bool RunSaveDialog(const String& proposed, const std::function<void(TForm*)>& act) {
    TSaveDialog dialog(nullptr);
    dialog.SetFileName(proposed);
    dialog.SetOptions({ofOverwritePrompt});
    session->WhenModalShows([&](TForm* f) {
      ASSERT_TRUE(Holds(XWindowOf(f))) << "the save dialog never had the keys";
      act(f);
      EXPECT_TRUE(RunUntil([&] { return f->ModalResult() != mrNone; }));
    });
    return dialog.Execute();
  }
  TEdit* edit = nullptr;
  Window other = 0;
};

// Regression: once a dialog had closed, nobody held the keys (the display gives them to no one when the
// window that held them goes): everything typed into the form was lost.
TEST_F(BareDesktopKeys, WhenADialogClosesTheFormUnderItGetsTheKeysBack) {
  test::TempDir dir;
  dir.Put("old.csv", "1");
  const String fresh = dir / "new.csv", existing = dir / "old.csv";
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"a box answered by Return", [&] { Ask(u"Delete?", {mbYes, mbNo}, [&](TForm*) { Key(XK_Return); }, "Return"); }},
      {"a box answered by Esc", [&] { Ask(u"Delete?", {mbYes, mbNo}, [&](TForm*) { Key(XK_Escape); }, "Esc"); }},
      {"a box answered by a click",
       [&] { Ask(u"Delete?", {mbYes, mbNo}, [&](TForm* f) { Click(Find<TSpeedButton>(f, u"NoButton")); }, "click"); }},
      {"the save dialog answered by Return", [&] { EXPECT_TRUE(RunSaveDialog(fresh, [&](TForm*) { Key(XK_Return); })); }},
      {"the save dialog answered by Esc", [&] { EXPECT_FALSE(RunSaveDialog(fresh, [&](TForm*) { Key(XK_Escape); })); }},
      {"the save dialog's question answered No, then the dialog by Esc",
       [&] {
         bool asked = false;
         EXPECT_FALSE(RunSaveDialog(existing, [&](TForm* f) {
           session->WhenModalShows([&](TForm* box) {
             ASSERT_TRUE(Holds(XWindowOf(box))) << "the question never had the keys";
             Key(XK_Return);  // No, the default
             asked = RunUntil([&] { return box->ModalResult() != mrNone; });
           });
           Key(XK_Return);
           ASSERT_TRUE(RunUntil([&] { return asked; })) << "the question was not answered";
           ASSERT_TRUE(Holds(XWindowOf(f))) << "the dialog never got the keys back";
           Key(XK_Escape);
         }));
       }},
      {"a modal form closed by a click on its button", [&] { RunModalForm([&](TForm*, TSpeedButton* ok) { Click(ok); }); }},
  };
  for (const auto& c : cases) {
    c.run();
    ExpectTheEditGetsTheKeys(c.what);
  }
}

// Regression: a click into the program's window did not bring the keys back; the display moves them on a
// click only where a window manager does.
TEST_F(BareDesktopKeys, AClickIntoTheProgramsWindowGivesItTheKeys) {
  for (const Window holder : {Window(None), other}) {
    GiveTheKeysTo(holder);
    Click(edit);
    ExpectTheEditGetsTheKeys(holder == None ? "from nobody" : "from another program");
  }
}

// Another program that took the keys keeps them when a window of the program closes under it.
TEST_F(BareDesktopKeys, AnotherProgramThatTookTheKeysKeepsThem) {
  RunModalForm([&](TForm* f, TSpeedButton*) {
    GiveTheKeysTo(other);
    f->SetModalResult(mrOk);
  });
  Application->ProcessMessages();
  XSync(XDisplayOf(main.get()), False);  // every request of the program has reached the display
  EXPECT_EQ(Focus(), other);
}

#endif

#endif

}  // namespace
