#include "document/contours/ContourPreferences.h"

#include <atomic>

namespace {

std::atomic<ContourPreferenceReader> gReader{nullptr};

}  // namespace

void SetContourPreferenceReader(ContourPreferenceReader reader) {
  gReader.store(reader, std::memory_order_release);
}

double ReadContourPreference(const WideChar* key, double missing) {
  const ContourPreferenceReader reader = gReader.load(std::memory_order_acquire);
  double value = missing;
  if (reader && reader(key, &value)) return value;
  return missing;
}
