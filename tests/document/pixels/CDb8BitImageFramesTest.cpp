// Animation frames: the changed area, sound rectangles for odd frames, the code count of a full
// palette, and frames that, decoded and laid over the previous one, show exactly what they hold.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/GifLzwCoder.h"
#include "tests/document/pixels/GifTestDecoding.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0xFF) {
  return a | r << 8 | g << 16 | b << 24;
}

const uint32_t kPalette[] = {Rgb(255, 255, 255), Rgb(200, 0, 0), Rgb(0, 160, 0), Rgb(0, 0, 220),
                             Rgb(30, 30, 30), Rgb(255, 255, 255, 0)};

P<CDb8BitImage> Frame(int32_t width, int32_t height,
                      const std::function<uint32_t(int32_t, int32_t)>& pixel) {
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, width, height}, nullptr);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) image->GetPixelBuffer().SetPixel(x, y, pixel(x, y));
  int32_t k = 0;
  for (uint32_t c : kPalette) image->mPalette[static_cast<size_t>(k++)].color = c;
  image->mCount = static_cast<int16_t>(k);
  image->mTransparencyKind = kTransparencyIndex;
  return image;
}

IntRect ContentOf(const CDb8BitImage& image) { return FloatRectToIntRect(image.GetContentRect()); }

TEST(FrameOptimisation, ContentShrinksToWhatChanged) {
  const auto base = [](int32_t x, int32_t y) { return kPalette[static_cast<size_t>((x + y) % 5)]; };
  P<CDb8BitImage> first = Frame(20, 10, base);
  P<CDb8BitImage> same = Frame(20, 10, base);
  same->OptimizeFrame(first.get(), 0, 8, true);
  EXPECT_EQ(ContentOf(*same).Width(), 1);
  EXPECT_EQ(ContentOf(*same).Height(), 1);

  P<CDb8BitImage> moved = Frame(20, 10, [&](int32_t x, int32_t y) {
    return x >= 5 && x < 9 && y >= 2 && y < 4 ? kPalette[3] == base(x, y) ? kPalette[1] : kPalette[3]
                                              : base(x, y);
  });
  moved->OptimizeFrame(first.get(), 0, 8, true);
  EXPECT_EQ(ContentOf(*moved), (IntRect{5, 2, 9, 4}));

  // Without a previous frame only the visible pixels count.
  P<CDb8BitImage> sprite = Frame(20, 10, [](int32_t x, int32_t y) {
    return x >= 3 && x < 7 && y >= 4 && y < 9 ? kPalette[1] : kPalette[5];
  });
  sprite->OptimizeFrame(nullptr, 0, 8, false);
  EXPECT_EQ(ContentOf(*sprite), (IntRect{3, 4, 7, 9}));
}

TEST(FrameOptimisation, OddFramesGiveRectanglesInsideTheBuffer) {
  // Regression: an empty frame and frames of other sizes than the previous one.
  P<CDb8BitImage> empty = Frame(12, 6, [](int32_t, int32_t) { return kPalette[5]; });
  empty->OptimizeFrame(nullptr, 0, 8, true);
  IntRect r = ContentOf(*empty);
  EXPECT_EQ(r.Width(), 1);
  EXPECT_EQ(r.Height(), 1);
  EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 12 && r.bottom <= 6);

  P<CDb8BitImage> small = Frame(4, 3, [](int32_t, int32_t) { return kPalette[2]; });
  P<CDb8BitImage> large = Frame(10, 8, [](int32_t, int32_t) { return kPalette[2]; });
  large->OptimizeFrame(small.get(), 0, 8, true);
  r = ContentOf(*large);
  // Everything outside the small frame is new; inside it nothing changed.
  EXPECT_EQ(r, (IntRect{0, 0, 10, 8}));
  for (int32_t y = 3; y < 8; ++y)
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(large->GetPixelBuffer().GetPixel(x, y), kPalette[2]);

  P<CDb8BitImage> shrunk = Frame(4, 3, [](int32_t, int32_t) { return kPalette[1]; });
  shrunk->OptimizeFrame(large.get(), 0, 8, true);
  r = ContentOf(*shrunk);
  EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 4 && r.bottom <= 3 && !r.IsEmpty());
}

TEST(FrameOptimisation, FullPaletteWithoutTransparentEntryCountsEveryPixel) {
  P<CDb8BitImage> image = Frame(7, 5, [](int32_t, int32_t) { return kPalette[1]; });
  for (int32_t k = 0; k < 256; ++k)
    image->mPalette[static_cast<size_t>(k)].color = Rgb(static_cast<uint32_t>(k), 0, 0);
  image->mCount = 256;
  image->mTransparencyKind = kTransparencyNone;
  EXPECT_EQ(image->CountLzwCodes(nullptr, 0, 256, 0, false), 35);
}

TEST(FrameOptimisation, DifferencingGivesBackShortGapsAndGapsAfterLongRuns) {
  // One row: x a pixel of the frame, a the previous frame's other colour; '.' a pixel that the
  // differencing made transparent. A gap is given back to the run it broke when it is short, or
  // at most twice as long as that run.
  const uint32_t X = kPalette[1], A = kPalette[3], Y = kPalette[2], Q = kPalette[4];
  struct Case {
    std::vector<uint32_t> current, previous;
    const char* shown;
  };
  const Case cases[] = {
      {{X, X, X, X, X, X}, {A, A, X, X, A, A}, "xxxxxx"},
      {{Y, X, X, X, X, X, X, X, X, X}, {Q, Q, X, X, X, X, X, X, X, X}, "yx........"},
      {std::vector<uint32_t>(18, X),
       {A, A, A, A, A, A, A, A, X, X, X, X, X, X, X, X, A, A},
       "xxxxxxxxxxxxxxxxxx"},
  };
  for (const Case& c : cases) {
    const int32_t width = static_cast<int32_t>(c.current.size());
    P<CDb8BitImage> previous = Frame(width, 1, [&](int32_t x, int32_t) { return c.previous[static_cast<size_t>(x)]; });
    P<CDb8BitImage> frame = Frame(width, 1, [&](int32_t x, int32_t) { return c.current[static_cast<size_t>(x)]; });
    frame->CountLzwCodes(previous.get(), 0, 8, 1, true);
    std::string shown;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = frame->GetPixelBuffer().GetPixel(x, 0);
      shown += (p & 0xFF) == 0 ? '.' : p == X ? 'x' : p == Y ? 'y' : '?';
    }
    EXPECT_EQ(shown, c.shown);
  }
}

// The indices of the frame's content rectangle, coded, decoded by giflib and laid over the
// previous frame's pixels: what a viewer shows for the frame.
std::vector<uint32_t> ShownAfterDecoding(const CDb8BitImage& frame, const std::vector<uint32_t>& under,
                                         int32_t width) {
  const IntRect r = ContentOf(frame);
  std::vector<uint8_t> indices;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const uint32_t p = frame.GetPixelBuffer().GetPixel(x, y);
      uint8_t k = 5;
      for (uint8_t i = 0; i < 5; ++i)
        if ((p & 0xFF) != 0 && kPalette[i] == p) k = i;
      indices.push_back(k);
    }
  std::vector<uint8_t> data;
  EncodeGifLzw(indices.data(), indices.size(), 8, data);
  const std::vector<uint8_t> decoded = gif_test::DecodeImageData(data, r.Width(), r.Height());
  EXPECT_EQ(decoded, indices);
  std::vector<uint32_t> shown = under;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const uint8_t k = decoded[static_cast<size_t>((y - r.top) * r.Width() + (x - r.left))];
      if (k != 5) shown[static_cast<size_t>(y * width + x)] = kPalette[k];
    }
  return shown;
}

TEST(FrameOptimisation, EveryCodingKeepsTheFramePixelsAfterDecoding) {
  const int32_t w = 40, h = 24;
  const auto before = [](int32_t x, int32_t y) { return kPalette[static_cast<size_t>((x / 3 + y / 2) % 5)]; };
  const auto after = [&](int32_t x, int32_t y) {
    if (x > 10 && x < 30 && y > 5 && y < 20) return kPalette[static_cast<size_t>((x / 5 + y / 4 + 1) % 5)];
    return before(x, y);
  };
  std::vector<uint32_t> previousPixels, wanted;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      previousPixels.push_back(before(x, y));
      wanted.push_back(after(x, y));
    }
  P<CDb8BitImage> previous = Frame(w, h, before);
  for (int32_t coding = 0; coding < 3; ++coding) {
    P<CDb8BitImage> frame = Frame(w, h, after);
    frame->OptimizeFrame(previous.get(), 0, 8, false);  // narrows the content rectangle
    frame->CountLzwCodes(previous.get(), 0, 8, coding, true);
    EXPECT_EQ(ShownAfterDecoding(*frame, previousPixels, w), wanted) << "coding " << coding;
  }
  P<CDb8BitImage> chosen = Frame(w, h, after);
  chosen->OptimizeFrame(previous.get(), 0, 8, true);
  EXPECT_EQ(ShownAfterDecoding(*chosen, previousPixels, w), wanted);
}

}  // namespace
