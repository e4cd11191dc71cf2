// The normal and replace compositing primitives, to the bit.

#include "document/pixels/Compositing.h"

#include <gtest/gtest.h>

namespace {

constexpr ArgbPixel kWhite = 0xFFFFFFFF;
constexpr ArgbPixel kBlack = 0x000000FF;

TEST(Compositing, RoundedProducts) {
  for (uint32_t x = 0; x < 256; ++x) {
    EXPECT_EQ(MulDiv255(255, x), x);
    EXPECT_EQ(MulDiv255(0, x), 0);
  }
  EXPECT_EQ(MulDiv255(128, 128), 64);
  EXPECT_EQ(AlphaRatio(128, 192), 170);  // floor(128 * 255 / 192)
  EXPECT_EQ(AlphaRatio(200, 100), 0);    // u below a
}

TEST(Compositing, SourceOver) {
  const ArgbPixel halfRed = MakeArgbPixel(128, 255, 0, 0);
  // Over nothing the source comes back whole, even transparent.
  EXPECT_EQ(CompositePixel(halfRed, NoPixelValue), halfRed);
  EXPECT_EQ(CompositePixel(0x12345600, NoPixelValue), 0x12345600u);
  // A transparent source leaves a visible destination alone.
  EXPECT_EQ(CompositePixel(0x12345600, kBlack), kBlack);
  EXPECT_EQ(PixelAlpha(CompositePixel(halfRed, kWhite)), 255);
  EXPECT_EQ(PixelAlpha(CompositePixel(halfRed, MakeArgbPixel(128, 0, 0, 255))), 192);
  EXPECT_EQ(CompositePixel(halfRed, kWhite), MakeArgbPixel(255, 255, 127, 127));
}

TEST(Compositing, SourceOverWithOpacity) {
  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 0, kWhite), kWhite);
  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 0, NoPixelValue), 0x00000000u);
  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 100, NoPixelValue), MakeArgbPixel(100, 0, 0, 0));
  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 128, kWhite), MakeArgbPixel(255, 127, 127, 127));
}

TEST(Compositing, Replace) {
  EXPECT_EQ(ReplacePixel(255, NoPixelValue, kBlack), NoPixelValue);  // erasing
  EXPECT_EQ(ReplacePixel(0, NoPixelValue, kBlack), kBlack);
  const ArgbPixel mixed = ReplacePixel(128, kWhite, kBlack);
  EXPECT_EQ(PixelAlpha(mixed), 255);
  EXPECT_EQ(PixelRed(mixed), 128);
}

TEST(Compositing, RowProceduresByMode) {
  EXPECT_EQ(GetSourceRowProc(0), &BlendRowsNormal);
  EXPECT_EQ(GetSourceRowProc(1), &BlendRowsReplace);
  EXPECT_EQ(GetSourceRowProc(56), &BlendRowsReplace);
  EXPECT_EQ(GetSourceRowProc(255), &BlendRowsReplace);

  // A mask byte of 0 leaves the destination; 255 takes the source.
  const ArgbPixel source[2] = {kBlack, kBlack};
  ArgbPixel row[2] = {kWhite, kWhite};
  const uint8_t mask[2] = {0, 255};
  BlendRowsNormal(source, 2, row, 2, mask, 2, row, 2, 1, 2, 255, 0);
  EXPECT_EQ(row[0], kWhite);
  EXPECT_EQ(row[1], kBlack);
  ArgbPixel replaced[2] = {kWhite, kWhite};
  const ArgbPixel clear[2] = {NoPixelValue, NoPixelValue};
  BlendRowsReplace(clear, 2, replaced, 2, nullptr, 0, replaced, 2, 1, 2, 255, 1);
  EXPECT_EQ(replaced[0], NoPixelValue);
}

}  // namespace
