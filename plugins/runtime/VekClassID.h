#pragma once
// The 16-byte identifier of component classes and interfaces. In memory: a 32-bit number, two
// 16-bit numbers and eight bytes, the numbers in the machine's (little-endian) order, so the
// record is exactly the bytes that plug-ins, the plug-in cache and the host exchange.

#include <cstdint>

#define VEK_API __attribute__((visibility("default")))

struct VekClassID {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
};

static_assert(sizeof(VekClassID) == 16, "a class identifier is 16 bytes");
static_assert(alignof(VekClassID) == 4, "a class identifier is aligned as its first word");

extern "C" {
// 1 when all 16 bytes are equal, else 0. A null identifier equals nothing but itself.
VEK_API int32_t VekEqualID(const VekClassID* a, const VekClassID* b);
}
