// A string list loaded from a file (TStringList::LoadFromFile): any bytes load, one string per line (CR LF,
// LF or a lone CR ending each; a final line end adds no empty line), and the list takes no more heap than the
// file justifies, also for a file of line ends alone.
#include <cstdlib>

#include "FuzzDriver.h"
#include "StringLists.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TStringList list;
  list.LoadFromFile(qelta::fuzz::ScratchFileWith(data, size));
  if (static_cast<size_t>(list.Count()) > size) std::abort();
  return 0;
}

// The run as a line between two others.
QELTA_FUZZ_SWEEP(
        .Frame = [](std::string_view run) { return "first\r\n" + std::string(run) + "\r\nlast\r\n"; },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TStringList list;
              list.LoadFromFile(qelta::fuzz::ScratchOf(input));
              return list.Count() == 3 && qelta::fuzz::HoldsRun(list.Strings(1), run);
            },
        .Unplaced = qelta::fuzz::EndsALine)
