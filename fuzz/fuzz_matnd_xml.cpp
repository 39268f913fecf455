// The XML readers of TMat3D (from a stream) and TMat4D (from a text file): any text either reads or
// answers false with the array unchanged; the platform's input/output errors may pass.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Encoding.h"
#include "Exceptions.h"
#include "FuzzDriver.h"
#include "Qelta_matrix.h"
#include "StrUtils.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TMemoryStream s;
  s.WriteBuffer(data, static_cast<int64_t>(size));
  s.SetPosition(0);
  qelta::TMat3D a(nullptr);
  try {
    a.ReadFromXMLStream(s, u"");
  } catch (const qelta::Exception&) {
  }
  const char* base = std::getenv("TMPDIR");
  const std::string path = std::string(base && *base ? base : "/tmp") + "/qelta-fuzz-xml-" + std::to_string(getpid());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  qelta::TMat4D b(nullptr);
  b.LoadFromXMLFile(qelta::Utf8ToString(path), u"");
  std::remove(path.c_str());
  return 0;
}

// The run as the element's id, which the reader keeps.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TMat3D m(nullptr);
              m.Resize(2, 2, 2);
              m.SetVal(2, 2, 2, 1.5);
              return qelta::fuzz::FramedBy(
                  [&](qelta::TStream& s) { m.WriteToXMLStream(s, true, qelta::fuzz::MarkerText()); }, run);
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TMemoryStream s;
              qelta::fuzz::Fill(s, input);
              qelta::TMat3D m(nullptr);
              return m.ReadFromXMLStream(s, u"") && m.GetVal(2, 2, 2) == 1.5 &&
                     qelta::fuzz::HoldsDecodedRun(m.DataID(), run, qelta::Trim);
            },
        .Unplaced = qelta::fuzz::EndsAnAttribute)
