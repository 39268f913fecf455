#!/usr/bin/env python3
"""Writes CurveFitFarDataRefs.h: the points and exact references of CurveFitFarDataTest.cpp.

Every reference is computed in exact rational arithmetic (fractions) from the doubles the test enters,
the square roots, logarithms and exponentials of the results in 50-digit decimals. The logarithms the
transformed fits sum are those of the C library (math.log, as std::log); the reciprocals are exact.

- Readings: x = the first reading, then 500 pairs of readings on either side, each parsed from its
  decimal text; y = x. Mean and sample deviation of the doubles.
- Near one: 1 + k 1e-12 and 1 + j 1e-12 for a pattern of k and j. Means, sample deviations of x, y
  and x - y, correlation.
- Analysis of variance: observed values near 1e12 in five groups, each estimated by its group mean.
- Line: y = 10000000.001 .. 10000000.101 at x = 1 .. 101 (decimal texts); squared correlation of
  the least-squares polynomial of order 1 and 2 with y.
- Circle: 360 points on the unit circle centred at (1e6, 1e6) (rounded); the algebraic fit of the
  sums, solved exactly.
- Transformed fits: a slow exponential trend and a peak at x near 1e7, y = 2 1.00001^x x^0.7 at x
  near 1e5; the least-squares line (or parabola, or the two regressors of the Hoerl fit) in the
  transformed space, solved exactly.

Run: python3 numerics/tests/CurveFitFarDataRefs.py            writes numerics/tests/CurveFitFarDataRefs.h
     python3 numerics/tests/CurveFitFarDataRefs.py --check    exit 1 when the committed file differs
"""
import math
import sys
from decimal import Decimal, getcontext
from fractions import Fraction as Q
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ beside the shared helper
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from generated_source import emit  # noqa: E402

OUTPUT = Path(__file__).resolve().parent / "CurveFitFarDataRefs.h"

getcontext().prec = 50


def dec(q):
    return Decimal(q.numerator) / Decimal(q.denominator)


def lit(v):
    """A long double literal of 25 significant digits (v a Fraction or Decimal)."""
    d = dec(v) if isinstance(v, Q) else v
    return "0.0L" if d == 0 else format(d, ".24e") + "L"


def sqrt(q):
    return dec(q).sqrt()


def mean(v):
    return sum(v, Q(0)) / len(v)


def centred(u, v):
    mu, mv = mean(u), mean(v)
    return sum(((a - mu) * (b - mv) for a, b in zip(u, v)), Q(0))


def sample_sd(v):
    return sqrt(centred(v, v) / (len(v) - 1))


def corr(u, v):
    return dec(centred(u, v)) / (dec(centred(u, u)) * dec(centred(v, v))).sqrt()


def solve(m, r):
    """Exact Gauss-Jordan on a small rational system."""
    n = len(r)
    m = [row[:] + [r[i]] for i, row in enumerate(m)]
    for c in range(n):
        p = next(i for i in range(c, n) if m[i][c] != 0)
        m[c], m[p] = m[p], m[c]
        for i in range(n):
            if i != c and m[i][c] != 0:
                f = m[i][c] / m[c][c]
                m[i] = [a - f * b for a, b in zip(m[i], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def least_squares(columns, v):
    """Coefficients of the columns and the share of the centred sum of squares of v explained."""
    gram = [[sum((a * b for a, b in zip(ci, cj)), Q(0)) for cj in columns] for ci in columns]
    rhs = [sum((a * b for a, b in zip(ci, v)), Q(0)) for ci in columns]
    c = solve(gram, rhs)
    fitted = [sum((ck * col[i] for ck, col in zip(c, columns)), Q(0)) for i in range(len(v))]
    resid = sum(((a - f) ** 2 for a, f in zip(v, fitted)), Q(0))
    return c, 1 - resid / centred(v, v)


def hexlist(points):
    return ",\n    ".join("{%s, %s}" % (float(x).hex(), float(y).hex()) for x, y in points)


def readings(base):
    xs = [float(base + ".2")] + [float(base + s) for _ in range(500) for s in (".1", ".3")]
    q = [Q(x) for x in xs]
    return mean(q), sample_sd(q)


def near_one():
    pts = []
    for i in range(41):
        k = (7 * i) % 11 - 5
        j = k + (3 * i) % 5 - 2
        pts.append((float(1 + Decimal(k) * Decimal("1e-12")), float(1 + Decimal(j) * Decimal("1e-12"))))
    x = [Q(a) for a, _ in pts]
    y = [Q(b) for _, b in pts]
    d = [a - b for a, b in zip(x, y)]
    refs = [mean(x), mean(y), sample_sd(x), sample_sd(y), mean(d), sample_sd(d), corr(x, y)]
    return pts, refs


def anova():
    pts = []
    for g in range(5):
        obs = [1e12 + 10 * g + ((13 * i + 7 * g) % 9 - 4) * 0.25 for i in range(10)]
        est = float(mean([Q(o) for o in obs]))
        pts += [(o, est) for o in obs]
    x = [Q(a) for a, _ in pts]
    y = [Q(b) for _, b in pts]
    rows = []
    for include_const in (True, False):
        m = mean(x) if include_const else Q(0)
        rows.append((include_const, sum(((a - b) ** 2 for a, b in zip(x, y)), Q(0)),
                     sum(((b - m) ** 2 for b in y), Q(0)), sum(((a - m) ** 2 for a in x), Q(0))))
    return pts, rows


def line():
    x = [Q(i) for i in range(1, 102)]
    y = [Q(float("10000000.%03d" % i)) for i in range(1, 102)]
    one = [Q(1)] * len(x)
    return [least_squares([one] + [[a ** p for a in x] for p in range(1, order + 1)], y)[1] for order in (1, 2)]


def circle():
    pts = [(1e6 + math.cos(math.radians(a)), 1e6 + math.sin(math.radians(a))) for a in range(360)]
    x = [Q(a) for a, _ in pts]
    y = [Q(b) for _, b in pts]
    n = len(pts)
    sx, sy = sum(x), sum(y)
    sxx, syy, sxy = sum(a * a for a in x), sum(b * b for b in y), sum(a * b for a, b in zip(x, y))
    sx3, sy3 = sum(a ** 3 for a in x), sum(b ** 3 for b in y)
    sx2y, sxy2 = sum(a * a * b for a, b in zip(x, y)), sum(a * b * b for a, b in zip(x, y))
    b = sy * sy - n * syy
    c = sx * sx - n * sxx
    s = n * sxy - sx * sy
    den = b * c - s * s
    aa = (sxx + syy) * sy - (sx2y + sy3) * n
    bb = (sxx + syy) * sx - (sxy2 + sx3) * n
    dx = (s * aa + b * bb) / 2 / den
    dy = (s * bb + c * aa) / 2 / den
    r2 = ((dx * dx + dy * dy) * n + sxx + syy - 2 * (sx * dx + sy * dy)) / n
    return pts, [sqrt(r2), dx, dy]


def trend_points():
    pts = []
    for i in range(21):
        x = 1e7 + 0.5 * i
        noise = ((37 * i) % 11 - 5) / 5
        pts.append((x, 2 * math.exp(2e-6 * (x - 1e7)) * (1 + 1e-7 * noise)))
    return pts


def hoerl_points():
    return [(1e5 + 5 * i, 2 * 1.00001 ** (1e5 + 5 * i) * (1e5 + 5 * i) ** 0.7) for i in range(21)]


def peak_points():
    pts = []
    for i in range(21):
        x = 1e7 + 0.5 * i
        noise = ((37 * i) % 11 - 5) / 5
        pts.append((x, 3 * math.exp(-((x - 1e7 - 5.25) ** 2) / (2 * 2.5 ** 2)) * (1 + 1e-4 * noise)))
    return pts


def transformed(pts):
    """(name, p1, p2, p3, FitQual) of every transformed fit, p3 0 where the fit has two outputs."""
    x = [Q(a) for a, _ in pts]
    y = [Q(b) for _, b in pts]
    lnx = [Q(math.log(a)) for a, _ in pts]
    lny = [Q(math.log(b)) for _, b in pts]
    rx = [1 / a for a in x]
    ry = [1 / b for b in y]
    one = [Q(1)] * len(x)
    rows = []
    for name, u, v, exp_d in (("ReciLin", x, ry, False), ("Hyperbol", rx, y, False),
                              ("ReciHyperbol", rx, ry, False), ("Log", lnx, y, False),
                              ("ReciLog", lnx, ry, False), ("Power", lnx, lny, True),
                              ("Exponential", x, lny, True)):
        (d, k), q = least_squares([one, u], v)
        rows.append((name, dec(k), dec(d).exp() if exp_d else dec(d), Decimal(0), dec(q)))
    return rows


def hoerl(pts):
    x = [Q(a) for a, _ in pts]
    lnx = [Q(math.log(a)) for a, _ in pts]
    lny = [Q(math.log(b)) for _, b in pts]
    (c0, c1, c2), q = least_squares([[Q(1)] * len(x), x, lnx], lny)
    return ("Hoerl", dec(c0).exp(), dec(c1).exp(), dec(c2), dec(q))


def gauss(pts):
    x = [Q(a) for a, _ in pts]
    lny = [Q(math.log(b)) for _, b in pts]
    (a0, a1, a2), q = least_squares([[Q(1)] * len(x), x, [a * a for a in x]], lny)
    return ("Gauss", dec(a0 - a1 * a1 / (4 * a2)).exp(), dec(-a1 / (2 * a2)), sqrt(-1 / (2 * a2)), dec(q))


def generate():
    text = []
    out = text.append
    out("// Generated by numerics/tests/CurveFitFarDataRefs.py (exact rational arithmetic, 50-digit decimals for\n"
        "// roots, logarithms and exponentials); run the generator instead of editing this file.\n"
        "//\n"
        "// Points and exact references of CurveFitFarDataTest.cpp: data far from the origin or spread\n"
        "// over a few units in the last places of their doubles.\n"
        "#pragma once\n\nnamespace qelta::test {\n\n"
        "struct TFarPoint {\n  double X, Y;\n};\n\n"
        "// clang-format off\n")
    for name, base in (("Readings1e7", "10000000"), ("Readings1e6", "1000000")):
        m, s = readings(base)
        out("/// %s: mean and sample deviation of %s.2, then 500 times %s.1 and %s.3.\n" % (name, base, base, base))
        out("inline constexpr long double %sMean = %s, %sStdDev = %s;\n" % (name, lit(m), name, lit(s)))
    pts, refs = near_one()
    out("\ninline constexpr TFarPoint NearOnePoints[] = {\n    %s};\n" % hexlist(pts))
    out("/// Mean x, mean y, deviations of x and y, mean and deviation of x - y, correlation.\n")
    out("inline constexpr long double NearOneRefs[] = {%s};\n" % ", ".join(lit(v) for v in refs))
    pts, rows = anova()
    out("\ninline constexpr TFarPoint AnovaPoints[] = {\n    %s};\n" % hexlist(pts))
    out("struct TAnovaRef {\n  bool IncludeConst;\n  long double SSE, SSR, SST;\n};\n")
    out("inline constexpr TAnovaRef AnovaRefs[] = {\n%s};\n" % "".join(
        "    {%s, %s, %s, %s},\n" % ("true" if r[0] else "false", lit(r[1]), lit(r[2]), lit(r[3])) for r in rows))
    q1, q2 = line()
    out("\n/// Squared correlation of the least-squares polynomials of order 1 and 2 with y on the line.\n")
    out("inline constexpr long double LineFitQual[] = {%s, %s};\n" % (lit(q1), lit(q2)))
    pts, (r, dx, dy) = circle()
    out("\ninline constexpr TFarPoint CirclePoints[] = {\n    %s};\n" % hexlist(pts))
    out("inline constexpr long double CircleR = %s, CircleDx = %s, CircleDy = %s;\n" % (lit(r), lit(dx), lit(dy)))
    trend, hoerl_pts, peak = trend_points(), hoerl_points(), peak_points()
    out("\ninline constexpr TFarPoint TrendPoints[] = {\n    %s};\n" % hexlist(trend))
    out("inline constexpr TFarPoint HoerlPoints[] = {\n    %s};\n" % hexlist(hoerl_pts))
    out("inline constexpr TFarPoint PeakPoints[] = {\n    %s};\n" % hexlist(peak))
    out("struct TTransformedRef {\n  const char* Name;\n  long double P1, P2, P3, FitQual;\n};\n")
    out("/// The outputs in the order of the routine's arguments; the Hoerl fit on HoerlPoints, the Gauss\n"
        "/// fit on PeakPoints, the others on TrendPoints.\n")
    rows = transformed(trend) + [hoerl(hoerl_pts), gauss(peak)]
    out("inline constexpr TTransformedRef TransformedRefs[] = {\n%s};\n" % "".join(
        '    {"%s", %s, %s, %s, %s},\n' % (r[0], lit(r[1]), lit(r[2]), lit(r[3]), lit(r[4])) for r in rows))
    out("// clang-format on\n\n}  // namespace qelta::test\n")
    return "".join(text)


if __name__ == "__main__":
    emit("numerics/tests/CurveFitFarDataRefs.py", OUTPUT, generate())
