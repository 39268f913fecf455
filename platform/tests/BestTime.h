#pragma once
// The time a piece of work takes on a machine that does other things too: the processor time of the
// thread that runs it (a thread waiting for a processor on a loaded machine counts nothing), the shortest
// of several runs, the one least disturbed (caches and clock speed shared with other programs still move
// processor time). Only ratios of such times taken in one run are compared, never a time against a limit.
#include <time.h>

namespace qelta::test {

/// The processor time the calling thread has used so far, in seconds.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The shortest of `runs` runs of fn, in seconds of the calling thread's processor time.
template <typename Fn>
double BestTime(int runs, Fn&& fn) {
  double best = 0;
  for (int k = 0; k < runs; ++k) {
    const double start = ThreadSeconds();
    fn();
    const double took = ThreadSeconds() - start;
    if (k == 0 || took < best) best = took;
  }
  return best;
}

}  // namespace qelta::test
