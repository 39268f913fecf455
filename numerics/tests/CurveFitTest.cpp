// TCurveFit: points and running sums, the statistics from them, the refusals with their exact
// messages, the transformed fits on exact data, and the rank statistics against direct counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "Assertions.h"
#include "FileTestKit.h"
#include "Qelta_math2.h"

using namespace qelta;

namespace {

using Points = std::vector<std::pair<double, double>>;

// Points go in vector order, and the stored rows follow that order, so tests that read rows by
// index depend on it.
void Enter(TCurveFit& f, const Points& pts) {
  for (const auto& [x, y] : pts) f.EnterStatValue(x, y);
}

// With distinct 0, x is normal about 1 with spread 3 and y is 0.8 x plus unit noise, giving
// continuous, correlated data. With distinct > 0, x and y are whole levels from 0 to distinct - 1,
// and every third point (i % 3 == 0) adds x to y. That gives many ties and some positive
// association. The same seed always gives the same points.
Points RandomPoints(int n, unsigned seed, int distinct = 0) {
  std::mt19937_64 gen(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  // The max keeps the range valid, as [0, 0], when distinct is 0 and the levels are never drawn.
  std::uniform_int_distribution<int> level(0, std::max(distinct - 1, 0));
  Points p;
  for (int i = 0; i < n; ++i) {
    const double x = distinct > 0 ? level(gen) : noise(gen) * 3 + 1;
    const double y = distinct > 0 ? level(gen) + (i % 3 == 0 ? x : 0) : 0.8 * x + noise(gen);
    p.emplace_back(x, y);
  }
  return p;
}

// [SECTION] the Part's edge cases

TEST(TCurveFit, LineParabolaAndCircleOfExactPoints) {
  // Three points on y = 2 x + 1 must give slope 2 and offset 1 to within rounding, and the third
  // output is 1 for data on the line.
  TCurveFit f(nullptr);
  Enter(f, {{0, 1}, {1, 3}, {2, 5}});
  double k = 0, d = 0, q = 0;
  f.CalcLinFit(k, d, q);
  EXPECT_NEAR(k, 2, 1e-15);
  EXPECT_NEAR(d, 1, 1e-15);
  EXPECT_NEAR(q, 1, 1e-15);

  // Init empties the fitter so that it can be reused. Four points on 1 + 2x + 3x² overdetermine
  // the parabola, yet all of them lie on it.
  f.Init();
  for (double x : {-1.0, 0.0, 1.0, 2.0}) f.EnterStatValue(x, 1 + 2 * x + 3 * x * x);
  double k0 = 0, k1 = 0, k2 = 0;
  f.CalcParabolFit(k0, k1, k2, q);
  EXPECT_NEAR(k0, 1, 1e-13);
  EXPECT_NEAR(k1, 2, 1e-13);
  EXPECT_NEAR(k2, 3, 1e-13);
  EXPECT_NEAR(q, 1, 1e-15);

  f.Init();
  // Five points at uneven angles on the circle about (1, 2) with radius 3.
  for (double a : {0.1, 1.3, 2.0, 3.9, 5.5}) f.EnterStatValue(1 + 3 * std::cos(a), 2 + 3 * std::sin(a));
  double r = 0, cx = 0, cy = 0;
  f.CalcCircleFit(r, cx, cy);
  EXPECT_NEAR(cx, 1, 1e-12);
  EXPECT_NEAR(cy, 2, 1e-12);
  EXPECT_NEAR(r, 3, 1e-12);

  // Collinear points have no finite circle. Before the call, r still holds about 3 from the fit
  // above, so the check on r shows that the refusal leaves 0 in the radius.
  f.Init();
  Enter(f, {{0, 0}, {1, 1}, {2, 2}});
  EXPECT_THROW_MSG(f.CalcCircleFit(r, cx, cy), EQeltaMath2Error, "CalcCircleFit: radius is infinite");
  EXPECT_EQ(r, 0.0);
}

// Entering (0, 5) raises both x marks. Removing the only point (the index is 1-based) empties the
// data but keeps the marks; only Init clears them.
TEST(TCurveFit, ErrIndicSurvivesRemoval) {
  TCurveFit f(nullptr);
  f.EnterStatValue(0, 5);
  EXPECT_TRUE(f.ErrIndic().Contains(cfeXLE0));
  EXPECT_TRUE(f.ErrIndic().Contains(cfeXEQ0));
  EXPECT_FALSE(f.ErrIndic().Contains(cfeYLE0));
  f.RemoveStatValue(1);
  EXPECT_EQ(f.NumData(), 0);
  EXPECT_TRUE(f.ErrIndic().Contains(cfeXLE0));
  EXPECT_TRUE(f.ErrIndic().Contains(cfeXEQ0));
  f.Init();
  EXPECT_TRUE(f.ErrIndic().Empty());
}

// A single point and the exact set of marks that it alone should raise.
struct TGuardCase {
  double x, y;
  Set<TCurveFitError> marks;
};

TEST(TCurveFit, GuardedValuesMarkTheirSums) {
  const TGuardCase cases[] = {
      {1, 1, {}},
      {-2, 3, {cfeXLE0}},
      {2, -3, {cfeYLE0}},
      {1e-31, 2, {cfeXEQ0}},  // counts as zero, but x > 0 still feeds the logarithms
      {2, 1e-31, {cfeYEQ0}},
      {2, 0, {cfeYEQ0, cfeYLE0}},
      {0, 0, {cfeXEQ0, cfeXLE0, cfeYEQ0, cfeYLE0}},
      {-1e-40, -1e-40, {cfeXEQ0, cfeXLE0, cfeYEQ0, cfeYLE0}},
  };
  // Each case gets a fresh fitter, so the marks cannot carry over. The sets are compared whole, so
  // a missing or an extra mark both fail.
  for (const TGuardCase& c : cases) {
    TCurveFit f(nullptr);
    f.EnterStatValue(c.x, c.y);
    EXPECT_TRUE(f.ErrIndic() == c.marks) << c.x << ", " << c.y;
  }
}

// For one point (3, 1), the mean difference is x - y = 2.
TEST(TCurveFit, MeansDeviationsAndDegrees) {
  TCurveFit f(nullptr);
  f.EnterStatValue(3, 1);
  EXPECT_EQ(f.GetMeanDiff(), 2.0);
  EXPECT_EQ(f.MeanX(), 3.0);
  EXPECT_EQ(f.StdDevX(), 0.0);  // below three points
  f.Init();
  Enter(f, {{350, 340}, {20, 350}});
  // The angles are averaged on the circle: 350 and 20 give 5, not the arithmetic 185. Likewise,
  // 340 and 350 give 345.
  EXPECT_NEAR(f.MeanAngleX(), 5, 1e-12);
  EXPECT_NEAR(f.MeanAngleY(), 345, 1e-12);
  f.Init();
  Enter(f, {{100, 190}, {170, 200}, {135, 270}});  // cosine sum negative: second and third quadrant
  // 100 and 170 lie symmetrically about 135, and the third angle is 135, so the circular mean is
  // exactly 135.
  EXPECT_NEAR(f.MeanAngleX(), 135, 1e-12);
  const double r = 3.14159265358979323846 / 180;
  const double sines = std::sin(190 * r) + std::sin(200 * r) + std::sin(270 * r);
  const double cosines = std::cos(190 * r) + std::cos(200 * r) + std::cos(270 * r);
  // atan2 returns a negative angle here, and adding 360 puts the expected value in [0, 360).
  EXPECT_NEAR(f.MeanAngleY(), 360 + std::atan2(sines, cosines) / r, 1e-12);  // third quadrant
}

// Rows are numbered from 1, so removing row 1 out of 300 must shift every later row down one
// index.
TEST(TCurveFit, RemovingThePointMovesTheLaterOnesUp) {
  TCurveFit f(nullptr);
  for (int i = 1; i <= 300; ++i) f.EnterStatValue(i, 1000 + i);
  f.RemoveStatValue(1);
  ASSERT_EQ(f.NumData(), 299);
  for (int i = 1; i <= 299; ++i) {
    ASSERT_EQ(f.GetDataX(i), i + 1.0);
    ASSERT_EQ(f.GetDataY(i), 1001.0 + i);
  }
  // After the removal, index 300 is past the end and index 0 is before the start; both read as 0.
  EXPECT_EQ(f.GetDataX(300), 0.0);
  EXPECT_EQ(f.GetDataX(0), 0.0);
  // The points 2 to 300 remain, and their mean is (2 + 300) / 2 = 151.
  EXPECT_NEAR(f.MeanX(), 151, 1e-12);  // the sums lost exactly the first point
  // Both indices are out of range now, so neither call changes the count.
  f.RemoveStatValue(0);
  f.RemoveStatValue(300);
  EXPECT_EQ(f.NumData(), 299);
  // Min X is still 1 although the point with x = 1 is gone.
  EXPECT_EQ(f.MinX(), 1.0);  // extremes stay as they were
}

// [SECTION] removal: a point that is not finite, a sliding window

/// Every statistic of the fitter in a fixed order; nullopt where a fit refused (ErrIndic).
std::vector<std::optional<double>> Statistics(TCurveFit& f) {
  std::vector<std::optional<double>> s;
  const auto add = [&s](std::initializer_list<double> v) { s.insert(s.end(), v.begin(), v.end()); };
  // A refused fit adds count empty slots instead of values. Every statistic therefore keeps its
  // position in the vector, and two fitters' vectors can be compared index by index.
  const auto guarded = [&](int count, const std::function<std::vector<double>()>& fit) {
    try {
      for (double v : fit()) s.emplace_back(v);
    } catch (const EQeltaMath2Error&) {
      s.insert(s.end(), static_cast<std::size_t>(count), std::nullopt);
    }
  };
  // The same output variables serve every call below. Each call writes its outputs before they are
  // added.
  int n = 0, i1 = 0, i2 = 0, i3 = 0;
  double a = 0, b = 0, c = 0, d = 0, e = 0, g = 0, h = 0, k = 0, l = 0;
  f.CalcStatistics(n, a, b, c, d, e, g, h);
  add({double(n), a, b, c, d, e, g, h});
  // The comma operator sequences each call before the add that reads its outputs.
  f.QuartilesX(a, b, c), add({a, b, c}), f.QuartilesY(a, b, c), add({a, b, c});
  add({f.SkewnessX(), f.SkewnessY(), f.KurtosisX(), f.KurtosisY(), f.MeanAngleX(), f.MeanAngleY()});
  f.CalcAnovaReg(1, true, i1, i2, i3, a, b, c, d, e, g);
  add({double(i1), double(i2), double(i3), a, b, c, d, e, g});
  // The eight fits with three outputs are called through member pointers, each inside the guard.
  for (auto fit : {&TCurveFit::CalcLinFit, &TCurveFit::CalcReciLinFit, &TCurveFit::CalcHyperbolFit,
                   &TCurveFit::CalcReciHyperbolFit, &TCurveFit::CalcLogFit, &TCurveFit::CalcReciLogFit,
                   &TCurveFit::CalcPowerFit, &TCurveFit::CalcExponentialFit})
    guarded(3, [&] {
      (f.*fit)(a, b, c);
      return std::vector<double>{a, b, c};
    });
  for (auto fit : {&TCurveFit::CalcParabolFit, &TCurveFit::CalcGaussFit, &TCurveFit::CalcHoerlFit})
    guarded(4, [&] {
      (f.*fit)(a, b, c, d);
      return std::vector<double>{a, b, c, d};
    });
  // The circle fit runs without the guard, so the points given to Statistics must allow a circle.
  f.CalcCircleFit(a, b, c), add({a, b, c});
  std::vector<double> p;
  bool singular = false, valid = false;
  // Degree 3 is read as four coefficients, p[0] to p[3]. The next call reuses p for degree 2 and
  // reads three.
  f.CalcPolyFit(3, p, a, singular), add({p[0], p[1], p[2], p[3], a});
  f.CalcCenteredPolyFit(2, p, a, k = 0, singular), add({p[0], p[1], p[2], a, k});
  // A braced list evaluates its elements left to right, so l is read after KendallsTau has written
  // it.
  add({f.SpearmanRankCorr(), f.KendallsTau(l), l, f.KruskalGamma(), f.CubicSpline(2.5)});
  add({f.SmoothedSpline(2.5, a, valid), a});
  return s;
}

/// Points with x and y positive, so that every fit takes them.
Points PositivePoints() {
  Points p;
  // x grows by 0.7 a step, and the wobble of 0.01 × (i % 5) drops by at most 0.04, so x strictly
  // increases from 1. y starts at 2 with a wobble from (7i) % 4. Both stay positive.
  for (int i = 0; i < 12; ++i) p.emplace_back(1 + 0.7 * i + 0.01 * (i % 5), 2 + 0.4 * i + 0.3 * ((7 * i) % 4));
  return p;
}

// Removing a point whose x or y is not finite subtracted its terms: an infinite or NaN term cannot be
// taken back out, and 42 of the 45 statistics stayed NaN over points that were all finite. Now the
// statistics are those of a fresh fitter holding the same points (bit for bit: the sums are taken anew
// in the same order about the same origin), wherever the bad point stood; only the extremes and the
// error set (and the fits it refuses) keep what the point left.
TEST(TCurveFit, RemovingAPointThatIsNotFiniteTakesTheSumsAnew) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const Points good = PositivePoints();
  TCurveFit fresh(nullptr);
  Enter(fresh, good);
  // The reference is a fresh fitter that never saw the bad point.
  const std::vector<std::optional<double>> want = Statistics(fresh);
  // Four points that are not finite are each placed first (1), in the middle (6) or last (13)
  // among the twelve good ones.
  for (const auto& [bx, by] : Points{{nan, 1}, {1, inf}, {-inf, nan}, {inf, -inf}})
    for (int at : {1, 6, 13}) {
      SCOPED_TRACE(std::to_string(bx) + ", " + std::to_string(by) + " at " + std::to_string(at));
      TCurveFit f(nullptr);
      // This builds 13 rows with the bad point at row at and the good points in their order around
      // it. For at = 13, it is entered after the twelfth good point.
      for (int i = 1; i <= 13; ++i) {
        if (i == at) f.EnterStatValue(bx, by);
        if (i <= 12)
          f.EnterStatValue(good[static_cast<std::size_t>(i - 1)].first, good[static_cast<std::size_t>(i - 1)].second);
      }
      f.RemoveStatValue(at);
      const std::vector<std::optional<double>> got = Statistics(f);
      ASSERT_EQ(got.size(), want.size());
      int compared = 0;
      // Values are compared by their bits, so NaN must match NaN and -0.0 must match 0.0 only if
      // both sides agree exactly. == would fail on any NaN.
      for (std::size_t i = 0; i < got.size(); ++i) {
        if (!got[i]) continue;  // refused: ErrIndic keeps what the bad point set
        ++compared;
        EXPECT_EQ(std::memcmp(&*got[i], &*want[i], sizeof(double)), 0)
            << "statistic " << i << ": " << *got[i] << " for " << *want[i];
      }
      // At least 60 positions must be compared, so refusals cannot leave too little to check.
      EXPECT_GE(compared, 60);
      // The bad point may have left NaN or an infinity in the extremes; otherwise the least good x
      // is 1.
      EXPECT_TRUE(std::isnan(f.MinX()) || f.MinX() <= 1);  // the extremes stay as they were
    }
}

/// What a fitter holding exactly these points answers from its stored points, and its export.
struct TStored {
  // These are the rows read back, a set of statistics taken from the stored points, and the text
  // of the ASC export.
  std::vector<double> X, Y, Stats;
  std::string Export;
  explicit TStored(TCurveFit& f) {
    for (int i = 1; i <= f.NumData(); ++i) X.push_back(f.GetDataX(i)), Y.push_back(f.GetDataY(i));
    double q1 = 0, q2 = 0, q3 = 0, k = 0, d = 0, q = 0;
    f.QuartilesX(q1, q2, q3), f.CalcLinFit(k, d, q);
    std::vector<double> p;
    bool singular = false;
    f.CalcPolyFit(3, p, q, singular);
    Stats = {q1, q2, q3, k, d, q, p[0], p[3], f.SkewnessY(), f.SpearmanRankCorr(), f.CubicSpline(0.5)};
    test::TempDir dir;
    // The export is written into a temporary directory and read back as text, so the two fitters'
    // files can be compared as strings.
    f.ExportAsASC(dir / "w.asc", u"window", 17);
    Export = dir.Get("w.asc");
  }
};

// A window that enters a point and removes the oldest moved every later point up a row (25-50 us a step
// at 10^5 points). The store is a ring now; the window holds what a fresh fitter holding its points
// holds: the rows in order, the export, the statistics from the stored points, also after it wrapped
// around the store, grew while wrapped, and had a later point removed.
TEST(TCurveFit, ASlidingWindowHoldsWhatAFreshFitterHolds) {
  const Points all = RandomPoints(6000, 21);
  TCurveFit w(nullptr);
  std::vector<std::size_t> held;  // indices into all, in the window's order
  std::size_t next = 0;
  // held mirrors the window: it records which points of all are in it, in its row order.
  const auto enter = [&] { w.EnterStatValue(all[next].first, all[next].second), held.push_back(next++); };
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    TCurveFit fresh(nullptr);
    for (std::size_t i : held) fresh.EnterStatValue(all[i].first, all[i].second);
    // The fresh fitter gets the same points in the same order, so rows, stored-point statistics
    // and export must match exactly.
    ASSERT_EQ(w.NumData(), static_cast<int>(held.size()));
    const TStored a(w), b(fresh);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Stats, b.Stats);
    EXPECT_EQ(a.Export, b.Export);
    // Only the mean is compared with a tolerance: the window's sums were built by adding and
    // removing points, while the fresh fitter's were built only by adding.
    EXPECT_NEAR(w.MeanX(), fresh.MeanX(), 1e-12);
    // The row just past the end must read as 0 even after the store has wrapped.
    EXPECT_EQ(w.GetDataX(w.NumData() + 1), 0.0);
  };
  for (int i = 0; i < 700; ++i) enter();
  // Each step enters one point and drops the oldest, so the window keeps 700 rows while 2200
  // points pass through it.
  for (int i = 0; i < 1500; ++i) enter(), w.RemoveStatValue(1), held.erase(held.begin());
  check("wrapped around the store of 1000 rows");
  // Each step enters two and drops one, so the window grows by 600 rows, to 1300.
  for (int i = 0; i < 600; ++i) enter(), enter(), w.RemoveStatValue(1), held.erase(held.begin());
  check("grown past 1000 rows while wrapped");
  // Row 5 of the fitter is element 4 of held, since held counts from 0.
  w.RemoveStatValue(5), held.erase(held.begin() + 4);
  // The row number is the size before pop_back, which is the last row.
  w.RemoveStatValue(static_cast<int>(held.size())), held.pop_back();
  for (int i = 0; i < 400; ++i) enter(), w.RemoveStatValue(1), held.erase(held.begin());
  check("a later point and the last removed");
  while (w.NumData() > 0) w.RemoveStatValue(1), held.erase(held.begin());
  for (int i = 0; i < 3; ++i) enter();
  check("emptied and filled again");
}

TEST(TCurveFit, AnovaRules) {
  TCurveFit f(nullptr);
  // With y = x, the sum of squares about the mean 2.5 is 2.25 + 0.25 + 0.25 + 2.25 = 5.
  Enter(f, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});  // estimated = observed: residual sum 0
  int dfreg = 0, dfres = 0, dftotal = 0;
  double sse = 0, ssr = 0, sst = 0, mse = 0, msr = 0, F = 0;
  f.CalcAnovaReg(1, true, dfreg, dfres, dftotal, sse, ssr, sst, mse, msr, F);
  EXPECT_EQ(dfreg, 1);
  EXPECT_EQ(dftotal, 3);
  EXPECT_EQ(dfres, 2);
  EXPECT_EQ(sse, 0.0);
  EXPECT_NEAR(ssr, 5, 1e-15);
  EXPECT_NEAR(sst, 5, 1e-15);
  // A zero residual sum gives F = 1e10 instead of a division by zero.
  EXPECT_EQ(F, 1e10);
  // Three regressors and the constant leave 4 - 1 - 3 = 0 residual degrees of freedom, and the
  // mean square error is then 0.
  f.CalcAnovaReg(3, true, dfreg, dfres, dftotal, sse, ssr, sst, mse, msr, F);  // no residual freedom
  EXPECT_EQ(dfres, 0);
  EXPECT_EQ(mse, 0.0);
  // Without the constant, the total degrees of freedom are n = 4, and the total sum is taken about
  // 0: 1 + 4 + 9 + 16 = 30. No regressors give msr 0 and F 0.
  f.CalcAnovaReg(0, false, dfreg, dfres, dftotal, sse, ssr, sst, mse, msr, F);
  EXPECT_EQ(dftotal, 4);
  EXPECT_EQ(msr, 0.0);
  EXPECT_EQ(F, 0.0);
  EXPECT_NEAR(sst, 30, 1e-15);  // no constant: about 0
}

// [SECTION] the empty fitter and the sums

TEST(TCurveFit, NewFitterIsEmpty) {
  TCurveFit f(nullptr);
  EXPECT_EQ(f.NumData(), 0);
  // The extremes start at ±1.7e308, so the first point entered replaces both.
  EXPECT_EQ(f.MinX(), 1.7e308);
  EXPECT_EQ(f.MaxY(), -1.7e308);
  EXPECT_EQ(f.MeanX(), 0.0);
  EXPECT_EQ(f.CorrCoeff(), 0.0);
  EXPECT_EQ(f.MeanAngleX(), 0.0);
  EXPECT_EQ(f.SkewnessX(), 0.0);
  EXPECT_EQ(f.SpearmanRankCorr(), 0.0);
  EXPECT_TRUE(f.SplineNatural1());
  EXPECT_EQ(f.SplineSmoothingFactor(), 0.5);
  double q1 = 1, q2 = 1, q3 = 1;
  // With no points, QuartilesX returns false and writes 0 to all three outputs.
  EXPECT_FALSE(f.QuartilesX(q1, q2, q3));
  EXPECT_EQ(q1 + q2 + q3, 0.0);
  int n = -1;
  double mx = 1, my = 1, sx = 1, sy = 1, md = 1, sd = 1, r = 1;
  // The outputs start nonzero, so the zero sum proves that every one of them was written.
  f.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(mx + my + sx + sy + md + sd + r, 0.0);
}

TEST(TCurveFit, StatisticsFromTheSumsMatchThePoints) {
  const Points pts = RandomPoints(2500, 7);  // beyond the first store of 1000 rows, twice
  TCurveFit f(nullptr);
  Enter(f, pts);
  ASSERT_EQ(f.NumData(), 2500);
  // The reference sums use long double and a second pass about the means, so they do not share the
  // fitter's rounding.
  long double sx = 0, sy = 0, sd = 0;
  for (const auto& [x, y] : pts) {
    sx += x;
    sy += y;
    sd += x - y;
  }
  const long double n = pts.size(), mx = sx / n, my = sy / n;
  long double qx = 0, qy = 0, qxy = 0;
  for (const auto& [x, y] : pts) {
    qx += (x - mx) * (x - mx);
    qy += (y - my) * (y - my);
    qxy += (x - mx) * (y - my);
  }
  EXPECT_NEAR(f.MeanX(), static_cast<double>(mx), 1e-13);
  EXPECT_NEAR(f.MeanDiff(), static_cast<double>(sd / n), 1e-13);
  // The deviations divide by n - 1.
  EXPECT_NEAR_REL(f.StdDevX(), static_cast<double>(std::sqrt(qx / (n - 1))), 1e-13);
  EXPECT_NEAR_REL(f.StdDevY(), static_cast<double>(std::sqrt(qy / (n - 1))), 1e-13);
  EXPECT_NEAR_REL(f.CorrCoeff(), static_cast<double>(qxy / std::sqrt(qx * qy)), 1e-13);
  // These indices lie on both sides of each 1000-row boundary.
  for (int i : {1, 1000, 1001, 2000, 2500}) {
    EXPECT_EQ(f.GetDataX(i), pts[static_cast<std::size_t>(i - 1)].first);
    EXPECT_EQ(f.GetDataY(i), pts[static_cast<std::size_t>(i - 1)].second);
  }
  double lo = 1e300, hi = -1e300;
  for (const auto& p : pts) {
    lo = std::min(lo, p.first);
    hi = std::max(hi, p.first);
  }
  EXPECT_EQ(f.MinX(), lo);
  EXPECT_EQ(f.MaxX(), hi);
  // quartiles and moments are those of a matrix holding the points
  TMatrix m(nullptr);
  m.Resize(2, 2500);
  for (int i = 1; i <= 2500; ++i) {
    m.SetVal(1, i, pts[static_cast<std::size_t>(i - 1)].first);
    m.SetVal(2, i, pts[static_cast<std::size_t>(i - 1)].second);
  }
  double a1 = 0, a2 = 0, a3 = 0, b1 = 0, b2 = 0, b3 = 0, skew = 0, kurt = 0;
  EXPECT_TRUE(f.QuartilesY(a1, a2, a3));
  m.Quartiles(2, 1, 2, 2500, b1, b2, b3);
  // Only the first and third quartiles are compared.
  EXPECT_EQ(a1, b1);
  EXPECT_EQ(a3, b3);
  m.SkewKurtSample(1, 1, 1, 2500, skew, kurt);
  EXPECT_EQ(f.SkewnessX(), skew);
  EXPECT_EQ(f.KurtosisX(), kurt);
}

// [SECTION] refusals

struct TRefusal {
  // name builds the expected message, and least is the fewest points the fit accepts.
  const char16_t* name;
  int least;
  std::function<void(TCurveFit&)> call;
};

std::vector<TRefusal> Refusals() {
  double a = 0, b = 0, c = 0, d = 0;
  // The outer lambda captures by reference, but the returned one copies a, b and c and is mutable.
  // Each returned call therefore writes into its own copies and never into the locals of Refusals
  // after it has returned.
  const auto three = [&](void (TCurveFit::*fit)(double&, double&, double&) const) {
    return [=](TCurveFit& f) mutable { (f.*fit)(a, b, c); };
  };
  return {
      {u"CalcLinFit", 2, three(&TCurveFit::CalcLinFit)},
      {u"CalcParabolFit", 3, [=](TCurveFit& f) mutable { f.CalcParabolFit(a, b, c, d); }},
      {u"CalcCircleFit", 3, three(&TCurveFit::CalcCircleFit)},
      {u"CalcReciLinFit", 2, three(&TCurveFit::CalcReciLinFit)},
      {u"CalcHyperbolFit", 2, three(&TCurveFit::CalcHyperbolFit)},
      {u"CalcReciHyperbolFit", 2, three(&TCurveFit::CalcReciHyperbolFit)},
      {u"CalcLogFit", 2, three(&TCurveFit::CalcLogFit)},
      {u"CalcReciLogFit", 2, three(&TCurveFit::CalcReciLogFit)},
      {u"CalcPowerFit", 2, three(&TCurveFit::CalcPowerFit)},
      {u"CalcExponentialFit", 2, three(&TCurveFit::CalcExponentialFit)},
      {u"CalcGaussFit", 3, [=](TCurveFit& f) mutable { f.CalcGaussFit(a, b, c, d); }},
      {u"CalcHoerlFit", 3, [=](TCurveFit& f) mutable { f.CalcHoerlFit(a, b, c, d); }},
  };
}

TEST(TCurveFit, FitsRefuseTooFewPoints) {
  for (const TRefusal& r : Refusals()) {
    TCurveFit f(nullptr);
    // Exactly least - 1 points are entered, all with distinct x and positive y, so only their
    // count can cause the refusal.
    for (int i = 1; i < r.least; ++i) f.EnterStatValue(i, i * i + 1);
    EXPECT_THROW_MSG(r.call(f), EQeltaMath2Error, StringToUtf8(String(r.name) + u": not enough data points"));
    // One more point with a new x and positive y must be accepted.
    f.EnterStatValue(r.least + 0.5, 3);
    EXPECT_NO_THROW(r.call(f)) << StringToUtf8(r.name);
  }
}

struct TSuitability {
  const char16_t* name;
  std::function<void(TCurveFit&)> call;
  // The spoilers show the marks in action: the reciprocal line fit refuses y = 0 and y = 1e-31 but
  // takes the negative point (-1, -2), and the power fit takes x = 1e-31 because it is still
  // positive.
  std::vector<std::pair<double, double>> spoilers;  // each alone makes the data unsuitable
  std::pair<double, double> harmless;               // a point the fit tolerates
};

TEST(TCurveFit, TransformedFitsRefuseDataWithIncompleteSums) {
  double a = 0, b = 0, c = 0, d = 0;
  const auto three = [&](void (TCurveFit::*fit)(double&, double&, double&) const) {
    return [=](TCurveFit& f) mutable { (f.*fit)(a, b, c); };
  };
  const TSuitability cases[] = {
      {u"CalcReciLinFit", three(&TCurveFit::CalcReciLinFit), {{1, 0}, {2, 1e-31}}, {-1, -2}},
      {u"CalcHyperbolFit", three(&TCurveFit::CalcHyperbolFit), {{0, 1}, {-1e-40, 2}}, {-1, -2}},
      {u"CalcReciHyperbolFit", three(&TCurveFit::CalcReciHyperbolFit), {{0, 1}, {1, 0}}, {-1, -2}},
      {u"CalcLogFit", three(&TCurveFit::CalcLogFit), {{0, 1}, {-1, 1}}, {1, -2}},
      {u"CalcReciLogFit", three(&TCurveFit::CalcReciLogFit), {{-1, 1}, {1, 0}}, {1, -2}},
      {u"CalcPowerFit", three(&TCurveFit::CalcPowerFit), {{-1, 1}, {1, -1}, {1, 0}}, {1e-31, 2}},
      {u"CalcExponentialFit", three(&TCurveFit::CalcExponentialFit), {{1, -1}, {1, 0}}, {-3, 2}},
      {u"CalcGaussFit", [=](TCurveFit& f) mutable { f.CalcGaussFit(a, b, c, d); }, {{1, 0}, {1, -2}}, {-3, 2}},
      {u"CalcHoerlFit", [=](TCurveFit& f) mutable { f.CalcHoerlFit(a, b, c, d); }, {{0, 1}, {1, -2}}, {1e-31, 2}},
  };
  for (const TSuitability& s : cases) {
    for (const auto& [x, y] : s.spoilers) {
      TCurveFit f(nullptr);
      // Three good points plus one spoiler.
      Enter(f, {{1, 2}, {2, 3}, {3, 5}, {x, y}});
      f.RemoveStatValue(4);  // removal never makes the sums complete again
      EXPECT_THROW_MSG(s.call(f), EQeltaMath2Error, StringToUtf8(String(s.name) + u": data not suitable for this fit"));
    }
    TCurveFit f(nullptr);
    // The harmless point stays in the data, and the fit must still succeed.
    Enter(f, {{1, 2}, {2, 3}, {3, 5}, s.harmless});
    EXPECT_NO_THROW(s.call(f)) << StringToUtf8(s.name);
  }
}

// [SECTION] transformed fits on exact data

struct TExactFit {
  const char* name;
  // y generates the exact data. fit brings every fit to four outputs, and the third is left at 0
  // for fits with three, which the expected p3 of 0 checks.
  std::function<double(double)> y;
  std::function<void(const TCurveFit&, double&, double&, double&, double&)> fit;
  double p1, p2, p3;
};

TEST(TCurveFit, TransformedFitsRecoverExactData) {
  using F = const TCurveFit&;
  const TExactFit cases[] = {
      {"ReciLin", [](double x) { return 1 / (0.5 * x + 2); }, [](F f, double& k, double& d, double&, double& q) { f.CalcReciLinFit(k, d, q); }, 0.5, 2, 0},
      {"Hyperbol", [](double x) { return 3 / x + 1; }, [](F f, double& k, double& d, double&, double& q) { f.CalcHyperbolFit(k, d, q); }, 3, 1, 0},
      {"ReciHyperbol", [](double x) { return 1 / (2 / x + 0.5); }, [](F f, double& k, double& d, double&, double& q) { f.CalcReciHyperbolFit(k, d, q); }, 2, 0.5, 0},
      {"Log", [](double x) { return 2 * std::log(x) + 1; }, [](F f, double& k, double& d, double&, double& q) { f.CalcLogFit(k, d, q); }, 2, 1, 0},
      {"ReciLog", [](double x) { return 1 / (0.3 * std::log(x) + 1); }, [](F f, double& k, double& d, double&, double& q) { f.CalcReciLogFit(k, d, q); }, 0.3, 1, 0},
      {"Power", [](double x) { return 2.5 * std::pow(x, 1.5); }, [](F f, double& k, double& d, double&, double& q) { f.CalcPowerFit(k, d, q); }, 1.5, 2.5, 0},
      {"Exponential", [](double x) { return 0.7 * std::exp(0.4 * x); }, [](F f, double& k, double& d, double&, double& q) { f.CalcExponentialFit(k, d, q); }, 0.4, 0.7, 0},
      {"Gauss", [](double x) { return 3 * std::exp(-(x - 2) * (x - 2) / (2 * 1.5 * 1.5)); }, [](F f, double& a, double& b, double& c, double& q) { f.CalcGaussFit(a, b, c, q); }, 3, 2, 1.5},
      {"Hoerl", [](double x) { return 2 * std::pow(1.3, x) * std::pow(x, 0.7); }, [](F f, double& a, double& b, double& c, double& q) { f.CalcHoerlFit(a, b, c, q); }, 2, 1.3, 0.7},
  };
  for (const TExactFit& c : cases) {
    TCurveFit f(nullptr);
    // The steps of 0.25 are exact in binary, so x runs from 0.5 to exactly 6: 23 points, all
    // positive, so logarithms and reciprocals are defined.
    for (double x = 0.5; x <= 6; x += 0.25) f.EnterStatValue(x, c.y(x));
    double p1 = 0, p2 = 0, p3 = 0, q = 0;
    c.fit(f, p1, p2, p3, q);
    EXPECT_NEAR(p1, c.p1, 1e-9) << c.name;
    EXPECT_NEAR(p2, c.p2, 1e-9) << c.name;
    EXPECT_NEAR(p3, c.p3, 1e-9) << c.name;
    EXPECT_NEAR(q, 1, 1e-12) << c.name;
  }
}

TEST(TCurveFit, TransformedFitsOfDegenerateData) {
  TCurveFit f(nullptr);
  // With all x equal to 2, the power fit gets no line and returns zeros instead of throwing.
  Enter(f, {{2, 1}, {2, 3}, {2, 4}});  // one x: no line
  double k = 9, d = 9, q = 9;
  f.CalcPowerFit(k, d, q);
  EXPECT_EQ(k + d + q, 0.0);
  f.Init();
  // Constant y gives rate 0, factor 1 and a perfect third output of 1.
  Enter(f, {{1, 1}, {2, 1}, {3, 1}});  // y constant: a perfect flat fit
  f.CalcExponentialFit(k, d, q);
  EXPECT_EQ(k, 0.0);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(q, 1.0);
  double amp = 9, centre = 9, width = 9;
  f.Init();
  // log y = x² opens upward, so there is no peak, and all four outputs are expected to be 0.
  for (double x : {-2.0, 0.0, 2.0, 3.0}) f.EnterStatValue(x, std::exp(x * x));  // a valley, no peak
  f.CalcGaussFit(amp, centre, width, q);
  EXPECT_EQ(amp + centre + width + q, 0.0);
}

// [SECTION] rank statistics

struct TCounts {
  // c and d count concordant and discordant pairs, t1 pairs tied in y only and t2 pairs tied in x
  // only; pairs tied in both count nowhere.
  int64_t c = 0, d = 0, t1 = 0, t2 = 0;
};

/// Every pair by the signs of dx and dy (comparisons); pairs with NaN count nowhere.
TCounts DirectPairCount(const Points& p) {
  TCounts k;
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size(); ++j) {
      const double x1 = p[i].first, x2 = p[j].first, y1 = p[i].second, y2 = p[j].second;
      // NaN has to be skipped first: every comparison with NaN is false, so the pair would
      // otherwise count as tied in both.
      if (std::isnan(x1) || std::isnan(x2) || std::isnan(y1) || std::isnan(y2)) continue;
      // Signs come from comparisons, not from products of differences, so tiny differences cannot
      // underflow to a tie.
      const int sx = (x1 > x2) - (x1 < x2), sy = (y1 > y2) - (y1 < y2);
      if (sx * sy > 0) ++k.c;
      else if (sx * sy < 0) ++k.d;
      else if (sx != 0) ++k.t1;
      else if (sy != 0) ++k.t2;
    }
  return k;
}

TEST(TCurveFit, KendallCountsMatchADirectPairCount) {
  // The cases mix continuous data with data of few levels. Those with n > 50 also get a NaN point
  // at index 7.
  for (auto [n, distinct, seed] : {std::tuple{3, 0, 1u}, {10, 3, 2u}, {57, 0, 3u}, {200, 5, 4u}, {1000, 20, 5u}, {333, 2, 6u}}) {
    Points p = RandomPoints(n, seed, distinct);
    if (n > 50) p[7] = {std::nan(""), 1};  // a NaN point takes part in no pair
    TCurveFit f(nullptr);
    Enter(f, p);
    // The counts are computed once here, and the getters below read them.
    f.BasicRankCounts();
    const TCounts want = DirectPairCount(p);
    EXPECT_EQ(f.KendallConcord(), want.c) << n;
    EXPECT_EQ(f.KendallDiscord(), want.d) << n;
    EXPECT_EQ(f.KendallTies1(), want.t1) << n;
    EXPECT_EQ(f.KendallTies2(), want.t2) << n;
  }
}

// dx dy of differences near 1e-200 underflows to 0: such pairs were counted as ties.
TEST(TCurveFit, KendallCountsPairsWhoseProductUnderflows) {
  TCurveFit f(nullptr);
  // The differences are about 1e-200, so their products are about 1e-400 and underflow. All C(5,
  // 2) = 10 pairs must still be discordant.
  for (int i = 1; i <= 5; ++i) f.EnterStatValue(i * 1e-200, -i * 1e-200);
  double p = 0;
  EXPECT_EQ(f.KendallsTau(p), -1.0);
  EXPECT_EQ(f.KendallDiscord(), 10);
  EXPECT_EQ(f.KendallTies1() + f.KendallTies2(), 0);
  EXPECT_EQ(f.KruskalGamma(), -1.0);
}

TEST(TCurveFit, KendallsTauAndItsProbability) {
  TCurveFit f(nullptr);
  Enter(f, {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}, {6, 5}, {7, 7}});
  double p = 0;
  const double tau = f.KendallsTau(p);
  // C = 18, D = 3, no ties: tau = 15 / 21; z = tau / sqrt((4n + 10) / (9 n (n - 1)))
  EXPECT_NEAR(tau, 15.0 / 21, 1e-15);
  // With n = 7, 4n + 10 = 38 and 9 n (n - 1) = 378.
  const double z = tau / std::sqrt(38.0 / (9 * 7 * 6));
  EXPECT_NEAR(p, std::erfc(z / std::sqrt(2.0)), 1.5e-7);  // through ErfApprox
  EXPECT_NEAR(f.GetKruskalGamma(), 15.0 / 21, 1e-15);
  // (8, 8) is concordant with all seven earlier points, so C rises from 18 to 25, and only newly
  // counted pairs give that.
  f.EnterStatValue(8, 8);  // a new point invalidates the cached counts
  f.KendallsTau(p);
  EXPECT_EQ(f.KendallConcord(), 25);
}

TEST(TCurveFit, RankStatisticsWhereTheirFormulasDivideByZero) {
  TCurveFit f(nullptr);
  double p = 0;
  // Two points make the formulas divide by zero; the test expects tau 0 with probability 1, and
  // Spearman 0.
  Enter(f, {{1, 1}, {2, 2}});
  EXPECT_EQ(f.KendallsTau(p), 0.0);
  EXPECT_EQ(p, 1.0);
  EXPECT_EQ(f.SpearmanRankCorr(), 0.0);
  f.Init();
  Enter(f, {{5, 1}, {5, 2}, {5, 3}, {5, 4}});  // x constant: every pair tied in x
  EXPECT_EQ(f.KendallsTau(p), 0.0);
  EXPECT_EQ(p, 1.0);
  EXPECT_EQ(f.GetKruskalGamma(), 0.0);
  EXPECT_EQ(f.GetSpearman(), 0.0);
  f.Init();
  Enter(f, {{0, 0}, {180, 0}});  // cosine sum exactly 0, sine sum just above 0
  EXPECT_EQ(f.MeanAngleX(), 90.0);
}

/// Pearson correlation of average ranks, ranks counted directly.
double PearsonOfRanks(const Points& p) {
  // A value's average rank is the count of smaller values plus (count of equal values including
  // itself + 1) / 2. Three tied lowest values give 0 + (3 + 1) / 2 = 2, the mean of ranks 1, 2 and
  // 3.
  const std::size_t n = p.size();
  std::vector<double> rx(n), ry(n);
  for (std::size_t i = 0; i < n; ++i) {
    double lx = 0, ex = 0, ly = 0, ey = 0;
    for (std::size_t j = 0; j < n; ++j) {
      lx += p[j].first < p[i].first;
      ex += p[j].first == p[i].first;
      ly += p[j].second < p[i].second;
      ey += p[j].second == p[i].second;
    }
    rx[i] = lx + (ex + 1) / 2;
    ry[i] = ly + (ey + 1) / 2;
  }
  long double mx = 0, my = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += rx[i];
    my += ry[i];
  }
  mx /= n;
  my /= n;
  long double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += (rx[i] - mx) * (rx[i] - mx);
    syy += (ry[i] - my) * (ry[i] - my);
    sxy += (rx[i] - mx) * (ry[i] - my);
  }
  return static_cast<double>(sxy / std::sqrt(sxx * syy));
}

TEST(TCurveFit, SpearmanEqualsPearsonOfAverageRanks) {
  // The cases with distinct > 0 have many ties, which checks the averaging of tied ranks.
  for (auto [n, distinct, seed] : {std::tuple{5, 0, 11u}, {40, 4, 12u}, {300, 0, 13u}, {300, 7, 14u}, {1000, 30, 15u}}) {
    const Points p = RandomPoints(n, seed, distinct);
    TCurveFit f(nullptr);
    Enter(f, p);
    EXPECT_NEAR(f.GetSpearman(), PearsonOfRanks(p), 1e-12) << n << " " << distinct;
  }
}

}  // namespace
