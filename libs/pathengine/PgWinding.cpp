#include "libs/pathengine/PgWinding.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgSplit.h"

namespace {

bool Contains(const PgBounds& b, float x, float y) {
  return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
}

// The cubic of a segment, from its start point, in canonical line form.
PgCubic CanonicalCubic(PgPoint start, const PgSegment* s) {
  PgCubic k = PgSegmentCubic(start, s);
  PgCanonicalLine(k);
  return k;
}

// PgIsStraight of a cubic.
bool IsStraight(const PgCubic& k) { return (k.c1 == k.c2 && k.c2 == k.p3) || (k.c1 == k.p0 && k.c2 == k.p3); }

bool ZeroLength(PgPoint start, const PgSegment* s) { return s->end == start && s->c1 == s->c2; }

}  // namespace

void PgCountCrossings(const PgCubic& k, float x, float y, PgCrossingCounters& counters, int16_t depth) {
  float yMin = std::min({k.p0.y, k.c1.y, k.c2.y, k.p3.y});
  float yMax = std::max({k.p0.y, k.c1.y, k.c2.y, k.p3.y});
  if (y < yMin || y > yMax) return;
  if (std::min({k.p0.x, k.c1.x, k.c2.x, k.p3.x}) > x) return;
  bool tiny = std::fabs(k.p0.x - k.p3.x) < kPgEps / 2 && std::fabs(k.p0.y - k.p3.y) < kPgEps / 2;
  if (depth <= 16 && !tiny) {
    PgCubic first, second;
    PgSplitCubic(0.5f, k, first, second);
    PgCountCrossings(first, x, y, counters, static_cast<int16_t>(depth + 1));
    PgCountCrossings(second, x, y, counters, static_cast<int16_t>(depth + 1));
    return;
  }
  // A leaf: a full crossing counts 2, touching the line at one end counts 1, so that a crossing
  // exactly at a vertex counts once over the two segments meeting there.
  float mid = (k.p0.x + k.p3.x) / 2;
  int d = 0;
  if (k.p3.y > k.p0.y) {
    d = (y > k.p0.y ? 1 : 0) + (k.p3.y > y ? 1 : 0);
  } else if (k.p0.y > k.p3.y) {
    d = -(y > k.p3.y ? 1 : 0) - (k.p0.y > y ? 1 : 0);
  }
  if (x > mid) counters.left = static_cast<int16_t>(counters.left + d);
  else counters.right = static_cast<int16_t>(counters.right + d);
}

namespace {

// The crossings of a straight line with Y = y, as the subdivision of PgCountCrossings counts them
// in the limit: 2 for a crossing strictly between the ends, 1 for touching the line at an end,
// on the left when the crossing lies left of x.
void CountLineCrossings(PgPoint p0, PgPoint p3, float x, float y, PgCrossingCounters& counters) {
  if (p0.y == p3.y) return;
  bool rising = p3.y > p0.y;
  int d = rising ? (y > p0.y ? 1 : 0) + (p3.y > y ? 1 : 0) : -((y > p3.y ? 1 : 0) + (p0.y > y ? 1 : 0));
  if (d == 0) return;
  double t = (static_cast<double>(y) - p0.y) / (static_cast<double>(p3.y) - p0.y);
  double crossing = p0.x + t * (static_cast<double>(p3.x) - p0.x);
  if (x > crossing) counters.left = static_cast<int16_t>(counters.left + d);
  else counters.right = static_cast<int16_t>(counters.right + d);
}

// A curved segment cut at its y extrema into monotone pieces; each piece counts like a straight
// line between its end heights (1 for touching y at an end, so that a piece turning at exactly y
// counts nothing), at the x where it meets y. This is what PgCountCrossings' subdivision counts
// in the limit.
struct MonotoneCubic {
  PgPower px;
  PgPower py;
  double cuts[6];     // parameters of the piece ends: 0, the x and y extrema, 1
  double heights[6];  // y at the cuts; the segment's own ends keep their exact heights
  double xs[6];       // x at the cuts
  int pieces;
};

// Adds the roots of the derivative a·t³ + b·t² + c·t + d' = 3a·t² + 2b·t + c inside (0, 1).
int AddExtrema(const PgPower& p, double* cuts, int n) {
  double qa = 3 * p.a, qb = 2 * p.b, qc = p.c;
  if (qa != 0) {
    double disc = qb * qb - 4 * qa * qc;
    if (disc > 0) {
      double r = std::sqrt(disc);
      for (double t : {(-qb - r) / (2 * qa), (-qb + r) / (2 * qa)}) {
        if (t > 0 && t < 1) cuts[n++] = t;
      }
    }
  } else if (qb != 0) {
    double t = -qc / qb;
    if (t > 0 && t < 1) cuts[n++] = t;
  }
  return n;
}

// Cut at its x and y extrema, every piece is monotone in both: a piece's x range is spanned by its
// ends, so most crossings are placed left or right of a point without solving for them.
MonotoneCubic MakeMonotone(const PgCubic& k) {
  MonotoneCubic m;
  PgCubicCoefficients(k, m.px, m.py);
  double inner[4];
  int count = AddExtrema(m.py, inner, 0);
  count = AddExtrema(m.px, inner, count);
  for (int i = 1; i < count; ++i) {  // at most four: insertion sort
    for (int j = i; j > 0 && inner[j] < inner[j - 1]; --j) std::swap(inner[j], inner[j - 1]);
  }
  int n = 0;
  m.cuts[n++] = 0;
  for (int i = 0; i < count; ++i) {
    if (inner[i] > m.cuts[n - 1]) m.cuts[n++] = inner[i];
  }
  m.cuts[n] = 1;
  m.pieces = n;
  for (int i = 0; i <= n; ++i) {
    m.heights[i] = PgEvalPower(m.py, m.cuts[i]);
    m.xs[i] = PgEvalPower(m.px, m.cuts[i]);
  }
  m.heights[0] = k.p0.y;
  m.xs[0] = k.p0.x;
  m.heights[n] = k.p3.y;
  m.xs[n] = k.p3.x;
  return m;
}

void CountMonotone(const MonotoneCubic& m, float x, float y, PgCrossingCounters& counters) {
  const double target = y;
  for (int i = 0; i < m.pieces; ++i) {
    double ya = m.heights[i], yb = m.heights[i + 1];
    if (ya == yb) continue;
    bool rising = yb > ya;
    if (target < (rising ? ya : yb) || target > (rising ? yb : ya)) continue;
    int d = rising ? (target > ya ? 1 : 0) + (yb > target ? 1 : 0) : -((target > yb ? 1 : 0) + (ya > target ? 1 : 0));
    if (d == 0) continue;
    double xa = m.xs[i], xb = m.xs[i + 1];
    bool left;
    if (target == ya) {
      left = x > xa;
    } else if (target == yb) {
      left = x > xb;
    } else if (x > std::max(xa, xb)) {
      left = true;
    } else if (x < std::min(xa, xb)) {
      left = false;
    } else {
      // Safeguarded Newton on the monotone piece: the bracket [lo, hi] always holds the root.
      double lo = m.cuts[i], hi = m.cuts[i + 1];
      double t = lo + (target - ya) / (yb - ya) * (hi - lo);
      for (int it = 0; it < 40; ++it) {
        double f = PgEvalPower(m.py, t) - target;
        if ((f < 0) == rising) lo = t;
        else hi = t;
        double df = (3 * m.py.a * t + 2 * m.py.b) * t + m.py.c;
        double next = df != 0 ? t - f / df : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        bool done = std::fabs(next - t) < 1e-10;
        t = next;
        if (done) break;
      }
      left = x > PgEvalPower(m.px, t);
    }
    if (left) counters.left = static_cast<int16_t>(counters.left + d);
    else counters.right = static_cast<int16_t>(counters.right + d);
  }
}

void CountCurveCrossings(const PgCubic& k, float x, float y, PgCrossingCounters& counters) {
  CountMonotone(MakeMonotone(k), x, y, counters);
}

}  // namespace

int16_t PgContourWinding(const PgContour* contour, float x, float y) {
  if (!contour || !contour->first) return 0;
  const PgBounds& b = contour->bounds;
  if (x < b.xMin || x > b.xMax || y < b.yMin || y > b.yMax) return 0;
  PgCrossingCounters counters{0, 0};
  PgPoint from = contour->first->end;
  for (const PgSegment* s = contour->first->next; s; from = s->end, s = s->next) {
    // The range tests of PgCountCrossings, before anything else: most segments end here. The
    // canonical line form does not change a segment's point set, so the ranges are the same.
    float yMin = std::min({from.y, s->c1.y, s->c2.y, s->end.y});
    float yMax = std::max({from.y, s->c1.y, s->c2.y, s->end.y});
    if (y < yMin || y > yMax) continue;
    if (std::min({from.x, s->c1.x, s->c2.x, s->end.x}) > x) continue;
    if (PgIsStraight(from, s)) CountLineCrossings(from, s->end, x, y, counters);
    else CountCurveCrossings(CanonicalCubic(from, s), x, y, counters);
  }
  return static_cast<int16_t>(counters.left / 2);
}

// A curve's monotone pieces are cut when a query first reaches it: most curves of an index lie
// in no band a query visits, or left of every query in theirs.
struct PgWindingIndex::Curve {
  explicit Curve(const PgCubic& k) : cubic(k) {}  // the pieces are left unset until cut

  PgCubic cubic;  // canonical line form
  bool cut = false;
  MonotoneCubic monotone;

  const MonotoneCubic& Monotone() {
    if (!cut) {
      monotone = MakeMonotone(cubic);
      cut = true;
    }
    return monotone;
  }
};

namespace {

// Bands holding more members than this are also listed by right edge.
constexpr uint32_t kCrowdedBand = 24;

int32_t BandOf(float y, const PgBounds& bounds, float bandHeight, int32_t bandCount) {
  if (bandCount <= 1) return 0;
  return std::clamp(static_cast<int32_t>((y - bounds.yMin) / bandHeight), 0, bandCount - 1);
}

}  // namespace

PgWindingIndex::PgWindingIndex(const PgPath* path) {
  size_t curves = 0;
  for (const PgContour* c = path->contours; c; c = c->next) {
    if (!c->first) continue;
    PgPoint from = c->first->end;
    for (const PgSegment* s = c->first->next; s; from = s->end, s = s->next) curves += PgIsStraight(from, s) ? 0 : 1;
  }
  curves_.reserve(curves);
  contours_.reserve(static_cast<size_t>(path->contourCount));
  for (const PgContour* c = path->contours; c; c = c->next) {
    if (!c->first) continue;
    AddContour(c->bounds, static_cast<size_t>(c->segmentCount), [&](auto&& visit) {
      PgPoint from = c->first->end;
      for (const PgSegment* s = c->first->next; s; from = s->end, s = s->next) {
        visit(PgSegmentCubic(from, s));
      }
    });
  }
  BuildColumns();
}

PgWindingIndex::PgWindingIndex(const PgEdgeGraph* graph) {
  if (!graph || !graph->rings) return;
  // Sized once: the curves' records are large, and a list grown step by step would copy them
  // and pass through sizes the system heap serves with fresh pages each time.
  size_t rings = 0, curves = 0;
  const PgEdgeRing* r = graph->rings;
  do {
    rings += 1;
    if (const PgEdge* first = r->first) {
      const PgEdge* e = first;
      do {
        if (!IsStraight(PgEdgeCubic(e))) curves += 1;
        e = e->next;
      } while (e != first);
    }
    r = r->next;
  } while (r != graph->rings);
  contours_.reserve(rings);
  curves_.reserve(curves);
  // The rings as they stand: each edge once, from its ring's first edge, as the contours of a
  // path made from the graph would list them.
  const PgEdgeRing* ring = graph->rings;
  do {
    if (const PgEdge* first = ring->first) {
      size_t count = 0;
      PgBounds bounds = kPgEmptyBounds;
      const PgEdge* e = first;
      do {
        count += 1;
        for (PgPoint p : {e->p0, e->c1, e->c2, e->p3}) {
          bounds.xMin = std::min(bounds.xMin, p.x);
          bounds.yMin = std::min(bounds.yMin, p.y);
          bounds.xMax = std::max(bounds.xMax, p.x);
          bounds.yMax = std::max(bounds.yMax, p.y);
        }
        e = e->next;
      } while (e != first);
      AddContour(bounds, count, [&](auto&& visit) {
        const PgEdge* g = first;
        do {
          visit(PgEdgeCubic(g));
          g = g->next;
        } while (g != first);
      });
    }
    ring = ring->next;
  } while (ring != graph->rings);
  BuildColumns();
}

template <typename Walk>
void PgWindingIndex::AddContour(const PgBounds& bounds, size_t segmentCount, Walk&& walk) {
  {
    Contour contour;
    contour.bounds = bounds;
    contour.segments.reserve(segmentCount);
    std::vector<float> rightEdges;
    rightEdges.reserve(segmentCount);
    PgPoint start{0, 0}, from{0, 0};
    bool any = false;
    walk([&](PgCubic k) {
      if (!any) start = k.p0;
      any = true;
      from = k.p3;
      float xMax = std::max({k.p0.x, k.c1.x, k.c2.x, k.p3.x});
      Segment seg;
      seg.p0 = k.p0;
      seg.p3 = k.p3;
      seg.curve = -1;
      if (!IsStraight(k)) {
        seg.curve = static_cast<int32_t>(curves_.size());
        PgCanonicalLine(k);
        curves_.emplace_back(k);
        // A crossing of a curve is evaluated from its power form, which may land a few units
        // of rounding outside the hull: the right edge gets room for that.
        const double room = 1e-5 * (std::fabs(static_cast<double>(xMax)) + std::fabs(static_cast<double>(k.p0.x)) + 1);
        xMax = static_cast<float>(xMax + room);
      }
      rightEdges.push_back(xMax);
      seg.xMin = std::min({k.p0.x, k.c1.x, k.c2.x, k.p3.x});
      seg.yMin = std::min({k.p0.y, k.c1.y, k.c2.y, k.p3.y});
      seg.yMax = std::max({k.p0.y, k.c1.y, k.c2.y, k.p3.y});
      contour.segments.push_back(seg);
    });
    const bool closed = from == start;
    const float height = contour.bounds.yMax - contour.bounds.yMin;
    auto Crosses = [](const Segment& seg) { return seg.curve >= 0 || seg.p0.y != seg.p3.y; };
    int32_t bands = static_cast<int32_t>(contour.segments.size() / 4);
    bands = std::clamp(bands, 1, 4096);
    if (!(height > 0)) bands = 1;
    if (bands > 1) {
      // A segment is listed in every band it reaches. Where many reach across much of the
      // contour (the teeth of a comb), each band holds most of them however thin it is: more
      // bands then only cost copies. The bands are cut so that the listings stay within a few
      // per segment.
      double reach = 0;  // the segments' heights summed, in contour heights
      for (const Segment& seg : contour.segments) {
        if (Crosses(seg)) reach += (static_cast<double>(seg.yMax) - seg.yMin) / height;
      }
      const double budget = 8.0 * static_cast<double>(contour.segments.size());
      if (reach * bands > budget) bands = std::max(1, static_cast<int32_t>(budget / reach));
    }
    contour.bandCount = bands;
    contour.bandHeight = bands > 1 ? height / static_cast<float>(bands) : 0;
    auto bandOf = [&](float y) {
      if (contour.bandCount == 1) return 0;
      int32_t b = static_cast<int32_t>((y - contour.bounds.yMin) / contour.bandHeight);
      return std::clamp(b, 0, contour.bandCount - 1);
    };
    // Counting sort of the segments into every band their y range touches. A query takes its
    // band with the same float steps, which never decrease as y grows, so a query within a
    // segment's y range lands between the bands of its ends.
    // Horizontal lines cross no horizontal ray (CountLineCrossings skips them): they are left
    // out, which matters along the top and bottom of boxes, where the side tests crowd.
    std::vector<uint32_t> counts(static_cast<size_t>(bands) + 1, 0);
    for (const Segment& seg : contour.segments) {
      if (!Crosses(seg)) continue;
      for (int32_t b = bandOf(seg.yMin), hi = bandOf(seg.yMax); b <= hi; ++b) counts[static_cast<size_t>(b) + 1] += 1;
    }
    for (size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
    contour.bandStart = counts;
    // The members of a crowded band by their left edge, so that a query stops at the first one
    // right of it (ties in segment order); a query reads a band of a few members whole.
    contour.members.resize(counts.back());
    for (uint32_t i = 0; i < contour.segments.size(); ++i) {
      const Segment& seg = contour.segments[i];
      if (!Crosses(seg)) continue;
      for (int32_t b = bandOf(seg.yMin), hi = bandOf(seg.yMax); b <= hi; ++b) {
        contour.members[counts[static_cast<size_t>(b)]++] = Member{seg.xMin, rightEdges[i], seg.yMin, seg.yMax, i};
      }
    }
    uint32_t crowded = 0;
    for (int32_t b = 0; b < bands; ++b) {
      const uint32_t begin = contour.bandStart[static_cast<size_t>(b)];
      const uint32_t end = contour.bandStart[static_cast<size_t>(b) + 1];
      crowded = std::max(crowded, end - begin);
      if (end - begin > kCrowdedBand) {
        std::sort(contour.members.begin() + begin, contour.members.begin() + end, [](const Member& m, const Member& n) {
          return m.xMin != n.xMin ? m.xMin < n.xMin : m.segment < n.segment;
        });
      }
    }
    if (closed && crowded > kCrowdedBand) {
      contour.byRight = contour.members;
      for (int32_t b = 0; b < bands; ++b) {
        auto first = contour.byRight.begin() + contour.bandStart[static_cast<size_t>(b)];
        auto last = contour.byRight.begin() + contour.bandStart[static_cast<size_t>(b) + 1];
        std::sort(first, last, [](const Member& m, const Member& n) {
          return m.xMax != n.xMax ? m.xMax > n.xMax : m.segment < n.segment;
        });
      }
    }
    contours_.push_back(std::move(contour));
  }
}

// Columns over x, each listing the contours whose bounds reach into it, so that a query looks at
// the few contours around its x instead of all of them. As with the bands, a query takes its
// column with the same float steps as the contours' ends did, and those steps never decrease as
// x grows: every contour whose x range holds the query is listed in the query's column.
void PgWindingIndex::BuildColumns() {
  columnCount_ = 1;
  if (contours_.size() < 8) return;
  float xMin = contours_[0].bounds.xMin, xMax = contours_[0].bounds.xMax;
  for (const Contour& c : contours_) {
    xMin = std::min(xMin, c.bounds.xMin);
    xMax = std::max(xMax, c.bounds.xMax);
  }
  const float width = xMax - xMin;
  if (!(width > 0)) return;
  columnCount_ = static_cast<int32_t>(std::min<size_t>(contours_.size(), 4096));
  columnLeft_ = xMin;
  columnWidth_ = width / static_cast<float>(columnCount_);
  std::vector<uint32_t> counts(static_cast<size_t>(columnCount_) + 1, 0);
  for (const Contour& c : contours_) {
    for (int32_t k = ColumnOf(c.bounds.xMin), hi = ColumnOf(c.bounds.xMax); k <= hi; ++k) counts[static_cast<size_t>(k) + 1] += 1;
  }
  for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
  columnStart_ = counts;
  columnMembers_.resize(counts.back());
  for (uint32_t i = 0; i < contours_.size(); ++i) {
    const PgBounds& b = contours_[i].bounds;
    for (int32_t k = ColumnOf(b.xMin), hi = ColumnOf(b.xMax); k <= hi; ++k) columnMembers_[counts[static_cast<size_t>(k)]++] = i;
  }
}

int32_t PgWindingIndex::ColumnOf(float x) const {
  return std::clamp(static_cast<int32_t>((x - columnLeft_) / columnWidth_), 0, columnCount_ - 1);
}

PgWindingIndex::~PgWindingIndex() = default;

int16_t PgWindingIndex::Winding(float x, float y) const {
  int w = 0;
  if (columnCount_ > 1) {
    if (!(x >= columnLeft_)) return 0;  // left of every contour, or NaN
    const int32_t k = ColumnOf(x);
    for (uint32_t m = columnStart_[static_cast<size_t>(k)]; m < columnStart_[static_cast<size_t>(k) + 1]; ++m) {
      w += ContourWinding(contours_[columnMembers_[m]], x, y);
    }
    return static_cast<int16_t>(w);
  }
  for (const Contour& c : contours_) w += ContourWinding(c, x, y);
  return static_cast<int16_t>(w);
}

__attribute__((always_inline)) inline void PgWindingIndex::Count(const Contour& c, const Member& member, float x, float y,
                           PgCrossingCounters& counters) const {
  if (y < member.yMin || y > member.yMax) return;
  const Segment& seg = c.segments[member.segment];
  if (seg.curve < 0) CountLineCrossings(seg.p0, seg.p3, x, y, counters);
  else CountMonotone(curves_[static_cast<size_t>(seg.curve)].Monotone(), x, y, counters);
}

int PgWindingIndex::ContourWinding(const Contour& c, float x, float y) const {
  if (!Contains(c.bounds, x, y)) return 0;
  const int32_t band = BandOf(y, c.bounds, c.bandHeight, c.bandCount);
  const uint32_t begin = c.bandStart[static_cast<size_t>(band)];
  const uint32_t end = c.bandStart[static_cast<size_t>(band) + 1];
  PgCrossingCounters counters{0, 0};
  if (!c.byRight.empty() && end - begin > kCrowdedBand) {
    // The members a left count visits (left edge at most x) against those a right count needs
    // (right edge at least x; every crossing of the others lies left of x).
    const Member* first = c.members.data() + begin;
    const Member* last = c.members.data() + end;
    const auto leftCount = std::partition_point(first, last, [x](const Member& m) { return !(m.xMin > x); }) - first;
    const Member* rightFirst = c.byRight.data() + begin;
    const Member* rightLast = c.byRight.data() + end;
    const Member* rightEnd = std::partition_point(rightFirst, rightLast, [x](const Member& m) { return m.xMax >= x; });
    if (rightEnd - rightFirst < leftCount) {
      for (const Member* m = rightFirst; m != rightEnd; ++m) Count(c, *m, x, y, counters);
      // The left crossings are the negated right ones.
      return (-counters.right) / 2;
    }
    for (const Member* m = first; m != first + leftCount; ++m) Count(c, *m, x, y, counters);
    return counters.left / 2;
  }
  if (end - begin > kCrowdedBand) {
    for (uint32_t k = begin; k < end; ++k) {
      const Member& member = c.members[k];
      if (member.xMin > x) break;  // and so every member after it
      Count(c, member, x, y, counters);
    }
  } else {
    for (uint32_t k = begin; k < end; ++k) {
      const Member& member = c.members[k];
      if (!(member.xMin > x)) Count(c, member, x, y, counters);
    }
  }
  return counters.left / 2;
}

int16_t PgPathWinding(const PgPath* path, float x, float y) {
  int w = 0;
  for (const PgContour* c = path->contours; c; c = c->next) {
    if (Contains(c->bounds, x, y)) w += PgContourWinding(c, x, y);
  }
  return static_cast<int16_t>(w);
}

bool PgSidePoints(PgCubic& k, PgPoint& first, PgPoint& second, float t, float dist) {
  double d = std::max(kPgEps / 2, dist);
  PgCanonicalLine(k);
  PgCubic a, b;
  PgSplitCubic(t, k, a, b);
  PgPoint x = b.p0;
  PgPoint dir = b.c1 != x ? b.c1 : (b.c2 != x ? b.c2 : b.p3);
  double dx = static_cast<double>(dir.x) - x.x;
  double dy = static_cast<double>(dir.y) - x.y;
  double sum = std::fabs(dx) + std::fabs(dy);
  if (sum < d) return false;
  double ox = dx * d / sum;
  double oy = dy * d / (std::fabs(dy) + kPgEps / 2);
  first = PgPoint{static_cast<float>(x.x - oy), static_cast<float>(x.y + ox)};
  second = PgPoint{static_cast<float>(x.x + oy), static_cast<float>(x.y - ox)};
  return true;
}

int32_t PgContourOrientation(const PgContour* contour) {
  if (!contour || contour->segmentCount <= 1) return PG_ORIENT_UNKNOWN;
  int32_t step = contour->segmentCount / 2;
  int n = 0;
  int samples = 0;
  for (bool restart = true; restart;) {
    restart = false;
    n = samples = 0;
    const PgSegment* current = contour->first;
    PgPoint from = current->end;
    while (current->next) {
      // Advance `step` segments (fewer when the list ends), then past zero-length ones.
      for (int32_t i = 0; i < step && current->next; ++i) {
        from = current->end;
        current = current->next;
      }
      while (ZeroLength(from, current) && current->next) {
        from = current->end;
        current = current->next;
      }
      PgCubic k = PgSegmentCubic(from, current);
      PgPoint left, right;
      if (PgSidePoints(k, left, right, 0.5f, 0)) {
        int16_t w1 = PgContourWinding(contour, right.x, right.y);
        int16_t w2 = PgContourWinding(contour, left.x, left.y);
        if (w1 != 0 && w2 == 0) {
          n += 1;
          samples += 1;
        } else if (w1 == 0 && w2 != 0) {
          n -= 1;
          samples += 1;
        } else if (step != 1) {
          step = 1;
          restart = true;
          break;
        }
      }
    }
  }
  if (samples == 0 || std::abs(n) != samples) return PG_ORIENT_UNKNOWN;
  return n > 0 ? PG_ORIENT_POSITIVE : PG_ORIENT_NEGATIVE;
}

bool PgContourIsFlat(const PgContour* contour, float dist) {
  if (!contour || contour->segmentCount <= 1) return true;
  float d = std::fabs(dist);
  PgPoint from = contour->first->end;
  for (const PgSegment* s = contour->first->next; s; from = s->end, s = s->next) {
    PgCubic whole = PgSegmentCubic(from, s);
    if (PgPointsNear(whole, d)) continue;
    for (float t : {1.0f / 3.0f, 2.0f / 3.0f}) {
      PgCubic k = whole;
      PgPoint left, right;
      if (!PgSidePoints(k, left, right, t, d)) {
        if (t < 0.5f) break;  // no side points at a third: the segment is skipped
        continue;
      }
      bool inRight = PgContourWinding(contour, right.x, right.y) != 0;
      bool inLeft = PgContourWinding(contour, left.x, left.y) != 0;
      if (inRight != inLeft) return false;
    }
  }
  return true;
}

namespace {

template <typename Winding>
int16_t InsideWinding(const PgContour* contour, Winding pathWinding) {
  int16_t result = 0;
  PgPoint from = contour->first->end;
  for (const PgSegment* s = contour->first->next; s; from = s->end, s = s->next) {
    PgCubic k = PgSegmentCubic(from, s);
    PgPoint left, right;
    if (!PgSidePoints(k, left, right, 0.5f, 2 * kPgEps)) continue;
    if (PgContourWinding(contour, right.x, right.y) != 1) continue;
    result = pathWinding(right);
    PgCubic k2 = PgSegmentCubic(from, s);
    PgPoint left2, right2;
    if (PgSidePoints(k2, left2, right2, 0.5f, 10 * kPgEps)) right = right2;
    // The value is stable when a point farther inside agrees.
    if (PgContourWinding(contour, right.x, right.y) == 1 && pathWinding(right) == result) return result;
  }
  return result;
}

}  // namespace

int16_t PgInsideWinding(const PgContour* contour, const PgPath* path) {
  return InsideWinding(contour, [path](PgPoint p) { return PgPathWinding(path, p.x, p.y); });
}

int16_t PgInsideWinding(const PgContour* contour, const PgWindingIndex& index) {
  return InsideWinding(contour, [&index](PgPoint p) { return index.Winding(p.x, p.y); });
}

bool PgCurvesCoincide(const PgCubic& a, const PgCubic& b) {
  const float tolerance = 10 * kPgEps;
  bool endsMatch = false;
  if (a.p0 == b.p0 && a.p3 == b.p3) {
    float d = std::fabs(a.c1.x - b.c1.x) + std::fabs(a.c1.y - b.c1.y) + std::fabs(a.c2.x - b.c2.x) +
              std::fabs(a.c2.y - b.c2.y);
    if (d < tolerance) return true;
    endsMatch = true;
  }
  if (a.p0 == b.p3 && a.p3 == b.p0) {
    float d = std::fabs(a.c1.x - b.c2.x) + std::fabs(a.c1.y - b.c2.y) + std::fabs(a.c2.x - b.c1.x) +
              std::fabs(a.c2.y - b.c1.y);
    if (d < tolerance) return true;
    endsMatch = true;
  }
  if (!endsMatch) return false;
  // Same ends, different controls: compare the shapes.
  auto liesOn = [](const PgCubic& p, const PgCubic& q) {
    for (double t : {0.5, 0.25}) {
      PgRangedCubic onQ = PgWholeRange(q);
      if (!PgPointOnCurve(onQ, PgCubicPoint(p, t), 0)) return false;
    }
    return true;
  };
  if (liesOn(a, b) || liesOn(b, a)) return true;
  // Two curves between the same ends that stay within two tolerances of each other bound a
  // sliver no side test can see into: at that distance, test points beside either fall on the
  // far side of both, or between them, depending on where along the pair they are taken. Left
  // as two edges, classification keeps or drops them at random, and the trace runs out along one
  // and back along the other.
  for (double t : {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875}) {
    PgPoint p = PgCubicPoint(a, t);
    PgPoint nearest;
    PgNearestParameter(b, p, nearest);
    if (std::fabs(p.x - nearest.x) >= 2 * kPgEps || std::fabs(p.y - nearest.y) >= 2 * kPgEps) return false;
  }
  return true;
}

bool PgEdgesCoincide(const PgEdge* a, const PgEdge* b) {
  if (!a || !b) return false;
  PgCubic ka = PgEdgeCubic(a);
  PgCubic kb = PgEdgeCubic(b);
  PgCanonicalLine(ka);
  PgCanonicalLine(kb);
  return PgCurvesCoincide(ka, kb);
}

void PgCanonicalLine(PgCubic& k) {
  if (k.c1 == k.c2 && (k.c1 == k.p0 || k.c2 == k.p3)) {
    k.c1 = k.p0;
    k.c2 = k.p3;
  }
}

bool PgInsideRule(int16_t w, int32_t op) {
  switch (op) {
    case PG_OP_NONZERO: return w != 0;
    case PG_OP_EVENODD: return (std::abs(static_cast<int>(w)) % 2) == 1;
    case PG_OP_INTERSECT: return w > 1;
    case PG_OP_UNION: return w > 0;
    case PG_OP_EXCLUSIVE: return w == 1;
    default: return false;
  }
}
