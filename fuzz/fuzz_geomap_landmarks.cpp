// The landmark block `gmlandmarks` (TGeoMap::LoadLandMarks): any bytes load some landmarks or none,
// never more than the file has landmark tags, with alignments inside their enumerations.
#include <cstdlib>

#include "FuzzDriver.h"
#include "Qelta_geomap.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TGeoMap map(nullptr);
  map.SetSuppressPaint(true);
  map.LoadLandMarks(qelta::fuzz::ScratchFileWith(data, size), u"");
  if (static_cast<size_t>(map.NumLandMarks()) > size / 9) std::abort();  // "<landmark" per landmark
  for (int k = 1; k <= map.NumLandMarks(); ++k) {
    const qelta::TLandMark lm = map.GetLandMarkData(k);
    if (lm.Caption.HAlignment > qelta::taCenter || lm.Caption.VAlignment > qelta::vaBottom) std::abort();
    if (lm.Caption.Text.size() > 80 || lm.Identifier.size() > 15) std::abort();
  }
  return 0;
}

// The run as a landmark's caption, which keeps its first 80 characters, between two landmarks.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TGeoMap map(nullptr);
              map.SetSuppressPaint(true);
              map.AddLandMark(1, 2, 3);
              map.AddLandMark(4, 5, 6, qelta::fuzz::MarkerText(), 10, qelta::clRed);
              map.AddLandMark(7, 8, 9);
              map.SaveLandmarks(qelta::fuzz::ScratchName(), u"sweep");
              return qelta::fuzz::ReplaceMarker(qelta::fuzz::ScratchBytes(), qelta::fuzz::kMarker, run);
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TGeoMap map(nullptr);
              map.SetSuppressPaint(true);
              return map.LoadLandMarks(qelta::fuzz::ScratchOf(input), u"") && map.NumLandMarks() == 3 &&
                     qelta::fuzz::HoldsRun(qelta::fuzz::TextOf(map.GetLandMarkData(2).Caption.Text), run, 80);
            },
        .Unplaced = qelta::fuzz::EndsATag)
