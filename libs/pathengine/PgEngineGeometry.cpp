// The offset, stroke and refit operations of PgEngine.h.

#include <cmath>

#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgRefit.h"
#include "libs/pathengine/PgStroke.h"

namespace {

void CheckFiniteValue(float v) {
  if (!std::isfinite(v)) ThrowEngineError(PG_ERR_BAD_PATH);
}

// One engine call on a transient copy of the input, whose result the caller receives.
template <typename Run>
PgPathPtr RunOnCopy(const PgPath* path, Run run) {
  StPgEngineCall call;
  PgCheckPath(path);
  PgPath* result = run(PgClonePath(path));
  return PgPathPtr(PgAdoptPath(result));
}

}  // namespace

PgPathPtr PgStroke(const PgPath* path, float width, int32_t joinType, float miterLimit, int32_t capType) {
  CheckFiniteValue(width);
  CheckFiniteValue(miterLimit);
  return RunOnCopy(path, [&](PgPath* copy) { return PgStrokePath(copy, width, joinType, miterLimit, capType); });
}

PgPathPtr PgInset(const PgPath* path, float distance, int32_t joinType, float miterLimit, bool subdivide) {
  CheckFiniteValue(distance);
  CheckFiniteValue(miterLimit);
  return RunOnCopy(path, [&](PgPath* copy) { return PgInsetPath(copy, distance, joinType, miterLimit, subdivide); });
}

PgPathPtr PgRefit(const PgPath* path, float tolerance, float angle, int16_t pointsPerSegment, bool splitX,
                  bool splitY) {
  CheckFiniteValue(tolerance);
  CheckFiniteValue(angle);
  StPgEngineCall call;
  PgCheckPath(path);
  return PgPathPtr(PgAdoptPath(PgRefitPath(path, tolerance, angle, pointsPerSegment, splitX, splitY)));
}

PgPathPtr PgRefitToTarget(const PgPath* path, int32_t target, bool splitX, bool splitY, bool keepSteps) {
  StPgEngineCall call;
  PgCheckPath(path);
  return PgPathPtr(PgAdoptPath(PgRefitPathToTarget(path, target, splitX, splitY, keepSteps)));
}
