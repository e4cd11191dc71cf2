#pragma once
// The path geometry engine as the rest of the system calls it.
//
// Every path a caller holds is its own: PgCreatePath and every operation below hand out a
// PgPathPtr, which frees the path when it goes; nothing else frees it. Operations read their
// input paths and never change them. Each operation is one engine call: the engine's working
// memory (edge graph, trees, intermediate paths) is released when the call returns, also when it
// fails.
//
// Failures are PgEngineError exceptions carrying an engine code (PgError.h); ResultCode() gives
// the system result code to report.
//
// Coordinates: the engine's tolerance is a fixed 0.005, finer than single precision resolves
// far from the origin. Inputs whose coordinates exceed kPgSafeCoordinate in magnitude are scaled
// down by a power of two for the operation and the result scaled back; both steps are exact, and
// the tolerance then grows with the coordinates as float precision does. Non-finite coordinates
// are refused (PG_ERR_BAD_PATH) when a path is built.
//
// Paths are built and read through PgPath.h: PgMoveTo, PgLineTo, PgCurveTo, PgClosePath,
// PgSetFillRule, PgSetUserData, PgWalkPath, PgGetBounds (PgContourOps.h).

#include <cstdint>
#include <memory>

#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgPath.h"

struct PgPathDeleter {
  void operator()(PgPath* path) const noexcept;
};
using PgPathPtr = std::unique_ptr<PgPath, PgPathDeleter>;

// Largest coordinate magnitude the fixed tolerance is used at unscaled (2^13: a float step there
// is under a fifth of the tolerance).
inline constexpr float kPgSafeCoordinate = 8192.0f;

// The coincident-contour mode every caller passes: a contour the containment step finds
// coinciding with another is dropped.
inline constexpr int32_t kPgDropCoincident = 1;

PgPathPtr PgCreatePath();
// A copy with the contours in the opposite order, width |width|, userData copied, non-zero fill,
// not normalised.
PgPathPtr PgDuplicatePath(const PgPath* path);

// Boolean operations; either operand may be null. Results are normalised (see PgBoolean.h).
PgPathPtr PgUnion(const PgPath* a, const PgPath* b, int32_t coincidentMode = kPgDropCoincident);
PgPathPtr PgIntersect(const PgPath* a, const PgPath* b, int32_t coincidentMode = kPgDropCoincident);
// The area of b that lies outside a.
PgPathPtr PgSubtract(const PgPath* a, const PgPath* b, int32_t coincidentMode = kPgDropCoincident);
// The path resolved by its own fill rule (null when it has no closed contour); keeps userData.
PgPathPtr PgNormalize(const PgPath* path, int32_t coincidentMode = kPgDropCoincident);
// The union of the path's contours; keeps userData.
PgPathPtr PgSelfUnion(const PgPath* path);
// Orients the path's contours in place by nesting depth: odd depths (outermost 1) get orientation
// 2, even depths the opposite; each contour's depth and reversed byte record the outcome.
void PgOrientPathByNesting(PgPath* path);

// Offsets and refitting. Each reads its input and never changes it (the work happens on a copy)
// and hands back a new path; bad input (a dead path, a non-finite width, distance or tolerance)
// is PG_ERR_BAD_PATH. Join and cap types are those of PgContourOffset.h and PgStroke.h.
// Segment merging (PgMerge.h) and the nearest-point queries (PgNearest.h) work on a path directly.

// The outline of every contour stroked at |width|: closed contours give an outer and a reversed
// inner contour, open ones one contour around the stroke with its caps.
PgPathPtr PgStroke(const PgPath* path, float width, int32_t joinType, float miterLimit, int32_t capType);
// Every closed contour moved by distance (to the left of its direction of travel when
// positive), loops cut away; open contours are stroked at distance/2 when distance > 0. Where
// a part of a contour narrower than twice the distance vanishes, the raw result keeps it turned
// inside out (with the opposite orientation): callers unite the result (PgSelfUnion) with the
// contours oriented as PgOrientPathByNesting leaves them, which drops such parts.
PgPathPtr PgInset(const PgPath* path, float distance, int32_t joinType, float miterLimit, bool subdivide);
// Every contour refitted with fewer cubics within the tolerance, keeping corners sharper than
// angle (degrees); the flags split curves at and keep segment ends on x and y extrema.
PgPathPtr PgRefit(const PgPath* path, float tolerance, float angle, int16_t pointsPerSegment, bool splitX,
                  bool splitY);
// Every contour refitted with growing tolerances until it has lost `target` segments (0: a
// fifth of them).
PgPathPtr PgRefitToTarget(const PgPath* path, int32_t target, bool splitX, bool splitY, bool keepSteps);
