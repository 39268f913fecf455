// Qelta_statis: the normal, t, chi-squared and F distributions, the Weibull and hypergeometric
// densities, Fisher's z transform, the confidence interval and Fisher's ratio.
//
// The normal distribution function is (1 + P(1/2, x^2/2)) / 2; its lower tail is Q(1/2, x^2/2) / 2,
// taken from the tail the incomplete gamma method computes directly. t: P(T <= t) = I_z(df/2, 1/2) / 2
// for t <= 0 with z = df / (df + t^2) (for |t| < 1, 1/2 - I_w(1/2, df/2) / 2 with w = 1 - z computed
// directly), the complement above. Chi-squared: P(df/2, x/2), its upper tail Q(df/2, x/2). F:
// I_z(df1/2, df2/2) with z = df1 x / (df1 x + df2), its upper tail I_w(df2/2, df1/2) with
// w = df2 / (df1 x + df2) (Abramowitz and Stegun 26.7.1, 26.4.19, 26.6.2). The densities are the
// textbook forms through ln gamma. The t, chi-squared and F quantiles invert the distribution
// functions by Halley's method (see the last two deviations); the normal quantile is a rational
// approximation. Each search measures its miss in the smaller tail: p itself up to 1/2, above it the
// upper tail against 1 - p (exact in binary there), and the symmetric normal and t distributions
// answer minus the quantile of 1 - p.
// Deliberate deviations, each a mended fault but the last two:
//  - nDistriQuantile ended only when |F(m) - p| / p fell below 1e-8, which the lower tail computed
//    as (1 - P) / 2 could not reach below p of about 1e-9 (the difference cancels): the search now
//    also stops when its bracket no longer shrinks, the lower tail keeps its relative accuracy, the
//    start value takes ln p directly (ln(1 - (1 - p)) was ln 0 below 1e-16), and NaN counts as
//    outside (0, 1).
//  - Above p = 1/2 that stop, relative to p, cannot resolve the upper tail: every x whose F(x) is
//    within 1e-8 of 1 meets it, and nDistriQuantile(1 - 1e-12) gave 7.03405 for 7.03449. The quantile
//    of p above 1/2 is now minus the one of 1 - p, and p = 1/2 gives exactly 0 (it gave -5.6e-9). The
//    search stops within 1e-9 of the tail, so that with the error of the tail function itself the
//    result holds to 1e-8 of the exact tail.
//  - FisherTransformInv is tanh: (e^2z - 1) / (e^2z + 1) was NaN above z = 354 (e^2z overflows).
//  - WeibullDensity answers 0 for a shape of 0 or less (the formula gave negative "densities") and
//    ConfidenceInterval 0 for n < 1 (a division by sqrt 0).
//  - From Chi2LargeDf degrees of freedom on, chi-squared takes num_detail::LargeGammaTails: the 99
//    steps of the incomplete gamma function's fraction left the integral wrong and not monotone above
//    a few thousand (chi2DistriIntegral(100002, 100000) was 0.500128812 for 0.502378805).
//  - F takes num_detail::LargeBetaTails once num_detail::FScale reaches FLargeScale: the 100 steps of
//    the incomplete beta function's fraction left FDistriIntegral(1, 10^6, 10^6) at 0.483 for 1/2. The
//    steps needed grow fastest on the side whose first parameter is the larger half, so the rule
//    weighs the ratio of the halves besides a b / (a + b) (which alone, at 5000, left
//    FDistriIntegral(1.0001996402478337, 10008, 10007998) 5.8e-9 off in the smaller tail).
//  - The t, chi-squared and F searches stop only when x is near the root too (StudentXTolerance,
//    RatioXTolerance): the tail rule alone left x next to the median some 1e-9 off in absolute terms,
//    tDistriQuantile(0.499, 500) 4.9e-7 relative. A result already within the tolerance is kept. For t
//    that is 1e-10 relative down to the median, where the search measures its miss from 1/2 (q - 1/2
//    exact, for q from 1/4 on): an absolute floor of 1e-13 had left tDistriQuantile(0.5 + 1e-15, 1) at
//    2.50e-15 for 3.14e-15.
//  - The t tail takes z = df / (df + t^2) unrounded once it would fall below the normal doubles: with one
//    degree of freedom tDistriIntegral(-1e200, 1) was 0 for 3.18e-201, and tDistriQuantile(1e-300, 1)
//    -6.36e161 for -3.18e299.
//  - nDistriQuantile no longer searches at all (the search took some 30 evaluations of the
//    incomplete gamma function per call): the lower quantile is Wichura's rational approximation
//    (M. J. Wichura, Algorithm AS 241, Appl. Statist. 37 (1988) 477-484; about 1e-16 relative in x),
//    and in the tails (p < 0.075) one Halley step on P(Z <= x) = erfc(-x / sqrt 2) / 2 puts the
//    result within the rounding of erfc. That holds the smaller tail far inside 1e-8; the search
//    stays as num_detail::NormalQuantileBySearch, which the tests hold the formula against.
//  - The t, chi-squared and F quantiles no longer bisect (some 34 values of the integral per call):
//    Halley's method on the logarithm of the smaller tail against ln x, from the start values of Hill
//    (t), Best and Roberts (chi-squared) and Paulson or the beta function's series (F), takes two or
//    three, stopping by the same rules (the tail within QuantileStop, x within its tolerance); t with
//    one and two degrees of freedom is in closed form. The tests hold them to the bisection
//    (num_detail::InvertTails), which stays.
//  - Each family holds the ln gamma values of its incomplete function (TStudent, TChi2, TFisher), so
//    that a search takes them once; the distribution functions take the same objects for one call.

#include <array>
#include <cmath>
#include <limits>

#include "Math.h"
#include "Qelta_math1.h"
#include "Qelta_statis.h"
#include "Qelta_statis_internal.h"
#include "Qelta_univconst.h"

namespace qelta {

namespace {

using E = Extended;

constexpr double kInf = std::numeric_limits<double>::infinity();

/// P(Z <= x) for x <= 0, from the upper incomplete gamma function directly.
E NormalLowerTail(E x) {
  const E h = x * x / 2;
  if (!(h > 0)) return 0.5L;
  if (std::isinf(h)) return 0;
  return num_detail::GammaTails(h, 0.5L).Q / 2;
}

// [SECTION] the families for one set of degrees of freedom
// Each holds what does not depend on x (the ln gamma values of its incomplete function), so that a
// quantile's search pays for it once; the distribution functions take the same objects for one call.

/// (E) of the double nearest v: what the tails took where they went through IncompleteBeta.
E Rounded(E v) { return static_cast<double>(v); }

/// P(T <= -|t|) and P(-|t| < T <= 0) for Student's t, each computed directly where it is the smaller.
struct TStudentParts {
  E Tail, Centre;
};

/// Student's t with df > 0 (finite) degrees of freedom. Below |t| = 1 the centre is I_w(1/2, df/2) / 2
/// with w = t^2 / (df + t^2) (z = 1 - w rounds towards 1 there, and 1 - z would lose the difference);
/// from there on the tail is I_z(df/2, 1/2) / 2 with z = df / (df + t^2), rounded to a double unless it
/// would leave the normal doubles (|t| beyond 6.7e153 sqrt(df); with one degree of freedom the tail
/// is 5e-155 there). Each incomplete beta value is rounded to a double.
class TStudent {
 public:
  explicit TStudent(double df) : V(df), TailBeta(df / 2.0L, 0.5L), CentreBeta(TailBeta.Swapped()) {}
  TStudentParts Parts(double t) const {
    const E v = V, t2 = static_cast<E>(t) * t;
    if (t2 < 1) {
      const E centre = Rounded(CentreBeta(static_cast<double>(t2 / (v + t2)))) / 2.0L;
      return {0.5L - centre, centre};
    }
    const E z = v / (v + t2);
    const E tail = (z < std::numeric_limits<double>::min() ? TailBeta(z) : Rounded(TailBeta(static_cast<double>(z)))) / 2.0L;
    return {tail, 0.5L - tail};
  }
  /// ln f(0) = -ln(sqrt(df) B(df/2, 1/2)).
  double LnDensityAtZero() const { return static_cast<double>(-std::log(static_cast<E>(V)) / 2 - TailBeta.LnB()); }
  /// P(T <= t) - 1/2, its own relative accuracy kept next to the median where P(T <= t) has none left.
  double FromMedian(double t) const {
    const E centre = Parts(t).Centre;
    return static_cast<double>(t < 0 ? -centre : centre);
  }

 private:
  double V;
  num_detail::TIncompleteBeta TailBeta, CentreBeta;
};

/// Chi-squared with df >= 1 degrees of freedom: P(df/2, x/2) and Q(df/2, x/2), from Chi2LargeDf on by
/// num_detail::LargeGammaTails.
class TChi2 {
 public:
  explicit TChi2(int df) : Df(df), Gamma(df / 2.0L) {}
  /// ln gamma(df/2).
  double LnGammaHalfDf() const { return static_cast<double>(Gamma.LnGammaA()); }
  num_detail::TGammaTails Tails(double x) const {
    if (!(x > 0)) return {0, 1};
    if (std::isinf(x)) return {1, 0};
    if (Df >= num_detail::Chi2LargeDf) return num_detail::LargeGammaTails(static_cast<E>(x) / 2, Df / 2.0L);
    return Gamma(x / 2);
  }

 private:
  int Df;
  num_detail::TIncompleteGamma Gamma;
};

/// F with df1, df2 >= 1 degrees of freedom: below FLargeScale (see FScale) the lower tail is
/// I_z(df1/2, df2/2) with z = df1 x / (df1 x + df2) and the upper one I_w(df2/2, df1/2) with
/// w = df2 / (df1 x + df2), each computed directly (1 - z of the lower tail rounds the upper one away)
/// and rounded to a double; from there on num_detail::LargeBetaTails.
class TFisher {
 public:
  TFisher(int df1, int df2)
      : Df1(df1), Df2(df2), Large(num_detail::FScale(df1 / 2.0, df2 / 2.0) >= num_detail::FLargeScale),
        LowerBeta(df1 / 2.0L, df2 / 2.0L), UpperBeta(LowerBeta.Swapped()) {}
  /// ln B(df1/2, df2/2).
  double LnB() const { return static_cast<double>(LowerBeta.LnB()); }
  /// P(F > x) when `upper`, else P(F <= x) (x <= 0 or NaN below the lower tail).
  E Tail(double x, bool upper) const {
    if (!(x > 0)) return upper ? 1 : 0;
    if (std::isinf(x)) return upper ? 0 : 1;
    const E d1x = static_cast<E>(Df1) * x;
    const E z = d1x / (d1x + Df2), w = Df2 / (d1x + Df2);
    if (Large) {
      const num_detail::TGammaTails t = num_detail::LargeBetaTails(z, w, Df1 / 2.0L, Df2 / 2.0L);
      return upper ? t.Q : t.P;
    }
    return upper ? Rounded(UpperBeta(static_cast<double>(w))) : Rounded(LowerBeta(static_cast<double>(z)));
  }

 private:
  int Df1, Df2;
  bool Large;
  num_detail::TIncompleteBeta LowerBeta, UpperBeta;
};

bool IsProbability(double p) { return p > 0 && p < 1; }

// [SECTION] quantiles by Halley's method
// The t, chi-squared and F quantiles solve tail(x) = target, the smaller tail against p or 1 - p, by
// Halley's method on h(u) = ln(tail / target) with u = ln x (ln |t| in t's tails): there the tails are
// nearly straight (powers of x, or e^(-x/2) times one), so from the start values below two or three
// values of the integral put x within 1e-12 of the root. The slope and the bend come from the density
// in closed form: with rho = x f(x) = |d tail / du|, h' = rho / tail and h'' / h' = d ln rho / du -
// s rho / tail, s = +1 for a lower tail, -1 for an upper one (s h is ln tail less ln target). Next to
// t's median the search runs on t itself against P(T <= t) - 1/2 = q - 1/2, exact there.

/// What a search learns at u: the miss g(u) (rising in u, 0 at the root), g'(u), g''(u) / g'(u), and
/// whether the tail rule holds (the miss of the tail below QuantileStop relative).
struct THalleyPoint {
  double Miss = 0, Slope = 1, Bend = 0;
  bool Met = false;
};

/// The root of g from u by Halley's steps (Newton's where the bend would change a step by half or
/// more), each step at most maxStep and inside the bracket that the signs of g so far leave (else
/// halving it). Stops once the tail rule holds and the step is within tol of u, answering u less the
/// step; or when the bracket no longer shrinks.
template <typename At>
double HalleySearch(At&& at, double u, num_detail::TXTolerance tol, double maxStep) {
  double lo = -kInf, hi = kInf;
  for (int i = 0; i < 400; ++i) {
    const THalleyPoint g = at(u);
    if (g.Miss == 0) return u;
    (g.Miss > 0 ? hi : lo) = u;
    double step = g.Miss / g.Slope;
    const double bend = 0.5 * step * g.Bend;
    if (std::fabs(bend) < 0.5) step /= 1 - bend;
    if (g.Met && std::fabs(step) <= tol.At(u)) return u - step;
    if (!(std::fabs(step) <= maxStep)) step = g.Miss > 0 ? maxStep : -maxStep;  // NaN too
    double next = u - step;
    if (!(next > lo && next < hi)) next = 0.5 * lo + 0.5 * hi;  // the far end is finite here
    if (!(next > lo && next < hi)) break;
    u = next;
  }
  return u;
}

/// The search's point from the tail at x = e^u: s = +1 for a lower tail (rising in u), -1 for an upper
/// one; lnRho = ln(x f(x)) and rhoRate = d lnRho / du.
THalleyPoint LogTailPoint(E tail, double lnTarget, double s, double lnRho, double rhoRate) {
  const double lnTail = static_cast<double>(num_detail::LnExtended(tail));  // -Inf for 0
  const double miss = s * (lnTail - lnTarget), slope = std::exp(lnRho - lnTail);
  return {miss, slope, rhoRate - s * slope, std::fabs(miss) < num_detail::QuantileStop};
}

/// x with the lower tail at x equal to p up to 1/2, the upper one to 1 - p above, searched on u = ln x
/// from x0 > 0. tail(x, lower) answers either tail; point(x, tail, lnTarget, s) the search's point
/// (LogTailPoint with the family's density).
template <typename Tail, typename Point>
double LogTailQuantile(Tail&& tail, Point&& point, double p, double x0) {
  const bool lower = p <= 0.5;
  const double lnTarget = std::log(lower ? p : 1 - p), s = lower ? 1 : -1;
  const auto at = [&](double u) {
    const double x = std::exp(u);
    return point(x, tail(x, lower), lnTarget, s);
  };
  return std::exp(HalleySearch(at, std::log(x0), {0, num_detail::RatioXTolerance.Rel}, 8));
}

// [SECTION] start values of the searched quantiles

/// Chi-squared's quantile, roughly (D. J. Best and D. E. Roberts, Algorithm AS 91, Appl. Statist. 24
/// (1975) 385-388): far in the lower tail from P(X <= x) ~ (x/2)^k / gamma(k + 1), k = df/2; else
/// Wilson and Hilferty's cube root of a normal variable, far in the upper tail corrected once by
/// Q(X > x) ~ (x/2)^(k-1) e^(-x/2) / gamma(k).
double Chi2Start(double p, int df, double lnGammaK) {
  const double k = df / 2.0;
  const double lowerTail = 2 * std::exp((std::log(p) + std::log(k) + lnGammaK) / k);
  if (p < 0.5 && df < -1.24 * std::log(p)) return lowerTail;
  const double c = 2.0 / (9 * df), w = 1 - c + nDistriQuantile(p) * std::sqrt(c), x = df * w * w * w;
  if (!(x > 0)) return lowerTail;
  if (x <= 2.2 * df + 6) return x;
  const double upper = -2 * (std::log(1 - p) - (k - 1) * std::log(x / 2) + lnGammaK);
  return upper > 0 ? upper : x;
}

/// F's quantile, roughly: in the tails from the first two terms of the series of the incomplete beta
/// function (I_z(a, b) ~ z^a (1 + a (1 - b) z / (a + 1)) / (a B(a, b)), the same for 1 - z with a and b
/// swapped), where the second term is small; else Paulson's normal approximation of the cube root of
/// F (E. Paulson, Ann. Math. Statist. 13 (1942) 233-235).
double FStart(double p, int df1, int df2, double lnB) {
  const double a = df1 / 2.0, b = df2 / 2.0, ratio = static_cast<double>(df2) / df1;
  const bool lower = p <= 0.5;
  const double first = lower ? a : b, second = lower ? b : a;  // the parameters of the tail's series
  const double zt = std::exp((std::log(lower ? p : 1 - p) + std::log(first) + lnB) / first);
  const double c = first * (1 - second) / (first + 1);
  const double z = zt * std::pow(1 + c * zt, -1 / first);  // one step of z^a (1 + c z) = p a B
  const double fromZ = lower ? ratio * z / (1 - z) : ratio * (1 - z) / z;
  if (std::fabs(c * zt) < 0.05 && z < 1) return fromZ;
  const double n = nDistriQuantile(p), A = 2.0 / (9 * df1), B = 2.0 / (9 * df2);
  const double den = (1 - B) * (1 - B) - n * n * B, disc = A * (1 - B) * (1 - B) + B * (1 - A) * (1 - A) - n * n * A * B;
  const double y = ((1 - A) * (1 - B) + n * std::sqrt(disc)) / den;
  if (den > 0 && disc >= 0 && y > 0) return y * y * y;
  return z < 1 ? fromZ : 1.0;
}

/// Hill's approximation of the t quantile's |t| for the two-sided tail P = 2 q, n > 2 degrees of
/// freedom (G. W. Hill, Algorithm 396: Student's t-quantiles, Comm. ACM 13 (1970) 617-619): a series in
/// the normal quantile, in the far tails one in P^(2/n).
double HillStart(double P, double n) {
  const double a = 1 / (n - 0.5), b = 48 / (a * a), d0 = std::sqrt(a * static_cast<double>(uc_PiH)) * n;
  double c = ((20700 * a / b - 98) * a - 16) * a + 96.36;
  const double d = ((94.5 / (b + c) - 3) / b + 1) * d0;
  double y = std::pow(d * P, 2 / n);
  if (y > 0.05 + a) {
    const double x = nDistriQuantile(0.5 * P);
    y = x * x;
    if (n < 5) c += 0.3 * (n - 4.5) * (x + 0.6);
    c = (((0.05 * d * x - 5) * x - 7) * x - 2) * x + b + c;
    y = (((((0.4 * y + 6.3) * y + 36) * y + 94.5) / c - y - 3) / b + 1) * x;
    y = std::expm1(a * y * y);
  } else {
    y = ((1 / (((n + 6) / (n * y) - 0.089 * d - 0.822) * (n + 2) * 3) + 0.5 / (n + 4)) * y - 1) * (n + 1) / (n + 2) + 1 / y;
  }
  return std::sqrt(n * y);
}

// [SECTION] the t quantile below the median

/// With one and two degrees of freedom in closed form, 0 < q < 1/2: the Cauchy quantile -cot(pi q)
/// (-1 / (pi q) below 1e-8, where pi q could leave the normal doubles; within 4e-16), and
/// -(1 - 2q) / sqrt(2 q (1 - q)).
double StudentClosedForm(double q, int df) {
  const double pi = static_cast<double>(2 * uc_PiH);
  if (df == 2) return -(1 - 2 * q) / (std::sqrt(2 * q) * std::sqrt(1 - q));
  if (q < 1e-8) return -static_cast<double>(uc_Pitom1) / q;
  return q < 0.25 ? -1 / std::tan(pi * q) : std::tan(pi * (q - 0.5));
}

/// The t quantile for 0 < q < 1/2 (see the quantiles' section): below q = 1/4 on u = ln |t| against
/// the tail P(T <= t), which falls as u grows; from there on t itself against P(T <= t) - 1/2 = q - 1/2.
double StudentLowerQuantile(double q, int df) {
  if (df <= 2) return StudentClosedForm(q, df);
  const TStudent student(df);
  const double v = df, lnDensity0 = student.LnDensityAtZero();
  const double start = HillStart(2 * q, v);
  if (q < 0.25) {
    const double lnTarget = std::log(q);
    const auto at = [&](double u) {
      const double t = -std::exp(u), w = t * t / v;
      const double lnRho = u + lnDensity0 - (v + 1) / 2 * std::log1p(w);  // ln(|t| f(t))
      return LogTailPoint(student.Parts(t).Tail, lnTarget, -1, lnRho, 1 - (v + 1) * w / (1 + w));
    };
    return -std::exp(HalleySearch(at, std::log(start), {0, num_detail::StudentXTolerance.Rel}, 8));
  }
  const double c = q - 0.5;  // exact from q = 1/4 on
  const auto at = [&](double t) {
    const double miss = student.FromMedian(t) - c;
    const double density = std::exp(lnDensity0 - (v + 1) / 2 * std::log1p(t * t / v));
    return THalleyPoint{miss, density, -(v + 1) * t / (v + t * t), std::fabs(miss) < num_detail::QuantileStop * std::fabs(c)};
  };
  return HalleySearch(at, -start, num_detail::StudentXTolerance, 1);
}

// [SECTION] the normal quantile by Wichura's AS 241 (PPND16)
// Three rational functions of degree 7 / 7: in the middle |p - 1/2| <= 0.425 of r = 0.180625 -
// (p - 1/2)^2, times p - 1/2; in the tails of r = sqrt(-ln p) - 1.6 up to r = 5, and of
// sqrt(-ln p) - 5 beyond. Coefficients from the paper, numerator first, lowest power first.

using TPoly8 = std::array<double, 8>;

constexpr TPoly8 kCentralNum = {3.3871328727963666080e0, 1.3314166789178437745e+2, 1.9715909503065514427e+3,
                                1.3731693765509461125e+4, 4.5921953931549871457e+4, 6.7265770927008700853e+4,
                                3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr TPoly8 kCentralDen = {1.0, 4.2313330701600911252e+1, 6.8718700749205790830e+2, 5.3941960214247511077e+3,
                                2.1213794301586595867e+4, 3.9307895800092710610e+4, 2.8729085735721942674e+4,
                                5.2264952788528545610e+3};
constexpr TPoly8 kNearNum = {1.42343711074968357734e0, 4.63033784615654529590e0, 5.76949722146069140550e0,
                             3.64784832476320460504e0, 1.27045825245236838258e0, 2.41780725177450611770e-1,
                             2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr TPoly8 kNearDen = {1.0, 2.05319162663775882187e0, 1.67638483018380384940e0, 6.89767334985100004550e-1,
                             1.48103976427480074590e-1, 1.51986665636164571966e-2, 5.47593808499534494600e-4,
                             1.05075007164441684324e-9};
constexpr TPoly8 kFarNum = {6.65790464350110377720e0, 5.46378491116411436990e0, 1.78482653991729133580e0,
                            2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
                            2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr TPoly8 kFarDen = {1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1, 1.48753612908506148525e-2,
                            7.86869131145613259100e-4, 1.84631831751005468180e-5, 1.42151175831644588870e-7,
                            2.04426310338993978564e-15};

double Rational(const TPoly8& num, const TPoly8& den, double r) { return Polynomial(num, 7, r) / Polynomial(den, 7, r); }

/// One Halley step towards P(Z <= x) = p, x < 0: the residual over the density, with the curvature
/// of ln P. Only where the density exp(-x^2 / 2) stays a normal number.
double HalleyStep(double x, double p) {
  if (!(x > -37.5)) return x;
  const double u = (0.5 * std::erfc(-x / static_cast<double>(uc_sqrt2)) - p) * static_cast<double>(uc_sqrt2pi) *
                   std::exp(0.5 * x * x);
  return x - u / (1 + 0.5 * x * u);
}

/// The normal quantile for 0 < p < 1/2 (AS 241, then one Halley step in the tails).
double NormalLowerQuantile(double p) {
  const double q = p - 0.5;
  if (q >= -0.425) {
    const double r = 0.180625 - q * q;
    return q * Rational(kCentralNum, kCentralDen, r);
  }
  const double r = std::sqrt(-std::log(p));
  const double x = r <= 5 ? -Rational(kNearNum, kNearDen, r - 1.6) : -Rational(kFarNum, kFarDen, r - 5);
  return HalleyStep(x, p);
}

}  // namespace

// [SECTION] normal distribution

double nDistriDensity(double x) { return static_cast<double>(std::exp(-static_cast<E>(x) * x / 2) * uc_sqrt2pitom1); }

double nDistriIntegral(double x) {
  if (std::isnan(x)) return 0.0;
  if (x <= 0) return static_cast<double>(NormalLowerTail(x));
  return static_cast<double>(1 - NormalLowerTail(-static_cast<E>(x)));
}

double nDistriQuantile(double p) {
  if (!IsProbability(p)) return 0.0;
  return num_detail::SymmetricQuantile(NormalLowerQuantile, p);
}

double num_detail::NormalQuantileBySearch(double p) {
  if (!IsProbability(p)) return 0.0;
  const auto lowerQuantile = [](double q) {  // bisection around the start value of A&S 26.2.23
    const double t = std::sqrt(-2 * std::log(q));
    const double b = -(t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                               (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t));
    const double e = 0.1 * std::max(std::fabs(b), 0.1);
    return InvertDistribution([](double x) { return nDistriIntegral(x); }, q, b - e, b + e, false);
  };
  return SymmetricQuantile(lowerQuantile, p);
}

// [SECTION] t distribution

double tDistriDensity(double t, int df) {
  if (df < 1 || std::isnan(t)) return 0.0;
  const E v = df;
  return static_cast<double>(std::exp(static_cast<E>(LnGamma((df + 1) / 2.0)) - LnGamma(df / 2.0) -
                                      (std::log(v) + uc_lnPi) / 2 - (v + 1) / 2 * std::log1p(static_cast<E>(t) * t / v)));
}

double tDistriIntegral(double t, int df) { return df < 1 ? 0.0 : num_detail::StudentIntegral(t, df); }

double num_detail::StudentIntegral(double t, double df) {
  if (!(df > 0) || std::isnan(t)) return 0.0;
  if (std::isinf(df)) return nDistriIntegral(t);
  const E tail = TStudent(df).Parts(t).Tail;
  return static_cast<double>(t > 0 ? 1 - tail : tail);
}

double tDistriQuantile(double p, int df) {
  if (!IsProbability(p) || df < 1) return 0.0;
  return num_detail::SymmetricQuantile([df](double q) { return StudentLowerQuantile(q, df); }, p);
}

// [SECTION] chi-squared distribution

double Chi2DistriDensity(double x, int df) {
  if (df < 1 || !(x >= 0)) return 0.0;
  if (x == 0) return df == 1 ? kInf : df == 2 ? 0.5 : 0.0;
  const E k = df / 2.0L, ex = x;
  return static_cast<double>(std::exp((k - 1) * std::log(ex) - ex / 2 - k * std::log(2.0L) - LnGamma(df / 2.0)));
}

num_detail::TGammaTails num_detail::Chi2Tails(double x, int df) { return TChi2(df).Tails(x); }

double chi2DistriIntegral(double x, int df) { return df < 1 ? 0.0 : static_cast<double>(num_detail::Chi2Tails(x, df).P); }

double chi2DistriQuantile(double p, int df) {
  if (!IsProbability(p) || df < 1) return 0.0;
  const TChi2 chi2(df);
  const double k = df / 2.0, lnGammaK = chi2.LnGammaHalfDf(), lnNorm = -k * static_cast<double>(uc_ln2) - lnGammaK;
  const auto point = [&](double x, E tail, double lnTarget, double s) {  // x f(x) = x^k e^(-x/2) / (2^k gamma(k))
    return LogTailPoint(tail, lnTarget, s, k * std::log(x) - x / 2 + lnNorm, k - x / 2);
  };
  const auto tail = [&chi2](double x, bool lower) {
    const num_detail::TGammaTails t = chi2.Tails(x);
    return lower ? t.P : t.Q;
  };
  return LogTailQuantile(tail, point, p, Chi2Start(p, df, lnGammaK));
}

// [SECTION] F distribution

double FDistriDensity(double x, int df1, int df2) {
  if (df1 < 1 || df2 < 1 || !(x >= 0)) return 0.0;
  if (x == 0) return df1 == 1 ? kInf : df1 == 2 ? 1.0 : 0.0;
  const E d1 = df1, d2 = df2, ex = x;
  return static_cast<double>(std::exp(d1 / 2 * std::log(d1) + d2 / 2 * std::log(d2) + (d1 / 2 - 1) * std::log(ex) -
                                      (d1 + d2) / 2 * std::log(d2 + d1 * ex) - LnBeta(df1 / 2.0, df2 / 2.0)));
}

num_detail::TGammaTails num_detail::FTails(double x, int df1, int df2) {
  const TFisher f(df1, df2);
  return {f.Tail(x, false), f.Tail(x, true)};
}

double FDistriIntegral(double x, int df1, int df2) {
  return df1 < 1 || df2 < 1 ? 0.0 : static_cast<double>(TFisher(df1, df2).Tail(x, false));
}

double FDistriQuantile(double p, int df1, int df2) {
  if (!IsProbability(p) || df1 < 1 || df2 < 1) return 0.0;
  const TFisher f(df1, df2);
  const double a = df1 / 2.0, b = df2 / 2.0, lnB = f.LnB(), lnD1 = std::log(df1), lnD2 = std::log(df2);
  const auto point = [&](double x, E tail, double lnTarget, double s) {  // x f(x) = z^a w^b / B(a, b)
    const double lnSum = std::log(df1 * x + df2), z = df1 * x / (df1 * x + df2), w = df2 / (df1 * x + df2);
    const double lnRho = a * (lnD1 + std::log(x) - lnSum) + b * (lnD2 - lnSum) - lnB;
    return LogTailPoint(tail, lnTarget, s, lnRho, a * w - b * z);
  };
  return LogTailQuantile([&f](double x, bool lower) { return f.Tail(x, !lower); }, point, p, FStart(p, df1, df2, lnB));
}

// [SECTION] further densities, transforms and intervals

double WeibullDensity(double x, double shape, double scale) {
  if (!(x > 0) || !(scale > 0) || !(shape > 0)) return 0.0;
  const E ex = x, k = shape, l = scale;
  return static_cast<double>(k * std::pow(ex, k - 1) / std::pow(l, k) * std::exp(-std::pow(ex / l, k)));
}

double HyperGeoDistriDensity(double p, int npop, int nsample, int k) {
  if (!(p >= 0 && p <= 1)) throw EQeltaStatisError(u"HyperGeoDistriDensity: probability p must be between 0.0 and 1.0");
  if (npop <= 0) throw EQeltaStatisError(u"HyperGeoDistriDensity: npop must be greater than 0");
  if (nsample > npop) throw EQeltaStatisError(u"HyperGeoDistriDensity: nsample must not be greater than npop");
  if (nsample < 1) throw EQeltaStatisError(u"HyperGeoDistriDensity: nsample must not be less than 1");
  const int64_t successes = Round(static_cast<E>(p) * npop);
  if (k < 0 || k > successes || k > nsample || k < nsample + successes - npop) return 0.0;
  const double K = static_cast<double>(successes);
  return std::exp(LnBinomCoeff(K, k) + LnBinomCoeff(npop - K, nsample - k) - LnBinomCoeff(npop, nsample));
}

double FisherTransform(double r) {
  if (!(r > -1 && r < 1)) throw EQeltaStatisError(u"FisherTransform: argument out of range");
  return std::atanh(r);
}

double FisherTransformInv(double z) { return std::tanh(z); }

double ConfidenceInterval(double alpha, double StdDev, int n) {
  if (n < 1) return 0.0;
  return nDistriQuantile(1 - alpha / 2) * StdDev / std::sqrt(static_cast<double>(n));
}

double CalcFishQ(double mean1, double mean2, double stddev1, double stddev2) {
  double divisor = stddev1 * stddev1 + stddev2 * stddev2;
  if (divisor < 1e-6) divisor = 1e-6;
  return (mean2 - mean1) * (mean2 - mean1) / divisor;
}

}  // namespace qelta
