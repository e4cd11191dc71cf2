// Transformed copies of bitmaps: exact quarter turns, sampling of rotations, snapping of moves,
// the separable resize on one and two threads, trimming, refusals, and masks that follow.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "base/CKpMatrix.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/PixelWorker.h"

namespace {

constexpr ArgbPixel kWhite = 0xFFFFFFFFu;
constexpr ArgbPixel kTeal = 0x80A0C0FFu;

P<CDbImage> NoiseImage(const IntRect& r, uint32_t seed) {
  P<CDbImage> image = NewImageBuffer(r, NoPixelValue);
  std::mt19937 random(seed);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) image->SetPixel(x, y, random() | 0xFFu);
  return image;
}

P<CDbImage> CloneBy(CDbImage& image, const CKpMatrix& m, int32_t flags) {
  P<CNineSliceGuideHandle> none;
  return DynamicPointerCast<CDbImage>(image.Clone(&m, flags, none));
}

TEST(ImageTransform, QuarterTurnsPermutePixelsExactly) {
  P<CDbImage> image = NoiseImage({0, 0, 3, 2}, 1);
  struct Turn {
    double radians;
    IntRect bounds;
    // Where source pixel (x, y) lands.
    IntPoint (*to)(int32_t x, int32_t y);
  } turns[] = {
      {std::numbers::pi / 2, {-2, 0, 0, 3}, [](int32_t x, int32_t y) { return IntPoint{-y - 1, x}; }},
      {std::numbers::pi, {-3, -2, 0, 0}, [](int32_t x, int32_t y) { return IntPoint{-x - 1, -y - 1}; }},
      {3 * std::numbers::pi / 2, {0, -3, 2, 0}, [](int32_t x, int32_t y) { return IntPoint{y, -x - 1}; }},
  };
  for (const uint32_t flags : {0x480u, 0x140u, 0x120u}) {
    for (const Turn& turn : turns) {
      CKpMatrix m;
      m.SetToRotation(turn.radians);
      P<CDbImage> turned = CloneBy(*image, m, static_cast<int32_t>(flags));
      ASSERT_EQ(turned->GetPixelBounds(), turn.bounds) << turn.radians;
      for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
          const IntPoint p = turn.to(x, y);
          EXPECT_EQ(turned->GetPixel(p.x, p.y), image->GetPixel(x, y))
              << flags << " " << turn.radians << " " << x << "," << y;
        }
    }
  }
}

TEST(ImageTransform, BilinearRotationOfAConstantImageStaysConstant) {
  P<CDbImage> flat = NewImageBuffer({0, 0, 40, 30}, kTeal);
  CKpMatrix m;
  m.SetToRotation(30 * std::numbers::pi / 180);
  P<CDbImage> turned = CloneBy(*flat, m, 0x140);
  // Every pixel whose centre maps well inside the source keeps the colour exactly; the corners
  // outside stay transparent.
  CKpMatrix back;
  ASSERT_TRUE(CKpMatrix::Invert(back, m));
  const IntRect b = turned->GetPixelBounds();
  int32_t inside = 0;
  for (int32_t y = b.top; y < b.bottom; ++y)
    for (int32_t x = b.left; x < b.right; ++x) {
      FloatPoint p{float(x + 0.5), float(y + 0.5)}, s;
      back.TransformPoint(p, s);
      if (s.x > 1.5 && s.x < 38.5 && s.y > 1.5 && s.y < 28.5) {
        ++inside;
        EXPECT_EQ(turned->GetPixel(x, y), kTeal) << x << "," << y;
      }
    }
  EXPECT_GT(inside, 600);
  EXPECT_EQ(turned->GetPixel(b.left, b.top), NoPixelValue);
  EXPECT_EQ(CloneBy(*flat, m, 0x4140)->GetPixel(b.left, b.top), kWhite);
}

TEST(ImageTransform, MovesLandOnWholePixelsWithoutResampling) {
  P<CDbImage> image = NoiseImage({0, 0, 4, 3}, 2);
  struct Case {
    double dx, dy;
    IntRect bounds;
  } cases[] = {{10.3, -2.5, {10, -3, 14, 0}}, {0.0005, 0, {0, 0, 4, 3}}, {-3, 7, {-3, 7, 1, 10}}};
  for (const Case& c : cases) {
    CKpMatrix m;
    m.SetToTranslation(c.dx, c.dy);
    P<CDbImage> moved = CloneBy(*image, m, 0x480);
    ASSERT_EQ(moved->GetPixelBounds(), c.bounds) << c.dx;
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(moved->GetPixel(c.bounds.left + x, c.bounds.top + y), image->GetPixel(x, y));
  }
}

TEST(ImageTransform, RotationBoundsAndAreaPrescale) {
  P<CDbImage> image = NewImageBuffer({0, 0, 100, 50}, kTeal);
  CKpMatrix quarter;
  quarter.SetToRotation(std::numbers::pi / 2);
  const IntRect q = CloneBy(*image, quarter, 0x480)->GetPixelBounds();
  EXPECT_EQ(q.right - q.left, 50);
  EXPECT_EQ(q.bottom - q.top, 100);

  CKpMatrix eighth;
  eighth.SetToRotation(std::numbers::pi / 4);
  P<CDbImage> turned = CloneBy(*image, eighth, 0x480);
  const IntRect t = turned->GetPixelBounds();
  // (100 + 50) / sqrt 2 = 106.07 across and down, rounded out.
  EXPECT_NEAR(t.right - t.left, 107, 1);
  EXPECT_NEAR(t.bottom - t.top, 107, 1);
  EXPECT_EQ(turned->GetPixel(t.left, t.top), NoPixelValue);

  // Scale 3 with the rotation: resized first, then turned; the flat colour survives both.
  CKpMatrix big;
  big.SetToScale(3, 3);
  big.Rotate(std::numbers::pi / 6);
  P<CDbImage> grown = CloneBy(*image, big, 0x480);
  const IntRect g = grown->GetPixelBounds();
  EXPECT_NEAR(g.right - g.left, 300 * std::cos(std::numbers::pi / 6) + 150 * 0.5, 3);
  EXPECT_EQ(grown->GetPixel((g.left + g.right) / 2, (g.top + g.bottom) / 2), kTeal);
}

TEST(ImageTransform, ScalingGoesThroughTheResize) {
  P<CDbImage> image = NoiseImage({2, 3, 12, 9}, 3);
  CKpMatrix twice;
  twice.SetToScale(2, 2);
  P<CDbImage> cubic = CloneBy(*image, twice, 0x480);
  EXPECT_EQ(cubic->GetPixelBounds(), (IntRect{4, 6, 24, 18}));
  P<CDbImage> viaSlot = (image.get()->*CDbImage::ResizeSlot)({4, 6, 24, 18}, 0x480);
  for (int32_t y = 6; y < 18; ++y)
    for (int32_t x = 4; x < 24; ++x) ASSERT_EQ(cubic->GetPixel(x, y), viaSlot->GetPixel(x, y));

  // Kernel 0 with the nearest sampler: every output pixel is a source pixel.
  P<CDbImage> nearest = CloneBy(*image, twice, 0x120);
  EXPECT_EQ(nearest->GetPixelBounds(), (IntRect{4, 6, 24, 18}));
  for (int32_t y = 6; y < 18; ++y)
    for (int32_t x = 4; x < 24; ++x)
      ASSERT_EQ(nearest->GetPixel(x, y), image->GetPixel(x / 2, y / 2)) << x << "," << y;

  // A single colour stays that colour, whatever the kernel; the same size only moves.
  P<CDbImage> flat = NewImageBuffer({0, 0, 7, 5}, kTeal);
  for (const uint32_t flags : {0x480u, 0x280u}) {
    ArgbPixel colour = 0;
    EXPECT_TRUE(CDbImage::IsSingleColor(*flat->ResizeOneThread({0, 0, 19, 3}, flags),
                                        {0, 0, 19, 3}, colour));
    EXPECT_EQ(colour, kTeal);
  }
  P<CDbImage> same = image->ResizeOneThread({0, 0, 10, 6}, 0x480);
  EXPECT_EQ(same->GetPixel(0, 0), image->GetPixel(2, 3));
}

TEST(ImageTransform, TwoThreadResizeMatchesOneThread) {
  P<CDbImage> image = NoiseImage({0, 0, 37, 23}, 4);
  const bool worker = StartPixelWorker(2);
  P<CDbImage> two = image->ResizeTwoThreads({0, 0, 61, 11}, 0x480);
  if (worker) StopPixelWorker();
  P<CDbImage> one = image->ResizeOneThread({0, 0, 61, 11}, 0x480);
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 61; ++x) ASSERT_EQ(two->GetPixel(x, y), one->GetPixel(x, y));
}

TEST(ImageTransform, OneThreadScopesNestAroundTheResize) {
  if (!StartPixelWorker(2)) GTEST_SKIP() << "no pixel worker";
  const auto twoThreads = &CDbImage::ResizeTwoThreads, oneThread = &CDbImage::ResizeOneThread;
  EXPECT_TRUE(CDbImage::ResizeSlot == twoThreads);
  {
    StPixelWorkerOneThread outer;
    EXPECT_TRUE(CDbImage::ResizeSlot == oneThread);
    EXPECT_FALSE(PixelWorkerAvailable());
    {
      StPixelWorkerOneThread inner;
      EXPECT_TRUE(CDbImage::ResizeSlot == oneThread);
    }
    // Leaving the inner scope keeps the outer one's single thread.
    EXPECT_TRUE(CDbImage::ResizeSlot == oneThread);
    EXPECT_FALSE(PixelWorkerAvailable());
  }
  EXPECT_TRUE(CDbImage::ResizeSlot == twoThreads);
  EXPECT_TRUE(PixelWorkerAvailable());
  // A worker switched off before the first scope stays off after the last.
  SetPixelWorkerEnabled(false);
  { StPixelWorkerOneThread scope; }
  EXPECT_TRUE(CDbImage::ResizeSlot == oneThread);
  StopPixelWorker();
}

TEST(ImageTransform, PlatformFilterWeighsByTheKernelWithEdgesRepeated) {
  // Red 200 then red 0, widened to four pixels with the cubic (a = -1). Output 0 centres at
  // -0.25: taps at offsets 1.75, 0.75, 0.25 (the first two repeat the left edge) and 1.25 give
  // the left pixel 1.140625 and the right -0.140625, so 228; output 1 gives the left 0.75, so
  // 150; then 50, and an undershoot clamped to 0. The height stays, and so does every column.
  P<CDbImage> pair = NewImageBuffer({0, 0, 2, 1}, 0x0000C8FFu);
  pair->SetPixel(1, 0, 0x000000FFu);
  P<CDbImage> wide = NewImageBuffer({5, 5, 9, 6}, NoPixelValue);
  CDbImage::ResampleVImage(*pair, *wide, {0, 0, 2, 1}, {5, 5, 9, 6}, true);
  const uint32_t reds[4] = {228, 150, 50, 0};
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(wide->GetPixel(5 + x, 5), (reds[x] << 8) | 0xFFu) << x;
}

class WithResamplePreference : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gPrefs;
    gPrefs = MakeObject<CKpPrefs>();
  }
  void TearDown() override { gPrefs = saved; }
  P<CKpPrefs> saved;
};

TEST_F(WithResamplePreference, PlatformFilterOnlyWhenAskedAndNotShrunkFar) {
  P<CDbImage> image = NoiseImage({0, 0, 40, 30}, 9);
  auto same = [](const CDbImage& a, const CDbImage& b, const IntRect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
  };
  const IntRect half{0, 0, 20, 15}, tenth{0, 0, 4, 30};
  P<CDbImage> halfLists = image->ResizeOneThread(half, 0x480);
  P<CDbImage> tenthLists = image->ResizeOneThread(tenth, 0x480);
  gPrefs->SetBool(prefkey::OSBasedResample.get(), true);
  P<CDbImage> platformHalf = NewImageBuffer(half, NoPixelValue);
  CDbImage::ResampleVImage(*image, *platformHalf, {0, 0, 40, 30}, half, true);
  P<CDbImage> halfPref = image->ResizeOneThread(half, 0x480);
  EXPECT_TRUE(same(*halfPref, *platformHalf, half));
  EXPECT_FALSE(same(*halfPref, *halfLists, half));
  EXPECT_TRUE(same(*image->ResizeOneThread(tenth, 0x480), *tenthLists, tenth));
}

TEST(ImageTransform, PlainAndTrimmedCopies) {
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  image->SetPixel(3, 4, kTeal);
  P<CNineSliceGuideHandle> none;
  auto copy = [&](int32_t flags) {
    return DynamicPointerCast<CDbImage>(image->Clone(nullptr, flags, none));
  };
  EXPECT_EQ(copy(0x0006)->GetPixelBounds(), (IntRect{3, 4, 4, 5}));
  EXPECT_EQ(copy(0x0004)->GetPixelBounds(), (IntRect{0, 0, 10, 10}));
  EXPECT_EQ(NewImageBuffer({0, 0, 3, 3}, NoPixelValue)->NewTrimmedCopy(0), nullptr);
}

TEST(ImageTransform, RefusesSingularAndOversizedTransforms) {
  P<CDbImage> image = NoiseImage({0, 0, 10, 10}, 5);
  CKpMatrix flat;
  flat.SetToScale(1, 0);
  EXPECT_THROW(CloneBy(*image, flat, 0x480), EBadParam);
  CKpMatrix nan;
  nan.SetToScale(std::nan(""), 1);
  EXPECT_THROW(CloneBy(*image, nan, 0x480), EBadParam);
  CKpMatrix huge;
  huge.SetToScale(5000, 1.5);
  EXPECT_THROW(CloneBy(*image, huge, 0x480), EBadParam);
  huge.Rotate(0.3);
  EXPECT_THROW(CloneBy(*image, huge, 0x140), EBadParam);
}

TEST(ImageTransform, SelectionsAndMasksFollowTheMatrix) {
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, kTeal);
  image->SetPixelSelection(NewDbMask({2, 2, 6, 6}, 255).get());
  CKpMatrix twice;
  twice.SetToScale(2, 2);
  P<CDbImage> scaled = CloneBy(*image, twice, 0x480);
  P<CDbMask> selection = scaled->GetPixelSelection();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->ValueAt(8, 8), 255);
  EXPECT_EQ(selection->ValueAt(1, 1), 0);
  EXPECT_EQ(selection->ValueAt(15, 15), 0);

  P<CDbMask> mask = NewDbMask({0, 0, 4, 2}, 200);
  CKpMatrix quarter;
  quarter.Rotate90();
  P<CDbMask> turned = mask->Duplicate(&quarter);
  EXPECT_EQ(turned->GetBounds(), (IntRect{-2, 0, 0, 4}));
  EXPECT_EQ(turned->ValueAt(-1, 3), 200);
}

}  // namespace
