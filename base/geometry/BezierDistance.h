#pragma once
// Distance from a point to a cubic Bezier segment, for hit testing paths.

#include "base/BezierSegment.h"
#include "base/FloatRect.h"

// The shortest distance from the point to the segment when it is below the tolerance, with the
// parameter (0..1) of the nearest point written to parameter. When no point of the segment is
// nearer than the tolerance, returns the tolerance and leaves parameter as it was; a point outside
// the control points' bounding box widened by the tolerance is refused at once. A segment whose
// control points lie on its chord is measured as the chord, its parameter the fraction along it.
float DistanceToBezierSegment(const BezierSegment& segment, const FloatPoint& point,
                              float& parameter, float tolerance);
