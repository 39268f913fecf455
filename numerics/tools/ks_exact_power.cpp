// Helper of gen_ks_refs.py: the (k, k) entry of H^n of Marsaglia, Tsang and Wang ("Evaluating
// Kolmogorov's distribution", J. Stat. Software 8 (2003) 18) in double precision with a separate power
// of ten, for matrix orders up to several thousand (n = 10^6 at n D^2 = 3.76 needs about 3880).
// Reads lines "n D" (D printed as a round-tripping double) and writes "n D s e": the entry is s 10^e;
// the generator multiplies it by n!/n^n in extended precision.
// The product is OpenBLAS' dgemm; build and run (a few minutes at n = 10^6, set OPENBLAS_NUM_THREADS
// to share the machine):
//   g++ -O2 -std=c++20 ks_exact_power.cpp -lopenblas -o ks_exact_power
#include <cblas.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct TScaled {
  int m = 0;
  std::vector<double> a;  // column-major
  int Exp = 0;
  double& At(int i, int j) { return a[static_cast<std::size_t>(j) * m + i]; }
};

TScaled Product(const TScaled& x, const TScaled& y) {
  TScaled r{x.m, std::vector<double>(x.a.size()), x.Exp + y.Exp};
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, x.m, x.m, x.m, 1.0, x.a.data(), x.m, y.a.data(), x.m, 0.0,
              r.a.data(), x.m);
  return r;
}

// h^n by repeated squaring, the centre entry kept below 1e140 by moving powers of ten into Exp.
TScaled Power(const TScaled& h, long n) {
  if (n == 1) return h;
  const TScaled half = Power(h, n / 2);
  TScaled v = Product(half, half);
  if (n % 2 == 1) v = Product(h, v);
  if (v.At(v.m / 2, v.m / 2) > 1e140) {
    for (double& e : v.a) e *= 1e-140;
    v.Exp += 140;
  }
  return v;
}

TScaled Matrix(int k, double h) {
  const int m = 2 * k - 1;
  TScaled H{m, std::vector<double>(static_cast<std::size_t>(m) * m, 0.0), 0};
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) H.At(i, j) = i - j + 1 >= 0 ? 1.0 : 0.0;
  for (int i = 0; i < m; ++i) {
    H.At(i, 0) -= std::pow(h, i + 1);
    H.At(m - 1, i) -= std::pow(h, m - i);
  }
  if (2 * h - 1 > 0) H.At(m - 1, 0) += std::pow(2 * h - 1, m);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      for (int g = 1; g <= i - j + 1; ++g) H.At(i, j) /= g;
  return H;
}

}  // namespace

int main() {
  long n = 0;
  double D = 0;
  while (std::scanf("%ld %lf", &n, &D) == 2) {
    const int k = static_cast<int>(std::trunc(n * D)) + 1;
    TScaled Q = Power(Matrix(k, k - n * D), n);
    std::printf("%ld %.17g %.17g %d\n", n, D, Q.At(k - 1, k - 1), Q.Exp);
    std::fflush(stdout);
  }
}
