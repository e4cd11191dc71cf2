#pragma once
// A path element's outline for code outside the geometry: a walk that turns it into move, line,
// curve and close calls (the SWF and vector-art writers, text on a path), the distance from a
// point to its segments, and the choice of the path nearest the mouse among the picks under it
// (the free-form and scrubbing tools).

#include <vector>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "document/contours/BezierPoint.h"

class CDbPath;
class CPickInfo;

using OutlineMoveToFn = void (*)(const FloatPoint& point, void* userData);
using OutlineLineToFn = void (*)(const FloatPoint& point, void* userData);
using OutlineCurveToFn = void (*)(const FloatPoint& control1, const FloatPoint& control2,
                                  const FloatPoint& end, void* userData);
using OutlineClosePathFn = void (*)(void* userData);

// Two consecutive sample points of a flattened path.
struct TPointPair {
  TPointAttributes start;
  TPointAttributes end;
};

// Distance answered for a path with no segments: larger than any distance a float geometry gives.
inline constexpr double kNoPathDistance = 1e50;

// Walks the path's outline in the geometry engine's order: each contour as a move, its lines and
// curves, and a close when it is closed. The path and the four functions must be given (EOutOfMem,
// the null check's code, before anything is called). An exception a function throws is dropped
// where it is thrown and the walk goes on with the next call.
void WalkPathOutline(const CDbPath* path, OutlineMoveToFn moveTo, OutlineLineToFn lineTo,
                     OutlineCurveToFn curveTo, OutlineClosePathFn closePath, void* userData);

// The smallest distance from the point to the path's flattened segments; kNoPathDistance for a
// path without segments (or none).
double DistanceToPath(const CDbPath* path, const FloatPoint& point);

// The pick whose path lies nearest the point; on a tie the earlier pick. Null when no pick is a
// path with segments: picks of other elements, and paths without segments, never win.
P<CPickInfo> FindNearestPathPick(const std::vector<P<CPickInfo>>& picks, const FloatPoint& point);

void InitPointPair(TPointPair& pair);
