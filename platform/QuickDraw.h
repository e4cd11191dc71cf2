#pragma once
// QuickDraw as the program's drawing helpers call it: the 16-bit rectangle, the current port with
// its shape calls, and the graphics devices. A port here is an object that whatever backs it (a
// window's canvas, an offscreen image, a recorder) implements; with no current port the shape
// calls draw nothing, which is what a headless program wants.

#include "platform/MacTypes.h"

struct Rect {
  SInt16 top;
  SInt16 left;
  SInt16 bottom;
  SInt16 right;
};
static_assert(sizeof(Rect) == 8, "Rect is four signed 16-bit fields: top, left, bottom, right");

// The shape verbs the helpers use: frame with the pen, paint with the pen, erase to the background.
enum class QDVerb { kFrame, kPaint, kErase };

struct GrafPort {
  virtual ~GrafPort() = default;
  virtual void DrawRect(QDVerb verb, const Rect& r) = 0;
  virtual void DrawOval(QDVerb verb, const Rect& r) = 0;
  // Lays 32-bit pixels (alpha in the low byte, then red, green, blue; straight colour) over the
  // port's rectangle r, rows rowBytes apart. A port that shows no images ignores them.
  virtual void DrawPixels(const Rect& r, const UInt32* pixels, SInt32 rowBytes, SInt32 flags) {
    (void)r, (void)pixels, (void)rowBytes, (void)flags;
  }
};
using GrafPtr = GrafPort*;

// Where pixel drawing gets its pixels: the pixels of a rectangle of a scaled picture. Pixels
// outside the picture are left as they are in the buffer (which starts transparent).
class StPixelSource {
 public:
  virtual void GetPixels(const Rect& r, double scale, UInt32* buffer, SInt32 rowBytes) = 0;

 protected:
  ~StPixelSource() = default;
};

// Draws the source's pixels of bounds (in scaled picture coordinates) into the port, moved by
// offset, band by band so that a large picture never needs one buffer for all of it. Nothing is
// drawn without a port or with an empty bounds; flags reach the port unchanged.
EMBERPLATFORM_API void DrawPixelSource(GrafPtr port, StPixelSource& source, const Rect& bounds,
                                       Point offset, double scale, SInt32 flags);

EMBERPLATFORM_API void SetPort(GrafPtr port);
EMBERPLATFORM_API void GetPort(GrafPtr* port);

EMBERPLATFORM_API void EraseRect(const Rect* r);
EMBERPLATFORM_API void PaintRect(const Rect* r);
EMBERPLATFORM_API void FrameRect(const Rect* r);
EMBERPLATFORM_API void FrameOval(const Rect* r);

struct PixMap {
  Rect bounds;
  SInt16 pixelSize;  // bits per pixel
};
using PixMapHandle = PixMap**;

struct GDevice {
  PixMapHandle gdPMap;
  Rect gdRect;  // global coordinates
};
using GDHandle = GDevice**;

// The deepest device whose rectangle intersects the global rectangle; null when none does (and
// always on a machine without displays).
EMBERPLATFORM_API GDHandle GetMaxDevice(const Rect* globalRect);

// The display layer announces each screen it drives; a device stays valid until it is removed.
EMBERPLATFORM_API GDHandle QDAddDevice(const Rect& bounds, SInt16 pixelSize);
EMBERPLATFORM_API void QDRemoveDevice(GDHandle device);
