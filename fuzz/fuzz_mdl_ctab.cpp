// TCTab's MDL connection-table readers on the same bytes from a text file and from a stream: both answer
// without a fault, leave a tidy table and agree with each other.
#include <cstdlib>

#include "ChemFuzz.h"
#include "Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TCTab fromFile(nullptr), fromStream(nullptr);
  qelta::TextFile f;
  qelta::AssignFile(f, qelta::fuzz::ScratchFileWith(data, size));
  qelta::Reset(f);
  const bool fileOk = fromFile.ReadFromMDLCTabFile(f);
  qelta::CloseFile(f);
  qelta::TMemoryStream s;
  s.WriteBuffer(data, static_cast<int64_t>(size));
  s.SetPosition(0);
  const bool streamOk = fromStream.ReadFromMDLCTabStream(s);
  qelta::fuzz::CheckTable(fromFile);
  qelta::fuzz::CheckTable(fromStream);
  // The stream drops control bytes that a text file keeps, so only plain text must agree.
  bool plain = true;
  for (size_t i = 0; i < size; ++i) plain &= (data[i] >= 32 && data[i] < 127) || data[i] == '\n';
  if (plain && (fileOk != streamOk || fromFile.CompareWith(fromStream) != 0)) std::abort();
  return 0;
}

// The run at the end of the first atom line, past its fields; the atoms after it.
QELTA_FUZZ_SWEEP(
        .Frame =
            [](std::string_view run) {
              qelta::TCTab t(nullptr);
              qelta::fuzz::Ethanol(t);
              std::string bytes = qelta::fuzz::WrittenBy([&](qelta::TStream& s) { t.WriteToMDLCTabStream(s); });
              const std::size_t firstAtom = bytes.find('\n') + 1;
              return bytes.insert(bytes.find_first_of("\r\n", firstAtom), " " + std::string(run));
            },
        .Holds =
            [](std::string_view input, std::string_view) {
              return qelta::fuzz::ReadThreeAtoms(
                         input, [](qelta::TCTab& t, qelta::TextFile& f) { return t.ReadFromMDLCTabFile(f); })
                  .has_value();
            },
        .Unplaced = qelta::fuzz::EndsALine)
