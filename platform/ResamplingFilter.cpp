#include "platform/ResamplingFilter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

TResamplingFilter::TResamplingFilter(float scale, float reach, ResamplingKernelProc kernel,
                                     void* userData)
    : mScale(scale), mReach(reach), mKernel(kernel), mUserData(userData) {
  if (!(scale > 0 && std::isfinite(scale)) || !(reach >= 0.5f && reach <= 65536) || !kernel)
    throw std::invalid_argument("resampling filter");
}

void TResamplingFilter::Prepare(int32_t inCount, int32_t outCount) {
  if (inCount == mInCount && outCount == mOutCount) return;
  mTaps = static_cast<int32_t>(std::ceil(2 * mReach)) + 1;
  mFirst.assign(static_cast<size_t>(outCount), 0);
  mWeights.assign(static_cast<size_t>(outCount) * static_cast<size_t>(mTaps), 0.0f);
  std::vector<float> offsets(static_cast<size_t>(mTaps));
  const double step = static_cast<double>(inCount) / outCount;
  const double squeeze = std::min(1.0, double{mScale});
  for (int32_t x = 0; x < outCount; ++x) {
    // The output centre in input coordinates, and the inputs within reach of it.
    const double centre = (x + 0.5) * step - 0.5;
    const auto first = static_cast<int32_t>(std::ceil(centre - mReach));
    mFirst[static_cast<size_t>(x)] = first;
    for (int32_t k = 0; k < mTaps; ++k) {
      const double d = first + k - centre;
      // Taps past the reach get an offset the kernel answers 0 for.
      offsets[static_cast<size_t>(k)] =
          static_cast<float>(std::fabs(d) <= mReach ? d * squeeze : 1e6);
    }
    float* weights = mWeights.data() + static_cast<size_t>(x) * static_cast<size_t>(mTaps);
    mKernel(offsets.data(), weights, mTaps, mUserData);
    float sum = 0;
    for (int32_t k = 0; k < mTaps; ++k) {
      if (std::fabs(first + k - centre) > mReach) weights[k] = 0;
      sum += weights[k];
    }
    if (sum != 0)
      for (int32_t k = 0; k < mTaps; ++k) weights[k] /= sum;
  }
  mInCount = inCount;
  mOutCount = outCount;
}

void TResamplingFilter::Resample(const uint32_t* in, int32_t inCount, int32_t inStride,
                                 uint32_t* out, int32_t outCount, int32_t outStride) {
  if (inCount <= 0 || outCount <= 0) throw std::invalid_argument("resampling lengths");
  Prepare(inCount, outCount);
  for (int32_t x = 0; x < outCount; ++x) {
    const float* weights = mWeights.data() + static_cast<size_t>(x) * static_cast<size_t>(mTaps);
    const int32_t first = mFirst[static_cast<size_t>(x)];
    float sums[4] = {0, 0, 0, 0};
    for (int32_t k = 0; k < mTaps; ++k) {
      const float w = weights[k];
      if (w == 0) continue;
      const int32_t i = std::clamp(first + k, 0, inCount - 1);
      const uint32_t p = in[static_cast<int64_t>(i) * inStride];
      for (int32_t c = 0; c < 4; ++c) sums[c] += w * static_cast<float>((p >> (8 * c)) & 0xFF);
    }
    uint32_t p = 0;
    for (int32_t c = 0; c < 4; ++c) {
      const auto v = static_cast<uint32_t>(std::clamp(std::lround(sums[c]), 0L, 255L));
      p |= v << (8 * c);
    }
    out[static_cast<int64_t>(x) * outStride] = p;
  }
}
