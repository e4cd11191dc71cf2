// The small default behaviours of the element table: copies for editing, resolution change,
// feedback with the mask marker, thumbnails and the hooks the base takes no part in.

#include <gtest/gtest.h>

#include <limits>

#include "document/services/SelectionHighlight.h"
#include "base/CKpMatrix.h"
#include "base/CVector.h"
#include "document/elements/CDbElement.h"
#include "document/services/CFeedbackContext.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

// A leaf whose clone records the matrix it was given.
class MatrixSpy : public TestLeaf {
 public:
  static P<MatrixSpy> Make(FloatRect bounds) {
    P<MatrixSpy> spy = P<MatrixSpy>::Adopt(new MatrixSpy());
    spy->bounds = bounds;
    return spy;
  }
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override {
    hadMatrix = transform != nullptr;
    if (transform) matrix = *transform;
    return TestLeaf::Clone(transform, flags, guide);
  }
  bool hadMatrix = false;
  CKpMatrix matrix;

 private:
  MatrixSpy() = default;
};

TEST(ElementInterface, ChangeResolution) {
  P<MatrixSpy> e = MatrixSpy::Make({10, 20, 30, 40});

  // The same density in the same unit: the element itself.
  P<CDbElement> same = e->ChangeResolution({72, 0}, {72, 0});
  EXPECT_EQ(same.get(), e.get());
  EXPECT_EQ(CKpObject::CountOf(e.get()), 2);
  EXPECT_FALSE(e->hadMatrix);

  // The same density in another unit still scales (by 1).
  P<CDbElement> cm = e->ChangeResolution({72, 0}, {28.3465f, 1});
  EXPECT_NE(cm.get(), e.get());
  EXPECT_NEAR(e->matrix.m00, 1.0, 1e-4);

  // 72 to 144 per inch: a clone scaled by 2 about the origin, flags with the resolution bit.
  P<TestLeaf> doubled = DynamicPointerCast<TestLeaf>(e->ChangeResolution({72, 0}, {144, 0}));
  ASSERT_NE(doubled, nullptr);
  FloatPoint p;
  e->matrix.TransformPoint({10, 20}, p);
  EXPECT_EQ(p, (FloatPoint{20, 40}));
  EXPECT_EQ(doubled->bounds, (FloatRect{20, 40, 60, 80}));
  EXPECT_EQ(doubled->lastCloneFlags, static_cast<int32_t>(GetTransformResampling(2) | 1));

  // Centimetres to inches: 2 per cm is 5.08 per inch.
  e->ChangeResolution({2, 1}, {10.16f, 0});
  EXPECT_NEAR(e->matrix.m00, 2.0, 1e-5);
}

TEST(ElementInterface, ChangeResolutionRefusesResolutionsThatAreNoPositiveNumber) {
  P<MatrixSpy> e = MatrixSpy::Make({0, 0, 1, 1});
  const TResolution bad[] = {{0, 0}, {-72, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                             {std::numeric_limits<float>::infinity(), 1}};
  for (const TResolution& r : bad) {
    EXPECT_THROW(e->ChangeResolution(r, {72, 0}), EBadParam);
    EXPECT_THROW(e->ChangeResolution({72, 0}, r), EBadParam);
  }
  EXPECT_FALSE(e->hadMatrix);
}

TEST(ElementInterface, CloneOffset) {
  P<TestLeaf> e = TestLeaf::Make({0, 0, 4, 4});
  FloatRect out{1, 2, 3, 4};
  P<TestLeaf> kept =
      DynamicPointerCast<TestLeaf>(e->CloneOffset(nullptr, false, {5, -1}, true, out, 0x20));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->bounds, (FloatRect{5, -1, 9, 3}));
  EXPECT_EQ(kept->lastCloneFlags, 0x20);
  EXPECT_EQ(out, FloatRect::EmptyBounds());

  out = {1, 2, 3, 4};
  P<TestLeaf> moved =
      DynamicPointerCast<TestLeaf>(e->CloneOffset(nullptr, false, {1, 1}, false, out, 0x20));
  EXPECT_EQ(moved->lastCloneFlags, 0x24);
  EXPECT_EQ(out, FloatRect::EmptyBounds());
}

TEST(ElementInterface, FeedbackAddsTheMaskMarkerOfAnEnabledMask) {
  struct OwnFeedback : TestLeaf {
    static P<OwnFeedback> Make() {
      P<OwnFeedback> e = P<OwnFeedback>::Adopt(new OwnFeedback());
      e->bounds = {0, 0, 10, 20};
      return e;
    }
    void DrawOwnFeedback(CFeedbackContext& context, int32_t, int32_t, bool) override {
      context.AddPoint({1, 1}, 0x000000FF);
    }
  };
  const uint32_t highlight = GetSelectionHighlightColor();
  EXPECT_EQ(highlight, 0xFFA800FFu);  // opaque (0, 168, 255) until the preferences change it

  const struct {
    const char* name;
    uint8_t maskFlags;
    bool withMask;
    int32_t kind;
    size_t records;
    uint32_t color;
  } cases[] = {
      {"no mask", 0, false, 1, 1, 0},
      {"disabled mask", kMaskLinked, true, 1, 1, 0},
      {"enabled mask", kMaskEnabled, true, 1, 2, highlight},
      {"kind 5 marks in red", kMaskEnabled, true, 5, 2, 0x0000E0FF},
      {"kind 2 draws no marker", kMaskEnabled, true, 2, 1, 0},
      {"kind 6 draws no marker", kMaskEnabled, true, 6, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<OwnFeedback> e = OwnFeedback::Make();
    if (c.withMask) e->SetMask(TestLeaf::Make({0, 0, 1, 1}).get(), c.maskFlags, false);
    CFeedbackContext context;
    e->DrawFeedback(context, c.kind, 0, false);
    ASSERT_EQ(context.GetRecordCount(), c.records);
    if (c.records == 2) {
      const FeedbackRecord& marker = context.GetRecord(1);
      EXPECT_EQ(marker.Kind(), kFeedbackElementMarker);
      EXPECT_EQ(marker.p1, (FloatPoint{5, 10}));  // the centre of the geometric bounds
      EXPECT_EQ(marker.style & 0xFFFFFF00u, c.color & 0xFFFFFF00u);
    }
  }
}

TEST(ElementInterface, NotifyThumbnailsMarksPicturesAndMasks) {
  RecordingThumbnails thumbnails;
  P<TestLeaf> e = TestLeaf::Make({0, 0, 1, 1});
  e->NotifyThumbnails();
  ASSERT_EQ(thumbnails.stale.size(), 1u);
  EXPECT_EQ(thumbnails.stale[0].element, e.get());
  EXPECT_TRUE(thumbnails.stale[0].pictures);
  EXPECT_TRUE(thumbnails.stale[0].masks);
}

TEST(ElementInterface, HooksTheBaseTakesNoPartIn) {
  P<TestLeaf> e = TestLeaf::Make({0, 0, 1, 1});
  EXPECT_EQ(e->TakeSubselection(nullptr, false, 0xFFFFFF00), nullptr);
  EXPECT_FALSE(e->HasPartialSubselection(nullptr, true));
  EXPECT_EQ(e->GetPathOperation(), 0);
  e->SetPathOperation(3);
  EXPECT_EQ(e->GetPathOperation(), 0);
  EXPECT_FALSE(e->IsSmartShape());
  EXPECT_FALSE(e->IsLiveSmartShape());
  EXPECT_FALSE(e->ContainsMarkedInstance());
  EXPECT_FALSE(e->ContainsButton());
  EXPECT_FALSE(e->IsBitmap());
  EXPECT_EQ(e->GetLiveImage(), nullptr);
  EXPECT_EQ(e->GetTypeNameId(), 0);
  EXPECT_FALSE(e->CanEditInPlace());
  EXPECT_FALSE(e->HasContextMenu());
  EXPECT_FALSE(e->IsInEditMode());
  EXPECT_EQ(e->FindEditPart(1.0, {0, 0}), nullptr);
  EXPECT_TRUE(e->SelectsAsWhole());
  EXPECT_FALSE(e->DrawsOwnEffects());
  EXPECT_FALSE(e->DependsOnState());

  // The copy for a copy command is the whole element, whatever the pick.
  P<TestLeaf> copy = DynamicPointerCast<TestLeaf>(e->CopySelectedPart(nullptr, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), e.get());
}

TEST(ElementInterface, UndrawableElementsAreCollectedChildrenFirst) {
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> hidden = TestLeaf::Make({0, 0, 1, 1});
  hidden->SetVisible(false);
  P<TestLeaf> shown = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> hiddenMask = TestLeaf::Make({0, 0, 1, 1});
  hiddenMask->SetVisible(false);
  group->Add(shown.get());
  group->Add(hidden.get());
  group->SetMask(hiddenMask.get(), kMaskEnabled, false);
  group->SetVisible(false);

  P<IVector> collected = NewVector();
  group->CollectUndrawable(collected.get());
  ASSERT_EQ(collected->Count(), 3);
  EXPECT_EQ(collected->At(0).get(), static_cast<CKpObject*>(hidden.get()));
  EXPECT_EQ(collected->At(1).get(), static_cast<CKpObject*>(hiddenMask.get()));
  EXPECT_EQ(collected->At(2).get(), static_cast<CKpObject*>(group.get()));
}

}  // namespace
