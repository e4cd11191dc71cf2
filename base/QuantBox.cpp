#include "base/QuantBox.h"

#include "base/CKpHandle.h"

QuantizerState& GetQuantizerState() {
  static QuantizerState state;
  return state;
}

void ComputeBoxStats(QuantBox& box) {
  if (box.weight == 0) {
    box.weightedVar = 0;
    return;
  }
  box.weightedVar = 0;
  for (int c = 0; c < 3; ++c) {
    double s = 0, q = 0;
    for (int32_t j = box.low[c]; j < box.high[c]; ++j) {
      if (j < 0 || j > 255) continue;
      double f = static_cast<double>(box.freq[c][j]);
      s += static_cast<double>(j) * f;
      q += static_cast<double>(j) * static_cast<double>(j) * f;
    }
    box.mean[c] = static_cast<float>(s / box.weight);
    float squared = box.mean[c] * box.mean[c];
    box.weightedVar += q - static_cast<double>(squared) * box.weight;
  }
  int32_t total = GetQuantizerState().totalPixels;
  // An empty histogram leaves the sum as it is rather than dividing by zero.
  if (total > 0) box.weightedVar /= total;
}

void FreeQuantizerBuffers() {
  QuantizerState& state = GetQuantizerState();
  if (state.histogram) FreeBlock(state.histogram);
  if (state.boxes) FreeBlock(state.boxes);
  state.histogram = nullptr;
  state.boxes = nullptr;
}
