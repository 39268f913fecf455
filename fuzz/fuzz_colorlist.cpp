// Colour-list file of TColorArray (LoadFromFile, resizing or into the present size): never raises.
#include "FuzzDriver.h"
#include "Qelta_qeltacolors.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TColorArray adjusted(nullptr), fixed(nullptr);
  adjusted.LoadFromFile(file, true);
  fixed.LoadFromFile(file, false);
  return 0;
}

// The run as the comment after the middle colour, the last colour after it.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TColorArray a(nullptr);
              a.Resize(3);
              a.SetColorElem(1, 0x00FF00);
              a.SetColorElem(2, 0x123456);
              a.SetColorElem(3, 0x0000FF);
              a.StoreOnFile(1, 3, qelta::fuzz::ScratchName());
              std::string bytes = qelta::fuzz::ScratchBytes();
              return bytes.insert(bytes.find("123456") + 6, " " + std::string(run));
            },
        .Holds =
            [](std::string_view input, std::string_view) {
              qelta::TColorArray a(nullptr);
              return a.LoadFromFile(qelta::fuzz::ScratchOf(input), true) && a.Size() == 3 &&
                     a.GetColorElem(2) == 0x123456 && a.GetColorElem(3) == 0x0000FF;
            },
        .Unplaced = qelta::fuzz::EndsALine)
