#pragma once
// Not part of the public interface: what the sources of Qelta_statis share (and its tests reach,
// hence exported).

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "Qelta_statis.h"
#include "Types.h"
#include "Visibility.h"

QELTA_PUBLIC_BEGIN

namespace qelta::num_detail {

// [SECTION] the logarithm in extended precision

/// ln y in extended precision, within a few units in its last place (relative next to y = 1), for the
/// factors of ln gamma and the incomplete functions: a table of 256 entries and a short series, some
/// five times faster than logl. NaN, 0, negative, infinite and subnormal y go to logl.
Extended LnExtended(Extended y);

// [SECTION] incomplete gamma and beta functions

/// Both tails of the regularized incomplete gamma function for x > 0, a > 0: the tail that the
/// method computes directly (the series gives P, the continued fraction Q) is exact to the method,
/// the other is 1 minus it.
struct TGammaTails {
  Extended P = 0, Q = 1;
};
TGammaTails GammaTails(Extended x, Extended a);
/// GammaTails for one a, ln gamma(a) taken once: a search that asks for many x pays for it once.
class TIncompleteGamma {
 public:
  explicit TIncompleteGamma(Extended a);
  /// GammaTails(x, a), the same values.
  TGammaTails operator()(Extended x) const;
  /// ln gamma(a) as the tails take it.
  Extended LnGammaA() const { return LnGammaOfA; }

 private:
  Extended A, LnGammaOfA;
};
/// Both tails of P(a, x) for a >= 10 by continued fractions run to convergence (below x = a the
/// fraction of the lower function, above it that of the upper one) with the factor x^a e^-x / Gamma(a)
/// from Stirling's series: about 1e-16 relative in the smaller tail, monotone in x, for a up to 10^9
/// (some 2 sqrt(a) steps next to x = a). 0 and 1 for x <= 0 (or NaN), 1 and 0 for x = +Inf.
TGammaTails LargeGammaTails(Extended x, Extended a);

/// Both tails of the regularized incomplete beta function I_z(a, b) for a, b >= 10, given z and
/// w = 1 - z (each computed directly): the fraction of IncompleteBeta run to convergence on the side
/// of the mean where it converges, with the factor z^a w^b / B(a, b) from Stirling's series. About
/// 1e-15 relative in the smaller tail for a and b up to 10^7. 0 and 1 for z <= 0 (or NaN), 1 and 0
/// for w <= 0.
TGammaTails LargeBetaTails(Extended z, Extended w, Extended a, Extended b);
/// IncompleteBeta for 0 <= x <= 1 and finite a, b > 0, on extended arguments and with its result
/// unrounded: the t distribution's far tail passes z = df / (df + t^2) below the normal doubles.
Extended IncompleteBetaOf(Extended x, Extended a, Extended b);
/// IncompleteBetaOf for one pair a, b, its three ln gamma values taken once.
class TIncompleteBeta {
 public:
  TIncompleteBeta(Extended a, Extended b);
  /// I_x(b, a), from the same ln gamma values.
  TIncompleteBeta Swapped() const { return {B, A, LnGammaB, LnGammaA, LnGammaAB}; }
  /// IncompleteBetaOf(x, a, b), the same values.
  Extended operator()(Extended x) const;
  /// ln B(a, b) from the same ln gamma values.
  Extended LnB() const { return LnGammaA + LnGammaB - LnGammaAB; }

 private:
  TIncompleteBeta(Extended a, Extended b, Extended lnGammaA, Extended lnGammaB, Extended lnGammaAB)
      : A(a), B(b), LnGammaA(lnGammaA), LnGammaB(lnGammaB), LnGammaAB(lnGammaAB) {}
  Extended A, B, LnGammaA, LnGammaB, LnGammaAB;
};

// [SECTION] chi-squared

/// From this many degrees of freedom on, chi-squared takes LargeGammaTails: below it P(df/2, x/2)
/// of IncompleteGamma, whose 99 fraction steps and ln gamma hold 1e-9 there.
inline constexpr int Chi2LargeDf = 1000;
/// Both tails of chi-squared with df >= 1 degrees of freedom at x: P(X <= x) and P(X > x), each
/// computed on its own side.
TGammaTails Chi2Tails(double x, int df);

// [SECTION] F

/// What the steps of IncompleteBeta's fraction next to the mean of F grow with, a and b the halves of
/// the degrees of freedom: h v^(5/4), h = a b / (a + b), v = max(a, b) / (a + b). The side whose first
/// parameter is the larger half is the slower one; after its 100 steps the fraction misses by 1e-11
/// where this is 2570 (equal halves) to 3040 (measured for halves of 10^3 to 2 10^4 in ratios up to
/// 10^4), the steps going about as its cube root.
inline double FScale(double a, double b) {
  const double s = a + b;
  return a * b / s * std::pow(std::max(a, b) / s, 1.25);
}
/// From this FScale on, F takes LargeBetaTails: below it the fraction's 100 steps hold about 1e-12
/// next to the mean on either side; above it they fall short (at 10^6 and 10^6 degrees of freedom
/// P(F <= 1) was 0.483 for 1/2; with halves of 5004 and 5003999 it was 5.8e-9 off). Every pair with
/// a b / (a + b) >= 5000 lies above it (a = b = 10^4 gives 2102).
inline constexpr double FLargeScale = 2100;
/// Both tails of F with df1, df2 >= 1 degrees of freedom at x: P(F <= x) and P(F > x), each computed on
/// its own side.
TGammaTails FTails(double x, int df1, int df2);

// [SECTION] Student's t with any degrees of freedom

/// P(T <= t) for Student's t with df > 0 degrees of freedom, df not necessarily whole (Welch's test);
/// 0 for df <= 0 or a NaN argument.
double StudentIntegral(double t, double df);

// [SECTION] quantiles

/// Relative accuracy of the quantiles in their smaller tail, against the exact distribution.
inline constexpr double QuantileTolerance = 1e-8;
/// Relative miss of the tail at which a search stops: a tenth of QuantileTolerance, so that the
/// error of the tail functions themselves (a few 1e-10, mostly from ln gamma) fits beside it.
inline constexpr double QuantileStop = QuantileTolerance / 10;

/// How near its root a search's x must be besides the tail rule: within max(Rel |x|, Abs). By
/// default any x is near enough.
struct TXTolerance {
  double Rel = 0, Abs = std::numeric_limits<double>::infinity();
  double At(double x) const { return std::max(Rel * std::fabs(x), Abs); }
};
/// The t quantile's x: 1e-10 relative (near the median the tail rule alone left x some 1e-9 off, and
/// a floor of 1e-13 absolute left 2.5e-15 for 3.14e-15).
inline constexpr TXTolerance StudentXTolerance{1e-10, 0};
/// The chi-squared and F quantiles' x: 1e-9 relative.
inline constexpr TXTolerance RatioXTolerance{1e-9, 0};

/// A bracket [Lo, Hi] of the root of cdf(x) = p and the cdf at its ends.
struct TBracket {
  double Lo = 0, Hi = 0, FLo = 0, FHi = 0;
  /// Narrows to the side of x (with cdf value f) that holds the root; answers how far from x the
  /// root can lie.
  double Take(double x, double f, double p) {
    if (f > p) {
      Hi = x, FHi = f;
      return x - Lo;
    }
    Lo = x, FLo = f;
    return f == p ? 0.0 : Hi - x;
  }
  /// The bisection's point: the geometric mean of ends of one sign more than a factor of 4 apart,
  /// else the midpoint.
  double Split() const {
    const bool oneSign = (Lo > 0 && Hi > 0) || (Lo < 0 && Hi < 0);
    const double a = std::fabs(Lo), b = std::fabs(Hi);
    if (oneSign && std::max(a, b) > 4 * std::min(a, b)) return (Lo > 0 ? 1 : -1) * std::sqrt(a) * std::sqrt(b);
    return 0.5 * Lo + 0.5 * Hi;
  }
  /// Where the chord between the ends meets p, or Split() when that is not inside.
  double Chord(double p) const {
    const double x = Lo + (p - FLo) / (FHi - FLo) * (Hi - Lo);
    return x > Lo && x < Hi ? x : Split();
  }
};

/// The bracket of the search from [lo, hi] (see InvertDistribution); false when the search ends at
/// 0 before it (Positive, and cdf(0) > p).
template <typename Cdf>
bool WidenedBracket(Cdf& cdf, double p, double lo, double hi, bool Positive, TBracket& b) {
  double flo = cdf(lo), fhi = 0;
  bool known = false;  // fhi = cdf(hi)
  for (int i = 0; i < 2200 && flo > p; ++i) {
    if (Positive && lo == 0) return false;
    const double width = hi - lo;
    hi = lo, fhi = flo, known = true;
    lo = Positive ? lo / 2 : lo - 2 * width;
    flo = cdf(lo);
  }
  if (!known) fhi = cdf(hi);
  for (int i = 0; i < 2200 && fhi < p && std::isfinite(hi); ++i) {
    const double width = hi - lo;
    lo = hi, flo = fhi;
    hi += 2 * width;
    fhi = cdf(hi);
  }
  b = {lo, hi, flo, fhi};
  return true;
}

/// Whether x (cdf value f, the tail rule met) lies within tol of the root: one more value, tol away
/// on the root's side, either brackets the root with x or narrows b.
template <typename Cdf>
bool NearRoot(Cdf& cdf, double p, double x, double f, double tol, TBracket& b) {
  const double q = f > p ? x - tol : x + tol;
  const double fq = cdf(q);
  b.Take(q, fq, p);
  return f > p ? fq <= p : fq >= p;
}

/// x with cdf(x) = p for a non-decreasing cdf (a negated upper tail with a negated p qualifies),
/// searched from the bracket [lo, hi] (lo < hi). The bracket is widened first (doubled outwards, at
/// most 2200 times; with Positive the lower end halves towards 0 instead); then halved (see
/// TBracket::Split) until |cdf(m) - p| < QuantileStop |p| and m is within tol of the root, or the
/// bracket no longer shrinks (at most 400 steps). Once the tail rule holds, one value tol away from
/// m tells whether m is near enough; if not, chords (the cdf is smooth on so short a bracket)
/// alternate with halvings. Answers the last point taken.
template <typename Cdf>
double InvertDistribution(Cdf&& cdf, double p, double lo, double hi, bool Positive, TXTolerance tol = {}) {
  TBracket b;
  if (!WidenedBracket(cdf, p, lo, hi, Positive, b)) return 0.0;
  double m = b.Split();
  bool refining = false, chord = false;  // refining: a point met the tail rule, not tol
  for (int i = 0; i < 400; ++i) {
    m = chord ? b.Chord(p) : b.Split();
    if (!(m > b.Lo && m < b.Hi)) break;  // the bracket no longer shrinks
    const double f = cdf(m);
    const double reach = b.Take(m, f, p);
    const bool tailMet = std::fabs(f - p) < QuantileStop * std::fabs(p);
    if (tailMet && (reach <= tol.At(m) || NearRoot(cdf, p, m, f, tol.At(m), b))) break;
    refining = refining || tailMet;
    chord = refining && !chord;
  }
  return m;
}

/// x with lower(x) = p for p <= 1/2 and with upper(x) = 1 - p above, so that the search measures its
/// miss in the smaller tail: 1 - p is exact in binary for p >= 1/2, while 1 - lower(x) holds the
/// tail only to the absolute error of lower(x), far too coarse for a tail of 1e-10. lower rises with
/// x, upper falls; the rest as InvertDistribution. The plain twin that the tests hold the t,
/// chi-squared and F quantiles (Halley's method) to.
template <typename Lower, typename Upper>
double InvertTails(Lower&& lower, Upper&& upper, double p, double lo, double hi, bool Positive, TXTolerance tol) {
  if (p <= 0.5) return InvertDistribution(lower, p, lo, hi, Positive, tol);
  return InvertDistribution([&upper](double x) { return -upper(x); }, -(1 - p), lo, hi, Positive, tol);
}

/// nDistriQuantile the slow and plain way: bisection on nDistriIntegral from the start value of
/// Abramowitz and Stegun 26.2.23, stopping within 1e-9 of the smaller tail. The formula that
/// nDistriQuantile uses is tested against it.
double NormalQuantileBySearch(double p);

/// The quantile of a distribution symmetric about 0 from its lower half, lowerQuantile(p) for
/// 0 < p < 1/2: exactly 0 at p = 1/2 and -lowerQuantile(1 - p) above.
template <typename LowerQuantile>
double SymmetricQuantile(LowerQuantile&& lowerQuantile, double p) {
  if (p == 0.5) return 0.0;
  return p < 0.5 ? lowerQuantile(p) : -lowerQuantile(1 - p);
}

// [SECTION] critical-value tables (Qelta_statis_tables.cpp, written by numerics/tools/gen_statistables.py)

/// Dixon's ratio for n = 3..100 (row n - 3), one column per TSignifLevelEx level.
using TDeanDixonTable = std::array<std::array<double, 9>, 98>;
extern const TDeanDixonTable DeanDixonTable;
/// One-sample Kolmogorov-Smirnov D: row 0 the TSignifLevel levels, row n = 1..20 the critical values.
using TKSTable = std::array<std::array<double, 5>, 21>;
extern const TKSTable KSTable;
/// The two-sided levels of the signed-rank table: 0.1, 0.05, 0.02, 0.01, 0.001.
using TWilcoxonLevels = std::array<double, 5>;
extern const TWilcoxonLevels WilcoxonLevels;
/// Signed-rank critical values for n = 7..100 (row n - 7), one column per level.
using TWilcoxonTable = std::array<std::array<int, 5>, 94>;
extern const TWilcoxonTable WilcoxonTable;

// [SECTION] samples

/// Elements 1..NrOfElem of a vector as an array (empty for nil).
std::vector<double> SampleOf(const TVector* v);
/// Sorts ascending with NaN behind every number (a strict weak order, unlike plain <).
void SortSample(std::vector<double>& x);
/// Raises EQeltaStatisError with Message when v holds a NaN (with Finite, also an infinity); nil passes.
/// A test whose answer would look like one but is none refuses such data before it changes anything.
void RefuseNonNumbers(const TVector* v, bool Finite, const char16_t* Message);

}  // namespace qelta::num_detail

QELTA_PUBLIC_END
