// TDataTable.ImportFromCSV on the input's bytes, with the delimiter detected and given, with and
// without header records: every read answers 0, 250 or 251; a refused read leaves the table as it
// was; a read table keeps its arrays in step with its matrix.
#include <cstdlib>
#include <string>

#include "Encoding.h"
#include "FuzzDriver.h"
#include "Qelta_datatable.h"
#include "SweepKit.h"

namespace {

std::string State(const qelta::TDataTable& t) {
  return std::to_string(t.NrOfColumns()) + "x" + std::to_string(t.NrOfRows()) + qelta::StringToUtf8(t.CRCofCellStates()) +
         qelta::StringToUtf8(t.CRCofNamesAndAttributes()) + qelta::StringToUtf8(t.NumericData->CRCofData());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TDataTable t(nullptr);
  t.Resize(2, 2);
  t.SetElem(1, 1, 3);
  const qelta::TCSVDelimiters delimiters[] = {qelta::csvUnknown, qelta::csvSemicolon, qelta::csvTab};
  for (int k = 0; k < 3; ++k) {
    const std::string before = State(t);
    const int code = t.ImportFromCSV(file, delimiters[k], k != 1, k != 2);
    const bool consistent =
        t.NrOfColumns() == t.NumericData->NrOfColumns() && t.NrOfRows() == t.NumericData->NrOfRows();
    if ((code != 0 && code != 250 && code != 251) || !consistent || (code != 0 && State(t) != before)) std::abort();
  }
  return 0;
}

// The run as a column's name in the header record, which keeps its first 50 characters; the cells after it.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TDataTable t(nullptr);
              t.Resize(2, 2);
              t.SetElem(2, 2, 1.5);
              t.SetColName(1, std::string(qelta::fuzz::kMarker));
              t.ExportAsCSV(qelta::fuzz::ScratchName(), 3, qelta::csvSemicolon, true, false);
              return qelta::fuzz::ReplaceMarker(qelta::fuzz::ScratchBytes(), qelta::fuzz::kMarker, run);
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TDataTable t(nullptr);
              return t.ImportFromCSV(qelta::fuzz::ScratchOf(input), qelta::csvSemicolon, true, false) == 0 &&
                     t.GetElem(2, 2) == 1.5 && qelta::fuzz::HoldsRun(qelta::fuzz::TextOf(t.GetColName(1)), run, 50);
            },
        // The delimiter ends the field, a line end the record.
        .Unplaced = [](std::string_view pattern) { return qelta::fuzz::HasAny(pattern, ";\r\n"); })
