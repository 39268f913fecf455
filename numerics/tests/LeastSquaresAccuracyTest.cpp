// The least-squares routes of Qelta_math2 (SvdLeastSquares, MultiLinReg, RidgeReg and RidgeRegStd at
// lambda 0, CalcPolyFit, CalcCenteredPolyFit) against exact references of short and graded designs
// (LeastSquaresRefs.h, made by LeastSquaresRefs.py), with the rows entered once, 4 and 8
// times: the same problem, so the same digits whatever the number of rows, and no fewer than LAPACK's
// dgelsd keeps on the same cells (its figures stored beside the references).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "LeastSquaresRefs.h"
#include "Qelta_math2.h"

using namespace qelta;
using qelta::test::LeastSquaresRefs;
using qelta::test::TLeastSquaresRef;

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
