// Points of a path selected, deleted and dragged in copies, and the path's own feedback.

#include <gtest/gtest.h>

#include <map>

#include "document/elements/ElementPreferences.h"
#include "document/services/CFeedbackContext.h"
#include "document/services/DocumentPreferences.h"
#include "base/CKpDict.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace path_test;

void Select(CDbPath& path, int32_t contour, std::initializer_list<int32_t> points) {
  for (int32_t p : points) path.GetContour(contour)->SetPointsSelected(p, 1, true);
}

bool IsSelected(const CDbPath& path, int32_t contour, int32_t point) {
  return (path.GetContour(contour)->GetNode(point)->GetPoint().flags & kPointSelected) != 0;
}

TEST(PathSelection, SelectingAndClearing) {
  P<CDbPath> path = PathOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  EXPECT_FALSE(path->ClearSubselection());

  path->SubselectInRect({-1, -1, 10, 1}, false);  // edges included
  EXPECT_TRUE(IsSelected(*path, 0, 0));
  EXPECT_TRUE(IsSelected(*path, 0, 1));
  EXPECT_FALSE(IsSelected(*path, 0, 2));
  EXPECT_TRUE(path->HasPartialSubselection(nullptr, true));
  EXPECT_FALSE(path->HasPartialSubselection(nullptr, false));

  // Toggling twice over the same points leaves them as they were.
  path->SubselectInRect({5, -1, 11, 11}, true);
  path->SubselectInRect({5, -1, 11, 11}, true);
  EXPECT_TRUE(IsSelected(*path, 0, 1));
  EXPECT_FALSE(IsSelected(*path, 0, 2));

  path->SubselectInRect(FloatRect::EmptyBounds(), true);  // an empty rectangle changes nothing
  EXPECT_TRUE(IsSelected(*path, 0, 0));

  EXPECT_TRUE(path->ClearSubselection());
  EXPECT_FALSE(IsSelected(*path, 0, 0));
  EXPECT_FALSE(path->HasPartialSubselection(nullptr, true));
}

TEST(PathSelection, DeletingSelectedPoints) {
  P<CDbPath> path = PathOf({{0, 0}, {10, 0}, {10, 10}}, false);
  AddPolygon(*path, {{20, 20}, {30, 20}}, false);
  Select(*path, 1, {0, 1});  // the second contour wholly
  Select(*path, 0, {1});
  P<CDbPath> rest = DynamicPointerCast<CDbPath>(path->TakeSubselection(nullptr, false, 0));
  ASSERT_TRUE(rest);
  ASSERT_EQ(rest->GetContourCount(), 1);
  ASSERT_EQ(rest->GetContour(0)->GetPointCount(), 2);
  EXPECT_EQ(Anchor(*rest, 0, 0), (FloatPoint{0, 0}));
  EXPECT_EQ(Anchor(*rest, 0, 1), (FloatPoint{10, 10}));
  EXPECT_EQ(path->GetPointCount(), 5);  // the path itself is unchanged
  EXPECT_FALSE(path->TakeSubselection(nullptr, true, 0));

  // A contour keeps one point however many of its points are selected.
  P<CDbPath> pair = PathOf({{0, 0}, {10, 0}, {20, 0}}, false);
  AddPolygon(*pair, {{0, 5}}, false);
  Select(*pair, 0, {0, 1, 2});
  Select(*pair, 1, {});
  P<CDbPath> kept = DynamicPointerCast<CDbPath>(pair->TakeSubselection(nullptr, false, 0));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetContourCount(), 1);  // the wholly selected contour went
  EXPECT_EQ(kept->GetContour(0)->GetPointCount(), 1);

  // Nothing or everything selected: no result, and no partial selection.
  P<CDbPath> all = PathOf({{0, 0}, {10, 0}}, false);
  EXPECT_FALSE(all->TakeSubselection(nullptr, false, 0));
  Select(*all, 0, {0, 1});
  EXPECT_FALSE(all->TakeSubselection(nullptr, false, 0));
  EXPECT_FALSE(all->HasPartialSubselection(nullptr, true));
}

TEST(PathSelection, DraggingSelectedPoints) {
  P<CDbPath> path = PathOf({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, false);
  TBezierPoint& second = path->GetContour(0)->GetNode(1)->GetPoint();
  second.pred = {9, 1};
  second.succ = {11, 1};
  Select(*path, 0, {1, 3});
  FloatRect out{1, 1, 1, 1};
  P<CDbPath> dragged =
      DynamicPointerCast<CDbPath>(path->CloneOffset(nullptr, true, {2.5f, -1}, false, out, 0));
  ASSERT_TRUE(dragged);
  EXPECT_EQ(out, FloatRect::EmptyBounds());
  const TBezierPoint moved = dragged->GetContour(0)->GetNode(1)->GetPoint();
  EXPECT_EQ(moved.anchor, (FloatPoint{12.5f, -1}));
  EXPECT_EQ(moved.pred, (FloatPoint{11.5f, 0}));
  EXPECT_EQ(moved.succ, (FloatPoint{13.5f, 0}));
  EXPECT_EQ(Anchor(*dragged, 0, 3), (FloatPoint{32.5f, -1}));
  EXPECT_EQ(Anchor(*dragged, 0, 2), (FloatPoint{20, 0}));
  EXPECT_EQ(Anchor(*path, 0, 1), (FloatPoint{10, 0}));

  // Without a partial selection the whole path moves (the element base's copy).
  path->ClearSubselection();
  P<CDbPath> whole =
      DynamicPointerCast<CDbPath>(path->CloneOffset(nullptr, true, {3, 4}, false, out, 0));
  ASSERT_TRUE(whole);
  EXPECT_EQ(Anchor(*whole, 0, 0), (FloatPoint{3, 4}));
  EXPECT_EQ(Anchor(*whole, 0, 4), (FloatPoint{43, 4}));
}

TEST(PathSelection, OwnFeedbackByKind) {
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  struct Case {
    int32_t kind;
    int32_t lines, openMarkers, solidMarkers;
    uint32_t color;
  };
  const uint32_t highlight = path->GetHighlightColor();
  const Case cases[] = {
      {1, 4, 8, 0, highlight},  {9, 4, 8, 0, highlight}, {2, 0, 8, 0, highlight},
      {5, 4, 0, 8, 0x0000E0FF}, {8, 4, 0, 0, highlight}, {10, 4, 8, 0, 0x000000FF},
      {4, 0, 0, 0, 0},          {7, 4, 0, 8, highlight},
  };
  for (const Case& c : cases) {
    CFeedbackContext context;
    path->DrawOwnFeedback(context, c.kind, 0, false);
    std::map<uint8_t, int32_t> counts;
    for (size_t i = 0; i < context.GetRecordCount(); ++i) ++counts[context.GetRecord(i).Kind()];
    EXPECT_EQ(counts[kFeedbackLine], c.lines) << c.kind;
    EXPECT_EQ(counts[kFeedbackCornerPointMarker], c.openMarkers) << c.kind;
    EXPECT_EQ(counts[kFeedbackPoint], c.solidMarkers) << c.kind;
    if (context.GetRecordCount() > 0) {
      EXPECT_EQ(context.GetRecord(0).style & 0xFFFFFF00u, c.color & 0xFFFFFF00u) << c.kind;
    }
  }

  // Mask feedback takes the mask colour of the preferences, and solid points when asked for.
  P<CKpDict> preferences = NewDict();
  preferences->SetLong(u"MaskBarberColor", 0x33221100);
  preferences->SetBool(u"ShowSolidPoints", true);
  CFeedbackContext mask;
  {
    StDocumentPreferences given(preferences.get(), nullptr);
    path->DrawOwnFeedback(mask, 1, 0, true);
  }
  ASSERT_GT(mask.GetRecordCount(), 0u);
  EXPECT_EQ(mask.GetRecord(0).style & 0xFFFFFF00u, 0x33221100u);
  int32_t solid = 0;
  for (size_t i = 0; i < mask.GetRecordCount(); ++i)
    solid += mask.GetRecord(i).Kind() == kFeedbackPoint ? 1 : 0;
  EXPECT_EQ(solid, 8);
}

}  // namespace
