#include "document/services/CFeedbackContext.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/threads/MainThread.h"
#include "base/CKpRectHolder.h"
#include "base/CKpString.h"
#include "base/CObservableThing.h"
#include "base/EVekErr.h"

namespace {

// Boxes larger than this either way are recorded but claim no area: a line to a far-away point
// (a guide handle dragged off the canvas) would otherwise invalidate the whole canvas.
constexpr float kMaxInvalidatedExtent = 60000.0f;

bool IsWithinInvalidationLimit(const FloatRect& box) {
  return box.right - box.left <= kMaxInvalidatedExtent &&
         box.bottom - box.top <= kMaxInvalidatedExtent;
}

FloatPoint Midpoint(FloatPoint a, FloatPoint b) {
  return {static_cast<float>((static_cast<double>(a.x) + b.x) / 2),
          static_cast<float>((static_cast<double>(a.y) + b.y) / 2)};
}

// Halves away from zero.
float RoundHalfAway(float v) { return std::round(v); }

// The one holder every area notification carries, made on first use.
CKpRectHolder& AreaHolder() {
  static const P<CKpRectHolder> holder = CKpRectHolder::Create(FloatRect{});
  return *holder;
}

}  // namespace

FeedbackRecord InitFeedbackRecord() { return FeedbackRecord{}; }

CFeedbackContext::CFeedbackContext(int32_t capacity) {
  if (capacity <= 0) return;
  WithOutOfMem([&] { records.reserve(static_cast<size_t>(capacity)); });
}

CFeedbackContext::~CFeedbackContext() = default;

void CFeedbackContext::Append(const FeedbackRecord& record) {
  WithOutOfMem([&] { records.push_back(record); });
}

FeedbackRecord CFeedbackContext::MakeRecord(uint8_t kind, uint32_t color) {
  FeedbackRecord record = InitFeedbackRecord();
  record.style = (color & 0xFFFFFF00u) | kind;
  return record;
}

void CFeedbackContext::AddAtPoint(uint8_t kind, FloatPoint point, uint32_t color) {
  FeedbackRecord record = MakeRecord(kind, color);
  record.p1 = record.p2 = point;
  Append(record);
  ExtendBoundsByPoint(point);
}

void CFeedbackContext::AddRectRecord(uint8_t kind, const FloatRect& rect, uint32_t color) {
  if (rect.IsEmpty()) return;
  FeedbackRecord record = MakeRecord(kind, color);
  record.p1 = {rect.left, rect.top};
  record.p2 = {rect.right, rect.bottom};
  Append(record);
  ExtendBounds(rect);
}

void CFeedbackContext::AddSpan(uint8_t kind, FloatPoint a, FloatPoint b, uint32_t color) {
  FeedbackRecord record = MakeRecord(kind, color);
  record.p1 = a;
  record.p2 = b;
  Append(record);
  const FloatRect box = BoundsOfPoints({a, b});
  if (IsWithinInvalidationLimit(box)) ExtendBounds(box);
}

void CFeedbackContext::AddMarker() { Append(MakeRecord(kFeedbackMarker, kFeedbackNoColor)); }

void CFeedbackContext::AddPoint(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackPoint, point, color);
}

void CFeedbackContext::AddSquareHandle(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackSquareHandle, point, color);
}

void CFeedbackContext::AddHandle(FloatPoint point, uint32_t color, bool outlined, bool small) {
  const uint8_t kind = outlined
                           ? (small ? kFeedbackSmallOutlinedHandle : kFeedbackLargeOutlinedHandle)
                           : (small ? kFeedbackSmallHandle : kFeedbackLargeHandle);
  AddAtPoint(kind, point, color);
}

void CFeedbackContext::AddCornerMarks(const FloatRect& rect, uint32_t color) {
  AddRectRecord(kFeedbackCornerMarks, rect, color);
}

void CFeedbackContext::AddLine(FloatPoint a, FloatPoint b, uint32_t color) {
  AddSpan(kFeedbackLine, a, b, color);
}

void CFeedbackContext::AddPolylineSegment(FloatPoint a, FloatPoint b, uint32_t color) {
  AddSpan(kFeedbackPolylineSegment, a, b, color);
}

void CFeedbackContext::AddPolylineStart(FloatPoint point) {
  // Moves the pen only: it claims no area.
  FeedbackRecord record = MakeRecord(kFeedbackPolylineStart, kFeedbackHighlightColor);
  record.p1 = record.p2 = point;
  Append(record);
}

void CFeedbackContext::AddOval(const FloatRect& rect, uint32_t color) {
  AddRectRecord(kFeedbackOval, rect, color);
}

void CFeedbackContext::AddRect(const FloatRect& rect, uint32_t color) {
  AddRectRecord(kFeedbackRect, rect, color);
}

void CFeedbackContext::AddCurve(FloatPoint a, FloatPoint c1, FloatPoint c2, FloatPoint b,
                                uint32_t color) {
  if (c1 == a && c2 == b) {
    AddLine(a, b, color);
    return;
  }
  FeedbackRecord curve = MakeRecord(kFeedbackCurve, color);
  curve.p1 = a;
  curve.p2 = b;
  FeedbackRecord controls = MakeRecord(kFeedbackCurveControls, color);
  controls.p1 = c1;
  controls.p2 = c2;
  Append(curve);
  Append(controls);
  for (FloatPoint p : {a, b, c1, c2}) ExtendBoundsByPoint(p);
}

void CFeedbackContext::AddSmoothPointMarker(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackSmoothPointMarker, point, color);
}

void CFeedbackContext::AddCornerPointMarker(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackCornerPointMarker, point, color);
}

void CFeedbackContext::AddControlHandle(FloatPoint anchor, FloatPoint handle, uint32_t color) {
  FeedbackRecord record = MakeRecord(kFeedbackControlHandle, color);
  record.p1 = anchor;
  record.p2 = handle;
  Append(record);
  ExtendBoundsByPoint(anchor);
  ExtendBoundsByPoint(handle);
}

void CFeedbackContext::AddGuideLine(const FloatRect& extent, float position, uint32_t color,
                                    bool horizontal) {
  if (extent.IsEmpty()) return;
  FeedbackRecord record =
      MakeRecord(horizontal ? kFeedbackHorizontalGuide : kFeedbackVerticalGuide, color);
  if (horizontal) {
    record.p1 = {extent.left, position};
    record.p2 = {extent.right, position};
  } else {
    record.p1 = {position, extent.top};
    record.p2 = {position, extent.bottom};
  }
  Append(record);
  ExtendBounds(BoundsOfPoints({record.p1, record.p2}));  // guides span the canvas: no size limit
}

void CFeedbackContext::AddCropRect(const FloatRect& rect, uint32_t color) {
  AddRectRecord(kFeedbackCropRect, rect, color);
}

void CFeedbackContext::AddElementMarker(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackElementMarker, point, color);
}

void CFeedbackContext::AddMinSizeRect(const FloatRect& rect, uint32_t color) {
  if (rect.IsEmpty()) return;
  constexpr float kMinSize = 15.0f;
  FloatRect widened = rect;
  if (widened.right - widened.left < kMinSize) widened.right = widened.left + kMinSize;
  if (widened.bottom - widened.top < kMinSize) widened.top = widened.bottom - kMinSize;
  AddRectRecord(kFeedbackMinSizeRect, widened, color);
}

void CFeedbackContext::AddMarqueeRect(const FloatRect& rect, uint32_t color) {
  AddRectRecord(kFeedbackMarqueeRect, rect, color);
}

void CFeedbackContext::AddTextHighlight(FloatPoint q0, FloatPoint q1, FloatPoint q2,
                                        FloatPoint q3) {
  constexpr uint32_t kBlack = 0x000000FF;
  FeedbackRecord first = MakeRecord(kFeedbackTextHighlight, kBlack);
  first.p1 = q0;
  first.p2 = q1;
  FeedbackRecord second = MakeRecord(kFeedbackTextHighlightEnd, kBlack);
  second.p1 = q2;
  second.p2 = q3;
  Append(first);
  Append(second);
  for (FloatPoint p : {q0, q1, q2, q3}) ExtendBoundsByPoint(p);
}

void CFeedbackContext::AddHandleIcon(FloatPoint point, uint32_t color,
                                     const FloatRect& elementRect) {
  if (elementRect.IsEmpty()) return;
  FeedbackRecord record = MakeRecord(kFeedbackHandleIcon, color);
  record.p1 = record.p2 = point;
  record.rect = elementRect;
  Append(record);
  // The icon is 16 pixels square; 6 units around the point cover it at the usual zooms.
  ExtendBounds({point.x - 6, point.y - 6, point.x + 6, point.y + 6});
}

void CFeedbackContext::AddTargetMarker(FloatPoint point, uint32_t color) {
  FeedbackRecord record = MakeRecord(kFeedbackTargetMarker, color);
  record.p1 = record.p2 = point;
  Append(record);
  ExtendBounds({point.x - 6, point.y - 6, point.x + 6, point.y + 6});
}

void CFeedbackContext::AddCrosshair(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackCrosshair, point, color);
}

void CFeedbackContext::AddTextBlock(const FloatRect& rect, const P<CKpObject>& lines,
                                    uint32_t color, uint32_t background) {
  FeedbackRecord record = MakeRecord(kFeedbackTextBlock, color);
  record.p1 = {rect.left, rect.top};
  record.p2 = {rect.right, rect.bottom};
  record.object = lines;
  record.color2 = background;
  Append(record);
  ExtendBounds(rect);
}

void CFeedbackContext::AddSliceRect(const FloatRect& rect, uint32_t color, bool alternate) {
  if (rect.IsEmpty()) return;
  FeedbackRecord record =
      MakeRecord(alternate ? kFeedbackAlternateSliceRect : kFeedbackSliceRect, color);
  record.p1 = {RoundHalfAway(rect.left), RoundHalfAway(rect.top)};
  record.p2 = {RoundHalfAway(rect.right), RoundHalfAway(rect.bottom)};
  Append(record);
  ExtendBounds(rect);
}

void CFeedbackContext::AddLabel(FloatPoint point, const FloatPoint* offset,
                                const P<CKpString>& text, uint32_t color, uint32_t background) {
  if (!text || text->GetLength() == 0) return;
  // A label has a fixed screen size: its box at the smallest zoom bounds it at every zoom.
  const double w = std::max(20.0 * text->GetLength(), 50.0) / kSmallestViewZoom;
  const double h = 60.0 / kSmallestViewZoom;
  FeedbackRecord record =
      MakeRecord(kFeedbackLabel, color == kFeedbackNoColor ? 0x000000FFu : color);
  record.color2 = background == kFeedbackNoColor ? 0xD6D6D6FFu : background;
  record.p1 = point;
  record.p2 = {static_cast<float>(point.x + w), static_cast<float>(point.y + h)};
  record.object = text;
  record.offset = offset ? *offset : FloatPoint{0, 14};
  Append(record);
  ExtendBounds({point.x, point.y, static_cast<float>(point.x + record.offset.x + w),
                static_cast<float>(point.y + record.offset.y + h)});
}

void CFeedbackContext::AddDiamond(FloatPoint point, uint32_t fill, uint32_t color) {
  FeedbackRecord record = MakeRecord(kFeedbackDiamond, color);
  record.p1 = record.p2 = point;
  record.color2 = fill;
  Append(record);
  ExtendBoundsByPoint(point);
}

void CFeedbackContext::AddNineSliceGuide(FloatPoint a, FloatPoint b, uint32_t color) {
  AddSpan(kFeedbackNineSliceGuide, a, b, color);
}

void CFeedbackContext::AddDashedSegment(FloatPoint a, FloatPoint b, uint32_t color) {
  AddSpan(kFeedbackDashedSegment, a, b, color);
}

void CFeedbackContext::AddTextTag(const FloatRect& rect, const P<CKpString>& text,
                                  uint32_t background) {
  if (rect.IsEmpty()) return;
  constexpr uint32_t kWhite = 0xFFFFFF00;
  FeedbackRecord record = MakeRecord(kFeedbackTextTag, kWhite);
  record.p1 = {rect.left, rect.top};
  record.p2 = {rect.right, rect.bottom};
  record.object = text;
  record.color2 = background;
  Append(record);
  ExtendBounds(rect);
}

void CFeedbackContext::AddDashedLine(FloatPoint a, FloatPoint b, uint32_t color) {
  AddSpan(kFeedbackDashedLine, a, b, color);
}

void CFeedbackContext::AddArrowRight(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackArrowRight, point, color);
}

void CFeedbackContext::AddArrowLeft(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackArrowLeft, point, color);
}

void CFeedbackContext::AddArrowDown(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackArrowDown, point, color);
}

void CFeedbackContext::AddArrowUp(FloatPoint point, uint32_t color) {
  AddAtPoint(kFeedbackArrowUp, point, color);
}

void CFeedbackContext::AddLassoOutline(std::span<const FloatPoint> points) {
  if (points.empty()) return;
  constexpr uint32_t kBlack = 0x000000FF;
  Append(MakeRecord(kFeedbackLassoBegin, kFeedbackNoColor));
  AddPolylineStart(points.front());
  FloatPoint previous = points.front();
  for (FloatPoint p : points) {
    AddPolylineSegment(previous, p, kBlack);
    previous = p;
  }
  AddPolylineSegment(previous, points.front(), kBlack);
  Append(MakeRecord(kFeedbackLassoEnd, kFeedbackNoColor));
}

void CFeedbackContext::AddTransformBox(FloatPoint q0, FloatPoint q1, FloatPoint q2,
                                       FloatPoint q3, uint32_t color) {
  AddLine(q0, q1, color);
  AddLine(q1, q2, color);
  AddLine(q2, q3, color);
  AddLine(q3, q0, color);
  // Handles are never drawn through the pattern: pattern black becomes plain black.
  const uint32_t handleColor = color == kFeedbackPatternBlack ? 0x000000FFu : color;
  for (FloatPoint p : {q0, q1, q2, q3, Midpoint(q0, q1), Midpoint(q1, q2), Midpoint(q2, q3),
                       Midpoint(q3, q0)})
    AddSquareHandle(p, handleColor);
}

void CFeedbackContext::AddTextBox(FloatPoint q0, FloatPoint q1, FloatPoint q2, FloatPoint q3,
                                  uint32_t color, uint32_t flags) {
  if (flags & 1) {
    AddLine(q0, q1, color);
    AddLine(q1, q2, color);
    AddLine(q2, q3, color);
    AddLine(q3, q0, color);
  }
  if (flags & 2)
    for (FloatPoint p : {q0, q1, q2, q3}) AddPoint(p, color);
  if (flags & 4) {
    AddPoint(Midpoint(q1, q2), color);
    AddPoint(Midpoint(q3, q0), color);
  }
  if (flags & 8) {
    AddPoint(Midpoint(q0, q1), color);
    AddPoint(Midpoint(q2, q3), color);
  }
}

void CFeedbackContext::ExtendBounds(const FloatRect& rect) {
  FloatRect r = rect;
  if (r.left == r.right && r.top == r.bottom) {
    r.right += 1;
    r.bottom += 1;
  }
  bounds = UnionFloatRects(bounds, r);
  NotifyBounds();
}

void CFeedbackContext::ExtendBoundsByPoint(FloatPoint point) {
  ExtendRectAroundPoint(bounds, point, 0.0);
  NotifyBounds();
}

void CFeedbackContext::NotifyBounds() {
  if (suspendCount != 0 || !renderer) return;
  CKpRectHolder& holder = AreaHolder();
  holder.SetRect(bounds);
  renderer->Broadcast(kAreaChangedAspect, &holder);
}

void CFeedbackContext::SuspendNotification() { ++suspendCount; }

void CFeedbackContext::ResumeNotification() {
  // An unpaired resume must not leave the count below 0, which would silence the list for good.
  if (suspendCount <= 0) return;
  if (--suspendCount == 0) NotifyBounds();
}

bool CFeedbackContext::GetBounds(FloatRect* out) const {
  if (out) *out = bounds;
  return !bounds.IsEmpty();
}

void CFeedbackContext::ResetBounds() {
  if (IsOnMainThread()) NotifyBounds();
  bounds = FloatRect::EmptyBounds();
}

void CFeedbackContext::InvalidateRecord(const FeedbackRecord& record) {
  const FloatRect box = BoundsOfPoints({record.p1, record.p2});
  if (IsWithinInvalidationLimit(box)) ExtendBounds(box);
}

void CFeedbackContext::EraseFrom(size_t first) {
  for (size_t i = first; i < records.size(); ++i) InvalidateRecord(records[i]);
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(first), records.end());
}

void CFeedbackContext::Erase(bool all) {
  if (all) {
    ++suspendCount;
    for (const FeedbackRecord& record : records) InvalidateRecord(record);
    ResumeNotification();
    records.clear();
    return;
  }
  auto marker = std::find_if(records.begin(), records.end(), [](const FeedbackRecord& r) {
    return r.Kind() == kFeedbackMarker;
  });
  EraseFrom(marker == records.end() ? 0 : static_cast<size_t>(marker - records.begin()) + 1);
}

void CFeedbackContext::EraseAfterNineSliceGuide() {
  auto guide = std::find_if(records.begin(), records.end(), [](const FeedbackRecord& r) {
    return r.Kind() == kFeedbackNineSliceGuide;
  });
  if (guide != records.end()) EraseFrom(static_cast<size_t>(guide - records.begin()) + 1);
}

CFeedbackRange GetFeedbackRange(const CFeedbackContext& context) {
  return {context.RecordsBegin(), context.RecordsBegin(), context.RecordsEnd()};
}

CFeedbackRange GetEmptyFeedbackRange() { return {}; }

void ResetFeedbackRange(CFeedbackRange& range) { range.cursor = range.start; }

bool IsSequenceNonEmpty(const CFeedbackRange& range) { return range.cursor < range.end; }

const FeedbackRecord& TakeNextFixedSlot(CFeedbackRange& range) {
  if (range.cursor >= range.end) throw ENoSuchElement();
  return *range.cursor++;
}
