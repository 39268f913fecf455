// TCurveFit's results from its running sums on data far from the origin, or spread over a few units
// in the last places of their doubles, against exact references (CurveFitFarDataRefs.py): the sums
// taken about the origin cancelled there (a deviation of 0.0975 for 0.1, a correlation of 0 for
// 0.92, a squared correlation of 1.05, a circle of radius 1.15 for 1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Assertions.h"
#include "CurveFitFarDataRefs.h"
#include "FileTestKit.h"
#include "Qelta_math2.h"

using namespace qelta;
using qelta::test::TFarPoint;

namespace {

using Points = std::vector<TFarPoint>;

template <std::size_t N>
Points Of(const TFarPoint (&pts)[N]) {
  return Points(pts, pts + N);
}

/// The first reading, then 500 pairs on either side, each parsed from its decimal text; y = x.
Points Readings(const std::string& base) {
  const auto read = [&](const char* tail) { return std::strtod((base + tail).c_str(), nullptr); };
  Points p{{read(".2"), read(".2")}};
  for (int i = 0; i < 500; ++i)
    for (const char* tail : {".1", ".3"}) p.push_back({read(tail), read(tail)});
  return p;
}

void Enter(TCurveFit& f, const Points& pts) {
  for (const TFarPoint& p : pts) f.EnterStatValue(p.X, p.Y);
}

/// The ways a fitter comes to hold a point set; the results must not depend on them beyond rounding.
struct TRoute {
  const char* name;
  std::function<void(TCurveFit&, const Points&)> fill;
};

std::vector<TRoute> Routes() {
  const Points other = {{-5e8, 3e9}, {-5e8 + 1, 3e9 - 7}, {-4e8, 2e9}};
  return {
      {"entered", Enter},
      {"after Init", [=](TCurveFit& f, const Points& p) { Enter(f, other); f.Init(); Enter(f, p); }},
      {"after removing every point", [=](TCurveFit& f, const Points& p) {
         Enter(f, other);
         while (f.NumData() > 0) f.RemoveStatValue(1);
         Enter(f, p);
       }},
      {"first point removed and entered again", [](TCurveFit& f, const Points& p) {
         Enter(f, p);
         f.RemoveStatValue(1);
         f.EnterStatValue(p[0].X, p[0].Y);
       }},
      {"a point half a unit off entered first and removed", [](TCurveFit& f, const Points& p) {
         f.EnterStatValue(p[0].X + 0.5, p[0].Y - 0.5);
         Enter(f, p);
         f.RemoveStatValue(1);
       }},
      {"slid in behind far points, the oldest removed", [](TCurveFit& f, const Points& p) {
         for (std::size_t i = 0; i < p.size(); ++i) f.EnterStatValue(p[i].X - 1000.0 - i, p[i].Y + 3000.0 + i);
         for (const TFarPoint& q : p) {
           f.EnterStatValue(q.X, q.Y);
           f.RemoveStatValue(1);
         }
       }},
      {"imported", [=](TCurveFit& f, const Points& p) {
         test::TempDir dir;
         TCurveFit source(nullptr);
         Enter(source, p);
         source.ExportAsASC(dir / "p.asc", u"", 17);
         Enter(f, other);
         ASSERT_EQ(f.ImportASC(dir / "p.asc"), 0);
       }},
  };
}

// [SECTION] means, deviations and correlation

struct TStatsCase {
  const char* name;
  Points points;
  long double meanX, meanY, sdX, sdY, meanDiff, sdDiff, rxy;
};

std::vector<TStatsCase> StatsCases() {
  using namespace qelta::test;
  const long double* n = NearOneRefs;
  return {
      {"readings near 1e7", Readings("10000000"), Readings1e7Mean, Readings1e7Mean, Readings1e7StdDev,
       Readings1e7StdDev, 0, 0, 1},
      {"readings near 1e6", Readings("1000000"), Readings1e6Mean, Readings1e6Mean, Readings1e6StdDev,
       Readings1e6StdDev, 0, 0, 1},
      {"1 +- 1e-12", Of(NearOnePoints), n[0], n[1], n[2], n[3], n[4], n[5], n[6]},
  };
}

TEST(TCurveFitFarData, StatisticsKeepTheDigitsOfTheDoubles) {
  for (const TStatsCase& c : StatsCases())
    for (const TRoute& route : Routes()) {
      SCOPED_TRACE(std::string(c.name) + ", " + route.name);
      TCurveFit f(nullptr);
      route.fill(f, c.points);
      int n = 0;
      double mx = 0, my = 0, sx = 0, sy = 0, md = 0, sd = 0, r = 0;
      f.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
      EXPECT_EQ(n, static_cast<int>(c.points.size()));
      EXPECT_NEAR_REL(mx, c.meanX, 1e-15);
      EXPECT_NEAR_REL(my, c.meanY, 1e-15);
      EXPECT_NEAR_REL(sx, c.sdX, 1e-15);
      EXPECT_NEAR_REL(sy, c.sdY, 1e-15);
      EXPECT_NEAR(md, c.meanDiff, 1e-15 * std::fabs(c.sdDiff));
      EXPECT_NEAR_REL(sd, c.sdDiff, 1e-15);
      EXPECT_NEAR(r, c.rxy, 1e-15);
      EXPECT_EQ(f.GetStdDevX(), sx);
      EXPECT_EQ(f.GetRxy(), r);
    }
}

// A first value that is not finite leaves the sums where they were: about the origin.
TEST(TCurveFitFarData, AFirstPointThatIsNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  TCurveFit f(nullptr);
  Enter(f, {{inf, 1}, {1, 2}, {2, 3}});
  EXPECT_EQ(f.MeanX(), inf);
  EXPECT_EQ(f.MeanY(), 2.0);
  EXPECT_NEAR(f.StdDevY(), 1, 1e-15);
}

// [SECTION] analysis of variance, fit qualities and the circle

TEST(TCurveFitFarData, AnovaOfObservationsNear1e12) {
  TCurveFit f(nullptr);
  Enter(f, Of(test::AnovaPoints));
  for (const test::TAnovaRef& ref : test::AnovaRefs) {
    int dfreg = 0, dfres = 0, dftotal = 0;
    double sse = 0, ssr = 0, sst = 0, mse = 0, msr = 0, F = 0;
    f.CalcAnovaReg(4, ref.IncludeConst, dfreg, dfres, dftotal, sse, ssr, sst, mse, msr, F);
    EXPECT_NEAR_REL(sse, ref.SSE, 1e-15) << ref.IncludeConst;
    EXPECT_NEAR_REL(ssr, ref.SSR, 1e-15) << ref.IncludeConst;
    EXPECT_NEAR_REL(sst, ref.SST, 1e-15) << ref.IncludeConst;
    EXPECT_NEAR_REL(F, (ssr / 4) / (sse / dfres), 1e-15);
  }
}

TEST(TCurveFitFarData, FitQualityOfALineNear1e7) {
  TCurveFit f(nullptr);
  for (int i = 1; i <= 101; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "10000000.%03d", i);
    f.EnterStatValue(i, std::strtod(text, nullptr));
  }
  for (uint8_t order : {1, 2}) {
    std::vector<double> params;
    double q = 0;
    bool singular = false;
    ASSERT_TRUE(f.CalcPolyFit(order, params, q, singular));
    EXPECT_NEAR(q, test::LineFitQual[order - 1], 1e-14) << int{order};
    EXPECT_LE(q, 1.0);
  }
}

// [SECTION] FitQual = r^2 at any offset

/// r^2 of the pairs (u, v) by two passes in extended over their differences from the first pair
/// (exact for values this close): the reference of a FitQual that promises it.
double SquaredCorrelation(std::vector<long double> u, std::vector<long double> v) {
  const long double u0 = u[0], v0 = v[0];
  long double mu = 0, mv = 0;
  for (std::size_t i = 0; i < u.size(); ++i) mu += u[i] -= u0, mv += v[i] -= v0;
  mu /= u.size(), mv /= v.size();
  long double suu = 0, svv = 0, suv = 0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    suu += (u[i] - mu) * (u[i] - mu);
    svv += (v[i] - mv) * (v[i] - mv);
    suv += (u[i] - mu) * (v[i] - mv);
  }
  return static_cast<double>(suv * suv / (suu * svv));
}

/// Points whose x and y both lie near an offset: an oscillator near 1 GHz drifting 2 Hz/K with noise
/// (200 points, 20..30 degrees, the offset on the frequency), five points, and ten random ones spread
/// over 1e-3.
std::vector<Points> OffsetSets(double offset) {
  std::vector<Points> sets(3);
  uint32_t seed = 5;
  const auto noise = [&seed] { return (seed = seed * 134775813u + 1u) / 4294967296.0 - 0.5; };
  for (int i = 0; i < 200; ++i) {
    const double t = 20 + 0.05 * i;
    sets[0].push_back({t, offset + 2 * (t - 25) + 3 * noise()});
  }
  const double xs[] = {0.1, 1.3, 2.7, 3.2, 4.9}, ys[] = {0.3, 2.1, 1.4, 4.4, 3.3};
  for (int i = 0; i < 5; ++i) sets[1].push_back({offset + xs[i], offset + ys[i]});
  for (int i = 0; i < 10; ++i) sets[2].push_back({offset + 1e-3 * noise(), offset + 1e-3 * noise()});
  return sets;
}

// CalcLinFit took FitQual with the final intercept d, the size of the offset, times Sv, which is 0
// but for rounding: -0.24 for r^2 = 0.97 on the oscillator at 1 GHz, 1 for 0.55 on the five points
// near 1e9, -6.4e10 on the random ones near 1e10. Every fit that promises r^2 (the line, and the
// transformed lines in their own variables) holds it within 1e-12 at offsets up to 1e12.
TEST(TCurveFitFarData, LineFitQualityIsTheSquaredCorrelationAtAnyOffset) {
  using TMap = long double (*)(double);
  struct TFit {
    const char* Name;
    void (TCurveFit::*Fit)(double&, double&, double&) const;
    TMap U, V;  ///< the variables in which the fit is a line
  };
  const TMap same = [](double v) { return static_cast<long double>(v); };
  const TMap reciprocal = [](double v) { return 1 / static_cast<long double>(v); };
  const TMap ln = [](double v) { return static_cast<long double>(std::log(v)); };
  const TFit fits[] = {{"CalcLinFit", &TCurveFit::CalcLinFit, same, same},
                       {"CalcReciLinFit", &TCurveFit::CalcReciLinFit, same, reciprocal},
                       {"CalcHyperbolFit", &TCurveFit::CalcHyperbolFit, reciprocal, same},
                       {"CalcReciHyperbolFit", &TCurveFit::CalcReciHyperbolFit, reciprocal, reciprocal},
                       {"CalcLogFit", &TCurveFit::CalcLogFit, ln, same},
                       {"CalcReciLogFit", &TCurveFit::CalcReciLogFit, ln, reciprocal},
                       {"CalcPowerFit", &TCurveFit::CalcPowerFit, ln, ln},
                       {"CalcExponentialFit", &TCurveFit::CalcExponentialFit, same, ln}};
  for (double offset : {0.0, 1e3, 1e7, 1e9, 1e10, 1e12}) {
    const std::vector<Points> sets = OffsetSets(offset);
    for (std::size_t s = 0; s < sets.size(); ++s) {
      TCurveFit f(nullptr);
      Enter(f, sets[s]);
      bool xPositive = true, yPositive = true;  // what the logarithms and reciprocals need
      for (const TFarPoint& p : sets[s]) xPositive = xPositive && p.X > 0, yPositive = yPositive && p.Y > 0;
      for (const TFit& fit : fits) {
        if ((fit.U != same && !xPositive) || (fit.V != same && !yPositive)) continue;
        SCOPED_TRACE(std::string(fit.Name) + ", set " + std::to_string(s) + ", offset " + std::to_string(offset));
        std::vector<long double> u, v;
        for (const TFarPoint& p : sets[s]) u.push_back(fit.U(p.X)), v.push_back(fit.V(p.Y));
        double k = 0, d = 0, q = 0;
        (f.*fit.Fit)(k, d, q);
        const double r2 = SquaredCorrelation(u, v);
        if (std::isnan(r2)) continue;  // u or v constant (ln x of x within 1e-15 of each other): no r^2
        EXPECT_NEAR(q, r2, 1e-12);
        if (fit.U == same && fit.V == same) {
          EXPECT_NEAR(q, f.CorrCoeff() * f.CorrCoeff(), 1e-12);
        }
      }
    }
  }
}

// The smoothing spline moves with y: its fit quality on a noisy line near 1e7 is the one it has on
// the same points less 1e7 (exact differences), to the digits that its pieces, doubles near 1e7,
// hold of the deviations.
TEST(TCurveFitFarData, SmoothedSplineFitQualityDoesNotDependOnTheOffset) {
  TCurveFit far(nullptr), near(nullptr);
  for (int i = 1; i <= 101; ++i) {
    const double y = 1e7 + (0.001 * i + 0.0004 * ((37 * i) % 11 - 5));
    far.EnterStatValue(i, y);
    near.EnterStatValue(i, y - 1e7);
  }
  double qFar = 0, qNear = 0;
  bool validFar = false, validNear = false;
  far.SmoothedSpline(50, qFar, validFar);
  near.SmoothedSpline(50, qNear, validNear);
  ASSERT_TRUE(validFar && validNear);
  EXPECT_GT(qNear, 0.5);
  EXPECT_LT(qNear, 0.9999);
  EXPECT_NEAR(qFar, qNear, 1e-9);
}

TEST(TCurveFitFarData, CircleCentredAt1e6) {
  TCurveFit f(nullptr);
  Enter(f, Of(test::CirclePoints));
  double r = 0, dx = 0, dy = 0;
  f.CalcCircleFit(r, dx, dy);
  EXPECT_NEAR_REL(r, test::CircleR, 1e-15);
  EXPECT_NEAR_REL(dx, test::CircleDx, 1e-15);
  EXPECT_NEAR_REL(dy, test::CircleDy, 1e-15);
}

// [SECTION] transformed fits

using TFitCall = std::function<void(const TCurveFit&, double&, double&, double&, double&)>;

TFitCall Three(void (TCurveFit::*fit)(double&, double&, double&) const) {
  return [fit](const TCurveFit& f, double& a, double& b, double&, double& q) { (f.*fit)(a, b, q); };
}

TFitCall Four(void (TCurveFit::*fit)(double&, double&, double&, double&) const) {
  return [fit](const TCurveFit& f, double& a, double& b, double& c, double& q) { (f.*fit)(a, b, c, q); };
}

struct TTransformedCase {
  TFitCall fit;
  Points points;
  double rel, abs;  ///< tolerances of the parameters (relative) and of FitQual
};

TEST(TCurveFitFarData, TransformedFitsNearTheExactLeastSquares) {
  const Points trend = Of(test::TrendPoints);
  const TTransformedCase cases[] = {
      {Three(&TCurveFit::CalcReciLinFit), trend, 1e-13, 1e-15},
      {Three(&TCurveFit::CalcHyperbolFit), trend, 1e-13, 1e-15},
      {Three(&TCurveFit::CalcReciHyperbolFit), trend, 1e-13, 1e-15},
      {Three(&TCurveFit::CalcLogFit), trend, 1e-13, 1e-15},
      {Three(&TCurveFit::CalcReciLogFit), trend, 1e-13, 1e-15},
      {Three(&TCurveFit::CalcPowerFit), trend, 1e-13, 1e-15},
      {Three(&TCurveFit::CalcExponentialFit), trend, 1e-13, 1e-15},
      {Four(&TCurveFit::CalcHoerlFit), Of(test::HoerlPoints), 1e-8, 1e-11},  // x and ln x nearly collinear
      {Four(&TCurveFit::CalcGaussFit), Of(test::PeakPoints), 1e-13, 1e-15},
  };
  static_assert(std::size(cases) == std::size(test::TransformedRefs));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const test::TTransformedRef& ref = test::TransformedRefs[i];
    SCOPED_TRACE(ref.Name);
    TCurveFit f(nullptr);
    Enter(f, cases[i].points);
    double p1 = 0, p2 = 0, p3 = 0, q = 0;
    cases[i].fit(f, p1, p2, p3, q);
    EXPECT_NEAR_REL(p1, ref.P1, cases[i].rel);
    EXPECT_NEAR_REL(p2, ref.P2, cases[i].rel);
    EXPECT_NEAR_REL(p3, ref.P3, cases[i].rel);
    EXPECT_NEAR(q, ref.FitQual, cases[i].abs);
    EXPECT_LE(q, 1.0);
  }
}

}  // namespace
