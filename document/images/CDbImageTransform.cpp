// Transforming bitmaps: the transformed copy (Clone), the separable resize it uses for pure
// scaling, on one thread or split with the pixel worker, and the trimmed copy.
//
// A bitmap never keeps a pending transform: the copy's pixels are resampled at once over the
// transformed rectangle snapped to whole pixels.

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/CKpMatrix.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/OutOfMem.h"
#include "base/PrefKeys.h"
#include "base/Rounding.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbNineSliceImageTransform.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/ImageAdapters.h"
#include "document/pixels/PixelWorker.h"
#include "document/pixels/Resampling.h"
#include "document/database/CDbDatabase.h"
#include "document/undo/CPostChangeImageUndoable.h"
#include "platform/ResamplingFilter.h"

namespace {

constexpr uint32_t kFromResizeFlag = 0x0001;
constexpr uint32_t kTrimFlag = 0x0002;
constexpr uint32_t kPlainCopyFlags = 0x0004 | 0x0008;
constexpr uint32_t kNearestFlag = 0x0020;
constexpr uint32_t kBilinearFlag = 0x0040;
constexpr uint32_t kBicubicFlag = 0x0080;
constexpr uint32_t kOpaqueWhiteFlag = 0x4000;
constexpr ArgbPixel kOpaqueWhite = 0xFFFFFFFFu;

// Pixels per band of the inverse mapping: one 64 KiB buffer of pixel words.
constexpr int64_t kBandPixelCount = 16384;

uint8_t TrimThreshold() {
  return gPrefs ? static_cast<uint8_t>(gPrefs->GetLong(prefkey::PixelTrimThreshold) & 0xFF) : 0;
}

// 0 nearest, 1 bilinear, 2 bicubic (also when no sampler is named).
int32_t SamplerIndex(uint32_t flags) {
  if (flags & kBicubicFlag) return 2;
  if (flags & kBilinearFlag) return 1;
  if (flags & kNearestFlag) return 0;
  return 2;
}

FloatRect ToFloat(const IntRect& r) { return IntRectToFloatRect(r); }

bool IsWhole(double v) { return v == RoundHalfAwayFromZero(v); }

// Every term finite; the linear part (and, when projective, the whole matrix) invertible.
void CheckUsableMatrix(const CKpMatrix& m) {
  const double terms[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
  for (double t : terms)
    if (!std::isfinite(t)) throw EBadParam();
  const double det = m.Determinant();
  const double linear = m.m00 * m.m11 - m.m01 * m.m10;
  if (!(std::fabs(det) >= 1e-12) || !(std::fabs(linear) >= 1e-12)) throw EBadParam();
}

void CheckTransformSize(int64_t width, int64_t height) {
  if (width > CDbImage::kMaxTransformSide || height > CDbImage::kMaxTransformSide)
    throw EBadParam();
}

struct Corners {
  FloatPoint p[4];
};

// The corners mapped, their bounds moved so that the top-left is whole, then snapped outward.
FloatRect MappedBounds(const CKpMatrix& o, const FloatRect& u, Corners& n) {
  o.TransformRectCorners(u, n.p);
  auto bounds = [&] {
    FloatRect b = FloatRect::EmptyBounds();
    for (const FloatPoint& c : n.p) {
      // Each corner extends the rectangle, starting from the sentinel.
      b.left = std::min(b.left, c.x);
      b.top = std::min(b.top, c.y);
      b.right = std::max(b.right, c.x);
      b.bottom = std::max(b.bottom, c.y);
    }
    return b;
  };
  FloatRect i = bounds();
  for (const FloatPoint& c : n.p)
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) throw EBadParam();
  if (!IsWhole(i.left) || !IsWhole(i.top)) {
    const double dx = RoundHalfAwayFromZero(i.left) - i.left;
    const double dy = RoundHalfAwayFromZero(i.top) - i.top;
    for (FloatPoint& c : n.p) {
      c.x = static_cast<float>(c.x + dx);
      c.y = static_cast<float>(c.y + dy);
    }
    i = bounds();
  }
  // Edges within the alignment tolerance of a whole pixel are taken as on it: a quarter turn
  // made from a sine and cosine puts an edge at 1e-16, which must not add a column.
  for (float* e : {&i.left, &i.top, &i.right, &i.bottom}) {
    const double r = RoundHalfAwayFromZero(*e);
    if (std::fabs(*e - r) <= 0.001) *e = static_cast<float>(r);
  }
  RoundRectOutward(i);
  return i;
}

bool IsAxisAligned(const Corners& n) {
  const FloatPoint* p = n.p;
  return std::fabs(p[0].y - p[1].y) <= 0.001 && std::fabs(p[2].y - p[3].y) <= 0.001 &&
         std::fabs(p[0].x - p[3].x) <= 0.001 && std::fabs(p[1].x - p[2].x) <= 0.001 &&
         p[0].x <= p[1].x && p[0].y <= p[3].y;
}

double QuadArea(const Corners& n) {
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    const FloatPoint& a = n.p[k];
    const FloatPoint& b = n.p[(k + 1) % 4];
    sum += double{a.x} * b.y - double{b.x} * a.y;
  }
  return std::fabs(sum / 2);
}

CKpMatrix Translation(double dx, double dy) {
  CKpMatrix t;
  t.SetToTranslation(dx, dy);
  return t;
}

// a then b.
CKpMatrix Then(const CKpMatrix& a, const CKpMatrix& b) {
  CKpMatrix r;
  CKpMatrix::Multiply(r, a, b);
  return r;
}

// Whether the linear part only swaps and mirrors the axes (within rounding: a rotation by 90
// degrees made from sines and cosines carries terms like 6e-17): every destination centre then
// maps onto a source centre, and the transform is a permutation of the pixels. `exact` receives
// the matrix with those terms made exact.
bool SnapToAxisPermutation(const CKpMatrix& o, CKpMatrix& exact) {
  auto snap = [](double v, double& out) {
    const double r = RoundHalfAwayFromZero(v);
    if (std::fabs(v - r) > 1e-9 || std::fabs(r) > 1) return false;
    out = r;
    return true;
  };
  exact = o;
  if (o.m02 != 0 || o.m12 != 0 || o.m22 != 1) return false;
  if (!snap(o.m00, exact.m00) || !snap(o.m01, exact.m01) || !snap(o.m10, exact.m10) ||
      !snap(o.m11, exact.m11))
    return false;
  if (std::fabs(exact.m00 * exact.m11 - exact.m01 * exact.m10) != 1.0) return false;
  const double tx = RoundHalfAwayFromZero(o.m20), ty = RoundHalfAwayFromZero(o.m21);
  if (std::fabs(o.m20 - tx) > 1e-6 || std::fabs(o.m21 - ty) > 1e-6) return false;
  exact.m20 = tx;
  exact.m21 = ty;
  return true;
}

// One row (or column) pass of the separable resize: lines [first, end) of `in` (each inLength
// words, inStride apart, inStep between neighbours) through the weight lists into `out`.
struct ResizeLines {
  const ArgbPixel* in;
  ArgbPixel* out;
  const ResamplingWeightList* lists;
  int32_t inLength, outLength;
  int64_t inLineStride, inStep, outLineStride, outStep;
  int32_t first, end;
  std::exception_ptr failure;
};

bool RunResizeLines(void* record) {
  auto& job = *static_cast<ResizeLines*>(record);
  try {
    std::vector<ArgbPixel> line, result;
    const bool gather = job.inStep != 1, scatter = job.outStep != 1;
    if (gather) line.resize(static_cast<size_t>(job.inLength));
    if (scatter) result.resize(static_cast<size_t>(job.outLength));
    for (int32_t i = job.first; i < job.end; ++i) {
      const ArgbPixel* src = job.in + i * job.inLineStride;
      ArgbPixel* dst = job.out + i * job.outLineStride;
      if (gather) {
        for (int32_t k = 0; k < job.inLength; ++k) line[static_cast<size_t>(k)] = src[k * job.inStep];
        src = line.data();
      }
      ResampleArgbByTaps(job.lists, job.outLength, src, scatter ? result.data() : dst);
      if (scatter)
        for (int32_t k = 0; k < job.outLength; ++k) dst[k * job.outStep] = result[static_cast<size_t>(k)];
    }
  } catch (...) {
    job.failure = std::current_exception();
  }
  return true;
}

// All lines on this thread, or the first half on the pixel worker while this thread does the
// second; both halves' failures reach the caller.
void RunSplit(ResizeLines all, int32_t count, bool twoThreads) {
  all.first = 0;
  all.end = count;
  if (!twoThreads) {
    RunResizeLines(&all);
    if (all.failure) std::rethrow_exception(all.failure);
    return;
  }
  ResizeLines firstHalf = all, secondHalf = all;
  firstHalf.end = secondHalf.first = count / 2;
  bool posted = false;
  RunPixelJob(&RunResizeLines, &firstHalf, posted);
  RunResizeLines(&secondHalf);
  if (posted) WaitPixelJob();
  if (firstHalf.failure) std::rethrow_exception(firstHalf.failure);
  if (secondHalf.failure) std::rethrow_exception(secondHalf.failure);
}

template <typename T>
std::vector<T> NewBuffer(int64_t count) {
  std::vector<T> v;
  WithOutOfMem([&] { v.resize(static_cast<size_t>(count)); });
  return v;
}

// d moved toward s by f/255 (ReplacePixel).
inline ArgbPixel Lerp(uint8_t f, ArgbPixel s, ArgbPixel d) {
  if ((s & d & 0xFF) == 0xFF) return MixArgbColor(f, s, d, 255);
  return ReplacePixel(f, s, d);
}

// The four bytes of a pixel in four 16-bit lanes, so that one multiplication mixes all of them.
inline uint64_t Spread(uint32_t p) {
  return (p & 0xFFu) | uint64_t{p & 0xFF00u} << 8 | uint64_t{p & 0xFF0000u} << 16 |
         uint64_t{p & 0xFF000000u} << 24;
}
inline uint32_t Pack(uint64_t lanes) {
  return static_cast<uint32_t>((lanes & 0xFF) | (lanes >> 8 & 0xFF00) | (lanes >> 16 & 0xFF0000) |
                               (lanes >> 24 & 0xFF000000));
}
// Per lane (d (255 - f) + s f + 128 + that >> 8) >> 8: MixArgbColor's rounding, which for two
// opaque pixels is exactly ReplacePixel's. Every lane stays below 65536, so no carry crosses.
inline uint64_t MixLanes(uint32_t f, uint64_t s, uint64_t d) {
  constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
  const uint64_t t = d * (255 - f) + s * f + 0x0080008000800080ull;
  return ((t + ((t >> 8) & kLow)) >> 8) & kLow;
}

// The bilinear sampler over the snapshot's own pixels, for a position whose 2 x 2 block lies
// inside it.
inline ArgbPixel BilinearInside(const uint32_t* pixels, int32_t stride, int32_t fx, int32_t fy) {
  const uint32_t* p = pixels + int64_t{fy >> 16} * stride + (fx >> 16);
  const uint32_t tx = (fx >> 8) & 0xFF;
  const uint32_t ty = (fy >> 8) & 0xFF;
  const uint32_t p0 = p[0], p1 = p[1], p2 = p[stride], p3 = p[stride + 1];
  if ((p0 & p1 & p2 & p3 & 0xFF) == 0xFF) {
#if defined(__SSE2__)
    // The same lane arithmetic, both rows at once in eight 16-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i left = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(p2),
                                                         static_cast<int>(p0)), zero);
    const __m128i right = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(p3),
                                                          static_cast<int>(p1)), zero);
    const __m128i half = _mm_set1_epi16(128);
    auto mix = [&](__m128i d, __m128i s, uint32_t f) {
      const __m128i t = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(d, _mm_set1_epi16(static_cast<int16_t>(255 - f))),
                        _mm_mullo_epi16(s, _mm_set1_epi16(static_cast<int16_t>(f)))),
          half);
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i rows = mix(left, right, tx);           // top in the low half, bottom high
    const __m128i bottom = _mm_srli_si128(rows, 8);
    const __m128i mixed = mix(rows, bottom, ty);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)));
#else
    const uint64_t top = MixLanes(tx, Spread(p1), Spread(p0));
    const uint64_t bottom = MixLanes(tx, Spread(p3), Spread(p2));
    return Pack(MixLanes(ty, bottom, top));
#endif
  }
  const ArgbPixel top = Lerp(static_cast<uint8_t>(tx), p1, p0);
  const ArgbPixel bottom = Lerp(static_cast<uint8_t>(tx), p3, p2);
  return Lerp(static_cast<uint8_t>(ty), bottom, top);
}

// The steps i of [0, width) for which lo <= a + i da < hi on both axes, less one step at each
// end: [first, last), empty when there are none.
void InsideSpan(double ax, double dax, double loX, double hiX, double ay, double day, double loY,
                double hiY, int32_t width, int32_t& first, int32_t& last) {
  double from = 0, to = width;
  auto limit = [&](double a, double da, double lo, double hi) {
    if (da == 0) {
      if (!(a >= lo && a < hi)) to = -1;
      return;
    }
    const double p = (lo - a) / da, q = (hi - a) / da;
    from = std::max(from, std::min(p, q));
    to = std::min(to, std::max(p, q));
  };
  limit(ax, dax, loX, hiX);
  limit(ay, day, loY, hiY);
  first = static_cast<int32_t>(std::clamp(std::ceil(from) + 1, 0.0, static_cast<double>(width)));
  last = static_cast<int32_t>(std::clamp(std::floor(to) - 1, 0.0, static_cast<double>(width)));
  if (last < first) last = first;
}

// Samples one band with the inverse mapping U (affine or projective), positions relative to the
// source's top-left. Bilinear reads of the interior go straight to the snapshot's pixels.
void SampleBand(const IntRect& band, const CKpMatrix& u, const ImagePixelSnapshot& source,
                int32_t samplerIndex, ArgbPixel background, uint32_t* out, int64_t outStride) {
  const CDbImage::Sampler sampler = CDbImage::kSamplers[samplerIndex];
  const IntRect& sb = source.GetBounds();
  const int32_t sw = sb.right - sb.left, sh = sb.bottom - sb.top;
  const uint32_t* pixels = source.Data();
  const bool affine = u.m02 == 0 && u.m12 == 0 && u.m22 == 1;
  // Beyond this margin every tap of every sampler reads the outside value. Sources are at most
  // kMaxTransformSide wide, so positions inside it fit 16.16.
  const double lo = -3.0, hiX = sw + 3.0, hiY = sh + 3.0;
  const int32_t width = band.right - band.left;
  for (int32_t y = band.top; y < band.bottom; ++y) {
    const double cy = y + 0.5, cx = band.left + 0.5;
    double sx = cx * u.m00 + cy * u.m10 + u.m20;
    double sy = cx * u.m01 + cy * u.m11 + u.m21;
    double sw3 = cx * u.m02 + cy * u.m12 + u.m22;
    uint32_t* row = out + int64_t{y - band.top} * outStride;
    if (affine && samplerIndex == 1 && pixels) {
      // The fixed-point positions step by constants along the row.
      double ax = (sx - 0.5) * 65536.0 - 0.5, ay = (sy - 0.5) * 65536.0 - 0.5;
      const double dax = u.m00 * 65536.0, day = u.m01 * 65536.0;
      const double loF = (lo - 0.5) * 65536.0, hiXF = (hiX - 0.5) * 65536.0,
                   hiYF = (hiY - 0.5) * 65536.0;
      // The pixels whose 2 x 2 block lies inside, with a pixel to spare on both sides for
      // rounding, run without tests.
      int32_t first = 0, last = 0;
      InsideSpan(ax, dax, 0, (sw - 1) * 65536.0, ay, day, 0, (sh - 1) * 65536.0, width, first,
                 last);
      for (int32_t i = 0; i < width; ++i, ax += dax, ay += day) {
        if (i >= first && i < last) {
          row[i] = BilinearInside(pixels, sw, static_cast<int32_t>(ax), static_cast<int32_t>(ay));
          continue;
        }
        if (!(ax > loF && ax < hiXF && ay > loF && ay < hiYF)) {
          row[i] = background;
          continue;
        }
        const auto fx = static_cast<int32_t>(ax), fy = static_cast<int32_t>(ay);
        const int32_t x0 = fx >> 16, y0 = fy >> 16;
        row[i] = x0 >= 0 && y0 >= 0 && x0 + 1 < sw && y0 + 1 < sh
                     ? BilinearInside(pixels, sw, fx, fy)
                     : sampler(fx, fy, source);
      }
      continue;
    }
    for (int32_t i = 0; i < width; ++i) {
      double px = sx, py = sy;
      if (!affine && sw3 != 0 && sw3 != 1) {
        px /= sw3;
        py /= sw3;
      }
      if (!(px > lo && px < hiX && py > lo && py < hiY)) {
        row[i] = background;
      } else {
        const auto fx = static_cast<int32_t>(std::trunc((px - 0.5) * 65536.0 - 0.5));
        const auto fy = static_cast<int32_t>(std::trunc((py - 0.5) * 65536.0 - 0.5));
        row[i] = sampler(fx, fy, source);
      }
      sx += u.m00;
      sy += u.m01;
      sw3 += u.m02;
    }
  }
}

// Writes the sampled pixels straight into each part of the destination's tiles.
class StSampleProcessor final : public TPixelReadWriteProcessor {
 public:
  StSampleProcessor(const CKpMatrix& u, const ImagePixelSnapshot& source, int32_t samplerIndex,
                    ArgbPixel background)
      : u(u), source(source), samplerIndex(samplerIndex), background(background) {}
  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override {
    SampleBand(part, u, source, samplerIndex, background, pixels, rowBytes / 4);
    return true;
  }

 private:
  const CKpMatrix& u;
  const ImagePixelSnapshot& source;
  int32_t samplerIndex;
  ArgbPixel background;
};

// The image scaled slice by slice along the guides of its symbol; null when 9-slice scaling does
// not apply (a refusal of any kind), and the caller resamples the image whole.
P<CDbElement> ScaleBySlices(const CDbImage& c, const CKpMatrix& o, uint32_t flags,
                            CNineSliceGuideHandle* guide) {
  try {
    CDbNineSliceImageTransform slicing(guide);
    const IntRect b = c.GetPixelBounds();
    slicing.Prepare(o, static_cast<float>(b.left), static_cast<float>(b.top),
                    static_cast<float>(b.right), static_cast<float>(b.bottom));
    P<CDbImage> sliced = slicing.TransformImage(c, flags);
    const CKpMatrix rest = slicing.GetRemainingMatrix();
    if (rest.IsIdentity()) return sliced;
    P<CNineSliceGuideHandle> none;
    return sliced->Clone(&rest, static_cast<int32_t>(flags), none);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

CDbImage::ResizeProc CDbImage::ResizeSlot = &CDbImage::ResizeOneThread;

P<CDbElement> CDbImage::Clone(const CKpMatrix* transform, int32_t flagsIn,
                              P<CNineSliceGuideHandle>& guide) {
  const auto flags = static_cast<uint32_t>(flagsIn);
  if (!transform && (flags & kPlainCopyFlags)) {
    if (flags & kTrimFlag) {
      P<CDbImage> trimmed = NewTrimmedCopy(0);
      if (trimmed) return trimmed;
    }
    return NewDbImage(*this);
  }
  if (!transform || transform->IsIntegralTranslation()) {
    // A move by whole pixels shares every pixel; floating pixels ride along as they are.
    P<CDbImage> copy = P<CDbImage>::Adopt(ThrowIfNull(new (std::nothrow) CDbImage()));
    copy->mPixels = mPixels;
    copy->mFloatingPixels = mFloatingPixels;
    copy->mContentBounds = mContentBounds;
    copy->mPixelsChanged = mPixelsChanged;
    if (mPixelSelection) copy->mPixelSelection = mPixelSelection->Duplicate(transform);
    if (mDingleberry) copy->mDingleberry = mDingleberry->Clone(transform, flagsIn, guide);
    copy->CopyBaseStateFrom(*this, transform, flagsIn, guide);
    if (transform) {
      const double dx = RoundHalfAwayFromZero(transform->m20);
      const double dy = RoundHalfAwayFromZero(transform->m21);
      if (!(dx >= INT32_MIN && dx <= INT32_MAX && dy >= INT32_MIN && dy <= INT32_MAX))
        throw EBadParam();
      copy->mPixels.Offset(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
      if (!copy->mFloatingPixels.IsEmpty())
        copy->mFloatingPixels.Offset(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
      copy->mPixelsChanged = true;
    }
    return copy;
  }
  CheckUsableMatrix(*transform);

  P<CDbImage> c = NewDbImage(*this);
  c->CommitFloatingPixels();
  const IntRect ub = c->GetPixelBounds();
  if (ub.IsEmpty()) throw EBadParam();
  CheckTransformSize(int64_t{ub.right} - ub.left, int64_t{ub.bottom} - ub.top);
  const FloatRect u = ToFloat(ub);

  // The working matrix lands the transformed top-left on whole pixels.
  CKpMatrix o = *transform;
  FloatRect t;
  transform->TransformRectBounds(u, t);
  if (std::fabs(t.left - RoundHalfAwayFromZero(t.left)) > 0.001 ||
      std::fabs(t.top - RoundHalfAwayFromZero(t.top)) > 0.001)
    o = Then(*transform, Translation(RoundHalfAwayFromZero(t.left) - t.left,
                                     RoundHalfAwayFromZero(t.top) - t.top));
  if (std::fabs(o.m02) < 1e-5) o.m02 = 0;
  if (std::fabs(o.m12) < 1e-5) o.m12 = 0;
  if (std::fabs(o.m22 - 1) < 1e-5) o.m22 = 1;
  o.quadFlag = 0;

  Corners n;
  const FloatRect i = MappedBounds(o, u, n);
  const IntRect target = FloatRectToIntRect(i);
  CheckTransformSize(int64_t{target.right} - target.left, int64_t{target.bottom} - target.top);

  const bool axisAligned = IsAxisAligned(n);
  if (axisAligned && target.right - target.left == ub.right - ub.left &&
      target.bottom - target.top == ub.bottom - ub.top) {
    // A pure move never resamples: the copy shares the pixels.
    P<CDbImage> g = NewDbImage(*c);
    g->Offset(static_cast<double>(target.left) - ub.left, static_cast<double>(target.top) - ub.top, 0);
    return g;
  }
  // A symbol's bitmap scales by its slices when the matrix neither rotates nor skews; a mirrored
  // scaling only with a resampling kernel.
  if (guide && !transform->HasRotation() && (axisAligned || GetResampleKernelIndex(flags) != 0))
    if (P<CDbElement> sliced = ScaleBySlices(*c, o, flags, guide.get())) return sliced;
  if (axisAligned) {
    if (GetResampleKernelIndex(flags) != 0) {
      P<CDbImage> g = (c.get()->*ResizeSlot)(target, flags);
      if (c->mPixelSelection) g->SetPixelSelection(c->mPixelSelection->Duplicate(&o).get());
      return g;
    }
  }
  return ResampleByInverseMapping(c, o, flags);
}

P<CDbImage> CDbImage::ResampleByInverseMapping(P<CDbImage> c, CKpMatrix o, uint32_t flags) {
  const ArgbPixel background = (flags & kOpaqueWhiteFlag) ? kOpaqueWhite : NoPixelValue;
  FloatRect u = ToFloat(c->GetPixelBounds());
  Corners n;
  FloatRect i = MappedBounds(o, u, n);

  if (GetResampleKernelIndex(flags) != 0) {
    // Large changes of area go through the separable resize first, so that the point samplers
    // only see a near-isometric remainder and do not alias.
    const double uw = double{u.right} - u.left, uh = double{u.bottom} - u.top;
    const double v = QuadArea(n) / (uw * uh);
    if (v > 0 && (v < 0.9 || v > 1.1)) {
      try {
        const double k = std::sqrt(v);
        FloatRect p{u.left, u.top, static_cast<float>(u.left + uw * k),
                    static_cast<float>(u.top + uh * k)};
        RoundRectOutward(p);
        const IntRect pi = FloatRectToIntRect(p);
        CheckTransformSize(int64_t{pi.right} - pi.left, int64_t{pi.bottom} - pi.top);
        P<CDbImage> scaled = (c.get()->*ResizeSlot)(pi, flags);
        CKpMatrix pre = Translation(-u.left, -u.top);
        CKpMatrix s;
        s.SetToScale(uw / (double{p.right} - p.left), uh / (double{p.bottom} - p.top));
        pre = Then(Then(pre, s), Translation(u.left, u.top));
        CKpMatrix o2 = Then(pre, o);
        Corners n2;
        const FloatRect i2 = MappedBounds(o2, p, n2);
        c = scaled;
        o = o2;
        u = p;
        n = n2;
        i = i2;
      } catch (...) {
        // The pre-scale is an optimisation: without it the sampling does the whole work.
      }
    }
  }

  const IntRect target = FloatRectToIntRect(i);
  CheckTransformSize(int64_t{target.right} - target.left, int64_t{target.bottom} - target.top);
  CKpMatrix exact;
  const bool permutation = SnapToAxisPermutation(o, exact);
  CKpMatrix um = Then(Translation(u.left, u.top), permutation ? exact : o);
  CKpMatrix::Adjugate(um, um);
  if (um.m02 == 0 && um.m12 == 0 && um.m22 != 0 && um.m22 != 1) {
    um.DivideBy(um.m22);
    um.m22 = 1;
  }

  P<CDbImage> g = NewImageBuffer(target, background);
  P<CNineSliceGuideHandle> none;
  g->CopyBaseStateFrom(*c, &o, static_cast<int32_t>(flags), none);

  const ImagePixelSnapshot source(*c, background);
  const int32_t width = target.right - target.left;
  const int32_t rowsPerBand = static_cast<int32_t>(
      std::clamp<int64_t>(kBandPixelCount / width, 1, int64_t{target.bottom} - target.top));
  std::vector<uint32_t> band = NewBuffer<uint32_t>(int64_t{width} * rowsPerBand);
  if (permutation) {
    // Whole-pixel swaps and mirrors: each destination centre maps onto a source centre, so the
    // pixels are moved exactly rather than sampled.
    const IntRect& sb = source.GetBounds();
    for (int32_t top = target.top; top < target.bottom; top += rowsPerBand) {
      const IntRect r{target.left, top, target.right, std::min(target.bottom, top + rowsPerBand)};
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
          const double cx = x + 0.5, cy = y + 0.5;
          const double sx = cx * um.m00 + cy * um.m10 + um.m20;
          const double sy = cx * um.m01 + cy * um.m11 + um.m21;
          band[static_cast<size_t>(int64_t{y - r.top} * width + (x - r.left))] =
              source.PixelAt(static_cast<int32_t>(std::floor(sx)) + sb.left,
                             static_cast<int32_t>(std::floor(sy)) + sb.top);
        }
      g->SetPixels(r, band.data(), width * 4);
    }
  } else {
    StSampleProcessor sample(um, source, SamplerIndex(flags), background);
    g->ProcessPixelsReadWrite(target, sample);
    g->MarkPixelsChanged();
  }

  if (c->mPixelSelection) g->SetPixelSelection(c->mPixelSelection->Duplicate(&o).get());
  if (flags & kTrimFlag) {
    P<CDbImage> trimmed = g->NewTrimmedCopy(TrimThreshold());
    if (trimmed) g = trimmed;
  }
  return g;
}

P<CDbImage> CDbImage::ResizeOneThread(const IntRect& target, uint32_t flags) {
  return Resize(target, flags, false);
}

P<CDbImage> CDbImage::ResizeTwoThreads(const IntRect& target, uint32_t flags) {
  return Resize(target, flags, true);
}

P<CDbImage> CDbImage::Resize(const IntRect& target, uint32_t flags, bool twoThreads) {
  const IntRect b = GetPixelBounds();
  if (target.IsEmpty()) ThrowOutOfMemory();
  if (b.IsEmpty()) throw EBadParam();
  const int32_t w = b.right - b.left, h = b.bottom - b.top;
  const int64_t tw64 = int64_t{target.right} - target.left;
  const int64_t th64 = int64_t{target.bottom} - target.top;
  CheckTransformSize(tw64, th64);
  const auto tw = static_cast<int32_t>(tw64), th = static_cast<int32_t>(th64);
  const double sx = static_cast<double>(tw) / w, sy = static_cast<double>(th) / h;
  CKpMatrix m = Translation(-b.left, -b.top);
  CKpMatrix s;
  s.SetToScale(sx, sy);
  m = Then(Then(m, s), Translation(target.left, target.top));

  if (GetResampleKernelIndex(flags) == 0) {
    P<CNineSliceGuideHandle> none;
    P<CDbElement> r = Clone(&m, static_cast<int32_t>(flags | kFromResizeFlag), none);
    return DynamicPointerCast<CDbImage>(r);
  }
  if (tw == w && th == h) {
    P<CDbImage> d = NewDbImage(*this);
    d->Offset(static_cast<double>(target.left) - b.left, static_cast<double>(target.top) - b.top, 0);
    return d;
  }
  P<CNineSliceGuideHandle> none;
  ArgbPixel colour = NoPixelValue;
  if (IsSingleColor(*this, b, colour)) {
    P<CDbImage> d = NewImageBuffer(target, colour);
    d->CopyBaseStateFrom(*this, &m, static_cast<int32_t>(flags), none);
    return d;
  }
  P<CDbImage> d = NewImageBuffer(target, NoPixelValue);
  d->CopyBaseStateFrom(*this, &m, static_cast<int32_t>(flags), none);
  // Strong shrinking stays with the weight lists, which average every source pixel.
  if (gPrefs && gPrefs->GetBool(prefkey::OSBasedResample) && sx > 0.15 && sy > 0.15) {
    ResampleVImage(*this, *d, b, target, GetResampleKernelIndex(flags) == 2);
    if (twoThreads) InvalidateCache(3);
    return d;
  }

  // Rows first into the intermediate (the source's height), then columns into the result.
  const auto across = BuildResamplingWeights(w, tw, sx, 1 / sx, flags);
  const auto down = BuildResamplingWeights(h, th, sy, 1 / sy, flags);
  std::vector<ArgbPixel> in = NewBuffer<ArgbPixel>(int64_t{w} * h);
  mPixels.GetPixels(b, in.data(), w * 4);
  std::vector<ArgbPixel> mid = NewBuffer<ArgbPixel>(int64_t{tw} * h);
  ResizeLines rows{in.data(), mid.data(), across.data(), w, tw, w, 1, tw, 1, 0, 0, {}};
  RunSplit(rows, h, twoThreads);
  in = {};
  std::vector<ArgbPixel> out = NewBuffer<ArgbPixel>(int64_t{tw} * th);
  ResizeLines columns{mid.data(), out.data(), down.data(), h, th, 1, tw, 1, tw, 0, 0, {}};
  RunSplit(columns, tw, twoThreads);
  d->SetPixels(target, out.data(), tw * 4);
  InvalidateCache(3);
  return d;
}

namespace {

void CubicKernel(const float* offsets, float* weights, int32_t count, void*) {
  for (int32_t i = 0; i < count; ++i)
    weights[i] = static_cast<float>(ResampleKernelKeysCubic(offsets[i]));
}

void MitchellKernel(const float* offsets, float* weights, int32_t count, void*) {
  for (int32_t i = 0; i < count; ++i)
    weights[i] = static_cast<float>(ResampleKernelMitchell(offsets[i]));
}

// The filter of one pass: the kernel reaches 2 pixels, or 2 / scale when shrinking so that every
// source pixel counts.
TResamplingFilter NewPassFilter(double scale, bool cubic) {
  const auto reach = static_cast<float>(scale >= 1 ? 2.0 : 2.0 / scale);
  return TResamplingFilter(static_cast<float>(scale), reach, cubic ? &CubicKernel : &MitchellKernel,
                           nullptr);
}

}  // namespace

void CDbImage::ResampleVImage(const CDbImage& source, CDbImage& destination,
                              const IntRect& sourceRect, const IntRect& target, bool cubic) {
  if (sourceRect.IsEmpty() || target.IsEmpty()) throw EBadParam();
  const int32_t w = sourceRect.right - sourceRect.left, h = sourceRect.bottom - sourceRect.top;
  const int64_t tw64 = int64_t{target.right} - target.left;
  const int64_t th64 = int64_t{target.bottom} - target.top;
  CheckTransformSize(w, h);
  CheckTransformSize(tw64, th64);
  const auto tw = static_cast<int32_t>(tw64), th = static_cast<int32_t>(th64);
  std::vector<ArgbPixel> in = NewBuffer<ArgbPixel>(int64_t{w} * h);
  source.GetPixels(sourceRect, in.data(), w * 4);
  // Rows across into the intermediate, then its columns down into the result.
  std::vector<ArgbPixel> mid = NewBuffer<ArgbPixel>(int64_t{tw} * h);
  TResamplingFilter across = NewPassFilter(static_cast<double>(tw) / w, cubic);
  for (int32_t y = 0; y < h; ++y)
    across.Resample(in.data() + int64_t{y} * w, w, 1, mid.data() + int64_t{y} * tw, tw, 1);
  in = {};
  std::vector<ArgbPixel> out = NewBuffer<ArgbPixel>(int64_t{tw} * th);
  TResamplingFilter down = NewPassFilter(static_cast<double>(th) / h, cubic);
  for (int32_t x = 0; x < tw; ++x) down.Resample(mid.data() + x, h, tw, out.data() + x, th, tw);
  destination.SetPixels(target, out.data(), tw * 4);
}

P<CDbImage> CDbImage::NewTrimmedCopy(uint8_t threshold) const {
  const IntRect b = GetAlphaBounds(threshold);
  if (b.IsEmpty()) return nullptr;
  P<CDbImage> c = NewDbImage(*this);
  if (b != GetPixelBounds()) {
    CPixelBuffer trimmed(b, NoPixelValue);
    trimmed.CopyRegion(mPixels, b, b);
    c->mPixels.Swap(trimmed);
    c->mPixelsChanged = true;
  }
  return c;
}

P<IUndoable> CDbImage::NewTransformUndoable(CPickInfo* pick, const CKpMatrix& matrix,
                                            bool keepPixels) {
  P<CDbDatabase> database = GetDatabase();
  P<CNineSliceGuideHandle> none;
  if (mPixelSelection) {
    P<CDbImage> c = NewDbImage(*this);
    c->FloatSelection(!keepPixels);
    if (GetContentBounds().IsEmpty() || !c->HasFloatingPixels()) {
      // Only the selection outline is transformed.
      if (!pick) throw EBadParam();
      P<CDbImage> outline = NewDbImage(*this);
      outline->SetPixelSelection(mPixelSelection->Duplicate(&matrix).get());
      return CPostChangeImageUndoable::Create(this, *outline, database.get());
    }
    P<CDbImage> f = NewFromPixelBuffer(c->mFloatingPixels);
    P<CDbImage> t =
        DynamicPointerCast<CDbImage>(f->Clone(&matrix, static_cast<int32_t>(GetTransformResampling(1)), none));
    if (!t) throw EInternalError();
    P<CDbMask> selection = t->ChannelToMask(0, 0, IntRect{0, 0, 0, 0});
    c->mFloatingPixels.Swap(t->mPixels);
    c->SetPixelSelection(selection.get());
    return CPostChangeImageUndoable::Create(this, *c, database.get());
  }
  P<CDbImage> t =
      DynamicPointerCast<CDbImage>(Clone(&matrix, static_cast<int32_t>(GetTransformResampling(1)), none));
  if (!t) throw EInternalError();
  return CPostChangeImageUndoable::Create(this, *t, database.get());
}
