// Picks of the bitmap being painted: copying, clearing and moving only the selected pixels, and
// the compact and hidden-element forms.

#include <gtest/gtest.h>

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CPickInfo.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFFu;
constexpr ArgbPixel kBlue = 0xFF0000FFu;
constexpr ArgbPixel kWhite = 0xFFFFFFFFu;

P<CPickInfo> PickOf(CDbElement* element) { return CPickInfo::Create(element, nullptr, -1, nullptr); }

TEST(ImagePicks, PartialPickNeedsAskAndSelection) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  P<CPickInfo> pick = PickOf(image.get());
  EXPECT_FALSE(image->HasPartialSubselection(pick.get(), true));
  image->SetPixelSelection(NewDbMask({1, 1, 3, 3}, 255).get());
  EXPECT_FALSE(image->HasPartialSubselection(pick.get(), false));
  EXPECT_TRUE(image->HasPartialSubselection(pick.get(), true));
  P<CDbImage> other = NewImageBuffer({0, 0, 4, 4}, kRed);
  EXPECT_FALSE(image->HasPartialSubselection(PickOf(other.get()).get(), true));
  EXPECT_EQ(image->TakeSubselection(PickOf(other.get()).get(), false, 0), nullptr);
}

TEST(ImagePicks, CopySelectedPixels) {
  P<CDbImage> image = NewImageBuffer({0, 0, 6, 6}, kRed);
  P<CPickInfo> pick = PickOf(image.get());
  // A hard selection over opaque pixels: exactly those pixels.
  image->SetPixelSelection(NewDbMask({1, 2, 3, 5}, 255).get());
  P<CDbImage> hard = DynamicPointerCast<CDbImage>(image->CopySelectedPart(pick.get(), nullptr));
  ASSERT_NE(hard, nullptr);
  EXPECT_EQ(hard->GetPixelBounds(), (IntRect{1, 2, 3, 5}));
  EXPECT_EQ(hard->GetPixel(2, 4), kRed);
  // A soft selection fades them.
  image->SetPixelSelection(NewDbMask({1, 2, 3, 5}, 128).get());
  P<CDbImage> soft = DynamicPointerCast<CDbImage>(image->CopySelectedPart(pick.get(), nullptr));
  EXPECT_EQ(PixelAlpha(soft->GetPixel(2, 4)), 128);
  // Over transparent pixels only: nothing.
  P<CDbImage> clear = NewImageBuffer({0, 0, 6, 6}, NoPixelValue);
  clear->SetPixelSelection(NewDbMask({1, 1, 3, 3}, 255).get());
  EXPECT_EQ(clear->CopySelectedPart(PickOf(clear.get()).get(), nullptr), nullptr);
  // Floating pixels: exactly those.
  image->SetPixelSelection(NewDbMask({0, 0, 2, 2}, 255).get());
  image->FloatSelection(true);
  P<CDbImage> floating = DynamicPointerCast<CDbImage>(image->CopySelectedPart(pick.get(), nullptr));
  EXPECT_EQ(floating->GetPixelBounds(), (IntRect{0, 0, 2, 2}));
  EXPECT_EQ(floating->GetPixel(1, 1), kRed);
}

TEST(ImagePicks, ClearSelectedPixels) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  P<CPickInfo> pick = PickOf(image.get());
  EXPECT_EQ(image->TakeSubselection(pick.get(), false, 0).get(), image.get());
  image->SetPixelSelection(NewDbMask({1, 1, 3, 3}, 255).get());
  P<CDbImage> cleared = DynamicPointerCast<CDbImage>(image->TakeSubselection(pick.get(), false, kBlue));
  EXPECT_EQ(cleared->GetPixel(1, 1), kBlue);
  EXPECT_EQ(cleared->GetPixel(0, 0), kRed);
  EXPECT_EQ(image->GetPixel(1, 1), kRed);

  image->FloatSelection(true);
  P<CDbImage> dropped = DynamicPointerCast<CDbImage>(image->TakeSubselection(pick.get(), false, kBlue));
  EXPECT_FALSE(dropped->HasFloatingPixels());
  EXPECT_EQ(dropped->GetPixel(1, 1), NoPixelValue);  // cut when lifted
  EXPECT_EQ(dropped->GetPixel(0, 0), kRed);
}

TEST(ImagePicks, MovedCopiesCoverTheOldArea) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 2}, kRed);
  FloatRect changed;
  P<CDbImage> moved = DynamicPointerCast<CDbImage>(
      image->CloneOffset(PickOf(image.get()).get(), false, {10, 0}, false, changed, 0));
  EXPECT_EQ(moved->GetPixelBounds(), (IntRect{0, 0, 14, 2}));
  EXPECT_EQ(moved->GetPixel(1, 1), NoPixelValue);
  EXPECT_EQ(moved->GetPixel(11, 1), kRed);

  // The auto-expanding mask of another element leaves white behind.
  P<CDbImage> owner = NewImageBuffer({0, 0, 20, 20}, kBlue);
  owner->SetMask(image.get(), kMaskEnabled | kMaskAutoExpand, false);
  P<CPickInfo> maskPick = PickOf(owner.get())->PushMaskLevel(image.get());
  P<CDbImage> movedMask = DynamicPointerCast<CDbImage>(
      image->CloneOffset(maskPick.get(), false, {10, 0}, false, changed, 0));
  EXPECT_EQ(movedMask->GetPixel(1, 1), kWhite);

  // With a partial pick only the selected pixels move, floating.
  image->SetPixelSelection(NewDbMask({0, 0, 1, 1}, 255).get());
  P<CDbImage> part = DynamicPointerCast<CDbImage>(
      image->CloneOffset(PickOf(image.get()).get(), true, {2.7f, 1.2f}, false, changed, 0));
  EXPECT_TRUE(part->HasFloatingPixels());
  EXPECT_EQ(part->GetFloatingPixelBuffer().GetBounds()->left, 2);
  EXPECT_EQ(part->GetPixel(0, 0), NoPixelValue);
  EXPECT_EQ(changed, (FloatRect{0, 0, 3, 2}));

  P<CDbImage> outline = image->NewWithSelectionOffset(nullptr, {1.5f, 0});
  EXPECT_EQ(outline->GetPixelSelection()->ValueAt(1, 0), 255);
  EXPECT_EQ(outline->GetPixel(0, 0), kRed);
}

TEST(ImagePicks, CompactCopiesAndHiddenImages) {
  P<CDbImage> image = NewImageBuffer({0, 0, 8, 8}, NoPixelValue);
  image->SetPixel(3, 4, kRed);
  EXPECT_EQ(DynamicPointerCast<CDbImage>(image->MakeCopy(nullptr))->GetPixelBounds(),
            (IntRect{3, 4, 4, 5}));
  P<IVector> hidden = NewVector();
  image->CollectUndrawable(hidden.get());
  EXPECT_EQ(hidden->Count(), 0);
  image->SetVisible(false);
  image->CollectUndrawable(hidden.get());
  EXPECT_EQ(hidden->Count(), 1);
}

}  // namespace
