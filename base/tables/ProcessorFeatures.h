#pragma once
// What the processor offers the graphics code: flags found once at start-up.

#include <cstdint>

struct ProcessorFeatures {
  uint8_t reserved[4] = {0, 0, 0, 0};  // no probe sets these
  uint8_t baseVector = 0;
  uint8_t sse = 0;
  uint8_t sse2 = 0;
  uint8_t furtherVector = 0;  // never set
  uint8_t ninth = 0;          // no probe sets it
  int32_t value = 0;
};

// Probes the scalar conversions: SSE when 1.4f converts to 1 in the current rounding mode, SSE2
// when 1.1111111111111112 does; the base vector flag is always set.
void DetectProcessorFeatures(ProcessorFeatures& features);
// The process-wide flags, probed on first use.
const ProcessorFeatures& GetProcessorFeatures();
