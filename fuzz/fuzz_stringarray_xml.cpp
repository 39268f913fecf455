// String array XML element (TStringArray LoadFromXMLFile): any file reads or answers false, unchanged.
#include "Encoding.h"
#include "FuzzDriver.h"
#include "Qelta_dstruct.h"
#include "Qelta_streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TStringArray a(nullptr);
  a.LoadFromXMLFile(file, u"");
  return 0;
}

// The run as a cell between two others; a cell keeps its first 255 characters.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TStringArray a(nullptr);
      a.Resize(3, 1);
      a.SetString(1, 1, "first");
      a.SetString(2, 1, std::string(qelta::fuzz::kMarker));
      a.SetString(3, 1, "last");
      a.SaveAsXMLFile(qelta::fuzz::ScratchName(), u"sweep");
      return qelta::fuzz::ReplaceMarker(qelta::fuzz::ScratchBytes(), qelta::fuzz::kMarker, run);
    },
    [](std::string_view input, std::string_view run) {
      qelta::TStringArray a(nullptr);
      // A cell keeps 8-bit text: a reference to a character Windows-1252 lacks reads as '?'.
      const auto cellText = [](const qelta::String& s) {
        return qelta::AnsiToString(qelta::StringToAnsi(qelta::XmlUnescape(s)));
      };
      return a.LoadFromXMLFile(qelta::fuzz::ScratchOf(input), u"") && a.GetString(3, 1) == "last" &&
             qelta::fuzz::HoldsDecodedRun(qelta::fuzz::TextOf(a.GetString(2, 1)), run, cellText,
                                          qelta::TStringArray::MaxTextLength);
    })
