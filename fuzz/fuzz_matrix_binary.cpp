// TMatrix binary file (LoadBinary, ReadBinaryHeader): any file loads or answers false, unchanged.
#include "FuzzDriver.h"
#include "Qelta_matrix.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TMatrix m(nullptr);
  int cols = 0, rows = 0;
  qelta::String id;
  m.ReadBinaryHeader(file, cols, rows, id);
  m.LoadBinary(file);
  return 0;
}

// The run as the cells of a column of n / 8 cells (the bytes past whole cells dropped).
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TMatrix m(nullptr);
      m.Resize(1, static_cast<int>(run.size() / 8));
      m.SaveBinary(qelta::fuzz::ScratchName());
      std::string bytes = qelta::fuzz::ScratchBytes();
      return bytes.replace(bytes.size() - run.size() / 8 * 8, std::string::npos, run.substr(0, run.size() / 8 * 8));
    },
    [](std::string_view input, std::string_view run) {
      qelta::TMatrix m(nullptr);
      return m.LoadBinary(qelta::fuzz::ScratchOf(input)) && m.NrOfRows() == static_cast<int>(run.size() / 8);
    })
