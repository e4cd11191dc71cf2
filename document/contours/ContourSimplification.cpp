#include "document/contours/ContourSimplification.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/BezierSegment.h"
#include "base/EVekErr.h"
#include "document/contours/BezierHelpers.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/contours/ContourPreferences.h"
#include "document/contours/DynamicInfo.h"
#include "document/contours/NodeEnumerations.h"

namespace {

// Points closer than this count as one place.
constexpr double kSamePlace = 0.005;
// Spans longer than this are halved before any fitting is tried.
constexpr int32_t kLongestFittedSpan = 1000;
constexpr int kFittingPasses = 15;

// Nodule flags.
constexpr uint16_t kCorner = 0x01;
constexpr uint16_t kSmooth = 0x02;
constexpr uint16_t kUneven = 0x04;
constexpr uint16_t kBoundary = 0x10;
constexpr uint16_t kVerticalTangent = 0x20;
constexpr uint16_t kHorizontalTangent = 0x40;
// Kinds of pieces while the list is built.
constexpr int kLine = 1;
constexpr int kCurve = 2;

struct Vec {
  double x = 0;
  double y = 0;
  Vec operator+(const Vec& o) const { return {x + o.x, y + o.y}; }
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y}; }
  Vec operator*(double k) const { return {x * k, y * k}; }
  Vec operator-() const { return {-x, -y}; }
  double Dot(const Vec& o) const { return x * o.x + y * o.y; }
  double Length() const { return std::hypot(x, y); }
};

Vec ToVec(const FloatPoint& p) { return {p.x, p.y}; }
FloatPoint ToPoint(const Vec& v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

Vec Unit(const Vec& v) {
  const double length = v.Length();
  return length > 0 ? v * (1.0 / length) : Vec{};
}

bool SamePlace(const FloatPoint& a, const FloatPoint& b) {
  return std::fabs(a.x - b.x) < kSamePlace && std::fabs(a.y - b.y) < kSamePlace;
}

// The mirror image of p in the line of the unit vector u.
Vec Mirror(const Vec& p, const Vec& u) {
  const double k = p.Dot(u);
  const double s = u.y * p.x - u.x * p.y;
  return {u.x * k - u.y * s, u.y * k + u.x * s};
}

FloatPoint Along(const Vec& direction, double distance, const FloatPoint& base) {
  FloatPoint out;
  PointAtDistance(direction.x, direction.y, distance, base.x, base.y, out);
  return out;
}

class CContourSimp {
 public:
  struct CNodule {
    float x = 0;
    float y = 0;
    float chord = 0;
    float t = 0;
    TPointDynamicInfo dynamics;
    uint16_t flags = 0;
    uint16_t seed = 0;

    Vec Position() const { return {x, y}; }
    FloatPoint Point() const { return {x, y}; }
  };

  P<CContour> Simplify(const SimplifyContourArgs& args);

 private:
  // The nodule list.
  int32_t Count() const { return static_cast<int32_t>(nodules.size()); }
  CNodule& At(int32_t i) { return nodules[static_cast<size_t>(i)]; }
  int32_t NextIndex(int32_t i) const;
  int32_t PrevIndex(int32_t i) const;
  int32_t MidIndex(int32_t a, int32_t b) const;
  int32_t NextMarked(int32_t stop, int32_t from, uint16_t mask);
  int32_t PrevMarked(int32_t stop, int32_t from, uint16_t mask);
  int32_t SpanCount(int32_t a, int32_t b) const;
  int32_t AddNodule(const FloatPoint& position, const TPointDynamicInfo& dynamics, uint16_t kind,
                    uint16_t seed);
  void Classify(int32_t i, const FloatPoint& previous, const FloatPoint& next, int previousKind,
                int kind, bool boundary);
  void BuildNodules(const CContour& contour, int32_t start, int32_t pointCount);

  // Fitting.
  P<CContour> Run();
  void FitRange(int32_t a, int32_t b);
  int32_t FindSplit(int32_t a, int32_t b, int32_t m);
  bool FitSpan(int32_t a, int32_t b, int32_t& split);
  void TangentsAt(int32_t i, Vec* incoming, Vec* outgoing);
  BezierSegment TwoPointCurve(int32_t a, int32_t b);
  BezierSegment ThreePointCurve(int32_t a, int32_t m, int32_t b);
  bool IsNearlyStraight(int32_t a, int32_t b);
  bool FitCubic(int32_t a, int32_t b, int32_t n, BezierSegment& segment, int32_t& split);
  double ChordLengthParameterize(int32_t a, int32_t n);
  BezierSegment GenerateBezier(int32_t a, int32_t b, int32_t n);
  double ComputeMaxError(int32_t a, int32_t b, int32_t n, const BezierSegment& segment,
                         int32_t& split);
  bool Reparameterize(int32_t a, int32_t n, const BezierSegment& segment);
  bool FitDynamics(int32_t a, int32_t n, const BezierSegment& segment);
  void AppendFittedSegment(const BezierSegment& segment, int32_t a, int32_t b);
  P<CContour> ContourOfNodules(int32_t a, int32_t b);

  P<CContour> result;
  int32_t randSeed = 0;
  std::vector<CNodule> nodules;
  Vec startTangent;
  Vec endTangent;
  double tolerance = 0;
  double maxHandle = 0;
  double spanHandleLimit = 0;
  double cornerChord = 0;
  int32_t straightSegments = 0;
  int32_t curvedSegments = 0;
  bool keepOriginals = false;
  bool hasAnchorMarks = false;
  bool closed = false;
  bool firstSegmentPending = false;
  // The dynamics fitted for the segment about to be appended.
  TPointDynamicInfo entries[kMaxFittedDynamicInfo];
  int32_t entryCount = 0;
};

int32_t CContourSimp::NextIndex(int32_t i) const {
  if (i + 1 < Count()) return i + 1;
  return closed ? 0 : Count() - 1;
}

int32_t CContourSimp::PrevIndex(int32_t i) const {
  if (i > 0) return i - 1;
  return closed ? Count() - 1 : 0;
}

int32_t CContourSimp::MidIndex(int32_t a, int32_t b) const {
  if (a < b) return (a + b + 1) / 2;
  int32_t m = (a + b + Count() + 1) / 2;
  if (m >= Count()) m -= Count();
  return m;
}

int32_t CContourSimp::NextMarked(int32_t stop, int32_t from, uint16_t mask) {
  int32_t i = from;
  // Bounded by the list's length, so that an open list's end cannot hold the walk.
  for (int32_t steps = 0; steps <= Count(); ++steps) {
    i = NextIndex(i);
    if (i == stop || (At(i).flags & mask)) return i;
  }
  return stop;
}

int32_t CContourSimp::PrevMarked(int32_t stop, int32_t from, uint16_t mask) {
  int32_t i = from;
  for (int32_t steps = 0; steps <= Count(); ++steps) {
    i = PrevIndex(i);
    if (i == stop || (At(i).flags & mask)) return i;
  }
  return stop;
}

// Positions in the span a..b, both ends included; a closed list fitted as one loop (a = b) has
// its first nodule at both ends.
int32_t CContourSimp::SpanCount(int32_t a, int32_t b) const {
  if (a == b) return closed ? Count() + 1 : 1;
  return b > a ? b - a + 1 : b - a + 1 + Count();
}

int32_t CContourSimp::AddNodule(const FloatPoint& position, const TPointDynamicInfo& dynamics,
                                uint16_t kind, uint16_t seed) {
  CNodule nodule;
  nodule.x = position.x;
  nodule.y = position.y;
  nodule.dynamics = dynamics;
  nodule.flags = kind;
  nodule.seed = seed;
  WithOutOfMem([&] { nodules.push_back(nodule); });
  return Count() - 1;
}

void CContourSimp::Classify(int32_t i, const FloatPoint& previous, const FloatPoint& next,
                            int previousKind, int kind, bool boundary) {
  if (i < 0) return;
  if (previousKind == 0) previousKind = kCurve;
  CNodule& nodule = At(i);
  const uint16_t extra = boundary ? kBoundary : 0;
  Vec a = ToVec(previous) - nodule.Position();
  const double e = a.Length();
  Vec b = nodule.Position() - ToVec(next);
  const double f = b.Length();
  if (e < kSamePlace || f < kSamePlace) {
    nodule.flags = kCorner | extra;
    return;
  }
  a = a * (1.0 / e);
  b = b * (1.0 / f);
  // |a - b| is 2 sin(turn / 2): the turn is small when it is below the corner angle.
  const bool small = cornerChord > (a - b).Length();
  const uint16_t byLength = e < tolerance && f < tolerance ? kSmooth : kCorner;
  uint16_t value;
  if (previousKind == kLine && kind == kLine)
    value = small ? (e > 4 * f || f > 4 * e ? kUneven : kSmooth) : byLength;
  else if (previousKind == kCurve && kind == kCurve)
    value = small ? kSmooth : kCorner;
  else if (previousKind == kCurve)
    value = small ? (f > 4 * e ? kUneven : kSmooth) : byLength;
  else
    value = small ? (e > 4 * f ? kUneven : kSmooth) : byLength;
  if (value == kSmooth) {
    const Vec s = a + b;
    if (std::fabs(s.y) > 200 * std::fabs(s.x)) value = kSmooth | kVerticalTangent;
    else if (std::fabs(s.x) > 200 * std::fabs(s.y)) value = kSmooth | kHorizontalTangent;
  }
  nodule.flags = value | extra;
}

void CContourSimp::BuildNodules(const CContour& contour, int32_t start, int32_t pointCount) {
  const int32_t size = contour.GetPointCount();
  int32_t segments = pointCount - 1;
  // An open contour has no segments past its end.
  if (!contour.IsClosed()) segments = std::min(segments, contour.GetSegmentCount() - start);
  auto segmentAt = [&](int32_t k) { return (start + k) % size; };

  hasAnchorMarks = false;
  for (int32_t k = 0; k < segments && !hasAnchorMarks; ++k) {
    bool startMarked = false, endMarked = false;
    contour.GetSegment(segmentAt(k), nullptr, nullptr, &startMarked, &endMarked, nullptr, nullptr);
    hasAnchorMarks = startMarked || endMarked;
  }

  FloatPoint previous{0, 0};
  FloatPoint firstDirection{0, 0};
  int32_t last = -1;
  int previousKind = 0;
  int firstKind = 0;
  bool firstPiece = true;
  for (int32_t k = 0; k < segments; ++k) {
    float c[8];
    TPointDynamicInfo dynamics[kMaxDynamicInfoCount + 1];
    bool startMarked = false;
    uint16_t startSeed = 0, endSeed = 0;
    const int32_t entryTotal = contour.GetSegment(segmentAt(k), c, dynamics, &startMarked, nullptr,
                                                  &startSeed, &endSeed);
    const BezierSegment segment{{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}};
    BezierSegment pieces[kMaxDynamicInfoCount];
    const int32_t pieceCount = SubdivideBezierSegment(segment, entryTotal - 1, pieces);
    if (pieceCount == 1 && !nodules.empty() && segment.p0 == segment.p1 &&
        segment.p0 == segment.p2 && segment.p0 == segment.p3)
      continue;
    const bool boundary = startMarked || !hasAnchorMarks;
    for (int32_t i = 0; i < pieceCount; ++i) {
      const BezierSegment& piece = pieces[i];
      const int32_t j = i + 1;
      if (nodules.empty()) {
        last = AddNodule(piece.p0, dynamics[0], kCorner, startSeed);
        previous = piece.p0;
      }
      FloatPoint next;
      if (IsStraightCubic(piece)) {
        next = piece.p3;
        Classify(last, previous, next, previousKind, kLine, boundary);
        last = AddNodule(piece.p3, dynamics[j], 0, endSeed);
        previous = piece.p0;
        previousKind = kLine;
      } else {
        next = SamePlace(piece.p1, piece.p0) ? piece.p2 : piece.p1;
        Classify(last, previous, next, previousKind, kCurve, boundary);
        uint16_t seed = startSeed;
        TPointAttributes flat[kMaxDynamicFlattenedPoints];
        const int32_t flatCount =
            FlattenSegmentWithDynamics(piece, dynamics[i], dynamics[j], seed, flat);
        for (int32_t q = 1; q < flatCount - 1; ++q)
          AddNodule({flat[q].x, flat[q].y}, {flat[q].velocity, flat[q].duration, flat[q].pressure},
                    kCurve, 0);
        last = AddNodule(piece.p3, dynamics[j], 0, endSeed);
        previous = SamePlace(piece.p2, piece.p3) ? piece.p1 : piece.p2;
        previousKind = kCurve;
      }
      if (firstPiece) {
        firstDirection = next;
        firstKind = previousKind;
        firstPiece = false;
      }
    }
  }

  closed = false;
  if (Count() > 1) {
    if (At(0).x == At(last).x && At(0).y == At(last).y) {
      closed = true;
      nodules.pop_back();
      Classify(0, previous, firstDirection, previousKind, firstKind, true);
    } else {
      At(0).flags = static_cast<uint16_t>((At(0).flags & ~7u) | kCorner);
      At(last).flags = static_cast<uint16_t>((At(last).flags & ~7u) | kCorner);
    }
  }
  for (int32_t i = 0; i < Count(); ++i) {
    if ((At(i).flags & kUneven) && (At(PrevIndex(i)).flags & kSmooth) &&
        (At(NextIndex(i)).flags & kSmooth))
      At(i).flags = static_cast<uint16_t>((At(i).flags & ~6u) | kSmooth);
  }
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t before = i == 0 ? (closed ? Count() - 1 : -1) : i - 1;
    At(i).chord = before < 0 ? 0.0f
                             : static_cast<float>((At(i).Position() - At(before).Position()).Length());
  }
}

P<CContour> CContourSimp::Simplify(const SimplifyContourArgs& args) {
  if (args.contour == nullptr) throw EBadParam();
  const double angle = std::isnan(args.cornerAngle) ? 0.0 : std::clamp(args.cornerAngle, 0.0, 180.0);
  randSeed = args.randSeed;
  keepOriginals = args.keepOriginals;
  cornerChord = 2 * std::sin(angle * M_PI / 180 * 0.5);
  WithOutOfMem([&] { nodules.reserve(static_cast<size_t>(std::max(args.contour->GetPointCount(), 4))); });

  FloatRect bounds;
  args.contour->GetControlBounds(bounds);
  const double diagonal =
      bounds.IsEmpty() ? 0.0 : std::hypot(bounds.right - bounds.left, bounds.bottom - bounds.top);
  maxHandle = 2 * diagonal;
  tolerance = std::isnan(args.tolerance) ? 0.0 : std::clamp(args.tolerance, 0.0, diagonal / 4);

  P<CContour> copy = args.contour->Clone();
  const int32_t size = copy->GetPointCount();
  for (int32_t i = 0; i < copy->GetSegmentCount(); ++i) {
    const TBezierPoint& a = copy->GetNodes()[static_cast<size_t>(i)]->GetPoint();
    const TBezierPoint& b = copy->GetNodes()[static_cast<size_t>((i + 1) % size)]->GetPoint();
    ++(IsStraightRecordPair(a, b) ? straightSegments : curvedSegments);
  }
  if (size < 3) return copy;

  int32_t start = copy->NormalizeIndex(args.start, 0, true, false);
  if (start < 0) start = 0;
  const int32_t pointCount = std::min(copy->GetSegmentCount() + 1, std::max(args.maxCount, 0));
  BuildNodules(*copy, start, pointCount);
  // Too few distinct places to fit anything: the input stands.
  if (Count() < 3) return copy;
  return Run();
}

P<CContour> CContourSimp::Run() {
  firstSegmentPending = true;
  result = NewContour(0, 0);
  int32_t a = 0;
  int32_t b = Count() - 1;
  if (closed) {
    a = b = 0;
    if (!(At(0).flags & kCorner)) a = b = NextMarked(0, 0, kCorner);
  }
  do {
    const int32_t c = NextMarked(b, a, kCorner);
    FitRange(a, c);
    a = c;
  } while (a != b);
  P<CContour> fitted = result;
  result = nullptr;
  return fitted;
}

void CContourSimp::FitRange(int32_t a, int32_t b) {
  const int32_t n = SpanCount(a, b);
  int32_t c = b - a;
  if (c <= 0) c += Count();
  if (hasAnchorMarks) {
    for (int32_t e = NextIndex(a); e != b; e = NextIndex(e)) {
      if (At(e).flags & kBoundary) {
        const int32_t s = FindSplit(a, b, e);
        FitRange(a, s);
        FitRange(s, b);
        return;
      }
    }
  }
  int32_t d;
  if ((a == b && (At(a).flags & kSmooth)) || c > kLongestFittedSpan) {
    d = MidIndex(a, b);
  } else {
    if (FitSpan(a, b, d)) return;
  }
  const int32_t s = FindSplit(a, b, d);
  // Every split lies strictly inside its span, so the recursion ends; a span with nothing inside
  // (which fitting never refuses) is fitted as it is.
  if (n <= 2 || s == a || s == b) {
    int32_t ignored;
    FitSpan(a, b, ignored);
    return;
  }
  FitRange(a, s);
  FitRange(s, b);
}

int32_t CContourSimp::FindSplit(int32_t a, int32_t b, int32_t m) {
  const uint16_t mask = curvedSegments > 0 || hasAnchorMarks ? kBoundary : (kCorner | kUneven);
  if (At(m).flags & mask) return m;
  int32_t back = m;
  int32_t forward = m;
  for (int32_t steps = 0; steps <= Count(); ++steps) {
    if (back != a) {
      back = PrevIndex(back);
      if (back != a && (At(back).flags & mask)) return back;
    }
    if (forward != b) {
      forward = NextIndex(forward);
      if (forward != b && (At(forward).flags & mask)) return forward;
    }
    if (back == a && forward == b) break;
  }
  return m;
}

bool CContourSimp::FitSpan(int32_t a, int32_t b, int32_t& split) {
  split = MidIndex(a, b);
  const int32_t n = SpanCount(a, b);
  if (n <= 1) return true;
  TangentsAt(a, nullptr, &startTangent);
  TangentsAt(b, &endTangent, nullptr);
  if (n == 2) {
    const BezierSegment segment = TwoPointCurve(a, b);
    FitDynamics(a, n, segment);
    AppendFittedSegment(segment, a, b);
    return true;
  }
  const bool cornerA = (At(a).flags & kCorner) != 0;
  const bool cornerB = (At(b).flags & kCorner) != 0;
  if (n <= 4 && cornerA && cornerB) {
    if (IsNearlyStraight(a, b)) {
      const BezierSegment line{At(a).Point(), At(a).Point(), At(b).Point(), At(b).Point()};
      FitDynamics(a, n, line);
      AppendFittedSegment(line, a, b);
      return true;
    }
    if (n == 3) {
      const BezierSegment segment = ThreePointCurve(a, NextIndex(a), b);
      if (FitDynamics(a, n, segment)) {
        AppendFittedSegment(segment, a, b);
        return true;
      }
    }
  }
  const uint16_t marked = kCorner | kSmooth | kUneven;
  const int32_t c = NextMarked(b, a, marked);
  if (c != b) {
    if (cornerA) {
      Vec incoming;
      TangentsAt(c, &incoming, nullptr);
      startTangent = Unit(Mirror(-incoming, startTangent));
    }
    if (cornerB) {
      Vec outgoing;
      TangentsAt(PrevMarked(a, b, marked), nullptr, &outgoing);
      endTangent = Unit(Mirror(-outgoing, endTangent));
    }
  }
  BezierSegment segment;
  if (!FitCubic(a, b, n, segment, split)) return false;
  AppendFittedSegment(segment, a, b);
  return true;
}

void CContourSimp::TangentsAt(int32_t i, Vec* incoming, Vec* outgoing) {
  auto forwardChord = [&] {
    int32_t j = i;
    for (int32_t steps = 0; steps < Count(); ++steps) {
      j = NextIndex(j);
      if (At(j).flags != 0) break;
    }
    return At(j).Position() - At(i).Position();
  };
  auto backwardChord = [&] {
    int32_t j = i;
    for (int32_t steps = 0; steps < Count(); ++steps) {
      j = PrevIndex(j);
      if (At(j).flags != 0) break;
    }
    return At(i).Position() - At(j).Position();
  };
  Vec forward, backward;
  if (Count() >= 2) {
    const bool openEnd = !closed && i == Count() - 1;
    const bool openStart = !closed && i == 0;
    forward = openEnd ? backwardChord() : forwardChord();
    backward = openStart ? forward : backwardChord();
  }
  const uint16_t flags = At(i).flags;
  const bool smooth = (flags & kSmooth) != 0;
  if (smooth) {
    if (flags & kHorizontalTangent) forward.y = backward.y = 0;
    else if (flags & kVerticalTangent) forward.x = backward.x = 0;
  }
  auto combine = [&](const Vec& own, const Vec& other) {
    if (smooth) return own + other;
    if (flags & kUneven) {
      FloatPoint longer;
      LongerVector(ToPoint(own), ToPoint(other), longer);
      return ToVec(longer);
    }
    return own;
  };
  if (outgoing) *outgoing = Unit(combine(forward, backward));
  if (incoming) *incoming = Unit(-combine(backward, forward));
}

BezierSegment CContourSimp::TwoPointCurve(int32_t a, int32_t b) {
  const FloatPoint p0 = At(a).Point();
  const FloatPoint p3 = At(b).Point();
  if (!(At(a).flags & kSmooth) && !(At(b).flags & kSmooth)) return {p0, p3, p3, p3};
  if (At(a).flags & kCorner) startTangent = Mirror(-endTangent, startTangent);
  else if (At(b).flags & kCorner) endTangent = Mirror(-startTangent, endTangent);
  const double length = 0.39 * (ToVec(p3) - ToVec(p0)).Length();
  return {p0, Along(startTangent, length, p0), Along(endTangent, length, p3), p3};
}

BezierSegment CContourSimp::ThreePointCurve(int32_t a, int32_t m, int32_t b) {
  const Vec p0 = At(a).Position();
  const Vec p3 = At(b).Position();
  const Vec mid = At(m).Position();
  const Vec u = Unit(p3 - p0);
  const double h = (mid.y - p0.y) * u.x - (mid.x - p0.x) * u.y;
  // The point at twice the middle point's distance from the chord.
  const Vec q = ToVec(Along({-(p3.y - p0.y), p3.x - p0.x}, h, At(m).Point()));
  return {ToPoint(p0), ToPoint(p0 + (q - p0) * (2.0 / 3)), ToPoint(p3 + (q - p3) * (2.0 / 3)),
          ToPoint(p3)};
}

bool CContourSimp::IsNearlyStraight(int32_t a, int32_t b) {
  const Vec p0 = At(a).Position();
  const Vec chord = At(b).Position() - p0;
  const Vec u = Unit(chord);
  const bool point = chord.Length() == 0;
  for (int32_t i = NextIndex(a); i != b; i = NextIndex(i)) {
    const Vec d = At(i).Position() - p0;
    const double off = point ? d.Length() : std::fabs(d.x * u.y - d.y * u.x);
    if (off > tolerance / 2) return false;
  }
  return true;
}

bool CContourSimp::FitCubic(int32_t a, int32_t b, int32_t n, BezierSegment& segment,
                            int32_t& split) {
  const double length = ChordLengthParameterize(a, n);
  spanHandleLimit = std::min(maxHandle, length);
  double psi = std::max(2 * tolerance, length / 8);
  const double low = tolerance / 10;
  double previousError = psi;
  for (int pass = 0; pass < kFittingPasses; ++pass) {
    if (pass > 0 && !Reparameterize(a, n, segment)) return false;
    segment = GenerateBezier(a, b, n);
    const double error = ComputeMaxError(a, b, n, segment, split);
    if (error <= low) return FitDynamics(a, n, segment);
    if (error >= 0.9 * previousError || pass == kFittingPasses - 1) {
      if (error <= tolerance) return FitDynamics(a, n, segment);
      if (error > psi) return false;
      psi = std::min(error, (4 * tolerance + psi) / 3);
    }
    previousError = error;
  }
  return false;
}

double CContourSimp::ChordLengthParameterize(int32_t a, int32_t n) {
  double total = 0;
  int32_t i = a;
  for (int32_t k = 1; k < n; ++k) {
    i = NextIndex(i);
    total += At(i).chord;
  }
  double sum = 0;
  i = a;
  At(a).t = 0;
  for (int32_t k = 1; k < n; ++k) {
    i = NextIndex(i);
    sum += At(i).chord;
    // Nodules all at one place have no chord length: they are spread evenly instead.
    At(i).t = static_cast<float>(total > 0 ? sum / total : static_cast<double>(k) / (n - 1));
  }
  return total;
}

BezierSegment CContourSimp::GenerateBezier(int32_t a, int32_t b, int32_t n) {
  const Vec p0 = At(a).Position();
  const Vec p3 = At(b).Position();
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  int32_t i = a;
  for (int32_t k = 0; k < n - 2; ++k) {
    i = NextIndex(i);
    const double t = At(i).t;
    const double b1 = 3 * t * (1 - t) * (1 - t);
    const double b2 = 3 * t * t * (1 - t);
    const Vec a1 = startTangent * b1;
    const Vec a2 = endTangent * b2;
    const Vec q0 = p0 + (p3 - p0) * (3 * t * t - 2 * t * t * t);
    const Vec d = At(i).Position() - q0;
    c11 += a1.Dot(a1);
    c12 += a1.Dot(a2);
    c22 += a2.Dot(a2);
    x1 += a1.Dot(d);
    x2 += a2.Dot(d);
  }
  const double det = c11 * c22 - c12 * c12;
  double alphaL = spanHandleLimit;
  double alphaR = spanHandleLimit;
  if (std::fabs(det) >= 1e-11) {
    alphaL = (x1 * c22 - x2 * c12) / det;
    alphaR = (c11 * x2 - c12 * x1) / det;
  }
  auto limit = [&](double alpha) {
    return std::fabs(alpha) < kSamePlace ? 0.0 : std::min(spanHandleLimit, alpha);
  };
  alphaL = limit(alphaL);
  alphaR = limit(alphaR);
  if (alphaL < 0 || alphaR < 0 || std::isnan(alphaL) || std::isnan(alphaR))
    alphaL = alphaR = (p3 - p0).Length() / 3;
  return {ToPoint(p0), Along(startTangent, alphaL, ToPoint(p0)),
          Along(endTangent, alphaR, ToPoint(p3)), ToPoint(p3)};
}

// The curve and its first two derivatives at t, from the power-basis form.
struct CurveAt {
  Vec point, first, second;
};

CurveAt Evaluate(const BezierSegment& segment, double t) {
  FloatPoint a3, a2, a1, a0;
  CubicToPowerBasis(segment, a3, a2, a1, a0);
  auto at = [&](double c3, double c2, double c1, double c0) {
    return Vec{((c3 * t + c2) * t + c1) * t + c0, 0};
  };
  CurveAt r;
  r.point = {at(a3.x, a2.x, a1.x, a0.x).x, at(a3.y, a2.y, a1.y, a0.y).x};
  r.first = {(3 * a3.x * t + 2 * a2.x) * t + a1.x, (3 * a3.y * t + 2 * a2.y) * t + a1.y};
  r.second = {6 * a3.x * t + 2 * a2.x, 6 * a3.y * t + 2 * a2.y};
  return r;
}

double CContourSimp::ComputeMaxError(int32_t a, int32_t b, int32_t n,
                                     const BezierSegment& segment, int32_t& split) {
  split = MidIndex(a, b);
  double largest = 0;
  int32_t i = a;
  for (int32_t k = 0; k < n - 2; ++k) {
    i = NextIndex(i);
    const double distance = (Evaluate(segment, At(i).t).point - At(i).Position()).Length();
    if (distance > largest) {
      largest = distance;
      split = i;
    }
  }
  return largest;
}

bool CContourSimp::Reparameterize(int32_t a, int32_t n, const BezierSegment& segment) {
  int32_t i = a;
  for (int32_t k = 0; k < n - 2; ++k) {
    i = NextIndex(i);
    const CurveAt c = Evaluate(segment, At(i).t);
    const Vec d = c.point - At(i).Position();
    const double numerator = d.Dot(c.first);
    const double denominator = c.first.Dot(c.first) + d.Dot(c.second);
    if (!(std::fabs(numerator) < std::fabs(denominator))) return false;
    const double t = At(i).t - numerator / denominator;
    if (t < -0.002 || t > 1.002) return false;
    At(i).t = static_cast<float>(std::clamp(t, 0.0, 1.0));
  }
  return true;
}

bool CContourSimp::FitDynamics(int32_t a, int32_t n, const BezierSegment& segment) {
  const float reach = static_cast<float>(std::max(tolerance, 3.0));
  std::vector<TPointDynamicInfo> dynamics;
  std::vector<double> positions;
  WithOutOfMem([&] {
    dynamics.resize(static_cast<size_t>(n));
    positions.resize(static_cast<size_t>(n));
  });
  bool found = true;
  int32_t i = a;
  for (int32_t k = 0; k < n; ++k) {
    dynamics[static_cast<size_t>(k)] = At(i).dynamics;
    const float t = HitTestBezierSegment(segment, At(i).Point(), reach);
    if (!(t >= 0)) found = false;
    // Kept rising: the entries are spread by these positions.
    const double previous = k > 0 ? positions[static_cast<size_t>(k - 1)] : 0.0;
    positions[static_cast<size_t>(k)] = std::max(previous, t >= 0 ? static_cast<double>(t) : 0.0);
    i = NextIndex(i);
  }
  positions.front() = 0;
  positions.back() = 1;
  const bool fitted =
      ResampleDynamics(dynamics.data(), positions.data(), n, 0, 1, entries, entryCount);
  return found && fitted;
}

void CContourSimp::AppendFittedSegment(const BezierSegment& segment, int32_t a, int32_t b) {
  if (!result) throw EInternalError();
  IContourDirtyRectCalculator* ignorer = GetContourDirtyRectIgnorer();
  auto seedOf = [&](int32_t i, uint16_t& seed) -> const int32_t* {
    seed = At(i).seed;
    return seed != 0 ? nullptr : &randSeed;
  };
  uint16_t seed = 0;
  if (firstSegmentPending) {
    const int32_t* source = seedOf(a, seed);
    result->MoveTo(segment.p0, entries, entryCount, ignorer, nullptr, seed, source);
    firstSegmentPending = false;
  }
  const int32_t before = result->GetPointCount();
  const int32_t* source = seedOf(b, seed);
  // A segment that comes back to its start is flat only when its handles stay there too: a
  // fitted loop (a closed span with one corner) drawn as a line would shrink to a point.
  const bool loop = segment.p0 == segment.p3 && !(segment.p1 == segment.p0 && segment.p2 == segment.p0);
  if (!loop && IsFlatCurve(segment, tolerance))
    result->LineTo(segment.p3, entries, entryCount, ignorer, nullptr, seed, source);
  else
    result->CurveTo(segment.p1, segment.p2, segment.p3, entries, entryCount, ignorer, nullptr,
                    seed, source);
  const int32_t after = result->GetPointCount();
  if (keepOriginals) {
    const P<CContour> replaced = a == b ? ContourOfNodules(b, b) : ContourOfNodules(a, PrevIndex(b));
    result->SetNodeSamplesFrom(before - 1, replaced.get());
    const P<CContour> end = ContourOfNodules(b, b);
    result->SetNodeSamplesFrom(after - 1, end.get());
  }
}

P<CContour> CContourSimp::ContourOfNodules(int32_t a, int32_t b) {
  P<CContour> contour = NewContour(std::max(b - a + 1, 0), 0);
  IContourDirtyRectCalculator* ignorer = GetContourDirtyRectIgnorer();
  int32_t i = a;
  for (int32_t steps = 0; steps <= Count(); ++steps) {
    contour->MoveTo(At(i).Point(), &At(i).dynamics, 1, ignorer, nullptr, At(i).seed, nullptr);
    if (i == b) break;
    i = NextIndex(i);
  }
  return contour;
}

}  // namespace

P<CContour> SimplifyContour(const SimplifyContourArgs& args) {
  CContourSimp simplifier;
  return simplifier.Simplify(args);
}

namespace {

// The refitting preferences, checked as one set: an inconsistent set falls back as a whole.
struct FitSettings {
  double tolerance = 2.0;
  double smallest = 0.01;
  double step = -0.04;
  double lengthDifference = 0.05;
  double cornerAngle = 60.0;  // the factory setting, for preferences without the key
};

FitSettings ReadFitSettings() {
  FitSettings fallback;
  FitSettings s;
  s.tolerance = ReadContourPreference(u"BezFitTolerance2", fallback.tolerance);
  s.smallest = ReadContourPreference(u"BezFitExtraTightTolerance", fallback.smallest);
  s.step = ReadContourPreference(u"BezFitExtraTightToleranceStep", fallback.step);
  s.lengthDifference = ReadContourPreference(u"BezFitMaxPctLenDiff", fallback.lengthDifference);
  s.cornerAngle = ReadContourPreference(u"BezFitCornerAngle", fallback.cornerAngle);
  // Written so that not-a-number values fail too.
  const bool consistent = s.tolerance >= s.smallest && s.step < 0.0 &&
                          s.lengthDifference > 0.0 && s.lengthDifference < 1.0;
  if (!consistent) {
    s.tolerance = fallback.tolerance;
    s.smallest = fallback.smallest;
    s.step = fallback.step;
    s.lengthDifference = fallback.lengthDifference;
  }
  return s;
}

constexpr int kMostFitTries = 100;

}  // namespace

P<CContour> CContour::SimplifyToFit(int32_t seed, int32_t first, int32_t count,
                                    bool keepOriginals) const {
  const FitSettings settings = ReadFitSettings();
  const double length = GetLength();
  SimplifyContourArgs args;
  args.contour = this;
  args.start = first;
  args.maxCount = count;
  args.randSeed = seed;
  args.cornerAngle = settings.cornerAngle;
  args.keepOriginals = keepOriginals;
  P<CContour> fit;
  double tolerance = settings.tolerance;
  for (int tries = 0; tries < kMostFitTries && tolerance >= settings.smallest; ++tries) {
    args.tolerance = tolerance;
    fit = SimplifyContour(args);
    tolerance += settings.step;
    // A contour without length never fits: the tries run out and the last fit stands.
    if (length > 0.0 &&
        std::fabs(1.0 - fit->GetLength() / length) <= settings.lengthDifference)
      break;
  }
  if (!fit) throw EOutOfMem();
  return fit;
}

void CContourList::Simplify(bool keepOriginals) {
  for (const P<CContour>& contour : contours) {
    const P<CContour> fit = contour->SimplifyToFit(randSeed, 0, 0x7FFFFFFF, keepOriginals);
    contour->AssignPointsFrom(fit.get());
  }
}
