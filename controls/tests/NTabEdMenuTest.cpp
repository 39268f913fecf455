// TNTabEd: the popup menus, the mouse protocol, the heading editor, the comment memo, marks by menu
// and the clipboard.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Assertions.h"
#include "Clipbrd.h"
#include "Menus.h"
#include "NTabEdTesting.h"
#include "Qelta_ntabed.h"

using namespace qelta;
using namespace qelta::testing;

namespace {

struct MenuEditor : EditorOnForm {
  TPopupMenu* opened = nullptr;  // the menu of the last opening
  // Counts every OnBeforePopup call; tests reset it to 0 before checking that a click opened no
  // popup at all.
  int openings = 0;

  void SetUp() override {
    EditorOnForm::SetUp();
    // This hook replaces any OnBeforePopup the base set; a test that installs its own handler
    // stops opened and openings from updating.
    ed->OnBeforePopup = [this](TObject*, TPopupMenu* m) {
      opened = m;
      ++openings;
    };
  }
  /// A right click as a person makes it: the release is queued before the menu's loop runs, so the
  /// menu gets the user's later clicks with no button held.
  void RightClick(int x, int y) {
    // Moves the scripted clock on first, as the tests do before a press that must stand apart from
    // the previous one.
    user.Advance(1000);
    // With auto-processing off the press is not handled, and the menu's modal loop cannot start,
    // until the release is also queued; Process then delivers both, and the menu opens and is
    // worked inside that call.
    user.SetAutoProcess(false);
    user.Press(ed, x, y, mbRight);
    user.Release(ed, x, y, mbRight);
    user.SetAutoProcess(true);
    user.Process();
  }
  void RightClickCell(int gridCol, int gridRow) {
    // gridCol and gridRow are grid coordinates, offsets already included; the click lands in the
    // cell's centre.
    const TPoint p = Centre(ed->CellRect(gridCol, gridRow));
    RightClick(p.X, p.Y);
  }
  /// Chooses a path in the data popup opened over a data cell.
  void DataMenu(std::initializer_list<String> path, int col = 1, int row = 1) {
    user.WhenPopupShows(path);
    // Data coordinates become grid coordinates by adding the offsets, so the default (1, 1) is the
    // first data cell, not the heading corner.
    RightClickCell(col + ed->ColOffset(), row + ed->RowOffset());
  }
  /// Chooses a path in the heading popup opened over a grid cell.
  void HeadingMenu(std::initializer_list<String> path, int gridCol, int gridRow) {
    user.WhenPopupShows(path);
    RightClickCell(gridCol, gridRow);
  }
  /// Selects data cells (c1, r1) .. (c2, r2).
  void SelectData(int c1, int r1, int c2, int r2) {
    // SetSelection takes grid coordinates: SelectData(1, 1, 2, 2) selects grid (1 + ColOffset, 1 +
    // RowOffset) .. (2 + ColOffset, 2 + RowOffset).
    ed->SetSelection({c1 + ed->ColOffset(), r1 + ed->RowOffset(), c2 + ed->ColOffset(), r2 + ed->RowOffset()});
  }
  // The inverse of SelectData: the selection in data coordinates, so tests can compare with plain
  // data rectangles.
  TGridRect DataSelection() const {
    const TGridRect s = ed->Selection();
    return {s.Left - ed->ColOffset(), s.Top - ed->RowOffset(), s.Right - ed->ColOffset(), s.Bottom - ed->RowOffset()};
  }
  template <class T>
  T* Child() const {
    for (int i = 0; i < ed->ControlCount(); ++i)
      if (auto* c = dynamic_cast<T*>(ed->Controls(i))) return c;
    return nullptr;
  }
  TMemo* Memo() const { return Child<TMemo>(); }
  TEdit* NameEdit() const { return Child<TEdit>(); }
  // Only the direct children of root, in menu order, as UTF-8 so gtest prints them readably.
  std::vector<std::string> Captions(TMenuItem* root) const {
    std::vector<std::string> out;
    for (int i = 0; i < root->Count(); ++i) out.push_back(StringToUtf8(root->Items(i)->Caption()));
    return out;
  }
  std::vector<std::string> Names(TMenuItem* root) const {
    std::vector<std::string> out;
    for (int i = 0; i < root->Count(); ++i) out.push_back(StringToUtf8(root->Items(i)->Name()));
    return out;
  }
};

}  // namespace

// [SECTION] menus

TEST_F(MenuEditor, TheDataPopupHasItsNamesCaptionsAndPlaceAndActsOnTheSelection) {
  // The selection is (1, 1)..(2, 2) and the right click lands on (3, 4), outside it, so the popup
  // must not move the selection.
  SelectData(1, 1, 2, 2);
  const TRect cell = DataRect(3, 4);
  const TPoint p = Centre(cell);
  // An empty path picks no item; the test only inspects the opened menu.
  user.WhenPopupShows({});
  RightClick(p.X, p.Y);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Name(), u"PopupDTAction");
  EXPECT_EQ(opened->Alignment(), paLeft);
  EXPECT_TRUE(opened->AutoPopup());
  EXPECT_EQ(Captions(opened->Items()),
            (std::vector<std::string>{"Mark as type A", "Mark as type B", "Unmark type A", "Unmark type B", "Unmark All",
                                      "Clear", "Copy", "Paste", "Data Read-Only", "Extract from Clipboard",
                                      "Select All", "Toggle Empty State"}));
  // Item names run DIt1..DIt12, one per caption above.
  EXPECT_EQ(Names(opened->Items())[0], "DIt1");
  EXPECT_EQ(Names(opened->Items())[11], "DIt12");
  // The four mark/unmark submenus share captions but carry their own name prefixes, e.g. the "All"
  // item of "Unmark type B" is U2It4.
  const char* prefixes[] = {"M1It", "M2It", "U1It", "U2It"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Captions(opened->Items()->Items(i)), (std::vector<std::string>{"Range", "Column", "Row", "All"}));
    EXPECT_EQ(Names(opened->Items()->Items(i))[3], std::string(prefixes[i]) + "4");
  }
  // Item 7 is "Paste"; it stays disabled until something has been copied.
  EXPECT_FALSE(opened->Items()->Items(7)->Enabled());  // no copy yet
  // Item 8, "Data Read-Only", carries a bitmap that shows its state.
  EXPECT_TRUE(opened->Items()->Items(8)->HasBitmap());
  // The popup point is the click in screen coordinates shifted by (+10, -20): client point plus
  // ClientOrigin, then 10 right and 20 up.
  EXPECT_EQ(opened->PopupPoint(), Point(p.X + ed->ClientOrigin().X + 10, p.Y + ed->ClientOrigin().Y - 20));
  // The right press moved neither the selection nor the current cell: the menu acts on the selection.
  EXPECT_EQ(DataSelection(), (TGridRect{1, 1, 2, 2}));
  // Choosing "Mark as type A > Range" over (3, 4) marks the 2 x 2 selection: 4 cells, (2, 2)
  // inside and (3, 4) not.
  DataMenu({u"Mark as type A", u"Range"}, 3, 4);
  EXPECT_EQ(ed->NrOfMarkedDataA(), 4);
  EXPECT_TRUE(ed->GetElemMarkedA(2, 2));
  EXPECT_FALSE(ed->GetElemMarkedA(3, 4));
}

TEST_F(MenuEditor, TheReadOnlyItemShowsTheStateAndTogglesIt) {
  std::unique_ptr<TBitmap> shown[2];
  // Each pass chooses the item, which toggles read-only, then copies the item's bitmap from that
  // opening's menu.
  for (int i = 0; i < 2; ++i) {
    DataMenu({u"Data Read-Only"});
    shown[i] = std::make_unique<TBitmap>();
    shown[i]->Assign(opened->Items()->Items(8)->Bitmap());
  }
  // Two toggles: read-only went on and then off again.
  EXPECT_TRUE(ed->DataReadOnly() == false);  // on, then off again
  // Both bitmaps must be 16 x 16 before comparing them pixel by pixel.
  ASSERT_EQ(shown[0]->Width(), 16);
  EXPECT_EQ(shown[1]->Height(), 16);
  bool same = true;  // the second opening showed the ticked box
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) same = same && shown[0]->Canvas()->Pixels(x, y) == shown[1]->Canvas()->Pixels(x, y);
  EXPECT_FALSE(same);
}

TEST_F(MenuEditor, TheHeadingPopupNamesItsItemsByTheHeadingAndOpensBesideIt) {
  // Heading cell of data column 2 in grid row 0; the popup is expected beside it, not at the
  // click.
  const TRect name = ed->CellRect(2 + ed->ColOffset(), 0);
  HeadingMenu({}, 2 + ed->ColOffset(), 0);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Name(), u"PopupHTAction");
  EXPECT_EQ(Names(opened->Items()), (std::vector<std::string>{"HIt1", "HIt2", "HIt3", "HIt4", "HIt5"}));
  EXPECT_EQ(Captions(opened->Items()), (std::vector<std::string>{"Edit Heading", "Change Precision", "Select Column",
                                                                 "Insert Column", "Delete Column"}));
  EXPECT_TRUE(opened->Items()->Items(1)->Enabled());
  // The heading popup opens at the heading cell's top-left in screen coordinates plus (20, 20),
  // whatever the click point inside the cell.
  EXPECT_EQ(opened->PopupPoint(), Point(name.Left + ed->ClientOrigin().X + 20, name.Top + ed->ClientOrigin().Y + 20));
  // Grid column 0 holds the row headings, so the same items act on a row.
  HeadingMenu({}, 0, 3);
  EXPECT_EQ(Captions(opened->Items()), (std::vector<std::string>{"Edit Heading", "Change Precision", "Select Row",
                                                                 "Insert Row", "Delete Row"}));
  EXPECT_FALSE(opened->Items()->Items(1)->Enabled());  // precision belongs to columns
  // With read-only data, selecting a row is still offered, but inserting and deleting rows are
  // not.
  ed->SetDataReadOnly(true);
  HeadingMenu({}, 0, 3);
  EXPECT_TRUE(opened->Items()->Items(2)->Enabled());
  EXPECT_FALSE(opened->Items()->Items(3)->Enabled());
  EXPECT_FALSE(opened->Items()->Items(4)->Enabled());
  openings = 0;
  HeadingMenu({}, 1, 0);  // the "Attrib" caption is no heading
  HeadingMenu({}, 0, 0);  // nor the corner
  EXPECT_EQ(openings, 0);
  // Blocking the internal popup suppresses both the heading and the data popups.
  ed->SetBlockInternalPopup(true);
  HeadingMenu({}, 0, 3);
  DataMenu({});
  EXPECT_EQ(openings, 0);
}

TEST_F(MenuEditor, TheHeadingOutlineShowsInvertedWhileTheMenuIsOpenOnly) {
  const TRect name = ed->CellRect(1 + ed->ColOffset(), 0);
  // Captures the editor's image before the menu so the outline pixel can be compared during and
  // after.
  const auto before = user.Grab(ed);
  const TColor was = before->Canvas()->Pixels(name.Left, name.Top);
  TColor during = 0, inside = 0;
  // Runs while the popup is shown: grabs the heading's corner pixel and an inner pixel, then
  // closes the menu with Esc.
  user.WhenPopupShows([&](TPopupWindow*) {
    const auto now = user.Grab(ed);
    during = now->Canvas()->Pixels(name.Left, name.Top);
    inside = now->Canvas()->Pixels(name.Left + 5, name.Top + 5);
    user.PressKey(VK_ESCAPE);
  });
  RightClickCell(1 + ed->ColOffset(), 0);
  // Only the low 24 bits, the RGB part, are compared: the outline pixel is drawn as the bitwise
  // inverse of what was there.
  EXPECT_EQ(during & 0xFFFFFF, ~was & 0xFFFFFF);
  // The inside of the heading cell is not inverted, only its outline.
  EXPECT_EQ(inside, before->Canvas()->Pixels(name.Left + 5, name.Top + 5));
  // Closing the menu restores the original outline.
  EXPECT_EQ(user.Grab(ed)->Canvas()->Pixels(name.Left, name.Top), was);
}

TEST_F(MenuEditor, MasksEnableItemsAndPasteWaitsForACopy) {
  // A mask with the paste bit set once enabled "Paste" before any copy, which then wrote the empty
  // copy's 0 into the table.
  ed->SetElem(1, 1, 7);
  log.Hook(*ed);
  // Item i of the data popup is enabled by bit 1 << i: Copy is item 6 (0x40) and Paste item 7
  // (0x80).
  ed->SetPopupDMask(0x80 | 0x40);  // Copy and Paste only
  // Setting the mask raises one "Setup" event.
  EXPECT_EQ(log.Take(), "Setup");
  // Choosing "Paste" while it is disabled leaves the table as it was.
  DataMenu({u"Paste"});
  EXPECT_FALSE(opened->Items()->Items(7)->Enabled());
  EXPECT_FALSE(opened->Items()->Items(4)->Enabled());  // Unmark All: bit 4 clear
  EXPECT_FALSE(opened->Items()->Items(0)->Enabled());
  // The handler called directly, with nothing copied yet, also leaves the 7 in (1, 1).
  ed->PopupMenuClickPaste(ed);
  EXPECT_EQ(ed->GetElem(1, 1), 7.0);
  // After a copy, the next opening enables "Paste".
  DataMenu({u"Copy"});
  DataMenu({});
  EXPECT_TRUE(opened->Items()->Items(7)->Enabled());
  // Read-only disables "Paste" even with a copy held.
  ed->SetDataReadOnly(true);
  DataMenu({});
  EXPECT_FALSE(opened->Items()->Items(7)->Enabled());
  EXPECT_TRUE(opened->Items()->Items(6)->Enabled());  // read-only keeps Copy
  ed->SetDataReadOnly(false);
  // With only the Copy bit set, "Paste" stays off although a copy exists.
  ed->SetPopupDMask(0x40);
  DataMenu({});
  EXPECT_FALSE(opened->Items()->Items(7)->Enabled());
  // Bit 0 of the heading mask is item 0, "Edit Heading"; the other four heading items are off.
  ed->SetPopupHMask(1);
  HeadingMenu({}, 2, 0);
  EXPECT_TRUE(opened->Items()->Items(0)->Enabled());
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(opened->Items()->Items(i)->Enabled()) << i;
}

TEST_F(MenuEditor, CaptionsAreSetPerItemAndCutTo50) {
  // Caption indices are 1-based: data index 7 is the seventh item, "Copy"; index 0 and index 13
  // lie outside the 12 items.
  ed->SetPopupDCaption(7, u"Kopieren");
  // Captions longer than 50 characters are cut to 50.
  ed->SetPopupHCaption(1, String(60, u'x'));
  ed->SetPopupMCaption(2, u"Spalte");
  ed->SetPopupUCaption(4, u"Alle");
  ed->SetPopupDCaption(13, u"none");
  EXPECT_EQ(ed->GetPopupDCaption(7), u"Kopieren");
  EXPECT_EQ(ed->GetPopupHCaption(1), String(50, u'x'));
  EXPECT_EQ(ed->GetPopupMCaption(2), u"Spalte");
  EXPECT_EQ(ed->GetPopupUCaption(4), u"Alle");
  // Outside the valid range, the getters return an empty string.
  EXPECT_EQ(ed->GetPopupDCaption(0), u"");
  EXPECT_EQ(ed->GetPopupHCaption(6), u"");
  EXPECT_EQ(ed->GetPopupMCaption(5), u"");
  DataMenu({});
  // One M caption serves the "Column" item of both mark submenus; item 1 is "Mark as type B".
  EXPECT_EQ(opened->Items()->Items(1)->Items(1)->Caption(), u"Spalte");  // both mark submenus
  // Likewise one U caption sets "All" in both unmark submenus; item 3 is "Unmark type B".
  EXPECT_EQ(opened->Items()->Items(3)->Items(3)->Caption(), u"Alle");    // both unmark submenus
}

// [SECTION] mouse

TEST_F(MenuEditor, ASecondPressOnTheSameCellEditsAndEveryReleaseAllowsEditing) {
  // The first click only selects; goEditing is set but the cell editor does not open.
  ClickData(2, 2);
  EXPECT_FALSE(ed->EditorMode());
  EXPECT_TRUE(ed->Options().Contains(goEditing));
  // A second press on the same cell opens the cell editor.
  ClickData(2, 2);
  EXPECT_TRUE(ed->EditorMode());
  user.Advance(1000);
  const TPoint p = Centre(DataRect(3, 3));
  // Pressing a different cell clears goEditing for the duration of the press.
  user.Press(ed, p.X, p.Y);  // a first press on another cell: no editing until the release
  EXPECT_FALSE(ed->Options().Contains(goEditing));
  EXPECT_FALSE(ed->EditorMode());
  user.Release(ed, p.X, p.Y);
  EXPECT_TRUE(ed->Options().Contains(goEditing));
  // With read-only data, even two presses on the same cell leave editing off.
  ed->SetDataReadOnly(true);
  ClickData(3, 3);
  ClickData(3, 3);
  EXPECT_FALSE(ed->Options().Contains(goEditing));
  EXPECT_FALSE(ed->EditorMode());
}

// [SECTION] heading editor and comment memo

TEST_F(MenuEditor, TheHeadingEditorCommitsNamesAndAttributesOnEnterOnly) {
  // With column attributes shown, grid row 1 of a data column edits that column's attribute, as
  // the cases below use.
  ed->SetColAttVis(true);
  // Opens "Edit Heading", replaces the text, then commits or cancels with key; the edit hides with
  // either key.
  auto edit = [&](int gridCol, int gridRow, const String& text, Word key) {
    HeadingMenu({u"Edit Heading"}, gridCol, gridRow);
    ASSERT_TRUE(NameEdit()->Visible());
    NameEdit()->SetText(u"");
    user.TypeText(text);
    user.PressKey(key);
    EXPECT_FALSE(NameEdit()->Visible());
  };
  const int c2 = 2 + ed->ColOffset(), r3 = 3 + ed->RowOffset();
  HeadingMenu({u"Edit Heading"}, c2, 0);
  // The edit starts with the current name, here the default name of column 2.
  EXPECT_EQ(NameEdit()->Text(), u"C-2");
  const TRect name = ed->CellRect(c2, 0);
  // The edit is placed 30 pixels right of the heading cell's left edge and 5 below its bottom.
  EXPECT_EQ(NameEdit()->Left(), name.Left + 30);
  EXPECT_EQ(NameEdit()->Top(), name.Bottom + 5);
  user.PressKey(VK_ESCAPE);
  log.Hook(*ed);
  edit(c2, 0, u"Temp", VK_RETURN);
  EXPECT_EQ(ed->GetColName(2), u"Temp");
  // A commit raises one "Heading" event.
  EXPECT_EQ(log.Take(), "Heading");
  // Esc hides the edit and keeps the previous name.
  edit(c2, 0, u"Other", VK_ESCAPE);
  EXPECT_EQ(ed->GetColName(2), u"Temp");
  struct Case {
    const char16_t* text;
    int attrib;
  };
  // "300" is clamped to 255 and "-4" to 0; "2.5" gives 2 and "3,5" gives 4, as rounding halves to
  // even would, with the comma read as a decimal point; "abc" keeps the previous 4.
  for (const Case& k : {Case{u"300", 255}, Case{u"2.5", 2}, Case{u"-4", 0}, Case{u"3,5", 4}, Case{u"abc", 4}}) {
    edit(c2, 1, k.text, VK_RETURN);
    EXPECT_EQ(ed->GetColAttrib(2), k.attrib) << StringToUtf8(k.text);
  }
  // Grid column 0 edits a row name, grid column 1 that row's attribute.
  edit(0, r3, u"Sample", VK_RETURN);
  EXPECT_EQ(ed->GetRowName(3), u"Sample");
  edit(1, r3, u"17", VK_RETURN);
  EXPECT_EQ(ed->GetRowAttrib(3), 17);
  ed->SetRowName(1, u"x");
  // A row name is cut to 50 characters, as captions are.
  edit(0, 1 + ed->RowOffset(), String(60, u'n'), VK_RETURN);
  EXPECT_EQ(ed->GetRowName(1), String(50, u'n'));
}

TEST_F(MenuEditor, PressesAreIgnoredWhileTheHeadingEditorIsOpen) {
  HeadingMenu({u"Edit Heading"}, 1 + ed->ColOffset(), 0);
  const TGridRect sel = ed->Selection();
  // While the name edit is open, a press on a data cell leaves the selection unchanged.
  ClickData(3, 3);
  EXPECT_EQ(ed->Selection(), sel);
  EXPECT_TRUE(NameEdit()->Visible());
  // Closes the edit so the fixture ends with no editor open.
  user.PressKey(VK_ESCAPE);
}

TEST_F(MenuEditor, TheCommentMemoCommitsOnEnterAndCancelsOnEscOrAPressOnTheCorner) {
  const TPoint corner = Centre(ed->CellRect(0, 0));
  ed->SetComment(u"old");
  // A right click on the corner opens the comment memo instead of a popup.
  RightClick(corner.X, corner.Y);
  ASSERT_TRUE(Memo()->Visible());
  EXPECT_TRUE(Memo()->Focused());
  EXPECT_EQ(Memo()->Text(), u"old");
  // The memo starts where column 0 ends; its width is 500 less that column's width less 20, and
  // its height is 80.
  EXPECT_EQ(Memo()->Left(), ed->ColWidths(0));
  EXPECT_EQ(Memo()->Width(), 500 - ed->ColWidths(0) - 20);
  EXPECT_EQ(Memo()->Height(), 80);
  log.Hook(*ed);
  user.TypeText(u" and new");
  user.PressKey(VK_RETURN);  // taken: commits, no line break
  EXPECT_FALSE(Memo()->Visible());
  EXPECT_EQ(ed->Comment(), u"old and new");
  EXPECT_EQ(log.Take(), "Setup, Change");  // the table's comment setter fires its setup event
  // Esc discards what was typed, here the "x".
  RightClick(corner.X, corner.Y);
  user.TypeText(u"x");
  user.PressKey(VK_ESCAPE);
  EXPECT_EQ(ed->Comment(), u"old and new");
  RightClick(corner.X, corner.Y);
  user.TypeText(u"y");
  // A press on a data cell neither commits nor closes the memo.
  ClickData(2, 2);  // elsewhere: the memo stays
  EXPECT_TRUE(Memo()->Visible());
  user.Advance(1000);
  // A later left click on the corner closes the memo and drops the typed "y".
  user.Click(ed, corner.X, corner.Y);
  EXPECT_FALSE(Memo()->Visible());
  EXPECT_EQ(ed->Comment(), u"old and new");
  ed->SetCommentEditingAllowed(false);
  RightClick(corner.X, corner.Y);
  EXPECT_FALSE(Memo()->Visible());
  // openings has stayed 0 since the fixture began, so no corner click in this test ever opened a
  // popup.
  EXPECT_EQ(openings, 0);
}

// [SECTION] headings

TEST_F(MenuEditor, ChangePrecisionStepsDownAndReopensTheMenu) {
  ed->SetDecPlaces(2, 0);
  std::vector<int> seen;
  // Replaces the fixture's hook, recording column 2's precision each time a popup opens.
  ed->OnBeforePopup = [&](TObject*, TPopupMenu*) { seen.push_back(ed->GetDecPlaces(2)); };
  // Three queued scripts, one per opening: two choose "Change Precision" and the last closes the
  // menu.
  user.WhenPopupShows({u"Change Precision"});
  user.WhenPopupShows({u"Change Precision"});
  user.WhenPopupShows({});
  RightClickCell(2 + ed->ColOffset(), 0);
  // One right click gives three openings: 0 steps down to -1, then -1 wraps to 10, and each choice
  // reopens the menu.
  EXPECT_EQ(seen, (std::vector<int>{0, -1, 10}));
  EXPECT_EQ(ed->GetDecPlaces(2), 10);
  EXPECT_EQ(user.OpenPopup(), nullptr);
}

TEST_F(MenuEditor, SelectInsertAndDeleteActOnThePressedHeading) {
  ed->SetElem(2, 1, 5);
  // Inserting at column 2 shifts the old column 2 and its value to column 3; the fixture table has
  // 3 columns, so this makes 4.
  HeadingMenu({u"Insert Column"}, 2 + ed->ColOffset(), 0);
  EXPECT_EQ(ed->NrOfColumns(), 4);
  EXPECT_EQ(ed->GetColName(2), u"(...)");
  EXPECT_EQ(ed->GetColName(3), u"C-2");
  EXPECT_EQ(ed->GetElem(3, 1), 5.0);
  // Inserting before row 1 turns the table's 4 rows into 5.
  HeadingMenu({u"Insert Row"}, 0, 1 + ed->RowOffset());
  EXPECT_EQ(ed->NrOfRows(), 5);
  EXPECT_EQ(ed->GetRowName(1), u"(...)");
  HeadingMenu({u"Select Column"}, 3 + ed->ColOffset(), 0);
  // "Select Column" covers all 5 rows of column 3.
  EXPECT_EQ(DataSelection(), (TGridRect{3, 1, 3, 5}));
  HeadingMenu({u"Select Row"}, 0, 2 + ed->RowOffset());
  // "Select Row" covers all 4 columns of row 2.
  EXPECT_EQ(DataSelection(), (TGridRect{1, 2, 4, 2}));
  DataMenu({u"Select All"});
  EXPECT_EQ(DataSelection(), (TGridRect{1, 1, 4, 5}));
  // Deleting column 2 removes the inserted column, so "C-2" is back in place.
  HeadingMenu({u"Delete Column"}, 2 + ed->ColOffset(), 0);
  EXPECT_EQ(ed->GetColName(2), u"C-2");
  HeadingMenu({u"Delete Row"}, 0, 1 + ed->RowOffset());
  EXPECT_EQ(ed->NrOfRows(), 4);
  EXPECT_EQ(ed->GetRowName(1), u"R-1");
  ed->SetDataReadOnly(true);  // called directly, the handlers refuse as their items do
  ed->PopupMenuClickInsertCol(ed);
  ed->PopupMenuClickDeleteRow(ed);
  // Neither the column count nor the row count changed, so the direct calls did nothing.
  EXPECT_EQ(ed->NrOfColumns(), 3);
  EXPECT_EQ(ed->NrOfRows(), 4);
}

// [SECTION] cells

struct MarkCase {
  const char* name;
  // One of the editor's mark or unmark handlers, called on the editor itself.
  void (TNTabEd::*handler)(TObject*);
  uint8_t start;     // every state before
  uint8_t affected;  // the state of the cells the handler reaches
  char region;       // 'S' selection, 'C' its columns, 'R' its rows, 'A' all
};

// Each handler runs in one pass over the table's states, or cell by cell while the table has an
// OnChangeCellState handler (which then hears every state that changed): the same states either way.
TEST(MarkHandlerTable, EachHandlerReachesItsCellsAndPaintsOnce) {
  // Each case lists the state every cell starts with and the state the reached cells must end
  // with: mark handlers add a bit, unmark handlers clear only theirs.
  const uint8_t A = csMarkA, B = csMarkB, E = csEmpty;
  const MarkCase cases[] = {
      {"MarkARange", &TNTabEd::PopupMenuClickMarkARange, E, E | A, 'S'},
      {"MarkAColumn", &TNTabEd::PopupMenuClickMarkAColumn, E, E | A, 'C'},
      {"MarkARow", &TNTabEd::PopupMenuClickMarkARow, E, E | A, 'R'},
      {"MarkAAll", &TNTabEd::PopupMenuClickMarkAAll, E, E | A, 'A'},
      {"MarkBRange", &TNTabEd::PopupMenuClickMarkBRange, A, A | B, 'S'},
      {"MarkBColumn", &TNTabEd::PopupMenuClickMarkBColumn, A, A | B, 'C'},
      {"MarkBRow", &TNTabEd::PopupMenuClickMarkBRow, A, A | B, 'R'},
      {"MarkBAll", &TNTabEd::PopupMenuClickMarkBAll, A, A | B, 'A'},
      {"UnMarkARange", &TNTabEd::PopupMenuClickUnMarkARange, A | B | E, B | E, 'S'},
      {"UnMarkAColumn", &TNTabEd::PopupMenuClickUnMarkAColumn, A | B | E, B | E, 'C'},
      {"UnMarkARow", &TNTabEd::PopupMenuClickUnMarkARow, A | B | E, B | E, 'R'},
      {"UnMarkAAll", &TNTabEd::PopupMenuClickUnMarkAAll, A | B | E, B | E, 'A'},
      {"UnMarkBRange", &TNTabEd::PopupMenuClickUnMarkBRange, A | B, A, 'S'},
      {"UnMarkBColumn", &TNTabEd::PopupMenuClickUnMarkBColumn, A | B, A, 'C'},
      {"UnMarkBRow", &TNTabEd::PopupMenuClickUnMarkBRow, A | B, A, 'R'},
      {"UnMarkBAll", &TNTabEd::PopupMenuClickUnMarkBAll, A | B, A, 'A'},
  };
  for (const MarkCase& k : cases) {
    // Each handler runs twice, with and without an observer on the table's state event.
    for (const bool observed : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (observed ? " observed" : ""));
      TScriptedUser user;
      TForm form(nullptr);
      form.SetBounds(0, 0, 600, 400);
      auto* ed = new TTestEditor(&form);
      ed->SetParent(&form);
      ed->SetBounds(10, 10, 500, 300);
      user.Show(&form);
      ed->Redimension(5, 5);
      for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) ed->Data->SetCellState(c, r, k.start);
      ed->SetSelection({2 + ed->ColOffset(), 2, 4 + ed->ColOffset(), 4});  // data (2,2)..(4,4): 3 x 3
      user.Process();
      TEventLog log;
      log.Hook(*ed);
      int stateEvents = 0;
      // Only in the observed run does the table's per-cell state event have a listener.
      if (observed) ed->Data->OnChangeCellState = [&](TObject*) { ++stateEvents; };
      // Snapshot of the paint count, so the test can demand exactly one repaint.
      const int paints = ed->Paints;
      (ed->*k.handler)(ed);
      user.Process();
      EXPECT_EQ(ed->Paints, paints + 1);
      // One "States" event from the editor, whichever way the handler ran.
      EXPECT_EQ(log.Take(), "States");
      // All cells is 25, the 3 x 3 selection 9, and 3 columns or 3 rows of 5 cells each give 15.
      const int reachedCells = k.region == 'A' ? 25 : k.region == 'S' ? 9 : 15;
      EXPECT_EQ(stateEvents, observed ? reachedCells : 0);
      std::string got, want;
      // Builds the expected and actual states as text grids, row by row, so a failure shows the
      // whole table.
      for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) {
          const bool inCols = c >= 2 && c <= 4, inRows = r >= 2 && r <= 4;
          const bool reached = k.region == 'A' || (k.region == 'C' && inCols) || (k.region == 'R' && inRows) ||
                               (k.region == 'S' && inCols && inRows);
          got += std::to_string(ed->GetCellState(c, r)) + (c == 5 ? "\n" : " ");
          want += std::to_string(reached ? k.affected : k.start) + (c == 5 ? "\n" : " ");
        }
      EXPECT_EQ(got, want);
    }
  }
}

TEST_F(MenuEditor, ToggleEmptyTwiceRestoresAndClearZeroesTheSelection) {
  // (1, 1) is empty and marked A, (2, 1) not a number, (2, 2) holds 8 and is marked B, and (3, 3)
  // lies outside the selection.
  ed->SetCellState(1, 1, csEmpty | csMarkA);
  ed->SetCellState(2, 1, csNotANumber);
  ed->SetElem(2, 2, 8);
  ed->SetCellState(2, 2, csMarkB);
  ed->SetElem(3, 3, 9);
  SelectData(1, 1, 2, 2);
  // Toggling flips only the empty bit: E | A becomes A, and NaN becomes NaN | E.
  DataMenu({u"Toggle Empty State"});
  EXPECT_EQ(ed->GetCellState(1, 1), csMarkA);
  EXPECT_EQ(ed->GetCellState(2, 1), csNotANumber | csEmpty);
  // A second toggle restores both states; (2, 2), toggled twice, is marked B again.
  DataMenu({u"Toggle Empty State"});
  EXPECT_EQ(ed->GetCellState(1, 1), csEmpty | csMarkA);
  EXPECT_EQ(ed->GetCellState(2, 1), csNotANumber);
  EXPECT_EQ(ed->GetCellState(2, 2), csMarkB);
  log.Hook(*ed);
  // Clear zeroes both the value and the state in the selection, raising a "Change" event and then
  // a "States" event.
  DataMenu({u"Clear"});
  EXPECT_EQ(log.Take(), "Change, States");
  EXPECT_EQ(ed->GetElem(2, 2), 0.0);
  EXPECT_EQ(ed->GetCellState(2, 2), 0);
  EXPECT_EQ(ed->GetCellState(1, 1), 0);
  EXPECT_EQ(ed->GetElem(3, 3), 9.0);
  ed->SetElem(3, 3, 1);  // the table's OnChange leads to the editor again
  EXPECT_NE(log.Take().find("Change"), std::string::npos);
  // (3, 3) lies outside the selection, which the popup leaves in place.
  ed->SetCellState(3, 3, csMarkA | csMarkB);
  DataMenu({u"Unmark All"});
  // "Unmark All" reaches the whole table, not just the selection.
  EXPECT_FALSE(ed->IfAnyMarked());
}

// [SECTION] clipboard

TEST_F(MenuEditor, CopyWritesTheExactTextAndKeepsTheCells) {
  ed->SetElem(1, 1, 1.5);
  ed->SetCellState(2, 1, csEmpty);
  ed->SetElem(1, 2, 3);
  ed->SetElem(2, 2, 4);
  ed->SetDecPlaces(1, 1);
  ed->SetDecPlaces(2, 1);
  ed->SetClipboardUseFullPrec(false);
  SelectData(1, 1, 2, 2);
  DataMenu({u"Copy"});
  // Each line starts with a blank, fields are separated by TAB, a cell without a number copies as
  // "####", and each row ends with CR LF; the other values show the columns' one decimal.
  EXPECT_EQ(user.ClipboardText(), u" 1.5\t####\r\n 3.0\t4.0\r\n");
  ed->SetClipboardUseFullPrec(true);
  // The cell that is not a number also copies as "####".
  ed->SetCellState(2, 2, csNotANumber);
  DataMenu({u"Copy"});
  // The line's blank, then strff's field of 22 with the fewest digits that read back.
  const String pad(13, u' ');
  // 13 blanks plus the 9 characters of "1.5E+0000" fill the 22-character field.
  EXPECT_EQ(user.ClipboardText(), u" " + pad + u"1.5E+0000\t####\r\n " + pad + u"3.0E+0000\t####\r\n");
  ed->Data->SetMScaleType(1, stNominal);  // nominal columns copy the ordinal
  // The nominal ID "two" is not copied; the cell's number 2 is copied in the column's decimals.
  ed->Data->SetNominalID(1, 2, "two");
  ed->SetElem(1, 1, 2);
  ed->SetClipboardUseFullPrec(false);
  SelectData(1, 1, 1, 1);
  DataMenu({u"Copy"});
  EXPECT_EQ(user.ClipboardText(), u" 2.0\r\n");
}

TEST(NTabEdClipboard, FullPrecisionCopyAndExtractGiveEveryDoubleBackBitForBit) {
  // The copy wrote strff(v, 22, -1), 14 digits: 0.1 + 0.2 came back as 0.29999999999999999, 2^53 as
  // 9007199254741000 and -0 as 0. Now every finite double within +-1.7e308 (ScanFPNum's range) comes back
  // exactly: ties of the shortest digits, 2^53 and its neighbours, subnormals, -0, 10^4 random bit patterns.
  std::vector<double> values = {0.1 + 0.2,         123456.78901234567, 9007199254740992.0, 9007199254740994.0,
                                9007199254740991.0, -0.0,              0.0,                5e-324,
                                2.2250738585072009e-308, 2.2250738585072014e-308, 1.7e308, std::nextafter(1.7e308, 0.0),
                                0.125,             2.5,                1e23,               8.5e-322,
                                1.0000000000000002, 0.3,               -1.7e308,           4.35e-320};
  // A fixed seed makes the 10^4 random values the same in every run.
  std::mt19937_64 gen(142);
  while (values.size() < 10000 + 20) {
    // Random 64-bit patterns reinterpreted as doubles; values that are not finite, or lie beyond
    // 1.7e308, are dropped.
    const double x = std::bit_cast<double>(gen());
    if (std::isfinite(x) && std::fabs(x) <= 1.7e308) values.push_back(x);
  }
  constexpr int kCols = 50;
  // 10020 values in rows of 50 need 201 rows; the last 30 cells of the last row hold no test
  // value.
  const int rows = static_cast<int>((values.size() + kCols - 1) / kCols);
  TScriptedUser user;
  TNTabEd ed(nullptr);
  ed.Redimension(kCols, rows);
  // Value i goes to column i % 50 + 1, row i / 50 + 1.
  for (size_t i = 0; i < values.size(); ++i) ed.SetElem(static_cast<int>(i % kCols) + 1, static_cast<int>(i / kCols) + 1, values[i]);
  ed.SetSelection({1 + ed.ColOffset(), 1 + ed.RowOffset(), kCols + ed.ColOffset(), rows + ed.RowOffset()});
  ed.PopupMenuClickCopy(&ed);
  // Overwrites every cell, so only the extract can bring the values back.
  ed.Fill(42);
  // A one-cell selection at (1, 1) makes the extract start writing there.
  ed.SetSelection({1 + ed.ColOffset(), 1 + ed.RowOffset(), 1 + ed.ColOffset(), 1 + ed.RowOffset()});
  ed.PopupMenuClickExtClip(&ed);
  for (size_t i = 0; i < values.size(); ++i) {
    // Reads the stored double and compares bit patterns, so -0 and 0 count as different.
    const double back = ed.Data->NumericData->GetVal(static_cast<int>(i % kCols) + 1, static_cast<int>(i / kCols) + 1);
    ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(values[i])) << values[i] << " came back as " << back;
  }
  // Beyond ScanFPNum's range the value comes back as +-1.7e308, as the header says.
  ed.SetElem(1, 1, std::numeric_limits<double>::max());
  ed.SetSelection({1 + ed.ColOffset(), 1 + ed.RowOffset(), 1 + ed.ColOffset(), 1 + ed.RowOffset()});
  ed.PopupMenuClickCopy(&ed);
  // The largest double is copied in 17 significant digits, although that exceeds what ScanFPNum
  // reads back.
  EXPECT_EQ(user.ClipboardText(), u"  1.7976931348623157E+0308\r\n");
  ed.PopupMenuClickExtClip(&ed);
  // The extract gives 1.7e308, ScanFPNum's limit.
  EXPECT_EQ(ed.GetElem(1, 1), 1.7e308);
}

TEST(NTabEdClipboard, CopyWithoutFullPrecisionKeepsTheColumnsDecimals) {
  // The copy in the column's decimals is strff(v, 1, d) as before, whatever the full-precision copy does.
  struct Case {
    double v;
    int decimals;
    const char16_t* text;
  };
  // 2.5 with no decimals gives 3, -0 copies without a sign, 5e-324 rounds to 0.000 and 1e20 is
  // written out in full without an exponent.
  const Case cases[] = {{0.1 + 0.2, 3, u" 0.300"},    {-0.0, 2, u" 0.00"},         {2.5, 0, u" 3"},
                        {1e20, 1, u" 100000000000000000000.0"}, {-1234.5678, 2, u" -1234.57"}, {5e-324, 3, u" 0.000"}};
  TScriptedUser user;
  TNTabEd ed(nullptr);
  ed.SetClipboardUseFullPrec(false);
  for (const Case& k : cases) {
    ed.SetElem(1, 1, k.v);
    ed.SetDecPlaces(1, k.decimals);
    ed.SetSelection({1 + ed.ColOffset(), 1 + ed.RowOffset(), 1 + ed.ColOffset(), 1 + ed.RowOffset()});
    ed.PopupMenuClickCopy(&ed);
    EXPECT_EQ(user.ClipboardText(), String(k.text) + u"\r\n") << k.v;
  }
}

TEST_F(MenuEditor, PasteWritesTheCopyWithStatesAndSelectsACopySizedBlock) {
  ed->SetElem(1, 1, 1);
  ed->SetElem(2, 1, 2);
  // The copied 2 x 2 block is values 1 and 2 on row 1, then a cell marked A and a 4 on row 2.
  ed->SetCellState(1, 2, csMarkA);
  ed->SetElem(2, 2, 4);
  SelectData(1, 1, 2, 2);
  DataMenu({u"Copy"});
  int pastes = 0;
  ed->OnPaste = [&](TObject*) { ++pastes; };
  // The paste target is the table's last cell, so three of the block's four cells fall outside.
  SelectData(3, 4, 3, 4);  // the table is 3 x 4: only (3,4) lies inside
  log.Hook(*ed);
  DataMenu({u"Paste"}, 3, 4);
  EXPECT_EQ(ed->GetElem(3, 4), 1.0);
  // The selection becomes the copy's 2 x 2 size even though it runs past the table.
  EXPECT_EQ(DataSelection(), (TGridRect{3, 4, 4, 5}));
  EXPECT_EQ(pastes, 1);
  // One "Change" event then one "States" event, and OnPaste fires once.
  EXPECT_EQ(log.Take(), "Change, States");
  SelectData(2, 2, 2, 2);
  DataMenu({u"Paste"}, 2, 2);
  EXPECT_EQ(ed->GetElem(3, 2), 2.0);
  // The copied state A lands with its cell, one row and one column down from the copy.
  EXPECT_EQ(ed->GetCellState(2, 3), csMarkA);
  EXPECT_EQ(ed->GetElem(3, 3), 4.0);
}

TEST(NTabEdPaste, TheBlockLandsAsTheCellByCellWriteLeavesIt) {
  // Values of every kind and states of every kind: a column of plain numbers, one of mixed states,
  // one of plain numbers holding a NaN; placed inside, across each edge and beyond the table, with
  // the table's state event heard (cell by cell) and not.
  const double values[] = {0.0, -0.0, std::nan(""), 4.9e-324, -1.7976931348623157e308, 2.5, 1e-310, -3};
  const uint8_t states[] = {0, csNotANumber, csEmpty, csMarkA, csMarkB, csMarkA | csMarkB | csEmpty};
  // Target cells inside the table, across each edge, and fully beyond it at (6, 6), (7, 1) and (1,
  // 7).
  const TPoint places[] = {{1, 1}, {2, 3}, {4, 4}, {5, 2}, {2, 5}, {6, 6}, {7, 1}, {1, 7}};
  constexpr int kSize = 6, kCopy = 3;
  for (const TPoint& at : places)
    for (const bool heard : {false, true}) {
      SCOPED_TRACE(std::to_string(at.X) + "," + std::to_string(at.Y) + (heard ? " heard" : ""));
      TScriptedUser user;
      TNTabEd ed(nullptr);
      ed.Redimension(kSize, kSize);
      ed.Data->SetMScaleType(5, stNominal);  // written unrounded like every column
      for (int c = 1; c <= kSize; ++c)
        for (int r = 1; r <= kSize; ++r) {
          // (c * 3 + r) % 8 spreads all eight values over the table.
          ed.SetElem(c, r, values[(c * 3 + r) % 8]);
          // Column 2 cycles through every state, column 4 is all B, and the rest have none.
          ed.SetCellState(c, r, c == 2 ? states[r % 6] : c == 4 ? csMarkB : 0);
        }
      // Puts a NaN inside the copied block, in column 3 of its second row.
      ed.SetElem(3, 2, std::nan(""));
      // A cell as "raw bits/state", so NaNs and -0 compare exactly.
      const auto cell = [&](int c, int r) {
        return std::to_string(std::bit_cast<uint64_t>(ed.Data->NumericData->GetVal(c, r))) + "/" +
               std::to_string(ed.GetCellState(c, r));
      };
      const auto state = [](const std::string& s) { return s.substr(s.find('/')); };
      std::vector<std::string> want;
      int changedStates = 0;
      // Expected result, computed before the paste: block cells take the source cell (c - at.X +
      // 1, r - at.Y + 1) and the rest keep their own; the loops stop at kSize, so the part of the
      // block beyond the table is dropped.
      for (int c = 1; c <= kSize; ++c)
        for (int r = 1; r <= kSize; ++r) {
          const bool inBlock = c >= at.X && c < at.X + kCopy && r >= at.Y && r < at.Y + kCopy;
          want.push_back(inBlock ? cell(c - at.X + 1, r - at.Y + 1) : cell(c, r));
          // Counts cells whose state the paste should change: with a listener, one state event is
          // expected per such cell.
          changedStates += state(want.back()) != state(cell(c, r));
        }
      // The copy is the top-left 3 x 3 block, taken before the selection moves to the target.
      ed.SetSelection({1 + ed.ColOffset(), 1 + ed.RowOffset(), kCopy + ed.ColOffset(), kCopy + ed.RowOffset()});
      ed.PopupMenuClickCopy(&ed);
      int stateEvents = 0;
      if (heard) ed.Data->OnChangeCellState = [&](TObject*) { ++stateEvents; };
      TEventLog log;
      log.Hook(ed);
      ed.SetSelection({at.X + ed.ColOffset(), at.Y + ed.RowOffset(), at.X + ed.ColOffset(), at.Y + ed.RowOffset()});
      ed.PopupMenuClickPaste(&ed);
      std::vector<std::string> got;
      for (int c = 1; c <= kSize; ++c)
        for (int r = 1; r <= kSize; ++r) got.push_back(cell(c, r));
      EXPECT_EQ(got, want);
      // However many cells change, the editor raises one "Change" event and one "States" event.
      EXPECT_EQ(log.Take(), "Change, States");
      EXPECT_EQ(stateEvents, heard ? changedStates : 0);
    }
}

namespace {
struct ExtractCase {
  const char* name;
  const char16_t* text;
};
}  // namespace

TEST_F(MenuEditor, ExtractReadsRowsByAnyLineEndAndSelectsTheBlock) {
  // Text with LF line ends lost its row breaks (row 2 landed in row 1), and lone CRs merged every row.
  for (const ExtractCase& k : {ExtractCase{"CR LF", u"1\t2\r\n3\t4"}, ExtractCase{"LF", u"1\t2\n3\t4"},
                               ExtractCase{"CR", u"1\t2\r3\t4\r"}, ExtractCase{"ends", u"1 2\r\n3 4\r\n"}}) {
    SCOPED_TRACE(k.name);
    // Resets every cell, so any extra write beyond the block would show up.
    ed->Fill(0);
    Clipboard()->SetAsText(k.text);
    SelectData(1, 1, 1, 1);
    DataMenu({u"Extract from Clipboard"});
    EXPECT_EQ(ed->GetElem(1, 1), 1.0);
    EXPECT_EQ(ed->GetElem(2, 1), 2.0);
    EXPECT_EQ(ed->GetElem(1, 2), 3.0);
    EXPECT_EQ(ed->GetElem(2, 2), 4.0);
    // Column 3 stays 0: nothing was written beyond the two fields of each line.
    EXPECT_EQ(ed->GetElem(3, 1), 0.0);
    // After the extract, the selection covers the block it filled.
    EXPECT_EQ(DataSelection(), (TGridRect{1, 1, 2, 2}));
  }
  // The letters take no column, so -1 lands in column 2, and "2,5" reads as 2.5 in column 3.
  Clipboard()->SetAsText(u"R-1 x 2,5");
  SelectData(2, 3, 2, 3);
  DataMenu({u"Extract from Clipboard"}, 2, 3);
  EXPECT_EQ(ed->GetElem(2, 3), -1.0);
  EXPECT_EQ(ed->GetElem(3, 3), 2.5);
}

TEST_F(MenuEditor, ExtractReadsAnExponentCutByTheTextsEndAsCutByABlank) {
  // A number whose exponent is cut off reads as a failed number (0) before a blank, a TAB or the
  // text's end, as its mantissa before a line end; every line end starts the next row once.
  struct TCase {
    const char16_t* text;
    double r1c1, r1c2, r2c1;
  };
  // "5E+\r\r\n6" has two line ends, so the 6 goes to row 3 and row 2 keeps -9; "7 8E" gives 7 then
  // a failed 0.
  for (const TCase& k : {TCase{u"1.5E", 0, -9, -9}, TCase{u"1.5E\r\n2", 1.5, -9, 2}, TCase{u"2E-\t3", 0, 3, -9},
                         TCase{u"4E\n", 4, -9, -9}, TCase{u"5E+\r\r\n6", 5, -9, -9}, TCase{u"7 8E", 7, 0, -9}}) {
    SCOPED_TRACE(StringToUtf8(k.text));
    // Cells the extract does not write keep -9.
    ed->Fill(-9);
    Clipboard()->SetAsText(k.text);
    SelectData(1, 1, 1, 1);
    ed->PopupMenuClickExtClip(ed);
    EXPECT_EQ(ed->GetElem(1, 1), k.r1c1);
    EXPECT_EQ(ed->GetElem(2, 1), k.r1c2);
    EXPECT_EQ(ed->GetElem(1, 2), k.r2c1);
  }
}

TEST_F(MenuEditor, ExtractKeepsTheColumnOfAFieldWithoutANumber) {
  // Copy writes "####" for a cell without a number; Extract skipped it, so the later values of its
  // line landed one column left.
  ed->SetCellState(1, 1, csEmpty);
  ed->SetElem(2, 1, 2);
  ed->SetElem(3, 1, 3);
  ed->SetElem(1, 2, 4);
  ed->SetCellState(2, 2, csNotANumber);
  ed->SetElem(3, 2, 6);
  SelectData(1, 1, 3, 2);
  DataMenu({u"Copy"});
  // Enlarges the table so the 3 x 2 copy fits at columns 4..6.
  ed->Redimension(6, 4);
  // Row 1 of the target starts at -9, so a skipped "####" field shows as -9 remaining.
  for (int c = 4; c <= 6; ++c) ed->SetElem(c, 1, -9);
  SelectData(4, 1, 4, 1);
  DataMenu({u"Extract from Clipboard"}, 4, 1);
  EXPECT_EQ(ed->GetElem(4, 1), -9.0);  // "####": nothing written
  EXPECT_EQ(ed->GetElem(5, 1), 2.0);
  EXPECT_EQ(ed->GetElem(6, 1), 3.0);
  EXPECT_EQ(ed->GetElem(4, 2), 4.0);
  // In row 2, the "####" in column 5 holds its column, so the 6 lands in column 6.
  EXPECT_EQ(ed->GetElem(6, 2), 6.0);
  EXPECT_EQ(DataSelection(), (TGridRect{4, 1, 6, 2}));
  Clipboard()->SetAsText(u"1 ##### 2 a#### 3");  // only a field of exactly four
  SelectData(1, 3, 1, 3);
  ed->PopupMenuClickExtClip(ed);
  EXPECT_EQ(ed->GetElem(1, 3), 1.0);
  EXPECT_EQ(ed->GetElem(2, 3), 2.0);
  EXPECT_EQ(ed->GetElem(3, 3), 3.0);
}

TEST(NTabEdClipboard, GetClipMatrixSizeAnswersTheBlockExtractFills) {
  TScriptedUser user;  // a clean clipboard
  TNTabEd ed(nullptr);
  struct Case {
    const char16_t* text;
    bool result;
    int cols, rows;
  };
  // A result of false leaves cols and rows at 1; rows count from the first to the last line that
  // holds a number, empty lines between included, and the widest line gives the columns, with
  // "####" counting as a field.
  const Case cases[] = {
      {u"1 2 3", true, 3, 1},          {u"1\t2\r\n3\t4\r\n", true, 2, 2}, {u"", false, 1, 1},
      {u"abc", false, 1, 1},           {u"1\t2\n3\t4", true, 2, 2},       {u"1\r2\r3", true, 1, 3},
      {u"1\n\n2\n\n", true, 1, 3},     {u"x\n1 2\n3", true, 2, 2},        {u"1 ####\n", true, 2, 1},
      {u"####\n####", false, 1, 1},    {u"1 2 3\n4\n", true, 3, 2},       {u"- . +", false, 1, 1},
  };
  int cols = 0, rows = 0;
  // An empty clipboard also sets cols and rows to 1, although both were 0 before the call.
  EXPECT_FALSE(ed.GetClipMatrixSize(cols, rows));  // no text at all
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(rows, 1);
  for (const Case& k : cases) {
    Clipboard()->SetAsText(k.text);
    // Reset before each call, so every 1 seen comes from the call itself.
    cols = rows = 0;
    EXPECT_EQ(ed.GetClipMatrixSize(cols, rows), k.result) << StringToUtf8(k.text);
    EXPECT_EQ(cols, k.cols) << StringToUtf8(k.text);
    EXPECT_EQ(rows, k.rows) << StringToUtf8(k.text);
  }
}
