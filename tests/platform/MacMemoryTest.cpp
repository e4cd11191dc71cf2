#include <gtest/gtest.h>

#include <cstring>

#include "platform/MacMemory.h"
#include "platform/QTAtomContainers.h"

TEST(MacMemory, ResizeKeepsLeadingBytesAndMasterPointer) {
  Handle h = NewHandle(4);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "abcd", 4);
  SetHandleSize(h, 1 << 20);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 1 << 20);
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  SetHandleSize(h, 2);
  EXPECT_EQ(GetHandleSize(h), 2);
  EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
  SetHandleSize(h, -1);
  EXPECT_EQ(MemError(), paramErr);
  EXPECT_EQ(GetHandleSize(h), 2);
  DisposeHandle(h);
  EXPECT_EQ(MemError(), noErr);
}

TEST(MacMemory, AppendingCopiesEvenFromInsideTheHandle) {
  Handle h = nullptr;
  ASSERT_EQ(PtrToHand("xyz", &h, 3), noErr);
  ASSERT_EQ(PtrAndHand(*h, h, 3), noErr);  // the source moves while the handle grows
  ASSERT_EQ(GetHandleSize(h), 6);
  EXPECT_EQ(std::memcmp(*h, "xyzxyz", 6), 0);
  Handle copy = h;
  ASSERT_EQ(HandToHand(&copy), noErr);
  EXPECT_NE(copy, h);
  EXPECT_EQ(std::memcmp(*copy, "xyzxyz", 6), 0);
  DisposeHandle(copy);
  DisposeHandle(h);
}

TEST(MacMemory, BadHandlesReportErrors) {
  EXPECT_EQ(GetHandleSize(nullptr), 0);
  EXPECT_EQ(MemError(), nilHandleErr);
  EXPECT_EQ(PtrAndHand("a", nullptr, 1), nilHandleErr);
  Handle h = NewHandleClear(8);
  HLock(h);
  EXPECT_NE(HGetState(h) & (1 << kHandleLockedBit), 0);
  HUnlock(h);
  EXPECT_EQ(HGetState(h) & (1 << kHandleLockedBit), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ((*h)[i], 0);
  DisposeHandle(h);
  EXPECT_EQ(NewHandle(-1), nullptr);
  EXPECT_EQ(MemError(), paramErr);
}

TEST(QTAtomContainers, NewContainerIsAnEmptyRootAtom) {
  QTAtomContainer container = nullptr;
  ASSERT_EQ(QTNewAtomContainer(&container), noErr);
  ASSERT_EQ(GetHandleSize(container), 32);
  EXPECT_EQ(std::memcmp(*container + 16, "sean", 4), 0);
  EXPECT_EQ(static_cast<unsigned char>((*container)[15]), 20);  // root atom size, big-endian
  EXPECT_EQ(QTDisposeAtomContainer(container), noErr);
  EXPECT_EQ(QTDisposeAtomContainer(nullptr), nilHandleErr);
}
