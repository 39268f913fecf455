// The linear-time sweep of a fuzz target's reader (fuzz_<name> --linear [byte ...]).
//
// A reader whose time grows with the square of some run of bytes hangs on a file a user opens, and the mutation
// sweeps never meet it: their inputs are small. This sweep gives the target inputs of 64 KiB and of 512 KiB made
// of one byte repeated, for every byte 0x00-0x7F, 0x80 and 0xFF (or the bytes given), each both bare and placed
// where the format holds text, inside the opening the library's own writer makes (the target's TSweepPlace).
// For the bytes the place holds as text it first checks that the reader reached the run: its result holds it.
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
#include <vector>

#include "BestTime.h"
#include "FuzzDriver.h"

namespace {

constexpr std::size_t kSmall = 64 << 10, kLarge = 512 << 10;
constexpr double kMaxRatio = 20, kFloorSeconds = 0.050;
constexpr int kRuns = 5;
constexpr unsigned kSecondsPerRun = 120;  // a quadratic reader at 512 KiB: the alarm ends the program

// One timed input pair: the byte, bare or framed, and what its two sizes took.
struct TTiming {
  int Byte = 0;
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
TTiming Time(int byte, bool framed, const std::string& small, const std::string& large) {
  TTiming t{byte, framed, TimeOf(small), TimeOf(large)};
  for (int k = 1; k < 2 * kRuns && t.Large > kFloorSeconds && (k < kRuns || t.Fails()); ++k) {
    t.Small = std::min(t.Small, TimeOf(small));
    t.Large = std::min(t.Large, TimeOf(large));
  }
  return t;
}

std::string Input(const qelta::fuzz::TSweepPlace& place, char byte, std::size_t n, bool framed) {
  const std::string run(n, byte);
  return framed ? place.Frame(run) : place.Bare ? place.Bare(run) : run;
}

const char* Placement(bool framed) { return framed ? "placed" : "bare"; }

std::vector<int> SweptBytes(int argc, char** argv) {
  std::vector<int> bytes;
  for (int i = 2; i < argc; ++i) bytes.push_back(static_cast<int>(std::strtol(argv[i], nullptr, 0)) & 0xFF);
  if (!bytes.empty()) return bytes;
  for (int b = 0; b < 0x80; ++b) bytes.push_back(b);
  bytes.push_back(0x80);
  bytes.push_back(0xFF);
  return bytes;
}

// True when the reader reached a run of each byte its place holds as text.
bool ReachesTheRun(const qelta::fuzz::TSweepPlace& place, const std::vector<int>& bytes) {
  bool reached = true;
  for (int b : bytes) {
    const char byte = static_cast<char>(b);
    if (place.TextBytes.find(byte) == std::string_view::npos) continue;
    if (place.Holds(Input(place, byte, kSmall, true), byte, kSmall)) continue;
    std::printf("linear: FAILED: a placed run of byte 0x%02X is not in what the reader read\n", b);
    reached = false;
  }
  return reached;
}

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
  const std::vector<int> bytes = SweptBytes(argc, argv);
  bool ok = ReachesTheRun(*gSweepPlace, bytes);
  TTiming slowest, longest;
  int timed = 0, overFloor = 0;
  for (int b : bytes)
    for (const bool framed : {false, true}) {
      const TTiming t = Time(b, framed, Input(*gSweepPlace, static_cast<char>(b), kSmall, framed),
                             Input(*gSweepPlace, static_cast<char>(b), kLarge, framed));
      ++timed;
      if (t.OverFloor()) ++overFloor;
      if (t.OverFloor() && t.Ratio() > slowest.Ratio()) slowest = t;
      if (t.Large > longest.Large) longest = t;
      if (!t.Fails()) continue;
      ok = false;
      std::printf("linear: FAILED: byte 0x%02X %s: 512 KiB take %.1f ms, %.1f times the %.1f ms of 64 KiB\n", b,
                  Placement(framed), 1e3 * t.Large, t.Ratio(), 1e3 * t.Small);
    }
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "linear: %d inputs of %d bytes, bare and placed; %d over %.0f ms at 512 KiB, their slowest ratio %.1f "
      "(byte 0x%02X %s); the longest 512 KiB %.1f ms (byte 0x%02X %s); %.1f s in all: %s\n",
      timed, int(bytes.size()), overFloor, 1e3 * kFloorSeconds, slowest.Ratio(), slowest.Byte,
      Placement(slowest.Framed), 1e3 * longest.Large, longest.Byte, Placement(longest.Framed), total,
      ok ? "linear" : "FAILED");
  return ok ? 0 : 1;
}

}  // namespace qelta::fuzz::detail
