// Associative array XML element (TAssocArray ReadFromXMLStream) and attribute lists
// (AddXMLAttributes): any bytes read or answer false.
#include "FuzzDriver.h"
#include "Qelta_dstruct.h"
#include "Qelta_streams.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TMemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  s.SetPosition(0);
  qelta::TAssocArray a(nullptr);
  a.ReadFromXMLStream(s, u"");
  a.AddXMLAttributes(qelta::AnsiToString(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}

// The run as the value of an entry between two others.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TAssocArray a(nullptr);
      a.Add(u"before", qelta::Variant(int32_t(1)));
      a.Add(u"text", qelta::Variant(qelta::fuzz::MarkerText()));
      a.Add(u"after", qelta::Variant(2.5));
      return qelta::fuzz::FramedBy([&](qelta::TStream& s) { a.WriteToXMLStream(s, true, u"sweep"); }, run);
    },
    [](std::string_view input, std::string_view run) {
      qelta::TMemoryStream s;
      qelta::fuzz::Fill(s, input);
      qelta::TAssocArray a(nullptr);
      return a.ReadFromXMLStream(s, u"") &&
             qelta::fuzz::HoldsDecodedRun(a.ResolveAsString(u"text"), run, qelta::XmlUnescape);
    })
