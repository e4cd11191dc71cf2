// Snap to pixel: moving a path's points so that its nearly horizontal and nearly vertical straight
// segments lie exactly on the pixel grid, where an anti-aliased stroke renders crisp - on whole
// pixels, or on pixel centres (x.5) when an odd-width stroke straddles the outline.
//
// A run keeps its state in the path (the snap-state bytes) and in the point records (per point
// the offsets the run applied and the locks that keep a coordinate where an earlier segment put
// it). Outside a run all of it is zero.

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"

namespace {

// Segment kinds.
enum ESnapKind : int32_t {
  kOnGridHorizontal = 0,
  kOnGridVertical = 1,
  kNearlyHorizontal = 2,
  kNearlyVertical = 3,
  kNotSnapped = 4,  // diagonal, or too short to tell
  kCurved = 5,
};

// Limits of "nearly" horizontal or vertical: a cross difference above half a pixel is a real
// slope; one below 0.15 over less than half a pixel is too short to tell; a slope above 0.15 is
// diagonal.
constexpr double kMaxCrossDifference = 0.5;
constexpr double kShortCrossDifference = 0.15;
constexpr double kShortLength = 0.5;
constexpr double kMaxSlope = 0.15;

// Near-grid clean-up: coordinates this close to a whole number or a half are set onto it.
constexpr double kCleanTolerance = 0.001;

struct TSnapSegment {
  bool classified = false;
  int32_t kind = kNotSnapped;
  bool centres = false;
  int32_t start = 0;  // point indices in the contour
  int32_t end = 0;
};

bool IsHorizontalKind(int32_t kind) {
  return kind == kOnGridHorizontal || kind == kNearlyHorizontal;
}

}  // namespace

// One snap run over one path.
class CPathSnapRun {
 public:
  explicit CPathSnapRun(CDbPath& path) : path(path) {}

  bool Run();

 private:
  void WalkContour(CContour& contour);
  void Classify(CContour& contour, TSnapSegment& segment);
  void MovePoint(TBezierPoint& point, double delta, int32_t kind);
  double SnapCoordinate(TBezierPoint& point, bool centres, int32_t kind);
  void SnapSegment(CContour& contour, TSnapSegment& segment);
  static void Lock(CContour& contour, const TSnapSegment& segment);
  static double Cross(const TBezierPoint& point, int32_t kind) {
    return IsHorizontalKind(kind) ? point.anchor.y : point.anchor.x;
  }
  static double SnapOffset(const TBezierPoint& point, int32_t kind) {
    return IsHorizontalKind(kind) ? point.snapOffsetY : point.snapOffsetX;
  }
  double& Running(int32_t kind) { return IsHorizontalKind(kind) ? runningY : runningX; }

  CDbPath& path;
  double runningX = 0.0;
  double runningY = 0.0;
  bool snapped = false;
};

bool CPathSnapRun::Run() {
  P<IDbPathLook> stroke = path.mBrushLook;
  const bool hasFill = dynamic_cast<CDbFillPathLook*>(path.mFillLook.get()) != nullptr;
  if (stroke && (!stroke->IsAntiAliased() || stroke->PreventsPixelSnap())) return false;
  if (!stroke && !hasFill) return false;

  bool odd = !hasFill;
  if (auto* brush = dynamic_cast<CDbBrushPathLook*>(stroke.get())) {
    TBrushParms parms{};
    brush->GetStdBrushParms(parms);
    if (parms.tipDiameter == 0) return false;
    odd = (parms.tipDiameter & 1) != 0;
  }
  path.mSnapState[3] = odd ? 1 : 0;
  path.mSnapState[2] = odd && GetEffectiveBrushPlacement(&path) == kPlacementCentred ? 1 : 0;
  path.mSnapState[0] = 1;

  try {
    for (const P<CContour>& contour : path.GetContours()) WalkContour(*contour);
  } catch (...) {
    path.ResetSnapState();
    path.InvalidateCache(kAllRenderings);
    return false;
  }
  path.ResetSnapState();
  if (snapped) path.InvalidateCache(kAllRenderings);
  return snapped;
}

void CPathSnapRun::Classify(CContour& contour, TSnapSegment& segment) {
  if (segment.classified) return;
  segment.classified = true;
  segment.centres = path.GetSnapOffsetMode(contour.IsClosed());
  const TBezierPoint& p = *contour.GetPointPtr(segment.start);
  const TBezierPoint& q = *contour.GetPointPtr(segment.end);
  if ((p.succ != p.anchor && p.succ != q.pred) || q.pred != q.anchor) {
    segment.kind = kCurved;
    return;
  }
  const double dx = std::fabs(static_cast<double>(p.anchor.x) - q.anchor.x);
  const double dy = std::fabs(static_cast<double>(p.anchor.y) - q.anchor.y);
  const bool horizontal = dx > dy;
  const double minor = std::min(dx, dy);
  const double major = std::max(dx, dy);
  const double cross = horizontal ? q.anchor.y : q.anchor.x;
  const double fraction = cross - std::floor(cross);
  if (minor == 0.0 && fraction == (segment.centres ? 0.5 : 0.0)) {
    segment.kind = horizontal ? kOnGridHorizontal : kOnGridVertical;
    return;
  }
  if (minor > kMaxCrossDifference || (minor < kShortCrossDifference && major < kShortLength) ||
      (major != 0.0 && minor / major > kMaxSlope))
    segment.kind = kNotSnapped;
  else
    segment.kind = horizontal ? kNearlyHorizontal : kNearlyVertical;
}

void CPathSnapRun::MovePoint(TBezierPoint& point, double delta, int32_t kind) {
  if (kind == kNearlyHorizontal) {
    if (point.snapLockY) return;
    MoveBezierPoint(point, 0.0, delta, kPointPartWhole);
    point.snapOffsetY = static_cast<float>(point.snapOffsetY + delta);
  } else if (kind == kNearlyVertical) {
    if (point.snapLockX) return;
    MoveBezierPoint(point, delta, 0.0, kPointPartWhole);
    point.snapOffsetX = static_cast<float>(point.snapOffsetX + delta);
  }
}

double CPathSnapRun::SnapCoordinate(TBezierPoint& point, bool centres, int32_t kind) {
  const double v = Cross(point, kind);
  const double f = v - std::floor(v);
  double delta;
  if (centres)
    delta = f != 0.0 ? 0.5 - f : -0.5;
  else
    delta = f >= 0.5 ? 1.0 - f : -f;
  MovePoint(point, delta, kind);
  return delta;
}

void CPathSnapRun::Lock(CContour& contour, const TSnapSegment& segment) {
  for (int32_t index : {segment.start, segment.end}) {
    TBezierPoint& point = *contour.GetPointPtr(index);
    if (IsHorizontalKind(segment.kind))
      point.snapLockY = 1;
    else
      point.snapLockX = 1;
  }
}

void CPathSnapRun::SnapSegment(CContour& contour, TSnapSegment& segment) {
  TBezierPoint& p = *contour.GetPointPtr(segment.start);
  TBezierPoint& q = *contour.GetPointPtr(segment.end);
  const int32_t kind = segment.kind;
  auto locked = [kind](const TBezierPoint& point) {
    return (IsHorizontalKind(kind) ? point.snapLockY : point.snapLockX) != 0;
  };
  if (!locked(p) && !locked(q)) {
    const double running = Running(kind);
    MovePoint(p, running, kind);
    MovePoint(q, running, kind);
    const double dP = SnapCoordinate(p, segment.centres, kind);
    const double dQ = SnapCoordinate(q, segment.centres, kind);
    // Ends on neighbouring grid lines: the end that moved farther steps back onto the other's.
    if (std::fabs(Cross(p, kind) - Cross(q, kind)) == 1.0) {
      if (std::fabs(dP) > std::fabs(dQ))
        MovePoint(p, dP > 0.0 ? -1.0 : 1.0, kind);
      else
        MovePoint(q, dQ > 0.0 ? -1.0 : 1.0, kind);
    }
  } else if (locked(p) != locked(q)) {
    TBezierPoint& free = locked(p) ? q : p;
    const TBezierPoint& fixed = locked(p) ? p : q;
    MovePoint(free, Cross(fixed, kind) - Cross(free, kind), kind);
  }
  Lock(contour, segment);
}

void CPathSnapRun::WalkContour(CContour& contour) {
  const int32_t n = contour.GetPointCount();
  const bool closed = contour.IsClosed();
  // Segment k runs from point k - 1 to point k; a closed contour also has segment n, from its
  // last point back to point 0.
  auto exists = [n, closed](int32_t k) { return (k >= 1 && k <= n - 1) || (closed && k == n); };
  auto make = [&](int32_t k) {
    TSnapSegment segment;
    segment.start = k - 1;
    segment.end = k % n;
    Classify(contour, segment);
    return segment;
  };
  if (n == 0 || !exists(1)) return;

  const TSnapSegment first = make(1);
  TSnapSegment previous = first;
  TSnapSegment current;
  bool hasCurrent = false;
  if (n > 2) {
    current = make(2);
    hasCurrent = true;
  }
  bool pendingSet = false;
  double pending = 0.0;

  for (int32_t i = 1; i <= n; ++i) {
    bool firstVisit = false;
    if (!hasCurrent) {
      current = first;
      hasCurrent = true;
      firstVisit = true;
    }
    TSnapSegment lookAhead;
    bool hasLookAhead = false;
    if (i + 1 < n) {
      if (exists(i + 2)) {
        lookAhead = make(i + 2);
        hasLookAhead = true;
      }
    } else if (!firstVisit) {
      lookAhead = first;
      hasLookAhead = true;
    }

    if (current.kind != kNearlyHorizontal && current.kind != kNearlyVertical) {
      current.classified = false;
      Classify(contour, current);
    }
    if (pendingSet && current.kind != kOnGridHorizontal && current.kind != kOnGridVertical)
      MovePoint(*contour.GetPointPtr(current.end), pending, previous.kind);

    if (current.kind == kNearlyHorizontal || current.kind == kNearlyVertical) {
      SnapSegment(contour, current);
      const double oP = SnapOffset(*contour.GetPointPtr(current.start), current.kind);
      const double oQ = SnapOffset(*contour.GetPointPtr(current.end), current.kind);
      double& running = Running(current.kind);
      running = (static_cast<double>(i - 1) / i * running + (oP + oQ) / 2.0 / i) *
                std::min(1.0, static_cast<double>(i - 1) / n + 0.5);
      if (!firstVisit) {
        previous.classified = false;
        Classify(contour, previous);
        if (previous.kind != kOnGridHorizontal && previous.kind != kOnGridVertical)
          MovePoint(*contour.GetPointPtr(previous.start), oP, current.kind);
      }
      snapped = true;
      pendingSet = hasLookAhead && (closed || i < n);
      pending = pendingSet ? oQ : 0.0;
    } else {
      if (current.kind == kOnGridHorizontal || current.kind == kOnGridVertical)
        Lock(contour, current);
      pendingSet = false;
    }

    previous = current;
    current = lookAhead;
    hasCurrent = hasLookAhead;
  }
  contour.DiscardAllNodeSamples();
}

bool CDbPath::SnapToPixel() {
  CPathSnapRun run(*this);
  return run.Run();
}

void CDbPath::CleanCoordinates() {
  auto nearWhole = [](double v) {
    return std::fabs(v - RoundHalfAwayFromZero(v)) <= kCleanTolerance;
  };
  auto nearHalf = [](double v) { return std::fabs(v - (std::floor(v) + 0.5)) <= kCleanTolerance; };
  auto clean = [&](float& a, float& b, float& c) {
    bool changed = false;
    auto set = [&changed](float& v, double target) {
      if (v != static_cast<float>(target)) {
        v = static_cast<float>(target);
        changed = true;
      }
    };
    if (nearWhole(a) && nearWhole(b) && nearWhole(c)) {
      set(a, RoundHalfAwayFromZero(a));
      set(b, RoundHalfAwayFromZero(b));
      set(c, RoundHalfAwayFromZero(c));
    } else if (nearHalf(a) && nearHalf(b) && nearHalf(c)) {
      set(a, std::floor(a) + 0.5);
      set(b, std::floor(b) + 0.5);
      set(c, std::floor(c) + 0.5);
    }
    return changed;
  };
  bool changed = false;
  for (const P<CContour>& contour : GetContours())
    for (const P<CBazInfoList>& node : contour->GetNodes()) {
      TBezierPoint& p = node->GetPoint();
      changed |= clean(p.pred.x, p.anchor.x, p.succ.x);
      changed |= clean(p.pred.y, p.anchor.y, p.succ.y);
    }
  if (changed) InvalidateCache(kAllRenderings);
}
