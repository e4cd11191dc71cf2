// Bitmaps of symbols scaled by their 9-slice guides: corners keep their pixels, edges and centre
// stretch, and anything the slices cannot do falls back to resampling the whole image.

#include <gtest/gtest.h>

#include "base/CKpMatrix.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbNineSliceImageTransform.h"

namespace {

constexpr int32_t kBilinear = 0x0040;
constexpr ArgbPixel kGreen = 0x00FF00FFu;

// 30 x 30 with guides at 10 and 20: every pixel outside the middle column and row is told apart
// by its position, the middle column and row are uniform green.
P<CDbImage> SlicedImage() {
  P<CDbImage> image = NewImageBuffer({0, 0, 30, 30}, kGreen);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 30; ++x)
      if ((x < 10 || x >= 20) && (y < 10 || y >= 20))
        image->SetPixel(x, y, 0xFFu | uint32_t(x) << 8 | uint32_t(y) << 16 | 0x80000000u);
  return image;
}

P<CNineSliceGuideHandle> Guides(double left, double top, double right, double bottom) {
  P<CNineSliceGuideHandle> guides = CNineSliceGuideHandle::Create();
  guides->left = left, guides->top = top, guides->right = right, guides->bottom = bottom;
  guides->bounds = {0, 0, 30, 30};
  return guides;
}

P<CDbImage> CloneBy(CDbImage& image, const CKpMatrix& m, P<CNineSliceGuideHandle> guides) {
  return DynamicPointerCast<CDbImage>(image.Clone(&m, kBilinear, guides));
}

TEST(NineSliceImage, CornersKeepTheirPixelsWhileTheMiddleStretches) {
  P<CDbImage> image = SlicedImage();
  CKpMatrix wide;
  wide.SetToScale(2.0, 1.0);
  P<CDbImage> sliced = CloneBy(*image, wide, Guides(10, 10, 20, 20));
  ASSERT_TRUE(sliced);
  EXPECT_EQ(sliced->GetPixelBounds(), (IntRect{0, 0, 60, 30}));
  for (int32_t y : {0, 9, 20, 29})
    for (int32_t x = 0; x < 10; ++x) {
      EXPECT_EQ(sliced->GetPixel(x, y), image->GetPixel(x, y)) << x << "," << y;
      EXPECT_EQ(sliced->GetPixel(x + 50, y), image->GetPixel(x + 20, y)) << x << "," << y;
    }
  EXPECT_EQ(sliced->GetPixel(30, 15), kGreen);
  EXPECT_EQ(sliced->GetPixel(30, 5), kGreen);

  // Without guides the same matrix resamples every pixel: the corners change.
  P<CDbImage> plain = CloneBy(*image, wide, nullptr);
  EXPECT_NE(plain->GetPixel(9, 0), image->GetPixel(9, 0));
}

TEST(NineSliceImage, AMirroredScalingSlicesFirstAndFlipsAfter) {
  P<CDbImage> image = SlicedImage();
  CKpMatrix mirrored;
  mirrored.SetToScale(-2.0, 1.0);
  mirrored.m20 = 60;
  P<CDbImage> sliced = CloneBy(*image, mirrored, Guides(10, 10, 20, 20));
  ASSERT_TRUE(sliced);
  EXPECT_EQ(sliced->GetPixelBounds(), (IntRect{0, 0, 60, 30}));
  // Source column x of the left slice lands at 59 - x, of the right slice at 29 - x.
  for (int32_t y : {0, 25})
    for (int32_t x = 0; x < 10; ++x) {
      EXPECT_EQ(sliced->GetPixel(59 - x, y), image->GetPixel(x, y)) << x << "," << y;
      EXPECT_EQ(sliced->GetPixel(9 - x, y), image->GetPixel(x + 20, y)) << x << "," << y;
    }
  EXPECT_EQ(sliced->GetPixel(30, 15), kGreen);
}

TEST(NineSliceImage, BothAxesStretchAndTheTransformReportsItsTarget) {
  P<CDbImage> image = SlicedImage();
  CKpMatrix big;
  big.SetToScale(2.0, 3.0);
  P<CNineSliceGuideHandle> guides = Guides(10, 10, 20, 20);
  CDbNineSliceImageTransform slicing(guides.get());
  slicing.Prepare(big, 0, 0, 30, 30);
  EXPECT_EQ(slicing.GetTargetBounds(), (FloatRect{0, 0, 60, 90}));

  P<CDbImage> sliced = slicing.TransformImage(*image, kBilinear);
  EXPECT_EQ(sliced->GetPixelBounds(), (IntRect{0, 0, 60, 90}));

  // A plain move lands on whole pixels, every slice moved alike.
  CKpMatrix move;
  move.SetToTranslation(10.4, 3.6);
  CDbNineSliceImageTransform moving(guides.get());
  moving.Prepare(move, 0, 0, 30, 30);
  EXPECT_EQ(moving.GetTargetBounds(), (FloatRect{10, 4, 40, 34}));
  P<CDbImage> moved = moving.TransformImage(*image, kBilinear);
  EXPECT_EQ(moved->GetPixel(10, 4), image->GetPixel(0, 0));
  EXPECT_EQ(moved->GetPixel(39, 33), image->GetPixel(29, 29));
  EXPECT_EQ(sliced->GetPixel(0, 0), image->GetPixel(0, 0));
  EXPECT_EQ(sliced->GetPixel(59, 89), image->GetPixel(29, 29));
  EXPECT_EQ(sliced->GetPixel(0, 89), image->GetPixel(0, 29));
  EXPECT_EQ(sliced->GetPixel(30, 45), kGreen);
}

TEST(NineSliceImage, MatricesAndGuidesTheSlicesCannotFollowResampleTheWholeImage) {
  P<CDbImage> image = SlicedImage();
  CKpMatrix skew;
  skew.SetToScale(2.0, 1.0);
  skew.m10 = 0.5;
  CKpMatrix wide;
  wide.SetToScale(2.0, 1.0);
  struct Case {
    const char* what;
    CKpMatrix matrix;
    P<CNineSliceGuideHandle> guides;
  } cases[] = {
      {"skewed", skew, Guides(10, 10, 20, 20)},
      {"guides outside the extent", wide, Guides(-40, -40, 50, 50)},
  };
  for (Case& c : cases) {
    P<CDbElement> sliced = image->Clone(&c.matrix, kBilinear, c.guides);
    P<CNineSliceGuideHandle> none;
    P<CDbElement> plain = image->Clone(&c.matrix, kBilinear, none);
    auto a = DynamicPointerCast<CDbImage>(sliced), b = DynamicPointerCast<CDbImage>(plain);
    ASSERT_TRUE(a && b) << c.what;
    ASSERT_EQ(a->GetPixelBounds(), b->GetPixelBounds()) << c.what;
    const IntRect r = a->GetPixelBounds();
    for (int32_t y = r.top; y < r.bottom; y += 7)
      for (int32_t x = r.left; x < r.right; x += 5)
        ASSERT_EQ(a->GetPixel(x, y), b->GetPixel(x, y)) << c.what << " " << x << "," << y;
  }
}

}  // namespace
