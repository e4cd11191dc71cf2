#include "document/services/TCursorOutline.h"

#include <gtest/gtest.h>

namespace {

TEST(TCursorOutline, CopiesCarryTheirOwnOutline) {
  const TCursorOutline none;
  EXPECT_EQ(none.GetWidth(), 0u);
  EXPECT_TRUE(none.GetOutline().empty());
  EXPECT_FALSE(none.HasCrosshair());

  TCursorOutline cursor(16, 12, {{0, 6}, {0, 9}, {4, 12}, {8, 12}}, {8, 6}, true);
  TCursorOutline copy = cursor;
  copy.GetOutline()[0] = {99, 99};
  copy.GetOutline().push_back({1, 1});
  EXPECT_EQ(cursor.GetOutline().size(), 4u);
  EXPECT_EQ(cursor.GetOutline()[0], (FloatPoint{0, 6}));
  EXPECT_EQ(cursor.GetHotSpot(), (std::pair<int32_t, int32_t>{8, 6}));
  EXPECT_EQ(cursor.GetHeight(), 12u);
  EXPECT_TRUE(cursor.HasCrosshair());
}

}  // namespace
