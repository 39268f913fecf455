// Vector binary stream form (TVector and TIntVector LoadFromStream): any bytes load whole or answer false.
#include "FuzzDriver.h"
#include "Qelta_vector.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TMemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  qelta::TVector v(nullptr);
  s.SetPosition(0);
  v.LoadFromStream(&s, true);
  qelta::TIntVector i(nullptr);
  s.SetPosition(0);
  i.LoadFromStream(&s, true);
  return 0;
}

// The run as the elements' images of a vector of n / 10 elements.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TVector v(nullptr);
      const int count = static_cast<int>(run.size() / 10);
      v.Resize(count);
      std::string bytes = qelta::fuzz::WrittenBy([&](qelta::TStream& s) { v.SaveToStream(s, 1, count); });
      return bytes.replace(bytes.size() - run.size() / 10 * 10, std::string::npos, run);
    },
    [](std::string_view input, std::string_view run) {
      qelta::TMemoryStream s;
      qelta::fuzz::Fill(s, input);
      qelta::TVector v(nullptr);
      return v.LoadFromStream(&s, true) && v.NrOfElem() == static_cast<int>(run.size() / 10);
    })
