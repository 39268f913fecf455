// Sparse TIntMatrix file (LoadSparseMat): any file loads or answers false, the matrix unchanged.
#include "FuzzDriver.h"
#include "Qelta_matrix.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::TIntMatrix m(nullptr);
  if (m.LoadSparseMat(file)) m.SparseToArray();
  return 0;
}

// The run as the triples of a file of n / 12 of them (the bytes left over dropped): triples of one byte are
// alike or outside the matrix, and the reason names the first it refuses.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      const int triples = static_cast<int>(run.size() / 12);
      qelta::TIntMatrix m(nullptr);
      m.Resize(1, triples);
      m.SAdd(1);
      m.StoreSparseMat(qelta::fuzz::ScratchName());
      std::string bytes = qelta::fuzz::ScratchBytes();
      return bytes.replace(bytes.size() - triples * std::size_t{12}, std::string::npos,
                           run.substr(0, triples * std::size_t{12}));
    },
    [](std::string_view input, std::string_view) {
      qelta::TIntMatrix m(nullptr);
      return !m.LoadSparseMat(qelta::fuzz::ScratchOf(input)) &&
             m.LastLoadError().find(u"triple ") != qelta::String::npos;
    })
