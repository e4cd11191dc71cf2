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
};
using GrafPtr = GrafPort*;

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
