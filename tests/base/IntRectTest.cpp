#include "base/IntRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "base/EVekErr.h"
#include "platform/QuickDraw.h"

namespace {

TEST(IntRect, QuickDrawConversionKeepsLow16BitsAndSignExtends) {
  const Rect qd = ToQDRect(IntRect{70000, -2, 32767, -70000});
  EXPECT_EQ(qd.left, 4464);  // 70000 - 65536
  EXPECT_EQ(qd.top, -2);
  EXPECT_EQ(qd.right, 32767);
  EXPECT_EQ(qd.bottom, -4464);

  const IntRect back = IntRectFromQDRect(Rect{-2, -32768, 100, 32767});
  EXPECT_EQ(back, (IntRect{-32768, -2, 32767, 100}));
}

TEST(IntRect, CornersAndEmptiness) {
  const IntRect r{1, 2, 3, 4};
  EXPECT_EQ(r.TopLeft(), (IntPoint{1, 2}));
  EXPECT_EQ(r.BottomRight(), (IntPoint{3, 4}));
  EXPECT_FALSE(r.IsEmpty());
  EXPECT_TRUE((IntRect{1, 2, 1, 4}).IsEmpty());
  EXPECT_TRUE(IntRect::EmptyBounds().IsEmpty());
}

TEST(IntRect, SidesContainmentAndMovingStayInsideTheIntegerRange) {
  const IntRect wide{std::numeric_limits<int32_t>::min(), -1, std::numeric_limits<int32_t>::max(), 1};
  EXPECT_EQ(wide.Width(), (int64_t{1} << 32) - 1) << "no 32-bit wrap";
  EXPECT_EQ((IntRect{5, 5, 2, 3}).Height(), -2) << "a reversed axis is negative";

  const IntRect outer{0, 0, 10, 10};
  EXPECT_TRUE(outer.Contains(outer));
  EXPECT_TRUE(outer.Contains({2, 2, 2, 2}));
  EXPECT_FALSE(outer.Contains({-1, 2, 5, 5}));
  EXPECT_FALSE(outer.Contains({2, 2, 5, 11}));

  EXPECT_EQ(OffsetIntRect(outer, -3, 4), (IntRect{-3, 4, 7, 14}));
  EXPECT_THROW(OffsetIntRect(outer, std::numeric_limits<int32_t>::max(), 0), EBadParam);
  EXPECT_THROW(OffsetIntRect(wide, 0, std::numeric_limits<int32_t>::min()), EBadParam);
}

TEST(IntRect, PixelAreasMeetOnlyWhenTheyShareAPixel) {
  const IntRect kEmpty = IntRect::EmptyBounds();
  const struct {
    IntRect a, b;
    bool meet;
    IntRect overlap, united;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, kEmpty, {0, 0, 20, 10}},  // touching edges
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, kEmpty, {0, 0, 10, 20}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true, {2, 2, 3, 3}, {0, 0, 10, 10}},  // inside
      {{0, 0, 10, 10}, {30, 30, 40, 40}, false, kEmpty, {0, 0, 40, 40}},   // apart
      {{-8, -8, -2, -2}, {-4, -10, 4, -5}, true, {-4, -8, -2, -5}, {-8, -10, 4, -2}},
      // No width is already empty for a pixel area, and an empty operand is absent.
      {{0, 0, 10, 10}, {4, 4, 4, 8}, false, kEmpty, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {5, 5, 2, 8}, false, kEmpty, {0, 0, 10, 10}},  // left past right
      {kEmpty, {0, 0, 10, 10}, false, kEmpty, {0, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntRectsIntersect(c.a, c.b), c.meet) << c.b.left << "," << c.b.top;
    EXPECT_EQ(IntRectsIntersect(c.b, c.a), c.meet) << c.b.left << "," << c.b.top;
    EXPECT_EQ(IntersectIntRects(c.a, c.b), c.overlap) << c.b.left << "," << c.b.top;
    EXPECT_EQ(IntersectIntRects(c.b, c.a), c.overlap) << c.b.left << "," << c.b.top;
    EXPECT_EQ(UnionIntRects(c.a, c.b), c.united) << c.b.left << "," << c.b.top;
    EXPECT_EQ(UnionIntRects(c.b, c.a), c.united) << c.b.left << "," << c.b.top;
  }
}

struct RecordingPort : GrafPort {
  struct Call {
    QDVerb verb;
    bool oval;
    Rect r;
  };
  std::vector<Call> calls;
  void DrawRect(QDVerb verb, const Rect& r) override { calls.push_back({verb, false, r}); }
  void DrawOval(QDVerb verb, const Rect& r) override { calls.push_back({verb, true, r}); }
};

TEST(IntRect, DrawingHelpersReachTheCurrentPortWithTheConvertedRectangle) {
  // Without a port nothing is drawn and nothing fails.
  SetPort(nullptr);
  EraseQDRect(IntRect{0, 0, 10, 10});

  RecordingPort port;
  SetPort(&port);
  const IntRect r{70000, 1, 70010, 20};
  EraseQDRect(r);
  PaintQDRect(r);
  FrameQDRect(r);
  FrameQDOval(r);
  SetPort(nullptr);

  ASSERT_EQ(port.calls.size(), 4u);
  const QDVerb verbs[] = {QDVerb::kErase, QDVerb::kPaint, QDVerb::kFrame, QDVerb::kFrame};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(port.calls[i].verb, verbs[i]);
    EXPECT_EQ(port.calls[i].oval, i == 3);
    EXPECT_EQ(port.calls[i].r.left, 4464);
    EXPECT_EQ(port.calls[i].r.right, 4474);
    EXPECT_EQ(port.calls[i].r.top, 1);
    EXPECT_EQ(port.calls[i].r.bottom, 20);
  }
}

TEST(IntRect, MaxDeviceDepthIsTheDeepestIntersectingDevice) {
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{0, 0, 100, 100}), 0);  // no displays

  GDHandle main = QDAddDevice(Rect{0, 0, 768, 1024}, 16);
  GDHandle side = QDAddDevice(Rect{0, 1024, 768, 2048}, 32);
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{0, 0, 100, 100}), 16);
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{1000, 0, 1100, 100}), 32);  // across both
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{1024, 0, 1100, 100}), 32);
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{3000, 0, 3100, 100}), 0);  // off every screen
  // Touching an edge is not intersecting.
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{900, 0, 1024, 100}), 16);
  QDRemoveDevice(side);
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{1000, 0, 1100, 100}), 16);
  QDRemoveDevice(main);
  EXPECT_EQ(GetMaxDeviceDepth(IntRect{0, 0, 100, 100}), 0);
}

}  // namespace
