// Matrix binary stream form (TMatrix and TIntMatrix LoadFromStream): any bytes load whole or answer
// false, the matrix unchanged.
#include "FuzzDriver.h"
#include "Qelta_matrix.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TMemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  qelta::TMatrix m(nullptr);
  s.SetPosition(0);
  m.LoadFromStream(&s, true);
  qelta::TIntMatrix i(nullptr);
  s.SetPosition(0);
  i.LoadFromStream(&s, true);
  qelta::TMatrix fixed(nullptr);
  fixed.Resize(3, 3);
  s.SetPosition(0);
  fixed.LoadFromStream(&s, false);
  return 0;
}

// The run as the cells' images of a column of n / 10 cells.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TMatrix m(nullptr);
      const int rows = static_cast<int>(run.size() / 10);
      m.Resize(1, rows);
      std::string bytes = qelta::fuzz::WrittenBy([&](qelta::TStream& s) { m.SaveToStream(s, 1, 1, 1, rows); });
      return bytes.replace(bytes.size() - run.size() / 10 * 10, std::string::npos, run);
    },
    [](std::string_view input, std::string_view run) {
      qelta::TMemoryStream s;
      qelta::fuzz::Fill(s, input);
      qelta::TMatrix m(nullptr);
      return m.LoadFromStream(&s, true) && m.NrOfRows() == static_cast<int>(run.size() / 10);
    })
