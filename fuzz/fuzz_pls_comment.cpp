// LoadPLSModelComment on arbitrary bytes: the comment is the first line, never longer than the file
// and never holding a line end; the call answers true for any readable file.
#include <cstdlib>

#include "FuzzDriver.h"
#include "Qelta_statis.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  qelta::String comment = u"before";
  if (!qelta::LoadPLSModelComment(file, comment)) std::abort();
  if (comment.size() > size) std::abort();
  for (char16_t c : comment)
    if (c == u'\r' || c == u'\n') std::abort();
  return 0;
}

// The run as the comment line of a model file, the model's lines after it.
QELTA_FUZZ_SWEEP(
        .Frame = [](std::string_view run) { return std::string(run) + "\r\n3 2\r\n1.5 2.5\r\n"; },
        .Holds =
            [](std::string_view input, std::string_view run) {
              const qelta::String file = qelta::fuzz::ScratchOf(input);
              qelta::String comment;
              return qelta::LoadPLSModelComment(file, comment) && qelta::fuzz::HoldsRun(comment, run);
            },
        .Unplaced = qelta::fuzz::EndsALine)
