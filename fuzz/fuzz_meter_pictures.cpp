// The meter's pictures: any file named as background or anchor picture either loads or is refused
// (the background setter raises EInvalidGraphic, the anchor setter and Loaded clear the name), and the
// meter then paints in every fill mode without failing, whatever size the picture has. The file is both
// pictures, so the meter holds it twice, and a third time while one is read again over the old: the input
// may take 12 bytes for every pixel its checked header declares, beside the usual bound.
#include <span>

#include "Exceptions.h"
#include "FuzzDriver.h"
#include "Graphics.h"
#include "Qelta_Meter.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const auto declared = qelta::TBitmap::DeclaredSize(std::span<const uint8_t>(data, size)))
    qelta::fuzz::AllowHeap(int64_t{12} * declared->Width * declared->Height);
  const qelta::String name = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TMeter meter(nullptr);
  meter.SetBounds(0, 0, 120, 90);
  meter.SetAnchorImage(name);
  try {
    meter.SetBackGroundImg(name);
  } catch (const qelta::Exception&) {
  }
  for (qelta::TBkgFill mode : {qelta::bfSimple, qelta::bfStretch, qelta::bfTile}) meter.SetBkgndFillMode(mode);
  meter.BeginLoading();
  meter.EndLoading();
  return 0;
}

// The run as the pixels of a bitmap the library writes (BitmapOfRun).
QELTA_FUZZ_SWEEP([](std::string_view run) { return qelta::fuzz::BitmapOfRun(run); },
                 [](std::string_view input, std::string_view) {  // a picture that does not load raises
                   const qelta::String name = qelta::fuzz::ScratchOf(input);
                   qelta::TMeter meter(nullptr);
                   try {
                     meter.SetBackGroundImg(name);
                   } catch (const qelta::Exception&) {
                     return false;
                   }
                   return meter.BackGroundImg() == name;
                 })
