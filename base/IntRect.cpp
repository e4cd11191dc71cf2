#include "base/IntRect.h"

#include "platform/QuickDraw.h"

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
