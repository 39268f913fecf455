// The least-squares routes of Qelta_math2 (SvdLeastSquares, MultiLinReg, RidgeReg and RidgeRegStd at
// lambda 0, CalcPolyFit, CalcCenteredPolyFit) against exact references of short and graded designs
// (LeastSquaresRefs.h, made by LeastSquaresRefs.py), with the rows entered once, 4 and 8
// times: the same problem, so the same digits whatever the number of rows, and no fewer than LAPACK's
// dgelsd keeps on the same cells (its figures stored beside the references); and on wide designs of 16
// to 64 columns (LeastSquaresWideRefs.h, made by numerics/tools/gen_wide_lsq_refs.py) no fewer than
// dgelsd keeps on them here (LAPACK linked to the test executable only).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LeastSquaresRefs.h"
#include "LeastSquaresWideRefs.h"
#include "LinalgTestKit.h"
#include "Qelta_linalg_internal.h"
#include "Qelta_math2.h"

using namespace qelta;
using qelta::test::LeastSquaresRefs;
using qelta::test::TLeastSquaresRef;
using qelta::test::TWideRef;

namespace {

constexpr int kRepeats[] = {1, 4, 8};
/// Digits past these are not compared: there the figures follow the order of the last roundings (the
/// graded 9 x 5 through MultiLinReg keeps 11.8 to 13.4 as its rows repeat) and tell no path from another.
constexpr double kEnough = 12;

/// The smallest over the coefficients of -log10(relative error), at most kEnough.
double DigitsKept(const std::vector<double>& x, const std::vector<long double>& ref) {
  double digits = kEnough;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    const long double err = std::fabs((x[i] - ref[i]) / ref[i]);
    if (err > 0) digits = std::min(digits, -static_cast<double>(std::log10(err)));
  }
  return digits;
}

/// The design of a case with its rows entered `times` times: the cells of column c (from 0), row r.
struct TRepeated {
  const TLeastSquaresRef& Ref;
  int Times;
  int Rows() const { return Ref.M * Times; }
  double Cell(int r, int c) const { return Ref.A[static_cast<std::size_t>(r % Ref.M + c * Ref.M)]; }
  double Y(int r) const { return Ref.Y[static_cast<std::size_t>(r % Ref.M)]; }
  /// Columns first..N-1 as a TMatrix, y as a TVector.
  void Load(int first, TMatrix& a, TVector& y) const {
    a.Resize(Ref.N - first, Rows());
    y.Resize(Rows());
    for (int r = 0; r < Rows(); ++r) {
      for (int c = first; c < Ref.N; ++c) a.SetVal(c - first + 1, r + 1, Cell(r, c));
      y.SetVal(r + 1, Y(r));
    }
  }
};

std::vector<double> Elements(const TVector& v) {
  std::vector<double> e;
  for (int i = 1; i <= v.NrOfElem(); ++i) e.push_back(v.GetVal(i));
  return e;
}

/// The constant of (b_1..b_k, b0) moved to the front, as the references hold it.
std::vector<double> InterceptFirst(std::vector<double> c) {
  std::rotate(c.rbegin(), c.rbegin() + 1, c.rend());
  return c;
}

std::vector<double> ByLeastSquares(const TRepeated& d) {
  TMatrix a(nullptr);
  TVector y(nullptr), x(nullptr), sd(nullptr);
  d.Load(0, a, y);
  x.Resize(d.Ref.N), sd.Resize(d.Ref.N);
  bool singular = true;
  EXPECT_TRUE(SvdLeastSquares(&a, &y, &x, singular, &sd));
  EXPECT_FALSE(singular);
  return Elements(x);
}

std::vector<double> ByMultiLinReg(const TRepeated& d) {
  TMatrix a(nullptr);
  TVector y(nullptr), c(nullptr), se(nullptr);
  d.Load(1, a, y);
  bool singular = true;
  EXPECT_TRUE(MultiLinReg(&a, &y, &c, &se, singular));
  EXPECT_FALSE(singular);
  return InterceptFirst(Elements(c));
}

std::vector<double> ByRidge(const TRepeated& d, bool standardised) {
  TMatrix a(nullptr);
  TVector y(nullptr), c(nullptr), fitted(nullptr), sc(nullptr), means(nullptr), sds(nullptr);
  d.Load(1, a, y);
  bool singular = true;
  EXPECT_TRUE(standardised ? RidgeRegStd(&a, &y, 0, &c, &sc, &means, &sds, singular)
                           : RidgeReg(&a, &y, 0, &c, &fitted, singular));
  EXPECT_FALSE(singular);
  return InterceptFirst(Elements(c));
}

/// The coefficients of x^k of the polynomial whose coefficients of (x - centre)^k are p, in extended
/// (within 1e-13 relative for the cases here, below the digits measured).
std::vector<double> AboutZero(const std::vector<double>& p, double centre) {
  std::vector<long double> c(p.size(), 0);
  for (std::size_t k = 0; k < p.size(); ++k) {
    long double binom = 1;  // C(k, j) centre^(k - j), j from k down
    for (std::size_t j = k + 1; j-- > 0;) {
      c[j] += p[k] * binom;
      binom *= -static_cast<long double>(centre) * static_cast<long double>(j) / static_cast<long double>(k - j + 1);
    }
  }
  return std::vector<double>(c.begin(), c.end());
}

/// CalcPolyFit, or CalcCenteredPolyFit about the mean of x (its coefficients taken back to the
/// powers of x), on column 1 as x.
std::vector<double> ByPolyFit(const TRepeated& d, bool centred) {
  TCurveFit fitter(nullptr);
  for (int r = 0; r < d.Rows(); ++r) fitter.EnterStatValue(d.Cell(r, 1), d.Y(r));
  std::vector<double> p;
  double quality = 0, mean = 0;
  bool singular = true;
  const uint8_t order = static_cast<uint8_t>(d.Ref.N - 1);
  EXPECT_TRUE(centred ? fitter.CalcCenteredPolyFit(order, p, quality, mean, singular)
                      : fitter.CalcPolyFit(order, p, quality, singular));
  EXPECT_FALSE(singular);
  return centred ? AboutZero(p, mean) : p;
}

// [SECTION] wide designs

/// SplitMix64 as the generator draws: an integer in -2^e..2^e is draw mod (2^(e + 1) + 1) - 2^e.
struct TSplitMix {
  uint64_t State;
  uint64_t Next() {
    uint64_t z = State += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int64_t Int(int e) { return static_cast<int64_t>(Next() % ((uint64_t{1} << (e + 1)) + 1)) - (int64_t{1} << e); }
};

/// FNV-1a over the bytes of the doubles, as the generator hashes them.
uint64_t Fnv1a(const std::vector<double>& cells, uint64_t h = 0xCBF29CE484222325ULL) {
  for (double v : cells) {
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ULL;
  }
  return h;
}

/// The cells of a wide design, made as gen_wide_lsq_refs.py makes them, with its reference.
TLeastSquaresRef MakeWideDesign(const TWideRef& w) {
  const int m = w.M, n = w.N;
  TSplitMix draw{static_cast<uint64_t>(m + n + w.Kind)};
  TLeastSquaresRef d{"",
                     m,
                     n,
                     std::vector<double>(static_cast<std::size_t>(m) * n),
                     std::vector<double>(),
                     w.C,
                     w.Kind == test::wkPolynomial,
                     0};
  const auto cell = [&](int i, int j) -> double& { return d.A[static_cast<std::size_t>(i + j * m)]; };
  for (int i = 0; i < m; ++i) {
    if (w.Kind == test::wkPolynomial) {
      const double x = static_cast<double>(2 * i - (m - 1)) / (m - 1);
      double p = 1, total = 0;
      for (int k = 0; k < n; ++k, p *= x) cell(i, k) = p, total += p;
      d.Y.push_back(total + static_cast<double>(draw.Int(16)) / 1024);
      continue;
    }
    cell(i, 0) = 1;
    const int64_t common = w.Kind == test::wkCollinear ? draw.Int(20) : 0;
    int64_t total = 1;
    for (int j = 1; j < n; ++j) {
      const int64_t z = w.Kind == test::wkCollinear ? common + draw.Int(4) : draw.Int(20);
      const int shift = w.Kind == test::wkCollinear ? 0 : static_cast<int>(std::nearbyint(20.0 * (j - 1) / (n - 2)));
      cell(i, j) = std::ldexp(static_cast<double>(z), shift);
      total += z;
    }
    d.Y.push_back(static_cast<double>(total + draw.Int(16)));
  }
  EXPECT_EQ(Fnv1a(d.Y, Fnv1a(d.A)), w.Hash) << "the cells are not the generator's";
  return d;
}

std::string WideName(const TWideRef& w) {
  static const char* const kinds[] = {"graded", "collinear", "polynomial"};
  return std::string(kinds[w.Kind]) + " " + std::to_string(w.M) + " x " + std::to_string(w.N);
}

}  // namespace

// Golub-Reinsch on a design of few rows ran its bulk work in double and mixed the sizes of the
// columns through its row reflections: the digits of a polynomial fit depended on whether its rows
// were entered once or repeated (CalcPolyFit 7.9 / 4.9 / 1.9 digits on 21 rows where the same rows
// entered 4 times kept 11.1 / 8.1 / 5.1), MultiLinReg kept 8.5 on the employment series where dgelsd
// keeps 10.9, and SvdLeastSquares 2.4 on the graded 9 x 5 (dgelsd 7.2). Every route keeps the same
// digits, within one, with its rows entered once, 4 and 8 times, and no more than half a digit fewer
// than dgelsd on the rows entered once.
TEST(LeastSquaresAccuracy, ShortAndTallDesignsKeepTheSameDigits) {
  for (const TLeastSquaresRef& ref : LeastSquaresRefs) {
    struct TRoute {
      const char* Name;
      std::function<std::vector<double>(const TRepeated&)> Solve;
      bool Polynomial;
    };
    const TRoute routes[] = {{"SvdLeastSquares", ByLeastSquares, false},
                             {"MultiLinReg", ByMultiLinReg, false},
                             {"RidgeReg", [](const TRepeated& d) { return ByRidge(d, false); }, false},
                             {"RidgeRegStd", [](const TRepeated& d) { return ByRidge(d, true); }, false},
                             {"CalcPolyFit", [](const TRepeated& d) { return ByPolyFit(d, false); }, true},
                             {"CalcCenteredPolyFit", [](const TRepeated& d) { return ByPolyFit(d, true); }, true}};
    for (const TRoute& route : routes) {
      if (route.Polynomial && !ref.Polynomial) continue;
      double lo = kEnough, hi = 0;
      for (int k = 0; k < 3; ++k) {
        const TRepeated d{ref, kRepeats[k]};
        const double digits = DigitsKept(route.Solve(d), ref.C);
        lo = std::min(lo, digits), hi = std::max(hi, digits);
        EXPECT_GE(digits, ref.Dgelsd - 0.5) << ref.Name << ", " << route.Name << ", rows x " << kRepeats[k];
      }
      EXPECT_LE(hi - lo, 1.0) << ref.Name << ", " << route.Name << ": " << lo << " to " << hi << " digits";
    }
  }
}

// Designs of more than 16 columns went to Golub-Reinsch, which kept fewer digits than dgelsd on graded
// columns (MultiLinReg with 16 predictors: 7.2 and 5.8 digits at 1,000 and 10^4 rows where dgelsd keeps
// 9.7 and 9.4; 15 predictors, 16 columns with the constant, kept 12.0 and 8.8): a user adding one
// regressor lost four digits. Every route keeps at least dgelsd's digits on the same cells at 16, 17,
// 32 and 64 columns: graded columns (2^0 to 2^20), nearly collinear ones, and polynomials on [-1, 1] up
// to the orders where dgelsd keeps some digits, with SD as the plain twin gives it. The ridge routes solve on the
// columns centred (and, for RidgeRegStd, divided by their deviations) in double, cells that differ from these by their
// rounding, about dgelsd's own backward error: they are held within half a digit of it, as on the short designs.
// (CalcCenteredPolyFit scales x by a deviation that is not a power of two either; it solves by the route
// of CalcPolyFit.)
TEST(LeastSquaresAccuracy, WideDesignsKeepAtLeastDgelsdsDigits) {
  for (const TWideRef& w : test::WideRefs) {
    const TLeastSquaresRef ref = MakeWideDesign(w);
    const TRepeated d{ref, 1};
    const double dgelsd = DigitsKept(test::Dgelsd({ref.M, ref.N, ref.A}, ref.Y), ref.C);
    EXPECT_GE(dgelsd, 1) << WideName(w) << ": a case where dgelsd keeps nothing tells nothing";
    struct TRoute {
      const char* Name;
      std::function<std::vector<double>(const TRepeated&)> Solve;
      double Slack;  ///< digits below dgelsd's allowed
    };
    const TRoute routes[] = {{"SvdLeastSquares", ByLeastSquares, 0},
                             {"MultiLinReg", ByMultiLinReg, 0},
                             {"RidgeReg", [](const TRepeated& r) { return ByRidge(r, false); }, 0.5},
                             {"RidgeRegStd", [](const TRepeated& r) { return ByRidge(r, true); }, 0.5},
                             {"CalcPolyFit", [](const TRepeated& r) { return ByPolyFit(r, false); }, 0}};
    for (const TRoute& route : routes) {
      if (std::string(route.Name) == "CalcPolyFit" && !ref.Polynomial) continue;
      EXPECT_GE(DigitsKept(route.Solve(d), ref.C), dgelsd - route.Slack) << WideName(w) << ", " << route.Name;
    }
    if (ref.M > 1000 || ref.Polynomial) continue;
    // SD as before: sqrt of the diagonal of (A^T A)^-1, here from the plain twin's factors
    TMatrix a(nullptr);
    TVector y(nullptr), x(nullptr), sd(nullptr);
    d.Load(0, a, y);
    x.Resize(ref.N), sd.Resize(ref.N);
    bool singular = true;
    ASSERT_TRUE(SvdLeastSquares(&a, &y, &x, singular, &sd));
    std::vector<double> cells = ref.A, b = ref.Y, px(static_cast<std::size_t>(ref.N)), psd(px.size());
    ASSERT_TRUE(num_detail::SvdSolve(ref.M, ref.N, cells.data(), b.data(), px.data(), psd.data(), singular));
    for (int j = 0; j < ref.N; ++j)
      EXPECT_NEAR(sd.GetVal(j + 1), psd[static_cast<std::size_t>(j)], 1e-6 * psd[static_cast<std::size_t>(j)])
          << WideName(w) << " " << j;
  }
}
