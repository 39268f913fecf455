// Qelta_math2: singular value decomposition (Golub-Reinsch) and the least-squares solver on it.
//
// Method: G. H. Golub and C. Reinsch, Singular value decomposition and least squares solutions,
// Numer. Math. 14 (1970) 403-420, in its usual four phases: Householder reduction to upper
// bidiagonal form, accumulation of the right-hand and of the left-hand transformations, and
// implicit-shift QR on the bidiagonal with splitting and cancellation.
// Precision: the bidiagonal (w, rv1), anorm, the Householder norms (scale and the sums of squares),
// every scalar of the QR phase and the negligibility test anorm + |x| = anorm are extended; the
// working matrices U and V are doubles, and the bulk work on them (the dot products and updates
// of the reflections, the plane rotations) runs in double with vector instructions.
// Layout: column-major private blocks; every reflection touches whole columns (their dot products
// with the reflector taken four columns at a time, each as on its own), rows of the matrix are
// gathered into a contiguous vector where a phase reads one. The rotations of the QR phase are
// collected over up to 32 sweeps and then applied to U and V in blocks of rows (RotateSweeps), each
// cell through the same operations in the same order as one rotation at a time.
// Deliberate deviations, each a mended fault:
//  - Cancellation starts with c = 0, s = 1; each step takes f = s rv1(i), sets rv1(i) = c rv1(i)
//    and stops at a negligible f. Without that the bidiagonal was not split at a zero on its
//    diagonal and the routine answered True with wrong values (about 1 % of the 3 x 3 matrices with
//    entries in {-1, 0, 1, 2}).
//  - A matrix with fewer rows than columns is padded with zero rows.
//  - SvdLeastSquares zeroes values up to (not only below) 1e-14 wmax, so an all-zero design
//    reports Singular.
//  - The split test stops at the first column even when anorm is not finite (no read before w).
//  - A Householder vector whose scale is below DBL_MIN / DBL_EPSILON stays normalised (phases 2
//    and 3 divide by its g alone): multiplied back by a subnormal scale it lost its cells to
//    underflow, and the accumulation divided by them (NaN cells in U and V on subnormal columns).
//  - A matrix with a cell beyond 2^900 is decomposed scaled down by a power of two (ScaleDownHuge)
//    and its singular values scaled back; a value beyond the largest double becomes +Inf in W with
//    U and V finite. The Householder vectors multiplied back by a column's scale, and the products
//    of the reflections, overflowed: [1e308; 1e308] gave U = [-Inf; -0.7071] and a 4 x 4 of 4e307
//    NaN cells in V, both answered True.
//  - SvdLeastSquares answers False when a cell of X or SD is not finite, not only when the
//    decomposition fails (a design of subnormal cells came back True with X infinite); X and SD are
//    then left untouched. It solves on the scaled factors and scales X and SD back, so that a
//    singular value beyond the doubles does not make every other one negligible. B is scaled down by
//    a power of two of its own where its cells are as large: U^T B overflowed, and the design
//    [[M, -M], [M, M]] with M = DBL_MAX and B = (M, M) answered False for x = (1, 0).
// Deliberate deviation for speed: a tall matrix (m >= 3n and at least 64 rows) is not reduced as a
// whole. Its rows below the n-th go through a blocked Householder QR first, A2 = Q2 R2, and
// Golub-Reinsch runs on the 2n x n matrix [A1; R2] (A1 the first n rows); U = diag(I, Q2) U'.
// Each Householder step of the reduction meets the same pivot (a row of A1 or of what became of
// it), the same norm and the same rows as on the whole matrix, so the singular values, V and the
// signs of the columns are those of the whole-matrix reduction up to rounding (the tests hold them
// within 1e-14 relative), and ProcStat counts the same 4n steps. The norms of the reduction are
// summed in extended: in double, over long columns of nearly parallel values, they cost the small
// singular values digits that grew with the rows (about 1e-9 relative at 10^6 rows of [x, x^2, 1]
// with x in 1000..1001, where the whole-matrix reduction keeps some 1e-11).
// Deliberate deviation, a mended fault: least squares on a design of any width, whatever its rows
// (SvdLeastSquares, so MultiLinReg and both ridge regressions, and the polynomial fits through
// SvdSolveByRows), does not decompose the design by Golub-Reinsch. Its rows go a block at a
// time through a Householder QR that keeps the triangle R and Q^T b in extended cells, the rows of a
// block in double (TExtendedQR), and R is decomposed by one-sided Jacobi in extended (Hestenes;
// J. Demmel and K. Veselic, Jacobi's method is more accurate than QR, SIAM J. Matrix Anal. Appl. 13
// (1992) 1204-1245), whose errors stay relative to each column's size. For speed its first sweeps run
// in double on R rounded; their rotations V0 are applied to R in extended and the sweeps go on to
// extended precision from R V0 (a sweep or two of tiny angles where some six of large ones were).
// SvdLeastSquares writes U = Q [U'; 0] over A, the columns of small values orthonormalised and those
// of values set to 0 completed; the rule of 1e-14, Singular, ProcStat's 4n steps, SD and the False for a result that
// is not finite stay.
// Why: with its bulk work in double, Golub-Reinsch's row reflections spread the rounding of the
// large columns over the small ones, and rounded to double between blocks (or in [A1; R2]) the
// triangle of a nearly collinear design lost the large cancelling products behind its fit. Only tall
// designs took this path before, so the same problem answered up to 4 digits apart as its rows were
// entered once or repeated: CalcPolyFit of order 5 at x = 0..20 kept 1.9 digits where the same rows
// entered 4 times kept 5.1 and LAPACK's dgelsd keeps 4.4; MultiLinReg kept 8.5 on a 16 x 7 design of
// economic series (dgelsd 10.9) and SvdLeastSquares 2.4 on columns graded from 1 to 10^9 (dgelsd
// 7.2). Now all keep 5.0, 12.7 and 11.0 there (CalcPolyFit on readings at 1000..1001 stays near the
// rounding of its coefficients, about 1e-10, at 10^6 points). This path served designs of up to 16
// columns first, and wider ones kept Golub-Reinsch: MultiLinReg with 16 predictors (17 columns with
// its constant) kept 7.2 digits of graded columns where dgelsd keeps 9.7 and 15 predictors kept 12.0,
// a step at the switch. It serves every width now; SvdDecompose, SvdBackSubstitute and the
// pseudo-inverse stay on Golub-Reinsch and keep its speed. What the wider designs cost beside dgelsd
// (bench_linalg, graded columns, the refinement below included): 3 to 6 times its time at 10^4 rows
// and 17 to 64 columns (the machine and its BLAS move it), 10 times at 1,000 x 128 and 25 times at
// 1,000 x 256, where the Jacobi sweeps (n^3 operations each) take most of it; before the sweeps in double below, 28 and 84 times there.
// Deliberate deviation, a mended fault: at full rank (no value set to 0) the solution is refined
// (R^T R d = A^T (b - A x), the semi-normal equations with the extended triangle, the residual and A^T r
// in extended; G. Golub and J. H. Wilkinson, Numer. Math. 9 (1966) 139-148; A. Bjorck, BIT 7 (1967)
// 257-278) while the steps shrink, at most four. The rows of a block are rounded to double in the QR, so
// its solution holds about kappa eps like dgelsd's, and on polynomials it fell below it (order 23 on 1,000
// points in [-1, 1]: 6.8 digits, dgelsd 6.9); each step takes the error down by about kappa eps, to 9.4
// there and 7.2 at order 31 (dgelsd 2.4). X changes within its error; U, W, SD and Singular do not.
// Deliberate deviation, a mended fault: the one-sided Jacobi counts a column below m epsilon times
// the norm of R as zero. With more columns than the rank of R, rounding kept one from 0 and the
// rotations turned it for ever: CalcPolyFit of order 2 on 100 points at x = 0 and 1 answered False.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Qelta_linalg_internal.h"
#include "Qelta_math1_internal.h"
#include "Qelta_math2.h"
#include "Qelta_math2_internal.h"

namespace qelta {
namespace num_detail {
namespace {

using E = Extended;

/// |a| with the sign of b (+ for b >= 0).
E SignOf(E a, E b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }

/// x 2^e; the library call only where e is not 0 (it is most of the time, and costs).
E Times2To(E x, int e) { return e == 0 ? x : std::ldexp(x, e); }

/// A Householder vector whose scale is below this stays normalised: multiplied back by its scale,
/// its cells would lose their bits to underflow (DBL_MIN / DBL_EPSILON).
constexpr E kTinyScale = 0x1p-970L;

/// The rotations of the QR sweeps that wait for one matrix (rows x ..., leading dimension rows),
/// and the columns to negate after them: applied together, the matrix passes through the cache
/// once per batch instead of once per sweep, with the same results.
class TPendingSweeps {
 public:
  void Start(int lo, int hi) {
    FLo.push_back(lo);
    FHi.push_back(hi);
  }
  void Add(Extended c, Extended s) {
    FC.push_back(static_cast<double>(c));
    FS.push_back(static_cast<double>(s));
  }
  /// Column k is negated after the rotations waiting now (no later rotation touches it).
  void Negate(int k) { FNegate.push_back(k); }
  bool Full() const { return FLo.size() >= 32; }
  /// Applies everything to x (nothing when x is null) and starts afresh.
  void Apply(int rows, double* x) {
    if (x != nullptr) {
      RotateSweeps(rows, x, rows, static_cast<int>(FLo.size()), FLo.data(), FHi.data(), FC.data(), FS.data());
      for (int k : FNegate)
        for (int j = 0; j < rows; ++j) x[j + static_cast<int64_t>(k) * rows] = -x[j + static_cast<int64_t>(k) * rows];
    }
    FLo.clear(), FHi.clear(), FC.clear(), FS.clear(), FNegate.clear();
  }

 private:
  std::vector<int> FLo, FHi, FNegate;
  std::vector<double> FC, FS;
};

/// Columns j0..j1-1 of Y (leading dimension ld), a few at a time: prepare(j) for each, then their
/// dot products with x (n elements from row r) together, then update(j, dot) for each. A column's
/// dot product and updates are those of one column at a time; x is read once per group.
template <class P, class U>
void ColumnDots(int j0, int j1, const double* Y, int64_t ld, int r, int n, const double* x, P prepare, U update) {
  constexpr int kGroup = 4;
  double d[kGroup];
  for (int j = j0; j < j1; j += kGroup) {
    const int count = std::min(kGroup, j1 - j);
    for (int c = 0; c < count; ++c) prepare(j + c);
    DotColumns(n, x, count, Y + r + j * ld, ld, d);
    for (int c = 0; c < count; ++c) update(j + c, d[c]);
  }
}

class TGolubReinsch {
 public:
  TGolubReinsch(int m, int n, double* a, double* v, bool wantU)
      : FM(m), FN(n), FA(a), FV(v), FWantU(wantU), FW(n), FRv1(n), FColKept(n, 1), FRowKept(n, 1), FRow(n), FT(m) {}

  bool Run(double* w) {
    Bidiagonalise();
    AccumulateRight();
    AccumulateLeft();
    bool fine = true;
    for (int k = FN - 1; k >= 0; --k) fine = Diagonalise(k) && fine;
    FlushV();
    FlushU();
    for (int i = 0; i < FN; ++i) w[i] = static_cast<double>(FW[i]);
    return fine;
  }

 private:
  double& A(int r, int c) { return FA[r + static_cast<int64_t>(c) * FM]; }
  double* ColA(int c) { return FA + static_cast<int64_t>(c) * FM; }
  double* ColV(int c) { return FV + static_cast<int64_t>(c) * FN; }
  bool Negligible(E x) const { return FAnorm + std::fabs(x) == FAnorm; }
  void FlushV() { FPendingV.Apply(FN, FV); }
  void FlushU() { FPendingU.Apply(FM, FWantU ? FA : nullptr); }

  // [SECTION] phase 1: Householder reduction to bidiagonal form

  /// The update of column j (rows i..m-1) that the row reflection of row i - 1 left waiting.
  void RowUpdate(int i, int j) {
    if (FRowUpdateWaits) Axpy(FM - i, FRow[j], FT.data(), ColA(j) + i);
  }

  /// Reflection of column i (rows i..m-1) applied to the columns right of it; answers scale * g.
  /// Each column first receives the waiting update of the previous row reflection, so the trailing
  /// columns pass through the cache once for both.
  E ColumnReflection(int i) {
    double* ci = ColA(i);
    RowUpdate(i, i);
    E scale = 0;
    for (int k = i; k < FM; ++k) scale += std::fabs(static_cast<E>(ci[k]));
    if (scale == 0) {
      for (int j = i + 1; j < FN; ++j) RowUpdate(i, j);
      FRowUpdateWaits = false;
      return 0;
    }
    E s = 0;
    for (int k = i; k < FM; ++k) {
      ci[k] = static_cast<double>(ci[k] / scale);
      s += static_cast<E>(ci[k]) * ci[k];
    }
    const E f = ci[i], g = -SignOf(std::sqrt(s), f), h = f * g - s;
    ci[i] = static_cast<double>(f - g);
    ColumnDots(
        i + 1, FN, FA, FM, i, FM - i, ci + i, [&](int j) { RowUpdate(i, j); },
        [&](int j, double d) { Axpy(FM - i, static_cast<double>(d / h), ci + i, ColA(j) + i); });
    FRowUpdateWaits = false;
    if (scale < kTinyScale)
      FColKept[i] = scale;
    else
      for (int k = i; k < FM; ++k) ci[k] = static_cast<double>(ci[k] * scale);
    return scale * g;
  }

  /// Reflection of row i (columns i+1..n-1) applied to the rows below it; answers scale * g and
  /// leaves rv1(k) = a(i, k) / h for k > i.
  E RowReflection(int i) {
    const int l = i + 1;
    E scale = 0;
    for (int k = l; k < FN; ++k) scale += std::fabs(static_cast<E>(A(i, k)));
    if (scale == 0) return 0;
    E s = 0;
    for (int k = l; k < FN; ++k) {
      A(i, k) = static_cast<double>(A(i, k) / scale);
      s += static_cast<E>(A(i, k)) * A(i, k);
    }
    const E f = A(i, l), g = -SignOf(std::sqrt(s), f), h = f * g - s;
    A(i, l) = static_cast<double>(f - g);
    double* t = FT.data();
    std::fill(t, t + (FM - l), 0.0);
    for (int k = l; k < FN; ++k) {
      FRv1[k] = A(i, k) / h;
      FRow[k] = static_cast<double>(FRv1[k]);
    }
    for (int k = l; k < FN; ++k) Axpy(FM - l, A(i, k), ColA(k) + l, t);  // t(j) = row j . row i
    FRowUpdateWaits = true;  // columns l.. += rv1(k) t, done by the next column reflection
    if (scale < kTinyScale)
      FRowKept[i] = scale;
    else
      for (int k = l; k < FN; ++k) A(i, k) = static_cast<double>(A(i, k) * scale);
    return scale * g;
  }

  void Bidiagonalise() {
    E g = 0;
    for (int i = 0; i < FN; ++i) {
      FRv1[i] = g;  // scale * g of the previous row reflection
      g = ColumnReflection(i);
      FW[i] = g;
      g = i + 1 < FN ? RowReflection(i) : 0;
      FAnorm = std::max(FAnorm, std::fabs(FW[i]) + std::fabs(FRv1[i]));
      CountProcStat();
    }
    FLastG = g;
  }

  // [SECTION] phases 2 and 3: accumulation of the transformations

  void AccumulateRight() {
    E g = FLastG;
    for (int i = FN - 1; i >= 0; --i) {
      const int l = i + 1;
      if (FV != nullptr) {
        if (i < FN - 1) {
          if (g != 0) {
            double* vi = ColV(i);
            const E gi = g / FRowKept[i];  // the reflector's own g when it stayed normalised
            for (int j = l; j < FN; ++j) vi[j] = static_cast<double>((static_cast<E>(A(i, j)) / A(i, l)) / gi);
            for (int k = l; k < FN; ++k) FRow[k] = A(i, k);
            ColumnDots(
                l, FN, FV, FN, l, FN - l, FRow.data() + l, [](int) {},
                [&](int j, double d) { Axpy(FN - l, d, vi + l, ColV(j) + l); });
          }
          for (int j = l; j < FN; ++j) ColV(i)[j] = ColV(j)[i] = 0.0;
        }
        ColV(i)[i] = 1.0;
      }
      g = FRv1[i];
      CountProcStat();
    }
  }

  void AccumulateLeft() {
    for (int i = FN - 1; i >= 0; --i) {
      if (FWantU) LeftColumn(i);
      CountProcStat();
    }
  }

  void LeftColumn(int i) {
    const int l = i + 1;
    E g = FW[i];
    for (int j = l; j < FN; ++j) A(i, j) = 0.0;
    double* ci = ColA(i);
    if (g != 0) {
      g = FColKept[i] / g;  // 1 / g, or 1 / (g / scale) for a reflector that stayed normalised
      ColumnDots(
          l, FN, FA, FM, l, FM - l, ci + l, [](int) {},
          [&](int j, double d) {
            const E f = (static_cast<E>(d) / ci[i]) * g;
            Axpy(FM - i, static_cast<double>(f), ci + i, ColA(j) + i);
          });
      for (int j = i; j < FM; ++j) ci[j] = static_cast<double>(ci[j] * g);
    } else {
      for (int j = i; j < FM; ++j) ci[j] = 0.0;
    }
    ci[i] += 1.0;
  }

  // [SECTION] phase 4: diagonalisation of the bidiagonal form

  /// Index l where the bidiagonal splits above k; cancel is true when w(l - 1) is negligible.
  int Split(int k, bool& cancel) {
    for (int l = k; l >= 0; --l) {
      cancel = false;
      if (l == 0 || Negligible(FRv1[l])) return l;
      cancel = true;
      if (Negligible(FW[l - 1])) return l;
    }
    return 0;
  }

  /// Zeroes rv1(l) when w(l - 1) is negligible, by rotations of columns l - 1 and l..k of U.
  void Cancel(int l, int k) {
    FlushU();  // these rotations pair column l - 1 with each of l..k, after the sweeps so far
    const int nm = l - 1;
    E c = 0, s = 1;
    for (int i = l; i <= k; ++i) {
      const E f = s * FRv1[i];
      FRv1[i] = c * FRv1[i];
      if (Negligible(f)) break;
      const E g = FW[i];
      E h = std::sqrt(f * f + g * g);
      FW[i] = h;
      h = 1 / h;
      c = g * h;
      s = -f * h;
      if (FWantU) Rotate(FM, ColA(nm), ColA(i), static_cast<double>(c), static_cast<double>(s));
    }
  }

  /// One implicit-shift QR sweep over l..k.
  void Sweep(int l, int k) {
    const int nm = k - 1;
    E x = FW[l], y = FW[nm], z = FW[k], g = FRv1[nm], h = FRv1[k];
    E f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
    g = std::sqrt(f * f + 1);
    f = ((x - z) * (x + z) + h * ((y / (f + SignOf(g, f))) - h)) / x;
    E c = 1, s = 1;
    FPendingV.Start(l, k);
    FPendingU.Start(l, k);
    for (int j = l; j <= nm; ++j) {
      const int i = j + 1;
      g = FRv1[i];
      y = FW[i];
      h = s * g;
      g = c * g;
      z = std::sqrt(f * f + h * h);
      FRv1[j] = z;
      c = f / z;
      s = h / z;
      f = x * c + g * s;
      g = g * c - x * s;
      h = y * s;
      y *= c;
      FPendingV.Add(c, s);
      z = std::sqrt(f * f + h * h);
      FW[j] = z;
      if (z != 0) {
        z = 1 / z;
        c = f * z;
        s = h * z;
      }
      f = c * g + s * y;
      x = c * y - s * g;
      FPendingU.Add(c, s);
    }
    FRv1[l] = 0;
    FRv1[k] = f;
    FW[k] = x;
    if (FPendingV.Full()) FlushV();
    if (FPendingU.Full()) FlushU();
  }

  /// Iterates on value k until it splits off (at most 30 iterations); false without convergence.
  bool Diagonalise(int k) {
    CountProcStat();
    for (int its = 1; its <= 30; ++its) {
      bool cancel = false;
      const int l = Split(k, cancel);
      if (cancel) Cancel(l, k);
      if (l == k) {
        if (FW[k] < 0) {
          FW[k] = -FW[k];
          FPendingV.Negate(k);
        }
        return true;
      }
      Sweep(l, k);
    }
    return false;
  }

  const int FM, FN;
  double* FA;
  double* FV;
  const bool FWantU;
  std::vector<E> FW, FRv1;
  std::vector<E> FColKept, FRowKept;  ///< scale of a Householder vector left normalised, else 1
  std::vector<double> FRow;  ///< a gathered row of A; rv1 in double during a row reflection
  std::vector<double> FT;    ///< the products of a row reflection
  bool FRowUpdateWaits = false;  ///< the update of a row reflection waits for the next column one
  TPendingSweeps FPendingV, FPendingU;  ///< rotations of the QR phase not yet applied to V and U
  E FAnorm = 0;
  E FLastG = 0;
};

// [SECTION] QR reduction of tall matrices

constexpr int kPanel = 32;  ///< columns per block of reflectors

/// Householder reflector of x (len elements) in place, as LAPACK's dlarfg: x[0] becomes beta, x[1..]
/// the vector v (v[0] = 1 implied), and the answer is tau, so that (I - tau v v^T) x = beta e1. The
/// norm is summed in extended (no overflow or underflow of the squares of any double, and no loss
/// over long columns of same-signed values); tau = 0 leaves x as it is.
double MakeReflector(int len, double* x) {
  double big = 0;
  bool nan = false;
  for (int i = 1; i < len; ++i) big = std::max(big, std::fabs(x[i])), nan = nan || std::isnan(x[i]);
  if (nan) x[0] = std::numeric_limits<double>::quiet_NaN();  // R carries it on to the decomposition
  if (!(big > 0)) return 0.0;                                  // nothing below the diagonal
  Extended s = 0;
  for (int i = 0; i < len; ++i) s += static_cast<Extended>(x[i]) * x[i];
  const double alpha = x[0], beta = -std::copysign(static_cast<double>(std::sqrt(s)), alpha), d = alpha - beta;
  const double scale = 1 / d;
  if (std::isfinite(scale))
    for (int i = 1; i < len; ++i) x[i] *= scale;
  else  // d subnormal: its reciprocal overflows
    for (int i = 1; i < len; ++i) x[i] /= d;
  x[0] = beta;
  return (beta - alpha) / beta;
}

/// y := (I - tau v v^T) y for the reflector v (len elements, v[0] = 1 implied).
void ApplyReflector(int len, const double* v, double tau, double* y) {
  if (tau == 0) return;
  const double f = tau * (y[0] + Dot(len - 1, v + 1, y + 1));
  y[0] -= f;
  Axpy(len - 1, -f, v + 1, y + 1);
}

/// Householder QR of a tall block, m x n (m >= n), in place (leading dimension ld): R in the upper
/// triangle, the reflectors below it, blocked by kPanel columns into the compact WY form of
/// Schreiber and Van Loan, so that the trailing columns and Q itself are updated by block products.
class THouseholderQR {
 public:
  THouseholderQR(int m, int n, double* c, int64_t ld) : FM(m), FN(n), FC(c), FLd(ld), FTau(static_cast<std::size_t>(n)) {
    for (int j0 = 0; j0 < n; j0 += kPanel) {
      const int nb = std::min(kPanel, n - j0);
      FactorPanel(j0, nb);
      if (j0 + nb == n) break;  // the last block is formed only for ApplyQ
      FBlocks.push_back(BlockOf(j0, nb));
      Update(FBlocks.back(), true, n - j0 - nb, FC + j0 + static_cast<int64_t>(j0 + nb) * ld, ld);
    }
  }
  /// x := Q x for x (m x cols, leading dimension ldx).
  void ApplyQ(int cols, double* x, int64_t ldx) {
    const int last = (FN - 1) / kPanel * kPanel;
    if (FN > 0 && (FBlocks.empty() || FBlocks.back().J0 != last)) FBlocks.push_back(BlockOf(last, FN - last));
    for (auto b = FBlocks.rbegin(); b != FBlocks.rend(); ++b) Update(*b, false, cols, x + b->J0, ldx);
  }
  /// R (n x n, upper triangular) into r (leading dimension ldr), zeros below.
  void CopyR(double* r, int64_t ldr) const {
    for (int j = 0; j < FN; ++j)
      for (int i = 0; i < FN; ++i) r[i + j * ldr] = i <= j ? FC[i + j * FLd] : 0.0;
  }

 private:
  /// The reflectors of columns J0..J0+Nb-1: I - V T V^T with T upper triangular (Nb x Nb), V the
  /// reflectors in place below the diagonal (unit diagonal, zeros above).
  struct TBlock {
    int J0 = 0, Nb = 0;
    std::vector<double> T;
  };

  double* Panel(int j0) const { return FC + j0 + static_cast<int64_t>(j0) * FLd; }

  void FactorPanel(int j0, int nb) {
    for (int j = j0; j < j0 + nb; ++j) {
      double* cj = FC + j + static_cast<int64_t>(j) * FLd;
      const double tau = FTau[static_cast<std::size_t>(j)] = MakeReflector(FM - j, cj);
      for (int k = j + 1; k < j0 + nb; ++k) ApplyReflector(FM - j, cj, tau, FC + j + static_cast<int64_t>(k) * FLd);
    }
  }

  TBlock BlockOf(int j0, int nb) const {
    TBlock b{j0, nb, std::vector<double>(static_cast<std::size_t>(nb) * nb, 0.0)};
    const double* v = Panel(j0);
    const int rows = FM - j0;
    std::vector<double> z(static_cast<std::size_t>(nb));
    for (int k = 0; k < nb; ++k) {  // T(0:k, k) = -tau_k T(0:k, 0:k) V(:, 0:k)^T v_k
      const double tau = FTau[static_cast<std::size_t>(j0 + k)];
      const double* vk = v + static_cast<int64_t>(k) * FLd;
      for (int i = 0; i < k; ++i) {  // v_i^T v_k over rows k.. (v_k is 0 above row k and 1 at it)
        const double* vi = v + static_cast<int64_t>(i) * FLd;
        z[static_cast<std::size_t>(i)] = vi[k] + Dot(rows - k - 1, vi + k + 1, vk + k + 1);
      }
      double* tk = b.T.data() + static_cast<int64_t>(k) * nb;
      for (int i = 0; i < k; ++i) {
        double t = 0;
        for (int p = i; p < k; ++p) t += b.T[static_cast<std::size_t>(i + p * nb)] * z[static_cast<std::size_t>(p)];
        tk[i] = -tau * t;
      }
      tk[k] = tau;
    }
    return b;
  }

  /// x := (I - V T V^T)^T x when transposed, else (I - V T V^T) x; x has m - b.J0 rows and cols
  /// columns. The block products read V in place, its top Nb x Nb part set to the unit triangle
  /// for the time (R is kept aside and put back).
  void Update(const TBlock& b, bool transposed, int cols, double* x, int64_t ldx) {
    const int nb = b.Nb, rows = FM - b.J0;
    double* v = Panel(b.J0);
    std::vector<double> top(static_cast<std::size_t>(nb) * nb);
    for (int j = 0; j < nb; ++j)
      for (int i = 0; i < nb; ++i) {
        double& cell = v[i + j * FLd];
        top[static_cast<std::size_t>(i + j * nb)] = cell;
        if (i <= j) cell = i == j ? 1.0 : 0.0;
      }
    std::vector<double> w(static_cast<std::size_t>(nb) * cols), tw(w.size());
    Gemm(true, nb, cols, rows, 1.0, v, FLd, x, ldx, 0.0, w.data(), nb);  // V^T x
    for (int c = 0; c < cols; ++c) {  // T^T w or T w
      const double* wc = w.data() + static_cast<int64_t>(c) * nb;
      for (int i = 0; i < nb; ++i) {
        double t = 0;
        if (transposed)
          for (int p = 0; p <= i; ++p) t += b.T[static_cast<std::size_t>(p + i * nb)] * wc[p];
        else
          for (int p = i; p < nb; ++p) t += b.T[static_cast<std::size_t>(i + p * nb)] * wc[p];
        tw[static_cast<std::size_t>(i + c * nb)] = t;
      }
    }
    Gemm(false, rows, cols, nb, -1.0, v, FLd, tw.data(), nb, 1.0, x, ldx);
    for (int j = 0; j < nb; ++j)
      for (int i = 0; i <= j; ++i) v[i + j * FLd] = top[static_cast<std::size_t>(i + j * nb)];
  }

  const int FM, FN;
  double* FC;
  const int64_t FLd;
  std::vector<double> FTau;
  std::vector<TBlock> FBlocks;
};

/// Rows r0..r1-1 of a (n columns, leading dimension lda) as a block of their own.
std::vector<double> RowsOf(const double* a, int64_t lda, int n, int r0, int r1) {
  std::vector<double> x;
  x.reserve(static_cast<std::size_t>(r1 - r0) * n);  // filled by the copies alone
  for (int c = 0; c < n; ++c) x.insert(x.end(), a + r0 + c * lda, a + r1 + c * lda);
  return x;
}

/// The tall path: with A = [A1; A2] (A1 the first n rows) and A2 = Q2 R2, A = diag(I, Q2) [A1; R2].
/// Golub-Reinsch on the 2n x n matrix [A1; R2] meets the same pivots, norms and rows as on A (the
/// transformation leaves rows 1..n alone and keeps every norm below them), so it gives the same
/// singular values, V and signs up to rounding, and U = diag(I, Q2) U'.
struct TTallReduction {
  int M, N;
  std::vector<double> Bottom;  ///< rows n..m-1 of A (U is written over A later), then their QR factors
  THouseholderQR QR;
  std::vector<double> B;  ///< [A1; R2], 2n x n; U' after the decomposition

  /// A: m x n with leading dimension lda.
  TTallReduction(int m, int n, const double* a, int64_t lda)
      : M(m), N(n), Bottom(RowsOf(a, lda, n, n, m)), QR(m - n, n, Bottom.data(), m - n),
        B(static_cast<std::size_t>(2 * n) * n) {
    for (int c = 0; c < n; ++c) std::copy_n(a + c * lda, n, B.data() + static_cast<int64_t>(c) * 2 * n);
    QR.CopyR(B.data() + n, 2 * n);
  }
  /// U = diag(I, Q2) U' into a (m x n, leading dimension lda), which must not hold the factors.
  void StoreU(double* a, int64_t lda) {
    for (int c = 0; c < N; ++c) {
      double* ac = a + c * lda;
      std::copy_n(B.data() + static_cast<int64_t>(c) * 2 * N, 2 * N, ac);
      std::fill(ac + 2 * N, ac + M, 0.0);
    }
    QR.ApplyQ(N, a + N, lda);
  }
};

// [SECTION] least squares by an extended QR of the rows

constexpr int kRowBlock = 1024;  ///< rows of a design the least-squares solver holds at a time

/// Householder QR of a design that arrives a block of rows at a time: the
/// triangle R (n x n) and z, the first n elements of Q^T b, in extended cells; the rows of a block in
/// double. The reflector of column j pairs row j of R with column j of the block (R is zero below
/// row j there); its norm and dot products are summed in extended, and only the block's cells are
/// rounded to double. R itself is never rounded: rounded between blocks, the large cancelling
/// products of nearly collinear columns took digits of every later row's fit with them.
/// R starts as zero, so Q is that of the design below n rows of zeros. With keepQ each reflection
/// is kept in double, as I + tau v v^T with v = [1; the block's column / u0], for ApplyQ.
class TExtendedQR {
 public:
  explicit TExtendedQR(int n, bool keepQ = false)
      : FN(n), FKeepQ(keepQ), FRz(static_cast<std::size_t>(n) * (n + 1), 0) {}
  /// Folds in a block of rows: n + 1 columns (the design's, then b) with leading dimension ld,
  /// destroyed.
  void Add(int rows, double* block, int64_t ld) {
    if (FKeepQ)
      FQ.push_back({rows, std::vector<double>(static_cast<std::size_t>(rows) * FN),
                    std::vector<double>(static_cast<std::size_t>(FN))});
    for (int j = 0; j < FN; ++j) Reflect(j, rows, block, ld);
  }
  /// Cell (i, j) of [R z], z its column n.
  E At(int i, int j) const { return FRz[static_cast<std::size_t>(i + j * FN)]; }
  /// Y := Q Y in double (with keepQ) for cols columns of the zero rows and the blocks' rows in turn:
  /// top (n cells each, leading dimension ldt) and bottom (the blocks' rows in the order they came,
  /// leading dimension ldb).
  void ApplyQ(int cols, double* top, int64_t ldt, double* bottom, int64_t ldb) const {
    int64_t r0 = 0;
    for (const TKept& b : FQ) r0 += b.Rows;
    for (auto b = FQ.rbegin(); b != FQ.rend(); ++b) {
      r0 -= b->Rows;
      for (int j = FN - 1; j >= 0; --j) {
        const double tau = b->Tau[static_cast<std::size_t>(j)];
        const double* v = b->V.data() + static_cast<int64_t>(j) * b->Rows;
        for (int c = 0; tau != 0 && c < cols; ++c) {
          double* y = bottom + r0 + c * ldb;
          const double f = tau * (top[j + c * ldt] + Dot(b->Rows, v, y));
          top[j + c * ldt] += f;
          Axpy(b->Rows, f, v, y);
        }
      }
    }
  }

 private:
  /// The reflections of a block: column j of V (Rows cells) and Tau[j] (0 for none).
  struct TKept {
    int Rows;
    std::vector<double> V, Tau;
  };

  E& Cell(int i, int j) { return FRz[static_cast<std::size_t>(i + j * FN)]; }

  void Reflect(int j, int rows, double* block, int64_t ld) {
    double* cj = block + j * ld;
    const E s = DotExtended(rows, cj, cj);
    if (s == 0) return;  // column j of the block is zero already
    const E alpha = Cell(j, j), beta = -SignOf(std::sqrt(alpha * alpha + s), alpha), u0 = alpha - beta;
    const int e = ScaleUp(rows, cj, s);
    if (FKeepQ) {
      TKept& kept = FQ.back();
      kept.Tau[static_cast<std::size_t>(j)] = static_cast<double>(u0 / beta);
      for (int i = 0; i < rows; ++i)
        kept.V[static_cast<std::size_t>(i + static_cast<int64_t>(j) * rows)] =
            static_cast<double>(Times2To(cj[i] / u0, -e));
    }
    for (int k = j + 1; k <= FN; ++k) {  // y := (I - u u^T / (beta (beta - alpha))) y, u = [u0; cj]
      double* ck = block + k * ld;
      const E q = (u0 * Cell(j, k) + Times2To(DotExtended(rows, cj, ck), -e)) / (beta * u0);
      Cell(j, k) += q * u0;
      Axpy(rows, static_cast<double>(Times2To(q, -e)), cj, ck);
    }
    Cell(j, j) = beta;
  }

  /// Column c (rows cells, sum of squares s) times 2^e, answering e: 0 for a column of ordinary
  /// size, else the power of two that brings it near 1 (exact for subnormal cells), so that the
  /// multipliers of its updates stay doubles (for a column of subnormal cells they overflowed).
  static int ScaleUp(int rows, double* c, E s) {
    const int e = -std::ilogb(s) / 2;
    if (std::abs(e) < 500) return 0;
    for (int i = 0; i < rows; ++i) c[i] = std::ldexp(c[i], e);
    return e;
  }

  const int FN;
  const bool FKeepQ;
  std::vector<E> FRz;
  std::vector<TKept> FQ;
};

/// x, y := c x - s y, s x + c y.
void Turn(int n, E* x, E* y, E c, E s) {
  for (int i = 0; i < n; ++i) {
    const E xi = x[i], yi = y[i];
    x[i] = c * xi - s * yi;
    y[i] = s * xi + c * yi;
  }
}

/// Sum of squares of x (m elements).
E SumOfSquares(int m, const E* x) {
  E s = 0;
  for (int i = 0; i < m; ++i) s += x[i] * x[i];
  return s;
}

/// The rotation of columns p and q of a (m rows; v n rows alike) that makes them orthogonal; false
/// when they are orthogonal within tol already or one has a sum of squares up to `tiny`. sq holds the
/// columns' sums of squares and follows the rotation (alpha - t gamma, beta + t gamma), taken anew
/// where that cancels to below half.
bool JacobiRotation(int m, int n, E* a, E* v, int p, int q, E tol, E tiny, std::vector<E>& sq) {
  E* ap = a + static_cast<int64_t>(p) * m;
  E* aq = a + static_cast<int64_t>(q) * m;
  const E alpha = sq[static_cast<std::size_t>(p)], beta = sq[static_cast<std::size_t>(q)];
  if (alpha <= tiny || beta <= tiny) return false;
  E gamma = 0;
  for (int i = 0; i < m; ++i) gamma += ap[i] * aq[i];
  if (!(gamma * gamma > tol * tol * (alpha * beta))) return false;
  const E zeta = (beta - alpha) / (2 * gamma), t = SignOf(1, zeta) / (std::fabs(zeta) + std::sqrt(1 + zeta * zeta));
  const E c = 1 / std::sqrt(1 + t * t);
  Turn(m, ap, aq, c, c * t);
  Turn(n, v + static_cast<int64_t>(p) * n, v + static_cast<int64_t>(q) * n, c, c * t);
  E& sp = sq[static_cast<std::size_t>(p)];
  E& sqq = sq[static_cast<std::size_t>(q)];
  sp = alpha - t * gamma, sqq = beta + t * gamma;
  if (!(sp >= alpha / 2)) sp = SumOfSquares(m, ap);
  if (!(sqq >= beta / 2)) sqq = SumOfSquares(m, aq);
  return true;
}

/// One-sided Jacobi (Hestenes) on the columns of a (m x n, leading dimension m): plane rotations
/// from the right until every pair of columns is orthogonal to extended precision; a becomes
/// U diag(w) and v (n x n, the identity on entry) the product of the rotations. Its rounding errors
/// stay relative to each column's size, which the row reflections of Golub-Reinsch do not keep on
/// columns of very different size. A column below tol times the norm of a counts as zero: more
/// columns than the rank of a left one that only rounding kept from 0, and the rotations turned its
/// direction for ever (the triangle of [x, x^2, 1] at x = 0 and 1 never converged). False when 60
/// sweeps did not get there.
bool JacobiSvd(int m, int n, E* a, E* v) {
  const E tol = std::numeric_limits<E>::epsilon() * m;
  E norm2 = 0;  // the squared Frobenius norm, which the rotations keep
  for (int64_t i = 0; i < static_cast<int64_t>(m) * n; ++i) norm2 += a[i] * a[i];
  const E tiny = tol * tol * norm2;
  std::vector<E> sq(static_cast<std::size_t>(n));
  for (int sweep = 0; sweep < 60; ++sweep) {
    for (int j = 0; j < n; ++j) sq[static_cast<std::size_t>(j)] = SumOfSquares(m, a + static_cast<int64_t>(j) * m);
    bool rotated = false;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) rotated = JacobiRotation(m, n, a, v, p, q, tol, tiny, sq) || rotated;
    if (!rotated) return true;
  }
  return false;
}

/// The rotations of a one-sided Jacobi in double on a (n x n, leading dimension n) rounded to doubles
/// and scaled near 1 by a power of two: V0 (n x n), whose columns turn those of a nearly orthogonal, to
/// the precision of double. At most 30 sweeps; rotations by the vector kernels.
std::vector<double> DoubleJacobiRotations(int n, const E* a) {
  const std::size_t cells = static_cast<std::size_t>(n) * n;
  std::vector<double> d(cells), v(cells, 0.0);
  E big = 0;
  for (std::size_t i = 0; i < cells; ++i) big = std::max(big, std::fabs(a[i]));
  const int e = big > 0 ? -std::ilogb(big) : 0;
  for (std::size_t i = 0; i < cells; ++i) d[i] = static_cast<double>(std::ldexp(a[i], e));
  for (int j = 0; j < n; ++j) v[static_cast<std::size_t>(j) * (n + 1)] = 1;
  const double tol = std::numeric_limits<double>::epsilon() * n;
  const double tiny = tol * tol * Dot(static_cast<int>(cells), d.data(), d.data());
  for (int sweep = 0; sweep < 30; ++sweep) {
    bool rotated = false;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        double* ap = d.data() + static_cast<int64_t>(p) * n;
        double* aq = d.data() + static_cast<int64_t>(q) * n;
        const double alpha = Dot(n, ap, ap), beta = Dot(n, aq, aq), gamma = Dot(n, ap, aq);
        if (alpha <= tiny || beta <= tiny || !(gamma * gamma > tol * tol * (alpha * beta))) continue;
        const double zeta = (beta - alpha) / (2 * gamma);
        const double t = std::copysign(1.0, zeta) / (std::fabs(zeta) + std::sqrt(1 + zeta * zeta));
        const double c = 1 / std::sqrt(1 + t * t);
        Rotate(n, ap, aq, c, -c * t);  // as Turn: x' = c x - s y, y' = s x + c y
        Rotate(n, v.data() + static_cast<int64_t>(p) * n, v.data() + static_cast<int64_t>(q) * n, c, -c * t);
        rotated = true;
      }
    if (!rotated) break;
  }
  return v;
}

/// JacobiSvd on an upper triangle a (n x n), most of its sweeps in double: the rotations V0 of
/// DoubleJacobiRotations first, then a V0 in extended, whose columns are orthogonal but for the
/// rounding of double, and JacobiSvd on it to extended precision from v = V0 (a sweep or two of tiny
/// angles instead of some six of large ones). V0 need not be orthogonal to the last bit: a v = U diag(w)
/// holds for v as it stands, which is what the solution and SD take.
bool JacobiSvdOfTriangle(int n, E* a, E* v) {
  const std::vector<double> v0 = DoubleJacobiRotations(n, a);
  const std::size_t cells = static_cast<std::size_t>(n) * n;
  std::vector<E> x(cells, 0);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) {
      const E f = v0[static_cast<std::size_t>(k + j * n)];
      const E* ak = a + static_cast<int64_t>(k) * n;
      E* xj = x.data() + static_cast<int64_t>(j) * n;
      for (int i = 0; f != 0 && i <= k; ++i) xj[i] += ak[i] * f;  // a is 0 below its diagonal
    }
  std::copy(x.begin(), x.end(), a);
  std::copy(v0.begin(), v0.end(), v);
  return JacobiSvd(n, n, a, v);
}

/// The e by which ScaleDownHuge scales a (m x n, leading dimension lda) down, a left as it is.
int HugeExponent(int m, int n, const double* a, int64_t lda) {
  constexpr double kHugeCell = 0x1p900;
  double big = 0;
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < m; ++r) big = std::max(big, std::fabs(a[r + c * lda]));
  if (!(big > kHugeCell) || std::isinf(big)) return 0;
  return std::ilogb(big) - std::ilogb(kHugeCell) + 1;  // big 2^-e < 2^(ilogb(big) + 1 - e) = kHugeCell
}

}  // namespace

bool SvdTallEnough(int m, int n) { return n >= 1 && m >= 64 && m >= 3 * static_cast<int64_t>(n); }

int ScaleDownHuge(int m, int n, double* a, int64_t lda) {
  const int e = HugeExponent(m, n, a, lda);
  if (e == 0) return 0;
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < m; ++r) a[r + c * lda] = std::ldexp(a[r + c * lda], -e);
  return e;
}

bool ScaleFinite(std::vector<double>& v, int e) {
  bool finite = true;
  for (double& c : v) {
    c = std::ldexp(c, e);
    finite = finite && std::isfinite(c);
  }
  return finite;
}

namespace {

/// w (n values) times 2^e: the singular values of the matrix before ScaleDownHuge.
void ScaleBack(int n, double* w, int e) {
  if (e != 0)
    for (int i = 0; i < n; ++i) w[i] = std::ldexp(w[i], e);
}

}  // namespace

bool SvdKernelGolubReinsch(int m, int n, double* a, double* v, double* w, bool wantU) {
  if (n <= 0) return true;
  const int e = ScaleDownHuge(m, n, a, m);
  const bool fine = TGolubReinsch(m, n, a, v, wantU).Run(w);
  ScaleBack(n, w, e);
  return fine;
}

/// SvdKernel's tall path on a (leading dimension lda).
bool TallSvd(int m, int n, double* a, int64_t lda, double* v, double* w, bool wantU) {
  const int e = ScaleDownHuge(m, n, a, lda);
  TTallReduction t(m, n, a, lda);
  const bool fine = SvdKernelGolubReinsch(2 * n, n, t.B.data(), v, w, wantU);
  if (wantU) t.StoreU(a, lda);
  ScaleBack(n, w, e);
  return fine;
}

bool SvdKernel(int m, int n, double* a, double* v, double* w, bool wantU) {
  if (!SvdTallEnough(m, n)) return SvdKernelGolubReinsch(m, n, a, v, w, wantU);
  return TallSvd(m, n, a, m, v, w, wantU);
}

}  // namespace num_detail

namespace {

using num_detail::TMatrixAccess;

/// The decomposition of A's cells, padded to max(m, n) rows and scaled by 2^-Exponent (see
/// ScaleDownHuge): U (rows x n), V (n x n), W (n).
struct TSvdFactors {
  int M = 0, N = 0, Rows = 0, Exponent = 0;
  std::vector<double> U, V, W;
  bool Fine = false;

  explicit TSvdFactors(const TMatrix& A)
      : M(A.NrOfRows()), N(A.NrOfColumns()), Rows(std::max(M, N)), V(static_cast<std::size_t>(N) * N),
        W(static_cast<std::size_t>(N)) {
    const double* cells = TMatrixAccess::Data(A);
    const int64_t stride = TMatrixAccess::Stride(A);
    if (M == Rows && stride == M) {  // the storage as it stands (no padding)
      U.assign(cells, cells + static_cast<int64_t>(Rows) * N);
    } else {
      U.assign(static_cast<std::size_t>(Rows) * N, 0.0);
      for (int c = 0; c < N; ++c) std::copy_n(cells + c * stride, M, U.data() + static_cast<int64_t>(c) * Rows);
    }
    Exponent = num_detail::ScaleDownHuge(Rows, N, U.data(), Rows);
    Fine = num_detail::SvdKernel(Rows, N, U.data(), V.data(), W.data(), true);
  }
  /// The first M rows of U into A.
  void StoreU(TMatrix& A) const { TMatrixAccess::Store(A, U.data(), N, M, Rows); }
};

/// The solver of SvdBackSubstitute on private factors (u: m x n with leading dimension ldu; v: n x n):
/// x (n elements) and, when sd is not null, the standard deviations (n elements).
template <class T>
void BackSubstitute(int m, int n, const T* u, int64_t ldu, const T* v, const double* w, const T* b, double* x,
                    double* sd) {
  std::vector<Extended> t(static_cast<std::size_t>(n), 0);
  for (int j = 0; j < n; ++j) {
    if (w[j] == 0.0) continue;
    Extended s = 0;
    for (int i = 0; i < m; ++i) s += static_cast<Extended>(u[i + j * ldu]) * b[i];
    t[static_cast<std::size_t>(j)] = s / w[j];
  }
  for (int j = 0; j < n; ++j) {
    Extended s = 0;
    for (int k = 0; k < n; ++k) s += static_cast<Extended>(v[j + static_cast<int64_t>(k) * n]) * t[static_cast<std::size_t>(k)];
    x[j] = static_cast<double>(s);
  }
  if (sd == nullptr) return;
  for (int k = 0; k < n; ++k)
    t[static_cast<std::size_t>(k)] = w[k] != 0.0 ? 1 / (static_cast<Extended>(w[k]) * w[k]) : 0;
  for (int l = 0; l < n; ++l) {
    Extended s = 0;
    for (int k = 0; k < n; ++k) {
      const Extended vlk = v[l + static_cast<int64_t>(k) * n];
      s += vlk * vlk * t[static_cast<std::size_t>(k)];
    }
    sd[l] = static_cast<double>(std::sqrt(s));
  }
}

/// The least-squares rule of zero singular values: those up to 1e-14 times the largest become 0;
/// true when there was one.
bool ZeroNegligible(std::vector<double>& w) {
  double wmax = 0.0;
  for (double x : w) wmax = std::max(wmax, x);
  bool singular = false;
  for (double& x : w)
    if (x <= wmax * 1e-14) {
      x = 0.0;
      singular = true;
    }
  return singular;
}

/// SvdBackSubstitute's results into X and SD (when given).
void StoreSolution(const std::vector<double>& x, const std::vector<double>& sd, TVector* X, TVector* SD) {
  for (std::size_t i = 0; i < x.size(); ++i) X->SetVal(static_cast<int>(i) + 1, x[i]);
  if (SD != nullptr)
    for (std::size_t i = 0; i < sd.size(); ++i) SD->SetVal(static_cast<int>(i) + 1, sd[i]);
}

std::vector<double> Elements(const TVector& vec, int count) {
  std::vector<double> e(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 1; i <= count; ++i) e[static_cast<std::size_t>(i - 1)] = vec.GetVal(i);
  return e;
}

/// The singular value decomposition R = U diag(W) V^T of the triangle of qr (n columns) by
/// JacobiSvdOfTriangle, and Z, the first n elements of Q^T b; a column of U whose value is 0 stays
/// zero. The same ProcStat steps as Golub-Reinsch (4n). Fine is false for a non-finite cell or
/// without convergence.
struct TTriangleSvd {
  std::vector<Extended> U, V, Z;
  std::vector<double> W;
  bool Fine = false;

  TTriangleSvd(int n, const num_detail::TExtendedQR& qr)
      : U(static_cast<std::size_t>(n) * n, 0), V(U.size(), 0), Z(static_cast<std::size_t>(n)), W(Z.size()) {
    bool finite = true;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= std::min(j, n - 1); ++i) {
        const Extended c = qr.At(i, j);
        (j < n ? U[static_cast<std::size_t>(i + j * n)] : Z[static_cast<std::size_t>(i)]) = c;
        finite = finite && std::isfinite(c);
      }
    for (int j = 0; j < n; ++j) V[static_cast<std::size_t>(j + j * n)] = 1;
    for (int k = 0; k < 4 * n; ++k) num_detail::CountProcStat();
    Fine = finite && num_detail::JacobiSvdOfTriangle(n, U.data(), V.data());
    for (int j = 0; Fine && j < n; ++j)
      W[static_cast<std::size_t>(j)] = Direction(n, U.data() + static_cast<int64_t>(j) * n);
  }

 private:
  /// A column of U diag(w) to its direction; answers its length w.
  static double Direction(int n, Extended* c) {
    Extended ss = 0;
    for (int i = 0; i < n; ++i) ss += c[i] * c[i];
    const Extended len = std::sqrt(ss);
    if (len != 0)
      for (int i = 0; i < n; ++i) c[i] /= len;
    return static_cast<double>(len);
  }
};

/// fn(c, block, ld) for the m rows that fill gives, up to kRowBlock at a time in their order: c rows,
/// the design's n columns and then b, with leading dimension ld, in a buffer that the next block reuses.
template <class Fn>
void ForEachRowBlock(int m, int n, const num_detail::TRowFill& fill, Fn fn) {
  const int rows = std::min(m, num_detail::kRowBlock);
  std::vector<double> block(static_cast<std::size_t>(rows) * (n + 1));
  for (int r0 = 0; r0 < m; r0 += rows) {
    const int c = std::min(rows, m - r0);
    fill(r0, r0 + c, block.data(), rows, block.data() + static_cast<int64_t>(n) * rows);
    fn(c, block.data(), static_cast<int64_t>(rows));
  }
}

/// TExtendedQR of the m rows that fill gives (keepQ as there).
num_detail::TExtendedQR FoldRows(int m, int n, const num_detail::TRowFill& fill, bool keepQ) {
  num_detail::TExtendedQR qr(n, keepQ);
  ForEachRowBlock(m, n, fill, [&qr](int c, double* block, int64_t ld) { qr.Add(c, block, ld); });
  return qr;
}

/// One step of refinement by the semi-normal equations: d solves R^T R d = A^T (b - A x), A and b the m
/// rows that fill gives (a block at a time), R the triangle of qr; the residual and A^T r in extended.
/// Answers d (n elements).
std::vector<Extended> RefinementStep(int m, int n, const num_detail::TRowFill& fill, const num_detail::TExtendedQR& qr,
                                     const double* x) {
  std::vector<Extended> r(static_cast<std::size_t>(std::min(m, num_detail::kRowBlock)));
  std::vector<Extended> d(static_cast<std::size_t>(n), 0);
  ForEachRowBlock(m, n, fill, [&](int c, const double* block, int64_t ld) {
    const double* b = block + n * ld;
    for (int i = 0; i < c; ++i) r[static_cast<std::size_t>(i)] = b[i];
    for (int j = 0; j < n; ++j) {
      const double* a = block + j * ld;
      for (int i = 0; i < c; ++i) r[static_cast<std::size_t>(i)] -= static_cast<Extended>(a[i]) * x[j];
    }
    for (int j = 0; j < n; ++j) {  // d = A^T r so far
      const double* a = block + j * ld;
      Extended s = 0;
      for (int i = 0; i < c; ++i) s += a[i] * r[static_cast<std::size_t>(i)];
      d[static_cast<std::size_t>(j)] += s;
    }
  });
  for (int j = 0; j < n; ++j) {  // R^T y = A^T r
    Extended s = d[static_cast<std::size_t>(j)];
    for (int i = 0; i < j; ++i) s -= qr.At(i, j) * d[static_cast<std::size_t>(i)];
    d[static_cast<std::size_t>(j)] = s / qr.At(j, j);
  }
  for (int j = n - 1; j >= 0; --j) {  // R d = y
    Extended s = d[static_cast<std::size_t>(j)];
    for (int k = j + 1; k < n; ++k) s -= qr.At(j, k) * d[static_cast<std::size_t>(k)];
    d[static_cast<std::size_t>(j)] = s / qr.At(j, j);
  }
  return d;
}

/// Iterative refinement of x, the least-squares solution of full rank from the factors of qr: steps of
/// RefinementStep while they shrink (the first at most a tenth of x, each later one at most half the one
/// before), at most four, or until one is below the last bit of x. Each step takes the error down by
/// about kappa eps, kappa the condition of the design with its columns scaled to one size, towards the
/// exact solution of the doubles.
void Refine(int m, int n, const num_detail::TRowFill& fill, const num_detail::TExtendedQR& qr, double* x) {
  const auto largest = [n](const auto* v) {
    Extended big = 0;
    for (int j = 0; j < n; ++j) big = std::max<Extended>(big, std::fabs(static_cast<Extended>(v[j])));
    return big;
  };
  Extended limit = largest(x) / 10;
  for (int step = 0; step < 4 && limit > 0; ++step) {
    const std::vector<Extended> d = RefinementStep(m, n, fill, qr, x);
    const Extended size = largest(d.data());
    if (!(size <= limit)) return;  // not shrinking (or not finite): x stays as it is
    for (int j = 0; j < n; ++j) x[j] = static_cast<double>(x[j] + d[static_cast<std::size_t>(j)]);
    if (size <= largest(x) * 0x1p-60L) return;  // below the last bit of x: nothing more to gain
    limit = size / 2;
  }
}

/// SvdSolve's rule and solver on f, the factors of qr = FoldRows of the m rows that fill gives (W's
/// negligible values set to 0): x (n elements), refined at full rank (Refine), and sd when not null.
/// False unless the factors are fine.
bool SolveTriangle(int m, int n, const num_detail::TRowFill& fill, const num_detail::TExtendedQR& qr,
                   TTriangleSvd& f, double* x, double* sd, bool& singular) {
  if (!f.Fine) return false;
  singular = ZeroNegligible(f.W);
  BackSubstitute(n, n, f.U.data(), n, f.V.data(), f.W.data(), f.Z.data(), x, sd);
  if (!singular) Refine(m, n, fill, qr, x);
  return true;
}

/// c (m cells) orthogonal to the columns of u (m rows) marked in `kept` and of unit length, by two
/// passes of Gram-Schmidt; false, c spoilt, when less than half its length is left (or none was).
bool Orthonormalise(int m, const std::vector<double>& u, const std::vector<char>& kept, std::vector<double>& c) {
  const Extended before = std::sqrt(num_detail::DotExtended(m, c.data(), c.data()));
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < kept.size(); ++k)
      if (kept[k] != 0) {
        const double* uk = u.data() + static_cast<int64_t>(k) * m;
        num_detail::Axpy(m, -static_cast<double>(num_detail::DotExtended(m, uk, c.data())), uk, c.data());
      }
  const Extended after = std::sqrt(num_detail::DotExtended(m, c.data(), c.data()));
  if (!(after > before / 2)) return false;
  for (double& v : c) v = static_cast<double>(v / after);
  return true;
}

/// U of the design from its factors by TExtendedQR (m x n, leading dimension m): Q [U'; 0] without the zero
/// rows above the design, U' the left vectors of R. A column loses orthogonality as (eps wmax / w)^2
/// (the rounding of the zero rows, magnified by its small value), so those of values below 1e-8 wmax
/// are orthonormalised against the larger ones, in falling order; one whose value is 0 (or that loses
/// half its length) becomes the first unit vector that does not. U then has orthonormal columns as
/// from Golub-Reinsch (zero ones only beyond m).
std::vector<double> LeftVectors(int m, int n, const num_detail::TExtendedQR& qr, const TTriangleSvd& f) {
  std::vector<double> u(static_cast<std::size_t>(m) * n, 0.0), top(f.U.begin(), f.U.end()),
      c(static_cast<std::size_t>(m));
  qr.ApplyQ(n, top.data(), n, u.data(), m);
  const double wmax = n > 0 ? *std::max_element(f.W.begin(), f.W.end()) : 0.0;
  std::vector<char> kept(static_cast<std::size_t>(n), 0);
  std::vector<int> small;
  for (int j = 0; j < n; ++j)
    if (wmax > 0 && f.W[static_cast<std::size_t>(j)] >= 1e-8 * wmax)
      kept[static_cast<std::size_t>(j)] = 1;
    else
      small.push_back(j);
  std::stable_sort(small.begin(), small.end(),
                   [&](int p, int q) { return f.W[static_cast<std::size_t>(p)] > f.W[static_cast<std::size_t>(q)]; });
  for (int j : small) {
    double* uj = u.data() + static_cast<int64_t>(j) * m;
    bool done = false;
    for (int i = f.W[static_cast<std::size_t>(j)] != 0 ? -1 : 0; i < m && !done; ++i) {
      if (i < 0)
        c.assign(uj, uj + m);
      else
        c.assign(static_cast<std::size_t>(m), 0.0), c[static_cast<std::size_t>(i)] = 1;
      done = Orthonormalise(m, u, kept, c);
    }
    if (done)
      std::copy(c.begin(), c.end(), uj);
    else
      std::fill_n(uj, m, 0.0);
    kept[static_cast<std::size_t>(j)] = done ? 1 : 0;
  }
  return u;
}

/// SvdLeastSquares on the rows of A: FoldRows over them (A and B each scaled as ScaleDownHuge says),
/// the solution by SolveTriangle scaled back, U into A. False (X and SD untouched) as SvdLeastSquares
/// answers it.
bool QRLeastSquares(TMatrix& A, const TVector& B, TVector* X, TVector* SD, bool& singular) {
  const int m = A.NrOfRows(), n = A.NrOfColumns();
  const double* cells = TMatrixAccess::Data(A);
  const int64_t stride = TMatrixAccess::Stride(A);
  std::vector<double> b = Elements(B, m);
  // A 2^-ea x' = B 2^-eb for x' = x 2^(ea - eb); the values, and so SD, are those of A 2^-ea
  const int ea = num_detail::HugeExponent(m, n, cells, stride);
  const int eb = num_detail::ScaleDownHuge(m, 1, b.data(), m);
  const num_detail::TRowFill rows = [&](int r0, int r1, double* block, int64_t ld, double* rhs) {
    for (int j = 0; j < n; ++j)
      for (int i = r0; i < r1; ++i)
        block[i - r0 + j * ld] = ea == 0 ? cells[i + j * stride] : std::ldexp(cells[i + j * stride], -ea);
    std::copy(b.begin() + r0, b.begin() + r1, rhs);
  };
  const num_detail::TExtendedQR qr = FoldRows(m, n, rows, true);
  TTriangleSvd f(n, qr);
  std::vector<double> x(static_cast<std::size_t>(n)), sd(SD != nullptr ? x.size() : 0);
  if (!SolveTriangle(m, n, rows, qr, f, x.data(), SD != nullptr ? sd.data() : nullptr, singular)) return false;
  TMatrixAccess::Store(A, LeftVectors(m, n, qr, f).data(), n, m, m);
  if (!num_detail::ScaleFinite(x, eb - ea) || !num_detail::ScaleFinite(sd, -ea)) return false;
  StoreSolution(x, sd, X, SD);
  return true;
}

}  // namespace

bool num_detail::SvdSolve(int m, int n, double* a, double* b, double* x, double* sd, bool& singular) {
  singular = false;
  if (n <= 0) return true;
  std::vector<double> v(static_cast<std::size_t>(n) * n), w(static_cast<std::size_t>(n)), padded;
  const int rows = std::max(m, n);
  double* u = a;
  if (m < n) {  // padded with zero rows
    padded.assign(static_cast<std::size_t>(rows) * n, 0.0);
    for (int c = 0; c < n; ++c) std::copy_n(a + static_cast<int64_t>(c) * m, m, padded.data() + static_cast<int64_t>(c) * rows);
    u = padded.data();
  }
  if (!SvdKernelGolubReinsch(rows, n, u, v.data(), w.data(), true)) return false;
  singular = ZeroNegligible(w);
  BackSubstitute(m, n, u, rows, v.data(), w.data(), b, x, sd);
  return true;
}

bool num_detail::SvdSolveByRows(int m, int n, const TRowFill& fill, double* x, double* sd, bool& singular) {
  singular = false;
  if (n <= 0) return true;
  const TExtendedQR qr = FoldRows(m, n, fill, false);
  TTriangleSvd f(n, qr);
  return SolveTriangle(m, n, fill, qr, f, x, sd, singular);
}

bool SvdDecompose(TMatrix* A, TMatrix* V, TVector* W) {
  if (A == nullptr || V == nullptr || W == nullptr) return false;
  return num_detail::GuardMemory(u"SvdDecompose", [&] {
    const int m = A->NrOfRows(), n = A->NrOfColumns();
    if (!A->OnChange && num_detail::SvdTallEnough(m, n)) {  // U straight into A's storage (no event either way)
      std::vector<double> v(static_cast<std::size_t>(n) * n), w(static_cast<std::size_t>(n));
      const bool fine = num_detail::TallSvd(m, n, TMatrixAccess::Column(*A, 1), TMatrixAccess::Stride(*A), v.data(), w.data(), true);
      TMatrixAccess::Store(*V, v.data(), n, n, n);
      for (int i = 1; i <= n; ++i) W->SetVal(i, w[static_cast<std::size_t>(i - 1)]);
      return fine;
    }
    const TSvdFactors f(*A);
    f.StoreU(*A);
    TMatrixAccess::Store(*V, f.V.data(), f.N, f.N, f.N);
    for (int i = 1; i <= f.N; ++i) W->SetVal(i, std::ldexp(f.W[static_cast<std::size_t>(i - 1)], f.Exponent));
    return f.Fine;
  });
}

bool SvdBackSubstitute(const TMatrix* U, const TMatrix* V, const TVector* W, TVector* SD, TVector* X,
                       const TVector* B) {
  if (U == nullptr || V == nullptr || W == nullptr || X == nullptr || B == nullptr) return false;
  return num_detail::GuardMemory(u"SvdBackSubstitute", [&] {
    const int m = U->NrOfRows(), n = U->NrOfColumns();
    const std::vector<double> u = TMatrixAccess::Cells(*U), w = Elements(*W, n), b = Elements(*B, m);
    std::vector<double> v(static_cast<std::size_t>(n) * n);
    for (int c = 1; c <= n; ++c)
      for (int r = 1; r <= n; ++r) v[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * n] = V->GetVal(c, r);
    std::vector<double> x(static_cast<std::size_t>(n)), sd(SD != nullptr ? x.size() : 0);
    BackSubstitute(m, n, u.data(), m, v.data(), w.data(), b.data(), x.data(), SD != nullptr ? sd.data() : nullptr);
    StoreSolution(x, sd, X, SD);
    return true;
  });
}

bool SvdLeastSquares(TMatrix* A, const TVector* B, TVector* X, bool& Singular, TVector* SD) {
  Singular = false;
  if (A == nullptr || B == nullptr || X == nullptr) return false;
  return num_detail::GuardMemory(u"SvdLeastSquares", [&] { return QRLeastSquares(*A, *B, X, SD, Singular); });
}

}  // namespace qelta
