// Signal processing (qeltanum, drawn with qeltaplot): the weighting windows of TFastFourier as it computes
// them, beside the textbook Hamming; a spectrum on a logarithmic axis with and without a window; the
// smoothing filters with their flat edges; one level of the Daubechies-4 wavelet transform with its details
// placed under the samples their taps end at. Doubles as a usage example of TFastFourier, the smoothing
// routines and TWavelet1D.
#include "Gallery.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Forms.h"
#include "Qelta_fourier.h"
#include "Qelta_math2.h"
#include "Qelta_rchart.h"
#include "Qelta_vector.h"
#include "Qelta_wavelet.h"
#include "Random.h"
#include "Testing.h"

namespace qelta::gallery {
namespace {

constexpr double kPi = std::numbers::pi;

TRChart* Place(TForm& form, int x, int y, int w, int h, const char16_t* caption) {
  auto* c = new TRChart(&form);
  c->SetParent(&form);
  c->SetBounds(x, y, w, h);
  c->SetCaption(caption);
  c->SetGridStyle(gsDotLines);
  c->SetGridColor(clSilver);
  return c;
}

// Text labels in the top right corner, one per curve in its colour (pixels of the control).
void Legend(TRChart* c, int x, std::initializer_list<std::pair<TColor, const char16_t*>> entries) {
  int first = 0, row = 0;
  for (const auto& [color, text] : entries) {
    const int n = c->AddTextLabel(x, 40 + 16 * row++, color, text, first);
    if (first == 0) {
      first = n;
      c->GetFTextLabel(n)->SetAttachToData(tlamNone);
      c->GetFTextLabel(n)->SetAlignment(taLeftJustify);
    }
  }
}

// A curve through (x[i], y[i]).
void Curve(TRChart* c, TColor color, const std::vector<double>& x, const std::vector<double>& y) {
  c->SetDataColor(color);
  c->MoveTo(x[0], y[0]);
  for (std::size_t i = 1; i < x.size(); ++i) c->DrawTo(x[i], y[i]);
}

// The weights of a window on n samples, as Transform applies them: samples of 1, weighted and transformed,
// then transformed back.
std::vector<double> Weights(TFastFourierWgtWin window, int n) {
  TFastFourier f(nullptr);
  f.SetNumData(n);
  for (int a = 1; a <= n; ++a) f.SetRealVal(a, 1);
  f.SetWgtWin(window);
  f.Transform();
  f.InverseTransform();
  std::vector<double> w;
  for (int a = 1; a <= n; ++a) w.push_back(f.GetRealVal(a));
  return w;
}

void Windows(GalleryPage& page) {
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(0, 0, 960, 320);
  TRChart* h = Place(form, 0, 0, 400, 320, u"fwHamming, N = 16");
  h->SetRange(1, 0, 0, 17, 1.3);
  std::vector<double> a, textbook;
  for (int s = 1; s <= 16; ++s) a.push_back(s), textbook.push_back(0.54 - 0.46 * std::cos(2 * kPi * (s - 1) / 15));
  Curve(h, clGray, a, textbook);  // the textbook's symmetric form, 0.54 - 0.46 cos(2 pi n / (N - 1))
  const std::vector<double> ours = Weights(fwHamming, 16);
  h->SetLineWidth(2);
  Curve(h, clRed, a, ours);
  for (int s = 0; s < 16; ++s) h->MarkAt(a[s], ours[s], 3);
  Legend(h, 60, {{clRed, u"fwHamming: peak at sample N/2"}, {clGray, u"0.54 - 0.46 cos(2 pi n/(N-1))"}});
  TRChart* all = Place(form, 400, 0, 560, 320, u"every window, N = 64");
  all->SetRange(1, 0, 0, 65, 1.05);
  std::vector<double> x;
  for (int s = 1; s <= 64; ++s) x.push_back(s);
  const TFastFourierWgtWin windows[] = {fwTriangle, fwCos2, fwGauss, fwHamming, fwBlackman, fwBlkmHarris, fwBlkmNuttall};
  const TColor colors[] = {clGray, clBlue, clGreen, clRed, clPurple, clTeal, clMaroon};
  for (int i = 0; i < 7; ++i) Curve(all, colors[i], x, Weights(windows[i], 64));
  Legend(all, 460, {{clGray, u"fwTriangle"}, {clBlue, u"fwCos2"}, {clGreen, u"fwGauss"}, {clRed, u"fwHamming"},
                    {clPurple, u"fwBlackman"}, {clTeal, u"fwBlkmHarris"}, {clMaroon, u"fwBlkmNuttall"}});
  user.Show(&form);
  page.Add(*user.Grab(&form), "signals-windows.png",
           "The windows as Transform weights samples 1..N: each peaks at sample N/2; beside it the textbook Hamming");
}

// The magnitude spectrum of sin(2 pi 50.5 t) + 0.0003 sin(2 pi 200 t), 1024 samples 1/1024 s apart (lines 1 Hz
// apart), with the rectangle and the Hamming window, on a logarithmic axis (labels need a wider left rim).
void Spectrum(GalleryPage& page) {
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(0, 0, 620, 320);
  TRChart* c = Place(form, 0, 0, 620, 320, u"GetMagnitude over FreqOfLine");
  c->SetMarginLeft(70);
  c->Scale1Y()->SetLogarithmic(true);
  c->SetRange(1, 0, 1e-5, 300, 2);
  c->Scale1X()->SetCaption(u"Hz");
  const int n = 1024;
  const double dt = 1.0 / n;
  for (TFastFourierWgtWin window : {fwRectangle, fwHamming}) {
    TFastFourier f(nullptr);
    f.SetNumData(n);
    for (int a = 1; a <= n; ++a) {
      const double t = (a - 1) * dt;  // sample a at time (a - 1) dt
      f.SetRealVal(a, std::sin(2 * kPi * 50.5 * t) + 0.0003 * std::sin(2 * kPi * 200 * t));
    }
    f.SetWgtWin(window);
    f.Transform();
    std::vector<double> hz, magnitude;
    for (int k = 1; k <= 300; ++k) hz.push_back(f.FreqOfLine(k, dt)), magnitude.push_back(std::max(f.GetMagnitude(k), 1e-5));
    Curve(c, window == fwHamming ? clRed : clNavy, hz, magnitude);
  }
  Legend(c, 420, {{clNavy, u"fwRectangle"}, {clRed, u"fwHamming"}});
  user.Show(&form);
  page.Add(*user.Grab(&form), "signals-tone-lines.png",
           "A tone between two lines and a tone 70 dB lower: the rectangle's leakage hides it, Hamming shows it");
}

// 60 noisy samples and two smoothers of 9 points: each repeats its first and last smoothed value over the
// 4 samples at either end.
void Smoothing(GalleryPage& page) {
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(0, 0, 620, 320);
  TRChart* c = Place(form, 0, 0, 620, 320, u"MovingAverageSmooth and PolynomialSmooth, Len 9");
  c->SetRange(1, 0, -1.6, 61, 1.6);
  TVector raw(nullptr), mean(nullptr), poly(nullptr);
  for (TVector* v : {&raw, &mean, &poly}) v->Resize(60);
  RandSeed = 5807;
  for (int i = 1; i <= 60; ++i) raw.SetVal(i, std::sin(i * 0.12) + 0.3 * (Random() - 0.5));
  MovingAverageSmooth(&raw, 1, 60, &mean, 9);
  PolynomialSmooth(&raw, 1, 60, &poly, 9);
  std::vector<double> x, yMean, yPoly;
  for (int i = 1; i <= 60; ++i) x.push_back(i), yMean.push_back(mean.GetVal(i)), yPoly.push_back(poly.GetVal(i));
  c->SetDataColor(clGray);
  for (int i = 1; i <= 60; ++i) c->MarkAt(i, raw.GetVal(i), 3);
  c->SetLineWidth(2);
  Curve(c, clNavy, x, yMean);
  Curve(c, clRed, x, yPoly);
  Legend(c, 430, {{clGray, u"samples"}, {clNavy, u"moving average"}, {clRed, u"polynomial (Savitzky-Golay)"}});
  user.Show(&form);
  page.Add(*user.Grab(&form), "signals-smoothing.png",
           "Smoothing with 9 points: the first and the last 4 values repeat the nearest smoothed one");
}

// A ramp with a step after sample 40 and one level of the Daubechies-4 transform: detail l stands under
// sample 2l, the last its taps reach (they reach back over samples 2l - 3..2l, wrapping before the first).
void Wavelet(GalleryPage& page) {
  TScriptedUser user;
  TForm form(nullptr);
  form.SetBounds(0, 0, 620, 440);
  TRChart* signal = Place(form, 0, 0, 620, 220, u"64 samples: a ramp, one step");
  TRChart* detail = Place(form, 0, 220, 620, 220, u"details after Transform(1), order 2, detail l at 2l");
  signal->SetRange(1, 0, -0.5, 65, 4.5);
  detail->SetRange(1, 0, -2, 65, 1);
  TWavelet1D w(nullptr);
  w.SetNumData(64);
  w.SetOrder(2);
  for (int a = 1; a <= 64; ++a) {
    w.SetDataVal(a, 0.05 * a + (a > 40 ? 1 : 0));
    signal->MarkAt(a, static_cast<double>(w.GetDataVal(a)), 3);
  }
  w.Transform(1);  // approximations in samples 1..32, details in 33..64
  detail->SetDataColor(clRed);
  detail->SetFillColor(clRed);
  for (int l = 1; l <= 32; ++l) detail->Rectangle(2 * l - 0.4, 0, 2 * l + 0.4, static_cast<double>(w.GetDataVal(32 + l)));
  user.Show(&form);
  page.Add(*user.Grab(&form), "signals-wavelet.png",
           "One level of D4: the step after sample 40 shows in detail 21 (samples 39..42); detail 1 wraps round");
}

}  // namespace

void SignalsGallery(GalleryPage& page) {
  page.Section("Signal processing (qeltanum)");
  Windows(page);
  Spectrum(page);
  Smoothing(page);
  Wavelet(page);
}

}  // namespace qelta::gallery
