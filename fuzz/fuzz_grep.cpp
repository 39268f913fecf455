// TGrep: the first byte holds options (bit 0 IgnoreCase, bits 1-2 SearchStartPos 0..3), then the expression up
// to the first LF, then the text. Any expression compiles to a code 0..10; any match ends.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Encoding.h"
#include "FuzzDriver.h"
#include "Qelta_stringl.h"
#include "SweepKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t lf = bytes.find('\n');
  const qelta::String expression = qelta::AnsiToString(bytes.substr(0, lf));
  const qelta::String text = lf == std::string::npos ? qelta::String() : qelta::AnsiToString(bytes.substr(lf + 1));
  qelta::TGrep grep(nullptr);
  grep.SetStopOnError(false);
  grep.SetIgnoreCase((data[0] & 1) != 0);
  grep.SetSearchStartPos((data[0] >> 1) & 3);
  const int code = grep.CompileRegExp(expression);
  if (code < 0 || code > 10 || grep.LengRegExp() > qelta::GrepMaxTokens) std::abort();
  int pos = 0;
  if (grep.MatchString(text, pos) &&
      (pos < 1 || pos > static_cast<int>(text.size()) + 1 || grep.MatchEndPos() > static_cast<int>(text.size())))
    std::abort();
  grep.GetRegExpToken(pos);
  return 0;
}

// The run as the text searched, the expression matching letters and digits: the match is the run's first stretch
// of them (all of a run of a byte the place holds as text), or none after every start position was tried.
QELTA_FUZZ_SWEEP([](std::string_view run) { return "\x01[a-z0-9]+\n" + std::string(run); },
                 [](std::string_view input, std::string_view run) {
                   qelta::TGrep grep(nullptr);
                   grep.SetIgnoreCase(true);
                   const std::string bytes(input.substr(input.find('\n') + 1));
                   int pos = 0;
                   const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
                   const auto from = std::find_if(run.begin(), run.end(), alnum);
                   const auto to = std::find_if_not(from, run.end(), alnum);
                   const bool found =
                       grep.CompileRegExp(u"[a-z0-9]+") == 0 && grep.MatchString(qelta::fuzz::TextOf(bytes), pos);
                   return from == run.end() ? !found
                                            : found && pos == from - run.begin() + 1 &&
                                                  grep.MatchEndPos() == static_cast<int>(to - run.begin());
                 })
