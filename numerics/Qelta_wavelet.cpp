// Qelta_wavelet: TWavelet1D, the Daubechies transform of one signal.
//
// Filters (closed forms, I. Daubechies, "Ten Lectures on Wavelets", 1992, table 6.1; sum sqrt 2):
//   K = 1  (1, 1) / sqrt 2
//   K = 2  (1 + sqrt 3, 3 + sqrt 3, 3 - sqrt 3, 1 - sqrt 3) / (4 sqrt 2)
//   K = 3  (1 + r + q, 5 + r + 3q, 10 - 2r + 2q, 10 - 2r - 2q, 5 + r - 3q, 1 + r - q) / (16 sqrt 2)
//          with r = sqrt 10, q = sqrt(5 + 2 sqrt 10)
// They agree with the usual 17-digit decimals to the last digit of a double and are orthonormal
// to the precision of the 80-bit samples.
// Step (0-based, L = 2K taps, half = n div 2): output l (0..half-1) takes the taps m = 0..L-1 at
// the input positions t = 2l + m + 2 - L: a(l) += h(m) x(t), d(l) += g(m) x(t); the inverse adds
// h(m) x(l) + g(m) x(half + l) to y(t). Positions before 0 follow the extension mode; t never
// exceeds 2 half - 1. Only the 2 half positions of the step are written.
// Speed of the forward step (every sum stays the same 80-bit sum, tap by tap from 0): loads and stores
// of 80-bit values and the memory traffic of 16-byte samples cost more than the arithmetic. So the
// outputs whose taps stay inside the samples run in blocks of 256, one filter after the other on the
// same samples (still in the cache) with its taps held in registers. The details of a block replace
// samples that only the blocks above it read (the blocks run from the last down); the approximations
// go to a scratch block of n/2 values, which the next step reads in place of the samples, so no step
// copies its outputs back.
// Decision on a fault: the mirror -t - 1 of a symmetric extension leaves the step's n samples when
// the taps reach back further than n (order 3 at n = 2 mirrors t = -4, -3 to 3 and 2: the forward
// step read stale values, the inverse wrote past its scratch); the mirrored index is folded into
// 0..n-1 (the mirrored signal repeats with period 2n).

#include "Qelta_wavelet.h"

#include <cmath>

#include "Qelta_fourier_internal.h"
#include "Qelta_vecmat_internal.h"

namespace qelta {

namespace {

/// Position of tap t (< n) of a step over n samples, or -1 for a tap that is skipped.
int TapPosition(int t, int n, TWLSigExtMode mode) {
  if (t >= 0) return t;
  switch (mode) {
    case wseWrap: return ((t % n) + n) % n;
    case wseSymmetric: {
      const int r = ((t % (2 * n)) + 2 * n) % (2 * n);
      return r < n ? r : 2 * n - 1 - r;
    }
    default: return -1;
  }
}

}  // namespace

namespace num_detail {

std::vector<Extended> DaubechiesLowPass(int k) {
  const Extended s2 = std::sqrt(2.0L);
  if (k == 1) return {1 / s2, 1 / s2};
  if (k == 2) {
    const Extended s3 = std::sqrt(3.0L), d = 4 * s2;
    return {(1 + s3) / d, (3 + s3) / d, (3 - s3) / d, (1 - s3) / d};
  }
  if (k == 3) {
    const Extended r = std::sqrt(10.0L), q = std::sqrt(5 + 2 * r), d = 16 * s2;
    return {(1 + r + q) / d,         (5 + r + 3 * q) / d, (10 - 2 * r + 2 * q) / d,
            (10 - 2 * r - 2 * q) / d, (5 + r - 3 * q) / d, (1 + r - q) / d};
  }
  return {};
}

}  // namespace num_detail

// [SECTION] construction and properties

TWavelet1D::TWavelet1D(TComponent* AOwner) : TComponent(AOwner) {
  SetNumData(FNumData);
  SetOrder(FOrder);
}

void TWavelet1D::SetNumData(int n) {
  if (!num_detail::ValidTransformLength(n))
    throw EQeltaWaveletError(num_detail::ComponentText(*this, u"data length must be power of 2"));
  num_detail::GuardAlloc<EQeltaWaveletError>(*this, u"not enough memory on heap", [&] {
    std::vector<Extended> data(static_cast<std::size_t>(n));
    FData.swap(data);
  });
  FNumData = n;
}

void TWavelet1D::SetOrder(int k) {
  if (k < 1 || k > 3)
    throw EQeltaWaveletError(num_detail::ComponentText(*this, u"invalid order of Daubechies wavelet family"));
  FOrder = k;
  FCoeffsLP = num_detail::DaubechiesLowPass(k);
  const int taps = 2 * k;
  FCoeffsHP.assign(static_cast<std::size_t>(taps), 0);
  for (int e = 1; e <= taps; ++e)  // g[L + 1 - e] = (-1)^e h[e], 1-based
    FCoeffsHP[static_cast<std::size_t>(taps - e)] = (e % 2 == 0 ? 1 : -1) * FCoeffsLP[static_cast<std::size_t>(e - 1)];
}

// [SECTION] samples

Extended TWavelet1D::GetDataVal(int i) const {
  return i >= 1 && i <= FNumData ? FData[static_cast<std::size_t>(i - 1)] : 0.0L;
}

void TWavelet1D::SetDataVal(int i, Extended v) {
  if (i >= 1 && i <= FNumData) FData[static_cast<std::size_t>(i - 1)] = v;
}

void TWavelet1D::Clear() { std::fill(FData.begin(), FData.end(), 0.0L); }

// [SECTION] steps and levels

std::unique_ptr<Extended[]> TWavelet1D::Scratch(int n) const {
  std::unique_ptr<Extended[]> scratch;
  num_detail::GuardAlloc<EQeltaWaveletError>(*this, u"not enough memory on heap",
                                         [&] { scratch.reset(new Extended[static_cast<std::size_t>(n)]); });
  return scratch;
}

namespace {

/// Outputs per block of a forward step: the block's inputs stay in the first-level cache for both filters.
constexpr int kBlock = 256;

/// p, with its relation to other pointers hidden from the optimiser: the samples two outputs share would
/// otherwise be carried from one to the next as spilled 80-bit temporaries, which cost more than loads.
const Extended* Opaque(const Extended* p) {
  asm("" : "+r"(p));
  return p;
}

/// One filter c of L taps over cnt outputs: y[l] = sum of c[m] p[2l + m], added from 0 in tap order.
/// The taps are copied first so that they stay in registers.
template <int L>
void FilterBlock(const Extended* p, int cnt, const Extended* c, Extended* y) {
  Extended k[L];
  std::copy(c, c + L, k);
  for (int l = 0; l < cnt; ++l) {
    const Extended* q = Opaque(p + 2 * l);
    Extended s = 0;
    for (int m = 0; m < L; ++m) s += k[m] * q[m];
    y[l] = s;
  }
}

/// Outputs from..half-1 of a forward step on x (their taps lie in the samples), block by block from the
/// last, each filter on its own (L taps and an accumulator fill the registers): approximations to lo,
/// details to hi. hi may be x + half: sample half + l is read by no output below l, so a block's details
/// replace samples only the blocks above it read.
template <int L>
void InteriorForward(const Extended* x, int half, int from, const Extended* h, const Extended* g, Extended* lo,
                     Extended* hi) {
  Extended details[kBlock];
  for (int l1 = half; l1 > from; l1 -= kBlock) {
    const int l0 = std::max(from, l1 - kBlock), cnt = l1 - l0;
    const Extended* p = x + 2 * l0 + 2 - L;
    FilterBlock<L>(p, cnt, h, lo + l0);
    FilterBlock<L>(p, cnt, g, details);
    std::copy(details, details + cnt, hi + l0);
  }
}

template <int L>
void InteriorInverse(const Extended* x, int half, int from, const Extended* h, const Extended* g, Extended* y) {
  for (int l = from; l < half; ++l) {
    Extended* q = y + 2 * l + 2 - L;
    const Extended a = x[l], d = x[half + l];
    for (int m = 0; m < L; ++m) q[m] += h[m] * a + g[m] * d;
  }
}

}  // namespace

int TWavelet1D::EdgeOutputs(int half) const { return std::min(half, FOrder - 1); }

void TWavelet1D::ForwardStep(const Extended* x, int n, Extended* lo, Extended* hi) const {
  const int half = n / 2, taps = 2 * FOrder, edge = EdgeOutputs(half);
  const Extended* h = FCoeffsLP.data();
  const Extended* g = FCoeffsHP.data();
  Extended details[2];  // edge outputs read samples the interior's details may replace: theirs go last
  for (int l = 0; l < edge; ++l) {
    Extended a = 0, d = 0;
    for (int m = 0; m < taps; ++m) {
      const int t = TapPosition(2 * l + 2 - taps + m, n, FWLSigExtMode);
      if (t >= 0) a += h[m] * x[t], d += g[m] * x[t];
    }
    lo[l] = a, details[l] = d;
  }
  using TInterior = void (*)(const Extended*, int, int, const Extended*, const Extended*, Extended*, Extended*);
  static constexpr TInterior kForward[] = {InteriorForward<2>, InteriorForward<4>, InteriorForward<6>};
  kForward[FOrder - 1](x, half, edge, h, g, lo, hi);
  std::copy(details, details + edge, hi);
}

void TWavelet1D::InverseStep(Extended* x, int n, Extended* y) const {
  const int half = n / 2, taps = 2 * FOrder, edge = EdgeOutputs(half);
  const Extended* h = FCoeffsLP.data();
  const Extended* g = FCoeffsHP.data();
  std::fill(y, y + n, 0.0L);
  for (int l = 0; l < edge; ++l)
    for (int m = 0; m < taps; ++m) {
      const int t = TapPosition(2 * l + 2 - taps + m, n, FWLSigExtMode);
      if (t >= 0) y[t] += h[m] * x[l] + g[m] * x[half + l];
    }
  using TInterior = void (*)(const Extended*, int, int, const Extended*, const Extended*, Extended*);
  static constexpr TInterior kInverse[] = {InteriorInverse<2>, InteriorInverse<4>, InteriorInverse<6>};
  kInverse[FOrder - 1](x, half, edge, h, g, y);
  std::copy(y, y + 2 * half, x);
}

void TWavelet1D::DoWLT(int Level, bool inverse) {
  if (Level <= 0) Level = 1;
  if (FNumData <= 1) return;
  Extended* x = FData.data();
  if (inverse) {
    const std::unique_ptr<Extended[]> scratch = Scratch(FNumData);
    for (int len = 2, s = 0; s < Level && len <= FNumData; ++s, len *= 2) InverseStep(x, len, scratch.get());
    return;
  }
  // The approximations go to the scratch and back: each step reads them where the last one put them.
  const std::unique_ptr<Extended[]> scratch = Scratch(FNumData / 2);
  Extended* y = scratch.get();
  bool inScratch = false;
  int len = FNumData;
  for (int s = 0; s < Level && len > 1; ++s, len /= 2, inScratch = !inScratch)
    ForwardStep(inScratch ? y : x, len, inScratch ? x : y, x + len / 2);
  if (inScratch) std::copy(y, y + len, x);
}

void TWavelet1D::Transform(int Level) { DoWLT(Level, false); }
void TWavelet1D::InverseTransform(int Level) { DoWLT(Level, true); }
void TWavelet1D::SingleStep(bool inverse) { PartialWLT(FNumData, 0, inverse); }

void TWavelet1D::PartialWLT(int n, int offset, bool inverse) {
  if (n <= 1 || offset < 0 || offset > FNumData - n) return;
  Extended* x = FData.data() + offset;
  const std::unique_ptr<Extended[]> scratch = Scratch(inverse ? n : n / 2);
  if (inverse) {
    InverseStep(x, n, scratch.get());
  } else {
    ForwardStep(x, n, scratch.get(), x + n / 2);
    std::copy(scratch.get(), scratch.get() + n / 2, x);
  }
}

}  // namespace qelta
