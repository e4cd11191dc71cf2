#pragma once
// Resampling filters over lines of 8-bit four-channel pixels: the platform's image library form
// of scaling a row (or a column laid out as a row) to another length. A filter is made from a
// kernel function, the scale and the kernel's reach; each output pixel is the normalised
// kernel-weighted sum of the input pixels within reach of its centre, each channel on its own,
// the pixels beyond the ends repeating the end pixels.

#include <cstdint>
#include <vector>

// Fills weights[i] with the kernel's value at offsets[i], for count offsets.
using ResamplingKernelProc = void (*)(const float* offsets, float* weights, int32_t count,
                                      void* userData);

class TResamplingFilter {
 public:
  // scale: output length over input length, above 0. reach: how far from an output pixel's
  // centre, in input pixels, the inputs count (at least 0.5); the kernel sees the offsets scaled
  // by the scale when shrinking, so that its own reach stays the same. Throws std::invalid_argument
  // for a scale or reach that is not usable.
  TResamplingFilter(float scale, float reach, ResamplingKernelProc kernel, void* userData);

  // Writes outCount pixels from inCount (both above 0), each line stepping by its stride in
  // pixels. The weights of one pair of lengths are worked out once and kept for the next lines.
  void Resample(const uint32_t* in, int32_t inCount, int32_t inStride, uint32_t* out,
                int32_t outCount, int32_t outStride);

 private:
  void Prepare(int32_t inCount, int32_t outCount);

  float mScale, mReach;
  ResamplingKernelProc mKernel;
  void* mUserData;
  int32_t mInCount = 0, mOutCount = 0;
  int32_t mTaps = 0;
  std::vector<int32_t> mFirst;    // the first input of each output, clamped per tap when used
  std::vector<float> mWeights;    // mTaps weights per output, adding up to 1
};
