// Distributions and special functions beside GSL doing the same job: 10^6 calls each of
// nDistriQuantile (gsl_cdf_ugaussian_Pinv), IncompleteBeta (gsl_sf_beta_inc) and LnGamma
// (gsl_sf_lngamma) on the same arguments, and 2 10^4 calls each of the searched quantiles
// tDistriQuantile, chi2DistriQuantile and FDistriQuantile (gsl_cdf_tdist_Pinv, gsl_cdf_chisq_Pinv,
// gsl_cdf_fdist_Pinv) with 1 to 300 degrees of freedom, and the exact Mann-Whitney U distribution
// (UDistriIntegral) beside the recursion it replaced. Each benchmark times both sides per iteration; the reported
// time is Qelta's, the counters give the anchor's time and the ratio Qelta / anchor.

#include <benchmark/benchmark.h>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_gamma.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "Qelta_statis.h"
#include "SideBySide.h"

namespace {

using qelta::bench::SideBySide;

constexpr int kCalls = 1000000;
constexpr int kSearchCalls = 20000;  ///< the searched quantiles cost a few distribution values each

std::vector<double> Uniform(double lo, double hi, unsigned seed, int n = kCalls) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> v(static_cast<std::size_t>(n));
  for (double& x : v) x = u(gen);
  return v;
}

/// p spread over the whole range: a third in the tail decades 1e-16..0.1, the rest uniform.
std::vector<double> Probabilities(unsigned seed, int n = kCalls) {
  std::vector<double> p = Uniform(0, 1, seed, n);
  for (std::size_t i = 0; i < p.size(); i += 3) p[i] = std::pow(10.0, -1 - 15 * p[i]);
  return p;
}

// Gap beside gsl_cdf_ugaussian_Pinv: the same rational approximation (Wichura's), then in the tails (p <
//   0.075, over a third of these arguments) one Halley step on erfc that puts the result within erfc's rounding,
//   as the smaller tail's accuracy asks; GSL stops at the approximation.
void BM_nDistriQuantile(benchmark::State& state) {
  const std::vector<double> p = Probabilities(1);
  double s = 0;
  SideBySide(
      state, kCalls, [&](int i) { s += qelta::nDistriQuantile(p[static_cast<std::size_t>(i)]); },
      [&](int i) { s += gsl_cdf_ugaussian_Pinv(p[static_cast<std::size_t>(i)]); });
  benchmark::DoNotOptimize(s);
}

// Gap beside gsl_sf_beta_inc: the continued fraction by the modified Lentz method with every step in extended
//   precision, as the special functions prescribe, its factor's logarithms by our extended logarithm of a
//   table; GSL steps in double. Sums in double would close it and break that rule.
// Extended precision: the continued fraction and the logarithms of its factor.
void BM_IncompleteBeta(benchmark::State& state) {
  gsl_set_error_handler_off();
  const std::vector<double> x = Uniform(0, 1, 2), a = Uniform(0.5, 60, 3), b = Uniform(0.5, 60, 4);
  double s = 0;
  SideBySide(
      state, kCalls,
      [&](int i) {
        const std::size_t k = static_cast<std::size_t>(i);
        s += qelta::IncompleteBeta(x[k], a[k], b[k]);
      },
      [&](int i) {
        const std::size_t k = static_cast<std::size_t>(i);
        s += gsl_sf_beta_inc(a[k], b[k], x[k]);
      });
  benchmark::DoNotOptimize(s);
}

// Gap beside gsl_sf_lngamma: Lanczos' six-term formula with its sums in extended precision, as prescribed,
//   and the logarithm by our extended logarithm of a table and a short series (logl again where the double's
//   rounding is in doubt, so the result is logl's to the bit); GSL sums in double. Sums in double would close
//   it and break that rule.
// Extended precision: the series and the logarithm.
void BM_LnGamma(benchmark::State& state) {
  const std::vector<double> x = Uniform(0.01, 200, 5);
  double s = 0;
  SideBySide(
      state, kCalls, [&](int i) { s += qelta::LnGamma(x[static_cast<std::size_t>(i)]); },
      [&](int i) { s += gsl_sf_lngamma(x[static_cast<std::size_t>(i)]); });
  benchmark::DoNotOptimize(s);
}

constexpr int kDegrees[] = {1, 2, 5, 10, 30, 100, 300};
int DegreesOf(int i) { return kDegrees[static_cast<std::size_t>(i) % std::size(kDegrees)]; }

// Gap beside gsl_cdf_tdist_Pinv: Halley's method on the log of the smaller tail from Hill's start value, two
//   or three values of the incomplete beta function in extended precision (closed forms at 1 and 2 degrees of
//   freedom); what is left is the extended precision of those values.
// Extended precision: the values of the incomplete beta function.
void BM_tDistriQuantile(benchmark::State& state) {
  gsl_set_error_handler_off();
  const std::vector<double> p = Probabilities(6, kSearchCalls);
  double s = 0;
  SideBySide(
      state, kSearchCalls, [&](int i) { s += qelta::tDistriQuantile(p[static_cast<std::size_t>(i)], DegreesOf(i)); },
      [&](int i) { s += gsl_cdf_tdist_Pinv(p[static_cast<std::size_t>(i)], DegreesOf(i)); });
  benchmark::DoNotOptimize(s);
}

// Gap beside gsl_cdf_chisq_Pinv: Halley's method on the log of the smaller tail from Best and Roberts' start
//   value, two or three values of the incomplete gamma function in extended precision; what is left is that
//   precision.
// Extended precision: the values of the incomplete gamma function.
void BM_chi2DistriQuantile(benchmark::State& state) {
  gsl_set_error_handler_off();
  const std::vector<double> p = Probabilities(7, kSearchCalls);
  double s = 0;
  SideBySide(
      state, kSearchCalls, [&](int i) { s += qelta::chi2DistriQuantile(p[static_cast<std::size_t>(i)], DegreesOf(i)); },
      [&](int i) { s += gsl_cdf_chisq_Pinv(p[static_cast<std::size_t>(i)], DegreesOf(i)); });
  benchmark::DoNotOptimize(s);
}

// Gap beside gsl_cdf_fdist_Pinv: Halley's method on the log of the smaller tail from Paulson's start value or
//   the beta function's series, two or three values of the incomplete beta function in extended precision;
//   what is left is that precision.
// Extended precision: the values of the incomplete beta function.
void BM_FDistriQuantile(benchmark::State& state) {
  gsl_set_error_handler_off();
  const std::vector<double> p = Probabilities(8, kSearchCalls);
  double s = 0;
  SideBySide(
      state, kSearchCalls,
      [&](int i) { s += qelta::FDistriQuantile(p[static_cast<std::size_t>(i)], DegreesOf(i), DegreesOf(i / 7 + 3)); },
      [&](int i) { s += gsl_cdf_fdist_Pinv(p[static_cast<std::size_t>(i)], DegreesOf(i), DegreesOf(i / 7 + 3)); });
  benchmark::DoNotOptimize(s);
}

/// P(U <= u) by Mann and Whitney's recursion f(i, j, u) = f(i - 1, j, u - j) + f(i, j - 1, u), column by
/// column over j with the smaller size as i: about (n1 n2)^2 / 4 additions.
double RecursionCdf(int n1, int n2, int u) {
  const int m = std::min(n1, n2), n = std::max(n1, n2);
  std::vector<std::vector<double>> prev(static_cast<std::size_t>(m) + 1, std::vector<double>(1, 1.0)), cur = prev;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= m; ++i) {
      std::vector<double>& f = cur[static_cast<std::size_t>(i)];
      const std::vector<double>& left = cur[static_cast<std::size_t>(i - 1)];
      const std::vector<double>& below = prev[static_cast<std::size_t>(i)];
      f.assign(static_cast<std::size_t>(i) * j + 1, 0.0);
      for (std::size_t k = 0; k < below.size(); ++k) f[k] = below[k];
      for (std::size_t k = 0; k < left.size(); ++k) f[k + static_cast<std::size_t>(j)] += left[k];
    }
    std::swap(prev, cur);
  }
  const std::vector<double>& c = prev[static_cast<std::size_t>(m)];
  double below = 0, total = 0;
  for (std::size_t k = 0; k < c.size(); ++k) {
    total += c[k];
    if (k <= static_cast<std::size_t>(u)) below += c[k];
  }
  return below / total;
}

// The same exact distribution by Mann and Whitney's recursion, which the library used up to
//   n1 n2 = 2500; each call counts a new table (the sizes alternate, so the library's kept table never serves).
void BM_UDistriExact(benchmark::State& state) {
  const int n1 = static_cast<int>(state.range(0)), n2 = static_cast<int>(state.range(1));
  constexpr int kTables = 10;
  double s = 0;
  SideBySide(
      state, kTables, [&](int i) { s += qelta::UDistriIntegral(n1, n2 + i % 2, n1 * n2 / 3); },
      [&](int i) { s += RecursionCdf(n1, n2 + i % 2, n1 * n2 / 3); });
  benchmark::DoNotOptimize(s);
}

}  // namespace

BENCHMARK(BM_nDistriQuantile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncompleteBeta)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LnGamma)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tDistriQuantile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_chi2DistriQuantile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FDistriQuantile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UDistriExact)
    ->Args({5, 500})
    ->Args({50, 50})
    ->Args({100, 100})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
