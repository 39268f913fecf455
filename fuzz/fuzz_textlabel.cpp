// Text-label element custtextlbl (TCustomTextLabel ReadFromOpenXMLFile): any file reads the element
// or answers false with the label unchanged; the platform's EInOutError may pass.
#include "Exceptions.h"
#include "FuzzDriver.h"
#include "Qelta_qeltabase_labels.h"
#include "SweepKit.h"
#include "TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TCustomTextLabel label;
  qelta::TextFile f;
  try {
    qelta::AssignFile(f, file);
    qelta::Reset(f);
    while (label.ReadFromOpenXMLFile(f, u"") && !qelta::Eof(f)) {
    }
    qelta::CloseFile(f);
  } catch (const qelta::EInOutError&) {
  }
  return 0;
}

// The run as the label's caption.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TCustomTextLabel label;
      label.SetCaption(qelta::fuzz::MarkerText());
      const std::string written =
          qelta::fuzz::WrittenToScratch([&](qelta::TextFile& f) { label.WriteToOpenXMLFile(f, true, u"sweep", 2); });
      return qelta::fuzz::ReplaceMarker(written, qelta::fuzz::kMarker, run);
    },
    [](std::string_view input, std::string_view run) {
      qelta::TCustomTextLabel label;
      qelta::TextFile f;
      qelta::AssignFile(f, qelta::fuzz::ScratchOf(input));
      qelta::Reset(f);
      const bool read = label.ReadFromOpenXMLFile(f, u"");
      qelta::CloseFile(f);
      return read && qelta::fuzz::HoldsRun(label.Caption(), run);
    })
