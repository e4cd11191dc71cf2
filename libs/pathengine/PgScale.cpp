#include "libs/pathengine/PgScale.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgEngine.h"

namespace {

float MaxMagnitude(const PgPath* path) {
  const PgBounds& b = path->bounds;
  if (b.xMin > b.xMax || b.yMin > b.yMax) return 0;
  return std::max({std::fabs(b.xMin), std::fabs(b.yMin), std::fabs(b.xMax), std::fabs(b.yMax)});
}

}  // namespace

int PgScaleExponent(std::initializer_list<const PgPath*> paths) {
  float magnitude = 0;
  for (const PgPath* p : paths) {
    if (p) magnitude = std::max(magnitude, MaxMagnitude(p));
  }
  if (!(magnitude > kPgSafeCoordinate)) return 0;
  int exponent = 0;
  std::frexp(magnitude / kPgSafeCoordinate, &exponent);
  return exponent;
}
