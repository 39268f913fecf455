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

/// Mantissas in [1, 10) times powers of ten from 10^lo to 10^hi.
inline std::vector<double> DecimalPool(int lo, int hi, uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> power(lo, hi);
  std::vector<double> v(kNumberPool);
  for (double& x : v) x = (gen() & 1 ? -1 : 1) * mantissa(gen) * std::pow(10.0, power(gen));
  return v;
}

/// Random 64-bit patterns that are finite doubles: half of them below 1, most far from it.
inline const std::vector<double>& BitPatternPool() {
  static const std::vector<double> v = [] {
    std::mt19937_64 gen(8211);
    std::vector<double> p(kNumberPool);
    for (double& x : p) {
      do {
        const uint64_t bits = gen();
        std::memcpy(&x, &bits, sizeof x);
      } while (!std::isfinite(x));
    }
    return p;
  }();
  return v;
}

/// m x 10^(16..300).
inline const std::vector<double>& LargePool() {
  static const std::vector<double> v = DecimalPool(16, 299, 8212);
  return v;
}

/// Subnormals with mantissas of every width.
inline const std::vector<double>& SubnormalPool() {
  static const std::vector<double> v = [] {
    std::mt19937_64 gen(8213);
    std::vector<double> p(kNumberPool);
    for (double& x : p) {
      const uint64_t mantissa = (gen() >> (12 + gen() % 52)) | 1;  // below 2^52: exponent field 0
      const uint64_t bits = mantissa | (gen() & (uint64_t{1} << 63));
      std::memcpy(&x, &bits, sizeof x);
    }
    return p;
  }();
  return v;
}

}  // namespace qelta::bench
