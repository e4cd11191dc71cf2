// The editing picture of a contour: its curves, control handles and point markers as feedback
// primitives, with moving points shown at their dragged places. The contour itself never changes.

#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/services/CFeedbackContext.h"

namespace {

bool IsSelected(const TBezierPoint& p) { return (p.flags & kPointSelected) != 0; }

// Whether the point at index moves with the drag.
bool Moves(int32_t movingPoints, int32_t index, const TBezierPoint& p) {
  return movingPoints == kMoveAllPoints || movingPoints == index ||
         (movingPoints == kMoveSelectedPoints && IsSelected(p));
}

void Drag(TBezierPoint& p, const FloatPoint* offset, uint32_t partFlags) {
  if (offset) MoveBezierPoint(p, offset->x, offset->y, partFlags);
}

}  // namespace

void CContour::AddPointMarker(CFeedbackContext& context, const TBezierPoint& point, uint32_t style,
                              bool plainFromFlags, bool invertSelection, bool plainFromCaller) {
  if (!plainFromFlags && !plainFromCaller && IsSelected(point) == invertSelection) {
    if (point.flags & kPointSmooth)
      context.AddSmoothPointMarker(point.anchor, style);
    else
      context.AddCornerPointMarker(point.anchor, style);
    return;
  }
  context.AddPoint(point.anchor, style);
}

void CContour::AddEditFeedback(CFeedbackContext& context, int32_t first, int32_t segmentCount,
                               uint32_t flags, uint32_t style, const FloatPoint* dragOffset,
                               int32_t movingPoints, uint32_t partFlags, bool invertSelection,
                               bool plainMarkers) const {
  const int32_t n = GetPointCount();
  if (n == 0) return;
  first = NormalizeIndex(first, 0, true, true);
  const bool selectedOnly = (flags & kEditFeedbackSelectedOnly) != 0;
  const bool allHandles = (flags & kEditFeedbackAllHandles) != 0;
  const bool noSegments = (flags & kEditFeedbackNoSegments) != 0;
  const bool noMarks = (flags & kEditFeedbackNoMarks) != 0;
  const bool plainPoints = (flags & kEditFeedbackPlainPoints) != 0;

  if (n == 1) {
    TBezierPoint p = NodeAt(0).GetPoint();
    if (selectedOnly && !IsSelected(p)) return;
    if (Moves(movingPoints, 0, p)) Drag(p, dragOffset, partFlags);
    if (noMarks) {
      context.AddLine(p.anchor, p.anchor, style);
      return;
    }
    context.AddControlHandle(p.anchor, p.pred, style);
    context.AddControlHandle(p.anchor, p.succ, style);
    AddPointMarker(context, p, style, plainPoints, invertSelection, plainMarkers);
    return;
  }

  int32_t index = first;
  for (int32_t s = 0; s < segmentCount; ++s) {
    const int32_t next = closed ? (index + 1) % n : index + 1;
    if (next >= n) break;
    TBezierPoint start = NodeAt(index).GetPoint();
    TBezierPoint end = NodeAt(next).GetPoint();
    const bool startSelected = IsSelected(start);
    const bool endSelected = IsSelected(end);

    if (Moves(movingPoints, index, start)) Drag(start, dragOffset, partFlags);
    if (Moves(movingPoints, next, end)) Drag(end, dragOffset, partFlags);

    if (!noSegments && (!selectedOnly || startSelected || endSelected))
      context.AddCurve(start.anchor, start.succ, end.pred, end.anchor, style);

    if (!plainPoints && !noMarks) {
      if (!closed && s == 0 && index == 0 && (allHandles || startSelected))
        context.AddControlHandle(start.anchor, start.pred, style);
      if (!closed && next == n - 1 && (allHandles || endSelected))
        context.AddControlHandle(end.anchor, end.succ, style);
      if (allHandles || startSelected || endSelected) {
        context.AddControlHandle(start.anchor, start.succ, style);
        context.AddControlHandle(end.anchor, end.pred, style);
      }
    }

    if (!noMarks) {
      if (!selectedOnly || startSelected)
        AddPointMarker(context, start, style, plainPoints, invertSelection, plainMarkers);
      if (!selectedOnly || endSelected)
        AddPointMarker(context, end, style, plainPoints, invertSelection, plainMarkers);
    }
    index = next;
  }
}
