// Matrix text form (TMatrix and TIntMatrix LoadFromFile, resizing or into a fixed size): any file
// loads whole or answers false, the matrix unchanged.
#include "FuzzDriver.h"
#include "Qelta_matrix.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TMatrix adjusted(nullptr), fixed(nullptr);
  adjusted.LoadFromFile(file, true);
  fixed.Resize(4, 4);
  fixed.LoadFromFile(file, false);
  qelta::TIntMatrix integers(nullptr);
  integers.LoadFromFile(file, true);
  return 0;
}

// The run as the number of a cell (a run of zeros is a number), the cells after it.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TMatrix m(nullptr);
              m.Resize(2, 2);
              m.SetVal(1, 1, 123456789);
              m.SetVal(2, 2, -2);
              m.StoreOnFile(1, 1, 2, 2, qelta::fuzz::ScratchName());
              return qelta::fuzz::ReplaceMarker(qelta::fuzz::ScratchBytes(), "123456789", run);
            },
        .Holds =
            [](std::string_view input, std::string_view) {
              qelta::TMatrix m(nullptr);
              return m.LoadFromFile(qelta::fuzz::ScratchOf(input), true) && m.GetVal(1, 1) == 0 && m.GetVal(2, 2) == -2;
            },
        .TextBytes = "0", .Unplaced = qelta::fuzz::HoldsNoPattern)
