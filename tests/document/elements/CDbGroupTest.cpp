#include <gtest/gtest.h>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRootElem.h"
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
  root->AddLayer(layer.get(), 0);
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
