#include <gtest/gtest.h>

#include "base/CVector.h"
#include "base/session/AppActivity.h"
#include "base/session/CEventMgr.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/ElementEditServices.h"
#include "document/services/CFeedbackContext.h"
#include "document/undo/CSetChildrenUndoable.h"
#include "document/undo/StCmdScope.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CRenderRequest.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"
#include "tests/document/undo/UndoTestSupport.h"

using namespace element_test;

namespace {

// A leaf that remembers the flags it was last moved with.
class MovedLeaf : public TestLeaf {
 public:
  static P<MovedLeaf> Make(FloatRect b) {
    P<MovedLeaf> leaf = P<MovedLeaf>::Adopt(new MovedLeaf());
    leaf->bounds = b;
    return leaf;
  }
  void Offset(double dx, double dy, int32_t flags) override {
    movedFlags = flags;
    TestLeaf::Offset(dx, dy, flags);
  }
  int32_t movedFlags = -1;

 private:
  MovedLeaf() = default;
};

P<CDbGroup> GroupOf(std::initializer_list<CDbElement*> elements) {
  P<IVector> children = NewVector();
  for (CDbElement* e : elements) children->Append(e);
  P<CDbGroup> group = NewDbGroup();
  group->SetChildren(children.get());
  return group;
}

class SmartData : public ISmartShapeData {
 public:
  bool HasObjects() const override { return true; }
  P<ISmartShapeData> Copy(const CKpMatrix*, int32_t) const override {
    return P<ISmartShapeData>::Adopt(new SmartData());
  }
  void Offset(double, double) override {}
};

}  // namespace

TEST(Group, NewGroupIsAnEmptyPlainGroup) {
  P<CDbGroup> group = NewDbGroup();
  EXPECT_EQ(group->GetChildCount(), 0);
  EXPECT_EQ(group->GetTypeNameId(), kGroupTypeNameId);
  EXPECT_FALSE(group->IsSmartShape());
  for (int32_t kind : {kBoundsGeometric, kBoundsPainted}) {
    FloatRect out;
    group->GetBounds(kind, out, nullptr);
    EXPECT_EQ(out, FloatRect::EmptyBounds()) << kind;
  }
  EXPECT_THROW(group->SetChildren(nullptr), EOutOfMem);

  group->SetSmartShapeData(P<ISmartShapeData>::Adopt(new SmartData()).get());
  EXPECT_EQ(group->GetTypeNameId(), kSmartShapeTypeNameId);
}

TEST(Group, DuplicatesKeepOrReverseTheChildren) {
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> b = TestLeaf::Make({1, 0, 2, 1});
  P<TestLeaf> c = TestLeaf::Make({2, 0, 3, 1});
  P<CDbGroup> group = GroupOf({a.get(), b.get(), c.get()});

  auto leftOf = [](const P<CDbElement>& e) { return dynamic_cast<TestLeaf*>(e.get())->bounds.left; };
  P<CDbElement> same = group->Duplicate();
  P<CDbElement> reversed = group->DuplicateReversed();
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(leftOf(same->GetChild(i)), static_cast<float>(i));
    EXPECT_EQ(leftOf(reversed->GetChild(i)), static_cast<float>(2 - i));
    EXPECT_NE(same->GetChild(i), group->GetChild(i));
    EXPECT_EQ(same->FindChildById(same->GetChild(i)->GetChildId()), same->GetChild(i).get());
  }
}

TEST(Group, CloneKeepsRenderingsOnlyForWholePixelMoves) {
  struct Case {
    CKpMatrix matrix;
    bool kept;
  };
  CKpMatrix whole, half, scale;
  whole.SetToTranslation(3, 4);
  half.SetToTranslation(0.5, 0);
  scale.SetToScale(2, 2);
  for (const Case& c : {Case{whole, true}, Case{half, false}, Case{scale, false}}) {
    P<CDbGroup> group = GroupOf({TestLeaf::Make({0, 0, 4, 4}).get()});
    group->SetRenderCache(NewImageBuffer({0, 0, 4, 4}, kOpaqueBlue).get(), -1);
    P<CNineSliceGuideHandle> none;
    P<CDbElement> copy = group->Clone(&c.matrix, 0, none);
    EXPECT_EQ(copy->GetRenderCache() != nullptr, c.kept);
    P<CDbElement> child = copy->GetChild(0);
    EXPECT_EQ(copy->FindChildById(child->GetChildId()), child.get());
    EXPECT_EQ(child->GetLink(), copy.get());
  }
}

TEST(Group, BoundsAndMovesGoThroughTheChildren) {
  P<MovedLeaf> a = MovedLeaf::Make({0, 0, 10, 10});
  P<MovedLeaf> b = MovedLeaf::Make({5, 20, 8, 30});
  P<CDbGroup> group = GroupOf({a.get(), b.get(), TestLeaf::Make(FloatRect::EmptyBounds()).get()});
  FloatRect out;
  group->GetBounds(kBoundsPainted, out, nullptr);
  EXPECT_EQ(out, (FloatRect{0, 0, 10, 30}));

  group->Offset(2, -1, 0x4 | 0x1);
  EXPECT_EQ(a->bounds, (FloatRect{2, -1, 12, 9}));
  EXPECT_EQ(b->bounds, (FloatRect{7, 19, 10, 29}));
  EXPECT_EQ(a->movedFlags, 0x1);
}

TEST(Group, DrawsIndexZeroOnTopAndCoversTheUnionOfItsChildren) {
  P<CDbGroup> group = GroupOf({TestLeaf::Make({0, 0, 6, 6}, kOpaqueBlue).get(),
                               TestLeaf::Make({4, 4, 10, 10}, kOpaqueRed).get()});
  P<CDbImage> image = NewImageBuffer({0, 0, 12, 12}, 0xFFFFFF00);
  group->RenderInto(*image, nullptr, 0);
  EXPECT_EQ(image->GetPixel(5, 5), kOpaqueBlue);
  EXPECT_EQ(image->GetPixel(8, 8), kOpaqueRed);

  P<CDbMask> mask = group->NewCoverageMask(nullptr, 0x1, 0, nullptr);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->ValueAt(1, 1), 255);
  EXPECT_EQ(mask->ValueAt(9, 9), 255);
  EXPECT_EQ(mask->ValueAt(1, 9), 0);
}

class GroupSnapTest : public undo_test::UndoTest {};

// Snapping used to record its step in the current document's history, not in the group's: the
// step went to another document or failed where no document was current.
TEST_F(GroupSnapTest, SnapsChildrenInOneStepOfTheGroupsOwnDocument) {
  CPathAttrs stroked;
  stroked.brushLook = path_test::Brush(1, true);
  P<CDbPath> crooked = path_test::PathOf({{10.3f, 20.3f}, {50.7f, 20.6f}}, false, &stroked);
  P<CDbPath> straight = path_test::PathOf({{0, 20.5f}, {30.5f, 20.5f}}, false, &stroked);
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  P<CDbGroup> group = GroupOf({crooked.get(), leaf.get(), straight.get()});

  P<CDbRootElem> root = CDbRootElem::Create();
  P<CDbGroup> layer = GroupOf({group.get()});
  root->InsertLayer(layer.get(), 0);
  P<CDbDatabase> database = NewDbDatabase(root.get());
  database->AdoptTree(layer.get());

  EXPECT_EQ(group->NewSnappedToPixel(), nullptr);
  ASSERT_EQ(group->GetChildCount(), 3);
  EXPECT_NE(group->GetChild(0), crooked);
  EXPECT_EQ(group->GetChild(1), leaf);
  EXPECT_EQ(group->GetChild(2), straight);
  EXPECT_EQ(database->GetRecordCount(), 1);

  database->Undo();
  EXPECT_EQ(group->GetChild(0), crooked);
  EXPECT_EQ(group->GetChild(1), leaf);
  EXPECT_EQ(group->GetChild(2), straight);
  database->Close();
}

namespace {

// Edit services that report what the group shows on the info panel.
class PanelServices : public IElementEditServices {
 public:
  bool HasInfoPanel() override { return true; }
  void ShowScale(double h, double v, CDbDatabase*) override {
    horizontal = h;
    vertical = v;
  }
  double horizontal = 0.0;
  double vertical = 0.0;
};

class GroupCornerTest : public undo_test::UndoTest {
 protected:
  void SetUp() override {
    undo_test::UndoTest::SetUp();
    preferences->SetLong(u"PickDistance", 4);
    a = TestLeaf::Make({0, 0, 60, 50});
    b = TestLeaf::Make({40, 0, 100, 30});
    group = GroupOf({a.get(), b.get()});
    group->Select();
    layer = GroupOf({group.get()});
    root = CDbRootElem::Create();
    root->InsertLayer(layer.get(), 0);
    database = NewDbDatabase(root.get());
    database->AdoptTree(layer.get());
  }
  void TearDown() override {
    database->Close();
    undo_test::UndoTest::TearDown();
  }

  // Drags the bottom-right corner of the 100 x 50 group to the point; the group that results.
  P<CDbElement> DragBottomRight(FloatPoint to, uint32_t modifiers) {
    P<CKpObject> out;
    EXPECT_TRUE(group->StartEditTrack(2.0, {{99.5f, 49.5f}, 0}, database.get(), out));
    group->TrackEdit(0, {to, modifiers}, database.get(), 0, false);
    return layer->GetChild(0);
  }

  P<TestLeaf> a, b;
  P<CDbGroup> group, layer;
  P<CDbRootElem> root;
  P<CDbDatabase> database;
};

FloatRect GeometricOf(CDbElement& e) {
  FloatRect r;
  e.GetGeometricBounds(r);
  return r;
}

}  // namespace

TEST_F(GroupCornerTest, CornersAreHitWithinThePickDistance) {
  struct Case {
    FloatPoint point;
    bool hit;
  };
  // Pick distance 4 at zoom 2: corners within 2 units of both edges.
  for (const Case& c : {Case{{1.9f, 1.9f}, true}, Case{{98.1f, 48.1f}, true},
                        Case{{2.0f, 1.0f}, false}, Case{{1.0f, 2.0f}, false},
                        Case{{50.0f, 1.0f}, false}, Case{{-1.6f, 0.0f}, false}}) {
    EXPECT_EQ(group->HitsEditArea(2.0, {c.point, 0}), c.hit) << c.point.x << "," << c.point.y;
    P<CKpObject> out;
    EXPECT_EQ(group->StartEditTrack(2.0, {c.point, 0}, database.get(), out), c.hit);
    EXPECT_EQ(group->IsTracking(), c.hit);
  }
  group->Deselect();
  EXPECT_FALSE(group->HitsEditArea(2.0, {{1, 1}, 0}));
}

TEST_F(GroupCornerTest, CornerDragsResizeInOneUndoableStep) {
  struct Case {
    const char* name;
    FloatPoint to;
    uint32_t modifiers;
    FloatRect result;
  };
  const Case cases[] = {
      {"free", {150, 100}, 0, {0, 0, 150, 100}},
      {"proportions: the larger factor wins", {150, 100}, kModifierKeepProportions, {0, 0, 200, 100}},
      {"about the centre", {110, 56}, kModifierAboutCentre, {-10, -6, 110, 56}},
      {"past the opposite corner", {-20, -10}, 0, {-20, -10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P<CDbElement> resized = DragBottomRight(c.to, c.modifiers);
    ASSERT_NE(resized, group);
    EXPECT_EQ(GeometricOf(*resized), c.result);
    EXPECT_EQ(resized->GetChildCount(), 2);

    database->Undo();
    ASSERT_EQ(layer->GetChild(0), group);
    EXPECT_EQ(group->GetChild(0), a);
    EXPECT_EQ(group->GetChild(1), b);
    EXPECT_EQ(a->bounds, (FloatRect{0, 0, 60, 50}));
    EXPECT_EQ(b->bounds, (FloatRect{40, 0, 100, 30}));
  }
}

// Edit services that move every snapped point 10 units to the right.
class ShiftingSnapServices : public IElementEditServices {
 public:
  FloatPoint SnapPoint(const FloatPoint& point, CDbDatabase*, double) override {
    return {point.x + 10, point.y};
  }
};

// The group's corner drag snaps under the grid, guide and smart-guide display preferences, but
// not under smart-guide snapping alone, which only the rectangle's drag reads.
TEST_F(GroupCornerTest, CornerDragsSnapUnderTheGroupsOwnPreferences) {
  ShiftingSnapServices snapping;
  SetElementEditServices(&snapping);
  struct Case {
    const char16_t* key;
    float right;
  };
  for (const Case& c : {Case{u"SnapToSmartGuides", 150}, Case{u"SnapToGrids", 160},
                        Case{u"ShowSmartGuides", 160}}) {
    preferences->SetBool(c.key, true);
    P<CDbElement> resized = DragBottomRight({150, 100}, 0);
    EXPECT_EQ(GeometricOf(*resized).right, c.right);
    database->Undo();
    preferences->SetBool(c.key, false);
  }
  SetElementEditServices(nullptr);
}

TEST_F(GroupCornerTest, InfoPanelShowsTheScaleOfTheRubberRectangle) {
  PanelServices panel;
  SetElementEditServices(&panel);
  P<CKpObject> out;
  ASSERT_TRUE(group->StartEditTrack(2.0, {{99.5f, 49.5f}, 0}, database.get(), out));
  CFeedbackContext feedback;
  group->DrawEditFeedback(feedback, {{150, 100}, 0}, database.get(), 0);
  SetElementEditServices(nullptr);
  EXPECT_DOUBLE_EQ(panel.horizontal, 150.0);
  EXPECT_DOUBLE_EQ(panel.vertical, 200.0);
  EXPECT_FALSE(group->WantsEditCursor(nullptr, {{0, 0}, 0}));
  EXPECT_TRUE(group->WantsEditCursor(nullptr, {{0, 0}, kModifierAboutCentre}));
}

TEST_F(GroupCornerTest, MovingTheGroupMovesEveryChildAndUndoPutsThemBack) {
  P<IVector> moved = SnapshotChildren(layer.get());
  P<CNineSliceGuideHandle> none;
  CKpMatrix shift;
  shift.SetToTranslation(5, 7);
  moved->SetAt(group->Clone(&shift, 0, none).get(), 0);
  {
    StCmdScope scope(database.get(), 0, 0);
    RunInCmdScope(scope, [&] { scope.Do(CSetChildrenUndoable::Create(layer.get(), moved.get()).get()); });
  }
  EXPECT_EQ(GeometricOf(*layer->GetChild(0)), (FloatRect{5, 7, 105, 57}));
  database->Undo();
  EXPECT_EQ(layer->GetChild(0), group);
  EXPECT_EQ(GeometricOf(*group), (FloatRect{0, 0, 100, 50}));
}

TEST(Group, DrawnWholeItDropsTheChildrensRenderingsDrawnOneByOneItKeepsThem) {
  for (bool blendedChild : {false, true}) {
    SCOPED_TRACE(blendedChild);
    P<TestLeaf> a = TestLeaf::Make({0, 0, 4, 4}, kOpaqueBlue);
    P<TestLeaf> b = TestLeaf::Make({2, 2, 6, 6}, kOpaqueRed);
    if (blendedChild) b->SetBlendMode(1);
    P<CDbGroup> group = GroupOf({a.get(), b.get()});
    a->SetRenderCache(NewImageBuffer({0, 0, 4, 4}, kOpaqueBlue).get(), -1);

    P<CDbImage> image = NewImageBuffer({0, 0, 8, 8}, 0xFFFFFF00);
    CRenderRequest request({0, 0, 8, 8}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                           false, 255, true);
    group->Draw(request, 0, true);
    EXPECT_EQ(image->GetPixel(1, 1), kOpaqueBlue);
    EXPECT_EQ(a->GetRenderCache() == nullptr, !blendedChild);
    EXPECT_EQ(group->AreChildCachesDropped(), !blendedChild);
  }

  // A run that keeps caches (saving after a crash) leaves the children's renderings alone.
  P<TestLeaf> a = TestLeaf::Make({0, 0, 4, 4}, kOpaqueBlue);
  P<CDbGroup> group = GroupOf({a.get(), TestLeaf::Make({2, 2, 6, 6}, kOpaqueRed).get()});
  a->SetRenderCache(NewImageBuffer({0, 0, 4, 4}, kOpaqueBlue).get(), -1);
  P<CDbImage> image = NewImageBuffer({0, 0, 8, 8}, 0xFFFFFF00);
  CRenderRequest request({0, 0, 8, 8}, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, true);
  {
    StAppRunMode saving(CEventMgr::kSavingAfterCrash);
    group->Draw(request, 0, true);
  }
  EXPECT_EQ(image->GetPixel(1, 1), kOpaqueBlue);
  EXPECT_NE(a->GetRenderCache(), nullptr);
  EXPECT_FALSE(group->AreChildCachesDropped());
}

namespace {

// Smart-shape data with one control point at (50, 25).
class ControlPointData : public ISmartShapeData {
 public:
  bool HasObjects() const override { return true; }
  P<ISmartShapeData> Copy(const CKpMatrix*, int32_t) const override {
    return P<ISmartShapeData>::Adopt(new ControlPointData());
  }
  void Offset(double, double) override {}
  bool HitsControlPoint(double, const CToolMouseRecord& mouse) override { return OnPoint(mouse); }
  bool StartControlDrag(double, const CToolMouseRecord& mouse, CUndoBuffer*) override {
    dragging = OnPoint(mouse);
    return dragging;
  }
  bool TrackControlDrag(int32_t, const CToolMouseRecord&, CUndoBuffer*, int32_t, bool) override {
    if (dragging) ++tracked;
    return dragging;
  }
  bool HasCurrentControlPoint() const override { return dragging; }
  static bool OnPoint(const CToolMouseRecord& mouse) {
    return mouse.point.x == 50 && mouse.point.y == 25;
  }
  bool dragging = false;
  int32_t tracked = 0;
};

}  // namespace

TEST_F(GroupCornerTest, ControlPointsOfASmartShapeComeBeforeTheCorners) {
  P<ControlPointData> data = P<ControlPointData>::Adopt(new ControlPointData());
  group->SetSmartShapeData(data.get());
  EXPECT_TRUE(group->HitsEditArea(2.0, {{50, 25}, 0}));
  EXPECT_TRUE(group->HitsEditArea(2.0, {{1, 1}, 0}));

  P<CKpObject> out;
  ASSERT_TRUE(group->StartEditTrack(2.0, {{50, 25}, 0}, database.get(), out));
  EXPECT_TRUE(group->IsLiveSmartShape());
  EXPECT_FALSE(group->IsTracking());
  group->TrackEdit(0, {{80, 40}, 0}, database.get(), 0, false);
  EXPECT_EQ(data->tracked, 1);
  EXPECT_EQ(layer->GetChild(0), group);
}
