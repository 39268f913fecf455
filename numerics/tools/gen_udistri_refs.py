#!/usr/bin/env python3
"""Writes numerics/tests/UDistriRefs.h, exact values of the Mann-Whitney U distribution for the tests of
Qelta_statis, in Python's integers.

The number of orderings of n1 + n2 distinct values with U = u is the coefficient of q^u in the Gaussian
binomial coefficient [n1 + n2 choose m] = prod_{i=1..m} (1 - q^(n+i)) / (1 - q^i), m = min(n1, n2),
n = max(n1, n2): the factors are taken one after the other, dividing by 1 - q^i (a running sum at stride
i) and multiplying by 1 - q^(n+i); after each the coefficients are those of [n + i choose i], whole
numbers (A. Harding, Appl. Statist. 33 (1984) 1-6). The generator counts with integers, so every value
is exact; each count is checked against the recursion of Mann and Whitney for small sizes and every
total against C(n1 + n2, m).

UCountRefs: P(U <= u) as the exact count of orderings with U <= u over their total, for one sample of
2..5 values against 100..2000, at u in the far tails (P near 1e-12, 1e-9, 1e-6, 1e-3), at the body and
at the points the tests use.
UProbRefs: P(U <= u) (rounded once from the exact fraction) where counts leave 64 bits, and the error
NormalErr of the normal approximation with continuity correction there. For sizes just past the exact
limits of UDistriIntegral (n1 n2 above 10^6, or m n1 n2 above 2 10^7) u is the point of the largest
error over the whole distribution, so NormalErr is the largest error where the approximation begins.

Usage: python3 gen_udistri_refs.py            rewrite the generated file (about two minutes)
       python3 gen_udistri_refs.py --check    exit 1 when the committed file differs from the output
"""
import math
import sys
from fractions import Fraction
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ beside the shared helper
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from generated_source import emit  # noqa: E402

OUTPUT = Path(__file__).resolve().parent.parent / "tests" / "UDistriRefs.h"

SKEWED = [(m, n) for m in (2, 3, 4, 5) for n in (100, 999, 1000, 1251, 2000)]
# Points the tests name: the two-sided 3 against 1000 test, 2 against 1251.
EXTRA_COUNT_POINTS = {(3, 1000): [300, 1100, 1900], (2, 1251): [400]}
# Exact sizes beyond 64-bit counts: the 80 x 75 test without ties, the last exact sizes.
EXACT_PROB = {(80, 75): [2800, 3200], (100, 100): [3000, 5000], (20, 2500): [20000], (5, 40000): [60000]}
# Just past the limits: one sample of m values against more than the limits allow.
BOUNDARY = [(1, 1000001), (2, 250001), (5, 40001), (20, 2501), (101, 101)]


def fail(message):
    sys.exit(f"gen_udistri_refs: {message}")


def half_counts(m, n):
    """Counts of U = 0 .. floor(m n / 2) for m <= n, by the product of Gaussian binomial factors."""
    top = m * n // 2
    c = [0] * (top + 1)
    c[0] = 1
    for i in range(1, m + 1):
        for u in range(i, top + 1):
            c[u] += c[u - i]
        for u in range(top, n + i - 1, -1):
            c[u] -= c[u - n - i]
    return c


def cumulative(m, n):
    """Exact cumulative counts of U <= u for u = 0 .. m n, and the total."""
    c = half_counts(m, n)
    full = c + [c[m * n - u] for u in range(len(c), m * n + 1)]
    total = sum(full)
    if total != math.comb(m + n, m):
        fail(f"total of {m} x {n} is not C({m + n}, {m})")
    cum, s = [], 0
    for v in full:
        s += v
        cum.append(s)
    return cum, total


def check_against_recursion():
    """The counts equal Mann and Whitney's recursion f(i, j, u) = f(i - 1, j, u - j) + f(i, j - 1, u)."""
    for m in range(1, 7):
        for n in range(m, 12):
            f = {(i, j): [1] for i in range(m + 1) for j in range(n + 1) if i == 0 or j == 0}
            for j in range(1, n + 1):
                for i in range(1, m + 1):
                    g = [0] * (i * j + 1)
                    for u, v in enumerate(f[(i, j - 1)]):
                        g[u] += v
                    for u, v in enumerate(f[(i - 1, j)]):
                        g[u + j] += v
                    f[(i, j)] = g
            if half_counts(m, n) != f[(m, n)][: m * n // 2 + 1]:
                fail(f"the product differs from the recursion at {m} x {n}")


def normal_cdf(m, n, u):
    mean, sd = m * n / 2, math.sqrt(m * n * (m + n + 1) / 12)
    return 0.5 * math.erfc(-(u + 0.5 - mean) / sd / math.sqrt(2))


def tail_points(cum, total):
    """u where P(U <= u) first reaches 1e-12, 1e-9, 1e-6, 1e-3, 0.05, and the median."""
    points = []
    for level in (1e-12, 1e-9, 1e-6, 1e-3, 0.05, 0.5):
        u = next(u for u, s in enumerate(cum) if Fraction(s, total) >= level)
        points.append(u)
    return points


def count_refs():
    rows = []
    for m, n in SKEWED:
        cum, total = cumulative(m, n)
        mn = m * n
        points = {0, 1, 2, m, n // 2, n, mn - n, mn - 3, mn - 1, mn}
        points.update(tail_points(cum, total))
        points.update(EXTRA_COUNT_POINTS.get((m, n), []))
        rows += [(m, n, u, cum[u], total) for u in sorted(points)]
    return rows


def prob_refs():
    rows = []
    for (m, n), points in EXACT_PROB.items():
        cum, total = cumulative(m, n)
        for u in points:
            p = cum[u] / total  # correctly rounded
            rows.append((m, n, u, p, abs(normal_cdf(m, n, u) - p)))
    for m, n in BOUNDARY:
        cum, total = cumulative(m, n)
        worst = max(range(m * n // 2 + 1), key=lambda u: abs(normal_cdf(m, n, u) - cum[u] / total))
        p = cum[worst] / total
        rows.append((m, n, worst, p, abs(normal_cdf(m, n, worst) - p)))
        print(f"gen_udistri_refs: {m} x {n}: normal approximation off by {rows[-1][4]:.3g} at u = {worst}")
    return rows


def generate():
    check_against_recursion()
    out = [PREAMBLE]
    for m, n, u, count, total in count_refs():
        out.append(f"    {{{m}, {n}, {u}, {count}, {total}}},\n")
    out.append("};\n\ninline constexpr TUProbRef UProbRefs[] = {\n")
    for m, n, u, p, err in prob_refs():
        out.append(f"    {{{m}, {n}, {u}, {p!r}, {err!r}}},\n")
    out.append("};\n// clang-format on\n\n}  // namespace qelta::test\n")
    return "".join(out)


PREAMBLE = """\
// Generated by numerics/tools/gen_udistri_refs.py (exact counts in integers); run the generator instead
// of editing this file.
//
// UCountRefs: P(U <= u) = Count / Total exactly, for one sample of 2..5 values against 100..2000.
// UProbRefs: P(U <= u) rounded once from the exact fraction, and the error of the normal approximation
// with continuity correction there (for sizes just past the exact limits, at its largest).
#pragma once

#include <cstdint>

namespace qelta::test {

struct TUCountRef {
  int N1, N2, U;
  int64_t Count, Total;
};

struct TUProbRef {
  int N1, N2, U;
  double P, NormalErr;
};

// clang-format off
inline constexpr TUCountRef UCountRefs[] = {
"""


def main():
    emit("numerics/tools/gen_udistri_refs.py", OUTPUT, generate())


if __name__ == "__main__":
    main()
