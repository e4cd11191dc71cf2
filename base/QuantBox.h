#pragma once
// A box of the colour quantizer: the pixels whose channel values lie in [low, high) per channel,
// with their per-channel histograms, and the statistics the quantizer splits boxes by.

#include <cstdint>

struct QuantBox {
  double weightedVar = 0;
  float mean[3] = {0, 0, 0};
  uint32_t weight = 0;
  uint32_t freq[3][256] = {};
  int32_t low[3] = {0, 0, 0};
  int32_t high[3] = {0, 0, 0};
};

// The quantizer's process-wide work state: the number of pixels entered into its histograms, its
// three-dimensional histogram and its box array (both allocated with AllocBlock).
struct QuantizerState {
  int32_t totalPixels = 0;
  uint32_t* histogram = nullptr;
  QuantBox* boxes = nullptr;
};
QuantizerState& GetQuantizerState();

// The box's channel means and its weighted variance over the quantizer's pixel total. Sums are
// exact in double precision, so large counts of high values do not wrap.
void ComputeBoxStats(QuantBox& box);
// Frees the histogram, then the boxes, and clears both pointers.
void FreeQuantizerBuffers();
