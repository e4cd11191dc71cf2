#pragma once
// Simplifying a contour of many points (a freehand stroke, typically) into few Bezier points
// that stay within a tolerance of it. The input is flattened into a dense list of classified
// points; the runs between corners are fitted by least-squares cubics along estimated tangents,
// reparameterised by Newton steps and split at the worst point until they fit. The stroke
// dynamics of the input are carried onto the result's segments.

#include <cstdint>

#include "base/CKpObject.h"

class CContour;

struct SimplifyContourArgs {
  const CContour* contour = nullptr;
  int32_t start = 0;                // first point covered (wraps on a closed contour)
  int32_t maxCount = 0x7FFFFFFF;    // most points covered
  int32_t randSeed = 0;             // the owning path's seed, for points without their own
  double tolerance = 1.0;           // document units, at most a quarter of the control diagonal
  double cornerAngle = 60.0;        // degrees, 0..180: turns below it are smooth
  bool keepOriginals = false;       // result points keep the points they replaced as samples
};

// A new open contour: the simplified one, or a copy of the input when it has fewer than three
// points or too few distinct points to fit. The input is never changed.
P<CContour> SimplifyContour(const SimplifyContourArgs& args);
