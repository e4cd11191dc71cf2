#include "document/pixels/ColorQuantizer.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "base/EVekErr.h"

namespace {

struct TQuantBox {
  double weightedVariance = 0.0;
  float mean[3] = {0.0f, 0.0f, 0.0f};
  uint32_t weight = 0;
  uint32_t freq[3][256] = {};
  int32_t low[3] = {0, 0, 0};
  int32_t high[3] = {0, 0, 0};
};

// The single open pass.
struct TQuantPass {
  std::vector<uint32_t> histogram;
  std::vector<TQuantBox> boxes;
  int32_t levels = 0;
  int32_t bits = 0;
  uint32_t totalPixels = 0;
};

std::unique_ptr<TQuantPass> gPass;

void ComputeBoxStatistics(TQuantBox& box, uint32_t totalPixels) {
  if (box.weight == 0) {
    box.weightedVariance = 0.0;
    return;
  }
  double variance = 0.0;
  for (int32_t axis = 0; axis < 3; ++axis) {
    double s1 = 0.0;
    double s2 = 0.0;
    for (int32_t i = box.low[axis]; i < box.high[axis]; ++i) {
      const uint32_t f = box.freq[axis][i];
      s1 += static_cast<double>(static_cast<uint32_t>(i) * f);
      s2 += static_cast<double>(static_cast<uint32_t>(i * i) * f);
    }
    const float mean = static_cast<float>(s1 / box.weight);
    box.mean[axis] = mean;
    variance += s2 - static_cast<double>(mean * mean) * box.weight;
  }
  box.weightedVariance = variance / totalPixels;
}

// Tries to cut `box` on `axis`; on success fills both halves and returns the sum of their
// weighted variances.
bool TryCut(const TQuantPass& pass, const TQuantBox& box, int32_t axis, TQuantBox& lower,
            TQuantBox& upper, double& total) {
  const int32_t low = box.low[axis];
  const int32_t high = box.high[axis];
  if (low + 1 >= high) return false;
  const float m = box.mean[axis];
  const uint32_t w = box.weight;
  const int32_t first = static_cast<int32_t>(static_cast<double>(low + m) * 0.5);
  const int32_t last = static_cast<int32_t>(static_cast<double>(m + high) * 0.5);

  uint32_t running = 0;
  for (int32_t i = low; i < first; ++i) running += box.freq[axis][i];
  int32_t cut = first;
  uint32_t lowerWeight = w;
  float u = 0.0f;
  float best = -1.0f;
  for (int32_t i = first; i <= last; ++i) {
    const uint32_t f = box.freq[axis][i];
    running += f;
    if (running == w) break;
    u += static_cast<float>(static_cast<uint32_t>(i) * f) / static_cast<float>(w);
    const float v = (static_cast<float>(running) / static_cast<float>(w - running)) * (m - u) *
                    (m - u);
    if (v > best) {
      best = v;
      cut = i;
      lowerWeight = running;
    }
  }

  lower = box;
  upper = box;
  lower.weight = lowerWeight;
  upper.weight = w - lowerWeight;
  if (lower.weight == 0 || upper.weight == 0) return false;

  int32_t boundary = cut + 1;
  if (boundary < low) boundary = low;
  if (boundary > high) boundary = high;
  lower.high[axis] = boundary;
  upper.low[axis] = boundary;

  const int32_t levels = pass.levels;
  const size_t cells = static_cast<size_t>(levels) * levels * levels;
  for (auto& axisFreq : lower.freq) std::fill(axisFreq, axisFreq + levels, 0u);
  for (int32_t r = lower.low[0]; r < lower.high[0]; ++r) {
    for (int32_t g = lower.low[1]; g < lower.high[1]; ++g) {
      const size_t row = (static_cast<size_t>(r) * levels + g) * levels;
      if (row + lower.low[2] >= cells) continue;
      for (int32_t b = lower.low[2]; b < lower.high[2]; ++b) {
        const uint32_t n = pass.histogram[row + b];
        if (n == 0) continue;
        lower.freq[0][r] += n;
        lower.freq[1][g] += n;
        lower.freq[2][b] += n;
        upper.freq[0][r] -= n;
        upper.freq[1][g] -= n;
        upper.freq[2][b] -= n;
      }
    }
  }
  ComputeBoxStatistics(lower, pass.totalPixels);
  ComputeBoxStatistics(upper, pass.totalPixels);
  total = lower.weightedVariance + upper.weightedVariance;
  return true;
}

void StartPass(int32_t maxColors, int32_t bits) {
  ReleaseQuantizerBuffers();
  try {
    auto pass = std::make_unique<TQuantPass>();
    pass->levels = 1 << bits;
    pass->histogram.assign(static_cast<size_t>(pass->levels) * pass->levels * pass->levels, 0u);
    pass->boxes.resize(static_cast<size_t>(maxColors));
    gPass = std::move(pass);
  } catch (const std::bad_alloc&) {
    throw EOutOfMem();
  }
}

void AddPixels(TQuantPass& pass, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
               uint32_t count) {
  const int32_t levels = pass.levels;
  TQuantBox& all = pass.boxes[0];
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t r = red[i];
    const uint8_t g = green[i];
    const uint8_t b = blue[i];
    // A value past the levels would index outside the histogram.
    if (r >= levels || g >= levels || b >= levels) throw EBadParam();
    ++all.freq[0][r];
    ++all.freq[1][g];
    ++all.freq[2][b];
    ++pass.histogram[(static_cast<size_t>(r) * levels + g) * levels + b];
  }
}

int32_t FinishPass(TQuantPass& pass, uint8_t* const colorMap[3], int32_t maxColors) {
  std::vector<TQuantBox>& boxes = pass.boxes;
  maxColors = std::min<int32_t>(maxColors, static_cast<int32_t>(boxes.size()));
  TQuantBox& whole = boxes[0];
  for (int32_t axis = 0; axis < 3; ++axis) {
    whole.low[axis] = 0;
    whole.high[axis] = pass.levels;
  }
  whole.weight = pass.totalPixels;
  ComputeBoxStatistics(whole, pass.totalPixels);

  int32_t count = 1;
  int32_t retries = 0;
  TQuantBox lower[3];
  TQuantBox upper[3];
  while (count < maxColors) {
    int32_t chosen = 0;
    double bestVariance = -1.0;
    for (int32_t i = 0; i < count; ++i) {
      if (boxes[i].weightedVariance > bestVariance) {
        bestVariance = boxes[i].weightedVariance;
        chosen = i;
      }
    }
    TQuantBox& box = boxes[chosen];
    bool cut = false;
    if (box.weightedVariance != 0.0 && box.weight != 0) {
      double totals[3];
      bool any = false;
      for (int32_t axis = 0; axis < 3; ++axis) {
        if (TryCut(pass, box, axis, lower[axis], upper[axis], totals[axis])) {
          any = true;
        } else {
          totals[axis] = FLT_MAX;
        }
      }
      if (any) {
        int32_t axis = 2;
        if (totals[0] <= totals[1] && totals[0] <= totals[2]) {
          axis = 0;
        } else if (totals[1] <= totals[0] && totals[1] <= totals[2]) {
          axis = 1;
        }
        box = lower[axis];
        boxes[count] = upper[axis];
        ++count;
        cut = true;
      }
    }
    if (cut) continue;
    // Near the end a box that cannot be cut is set aside, so that the others may still grow the
    // palette.
    if (maxColors - count <= 8 && pass.bits != 8 && box.weightedVariance != 0.0) {
      box.weightedVariance = 0.0;
      if (++retries <= maxColors) continue;
    }
    break;
  }

  if (colorMap) {
    const float scale = 255.0f / static_cast<float>(pass.levels - 1);
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t axis = 0; axis < 3; ++axis) {
        colorMap[axis][i] = static_cast<uint8_t>(static_cast<int32_t>(boxes[i].mean[axis] * scale + 0.5f));
      }
    }
  }
  return count;
}

}  // namespace

int32_t colorquant(const uint8_t* red, const uint8_t* green, const uint8_t* blue, uint32_t count,
                   uint8_t* const colorMap[3], int32_t maxColors, int32_t bits,
                   uint8_t* /*indexMap*/, int32_t /*flags*/, int32_t accumHist) {
  if (bits < 1 || bits > 8 || maxColors < 1 || maxColors > 256) throw EBadParam();
  if (count != 0 && (!red || !green || !blue)) throw EBadParam();

  if (accumHist == kQuantOneShot || accumHist == kQuantStart) StartPass(maxColors, bits);
  if (!gPass) throw EInternalError();
  TQuantPass& pass = *gPass;
  // A pass keeps the levels it was allocated with; the histogram depends on them.
  if (pass.levels != (1 << bits)) throw EBadParam();
  pass.bits = bits;
  pass.totalPixels += count;

  if (accumHist == kQuantFinish) {
    const int32_t colors = FinishPass(pass, colorMap, maxColors);
    ReleaseQuantizerBuffers();
    return colors;
  }
  if (accumHist < kQuantOneShot || accumHist > kQuantFinish) {
    std::fputs("colorquant: bad value for accum_hist\n", stderr);
  }
  AddPixels(pass, red, green, blue, count);
  if (accumHist == kQuantOneShot) {
    const int32_t colors = FinishPass(pass, colorMap, maxColors);
    ReleaseQuantizerBuffers();
    return colors;
  }
  return 0;
}

void ReleaseQuantizerBuffers() { gPass.reset(); }
