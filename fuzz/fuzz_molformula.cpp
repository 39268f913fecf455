// TMolForm's formula parsers: any text gives at most 20 entries of known elements, and the formula written back
// without mass numbers reads again to the same text. (With mass numbers it need not: a count of 1 is not written,
// so in "13C 16O" the 16 reads as carbon's count.)
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "Encoding.h"
#include "FuzzDriver.h"
#include "Qelta_cform.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String text = qelta::AnsiToString(std::string_view(reinterpret_cast<const char*>(data), size));
  qelta::TMolForm f(nullptr), back(nullptr);
  for (int grouped = 0; grouped < 2; ++grouped) {
    if (grouped) f.SetMolFormula(text); else f.ReadFromString(text);
    if (f.NumAtoms() < 0 || f.NumAtoms() > qelta::MaxFormulaEntries) std::abort();
    for (int i = 1; i <= f.NumAtoms(); ++i)
      if (f.GetAtNum(i) < 1 || f.GetAtNum(i) > 103) std::abort();
    back.SetMolFormula(f.AsString(0));
    if (back.AsString(0) != f.AsString(0)) std::abort();
    f.CompareTo(back);
  }
  return 0;
}

// The run between two elements of a formula: blanks are read over, so the element after it shows the run was read;
// a pattern of the formula's own (elements, counts, groups) is read as more of it by one of the two parsers.
QELTA_FUZZ_SWEEP(
        .Frame = [](std::string_view run) { return "C2" + std::string(run) + "H6"; },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TMolForm plain(nullptr), grouped(nullptr);
              plain.ReadFromString(qelta::fuzz::TextOf(input));
              grouped.SetMolFormula(qelta::fuzz::TextOf(input));
              return run.find_first_not_of(' ') == std::string_view::npos
                         ? plain.NumAtoms() == 2
                         : std::max(plain.NumAtoms(), grouped.NumAtoms()) >= 2;
            },
        .TextBytes = " ",
        // A byte of no symbol of these elements, count, group or blank may end the formula.
        .Unplaced =
            [](std::string_view pattern) {
              return pattern.find_first_not_of("CHO0123456789()[] ") != std::string_view::npos;
            })
