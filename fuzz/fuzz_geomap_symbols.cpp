// The landmark symbol file `lmsymbols` (TSymbolRepository::LoadFromFile): any bytes load some symbols
// or none, never more than the file has symbol tags, with names of at most 40 characters.
#include <cstdlib>

#include "FuzzDriver.h"
#include "Qelta_geomap.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TSymbolRepository rep(nullptr);
  rep.LoadFromFile(qelta::fuzz::ScratchFileWith(data, size), u"");
  if (static_cast<size_t>(rep.NumEntries()) > size / 7) std::abort();  // "<symbol" per entry
  for (int k = 1; k <= rep.NumEntries(); ++k)
    if (rep.GetValues(k).Name.size() > 40 || rep.GetValues(k).Properties.Kind > qelta::lmUserDef) std::abort();
  return 0;
}

// The run as a symbol's name, which keeps its first 40 characters, between two symbols.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TSymbolRepository rep(nullptr);
              rep.SetNEntries(3);
              qelta::TSymbol symbol = rep.GetValues(2);
              symbol.Name = std::string(qelta::fuzz::kMarker);
              rep.SetValues(2, symbol);
              rep.StoreOnFile(qelta::fuzz::ScratchName(), u"sweep");
              return qelta::fuzz::ReplaceMarker(qelta::fuzz::ScratchBytes(), qelta::fuzz::kMarker, run);
            },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TSymbolRepository rep(nullptr);
              return rep.LoadFromFile(qelta::fuzz::ScratchOf(input), u"") && rep.NumEntries() == 3 &&
                     qelta::fuzz::HoldsRun(qelta::fuzz::TextOf(rep.GetValues(2).Name), run, 40);
            },
        .Unplaced = qelta::fuzz::EndsATag)
