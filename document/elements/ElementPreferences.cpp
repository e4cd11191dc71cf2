#include "document/elements/ElementPreferences.h"

#include <atomic>

namespace {

std::atomic<ElementPreferenceReader> gReader{nullptr};

bool Read(const WideChar* key, uint32_t* value) {
  const ElementPreferenceReader reader = gReader.load(std::memory_order_acquire);
  return reader && reader(key, value);
}

}  // namespace

void SetElementPreferenceReader(ElementPreferenceReader reader) {
  gReader.store(reader, std::memory_order_release);
}

bool ReadElementBoolPreference(const WideChar* key, bool missing) {
  uint32_t value = 0;
  return Read(key, &value) ? value != 0 : missing;
}

uint32_t ReadElementColorPreference(const WideChar* key, uint32_t missing) {
  uint32_t value = 0;
  return Read(key, &value) ? value : missing;
}
