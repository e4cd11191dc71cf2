#pragma once
// Enumerations of a contour's own point records: one record per point, or two per segment (start
// first). They follow the protocol of every enumeration: HasMore, then Next, which throws
// ENoSuchElement past the end. Delivered records retain their names.

#include "base/CKpObject.h"
#include "document/contours/BezierPoint.h"

class IBezPointEnumeration : public virtual CKpObject {
 public:
  virtual bool HasMore() = 0;
  // isFirst, when given, tells whether the point is point 0 of its contour.
  virtual void Next(bool* isFirst, TBezierPoint* point) = 0;
};

class IBezSegEnumeration : public virtual CKpObject {
 public:
  virtual bool HasMore() = 0;
  // isFirst, when given, tells whether the segment is segment 0 of its contour.
  virtual void Next(bool* isFirst, TBezierPoint segment[2]) = 0;
};
