// Matrix XML element (TMatrix, dense and sparse TIntMatrix ReadFromXMLStream): any bytes read as an
// element or answer false, the matrix unchanged.
#include "FuzzDriver.h"
#include "Qelta_matrix.h"
#include "StrUtils.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TMemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  qelta::TMatrix m(nullptr);
  s.SetPosition(0);
  m.ReadFromXMLStream(s, u"");
  qelta::TIntMatrix dense(nullptr), sparse(nullptr, qelta::TIntMatrix::TSparseForm{4});
  s.SetPosition(0);
  dense.ReadFromXMLStream(s, u"");
  s.SetPosition(0);
  sparse.ReadFromXMLStream(s, u"m1");
  return 0;
}

// The run as the element's id, which the reader keeps.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TMatrix m(nullptr);
              m.Resize(2, 2);
              m.SetVal(2, 2, 1.5);
              return qelta::fuzz::FramedBy(
                  [&](qelta::TStream& s) { m.WriteToXMLStream(s, true, qelta::fuzz::MarkerText()); }, run);
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TMemoryStream s;
              qelta::fuzz::Fill(s, input);
              qelta::TMatrix m(nullptr);
              return m.ReadFromXMLStream(s, u"") && m.GetVal(2, 2) == 1.5 &&
                     qelta::fuzz::HoldsDecodedRun(m.DataID(), run, qelta::Trim);
            },
        .Unplaced = qelta::fuzz::EndsAnAttribute)
