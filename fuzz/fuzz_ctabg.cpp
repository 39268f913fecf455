// TCTab's CTABG reader.
#include "ChemFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::fuzz::ReadScratch(data, size, [](qelta::TCTab& t, qelta::TextFile& f) { t.ReadFromClearTextFileCTABG(f); });
  return 0;
}

// The run as the structure's name, the atoms after it (no writer makes this form: water's table as a file has it).
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              return "/CTABG \r\n4 3\r\n " + std::string(run) +
                     "\r\n8 16 0 0 10 20 2 3 0 0 0 0 0 0 1 1 0 0 0 0 0 0\r\n"
                     "1 1 0 0 11 20 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\r\n"
                     "1 1 0 0 9 20 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\r\n";
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              const auto name = qelta::fuzz::ReadThreeAtoms(
                  input, [](qelta::TCTab& t, qelta::TextFile& f) { return t.ReadFromClearTextFileCTABG(f); });
              return name && qelta::fuzz::HoldsRun(*name, run);
            },
        .Unplaced = qelta::fuzz::EndsALine)
