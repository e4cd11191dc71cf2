#include "libs/pathengine/PgEngine.h"

#include <utility>

#include "libs/pathengine/PgBoolean.h"
#include "libs/pathengine/PgContainment.h"
#include "libs/pathengine/PgScale.h"
#include "libs/pathengine/PgWinding.h"

namespace {

// Runs one engine call on the inputs (scaled into the safe range when needed) and hands the
// result to the caller: a transient result is copied into a path of the caller's, one made as
// such already goes out as it is.
template <typename Run>
PgPathPtr RunOperation(const PgPath* a, const PgPath* b, Run run) {
  StPgEngineCall call;
  if (a) PgCheckPath(a);
  if (b) PgCheckPath(b);
  int exponent = PgScaleExponent({a, b});
  const PgPath* ia = a && exponent ? PgClonePath(a, -exponent) : a;
  const PgPath* ib = b && exponent ? PgClonePath(b, -exponent) : b;
  PgPath* result = run(ia, ib);
  if (!result) return nullptr;
  // Never one of the inputs, which the caller keeps.
  const bool handOver = result->owned && result != a && result != b;
  PgPathPtr out(handOver ? result : nullptr);
  if (exponent) PgScalePath(result, exponent);
  return handOver ? std::move(out) : PgPathPtr(PgAdoptPath(result));
}

}  // namespace

void PgPathDeleter::operator()(PgPath* path) const noexcept {
  try {
    PgFreePath(path);
  } catch (...) {
    // A path that is no longer live has nothing left to free.
  }
}

PgPathPtr PgCreatePath() { return PgPathPtr(PgNewOwnedPath()); }

PgPathPtr PgDuplicatePath(const PgPath* path) {
  PgCheckPath(path);
  PgPathPtr copy = PgCreatePath();
  PgCopyPathInto(copy.get(), path);
  return copy;
}

PgPathPtr PgUnion(const PgPath* a, const PgPath* b, int32_t coincidentMode) {
  return RunOperation(a, b, [&](const PgPath* x, const PgPath* y) {
    return PgCombineNormalized(x, y, PG_OP_UNION, coincidentMode, true);
  });
}

PgPathPtr PgIntersect(const PgPath* a, const PgPath* b, int32_t coincidentMode) {
  return RunOperation(a, b, [&](const PgPath* x, const PgPath* y) {
    return PgCombineNormalized(x, y, PG_OP_INTERSECT, coincidentMode, true);
  });
}

PgPathPtr PgSubtract(const PgPath* a, const PgPath* b, int32_t coincidentMode) {
  return RunOperation(a, b, [&](const PgPath* x, const PgPath* y) {
    return PgSubtractNormalized(x, y, coincidentMode, true);
  });
}

PgPathPtr PgNormalize(const PgPath* path, int32_t coincidentMode) {
  PgCheckPath(path);
  return RunOperation(path, nullptr, [&](const PgPath* x, const PgPath*) {
    return PgNormalizeByFill(x, coincidentMode);
  });
}

PgPathPtr PgSelfUnion(const PgPath* path) {
  PgCheckPath(path);
  return RunOperation(path, nullptr, [&](const PgPath* x, const PgPath*) { return PgSelfUnionPath(x); });
}

void PgOrientPathByNesting(PgPath* path) {
  PgCheckPath(path);
  StPgEngineCall call;
  int exponent = PgScaleExponent({path});
  if (exponent) PgScalePath(path, -exponent);
  try {
    PgOrientByNesting(path);
  } catch (...) {
    if (exponent) PgScalePath(path, exponent);
    throw;
  }
  if (exponent) PgScalePath(path, exponent);
}
