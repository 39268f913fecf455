// Qelta_matrix: the members TMatrix and TIntMatrix share (num_detail::TMatrixT): size, ranges,
// copies to vectors, sorting, events, the dense bodies both classes call, and the XML element,
// text and stream forms around the readers and writers of Qelta_matrix_forms.cpp and
// Qelta_vecmat_shared.cpp.
//
// The members reach the class's own rules through M: GetVal and Resize (public), WriteXml and
// CellText (each class), and the hooks PutCell, TakeXmlCells and RequireDense, whose dense
// defaults stand here and which TIntMatrix hides with versions that serve its sparse form.

#include <algorithm>

#include "Qelta_matrix.h"
#include "Qelta_vecmat_internal.h"
#include "SysUtils.h"

namespace qelta::num_detail {

// [SECTION] construction and size

template <typename M, typename T, typename V>
TMatrixT<M, T, V>::TMatrixT(TComponent* AOwner) : TComponent(AOwner) {
  // Mat starts with one cell of storage. The allocation runs inside GuardAlloc, which carries the
  // heap message for a failed reshape.
  GuardAlloc<EQeltaMatrixError>(*this, u"not enough memory on heap", [&] { Mat.Reshape(1, 1); });
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::Reshape(int Nc, int Nr) {
  // The store is reshaped first. FNCol and FNRow change only after Mat.Reshape returns, so until
  // then they still describe the old shape.
  GuardAlloc<EQeltaMatrixError>(*this, NoRoomFor(Nc, Nr), [&] { Mat.Reshape(Nc, Nr); });
  if (Nc == 0 || Nr == 0) Mat.Zero();  // the kept column or row lies outside the dimensions
  FNCol = Nc;
  FNRow = Nr;
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::SetNCols(int Nc) {
  // Negative counts become 0, so SetNCols(-3) calls Resize(0, FNRow). It goes through the class's
  // own Resize rather than Reshape, so TIntMatrix's rules for its own storage still apply.
  Self().Resize(std::max(Nc, 0), FNRow);
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::SetNRows(int Nr) {
  Self().Resize(FNCol, std::max(Nr, 0));
}

// [SECTION] ranges and copies to vectors

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::MakeValidColRange(int& Low, int& High) const {
  MakeValidRange(FNCol, Low, High);
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::MakeValidRowRange(int& Low, int& High) const {
  MakeValidRange(FNRow, Low, High);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::ValidRange(int& LoC, int& LoR, int& HiC, int& HiR) const {
  MakeValidColRange(LoC, HiC);
  MakeValidRowRange(LoR, HiR);
  // Both ranges are first clipped in place, then accepted only when each starts at 1 or above and
  // holds at least one index.
  return LoC >= 1 && LoR >= 1 && HiC >= LoC && HiR >= LoR;
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::CopyRowToVec(V* DestVec, int Row, int FirstCol, int LastCol) const {
  if (DestVec == nullptr) return;
  MakeValidColRange(FirstCol, LastCol);
  // Row is clamped into 1..FNRow; with no rows, min(max(Row, 1), 0) gives 0.
  Row = std::min(std::max(Row, 1), FNRow);
  // This caps the copy at the vector's length: FirstCol 3, LastCol 10 and a 4-element vector give
  // LastCol 6. The 64-bit sum keeps FirstCol + NrOfElem from overflowing int.
  LastCol = static_cast<int>(std::min<int64_t>(LastCol, int64_t{FirstCol} + DestVec->NrOfElem() - 1));
  // Elements beyond the copied cells stay 0, because the whole vector is cleared before the copy.
  DestVec->Fill(0);
  for (int c = FirstCol; c <= LastCol; ++c) DestVec->SetVal(c - FirstCol + 1, Self().GetVal(c, Row));
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::CopyColToVec(V* DestVec, int Col, int FirstRow, int LastRow) const {
  if (DestVec == nullptr) return;
  MakeValidRowRange(FirstRow, LastRow);
  Col = std::min(std::max(Col, 1), FNCol);
  // As in CopyRowToVec, FirstRow 2 with a 3-element vector stops at row 4.
  LastRow = static_cast<int>(std::min<int64_t>(LastRow, int64_t{FirstRow} + DestVec->NrOfElem() - 1));
  DestVec->Fill(0);
  for (int r = FirstRow; r <= LastRow; ++r) DestVec->SetVal(r - FirstRow + 1, Self().GetVal(Col, r));
}

// [SECTION] dense bodies

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::FillCells(T value) {
  // Each Mat.Col(c) is treated as FNRow contiguous values, so a column is filled in one run.
  for (int c = 1; c <= FNCol; ++c) std::fill_n(Mat.Col(c), FNRow, value);
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::CloneCells(const M& src) {
  // Resize comes first so both matrices share FNCol x FNRow before any cell moves.
  Self().Resize(src.FNCol, src.FNRow);
  // When a handler is set, SetVal is used so the handler sees every cell; without one the columns
  // are copied in bulk.
  if (OnChange) {  // one event per cell
    for (int c = 1; c <= FNCol; ++c)
      for (int r = 1; r <= FNRow; ++r) Self().SetVal(c, r, src.Mat.At(c, r));
  } else if (&src != this) {
    // Cloning from itself skips the copy, since the cells are already in place.
    for (int c = 1; c <= FNCol; ++c) std::copy_n(src.Mat.Col(c), FNRow, Mat.Col(c));
  }
  // The final event fires on both paths, after the per-cell events too.
  Changed();
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::TransposeCells() {
  // The failure message names the transposed size, FNRow x FNCol.
  GuardAlloc<EQeltaMatrixError>(*this, NoRoomFor(FNRow, FNCol), [&] { Mat.Transpose(); });
}

// [SECTION] sorting

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::SortRows(int SortColIx, bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow) {
  // RequireDense is the hook TIntMatrix hides, so its sparse form can refuse sorting here.
  Self().RequireDense(u"SortRows");
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The call returns silently without an event when the key column lies outside the matrix, the
  // range starts below 1, or fewer than two rows remain. For example, LowRow = HighRow = 5 gives 0
  // and returns.
  if (SortColIx < 1 || SortColIx > FNCol || LowCol < 1 || HighRow - LowRow < 1) return;
  DenseSortRows(Mat, SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow,
                [&](int a, int b) { SortExchange(2, a, b, LowCol, HighCol); });
  Changed();
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::SortCols(int SortRowIx, bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow) {
  Self().RequireDense(u"SortCols");
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  if (SortRowIx < 1 || SortRowIx > FNRow || LowRow < 1 || HighCol - LowCol < 1) return;
  DenseSortCols(Mat, SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow,
                [&](int a, int b) { SortExchange(1, a, b, LowRow, HighRow); });
  Changed();
}

// [SECTION] events

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::Changed() {
  // Handlers receive the derived object, not the base part.
  if (OnChange) OnChange(&Self());
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::SortExchange(uint8_t ExchgWhat, int index1, int index2, int first, int last) {
  if (OnSortExchange) OnSortExchange(&Self(), ExchgWhat, index1, index2, first, last);
}

// [SECTION] XML element

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::WriteDenseXmlCells(TLineSink& out) const {
  // A matrix without columns writes no row lines at all.
  for (int r = 1; r <= FNRow && FNCol > 0; ++r) {
    String values;
    for (int c = 1; c <= FNCol; ++c) {
      if (c > 1) values += u' ';
      values += Self().CellText(Mat.At(c, r));
    }
    // Every row is written as one line whose values begin at column 1.
    out.Line(XmlCellsLine(r, 1, values));
  }
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::WriteToOpenXMLFile(TextFile& f, bool CreateHeader, const String& DataID) const {
  TTextFileSink sink(f);
  Self().WriteXml(sink, CreateHeader, DataID);
}

template <typename M, typename T, typename V>
void TMatrixT<M, T, V>::WriteToXMLStream(TStream& OutStream, bool CreateHeader, const String& DataID) const {
  TStreamSink sink(OutStream);
  Self().WriteXml(sink, CreateHeader, DataID);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::SaveAsXMLFile(const String& FName, const String& DataID) const {
  // The writer is asked for the XML header; a failure's reason lands in FLoadError.
  return SaveXmlFile(FName, [&](TextFile& f) { WriteToOpenXMLFile(f, true, DataID); }, &FLoadError);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::TakeXmlCells(const TXmlMatrix<T>& x) {
  // Storage never falls below 1 x 1. The cell count is checked against the element's character
  // count so a small input cannot ask for a huge allocation.
  const int64_t cells = CheckedCells(std::max(x.NCols, 1), std::max(x.NRows, 1), sizeof(T));
  if (!CellsFitInput(cells, sizeof(T), x.Chars)) return false;
  // Cells are built in a separate store and swapped in only when complete, so a failure leaves Mat
  // untouched.
  TDenseStore<T> next;
  try {
    next.Reshape(x.NCols, x.NRows);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (const auto& run : x.Runs)
    for (std::size_t k = 0; k < run.Values.size(); ++k) next.At(run.Col + static_cast<int>(k), run.Row) = run.Values[k];
  std::swap(Mat, next);
  return true;
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::ReadXml(TTagReader& in, const String& DataID) {
  TXmlMatrix<T> x;
  FLoadError.clear();
  if (!ReadXmlMatrix(in, DataID, x, FLoadError)) return false;
  // TakeXmlCells is called through Self so TIntMatrix's version decides how the cells are stored.
  if (!Self().TakeXmlCells(x))
    return Refuse(FLoadError, u"no room for the " + IntToStr(x.NCols) + u" x " + IntToStr(x.NRows) +
                                  u" cells of the element (it lists " + IntToStr(x.Listed) + u")");
  // The dimensions and identifier change only after the cells were taken, keeping a refused
  // element from altering the matrix.
  FNCol = x.NCols;
  FNRow = x.NRows;
  FDataID = x.Id;
  Changed();
  return true;
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::ReadFromOpenXMLFile(TextFile& f, const String& DataID) {
  TTagReader src(f);
  return ReadXml(src, DataID);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  TTagReader src(InStream, 2);
  return ReadXml(src, DataID);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::LoadFromXMLFile(const String& FName, const String& DataID) {
  const bool ok = LoadXmlFile(FName, [&](TextFile& f) { return ReadFromOpenXMLFile(f, DataID); }, &FLoadError);
  // On failure the reason is prefixed with the file name.
  if (!ok) FLoadError = InFile(FName, FLoadError);
  return ok;
}

// [SECTION] text form and binary stream

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::StoreOnFile(int LoC, int LoR, int HiC, int HiR, const String& FileName) const {
  // WriterRange clips each range and records an empty dimension as 1..0.
  WriterRange(FNCol, LoC, HiC);
  WriterRange(FNRow, LoR, HiR);
  return StoreMatrixText(
      FileName, LoC, LoR, HiC, HiR, [this](int c, int r) { return Self().CellText(Self().GetVal(c, r)); },
      &FLoadError);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::SaveToStream(TMemoryStream*& OutStream, int LoC, int LoR, int HiC, int HiR) const {
  // A null OutStream gets a new memory stream, handed back to the caller through the reference.
  if (OutStream == nullptr) OutStream = new TMemoryStream();
  return SaveToStream(*OutStream, LoC, LoR, HiC, HiR);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::SaveToStream(TStream& OutStream, int LoC, int LoR, int HiC, int HiR) const {
  WriterRange(FNCol, LoC, HiC);
  WriterRange(FNRow, LoR, HiR);
  return SaveMatrixStream<T>(OutStream, LoC, LoR, HiC, HiR, [this](int c, int r) { return Self().GetVal(c, r); });
}

template <typename M, typename T, typename V>
TMatrixPort<T> TMatrixT<M, T, V>::Port() {
  // The port's functions capture this, so they are valid only while the matrix lives. Put goes
  // through the PutCell hook.
  TMatrixPort<T> p;
  p.Cols = [this] { return FNCol; };
  p.Rows = [this] { return FNRow; };
  p.Resize = [this](int nc, int nr) { Self().Resize(nc, nr); };
  p.Put = [this](int c, int r, T v) { Self().PutCell(c, r, v); };
  p.Changed = [this] { Changed(); };
  return p;
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::LoadFromFile(const String& FileName, bool AdjustMatrixSize) {
  // The error is cleared first so that a successful load leaves it empty.
  FLoadError.clear();
  return LoadMatrixText(FileName, AdjustMatrixSize, Port(), FLoadError);
}

template <typename M, typename T, typename V>
bool TMatrixT<M, T, V>::LoadFromStream(TStream* InStream, bool AdjustMatrixSize) {
  FLoadError.clear();
  return LoadMatrixStream(InStream, AdjustMatrixSize, Port(), FLoadError);
}

// Both matrix classes are instantiated here, so these members exist for TMatrix and TIntMatrix
// without the template bodies in the header.
template class TMatrixT<TMatrix, double, TVector>;
template class TMatrixT<TIntMatrix, int32_t, TIntVector>;

}  // namespace qelta::num_detail
