// Report list replist block (TRLData ReadFromXMLString, ReadFromXMLStream, LoadFromXMLFile): any bytes read
// or answer -1 or -2 with the data unchanged.
#include "FuzzDriver.h"
#include "Qelta_replist.h"
#include "Qelta_streams.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String text = qelta::AnsiToString(std::string_view(reinterpret_cast<const char*>(data), size));
  qelta::TRLData fromString(nullptr);
  fromString.ReadFromXMLString(text, u"");
  qelta::TMemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  s.SetPosition(0);
  qelta::TRLData fromStream(nullptr);
  fromStream.ReadFromXMLStream(s, u"f");
  qelta::TRLData fromFile(nullptr);
  fromFile.LoadFromXMLFile(qelta::fuzz::ScratchFileWith(data, size), u"");
  return 0;
}

// The run as the block's comment, which the reader keeps whole, between a cell and the column names.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TRLData d(nullptr);
      d.SetNrCols(2);
      d.SetNrRows(1);
      d.SetElem(1, 1, "cell");
      d.SetComment(qelta::fuzz::MarkerText());
      return qelta::fuzz::FramedBy([&](qelta::TStream& s) { d.WriteToXMLStream(s, true, u""); }, run);
    },
    [](std::string_view input, std::string_view run) {
      qelta::TRLData d(nullptr);
      return d.ReadFromXMLString(qelta::fuzz::TextOf(input), u"") >= 0 &&
             qelta::fuzz::HoldsDecodedRun(d.Comment(), run, qelta::XmlUnescape);
    })
