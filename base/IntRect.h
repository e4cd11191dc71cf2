#pragma once
// Integer rectangles and points of the whole program, and the conversions to and from the 16-bit
// QuickDraw rectangle through which the platform layer draws.

#include <cstdint>

struct Rect;

struct IntPoint {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // The reversed rectangle (32000, 32000, -32000, -32000) that bounds accumulation starts from.
  static constexpr IntRect EmptyBounds() { return {32000, 32000, -32000, -32000}; }

  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Edge distances in 64 bits, where the difference of two 32-bit edges always fits; negative
  // for a reversed axis.
  int64_t Width() const { return int64_t{right} - left; }
  int64_t Height() const { return int64_t{bottom} - top; }
  // Whether `inner` lies within these edges (edges compared as they are, empty or not).
  bool Contains(const IntRect& inner) const {
    return inner.left >= left && inner.top >= top && inner.right <= right && inner.bottom <= bottom;
  }
  IntPoint TopLeft() const { return {left, top}; }
  IntPoint BottomRight() const { return {right, bottom}; }

  friend bool operator==(const IntRect&, const IntRect&) = default;
};

static_assert(sizeof(IntPoint) == 8, "IntPoint is two signed 32-bit integers");
static_assert(sizeof(IntRect) == 16, "IntRect is four signed 32-bit integers");

// The overlap of two rectangles; the empty sentinel (32000, 32000, -32000, -32000) when either is
// empty or they do not overlap.
IntRect IntersectIntRects(const IntRect& a, const IntRect& b);
// The smallest rectangle holding both; an empty operand counts as absent.
IntRect UnionIntRects(const IntRect& a, const IntRect& b);
// Whether two pixel areas share a pixel; touching edges do not.
bool IntRectsIntersect(const IntRect& a, const IntRect& b);
// The rectangle moved by (dx, dy); EBadParam when an edge would leave the 32-bit range.
IntRect OffsetIntRect(const IntRect& r, int32_t dx, int32_t dy);

// QuickDraw keeps 16-bit fields: each coordinate keeps its low 16 bits (70000 becomes 4464).
Rect ToQDRect(const IntRect& r);
// Each 16-bit field sign-extended.
IntRect IntRectFromQDRect(const Rect& r);

// Drawing in the current QuickDraw port, with the rectangle converted by ToQDRect.
void EraseQDRect(const IntRect& r);
void PaintQDRect(const IntRect& r);
void FrameQDRect(const IntRect& r);
void FrameQDOval(const IntRect& r);

// Bits per pixel of the deepest graphics device that the rectangle (global coordinates) touches;
// 0 when it touches none.
int32_t GetMaxDeviceDepth(const IntRect& globalRect);
