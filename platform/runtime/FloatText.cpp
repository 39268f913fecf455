// Float to text: Str, FloatToStr, FloatToStrF, FormatFloat.
//
// Rounding. Every routine rounds once, from the exact binary value, at min(significant digits, integer
// digits + decimals) digits, a tie going away from zero. std::to_chars with a precision rounds correctly
// but breaks ties to even, so it is used only where no tie can occur. A finite binary value is
// m * 2^-f with m odd: its exact expansion has exactly f decimals, the last being 5. So rounding at k
// decimals meets a tie only when f == k + 1, and rounding at n significant digits only when the exact
// expansion has n + 1 significant digits (or, for integers, when it has more than n). In those cases
// the exact expansion (to_chars with f decimals, always exact) is rounded by hand.
// A long double that a double holds exactly takes the faster double path.
// The direct paths (a double, no tie that they cannot tell, DirectPaths on) hold a double's digits in place
// and write each text at its final length: one allocation per text. Their digits are round(|x| x 10^p) for
// the power p the form asks for, computed exactly from the binary value m x 2^e in 128-bit integers for
// -38 <= p <= 22 (m x 10^p < 2^127; for p < 0 one division of m x 2^e < 2^128 by 10^-p), where a tie is seen
// and goes away from zero; beyond (tiny values, subnormals included, and values from 2^128 on) as m times a
// 128-bit 5^p made at compile time, whose error is bounded (ScaledByFive says why). The rare results that it
// leaves in doubt, and fixed texts of more digits than 64 bits hold, come from to_chars with a precision where
// no tie can meet them. Only ties those cannot tell, long doubles and texts beyond the buffer take the exact
// path through the decimal digits; the tests switch the direct paths off to compare the two.
//
// Str's exponent form: sign character (blank or '-'), one digit, '.', n - 1 digits, 'E', sign, four
// exponent digits: n + 8 characters, so n = width - 8 fills the field, clamped to 2..18 digits (18 is
// what an Extended carries; one digit after the point at least).

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "DirectPaths.h"
#include "SysUtils.h"

namespace qelta {

namespace {

constexpr int kNoLimit = std::numeric_limits<int>::max();
constexpr int kMaxDigits = 18;   // significant digits an Extended carries
constexpr int kShowDigits = 15;  // significant digits of the FloatToStr family and FormatFloat
constexpr int kMaxField = 1 << 20;  // Str's widths and decimals stop here: beyond, they only ask for huge texts

// [SECTION] decimal digits

// A rounded magnitude 0.D x 10^Exp seen through its digits D: no leading or trailing '0'; empty D is zero.
// The text pieces take it, whichever store holds the digits.
struct TDigits {
  std::string_view D;
  int Exp = 0;
  bool Zero() const { return D.empty(); }
};

// The value 0.Digits x 10^Exp of a magnitude; no leading or trailing '0' in Digits; empty Digits is zero.
struct TDecimal {
  std::string Digits;
  int Exp = 0;
  bool Zero() const { return Digits.empty(); }
  operator TDigits() const { return {Digits, Exp}; }
};

void Normalize(TDecimal& d) {
  const size_t lead = d.Digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d = TDecimal{};
    return;
  }
  d.Digits.erase(0, lead);
  d.Exp -= static_cast<int>(lead);
  d.Digits.erase(d.Digits.find_last_not_of('0') + 1);
}

// "123.45" -> 12345, Exp 3.
TDecimal FromFixedText(std::string_view t) {
  const size_t point = t.find('.');
  const std::string_view ip = t.substr(0, point);
  TDecimal d;
  d.Digits.reserve(t.size());
  d.Digits.append(ip);
  if (point != std::string_view::npos) d.Digits.append(t.substr(point + 1));
  d.Exp = static_cast<int>(ip.size());
  Normalize(d);
  return d;
}

// "1.2345e+05" -> 12345, Exp 6.
TDecimal FromSciText(std::string_view t) {
  const size_t e = t.find('e');
  TDecimal d = FromFixedText(t.substr(0, e));
  size_t i = e + 1;
  const bool negative = t[i] == '-';
  if (t[i] == '-' || t[i] == '+') ++i;
  int x = 0;
  std::from_chars(t.data() + i, t.data() + t.size(), x);
  if (!d.Zero()) d.Exp += negative ? -x : x;
  return d;
}

// to_chars of a finite magnitude in the given form, read back as digits.
template <typename T>
TDecimal Convert(T ax, std::chars_format fmt, int precision) {
  int e2 = 0;
  std::frexp(ax, &e2);
  const size_t size = static_cast<size_t>(precision) + 48 + static_cast<size_t>(std::max(e2, 0) * 0.30103);
  char small[512];
  std::string big;
  char* buf = small;
  if (size > sizeof small) {
    big.resize(size);
    buf = big.data();
  }
  const auto r = std::to_chars(buf, buf + size, ax, fmt, precision);
  const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  return fmt == std::chars_format::scientific ? FromSciText(text) : FromFixedText(text);
}

// Decimals of the exact expansion of a finite magnitude (ax = m * 2^-f, m odd).
template <typename T>
int ExactDecimals(T ax) {
  if (ax == 0) return 0;
  constexpr int bits = std::numeric_limits<T>::digits;
  int e = 0;
  const T m = std::frexp(ax, &e);
  const auto mantissa = static_cast<uint64_t>(std::ldexp(m, bits));
  e -= bits - std::countr_zero(mantissa);
  return e < 0 ? -e : 0;
}

// The same for a double, from its bits (no library call on the hot path).
int ExactDecimals(double ax) {
  const uint64_t bits = std::bit_cast<uint64_t>(ax);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= uint64_t{1} << 52;
  if (mantissa == 0) return 0;
  const int e = (biased != 0 ? biased - 1075 : -1074) + std::countr_zero(mantissa);  // ax = odd * 2^e
  return e < 0 ? -e : 0;
}

// Adds one unit in the last place of d.Digits.
void Increment(TDecimal& d) {
  int i = static_cast<int>(d.Digits.size()) - 1;
  while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') d.Digits[static_cast<size_t>(i--)] = '0';
  if (i >= 0) {
    ++d.Digits[static_cast<size_t>(i)];
  } else {
    d.Digits.insert(0, 1, '1');
    ++d.Exp;
  }
}

// Keeps the first `keep` digits of exact digits, rounding half away from zero.
TDecimal RoundKeep(TDecimal d, int keep) {
  if (keep >= static_cast<int>(d.Digits.size())) return d;
  if (keep < 0) return TDecimal{};
  const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (up) Increment(d);
  Normalize(d);
  return d;
}

// Rounded at k >= 0 decimals.
template <typename T>
TDecimal FixRound(T ax, int k) {
  const int f = ExactDecimals(ax);
  if (f - 1 > k) return Convert(ax, std::chars_format::fixed, k);
  TDecimal exact = Convert(ax, std::chars_format::fixed, f);
  const int keep = exact.Exp + std::min(k, f);  // exact has no digit beyond f decimals
  return RoundKeep(std::move(exact), keep);
}

// Whether rounding at n significant digits can meet a tie; exp is that of to_chars's result.
bool TiePossible(int f, int exp, int n) {
  if (f == 0) return exp > n;
  return exp + f == n + 1 || exp - 1 + f == n + 1;  // exp may be one up after a carry
}

// Rounded at n >= 1 significant digits.
template <typename T>
TDecimal SigRound(T ax, int n) {
  TDecimal d = Convert(ax, std::chars_format::scientific, n - 1);
  const int f = ExactDecimals(ax);
  if (!TiePossible(f, d.Exp, n)) return d;
  return RoundKeep(Convert(ax, std::chars_format::fixed, f), n);
}

// At least the number of integer digits of ax (from the binary exponent: ax < 2^e2); may be over.
template <typename T>
int IntDigitsBound(T ax) {
  int e2 = 0;
  std::frexp(ax, &e2);
  return static_cast<int>(std::ceil(e2 * 0.30103)) + 2;  // one spare for the rounded log10(2)
}

// The same for a double, from its bits (no library call): e2 from the biased exponent, -1022 for a
// subnormal (over, as allowed).
int IntDigitsBound(double ax) {
  const int biased = static_cast<int>(std::bit_cast<uint64_t>(ax) >> 52) & 0x7FF;
  const int e2 = std::max(biased, 1) - 1022;
  return (e2 * 78913 >> 18) + 3;  // floor(e2 x log10(2)) + 1 >= ceil(e2 x log10(2)), and the spare
}

// [SECTION] direct paths: a double's digits in integers

constexpr std::size_t kDirectBuffer = 384;  // a finite double's fixed text with up to 40 decimals fits

// The value as a double when a double holds it exactly, subnormals and infinities included (and the direct
// paths are on). One round trip through the x87 unit: most callers hand in a double widened on the way, and
// reading that 80-bit image with integer loads would wait until its store is done.
bool AsDouble(const Extended& x, double& d) {
  d = static_cast<double>(x);
  return static_cast<Extended>(d) == x && platform_detail::DirectPaths();
}

__extension__ typedef unsigned __int128 TU128;

// base^0 .. base^(N - 1).
template <typename T, size_t N>
constexpr std::array<T, N> MakePowers(T base) {
  std::array<T, N> t{};
  t[0] = 1;
  for (size_t i = 1; i < N; ++i) t[i] = t[i - 1] * base;
  return t;
}

// 10^0 .. 10^38: 10^22 < 2^74, so m x 10^p < 2^127 for a 53-bit m and p <= 22; 10^38 < 2^127.
constexpr std::array<TU128, 39> kPowersOfTen = MakePowers<TU128, 39>(10);

int BitWidth(TU128 v) {
  const auto high = static_cast<uint64_t>(v >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(v));
}

// round(m x 2^e / 10^q), a tie away from zero, for a 53-bit m and 1 <= q <= 38 when it fits 64 bits: one
// exact 128-bit division (both sides fit: m x 2^e < 2^128, or 10^q x 2^-e < 2^128); false otherwise.
bool DividedInteger(uint64_t m, int e, int q, uint64_t& digits) {
  if (q > 38 || e > 75) return false;
  TU128 num = m, den = kPowersOfTen[static_cast<size_t>(q)];
  if (e >= 0) {
    num <<= e;
  } else {
    if (BitWidth(den) - e > 128) return false;
    den <<= -e;
  }
  const TU128 whole = num / den, rest = num - whole * den;
  const TU128 v = whole + (rest >= den - rest ? 1 : 0);
  if (v >> 64 != 0) return false;
  digits = static_cast<uint64_t>(v);
  return true;
}

// 5^p for p = -340..350 as F x 2^-G with 2^127 <= F < 2^128 and F below 2^G x 5^p by less than 2 units (exact
// up to 5^55). Made at compile time in 192 bits, V = 5^p x 2^(G + 64) with 2^191 <= V < 2^192, from V = 2^191 at
// p = 0 by steps of x 5 (then a shift right by 2 or 3) and of x 8/5 or x 4/5 (a division by 5 with its shift):
// each step truncates by less than 2 units of V and scales the error by 5 / 2^s or 2^s / 5, factors whose
// products over any run of steps stay within 1/2 .. 2 as V stays normalized; so after 350 steps V is low by
// less than 1400 units, and F, its top 128 bits, by less than 2.
constexpr int kFiveLow = -340, kFiveHigh = 350;
struct TFivePowers {
  std::array<TU128, kFiveHigh - kFiveLow + 1> F{};
  std::array<int16_t, kFiveHigh - kFiveLow + 1> G{};
};
constexpr TFivePowers MakeFivePowers() {
  TFivePowers t;
  const auto store = [&t](int p, const std::array<uint64_t, 3>& v, int g) {
    t.F[static_cast<size_t>(p - kFiveLow)] = TU128{v[2]} << 64 | v[1];
    t.G[static_cast<size_t>(p - kFiveLow)] = static_cast<int16_t>(g - 64);
  };
  // w >> s as three limbs, for 2 <= s <= 3.
  const auto shifted = [](const std::array<uint64_t, 4>& w, int s) {
    return std::array<uint64_t, 3>{w[0] >> s | w[1] << (64 - s), w[1] >> s | w[2] << (64 - s),
                                   w[2] >> s | w[3] << (64 - s)};
  };
  std::array<uint64_t, 3> v = {0, 0, uint64_t{1} << 63};
  int g = 191;
  for (int p = 0; p <= kFiveHigh; ++p) {  // up: w = V x 5 in [2^193, 2^195), then V = w >> 2 or w >> 3
    store(p, v, g);
    std::array<uint64_t, 4> w{};
    TU128 carry = 0;
    for (size_t i = 0; i < 3; ++i) {
      carry += TU128{v[i]} * 5;
      w[i] = static_cast<uint64_t>(carry);
      carry >>= 64;
    }
    w[3] = static_cast<uint64_t>(carry);
    const int s = w[3] >> 2 != 0 ? 3 : 2;  // w >= 2^194: w >> 2 would reach 2^192
    v = shifted(w, s);
    g -= s;
  }
  v = {0, 0, uint64_t{1} << 63};
  g = 191;
  for (int p = 0; p >= kFiveLow; --p) {  // down: w = V x 8 / 5 in [2^191 x 1.6, 2^193), then V = w or w >> 1
    store(p, v, g);
    std::array<uint64_t, 4> w = {v[0] << 3, v[1] << 3 | v[0] >> 61, v[2] << 3 | v[1] >> 61, v[2] >> 61};
    TU128 rest = 0;
    for (size_t i = 4; i-- > 0;) {
      const TU128 part = rest << 64 | w[i];
      w[i] = static_cast<uint64_t>(part / 5);
      rest = part % 5;
    }
    if (w[3] != 0) {
      v = {w[0] >> 1 | w[1] << 63, w[1] >> 1 | w[2] << 63, w[2] >> 1 | w[3] << 63};
      g += 2;
    } else {
      v = {w[0], w[1], w[2]};
      g += 3;
    }
  }
  return t;
}
constexpr TFivePowers kFivePowers = MakeFivePowers();

// The 64 bits of the limbs r[0..n) from bit i >= 0 on, 0 beyond.
uint64_t BitsAt(const uint64_t* r, int n, int i) {
  const int limb = i / 64, bit = i % 64;
  const uint64_t low = limb < n ? r[limb] >> bit : 0;
  return bit != 0 && limb + 1 < n ? low | r[limb + 1] << (64 - bit) : low;
}

// round(m x 2^e x 10^p), a tie away from zero, for a 53-bit m and -340 <= p <= 350 where the 128-bit
// arithmetic does not hold it (tiny values scaled up, values from 2^128 on scaled down): P = m x F
// (F x 2^-G ~ 5^p, kFivePowers) shifted right by t = G - e - p. The exact value lies in [P, P + 2^54) before
// the shift (m < 2^53, F less than 2 units low), so the rounded bits are P's unless a carry from there could
// reach them: when P + 2^(t-1) has its bits 64..t-1 all at one (about once in 2^50, or at a tie that F holds
// only approximately), false, as when the result does not fit 64 bits. Where F is exact (p <= 55), so is P,
// and a tie goes up.
bool ScaledByFive(uint64_t m, int e, int p, uint64_t& digits) {
  if (p < kFiveLow || p > kFiveHigh) return false;
  const TU128 f = kFivePowers.F[static_cast<size_t>(p - kFiveLow)];
  const int t = kFivePowers.G[static_cast<size_t>(p - kFiveLow)] - e - p;
  if (t >= 183) {  // below 2^181 / 2^183 + 2^54 / 2^183: rounds to 0
    digits = 0;
    return true;
  }
  if (t < 66) return false;  // beyond 64 bits anyway
  const TU128 low = TU128{m} * static_cast<uint64_t>(f);
  const TU128 high = TU128{m} * static_cast<uint64_t>(f >> 64) + (low >> 64);
  uint64_t r[3] = {static_cast<uint64_t>(low), static_cast<uint64_t>(high), static_cast<uint64_t>(high >> 64)};
  const int half = t - 1;  // r += 2^(t-1) (P < 2^181: no carry out), then the whole part is the rounded value
  TU128 carry = TU128{r[half / 64]} + (uint64_t{1} << (half % 64));
  r[half / 64] = static_cast<uint64_t>(carry);
  for (int i = half / 64 + 1; i < 3; ++i) {
    carry = TU128{r[i]} + (carry >> 64);
    r[i] = static_cast<uint64_t>(carry);
  }
  const int width = std::min(t, 128) - 64;  // bits 64..t-1, or the first 64 of them: all at one is enough
  if ((BitsAt(r, 3, 64) | (width < 64 ? ~uint64_t{0} << width : 0)) == ~uint64_t{0}) return false;
  for (int i = t + 64; i < 192; i += 64)
    if (BitsAt(r, 3, i) != 0) return false;
  digits = BitsAt(r, 3, t);
  return true;
}

// round(ax x 10^p), a tie away from zero, for -340 <= p <= 350 when it fits 64 bits, from the binary value
// m x 2^e: exactly in 128-bit integers for -38 <= p <= 22 (values below 2^76 for p < 0), else by ScaledByFive;
// false when it does not fit or ScaledByFive cannot tell.
bool ScaledInteger(double ax, int p, uint64_t& q) {
  const uint64_t bits = std::bit_cast<uint64_t>(ax);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (biased != 0 ? uint64_t{1} << 52 : 0);
  const int e = biased != 0 ? biased - 1075 : -1074;
  if (p > 22) return ScaledByFive(m, e, p, q);
  if (p < 0) return DividedInteger(m, e, -p, q) || ScaledByFive(m, e, p, q);
  TU128 v = TU128{m} * kPowersOfTen[static_cast<size_t>(p)];
  if (e >= 0) {
    if (e > 11 || v >> 64 != 0 || (v << e) >> 64 != 0) return false;
    q = static_cast<uint64_t>(v << e);
    return true;
  }
  if (-e >= 128) {  // below 2^-1 in any case: rounds to 0
    q = 0;
    return true;
  }
  const int shift = -e;
  const TU128 whole = v >> shift, rest = v - (whole << shift), half = TU128{1} << (shift - 1);
  v = whole + (rest >= half ? 1 : 0);
  if (v >> 64 != 0) return false;
  q = static_cast<uint64_t>(v);
  return true;
}

// floor(log10 ax) or one less for an ax > 0 with floor(log2 ax) = e2. e2 + f, f the fraction of the mantissa
// 1.f, is a lower bound of log2 ax (log2(1 + f) >= f on [0, 1]) that is off by 0.086 at most, so the estimate is
// one low only within 0.026 of a power of ten; from e2 alone it was one low for a third of all values, and each
// time the digits were worked out twice. The margin 1e-9 covers the rounding of the double arithmetic.
int DecimalExponentBelow(uint64_t bits, int e2) {
  constexpr uint64_t kFraction = (uint64_t{1} << 52) - 1;
  uint64_t f = bits & kFraction;
  if ((bits >> 52 & 0x7FF) == 0) f = f << (-1022 - e2) & kFraction;  // subnormal: the bits below the leading one
  const double lower = (e2 + static_cast<double>(f) * 0x1p-52) * 0.30102999566398119 - 1e-9;
  const int k = static_cast<int>(lower);
  return k > lower ? k - 1 : k;  // floor
}

// The n significant digits N (10^(n-1) <= N < 10^n) and the decimal exponent k of an ax > 0 rounded there, a
// tie away from zero: round(ax / 10^(k - n + 1)) = N; false where ScaledInteger cannot tell.
bool ScaledDigits(double ax, int n, uint64_t& digits, int& k) {
  const uint64_t bits = std::bit_cast<uint64_t>(ax);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  const int e2 = biased != 0 ? biased - 1023 : std::bit_width(bits) - 1075;  // floor(log2 ax)
  if (n > 18) return false;
  k = DecimalExponentBelow(bits, e2);
  for (int attempt = 0; attempt < 2; ++attempt, ++k) {
    if (!ScaledInteger(ax, n - 1 - k, digits)) return false;
    if (digits < static_cast<uint64_t>(kPowersOfTen[static_cast<size_t>(n)])) return true;
  }
  return false;
}

// "0.000", the text of every value that rounds to zero at `decimals` (no sign), right-justified in `width`,
// written at once.
String ZeroText(int decimals, int width, Char point) {
  const int len = decimals > 0 ? decimals + 2 : 1;
  String out(static_cast<std::size_t>(std::max(len, width)), u'0');
  std::fill_n(out.begin(), out.size() - static_cast<std::size_t>(len), u' ');
  if (decimals > 0) out[out.size() - static_cast<std::size_t>(decimals) - 1] = point;
  return out;
}

// Fixed form of a finite double at `decimals` decimals, sign included ("-0.00" loses its sign: a value
// printing as all zeros has none), at buf (kDirectBuffer characters); false when rounding there may meet a tie.
// len 0 for a value that rounds to zero, whose text is ZeroText's: the most common text of tiny values.
bool DirectFixed(double x, int decimals, char* buf, std::size_t& len) {
  if (decimals > 40 || ExactDecimals(std::fabs(x)) == decimals + 1) return false;
  uint64_t q = 0;
  const bool scaled = ScaledInteger(std::fabs(x), decimals, q);
  if (scaled && q == 0) {
    len = 0;
    return true;
  }
  if (scaled) {  // the digits of q, the point before the last `decimals`
    char digits[24];
    const auto d = std::to_chars(digits, digits + sizeof digits, q);
    const int count = static_cast<int>(d.ptr - digits), shown = std::max(count, decimals + 1);
    char* out = buf;
    if (std::signbit(x) && q != 0) *out++ = '-';
    for (int i = 0; i < shown; ++i) {
      if (i == shown - decimals) *out++ = '.';
      *out++ = i < shown - count ? '0' : digits[i - (shown - count)];
    }
    len = static_cast<std::size_t>(out - buf);
    return true;
  }
  const auto r = std::to_chars(buf, buf + kDirectBuffer, x, std::chars_format::fixed, decimals);
  len = static_cast<std::size_t>(r.ptr - buf);
  if (buf[0] == '-' && std::all_of(buf + 1, buf + len, [](char c) { return c == '0' || c == '.'; })) {
    std::copy(buf + 1, buf + len, buf);
    --len;
  }
  return true;
}

// The n <= 8 digits of v (leading zeros included) at out, in pairs.
template <typename C>
void PutDigits8(uint32_t v, int n, C* out) {
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  for (; n >= 2; n -= 2, v /= 100) {
    const char* pair = kPairs + v % 100 * 2;
    out[n - 2] = static_cast<C>(pair[0]);
    out[n - 1] = static_cast<C>(pair[1]);
  }
  if (n == 1) *out = static_cast<C>('0' + v % 10);
}

// The n digits of v (leading zeros included) at out: eight at a time in 32 bits, so that the chains of
// divisions by 100 stay short and run side by side.
template <typename C>
void PutDigits(uint64_t v, int n, C* out) {
  for (; n > 8; n -= 8, v /= 100000000) PutDigits8(static_cast<uint32_t>(v % 100000000), 8, out + n - 8);
  PutDigits8(static_cast<uint32_t>(v), n, out);
}

// "E+0012" at out: 'E', the sign ('+' only when asked) and at least minDigits digits of an exponent below
// 10^4 in magnitude (an Extended's stays below 5000); answers the end.
template <typename C>
C* PutExponent(C* out, int exponent, bool plusSign, int minDigits) {
  *out++ = 'E';
  if (exponent < 0)
    *out++ = '-';
  else if (plusSign)
    *out++ = '+';
  const auto a = static_cast<uint64_t>(std::abs(exponent));
  const int count = std::max(minDigits, a >= 1000 ? 4 : a >= 100 ? 3 : a >= 10 ? 2 : 1);
  PutDigits(a, count, out);
  return out + count;
}

// ExponentDigits by to_chars with a precision (64 characters at out), for what ScaledDigits leaves; n = 1
// writes no point. The end is that of the digits, before the 'e'.
bool PrecisionDigits(double ax, int n, char* out, char*& end, int& exponent) {
  const auto r = std::to_chars(out, out + 64, ax, std::chars_format::scientific, n - 1);
  char* e = r.ptr - 3;  // "e+dd" or "e+ddd"
  while (*e != 'e') --e;
  exponent = 0;
  for (const char* d = e + 2; d < r.ptr; ++d) exponent = exponent * 10 + (*d - '0');
  if (e[1] == '-') exponent = -exponent;
  end = e;
  const int f = ExactDecimals(ax);
  return ax == 0 || f == 0 || !TiePossible(f, exponent + 1, n);
}

// "d.ddd" with n (2..18) significant digits of a finite ax >= 0 at out, its decimal exponent, and the end;
// false when rounding there may meet a tie. Integers from 2^74 on never meet one (a tie at n digits makes
// ax = odd x 5^d x 2^(d-1) with d digits dropped, and 5^d below 2^53), and ScaledDigits takes every other value
// but the few that ScaledByFive leaves in doubt (no tie among them): to_chars with a precision writes those.
bool ExponentDigits(double ax, int n, char* out, char*& end, int& exponent) {
  uint64_t scaled = 0;
  if (ax == 0 || !ScaledDigits(ax, n, scaled, exponent)) return PrecisionDigits(ax, n, out, end, exponent);
  PutDigits(scaled, n, out + 1);  // the digits of the scaled value, the point after one
  out[0] = out[1];
  out[1] = '.';
  end = out + n + 1;
  return true;
}

// Exponent form "[blank or -]d.dddE+dddd" of a finite double with n (2..18) significant digits;
// false when rounding there may meet a tie.
bool DirectExponent(double x, int n, char* buf, std::size_t& len) {
  const double ax = std::fabs(x);
  char* end = nullptr;
  int exponent = 0;
  if (!ExponentDigits(ax, n, buf + 1, end, exponent)) return false;
  buf[0] = std::signbit(x) && ax != 0 ? '-' : ' ';
  len = static_cast<std::size_t>(PutExponent(end, exponent, true, 4) - buf);
  return true;
}

// The text right-justified in `width` characters, built with one allocation (appending the narrow characters
// would build a second String of them first).
[[gnu::always_inline]] inline String Widened(const char* text, std::size_t len, int width) {
  const std::size_t total = std::max(len, static_cast<std::size_t>(std::max(width, 0)));
  String out(total, u' ');
  std::copy(text, text + len, out.data() + (total - len));
  return out;
}

// [SECTION] rounding

// A double's rounded digits held in place, for the direct paths: at most 20 (a 64-bit integer's).
struct TShortDecimal {
  char Digits[24];
  int Count = 0;
  int Exp = 0;
  operator TDigits() const { return {std::string_view(Digits, static_cast<size_t>(Count)), Exp}; }
  TDecimal Decimal() const { return {std::string(Digits, static_cast<size_t>(Count)), Exp}; }
};

// Cuts the trailing zeros of d's digits; no digit left is zero.
void CutZeros(TShortDecimal& d) {
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exp = 0;
}

// A double rounded at k >= 0 decimals, exactly in integers: false where they do not hold the scaled value.
bool FixRound(double ax, int k, TShortDecimal& d) {
  uint64_t q = 0;
  if (!ScaledInteger(ax, k, q)) return false;
  d.Count = q == 0 ? 0 : static_cast<int>(std::to_chars(d.Digits, d.Digits + sizeof d.Digits, q).ptr - d.Digits);
  d.Exp = d.Count - k;
  CutZeros(d);
  return true;
}

// A double rounded at n >= 1 significant digits: the exponent form's digits; false where they may meet a tie.
bool SigRound(double ax, int n, TShortDecimal& d) {
  char text[64];
  char* end = nullptr;
  int exponent = 0;
  if (ax == 0) {
    d.Count = d.Exp = 0;
    return true;
  }
  uint64_t scaled = 0;
  if (ScaledDigits(ax, n, scaled, exponent)) {  // straight from the integer, without the text in between
    PutDigits(scaled, n, d.Digits);
    d.Count = n;
  } else {
    if (!PrecisionDigits(ax, n, text, end, exponent)) return false;
    d.Digits[0] = text[0];
    d.Count = std::max(static_cast<int>(end - text) - 1, 1);  // n = 1 may leave no point
    for (int i = 1; i < d.Count; ++i) d.Digits[i] = text[i + 1];  // after "d.", byte by byte: they were just written
  }
  d.Exp = exponent + 1;
  CutZeros(d);
  return true;
}

// The exact path's roundings, which always hold.
template <typename T>
bool FixRound(T ax, int k, TDecimal& d) {
  d = FixRound(ax, k);
  return true;
}
template <typename T>
bool SigRound(T ax, int n, TDecimal& d) {
  d = SigRound(ax, n);
  return true;
}

// ax rounded at min(sig, integer digits + frac) digits (either limit may be kNoLimit) into d; false where d's
// roundings do not hold it.
template <typename T, typename D>
bool RoundAt(T ax, int sig, int frac, D& d) {
  if (sig == kNoLimit || (frac != kNoLimit && IntDigitsBound(ax) + frac <= sig)) return FixRound(ax, frac, d);
  if (!SigRound(ax, sig, d)) return false;
  if (frac == kNoLimit || d.Exp + frac >= sig) return true;
  return FixRound(ax, frac, d);
}

// RoundAt of |x| for a finite x by the direct paths: false unless x is a double they hold.
bool DirectRound(Extended x, int sig, int frac, TShortDecimal& d) {
  double dx = 0;
  return AsDouble(x, dx) && RoundAt(std::fabs(dx), sig, frac, d);
}

// RoundAt of |x| for a finite x from the exact expansion, through double when it holds x exactly.
TDecimal ExactRound(Extended x, int sig, int frac) {
  const Extended ax = std::fabs(x);
  const auto dx = static_cast<double>(ax);
  TDecimal d;
  if (static_cast<Extended>(dx) == ax)
    RoundAt(dx, sig, frac, d);
  else
    RoundAt(ax, sig, frac, d);
  return d;
}

TDecimal Round(Extended x, int sig, int frac) {
  TShortDecimal d;
  return DirectRound(x, sig, frac, d) ? d.Decimal() : ExactRound(x, sig, frac);
}

// [SECTION] text pieces

// Digit i of d counting from the first integer digit of the fixed form (may be a padding zero).
char DigitAt(const TDigits& d, int i) {
  return i >= 0 && i < static_cast<int>(d.D.size()) ? d.D[static_cast<size_t>(i)] : '0';
}

// Integer digits of d, "0" below one.
std::string IntDigits(const TDigits& d) {
  if (d.Exp <= 0) return "0";
  std::string s(static_cast<size_t>(d.Exp), '0');
  for (int i = 0; i < d.Exp; ++i) s[static_cast<size_t>(i)] = DigitAt(d, i);
  return s;
}

// The first `count` decimals of d.
std::string FracDigits(const TDigits& d, int count) {
  std::string s(static_cast<size_t>(count), '0');
  for (int i = 0; i < count; ++i) s[static_cast<size_t>(i)] = DigitAt(d, d.Exp + i);
  return s;
}

// "-1,234.50": fixed form of a rounded magnitude, written into a text of its final length.
String FixedText(const TDigits& d, bool negative, int decimals, Char point, Char thousands) {
  if (d.Zero()) return ZeroText(decimals, 0, point);
  const int intCount = std::max(d.Exp, 1);  // "0" below one
  const int groups = thousands != 0 ? (intCount - 1) / 3 : 0;
  String out(static_cast<size_t>(negative + intCount + groups + (decimals > 0 ? decimals + 1 : 0)), u'0');
  Char* p = out.data();
  if (negative) *p++ = u'-';
  for (int i = 0; i < intCount; ++i) {
    *p++ = static_cast<Char>(d.Exp > 0 ? DigitAt(d, i) : '0');
    const int left = intCount - 1 - i;
    if (groups != 0 && left > 0 && left % 3 == 0) *p++ = thousands;
  }
  if (decimals <= 0) return out;
  *p++ = point;
  for (int i = 0; i < decimals; ++i) *p++ = static_cast<Char>(DigitAt(d, d.Exp + i));
  return out;
}

// Decimal exponent of the first digit (0 for zero).
int SciExponent(const TDigits& d) { return d.Zero() ? 0 : d.Exp - 1; }

// PutExponent at the end of out, for any minDigits.
void AppendExponent(String& out, int exponent, bool plusSign, int minDigits) {
  const size_t size = out.size();
  out.resize(size + 2 + static_cast<size_t>(std::max(minDigits, 4)));
  out.resize(static_cast<size_t>(PutExponent(out.data() + size, exponent, plusSign, minDigits) - out.data()));
}

// "d.ddd" with `count` digits (at least one; '0' beyond d's own) at out; answers the end.
Char* PutMantissa(Char* out, const TDigits& d, int count, Char point) {
  *out++ = static_cast<Char>(DigitAt(d, 0));
  if (count <= 1) return out;
  *out++ = point;
  const int own = std::clamp(static_cast<int>(d.D.size()), 1, count);  // d's digits written, the first counted
  if (own > 1) out = std::copy(d.D.begin() + 1, d.D.begin() + own, out);
  return std::fill_n(out, count - own, u'0');
}

// Sign, mantissa of `count` <= kMaxDigits digits and exponent, written in place and taken as one String.
String ExponentForm(const TDigits& d, Char sign, int count, Char point, bool plusSign, int expDigits) {
  Char text[kMaxDigits + 16];  // sign, digits, point, 'E', sign, 4 exponent digits
  Char* p = text;
  if (sign != 0) *p++ = sign;
  p = PutMantissa(p, d, std::min(count, kMaxDigits), point);
  p = PutExponent(p, SciExponent(d), plusSign, std::min(expDigits, 4));
  return String(text, p);
}

String Justify(String s, int width) {
  if (width > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(width) - s.size(), u' ');
  return s;
}

String SpecialText(Extended x) {
  if (std::isnan(x)) return u"NAN";
  return x < 0 ? u"-INF" : u"INF";
}

// [SECTION] FloatToStrF forms

// General form of a rounded magnitude: fixed when -4 <= Exp <= precision, else "d.dddE-dd".
String GeneralText(const TDigits& d, bool negative, int precision, int expDigits) {
  if (d.Zero()) return u"0";
  const Char point = FormatSettings.DecimalSeparator;
  if (d.Exp > precision || d.Exp < -4)
    return ExponentForm(d, negative ? u'-' : Char(0), static_cast<int>(d.D.size()), point, false, expDigits);
  const int decimals = std::max(0, static_cast<int>(d.D.size()) - d.Exp);
  return FixedText(d, negative, decimals, point, 0);
}

// Exponent form of a rounded magnitude; `negative` is false for zero, as FloatText passes it.
String ExponentText(const TDigits& d, bool negative, int precision, int expDigits) {
  return ExponentForm(d, negative ? u'-' : Char(0), precision, FormatSettings.DecimalSeparator, true, expDigits);
}

// Places the number text in the currency layouts; '$' stands for CurrencyString, '1' for the number.
String CurrencyText(const String& number, bool negative) {
  static constexpr const char* kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static constexpr const char* kNegative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                              "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  const uint8_t pos = FormatSettings.CurrencyFormat, neg = FormatSettings.NegCurrFormat;
  const char* layout = negative ? kNegative[neg < 16 ? neg : 0] : kPositive[pos < 4 ? pos : 0];
  String out;
  for (const char* c = layout; *c; ++c) {
    if (*c == '$')
      out += FormatSettings.CurrencyString;
    else if (*c == '1')
      out += number;
    else
      out += static_cast<Char>(*c);
  }
  return out;
}

// The fixed forms of a value rounded at min(precision digits, integer digits + decimals).
[[gnu::always_inline]] inline String FixedFamilyText(const TDigits& d, bool negative, TFloatFormat format,
                                                     int precision, int decimals) {
  // Past `precision` integer digits d was rounded at `precision` digits: the general form's own rounding.
  if (d.Exp > precision) return GeneralText(d, negative, precision, 0);
  const Char thousands = format == ffFixed ? Char(0) : FormatSettings.ThousandSeparator;
  if (format != ffCurrency) return FixedText(d, negative, decimals, FormatSettings.DecimalSeparator, thousands);
  return CurrencyText(FixedText(d, false, decimals, FormatSettings.DecimalSeparator, thousands), negative);
}

// FloatToStrF's text of a value rounded at min(precision digits, integer digits + decimals), kNoLimit decimals
// in the forms of significant digits.
[[gnu::always_inline]] inline String FloatText(const TDigits& d, bool signBit, TFloatFormat format, int precision,
                                               int digits, int decimals) {
  const bool negative = signBit && !d.Zero();
  if (format == ffGeneral) return GeneralText(d, negative, precision, std::clamp(digits, 0, 4));
  if (format == ffExponent) return ExponentText(d, negative, precision, std::clamp(digits, 0, 4));
  return FixedFamilyText(d, negative, format, precision, decimals);
}

// [SECTION] FormatFloat pictures

// Counts of one section of a picture format.
struct TPicture {
  int IntPlaces = 0;   // '0' and '#' before the point
  int IntZeros = 0;    // integer digits always shown: placeholders from the first '0' on
  int FracPlaces = 0;  // '0' and '#' after the point: decimals at most
  int FracZeros = 0;   // decimals always shown: up to the last '0'
  bool Thousands = false;
  bool Scientific = false;
  int ExpDigits = 0;  // '0' after "E+" / "E-"
};

// Index after the quoted literal whose quote character stands at i.
size_t SkipQuoted(const String& f, size_t i) {
  const size_t close = f.find(f[i], i + 1);
  return close == String::npos ? f.size() : close + 1;
}

bool IsQuote(Char c) { return c == u'"' || c == u'\''; }

bool IsExponentAt(const String& f, size_t i) {
  return (f[i] == u'E' || f[i] == u'e') && i + 1 < f.size() && (f[i + 1] == u'+' || f[i + 1] == u'-');
}

// Index after the run of '0' (counted) and '#' that follows an exponent sign.
size_t SkipExponentDigits(const String& f, size_t i, int& zeros) {
  for (zeros = 0; i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i) zeros += f[i] == u'0';
  return i;
}

void CountPlace(TPicture& p, Char c, bool afterPoint, int& firstZero) {
  if (afterPoint) {
    ++p.FracPlaces;
    if (c == u'0') p.FracZeros = p.FracPlaces;
  } else {
    if (c == u'0' && firstZero < 0) firstZero = p.IntPlaces;
    ++p.IntPlaces;
  }
}

TPicture ScanPicture(const String& f) {
  TPicture p;
  bool afterPoint = false;
  int firstZero = -1;
  for (size_t i = 0; i < f.size() && !p.Scientific;) {
    const Char c = f[i];
    if (IsQuote(c)) {
      i = SkipQuoted(f, i);
      continue;
    }
    if (IsExponentAt(f, i)) {
      p.Scientific = true;
      SkipExponentDigits(f, i + 2, p.ExpDigits);
      break;
    }
    if (c == u'0' || c == u'#')
      CountPlace(p, c, afterPoint, firstZero);
    else if (c == u'.')
      afterPoint = true;
    else if (c == u',' && !afterPoint)
      p.Thousands = true;
    ++i;
  }
  p.IntZeros = firstZero < 0 ? 0 : p.IntPlaces - firstZero;
  return p;
}

// Splits at ';' outside quotes into at most three sections.
std::vector<String> SplitSections(const String& f) {
  std::vector<String> sections(1);
  for (size_t i = 0; i < f.size();) {
    if (IsQuote(f[i])) {
      const size_t end = SkipQuoted(f, i);
      sections.back().append(f, i, end - i);
      i = end;
    } else if (f[i] == u';' && sections.size() < 3) {
      sections.emplace_back();
      ++i;
    } else {
      sections.back() += f[i++];
    }
  }
  return sections;
}

// The rounded magnitude as the picture shows it: exponent taken out in the scientific form.
struct TPictureNumber {
  TDecimal Value;
  int Exponent = 0;
};

TPictureNumber RoundForPicture(Extended x, const TPicture& p) {
  TPictureNumber n;
  if (!p.Scientific) {
    n.Value = Round(x, kShowDigits, p.FracPlaces);
    return n;
  }
  n.Value = Round(x, std::clamp(p.IntPlaces + p.FracPlaces, 1, kShowDigits), kNoLimit);
  if (!n.Value.Zero()) {
    n.Exponent = n.Value.Exp - p.IntPlaces;
    n.Value.Exp = p.IntPlaces;
  }
  return n;
}

// Writes one section: digits into the placeholders, literals as they stand.
class TPictureWriter {
 public:
  TPictureWriter(const String& f, const TPicture& p, const TPictureNumber& n) : f_(f), p_(p), n_(n) {
    if (n.Value.Exp > 0) intDigits_ = IntDigits(n.Value);
    if (static_cast<int>(intDigits_.size()) < p.IntZeros) intDigits_.insert(0, p.IntZeros - intDigits_.size(), '0');
    fracDigits_ = FracDigits(n.Value, p.FracPlaces);
    while (static_cast<int>(fracDigits_.size()) > p.FracZeros && fracDigits_.back() == '0') fracDigits_.pop_back();
  }

  String Write(bool minus) {
    if (minus) out_ += u'-';
    for (size_t i = 0; i < f_.size();) i = Step(i);
    return std::move(out_);
  }

 private:
  // Handles the format character at i; returns the next index.
  size_t Step(size_t i) {
    const Char c = f_[i];
    if (IsQuote(c)) {
      const size_t close = f_.find(c, i + 1);
      const size_t stop = close == String::npos ? f_.size() : close;
      out_.append(f_, i + 1, stop - i - 1);
      return close == String::npos ? f_.size() : close + 1;
    }
    if (exponentDone_) {
      out_ += c;
      return i + 1;
    }
    if (IsExponentAt(f_, i)) return WriteExponent(i);
    if (c == u'0' || c == u'#')
      WritePlace();
    else if (c == u'.' && !afterPoint_)
      WritePoint();
    else if (c != u',')
      out_ += c;
    return i + 1;
  }

  void WritePlace() {
    if (afterPoint_) {
      if (fracIndex_ < static_cast<int>(fracDigits_.size())) out_ += static_cast<Char>(fracDigits_[fracIndex_]);
      ++fracIndex_;
      return;
    }
    const int extra = static_cast<int>(intDigits_.size()) - p_.IntPlaces;
    const int from = intIndex_ == 0 ? 0 : intIndex_ + extra;
    for (int idx = std::max(from, 0); idx <= intIndex_ + extra; ++idx) WriteIntDigit(idx);
    ++intIndex_;
  }

  void WriteIntDigit(int idx) {
    out_ += static_cast<Char>(intDigits_[static_cast<size_t>(idx)]);
    const size_t left = intDigits_.size() - 1 - static_cast<size_t>(idx);
    if (p_.Thousands && left > 0 && left % 3 == 0) out_ += FormatSettings.ThousandSeparator;
  }

  // A picture without integer placeholders still shows the integer digits, before the point.
  void FlushIntDigits() {
    if (p_.IntPlaces > 0 || intFlushed_) return;
    intFlushed_ = true;
    for (size_t idx = 0; idx < intDigits_.size(); ++idx) WriteIntDigit(static_cast<int>(idx));
  }

  void WritePoint() {
    FlushIntDigits();
    afterPoint_ = true;
    if (!fracDigits_.empty()) out_ += FormatSettings.DecimalSeparator;
  }

  size_t WriteExponent(size_t i) {
    FlushIntDigits();
    exponentDone_ = true;
    int zeros = 0;
    const size_t next = SkipExponentDigits(f_, i + 2, zeros);
    String e;
    AppendExponent(e, n_.Exponent, f_[i + 1] == u'+', zeros);
    e[0] = f_[i];  // keeps the letter's case
    out_ += e;
    return next;
  }

  const String& f_;
  const TPicture& p_;
  const TPictureNumber& n_;
  std::string intDigits_, fracDigits_;
  String out_;
  int intIndex_ = 0, fracIndex_ = 0;
  bool afterPoint_ = false, exponentDone_ = false, intFlushed_ = false;
};

}  // namespace

// [SECTION] public routines

namespace {

// Str's fixed form.
[[gnu::always_inline]] inline String FixedStr(const Extended& x, int width, int decimals) {
  width = std::min(width, kMaxField);
  decimals = std::min(decimals, kMaxField);
  double dx = 0;
  char buf[kDirectBuffer];
  std::size_t len = 0;
  if (AsDouble(x, dx) && std::isfinite(dx) && DirectFixed(dx, decimals, buf, len))
    return len == 0 ? ZeroText(decimals, width, u'.') : Widened(buf, len, width);
  if (!std::isfinite(x)) return Justify(SpecialText(x), width);
  const TDecimal d = Round(x, kNoLimit, decimals);
  return Justify(FixedText(d, std::signbit(x), decimals, u'.', 0), width);
}

// Str's exponent form.
String ExponentStr(const Extended& x, int width) {
  width = std::min(width, kMaxField);
  const int n = std::clamp(width, 10, kMaxDigits + 8) - 8;  // clamped first: width - 8 may overflow
  double dx = 0;
  char buf[kDirectBuffer];
  std::size_t len = 0;
  if (AsDouble(x, dx) && std::isfinite(dx) && DirectExponent(dx, n, buf, len)) return Widened(buf, len, width);
  if (!std::isfinite(x)) return Justify(SpecialText(x), width);
  const TDecimal d = Round(x, n, kNoLimit);
  return Justify(ExponentForm(d, std::signbit(x) && !d.Zero() ? u'-' : u' ', n, u'.', true, 4), width);
}

}  // namespace

String platform_detail::StrAt(const Extended& x, int width, int decimals) {
  return decimals < 0 ? ExponentStr(x, width) : FixedStr(x, width, decimals);
}

String Str(Extended x, int width, int decimals) { return platform_detail::StrAt(x, width, decimals); }

String Str(Extended x, int width) { return ExponentStr(x, width); }

String FloatToStr(Extended value) { return FloatToStrF(value, ffGeneral, kShowDigits, 0); }

String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
  precision = std::clamp(precision, 1, kMaxDigits);
  const int decimals = format == ffGeneral || format == ffExponent ? kNoLimit : std::clamp(digits, 0, kMaxDigits);
  double dx = 0;  // a double's digits in place, without a step through the x87 unit
  TShortDecimal direct;
  if (AsDouble(value, dx) && std::isfinite(dx) && RoundAt(std::fabs(dx), precision, decimals, direct))
    return FloatText(direct, std::signbit(dx), format, precision, digits, decimals);
  if (!std::isfinite(value)) return SpecialText(value);
  return FloatText(ExactRound(value, precision, decimals), std::signbit(value), format, precision, digits, decimals);
}

String FormatFloat(const String& format, Extended value) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (format.empty()) return FloatToStr(value);
  const std::vector<String> sections = SplitSections(format);
  const bool negativeSection = value < 0 && sections.size() > 1 && !sections[1].empty();
  const String& section = sections[negativeSection ? 1 : 0];
  const TPicture p = ScanPicture(section);
  const TPictureNumber n = RoundForPicture(value, p);
  if (!n.Value.Zero()) return TPictureWriter(section, p, n).Write(value < 0 && !negativeSection);
  // A value that shows as zero takes the zero section, else the positive one, and never a sign.
  const String& zero = sections.size() > 2 && !sections[2].empty() ? sections[2] : sections[0];
  const TPicture z = ScanPicture(zero);
  return TPictureWriter(zero, z, RoundForPicture(0, z)).Write(false);
}

}  // namespace qelta
