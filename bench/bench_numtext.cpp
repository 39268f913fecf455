// Number text: the platform's Str, FloatToStrF and FloatToStr beside std::to_chars in the same form with
// the same digits, on the same 10^6 doubles; the ratio is the cost of exact tie-away rounding and of
// building a String. FloatToStrF(ffFixed, 15, 2) and FloatToStr also on the pools of NumberPools.h (random bit
// patterns, 1e16..1e300, subnormals), timed by the thread's CPU time.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "NumberPools.h"
#include "SideBySide.h"
#include "SysUtils.h"

namespace {

using qelta::Extended;

// 10^6 doubles, mantissas in [1, 10) times powers of ten from 1e-8 to 1e8, both signs; fixed seed.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 gen(20240601);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> power(-8, 8);
    std::vector<double> v(1'000'000);
    for (double& x : v) x = (gen() & 1 ? -1 : 1) * mantissa(gen) * std::pow(10.0, power(gen));
    return v;
  }();
  return values;
}

// Each iteration converts the whole set with ours, then with the anchor.
template <typename Ours, typename Anchor>
void RunPair(benchmark::State& state, Ours ours, Anchor anchor) {
  const auto& values = Values();
  qelta::bench::RunSideBySide(
      state, [&] { for (double x : values) ours(x); }, [&] { for (double x : values) anchor(x); });
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
}

template <typename T>
void ToChars(T x, std::chars_format fmt, int precision) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, fmt, precision);
  benchmark::DoNotOptimize(r.ptr);
  benchmark::ClobberMemory();
}

// Fixed form, two decimals.
void BM_StrFixed2_vs_ToChars(benchmark::State& s) {
  RunPair(
      s, [](double x) { benchmark::DoNotOptimize(qelta::Str(x, 0, 2)); },
      [](double x) { ToChars(x, std::chars_format::fixed, 2); });
}
// Gap beside std::to_chars: the digits come exactly from integer arithmetic with ties rounded away from zero,
//   as the number text prescribes (to_chars rounds ties to even), and the text is built as a String of
//   UTF-16; the building of the String is most of what is left.
void BM_FloatToStrFFixed2_vs_ToChars(benchmark::State& s) {
  RunPair(
      s, [](double x) { benchmark::DoNotOptimize(qelta::FloatToStrF(x, qelta::ffFixed, 15, 2)); },
      [](double x) { ToChars(x, std::chars_format::fixed, 2); });
}

// Exponent form, ten significant digits (Str width 18).
void BM_StrExponent10_vs_ToChars(benchmark::State& s) {
  RunPair(
      s, [](double x) { benchmark::DoNotOptimize(qelta::Str(x, 18)); },
      [](double x) { ToChars(x, std::chars_format::scientific, 9); });
}

// General form, fifteen significant digits.
// Gap beside std::to_chars: the fifteen significant digits come exactly from integer arithmetic with ties
//   rounded away from zero, as the number text prescribes, and the text is built as a String of UTF-16; the
//   building of the String is most of what is left.
void BM_FloatToStr_vs_ToChars(benchmark::State& s) {
  RunPair(
      s, [](double x) { benchmark::DoNotOptimize(qelta::FloatToStr(x)); },
      [](double x) { ToChars(x, std::chars_format::general, 15); });
}

// The pools beyond the page's values, 2^17 doubles each, on the thread's CPU time (the rows of one routine differ
// in the pool only).
template <typename Ours, typename Anchor>
void RunPool(benchmark::State& state, const std::vector<double>& pool, Ours ours, Anchor anchor) {
  qelta::bench::RunSideBySide(
      state, [&] { for (double x : pool) ours(x); }, [&] { for (double x : pool) anchor(x); },
      qelta::bench::TClock::ThreadCpu);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pool.size()));
}

// FloatToStrF's fixed form beside what it writes: fixed with 2 decimals below 1e15, else the general form's
// 15 significant digits (to_chars scientific with 14).
void FixedPool(benchmark::State& s, const std::vector<double>& pool) {
  RunPool(
      s, pool, [](double x) { benchmark::DoNotOptimize(qelta::FloatToStrF(x, qelta::ffFixed, 15, 2)); },
      [](double x) {
        if (std::fabs(x) < 1e15)
          ToChars(x, std::chars_format::fixed, 2);
        else
          ToChars(x, std::chars_format::scientific, 14);
      });
}
void BM_FloatToStrFFixed2Bits_vs_ToChars(benchmark::State& s) { FixedPool(s, qelta::bench::BitPatternPool()); }
void BM_FloatToStrFFixed2Large_vs_ToChars(benchmark::State& s) { FixedPool(s, qelta::bench::LargePool()); }
void BM_FloatToStrFFixed2Subnormal_vs_ToChars(benchmark::State& s) { FixedPool(s, qelta::bench::SubnormalPool()); }

// FloatToStr beside to_chars general with 15 digits.
void GeneralPool(benchmark::State& s, const std::vector<double>& pool) {
  RunPool(
      s, pool, [](double x) { benchmark::DoNotOptimize(qelta::FloatToStr(x)); },
      [](double x) { ToChars(x, std::chars_format::general, 15); });
}
void BM_FloatToStrBits_vs_ToChars(benchmark::State& s) { GeneralPool(s, qelta::bench::BitPatternPool()); }
void BM_FloatToStrLarge_vs_ToChars(benchmark::State& s) { GeneralPool(s, qelta::bench::LargePool()); }
void BM_FloatToStrSubnormal_vs_ToChars(benchmark::State& s) { GeneralPool(s, qelta::bench::SubnormalPool()); }

// Extended input that a double cannot hold: the long double path, beside to_chars of the long double.
void BM_StrExtendedFixed2_vs_ToChars(benchmark::State& s) {
  RunPair(
      s, [](double x) { benchmark::DoNotOptimize(qelta::Str(static_cast<Extended>(x) / 3, 0, 2)); },
      [](double x) { ToChars(static_cast<Extended>(x) / 3, std::chars_format::fixed, 2); });
}

}  // namespace

BENCHMARK(BM_StrFixed2_vs_ToChars)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStrFFixed2_vs_ToChars)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrExponent10_vs_ToChars)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStr_vs_ToChars)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrExtendedFixed2_vs_ToChars)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStrFFixed2Bits_vs_ToChars)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStrFFixed2Large_vs_ToChars)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStrFFixed2Subnormal_vs_ToChars)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStrBits_vs_ToChars)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStrLarge_vs_ToChars)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStrSubnormal_vs_ToChars)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
