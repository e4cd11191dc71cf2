#include "base/tables/ProcessorFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

void DetectProcessorFeatures(ProcessorFeatures& features) {
  features = ProcessorFeatures{};
  features.baseVector = 1;
#if defined(__SSE2__)
  (void)_mm_getcsr();
  features.sse = _mm_cvtss_si32(_mm_set_ss(1.4f)) == 1 ? 1 : 0;
  features.sse2 = _mm_cvtsd_si32(_mm_set_sd(1.1111111111111112)) == 1 ? 1 : 0;
#endif
}

const ProcessorFeatures& GetProcessorFeatures() {
  static const ProcessorFeatures features = [] {
    ProcessorFeatures found;
    DetectProcessorFeatures(found);
    return found;
  }();
  return features;
}
