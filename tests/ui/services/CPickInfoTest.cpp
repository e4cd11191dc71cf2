// Pick records: paths of elements with their mask-level bits, extended and shortened as values.

#include "ui/services/CPickInfo.h"

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

bool AlwaysFramed(const CKpObject*) { return true; }

struct Path {
  P<TestGroup> cel = TestGroup::Make(false);
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> element = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> layer = TestLeaf::Make({0, 0, 1, 1});
};

TEST(PickInfo, CreatedRecordsNameTheCelAlone) {
  Path p;
  P<CPickInfo> pick = CPickInfo::Create(p.cel.get(), p.layer.get(), 3, nullptr);
  EXPECT_EQ(pick->GetDepth(), 1);
  EXPECT_EQ(pick->GetElement(), p.cel);
  EXPECT_EQ(pick->GetParentElement(), nullptr);
  EXPECT_EQ(pick->GetParentPick(), nullptr);
  EXPECT_THROW(pick->GetTopLevelElement(), EInternalError);
  EXPECT_EQ(pick->GetOwnerObject().get(), static_cast<CKpObject*>(p.layer.get()));

  // The state is kept only for a layer with a cel per state.
  EXPECT_EQ(pick->GetStateIndex(), -1);
  SetLayerFramingQuery(AlwaysFramed);
  EXPECT_EQ(CPickInfo::Create(p.cel.get(), p.layer.get(), 3, nullptr)->GetStateIndex(), 3);
  EXPECT_EQ(CPickInfo::Create(p.cel.get(), nullptr, 3, nullptr)->GetStateIndex(), -1);
  SetLayerFramingQuery(nullptr);
}

TEST(PickInfo, DescendingBuildsThePathWithoutChangingTheRecord) {
  Path p;
  P<CPickInfo> atCel = CPickInfo::Create(p.cel.get(), nullptr, 0, nullptr);
  P<CPickInfo> atGroup = CPickInfo::Descend(atCel.get(), p.group.get(), true, false);
  P<CPickInfo> atElement = atGroup->PushChild(p.element.get());
  EXPECT_EQ(atCel->GetDepth(), 1);
  EXPECT_EQ(atGroup->GetDepth(), 2);
  ASSERT_EQ(atElement->GetDepth(), 3);
  EXPECT_EQ(atElement->GetElement(), p.element);
  EXPECT_EQ(atElement->GetParentElement(), p.group);
  EXPECT_EQ(atElement->GetTopLevelElement(), p.group);
  EXPECT_EQ(atElement->GetParentPick()->GetElement(), p.group);

  // Neither flag: the same record.
  EXPECT_EQ(CPickInfo::Descend(atGroup.get(), p.element.get(), false, false), atGroup);
  EXPECT_THROW(CPickInfo::Descend(nullptr, p.element.get(), true, false), EInternalError);

  EXPECT_FALSE(atElement->IsElementSelected());
  EXPECT_FALSE(atElement->IsAnyLevelSelected());
  p.group->Select();
  EXPECT_FALSE(atElement->IsElementSelected());
  EXPECT_TRUE(atElement->IsAnyLevelSelected());
}

TEST(PickInfo, MaskLevelsAndSkippingThem) {
  Path p;
  P<TestLeaf> mask = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> insideMask = TestLeaf::Make({0, 0, 1, 1});
  P<CPickInfo> atGroup = CPickInfo::Create(p.cel.get(), nullptr, 0, nullptr)->PushChild(p.group.get());
  P<CPickInfo> atMask = CPickInfo::Descend(atGroup.get(), mask.get(), false, true);
  P<CPickInfo> deep = atMask->PushChild(insideMask.get());
  EXPECT_EQ(deep->GetInsideMaskBits(), 0x3u);
  EXPECT_EQ(deep->GetMaskLevelBits(), 0x2u);

  P<CPickInfo> owner = deep->SkipFlaggedLevels();
  EXPECT_EQ(owner->GetElement(), p.group);
  EXPECT_EQ(owner->GetInsideMaskBits(), 0u);
  EXPECT_EQ(deep->GetDepth(), 4);  // the original stays
  EXPECT_EQ(atGroup->SkipFlaggedLevels(), atGroup);  // no mask level: the same record
}

}  // namespace
