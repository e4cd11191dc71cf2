#pragma once
// Turning a selection mask into paths: every boundary of the mask (the outline of each selected
// island and of each hole inside one) is followed pixel by pixel into a closed chain of points in
// 1/8 pixel, and each chain is fitted into one Bezier contour of the target path.
//
// Selected pixels (value 128 or more) are followed as 8-connected, the background as 4-connected.

#include <cstdint>
#include <functional>
#include <vector>

class CDbMask;
class CDbPath;

// One point of a traced chain, in 1/8 pixel; `kind` and `angle` are the fitter's working marks.
struct OutlinePoint {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t kind = 0xF0;  // a plain point
  uint8_t angle = 0;    // turning angle in degrees
};

using OutlineChain = std::vector<OutlinePoint>;

// Settings kept beside the fitting settings for the trace dialog; the fitter never reads them.
struct TraceSettingsAux {
  int32_t a = 2;
  uint8_t b = 0;
  int32_t c = 0;
  int32_t d = 1;
  int32_t e = 0;
  uint8_t f = 1;
  int32_t g = 3;
  int32_t h = 5;
  int32_t i = 5;
  uint8_t j = 1;
};

// What steers the outline fitter; distances in whole pixels (the fitter scales them to 1/8).
struct TraceSettings {
  int32_t errorBase = 0;          // base of the fitting tolerance
  int32_t errorGain = 2;          // percentage factor of the straightening test
  int32_t errorOffset = 2;        // offset of the straightening test
  int32_t straightTolerance = 2;  // largest offset of a nearly straight step
  int32_t closeDistance = 2;      // a chain whose ends lie closer than this is closed
  int32_t tangentReach = 6;       // reach of the tangent estimates
  int32_t tangentPoints = 5;      // points summed by a tangent estimate, less one
  int32_t cornerAngle = 75;       // turning angle in degrees above which a point is a corner
  int32_t mergeDistance = 2;      // anchors at most this far apart are merged
  int32_t maxSpan = 1000;         // longest run of chain points fitted as one span
  int32_t runLength = 12;         // length scale of the straight-run tests
  int32_t detail = 1;             // not read by the fitter
  uint8_t midpointMerge = 0;      // merge two close anchors at their midpoint
  uint8_t straightRuns = 1;       // run the straight-run passes
  uint8_t keepEndRun = 1;         // keep the anchor next to the end of an open chain
  uint8_t longRunScale = 0;       // run limit twice (not 1.5 times) runLength, early stop 2x
  uint8_t simpleFit = 0;          // simple tolerance and error measure
  uint8_t splitKinds = 1;         // run ends with two tangents become smooth; long-run rule
  TraceSettingsAux* aux = nullptr;
};

// Fills both records; `fine` chooses the finer variant of the trace.
void InitTraceSettings(TraceSettings& settings, TraceSettingsAux& aux, bool fine);

// Follows every boundary of the mask in scan order (found at its topmost row, leftmost pixel
// first, so an island comes before its holes) and hands each closed chain to `sink`; the chain's
// first and last points are equal. Boundaries of at most four steps are dropped. EBadParam for
// bounds whose size overflows or that reach beyond two million pixels from the origin, EOutOfMem
// when the working rasters would be too large or a chain cannot grow.
void TraceMaskOutlines(const CDbMask& mask, const std::function<void(OutlineChain&)>& sink);

// Traces the mask and appends one contour per boundary to the path.
void TraceMaskToPath(const CDbMask* mask, CDbPath* path);
