// The bitmap element as renderings use it: pixels, bounds, trimming, coverage and blending; and
// the mask operations the element base relies on.

#include "document/images/CDbImage.h"

#include <gtest/gtest.h>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/images/CDbMask.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFF;
constexpr ArgbPixel kWhite = 0xFFFFFFFF;

TEST(DbImage, PixelsAndBounds) {
  EXPECT_THROW(NewImageBuffer({0, 0, 0, 5}, kRed), EOutOfMem);
  P<CDbImage> image = NewImageBuffer({0, 0, 1, 1}, kRed);
  EXPECT_EQ(image->GetPixel(0, 0), kRed);
  EXPECT_EQ(image->GetPixel(1, 0), NoPixelValue);
  FloatRect bounds;
  image->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(bounds, (FloatRect{0, 0, 1, 1}));
  EXPECT_TRUE(image->IsBitmap());
  EXPECT_EQ(image->GetTypeNameId(), 13042);

  P<CDbImage> clear = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  EXPECT_EQ(clear->GetContentBounds(), (IntRect{INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX}));
  clear->SetPixel(5, 7, kRed);
  EXPECT_EQ(clear->GetContentBounds(), (IntRect{5, 7, 6, 8}));
  EXPECT_TRUE(clear->TrimToContent());
  EXPECT_EQ(clear->GetPixelBounds(), (IntRect{5, 7, 6, 8}));
  EXPECT_FALSE(clear->TrimToContent());
}

TEST(DbImage, OffsetRoundsToWholePixels) {
  const struct {
    double dx, dy;
    IntRect expected;
  } cases[] = {{0.4, 0.4, {0, 0, 2, 2}}, {2.5, -2.5, {3, -3, 5, -1}}, {-0.5, 0, {-1, 0, 1, 2}}};
  for (const auto& c : cases) {
    P<CDbImage> image = NewImageBuffer({0, 0, 2, 2}, kRed);
    image->Offset(c.dx, c.dy, 0);
    EXPECT_EQ(image->GetPixelBounds(), c.expected) << c.dx << ", " << c.dy;
  }
}

TEST(DbImage, CopiesAndClones) {
  P<CDbImage> image = NewImageBuffer({0, 0, 2, 2}, kRed);
  P<CDbImage> copy = NewDbImage(*image);
  copy->SetPixel(0, 0, kWhite);
  EXPECT_EQ(image->GetPixel(0, 0), kRed);

  CKpMatrix move;
  move.SetToTranslation(3, 4);
  P<CNineSliceGuideHandle> none;
  P<CDbImage> moved = DynamicPointerCast<CDbImage>(image->Clone(&move, 0, none));
  EXPECT_EQ(moved->GetPixelBounds(), (IntRect{3, 4, 5, 6}));
  EXPECT_EQ(moved->GetPixel(3, 4), kRed);
}

TEST(DbImage, CoverageFromAlphaOrGrey) {
  // Opaque red: grey (255 * 109) >> 9 = 54.
  P<CDbImage> red = NewImageBuffer({0, 0, 2, 2}, kRed);
  const FloatRect twice{0, 0, 4, 2};
  P<CDbMask> grey = red->GetCoverageMask(&twice, 0, 0, nullptr);
  EXPECT_EQ(grey->ValueAt(1, 1), 54);
  EXPECT_EQ(grey->ValueAt(3, 1), 0);
  P<CDbMask> expanded = red->GetCoverageMask(&twice, kMaskAutoExpand, 0, nullptr);
  EXPECT_EQ(expanded->ValueAt(3, 1), 255);
  P<CDbMask> alpha = red->GetCoverageMask(&twice, kMaskByShape, 0, nullptr);
  EXPECT_EQ(alpha->ValueAt(1, 1), 255);
}

TEST(DbImage, CoverageCountsFloatingPixelsAndTheAttachedElement) {
  // Lifted pixels moved beyond the main pixels still cover; the hole they left does not.
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  image->SetPixelSelection(NewDbMask({0, 0, 2, 2}, 255).get());
  image->FloatSelection(true);
  IntRect changed = IntRect::EmptyBounds();
  image->MoveSelection(4, 0, true, true, changed);
  const FloatRect area{0, 0, 8, 4};
  P<CDbMask> floating = image->GetCoverageMask(&area, kMaskByShape, 0, nullptr);
  EXPECT_EQ(floating->ValueAt(5, 1), 255);
  EXPECT_EQ(floating->ValueAt(0, 0), 0);
  EXPECT_EQ(floating->ValueAt(3, 3), 255);
  EXPECT_EQ(floating->ValueAt(7, 3), 0);

  // The element a tool is building counts as drawn into a transparent bitmap.
  P<CDbImage> empty = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  P<CDbImage> stroke = NewImageBuffer({1, 1, 3, 3}, kRed);
  empty->SetDingleberry(stroke.get());
  P<CDbMask> built = empty->GetCoverageMask(nullptr, kMaskByShape, 0, nullptr);
  EXPECT_EQ(built->ValueAt(1, 1), 255);
  EXPECT_EQ(built->ValueAt(0, 0), 0);
}

TEST(DbImage, BlendingClipsToBothImages) {
  P<CDbImage> source = NewImageBuffer({0, 0, 4, 4}, kRed);
  P<CDbImage> target = NewImageBuffer({2, 2, 6, 6}, kWhite);
  CDbImage::BlendInto(*source, *target, {0, 0, 10, 10}, 255, 0);
  EXPECT_EQ(target->GetPixel(3, 3), kRed);
  EXPECT_EQ(target->GetPixel(4, 4), kWhite);

  P<CDbMask> mask = NewDbMask({2, 2, 3, 6}, 255);
  P<CDbImage> masked = NewImageBuffer({2, 2, 6, 6}, kWhite);
  CDbImage::BlendIntoWithMask(*source, *masked, *mask, {0, 0, 10, 10}, 255, 0);
  EXPECT_EQ(masked->GetPixel(2, 3), kRed);
  EXPECT_EQ(masked->GetPixel(3, 3), kWhite);  // outside the mask: 0
}

TEST(DbImage, PixelSelectionIsCutToTheImage) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  P<CDbMask> inside = NewDbMask({1, 1, 3, 3}, 200);
  image->SetPixelSelection(inside.get());
  EXPECT_EQ(image->GetPixelSelection(), inside);
  image->SetPixelSelection(NewDbMask({2, 2, 8, 8}, 200).get());
  EXPECT_EQ(image->GetPixelSelection()->ValueAt(3, 3), 200);
  EXPECT_EQ(image->GetPixelSelection()->ValueAt(5, 5), 0);
  image->SetPixelSelection(NewDbMask({10, 10, 12, 12}, 200).get());
  EXPECT_EQ(image->GetPixelSelection(), nullptr);
  image->SetPixelSelection(inside.get());
  image->Deselect();
  EXPECT_EQ(image->GetPixelSelection(), nullptr);
}

TEST(DbMask, DuplicateIntersectAndReads) {
  P<CDbMask> a = NewDbMask({0, 0, 2, 2}, 255);
  P<CDbMask> b = NewDbMask({4, 4, 6, 6}, 100);
  P<CDbMask> product = a->Intersect(*b);
  EXPECT_EQ(product->GetBounds(), (IntRect{0, 0, 6, 6}));
  EXPECT_EQ(product->ValueAt(0, 0), 0);
  P<CDbMask> c = NewDbMask({0, 0, 2, 2}, 128);
  EXPECT_EQ(c->Intersect(*NewDbMask({0, 0, 2, 2}, 128))->ValueAt(1, 1), 64);
  EXPECT_EQ(c->Intersect(*NewDbMask({0, 0, 2, 2}, 255))->ValueAt(1, 1), 128);

  CKpMatrix move;
  move.SetToTranslation(2, -3);
  P<CDbMask> moved = c->Duplicate(&move);
  EXPECT_EQ(moved->GetBounds(), (IntRect{2, -3, 4, -1}));
  EXPECT_EQ(c->GetBounds(), (IntRect{0, 0, 2, 2}));
  // A fractional move lands on whole pixels, the values unchanged.
  move.SetToTranslation(2.4, 0);
  P<CDbMask> snapped = c->Duplicate(&move);
  EXPECT_EQ(snapped->GetBounds(), (IntRect{2, 0, 4, 2}));
  EXPECT_EQ(snapped->ValueAt(3, 1), 128);

  uint8_t row[5];
  c->ReadValuesFill({-2, 1, 3, 2}, row, 5, 9);
  EXPECT_EQ(row[0], 9);
  EXPECT_EQ(row[2], 128);
  EXPECT_EQ(row[4], 9);
}

}  // namespace
