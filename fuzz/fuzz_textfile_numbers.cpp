// Numbers and lines read from a text file (Read of an integer and of a double, ReadLn): each number read
// answers a number or raises EInOutError 106, and reading goes on to the end of the file; the lines read
// in blocks are those read byte by byte (CR LF, LF or a lone CR ending each).
#include <cstdlib>

#include "DirectPaths.h"
#include "Exceptions.h"
#include "FuzzDriver.h"
#include "SweepKit.h"
#include "TextFiles.h"

namespace {

// Reads the file's lines in blocks and byte by byte in step, a line from each at a time, so that the check
// holds no more than two lines however many the file has.
bool SameLinesBothWays(const qelta::String& file) {
  const bool saved = qelta::platform_detail::SetDirectPaths(true);
  qelta::TextFile blocks, bytes;
  qelta::AssignFile(blocks, file);
  qelta::AssignFile(bytes, file);
  qelta::Reset(blocks);
  qelta::Reset(bytes);
  bool same = true;
  for (qelta::String a, b; same;) {
    const bool end = qelta::Eof(blocks);
    if (end != qelta::Eof(bytes)) same = false;
    if (end || !same) break;
    qelta::platform_detail::SetDirectPaths(true);
    qelta::ReadLn(blocks, a);
    qelta::platform_detail::SetDirectPaths(false);
    qelta::ReadLn(bytes, b);
    same = a == b;
  }
  qelta::CloseFile(blocks);
  qelta::CloseFile(bytes);
  qelta::platform_detail::SetDirectPaths(saved);
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qelta::String file = qelta::fuzz::ScratchFileWith(data, size);
  for (int kind = 0; kind < 2; ++kind) {
    qelta::TextFile f;
    qelta::AssignFile(f, file);
    qelta::Reset(f);
    for (size_t n = 0; !qelta::Eof(f) && n <= size + 1; ++n) {
      try {
        int i = 0;
        double d = 0;
        if (kind == 0) qelta::Read(f, i);
        else qelta::Read(f, d);
      } catch (const qelta::EInOutError&) {
        qelta::ReadLn(f);  // skip the line that held no number
      }
    }
    qelta::CloseFile(f);
  }
  if (!SameLinesBothWays(file)) std::abort();
  return 0;
}

// The run as a line between lines of numbers.
QELTA_FUZZ_SWEEP(
        .Frame = [](std::string_view run) { return "1 2.5\r\n" + std::string(run) + "\r\n3\r\n"; },
        .Holds =
            [](std::string_view input, std::string_view run) {
              qelta::TextFile f;
              qelta::AssignFile(f, qelta::fuzz::ScratchOf(input));
              qelta::Reset(f);
              qelta::String first, line;
              qelta::ReadLn(f, first);
              qelta::ReadLn(f, line);
              qelta::CloseFile(f);
              return qelta::fuzz::HoldsRun(line, run);
            },
        .Unplaced = qelta::fuzz::EndsALine)
