#pragma once
// Qelta_statis: statistical distributions, the special functions under them, statistical tests,
// random numbers of any tabulated distribution (TRandGen) and cross-validation (TCrossValidator).
//
// What: the standard normal distribution, the error function, ln gamma, the regularized incomplete
// gamma and beta functions, binomial coefficients, the t, chi-squared and F distributions (density,
// distribution function, quantile), the exact Mann-Whitney U distribution, the Weibull and
// hypergeometric densities, Fisher's z transform, a confidence interval of the mean and Fisher's
// discriminant ratio. On top of them: outlier tests (Dean-Dixon, Grubbs), normality tests
// (Kolmogorov-Smirnov against the standard normal, Lilliefors, Shapiro-Wilk) with critical values and
// p-values, two-sample t tests, the Mann-Whitney U test, the Wilcoxon signed-rank quantile and an
// adaptive kernel density estimate.
// How: ln gamma by Lanczos' six-term series; P(a, x) by its power series below x = a + 1 and by
// the continued fraction of the upper function above; I_x(a, b) by its continued fraction (modified
// Lentz) on the side of the mean where it converges. Densities go through ln gamma, distribution
// functions through the two incomplete functions (chi-squared from 1000 degrees of freedom on through
// continued fractions run to convergence, with the factor in front from Stirling's series), the t,
// chi-squared and F quantiles by Halley's method on the logarithm of the smaller tail from published
// start values (two or three values of the integral). Sums and recurrences run in extended precision.
// The tests read critical values from published tables (Dean-Dixon, Kolmogorov-Smirnov) or an exactly
// computed one (Wilcoxon); the exact Kolmogorov distribution is that of Marsaglia, Tsang and Wang
// (2003); Shapiro-Wilk is Royston's algorithm AS R94.
// Limits: the tolerances are those of the methods: ln gamma about 2e-10 absolute, the series and
// continued fractions stop at a relative change of 1e-12 (the gamma continued fraction after at most 99
// steps, enough for a up to about 4000; the beta one runs on past 100 steps where those fall short, a
// and b from about 10^4 on), so P(a, x) holds about 1e-9 relative and so does I_x(a, b) below the
// switch point (a + 1) / (a + b + 2); past it I_x(a, b) is 1 less the fraction and holds 2e-11
// absolute, its relative error growing as it shrinks there (b well below 1: 2e-8 of I_0.9(5, 0.001) =
// 5.9e-4); chi-squared with 1000 to 10^7 degrees
// of freedom holds 1e-12 relative in its smaller tail, down to 1e-300, and is monotone in x. The
// quantiles hold 1e-8 relative in their smaller tail (p below 1/2, 1 - p above) against the exact
// distribution, from p = 1e-15 to 1 - 1e-15 and 1..1000 degrees of freedom, and their x next to the
// median too: t within 1e-10 relative, chi-squared and F within 1e-9 relative; their searches also
// stop when the bracket no longer shrinks. F, where the incomplete beta function's 100 steps fall
// short (both degrees of freedom from about 2 10^4, from about 4200 when one is far larger than the
// other), runs its fraction to convergence: 1e-12 relative in its smaller tail up to 10^7 degrees of
// freedom, 1e-9 below that switch. The U
// distribution is exact (counting recursion) for n1 n2 up to
// UDistriExactLimit / min(n1, n2), the normal approximation beyond (see there). The approximate
// p-values (Lilliefors, the Kolmogorov tail, Shapiro-Wilk) carry the accuracy of their published fits.
// Failure channel: invalid arguments answer 0, -1 or the value each routine states; EQeltaStatisError
// with the routine's message for the refused calls (BinomCoeff, HyperGeoDistriDensity,
// FisherTransform, the outlier, t, U and Shapiro-Wilk tests, the cross-validator's Execute).
//
// Index
//   [SECTION] error class
//   [SECTION] special functions                                 Qelta_statis_functions.cpp
//   [SECTION] normal distribution                               Qelta_statis_distri.cpp
//   [SECTION] t, chi-squared and F distributions                Qelta_statis_distri.cpp
//   [SECTION] Mann-Whitney U distribution                       Qelta_statis_udistri.cpp
//   [SECTION] further densities, transforms and intervals       Qelta_statis_distri.cpp
//   [SECTION] significance levels
//   [SECTION] outlier tests                                     Qelta_statis_outliers.cpp
//   [SECTION] normality tests                                   Qelta_statis_normality.cpp
//   [SECTION] Shapiro-Wilk test                                 Qelta_statis_swilk.cpp
//   [SECTION] rank and two-sample tests                         Qelta_statis_twosample.cpp
//   [SECTION] kernel density estimate                           Qelta_statis_density.cpp
//   [SECTION] TRandGen                                          Qelta_statis_randgen.cpp
//   [SECTION] TCrossValidator                                   Qelta_statis_crossval.cpp
//   (critical-value tables: Qelta_statis_tables.cpp, generated by numerics/tools/gen_statistables.py)

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Classes.h"
#include "Qelta_qeltabase.h"
#include "Types.h"
#include "Visibility.h"

QELTA_PUBLIC_BEGIN

namespace qelta {

class TVector;
class TMatrix;

// [SECTION] error class

/// Error class of this unit, raised with one ready-made message.
QELTA_DECLARE_EXCEPTION(EQeltaStatisError, EQeltaError)

// [SECTION] special functions

/// ln gamma(x) by Lanczos' series (about 2e-10 absolute); 0 for x <= 0 (and NaN), +Inf for +Inf.
double LnGamma(double x);
/// ln B(a, b) = LnGamma(a) + LnGamma(b) - LnGamma(a + b); 0 when a or b is negative.
double LnBeta(double a, double b);
/// Regularized lower incomplete gamma function P(a, x) (note the order: x first); 0 when x or a is
/// 0 or less (or NaN), 1 for x = +Inf.
double IncompleteGamma(double x, double a);
/// Regularized incomplete beta function I_x(a, b): 0 for x < 0, 1 for x > 1; 0 when a or b is 0
/// or less (or an argument is NaN).
double IncompleteBeta(double x, double a, double b);
/// Error function P(1/2, x^2), odd in x.
double Erf(double x);
/// Error function by the Chebyshev fit of erfc (absolute error below 1.2e-7).
double ErfApprox(double x);
/// Binomial coefficient C(n, k), exact; 0 when n or k is negative or k > n. EQeltaStatisError
/// "BinomCoeff: result too large" when it exceeds the Integer range.
int BinomCoeff(int n, int k);
/// ln C(n, k) through ln gamma; -1 when n or k is negative or k > n.
double LnBinomCoeff(double n, double k);

// [SECTION] normal distribution

/// Standard normal density.
double nDistriDensity(double x);
/// Standard normal distribution function (the lower tail comes from the upper incomplete gamma
/// function directly, so it keeps its relative accuracy far out).
double nDistriIntegral(double x);
/// x with nDistriIntegral(x) = p, within 1e-8 of the smaller tail (relative): of p for p <= 1/2, of
/// 1 - p above, where it is minus the quantile of 1 - p; exactly 0 at 1/2; 0 for p outside (0, 1) or NaN.
double nDistriQuantile(double p);

// [SECTION] t, chi-squared and F distributions
// Degrees of freedom below 1 are invalid and answer 0; so do NaN arguments. The distribution
// functions are lower tails P(X <= x); the quantiles hold 1e-8 relative in the smaller tail (p up to
// 1/2, 1 - p above), stop only when x is also within 1e-10 relative (t) or 1e-9 relative
// (chi-squared, F) of the root, and answer 0 for p outside (0, 1).

/// Density of Student's t with df degrees of freedom.
double tDistriDensity(double t, int df);
/// P(T <= t) for Student's t with df degrees of freedom.
double tDistriIntegral(double t, int df);
/// t with tDistriIntegral(t, df) = p; minus the quantile of 1 - p above 1/2, exactly 0 at 1/2.
double tDistriQuantile(double p, int df);
/// Density of chi-squared with df degrees of freedom (0 for x < 0).
double Chi2DistriDensity(double x, int df);
/// P(X <= x) for chi-squared with df degrees of freedom (0 for x <= 0): P(df/2, x/2) of IncompleteGamma
/// below 1000 degrees of freedom, continued fractions run to convergence from there on.
double chi2DistriIntegral(double x, int df);
/// x >= 0 with chi2DistriIntegral(x, df) = p.
double chi2DistriQuantile(double p, int df);
/// Density of F with df1 and df2 degrees of freedom (0 for x < 0).
double FDistriDensity(double x, int df1, int df2);
/// P(X <= x) for F with df1 and df2 degrees of freedom (0 for x <= 0).
double FDistriIntegral(double x, int df1, int df2);
/// x >= 0 with FDistriIntegral(x, df1, df2) = p.
double FDistriQuantile(double p, int df1, int df2);

// [SECTION] Mann-Whitney U distribution
// U counts the pairs (a of sample 1, b of sample 2) with a > b, no ties; 0 <= U <= n1 n2. Sizes
// below 1 are invalid.

/// Largest min(n1, n2) n1 n2 for which the distribution is counted exactly (a product of Gaussian
/// binomial factors, Harding 1984: about min(n1, n2)^2 max(n1, n2) additions, a few ms at the
/// limit, and a table of 8 n1 n2 bytes kept for the last sizes asked), within 3e-14 relative (exact
/// for every size up to 5 against 2000). Beyond it the normal approximation (mean n1 n2 / 2, variance
/// n1 n2 (n1 + n2 + 1) / 12) with continuity correction stands in. Its largest error there, just past
/// the limit, is 0.057 absolute for one value against more than 10^6 (U is uniform then), 0.016 for
/// two against more than 250000, about 0.028 / min(n1, n2) against many and 4e-4 at 101 against 101:
/// a small sample is where it is worst.
inline constexpr int UDistriExactLimit = 1000000;
/// P(U = u); 0 for invalid sizes or u outside 0..n1 n2.
double UDistriDensity(int n1, int n2, int u);
/// P(U <= u); 0 for invalid sizes or u < 0, 1 for u >= n1 n2.
double UDistriIntegral(int n1, int n2, int u);
/// The largest u with P(U <= u) <= p (n1 n2 for p >= 1); -1 when there is none or an argument is
/// invalid (NaN p included).
double UDistriQuantile(int n1, int n2, double p);

// [SECTION] further densities, transforms and intervals

/// Weibull density (shape / scale) (x / scale)^(shape - 1) exp(-(x / scale)^shape); 0 when x,
/// scale or shape is 0 or less.
double WeibullDensity(double x, double shape, double scale);
/// Hypergeometric probability of k successes in a sample of nsample from a population of npop
/// holding Round(p npop) successes, through ln gamma. EQeltaStatisError, checked in this order:
/// "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0", "...: npop must be greater
/// than 0", "...: nsample must not be greater than npop", "...: nsample must not be less than 1".
double HyperGeoDistriDensity(double p, int npop, int nsample, int k);
/// Fisher's z = artanh r for -1 < r < 1; EQeltaStatisError "FisherTransform: argument out of
/// range" otherwise.
double FisherTransform(double r);
/// r = tanh z (finite for every z).
double FisherTransformInv(double z);
/// Half width of the (1 - alpha) confidence interval of a mean: nDistriQuantile(1 - alpha / 2)
/// StdDev / sqrt(n); 0 for n < 1.
double ConfidenceInterval(double alpha, double StdDev, int n);
/// Fisher's discriminant ratio (mean2 - mean1)^2 / (sd1^2 + sd2^2), the divisor at least 1e-6.
double CalcFishQ(double mean1, double mean2, double stddev1, double stddev2);

// [SECTION] significance levels

/// Levels of the Kolmogorov-Smirnov table: 0.20, 0.15, 0.10, 0.05, 0.01.
enum TSignifLevel : uint8_t { Dot20, Dot15, Dot10, Dot05, Dot01 };
/// Levels of the Dean-Dixon table: 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5.
enum TSignifLevelEx : uint8_t { Dot001, Dot002, Dot005, Dot010, Dot020, Dot050, Dot100, Dot200, Dot500 };
/// Forms of the two-sample t test: paired samples, pooled variance, unequal variances (Welch).
enum TtTestVersion : uint8_t { ttPaired, ttHomoScedastic, ttHeteroScedastic };

// [SECTION] outlier tests
// The data are a borrowed vector, left unchanged; nil counts as no data points.

/// Critical value of Dixon's ratio for n = 3..100 at the level (published tables); -1 for n outside
/// 3..100 or an unknown level.
double DeanDixonCriticalValues(int n, TSignifLevelEx level);
/// Dean-Dixon test of the smallest and the largest value: the ratio of n's form (r10 for n 3..7, r11
/// for 8..10, r21 for 11..13, r22 from 14; a ratio over a zero span is 0) on each side, the larger
/// one (the low side on a tie) as TestValue. Answers the index in Data of the first element equal to
/// that extreme when TestValue exceeds the critical value, else 0. EQeltaStatisError "DeanDixonTest:
/// number of data points is too low" (below 3), "... is too high" (above 100), "DeanDixonTest:
/// invalid level of significance" (an unknown level), "DeanDixonTest: data points must be finite
/// numbers" (a NaN or an infinity), checked in this order.
int DeanDixonTest(const TVector* Data, TSignifLevelEx level, double& TestValue);
/// Grubbs' critical value (n - 1) / sqrt(n) sqrt(t^2 / (n - 2 + t^2)), t the upper alpha / (2n)
/// (two-sided) or alpha / n quantile of t with n - 2 degrees of freedom; -1 unless 0 < alpha < 1
/// and n > 2.
double GrubbsCriticalValues(int n, double alpha, bool TwoSided);
/// Grubbs' test: TestValue = the largest |x - mean| / s (mean and s from TVector.MeanVar; the
/// first element wins ties); answers its index when TestValue exceeds the two-sided critical value,
/// else 0 (also for s = 0, with TestValue 0). EQeltaStatisError "GrubbsTest: invalid level of
/// significance" unless 0 < alpha < 1, "GrubbsTest: number of data points is too low" for 3 or
/// fewer elements, "GrubbsTest: data points must be finite numbers" for a NaN or an infinity.
int GrubbsTest(const TVector* Data, double alpha, double& TestValue);

// [SECTION] normality tests
// PerformKSNormalityTest and PerformLillieforsTest change the caller's vector: they sort it in place
// (unless DataIsSorted says it is sorted already) through TVector.SortElems, whose events fire, and
// PerformLillieforsTest first standardises it in place (TVector.Standardize). Callers rely on that.

/// Kolmogorov-Smirnov D of the data against the standard normal distribution: the largest of
/// |i/n - F(x_i)| and |(i - 1)/n - F(x_i)| over the sorted data; -1 for nil. EQeltaStatisError
/// "PerformKSNormalityTest: data points must be numbers" for data holding a NaN, before sorting.
double PerformKSNormalityTest(TVector* Data, bool DataIsSorted);
/// The same D after standardising the data to mean 0 and standard deviation 1 (Lilliefors).
/// EQeltaStatisError "PerformLillieforsTest: data points must be finite numbers" for data holding a
/// NaN or an infinity, before standardising or sorting.
double PerformLillieforsTest(TVector* Data, bool DataIsSorted);
/// Critical D of the one-sample Kolmogorov-Smirnov test: the published table for n = 1..20,
/// c / sqrt(n) above (c = 1.073, 1.138, 1.224, 1.358, 1.628 for Dot20..Dot01); -1 for n <= 0 or an
/// unknown level.
double KolmogSmir1SampleTestStat(int n, TSignifLevel level);
/// Largest matrix order m = 2k - 1 (k = Trunc(n D) + 1) of the exact Kolmogorov distribution in
/// KSPValue. Its cost grows as m^3 log n (m is about 2 sqrt(3.76 n) at the edge of the exact
/// region: 12 GB a matrix for n = 10^8); above it (n D >= 100, so n >= 2660) Pelz and Good's
/// expansion stands in.
inline constexpr int KSExactMaxOrder = 199;
/// p-value P(D_n >= D) of the one-sample Kolmogorov-Smirnov statistic. With d = n D^2: exact (the
/// method of Marsaglia, Tsang and Wang, 2003) when d <= 7.24 and (d <= 3.76 or n < 100), as long as
/// the matrix order stays within KSExactMaxOrder; beyond it Pelz and Good's asymptotic expansion
/// (1976) with its terms to n^(-3/2), within 5e-10 absolute of the exact distribution from n = 2660
/// on (2e-11 at n = 10^6), so the p-value steps by no more than that where the order passes the
/// bound. Otherwise (d above 3.76 from n = 100 on, above 7.24 below) the approximation
/// 2 exp(-(2.000071 + 0.331 / sqrt(n) + 1.409 / n) d). D <= 0 answers 1, D >= 1 answers 0, n <= 0 or
/// a NaN D answers -1.
double KSPValue(int n, double D);
/// D whose KSPValue is the level's alpha within 0.0001, by the iteration q := (v + 1) q from the
/// critical value, v = KSPValue(n, q) - alpha (at most 200 steps; a value that is not finite ends
/// it); -1 for n <= 0 or an unknown level.
double KSQuantile(int n, TSignifLevel level);
/// p-value of the Lilliefors statistic D by the approximation of Dallal and Wilkinson (1986), at most
/// 1; above n = 100 D is scaled by (n / 100)^0.49 and n taken as 100. -1 for n below 6.
double LillieforsPValue(int n, double D);
/// Critical D of the Lilliefors test, 1 / sqrt(n A(1 - alpha) + B(1 - alpha)) with two fitted
/// polynomials of degree 6 (a separate approximation from LillieforsPValue: the two agree within
/// a factor 2 in alpha for 0.01..0.2). -1 for n < 1, alpha outside (0, 1) or a radicand <= 0.
double LillieforsQuantile(int n, double alpha);

// [SECTION] Shapiro-Wilk test
// Royston's algorithm AS R94 (Appl. Statist. 44 (1995) 547-551): the coefficients from the normal
// scores with his polynomial corrections, W as the squared correlation of coefficients and ordered
// data, p from the normalising transformation of W (exact for n = 3). Valid for 3 <= n <= 5000; a
// right-censored sample gives its N1 smallest values (N1 = n for a complete sample).

/// W and its p-value P for the data (a sorted copy is used; Data is left unchanged) with the N1
/// smallest values observed. EQeltaStatisError "ShapiroWilkTest: number of data points is too low"
/// (n < 3), "... is too high" (n > 5000), "ShapiroWilkTest: invalid number of uncensored data points"
/// (N1 < 3, N1 > n, or N1 < n with n < 20 or more than 80 % censored), "ShapiroWilkTest: all data
/// points are equal". A value that is not a number among the observed ones gives W NaN and P -1.
void ShapiroWilkTest(const TVector* Data, int N1, double& W, double& P);
/// p-value of W for a sample of N values with the N1 smallest observed (the upper tail of AS R94's
/// normalising transformation); -1 for arguments the test refuses or W outside (0, 1].
double ShapiroWilkIntegral(double W, int N, int N1);

// [SECTION] rank and two-sample tests
// One-sided p-values are taken in the direction the samples point to: P(T >= |t|), and for U the
// smaller tail. The data are borrowed vectors, left unchanged.

/// Critical value of the Wilcoxon signed-rank statistic T for n, alpha (a = alpha two-sided, 2 alpha
/// one-sided): for n <= 100 the rounded value at ln a of the parabola (TCurveFit) through the points
/// (ln level, critical value) of the table row (levels 0.1, 0.05, 0.02, 0.01, 0.001; the first 3 for
/// n = 8, 4 for n = 9 and 10), at least 0; above, the normal approximation (64-bit: beyond n = 92,680
/// the value leaves the Integer range). -1 for n <= 7 or above 10^6 and alpha outside 0.0005..0.2.
int64_t WilcoxonSRQuantile(int n, double alpha, bool TwoSided);
/// Two-sample t test: ttPaired on the differences (equal sizes, df = n - 1), ttHomoScedastic with the
/// pooled variance (df = n1 + n2 - 2), ttHeteroScedastic by Welch (Welch-Satterthwaite df, not whole).
/// t = (mean1 - mean2) / standard error (0 when both are 0, +-Inf for a zero standard error
/// alone); p from the t distribution, two-sided 2 P(T >= |t|), one-sided P(T >= |t|).
/// EQeltaStatisError "Perform2SampleTTest: number of data points is too low" (a sample below 2
/// values), "Perform2SampleTTest: paired samples differ in size", "Perform2SampleTTest: invalid test
/// version" (a Version outside the three).
void Perform2SampleTTest(const TVector* Data1, const TVector* Data2, TtTestVersion Version, bool TwoSided, double& t,
                         double& df, double& p);
/// The same, answering p.
double Perform2SampleTTest(const TVector* Data1, const TVector* Data2, TtTestVersion Version, bool TwoSided);
/// Mann-Whitney U test: U is the number of pairs (a of Data1, b of Data2) with a > b, ties counting
/// one half (from average ranks). Answers p: from UDistriIntegral without ties (exact within its
/// limits), otherwise the normal approximation with continuity and tie correction; two-sided
/// 2 min(P(U' <= U), P(U' >= U)) at most 1, one-sided the smaller tail. EQeltaStatisError
/// "PerformMannWhitneyUTest: number of data points is too low" for a nil sample,
/// "PerformMannWhitneyUTest: data points must be numbers" when a sample holds a NaN (infinities rank
/// as the largest or smallest values).
double PerformMannWhitneyUTest(const TVector* Data1, const TVector* Data2, bool TwoSided, double& U);
/// Comment of a PLS model file: its first line (Windows-1252, up to CR, LF or the end). False, Comment
/// empty, when the file cannot be opened or read.
bool LoadPLSModelComment(const String& FileName, String& Comment);

// [SECTION] kernel density estimate

/// Adaptive Gaussian kernel density of the data on NumPoints + 1 equidistant points x_f = LowX +
/// (HighX - LowX) f / NumPoints (NumPoints clamped to 10..10000) into Density (resized to NumPoints +
/// 1; element f + 1). Each value x_i gets the kernel width WidthFactor h_i (WidthFactor <= 0 taken as
/// 1; the width factor alone when that product is not above 0), h_i the mean gap between neighbouring
/// sorted values whose both ends lie closer to x_i than Radius (each gap once), Radius / count when
/// those gaps sum to 0 and Radius when there is none. Kernels that underflow to 0 are skipped.
/// IxMin and IxMax receive the (1-based) indices of the smallest and largest density, the first on
/// ties. The data are sorted in place (TVector.SortElems; callers rely on it). Feedback, when
/// given, is called with no sender after each value and each point: a running count and its
/// percentage of n + NumPoints + 1. Nil Data or Density does nothing (IxMin = IxMax = 0).
void EstimateProbDensity(TVector* Data, TVector* Density, double LowX, double HighX, double WidthFactor, double Radius,
                         int NumPoints, int& IxMin, int& IxMax, const TFeedbackProc& Feedback = nullptr);

// [SECTION] TRandGen

/// Random numbers of a tabulated distribution.
/// What: draws from the density given by Resolution bins of equal width between LowBorder and
/// HighBorder, each holding a relative probability 0..1, piecewise linear between bin starts and
/// falling to 0 at HighBorder; the shapes fill the table from the normal, t, chi-squared, F, Weibull
/// and uniform densities.
/// How: rejection sampling over the platform's Random: a bin a = Random(Resolution), a position
/// r = Random() in it, accepted when the interpolated probability is 1 or more or exceeds a further
/// Random() (drawn only when it is below 1); at most 100001 tries, after which the last candidate is
/// the result. Seeded runs repeat exactly.
/// Limits: the acceptance rate is the mean of the table over its maximum: Standardize the table.
/// Densities are written as they are (a NaN density as 0), so a pole at a bin start (chi-squared with
/// one degree of freedom at 0) gives an infinite bin that Standardize and Normalize cannot scale
/// (they leave the table unchanged): start above it.
class TRandGen : public TComponent {
 public:
  /// Borders 0 and 0, Resolution 500, every bin 1.0; EQeltaStatisError "Component "<Name>": not
  /// enough memory on heap" when the table cannot be allocated.
  explicit TRandGen(TComponent* AOwner);

  // --- drawing ---
  /// One random number in [LowBorder, HighBorder) (see the class comment).
  double GetRandNum();
  /// Bin of Lambda: 0 below LowBorder, Resolution + 1 above HighBorder, else
  /// IntNeg((Lambda - LowBorder) Resolution / (HighBorder - LowBorder)) + 1 (1 for equal borders).
  int IndexOfLambda(double Lambda) const;

  // --- shaping the table ---
  /// Maps the table linearly onto 0..1 (minimum 0, maximum 1); nothing when all values are equal or
  /// the maximum is +Inf.
  void Normalize();
  /// Divides the table by its maximum; false, table unchanged, when the maximum is 0 or +Inf.
  bool Standardize();
  /// bin i := exp(-(x_i - Mean)^2 / (2 StdDev^2)), x_i the start of bin i.
  void NormalDistri(double Mean, double StdDev);
  /// bin i := tDistriDensity(x_i, df).
  void tDistri(int df);
  /// bin i := Chi2DistriDensity(x_i, df), 0 for x_i < 0.
  void Chi2Distri(int df);
  /// bin i := FDistriDensity(x_i, df1, df2), 0 for x_i <= 0.
  void FDistri(int df1, int df2);
  /// bin i := WeibullDensity(x_i, beta, eta): eta the scale, beta the shape.
  void WeibullDistri(double eta, double beta);
  /// Every bin 1.0.
  void UniformDistri();

  // --- properties ---
  double LowBorder() const { return FLowBorder; }
  void SetLowBorder(double Value) { FLowBorder = Value; }
  double HighBorder() const { return FHighBorder; }
  void SetHighBorder(double Value) { FHighBorder = Value; }
  int Resolution() const { return FResolution; }
  /// Clamps n to 10..4000, resizes the table and resets every bin to 1.0 (also for the present
  /// resolution); EQeltaStatisError "Component "<Name>": not enough memory" when it cannot grow.
  void SetResolution(int n);
  /// Value of bin (1-based); 0 outside 1..Resolution.
  double GetProbability(int bin) const;
  /// Stores value clamped to 0..1 (NaN as 0); ignored outside 1..Resolution.
  void SetProbability(int bin, double value);
  /// Start of bin: LowBorder + (HighBorder - LowBorder)(bin - 1) / Resolution; LowBorder below 1,
  /// HighBorder above Resolution.
  double GetLambda(int bin) const;

 private:
  /// Every bin := shape(x_i).
  template <typename Shape>
  void Fill(Shape&& shape);

  double FLowBorder = 0;
  double FHighBorder = 0;
  int FResolution = 500;
  std::vector<double> FDistVec;
};

// [SECTION] TCrossValidator

/// Asks the host to predict one object: Predictors is a row of XMat (0-based), Response (sized to the
/// columns of YMat, zeros on entry) receives the prediction.
using TOnModelApplyRequestEvent =
    std::function<void(TObject* Sender, int PercentDone, const TDoubleArray& Predictors, TDoubleArray& Response)>;
/// Asks the host to build a model from the training rows ObjectList (1-based row numbers, ascending);
/// Success (false on entry) tells whether it did.
using TOnModelCreateRequestEvent =
    std::function<void(TObject* Sender, int PercentDone, const TIntArray& ObjectList, bool& Success)>;

/// Random-subset cross-validation of a host's model.
/// What: splits the rows of XMat (predictors) and YMat (responses) into test sets drawn at random
/// without repetition; for each the host builds a model from the other rows (OnModelCreateRequest)
/// and predicts every test row (OnModelApplyRequest); the squared prediction errors are summed per
/// response column (PRESS) and give the root mean squared error of prediction (GetRMSEP).
/// How: a row is drawn by one Random(R) and, when used already, the next unused row after it
/// (wrapping); a refused test set is drawn again. OnCheckAbort is polled after every prediction and
/// after every refusal; MaxRefusals refusals in a row end the run as aborted.
/// Limits: XMat and YMat are borrowed (forgotten when they are destroyed); PercentDone is the
/// share of predicted rows, rounded half to even.
class TCrossValidator : public TComponent {
 public:
  /// Refused test sets in a row after which Execute gives up (answers false).
  static constexpr int MaxRefusals = 100;

  /// Test size 2, no matrices, PRESS one element of -1.
  explicit TCrossValidator(TComponent* AOwner);
  ~TCrossValidator() override;

  // --- running ---
  /// Runs the validation; true when every row was predicted, false when aborted (PRESS all -1).
  /// With R rows a test size above R div 2 is lowered to it (at least 1; stored). EQeltaStatisError,
  /// checked in this order: "TCrossValidator.Execute: data matrix not assigned", "TCrossValidator.Execute:
  /// number of rows of XMat and YMat not equal", "TCrossValidator: OnModelApplyRequest event is not
  /// assigned", "TCrossValidator: OnModelCreateRequest event is not assigned".
  bool Execute();
  /// sqrt(PRESS(index) / rows of XMat) for response column index (1-based); -1 before a run, after an
  /// abort, without XMat or rows, or for an index outside the PRESS vector.
  double GetRMSEP(int index) const;

  // --- properties ---
  TMatrix* XMat() const { return FXMat; }
  /// Borrows the predictor matrix (nil forgets it).
  void SetXMat(TMatrix* Value);
  TMatrix* YMat() const { return FYMat; }
  /// Borrows the response matrix (nil forgets it).
  void SetYMat(TMatrix* Value);
  int SizeTestSet() const { return FTestSize; }
  /// Stores max(n, 1) and sets every PRESS value to -1.
  void SetTestSize(int n);

  // --- events ---
  TOnModelApplyRequestEvent OnModelApplyRequest;
  TOnModelCreateRequestEvent OnModelCreateRequest;
  TOnCheckAbortEvent OnCheckAbort;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  /// Borrows m in slot (free notification), releasing what the slot held.
  void Borrow(TMatrix*& slot, TMatrix* m);
  /// The validation loop over R rows; false when aborted.
  bool RunFolds(int R);
  /// Predicts the test rows; false when aborted.
  bool PredictRows(const TIntArray& rows, int R, int& count);
  /// True when OnCheckAbort asks to stop.
  bool AbortRequested();

  int FTestSize = 2;
  std::unique_ptr<TVector> FPress;
  TMatrix* FXMat = nullptr;
  TMatrix* FYMat = nullptr;
};

}  // namespace qelta

QELTA_PUBLIC_END
