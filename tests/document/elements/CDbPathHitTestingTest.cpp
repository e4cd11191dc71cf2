// Hit testing of paths: fill, stroke and outline, the cached rendering, hidden paths and paths
// tested as masks.

#include <gtest/gtest.h>

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace path_test;

FloatRect PointAt(float x, float y) { return {x, y, x, y}; }

enum Looks { kNone, kFilled, kStroked };

P<CDbPath> Square(Looks looks) {
  CPathAttrs attrs;
  if (looks == kFilled) attrs.fillLook = HardFill();
  if (looks == kStroked) attrs.brushLook = Brush(4);  // half extent 2
  return SquarePath(0, 0, 10, 10, &attrs);
}

TEST(PathHitTesting, FillStrokeAndOutline) {
  const struct {
    const char* name;
    Looks looks;
    FloatRect area;
    bool exact;
    int32_t flags;
    bool hit;
  } cases[] = {
      {"inside a fill", kFilled, PointAt(5, 5), false, 0, true},
      {"inside a fill, exact: only the outline counts", kFilled, PointAt(5, 5), true, 0, false},
      {"near the outline, exact", kFilled, PointAt(0.5f, 5), true, 0, true},
      {"an area inside a fill", kFilled, {3, 3, 4, 4}, false, 0, true},
      {"the same area, exact", kFilled, {3, 3, 4, 4}, true, 0, false},
      {"an area across an edge, exact", kFilled, {-1, 3, 1, 4}, true, 0, true},
      {"inside a path without looks", kNone, PointAt(5, 5), false, 0, false},
      {"the same, tested as a mask", kNone, PointAt(5, 5), false, kPickInsideMask, true},
      {"a filled point test fills any path", kNone, PointAt(5, 5), false, kPickFilledPoint, true},
      {"a filled point test outside", kNone, PointAt(15, 5), false, kPickFilledPoint, false},
      {"on a centred stroke, outside the outline", kStroked, PointAt(12, 5), false, 0, true},
      {"beyond the stroke", kStroked, PointAt(14, 5), false, 0, false},
      {"inside an unfilled stroked square", kStroked, PointAt(5, 5), false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<CDbPath> path = Square(c.looks);
    EXPECT_EQ(path->HitTest(c.area, nullptr, nullptr, c.exact, 0.75, c.flags, 0), c.hit);
  }
}

TEST(PathHitTesting, AHiddenPathIsNeverHit) {
  for (const int32_t flags : {0, kPickFilledPoint, kPickInsideMask}) {
    for (const bool exact : {false, true}) {
      P<CDbPath> path = Square(kFilled);
      path->SetVisible(false);
      EXPECT_FALSE(path->HitTest(PointAt(0, 5), nullptr, nullptr, exact, 1.0, flags, 0));
      EXPECT_FALSE(path->HitsOutline(PointAt(0, 5), 1.0));
    }
  }
}

TEST(PathHitTesting, ACachedRenderingDecidesAtAPointUnlessItMisses) {
  P<CDbPath> path = Square(kFilled);
  ASSERT_NE(path->GetFinalRendering(nullptr, 0, false), nullptr);
  // Paint a hole into the rendering: the pixels it shows decide, the outline still hits.
  P<CDbImage> rendering = path->GetRenderCache();
  rendering->SetPixel(5, 5, MakeArgbPixel(0, 0, 0, 0));
  EXPECT_TRUE(path->HitTest(PointAt(3.5f, 3.5f), nullptr, nullptr, false, 0.5, 0, 0));
  EXPECT_FALSE(path->HitTest(PointAt(5.5f, 5.5f), nullptr, nullptr, false, 0.5, 0, 0));
  rendering->SetPixel(0, 5, MakeArgbPixel(0, 0, 0, 0));
  EXPECT_TRUE(path->HitTest(PointAt(0.2f, 5.5f), nullptr, nullptr, false, 0.5, 0, 0));
}

TEST(PathHitTesting, APathPickedThroughAMaskCountsItsInside) {
  // A path without looks masks a leaf: a point inside the path passes the mask.
  P<element_test::TestLeaf> leaf = element_test::TestLeaf::Make({0, 0, 20, 20});
  P<CDbPath> mask = Square(kNone);
  leaf->SetMask(mask.get(), kMaskEnabled, false);
  EXPECT_TRUE(leaf->HitsThroughMask(PointAt(5, 5), false, 0.5));
  EXPECT_FALSE(leaf->HitsThroughMask(PointAt(15, 15), false, 0.5));

  // Collected as a mask, the record carries the inside-mask mark, which fills the path.
  P<IVector> hits = NewVector();
  P<CPickInfo> root = CPickInfo::Create(leaf.get(), nullptr, -1, nullptr);
  leaf->SetMask(mask.get(), kMaskEnabled | kMaskShowsAttributes, false);
  EXPECT_TRUE(leaf->Pick(PointAt(5, 5), hits.get(), root.get(), false, 0.5, 0, 0));
  ASSERT_GE(hits->Count(), 1);
  EXPECT_EQ(DynamicPointerCast<CPickInfo>(hits->At(0))->GetElement(), mask);
}

}  // namespace
