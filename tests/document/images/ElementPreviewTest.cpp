// Thumbnails of elements drawn into a port through the platform's banded pixel drawing.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/images/UImageUtils.h"
#include "platform/QuickDraw.h"

namespace {

// A port that keeps every pixel it is given and counts how often each port pixel is drawn.
struct RecordingPort final : GrafPort {
  void DrawRect(QDVerb, const Rect&) override {}
  void DrawOval(QDVerb, const Rect&) override {}
  void DrawPixels(const Rect& r, const UInt32* pixels, SInt32 rowBytes, SInt32 f) override {
    flags = f;
    ++bands;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const auto* row = reinterpret_cast<const UInt32*>(
            reinterpret_cast<const unsigned char*>(pixels) + (y - r.top) * rowBytes);
        drawn[{x, y}] = row[x - r.left];
        ++times[{x, y}];
      }
  }
  std::map<std::pair<int, int>, UInt32> drawn;
  std::map<std::pair<int, int>, int> times;
  int bands = 0;
  SInt32 flags = 0;
};

UInt32 Coded(int32_t x, int32_t y) { return 0xFFu | uint32_t(x) << 8 | uint32_t(y) << 16; }

P<CDbImage> CodedImage(const IntRect& r) {
  P<CDbImage> image = NewImageBuffer(r, NoPixelValue);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) image->SetPixel(x, y, Coded(x, y));
  return image;
}

TEST(ElementPreview, ScaledPixelsLandAtTheDestination) {
  P<CDbElement> element = CodedImage({0, 0, 4, 4});
  RecordingPort port;
  DrawElementPreview(element, &port, FloatRect{0, 0, 4, 4}, 2.0, FloatRect{10, 20, 18, 28}, 7);
  ASSERT_EQ(port.drawn.size(), 64u);
  EXPECT_EQ(port.flags, 7);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ((port.drawn[{10 + x, 20 + y}]), Coded(x / 2, y / 2));

  // Half size: every other pixel; parts of rect beyond the image stay transparent.
  RecordingPort small;
  DrawElementPreview(element, &small, FloatRect{0, 0, 6, 4}, 0.5, FloatRect{0, 0, 3, 2}, 0);
  EXPECT_EQ((small.drawn[{1, 1}]), Coded(2, 2));
  EXPECT_EQ((small.drawn[{2, 0}]) & 0xFFu, 0u);
}

// An element that is not a bitmap, showing a fixed rendering.
class RenderedElement final : public CDbElement {
 public:
  explicit RenderedElement(P<CDbImage> rendering) : rendering(std::move(rendering)) {}
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}
  P<CDbImage> GetFinalRendering(CProgressIndicator*, int32_t, bool) override { return rendering; }

 private:
  P<CDbImage> rendering;
};

TEST(ElementPreview, OtherElementsShowTheirFinalRendering) {
  P<CDbElement> element = P<RenderedElement>::Adopt(new RenderedElement(CodedImage({2, 2, 5, 5})));
  RecordingPort port;
  DrawElementPreview(element, &port, FloatRect{2, 2, 5, 5}, 1.0, FloatRect{0, 0, 3, 3}, 0);
  ASSERT_EQ(port.drawn.size(), 9u);
  EXPECT_EQ((port.drawn[{0, 0}]), Coded(2, 2));
  EXPECT_EQ((port.drawn[{2, 2}]), Coded(4, 4));
}

TEST(ElementPreview, LargePicturesArriveInBandsEachPixelOnce) {
  P<CDbElement> element = CodedImage({0, 0, 300, 200});
  RecordingPort port;
  DrawElementPreview(element, &port, FloatRect{0, 0, 300, 200}, 1.0, FloatRect{-5, 3, 295, 203}, 0);
  EXPECT_GT(port.bands, 1);
  ASSERT_EQ(port.times.size(), 300u * 200u);
  for (const auto& [at, count] : port.times) ASSERT_EQ(count, 1);
  EXPECT_EQ((port.drawn[{-5, 3}]), Coded(0, 0));
  EXPECT_EQ((port.drawn[{294, 202}]), Coded(299, 199));
}

TEST(ElementPreview, RefusesWhatThePortCannotAddress) {
  P<CDbElement> element = CodedImage({0, 0, 4, 4});
  RecordingPort port;
  EXPECT_THROW(DrawElementPreview(element, &port, FloatRect{0, 0, 4, 4}, 0.0, FloatRect{0, 0, 4, 4}, 0),
               EBadParam);
  EXPECT_THROW(DrawElementPreview(element, &port, FloatRect{0, 0, 4, 4}, 1e5, FloatRect{0, 0, 4, 4}, 0),
               EBadParam);
  EXPECT_THROW(DrawElementPreview(element, &port, FloatRect{0, 0, 4, 4}, 1.0, FloatRect{40000, 0, 4, 4}, 0),
               EBadParam);
  EXPECT_TRUE(port.drawn.empty());
}

}  // namespace
