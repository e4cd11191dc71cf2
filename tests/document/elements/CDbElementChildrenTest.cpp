// Children of containers, the id table, and the walks over element trees.

#include <gtest/gtest.h>

#include <vector>

#include "base/CVector.h"
#include "base/IEnumeration.h"
#include "document/elements/CDbElement.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "document/elements/ShapeBuilding.h"

namespace {

using namespace element_test;

// Installs the test rectangles as the path element's rectangles while it lives.
struct RectangleMaker : IRectanglePathMaker {
  RectangleMaker() { SetRectanglePathMaker(this); }
  ~RectangleMaker() override { SetRectanglePathMaker(nullptr); }
  P<CDbElement> NewRectanglePath(const FloatRect& rect, double, const CPathAttrs*, CKpObject*,
                                 int32_t) override {
    return TestLeaf::Make(rect);
  }
};

P<TestGroup> GroupOf(std::initializer_list<CDbElement*> children) {
  P<TestGroup> group = TestGroup::Make();
  for (CDbElement* child : children) group->Add(child);
  return group;
}

TEST(ElementChildren, LeavesHaveNoChildVector) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  EXPECT_FALSE(leaf->IsContainer());
  EXPECT_EQ(leaf->GetChildren(), nullptr);
  EXPECT_EQ(leaf->GetChildCount(), 0);
  P<TestLeaf> other = TestLeaf::Make({0, 0, 1, 1});
  EXPECT_THROW(leaf->GetChild(0), EInternalError);
  EXPECT_THROW(leaf->IndexOfChild(other.get()), EInternalError);
  EXPECT_THROW(leaf->NewChildEnumeration(), EInternalError);
  EXPECT_THROW(leaf->NewReverseChildEnumeration(), EInternalError);
  EXPECT_THROW(leaf->SetChildCount(2), EInternalError);
  EXPECT_THROW(leaf->InsertChild(other.get(), 0), EInternalError);
  EXPECT_THROW(leaf->SetChild(other.get(), 0), EInternalError);
  EXPECT_THROW(leaf->RemoveChildAt(0), EInternalError);
  leaf->SetChildren(NewVector().get());  // nothing for a leaf
  EXPECT_EQ(leaf->GetChildren(), nullptr);
}

TEST(ElementChildren, InsertFindReplaceRemove) {
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> c = TestLeaf::Make({0, 0, 1, 1});
  P<TestGroup> group = GroupOf({a.get(), b.get(), c.get()});

  P<TestLeaf> d = TestLeaf::Make({0, 0, 1, 1});
  group->InsertChild(d.get(), kAppendChild);
  EXPECT_EQ(group->GetChildCount(), 4);
  EXPECT_EQ(group->IndexOfChild(d.get()), 3);
  EXPECT_EQ(d->GetLink(), group.get());  // the vector makes the group the parent
  EXPECT_EQ(d->GetChildId(), 0);         // ids are the commands' business

  P<TestLeaf> front = TestLeaf::Make({0, 0, 1, 1});
  group->InsertChild(front.get(), 0);
  EXPECT_EQ(group->GetChild(0), front);
  EXPECT_EQ(group->GetChild(7), nullptr);  // out of range reads null
  EXPECT_EQ(group->IndexOfChild(TestLeaf::Make({0, 0, 1, 1}).get()), -1);

  group->SetChild(c.get(), 0);
  EXPECT_EQ(group->GetChild(0), c);
  group->RemoveChildAt(0);
  EXPECT_EQ(group->GetChildCount(), 4);
  EXPECT_EQ(group->GetChild(0), a);

  std::vector<CDbElement*> backwards;
  P<IEnumeration> each = group->NewReverseChildEnumeration();
  while (each->HasMore()) backwards.push_back(DynamicPointerCast<CDbElement>(each->Next()).get());
  EXPECT_EQ(backwards, (std::vector<CDbElement*>{d.get(), c.get(), b.get(), a.get()}));
}

TEST(ElementChildren, SetChildCountFillsWithPlaceholdersOrCuts) {
  RectangleMaker maker;
  P<TestGroup> empty = TestGroup::Make();
  empty->SetChildCount(3);
  ASSERT_EQ(empty->GetChildCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    P<TestLeaf> placeholder = DynamicPointerCast<TestLeaf>(empty->GetChild(i));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->bounds, (FloatRect{0, 0, 1, 1}));
  }
  EXPECT_NE(empty->GetChild(0), empty->GetChild(1));
  EXPECT_NE(empty->GetChild(1), empty->GetChild(2));

  P<TestLeaf> kept = TestLeaf::Make({5, 5, 6, 6});
  P<TestGroup> five = GroupOf({kept.get(), TestLeaf::Make({0, 0, 1, 1}).get(),
                               TestLeaf::Make({0, 0, 1, 1}).get(),
                               TestLeaf::Make({0, 0, 1, 1}).get(),
                               TestLeaf::Make({0, 0, 1, 1}).get()});
  five->SetChildCount(3);
  EXPECT_EQ(five->GetChildCount(), 3);
  EXPECT_EQ(five->GetChild(0), kept);
}

TEST(ElementChildren, SetChildCountFillsWithRectanglePathsByDefault) {
  P<TestGroup> group = TestGroup::Make();
  group->SetChildCount(1);
  P<CDbElement> placeholder = group->GetChild(0);
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->GetTypeNameId(), 13046);  // a path
  FloatRect bounds;
  placeholder->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(bounds, (FloatRect{0, 0, 1, 1}));
}

TEST(ElementChildren, IdTable) {
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> child = TestLeaf::Make({0, 0, 1, 1});
  group->RegisterChildId(child.get());
  EXPECT_EQ(child->GetChildId(), 1);
  EXPECT_EQ(group->FindChildById(1), child.get());
  group->UnregisterChildId(child.get());
  EXPECT_EQ(child->GetChildId(), 0);
  EXPECT_EQ(group->FindChildById(1), nullptr);
  group->RegisterChildId(child.get());
  EXPECT_EQ(child->GetChildId(), 2);  // ids are never reused
  EXPECT_EQ(group->GetNextChildId(), 3);

  P<TestLeaf> stranger = TestLeaf::Make({0, 0, 1, 1});
  group->UnregisterChildId(stranger.get());  // never registered: only its id is cleared
  EXPECT_EQ(stranger->GetChildId(), 0);
  group->UnregisterChildId(nullptr);

  // A child registered with another container leaves this table's entry of the same id alone.
  P<TestGroup> other = TestGroup::Make();
  other->RegisterChildId(stranger.get());
  other->RegisterChildId(stranger.get());
  ASSERT_EQ(stranger->GetChildId(), 2);
  group->UnregisterChildId(stranger.get());
  EXPECT_EQ(group->FindChildById(2), child.get());
}

TEST(ElementChildren, SetAndReplaceChildrenKeepTheIdTable) {
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
  P<TestGroup> group = GroupOf({a.get(), b.get()});

  P<TestLeaf> c = TestLeaf::Make({0, 0, 1, 1});
  group->ReplaceChildren(NewVectorOf(a.get()).get(), NewVectorOf(c.get()).get());
  EXPECT_EQ(a->GetChildId(), 0);
  EXPECT_EQ(c->GetChildId(), 3);
  EXPECT_EQ(group->GetChild(0), c);

  P<IVector> fresh = NewVectorOf(a.get());
  group->SetChildren(fresh.get());
  EXPECT_EQ(b->GetChildId(), 0);
  EXPECT_EQ(c->GetChildId(), 0);
  EXPECT_EQ(a->GetChildId(), 4);
  EXPECT_EQ(a->GetLink(), group.get());
  EXPECT_EQ(group->FindChildById(4), a.get());
  EXPECT_EQ(group->FindChildById(3), nullptr);
}

TEST(ElementChildren, IsAncestorOfRecordsThePath) {
  P<TestLeaf> grandchild = TestLeaf::Make({0, 0, 1, 1});
  P<TestGroup> child = GroupOf({grandchild.get()});
  P<TestGroup> top = GroupOf({TestLeaf::Make({0, 0, 1, 1}).get(), child.get()});

  P<IVector> path = NewVector();
  EXPECT_TRUE(top->IsAncestorOf(top.get(), path.get()));
  EXPECT_EQ(path->Count(), 0);
  EXPECT_TRUE(top->IsAncestorOf(grandchild.get(), path.get()));
  ASSERT_EQ(path->Count(), 2);
  EXPECT_EQ(path->At(0).get(), static_cast<CKpObject*>(child.get()));
  EXPECT_EQ(path->At(1).get(), static_cast<CKpObject*>(top.get()));

  P<TestLeaf> outsider = TestLeaf::Make({0, 0, 1, 1});
  EXPECT_FALSE(top->IsAncestorOf(outsider.get(), nullptr));
  EXPECT_FALSE(top->IsAncestorOf(nullptr, nullptr));
  EXPECT_FALSE(grandchild->IsAncestorOf(top.get(), nullptr));
}

TEST(ElementChildren, StructureSignatures) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  EXPECT_EQ(leaf->GetStructureSignature(), 1.0);
  P<TestGroup> two = GroupOf({TestLeaf::Make({0, 0, 1, 1}).get(), TestLeaf::Make({0, 0, 1, 1}).get()});
  EXPECT_EQ(two->GetStructureSignature(), 6.0);
  EXPECT_EQ(TestGroup::Make()->GetStructureSignature(), 1.0);

  // Same shape, same number; order of containers and leaves matters.
  auto nested = [](bool groupFirst) {
    P<TestGroup> inner = GroupOf({TestLeaf::Make({0, 0, 1, 1}).get()});
    P<TestLeaf> plain = TestLeaf::Make({0, 0, 1, 1});
    return groupFirst ? GroupOf({inner.get(), plain.get()}) : GroupOf({plain.get(), inner.get()});
  };
  EXPECT_EQ(nested(true)->GetStructureSignature(), nested(true)->GetStructureSignature());
  EXPECT_NE(nested(true)->GetStructureSignature(), nested(false)->GetStructureSignature());
}

struct MapLog {
  std::vector<CDbElement*> seen;
  CDbElement* replaceThis = nullptr;
  P<CDbElement> replacement;
  size_t stopAfter = 0;  // clear the continue flag after this many calls (0: never)
};

P<CDbElement> LoggingMap(P<CDbElement> element, bool* go, void* data) {
  auto* log = static_cast<MapLog*>(data);
  log->seen.push_back(element.get());
  if (log->stopAfter && log->seen.size() >= log->stopAfter && go) *go = false;
  if (element.get() == log->replaceThis) return log->replacement;
  return element;
}

TEST(ElementChildren, MapTreeVisitsPreOrderChildrenBeforeMask) {
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> aMask = TestLeaf::Make({0, 0, 1, 1});
  a->SetMask(aMask.get(), kMaskEnabled, false);
  P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
  P<TestGroup> group = GroupOf({a.get(), b.get()});
  P<TestLeaf> groupMask = TestLeaf::Make({0, 0, 1, 1});
  group->SetMask(groupMask.get(), kMaskEnabled | kMaskLinked, false);

  MapLog log;
  P<TestLeaf> newB = TestLeaf::Make({0, 0, 2, 2});
  P<TestLeaf> newMask = TestLeaf::Make({0, 0, 3, 3});
  log.replaceThis = b.get();
  log.replacement = newB;
  EXPECT_EQ(group->MapTree(LoggingMap, nullptr, &log), group);
  EXPECT_EQ(log.seen, (std::vector<CDbElement*>{group.get(), a.get(), aMask.get(), b.get(),
                                                 groupMask.get()}));
  EXPECT_EQ(group->GetChild(1), newB);

  // A replaced mask keeps its flags and drops the final rendering.
  P<CDbImage> final = group->GetOrMakeFinalCache(nullptr, 0, false);
  log = MapLog{};
  log.replaceThis = groupMask.get();
  log.replacement = newMask;
  group->MapTree(LoggingMap, nullptr, &log);
  EXPECT_EQ(group->GetMask(), newMask);
  EXPECT_EQ(group->GetMaskFlags(), kMaskEnabled | kMaskLinked);
  EXPECT_NE(group->GetRenderCache(), final);
}

TEST(ElementChildren, MapTreeStopsWhenTheFlagIsCleared) {
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestGroup> group = GroupOf({a.get()});
  group->SetMask(TestLeaf::Make({0, 0, 1, 1}).get(), kMaskEnabled, false);

  MapLog log;
  log.stopAfter = 1;
  P<TestLeaf> other = TestLeaf::Make({0, 0, 1, 1});
  log.replaceThis = group.get();
  log.replacement = other;
  bool go = true;
  EXPECT_EQ(group->MapTree(LoggingMap, &go, &log), other);
  EXPECT_EQ(log.seen.size(), 1u);

  // Cleared below: the child's replacement is dropped and the mask is not visited.
  log = MapLog{};
  log.stopAfter = 2;
  log.replaceThis = a.get();
  log.replacement = other;
  go = true;
  group->MapTree(LoggingMap, &go, &log);
  EXPECT_EQ(log.seen.size(), 2u);
  EXPECT_EQ(group->GetChild(0), a);
}

TEST(ElementChildren, InstancesSelectionAndDeselection) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  struct Instance : TestLeaf {
    static P<Instance> Make() { return P<Instance>::Adopt(new Instance()); }
    bool ContainsInstance() override { return true; }
  };
  P<TestGroup> inner = GroupOf({leaf.get(), Instance::Make().get()});
  P<TestGroup> top = GroupOf({inner.get()});
  EXPECT_TRUE(top->ContainsInstance());
  EXPECT_FALSE(GroupOf({leaf.get()})->ContainsInstance());
  EXPECT_FALSE(leaf->ContainsInstance());

  P<TestLeaf> mask = TestLeaf::Make({0, 0, 1, 1});
  inner->SetMask(mask.get(), kMaskEnabled, false);
  EXPECT_FALSE(CDbElement::IsSelectedOrHasSelectedDescendant(top.get()));
  leaf->Select();
  leaf->SetListSelected(true);
  mask->Select();
  EXPECT_TRUE(CDbElement::IsSelectedOrHasSelectedDescendant(top.get()));
  top->Select();
  CDbElement::DeselectTree(top.get());
  EXPECT_FALSE(top->IsSelected());
  EXPECT_FALSE(leaf->IsSelected());
  EXPECT_FALSE(leaf->IsListSelected());
  EXPECT_FALSE(mask->IsSelected());
  EXPECT_FALSE(CDbElement::IsSelectedOrHasSelectedDescendant(top.get()));
}

}  // namespace
