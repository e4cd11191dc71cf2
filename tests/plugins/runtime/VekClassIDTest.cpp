#include "plugins/runtime/VekClassID.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// IID_IVekStream as the runtime lays it out in memory.
constexpr unsigned char kStreamBytes[16] = {0x52, 0x4D, 0x73, 0xAC, 0x5D, 0x00, 0x2A, 0x04,
                                            0x00, 0x00, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3};

TEST(VekClassID, FieldsLieInMemoryAsTheRuntimeExchangesThem) {
  VekClassID id;
  std::memcpy(&id, kStreamBytes, sizeof id);
  EXPECT_EQ(0xAC734D52u, id.data1);
  EXPECT_EQ(0x005Du, id.data2);
  EXPECT_EQ(0x042Au, id.data3);
  EXPECT_EQ(0x08, id.data4[2]);
  EXPECT_EQ(0xC3, id.data4[7]);
}

TEST(VekClassID, EqualityLooksAtEveryByte) {
  VekClassID a;
  std::memcpy(&a, kStreamBytes, sizeof a);
  VekClassID b = a;
  EXPECT_EQ(1, VekEqualID(&a, &b));
  for (size_t i = 0; i < sizeof b; ++i) {
    VekClassID changed = a;
    reinterpret_cast<unsigned char*>(&changed)[i] ^= 0x01;
    EXPECT_EQ(0, VekEqualID(&a, &changed)) << "byte " << i;
  }
  EXPECT_EQ(1, VekEqualID(&a, &a));
  EXPECT_EQ(0, VekEqualID(&a, nullptr));
  EXPECT_EQ(0, VekEqualID(nullptr, &a));
}

}  // namespace
