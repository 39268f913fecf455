// Qelta_math2: TCurveFit's points, running sums and the statistics taken from them.
//
// The sums are extended floats. A point's values (x, y, the guarded reciprocals, the logarithms in
// double) are computed once from x and y, and each sum runs over products of the values less those
// of an origin O, so removing a point subtracts exactly what entering added. Guarded terms: |v| <=
// 1e-30 counts as zero, its reciprocal as M = 1.7e38; see TCurveFit in Qelta_math2.h.
// The store is a 2-column TMatrix written and read through its storage (it has no event handler);
// its capacity doubles when full, at least by 1000 rows, so entering is amortised O(1). It is a ring:
// point 1 lies in row FHead + 1, so removing it (a window sliding on) only moves FHead on, where the
// Part moves every later point up a row (25-50 us per step of a window of 10^5 points). What reads the
// rows as a block (Store, Column) first turns the ring back to row 1, one pass; removing another
// point does the same and then moves the later points up as before. The rows, their order, the zero
// cells past the points, GetDataX/GetDataY and the growth stay as without the ring.
// Left open and decided: the circular mean of an empty column, or of angles whose cosine sum is
// exactly 0, follows the signs of the sums (90 or 270, 0 when both are 0); an analysis of variance
// with 0 degrees of freedom has mean squares 0.
// Deliberate deviation, a mended fault: sums about 0 cancel for data far from it (the deviation of
// 10000000.1 and 10000000.3 came out 0.0975, of 1 +- 1e-12 as 0; a circle of radius 1 centred at
// (1e6, 1e6) as 1.15). The sums are taken about O: the values of the first point entered into the
// empty fitter (0 for a value not finite or not taken there), kept while points remain, cleared
// with the last one. Means are O plus the mean of the differences; deviations, correlation and the
// fits are the same formulas on the differences, which they do not depend on; the analysis of
// variance takes its sums of squares about a centre c as the centred sum plus n (mean - c)^2. When
// a removal leaves points whose means lie more than 8 deviations from O (a far point entered
// first, then removed; a window sliding along a trend), one pass takes their sums anew about their
// means; values whose sums ErrIndic marks incomplete do not count.
// Deliberate deviation, a mended fault: removing a point whose x or y is not finite takes the sums
// anew from the points left, in the order they came (what a fresh fitter holds), where the Part
// subtracts the point's terms: an infinite or NaN term cannot be taken back out, and 42 of the 45
// statistics stayed NaN over points that were all finite. A pass over the points, against the Part's
// "no pass over the data", for a point that should not have been entered. Minima, maxima and ErrIndic
// stay as they were.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "Qelta_linalg_internal.h"
#include "Qelta_math2.h"
#include "Qelta_math2_internal.h"
#include "Qelta_univconst.h"

namespace qelta {

namespace {

using E = Extended;
using num_detail::TMatrixAccess;

constexpr int kStoreStep = 1000;
constexpr double kDegree = 3.14159265358979323846 / 180;

bool IsZero(double v) { return std::fabs(v) <= 1e-30; }

}  // namespace

// [SECTION] lifecycle and points

TCurveFit::TCurveFit(TComponent* AOwner) : TComponent(AOwner), FData(std::make_unique<TMatrix>(nullptr)) {
  FData->Resize(2, kStoreStep);
  Init();
}

void TCurveFit::Init() {
  S = TSums{};
  FNumData = 0;
  FHead = 0;
  FPSplineFQ = 0;
  FData->Fill(0);
  FMinX = FMinY = 1.7e308;
  FMaxX = FMaxY = -1.7e308;
  FErrIndic = {};
  InvalidateCaches();
}

void TCurveFit::InvalidateCaches() { FSplineValid = FPenSplineValid = FKendallValid = false; }

int TCurveFit::RowOf(int ix) const {
  const int r = FHead + ix - 1, rows = FData->NrOfRows();
  return r < rows ? r : r - rows;
}

const TMatrix& TCurveFit::Store() const {
  if (FHead != 0) {
    const int rows = FData->NrOfRows();
    for (int c = 1; c <= 2; ++c) {
      double* col = TMatrixAccess::Column(*FData, c);
      std::rotate(col, col + FHead, col + rows);
    }
    FHead = 0;
  }
  return *FData;
}

const double* TCurveFit::Column(int c) const {
  const TMatrix& store = Store();
  return TMatrixAccess::Data(store) + static_cast<int64_t>(c - 1) * TMatrixAccess::Stride(store);
}

void TCurveFit::EnterStatValue(double x, double y) {
  const int rows = FData->NrOfRows();
  if (FNumData >= rows) {
    if (rows == INT_MAX) throw EQeltaMath2Error(u"EnterStatValue: not enough memory");
    Store();  // the ring in order before the new rows go below it
    FData->Resize(2, static_cast<int>(std::min<int64_t>(INT_MAX, static_cast<int64_t>(rows) + std::max(rows, kStoreStep))));
  }
  AdjustSums(x, y, +1);
  const int r = RowOf(FNumData + 1);
  TMatrixAccess::Column(*FData, 1)[r] = x;
  TMatrixAccess::Column(*FData, 2)[r] = y;
  ++FNumData;
  InvalidateCaches();
}

void TCurveFit::RemoveStatValue(int ix) {
  InvalidateCaches();
  if (ix < 1 || ix > FNumData) return;
  const double x = GetDataX(ix), y = GetDataY(ix);
  if (ix == 1) {  // the oldest point: the ring moves on
    const int r = RowOf(1);
    TMatrixAccess::Column(*FData, 1)[r] = TMatrixAccess::Column(*FData, 2)[r] = 0;
    FHead = r + 1 < FData->NrOfRows() ? r + 1 : 0;
  } else {
    Store();
    for (int c = 1; c <= 2; ++c) {
      double* col = TMatrixAccess::Column(*FData, c);
      std::memmove(col + ix - 1, col + ix, sizeof(double) * static_cast<std::size_t>(FNumData - ix));
      col[FNumData - 1] = 0;
    }
  }
  --FNumData;
  if (FNumData == 0) FHead = 0;
  if (std::isfinite(x) && std::isfinite(y)) {
    AdjustSums(x, y, -1);
    RecentreIfFar();
  } else {  // its terms cannot be taken back out
    S = TSums{};
    SumStoredPoints();
  }
}

double TCurveFit::GetDataX(int ix) const {
  return ix >= 1 && ix <= FNumData ? TMatrixAccess::Data(*FData)[RowOf(ix)] : 0.0;
}
double TCurveFit::GetDataY(int ix) const {
  return ix >= 1 && ix <= FNumData ? TMatrixAccess::Data(*FData)[TMatrixAccess::Stride(*FData) + RowOf(ix)] : 0.0;
}

// [SECTION] running sums

namespace {

/// v := x, y, their reciprocals and logarithms under the guards (0 for a logarithm not taken).
void SetValues(auto& v, double x, double y) {
  const E M = uc_MaxReal;
  v.x = x;
  v.y = y;
  v.rx = IsZero(x) ? M : 1 / v.x;
  v.ry = IsZero(y) ? M : 1 / v.y;
  v.lnx = x > 0 ? std::log(x) : 0;
  v.lny = y > 0 ? std::log(y) : 0;
}

/// What an origin takes from a point's values: those that are finite, the others 0.
void KeepFinite(auto& v) {
  for (E* e : {&v.x, &v.y, &v.rx, &v.ry, &v.lnx, &v.lny})
    if (!std::isfinite(*e)) *e = 0;
}

Set<TCurveFitError> GuardsOf(double x, double y) {
  Set<TCurveFitError> marks;
  if (IsZero(x)) marks.Include(cfeXEQ0);
  if (IsZero(y)) marks.Include(cfeYEQ0);
  if (!(x > 0)) marks.Include(cfeXLE0);
  if (!(y > 0)) marks.Include(cfeYLE0);
  return marks;
}

}  // namespace

void TCurveFit::AdjustSums(double x, double y, int sign) {
  if (sign > 0) {
    if (x < FMinX) FMinX = x;
    if (x > FMaxX) FMaxX = x;
    if (y < FMinY) FMinY = y;
    if (y > FMaxY) FMaxY = y;
    FErrIndic |= AddTerms<+1>(x, y);
  } else {
    AddTerms<-1>(x, y);
  }
}

template <int Sign>
Set<TCurveFitError> TCurveFit::AddTerms(double x, double y) {
  const auto add = [](Extended& sum, Extended term) {
    if constexpr (Sign > 0) sum += term;
    else sum -= term;
  };
  TValues v;
  SetValues(v, x, y);
  if (!S.HasOrigin) {
    S.O = v;
    KeepFinite(S.O);
    S.HasOrigin = true;
  }
  const E a = v.x - S.O.x, b = v.y - S.O.y, aa = a * a, bb = b * b, diff = a - b;
  add(S.sumx, a);
  add(S.sumy, b);
  add(S.sumxq, aa);
  add(S.sumyq, bb);
  add(S.sumDiff, diff);
  add(S.SumDiffq, diff * diff);
  add(S.sumxy, a * b);
  add(S.sumx2y, aa * b);
  add(S.sumxy2, a * bb);
  add(S.sumx3, aa * a);
  add(S.sumy3, bb * b);
  add(S.sumx4, aa * aa);
  add(S.sumy4, bb * bb);
  const E p = v.rx - S.O.rx, q = v.ry - S.O.ry;
  add(S.sum1byy, q);
  add(S.sum1byyq, q * q);
  add(S.sumxbyy, a * q);
  add(S.sum1byxy, p * q);
  add(S.sum1byx, p);
  add(S.sum1byxq, p * p);
  add(S.sumybyx, b * p);
  const E l = v.lnx - S.O.lnx, m = v.lny - S.O.lny;
  if (x > 0) {
    add(S.sumlnx, l);
    add(S.sumlnxq, l * l);
    add(S.sumylnx, b * l);
    add(S.sumxlnx, a * l);
    if (y != 0) add(S.sumlnxbyy, l * q);
    if (y > 0) add(S.sumlnxlny, l * m);
  }
  if (y > 0) {
    add(S.sumlny, m);
    add(S.sumlnyq, m * m);
    add(S.sumxlny, a * m);
    add(S.sumxqlny, aa * m);
  }
  return GuardsOf(x, y);
}

void TCurveFit::RecentreIfFar() {
  if (FNumData == 0) {
    S = TSums{};
    return;
  }
  const E n = FNumData;
  TValues mean = S.O;
  bool far = false;
  // a value whose sums no result reads (ErrIndic marks them incomplete) does not count
  const auto check = [&](Extended& origin, Extended sum, Extended sumq, bool read) {
    const E offset = sum / n, variance = (sumq - sum * offset) / n;
    origin += offset;
    far = far || (read && offset * offset > 64 * std::fabs(variance));
  };
  const Set<TCurveFitError> e = FErrIndic;
  check(mean.x, S.sumx, S.sumxq, true);
  check(mean.y, S.sumy, S.sumyq, true);
  check(mean.rx, S.sum1byx, S.sum1byxq, !e.Contains(cfeXEQ0));
  check(mean.ry, S.sum1byy, S.sum1byyq, !e.Contains(cfeYEQ0));
  check(mean.lnx, S.sumlnx, S.sumlnxq, !e.Contains(cfeXLE0));
  check(mean.lny, S.sumlny, S.sumlnyq, !e.Contains(cfeYLE0));
  if (!far) return;
  S = TSums{};
  S.O = mean;
  KeepFinite(S.O);
  S.HasOrigin = true;
  SumStoredPoints();
}

void TCurveFit::SumStoredPoints() {
  const double *x = Column(1), *y = Column(2);
  for (int i = 0; i < FNumData; ++i) AddTerms<+1>(x[i], y[i]);
}

// [SECTION] statistics from the sums

double TCurveFit::GetMeanX() const { return FNumData > 0 ? static_cast<double>(S.O.x + S.sumx / FNumData) : 0.0; }
double TCurveFit::GetMeanY() const { return FNumData > 0 ? static_cast<double>(S.O.y + S.sumy / FNumData) : 0.0; }
double TCurveFit::GetMeanDiff() const {
  return FNumData > 0 ? static_cast<double>((S.O.x - S.O.y) + S.sumDiff / FNumData) : 0.0;
}

double TCurveFit::StdDevOf(Extended sum, Extended sumq) const {
  if (FNumData < 3) return 0.0;
  const E n = FNumData;
  return static_cast<double>(std::sqrt(std::fabs((sumq - sum * sum / n) / (n - 1))));
}

double TCurveFit::GetStdDevX() const { return StdDevOf(S.sumx, S.sumxq); }
double TCurveFit::GetStdDevY() const { return StdDevOf(S.sumy, S.sumyq); }
double TCurveFit::GetStdDevDiff() const { return StdDevOf(S.sumDiff, S.SumDiffq); }

double TCurveFit::GetRxy() const {
  return num_detail::CorrelationOfSums(FNumData, S.sumx, S.sumy, S.sumxq, S.sumyq, S.sumxy);
}

void TCurveFit::CalcStatistics(int& NumData, double& MeanX, double& MeanY, double& StdevX, double& StdevY,
                               double& MeanDiff, double& StdevDiff, double& rxy) const {
  NumData = FNumData;
  MeanX = GetMeanX();
  MeanY = GetMeanY();
  MeanDiff = GetMeanDiff();
  StdevX = GetStdDevX();
  StdevY = GetStdDevY();
  StdevDiff = GetStdDevDiff();
  rxy = GetRxy();
}

// [SECTION] statistics from the stored points

bool TCurveFit::QuartilesX(double& q1, double& q2, double& q3) const {
  q1 = q2 = q3 = 0;
  return FNumData > 0 && Store().Quartiles(1, 1, 1, FNumData, q1, q2, q3);
}

bool TCurveFit::QuartilesY(double& q1, double& q2, double& q3) const {
  q1 = q2 = q3 = 0;
  return FNumData > 0 && Store().Quartiles(2, 1, 2, FNumData, q1, q2, q3);
}

namespace {

/// Sample skewness (first) and kurtosis of column c, rows 1..n; 0 and 0 without rows.
std::pair<double, double> SampleMoments(const TMatrix& data, int c, int n) {
  double skew = 0, kurt = 0;
  if (n > 0) data.SkewKurtSample(c, 1, c, n, skew, kurt);
  return {skew, kurt};
}

}  // namespace

double TCurveFit::GetSkewnessX() const { return SampleMoments(Store(), 1, FNumData).first; }
double TCurveFit::GetSkewnessY() const { return SampleMoments(Store(), 2, FNumData).first; }
double TCurveFit::GetKurtosisX() const { return SampleMoments(Store(), 1, FNumData).second; }
double TCurveFit::GetKurtosisY() const { return SampleMoments(Store(), 2, FNumData).second; }

double TCurveFit::MeanDegrees(int c) const {
  E sines = 0, cosines = 0;
  const double* v = Column(c);
  for (int i = 0; i < FNumData; ++i) {
    sines += std::sin(v[i] * kDegree);
    cosines += std::cos(v[i] * kDegree);
  }
  if (cosines == 0) return sines > 0 ? 90.0 : sines < 0 ? 270.0 : 0.0;
  const double e = static_cast<double>(std::atan(sines / cosines)) / kDegree;
  if (cosines < 0) return e + 180;
  return sines < 0 ? e + 360 : e;
}

double TCurveFit::GetMeanXDegrees() const { return MeanDegrees(1); }
double TCurveFit::GetMeanYDegrees() const { return MeanDegrees(2); }

// [SECTION] circle fit and analysis of variance

void TCurveFit::CalcCircleFit(double& r, double& dx, double& dy) const {
  r = dx = dy = 0;
  if (FNumData <= 2) throw EQeltaMath2Error(u"CalcCircleFit: not enough data points");
  const E n = FNumData;
  const E b = S.sumy * S.sumy - n * S.sumyq, c = S.sumx * S.sumx - n * S.sumxq, s = n * S.sumxy - S.sumx * S.sumy;
  const E D = b * c - s * s;
  if (D == 0) throw EQeltaMath2Error(u"CalcCircleFit: radius is infinite");
  const E q = S.sumxq + S.sumyq;
  const E A = q * S.sumy - (S.sumx2y + S.sumy3) * n, B = q * S.sumx - (S.sumxy2 + S.sumx3) * n;
  const E cx = (s * A + b * B) / 2 / D, cy = (s * B + c * A) / 2 / D;  // about O
  dx = static_cast<double>(S.O.x + cx);
  dy = static_cast<double>(S.O.y + cy);
  r = static_cast<double>(std::sqrt(((cx * cx + cy * cy) * n + q - 2 * (S.sumx * cx + S.sumy * cy)) / n));
}

Extended TCurveFit::SquaresAbout(Extended sum, Extended sumq, Extended at) const {
  const E n = FNumData, offset = sum / n - at;
  return (sumq - sum * sum / n) + n * offset * offset;
}

void TCurveFit::CalcAnovaReg(int NumVars, bool IncludeConst, int& dfreg, int& dfres, int& dftotal, double& SSE,
                             double& SSR, double& SST, double& MSE, double& MSR, double& F) const {
  dfreg = NumVars;
  dftotal = IncludeConst ? FNumData - 1 : FNumData;
  dfres = dftotal - dfreg;
  SSE = SSR = SST = 0;
  if (FNumData > 0) {
    const E m = IncludeConst ? S.sumx / FNumData : -S.O.x;  // the centre, about O.x
    SSE = static_cast<double>(SquaresAbout(S.sumDiff, S.SumDiffq, S.O.y - S.O.x));
    SSR = static_cast<double>(SquaresAbout(S.sumy, S.sumyq, m + (S.O.x - S.O.y)));
    SST = static_cast<double>(SquaresAbout(S.sumx, S.sumxq, m));
  }
  MSE = dfres != 0 ? SSE / dfres : 0.0;
  MSR = dfreg != 0 ? SSR / dfreg : 0.0;
  F = MSR == 0 ? 0.0 : MSE != 0 ? MSR / MSE : 1e10;
}

// [SECTION] settings

void TCurveFit::SetNatural1(bool b) {
  FNatural1 = b;
  FSplineValid = false;
}

void TCurveFit::SetNaturalN(bool b) {
  FNaturalN = b;
  FSplineValid = false;
}

void TCurveFit::SetY1Dash(double v) {
  FY1Dash = v;
  FSplineValid = false;
}

void TCurveFit::SetYNDash(double v) {
  FYNDash = v;
  FSplineValid = false;
}

void TCurveFit::SetSplineSmoothing(double v) {
  FPSplineSmooth = v > 0 ? std::min(v, 1.0) : 0.0;  // NaN counts as 0
  FPenSplineValid = false;
}

}  // namespace qelta
