#pragma once
// The time a piece of work takes on a machine that does other things too: the shortest of several runs, the
// one least disturbed. Only ratios of such times taken in one run are compared, never a time against a limit.
#include <chrono>

namespace qelta::test {

/// The shortest of `runs` runs of fn, in seconds.
template <typename Fn>
double BestTime(int runs, Fn&& fn) {
  double best = 0;
  for (int k = 0; k < runs; ++k) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (k == 0 || took < best) best = took;
  }
  return best;
}

}  // namespace qelta::test
