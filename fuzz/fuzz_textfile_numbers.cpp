// Numbers and lines read from a text file (Read of an integer and of a double, ReadLn): each number read
// answers a number or raises EInOutError 106, and reading goes on to the end of the file; the lines read
// in blocks are those read byte by byte (CR LF, LF or a lone CR ending each).
#include <cstdlib>
#include <vector>

#include "DirectPaths.h"
#include "Exceptions.h"
#include "FuzzDriver.h"
#include "SweepKit.h"
#include "TextFiles.h"

namespace {

std::vector<qelta::String> AllLines(const qelta::String& file, bool direct) {
  const bool saved = qelta::platform_detail::SetDirectPaths(direct);
  qelta::TextFile f;
  qelta::AssignFile(f, file);
  qelta::Reset(f);
  std::vector<qelta::String> lines;
  for (qelta::String s; !qelta::Eof(f);) {
    qelta::ReadLn(f, s);
    lines.push_back(s);
  }
  qelta::CloseFile(f);
  qelta::platform_detail::SetDirectPaths(saved);
  return lines;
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
  if (AllLines(file, true) != AllLines(file, false)) std::abort();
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
