// Grids and their in-place editors.
//
// Index
//   [SECTION] layout           the two axes: where cells lie, what is visible, scrolling limits
//   [SECTION] properties       counts, sizes, options
//   [SECTION] position         current cell, anchor, selection, scrolling
//   [SECTION] painting
//   [SECTION] mouse and keys
//   [SECTION] editing          showing, committing and hiding the editor
//   [SECTION] TCustomDrawGrid, TStringGrid
//   [SECTION] in-place editors
//
// Layout: along each axis the fixed cells come first, then the scrolling ones from the first shown
// (LeftCol, TopRow). Every shown cell takes its size plus the line width (0 when neither line option
// of the axis is set); a hidden cell (negative size) takes nothing. A cell is visible when it starts
// inside the client area. A scroll bar's range is in cells: positions 0..Max are the first scrolling
// cells Fixed..LastFirst (the one that shows the last cell at the far end), Page the cells in view there.

#include "Grids.h"

#include <algorithm>

#include "ScrollBars.h"
#include "WidgetPaint.h"

namespace qelta {

namespace {

// Pixels, not cells: a press counts as grabbing an edge only when it lies no more than this far
// from it, so a press 5 pixels away picks no column.
constexpr int kSizingZone = 4;         // pixels either side of a column's right edge that grab it
constexpr int kMaxCellSize = 1 << 24;  // a larger width or height is taken as this, so sums stay in range

// Caps only from above, so a negative value still passes through and marks the cell hidden; it
// never turns a hidden cell into a shown one.
int CellSize(int value) { return std::min(value, kMaxCellSize); }

// Thrown by CheckCell and by the fixed-count setters; other setters ignore a bad index instead of
// throwing.
[[noreturn]] void IndexOutOfRange() { throw EInvalidGridOperation("Grid index out of range"); }

}  // namespace

// [SECTION] layout

/// One axis: the sizes of its cells, the fixed count, the first scrolling cell shown, the line width
/// and the length of the client area along it.
struct TCustomGrid::TAxis {
  // A reference to the grid's own vector, so the axis reads the live sizes; one built before a
  // size change sees the new values, not a copy.
  const std::vector<int>& Sizes;
  // Fixed is the fixed count, First the first scrolling cell shown (LeftCol or TopRow), Line the
  // effective line width and Extent the client length; Horz and Vert fill them from the grid's
  // current state.
  int Fixed;
  int First;
  int Line;
  int Extent;

  int Count() const { return static_cast<int>(Sizes.size()); }
  // A negative stored size means hidden; Size then reports 0 and Slot 0, so a hidden cell takes no
  // room anywhere on the axis.
  bool Hidden(int i) const { return Sizes[static_cast<std::size_t>(i)] < 0; }
  int Size(int i) const { return std::max(Sizes[static_cast<std::size_t>(i)], 0); }
  /// Size plus line, in 64 bits: a huge width must not overflow the sum.
  int64_t Slot(int i) const { return Hidden(i) ? 0 : int64_t{Size(i)} + Line; }
  /// The next index shown after i (fixed ones, then from First); Count() at the end.
  int Next(int i) const { return i + 1 == Fixed ? std::max(First, Fixed) : i + 1; }
  // With no fixed cells the walk starts straight at the first scrolling cell shown.
  int Begin() const { return Fixed > 0 ? 0 : First; }
  /// Where cell i starts, or -1 when it is not shown (scrolled away, hidden or beyond the extent).
  int Start(int i) const {
    // Cells scrolled off before First have no position at all, not a negative one.
    if (i < 0 || i >= Count() || Hidden(i) || (i >= Fixed && i < First)) return -1;
    int64_t at = 0;
    for (int k = Begin(); k < i; k = Next(k)) {
      at += Slot(k);
      // Stops early, so a cell far beyond the edge costs no more than the cells that fit.
      if (at >= Extent) return -1;  // the cells before it already fill the client area
    }
    return at < Extent ? static_cast<int>(at) : -1;
  }
  /// The cell whose slot holds position p, or -1.
  int At(int p) const {
    if (p < 0) return -1;
    int64_t at = 0;
    for (int k = Begin(); k < Count() && at < Extent; k = Next(k)) {
      if (!Hidden(k) && p < at + Slot(k)) return k;
      at += Slot(k);
    }
    return -1;
  }
  /// Scrolling cells that fit wholly from First.
  int FullyVisible() const {
    int64_t at = 0;
    int n = 0;
    // The fixed cells always come first and eat room before any scrolling cell is counted.
    for (int k = 0; k < Fixed; ++k) at += Slot(k);
    for (int k = First; k < Count(); ++k) {
      // The trailing line of the last cell need not fit. Example: Extent 200, slots of 65: the
      // third ends at 195 - 1 = 194 and fits, the fourth at 259 does not, so the result is 3.
      if (at + Slot(k) - Line > Extent) break;
      at += Slot(k);
      ++n;
    }
    return n;
  }
  /// The smallest First that shows cell i wholly at the far end (i itself when nothing more fits).
  int FirstShowing(int i) const {
    int64_t room = Extent;
    for (int k = 0; k < Fixed; ++k) room -= Slot(k);
    int first = i;
    // The target cell is placed at the far end without its own trailing line; the loop then adds
    // earlier cells while they still fit. Example: Extent 200, no fixed, slots 65: room 136, then
    // 71, then 6, so first is i - 2 and three cells show, as FullyVisible counts.
    room -= Slot(i) - Line;
    for (int k = i - 1; k >= Fixed && room - Slot(k) >= 0; --k) {
      room -= Slot(k);
      first = k;
    }
    return first;
  }
  /// The largest First worth scrolling to: the one that shows the last cell wholly at the far end.
  int LastFirst() const { return Count() > Fixed ? FirstShowing(Count() - 1) : Fixed; }
  /// The range a scroll bar of this axis shows (it scrolls as far as First when that lies beyond).
  platform_detail::TScrollInfo Scroll() const {
    // When First lies past LastFirst (SetTopRow and SetLeftCol allow that), the range grows to
    // include it so the thumb can still show where it is.
    const int last = LastFirst(), first = std::max(First, Fixed);
    // The first value is Max as used by UpdateScrollBars, the second the page, the third First
    // measured from Fixed. Example: 10 columns, none fixed, three fit: LastFirst 7, so Max 7, page
    // 3 and, at First 0, position 0.
    return {std::max(last, first) - Fixed, std::max(1, Count() - last), first - Fixed};
  }
};

// Vertical lines separate columns, so the horizontal axis takes its line width from the vertical
// options. Either the fixed or the normal option reserves the width for every cell of the axis,
// even where PaintLines then draws nothing.
int TCustomGrid::EffectiveLineWidth(bool vertical) const {
  const bool lines = vertical ? FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine)
                              : FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine);
  return lines ? FGridLineWidth : 0;
}

// Built afresh on each call, so every caller sees current widths, counts, scroll position and
// client size.
TCustomGrid::TAxis TCustomGrid::Horz() const {
  return {FColWidths, FFixedCols, FTopLeft.X, EffectiveLineWidth(true), ClientWidth()};
}

TCustomGrid::TAxis TCustomGrid::Vert() const {
  return {FRowHeights, FFixedRows, FTopLeft.Y, EffectiveLineWidth(false), ClientHeight()};
}

// Returns an empty rect for a cell that is not shown; the size is not clipped, so a cell cut by
// the client edge reaches past it, which PlaceEditor corrects for the editor.
TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  const TAxis h = Horz(), v = Vert();
  const int x = h.Start(ACol), y = v.Start(ARow);
  if (x < 0 || y < 0) return TRect{};
  return Bounds(x, y, h.Size(ACol), v.Size(ARow));
}

// Either coordinate is -1 where the point lies past the last cell or before 0; fixed cells are
// returned like any other.
TGridCoord TCustomGrid::MouseCoord(int X, int Y) const { return {Horz().At(X), Vert().At(Y)}; }

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

// Counts only scrolling cells that fit wholly; a cell cut by the edge is left out.
int TCustomGrid::VisibleColCount() const { return Horz().FullyVisible(); }

int TCustomGrid::VisibleRowCount() const { return Vert().FullyVisible(); }

// [SECTION] properties

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner), FColWidths(5, 64), FRowHeights(5, 24) {
  // The scroll bar pair is created before any setter that updates bars runs; until it exists
  // UpdateScrollBars and GetClientRect fall back. Its callback sends every scroll step to
  // Scrolled.
  FScrollBarPair = std::make_unique<platform_detail::TScrollBarPair>(
      this, [this](bool vertical, platform_detail::TScrollStep step, int position) { Scrolled(vertical, step, position); });
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// Fixed cells pass this check; only indexes outside the whole grid throw.
void TCustomGrid::CheckCell(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) IndexOutOfRange();
}

// Called after the counts change, with the old counts; TStringGrid resizes its text store here.
void TCustomGrid::SizeChanged(int /*OldColCount*/, int /*OldRowCount*/) {}

void TCustomGrid::SetColCount(int value) {
  // Never fewer than one column. If the fixed count would take every column it drops to value - 1,
  // e.g. fixed 2 and a new count of 2 leaves one fixed column and one scrolling one.
  value = std::max(value, 1);
  const int old = ColCount();
  if (value == old) return;
  if (value <= FFixedCols) FFixedCols = value - 1;
  // New columns take the default width; existing widths stay.
  FColWidths.resize(static_cast<std::size_t>(value), FDefaultColWidth);
  ClampPositions();
  UpdateScrollBars();
  // Runs after positions and scroll bars are settled, so the hook sees the new count already in
  // place.
  SizeChanged(old, RowCount());
  Invalidate();
}

void TCustomGrid::SetRowCount(int value) {
  value = std::max(value, 1);
  const int old = RowCount();
  if (value == old) return;
  if (value <= FFixedRows) FFixedRows = value - 1;
  FRowHeights.resize(static_cast<std::size_t>(value), FDefaultRowHeight);
  ClampPositions();
  UpdateScrollBars();
  SizeChanged(ColCount(), old);
  Invalidate();
}

void TCustomGrid::SetFixedCols(int value) {
  // Rejects negative counts and counts that would leave no scrolling column.
  if (value < 0) IndexOutOfRange();
  if (value >= ColCount()) throw EInvalidGridOperation("Fixed column count must be less than column count");
  if (value == FFixedCols) return;
  FFixedCols = value;
  ClampPositions();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0) IndexOutOfRange();
  if (value >= RowCount()) throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (value == FFixedRows) return;
  FFixedRows = value;
  ClampPositions();
  UpdateScrollBars();
  Invalidate();
}

// Pulls the current cell, anchor and top-left into the scrolling range; e.g. with Row 9 and
// RowCount cut to 5, Row becomes 4.
void TCustomGrid::ClampPositions() {
  auto clampCell = [this](TGridCoord& c) {
    c.X = std::clamp(c.X, std::min(FFixedCols, ColCount() - 1), ColCount() - 1);
    c.Y = std::clamp(c.Y, std::min(FFixedRows, RowCount() - 1), RowCount() - 1);
  };
  const TGridCoord current = FCurrent;
  clampCell(FCurrent);
  clampCell(FAnchor);
  clampCell(FTopLeft);
  // The editor is closed, committing to its old cell, only if the current cell moved; otherwise it
  // is just placed again for the new geometry.
  if (FEditorMode && !(FCurrent == current)) HideEditor();
  PlaceEditor();
}

// Resets every existing column to the new width, not only those added later; a negative value
// hides them all.
void TCustomGrid::SetDefaultColWidth(int value) {
  value = CellSize(value);
  FDefaultColWidth = value;
  std::fill(FColWidths.begin(), FColWidths.end(), value);
  ColWidthsChanged();
  UpdateScrollBars();
  PlaceEditor();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  value = CellSize(value);
  FDefaultRowHeight = value;
  std::fill(FRowHeights.begin(), FRowHeights.end(), value);
  RowHeightsChanged();
  UpdateScrollBars();
  PlaceEditor();
  Invalidate();
}

int TCustomGrid::ColWidths(int Index) const {
  // Out-of-range indexes read as 0; a hidden column's negative value comes back as stored.
  return Index >= 0 && Index < ColCount() ? FColWidths[static_cast<std::size_t>(Index)] : 0;
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  Value = CellSize(Value);
  // An index out of range is ignored silently rather than thrown. The value is capped before the
  // comparison, so setting a width that caps to the current one does nothing.
  if (Index < 0 || Index >= ColCount() || FColWidths[static_cast<std::size_t>(Index)] == Value) return;
  FColWidths[static_cast<std::size_t>(Index)] = Value;
  ColWidthsChanged();
  UpdateScrollBars();
  PlaceEditor();
  Invalidate();
}

int TCustomGrid::RowHeights(int Index) const {
  return Index >= 0 && Index < RowCount() ? FRowHeights[static_cast<std::size_t>(Index)] : 0;
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  Value = CellSize(Value);
  if (Index < 0 || Index >= RowCount() || FRowHeights[static_cast<std::size_t>(Index)] == Value) return;
  FRowHeights[static_cast<std::size_t>(Index)] = Value;
  RowHeightsChanged();
  UpdateScrollBars();
  PlaceEditor();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int value) {
  // The width matters only while a line option of the axis is set; see EffectiveLineWidth.
  value = std::clamp(value, 0, kMaxCellSize);
  if (value == FGridLineWidth) return;
  FGridLineWidth = value;
  UpdateScrollBars();
  PlaceEditor();
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions value) {
  if (value == FOptions) return;
  FOptions = value;
  // Turning editing off closes the editor, committing its text first.
  if (!value.Contains(goEditing)) HideEditor();
  // Without range selection the selection collapses to the current cell.
  if (!value.Contains(goRangeSelect)) FAnchor = FCurrent;
  UpdateScrollBars();  // the lines take room
  PlaceEditor();
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor value) {
  if (value == FFixedColor) return;
  FFixedColor = value;
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
  if (value == FDefaultDrawing) return;
  FDefaultDrawing = value;
  Invalidate();
}

// [SECTION] position

void TCustomGrid::SetCol(int value) { MoveColRow(value, FCurrent.Y, true, true); }

// Like SetCol, moves the anchor with the current cell and scrolls it into view; throws for a cell
// outside the grid but accepts a fixed one.
void TCustomGrid::SetRow(int value) { MoveColRow(FCurrent.X, value, true, true); }

void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
  CheckCell(ACol, ARow);
  // The result is dropped: a move vetoed by SelectCell leaves everything unchanged without any
  // error.
  MoveCurrent({ACol, ARow}, MoveAnchor, Show);
}

bool TCustomGrid::MoveCurrent(TGridCoord cell, bool moveAnchor, bool show) {
  // The veto comes first, so a refused move leaves the editor open on its cell.
  if (!SelectCell(cell.X, cell.Y)) return false;
  // Hiding commits to the cell the editor was opened on, so the text lands in the old cell before
  // the current one changes.
  if (!(cell == FCurrent)) HideEditor();  // commits the old cell
  FCurrent = cell;
  // Without range selection the anchor always follows, keeping the selection one cell.
  if (moveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = cell;
  if (show) ScrollInView(cell);
  Invalidate();
  // With goAlwaysShowEditor the editor reopens on each new cell, but only while the grid or its
  // editor has focus.
  if (FOptions.Contains(goAlwaysShowEditor) && HasFocus()) ShowEditor();
  return true;
}

// Normalises the anchor and current cell into a rect; e.g. anchor (3, 5) and current (1, 2) give
// Left 1, Top 2, Right 3, Bottom 5.
TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
              std::max(FAnchor.Y, FCurrent.Y)};
  // Row selection spans every scrolling column whatever the anchor holds.
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = ColCount() - 1;
  }
  return r;
}

// Sets the anchor to the top-left and the current cell to the bottom-right; unlike MoveCurrent it
// does not ask SelectCell or scroll.
void TCustomGrid::SetSelection(const TGridRect& value) {
  if (!(TGridCoord{value.Right, value.Bottom} == FCurrent)) HideEditor();
  FAnchor = {value.Left, value.Top};
  FCurrent = {value.Right, value.Bottom};
  Invalidate();
}

void TCustomGrid::SetTopRow(int value) {
  // Clamped only to the scrolling rows, so a top row past LastFirst is allowed and leaves empty
  // room below the last row.
  value = std::clamp(value, std::min(FFixedRows, RowCount() - 1), RowCount() - 1);
  if (value == FTopLeft.Y) return;
  FTopLeft.Y = value;
  UpdateScrollBars();
  PlaceEditor();
  Invalidate();
  // The event fires last, after scroll bars and editor already match the new top row.
  TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int value) {
  value = std::clamp(value, std::min(FFixedCols, ColCount() - 1), ColCount() - 1);
  if (value == FTopLeft.X) return;
  FTopLeft.X = value;
  UpdateScrollBars();
  PlaceEditor();
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::ScrollInView(TGridCoord cell) {
  if (cell.X >= FFixedCols && cell.X < ColCount()) {
    // A cell before the first shown scrolls to the front; one after it scrolls just far enough to
    // show it wholly at the far end, never back. Example: LeftCol 0, three columns fit, cell 5
    // gives FirstShowing 3, so LeftCol becomes 3.
    if (cell.X < LeftCol())
      SetLeftCol(cell.X);
    else
      SetLeftCol(std::max(LeftCol(), Horz().FirstShowing(cell.X)));
  }
  // Fixed rows are never scrolled; only scrolling rows bring the top row along.
  if (cell.Y >= FFixedRows && cell.Y < RowCount()) {
    if (cell.Y < TopRow())
      SetTopRow(cell.Y);
    else
      SetTopRow(std::max(TopRow(), Vert().FirstShowing(cell.Y)));
  }
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
  if (!HandleAllocated()) return;  // nothing shown to repaint: spare the cell's geometry
  const TRect r = CellRect(ACol, ARow);
  // The whole control is repainted, but only when the cell is on screen.
  if (r.Right > r.Left) Invalidate();
}

// The row counts as shown when its cell at LeftCol has a non-empty rect.
void TCustomGrid::InvalidateRow(int ARow) { InvalidateCell(FTopLeft.X, ARow); }

void TCustomGrid::InvalidateCol(int ACol) { InvalidateCell(ACol, FTopLeft.Y); }

// The grid counts as focused while its editor holds the focus, so focus drawing and
// goAlwaysShowEditor keep working during editing.
bool TCustomGrid::HasFocus() const { return Focused() || (FInplaceEdit && FInplaceEdit->Focused()); }

// [SECTION] scroll bars

void TCustomGrid::SetScrollBars(TScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  UpdateScrollBars();
  PlaceEditor();
}

TRect TCustomGrid::GetClientRect() const {
  // Before the scroll bar pair exists, the plain client rect of the control is used.
  return FScrollBarPair ? FScrollBarPair->ClientRect() : TCustomControl::GetClientRect();
}

void TCustomGrid::Resize() {
  // A new size changes both scroll ranges and how the editor is clipped.
  UpdateScrollBars();
  PlaceEditor();
  TCustomControl::Resize();
}

void TCustomGrid::UpdateScrollBars() {
  if (!FScrollBarPair) return;  // still being built
  const bool wantV = FScrollBars == ssVertical || FScrollBars == ssBoth;
  const bool wantH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  // The pair asks, for each axis and a trial client length, whether a bar is needed; the axis is
  // copied with that length so the answer reflects the room left after the other bar.
  FScrollBarPair->Update(Rect(0, 0, Width(), Height()), wantV, wantH, [this](bool vertical, int length) {
    TAxis axis = vertical ? Vert() : Horz();
    axis.Extent = length;
    return axis.Scroll().Max > 0;
  });
  // Both bars get their ranges on every update, measured with the client size the pair has just
  // settled.
  FScrollBarPair->Bar(true)->SetInfo(Vert().Scroll());
  FScrollBarPair->Bar(false)->SetInfo(Horz().Scroll());
}

void TCustomGrid::Scrolled(bool vertical, platform_detail::TScrollStep step, int position) {
  // While the thumb is dragged the grid only follows it with goThumbTracking; otherwise it waits
  // for the final step.
  if (step == platform_detail::TScrollStep::Track && !FOptions.Contains(goThumbTracking)) return;
  const TAxis axis = vertical ? Vert() : Horz();
  // A page is the count of wholly visible scrolling cells, at least one so a page step always
  // moves.
  const int page = std::max(vertical ? VisibleRowCount() : VisibleColCount(), 1);
  // Passes the step and thumb position, the current first cell, the lowest and highest first cell,
  // a line step of one cell and the page.
  const int to = platform_detail::ScrollTarget(step, position, axis.First, axis.Fixed, axis.LastFirst(), 1, page);
  if (vertical)
    SetTopRow(to);
  else
    SetLeftCol(to);
}

// [SECTION] painting

TGridDrawState TCustomGrid::StateOf(int c, int r) const {
  // Fixed cells get only gdFixed; they are never drawn selected or focused.
  if (c < FFixedCols || r < FFixedRows) return {gdFixed};
  TGridDrawState state;
  const TGridRect sel = Selection();
  const bool inSelection = c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom;
  const bool current = c == FCurrent.X && r == FCurrent.Y;
  const bool focused = HasFocus();
  // Only the current cell of a focused grid gets the focus state.
  if (current && focused) state.Include(gdFocused);
  // The focused current cell stays unhighlighted inside its selection unless goDrawFocusSelected
  // or goRowSelect is set or the grid lacks focus; e.g. a focused grid with cells (1,1) to (2,1)
  // selected and (2,1) current highlights only (1,1).
  const bool selectCurrent = FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect) || !focused;
  if (inSelection && (!current || selectCurrent)) state.Include(gdSelected);
  return state;
}

void TCustomGrid::PaintCell(TCanvas* c, int col, int row, const TRect& rect) {
  const TGridDrawState state = StateOf(col, row);
  const bool fixed = state.Contains(gdFixed), selected = state.Contains(gdSelected);
  // Pen, brush and font are reset for every cell, so a change made by DrawCell does not carry into
  // the next cell.
  c->Font()->Assign(Font());
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(fixed ? FFixedColor : selected ? clHighlight : Color());
  if (selected) c->Font()->SetColor(clHighlightText);
  // Without default drawing the background is left to DrawCell, which is still called.
  if (FDefaultDrawing) c->FillRect(rect);
  DrawCell(col, row, rect, state);
  if (!FDefaultDrawing) return;
  // The raised bevel is drawn on fixed cells only when both fixed line options are set.
  if (fixed && FOptions.Contains(goFixedVertLine) && FOptions.Contains(goFixedHorzLine)) {
    TRect bevel = rect;
    platform_detail::Frame3D(c, bevel, clBtnHighlight, clBtnShadow, 1);
  }
  // No focus rect while editing (the editor marks the cell) or with row selection.
  if (state.Contains(gdFocused) && !FOptions.Contains(goRowSelect) && !FEditorMode) platform_detail::FocusRect(c, rect);
}

void TCustomGrid::PaintLines(TCanvas* c, int col, int row, const TRect& rect) {
  const bool fixed = col < FFixedCols || row < FFixedRows;
  const int vw = EffectiveLineWidth(true), hw = EffectiveLineWidth(false);
  c->Brush()->SetColor(fixed ? clBlack : clSilver);
  // The line after a cell sits in the slot's line area to its right; it reaches down by the
  // horizontal width so the crossing of two lines is filled.
  if (vw > 0 && FOptions.Contains(fixed ? goFixedVertLine : goVertLine))
    c->FillRect(Rect(rect.Right, rect.Top, rect.Right + vw, rect.Bottom + hw));
  // Each line is drawn only for the kind of cell whose option is set, though the room is reserved
  // whenever either option of the axis is on.
  if (hw > 0 && FOptions.Contains(fixed ? goFixedHorzLine : goHorzLine))
    c->FillRect(Rect(rect.Left, rect.Bottom, rect.Right + vw, rect.Bottom + hw));
}

void TCustomGrid::Paint() {
  TCanvas* c = Canvas();
  const TAxis h = Horz(), v = Vert();
  int64_t y = 0;
  // Walks the cells in the same order and with the same slots as TAxis::Start, stopping at the
  // first row or column that would start beyond the client area.
  for (int row = v.Begin(); row < RowCount() && y < v.Extent; row = v.Next(row)) {
    if (v.Hidden(row)) continue;
    int64_t x = 0;
    for (int col = h.Begin(); col < ColCount() && x < h.Extent; col = h.Next(col)) {
      if (h.Hidden(col)) continue;
      const TRect rect = Bounds(static_cast<int>(x), static_cast<int>(y), h.Size(col), v.Size(row));
      PaintCell(c, col, row, rect);
      PaintLines(c, col, row, rect);
      x += h.Slot(col);
    }
    y += v.Slot(row);
  }
}

// The base grid draws no content; TCustomDrawGrid forwards to OnDrawCell.
void TCustomGrid::DrawCell(int /*ACol*/, int /*ARow*/, const TRect& /*ARect*/, TGridDrawState /*AState*/) {}

// The base grid lets the current cell move anywhere; subclasses may veto.
bool TCustomGrid::SelectCell(int /*ACol*/, int /*ARow*/) { return true; }

// [SECTION] mouse and keys

int TCustomGrid::ColumnSizingAt(int X, int Y) const {
  // Columns are sized only with goColSizing and only from within the fixed rows.
  if (!FOptions.Contains(goColSizing)) return -1;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.Y < 0 || cell.Y >= FFixedRows) return -1;
  const TAxis h = Horz();
  int best = -1;
  int64_t bestDistance = kSizingZone + 1, at = 0;
  for (int col = h.Begin(); col < ColCount() && at < h.Extent; col = h.Next(col)) {
    if (h.Hidden(col)) continue;
    const int64_t distance = std::abs(X - (at + h.Size(col)));
    if (distance < bestDistance) best = col, bestDistance = distance;
    at += h.Slot(col);
  }
  return best;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // Taking the focus first lets an open editor commit through its exit before the click moves
    // anything.
    if (CanFocus() && !Focused()) SetFocus();  // an open editor commits as it loses the focus
    FSizingCol = ColumnSizingAt(X, Y);
    if (FSizingCol >= 0) {
      // The drag measures widths from the column's start, so the new width is simply X minus this
      // origin.
      FSizingOrigin = Horz().Start(FSizingCol);
    } else {
      const TGridCoord cell = MouseCoord(X, Y);
      // Clicks on fixed cells do nothing beyond column sizing.
      if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
        // A second click on the current cell opens the editor instead of moving.
        if (cell == FCurrent && FOptions.Contains(goEditing) && !FEditorMode) {
          ShowEditor();
        } else {
          // Shift extends the selection from the anchor, only with range selection.
          const bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
          MoveCurrent(cell, !extend, true);
          FSelecting = FOptions.Contains(goRangeSelect);
        }
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  if (FSizingCol >= 0) {
    // The width follows the mouse but never drops below 0, so a drag never hides the column.
    SetColWidths(FSizingCol, std::max(X - FSizingOrigin, 0));
  } else if (FSelecting && Shift.Contains(ssLeft)) {
    const TGridCoord cell = MouseCoord(X, Y);
    // Dragging moves only the current cell; the anchor stays where the press left it.
    if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FCurrent)) MoveCurrent(cell, false, true);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FSizingCol = -1;
    FSelecting = false;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The base handler may take the wheel; otherwise the current row moves one down, and the wheel
  // counts as handled either way.
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  if (FCurrent.Y < RowCount() - 1) MoveCurrent({FCurrent.X, FCurrent.Y + 1}, true, true);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  // Stops at the first scrolling row rather than entering the fixed ones.
  if (FCurrent.Y > FFixedRows) MoveCurrent({FCurrent.X, FCurrent.Y - 1}, true, true);
  return true;
}

void TCustomGrid::KeyMove(Word key, TShiftState shift) {
  const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  const bool rowSelect = FOptions.Contains(goRowSelect);
  const bool ctrl = shift.Contains(ssCtrl);
  const int page = std::max(VisibleRowCount(), 1);
  TGridCoord to = FCurrent;
  switch (key) {
    case VK_UP:
      --to.Y;
      break;
    case VK_DOWN:
      ++to.Y;
      break;
    case VK_LEFT:
      // With row selection, left and right scroll the columns instead of moving the current cell.
      if (rowSelect) return SetLeftCol(LeftCol() - 1);
      --to.X;
      break;
    case VK_RIGHT:
      if (rowSelect) return SetLeftCol(LeftCol() + 1);
      ++to.X;
      break;
    case VK_PRIOR:
      SetTopRow(TopRow() - page);
      to.Y -= page;
      break;
    case VK_NEXT:
      // Page Down scrolls by a page but no further than the top row that shows the last row
      // wholly; the current row moves by the same page and is clamped below.
      SetTopRow(std::min(TopRow() + page, Vert().FirstShowing(lastRow)));
      to.Y += page;
      break;
    case VK_HOME:
      // Home and End change the row when Ctrl is held or rows are selected, and the column unless
      // rows are selected.
      if (ctrl || rowSelect) to.Y = FFixedRows;
      if (!rowSelect) to.X = FFixedCols;
      break;
    case VK_END:
      if (ctrl || rowSelect) to.Y = lastRow;
      if (!rowSelect) to.X = lastCol;
      break;
    case VK_TAB:
      if (shift.Contains(ssShift)) {
        // Tab wraps across rows. Example with 5 columns, one fixed: Tab at (4, 2) goes to (1, 3),
        // Shift+Tab at (1, 3) back to (4, 2); at the last cell of the last row it stays put.
        if (--to.X < FFixedCols) to = to.Y > FFixedRows ? TGridCoord{lastCol, to.Y - 1} : FCurrent;
      } else if (++to.X > lastCol) {
        to = to.Y < lastRow ? TGridCoord{FFixedCols, to.Y + 1} : FCurrent;
      }
      break;
    default:
      return;
  }
  // Every move ends inside the scrolling cells, so Page Up far past the top lands on the first
  // scrolling row.
  to.X = std::clamp(to.X, FFixedCols, lastCol);
  to.Y = std::clamp(to.Y, FFixedRows, lastRow);
  // Shift+Tab moves without extending the selection.
  const bool extend = shift.Contains(ssShift) && FOptions.Contains(goRangeSelect) && key != VK_TAB;
  if (!(to == FCurrent)) MoveCurrent(to, !extend, true);
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The base handler runs first so an OnKeyDown handler can consume a key by zeroing it.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (Key == VK_F2) {
    SetEditorMode(true);
    return;
  }
  // Without goTabs, Tab is left for the form to move the focus.
  if (Key == VK_TAB && !FOptions.Contains(goTabs)) return;
  KeyMove(Key, Shift);
}

void TCustomGrid::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  // Enter toggles the editor; closing it commits the text.
  if (Key == u'\r') {
    if (FEditorMode)
      HideEditor();
    else
      ShowEditor();
    Key = 0;
    return;
  }
  if (Key == 27) {
    // Esc puts the original text back before closing, so the commit inside HideEditor finds no
    // change and does not call SetEditText.
    if (FEditorMode) RestoreEditor();
    return;
  }
  // A printable character opens the editor, which selects all its text, and is then sent to the
  // editor so typing replaces the cell's text.
  if (Key >= u' ' && !FEditorMode && FOptions.Contains(goEditing) && CanEditShow()) {
    ShowEditor();
    if (FEditorMode) {
      FInplaceEdit->Perform(WM_CHAR, Key, 0);  // the character replaces the selected text
      Key = 0;
    }
  }
}

void TCustomGrid::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Arrows always reach the grid; Tab and characters only when the options use them.
      Message.Result = DLGC_WANTARROWS | (FOptions.Contains(goTabs) ? DLGC_WANTTAB : 0) |
                       (FOptions.Contains(goEditing) ? DLGC_WANTCHARS : 0);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // A focus change alters selection colours and the focus rect, so everything is repainted.
      Invalidate();
      break;
    case CM_FONTCHANGED:
      TCustomControl::WndProc(Message);
      // The editor follows the grid's font after the base class has applied the change.
      if (FInplaceEdit) FInplaceEdit->Font()->Assign(Font());
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// [SECTION] editing

std::unique_ptr<TInplaceEdit> TCustomGrid::CreateEditor() { return std::make_unique<TInplaceEdit>(nullptr); }

// Every cell edits as plain text unless a subclass says otherwise.
TEditStyle TCustomGrid::GetEditStyle(int /*ACol*/, int /*ARow*/) { return esSimple; }

String TCustomGrid::GetEditText(int /*ACol*/, int /*ARow*/) { return String(); }

void TCustomGrid::SetEditText(int /*ACol*/, int /*ARow*/, const String& /*Value*/) {}

bool TCustomGrid::CanEditShow() const {
  // Needs goEditing, a scrolling current cell and a window handle.
  return FOptions.Contains(goEditing) && FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows &&
         FCurrent.X < ColCount() && FCurrent.Y < RowCount() && HandleAllocated();
}

void TCustomGrid::SetEditorMode(bool value) {
  if (value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::PlaceEditor() {
  // Nothing to place unless an editor exists and is open.
  if (!FInplaceEdit || !FEditorMode) return;
  // Clipped to the client area: the editor of a cell cut by the edge never covers a scroll bar.
  TRect r = CellRect(FEditCell.X, FEditCell.Y);
  r.Right = std::min(r.Right, ClientWidth());
  r.Bottom = std::min(r.Bottom, ClientHeight());
  // The editor follows the cell it was opened on, not the current cell; when that cell is scrolled
  // away its rect is empty and the editor is hidden, not closed.
  FInplaceEdit->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
  FInplaceEdit->SetVisible(r.Right > r.Left && r.Bottom > r.Top);
}

void TCustomGrid::ShowEditor() {
  if (FEditorMode || !CanEditShow()) return;
  // The editor is created on first use, owned by the grid through the pointer and parented to it;
  // FGrid lets it send keys and focus loss back.
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->FGrid = this;
    FInplaceEdit->SetVisible(false);
    FInplaceEdit->SetBorderStyle(bsNone);
    FInplaceEdit->SetAutoSize(false);
    FInplaceEdit->SetTabStop(false);
    FInplaceEdit->Font()->Assign(Font());
    FInplaceEdit->SetParent(this);
  }
  // The cell is scrolled into view before its rect is taken, so the editor opens where the cell
  // shows.
  ScrollInView(FCurrent);
  FEditCell = FCurrent;
  FEditorMode = true;
  FInplaceEdit->SetEditStyle(GetEditStyle(FEditCell.X, FEditCell.Y));
  FInplaceEdit->SetColor(Color());
  // The text at opening is kept for the change test in CommitEditor and for Esc.
  FEditOriginal = GetEditText(FEditCell.X, FEditCell.Y);
  FInplaceEdit->SetText(FEditOriginal);
  FInplaceEdit->SetModified(false);
  FInplaceEdit->SelectAll();
  PlaceEditor();
  // The editor takes the focus only from a focused grid.
  if (HasFocus() && FInplaceEdit->Visible() && FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
  Invalidate();
}

void TCustomGrid::CommitEditor() {
  if (!FEditorMode || !FInplaceEdit) return;
  const String text = FInplaceEdit->Text();
  // Unchanged text is never written back.
  if (text == FEditOriginal) return;
  // Recorded before SetEditText, so a second commit of the same text does nothing; e.g. ListClosed
  // commits a choice and the later HideEditor then writes nothing.
  FEditOriginal = text;
  SetEditText(FEditCell.X, FEditCell.Y, text);
}

void TCustomGrid::RestoreEditor() {
  // While the editor is open it always exists, since ShowEditor creates it before setting
  // FEditorMode.
  if (!FEditorMode) return;
  FInplaceEdit->SetText(FEditOriginal);
  HideEditor();
}

void TCustomGrid::HideEditor() {
  if (!FEditorMode) return;
  // Commit must come while FEditorMode is still true, since CommitEditor checks it.
  CommitEditor();
  // Cleared before hiding, so a HideEditor reached again while the editor hides (through DoExit)
  // returns at once.
  FEditorMode = false;
  const bool hadFocus = FInplaceEdit->Focused();
  FInplaceEdit->CloseUpList();
  FInplaceEdit->Hide();
  // The focus returns to the grid only if the editor had it.
  if (hadFocus && CanFocus()) SetFocus();
  Invalidate();
}

// [SECTION] TCustomDrawGrid, TStringGrid

void TCustomDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TCustomDrawGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  // Selection is allowed unless the handler sets the flag to false.
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

String TCustomDrawGrid::GetEditText(int ACol, int ARow) {
  String value;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TCustomDrawGrid::SetEditText(int ACol, int ARow, const String& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TCustomDrawGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Sizes the text store to the counts the base constructor set.
TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) { SizeChanged(0, 0); }

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  TDrawGrid::SizeChanged(OldColCount, OldRowCount);
  // The store is column-major, FCells[column][row]; resizing keeps the text of every cell whose
  // indexes survive.
  FCells.resize(static_cast<std::size_t>(ColCount()));
  for (auto& column : FCells) column.resize(static_cast<std::size_t>(RowCount()));
}

String TStringGrid::Cells(int ACol, int ARow) const {
  // Out-of-range cells read as empty rather than throwing.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return String();
  return FCells[static_cast<std::size_t>(ACol)][static_cast<std::size_t>(ARow)];
}

void TStringGrid::SetCells(int ACol, int ARow, const String& Value) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  String& cell = FCells[static_cast<std::size_t>(ACol)][static_cast<std::size_t>(ARow)];
  // Unchanged text neither writes nor repaints.
  if (cell == Value) return;
  cell = Value;
  InvalidateCell(ACol, ARow);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // The text starts 2 pixels in from the top-left and is clipped to the cell; OnDrawCell then
  // draws on top of it.
  if (DefaultDrawing()) Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

String TStringGrid::GetEditText(int ACol, int ARow) {
  // The handler sees the stored text and may replace what the editor shows.
  String value = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
  // The store is updated before OnSetEditText runs, so the handler reads the new text through
  // Cells.
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

// [SECTION] in-place editors

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// The plain editor ignores the style; only TInplaceEditList draws a button.
void TInplaceEdit::SetEditStyle(TEditStyle /*Value*/) {}

void TCustomGrid::EditorKeyDown(Word& Key, TShiftState Shift) {
  // Keys that move between cells go to the grid (which commits the editor as the cell changes).
  const int caret = FInplaceEdit->SelStart(), selected = FInplaceEdit->SelLength();
  const int length = static_cast<int>(FInplaceEdit->Text().size());
  // Left and right leave the editor only at the ends of its text with nothing selected; e.g. with
  // text "abc" and the caret at 3, Right moves to the next cell. Alt+Tab is left to the system.
  const bool toGrid = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT ||
                      (Key == VK_TAB && FOptions.Contains(goTabs) && !Shift.Contains(ssAlt)) ||
                      (Key == VK_LEFT && caret == 0 && selected == 0) ||
                      (Key == VK_RIGHT && caret == length && selected == 0);
  if (!toGrid) return;
  // The grid handles the key as if pressed on it, moving the current cell and so committing;
  // zeroing the key stops the editor from handling it again.
  KeyDown(Key, Shift);
  Key = 0;
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (FGrid != nullptr) FGrid->EditorKeyDown(Key, Shift);
  // Only keys the grid left unconsumed reach the edit's own handling.
  if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(Char& Key) {
  if (FGrid != nullptr) FGrid->KeyPress(Key);  // the grid sees every character first
  // Enter and Esc close the editor inside the grid's KeyPress, so they never reach the edit; other
  // characters pass only while it is still open.
  if (Key != 0 && FGrid != nullptr && FGrid->FEditorMode) TCustomEdit::KeyPress(Key);
}

void TInplaceEdit::DoExit() {
  TCustomEdit::DoExit();
  // Losing the focus commits the text and closes the editor.
  if (FGrid != nullptr) FGrid->HideEditor();  // the focus went elsewhere: commit
}

void TInplaceEdit::WndProc(TMessage& Message) {
  TCustomEdit::WndProc(Message);
  // With goTabs the editor asks for Tab too, so it reaches KeyDown and moves the current cell.
  if (Message.Msg == WM_GETDLGCODE && FGrid != nullptr && FGrid->Options().Contains(goTabs))
    Message.Result |= DLGC_WANTTAB;
}

TInplaceEditList::TInplaceEditList(TComponent* AOwner) : TInplaceEdit(AOwner) {}

TInplaceEditList::~TInplaceEditList() = default;

TStrings* TInplaceEditList::PickList() const {
  if (!FList) {
    // The list is created on first use, even from this const getter; its close callback always
    // routes through ListClosed.
    auto* self = const_cast<TInplaceEditList*>(this);
    self->FList = std::make_unique<TPopupListBox>(nullptr);
    self->FList->OnCloseUp = [self](bool accepted, int index) { self->ListClosed(accepted, index); };
  }
  return FList->Items();
}

bool TInplaceEditList::ListVisible() const { return FList && FList->IsOpen(); }

void TInplaceEditList::SetEditStyle(TEditStyle Value) {
  // A repaint adds or removes the button.
  if (Value == FEditStyle) return;
  FEditStyle = Value;
  Invalidate();
}

TRect TInplaceEditList::ButtonRect() const {
  if (FEditStyle == esSimple) return TRect{};
  // The button is up to 16 pixels wide at the right edge, full height; an editor narrower than
  // that is all button.
  const int w = std::min(16, Width());
  return Rect(Width() - w, 0, Width(), Height());
}

TRect TInplaceEditList::TextArea() const {
  TRect r = TInplaceEdit::TextArea();
  // The text stops one pixel before the button and never gets a negative width.
  if (FEditStyle != esSimple) r.Right = std::max(r.Left, ButtonRect().Left - 1);
  return r;
}

void TInplaceEditList::DropDown() {
  // Only pick lists drop down, and an open list is not opened again.
  if (FEditStyle != esPickList || ListVisible()) return;
  TStrings* items = PickList();
  // OnGetPickListItems refills the items on every drop for the grid's current cell; without it the
  // items last set are kept.
  if (OnGetPickListItems && Grid() != nullptr) {
    items->Clear();
    OnGetPickListItems(Grid()->Col(), Grid()->Row(), items);
  }
  FList->Font()->Assign(Font());
  FList->SetDropDownCount(FDropDownRows);
  // The entry equal to the current text is preselected; IndexOf gives -1 when none matches.
  FList->SetItemIndex(items->IndexOf(Text()));
  FList->KeyTarget = this;
  FList->DropDown(this);
  Invalidate();
}

void TInplaceEditList::CloseUp(bool Accept) {
  if (!ListVisible()) return;
  FList->CloseUp(Accept);
}

// HideEditor closes an open list this way, discarding any choice.
void TInplaceEditList::CloseUpList() { CloseUp(false); }

void TInplaceEditList::ListClosed(bool accepted, int index) {
  Invalidate();
  // A cancelled close or an index outside the items changes nothing.
  if (!accepted || index < 0 || index >= FList->Items()->Count()) return;
  SetText(FList->Items()->Strings(index));
  SetModified(true);
  SelectAll();
  // The choice is written to the cell at once, not when the editor later closes.
  if (Grid() != nullptr) Grid()->CommitEditor();  // a choice is final: the cell takes it at once
}

void TInplaceEditList::KeyDown(Word& Key, TShiftState Shift) {
  // F4 or Alt with Up or Down toggles the list; closing it by key accepts the highlighted entry.
  const bool toggle = Key == VK_F4 || (Shift.Contains(ssAlt) && (Key == VK_DOWN || Key == VK_UP));
  if (toggle && FEditStyle == esPickList) {
    if (ListVisible())
      CloseUp(true);
    else
      DropDown();
    Key = 0;
    return;
  }
  // Other keys go the usual way, which sends cell moves to the grid.
  TInplaceEdit::KeyDown(Key, Shift);
}

void TInplaceEditList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press on the button runs the ellipsis event or toggles the list, and goes no further.
  if (Button == mbLeft && platform_detail::Contains(ButtonRect(), Point(X, Y))) {
    if (FEditStyle == esEllipsis) {
      if (OnEditButtonClick) OnEditButtonClick(this);
    } else if (ListVisible()) {
      // Closing by the button discards the choice, unlike closing by key.
      CloseUp(false);
    } else {
      DropDown();
    }
    return;
  }
  TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TInplaceEditList::PaintWindow() {
  TInplaceEdit::PaintWindow();
  if (FEditStyle == esSimple) return;
  TCanvas* c = WindowCanvas();
  TRect button = ButtonRect();
  // The arrow and dots are centred in the button as it was before its border was drawn.
  const TRect face = button;
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(button);
  // The border looks pressed while the list is open.
  platform_detail::ButtonBorder(c, button, ListVisible());
  if (FEditStyle == esPickList) {
    platform_detail::DropArrow(c, face, clBtnText);
    return;
  }
  c->Pen()->SetColor(clBtnText);
  const int y = (face.Top + face.Bottom) / 2 + 1, x = (face.Left + face.Right) / 2;
  // Three 2 by 2 squares, 4 pixels apart, centred one pixel below the button's middle.
  for (int dx : {-4, 0, 4}) c->Rectangle(x + dx - 1, y - 1, x + dx + 1, y + 1);  // three dots
}

}  // namespace qelta
