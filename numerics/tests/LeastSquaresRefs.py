#!/usr/bin/env python3
"""Writes numerics/tests/LeastSquaresRefs.h: designs whose least-squares solution is known exactly, for the
accuracy tests of the least-squares solvers (LeastSquaresAccuracyTest.cpp).

Every case is a design A (doubles, its first column the constant 1) and a right-hand side y (doubles);
its reference is the exact least-squares solution of those doubles, solved in rationals (Python's
fractions) from the normal equations and written with 40 significant digits. The test enters the rows
once, 4 and 8 times (the same solution).

- Polynomials: x = 0..20, the columns 1, x, ..., x^5; z integers in -1000..1000 (SplitMix64, seed 21);
  r = z minus its exact projection on the columns; y = (1 + x + ... + x^5) + s r rounded to double for
  s = 1, 10^3, 10^6.
- Graded designs: column j (from 1) of magnitude 10^(9 (j - 1) / (n - 2)), so 1 to 10^9: a common
  random column w (uniform in -1..1, SplitMix64 with seed m) plus 10^-3 times a column of its own,
  nearly collinear but not with the constant; y = A c + r / 1000 with c_j = 10^(-9 (j - 1) / (n - 2))
  (every column adds about as much), r from z as above (seed m).
- The employment series of J. W. Longley (J. Amer. Statist. Assoc. 62 (1967) 819-841): employment on
  six economic series of 1947-1962, columns 1 to 10^6 in size and nearly collinear.

Beside them the generator writes what LAPACK's minimum-norm solver dgelsd keeps on the same cells: the
smallest over the coefficients of -log10(relative error), the rows entered once. Those figures are
measured, not computed here: a throwaway program passed the stored cells (the constant column first) to
OpenBLAS 0.3.21's dgelsd (single thread, rcond = 1e-14, the solvers' own cutoff; every case kept full
rank) on an x86-64 processor with AVX-512 and compared with the references. The same rows entered 4 and
8 times moved its figures by up to 0.7 digit either way (9.27 to 10.23 for s = 1). They stand in DGELSD
below.

Usage: python3 LeastSquaresRefs.py            rewrite the generated file
       python3 LeastSquaresRefs.py --check    exit 1 when the committed file differs from the output
"""
import sys
from fractions import Fraction
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ beside the shared helper
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from generated_source import emit  # noqa: E402

OUTPUT = Path(__file__).resolve().parent / "LeastSquaresRefs.h"
MASK = (1 << 64) - 1

# dgelsd's digits per case on its rows entered once; see the docstring.
DGELSD = {
    "powers of x = 0..20, s = 1": 9.94,
    "powers of x = 0..20, s = 1000": 7.39,
    "powers of x = 0..20, s = 1e+06": 4.39,
    "graded 9 x 5": 7.17,
    "graded 40 x 6": 6.84,
    "employment 16 x 7": 10.90,
}


def splitmix(seed):
    state = seed

    def draw():
        nonlocal state
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    return draw


def integers(seed, count):
    draw = splitmix(seed)
    return [draw() % 2001 - 1000 for _ in range(count)]


def uniforms(seed, count):
    draw = splitmix(seed)
    return [(draw() >> 11) * 2.0 ** -53 for _ in range(count)]


# [SECTION] exact least squares


def solve(columns, y):
    """The exact least-squares solution (Fractions) of the columns (lists of Fractions) against y."""
    n = len(columns)
    g = [[sum(a * b for a, b in zip(columns[i], columns[j])) for j in range(n)] +
         [sum(a * b for a, b in zip(columns[i], y))] for i in range(n)]
    for c in range(n):
        p = next(r for r in range(c, n) if g[r][c] != 0)
        g[c], g[p] = g[p], g[c]
        for r in range(c + 1, n):
            f = g[r][c] / g[c][c]
            g[r] = [a - f * b for a, b in zip(g[r], g[c])]
    x = [Fraction(0)] * n
    for r in reversed(range(n)):
        x[r] = (g[r][n] - sum(g[r][c] * x[c] for c in range(r + 1, n))) / g[r][r]
    return x


def residual(columns, z):
    """z minus its exact projection on the columns."""
    z = [Fraction(v) for v in z]
    c = solve(columns, z)
    return [zi - sum(cj * col[i] for cj, col in zip(c, columns)) for i, zi in enumerate(z)]


def exact(cells):
    return [[Fraction(v) for v in col] for col in cells]


def rhs(cells, coef, r, s):
    """A coef + s r rounded to double, A the double cells."""
    cols = exact(cells)
    return [float(sum(Fraction(c) * col[i] for c, col in zip(coef, cols)) + s * r[i]) for i in range(len(r))]


# [SECTION] the cases: (name, cells by column, y, references)


def polynomials():
    xs = list(range(21))
    cells = [[float(x ** k) for x in xs] for k in range(6)]
    r = residual(exact(cells), integers(21, len(xs)))
    out = []
    for s in (1, 10 ** 3, 10 ** 6):
        y = rhs(cells, [1] * 6, r, s)
        ref = solve(exact(cells), [Fraction(v) for v in y])
        out.append((f"powers of x = 0..20, s = {s:g}", cells, y, ref))
    return out


def graded(m, n, seed):
    u = uniforms(seed, m * n)
    draw = [2 * v - 1 for v in u]  # uniform in [-1, 1)
    cells = [[1.0] * m]
    for j in range(1, n):
        scale = 10.0 ** (9 * (j - 1) / (n - 2))
        cells.append([scale * (draw[i] + 1e-3 * draw[i + j * m]) for i in range(m)])
    r = residual(exact(cells), integers(seed, m))
    coef = [Fraction(1)] + [Fraction(10.0 ** (-9 * (j - 1) / (n - 2))) for j in range(1, n)]
    y = rhs(cells, coef, r, Fraction(1, 1000))
    return (f"graded {m} x {n}", cells, y, solve(exact(cells), [Fraction(v) for v in y]))


def employment():
    y = [60323, 61122, 60171, 61187, 63221, 63639, 64989, 63761, 66019, 67857, 68169, 66513, 68655, 69564, 69331,
         70551]
    series = [
        [83, 88.5, 88.2, 89.5, 96.2, 98.1, 99, 100, 101.2, 104.6, 108.4, 110.8, 112.6, 114.2, 115.7, 116.9],
        [234289, 259426, 258054, 284599, 328975, 346999, 365385, 363112, 397469, 419180, 442769, 444546, 482704,
         502601, 518173, 554894],
        [2356, 2325, 3682, 3351, 2099, 1932, 1870, 3578, 2904, 2822, 2936, 4681, 3813, 3931, 4806, 4007],
        [1590, 1456, 1616, 1650, 3099, 3594, 3547, 3350, 3048, 2857, 2798, 2637, 2552, 2514, 2572, 2827],
        [107608, 108632, 109773, 110929, 112075, 113270, 115094, 116219, 117388, 118734, 120445, 121950, 123366,
         125368, 127852, 130081],
        list(range(1947, 1963))]
    cells = [[1.0] * 16] + [[float(v) for v in col] for col in series]
    y = [float(v) for v in y]
    return ("employment 16 x 7", cells, y, solve(exact(cells), [Fraction(v) for v in y]))


def cases():
    return polynomials() + [graded(9, 5, 9), graded(40, 6, 40), employment()]


# [SECTION] output


def digits(v):
    """v with 40 significant digits, a long double literal."""
    sign = "-" if v < 0 else ""
    v = abs(v)
    e = 0
    while v >= 10:
        v /= 10
        e += 1
    while v < 1:
        v *= 10
        e -= 1
    m = round(v * 10 ** 39)
    if m >= 10 ** 40:
        m //= 10
        e += 1
    s = str(m)
    return f"{sign}{s[0]}.{s[1:].rstrip('0') or '0'}e{e}L"


def doubles(values):
    return ", ".join(repr(v) for v in values)


PREAMBLE = """\
// Generated by numerics/tests/LeastSquaresRefs.py (exact rational least squares; dgelsd's figures measured);
// run the generator instead of editing this file.
//
// Designs with exact least-squares references. A: the cells by column, the first column the constant
// 1; Y the right-hand side; C the exact solution of those doubles (40 digits); Polynomial: the design
// is 1, x, ..., x^(N-1). Dgelsd: the smallest over the coefficients of -log10(relative error) that
// LAPACK's dgelsd kept on the same cells, the rows entered once (OpenBLAS 0.3.21, rcond = 1e-14,
// full rank every time).
#pragma once

#include <vector>

namespace qelta::test {

struct TLeastSquaresRef {
  const char* Name;
  int M, N;
  std::vector<double> A, Y;
  std::vector<long double> C;
  bool Polynomial;
  double Dgelsd;
};

// clang-format off
inline const TLeastSquaresRef LeastSquaresRefs[] = {
"""


def generate():
    out = [PREAMBLE]
    for name, cells, y, ref in cases():
        m, n = len(y), len(cells)
        dg = DGELSD.get(name, 0.0)
        out.append(f"    {{\"{name}\", {m}, {n},\n")
        out.append(f"     {{{doubles(v for col in cells for v in col)}}},\n")
        out.append(f"     {{{doubles(y)}}},\n")
        out.append(f"     {{{', '.join(digits(c) for c in ref)}}},\n")
        out.append(f"     {'true' if name.startswith('powers') else 'false'},\n")
        out.append(f"     {dg:.2f}}},\n")
    out.append("};\n// clang-format on\n\n}  // namespace qelta::test\n")
    return "".join(out)


def main():
    emit("numerics/tests/LeastSquaresRefs.py", OUTPUT, generate())


if __name__ == "__main__":
    main()
