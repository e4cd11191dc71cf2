#pragma once
// Point runs of the curve refitting: a contour flattened into sample points, each classified as
// a corner, a smooth or a soft point, with extrema marked, and the helpers the fitter uses on
// them (tangents, split points, the straightness test, emitting a fitted cubic).
//
// Engine-internal. The point buffer lives in the operation heap, so a run exists only inside an
// engine call; the engine keeps a pointer to the buffer in use, released with the call.

#include <cstdint>

#include "libs/pathengine/PgPath.h"

enum : int32_t {
  PG_PT_CORNER = 0x01,      // the run breaks here
  PG_PT_SMOOTH = 0x02,
  PG_PT_SOFT = 0x04,        // smooth, but with uneven neighbour distances
  PG_PT_SPLIT = 0x10,       // a preferred place to split a fit
  PG_PT_VERTICAL = 0x20,    // tangent forced vertical
  PG_PT_HORIZONTAL = 0x40,  // tangent forced horizontal
  PG_PT_EXTREMUM = 0x80,    // an extremum in x or y: the run breaks here
};

struct PgRunPoint {
  float x;
  float y;
  float t;  // the fitter's parameter
  int32_t flags;
};
static_assert(sizeof(PgRunPoint) == 16, "a run point is 16 bytes in the buffer");

// The most points one run may hold (a 1 MiB buffer).
inline constexpr int32_t kPgMaxRunPoints = 65536;

struct PgPointRun {
  PgPath* path = nullptr;  // output
  PgRunPoint* points = nullptr;
  // Fitting state (the refitting and cubic fitting own these).
  PgPoint startTangent{};
  PgPoint endTangent{};
  PgPoint firstDirection{};
  PgPoint lastDirection{};
  double density = 0;
  float tolerance = 0;
  float diagonal2 = 0;
  float maxHandle = 0;
  float cornerLimit = 0;  // |u1 - u2| below which a point is smooth
  float lineLength2 = 0;
  float extremumTolX = 0;
  float extremumTolY = 0;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t lineCount = 0;
  int32_t curveCount = 0;
  int16_t perSegment = 0;
  uint8_t splitCount = 0;
  uint8_t closed = 0;
  uint8_t pendingMove = 0;
  uint8_t mode = 0;
};

// A buffer for n points (none when n exceeds kPgMaxRunPoints: capacity 0).
void PgAllocPointRun(PgPointRun& run, int32_t n);
// Appends {x, y, 0, flags}, growing the buffer; PG_ERR_LIMIT past kPgMaxRunPoints.
void PgAppendPoint(PgPointRun& run, float x, float y, int32_t flags);
void PgFreePointRun(PgPointRun& run);
void PgInitRunTolerances(PgPointRun& run, const PgBounds& bounds, float tolerance);
// The vector's length; the vector is divided by it unless it is 0.
float PgNormalizeVector(PgPoint& v);
PgPoint PgLongerVector(PgPoint u, PgPoint v);
PgPoint PgForwardTangent(const PgPointRun& run, int32_t i);
PgPoint PgBackwardTangent(const PgPointRun& run, int32_t i);
// Unit tangents at point i: back points backwards along the run, forward forwards.
void PgPointTangents(const PgPointRun& run, int32_t i, PgPoint& back, PgPoint& forward);
// Classifies point p from its neighbours (next on the outgoing side, prev on the incoming side)
// and the kinds of the segments there (1 line, 2 curve, 0 counts as a curve).
void PgClassifyRunPoint(const PgPointRun& run, PgRunPoint& p, PgPoint next, PgPoint prev, int32_t kindNext,
                        int32_t kindPrev);
void PgSmoothSoftPoints(PgPointRun& run);
void PgMarkRange(PgPointRun& run, int32_t r, int32_t t, float distance, int32_t flags);
// Marks the minima (sense 1) or maxima (sense 0) of x (axis 1) or y (axis 0).
void PgMarkExtrema(PgPointRun& run, int32_t axis, int32_t sense);
int32_t PgNearestSplitPoint(const PgPointRun& run, int32_t lo, int32_t hi, int32_t i);
float PgQuickLength(const PgCubic& cubic);
bool PgIsNearlyStraight(const PgPointRun& run, const PgCubic& cubic);
void PgEmitFitted(PgPointRun& run, const PgCubic& cubic);
