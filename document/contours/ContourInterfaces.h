#pragma once
// The two small protocols of contours: IBezAdder, through which geometry code, readers and the
// path geometry engine's output build paths by moving, drawing and closing without knowing how
// they are stored; and IContourDirtyRectCalculator, through which a contour reports the control
// hull of the points a change touched.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CContour;

class IBezAdder : public virtual CKpObject {
 public:
  // Starts a new run at the point.
  virtual void MoveTo(const FloatPoint& point) = 0;
  // A straight segment to the point.
  virtual void LineTo(const FloatPoint& point) = 0;
  // A cubic segment through the two control points to the end point.
  virtual void CurveTo(const FloatPoint& control1, const FloatPoint& control2,
                       const FloatPoint& end) = 0;
  // Closes the current run.
  virtual void ClosePath() = 0;
  virtual int32_t GetPointCount() const = 0;
};

class IContourDirtyRectCalculator {
 public:
  // Adds the pred, anchor and succ of `count` points of the contour from `first` (not wrapping)
  // to the rectangle; nothing for a null rectangle. An empty rectangle (top > bottom or
  // left > right) becomes the first position added.
  virtual void AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) = 0;

 protected:
  ~IContourDirtyRectCalculator() = default;
};

// The calculator for changes that go unreported.
class CContourDirtyRectIgnorer final : public IContourDirtyRectCalculator {
 public:
  void AddDirtyRect(CContour*, int32_t, int32_t, FloatRect*) override {}
};

// The one shared ignorer.
IContourDirtyRectCalculator* GetContourDirtyRectIgnorer();

// Grows the rectangle to take in the point; an empty rectangle becomes the point.
void AddPointToDirtyRect(FloatRect& rect, const FloatPoint& point);
