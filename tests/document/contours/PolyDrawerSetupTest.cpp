// Anti-aliasing level, active edges and vertex order of the polygon drawers.

#include "document/contours/PolyDrawerSetup.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/CKpPrefs.h"

namespace {

TEST(PolyDrawerSetup, AntiAliasLevelIsClamped) {
  const struct {
    int32_t preference, level;
  } cases[] = {{3, 3}, {9, 5}, {6, 5}, {-2, 0}, {0, 0}, {5, 5}};
  for (const auto& c : cases) EXPECT_EQ(ClampAntiAliasLevel(c.preference), c.level);
}

// The level comes from the user's preferences, clamped; without the key or the preferences the
// factory level 2 holds.
TEST(PolyDrawerSetup, AntiAliasLevelFromPreferences) {
  const P<CKpPrefs> saved = gPrefs;
  gPrefs = nullptr;
  EXPECT_EQ(ReadAntiAliasFillLevel(), 2);
  gPrefs = MakeObject<CKpPrefs>();
  EXPECT_EQ(ReadAntiAliasFillLevel(), 2);
  const struct {
    int32_t preference, level;
  } cases[] = {{3, 3}, {9, 5}, {-2, 0}};
  for (const auto& c : cases) {
    gPrefs->SetLong(u"AntiAliasFillAmount", c.preference);
    EXPECT_EQ(ReadAntiAliasFillLevel(), c.level) << c.preference;
  }
  gPrefs = saved;
}

TEST(PolyDrawerSetup, ActiveEdgesAddAndRemove) {
  // Edge 0 runs down from (0, 0) to (4, 8); edge 2 closes from (2, 8) back up to (0, 0).
  const FloatPoint polygon[] = {{0, 0}, {4, 8}, {2, 8}};
  std::vector<ActiveEdge> edges(3);
  int32_t count = AddActiveEdge(0, 2.0, edges.data(), 0, polygon, 3, 4);
  count = AddActiveEdge(2, 2.0, edges.data(), count, polygon, 3, 4);
  ASSERT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(edges[0].x, 1.0);
  EXPECT_DOUBLE_EQ(edges[0].step, 0.125);  // slope 0.5 over four sub-scanlines
  EXPECT_DOUBLE_EQ(edges[1].x, 0.5);
  EXPECT_EQ(edges[1].edge, 2);
  EXPECT_EQ(RemoveActiveEdge(1, edges.data(), count), 2);  // not active
  count = RemoveActiveEdge(0, edges.data(), count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(edges[0].edge, 2);
}

TEST(PolyDrawerSetup, VerticesSortByY) {
  const FloatPoint polygon[] = {{0, 5}, {1, -1}, {2, 3}, {3, 3}, {4, 0}};
  int32_t order[5];
  SortVertexIndices(polygon, 5, order);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 4);
  EXPECT_TRUE((order[2] == 2 && order[3] == 3) || (order[2] == 3 && order[3] == 2));
  EXPECT_EQ(order[4], 0);
}

}  // namespace
