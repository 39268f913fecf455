// The linear-time sweep of a fuzz target's reader (fuzz_<name> --linear [byte | pattern | bytes | patterns ...]).
//
// A reader whose time grows with the square of some run of bytes hangs on a file a user opens, and the mutation
// sweeps never meet it: their inputs are small. This sweep gives the target inputs of 64 KiB and of 512 KiB made
// of one byte repeated, for every byte 0x00-0x7F, 0x80 and 0xFF (or the bytes given), each both bare and placed
// where the format holds text, inside the opening the library's own writer makes (the target's TSweepPlace).
// For the bytes the place holds as text it first checks that the reader reached the run: its result holds it.
//
// Then the same for runs of repeated patterns of 2 to 12 bytes and nests of openings (kPatterns: references and
// markup, quotes and escapes, brackets and formulas, numbers, line ends, blanks and records, date patterns; a run
// holds whole patterns, a nest as many closings as openings), each bare and, unless the target's place cannot
// hold it (TSweepPlace::Unplaced: it would end the place early), placed. The reader must reach every placed
// pattern: its result holds the run, as the format reads it, where it was put, and what the frame puts after it.
//
// Each size is timed as the best of 5 runs, the two sizes in turn in the same run of the program, so that a
// loaded machine slows both alike; no time is compared with a fixed limit. A reader fails when the larger input
// takes more than 20 times the smaller (linear time gives 8, quadratic 64) and more than 50 ms; a pair that fails
// is timed 5 times more before it counts (a reader that fits a cache at 64 KiB and not at 512 KiB may take 15
// times as long, linear all the same). A larger input done within 50 ms passes at once: each size is then run
// once. The slowest ratio reported is that of the inputs over 50 ms.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "BestTime.h"
#include "FuzzDriver.h"

namespace {

constexpr std::size_t kSmall = 64 << 10, kLarge = 512 << 10;
constexpr double kMaxRatio = 20, kFloorSeconds = 0.050;
constexpr int kRuns = 5;
constexpr unsigned kSecondsPerRun = 120;  // a quadratic reader at 512 KiB: the alarm ends the program

// One timed input pair: bare or framed, and what its two sizes took.
struct TTiming {
  bool Framed = false;
  double Small = 0, Large = 0;  // seconds, each the best of kRuns (of one when Large is within the floor)
  double Ratio() const { return Small > 0 ? Large / Small : 0; }
  bool OverFloor() const { return Large > kFloorSeconds; }
  bool Fails() const { return OverFloor() && Ratio() > kMaxRatio; }
};

// The processor time of one reading by this thread (BestTime.h), which a busy machine does not lengthen by the
// time the thread waits for a processor; the alarm bounds it in wall time.
double TimeOf(const std::string& input) {
  const qelta::fuzz::TSweepPlace& place = *qelta::fuzz::detail::gSweepPlace;
  alarm(kSecondsPerRun);
  const double t = qelta::test::BestTime(1, [&] {
    if (place.Timed)
      place.Timed(input);
    else
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  });
  alarm(0);
  return t;
}

// One run of each size; for a larger input over the floor the best of kRuns of each, the two sizes in turn so
// that a spell of load on the machine slows both. A pair that fails is timed kRuns times more before it counts.
TTiming Time(bool framed, const std::string& small, const std::string& large) {
  TTiming t{framed, TimeOf(small), TimeOf(large)};
  for (int k = 1; k < 2 * kRuns && t.Large > kFloorSeconds && (k < kRuns || t.Fails()); ++k) {
    t.Small = std::min(t.Small, TimeOf(small));
    t.Large = std::min(t.Large, TimeOf(large));
  }
  return t;
}

// A run the sweep times: one byte, a repeated pattern, or a nest of openings and their closings.
struct TSwept {
  std::string Name;   // in reports and on the command line: "0x41", or the pattern's name
  std::string Unit;   // the byte or the pattern, repeated; a nest's opening
  std::string Close;  // a nest's closing; empty for a repeated run
  // A pattern named by its own bytes unless they are not all printable.
  TSwept(std::string name, std::string unit = "", std::string close = "")
      : Name(std::move(name)), Unit(unit.empty() ? Name : std::move(unit)), Close(std::move(close)) {}
  bool IsPattern() const { return Unit.size() > 1 || !Close.empty(); }
  // The run of whole patterns within n bytes; a nest's openings, then as many closings.
  std::string Run(std::size_t n) const {
    const std::size_t k = n / (Unit.size() + Close.size());
    std::string run;
    run.reserve(n);
    for (std::size_t i = 0; i < k; ++i) run += Unit;
    for (std::size_t i = 0; i < k; ++i) run += Close;
    return run;
  }
};

// The patterns, by the readers they were chosen for; each goes to every reader.
// clang-format off
const TSwept kPatterns[] = {
    // references and markup
    {"&#"}, {"&#1"}, {"&amp"}, {"&amp;"}, {"&lt;"}, {"&#x10FFFF;"}, {"<a"}, {"</"}, {"<!--"}, {"]]>"}, {"<![CDATA["},
    {"<!DOCTYPE a>"}, {"<a b=\""}, {"<a><a>...</a></a>", "<a>", "</a>"},
    // quotes and escapes
    {"\"\""}, {"\\\""}, {",\""}, {"TAB\"", "\t\""},
    // brackets and formulas
    {"(("}, {"[["}, {"((C"}, {"C("}, {"H2O"}, {"(((...)))", "(", ")"},
    // numbers
    {"1,"}, {"1e"}, {"E+"}, {"0."}, {"1.5E+308TAB", "1.5E+308\t"},
    // line ends, blanks and records
    {"CRLF", "\r\n"}, {"BLANK2", "  "}, {"$$$$LF", "$$$$\n"}, {"M  CHG"}, {"M  ENDCRLF", "M  END\r\n"},
    // date patterns
    {"dd/"}, {"Hx"}, {"yyyy'MMMM'"},
};
// clang-format on

std::string Input(const qelta::fuzz::TSweepPlace& place, const TSwept& swept, std::size_t n, bool framed) {
  const std::string run = swept.Run(n);
  return framed ? place.Frame(run) : place.Bare ? place.Bare(run) : run;
}

const char* Placement(bool framed) { return framed ? "placed" : "bare"; }

// True when the reader must reach a placed run of it: a byte the place holds as text, or a pattern the place can
// hold.
bool MustReach(const qelta::fuzz::TSweepPlace& place, const TSwept& swept) {
  if (!swept.IsPattern()) return place.TextBytes.find(swept.Unit[0]) != std::string_view::npos;
  return place.Unplaced == nullptr || !place.Unplaced(swept.Unit + swept.Close);
}

// True when the run is timed placed as well as bare: every byte, and a pattern the place can hold.
bool Placed(const qelta::fuzz::TSweepPlace& place, const TSwept& swept) {
  return !swept.IsPattern() || MustReach(place, swept);
}

std::string ByteName(int b) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", b);
  return name;
}

TSwept Byte(int b) { return {ByteName(b & 0xFF), std::string(1, static_cast<char>(b))}; }

void AddBytes(std::vector<TSwept>& swept) {
  for (int b = 0; b < 0x80; ++b) swept.push_back(Byte(b));
  for (int b : {0x80, 0xFF}) swept.push_back(Byte(b));
}

// Says what the command line may name; no runs.
std::vector<TSwept> Unknown(std::string_view arg) {
  std::printf("linear: FAILED: \"%.*s\" names no run: name bytes (0x41), \"bytes\", \"patterns\" or patterns:",
              static_cast<int>(arg.size()), arg.data());
  for (const TSwept& p : kPatterns) std::printf(" %s", p.Name.c_str());
  std::printf("\n");
  return {};
}

// What the command line names: bytes (numbers), patterns (names), "bytes" for every byte 0x00-0x7F, 0x80 and
// 0xFF, "patterns" for every pattern; all of them when it names none. None when it names something unknown.
std::vector<TSwept> SweptRuns(int argc, char** argv) {
  std::vector<TSwept> swept;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    char* end = nullptr;
    const long b = std::strtol(argv[i], &end, 0);
    const auto named =
        std::find_if(std::begin(kPatterns), std::end(kPatterns), [&](const TSwept& p) { return p.Name == arg; });
    if (!arg.empty() && *end == '\0')
      swept.push_back(Byte(static_cast<int>(b)));
    else if (named != std::end(kPatterns))
      swept.push_back(*named);
    else if (arg == "bytes")
      AddBytes(swept);
    else if (arg == "patterns")
      swept.insert(swept.end(), std::begin(kPatterns), std::end(kPatterns));
    else
      return Unknown(arg);
  }
  if (argc > 2) return swept;
  AddBytes(swept);
  swept.insert(swept.end(), std::begin(kPatterns), std::end(kPatterns));
  return swept;
}

// True when the reader reached each placed run it must reach.
bool ReachesTheRuns(const qelta::fuzz::TSweepPlace& place, const std::vector<TSwept>& swept) {
  bool reached = true;
  for (const TSwept& s : swept) {
    if (!MustReach(place, s)) continue;
    const std::string run = s.Run(kSmall);
    if (place.Holds(place.Frame(run), run)) continue;
    std::printf("linear: FAILED: a placed run of %s %s is not in what the reader read\n",
                s.IsPattern() ? "pattern" : "byte", s.Name.c_str());
    reached = false;
  }
  return reached;
}

// The slowest ratio and the longest larger input among the timed pairs, of bytes and of patterns apart.
struct TSummary {
  int Timed = 0, OverFloor = 0;
  TTiming Slowest, Longest;
  std::string SlowestName = "-", LongestName = "-";
  void Note(const TTiming& t, const std::string& name) {
    ++Timed;
    if (t.OverFloor()) ++OverFloor;
    if (t.OverFloor() && t.Ratio() > Slowest.Ratio()) std::tie(Slowest, SlowestName) = std::tie(t, name);
    if (t.Large > Longest.Large) std::tie(Longest, LongestName) = std::tie(t, name);
  }
  void Print(const char* what) const {
    std::printf(
        "linear: %s: %d inputs, bare and placed; %d over %.0f ms at 512 KiB, their slowest ratio %.1f (%s %s); the "
        "longest 512 KiB %.1f ms (%s %s)\n",
        what, Timed, OverFloor, 1e3 * kFloorSeconds, Slowest.Ratio(), SlowestName.c_str(), Placement(Slowest.Framed),
        1e3 * Longest.Large, LongestName.c_str(), Placement(Longest.Framed));
  }
};

}  // namespace

namespace qelta::fuzz::detail {

int RunLinearSweep(int argc, char** argv) {
  if (gSweepPlace == nullptr) {
    std::printf("linear: FAILED: the target names no place for the sweep (QELTA_FUZZ_SWEEP)\n");
    return 1;
  }
  // Blocks of any size the sweep's inputs need come from the heap and go back to it: fresh pages mapped for each
  // large block (past 128 KiB) would cost the larger input a page fault per 4 KiB that the smaller never pays.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<TSwept> swept = SweptRuns(argc, argv);
  if (swept.empty()) return 2;
  bool ok = ReachesTheRuns(*gSweepPlace, swept);
  TSummary bytes, patterns;
  for (const TSwept& s : swept)
    for (const bool framed : {false, true}) {
      if (framed && !Placed(*gSweepPlace, s)) continue;
      const TTiming t =
          Time(framed, Input(*gSweepPlace, s, kSmall, framed), Input(*gSweepPlace, s, kLarge, framed));
      (s.IsPattern() ? patterns : bytes).Note(t, s.Name);
      if (!t.Fails()) continue;
      ok = false;
      std::printf("linear: FAILED: %s %s %s: 512 KiB take %.1f ms, %.1f times the %.1f ms of 64 KiB\n",
                  s.IsPattern() ? "pattern" : "byte", s.Name.c_str(), Placement(framed), 1e3 * t.Large, t.Ratio(),
                  1e3 * t.Small);
    }
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (bytes.Timed > 0) bytes.Print("bytes");
  if (patterns.Timed > 0) patterns.Print("patterns");
  std::printf("linear: %.1f s in all: %s\n", total, ok ? "linear" : "FAILED");
  return ok ? 0 : 1;
}

}  // namespace qelta::fuzz::detail
