// Resampling kernels, weight lists and the per-line tap loops.

#include "document/pixels/Resampling.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/EVekErr.h"
#include "base/Rounding.h"

double ResampleKernelIdentity(double x) { return x; }

double ResampleKernelMitchell(double x) {
  const double t = std::fabs(x);
  if (t < 1.0) return (7.0 * t * t * t - 12.0 * t * t + 5.333333333333333) * 0.16666666666666666;
  if (t < 2.0)
    return (-2.3333333333333335 * t * t * t + 12.0 * t * t - 20.0 * t + 10.666666666666666) *
           0.16666666666666666;
  return 0.0;  // also NaN
}

double ResampleKernelKeysCubic(double x) {
  const double t = std::fabs(x);
  if (t < 1.0) return ((t - 2.0) * t + 0.0) * t + 1.0;
  if (t < 2.0) return ((5.0 - t) * t - 8.0) * t + 4.0;
  return 0.0;  // also NaN
}

int32_t GetResampleKernelIndex(uint32_t flags) {
  if (flags & kResampleKernel0Flag) return 0;
  if (flags & kResampleKernel1Flag) return 1;
  return 2;
}

ResampleKernel GetResampleKernel(int32_t index) {
  switch (index) {
    case 0:
      return ResampleKernelIdentity;
    case 1:
      return ResampleKernelMitchell;
    default:
      return ResampleKernelKeysCubic;
  }
}

void ResetWeightList(ResamplingWeightList& list, int32_t capacity) {
  list.count = 0;
  list.entries.assign(static_cast<size_t>(std::max(capacity, 0)), ResamplingWeight{0, 0});
}

namespace {

double LinearKernel(double x) {
  const double t = std::fabs(x);
  return t < 1.0 ? 1.0 - t : 0.0;  // also NaN
}

void Append(ResamplingWeightList& list, int32_t weight, int32_t index) {
  if (static_cast<size_t>(list.count) == list.entries.size()) list.entries.push_back({});
  list.entries[static_cast<size_t>(list.count++)] = ResamplingWeight{weight, index};
}

// Moves the rounding error onto the middle entry, or else onto the first entry heavy enough to
// absorb it unnoticed.
void CorrectRounding(ResamplingWeightList& list, int32_t sum) {
  if (sum == 1024 || list.count == 0) return;
  ResamplingWeight& middle = list.entries[static_cast<size_t>(list.count / 2)];
  if (middle.index >= 0) {
    middle.weight += 1024 - sum;
    return;
  }
  for (int32_t i = 0; i < list.count; ++i) {
    ResamplingWeight& e = list.entries[static_cast<size_t>(i)];
    if (e.index >= 0 && e.weight >= 32) {
      e.weight += 1024 - sum;
      return;
    }
  }
}

}  // namespace

std::vector<ResamplingWeightList> BuildResamplingWeights(int32_t n, int32_t m, double scale,
                                                         double inverseScale, uint32_t flags) {
  if (n < 1 || m < 1 || !std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(inverseScale))
    throw EBadParam();
  const int32_t kernelIndex = GetResampleKernelIndex(flags);
  const ResampleKernel kernel = kernelIndex == 0 ? LinearKernel : GetResampleKernel(kernelIndex);
  const double radius = scale < 1.0 ? 2.0 * inverseScale : 2.0;
  const double stretch = scale < 1.0 ? scale : 1.0;
  const double step = m > 1 ? static_cast<double>(n - 1) / static_cast<double>(m - 1) : 0.0;
  // An inverse scale out of step with the scale could ask for more taps than a count can hold.
  if (!(inverseScale > 0.0) || !(2.0 * radius + 1.0 < 0x1p31)) throw EBadParam();
  const int32_t capacity = static_cast<int32_t>(std::floor(2.0 * radius + 1.0));

  std::vector<ResamplingWeightList> lists;
  try {
    lists.resize(static_cast<size_t>(m));
    double centre = 0.0;
    for (ResamplingWeightList& list : lists) {
      ResetWeightList(list, capacity);
      const auto lo = static_cast<int32_t>(std::ceil(centre - radius));
      const auto hi = static_cast<int32_t>(std::floor(centre + radius));
      double total = 0.0;
      for (int32_t k = std::max(lo, 0); k <= std::min(hi, n - 1); ++k)
        total += kernel((centre - k) * stretch) * stretch;
      if (total == 0.0 || !std::isfinite(total)) {
        // Nothing to normalise by: the nearest pixel stands alone.
        const auto nearest = static_cast<int32_t>(
            std::clamp(RoundHalfAwayFromZero(centre), 0.0, static_cast<double>(n - 1)));
        Append(list, 1024, nearest);
      } else {
        const double unit = 1024.0 / total;
        int32_t sum = 0;
        for (int32_t k = lo; k <= hi; ++k) {
          const auto w = static_cast<int32_t>(
              RoundHalfAwayFromZero(kernel((centre - k) * stretch) * stretch * unit));
          if (k >= 0 && k < n && w != 0) {
            Append(list, w, k);
            sum += w;
          } else {
            Append(list, 0, -1);
          }
        }
        CorrectRounding(list, sum);
      }
      centre += step;
    }
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  return lists;
}

void ResampleBytesByTaps(const ResamplingWeightList* lists, int32_t count, const uint8_t* source,
                         uint8_t* destination, bool invert) {
  for (int32_t i = 0; i < count; ++i) {
    const ResamplingWeightList& list = lists[i];
    int64_t s = 0;
    for (int32_t j = 0; j < list.count; ++j) {
      const ResamplingWeight& e = list.entries[static_cast<size_t>(j)];
      if (e.index >= 0) s += static_cast<int64_t>(source[e.index]) * e.weight;
    }
    const int64_t v = s < 0 ? 0 : std::min<int64_t>(s >> 10, 255);
    destination[i] = static_cast<uint8_t>(invert ? 255 - v : v);
  }
}

void ResampleArgbByTaps(const ResamplingWeightList* lists, int32_t count, const ArgbPixel* source,
                        ArgbPixel* destination) {
  for (int32_t i = 0; i < count; ++i) {
    const ResamplingWeightList& list = lists[i];
    int64_t f = 0, r = 0, g = 0, b = 0, a = 0;
    for (int32_t j = 0; j < list.count; ++j) {
      const ResamplingWeight& e = list.entries[static_cast<size_t>(j)];
      if (e.index < 0) continue;
      const ArgbPixel q = source[e.index];
      const int64_t ew = static_cast<int64_t>(PixelAlpha(q)) * e.weight;
      // About ew / 255: the tap's weight scaled by its alpha.
      const int64_t fw = ((ew + 128) + ((ew + 128) >> 8)) >> 8;
      f += fw;
      r += fw * PixelRed(q);
      g += fw * PixelGreen(q);
      b += fw * PixelBlue(q);
      a += ew;
    }
    if (f <= 0) {
      destination[i] = NoPixelValue;
      continue;
    }
    const int64_t k = ((0x200000 / f) + 1) >> 1;  // about 2^20 / f, rounded
    auto channel = [k](int64_t sum) {
      return static_cast<uint8_t>(std::clamp<int64_t>((((sum * k) >> 19) + 1) >> 1, 0, 255));
    };
    const auto alpha = static_cast<uint8_t>(a < 0 ? 0 : std::min<int64_t>(a >> 10, 255));
    destination[i] = MakeArgbPixel(alpha, channel(r), channel(g), channel(b));
  }
}
