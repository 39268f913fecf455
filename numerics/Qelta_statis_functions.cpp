// Qelta_statis: the special functions (ln gamma, incomplete gamma and beta, error function, binomial
// coefficients).
//
// Sources: ln gamma is Lanczos' approximation with six terms (gamma = 5), C. Lanczos, SIAM J. Numer.
// Anal. B 1 (1964) 86-96, in the coefficients given by Press et al., Numerical Recipes (1988) 6.1.
// The incomplete gamma function is the power series of gamma*(a, x) below x = a + 1 and Legendre's
// continued fraction of Gamma(a, x) by its forward recurrence above (Numerical Recipes 6.2). The
// incomplete beta function is the continued fraction of Abramowitz and Stegun 26.5.8, evaluated by
// the modified Lentz method on the side of the mean (a + 1) / (a + b + 2) where it converges. ErfApprox
// is the Chebyshev fit of erfc of Numerical Recipes 6.2 (absolute error below 1.2e-7).
// Every recurrence and sum runs in extended precision, and so do the logarithms of ln gamma and of the
// factors in front of the incomplete functions, by a table and a short series of our own in place of
// logl (num_detail::LnExtended, within 2 units in the last place; see its section): LnGamma keeps
// logl's doubles bit for bit (it takes logl again where the rounding to double is in doubt), the
// incomplete functions move within their last bits (1.5e-14 relative at most with a and b up to 10^4).
// Deliberate deviations, each a mended fault:
//  - BinomCoeff counts exactly in 64-bit integers (through ln gamma it wrapped above 2^31 - 1, e.g.
//    C(34, 17)) and refuses results beyond the Integer range.
//  - The power series stops after 10^7 terms at most, so arguments such as a = x = +Inf cannot keep
//    it going; infinite arguments answer their limits.
//  - The series and both continued fractions stop at a relative change of 1e-12, not 1e-8: where the
//    terms shrink slowly the part left out is several times the last change, and P(500, x) near
//    x = 500 came out 4e-8 too small, more than the quantiles above it may miss by. At 1e-12 the error of ln gamma
//    (about 2e-10) is what remains. The gamma fraction's 99 steps stay (1e-9 for a up to about 4000).
//  - Where the beta fraction's 100 steps end before it converges (a and b from about 10^4 on, next to
//    the mean), it runs on to a change of 1e-18: I_0.5(a, a) came out 0.499888465 for 1/2 at a = 10^5.
//    Wherever the 100 steps converge, the results are those of before.
// Beside them, for chi-squared with many degrees of freedom (num_detail::LargeGammaTails), both tails
// by continued fractions run to convergence with the factor in front from Stirling's series, and the
// same for F with both degrees of freedom large (num_detail::LargeBetaTails); the incomplete gamma and
// beta functions themselves keep their methods.

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Qelta_statis.h"
#include "Qelta_statis_internal.h"
#include "Qelta_univconst.h"

namespace qelta {

namespace {

using E = Extended;

constexpr E kRelStop = 1e-12L;  // relative change at which series and fractions stop, far below ln gamma's error

// [SECTION] the logarithm in extended precision
// logl takes some 30 ns, most of ln gamma and of the incomplete functions' factors. y = 2^e m with
// 1 <= m < 2; a table of 256 buckets of m holds for each an Inv of 11 significant bits near 1 / m and
// -ln(2^K Inv), K = 1 from m = sqrt 2 on (else 0), so that m Inv = 1 + r, |r| < 2^-8.6, and
// ln y = (e + K) ln 2 - ln(2^K Inv) + ln(1 + r). r is exact but for one rounding (m splits into 53
// and 11 bits, each product with Inv exact); ln(1 + r) is its series to r^8, from r^3 on in double
// (2^-25 of it at most). ln 2 and the table's logarithms come in two doubles each, the first part of
// ln 2 exact times e; the small parts add up in double with the series. y rounded to a double only
// picks the bucket. The buckets next to 1 take Inv = 1 (or 1/2), so that ln y keeps its relative
// accuracy around y = 1. Extended values stay out of memory: an 80-bit load or store costs several
// of the other steps.

struct TLnBucket {
  double LnCHi, LnCLo;  // -ln(2^K Inv) from logl, in two parts
  double Inv;           // 11 significant bits: m Inv is exact for m of 53 bits
  int K;                // 1 from m = sqrt 2 on, where -ln(2 Inv) is below 0
};

constexpr int kLnBuckets = 256;
constexpr double kLn2Hi = 0xb17217f7d1cfp-48;                 // ln 2 to 48 bits: e kLn2Hi is exact in extended
constexpr double kLn2Lo = 0x0.79abc9e3b39803f2f6af40f3p-48;  // the rest of ln 2 to 53 bits

std::array<TLnBucket, kLnBuckets> LnBuckets() {
  std::array<TLnBucket, kLnBuckets> t{};
  for (int j = 0; j < kLnBuckets; ++j) {
    const double c = 1 + (j + 0.5) / kLnBuckets;  // the bucket's middle
    TLnBucket& b = t[static_cast<std::size_t>(j)];
    b.K = c > std::sqrt(2.0) ? 1 : 0;
    const double inv = j == 0 ? 1.0 : j == kLnBuckets - 1 ? 0.5 : std::round(2048 / c) / 2048;
    b.Inv = inv;
    const E lnC = -std::log(static_cast<E>(inv) * (1 + b.K));  // exact argument: 2 inv has 11 bits too
    b.LnCHi = static_cast<double>(lnC);
    b.LnCLo = static_cast<double>(lnC - b.LnCHi);
  }
  return t;
}

/// ln(1 + r) - r + r^2 / 2 for |r| < 2^-8.6: the terms r^3 / 3 .. -r^8 / 8 (the next is below 2^-77),
/// 2^-25 of the value at most, so that double precision leaves 2^-77 absolute; in pairs, so that the
/// steps do not wait on each other.
double LnSeriesTail(double r) {
  const double r2 = r * r, low = 1.0 / 3 - r * 0.25, mid = 0.2 - r * (1.0 / 6), high = 1.0 / 7 - r * 0.125;
  return r * r2 * (low + r2 * mid + (r2 * r2) * high);
}

/// The table, made on first use.
[[gnu::noinline]] const TLnBucket* LnTable() {
  static const std::array<TLnBucket, kLnBuckets> buckets = LnBuckets();
  return buckets.data();
}

/// num_detail::LnExtended, inline for the callers here (an extended argument passes through memory).
[[gnu::always_inline]] inline E LnExt(E y) {
  if (!(y >= 0x1p-1022L && y < 0x1p1022L)) return std::log(y);
  static const TLnBucket* const buckets = LnTable();
  const uint64_t bits = std::bit_cast<uint64_t>(static_cast<double>(y));  // its bucket and exponent
  const int e = static_cast<int>(bits >> 52) - 1023;
  const TLnBucket& b = buckets[(bits >> 44) & (kLnBuckets - 1)];
  const E m = y * std::bit_cast<double>(static_cast<uint64_t>(1023 - e) << 52);  // y 2^-e, exact
  const E hi = static_cast<double>(m), inv = b.Inv;
  const E r = (hi * inv - 1) + (m - hi) * inv;
  const int k = e + b.K;
  const double small = LnSeriesTail(static_cast<double>(r)) + (k * kLn2Lo + b.LnCLo);  // within 2^-77
  return (k * static_cast<E>(kLn2Hi) + b.LnCHi) + ((r - r * r / 2) + small);
}

/// ln(1 - x) for 0 < x < 1: 1 - x is exact from 2^-11 on (for x of 53 bits; within 2^-65 for more).
E LnOneMinus(E x) { return x < 0x1p-11L ? std::log1p(-x) : LnExt(1 - x); }

// [SECTION] ln gamma and the incomplete gamma function

/// Lanczos' series (x > 0) with the logarithm given, (x - 1/2) ln(x + 9/2) - (x + 9/2) + ln(sqrt(2 pi) s),
/// and the sum of the magnitudes of its three terms.
struct TLanczos {
  E Value, Size;
};

template <typename Ln>
[[gnu::always_inline]] inline TLanczos Lanczos(E x, Ln&& ln) {
  static constexpr E c[6] = {76.18009173L, -86.50532033L, 24.01409822L, -1.231739516L, 0.00120858003L, -0.00000536382L};
  E s = 1;
  for (int j = 0; j < 6; ++j) s += c[j] / (x + j);
  const E head = (x - 0.5L) * ln(x + 4.5L), tail = ln(2.5066282746310007L * s);
  return {head - (x + 4.5L) + tail, std::fabs(head) + (x + 4.5L) + std::fabs(tail)};
}

/// Lanczos' series by LnExt, for the sums that go on in extended precision.
E LnGammaOf(E x) { return Lanczos(x, LnExt).Value; }

/// exp(a ln x - x - ln gamma(a)), the factor in front of both tails, lnGammaA = ln gamma(a).
E GammaPrefactor(E x, E a, E lnGammaA) { return std::exp(a * LnExt(x) - x - lnGammaA); }

/// P(a, x) by the power series (x < a + 1).
E GammaSeries(E x, E a, E lnGammaA) {
  E ap = a, term = 1 / a, sum = term;
  for (int n = 0; n < 10000000; ++n) {
    ap += 1;
    term *= x / ap;
    sum += term;
    if (!(std::fabs(term) >= std::fabs(sum) * kRelStop)) break;
  }
  return sum * GammaPrefactor(x, a, lnGammaA);
}

/// Q(a, x) by the continued fraction (x >= a + 1), at most 99 steps.
E GammaFraction(E x, E a, E lnGammaA) {
  E a0 = 1, a1 = x, b0 = 0, b1 = 1, f = 1, g = 0;
  for (int n = 1; n <= 99; ++n) {
    const E na = n - a;
    a0 = (a1 + a0 * na) * f;
    b0 = (b1 + b0 * na) * f;
    const E nf = n * f;
    a1 = x * a0 + nf * a1;
    b1 = x * b0 + nf * b1;
    if (a1 == 0) continue;
    f = 1 / a1;
    const E gNew = b1 * f;
    const bool done = std::fabs(gNew - g) < kRelStop * std::fabs(gNew);  // |(G' - G) / G'| < kRelStop
    g = gNew;
    if (done) break;
  }
  return g * GammaPrefactor(x, a, lnGammaA);
}

constexpr E kTiny = 1e-4000L;

/// v, or kTiny in its place when |v| is below kTiny (the Lentz method divides by it).
E AwayFromZero(E v) { return std::fabs(v) < kTiny ? kTiny : v; }

/// The modified Lentz method (Numerical Recipes 5.2) for a continued fraction: Step(a_n, b_n) takes
/// the next partial numerator and denominator and answers the factor f_n / f_(n-1) between the
/// convergents.
class TLentz {
 public:
  /// c and d of the convergent reached: for b0 + a1 / (b1 + ...) before step 1, c = b0 and d = 0.
  TLentz(E c, E d) : FC(AwayFromZero(c)), FD(d) {}
  E Step(E a, E b) {
    FD = AwayFromZero(b + a * FD);
    FC = AwayFromZero(b + a / FC);
    FD = 1 / FD;
    return FD * FC;
  }

 private:
  E FC, FD;
};

constexpr E kConverged = 1e-18L;    // change of a convergent at which the fractions stop
constexpr int kMaxSteps = 1000000;  // far beyond the 2 sqrt(a) steps a = 10^9 needs; NaN stops here
constexpr int kPartSteps = 100;     // the beta fraction's steps that stop at kRelStop

/// The continued fraction of the incomplete beta function (modified Lentz): its first kPartSteps
/// steps stop at a change of `stop`; where those fall short it runs on to a change of kConverged (at
/// most kMaxSteps), and a step that is not finite ends it.
E BetaFraction(E a, E b, E x, E stop = kRelStop) {
  const E qab = a + b, qap = a + 1, qam = a - 1;
  const E d = 1 / AwayFromZero(1 - qab * x / qap);
  TLentz lentz(1, d);
  E h = d;
  for (int m = 1; m <= kMaxSteps; ++m) {
    const E m2 = 2 * m;
    h *= lentz.Step(m * (b - m) * x / ((qam + m2) * (a + m2)), 1);  // even step
    const E del = lentz.Step(-(a + m) * (qab + m) * x / ((a + m2) * (qap + m2)), 1);  // odd step
    h *= del;
    if (std::fabs(del - 1) < (m <= kPartSteps ? stop : std::min(stop, kConverged)) || !std::isfinite(del)) break;
  }
  return h;
}

// [SECTION] the incomplete gamma function for large a
// Both fractions are run to convergence: below x = a the fraction of gamma(a, x) from the series of
// 1F1(1; a + 1; x), above it Legendre's of Gamma(a, x) (DLMF 8.9, Numerical Recipes 6.2); next to
// x = a each needs some 2 sqrt(a) steps, fewer away from it. Their factor x^a e^-x / Gamma(a) is
// sqrt(a / 2 pi) exp(a ln(x / a) - (x - a) - S(a)), S the remainder of Stirling's series: no ln
// gamma of about a ln a to cancel, so it holds its relative accuracy for a up to 10^9.

/// ln gamma(a) - ((a - 1/2) ln a - a + ln(2 pi) / 2) by Stirling's series, B_2k / (2k (2k - 1) a^(2k - 1))
/// for k = 1..6: within 1e-20 for a >= 10.
E StirlingRemainder(E a) {
  static constexpr E c[6] = {1.0L / 12, -1.0L / 360, 1.0L / 1260, -1.0L / 1680, 1.0L / 1188, -691.0L / 360360};
  const E r = 1 / (a * a);
  E s = 0;
  for (int k = 5; k >= 0; --k) s = s * r + c[k];
  return s / a;
}

/// x^a e^-x / Gamma(a) for a >= 10 (see the section's head); ln(x / a) by log1p near 1.
E LargeGammaPrefactor(E x, E a) {
  const E d = x - a, eta = d / a;
  const E lnRatio = std::fabs(eta) < 0.5L ? std::log1p(eta) : std::log(x / a);
  return std::sqrt(a) * uc_sqrt2pitom1 * std::exp(a * lnRatio - d - StirlingRemainder(a));
}

/// gamma(a, x) e^x x^-a = 1 / (a - a x / (a + 1 + x / (a + 2 - (a + 1) x / (a + 3 + 2 x / (a + 4 - ...))))).
E LowerGammaFraction(E x, E a) {
  TLentz lentz(a, 0);
  E f = a;
  for (int n = 1; n <= kMaxSteps; ++n) {
    const E k = n / 2;
    const E step = lentz.Step(n % 2 ? -(a + k) * x : k * x, a + n);
    f *= step;
    if (std::fabs(step - 1) < kConverged) break;
  }
  return 1 / f;
}

/// Gamma(a, x) e^x x^-a = 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a - 2 (2 - a) / (x + 5 - a - ...))).
E UpperGammaFraction(E x, E a) {
  const E b1 = x + 1 - a;
  TLentz lentz(b1, 0);
  E f = b1;  // the denominator x + 1 - a - ... itself
  for (int n = 1; n <= kMaxSteps; ++n) {
    const E step = lentz.Step(-n * (n - a), b1 + 2 * n);
    f *= step;
    if (std::fabs(step - 1) < kConverged) break;
  }
  return 1 / f;
}

// [SECTION] the incomplete beta function for large a and b
// The same fraction as BetaFraction, run to convergence (some sqrt(a b / (a + b)) steps next to the
// mean). Its factor z^a w^b / B(a, b), w = 1 - z: with t = z b - w a, z = a (1 + t / a) / (a + b)
// and w = b (1 - t / b) / (a + b), so a ln z + b ln w - ln B(a, b) is
// a (ln(1 + u) - u) + b (ln(1 + v) - v) + ln(a b / (a + b)) / 2 - ln(2 pi) / 2 - S(a) - S(b) + S(a + b)
// with u = t / a, v = -t / b: the parts of size a and b cancel before they are formed.

/// z^a w^b / B(a, b) for a, b >= 10, z and w = 1 - z each given as computed directly.
E LargeBetaPrefactor(E z, E w, E a, E b) {
  const E t = z * b - w * a, u = t / a, v = -t / b;
  const E body = a * (std::log1p(u) - u) + b * (std::log1p(v) - v);
  const E stirling = StirlingRemainder(a) + StirlingRemainder(b) - StirlingRemainder(a + b);
  return std::sqrt(a * b / (a + b)) * uc_sqrt2pitom1 * std::exp(body - stirling);
}

}  // namespace

namespace num_detail {

Extended LnExtended(Extended y) { return LnExt(y); }

TGammaTails GammaTails(Extended x, Extended a) { return TIncompleteGamma(a)(x); }

TIncompleteGamma::TIncompleteGamma(Extended a) : A(a), LnGammaOfA(LnGammaOf(a)) {}

TGammaTails TIncompleteGamma::operator()(Extended x) const {
  if (x < A + 1) {
    const E p = GammaSeries(x, A, LnGammaOfA);
    return {p, 1 - p};
  }
  const E q = GammaFraction(x, A, LnGammaOfA);
  return {1 - q, q};
}

TGammaTails LargeBetaTails(Extended z, Extended w, Extended a, Extended b) {
  if (!(z > 0)) return {0, 1};
  if (!(w > 0)) return {1, 0};
  const E g = LargeBetaPrefactor(z, w, a, b);
  if (z < (a + 1) / (a + b + 2)) {
    const E p = g * BetaFraction(a, b, z, kConverged) / a;
    return {p, 1 - p};
  }
  const E q = g * BetaFraction(b, a, w, kConverged) / b;
  return {1 - q, q};
}

TGammaTails LargeGammaTails(Extended x, Extended a) {
  if (!(x > 0)) return {0, 1};
  if (std::isinf(x)) return {1, 0};
  const E g = LargeGammaPrefactor(x, a);
  if (x < a) {
    const E p = g * LowerGammaFraction(x, a);
    return {p, 1 - p};
  }
  const E q = g * UpperGammaFraction(x, a);
  return {1 - q, q};
}

}  // namespace num_detail

// [SECTION] ln gamma and ln beta

// LnGamma answers Lanczos' series with logl's logarithms rounded to a double. With LnExtended in their
// place (within 2 units in the last place of logl's, 1 measured) the value moves by less than 7 units
// of 2^-63 of the terms' magnitudes: where 2^-60 of them leaves the rounding to double in doubt (next
// to x = 1 and 2, where the terms cancel, and for some 1 in 40 arguments elsewhere) the series is
// taken again with logl.
double LnGamma(double x) {
  if (!(x > 0)) return 0.0;
  if (std::isinf(x)) return x;
  const TLanczos fast = Lanczos(x, LnExt);
  const E err = 0x1p-60L * fast.Size;
  const double lo = static_cast<double>(fast.Value - err), hi = static_cast<double>(fast.Value + err);
  if (lo == hi) return lo;
  return static_cast<double>(Lanczos(x, [](E y) { return std::log(y); }).Value);
}

double LnBeta(double a, double b) {
  if (a < 0 || b < 0) return 0.0;
  return static_cast<double>(static_cast<E>(LnGamma(a)) + LnGamma(b) - LnGamma(a + b));
}

// [SECTION] incomplete gamma and beta

double IncompleteGamma(double x, double a) {
  if (!(x > 0) || !(a > 0) || std::isinf(a)) return 0.0;
  if (std::isinf(x)) return 1.0;
  return static_cast<double>(num_detail::GammaTails(x, a).P);
}

double IncompleteBeta(double x, double a, double b) {
  if (x < 0) return 0.0;
  if (x > 1) return 1.0;
  if (!(a > 0) || !(b > 0) || std::isnan(x) || std::isinf(a) || std::isinf(b)) return 0.0;
  return static_cast<double>(num_detail::IncompleteBetaOf(x, a, b));
}

Extended num_detail::IncompleteBetaOf(Extended x, Extended a, Extended b) { return TIncompleteBeta(a, b)(x); }

num_detail::TIncompleteBeta::TIncompleteBeta(Extended a, Extended b)
    : TIncompleteBeta(a, b, LnGammaOf(a), LnGammaOf(b), LnGammaOf(a + b)) {}

Extended num_detail::TIncompleteBeta::operator()(Extended x) const {
  E bt = 0;
  if (x > 0 && x < 1) bt = std::exp(LnGammaAB - LnGammaA - LnGammaB + A * LnExt(x) + B * LnOneMinus(x));
  if (x < (A + 1) / (A + B + 2)) return bt * BetaFraction(A, B, x) / A;
  return 1 - bt * BetaFraction(B, A, 1 - x) / B;
}

// [SECTION] error function

double Erf(double x) {
  const double p = IncompleteGamma(x * x, 0.5);
  return x < 0 ? -p : p;
}

double ErfApprox(double x) {
  const E z = std::fabs(static_cast<E>(x));
  const E t = 1 / (1 + z / 2);
  const E u =
      t * std::exp(-z * z - 1.26551223L +
                   t * (1.00002368L +
                        t * (0.37409196L +
                             t * (0.09678418L +
                                  t * (-0.18628806L +
                                       t * (0.27886807L +
                                            t * (-1.13520398L + t * (1.48851587L + t * (-0.82215223L + t * 0.17087277L)))))))));
  return static_cast<double>(x >= 0 ? 1 - u : u - 1);
}

// [SECTION] binomial coefficients

int BinomCoeff(int n, int k) {
  if (n < 0 || k < 0 || k > n) return 0;
  const int64_t m = std::min(k, n - k);
  int64_t c = 1;  // C(n - m + i, i) after step i: never above the result, so one factor fits in 64 bits
  for (int64_t i = 1; i <= m; ++i) {
    c = c * (n - m + i) / i;
    if (c > INT_MAX) throw EQeltaStatisError(u"BinomCoeff: result too large");
  }
  return static_cast<int>(c);
}

double LnBinomCoeff(double n, double k) {
  if (!(n >= 0) || !(k >= 0) || k > n) return -1.0;
  return static_cast<double>(static_cast<E>(LnGamma(n + 1)) - LnGamma(k + 1) - LnGamma(n - k + 1));
}

}  // namespace qelta
