#pragma once
// The pools of doubles beyond the page's values (m x 10^(-8..8)) that the number-text benchmarks convert, fixed
// seeds, both signs, 2^17 values each: random bit patterns (every finite double alike), 1e16..1e300 and
// subnormals, where a double's digits leave the 64-bit integers.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace qelta::bench {

constexpr std::size_t kNumberPool = 1 << 17;

/// kNumberPool doubles drawn by draw(gen) from a generator seeded with seed.
template <typename Draw>
std::vector<double> MakePool(uint64_t seed, Draw draw) {
  std::mt19937_64 gen(seed);
  std::vector<double> v(kNumberPool);
  for (double& x : v) x = draw(gen);
  return v;
}

/// Mantissas in [1, 10) times powers of ten from 10^lo to 10^hi.
inline std::vector<double> DecimalPool(int lo, int hi, uint64_t seed) {
  return MakePool(seed, [lo, hi](std::mt19937_64& gen) {
    const double mantissa = std::uniform_real_distribution<double>(1.0, 10.0)(gen);
    const int power = std::uniform_int_distribution<int>(lo, hi)(gen);
    return (gen() & 1 ? -1 : 1) * mantissa * std::pow(10.0, power);
  });
}

/// The double of a bit pattern.
inline double FromBits(uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

/// Random 64-bit patterns that are finite doubles: half of them below 1, most far from it.
inline const std::vector<double>& BitPatternPool() {
  static const std::vector<double> v = MakePool(8211, [](std::mt19937_64& gen) {
    double x = FromBits(gen());
    while (!std::isfinite(x)) x = FromBits(gen());
    return x;
  });
  return v;
}

/// m x 10^(16..300).
inline const std::vector<double>& LargePool() {
  static const std::vector<double> v = DecimalPool(16, 299, 8212);
  return v;
}

/// Subnormals with mantissas of every width (below 2^52: the exponent field 0), both signs.
inline const std::vector<double>& SubnormalPool() {
  static const std::vector<double> v = MakePool(8213, [](std::mt19937_64& gen) {
    const uint64_t mantissa = (gen() >> (12 + gen() % 52)) | 1;
    return FromBits(mantissa | (gen() & (uint64_t{1} << 63)));
  });
  return v;
}

}  // namespace qelta::bench
