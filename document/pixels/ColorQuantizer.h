#pragma once
// Adaptive palettes by variance-based box splitting. The colour cube of pixels already reduced to
// `bits` significant bits per channel is cut, box by box, where the two halves vary least; each
// box then gives one colour, scaled back to 0..255.
//
// One pass at a time: the histogram lives in module state between a start and a finish so that
// an image can be fed one row per call. A caller interrupted between the two calls
// ReleaseQuantizerBuffers.

#include <cstdint>

// Phases of a pass (the `accumHist` argument).
enum : int32_t {
  kQuantOneShot = 0,  // start, add, finish
  kQuantStart = 1,    // open the pass and add
  kQuantAdd = 2,
  kQuantFinish = 3,   // cut, fill the colour map, close the pass
};

// Every caller builds no index map.
inline constexpr int32_t kQuantNoIndexMap = 2;

// Adds `count` pixels (each channel value below 2^bits) and, when finishing, writes at most
// `maxColors` colours to colorMap[0..2] (red, green and blue tables of 256 entries) and returns
// how many. Other phases return 0. `indexMap` and `flags` are accepted for the callers' sake;
// no index map is ever built. Throws EOutOfMem when the pass cannot be allocated, EBadParam for
// bits outside 1..8, a colour count outside 1..256 or a channel value out of range, and
// EInternalError when adding or finishing without an open pass.
int32_t colorquant(const uint8_t* red, const uint8_t* green, const uint8_t* blue, uint32_t count,
                   uint8_t* const colorMap[3], int32_t maxColors, int32_t bits,
                   uint8_t* indexMap, int32_t flags, int32_t accumHist);

// Frees the open pass, if any.
void ReleaseQuantizerBuffers();
