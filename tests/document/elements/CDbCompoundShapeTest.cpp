#include <gtest/gtest.h>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCompoundShape.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/CompoundShapeServices.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"

using database_test::Page;
using path_test::SquarePath;

namespace {

// Counts the recomputations a shape asks for and gives each a marker result path.
class CountingGeometry final : public ICompoundShapeServices {
 public:
  CountingGeometry() { SetCompoundShapeServices(this); }
  ~CountingGeometry() override { SetCompoundShapeServices(nullptr); }
  void RebuildResultPath(CUndoBuffer* buffer, CDbCompoundShape* shape) override {
    ++calls;
    lastBuffer = buffer;
    shape->SetResultPath(SquarePath(0, 0, 1, 1).get());
  }
  int calls = 0;
  CUndoBuffer* lastBuffer = nullptr;
};

// A shape of two squares with a result path, not in any document.
P<CDbCompoundShape> TwoSquares() {
  P<CDbCompoundShape> shape = NewDbCompoundShape();
  shape->InsertChild(SquarePath(0, 0, 10, 10).get(), kAppendChild);
  shape->InsertChild(SquarePath(20, 0, 30, 10).get(), kAppendChild);
  shape->SetResultPath(SquarePath(0, 0, 30, 10).get());
  return shape;
}

FloatRect BoundsOf(CDbElement* element) {
  FloatRect bounds;
  element->GetGeometricBounds(bounds);
  return bounds;
}

TEST(CDbCompoundShape, IsAGroupThatAnswersAsACompoundShape) {
  P<CDbCompoundShape> shape = TwoSquares();
  EXPECT_EQ(shape->GetTypeNameId(), 13047);
  EXPECT_TRUE(GetElementServices().IsCompoundShape(shape.get()));
  EXPECT_FALSE(GetElementServices().IsCompoundShape(NewDbGroup().get()));
  EXPECT_TRUE(shape->IsContainer());
  EXPECT_TRUE(shape->DrawsOwnEffects());
  EXPECT_EQ(shape->GetPath(), shape->GetResultPath());
  EXPECT_EQ(CDbCompoundShape::GetLastChild(shape.get()), shape->GetChild(1));
  EXPECT_FALSE(CDbCompoundShape::GetLastChild(NewDbCompoundShape().get()));
}

TEST(CDbCompoundShape, PathOperationNamesRoundTrip) {
  const char16_t* names[] = {u"normal", u"union", u"intersect", u"punch", u"crop"};
  for (int32_t operation = 0; operation < 5; ++operation) {
    EXPECT_EQ(std::u16string(PathOperationName(operation)), names[operation]);
    EXPECT_EQ(PathOperationFromName(names[operation]), operation);
  }
  EXPECT_EQ(PathOperationName(5), nullptr);
  EXPECT_EQ(PathOperationName(-1), nullptr);
  EXPECT_EQ(PathOperationFromName(u"Union"), -1);
}

TEST(CDbCompoundShape, AppearanceReachesTheResultPathToo) {
  P<CDbCompoundShape> shape = TwoSquares();
  shape->SetOpacity(100);
  shape->SetBlendMode(3);
  EXPECT_EQ(shape->GetOpacity(), 100);
  EXPECT_EQ(shape->GetResultPath()->GetOpacity(), 100);
  EXPECT_EQ(shape->GetResultPath()->GetBlendMode(), 3);

  CDbAppearance appearance;
  appearance.opacity = 7;
  appearance.blendMode = 2;
  shape->SetAppearance(appearance);
  EXPECT_EQ(shape->GetResultPath()->GetOpacity(), 7);
  EXPECT_EQ(shape->GetOpacity(), 7);

  // Without a result path the setters reach the shape alone.
  P<CDbCompoundShape> bare = NewDbCompoundShape();
  bare->SetOpacity(50);
  EXPECT_EQ(bare->GetOpacity(), 50);
}

TEST(CDbCompoundShape, OffsetMovesMembersAndResultPathAlike) {
  P<CDbCompoundShape> shape = TwoSquares();
  shape->Offset(5, -3, 0);
  EXPECT_EQ(BoundsOf(shape->GetChild(0).get()), (FloatRect{5, -3, 15, 7}));
  EXPECT_EQ(BoundsOf(shape->GetChild(1).get()), (FloatRect{25, -3, 35, 7}));
  EXPECT_EQ(BoundsOf(shape->GetResultPath().get()), (FloatRect{5, -3, 35, 7}));
}

TEST(CDbCompoundShape, CopiesKeepOrReverseTheMembersAndCopyTheResultPath) {
  P<CDbCompoundShape> shape = TwoSquares();
  shape->GetChild(0)->SetPathOperation(kPathOperationPunch);
  CountingGeometry geometry;  // a copy must not recompute

  auto copy = DynamicPointerCast<CDbCompoundShape>(shape->Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(BoundsOf(copy->GetChild(0).get()).left, 0);
  EXPECT_EQ(copy->GetChild(0)->GetPathOperation(), kPathOperationPunch);
  ASSERT_TRUE(copy->GetResultPath());
  EXPECT_NE(copy->GetResultPath(), shape->GetResultPath());
  EXPECT_EQ(BoundsOf(copy->GetResultPath().get()), BoundsOf(shape->GetResultPath().get()));

  auto reversed = DynamicPointerCast<CDbCompoundShape>(shape->DuplicateReversed());
  ASSERT_TRUE(reversed);
  EXPECT_EQ(BoundsOf(reversed->GetChild(0).get()).left, 20);
  EXPECT_FALSE(reversed->GetRenderCache());

  P<CNineSliceGuideHandle> guide;
  auto clone = DynamicPointerCast<CDbCompoundShape>(shape->Clone(nullptr, 0, guide));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetChildCount(), 2);
  EXPECT_NE(clone->GetResultPath(), shape->GetResultPath());
  EXPECT_EQ(geometry.calls, 0);
}

TEST(CDbCompoundShape, NewMembersRecomputeTheResultInTheCurrentDatabase) {
  Page page(1, {{}});
  database_test::StForgetCurrentDatabase forget;
  CountingGeometry geometry;
  P<CDbCompoundShape> shape = NewDbCompoundShape();

  // No current database: nothing happens.
  P<IVector> members = NewVector();
  members->Append(SquarePath(0, 0, 10, 10).get());
  shape->SetChildren(members.get());
  EXPECT_EQ(geometry.calls, 0);

  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
  shape->SetChildren(NewVector().get());
  EXPECT_EQ(geometry.calls, 0);
  shape->SetChildren(members.get());
  EXPECT_EQ(geometry.calls, 1);
  EXPECT_EQ(geometry.lastBuffer, static_cast<CUndoBuffer*>(page.database.get()));

  CDbCompoundShape::Refresh(shape.get(), true);
  EXPECT_EQ(geometry.calls, 1);
}

TEST(CDbCompoundShape, ReaderShapeKeepsItsVectorWithoutRecomputing) {
  Page page(1, {{}});
  database_test::StForgetCurrentDatabase forget;
  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
  CountingGeometry geometry;
  P<IVector> members = NewVector();
  members->Append(SquarePath(0, 0, 10, 10).get());
  P<CDbCompoundShape> shape = NewDbCompoundShapeWithChildren(members.get());
  EXPECT_EQ(shape->GetChildren(), members);
  EXPECT_EQ(geometry.calls, 0);
  EXPECT_FALSE(shape->GetResultPath());
}

// A page whose layer holds a loose path and a compound shape of two squares.
class CompoundShapeOnPage : public ::testing::Test {
 protected:
  void SetUp() override {
    GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
    loose = SquarePath(50, 50, 60, 60);
    shape = TwoSquares();
    page.layers[0]->GetCel(0)->InsertChild(loose.get(), kAppendChild);
    page.layers[0]->GetCel(0)->InsertChild(shape.get(), kAppendChild);
  }
  P<IVector> PicksOf(std::initializer_list<CDbElement*> elements) {
    P<IVector> vector = NewVector();
    for (CDbElement* element : elements) vector->Append(element);
    return page.database->GetPicksForElements(vector.get(), false);
  }
  static std::vector<CDbElement*> ElementsOf(IVector* picks) {
    std::vector<CDbElement*> elements;
    for (int32_t i = 0; i < picks->Count(); ++i)
      elements.push_back(DynamicPointerCast<CPickInfo>(picks->At(i))->GetElement().get());
    return elements;
  }

  Page page{1, {{}}};
  database_test::StForgetCurrentDatabase forget;
  P<CDbPath> loose;
  P<CDbCompoundShape> shape;
};

TEST_F(CompoundShapeOnPage, MemberPicksComeInMemberOrder) {
  P<IVector> picks = CDbCompoundShape::GetChildPicks(shape.get());
  EXPECT_EQ(ElementsOf(picks.get()),
            (std::vector<CDbElement*>{shape->GetChild(0).get(), shape->GetChild(1).get()}));
}

TEST_F(CompoundShapeOnPage, ExpandingNamesEachShapeOnceAfterThePlainPicks) {
  CDbElement* first = shape->GetChild(0).get();
  CDbElement* second = shape->GetChild(1).get();
  P<IVector> picks = PicksOf({second, loose.get(), first});
  ASSERT_EQ(picks->Count(), 3);

  P<IVector> expanded = ExpandCompoundShapePicks(picks.get(), false);
  EXPECT_EQ(ElementsOf(expanded.get()),
            (std::vector<CDbElement*>{loose.get(), shape.get(), first, second}));

  P<IVector> withResult = ExpandCompoundShapePicks(picks.get(), true);
  EXPECT_EQ(ElementsOf(withResult.get()),
            (std::vector<CDbElement*>{loose.get(), first, second, shape->GetResultPath().get()}));
  EXPECT_EQ(shape->GetChildCount(), 2);
}

TEST_F(CompoundShapeOnPage, SelectedMemberIsNoticed) {
  EXPECT_FALSE(SelectionHasCompoundShapeMember());
  page.database->SelectElement(loose.get(), 0, false);
  EXPECT_FALSE(SelectionHasCompoundShapeMember());
  page.database->SelectElement(shape->GetChild(1).get(), 0, false);
  EXPECT_TRUE(SelectionHasCompoundShapeMember());
}

// Snapping replaces the members that move in one undoable step and the result path follows the
// members both ways: recomputed when the snapped members go in and again when undo restores them.
TEST_F(CompoundShapeOnPage, SnappingRecomputesTheResultOnDoAndUndo) {
  CountingGeometry geometry;
  CPathAttrs stroked;
  stroked.brushLook = path_test::Brush(1, true);
  P<CDbPath> crooked = path_test::PathOf({{10.3f, 20.3f}, {50.7f, 20.6f}}, false, &stroked);
  P<CDbPath> straight = path_test::PathOf({{0, 20.5f}, {30.5f, 20.5f}}, false, &stroked);
  P<CDbCompoundShape> snappable = NewDbCompoundShape();
  snappable->InsertChild(crooked.get(), kAppendChild);
  snappable->InsertChild(straight.get(), kAppendChild);
  page.layers[0]->GetCel(0)->InsertChild(snappable.get(), kAppendChild);
  page.database->AdoptTree(snappable.get());
  page.database->AdoptTree(shape.get());
  const int32_t records = page.database->GetRecordCount();

  // Members already on the grid: nothing is recorded and nothing recomputed.
  EXPECT_EQ(shape->NewSnappedToPixel(), nullptr);
  EXPECT_EQ(page.database->GetRecordCount(), records);
  EXPECT_EQ(geometry.calls, 0);

  EXPECT_EQ(snappable->NewSnappedToPixel(), nullptr);
  EXPECT_EQ(page.database->GetRecordCount(), records + 1);
  ASSERT_EQ(snappable->GetChildCount(), 2);
  EXPECT_NE(snappable->GetChild(0), crooked);
  EXPECT_EQ(snappable->GetChild(1), straight);
  EXPECT_EQ(geometry.calls, 1);

  page.database->Undo();
  EXPECT_EQ(snappable->GetChild(0), crooked);
  EXPECT_EQ(geometry.calls, 2);
}

TEST(CDbCompoundShape, RendersTheResultPathAloneNotTheMembers) {
  CPathAttrs attrs;
  attrs.fillLook = path_test::HardFill();
  P<CDbCompoundShape> shape = NewDbCompoundShape();
  shape->InsertChild(SquarePath(0, 0, 10, 10, &attrs).get(), kAppendChild);
  shape->SetResultPath(SquarePath(20, 0, 30, 10, &attrs).get());
  P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 40, 10}, 0xFFFFFF00);
  shape->RenderInto(*image, nullptr, 0);
  EXPECT_EQ(image->GetPixel(5, 5) & 0xFF, 0u);
  EXPECT_NE(image->GetPixel(25, 5) & 0xFF, 0u);
}

}  // namespace
