#include "document/images/CDbMask.h"

#include <gtest/gtest.h>

#include "base/EVekErr.h"

namespace {

TEST(CDbMask, ValuesInsideTheBoundsOnly) {
  P<CDbMask> mask = NewDbMask({-2, 3, 2, 5}, 7);
  EXPECT_EQ(mask->GetBounds(), (IntRect{-2, 3, 2, 5}));
  EXPECT_EQ(mask->ValueAt(-2, 3), 7);
  EXPECT_EQ(mask->ValueAt(1, 4), 7);
  EXPECT_EQ(mask->ValueAt(2, 4), 0);  // right and bottom are exclusive
  EXPECT_EQ(mask->ValueAt(0, 5), 0);
  mask->SetValue(1, 4, 200);
  mask->SetValue(5, 5, 9);  // outside: nothing
  EXPECT_EQ(mask->ValueAt(1, 4), 200);
  EXPECT_EQ(mask->ValueAt(0, 4), 7);
  EXPECT_EQ(mask->ValueAt(1, 3), 7);

  P<CDbMask> empty = NewDbMask({5, 5, 5, 9}, 255);
  EXPECT_EQ(empty->ValueAt(5, 5), 0);
  // An area no memory can hold.
  EXPECT_THROW(NewDbMask({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0), EOutOfMem);
}

}  // namespace
