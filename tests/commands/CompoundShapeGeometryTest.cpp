#include <gtest/gtest.h>

#include <vector>

#include "base/CVector.h"
#include "commands/CompoundShapeGeometry.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbCompoundShape.h"
#include "document/elements/CompoundShapeServices.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"

using database_test::Page;
using path_test::SquarePath;

namespace {

// The area a path covers by the even-odd rule, sampled at the centres of a grid of quarter units:
// exact for outlines on whole units, which every shape here keeps to.
double AreaOf(const CDbPath* path) {
  if (!path) return -1;
  std::vector<std::vector<FloatPoint>> polygons;
  for (const P<CContour>& contour : path->GetContours()) {
    std::vector<FloatPoint> polygon;
    for (int32_t i = 0; i < contour->GetPointCount(); ++i) {
      TBezierPoint point;
      contour->GetPoints(i, 1, &point);
      polygon.push_back(point.anchor);
    }
    polygons.push_back(polygon);
  }
  constexpr double kStep = 0.25;
  int64_t inside = 0;
  for (double y = -50 + kStep / 2; y < 100; y += kStep) {
    for (double x = -50 + kStep / 2; x < 100; x += kStep) {
      bool in = false;
      for (const auto& polygon : polygons)
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
          const FloatPoint& a = polygon[i];
          const FloatPoint& b = polygon[j];
          if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
      if (in) ++inside;
    }
  }
  return static_cast<double>(inside) * kStep * kStep;
}

// Members given front first, each with its operation, in a compound shape on a page.
class CompoundShapeGeometry : public ::testing::Test {
 protected:
  P<CDbCompoundShape> ShapeOf(std::vector<std::pair<P<CDbElement>, int32_t>> members) {
    shape = NewDbCompoundShape();
    for (auto& [member, operation] : members) {
      member->SetPathOperation(operation);
      shape->InsertChild(member.get(), kAppendChild);
    }
    page.layers[0]->GetCel(0)->InsertChild(shape.get(), kAppendChild);
    page.database->AdoptTree(shape.get());
    return shape;
  }
  double ResultArea() { return AreaOf(shape->GetResultPath().get()); }

  Page page{1, {{}}};
  P<CDbCompoundShape> shape;
};

struct FoldCase {
  int32_t operation;
  double area;
};

TEST_F(CompoundShapeGeometry, EachOperationFoldsTheFrontMemberIntoTheBackOne) {
  // Two 20 x 20 squares overlapping in a 10 x 10 square.
  const FoldCase cases[] = {
      {kPathOperationUnion, 700},    {kPathOperationIntersect, 100}, {kPathOperationPunch, 300},
      {kPathOperationCrop, 100},     {kPathOperationNormal, 0},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.operation);
    ShapeOf({{SquarePath(10, 10, 30, 30), c.operation}, {SquarePath(0, 0, 20, 20), 0}});
    RebuildCompoundShape(page.database.get(), shape.get());
    ASSERT_TRUE(shape->GetResultPath());
    EXPECT_DOUBLE_EQ(ResultArea(), c.area);
  }
}

TEST_F(CompoundShapeGeometry, PunchRemovesTheFrontMemberFromTheBackOneOnly) {
  // Punching keeps what lies outside the cutter: the cutter's own outside part is not added.
  ShapeOf({{SquarePath(10, 10, 30, 30), kPathOperationPunch}, {SquarePath(0, 0, 20, 20), 0}});
  RebuildCompoundShape(page.database.get(), shape.get());
  P<CDbPath> result = shape->GetResultPath();
  FloatRect bounds;
  result->GetGeometricBounds(bounds);
  EXPECT_EQ(bounds.right, 20);
  EXPECT_EQ(bounds.bottom, 20);
}

TEST_F(CompoundShapeGeometry, MembersFoldFromBackToFront) {
  // A square, a hole punched in it, then a separate small square added.
  ShapeOf({{SquarePath(40, 0, 50, 10), kPathOperationUnion},
           {SquarePath(10, 10, 20, 20), kPathOperationPunch},
           {SquarePath(0, 0, 30, 30), 0}});
  RebuildCompoundShape(page.database.get(), shape.get());
  EXPECT_DOUBLE_EQ(ResultArea(), 900 - 100 + 100);
}

TEST_F(CompoundShapeGeometry, NormalMemberAtTheFirstStepEmptiesTheResultForLaterSteps) {
  ShapeOf({{SquarePath(0, 0, 10, 10), kPathOperationIntersect},
           {SquarePath(0, 0, 20, 20), kPathOperationNormal},
           {SquarePath(0, 0, 30, 30), 0}});
  RebuildCompoundShape(page.database.get(), shape.get());
  EXPECT_DOUBLE_EQ(ResultArea(), 0);

  // Later, a normal member changes nothing.
  ShapeOf({{SquarePath(0, 0, 20, 20), kPathOperationNormal},
           {SquarePath(0, 0, 10, 10), kPathOperationUnion},
           {SquarePath(20, 20, 30, 30), 0}});
  RebuildCompoundShape(page.database.get(), shape.get());
  EXPECT_DOUBLE_EQ(ResultArea(), 200);
}

TEST_F(CompoundShapeGeometry, PathOfOnePointIsPassedOverExceptUnderIntersect) {
  for (int32_t operation : {kPathOperationUnion, kPathOperationPunch, kPathOperationIntersect}) {
    SCOPED_TRACE(operation);
    ShapeOf({{path_test::PathOf({{5, 5}}, false), operation}, {SquarePath(0, 0, 20, 20), 0}});
    RebuildCompoundShape(page.database.get(), shape.get());
    EXPECT_DOUBLE_EQ(ResultArea(), operation == kPathOperationIntersect ? 0 : 400);
  }
}

TEST_F(CompoundShapeGeometry, SingleMemberGivesACopyOfIt) {
  P<CDbPath> only = SquarePath(0, 0, 10, 20);
  ShapeOf({{only, kPathOperationPunch}});
  RebuildCompoundShape(page.database.get(), shape.get());
  ASSERT_TRUE(shape->GetResultPath());
  EXPECT_NE(shape->GetResultPath(), only);
  EXPECT_DOUBLE_EQ(ResultArea(), 200);
}

TEST_F(CompoundShapeGeometry, ShapeTakesTheAppearanceOfItsPreviousResultElseOfItsBackMember) {
  P<CDbPath> back = SquarePath(0, 0, 20, 20);
  back->SetOpacity(40);
  ShapeOf({{SquarePath(10, 10, 30, 30), kPathOperationUnion}, {back, 0}});
  RebuildCompoundShape(page.database.get(), shape.get());
  EXPECT_EQ(shape->GetOpacity(), 40);
  EXPECT_EQ(shape->GetResultPath()->GetOpacity(), 40);

  shape->GetResultPath()->SetOpacity(90);
  RebuildCompoundShape(page.database.get(), shape.get());
  EXPECT_EQ(shape->GetOpacity(), 90);
  EXPECT_EQ(shape->GetResultPath()->GetOpacity(), 90);
}

TEST_F(CompoundShapeGeometry, ShapeOutsideTheDatabaseIsLeftAlone) {
  P<CDbCompoundShape> loose = NewDbCompoundShape();
  loose->InsertChild(SquarePath(0, 0, 10, 10).get(), kAppendChild);
  loose->InsertChild(SquarePath(5, 5, 15, 15).get(), kAppendChild);
  RebuildCompoundShape(page.database.get(), loose.get());
  EXPECT_FALSE(loose->GetResultPath());
}

TEST_F(CompoundShapeGeometry, OneOperationForAllMembers) {
  // Front first: the cutter, then two squares side by side that unite into 20 x 10.
  const FoldCase cases[] = {
      {kPathOperationUnion, 250},  // 200 + the cutter's 100 less their 50 of overlap
      {kPathOperationIntersect, 0},
      {kPathOperationPunch, 150},
      {kPathOperationCrop, 50},
      {kPathOperationNormal, 0},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.operation);
    ShapeOf({{SquarePath(5, 5, 15, 15), 0}, {SquarePath(0, 0, 10, 10), 0},
             {SquarePath(10, 0, 20, 10), 0}});
    RebuildCompoundShapeByOperation(page.database.get(), shape.get(), c.operation);
    EXPECT_DOUBLE_EQ(ResultArea(), c.area);
  }
}

struct StInstalledGeometry {
  StInstalledGeometry() { SetCompoundShapeServices(&GetCompoundShapeGeometry()); }
  ~StInstalledGeometry() { SetCompoundShapeServices(nullptr); }
};

TEST_F(CompoundShapeGeometry, RefreshRecomputesThroughTheInstalledGeometry) {
  database_test::StForgetCurrentDatabase forget;
  StInstalledGeometry geometry;
  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
  ShapeOf({});
  P<IVector> members = NewVector();
  P<CDbPath> cutter = SquarePath(10, 10, 30, 30);
  cutter->SetPathOperation(kPathOperationPunch);
  members->Append(cutter.get());
  members->Append(SquarePath(0, 0, 20, 20).get());
  shape->SetChildren(members.get());
  EXPECT_DOUBLE_EQ(ResultArea(), 300);
}

TEST_F(CompoundShapeGeometry, SnappingFollowsTheMembersThroughUndo) {
  database_test::StForgetCurrentDatabase forget;
  StInstalledGeometry geometry;
  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
  // A stroke two pixels wide snaps its outline to whole pixels.
  CPathAttrs stroked;
  stroked.brushLook = path_test::Brush(2, true);
  ShapeOf({{SquarePath(10.25f, 10.25f, 30.25f, 30.25f, &stroked), kPathOperationUnion},
           {SquarePath(0, 0, 20, 20), 0}});
  RebuildCompoundShape(page.database.get(), shape.get());
  const double before = ResultArea();

  EXPECT_FALSE(shape->NewSnappedToPixel());
  EXPECT_DOUBLE_EQ(ResultArea(), 700);
  ASSERT_EQ(page.database->CountUndoSteps(), 1);
  page.database->Undo();
  EXPECT_DOUBLE_EQ(ResultArea(), before);
}

TEST_F(CompoundShapeGeometry, SnappingMembersOnWholePixelsRecordsNothing) {
  database_test::StForgetCurrentDatabase forget;
  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
  ShapeOf({{SquarePath(10, 10, 30, 30), kPathOperationUnion}, {SquarePath(0, 0, 20, 20), 0}});
  P<CDbElement> member = shape->GetChild(0);
  EXPECT_FALSE(shape->NewSnappedToPixel());
  EXPECT_EQ(shape->GetChild(0), member);
  EXPECT_EQ(page.database->CountUndoSteps(), 0);
}

}  // namespace
