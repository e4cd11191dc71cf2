// The compositing primitives and the row procedures of normal, preserve-alpha, invert and the
// table-driven modes, to the bit.

#include "document/pixels/Compositing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "document/pixels/BlendModes.h"
#include "document/pixels/CompositingRows_p.h"
#include "document/pixels/RowCompositing.h"

namespace {

constexpr ArgbPixel kWhite = 0xFFFFFFFF;
constexpr ArgbPixel kBlack = 0x000000FF;

ArgbPixel Px(uint8_t a, uint8_t r, uint8_t g, uint8_t b) { return MakeArgbPixel(a, r, g, b); }

TEST(Compositing, RoundedProducts) {
  for (uint32_t x = 0; x < 256; ++x) {
    EXPECT_EQ(MulDiv255(255, x), x);
    EXPECT_EQ(MulDiv255(0, x), 0);
    EXPECT_EQ(MulDiv255Squared(255, 255, x), x);
    EXPECT_EQ(MulDiv255Squared(x, 0, 255), 0);
  }
  EXPECT_EQ(MulDiv255(128, 128), 64);
  EXPECT_EQ(MulDiv255Squared(128, 128, 128), 32);
  EXPECT_EQ(MulDiv255Squared(200, 100, 50), 15);  // 1,000,000 / 65025 = 15.38
}

TEST(Compositing, AlphaRatioTable) {
  EXPECT_EQ(AlphaRatio(0, 0), 0);
  EXPECT_EQ(AlphaRatio(100, 200), 127);  // floor(25500 / 200)
  EXPECT_EQ(AlphaRatio(200, 100), 0);    // a above u never happens in compositing
  for (uint32_t a = 1; a < 256; ++a) EXPECT_EQ(AlphaRatio(a, a), 255);
}

// Each lane of the two-lanes-per-word mix against its one-lane definition: carries between
// lanes must cancel for every combination, including lanes that move down and up at once.
TEST(Compositing, BlendArgbPixelsMatchesEachLane) {
  std::mt19937 random(7);
  auto lane = [](uint32_t f, uint32_t b, uint32_t c) {
    return (256 * c + 127 + b * f + (b * f) / 256 - c * f - (c * f) / 256) / 256;
  };
  for (int i = 0; i < 200000; ++i) {
    const uint32_t f = random() & 0xFF;
    const ArgbPixel b = random(), c = random();
    const ArgbPixel r = BlendArgbPixels(f, b, c);
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(r >> (8 * k) & 0xFF, lane(f, b >> (8 * k) & 0xFF, c >> (8 * k) & 0xFF))
          << std::hex << f << " " << b << " " << c;
    if (i < 1000) {
      EXPECT_EQ(BlendArgbPixels(0, b, c), c);
      EXPECT_EQ(BlendArgbPixels(255, b, c), b);
    }
  }
}

TEST(Compositing, MixArgbColor) {
  EXPECT_EQ(MixArgbColor(0, Px(9, 1, 2, 3), Px(7, 200, 100, 50), 33), Px(33, 200, 100, 50));
  EXPECT_EQ(MixArgbColor(255, Px(9, 1, 2, 3), Px(7, 200, 100, 50), 0), Px(0, 1, 2, 3));
  // t = 255 * 0 + 255 * 128 + 128 = 32768 -> (32768 + 128) >> 8 = 128.
  EXPECT_EQ(MixArgbColor(128, Px(0, 255, 0, 255), Px(0, 0, 255, 0), 255), Px(255, 128, 127, 128));
}

TEST(Compositing, SourceOver) {
  const ArgbPixel halfRed = Px(128, 255, 0, 0);
  EXPECT_EQ(CompositePixel(halfRed, NoPixelValue), halfRed);
  EXPECT_EQ(CompositePixel(0x12345600, NoPixelValue), 0x12345600u);
  EXPECT_EQ(CompositePixel(0x12345600, kBlack), kBlack);
  EXPECT_EQ(CompositePixel(halfRed, kWhite), Px(255, 255, 127, 127));
  EXPECT_EQ(PixelAlpha(CompositePixel(halfRed, Px(128, 0, 0, 255))), 192);
  // Union alpha 192; the source's share is floor(128 * 255 / 192) = 170.
  EXPECT_EQ(CompositePixel(halfRed, Px(128, 0, 0, 255)), MixArgbColor(170, halfRed, Px(128, 0, 0, 255), 192));

  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 0, kWhite), kWhite);
  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 0, NoPixelValue), 0x00000000u);
  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 100, NoPixelValue), Px(100, 0, 0, 0));
  EXPECT_EQ(CompositePixelWithOpacity(kBlack, 128, kWhite), Px(255, 127, 127, 127));

  // With an explicit alpha there are no shortcuts: a = 0 keeps the destination's colour and alpha.
  EXPECT_EQ(CompositePixelWithAlpha(kBlack, 0, Px(90, 1, 2, 3)), Px(90, 1, 2, 3));
  EXPECT_EQ(CompositePixelWithAlpha(kWhite, 128, kBlack), Px(255, 128, 128, 128));
  EXPECT_EQ(CompositePixelCapped(kWhite, 128, kBlack, 200), Px(200, 128, 128, 128));
  EXPECT_EQ(CompositePixelCapped(kWhite, 128, Px(128, 0, 0, 0), 255), CompositePixel(Px(128, 255, 255, 255), Px(128, 0, 0, 0)));
}

TEST(Compositing, Replace) {
  EXPECT_EQ(ReplacePixel(255, NoPixelValue, kBlack), NoPixelValue);  // erasing
  EXPECT_EQ(ReplacePixel(0, NoPixelValue, kBlack), kBlack);
  EXPECT_EQ(ReplacePixel(128, kWhite, kBlack), Px(255, 128, 128, 128));
  // Toward a transparent pixel only the alpha moves: the colour stays the destination's.
  EXPECT_EQ(ReplacePixel(128, NoPixelValue, Px(255, 255, 0, 0)), Px(127, 255, 0, 0));
  EXPECT_EQ(ReplacePixel(128, Px(255, 0, 0, 255), Px(0, 9, 9, 9)), Px(128, 0, 0, 255));
}

TEST(Compositing, ClipColor) {
  int32_t r = 10, g = 100, b = 255;
  ClipColor(r, g, b, 90, 255);
  EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({10, 100, 255}));
  // Both steps run: first the negative channel is pulled up, then the channel above 255 down.
  r = -10, g = 100, b = 300;
  ClipColor(r, g, b, 100, 255);
  EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({17, 100, 255}));
}

TEST(Compositing, MixChannelsByAlpha) {
  uint8_t p1 = 0, p2 = 255, p3 = 77;
  MixChannelsByAlpha(255, 0, 77, p1, p2, p3, 128);
  EXPECT_EQ(std::vector<int>({p1, p2, p3}), std::vector<int>({128, 127, 77}));
  MixChannelsByAlpha(3, 200, 9, p1, p2, p3, 255);
  EXPECT_EQ(std::vector<int>({p1, p2, p3}), std::vector<int>({3, 200, 9}));
  MixChannelsByAlpha(255, 255, 255, p1, p2, p3, 0);
  EXPECT_EQ(std::vector<int>({p1, p2, p3}), std::vector<int>({3, 200, 9}));
}

TEST(Compositing, CompositeParams) {
  CompositeParams params;
  EXPECT_EQ(params.opacity, 0);
  EXPECT_EQ(params.colorSource, nullptr);
  // Red 200: tint colour MulDiv255(200, 200) = 157, limit MulDiv255(43, 200 / 2) = 17.
  params.Set(Px(255, 200, 0, 255), 10, 20, 30, 55, 200, 2);
  EXPECT_EQ(params.textureAmount, 10);
  EXPECT_EQ(params.textureThreshold, 20);
  EXPECT_EQ(params.opacity, 30);
  EXPECT_EQ(params.tintColor[0], 157);
  EXPECT_EQ(params.tintLimit[0], 17);
  EXPECT_EQ(params.tintColor[1], 0);
  EXPECT_EQ(params.tintColor[2], 200);
  // Without a tint the derived fields keep their values.
  params.SetTextureAndOpacity(5, 255);
  EXPECT_EQ(params.tintAmount, 0);
  EXPECT_EQ(params.opacity, 255);
  EXPECT_EQ(params.tintColor[0], 157);
}

TEST(Compositing, ModeTableLookups) {
  EXPECT_EQ(GetConstSourceRowProc(0), &BlendRowsConstNormal);
  EXPECT_EQ(GetConstSourceRowProc(6), &BlendRowsConstPreserveAlpha);
  EXPECT_EQ(GetSourceRowProc(6), &BlendRowsPreserveAlpha);
  EXPECT_EQ(GetSourceRowProc(17), &BlendRowsInvert);
  EXPECT_EQ(GetSourceRowProc(16), &BlendRowsUnsupported);
  EXPECT_EQ(GetRowProcTable2Entry(0), &BlendRowsConstOverColor);
  EXPECT_EQ(GetRowProcTable4Entry(1), &BlendRowsReplaceOverColor);
  EXPECT_EQ(GetRowProcTable2Entry(2), nullptr);
  EXPECT_EQ(GetRowProcTable4Entry(55), nullptr);
  for (int mode : {56, 100, 255}) {
    const auto m = static_cast<uint8_t>(mode);
    EXPECT_EQ(GetConstSourceRowProc(m), GetConstSourceRowProc(1));
    EXPECT_EQ(GetRowProcTable2Entry(m), GetRowProcTable2Entry(1));
    EXPECT_EQ(GetSourceRowProc(m), GetSourceRowProc(1));
    EXPECT_EQ(GetRowProcTable4Entry(m), GetRowProcTable4Entry(1));
  }
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    EXPECT_NE(GetSourceRowProc(static_cast<uint8_t>(mode)), nullptr) << mode;
    EXPECT_NE(GetConstSourceRowProc(static_cast<uint8_t>(mode)), nullptr) << mode;
  }
}

// The four mask and opacity cases of mode 0, in one row.
TEST(Compositing, BlendRowsNormalCases) {
  const ArgbPixel source[3] = {kBlack, kBlack, Px(128, 0, 0, 0)};
  const uint8_t mask[3] = {0, 255, 255};
  ArgbPixel row[3] = {kWhite, kWhite, kWhite};
  BlendRowsNormal(source, 3, row, 3, mask, 3, row, 3, 1, 3, 255, 0);
  EXPECT_EQ(row[0], kWhite);
  EXPECT_EQ(row[1], kBlack);
  EXPECT_EQ(row[2], CompositePixel(source[2], kWhite));

  ArgbPixel out[3];
  const uint8_t halfMask[3] = {128, 128, 128};
  const ArgbPixel white[3] = {kWhite, kWhite, kWhite};
  BlendRowsNormal(source, 3, white, 3, halfMask, 3, out, 3, 1, 3, 128, 0);
  EXPECT_EQ(out[0], CompositePixelWithOpacity(kBlack, MulDiv255(128, 128), kWhite));
  BlendRowsNormal(source, 3, white, 3, nullptr, 0, out, 3, 1, 3, 100, 0);
  EXPECT_EQ(out[2], CompositePixelWithOpacity(source[2], 100, kWhite));
}

// The wide paths must round exactly as the pixel-by-pixel definitions (source-over for normal,
// the generic procedure for overlay, the rows without wide instructions for the channel modes),
// for every alpha pairing, in every mask and opacity case, and for rows whose width is not a
// multiple of the vector width.
TEST(Compositing, WideRowsMatchTheirDefinitionOnMixedRows) {
  std::mt19937 random(11);
  const int32_t columns = 67, rows = 5;
  std::vector<ArgbPixel> source(columns * rows), destination(columns * rows);
  std::vector<uint8_t> mask(columns * rows);
  const uint8_t alphas[] = {0, 1, 127, 128, 254, 255};
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = WithAlpha(random(), alphas[random() % 6]);
    // Rows 0 to 2 are opaque throughout (the wide path), rows 3 and 4 mostly not.
    const bool opaqueRow = i < 3 * columns;
    destination[i] = WithAlpha(random(), opaqueRow || i % 3 ? 255 : alphas[random() % 6]);
    mask[i] = static_cast<uint8_t>(random());
  }
  using compositing_rows::WidePath;
  for (uint8_t mode : {kBlendNormal, kBlendOverlay, kBlendMultiply, kBlendScreen, kBlendDarken,
                       kBlendLighten, kBlendDifference}) {
    for (WidePath path : {WidePath::kBest, WidePath::kSse2, WidePath::kNone}) {
      for (const uint8_t* m : {static_cast<const uint8_t*>(nullptr),
                               static_cast<const uint8_t*>(mask.data())}) {
        for (uint8_t opacity : {255, 128, 0}) {
          std::vector<ArgbPixel> out(source.size()), expected(source.size());
          compositing_rows::SetWidePath(path);
          GetSourceRowProc(mode)(source.data(), columns, destination.data(), columns, m, columns,
                                 out.data(), columns, rows, columns, opacity, mode);
          compositing_rows::SetWidePath(WidePath::kBest);
          if (mode == kBlendNormal) {
            for (size_t i = 0; i < out.size(); ++i) {
              const uint8_t c = m ? (opacity == 255 ? m[i] : MulDiv255(m[i], opacity)) : opacity;
              expected[i] = !m && opacity == 255
                                ? CompositePixel(source[i], destination[i])
                                : CompositePixelWithOpacity(source[i], c, destination[i]);
            }
          } else if (mode == kBlendOverlay) {
            BlendRowsGeneric(source.data(), columns, destination.data(), columns, m, columns,
                             expected.data(), columns, rows, columns, opacity, mode);
          } else {
            compositing_rows::SetWidePath(WidePath::kNone);
            GetSourceRowProc(mode)(source.data(), columns, destination.data(), columns, m,
                                   columns, expected.data(), columns, rows, columns, opacity, mode);
            compositing_rows::SetWidePath(WidePath::kBest);
          }
          for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], expected[i]) << "mode " << int(mode) << " pixel " << i << " opacity "
                                           << int(opacity) << " mask " << (m != nullptr)
                                           << " path " << int(path);
        }
      }
    }
  }
}

TEST(Compositing, BlendRowsConstNormalAtOpacityZero) {
  const ArgbPixel dest[2] = {Px(200, 1, 2, 3), Px(0, 1, 2, 3)};
  ArgbPixel inPlace[2] = {dest[0], dest[1]};
  BlendRowsConstNormal(kBlack, inPlace, 2, nullptr, 0, inPlace, 2, 1, 2, 0, 0);
  EXPECT_EQ(inPlace[0], dest[0]);
  EXPECT_EQ(inPlace[1], dest[1]);
  // A separate output is still written: the destination, or the colour with alpha 0 over a
  // transparent destination.
  ArgbPixel out[2] = {1, 1};
  BlendRowsConstNormal(Px(255, 9, 8, 7), dest, 2, nullptr, 0, out, 2, 1, 2, 0, 0);
  EXPECT_EQ(out[0], dest[0]);
  EXPECT_EQ(out[1], Px(0, 9, 8, 7));
}

TEST(Compositing, PreserveAlphaKeepsEveryDestinationAlpha) {
  const ArgbPixel source[3] = {Px(255, 10, 20, 30), Px(128, 10, 20, 30), Px(255, 10, 20, 30)};
  ArgbPixel row[3] = {Px(0, 200, 200, 200), Px(77, 200, 200, 200), Px(255, 200, 200, 200)};
  BlendRowsPreserveAlpha(source, 3, row, 3, nullptr, 0, row, 3, 1, 3, 255, 6);
  EXPECT_EQ(row[0], Px(0, 10, 20, 30));  // takes the colour, keeps alpha 0
  EXPECT_EQ(PixelAlpha(row[1]), 77);
  EXPECT_EQ(row[2], Px(255, 10, 20, 30));

  ArgbPixel constRow[2] = {Px(0, 1, 1, 1), Px(99, 1, 1, 1)};
  BlendRowsConstPreserveAlpha(Px(255, 50, 60, 70), constRow, 2, nullptr, 0, constRow, 2, 1, 2, 255, 6);
  EXPECT_EQ(constRow[0], Px(0, 50, 60, 70));
  EXPECT_EQ(constRow[1], Px(99, 50, 60, 70));
}

TEST(Compositing, InvertIgnoresSourceColour) {
  const ArgbPixel dest[2] = {Px(255, 10, 200, 30), Px(128, 10, 200, 30)};
  for (ArgbPixel colour : {Px(200, 255, 255, 255), Px(200, 0, 0, 0)}) {
    const ArgbPixel source[2] = {colour, colour};
    ArgbPixel out[2];
    BlendRowsInvert(source, 2, dest, 2, nullptr, 0, out, 2, 1, 2, 255, 17);
    // Strength 200 * 255 / 255 over the opaque pixel.
    EXPECT_EQ(out[0], MixArgbColor(200, Px(0, 245, 55, 225), dest[0], 255));
    EXPECT_EQ(out[1], CompositePixel(Px(MulDiv255(128, 200), 245, 55, 225), dest[1]));
  }
}

TEST(Compositing, BlendRowsByTableCases) {
  const uint8_t* plane = BlendLutPlane(kBlendColorDodge);
  ASSERT_NE(plane, nullptr);
  const ArgbPixel source[4] = {Px(255, 255, 0, 128), Px(128, 255, 0, 128), Px(0, 1, 2, 3),
                               Px(255, 255, 0, 128)};
  const ArgbPixel dest[4] = {Px(255, 0, 100, 100), Px(0, 9, 9, 9), Px(77, 4, 5, 6),
                             Px(128, 0, 100, 100)};
  ArgbPixel out[4];
  BlendRowsByTable(source, 4, dest, 4, nullptr, 0, out, 4, 1, 4, 255, plane);
  // Colour dodge: 255 over 0 gives 255; 0 over 100 gives 100; 128 over 100: 25600 / 127 -> 201.
  EXPECT_EQ(out[0], Px(255, 255, 100, 201));
  EXPECT_EQ(out[1], source[1]);  // transparent destination: the source with its alpha
  EXPECT_EQ(out[2], dest[2]);    // transparent source: the destination
  EXPECT_EQ(out[3], MixArgbColor(128, Px(0, 255, 100, 201), source[3], 255));
}

// Every procedure keeps to its rectangle: pixels beyond the columns of each row (the stride's
// padding) are never written, whatever the mode, source shape, mask and opacity.
TEST(Compositing, RowProceduresStayInsideTheirRectangle) {
  constexpr int32_t kRows = 3, kColumns = 5, kStride = 8;
  constexpr ArgbPixel kSentinel = 0xDEADBEEF;
  std::mt19937 random(3);
  std::vector<ArgbPixel> source(kRows * kStride), destination(kRows * kStride);
  std::vector<uint8_t> mask(kRows * kStride);
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = random();
    destination[i] = random();
    mask[i] = static_cast<uint8_t>(random());
  }
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    for (const uint8_t* m : {static_cast<const uint8_t*>(nullptr), static_cast<const uint8_t*>(mask.data())}) {
      for (uint8_t opacity : {255, 90}) {
        std::vector<ArgbPixel> out(kRows * kStride, kSentinel);
        const auto mb = static_cast<uint8_t>(mode);
        if (mode != kBlendReplaceOutsideMask)
          GetSourceRowProc(mb)(source.data(), kStride, destination.data(), kStride, m, kStride,
                               out.data(), kStride, kRows, kColumns, opacity, mb);
        std::vector<ArgbPixel> constOut(kRows * kStride, kSentinel);
        GetConstSourceRowProc(mb)(Px(200, 1, 2, 3), destination.data(), kStride, m, kStride,
                                  constOut.data(), kStride, kRows, kColumns, opacity, mb);
        for (int32_t r = 0; r < kRows; ++r)
          for (int32_t c = kColumns; c < kStride; ++c) {
            ASSERT_EQ(out[r * kStride + c], kSentinel) << "mode " << mode;
            ASSERT_EQ(constOut[r * kStride + c], kSentinel) << "mode " << mode;
          }
        if (mode != kBlendReplaceOutsideMask)
          for (int32_t r = 0; r < kRows; ++r)
            for (int32_t c = 0; c < kColumns; ++c)
              ASSERT_NE(out[r * kStride + c], kSentinel) << "mode " << mode;
      }
    }
  }
  // No rows or no columns: nothing is written.
  std::vector<ArgbPixel> out(kRows * kStride, kSentinel);
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    if (mode == kBlendReplaceOutsideMask) continue;
    GetSourceRowProc(static_cast<uint8_t>(mode))(source.data(), kStride, destination.data(),
                                                 kStride, nullptr, 0, out.data(), kStride, 0,
                                                 kColumns, 255, static_cast<uint8_t>(mode));
    GetSourceRowProc(static_cast<uint8_t>(mode))(source.data(), kStride, destination.data(),
                                                 kStride, nullptr, 0, out.data(), kStride, kRows,
                                                 0, 255, static_cast<uint8_t>(mode));
  }
  for (ArgbPixel p : out) ASSERT_EQ(p, kSentinel);
}

}  // namespace
