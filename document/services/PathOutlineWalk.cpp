#include "document/services/PathOutlineWalk.h"

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/geometry/PlaneGeometry.h"
#include "document/contours/EnginePathConversion.h"
#include "document/contours/NodeEnumerations.h"
#include "document/elements/CDbPath.h"
#include "document/root/CPickInfo.h"
#include "libs/pathengine/PgPath.h"

namespace {

struct OutlineCallbacks {
  OutlineMoveToFn moveTo;
  OutlineLineToFn lineTo;
  OutlineCurveToFn curveTo;
  OutlineClosePathFn closePath;
  void* userData;
};

const OutlineCallbacks& CallbacksOf(void* user) { return *static_cast<OutlineCallbacks*>(user); }

// No exception may pass through the engine's walk: a failing caller's call is dropped alone.
template <typename F>
void Guarded(F&& call) noexcept {
  try {
    call();
  } catch (...) {
  }
}

}  // namespace

void WalkPathOutline(const CDbPath* path, OutlineMoveToFn moveTo, OutlineLineToFn lineTo,
                     OutlineCurveToFn curveTo, OutlineClosePathFn closePath, void* userData) {
  if (!path || !moveTo || !lineTo || !curveTo || !closePath) ThrowOutOfMemory();
  OutlineCallbacks callbacks{moveTo, lineTo, curveTo, closePath, userData};
  P<CApuPath> engine = NewEnginePath(*path, false);

  PgWalkCallbacks adaptors;
  adaptors.onMove = [](float x, float y, void* user) {
    const OutlineCallbacks& c = CallbacksOf(user);
    Guarded([&] { c.moveTo(FloatPoint{x, y}, c.userData); });
  };
  adaptors.onLine = [](float x, float y, void* user) {
    const OutlineCallbacks& c = CallbacksOf(user);
    Guarded([&] { c.lineTo(FloatPoint{x, y}, c.userData); });
  };
  adaptors.onCurve = [](float c1x, float c1y, float c2x, float c2y, float x, float y,
                        void* user) {
    const OutlineCallbacks& c = CallbacksOf(user);
    Guarded([&] {
      c.curveTo(FloatPoint{c1x, c1y}, FloatPoint{c2x, c2y}, FloatPoint{x, y}, c.userData);
    });
  };
  adaptors.onClose = [](void* user) {
    const OutlineCallbacks& c = CallbacksOf(user);
    Guarded([&] { c.closePath(c.userData); });
  };
  adaptors.onGroupChange = [](void*) {};
  PgWalkPath(engine->GetPath(), adaptors, &callbacks);
}

double DistanceToPath(const CDbPath* path, const FloatPoint& point) {
  double best = kNoPathDistance;
  if (!path) return best;
  P<IDbSegEnumeration> segments = path->NewDbSegEnumeration();
  TPointPair pair;
  InitPointPair(pair);
  TPointAttributes ends[2] = {pair.start, pair.end};
  while (segments->HasMore()) {
    bool first = false;
    segments->Next(&first, ends);
    const double distance = DistancePointToSegment(FloatPoint{ends[0].x, ends[0].y},
                                                   FloatPoint{ends[1].x, ends[1].y}, point);
    if (distance < best) best = distance;
  }
  return best;
}

P<CPickInfo> FindNearestPathPick(const std::vector<P<CPickInfo>>& picks, const FloatPoint& point) {
  P<CPickInfo> nearest;
  double best = kNoPathDistance;
  for (const P<CPickInfo>& pick : picks) {
    if (!pick) continue;
    P<CDbElement> element = pick->GetElement();
    const auto* path = dynamic_cast<const CDbPath*>(element.get());
    if (!path) continue;
    const double distance = DistanceToPath(path, point);
    // Strictly nearer only: ties keep the earlier pick, and the sentinel of a path without
    // segments (or a NaN) never wins.
    if (distance < best) {
      best = distance;
      nearest = pick;
    }
  }
  return nearest;
}

void InitPointPair(TPointPair& pair) {
  InitPointAttributes(pair.start);
  InitPointAttributes(pair.end);
}
