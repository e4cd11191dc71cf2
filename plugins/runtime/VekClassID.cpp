#include "plugins/runtime/VekClassID.h"

#include <cstring>

int32_t VekEqualID(const VekClassID* a, const VekClassID* b) {
  if (a == b) return 1;
  if (!a || !b) return 0;
  return std::memcmp(a, b, sizeof(VekClassID)) == 0 ? 1 : 0;
}
