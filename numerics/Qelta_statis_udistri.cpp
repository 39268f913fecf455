// Qelta_statis: the Mann-Whitney U distribution.
//
// Exact: the number of orderings of n1 + n2 distinct values with U = u is the coefficient of q^u in
// the Gaussian binomial coefficient [n1 + n2 choose m] = prod_{i=1..m} (1 - q^(n+i)) / (1 - q^i),
// m = min(n1, n2), n = max(n1, n2) (H. B. Mann, D. R. Whitney, Ann. Math. Stat. 18 (1947) 50-60, whose
// recursion f(i, j, u) = f(i - 1, j, u - j) + f(i, j - 1, u) it sums up). The factors are taken one
// after the other as A. Harding does (Appl. Statist. 33 (1984) 1-6): dividing by 1 - q^i is a running
// sum at stride i, multiplying by 1 - q^(n+i) a subtraction, and after each factor the coefficients are
// those of [n + i choose i], whole numbers. The distribution is symmetric about m n / 2, so only
// u <= m n / 2 is counted; no step looks at a higher u than it writes. About m^2 n additions (the
// recursion took (m n)^2 / 4), so the limit is on m n1 n2. In doubles the counts are exact while they
// stay below 2^53 (C(n1 + n2, m): every size up to 5 against 2000); beyond, the far tails (u <= n) are
// sums of positive terms. Elsewhere rounding errors are not damped: a factor is no polynomial unless
// i divides n, so an error left by its subtraction runs on through the next running sums. Against exact
// integers (numerics/tools/gen_udistri_refs.py's method) the density holds 2e-14 relative and the
// distribution function 1.5e-14 up to the limit (100 x 100, 5 x 40000), but 3e-12 at 200 x 200 and
// 2e-10 at 271 x 271: the limit is also where the counts stay accurate. They stay below 1e60 there.
// Approximate (beyond the limit): U is normal with mean n1 n2 / 2 and variance
// n1 n2 (n1 + n2 + 1) / 12; P(U <= u) is taken at u + 1/2. Its error does not vanish for a small m as
// n grows (U / n tends to a sum of m uniform variables): just past the limit it is 0.057 absolute for
// m = 1, 0.016 for 2, 5.7e-3 for 5, 1.4e-3 for 20, 4e-4 at 101 x 101, about 0.028 / m against many
// and 0.04 / m for equal sizes (numerics/tools/gen_udistri_refs.py).
// Deliberate deviation, a mended fault: the exact limit was n1 n2 <= 2500, so 3 against 1000 took the
// normal approximation (P(U <= 300) 0.00833 for 0.00463) though one small sample is where it is worst.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qelta_statis.h"

namespace qelta {

namespace {

/// Counts of U = 0..floor(m n / 2) for sizes m <= n (see the block above).
std::vector<double> HalfCounts(int m, int n) {
  const int64_t top = static_cast<int64_t>(m) * n / 2;
  std::vector<double> c(static_cast<std::size_t>(top) + 1, 0.0);
  c[0] = 1;
  for (int i = 1; i <= m; ++i) {
    for (int64_t u = i; u <= top; ++u) c[static_cast<std::size_t>(u)] += c[static_cast<std::size_t>(u - i)];
    for (int64_t u = top; u >= static_cast<int64_t>(n) + i; --u)
      c[static_cast<std::size_t>(u)] -= c[static_cast<std::size_t>(u - n - i)];
  }
  return c;
}

/// Whether the sizes m <= n are counted exactly.
bool Exact(int m, int n) { return static_cast<int64_t>(m) * m * n <= UDistriExactLimit; }

/// The distribution of U for valid sizes: exact probabilities of the lower half, or the normal stand-in.
class TUDistribution {
 public:
  TUDistribution(int n1, int n2) : FN1(std::min(n1, n2)), FN2(std::max(n1, n2)), FMax(static_cast<int64_t>(n1) * n2) {
    if (Exact(FN1, FN2)) Count();
    FMean = FMax / 2.0;
    FSigma = std::sqrt(FMax * (static_cast<double>(n1) + n2 + 1) / 12.0);
  }
  bool Describes(int n1, int n2) const { return FN1 == std::min(n1, n2) && FN2 == std::max(n1, n2); }
  /// P(U = u).
  double Pdf(int64_t u) const {
    if (u < 0 || u > FMax) return 0.0;
    if (!FProb.empty()) return FProb[static_cast<std::size_t>(std::min(u, FMax - u))];
    return Cdf(u) - Cdf(u - 1);
  }
  /// P(U <= u); above the middle 1 - P(U <= n1 n2 - 1 - u) by symmetry.
  double Cdf(int64_t u) const {
    if (u < 0) return 0.0;
    if (u >= FMax) return 1.0;
    if (FCum.empty()) return nDistriIntegral((static_cast<double>(u) + 0.5 - FMean) / FSigma);
    const auto half = static_cast<int64_t>(FCum.size()) - 1;
    return u <= half ? FCum[static_cast<std::size_t>(u)] : 1 - FCum[static_cast<std::size_t>(FMax - 1 - u)];
  }
  /// The largest u with Cdf(u) <= p (-1 when none), by bisection of the monotone Cdf.
  int64_t Quantile(double p) const {
    if (p >= 1) return FMax;
    int64_t lo = -1, hi = FMax;  // Cdf(lo) <= p < Cdf(hi)
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      (Cdf(mid) <= p ? lo : hi) = mid;
    }
    return lo;
  }

 private:
  /// The exact probabilities and cumulative probabilities of the lower half.
  void Count() {
    FProb = HalfCounts(FN1, FN2);
    const std::size_t top = FProb.size() - 1;
    double total = 0;
    for (double c : FProb) total += c;
    total = 2 * total - (FMax % 2 == 0 ? FProb[top] : 0.0);  // the middle of an even n1 n2 once
    FCum.resize(FProb.size());
    double sum = 0;
    for (std::size_t u = 0; u <= top; ++u) {
      FCum[u] = (sum += FProb[u]) / total;
      FProb[u] /= total;
    }
  }

  int FN1, FN2;
  int64_t FMax;
  double FMean = 0, FSigma = 1;
  std::vector<double> FProb, FCum;  ///< u = 0..floor(n1 n2 / 2), empty when approximate
};

bool ValidSizes(int n1, int n2) { return n1 >= 1 && n2 >= 1; }

/// The distribution for valid sizes; the last one is kept, since callers tend to ask the same sizes
/// for many u (a table of the distribution costs up to a few milliseconds).
const TUDistribution& Distribution(int n1, int n2) {
  thread_local std::unique_ptr<TUDistribution> last;
  if (!last || !last->Describes(n1, n2)) last = std::make_unique<TUDistribution>(n1, n2);
  return *last;
}

}  // namespace

double UDistriDensity(int n1, int n2, int u) {
  if (!ValidSizes(n1, n2) || u < 0 || u > static_cast<int64_t>(n1) * n2) return 0.0;
  return Distribution(n1, n2).Pdf(u);
}

double UDistriIntegral(int n1, int n2, int u) {
  if (!ValidSizes(n1, n2) || u < 0) return 0.0;
  return Distribution(n1, n2).Cdf(u);
}

double UDistriQuantile(int n1, int n2, double p) {
  if (!ValidSizes(n1, n2) || std::isnan(p)) return -1.0;
  return static_cast<double>(Distribution(n1, n2).Quantile(p));
}

}  // namespace qelta
