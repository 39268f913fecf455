#!/usr/bin/env python3
"""Writes numerics/tests/LeastSquaresWideRefs.h: exact least-squares solutions of wide designs (16 to 64
columns, 1,000 and 10^4 rows) for the accuracy tests of the least-squares solvers
(LeastSquaresAccuracyTest.cpp).

The designs are not stored: the test makes the same cells from the same integers (SplitMix64, as below)
and checks them against the FNV-1a hash of their bytes written here. Every design has the constant 1 as
its first column; its reference is the exact least-squares solution of those doubles, solved over the
integers (the columns and y scaled by powers of two to integers, the normal equations by Bareiss'
fraction-free elimination, the back substitution in fractions) and written with 40 significant digits.

- Graded: column j = 1..n-1 holds integers z in -2^20..2^20 times 2^s_j, s_j = round(20 (j - 1) / (n - 2)),
  so the columns span 2^20 in size; y = 1 + sum_j z_j + r, r an integer in -2^16..2^16.
- Collinear: column j holds w + d_j, w an integer in -2^20..2^20 common to the row, d_j one in -2^4..2^4
  of its own: nearly parallel columns, none parallel to the constant; y = 1 + sum_j (w + d_j) + r as above.
- Polynomial: x_i = (2 i - (m - 1)) / (m - 1), i = 0..m-1, in [-1, 1]; column k the power x^k by repeated
  products in double (as the polynomial fits make them); y = sum_k x^k + r / 1024, summed in double in
  that order.

The integers come from SplitMix64 with the seed given per design, drawn row by row (the cells of a row in
column order, then r); an integer in -2^e..2^e is draw mod (2^(e + 1) + 1) - 2^e.

Usage: python3 gen_wide_lsq_refs.py            rewrite the generated file
       python3 gen_wide_lsq_refs.py --check    exit 1 when the committed file differs from the output
"""
import struct
import sys
from fractions import Fraction
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ beside the shared helpers
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests"))
from generated_source import emit  # noqa: E402
from LeastSquaresRefs import digits, splitmix  # noqa: E402  (the short designs' generator)

OUTPUT = Path(__file__).resolve().parent.parent / "tests" / "LeastSquaresWideRefs.h"
MASK = (1 << 64) - 1  # FNV-1a's arithmetic

# (kind, rows, columns with the constant); the seed is rows + columns + the kind's number.
KINDS = {"graded": 0, "collinear": 1, "polynomial": 2}
DESIGNS = [(kind, m, n) for kind in ("graded", "collinear") for m in (1000, 10000) for n in (16, 17, 32, 64)] + \
          [("polynomial", 1000, n) for n in (16, 17, 24, 32)]


def uniform_int(draw, e):
    return draw() % ((1 << (e + 1)) + 1) - (1 << e)


# [SECTION] the designs: columns of doubles and y


def graded_rows(m, n, draw):
    shifts = [round(20 * (j - 1) / (n - 2)) for j in range(1, n)]
    cols = [[1.0] * m] + [[0.0] * m for _ in shifts]
    y = []
    for i in range(m):
        total = 1
        for j, s in enumerate(shifts, 1):
            z = uniform_int(draw, 20)
            cols[j][i] = float(z * 2 ** s)
            total += z
        y.append(float(total + uniform_int(draw, 16)))
    return cols, y


def collinear_rows(m, n, draw):
    cols = [[1.0] * m] + [[0.0] * m for _ in range(n - 1)]
    y = []
    for i in range(m):
        w = uniform_int(draw, 20)
        total = 1
        for j in range(1, n):
            v = w + uniform_int(draw, 4)
            cols[j][i] = float(v)
            total += v
        y.append(float(total + uniform_int(draw, 16)))
    return cols, y


def polynomial_rows(m, n, draw):
    cols = [[0.0] * m for _ in range(n)]
    y = []
    for i in range(m):
        x = (2 * i - (m - 1)) / (m - 1)
        p = 1.0
        total = 0.0
        for k in range(n):
            cols[k][i] = p
            total += p
            p *= x
        y.append(total + uniform_int(draw, 16) / 1024)
    return cols, y


def design(kind, m, n):
    draw = splitmix(m + n + KINDS[kind])
    return {"graded": graded_rows, "collinear": collinear_rows, "polynomial": polynomial_rows}[kind](m, n, draw)


# [SECTION] exact least squares


def to_integers(values):
    """values (doubles) times 2^e as integers, and e."""
    e = max((Fraction(v).denominator.bit_length() - 1 for v in values), default=0)
    return [int(Fraction(v) * 2 ** e) for v in values], e


def bareiss_solve(g, h):
    """The solution (Fractions) of g u = h, g a non-singular integer matrix, by fraction-free elimination."""
    n = len(g)
    a = [row[:] + [h[i]] for i, row in enumerate(g)]
    prev = 1
    for k in range(n - 1):
        p = next(r for r in range(k, n) if a[r][k] != 0)
        a[k], a[p] = a[p], a[k]
        akk = a[k][k]
        for i in range(k + 1, n):
            aik = a[i][k]
            row_i, row_k = a[i], a[k]
            for j in range(k + 1, n + 1):
                row_i[j] = (row_i[j] * akk - aik * row_k[j]) // prev
            row_i[k] = 0
        prev = akk
    u = [Fraction(0)] * n
    for r in reversed(range(n)):
        u[r] = Fraction(a[r][n] - sum(a[r][c] * u[c] for c in range(r + 1, n)), a[r][r])
    return u


def solve(cols, y):
    """The exact least-squares solution of the double columns against y."""
    scaled = [to_integers(c) for c in cols]
    yi, ey = to_integers(y)
    ints = [c for c, _ in scaled]
    n = len(cols)
    g = [[0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i, n):
            g[i][j] = g[j][i] = sum(map(int.__mul__, ints[i], ints[j]))
    h = [sum(map(int.__mul__, ints[i], yi)) for i in range(n)]
    u = bareiss_solve(g, h)
    return [u[j] * Fraction(2) ** (scaled[j][1] - ey) for j in range(n)]


# [SECTION] output


def fnv1a(cols, y):
    """FNV-1a (64 bits) of the bytes of every cell, column by column, then of y (little-endian doubles)."""
    h = 0xCBF29CE484222325
    for v in [v for c in cols for v in c] + y:
        for byte in struct.pack("<d", v):
            h = ((h ^ byte) * 0x100000001B3) & MASK
    return h


PREAMBLE = """\
// Generated by numerics/tools/gen_wide_lsq_refs.py (exact rational least squares); run the generator
// instead of editing this file.
//
// Wide designs with exact least-squares references. The cells are not stored: MakeWideDesign
// (LeastSquaresAccuracyTest.cpp) makes them from Kind, M, N as the generator's docstring says, and
// Hash is the FNV-1a hash of their bytes (the columns in turn, then y). C: the exact solution of those
// doubles, the constant first (40 digits).
#pragma once

#include <cstdint>
#include <vector>

namespace qelta::test {

enum TWideKind { wkGraded, wkCollinear, wkPolynomial };

struct TWideRef {
  TWideKind Kind;
  int M, N;
  uint64_t Hash;
  std::vector<long double> C;
};

// clang-format off
inline const TWideRef WideRefs[] = {
"""


def generate():
    out = [PREAMBLE]
    for kind, m, n in DESIGNS:
        cols, y = design(kind, m, n)
        ref = solve(cols, y)
        enum = "wk" + kind.capitalize()
        out.append(f"    {{{enum}, {m}, {n}, 0x{fnv1a(cols, y):016x}ULL,\n")
        out.append(f"     {{{', '.join(digits(c) for c in ref)}}}}},\n")
    out.append("};\n// clang-format on\n\n}  // namespace qelta::test\n")
    return "".join(out)


def main():
    emit("numerics/tools/gen_wide_lsq_refs.py", OUTPUT, generate())


if __name__ == "__main__":
    main()
