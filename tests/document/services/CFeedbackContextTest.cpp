#include "document/services/CFeedbackContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "base/threads/MainThread.h"
#include "base/CKpRectHolder.h"
#include "base/CKpString.h"
#include "base/CObservableThing.h"
#include "base/IObserver.h"
#include "base/EVekErr.h"
#include "document/root/CDbRenderer.h"

namespace {

constexpr uint32_t kColor = 0x11223344;
constexpr FloatRect kEmpty = FloatRect::EmptyBounds();

// Keeps a copy of every area announced on aspect 1.
class AreaObserver : public CObserver {
 public:
  void Notify(IObservable*, CKpObject* message) override {
    auto* holder = dynamic_cast<CKpRectHolder*>(message);
    ASSERT_NE(holder, nullptr);
    areas.push_back(holder->GetRect());
  }
  std::vector<FloatRect> areas;
};

// A list reporting to a renderer, with an observer on the renderer's aspect 1.
class FeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = NewDbRenderer();
    observer = MakeObject<AreaObserver>();
    renderer->AddObserver(kAreaChangedAspect, observer);
    list.SetRenderer(renderer.get());
  }

  FloatRect Bounds() const {
    FloatRect r;
    list.GetBounds(&r);
    return r;
  }
  std::vector<uint8_t> Kinds() const {
    std::vector<uint8_t> kinds;
    for (size_t i = 0; i < list.GetRecordCount(); ++i) kinds.push_back(list.GetRecord(i).Kind());
    return kinds;
  }

  P<CDbRenderer> renderer;
  P<AreaObserver> observer;
  CFeedbackContext list{4};
};

// Each single-record primitive: its kind, its points and the bounds it claims on an empty list.
TEST_F(FeedbackTest, EachPrimitiveRecordsItsKindPointsAndArea) {
  const FloatPoint p{10, 20};
  const FloatPoint q{30, 5};
  const FloatRect r{1, 2, 40, 50};
  const FloatRect pointArea{10, 20, 10, 20};
  const FloatRect squareArea{4, 14, 16, 26};
  const FloatRect spanArea{10, 5, 30, 20};
  const FloatRect rArea = r;
  const struct {
    const char* name;
    std::function<void(CFeedbackContext&)> add;
    uint8_t kind;
    FloatPoint p1, p2;
    FloatRect area;  // kEmpty: no area claimed
  } cases[] = {
      {"Point", [&](auto& c) { c.AddPoint(p, kColor); }, 2, p, p, pointArea},
      {"SquareHandle", [&](auto& c) { c.AddSquareHandle(p, kColor); }, 3, p, p, pointArea},
      {"SmallHandle", [&](auto& c) { c.AddHandle(p, kColor, false, true); }, 4, p, p, pointArea},
      {"LargeHandle", [&](auto& c) { c.AddHandle(p, kColor, false, false); }, 5, p, p, pointArea},
      {"SmallOutlined", [&](auto& c) { c.AddHandle(p, kColor, true, true); }, 6, p, p, pointArea},
      {"LargeOutlined", [&](auto& c) { c.AddHandle(p, kColor, true, false); }, 7, p, p, pointArea},
      {"CornerMarks", [&](auto& c) { c.AddCornerMarks(r, kColor); }, 8, {1, 2}, {40, 50}, rArea},
      {"Line", [&](auto& c) { c.AddLine(p, q, kColor); }, 9, p, q, spanArea},
      {"PolylineSegment", [&](auto& c) { c.AddPolylineSegment(p, q, kColor); }, 10, p, q,
       spanArea},
      {"Oval", [&](auto& c) { c.AddOval(r, kColor); }, 12, {1, 2}, {40, 50}, rArea},
      {"Rect", [&](auto& c) { c.AddRect(r, kColor); }, 13, {1, 2}, {40, 50}, rArea},
      {"SmoothPoint", [&](auto& c) { c.AddSmoothPointMarker(p, kColor); }, 17, p, p, pointArea},
      {"CornerPoint", [&](auto& c) { c.AddCornerPointMarker(p, kColor); }, 18, p, p, pointArea},
      {"ControlHandle", [&](auto& c) { c.AddControlHandle(p, q, kColor); }, 19, p, q, spanArea},
      {"HorizontalGuide", [&](auto& c) { c.AddGuideLine(r, 7, kColor, true); }, 21, {1, 7},
       {40, 7}, {1, 7, 40, 7}},
      {"VerticalGuide", [&](auto& c) { c.AddGuideLine(r, 7, kColor, false); }, 22, {7, 2},
       {7, 50}, {7, 2, 7, 50}},
      {"CropRect", [&](auto& c) { c.AddCropRect(r, kColor); }, 23, {1, 2}, {40, 50}, rArea},
      {"ElementMarker", [&](auto& c) { c.AddElementMarker(p, kColor); }, 24, p, p, pointArea},
      {"MarqueeRect", [&](auto& c) { c.AddMarqueeRect(r, kColor); }, 28, {1, 2}, {40, 50}, rArea},
      {"HandleIcon", [&](auto& c) { c.AddHandleIcon(p, kColor, r); }, 31, p, p, squareArea},
      {"TargetMarker", [&](auto& c) { c.AddTargetMarker(p, kColor); }, 32, p, p, squareArea},
      {"Crosshair", [&](auto& c) { c.AddCrosshair(p, kColor); }, 33, p, p, pointArea},
      {"Diamond", [&](auto& c) { c.AddDiamond(p, 0xABCDEFFF, kColor); }, 38, p, p, pointArea},
      {"NineSliceGuide", [&](auto& c) { c.AddNineSliceGuide(p, q, kColor); }, 42, p, q,
       spanArea},
      {"DashedSegment", [&](auto& c) { c.AddDashedSegment(p, q, kColor); }, 43, p, q, spanArea},
      {"DashedLine", [&](auto& c) { c.AddDashedLine(p, q, kColor); }, 46, p, q, spanArea},
      {"ArrowRight", [&](auto& c) { c.AddArrowRight(p, kColor); }, 47, p, p, pointArea},
      {"ArrowLeft", [&](auto& c) { c.AddArrowLeft(p, kColor); }, 48, p, p, pointArea},
      {"ArrowDown", [&](auto& c) { c.AddArrowDown(p, kColor); }, 49, p, p, pointArea},
      {"ArrowUp", [&](auto& c) { c.AddArrowUp(p, kColor); }, 50, p, p, pointArea},
      {"Marker", [&](auto& c) { c.AddMarker(); }, 1, {}, {}, kEmpty},
      {"PolylineStart", [&](auto& c) { c.AddPolylineStart(p); }, 11, p, p, kEmpty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFeedbackContext context;
    c.add(context);
    ASSERT_EQ(context.GetRecordCount(), 1u);
    const FeedbackRecord& record = context.GetRecord(0);
    EXPECT_EQ(record.Kind(), c.kind);
    if (c.kind == kFeedbackMarker)
      EXPECT_EQ(record.style, 0xFFFFFF01u);
    else if (c.kind == kFeedbackPolylineStart)
      EXPECT_EQ(record.style, (kFeedbackHighlightColor & 0xFFFFFF00) | 11);
    else
      EXPECT_EQ(record.style, 0x11223300u | c.kind);
    EXPECT_EQ(record.p1, c.p1);
    EXPECT_EQ(record.p2, c.p2);
    EXPECT_EQ(record.color2, c.kind == kFeedbackDiamond ? 0xABCDEFFFu : kFeedbackNoColor);
    FloatRect area;
    context.GetBounds(&area);
    EXPECT_EQ(area, c.area);
  }
}

TEST_F(FeedbackTest, RectanglePrimitivesSkipEmptyRectangles) {
  const FloatRect upsideDown{0, 10, 20, 5};
  const FloatRect backwards{20, 0, 10, 5};
  for (const FloatRect& r : {upsideDown, backwards}) {
    list.AddRect(r, kColor);
    list.AddOval(r, kColor);
    list.AddCornerMarks(r, kColor);
    list.AddCropRect(r, kColor);
    list.AddMarqueeRect(r, kColor);
    list.AddMinSizeRect(r, kColor);
    list.AddSliceRect(r, kColor, false);
    list.AddGuideLine(r, 3, kColor, true);
    list.AddHandleIcon({1, 1}, kColor, r);
    list.AddTextTag(r, MakeString(u"tag"), 0x336699FF);
  }
  EXPECT_EQ(list.GetRecordCount(), 0u);
  EXPECT_TRUE(observer->areas.empty());

  // A text block is recorded even for an empty rectangle.
  list.AddTextBlock(upsideDown, nullptr, kColor, 0x00000000);
  ASSERT_EQ(list.GetRecordCount(), 1u);
  EXPECT_EQ(list.GetRecord(0).Kind(), kFeedbackTextBlock);
}

TEST_F(FeedbackTest, BoundsGrowthAndItsLimits) {
  // A point on empty bounds makes the bounds that point.
  list.AddPoint({5, 6}, kColor);
  EXPECT_EQ(Bounds(), (FloatRect{5, 6, 5, 6}));

  // A point-sized rectangle claims a 1 x 1 area.
  CFeedbackContext other;
  other.ExtendBounds({3, 4, 3, 4});
  FloatRect r;
  EXPECT_TRUE(other.GetBounds(&r));
  EXPECT_EQ(r, (FloatRect{3, 4, 4, 5}));

  // A line far longer than 60000 is recorded and drawn but claims nothing.
  list.AddLine({0, 0}, {0, 70000}, kColor);
  list.AddNineSliceGuide({0, 0}, {70000, 0}, kColor);
  EXPECT_EQ(list.GetRecordCount(), 3u);
  EXPECT_EQ(Bounds(), (FloatRect{5, 6, 5, 6}));
  // Guide lines have no such limit.
  list.AddGuideLine({-50000, 0, 50000, 10}, 8, kColor, true);
  EXPECT_EQ(Bounds(), (FloatRect{-50000, 6, 50000, 8}));
  // An empty rectangle leaves non-empty bounds alone.
  list.ExtendBounds(kEmpty);
  EXPECT_EQ(Bounds(), (FloatRect{-50000, 6, 50000, 8}));
}

TEST_F(FeedbackTest, CurvesAreTwoRecordsUnlessStraight) {
  list.AddCurve({0, 0}, {0, 0}, {10, 10}, {10, 10}, kColor);
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{kFeedbackLine}));

  list.Erase(true);
  list.ResetBounds();
  list.AddCurve({0, 0}, {-5, 20}, {30, -8}, {10, 10}, kColor);
  ASSERT_EQ(Kinds(), (std::vector<uint8_t>{kFeedbackCurve, kFeedbackCurveControls}));
  EXPECT_EQ(list.GetRecord(0).p1, (FloatPoint{0, 0}));
  EXPECT_EQ(list.GetRecord(0).p2, (FloatPoint{10, 10}));
  EXPECT_EQ(list.GetRecord(1).p1, (FloatPoint{-5, 20}));
  EXPECT_EQ(list.GetRecord(1).p2, (FloatPoint{30, -8}));
  EXPECT_EQ(Bounds(), (FloatRect{-5, -8, 30, 20})) << "the controls are inside the area";
}

TEST_F(FeedbackTest, LabelsClaimTheirBoxAtTheSmallestZoom) {
  list.AddLabel({100, 100}, nullptr, MakeString(u"ab"), kFeedbackNoColor, kFeedbackNoColor);
  ASSERT_EQ(list.GetRecordCount(), 1u);
  const FeedbackRecord& label = list.GetRecord(0);
  EXPECT_EQ(label.Kind(), kFeedbackLabel);
  EXPECT_EQ(label.style, 0x00000000u | kFeedbackLabel) << "black when no colour is given";
  EXPECT_EQ(label.color2, 0xD6D6D6FFu);
  EXPECT_EQ(label.p2, (FloatPoint{900, 1060}));
  EXPECT_EQ(label.offset, (FloatPoint{0, 14}));
  EXPECT_EQ(label.object.get(), MakeString(u"ab").get());
  EXPECT_EQ(Bounds(), (FloatRect{100, 100, 900, 1074}));

  CFeedbackContext three;
  const FloatPoint offset{4, -2};
  three.AddLabel({0, 0}, &offset, MakeString(u"abc"), kColor, 0x10203040);
  ASSERT_EQ(three.GetRecordCount(), 1u);
  EXPECT_EQ(three.GetRecord(0).p2, (FloatPoint{960, 960}));
  EXPECT_EQ(three.GetRecord(0).style, 0x11223300u | kFeedbackLabel);
  EXPECT_EQ(three.GetRecord(0).color2, 0x10203040u);
  FloatRect r;
  three.GetBounds(&r);
  EXPECT_EQ(r, (FloatRect{0, 0, 964, 958}));

  three.AddLabel({0, 0}, nullptr, GetEmptyString(), kColor, kColor);
  three.AddLabel({0, 0}, nullptr, nullptr, kColor, kColor);
  EXPECT_EQ(three.GetRecordCount(), 1u);
}

TEST_F(FeedbackTest, WidenedAndRoundedRectangles) {
  list.AddMinSizeRect({0, 0, 5, 5}, kColor);
  ASSERT_EQ(list.GetRecordCount(), 1u);
  EXPECT_EQ(list.GetRecord(0).p1, (FloatPoint{0, -10}));
  EXPECT_EQ(list.GetRecord(0).p2, (FloatPoint{15, 5}));
  EXPECT_EQ(Bounds(), (FloatRect{0, -10, 15, 5}));

  CFeedbackContext slices;
  slices.AddSliceRect({0.5f, -0.5f, 2.5f, 3.49f}, kColor, false);
  slices.AddSliceRect({-1.5f, 0, 1, 1}, kColor, true);
  ASSERT_EQ(slices.GetRecordCount(), 2u);
  EXPECT_EQ(slices.GetRecord(0).Kind(), kFeedbackSliceRect);
  EXPECT_EQ(slices.GetRecord(0).p1, (FloatPoint{1, -1}));
  EXPECT_EQ(slices.GetRecord(0).p2, (FloatPoint{3, 3}));
  EXPECT_EQ(slices.GetRecord(1).Kind(), kFeedbackAlternateSliceRect);
  EXPECT_EQ(slices.GetRecord(1).p1, (FloatPoint{-2, 0}));
  FloatRect r;
  slices.GetBounds(&r);
  EXPECT_EQ(r, (FloatRect{-1.5f, -0.5f, 2.5f, 3.49f})) << "the area is the unrounded one";
}

TEST_F(FeedbackTest, TextPrimitivesCarryTheirObjectsAndColours) {
  P<CKpString> tag = MakeString(u"Slice 3");
  list.AddTextTag({0, 0, 10, 10}, tag, 0x336699FF);
  list.AddTextHighlight({0, 0}, {10, 0}, {10, 5}, {0, 5});
  ASSERT_EQ(Kinds(), (std::vector<uint8_t>{kFeedbackTextTag, kFeedbackTextHighlight,
                                           kFeedbackTextHighlightEnd}));
  EXPECT_EQ(list.GetRecord(0).style, 0xFFFFFF2Du) << "text tags are always white";
  EXPECT_EQ(list.GetRecord(0).color2, 0x336699FFu);
  EXPECT_EQ(list.GetRecord(0).object.get(), tag.get());
  EXPECT_EQ(list.GetRecord(1).style, 0x0000001Du);
  EXPECT_EQ(list.GetRecord(2).p1, (FloatPoint{10, 5}));
  EXPECT_EQ(list.GetRecord(2).p2, (FloatPoint{0, 5}));
}

TEST_F(FeedbackTest, LassoOutlineIsABracketedClosedPolyline) {
  const FloatPoint points[] = {{0, 0}, {10, 0}, {5, 8}};
  list.AddLassoOutline(points);
  ASSERT_EQ(Kinds(), (std::vector<uint8_t>{51, 11, 10, 10, 10, 10, 52}));
  const FloatPoint segments[][2] = {{{0, 0}, {0, 0}}, {{0, 0}, {10, 0}}, {{10, 0}, {5, 8}},
                                    {{5, 8}, {0, 0}}};
  for (size_t i = 0; i < 4; ++i) {
    const FeedbackRecord& segment = list.GetRecord(2 + i);
    EXPECT_EQ(segment.p1, segments[i][0]) << i;
    EXPECT_EQ(segment.p2, segments[i][1]) << i;
    EXPECT_EQ(segment.style, 0x0000000Au) << "segments are black";
  }
  EXPECT_EQ(list.GetRecord(0).p1, (FloatPoint{}));
  EXPECT_EQ(Bounds(), (FloatRect{0, 0, 10, 8}));

  CFeedbackContext none;
  none.AddLassoOutline({});
  EXPECT_EQ(none.GetRecordCount(), 0u);
}

TEST_F(FeedbackTest, TransformAndTextBoxes) {
  const FloatPoint q0{0, 0}, q1{10, 0}, q2{10, 20}, q3{0, 20};
  list.AddTransformBox(q0, q1, q2, q3, kFeedbackPatternBlack);
  std::vector<uint8_t> expected(4, kFeedbackLine);
  expected.insert(expected.end(), 8, kFeedbackSquareHandle);
  ASSERT_EQ(Kinds(), expected);
  EXPECT_EQ(list.GetRecord(0).style, 0x01010109u) << "sides keep the pattern";
  const FloatPoint handles[] = {q0, q1, q2, q3, {5, 0}, {10, 10}, {5, 20}, {0, 10}};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(list.GetRecord(4 + i).p1, handles[i]) << i;
    EXPECT_EQ(list.GetRecord(4 + i).style, 0x00000003u) << "handles in plain black";
  }

  const struct {
    uint32_t flags;
    size_t lines, points;
    FloatPoint firstPoint;
  } boxes[] = {
      {1, 4, 0, {}},           {2, 0, 4, q0},           {4, 0, 2, {10, 10}},
      {8, 0, 2, {5, 0}},       {15, 4, 8, q0},          {0, 0, 0, {}},
  };
  for (const auto& b : boxes) {
    CFeedbackContext box;
    box.AddTextBox(q0, q1, q2, q3, kColor, b.flags);
    size_t lines = 0, points = 0;
    const FeedbackRecord* first = nullptr;
    for (size_t i = 0; i < box.GetRecordCount(); ++i) {
      const FeedbackRecord& r = box.GetRecord(i);
      if (r.Kind() == kFeedbackLine) ++lines;
      if (r.Kind() == kFeedbackPoint && !first) first = &r;
      if (r.Kind() == kFeedbackPoint) ++points;
    }
    EXPECT_EQ(lines, b.lines) << b.flags;
    EXPECT_EQ(points, b.points) << b.flags;
    if (b.points) {
      EXPECT_EQ(first->p1, b.firstPoint) << b.flags;
    }
  }
}

TEST_F(FeedbackTest, EveryGrowthAnnouncesTheWholeArea) {
  list.AddPoint({5, 5}, kColor);
  list.AddRect({0, 0, 10, 10}, kColor);
  ASSERT_EQ(observer->areas.size(), 2u);
  EXPECT_EQ(observer->areas[0], (FloatRect{5, 5, 5, 5}));
  EXPECT_EQ(observer->areas[1], (FloatRect{0, 0, 10, 10}));

  // Suspended lists stay quiet; the outermost resume announces once.
  list.SuspendNotification();
  list.SuspendNotification();
  list.AddPoint({20, 20}, kColor);
  list.ResumeNotification();
  EXPECT_EQ(observer->areas.size(), 2u);
  list.ResumeNotification();
  ASSERT_EQ(observer->areas.size(), 3u);
  EXPECT_EQ(observer->areas[2], (FloatRect{0, 0, 20, 20}));

  // An unpaired resume neither announces nor leaves the list silenced.
  list.ResumeNotification();
  EXPECT_EQ(observer->areas.size(), 3u);
  list.AddPoint({1, 1}, kColor);
  EXPECT_EQ(observer->areas.size(), 4u);

  // Reset announces the area once more, then starts afresh.
  list.ResetBounds();
  ASSERT_EQ(observer->areas.size(), 5u);
  EXPECT_EQ(observer->areas[4], (FloatRect{0, 0, 20, 20}));
  EXPECT_FALSE(list.GetBounds(nullptr));
  EXPECT_EQ(Bounds(), kEmpty);

  // Without a renderer nobody is told.
  list.SetRenderer(nullptr);
  list.AddRect({0, 0, 1, 1}, kColor);
  list.ResetBounds();
  EXPECT_EQ(observer->areas.size(), 5u);
}

TEST_F(FeedbackTest, ResetOffTheMainThreadEmptiesQuietly) {
  RecordMainThread();
  list.AddRect({0, 0, 4, 4}, kColor);
  const size_t before = observer->areas.size();
  std::thread([&] { list.ResetBounds(); }).join();
  EXPECT_EQ(observer->areas.size(), before);
  EXPECT_EQ(Bounds(), kEmpty);
}

TEST_F(FeedbackTest, EraseAfterTheMarkerKeepsWhatCameBefore) {
  for (int i = 0; i < 10; ++i) {
    if (i == 3)
      list.AddMarker();
    else
      list.AddPoint({static_cast<float>(10 * i), 0}, kColor);
  }
  list.ResetBounds();
  observer->areas.clear();

  list.Erase(false);
  EXPECT_EQ(list.GetRecordCount(), 4u);
  EXPECT_EQ(list.GetRecord(3).Kind(), kFeedbackMarker);
  // Each erased record announced its box as it went (points widen to 1 x 1).
  ASSERT_EQ(observer->areas.size(), 6u);
  EXPECT_EQ(observer->areas.front(), (FloatRect{40, 0, 41, 1}));
  EXPECT_EQ(observer->areas.back(), (FloatRect{40, 0, 91, 1}));

  // Without a marker everything goes.
  CFeedbackContext plain;
  plain.AddPoint({0, 0}, kColor);
  plain.AddRect({0, 0, 3, 3}, kColor);
  plain.Erase(false);
  EXPECT_EQ(plain.GetRecordCount(), 0u);
}

TEST_F(FeedbackTest, EraseAllAnnouncesTheUnionOnce) {
  list.AddPoint({0, 0}, kColor);
  list.AddMarker();
  list.AddRect({10, 10, 20, 20}, kColor);
  list.AddLine({0, 0}, {0, 70000}, kColor);  // too long to claim an area
  list.ResetBounds();
  observer->areas.clear();

  list.Erase(true);
  EXPECT_EQ(list.GetRecordCount(), 0u);
  ASSERT_EQ(observer->areas.size(), 1u);
  EXPECT_EQ(observer->areas[0], (FloatRect{0, 0, 20, 20}));

  // Inside a caller's suspension nothing is told until that caller resumes.
  list.AddRect({1, 1, 2, 2}, kColor);
  list.ResetBounds();
  observer->areas.clear();
  list.SuspendNotification();
  list.Erase(true);
  EXPECT_TRUE(observer->areas.empty());
  list.ResumeNotification();
  ASSERT_EQ(observer->areas.size(), 1u);
  EXPECT_EQ(observer->areas[0], (FloatRect{1, 1, 2, 2}));
}

TEST_F(FeedbackTest, EraseAfterNineSliceGuide) {
  list.AddRect({0, 0, 5, 5}, kColor);
  list.EraseAfterNineSliceGuide();
  EXPECT_EQ(list.GetRecordCount(), 1u) << "no guide: nothing happens";

  list.AddNineSliceGuide({0, 0}, {0, 100}, kColor);
  list.AddNineSliceGuide({50, 0}, {50, 100}, kColor);
  list.AddPoint({3, 3}, kColor);
  list.EraseAfterNineSliceGuide();
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{kFeedbackRect, kFeedbackNineSliceGuide}));
}

TEST_F(FeedbackTest, RangesWalkTheRecordsInOrder) {
  list.AddPoint({1, 1}, kColor);
  list.AddCurve({0, 0}, {1, 5}, {5, 1}, {6, 6}, kColor);
  list.AddRect({0, 0, 2, 2}, kColor);

  CFeedbackRange range = GetFeedbackRange(list);
  std::vector<uint8_t> walked;
  while (IsSequenceNonEmpty(range)) {
    const FeedbackRecord& record = TakeNextFixedSlot(range);
    walked.push_back(record.Kind());
    if (record.Kind() == kFeedbackCurve) walked.push_back(TakeNextFixedSlot(range).Kind());
  }
  EXPECT_EQ(walked, Kinds());
  try {
    TakeNextFixedSlot(range);
    FAIL() << "past the end";
  } catch (const EVekErr& e) {
    EXPECT_EQ(e.GetCode(), kENoSuchElement);
  }

  ResetFeedbackRange(range);
  EXPECT_TRUE(IsSequenceNonEmpty(range));
  EXPECT_EQ(TakeNextFixedSlot(range).Kind(), kFeedbackPoint);

  CFeedbackRange empty = GetEmptyFeedbackRange();
  EXPECT_FALSE(IsSequenceNonEmpty(empty));
  EXPECT_THROW(TakeNextFixedSlot(empty), ENoSuchElement);
  EXPECT_FALSE(IsSequenceNonEmpty(GetFeedbackRange(CFeedbackContext())));
}

TEST_F(FeedbackTest, RecordsShareTheirObjects) {
  P<CKpObject> lines = MakeObject<CKpObject>();
  const int32_t base = CKpObject::CountOf(lines.get());
  {
    list.AddTextBlock({0, 0, 10, 10}, lines, kColor, 0x00000000);
    EXPECT_EQ(CKpObject::CountOf(lines.get()), base + 1);
    FeedbackRecord copy = list.GetRecord(0);
    copy.points.push_back({1, 2});
    EXPECT_EQ(CKpObject::CountOf(lines.get()), base + 2);
    EXPECT_TRUE(list.GetRecord(0).points.empty()) << "the point list is copied";
  }
  list.Erase(true);
  EXPECT_EQ(CKpObject::CountOf(lines.get()), base);
}

TEST(CDbRenderer, OwnsTwoListsThatReportThroughIt) {
  P<CDbRenderer> renderer = NewDbRenderer();
  P<AreaObserver> observer = MakeObject<AreaObserver>();
  ASSERT_TRUE(renderer->AddObserver(kAreaChangedAspect, observer));

  renderer->GetSelectionFeedback().AddRect({0, 0, 8, 8}, kFeedbackHighlightColor);
  renderer->GetToolFeedback().AddPoint({3, 3}, kFeedbackSecondColor);
  EXPECT_EQ(observer->areas.size(), 2u);

  // Copies keep the records but tell nobody.
  CFeedbackContext copy = renderer->CopySelectionFeedback();
  EXPECT_EQ(copy.GetRecordCount(), 1u);
  copy.Erase(true);
  EXPECT_EQ(observer->areas.size(), 2u);
  EXPECT_EQ(renderer->GetSelectionFeedback().GetRecordCount(), 1u);

  EXPECT_TRUE(renderer->NeedsFeedbackRedraw());
  renderer->EraseSelectionFeedback(true);
  EXPECT_EQ(renderer->GetSelectionFeedback().GetRecordCount(), 0u);
  EXPECT_FALSE(renderer->NeedsFeedbackRedraw());
  EXPECT_EQ(observer->areas.size(), 3u);
  renderer->DetachAllObservers();
}

}  // namespace
