// Report list line files and replist recognition (TRLData LoadLinesFromFile, CheckIfValidReplist on a file and
// a stream): any bytes read.
#include "FuzzDriver.h"
#include "Qelta_replist.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TRLData d(nullptr);
  d.SetNrCols(2);
  d.SetColCheckMode(2, qelta::cmBox);
  d.LoadLinesFromFile(2, 1, file);
  qelta::CheckIfValidReplist(file, u"data 1");
  qelta::TMemoryStream s;
  s.Write(data, static_cast<int64_t>(size));
  s.SetPosition(0);
  qelta::CheckIfValidReplist(s, u"");
  return 0;
}

// The run as a line between two others, which the line reader puts into a cell (its first 255 characters, the
// check column's mark in front), inside the opening line of a report list file that the recognition reads.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TRLData d(nullptr);
              d.SetNrCols(1);
              std::string bytes =
                  qelta::fuzz::WrittenBy([&](qelta::TStream& s) { d.WriteToXMLStream(s, false, u"data 1"); });
              return bytes.substr(0, bytes.find('\n') + 1) + "first\r\n" + std::string(run) + "\r\nlast\r\n";
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TRLData d(nullptr);
              d.SetNrCols(2);
              d.LoadLinesFromFile(2, 1, qelta::fuzz::ScratchOf(input));
              return d.GetElem(2, 4) == "last" && qelta::fuzz::HoldsRun(qelta::fuzz::TextOf(d.GetElem(2, 3)), run, 254);
            },
        .Unplaced = qelta::fuzz::EndsALine)
