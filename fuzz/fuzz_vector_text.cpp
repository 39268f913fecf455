// Vector text form (TVector and TIntVector LoadFromFile): any file loads whole or answers false.
#include "FuzzDriver.h"
#include "Qelta_vector.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TVector v(nullptr), fixed(nullptr);
  v.LoadFromFile(file, true);
  fixed.Resize(5);
  fixed.LoadFromFile(file, false);
  qelta::TIntVector i(nullptr);
  i.LoadFromFile(file, true);
  return 0;
}

// The run as the number of the middle element (a run of zeros is a number), the last element after it.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TVector v(nullptr);
              v.Resize(3);
              v.SetVal(1, 1.5);
              v.SetVal(2, 123456789);
              v.SetVal(3, -2);
              v.StoreOnFile(1, 3, 3, qelta::fuzz::ScratchName());
              return qelta::fuzz::ReplaceMarker(qelta::fuzz::ScratchBytes(), "123456789", run);
            },
        .Holds =
            [](std::string_view input, std::string_view) {
              qelta::TVector v(nullptr);
              return v.LoadFromFile(qelta::fuzz::ScratchOf(input), true) && v.NrOfElem() == 3 && v.GetVal(2) == 0 &&
                     v.GetVal(3) == -2;
            },
        .TextBytes = "0", .Unplaced = qelta::fuzz::HoldsNoPattern)
