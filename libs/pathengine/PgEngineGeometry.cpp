// The offset, stroke and refit operations of PgEngine.h.

#include <cmath>

#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgRefit.h"
#include "libs/pathengine/PgScale.h"
#include "libs/pathengine/PgStroke.h"

namespace {

void CheckFiniteValue(float v) {
  if (!std::isfinite(v)) ThrowEngineError(PG_ERR_BAD_PATH);
}

// One engine call on a transient copy of the input, scaled into the safe range like the boolean
// operations' inputs (run receives the scale factor for its distances), whose result the caller
// receives at the input's scale.
template <typename Run>
PgPathPtr RunOnCopy(const PgPath* path, Run run) {
  StPgEngineCall call;
  PgCheckPath(path);
  int exponent = PgScaleExponent({path});
  PgPath* result = run(PgClonePath(path, -exponent), std::ldexp(1.0f, -exponent));
  if (exponent) PgScalePath(result, exponent);
  return PgPathPtr(PgAdoptPath(result));
}

}  // namespace

PgPathPtr PgStroke(const PgPath* path, float width, int32_t joinType, float miterLimit, int32_t capType) {
  CheckFiniteValue(width);
  CheckFiniteValue(miterLimit);
  return RunOnCopy(path, [&](PgPath* copy, float scale) {
    return PgStrokePath(copy, width * scale, joinType, miterLimit, capType);
  });
}

PgPathPtr PgInset(const PgPath* path, float distance, int32_t joinType, float miterLimit, bool subdivide) {
  CheckFiniteValue(distance);
  CheckFiniteValue(miterLimit);
  return RunOnCopy(path, [&](PgPath* copy, float scale) {
    return PgInsetPath(copy, distance * scale, joinType, miterLimit, subdivide);
  });
}

PgPathPtr PgRefit(const PgPath* path, float tolerance, float angle, int16_t pointsPerSegment, bool splitX,
                  bool splitY) {
  CheckFiniteValue(tolerance);
  CheckFiniteValue(angle);
  return RunOnCopy(path, [&](PgPath* copy, float scale) {
    return PgRefitPath(copy, tolerance * scale, angle, pointsPerSegment, splitX, splitY);
  });
}

PgPathPtr PgRefitToTarget(const PgPath* path, int32_t target, bool splitX, bool splitY, bool keepSteps) {
  return RunOnCopy(path, [&](PgPath* copy, float) { return PgRefitPathToTarget(copy, target, splitX, splitY, keepSteps); });
}
