#include "base/IntRect.h"

#include "base/EVekErr.h"

#include <algorithm>

#include "base/EVekErr.h"
#include "platform/QuickDraw.h"

IntRect IntersectIntRects(const IntRect& a, const IntRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return IntRect::EmptyBounds();
  const IntRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? IntRect::EmptyBounds() : r;
}

IntRect UnionIntRects(const IntRect& a, const IntRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool IntRectsIntersect(const IntRect& a, const IntRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

IntRect OffsetIntRect(const IntRect& r, int32_t dx, int32_t dy) {
  IntRect moved;
  if (__builtin_add_overflow(r.left, dx, &moved.left) ||
      __builtin_add_overflow(r.right, dx, &moved.right) ||
      __builtin_add_overflow(r.top, dy, &moved.top) ||
      __builtin_add_overflow(r.bottom, dy, &moved.bottom))
    throw EBadParam();
  return moved;
}

Rect ToQDRect(const IntRect& r) {
  // Truncation to the low 16 bits is what QuickDraw's fields hold; out-of-range values wrap.
  return Rect{static_cast<SInt16>(static_cast<uint16_t>(r.top)),
              static_cast<SInt16>(static_cast<uint16_t>(r.left)),
              static_cast<SInt16>(static_cast<uint16_t>(r.bottom)),
              static_cast<SInt16>(static_cast<uint16_t>(r.right))};
}

IntRect IntRectFromQDRect(const Rect& r) { return IntRect{r.left, r.top, r.right, r.bottom}; }

void EraseQDRect(const IntRect& r) {
  const Rect qd = ToQDRect(r);
  EraseRect(&qd);
}

void PaintQDRect(const IntRect& r) {
  const Rect qd = ToQDRect(r);
  PaintRect(&qd);
}

void FrameQDRect(const IntRect& r) {
  const Rect qd = ToQDRect(r);
  FrameRect(&qd);
}

void FrameQDOval(const IntRect& r) {
  const Rect qd = ToQDRect(r);
  FrameOval(&qd);
}

int32_t GetMaxDeviceDepth(const IntRect& globalRect) {
  const Rect qd = ToQDRect(globalRect);
  GDHandle device = GetMaxDevice(&qd);
  if (device == nullptr || *device == nullptr || (*device)->gdPMap == nullptr ||
      *(*device)->gdPMap == nullptr)
    return 0;
  return (*(*device)->gdPMap)->pixelSize;
}
