/*
 * Tests use these helpers to check the library's dense routines against LAPACK: TBlock keeps a
 * matrix column by column in one vector, the builders fill it with zeros, uniform random cells or
 * columns of graded size, ToMatrix and FromMatrix copy to and from TMatrix, and Product,
 * Transposed and MaxDiff form the checks. LapackSingularValues and Dgelsd take their blocks by
 * value, since LAPACK overwrites its inputs. Each calls LAPACK twice: once with lwork = -1 to
 * learn the workspace size, then to compute.
 */
#pragma once
// Helpers of the linear-algebra tests: the reference LAPACK routines (Fortran calling
// convention, linked to the test executable only), random and graded matrices, and conversions
// between TMatrix and column-major blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Qelta_matrix.h"

extern "C" {
// Every argument goes by pointer, scalars included, as Fortran passes them.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
             double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
            const int* lwork, int* info);
void dgelsd_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b, const int* ldb,
             double* s, const double* rcond, int* rank, double* work, const int* lwork, int* iwork, int* info);
}

namespace qelta::test {

/// Column-major block of m rows and n columns.
struct TBlock {
  int M = 0, N = 0;
  std::vector<double> A;
  // Cell (r, c) is A[r + c * M], so each column is contiguous as a leading dimension of M expects;
  // in a 3 x 2 block, (2, 1) is A[5].
  double& operator()(int r, int c) { return A[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * M]; }
  double operator()(int r, int c) const { return A[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * M]; }
};

inline TBlock Block(int m, int n) { return {m, n, std::vector<double>(static_cast<std::size_t>(m) * n, 0.0)}; }

/// Entries uniform in [-1, 1).
inline TBlock RandomBlock(int m, int n, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  TBlock b = Block(m, n);
  for (double& v : b.A) v = dist(gen);
  return b;
}

/// Random entries with column c scaled by 10^(-span c / (n - 1)) (columns of very different size).
inline TBlock GradedBlock(int m, int n, unsigned seed, double span) {
  TBlock b = RandomBlock(m, n, seed);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < m; ++r) b(r, c) *= std::pow(10.0, -span * c / std::max(n - 1, 1));
  return b;
}

inline void ToMatrix(const TBlock& b, TMatrix& m) {
  // TMatrix takes columns before rows and counts from 1, the reverse of TBlock's (row, column)
  // from 0.
  m.Resize(b.N, b.M);
  for (int c = 0; c < b.N; ++c)
    for (int r = 0; r < b.M; ++r) m.SetVal(c + 1, r + 1, b(r, c));
}

inline TBlock FromMatrix(const TMatrix& m) {
  TBlock b = Block(m.NrOfRows(), m.NrOfColumns());
  for (int c = 0; c < b.N; ++c)
    for (int r = 0; r < b.M; ++r) b(r, c) = m.GetVal(c + 1, r + 1);
  return b;
}

/// A B (naive, in long double).
inline TBlock Product(const TBlock& a, const TBlock& b) {
  TBlock c = Block(a.M, b.N);
  for (int j = 0; j < b.N; ++j)
    for (int i = 0; i < a.M; ++i) {
      long double s = 0;
      // Sums in long double and rounds to double once per cell; a.N must equal b.M.
      for (int k = 0; k < a.N; ++k) s += static_cast<long double>(a(i, k)) * b(k, j);
      c(i, j) = static_cast<double>(s);
    }
  return c;
}

inline TBlock Transposed(const TBlock& a) {
  TBlock t = Block(a.N, a.M);
  for (int c = 0; c < a.N; ++c)
    for (int r = 0; r < a.M; ++r) t(c, r) = a(r, c);
  return t;
}

/// Largest |a - b| over the cells.
inline double MaxDiff(const TBlock& a, const TBlock& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.A.size(); ++i) d = std::max(d, std::fabs(a.A[i] - b.A[i]));
  return d;
}

/// Singular values by LAPACK (falling).
inline std::vector<double> LapackSingularValues(TBlock a) {
  const int m = a.M, n = a.N, k = std::min(m, n), one = 1;
  std::vector<double> s(static_cast<std::size_t>(k));
  int lwork = -1, info = 0;
  double query = 0;
  // With both jobs "N" no singular vectors are formed, so u and vt are not referenced and leading
  // dimensions of 1 suffice.
  dgesvd_("N", "N", &m, &n, a.A.data(), &m, s.data(), nullptr, &one, nullptr, &one, &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dgesvd_("N", "N", &m, &n, a.A.data(), &m, s.data(), nullptr, &one, nullptr, &one, work.data(), &lwork, &info);
  return s;
}

/// Minimum-norm least-squares solution of A x = b by dgelsd.
inline std::vector<double> Dgelsd(TBlock a, std::vector<double> b) {
  const int m = a.M, n = a.N, nrhs = 1, ldb = std::max(m, n);
  // dgelsd returns x in b, which needs max(m, n) rows; on a wide block the padding zeros give room
  // for the n unknowns, and only the first n are kept at the end.
  b.resize(static_cast<std::size_t>(ldb), 0.0);
  std::vector<double> s(static_cast<std::size_t>(std::min(m, n)));
  // Singular values under 1e-14 times the largest count as zero, so a rank-deficient A gets the
  // minimum-norm solution.
  const double rcond = 1e-14;
  int rank = 0, info = 0, lwork = -1;
  double query = 0;
  int iquery = 0;
  dgelsd_(&m, &n, &nrhs, a.A.data(), &m, b.data(), &ldb, s.data(), &rcond, &rank, &query, &lwork, &iquery, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  std::vector<int> iwork(static_cast<std::size_t>(std::max(iquery, 1)));
  dgelsd_(&m, &n, &nrhs, a.A.data(), &m, b.data(), &ldb, s.data(), &rcond, &rank, work.data(), &lwork, iwork.data(),
          &info);
  EXPECT_EQ(info, 0);
  b.resize(static_cast<std::size_t>(n));
  return b;
}

/// Sorted falling, padded with zeros to n values.
inline std::vector<double> Falling(std::vector<double> v, std::size_t n) {
  // Pads a list of min(m, n) singular values so it compares with a longer one; a v already longer
  // than n is not cut.
  std::sort(v.begin(), v.end(), [](double a, double b) { return a > b; });
  v.resize(std::max(n, v.size()), 0.0);
  return v;
}

}  // namespace qelta::test
