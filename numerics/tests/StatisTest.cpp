// Qelta_statis: the edge cases of the distributions and special functions, the mended faults, the
// quantiles as inverses of the distribution functions and against exact values, and the U
// distribution against enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Assertions.h"
#include "Qelta_statis.h"
#include "Qelta_statis_internal.h"
#include "StatBetaRefs.h"
#include "StatLargeDfRefs.h"
#include "StatQuantileRefs.h"
#include "UDistriRefs.h"

using namespace qelta;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// [SECTION] edge cases

TEST(Statis, NormalEdgeCases) {
  EXPECT_NEAR(nDistriQuantile(0.975), 1.959964, 1e-6);
  EXPECT_NEAR_REL(nDistriIntegral(nDistriQuantile(0.975)), 0.975, 1e-8);
  EXPECT_EQ(nDistriQuantile(0), 0.0);
  EXPECT_EQ(nDistriQuantile(1), 0.0);
  EXPECT_EQ(nDistriIntegral(0), 0.5);
  EXPECT_NEAR(nDistriDensity(0), 0.3989422804014327, 1e-16);
  EXPECT_EQ(nDistriIntegral(-kInf), 0.0);
  EXPECT_EQ(nDistriIntegral(kInf), 1.0);
  for (double x : {0.1, 0.5, 1.0, 2.5, 4.0}) EXPECT_EQ(Erf(-x), -Erf(x)) << x;
  EXPECT_NEAR(Erf(1), 0.8427007929497149, 1e-9);
  EXPECT_NEAR(ErfApprox(1), 0.8427007929497149, 1.2e-7);
  EXPECT_NEAR(ErfApprox(-0.5), -0.5204998778130465, 1.2e-7);
}

TEST(Statis, SpecialFunctionEdgeCases) {
  EXPECT_NEAR(LnGamma(1), 0.0, 1e-10);
  EXPECT_NEAR(LnGamma(2), 0.0, 1e-10);
  EXPECT_EQ(LnGamma(0), 0.0);
  EXPECT_EQ(LnGamma(-3.5), 0.0);
  EXPECT_EQ(LnGamma(kNaN), 0.0);
  EXPECT_NEAR(LnGamma(0.5), 0.5723649429247001, 1e-10);  // ln sqrt(pi)
  EXPECT_EQ(IncompleteGamma(0, 2), 0.0);
  EXPECT_EQ(IncompleteGamma(1, 0), 0.0);
  EXPECT_EQ(IncompleteGamma(kInf, 2), 1.0);
  EXPECT_NEAR(IncompleteGamma(1, 1), 1 - std::exp(-1.0), 1e-9);
  EXPECT_EQ(IncompleteBeta(-0.1, 2, 3), 0.0);
  EXPECT_EQ(IncompleteBeta(1.1, 2, 3), 1.0);
  EXPECT_EQ(IncompleteBeta(0, 2, 3), 0.0);
  EXPECT_EQ(IncompleteBeta(1, 2, 3), 1.0);
  EXPECT_NEAR(IncompleteBeta(0.5, 2, 2), 0.5, 1e-10);
  EXPECT_NEAR(IncompleteBeta(0.3, 1, 1), 0.3, 1e-10);
  EXPECT_EQ(LnBeta(-1, 2), 0.0);
  EXPECT_NEAR(LnBeta(2, 3), std::log(1.0 / 12), 1e-9);
  EXPECT_EQ(BinomCoeff(5, 2), 10);
  EXPECT_EQ(BinomCoeff(2, 5), 0);
  EXPECT_EQ(BinomCoeff(-1, 0), 0);
  EXPECT_EQ(BinomCoeff(5, -1), 0);
  EXPECT_EQ(BinomCoeff(0, 0), 1);
  EXPECT_NEAR(LnBinomCoeff(5, 2), std::log(10.0), 1e-9);
  EXPECT_EQ(LnBinomCoeff(2, 5), -1.0);
  EXPECT_EQ(LnBinomCoeff(-2, 1), -1.0);
}

TEST(Statis, FurtherRoutineEdgeCases) {
  EXPECT_THROW_MSG(HyperGeoDistriDensity(0.5, 10, 11, 1), EQeltaStatisError,
                   "HyperGeoDistriDensity: nsample must not be greater than npop");
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 5, 6), 0.0);
  EXPECT_THROW_MSG(HyperGeoDistriDensity(1.5, 0, 11, 1), EQeltaStatisError,
                   "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0");
  EXPECT_THROW_MSG(HyperGeoDistriDensity(kNaN, 10, 5, 1), EQeltaStatisError,
                   "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0");
  EXPECT_THROW_MSG(HyperGeoDistriDensity(0.5, 0, 11, 1), EQeltaStatisError,
                   "HyperGeoDistriDensity: npop must be greater than 0");
  EXPECT_THROW_MSG(HyperGeoDistriDensity(0.5, 10, 0, 1), EQeltaStatisError,
                   "HyperGeoDistriDensity: nsample must not be less than 1");
  // 5 of 10 are successes; 2 of a sample of 4: C(5,2) C(5,2) / C(10,4) = 100 / 210.
  EXPECT_NEAR(HyperGeoDistriDensity(0.5, 10, 4, 2), 100.0 / 210, 1e-9);
  double sum = 0;
  for (int k = 0; k <= 4; ++k) sum += HyperGeoDistriDensity(0.5, 10, 4, k);
  EXPECT_NEAR(sum, 1.0, 1e-9);

  EXPECT_THROW_MSG(FisherTransform(1), EQeltaStatisError, "FisherTransform: argument out of range");
  EXPECT_THROW_MSG(FisherTransform(-1), EQeltaStatisError, "FisherTransform: argument out of range");
  EXPECT_EQ(FisherTransform(0), 0.0);
  EXPECT_NEAR(FisherTransformInv(FisherTransform(0.75)), 0.75, 1e-15);

  EXPECT_EQ(CalcFishQ(1, 1, 0, 0), 0.0);
  EXPECT_NEAR(CalcFishQ(0, 1, 0, 0), 1000000.0, 1e-6);
  EXPECT_NEAR(CalcFishQ(1, 3, 1, 1), 2.0, 1e-15);

  EXPECT_NEAR(ConfidenceInterval(0.05, 2, 16), 1.959964 * 2 / 4, 1e-6);
  EXPECT_EQ(WeibullDensity(0, 2, 1), 0.0);
  EXPECT_EQ(WeibullDensity(1, 2, 0), 0.0);
  EXPECT_NEAR(WeibullDensity(1, 1, 2), 0.5 * std::exp(-0.5), 1e-15);  // shape 1: exponential
  EXPECT_NEAR(WeibullDensity(1.5, 2, 1), 2 * 1.5 * std::exp(-2.25), 1e-15);
}

// [SECTION] mended faults

// nDistriQuantile searched until |F(m) - p| / p < 1e-8, which the lower tail (1 - P) / 2 could not
// reach below p of about 1e-9: the call never returned. It ends now and keeps its accuracy.
TEST(Statis, NormalQuantileOfTinyProbabilitiesEnds) {
  for (double p : {1e-9, 1e-12, 1e-20, 1e-100, 1e-300, 4e-320}) {
    const double x = nDistriQuantile(p);
    EXPECT_LT(x, -5.9) << p;
    if (p > 1e-300) {
      EXPECT_NEAR_REL(nDistriIntegral(x), p, 1e-8) << p;
    }
  }
  EXPECT_NEAR(nDistriQuantile(1e-20), -9.262340089798408, 1e-8);
  EXPECT_EQ(nDistriQuantile(kNaN), 0.0);
  EXPECT_EQ(nDistriQuantile(-0.5), 0.0);
  // the lower tail keeps its relative accuracy: Q(1/2, 450) / 2 = P(Z <= -30)
  EXPECT_NEAR_REL(nDistriIntegral(-30), 4.906713927148187e-198, 1e-8);
}

// C(34, 17) = 2333606220 does not fit an Integer: it wrapped instead of refusing.
TEST(Statis, BinomCoeffIsExactAndRefusesResultsBeyondInteger) {
  EXPECT_EQ(BinomCoeff(33, 16), 1166803110);
  EXPECT_EQ(BinomCoeff(30, 15), 155117520);
  EXPECT_EQ(BinomCoeff(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(BinomCoeff(INT_MAX, INT_MAX - 1), INT_MAX);
  EXPECT_EQ(BinomCoeff(65536, 2), 2147450880);
  EXPECT_THROW_MSG(BinomCoeff(34, 17), EQeltaStatisError, "BinomCoeff: result too large");
  EXPECT_THROW_MSG(BinomCoeff(65537, 2), EQeltaStatisError, "BinomCoeff: result too large");
  // exact where the rounded ln gamma form drifts: every C(n, k) up to n = 33 against Pascal's rule
  std::vector<int64_t> row{1};
  for (int n = 1; n <= 33; ++n) {
    std::vector<int64_t> next(static_cast<std::size_t>(n) + 1, 1);
    for (int k = 1; k < n; ++k) next[k] = row[k - 1] + row[k];
    row = next;
    for (int k = 0; k <= n; ++k) ASSERT_EQ(BinomCoeff(n, k), row[k]) << n << " " << k;
  }
}

// (e^2z - 1) / (e^2z + 1) is Inf / Inf = NaN above z = 354.
TEST(Statis, FisherTransformInvIsFiniteForLargeArguments) {
  EXPECT_EQ(FisherTransformInv(400), 1.0);
  EXPECT_EQ(FisherTransformInv(-1000), -1.0);
  EXPECT_NEAR(FisherTransformInv(0.5), std::tanh(0.5), 1e-16);
}

// A shape of 0 or less gave negative or zero "densities", n = 0 a division by sqrt 0.
TEST(Statis, InvalidShapeAndSampleSizeAnswerZero) {
  EXPECT_EQ(WeibullDensity(1, -2, 1), 0.0);
  EXPECT_EQ(WeibullDensity(1, 0, 1), 0.0);
  EXPECT_EQ(ConfidenceInterval(0.05, 1, 0), 0.0);
}

// [SECTION] the t, chi-squared and F families

TEST(Statis, InvalidArgumentsOfTheFamiliesAnswerZero) {
  EXPECT_EQ(tDistriDensity(1, 0), 0.0);
  EXPECT_EQ(tDistriIntegral(1, 0), 0.0);
  EXPECT_EQ(tDistriQuantile(0.5, 0), 0.0);
  EXPECT_EQ(tDistriIntegral(kNaN, 3), 0.0);
  EXPECT_EQ(tDistriQuantile(1, 3), 0.0);
  EXPECT_EQ(Chi2DistriDensity(-1, 3), 0.0);
  EXPECT_EQ(chi2DistriIntegral(-1, 3), 0.0);
  EXPECT_EQ(chi2DistriQuantile(0, 3), 0.0);
  EXPECT_EQ(chi2DistriQuantile(0.5, -1), 0.0);
  EXPECT_EQ(FDistriDensity(-1, 3, 4), 0.0);
  EXPECT_EQ(FDistriIntegral(1, 0, 4), 0.0);
  EXPECT_EQ(FDistriQuantile(kNaN, 3, 4), 0.0);
  // boundary values
  EXPECT_EQ(tDistriIntegral(0, 7), 0.5);
  EXPECT_EQ(tDistriIntegral(kInf, 7), 1.0);
  EXPECT_EQ(Chi2DistriDensity(0, 2), 0.5);
  EXPECT_EQ(Chi2DistriDensity(0, 3), 0.0);
  EXPECT_EQ(FDistriDensity(0, 2, 5), 1.0);
  EXPECT_EQ(FDistriIntegral(kInf, 2, 5), 1.0);
  EXPECT_NEAR(tDistriIntegral(1, 1), 0.75, 1e-9);  // Cauchy
  EXPECT_NEAR(chi2DistriIntegral(2, 2), 1 - std::exp(-1.0), 1e-9);
}

struct TFamily {
  const char* name;
  std::function<double(double)> cdf;
  std::function<double(double)> quantile;
};

std::vector<TFamily> Families() {
  std::vector<TFamily> f;
  f.push_back({"normal", nDistriIntegral, nDistriQuantile});
  for (int df : {1, 2, 3, 10, 57, 400}) {
    f.push_back({"t", [df](double x) { return tDistriIntegral(x, df); }, [df](double p) { return tDistriQuantile(p, df); }});
    f.push_back({"chi2", [df](double x) { return chi2DistriIntegral(x, df); },
                 [df](double p) { return chi2DistriQuantile(p, df); }});
    for (int df2 : {1, 4, 30})
      f.push_back({"F", [df, df2](double x) { return FDistriIntegral(x, df, df2); },
                   [df, df2](double p) { return FDistriQuantile(p, df, df2); }});
  }
  return f;
}

TEST(Statis, QuantilesInvertTheDistributionFunctions) {
  for (const TFamily& f : Families())
    for (double p : {1e-12, 1e-6, 0.001, 0.025, 0.3, 0.5, 0.77, 0.95, 0.999}) {
      const double x = f.quantile(p);
      EXPECT_NEAR_REL(f.cdf(x), p, 1.01e-8) << f.name << " p=" << p;
    }
}

// The densities integrate to the distribution functions (Simpson's rule between two points).
TEST(Statis, DensitiesAreTheDerivativesOfTheDistributionFunctions) {
  struct Pair {
    std::function<double(double)> pdf, cdf;
    double a, b;
  };
  const Pair pairs[] = {
      {nDistriDensity, nDistriIntegral, -1.3, 0.4},
      {[](double t) { return tDistriDensity(t, 4); }, [](double t) { return tDistriIntegral(t, 4); }, -2, 1.5},
      {[](double x) { return Chi2DistriDensity(x, 5); }, [](double x) { return chi2DistriIntegral(x, 5); }, 1, 6},
      {[](double x) { return FDistriDensity(x, 3, 8); }, [](double x) { return FDistriIntegral(x, 3, 8); }, 0.5, 2.5},
  };
  for (const Pair& p : pairs) {
    const int n = 2000;
    const double h = (p.b - p.a) / n;
    double s = p.pdf(p.a) + p.pdf(p.b);
    for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * p.pdf(p.a + i * h);
    EXPECT_NEAR(s * h / 3, p.cdf(p.b) - p.cdf(p.a), 2e-8);
  }
}

// [SECTION] quantiles against exact values
// The references (StatQuantileRefs.h) come from 50-digit arithmetic: for each p, a double, the exact
// quantile X of its smaller tail (p, or 1 - p exactly above 1/2) and the rate |d ln tail / dx| there,
// so that |y - X| Rate is the relative miss of the tail by a result y.

using test::QuantileRefs;
using test::TQuantileRef;

double QuantileOf(const TQuantileRef& r) {
  switch (r.Family) {
    case 'n': return nDistriQuantile(r.P);
    case 't': return tDistriQuantile(r.P, r.Df1);
    case 'c': return chi2DistriQuantile(r.P, r.Df1);
    default: return FDistriQuantile(r.P, r.Df1, r.Df2);
  }
}

double LowerTailOf(const TQuantileRef& r, double x) {
  switch (r.Family) {
    case 'n': return nDistriIntegral(x);
    case 't': return tDistriIntegral(x, r.Df1);
    case 'c': return chi2DistriIntegral(x, r.Df1);
    default: return FDistriIntegral(x, r.Df1, r.Df2);
  }
}

/// The reference of one call.
const TQuantileRef& RefOf(char family, int df1, int df2, double p) {
  for (const TQuantileRef& r : QuantileRefs)
    if (r.Family == family && r.Df1 == df1 && r.Df2 == df2 && r.P == p) return r;
  ADD_FAILURE() << "no reference " << family << " " << df1 << " " << df2 << " " << p;
  return QuantileRefs[0];
}

/// y within 1e-8 of the smaller tail of r, relative.
::testing::AssertionResult HitsTail(const TQuantileRef& r, double y) {
  const double miss = std::fabs(y - r.X) * r.Rate;
  if (miss <= 1e-8) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::setprecision(17) << r.Family << "(" << r.Df1 << ", " << r.Df2
                                       << ") at p = " << r.P << ": " << y << " for " << r.X
                                       << " misses the tail by " << miss;
}

TEST(StatisQuantiles, HoldTheirSmallerTailTo1e8FromPOf1e15To1Minus1e15) {
  for (const TQuantileRef& r : QuantileRefs) EXPECT_TRUE(HitsTail(r, QuantileOf(r)));
}

// Above p = 1/2 the searches stopped once |F(x) - p| < 1e-8 p, which every x with F(x) within 1e-8
// of 1 meets: each answered the first such point of its bracket.
TEST(StatisQuantiles, UpperQuantilesAreSearchedInTheUpperTail) {
  const struct {
    const char* call;
    char family;
    int df1, df2;
    double p;
  } cases[] = {
      {"chi2DistriQuantile(1 - 1e-10, 3), was 67", 'c', 3, 0, 1 - 1e-10},
      {"tDistriQuantile(1 - 1e-8, 5), was 58.61", 't', 5, 0, 1 - 1e-8},
      {"FDistriQuantile(1 - 1e-8, 5, 10), was 176.5", 'F', 5, 10, 1 - 1e-8},
      {"nDistriQuantile(1 - 1e-12), was 7.03405", 'n', 0, 0, 1 - 1e-12},
  };
  for (const auto& c : cases) {
    const TQuantileRef& r = RefOf(c.family, c.df1, c.df2, c.p);
    EXPECT_TRUE(HitsTail(r, QuantileOf(r))) << c.call;
  }
}

// The median came out as the first point within 1e-8 of 1/2: nDistriQuantile(0.5) was -5.6e-9.
TEST(StatisQuantiles, MedianOfTheSymmetricDistributionsIsZero) {
  EXPECT_EQ(nDistriQuantile(0.5), 0.0);
  for (int df : {1, 2, 7, 1000}) EXPECT_EQ(tDistriQuantile(0.5, df), 0.0) << df;
}

// nDistriQuantile is a rational approximation with one Halley step; the bisection it replaced stays
// as its plain twin. Both hit the smaller tail within 1e-8, so they lie within 1.1e-8 / rate of each
// other, the rate |d ln P / dx| being at least max(|x|, 0.79) below the median.
TEST(StatisQuantiles, NormalFormulaAgreesWithTheSearch) {
  std::vector<double> ps;
  for (double p = 1e-300; p < 0.5; p *= 1.37) ps.push_back(p);
  for (double p = 0.001; p < 0.5; p += 0.0173) ps.push_back(p);
  for (double p : {0.075, 0.0749999999, 0.0750000001, 0.4999999, 0.49999999999}) ps.push_back(p);
  for (double p : ps) {
    const double x = nDistriQuantile(p), y = num_detail::NormalQuantileBySearch(p);
    EXPECT_LE(std::fabs(x - y) * std::max(std::fabs(y), 0.79), 1.1e-8) << p;
    EXPECT_NEAR_REL(nDistriIntegral(x), p, 1e-8) << p;
    EXPECT_EQ(nDistriQuantile(1 - p), -nDistriQuantile(1 - (1 - p))) << p;
    EXPECT_EQ(num_detail::NormalQuantileBySearch(1 - p), -num_detail::NormalQuantileBySearch(1 - (1 - p))) << p;
  }
  // a subnormal p, where the tail function (and so the search) keeps only a few digits; 50-digit value
  EXPECT_NEAR(nDistriQuantile(4e-320), -38.23290803593184, 1e-12);
  EXPECT_EQ(num_detail::NormalQuantileBySearch(0.5), 0.0);
  EXPECT_EQ(num_detail::NormalQuantileBySearch(1.0), 0.0);
}

// The lower tails at the exact quantiles, within 1e-9. The series and continued fractions stopped at
// a relative change of 1e-8, which left errors of up to 4e-8 where the terms shrink slowly
// (chi-squared with 1000 degrees of freedom near its median); and P(T <= t) with |t| small took
// I_z(df/2, 1/2) at z = df / (df + t^2) rounded next to 1 (6.6e-8 off at t = -2.5e-7, 1000 degrees).
TEST(StatisQuantiles, LowerTailsAtTheExactQuantilesHoldTo1e9) {
  for (const TQuantileRef& r : QuantileRefs)
    if (r.P <= 0.5) {
      EXPECT_NEAR_REL(LowerTailOf(r, r.X), r.P, 1e-9) << r.Family << "(" << r.Df1 << ", " << r.Df2 << ") " << r.X;
    }
}

// [SECTION] chi-squared with many degrees of freedom
// References: StatLargeDfRefs.h, both tails from the series of P at 40 digits or more.

using test::Chi2TailRefs;
using test::FTailRefs;
using test::MedianQuantileRefs;

/// The smaller tail of chi-squared at x: P(X <= x) at or below 1/2, else P(X > x).
double SmallerTail(const num_detail::TGammaTails& t) { return static_cast<double>(std::min(t.P, t.Q)); }

// The upper continued fraction stopped after 99 steps, which above a few thousand degrees of freedom is
// far from converged: chi2DistriIntegral(100002, 100000) was 0.500128812 for 0.502378805, below its
// value at 100001.99 (0.502369885), and chi2DistriQuantile(0.5, 1000000) 1000112.06 for 999999.333.
TEST(StatisLargeDf, Chi2TailsHoldTheirSmallerTailTo1e12) {
  for (const test::TChi2TailRef& r : Chi2TailRefs) {
    const num_detail::TGammaTails t = num_detail::Chi2Tails(r.X, r.Df);
    const double want = std::min(r.P, r.Q);
    EXPECT_NEAR_REL(SmallerTail(t), want, 1e-12) << r.Df << " " << r.X;
    EXPECT_NEAR_REL(chi2DistriIntegral(r.X, r.Df), r.P, r.P <= 0.5 ? 1e-12 : 2.3e-16) << r.Df << " " << r.X;
  }
}

// P rises and Q falls across the body and both tails, and next to x = df, where the two continued
// fractions meet, and x = df + 2, where the series and the 99-step fraction met.
TEST(StatisLargeDf, Chi2TailsAreMonotone) {
  for (int df : {1000, 10000, 100000, 1000000, 10000000}) {
    const double sd = std::sqrt(2.0 * df);
    std::vector<double> xs;
    for (int k = -200; k <= 200; ++k) xs.push_back(df + k * sd / 5);
    for (double at : {df + 0.0, df + 2.0})
      for (int k = -20; k <= 20; ++k) xs.push_back(at + k * 1e-9 * df);
    std::sort(xs.begin(), xs.end());
    num_detail::TGammaTails last{0, 1};
    for (double x : xs) {
      if (!(x > 0)) continue;
      const num_detail::TGammaTails t = num_detail::Chi2Tails(x, df);
      EXPECT_GE(static_cast<double>(t.P), static_cast<double>(last.P)) << df << " " << x;
      EXPECT_LE(static_cast<double>(t.Q), static_cast<double>(last.Q)) << df << " " << x;
      last = t;
    }
  }
}

TEST(StatisLargeDf, Chi2QuantilesHitTheSmallerTail) {
  for (int df : {1000, 100000, 10000000})
    for (double p : {1e-300, 1e-10, 0.3, 0.9, 1 - 1e-12}) {
      const num_detail::TGammaTails t = num_detail::Chi2Tails(chi2DistriQuantile(p, df), df);
      EXPECT_NEAR_REL(p <= 0.5 ? static_cast<double>(t.P) : static_cast<double>(t.Q), p <= 0.5 ? p : 1 - p, 1e-8)
          << df << " " << p;
    }
}

// The beta fraction stopped after 100 steps, which with both degrees of freedom large is far from
// converged: FDistriIntegral(1, 10^6, 10^6) was 0.483 for 1/2, and next to the median of F(10^5, 10^6)
// the integral missed by 1e-5.
TEST(StatisLargeDf, FTailsHoldTheirSmallerTailTo1e12) {
  for (const test::TFTailRef& r : FTailRefs) {
    const num_detail::TGammaTails t = num_detail::FTails(r.X, r.Df1, r.Df2);
    EXPECT_NEAR_REL(SmallerTail(t), std::min(r.P, r.Q), 1e-12) << r.Df1 << " " << r.Df2 << " " << r.X;
    EXPECT_NEAR_REL(FDistriIntegral(r.X, r.Df1, r.Df2), r.P, r.P <= 0.5 ? 1e-12 : 1e-15)
        << r.Df1 << " " << r.Df2 << " " << r.X;
  }
}

// Just below the old switch (a b / (a + b) = 5000) with unequal degrees of freedom the 100 steps of
// the fraction fell short where it changes sides: FDistriIntegral(1.0001996402478337, 10008, 10007998)
// was 0.5075074032579252 for 0.507507406135169, 5.8e-9 off in the smaller tail. References:
// StatLargeDfRefs.h, pairs on both sides of the switch and far apart, next to the side change and
// across the body. P itself holds the smaller tail but for its own rounding above 1/2.
TEST(StatisLargeDf, FHoldsItsSmallerTailTo1e9AcrossTheSwitch) {
  int converged = 0;  // pairs that take the fraction run to convergence; the others take 100 steps
  for (const test::TFTailRef& r : test::FSwitchRefs) {
    converged += num_detail::FScale(r.Df1 / 2.0, r.Df2 / 2.0) >= num_detail::FLargeScale;
    const double smaller = std::min(r.P, r.Q);
    const num_detail::TGammaTails t = num_detail::FTails(r.X, r.Df1, r.Df2);
    EXPECT_NEAR_REL(SmallerTail(t), smaller, 1e-9) << r.Df1 << " " << r.Df2 << " " << r.X;
    EXPECT_NEAR(FDistriIntegral(r.X, r.Df1, r.Df2), r.P, 1e-9 * smaller + 0x1p-53) << r.Df1 << " " << r.Df2 << " " << r.X;
  }
  const int all = static_cast<int>(std::size(test::FSwitchRefs));
  EXPECT_TRUE(converged > 0 && converged < all) << "the references lie on both sides of the switch";
}

// P rises and Q falls across the body and next to the point where the fraction changes sides.
TEST(StatisLargeDf, FTailsAreMonotone) {
  const std::pair<int, int> pairs[] = {{20000, 20000}, {1000000, 1000000}, {10000000, 10000000}, {20000, 1000000}, {1000000, 20000},
                                       {4000, 10000000}, {10008, 10007998}};
  for (const auto& pair : pairs) {
    const int df1 = pair.first, df2 = pair.second;  // named, not bound: a lambda takes them
    const double a = df1 / 2.0, b = df2 / 2.0, mean = a / (a + b), sd = std::sqrt(a * b / (a + b) / (a + b) / (a + b + 1));
    const auto xOf = [&](double z) { return z * df2 / ((1 - z) * df1); };
    std::vector<double> xs;
    for (int k = -200; k <= 200; ++k) xs.push_back(xOf(mean + k * sd / 50));
    const double turn = xOf((a + 1) / (a + b + 2));
    for (int k = -20; k <= 20; ++k) xs.push_back(turn * (1 + k * 1e-12));
    std::sort(xs.begin(), xs.end());
    num_detail::TGammaTails last{0, 1};
    for (double x : xs) {
      const num_detail::TGammaTails t = num_detail::FTails(x, df1, df2);
      EXPECT_GE(static_cast<double>(t.P), static_cast<double>(last.P)) << df1 << " " << df2 << " " << x;
      EXPECT_LE(static_cast<double>(t.Q), static_cast<double>(last.Q)) << df1 << " " << df2 << " " << x;
      last = t;
    }
  }
}

TEST(StatisLargeDf, FQuantilesHitTheSmallerTail) {
  for (const auto& [df1, df2] : {std::pair{20000, 20000}, std::pair{1000000, 1000000}, std::pair{100000, 10000000},
                                 std::pair{10008, 10007998}, std::pair{1000000, 9000}, std::pair{4000, 10000000}})
    for (double p : {1e-300, 1e-10, 0.3, 0.5, 0.9, 1 - 1e-12}) {
      const num_detail::TGammaTails t = num_detail::FTails(FDistriQuantile(p, df1, df2), df1, df2);
      EXPECT_NEAR_REL(p <= 0.5 ? static_cast<double>(t.P) : static_cast<double>(t.Q), p <= 0.5 ? p : 1 - p, 1e-8)
          << df1 << " " << df2 << " " << p;
    }
}

// [SECTION] quantiles next to the median
// The searches stopped once the tail missed by less than 1e-9 relative, which next to p = 1/2 leaves x
// itself poor: tDistriQuantile(0.499, 500) was -0.00250788331 for -0.00250788454 (4.9e-7 relative).

/// How far from the exact quantile X a result may lie: t 1e-10 relative, chi-squared and F 1e-9. (A
/// floor of 1e-13 for t left tDistriQuantile(0.5 + 1e-15, 1) at 2.50e-15 for 3.14e-15.)
double XTolerance(const TQuantileRef& r) { return (r.Family == 't' ? 1e-10 : 1e-9) * std::fabs(r.X); }

TEST(StatisQuantiles, NextToTheMedianXHoldsItsTolerance) {
  for (const TQuantileRef& r : MedianQuantileRefs) {
    const double y = QuantileOf(r);
    EXPECT_LE(std::fabs(y - r.X), XTolerance(r)) << std::setprecision(17) << r.Family << "(" << r.Df1 << ", "
                                                  << r.Df2 << ") at p = " << r.P << ": " << y << " for " << r.X;
    EXPECT_TRUE(HitsTail(r, y));
  }
}

// [SECTION] t far out
// z = df / (df + t^2), rounded to a double, fell below the normal doubles beyond |t| = 6.7e153 with
// one degree of freedom: tDistriIntegral(-1e200, 1) was 0 for 3.18e-201, (-1e159, 1) 6e-7 relative
// off, and tDistriQuantile(1e-300, 1) -6.36e161 for -3.18e299 (among MedianQuantileRefs).

TEST(StatisFarOut, StudentTailsHoldTheirReferences) {
  for (const test::TStudentTailRef& r : test::StudentTailRefs)
    EXPECT_NEAR_REL(tDistriIntegral(r.T, r.Df), r.P, 1e-9) << r.Df << " " << r.T;
}

// [SECTION] the incomplete beta function: large a and b, small b past the switch point

// With a and b above 10^4 the fraction's 100 steps ended before it converged, and the answer was plainly
// wrong: I_0.5(a, a) = 1/2 came out 0.499999998549 at a = 2 10^4, 0.49999742892 at 5 10^4 and 0.499888465
// at 10^5. The fraction runs on to convergence there now (mpmath references, gen_beta_refs.py).
TEST(StatisBeta, LargeAAndBHoldTheirReferencesTo1e9) {
  for (const test::TBetaRef& r : test::BetaLargeRefs)
    EXPECT_NEAR(IncompleteBeta(r.X, r.A, r.B), static_cast<double>(r.I), 1e-9 * static_cast<double>(r.I))
        << "x=" << r.X << " a=" << r.A << " b=" << r.B;
}

// Past the switch point (a + 1) / (a + b + 2) the result is 1 less the fraction, so its error is absolute
// (the datasheet says about 2e-11): small there (b of 1e-3 to 1e-2), I loses relative digits, 2e-8 of
// I_0.9(5, 0.001) = 5.9e-4.
TEST(StatisBeta, PastTheSwitchPointTheErrorIsAbsolute) {
  for (const test::TBetaRef& r : test::BetaSmallBRefs) {
    ASSERT_GE(r.X, (r.A + 1) / (r.A + r.B + 2));
    EXPECT_NEAR(IncompleteBeta(r.X, r.A, r.B), static_cast<double>(r.I), 2e-11)
        << "x=" << r.X << " a=" << r.A << " b=" << r.B;
  }
}

// [SECTION] the fast paths against their plain twins
// ln gamma and the incomplete functions' factors take num_detail::LnExtended for logl, and the t,
// chi-squared and F quantiles Halley's method for bisection; the plain ways stay here.

using E = long double;

/// Lanczos' series with logl in extended precision, as ln gamma was.
E LanczosByLogl(E x) {
  static constexpr E c[6] = {76.18009173L, -86.50532033L, 24.01409822L, -1.231739516L, 0.00120858003L, -0.00000536382L};
  E s = 1;
  for (int j = 0; j < 6; ++j) s += c[j] / (x + j);
  return (x - 0.5L) * std::log(x + 4.5L) - (x + 4.5L) + std::log(2.5066282746310007L * s);
}

/// LnGamma as it was: the doubles it must keep.
double LnGammaByLogl(double x) { return static_cast<double>(LanczosByLogl(x)); }

TEST(StatisFastPaths, LnExtendedIsWithinTwoUnitsOfLogl) {
  std::vector<E> ys;
  for (E y = 0x1p-1030L; y < 0x1p1030L; y *= 1.0137L) ys.push_back(y);  // across the doubles' range and past it
  for (int k = -3000; k <= 3000; ++k) ys.push_back(1 + k * 0x1p-62L);     // next to 1, on both sides
  for (int k = 1; k <= 4000; ++k) ys.push_back(1 + k / 4096.0L + 0x1p-60L);  // every bucket
  for (E y : ys) {
    const E ln = std::log(y);
    if (ln == 0) continue;  // y = 1, below
    const E ulp = std::ldexp(1.0L, std::ilogb(ln) - 63);
    EXPECT_LE(std::fabs(num_detail::LnExtended(y) - ln), 2 * ulp) << std::setprecision(21) << y;
  }
  EXPECT_EQ(num_detail::LnExtended(1), 0);
  EXPECT_TRUE(std::isnan(static_cast<double>(num_detail::LnExtended(-1))));
  EXPECT_EQ(num_detail::LnExtended(0), -kInf);
}

// A million arguments from 1e-300 to 1e300, dense next to 1 and 2 where the terms cancel.
TEST(StatisFastPaths, LnGammaKeepsEveryDoubleOfLogl) {
  std::vector<double> xs;
  for (double x = 1e-300; x < 1e300; x *= 1.0022) xs.push_back(x);
  for (double at : {1.0, 2.0})
    for (int k = -40000; k <= 40000; ++k) xs.push_back(at + k * (std::abs(k) < 20000 ? 0x1p-52 : 1e-9));
  for (int k = 1; k < 200000; ++k) xs.push_back(k * 1e-3);
  int differ = 0;
  for (double x : xs)
    if (LnGamma(x) != LnGammaByLogl(x) && ++differ < 10) ADD_FAILURE() << std::setprecision(17) << x;
  EXPECT_EQ(differ, 0) << "of " << xs.size();
}

/// The modified Lentz method on the incomplete beta function's fraction, as before (100 steps, 1e-12).
E BetaFractionAsBefore(E a, E b, E x) {
  const auto away = [](E v) { return std::fabs(v) < 1e-4000L ? 1e-4000L : v; };
  E d = 1 / away(1 - (a + b) * x / (a + 1)), c = 1, h = d;
  const auto step = [&](E an) {
    d = 1 / away(1 + an * d);
    c = away(1 + an / c);
    return d * c;
  };
  for (int m = 1; m <= 100; ++m) {
    h *= step(m * (b - m) * x / ((a - 1 + 2 * m) * (a + 2 * m)));
    const E del = step(-(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 1 + 2 * m)));
    h *= del;
    if (std::fabs(del - 1) < 1e-12L) break;
  }
  return h;
}

/// IncompleteBeta with logl, log1pl and LanczosByLogl, as it was.
double IncompleteBetaByLogl(double x, double a, double b) {
  const E ex = x, ea = a, eb = b;
  const E bt = std::exp(LanczosByLogl(ea + eb) - LanczosByLogl(ea) - LanczosByLogl(eb) + ea * std::log(ex) +
                        eb * std::log1p(-ex));
  if (ex < (ea + 1) / (ea + eb + 2)) return static_cast<double>(bt * BetaFractionAsBefore(ea, eb, ex) / ea);
  return static_cast<double>(1 - bt * BetaFractionAsBefore(eb, ea, 1 - ex) / eb);
}

// The factor exp(ln B terms + a ln x + b ln(1 - x)) moves by a few units of 2^-63 of its exponent's
// terms (up to 1e5 here): 1.5e-14 relative at most, far inside the function's 1e-9.
TEST(StatisFastPaths, IncompleteBetaStaysWithinItsRoundingOfBefore) {
  for (double a = 0.1; a < 1e4; a *= 2.3)
    for (double b = 0.1; b < 1e4; b *= 2.3)
      for (double x : {1e-300, 1e-9, 0x1p-12, 0.0005, 0.03, 0.2, 0.37, 0.5, 0.61, 0.9, 0.999, 1 - 0x1p-40}) {
        const double before = IncompleteBetaByLogl(x, a, b);
        EXPECT_NEAR(IncompleteBeta(x, a, b), before, 3e-14 * before + 1e-300) << a << " " << b << " " << x;
      }
}

/// The t quantile by bisection as before: from q = 1/4 on measured from the median.
double TBySearch(double p, int df) {
  const auto fromMedian = [df](double t) {  // P(T <= t) - 1/2 with its relative accuracy next to 0
    const E t2 = static_cast<E>(t) * t;
    if (t2 >= 1) return static_cast<double>(tDistriIntegral(t, df) - 0.5L);
    const E centre = IncompleteBeta(static_cast<double>(t2 / (df + t2)), 0.5, df / 2.0) / 2.0L;
    return static_cast<double>(t < 0 ? -centre : centre);
  };
  const auto lower = [&](double q) {
    const double z = nDistriQuantile(q);
    if (q < 0.25)
      return num_detail::InvertDistribution([df](double t) { return tDistriIntegral(t, df); }, q, z - 1, z + 1, false,
                                            num_detail::StudentXTolerance);
    return num_detail::InvertDistribution(fromMedian, q - 0.5, z - 1, z + 1, false, num_detail::StudentXTolerance);
  };
  return num_detail::SymmetricQuantile(lower, p);
}

double Chi2BySearch(double p, int df) {
  return num_detail::InvertTails([df](double x) { return chi2DistriIntegral(x, df); },
                                 [df](double x) { return static_cast<double>(num_detail::Chi2Tails(x, df).Q); }, p,
                                 df / 4.0, 2.0 * df + 8, true, num_detail::RatioXTolerance);
}

double FBySearch(double p, int df1, int df2) {
  return num_detail::InvertTails([=](double x) { return FDistriIntegral(x, df1, df2); },
                                 [=](double x) { return static_cast<double>(num_detail::FTails(x, df1, df2).Q); }, p,
                                 0.25, 4.0, true, num_detail::RatioXTolerance);
}

/// p from 1e-300 to 1 - 1e-16, dense next to 1/4 and 1/2 where the searches change their ways.
std::vector<double> SweptProbabilities() {
  std::vector<double> ps;
  for (double p = 1e-300; p < 0.5; p *= 37) ps.push_back(p);
  for (double p = 0.01; p < 0.5; p += 0.043) ps.push_back(p);
  for (double p : {0.25 - 1e-12, 0.25, 0.25 + 1e-12, 0.5 - 1e-7, 0.5 - 1e-13, 0.5})
    ps.push_back(p);
  for (std::size_t i = 0, n = ps.size(); i < n; ++i)
    if (ps[i] >= 1e-16) ps.push_back(1 - ps[i]);
  std::sort(ps.begin(), ps.end());
  return ps;
}

/// Both searches hit the root within the x tolerance (tol relative), so they lie within 2 tol of each
/// other; below 1e-300, where the integrals at x underflow (F with one degree of freedom from p of about
/// 1e-160 on: the bisection ended at 2.5e-317, Halley's method at 0), both only tell that the root is
/// there. The quantile rises with p but
/// for its tolerance (and the tails' own disagreement next to 1/2, where the lower tail gives way to
/// the upper one: P + Q is 1 only to 1e-10 with one parameter of the beta function huge).
void ExpectAgreesAndRises(const char* family, const std::function<double(double)>& fast,
                          const std::function<double(double)>& plain, double tol) {
  double last = -kInf;
  for (double p : SweptProbabilities()) {
    const double x = fast(p), y = plain(p);
    EXPECT_NEAR(x, y, 2.5 * tol * std::fabs(y) + 1e-300) << family << " p = " << std::setprecision(17) << p;
    EXPECT_GE(x, last - 2.5 * tol * std::fabs(last)) << family << " p = " << std::setprecision(17) << p;
    last = x;
  }
}

TEST(StatisFastPaths, HalleysQuantilesAgreeWithTheBisectionAndRiseWithP) {
  for (int df : {1, 2, 3, 4, 5, 10, 30, 300, 999, 1000, 100000, 10000000}) {
    const std::string at = " df " + std::to_string(df);
    ExpectAgreesAndRises(("t" + at).c_str(), [df](double p) { return tDistriQuantile(p, df); },
                         [df](double p) { return TBySearch(p, df); }, num_detail::StudentXTolerance.Rel);
    ExpectAgreesAndRises(("chi2" + at).c_str(), [df](double p) { return chi2DistriQuantile(p, df); },
                         [df](double p) { return Chi2BySearch(p, df); }, num_detail::RatioXTolerance.Rel);
  }
  const std::pair<int, int> pairs[] = {{1, 1},     {1, 2},          {2, 1},          {3, 7},      {30, 4},
                                       {300, 300}, {1, 10000000},   {10000000, 1},   {4000, 10000000},
                                       {20000, 20000}, {10008, 10007998}};
  for (const auto& [df1, df2] : pairs) {
    const int a = df1, b = df2;
    ExpectAgreesAndRises(("F " + std::to_string(a) + " " + std::to_string(b)).c_str(),
                         [a, b](double p) { return FDistriQuantile(p, a, b); },
                         [a, b](double p) { return FBySearch(p, a, b); }, num_detail::RatioXTolerance.Rel);
  }
}

// [SECTION] Mann-Whitney U distribution

// P(U = u) by listing every choice of the n1 positions of sample 1 among n1 + n2 ranks.
std::vector<double> Enumerated(int n1, int n2) {
  const int n = n1 + n2;
  std::vector<double> counts(static_cast<std::size_t>(n1) * n2 + 1, 0.0);
  double total = 0;
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) != n1) continue;
    int u = 0, below = 0;  // below: sample-2 values below the current rank
    for (int r = 0; r < n; ++r) {
      if (mask & (1u << r)) u += below;
      else ++below;
    }
    counts[static_cast<std::size_t>(u)] += 1;
    total += 1;
  }
  for (double& c : counts) c /= total;
  return counts;
}

TEST(Statis, UDistributionMatchesEnumerationForSmallSizes) {
  for (auto [n1, n2] : {std::pair{1, 1}, {1, 5}, {2, 3}, {4, 4}, {3, 7}, {6, 5}, {7, 7}}) {
    const std::vector<double> want = Enumerated(n1, n2);
    double cum = 0;
    for (int u = 0; u <= n1 * n2; ++u) {
      cum += want[static_cast<std::size_t>(u)];
      EXPECT_NEAR(UDistriDensity(n1, n2, u), want[static_cast<std::size_t>(u)], 1e-15) << n1 << "x" << n2 << " u=" << u;
      EXPECT_NEAR(UDistriIntegral(n1, n2, u), cum, 1e-14);
      EXPECT_EQ(UDistriDensity(n2, n1, u), UDistriDensity(n1, n2, u));
    }
  }
}

TEST(Statis, UDistributionSumsToOneAndQuantileIsTheLargestUBelowP) {
  for (auto [n1, n2] : {std::pair{3, 9}, {20, 25}, {50, 50}, {10, 300}, {60, 60}, {3, 2000}, {200, 200}}) {
    const int top = n1 * n2;
    double sum = 0;
    for (int u = 0; u <= top; ++u) sum += UDistriDensity(n1, n2, u);
    EXPECT_NEAR(sum, 1.0, 1e-12) << n1 << "x" << n2;
    for (double p : {0.001, 0.025, 0.05, 0.5, 0.9}) {
      const double q = UDistriQuantile(n1, n2, p);
      ASSERT_GE(q, -1);
      if (q >= 0) {
        EXPECT_LE(UDistriIntegral(n1, n2, static_cast<int>(q)), p);
      }
      EXPECT_GT(UDistriIntegral(n1, n2, static_cast<int>(q) + 1), p) << n1 << "x" << n2 << " p=" << p;
    }
    // a quantile at an attained probability is that u
    EXPECT_EQ(UDistriQuantile(n1, n2, UDistriIntegral(n1, n2, top / 3)), top / 3);
  }
  // 300 x 300 lies beyond the exact limits: the normal approximation with continuity correction
  EXPECT_GT(300 * 300 * 300, UDistriExactLimit);
  EXPECT_NEAR(UDistriIntegral(300, 300, 44000), nDistriIntegral((44000.5 - 45000) / std::sqrt(90000.0 * 601 / 12)),
              1e-15);
}

// Regression: only n1 n2 <= 2500 was counted exactly, so one small sample against many took the
// normal approximation, where it is worst: UDistriIntegral(3, 1000, 300) was 0.00833 for 0.00463,
// (2, 1251, 400) 0.0481 for 0.0515. Exact counts in integers from numerics/tools/gen_udistri_refs.py.
TEST(Statis, UDistributionIsExactForASmallSampleAgainstMany) {
  for (const test::TUCountRef& r : test::UCountRefs) {
    const double want = static_cast<double>(r.Count) / static_cast<double>(r.Total);  // both below 2^53
    EXPECT_NEAR_REL(UDistriIntegral(r.N1, r.N2, r.U), want, 1e-12) << r.N1 << "x" << r.N2 << " u=" << r.U;
    EXPECT_EQ(UDistriIntegral(r.N2, r.N1, r.U), UDistriIntegral(r.N1, r.N2, r.U));
  }
  EXPECT_NEAR(UDistriIntegral(3, 1000, 300), 0.00463, 5e-6);
}

// Where the counts leave 64 bits, and just past the exact limits, where the normal approximation
// begins: its largest error over the whole distribution is the header's figure for each smaller size.
TEST(Statis, UDistributionBeyondTheExactLimitsKeepsTheStatedError) {
  const std::map<int, double> stated = {{1, 0.057}, {2, 0.016}, {5, 0.028 / 5}, {20, 0.028 / 20}, {101, 4e-4}};
  for (const test::TUProbRef& r : test::UProbRefs) {
    const int m = std::min(r.N1, r.N2);
    const int64_t cells = int64_t{r.N1} * r.N2;
    const double got = UDistriIntegral(r.N1, r.N2, r.U);
    if (cells * m <= UDistriExactLimit) {
      EXPECT_NEAR_REL(got, r.P, 1e-12) << r.N1 << "x" << r.N2 << " u=" << r.U;
      continue;
    }
    EXPECT_NEAR(std::fabs(got - r.P), r.NormalErr, 1e-9) << r.N1 << "x" << r.N2 << ": the normal approximation";
    EXPECT_NEAR(r.NormalErr, stated.at(m), 0.05 * stated.at(m)) << r.N1 << "x" << r.N2;
  }
  // The same sizes one step inside the limits are exact: P(U <= u) = (u + 1) / (n + 1) for one value.
  EXPECT_NEAR_REL(UDistriIntegral(1, 1000000, 267795), 267796.0 / 1000001, 1e-12);
}

TEST(Statis, UDistributionEdgeCases) {
  EXPECT_EQ(UDistriDensity(0, 5, 0), 0.0);
  EXPECT_EQ(UDistriDensity(3, 4, -1), 0.0);
  EXPECT_EQ(UDistriDensity(3, 4, 13), 0.0);
  EXPECT_EQ(UDistriIntegral(3, 4, -1), 0.0);
  EXPECT_EQ(UDistriIntegral(3, 4, 12), 1.0);
  EXPECT_EQ(UDistriIntegral(-3, 4, 2), 0.0);
  EXPECT_EQ(UDistriQuantile(3, 4, 0.0), -1.0);
  EXPECT_EQ(UDistriQuantile(3, 4, 1.0 / 35), 0.0);  // P(U = 0) = 1 / C(7, 3)
  EXPECT_EQ(UDistriQuantile(3, 4, 0.5 / 35), -1.0);
  EXPECT_EQ(UDistriQuantile(3, 4, 1.0), 12.0);
  EXPECT_EQ(UDistriQuantile(3, 4, kNaN), -1.0);
  EXPECT_EQ(UDistriQuantile(0, 4, 0.5), -1.0);
}

}  // namespace
