// ASCII85 decoding (DecodeASCII85 between streams): any text decodes, bad groups reported by code.
#include <algorithm>

#include "FuzzDriver.h"
#include "Qelta_dstruct.h"
#include "Streams.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qelta::TMemoryStream source, target;
  source.Write(data, static_cast<int64_t>(size));
  source.SetPosition(0);
  qelta::DecodeASCII85(source, target);
  return 0;
}

// The run inside encoded text, before the end mark the encoder writes.
QELTA_FUZZ_SWEEP(
    [](std::string_view run) {
      qelta::TMemoryStream source;
      source.WriteBuffer("head", 4);
      source.SetPosition(0);
      std::string encoded = qelta::fuzz::WrittenBy([&](qelta::TStream& s) { qelta::EncodeASCII85(source, s); });
      return encoded.insert(encoded.size() - 2, run);
    },
    [](std::string_view input, std::string_view run) {
      qelta::TMemoryStream source, target;
      qelta::fuzz::Fill(source, input);
      // Five characters of the alphabet make four bytes, line ends are read over; other bytes the decoder
      // reports and reads over to the end mark.
      const int code = qelta::DecodeASCII85(source, target);
      const auto digits = std::count_if(run.begin(), run.end(), [](char c) { return c != '\r' && c != '\n'; });
      return code == 0 ? target.Size() >= digits / 5 * 4 : source.Position() == source.Size();
    },
    "abcABC019")
