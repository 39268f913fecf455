// Report list view: painting a view of 40 rows x 20 columns beside a string grid of the same size
// painting the same texts; AutoColWidth over 10^5 cells beside summing TextWidth over the same texts;
// a header-click sort of 10^5 rows beside the data's TRLData::Sort alone.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Encoding.h"
#include "Forms.h"
#include "Grids.h"
#include "Qelta_replist.h"
#include "SideBySide.h"
#include "Testing.h"

namespace {

using namespace qelta;

constexpr int kPaintCols = 20, kPaintRows = 40;

// Builds a fixed text per cell from its column and row, in 64-bit so that r * 104729 cannot
// overflow int at 10^5 rows; for example c = 1, r = 1 gives (7919 + 104729) % 100000 = 12648, so
// "v12648".
std::string Cell(int c, int r) { return "v" + std::to_string((int64_t{c} * 7919 + int64_t{r} * 104729) % 100000); }

void FillView(TReportListView* v, int cols, int rows) {
  // Painting is held off while the cells are set and turned back on only after the last SetElem.
  v->SetSuppressPaint(true);
  v->SetNrCols(cols);
  v->SetNrRows(rows);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) v->SetElem(c, r, Cell(c, r));
  v->SetSuppressPaint(false);
}

void BM_Paint_vs_StringGrid(benchmark::State& state) {
  TScriptedUser user;
  TForm form(nullptr), anchorForm(nullptr);
  // 65 pixels per column and 25 per row, with one extra row for the header: 20 x 65 = 1300 wide
  // and 41 x 25 + 2 = 1027 high, the same for both forms.
  const int width = kPaintCols * 65, height = (kPaintRows + 1) * 25 + 2;
  form.SetBounds(0, 0, width, height);
  anchorForm.SetBounds(0, 0, width, height);
  auto* view = new TReportListView(&form);
  view->SetParent(&form);
  view->SetAlign(alClient);
  FillView(view, kPaintCols, kPaintRows);
  view->SetCheckedCol(3, true);
  auto* grid = new TStringGrid(&anchorForm);
  grid->SetParent(&anchorForm);
  grid->SetAlign(alClient);
  grid->SetColCount(kPaintCols);
  // Row 0 serves as the header and rows 1..40 hold the texts, matching the view's 1-based rows;
  // with no fixed column, view column c goes to grid column c - 1.
  grid->SetRowCount(kPaintRows + 1);
  grid->SetFixedCols(0);
  for (int r = 1; r <= kPaintRows; ++r)
    for (int c = 1; c <= kPaintCols; ++c) grid->SetCells(c - 1, r, AnsiToString(Cell(c, r)));
  user.Show(&form);
  user.Show(&anchorForm);
  qelta::bench::RunSideBySide(
      state,
      [&] {
        // Invalidate followed by Update forces a full repaint within the timed call, on both sides
        // alike.
        view->Invalidate();
        view->Update();
      },
      [&] {
        grid->Invalidate();
        grid->Update();
      });
}
BENCHMARK(BM_Paint_vs_StringGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AutoColWidth_vs_TextWidth(benchmark::State& state) {
  constexpr int kRows = 100000;
  TReportListView view(nullptr);
  FillView(&view, 2, kRows);
  TBitmap probe(1, 1);
  // The probe canvas takes the view's font, so TextWidth measures the texts the way the view
  // would.
  probe.Canvas()->Font()->Assign(view.Font());
  std::vector<String> texts;
  for (int r = 1; r <= kRows; ++r) texts.push_back(AnsiToString(Cell(2, r)));
  int widest = 0;
  qelta::bench::RunSideBySide(
      state, [&] { view.AutoColWidth(2, true, 0); },
      [&] {
        int w = 0;
        for (const String& t : texts) w = std::max(w, probe.Canvas()->TextWidth(t));
        widest = w + 9;
      });
  benchmark::DoNotOptimize(widest);
}
BENCHMARK(BM_AutoColWidth_vs_TextWidth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Cost reference: the data's own Sort alone; the ratio is what the click and the view add.
void BM_HeaderClickSort_vs_DataSort(benchmark::State& state) {
  constexpr int kRows = 100000;
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* view = new TReportListView(&form);
  view->SetParent(&form);
  view->SetAlign(alClient);
  FillView(view, 3, kRows);
  // A bare TRLData holding the same 3 x 10^5 cells lets the anchor sort without any view or click.
  TRLData data(nullptr);
  data.SetNrCols(3);
  data.SetNrRows(kRows);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= 3; ++c) data.SetElem(c, r, Cell(c, r));
  user.Show(&form);
  // The click lands in the horizontal middle of the header cell of column 1, 5 pixels below its
  // top.
  const TRect header = view->CellRect(1, 0);
  bool ascending = true;
  qelta::bench::RunSideBySide(
      state,
      [&] {
        user.Advance(1000);  // never a double click
        user.Click(view, header.Left + header.Width() / 2, header.Top + 5);
      },
      [&] {
        // The direction flips on every call, so no sort runs on data already in the order it asks
        // for.
        ascending = !ascending;
        data.Sort(2, -1, ascending);
      });
}
BENCHMARK(BM_HeaderClickSort_vs_DataSort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
