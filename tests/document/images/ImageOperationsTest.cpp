// Operations over many pixels of a bitmap: blending, noise, blur, channels and colour tests.

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/PixelWorker.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFF;
constexpr ArgbPixel kBlue = 0xFF0000FF;
constexpr ArgbPixel kGreyOpaque = 0x808080FF;

TEST(ImageOperations, BlendIntoThroughMaskAndOutsideTheOverlap) {
  P<CDbImage> source = NewImageBuffer({0, 0, 4, 4}, kRed);
  P<CDbImage> destination = NewImageBuffer({2, 2, 8, 8}, kBlue);
  P<CDbMask> mask = NewDbMask({3, 3, 4, 4}, 255);
  CDbImage::BlendIntoWithMask(*source, *destination, *mask, {0, 0, 10, 10}, 255, kBlendNormal);
  EXPECT_EQ(destination->GetPixel(3, 3), kRed);
  EXPECT_EQ(destination->GetPixel(2, 2), kBlue);  // mask reads 0 there
  CDbImage::BlendInto(*source, *destination, {0, 0, 10, 10}, 255, kBlendNormal);
  EXPECT_EQ(destination->GetPixel(2, 2), kRed);
  EXPECT_EQ(destination->GetPixel(4, 4), kBlue);  // beyond the source

  P<CDbImage> apart = NewImageBuffer({20, 20, 22, 22}, kBlue);
  CDbImage::BlendInto(*source, *apart, {0, 0, 30, 30}, 255, kBlendNormal);
  EXPECT_EQ(apart->GetPixel(20, 20), kBlue);
}

TEST(ImageOperations, NoiseIsBoundedAndRepeatable) {
  P<CDbImage> a = NewImageBuffer({0, 0, 40, 40}, kGreyOpaque);
  P<CDbImage> b = NewImageBuffer({0, 0, 40, 40}, kGreyOpaque);
  CDbImage::AddNoise(*a, {0, 0, 40, 40}, 0, true);
  EXPECT_EQ(a->GetPixel(13, 17), kGreyOpaque);  // amplitude 0
  CDbImage::AddNoise(*a, {0, 0, 40, 40}, 30, true);
  CDbImage::AddNoise(*b, {0, 0, 40, 40}, 30, true);
  bool changed = false;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const ArgbPixel p = a->GetPixel(x, y);
      ASSERT_EQ(p, b->GetPixel(x, y));
      EXPECT_EQ(PixelAlpha(p), 255);
      EXPECT_LE(std::abs(int(PixelRed(p)) - 128), 76);  // amplitude 30 * 255 / 100
      changed |= p != kGreyOpaque;
    }
  EXPECT_TRUE(changed);
}

// A blur of radius 0 divided by a zero sigma (infinite and NaN weights, then a NaN converted to
// an integer); now sigma 0 is the identity and a negative sigma is refused.
TEST(ImageOperations, GaussianBlurOfZeroOrNegativeSigma) {
  P<CDbImage> source = NewImageBuffer({0, 0, 6, 6}, kRed);
  source->SetPixel(2, 2, kBlue);
  P<CDbImage> destination = NewImageBuffer({0, 0, 6, 6}, NoPixelValue);
  CDbImage::GaussianBlur(*source, *destination, {1, 1, 4, 4}, 0.0);
  EXPECT_EQ(destination->GetPixel(2, 2), kBlue);
  EXPECT_EQ(destination->GetPixel(1, 1), kRed);
  EXPECT_EQ(destination->GetPixel(0, 0), NoPixelValue);
  EXPECT_THROW(CDbImage::GaussianBlur(*source, *destination, {1, 1, 4, 4}, -1.0), EBadParam);
  EXPECT_THROW(CDbImage::GaussianBlur(*source, *destination, {}, 1.0), EBadParam);
  EXPECT_THROW(CDbImage::GaussianBlur(*source, *destination, {10, 10, 12, 12}, 1.0), EBadParam);
}

TEST(ImageOperations, GaussianBlurKeepsUniformEdgesAndTransparency) {
  P<CDbImage> flat = NewImageBuffer({0, 0, 10, 10}, kRed);
  P<CDbImage> out = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  CDbImage::GaussianBlur(*flat, *out, {0, 0, 3, 3}, 1.0);  // margin of 3 written too
  EXPECT_EQ(out->GetPixel(0, 0), kRed);  // no darkening at the image edge
  EXPECT_EQ(out->GetPixel(5, 5), kRed);
  EXPECT_EQ(out->GetPixel(6, 6), NoPixelValue);

  P<CDbImage> clear = NewImageBuffer({0, 0, 5, 5}, NoPixelValue);
  CDbImage::GaussianBlur(*clear, *out, {0, 0, 5, 5}, 2.0);
  EXPECT_EQ(out->GetPixel(2, 2), 0u);  // colour 0 and alpha 0

  // A red dot spreads alpha, but its colour stays pure red where any alpha lands.
  P<CDbImage> dot = NewImageBuffer({0, 0, 9, 9}, NoPixelValue);
  dot->SetPixel(4, 4, kRed);
  CDbImage::GaussianBlur(*dot, *out, {4, 4, 5, 5}, 1.0);
  const ArgbPixel near = out->GetPixel(5, 4);
  EXPECT_GT(PixelAlpha(near), 0);
  EXPECT_LT(PixelAlpha(near), PixelAlpha(out->GetPixel(4, 4)));
  EXPECT_EQ(WithAlpha(near, 0), WithAlpha(kRed, 0));
}

TEST(ImageOperations, ChannelsAveragesAndSamples) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  image->SetPixel(0, 0, kBlue);
  P<CDbMask> whole = image->ChannelToMask(24, 7, {});  // blue byte over the whole image
  EXPECT_EQ(whole->GetBounds(), (IntRect{0, 0, 4, 4}));
  EXPECT_EQ(whole->ValueAt(0, 0), 255);
  EXPECT_EQ(whole->ValueAt(1, 0), 0);
  EXPECT_EQ(image->ChannelToMask(0, 7, {3, 3, 6, 6})->ValueAt(5, 5), 7);  // outside: the fill
  EXPECT_THROW(CDbImage().ChannelToMask(0, 0, {}), EBadParam);

  bool found = false;
  const ArgbPixel corner = CDbImage::SampleColor(*image, 0, 0, 1, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(PixelBlue(corner), 255 / 4);  // the 2 x 2 inside the image
  EXPECT_EQ(PixelRed(corner), 255 * 3 / 4);
  EXPECT_EQ(CDbImage::SampleColor(*image, 9, 0, 1, found), NoPixelValue);
  EXPECT_FALSE(found);

  P<CDbImage> white = NewImageBuffer({0, 0, 2, 2}, 0xFFFFFFFF);
  P<CDbMask> half = NewDbMask({0, 0, 2, 2}, 128);
  EXPECT_EQ(CDbImage::AverageColorUnderMask(*white, *half, true), 0x80808080u);
  EXPECT_EQ(CDbImage::AverageColorUnderMask(*white, *NewDbMask({5, 5, 6, 6}, 255), false),
            NoPixelValue);

  ArgbPixel colour = 0;
  EXPECT_TRUE(CDbImage::IsSingleColor(*white, {0, 0, 2, 2}, colour));
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  EXPECT_FALSE(CDbImage::IsSingleColor(*image, {0, 0, 4, 4}, colour));
  P<CDbImage> black = CDbImage::NewInvertedLuminanceCopy(*white);
  EXPECT_EQ(black->GetPixel(1, 1), 0x000000FFu);
  EXPECT_EQ(CDbImage::NewInvertedLuminanceCopy(*image)->GetPixel(0, 0),
            MakeArgbPixel(255, 237, 237, 237));  // 255 - (255 * 37 >> 9)
}

TEST(ImageOperations, CrossedBoxDrawsFrameAndDiagonals) {
  P<CDbImage> image = NewImageBuffer({0, 0, 5, 5}, NoPixelValue);
  CDbImage::DrawCrossedBox(*image, {0, 0, 5, 5}, 0x000000FF);
  EXPECT_EQ(image->GetPixel(4, 0), 0x000000FFu);
  EXPECT_EQ(image->GetPixel(2, 2), 0x000000FFu);
  EXPECT_EQ(image->GetPixel(0, 4), 0x000000FFu);
  EXPECT_EQ(image->GetPixel(2, 1), NoPixelValue);
}

}  // namespace

namespace {

TEST(ImageOperations, ColorBoundsMonoAndInversion) {
  P<CDbImage> image = NewImageBuffer({0, 0, 600, 3}, kRed);  // two tiles across
  ArgbPixel colour = 0;
  EXPECT_TRUE(image->IsMono(colour));
  EXPECT_EQ(colour, kRed);
  image->SetPixel(550, 2, kBlue);
  EXPECT_FALSE(image->IsMono(colour));
  EXPECT_EQ(image->GetColorBounds(kRed), (IntRect{550, 2, 551, 3}));
  EXPECT_EQ(image->GetColorBounds(kBlue), (IntRect{0, 0, 600, 3}));
  image->InvertPixels({549, 0, 551, 3});
  EXPECT_EQ(image->GetPixel(550, 2), 0x00FFFFFFu);
  EXPECT_EQ(image->GetPixel(549, 0), 0xFFFF00FFu);
  EXPECT_EQ(image->GetPixel(548, 0), kRed);
  EXPECT_EQ(CDbImage().GetColorBounds(kRed), (IntRect{}));
}

}  // namespace

namespace {

TEST(ImageOperations, TwoThreadBlurGivesTheSamePixels) {
  P<CDbImage> source = NewImageBuffer({0, 0, 30, 20}, NoPixelValue);
  for (int32_t i = 0; i < 20; ++i) source->SetPixel(i, i, MakeArgbPixel(255, 10 * i, 200, 7));
  P<CDbImage> one = NewImageBuffer({0, 0, 30, 20}, NoPixelValue);
  P<CDbImage> two = NewImageBuffer({0, 0, 30, 20}, NoPixelValue);
  CDbImage::GaussianBlur(*source, *one, {5, 5, 15, 15}, 1.5);
  const bool worker = StartPixelWorker(2);
  CDbImage::GaussianBlurTwoThreads(*source, *two, {5, 5, 15, 15}, 1.5);
  if (worker) StopPixelWorker();
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(one->GetPixel(x, y), two->GetPixel(x, y));
  EXPECT_NE(one->GetPixel(6, 5), NoPixelValue);
}

}  // namespace

namespace {

TEST(ImageOperations, MergingAnElementThroughSelectionAndMask) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kBlue);
  P<CDbImage> stroke = NewImageBuffer({0, 0, 4, 4}, kRed);
  EXPECT_THROW(CDbImage::NewWithElementMerged(*image, nullptr, nullptr), EBadParam);

  image->SetPixelSelection(NewDbMask({0, 0, 2, 4}, 255).get());
  P<CDbMask> topRows = NewDbMask({0, 0, 4, 2}, 255);
  P<CDbImage> merged = CDbImage::NewWithElementMerged(*image, stroke.get(), topRows.get());
  EXPECT_EQ(merged->GetPixel(1, 1), kRed);   // selected and under the mask
  EXPECT_EQ(merged->GetPixel(3, 1), kBlue);  // outside the selection
  EXPECT_EQ(merged->GetPixel(1, 3), kBlue);  // outside the mask
  EXPECT_EQ(image->GetPixel(1, 1), kBlue);   // the image itself is unchanged

  image->SetDingleberry(stroke.get());
  EXPECT_THROW(CDbImage::NewWithElementMerged(*image, stroke.get(), nullptr), EBadParam);
}

}  // namespace

namespace {

TEST(ImageOperations, StampPaintsThroughCoverageBandByBand) {
  // Taller than one band of coverage bytes, so a band read at the wrong rows shows.
  P<CDbImage> image = NewImageBuffer({0, 0, 300, 300}, kBlue);
  P<CDbMask> coverage = NewDbMask({0, 250, 300, 300}, 255);
  coverage->SetValue(7, 260, 0);
  CDbImage::Stamp(*image, {0, 0, 300, 300}, kRed, *coverage, 1, nullptr, 0, 0, nullptr);
  EXPECT_EQ(image->GetPixel(5, 260), kRed);
  EXPECT_EQ(image->GetPixel(299, 299), kRed);
  EXPECT_EQ(image->GetPixel(7, 260), kBlue);   // coverage 0
  EXPECT_EQ(image->GetPixel(5, 100), kBlue);   // outside the coverage mask
  EXPECT_EQ(image->GetContentBounds(), (IntRect{0, 0, 300, 300}));

  P<CDbImage> apart = NewImageBuffer({0, 0, 4, 4}, kBlue);
  CDbImage::Stamp(*apart, {10, 10, 20, 20}, kRed, *NewDbMask({0, 0, 30, 30}, 255), 1, nullptr,
                  0, 0, nullptr);
  EXPECT_EQ(apart->GetPixel(0, 0), kBlue);
  EXPECT_THROW(CDbImage::Stamp(*apart, {0, 0, 4, 4}, kRed, *NewDbMask({0, 0, 4, 4}, 255), 3,
                               nullptr, 0, 0, nullptr),
               EBadParam);
}

TEST(ImageOperations, StampCapsOpacityAndRepeatsTheTextureFromTheOrigin) {
  CompositeParams half;
  half.SetTextureAndOpacity(0, 128);
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 1}, NoPixelValue);
  P<CDbMask> full = NewDbMask({0, 0, 4, 1}, 255);
  for (int i = 0; i < 3; ++i)
    CDbImage::Stamp(*image, {0, 0, 4, 1}, kRed, *full, 0, nullptr, 0, 0, &half);
  EXPECT_EQ(PixelAlpha(image->GetPixel(2, 0)), 128);  // kind 0 does not build up

  // Texture values 0, 255 repeating; with the origin at 1 the 0 falls on odd columns.
  P<CDbMask> texture = NewDbMask({0, 0, 2, 1}, 0);
  texture->SetValue(1, 0, 255);
  CompositeParams textured;
  textured.SetTextureAndOpacity(255, 255);
  P<CDbImage> dots = NewImageBuffer({0, 0, 5, 1}, kBlue);
  CDbImage::Stamp(*dots, {0, 0, 5, 1}, kRed, *NewDbMask({0, 0, 5, 1}, 255), 1, texture.get(), 1, 0,
                  &textured);
  const ArgbPixel expected[5] = {kRed, kBlue, kRed, kBlue, kRed};
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(dots->GetPixel(x, 0), expected[x]) << x;
}

TEST(ImageOperations, PixelWorkerInstallsTheTwoThreadBlur) {
  if (!StartPixelWorker(2)) GTEST_SKIP() << "no second processor";
  EXPECT_EQ(CDbImage::GaussianBlurSlot, &CDbImage::GaussianBlurTwoThreads);
  EXPECT_EQ(CDbImage::ResizeSlot, &CDbImage::ResizeTwoThreads);
  EXPECT_TRUE(PixelWorkerAvailable());
  SetPixelWorkerEnabled(false);
  EXPECT_FALSE(PixelWorkerAvailable());
  EXPECT_EQ(CDbImage::ResizeSlot, &CDbImage::ResizeOneThread);
  SetPixelWorkerEnabled(true);
  StopPixelWorker();
  EXPECT_EQ(CDbImage::GaussianBlurSlot, &CDbImage::GaussianBlur);
  EXPECT_EQ(CDbImage::ResizeSlot, &CDbImage::ResizeOneThread);
  EXPECT_FALSE(PixelWorkerAvailable());
}

}  // namespace
