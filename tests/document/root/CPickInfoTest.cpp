// Pick records: paths of elements with their mask-level bits, extended and shortened as values.

#include "document/root/CPickInfo.h"
#include "document/root/PickInfoServices.h"

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbImage.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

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
  struct Framed : IPickInfoServices {
    bool IsLayerFramed(const CKpObject*) override { return true; }
  } framed;
  SetPickInfoServices(&framed);
  EXPECT_EQ(CPickInfo::Create(p.cel.get(), p.layer.get(), 3, nullptr)->GetStateIndex(), 3);
  EXPECT_EQ(CPickInfo::Create(p.cel.get(), nullptr, 3, nullptr)->GetStateIndex(), -1);
  SetPickInfoServices(nullptr);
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

TEST(PickInfo, EffectiveOpacityThroughTheGroupsOfThePath) {
  Path p;
  P<TestGroup> inner = TestGroup::Make();
  p.group->SetOpacity(128);
  inner->SetOpacity(128);
  P<CPickInfo> atCel = CPickInfo::Create(p.cel.get(), nullptr, 0, nullptr);
  P<CPickInfo> atGroup = atCel->PushChild(p.group.get());
  P<CPickInfo> deep = atGroup->PushChild(inner.get())->PushChild(p.element.get());

  p.cel->SetOpacity(10);      // the cel is no group: it does not count
  p.element->SetOpacity(10);  // nor does the picked leaf
  EXPECT_EQ(atCel->GetEffectiveOpacity(200), 200);
  EXPECT_EQ(atGroup->GetEffectiveOpacity(255), 128);
  EXPECT_EQ(deep->GetEffectiveOpacity(255), 64);
  p.group->SetOpacity(0);
  EXPECT_EQ(deep->GetEffectiveOpacity(255), 0);
}

TEST(PickInfo, InvalidateGroupsDropsTheRenderingsOfGroupsOnly) {
  Path p;
  const P<CDbImage> picture = NewImageBuffer({0, 0, 1, 1}, kOpaqueRed);
  for (CDbElement* e : {static_cast<CDbElement*>(p.cel.get()),
                        static_cast<CDbElement*>(p.group.get()),
                        static_cast<CDbElement*>(p.element.get())})
    e->SetRenderCache(picture.get(), 2);
  P<CPickInfo> pick = CPickInfo::Create(p.cel.get(), nullptr, 0, nullptr)
                          ->PushChild(p.group.get())
                          ->PushChild(p.element.get());
  pick->InvalidateGroups();
  EXPECT_EQ(p.group->GetRenderCache(), nullptr);
  EXPECT_EQ(p.group->GetCacheState(), -1);
  EXPECT_NE(p.cel->GetRenderCache(), nullptr);
  EXPECT_NE(p.element->GetRenderCache(), nullptr);
}

// A leaf that answers the mask query as told and records the questions.
class MaskAnswer : public TestLeaf {
 public:
  static P<MaskAnswer> Make(bool answer) {
    P<MaskAnswer> e = P<MaskAnswer>::Adopt(new MaskAnswer());
    e->answer = answer;
    return e;
  }
  bool HitsThroughMask(const FloatRect& area, bool exact, double tolerance) override {
    ++asked;
    lastArea = area;
    lastExact = exact;
    lastTolerance = tolerance;
    return answer;
  }
  bool answer = true;
  int32_t asked = 0;
  FloatRect lastArea;
  bool lastExact = false;
  double lastTolerance = 0;

 private:
  MaskAnswer() = default;
};

// Stands in for the cel class's answer: one entry plays the cel.
struct OneCel : IPickInfoServices {
  bool IsCel(const CKpObject* entry) override { return entry == cel; }
  const CKpObject* cel = nullptr;
};

TEST(PickInfo, PassesMasksAsksEveryLevelButTheCel) {
  P<MaskAnswer> cel = MaskAnswer::Make(false);  // would refuse, but cels are not asked
  P<MaskAnswer> group = MaskAnswer::Make(true);
  P<MaskAnswer> element = MaskAnswer::Make(true);
  OneCel cels;
  cels.cel = cel.get();
  SetPickInfoServices(&cels);
  P<CPickInfo> pick = CPickInfo::Create(cel.get(), nullptr, 0, nullptr)
                          ->PushChild(group.get())
                          ->PushChild(element.get());
  EXPECT_EQ(pick->GetCel().get(), static_cast<CDbElement*>(cel.get()));
  EXPECT_EQ(pick->GetParentPick()->GetParentPick()->GetCel().get(), static_cast<CDbElement*>(cel.get()));
  const FloatRect point{3, 4, 3, 4};
  EXPECT_TRUE(pick->PassesMasks(point, true, 2.5));
  EXPECT_EQ(cel->asked, 0);
  EXPECT_EQ(group->asked, 1);
  EXPECT_EQ(element->asked, 1);
  EXPECT_EQ(element->lastArea, point);
  EXPECT_TRUE(element->lastExact);
  EXPECT_EQ(element->lastTolerance, 2.5);

  // A mask on the way that the point misses hides the element; the levels inside it are not
  // asked any more.
  group->answer = false;
  EXPECT_FALSE(pick->PassesMasks(point, false, 5.0));
  EXPECT_EQ(element->asked, 1);
  SetPickInfoServices(nullptr);
  // The last entry that no cel answers for is no cel.
  EXPECT_EQ(pick->GetCel(), nullptr);
}

// Stands in for the text class's answer: one leaf plays text laid along gAlongPath.
struct AttachedText : IPickInfoServices {
  P<CDbPath> GetAttachedPath(const CDbElement* element) override {
    return element == text ? P<CDbPath>(along) : nullptr;
  }
  const CDbElement* text = nullptr;
  CDbPath* along = nullptr;
};

TEST(PickInfo, PathElementOfThePick) {
  Path p;
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  P<TestLeaf> text = TestLeaf::Make({0, 0, 1, 1});
  P<CPickInfo> atCel = CPickInfo::Create(p.cel.get(), nullptr, 0, nullptr);
  EXPECT_EQ(atCel->PushChild(path.get())->GetPathElement(), path);
  EXPECT_EQ(atCel->PushChild(p.element.get())->GetPathElement(), nullptr);
  EXPECT_EQ(atCel->GetPathElement(), nullptr);

  // Text laid along a path answers that path; other elements still answer none.
  AttachedText attached;
  attached.text = text.get();
  attached.along = path.get();
  SetPickInfoServices(&attached);
  EXPECT_EQ(atCel->PushChild(text.get())->GetPathElement(), path);
  EXPECT_EQ(atCel->PushChild(p.element.get())->GetPathElement(), nullptr);
  SetPickInfoServices(nullptr);
}

}  // namespace
