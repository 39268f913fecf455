// TCTab's SD reader: record after record until the file ends, each answering without a fault and leaving a
// tidy table; every call reads at least one line, so the loop ends.
#include "ChemFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::fuzz::ReadScratch(data, size, [](qelta::TCTab& t, qelta::TextFile& f) {
    qelta::TProps props;
    for (int record = 0; record < 64 && !qelta::Eof(f); ++record) {
      t.ReadFromMDLSDFile(f, props);
      qelta::fuzz::CheckTable(t);
    }
  });
  return 0;
}

// The run as the record's name line, a data item after the atoms; a run of line ends (empty lines, "M  END" lines)
// between the atoms' block and the data item, which the reader reads over to reach the item.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              const bool lines = qelta::fuzz::EndsALine(run);
              qelta::TCTab t(nullptr);
              qelta::fuzz::Ethanol(t);
              t.SetStrucName(lines ? qelta::String(u"sweep") : qelta::fuzz::MarkerText());
              const std::string mol =
                  qelta::fuzz::WrittenBy([&](qelta::TStream& s) { t.WriteToMDLMolStream(s, u"FZ", u"sweep", 1, u""); });
              return (lines ? mol + std::string(run) : qelta::fuzz::ReplaceMarker(mol, qelta::fuzz::kMarker, run)) +
                     "> <BOILP>\r\n78.3\r\n\r\n$$$$\r\n";
            },
        .Holds =
            [](std::string_view input, std::string_view) {
              qelta::TProps props;
              return qelta::fuzz::ReadThreeAtoms(
                         input, [&](qelta::TCTab& t, qelta::TextFile& f) { return t.ReadFromMDLSDFile(f, props); })
                         .has_value() &&
                     props[1].ID == "BOILP" && props[1].Par == 78.3;
            },
        // "$$$$" ends the record.
        .Unplaced = [](std::string_view pattern) { return pattern.find("$$$$") != std::string_view::npos; })
