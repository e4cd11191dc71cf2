#pragma once
// Resampling along one axis: the three weight functions (kernels), the choice of kernel from a
// transform's resampling flags, the integer weight lists built once per axis and size pair, and
// the two loops that apply a line's weight lists to bytes or to pixels.
//
// Weights are fixed point with a 10-bit fraction (1024 = 1.0), so that per-pixel sums stay in
// integer arithmetic; an entry whose index is -1 carries no weight and is skipped.

#include <cstdint>
#include <vector>

#include "document/pixels/Compositing.h"

using ResampleKernel = double (*)(double);

// Kernel 0 answers the distance itself (the caller interpolates linearly with it).
double ResampleKernelIdentity(double x);
// Mitchell-Netravali with B = C = 1/3; NaN gives 0.
double ResampleKernelMitchell(double x);
// Cubic convolution with a = -1; NaN gives 0.
double ResampleKernelKeysCubic(double x);

// Flag 0x100 selects kernel 0, else 0x200 kernel 1, else kernel 2.
inline constexpr uint32_t kResampleKernel0Flag = 0x0100;
inline constexpr uint32_t kResampleKernel1Flag = 0x0200;
int32_t GetResampleKernelIndex(uint32_t flags);
// Index 0, 1 or 2; any other index gives kernel 2.
ResampleKernel GetResampleKernel(int32_t index);

struct ResamplingWeight {
  int32_t weight;  // 1024 = 1.0
  int32_t index;   // source position, -1 for an entry without weight
};

struct ResamplingWeightList {
  int32_t count = 0;
  std::vector<ResamplingWeight> entries;  // capacity entries, the first count in use
};

// Empties the list and gives it `capacity` zeroed entries.
void ResetWeightList(ResamplingWeightList& list, int32_t capacity);

// One list per output position (m of them) over n source positions, ends aligned (output 0 on
// source 0, output m - 1 on source n - 1). The weights of every list add up to 1024. Kernel 0
// sums to about nothing over a symmetric support, so for weights it stands for linear
// interpolation (the tent max(0, 1 - |x|)); any kernel whose sum over a support comes out 0 or
// not finite gives that position the nearest source pixel whole. EBadParam when n or m is below
// 1 or the scales are not positive numbers or ask for more taps than a count holds, EOutOfMem
// when the lists cannot be had.
std::vector<ResamplingWeightList> BuildResamplingWeights(int32_t n, int32_t m, double scale,
                                                         double inverseScale, uint32_t flags);

// One output byte per list: the weighted sum >> 10, clamped to 0..255, or 255 minus that when
// invert is set. Every index must lie inside the source line.
void ResampleBytesByTaps(const ResamplingWeightList* lists, int32_t count, const uint8_t* source,
                         uint8_t* destination, bool invert);
// One output pixel per list: colour averaged with each tap weighted by its alpha (transparent
// taps lend no colour), alpha the plain weighted sum; NoPixelValue when no tap has alpha.
void ResampleArgbByTaps(const ResamplingWeightList* lists, int32_t count, const ArgbPixel* source,
                        ArgbPixel* destination);
