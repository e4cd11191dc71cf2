#include "libs/pathengine/PgPolygonBoolean.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgWinding.h"

namespace {

using i64 = int64_t;
using i128 = __int128;

// Scaled coordinates stay below 2^37 in magnitude: differences below 2^38 and cross products
// below 2^77, exact in 128 bits. Every decision (sides, overlaps, order around a vertex) is made
// from such products; only where a crossing lies is computed in doubles, to be rounded anyway.
constexpr int kCoordinateBits = 37;
// The largest coordinate magnitude taken: the grid step is then 2^-12, far below the tolerance.
constexpr float kMaxCoordinate = 16777216.0f;  // 2^24

// Passes of the crossing search after the first. Settling a crossing on the tolerance grid moves
// it by up to half a grid step, which can make new contacts where edges pass that close to it;
// the repeats settle those, and in practice one is enough.
constexpr int kMaxRepeats = 16;

struct IPoint {
  i64 x;
  i64 y;
};
bool operator==(IPoint a, IPoint b) { return a.x == b.x && a.y == b.y; }
bool operator!=(IPoint a, IPoint b) { return !(a == b); }
bool Before(IPoint a, IPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Twice the signed area of o, a, b: positive when b lies to the left of o -> a (y up).
i128 Cross(IPoint o, IPoint a, IPoint b) {
  return static_cast<i128>(a.x - o.x) * (b.y - o.y) - static_cast<i128>(a.y - o.y) * (b.x - o.x);
}

// Whether q, known to lie on the line through a and b, lies strictly between them.
bool StrictlyBetween(IPoint a, IPoint b, IPoint q) {
  i128 dot = static_cast<i128>(q.x - a.x) * (b.x - a.x) + static_cast<i128>(q.y - a.y) * (b.y - a.y);
  i128 len2 = static_cast<i128>(b.x - a.x) * (b.x - a.x) + static_cast<i128>(b.y - a.y) * (b.y - a.y);
  return dot > 0 && dot < len2;
}

struct Edge {
  uint32_t a;  // vertices, as first made (FindVertex gives the one they stand for)
  uint32_t b;
  uint8_t operand;  // 0: the first operand, 1: the second
  uint8_t moved;    // an end is a crossing rounded in the last pass
};

struct Split {
  uint32_t edge;
  uint32_t vertex;
  bool rounded;  // a crossing settled on the grid, which may lie off the edge
};

class PolygonBoolean {
 public:
  // Every list of a run keeps its room for the next run on the thread: most of the cost of a
  // small boolean would otherwise be allocating them.
  PgPath* Run(const PgPath* a, const PgPath* b, int32_t op, bool subtract, bool ownedResult);
  // Gives the room back after a very large run.
  void Trim() {
    if (points_.capacity() > (size_t{1} << 18)) *this = PolygonBoolean();
  }

 private:
  bool Collect();
  uint32_t NewVertex(IPoint p, PgPoint f, bool crossing) {
    points_.push_back(p);
    floats_.push_back(f);
    crossing_.push_back(crossing ? 1 : 0);
    vertexParent_.push_back(static_cast<uint32_t>(vertexParent_.size()));
    return static_cast<uint32_t>(points_.size() - 1);
  }
  uint32_t FindVertex(uint32_t v) {
    while (vertexParent_[v] != v) v = vertexParent_[v] = vertexParent_[vertexParent_[v]];
    return v;
  }
  // Two vertices found at one point become one; an input point's float wins over a crossing's.
  void JoinVertices(uint32_t v, uint32_t w) {
    v = FindVertex(v);
    w = FindVertex(w);
    if (v == w) return;
    if (crossing_[v] && !crossing_[w]) std::swap(v, w);
    vertexParent_[w] = v;
  }
  i64 ToGrid(float v) const {
    // Integral as it stands wherever |v| >= 2^(23 - scale_): input points are taken exactly.
    const double d = static_cast<double>(v) * unit_;
    return static_cast<i64>(d >= 0 ? d + 0.5 : d - 0.5);
  }
  void FindSplits(bool onlyMoved);
  void FindSplitsNear();
  void TestPair(uint32_t i, uint32_t j);
  void AddSplit(uint32_t edge, uint32_t vertex, bool rounded = false) {
    splits_.push_back(Split{edge, vertex, rounded});
  }
  void ApplySplits();
  void BuildGraph();
  void AssignFaces();
  void WindFaces();
  int64_t NearestLeft(uint32_t v) const;
  // Bands of y for NearestLeft, each listing the edges whose y range meets it; none when edges
  // would be listed in too many.
  void BuildBands();
  PgPath* Trace(bool ownedResult);
  void WriteContours(PgPath* result);

  // The point (x, y) of the integer grid, in floats on the tolerance grid.
  PgPoint GridFloat(double x, double y) const;
  // Whether the operand's fill rule counts winding w as inside.
  bool Covers(int operand, int32_t w) const;
  bool Inside(int32_t wa, int32_t wb) const;
  uint32_t Find(uint32_t f) {
    while (parent_[f] != f) f = parent_[f] = parent_[parent_[f]];
    return f;
  }

  const PgPath* paths_[2] = {nullptr, nullptr};
  int32_t op_ = PG_OP_UNION;
  bool subtract_ = false;
  bool nonZero_[2] = {true, true};
  int scale_ = 0;
  double unit_ = 1;  // 2^scale_

  // Every vertex made: input points, then crossings; several can stand at one point until the
  // pair tests join them.
  std::vector<IPoint> points_;
  std::vector<PgPoint> floats_;
  std::vector<uint8_t> crossing_;
  std::vector<uint32_t> vertexParent_;
  std::vector<Edge> edges_;
  std::vector<Split> splits_;

  // The planar graph over the vertices that stand for others: edge e runs from eu_[e] to ev_[e]
  // with the signed count of each operand's edges along it (half-edge 2e runs that way, 2e + 1
  // back); dead edges were merged into a duplicate or separate nothing.
  std::vector<uint32_t> eu_, ev_;
  std::vector<int32_t> wa_, wb_;
  std::vector<uint8_t> dead_;
  std::vector<uint32_t> firstOut_;  // per vertex, into out_
  std::vector<uint32_t> out_;       // live half-edges by origin, counter-clockwise around it
  std::vector<uint32_t> slot_;      // each half-edge's index in out_
  std::vector<uint32_t> next_;      // the next half-edge around the face on the left
  std::vector<uint32_t> face_;      // the face on the left of each half-edge
  std::vector<uint32_t> faceStart_;
  std::vector<int32_t> faceWa_, faceWb_;
  std::vector<uint8_t> faceWound_;
  std::vector<uint32_t> parent_;    // faces joined into covered regions

  // Scratch of the steps.
  struct Box {
    i64 xMin, xMax, yMin, yMax;
  };
  struct Cycle {
    uint32_t key;
    bool outer;
    uint32_t begin;
    uint32_t count;
    uint32_t least;  // its lowest vertex
  };
  std::vector<Box> boxes_;
  std::vector<std::pair<uint32_t, uint32_t>> near_;
  std::vector<uint32_t> firstPiece_;  // per edge before the last cuts, its first piece after
  std::vector<uint32_t> movedFirst_, movedPieces_;
  std::vector<uint32_t> keys_, order_, other_, counts_, active_;
  std::vector<Edge> pieces_;
  std::vector<std::pair<i128, uint32_t>> along_;
  std::vector<uint32_t> dense_, fill_, starts_, stack_, queue_, pool_, keyOf_, pointStart_;
  std::vector<IPoint> densePoints_;
  std::vector<PgPoint> denseFloats_, outPoints_;
  std::vector<uint8_t> reached_, inside_, used_, keep_, keyKept_;
  std::vector<Cycle> cycles_;
  std::vector<uint32_t> bandFirst_, bandEdges_;
  i64 bandLow_ = 0, bandHeight_ = 1;

  uint32_t Origin(uint32_t h) const { return h & 1 ? ev_[h >> 1] : eu_[h >> 1]; }
  // Whether half-edge g leaves its origin at a smaller angle than h leaves the same vertex,
  // counter-clockwise from the direction (1, 0).
  bool AngleLess(uint32_t g, uint32_t h) const {
    const IPoint o = points_[Origin(g)], dg = points_[Dest(g)], dh = points_[Dest(h)];
    const IPoint a{dg.x - o.x, dg.y - o.y}, b{dh.x - o.x, dh.y - o.y};
    auto lower = [](IPoint d) { return d.y < 0 || (d.y == 0 && d.x < 0); };
    const bool la = lower(a), lb = lower(b);
    if (la != lb) return lb;
    return static_cast<i128>(a.x) * b.y - static_cast<i128>(a.y) * b.x > 0;
  }
  uint32_t Dest(uint32_t h) const { return h & 1 ? eu_[h >> 1] : ev_[h >> 1]; }
};

bool PolygonBoolean::Covers(int operand, int32_t w) const {
  return nonZero_[operand] ? w != 0 : (std::abs(w) & 1) == 1;
}

bool PolygonBoolean::Inside(int32_t wa, int32_t wb) const {
  bool ia = Covers(0, wa), ib = Covers(1, wb);
  if (subtract_) return ib && !ia;
  return op_ == PG_OP_INTERSECT ? ia && ib : ia || ib;
}

// A crossing as the general driver settles it: on the tolerance grid.
PgPoint PolygonBoolean::GridFloat(double x, double y) const {
  auto grid = [&](double v) {
    double d = v / unit_;
    float r = static_cast<float>(std::floor(d / 0.005 + 0.5) * 0.005);
    return std::fabs(static_cast<double>(r) - d) <= kPgEps ? r : static_cast<float>(d);
  };
  return PgPoint{grid(x), grid(y)};
}

bool PolygonBoolean::Collect() {
  float maxAbs = 0;
  for (int k = 0; k < 2; ++k) {
    const PgPath* path = paths_[k];
    if (!path) continue;
    PgCheckPath(path);
    nonZero_[k] = path->normalized || path->nonZeroFill == 1;
    for (const PgContour* c = path->contours; c; c = c->next) {
      if (!c->first || !c->first->next || !PgContourIsClosed(c)) continue;
      for (const PgSegment* s = c->first; s; s = s->next) {
        maxAbs = std::max({maxAbs, std::fabs(s->end.x), std::fabs(s->end.y)});
      }
    }
  }
  if (maxAbs > 0) {
    int exponent = 0;
    std::frexp(maxAbs, &exponent);
    scale_ = kCoordinateBits - exponent;
    unit_ = std::ldexp(1.0, scale_);
  }
  size_t total = 0;
  for (const PgPath* path : paths_) {
    for (const PgContour* c = path ? path->contours : nullptr; c; c = c->next) total += static_cast<size_t>(c->segmentCount);
  }
  points_.reserve(total + total / 8);
  floats_.reserve(total + total / 8);
  crossing_.reserve(total + total / 8);
  vertexParent_.reserve(total + total / 8);
  edges_.reserve(total);
  for (int k = 0; k < 2; ++k) {
    const PgPath* path = paths_[k];
    if (!path) continue;
    for (const PgContour* c = path->contours; c; c = c->next) {
      // Open contours take no part, as in the general driver: nothing closes them.
      if (!c->first || !c->first->next || !PgContourIsClosed(c)) continue;
      const PgPoint start = c->first->end;
      const uint32_t first = NewVertex(IPoint{ToGrid(start.x), ToGrid(start.y)}, start, false);
      uint32_t from = first;
      for (const PgSegment* s = c->first->next; s; s = s->next) {
        const IPoint p{ToGrid(s->end.x), ToGrid(s->end.y)};
        if (p == points_[from]) continue;
        // Closed: the last end is the start.
        const uint32_t to = s->next ? NewVertex(p, s->end, false) : first;
        edges_.push_back(Edge{from, to, static_cast<uint8_t>(k), 0});
        from = to;
      }
    }
  }
  return !edges_.empty();
}

// Pairs whose boxes meet, found by a sweep over the edges sorted by the left ends of their boxes.
// The sort is by radix on those ends cut to kKeyBits: edges with one key come in any order, so an
// edge leaves the sweep only once it ends left of the lowest x the current key allows.
void PolygonBoolean::FindSplits(bool onlyMoved) {
  constexpr int kDigitBits = 11;
  constexpr int kKeyBits = 2 * kDigitBits;
  const uint32_t n = static_cast<uint32_t>(edges_.size());
  std::vector<Box>& boxes = boxes_;
  boxes.resize(n);
  i64 low = INT64_MAX, high = INT64_MIN;
  for (uint32_t i = 0; i < n; ++i) {
    const IPoint a = points_[edges_[i].a], b = points_[edges_[i].b];
    boxes[i] = Box{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    low = std::min(low, boxes[i].xMin);
    high = std::max(high, boxes[i].xMin);
  }
  int shift = 0;
  while (((high - low) >> shift) >= (i64{1} << kKeyBits)) ++shift;
  std::vector<uint32_t>& keys = keys_;
  keys.resize(n);
  for (uint32_t i = 0; i < n; ++i) keys[i] = static_cast<uint32_t>((boxes[i].xMin - low) >> shift);
  std::vector<uint32_t>& order = order_;
  std::vector<uint32_t>& other = other_;
  order.resize(n);
  other.resize(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = i;
  if (n < 512) {
    std::sort(order.begin(), order.end(), [&](uint32_t s, uint32_t t) { return keys[s] < keys[t]; });
  } else {
    std::vector<uint32_t>& counts = counts_;
    counts.resize(size_t{1} << kDigitBits);
    const uint32_t mask = (uint32_t{1} << kDigitBits) - 1;
    for (int digit = 0; digit < kKeyBits; digit += kDigitBits) {
      std::fill(counts.begin(), counts.end(), 0);
      for (uint32_t i = 0; i < n; ++i) counts[(keys[order[i]] >> digit) & mask] += 1;
      uint32_t sum = 0;
      for (uint32_t& c : counts) {
        const uint32_t here = c;
        c = sum;
        sum += here;
      }
      for (uint32_t i = 0; i < n; ++i) other[counts[(keys[order[i]] >> digit) & mask]++] = order[i];
      order.swap(other);
    }
  }
  // The first pass also lists the pairs that come within the move of a rounded crossing of each
  // other: after the cuts only their pieces can meet anew.
  const i64 margin = onlyMoved ? 0 : static_cast<i64>(std::ceil(kPgEps * unit_)) + 2;
  near_.clear();
  std::vector<uint32_t>& active = active_;
  active.clear();
  for (uint32_t r0 = 0; r0 < n; ++r0) {
    const uint32_t i = order[r0];
    const Box& bi = boxes[i];
    const i64 floor = low + (static_cast<i64>(keys[i]) << shift);
    const bool movedI = edges_[i].moved;
    size_t kept = 0;
    for (size_t r = 0; r < active.size(); ++r) {
      const uint32_t j = active[r];
      const Box& bj = boxes[j];
      if (bj.xMax + margin < floor) continue;  // passed for good
      active[kept++] = j;
      if (onlyMoved && !movedI && !edges_[j].moved) continue;
      if (bj.xMax + margin < bi.xMin || bi.xMax + margin < bj.xMin || bj.yMax + margin < bi.yMin ||
          bi.yMax + margin < bj.yMin) {
        continue;
      }
      if (!onlyMoved) near_.push_back({i, j});
      if (bj.xMax < bi.xMin || bi.xMax < bj.xMin || bj.yMax < bi.yMin || bi.yMax < bj.yMin) continue;
      TestPair(i, j);
    }
    active.resize(kept);
    active.push_back(i);
  }
}

// The second pass: the pieces of the pairs listed by the first, where a piece moved.
void PolygonBoolean::FindSplitsNear() {
  auto overlap = [&](uint32_t a, uint32_t b) {
    const IPoint a0 = points_[edges_[a].a], a1 = points_[edges_[a].b];
    const IPoint b0 = points_[edges_[b].a], b1 = points_[edges_[b].b];
    return std::max(a0.x, a1.x) >= std::min(b0.x, b1.x) && std::max(b0.x, b1.x) >= std::min(a0.x, a1.x) &&
           std::max(a0.y, a1.y) >= std::min(b0.y, b1.y) && std::max(b0.y, b1.y) >= std::min(a0.y, a1.y);
  };
  // The moved pieces of each edge before the cuts, listed after its position in movedFirst_.
  const uint32_t before = static_cast<uint32_t>(firstPiece_.size() - 1);
  std::vector<uint32_t>& first = movedFirst_;
  std::vector<uint32_t>& moved = movedPieces_;
  first.assign(before + 1, 0);
  moved.clear();
  for (uint32_t i = 0; i < before; ++i) {
    first[i] = static_cast<uint32_t>(moved.size());
    for (uint32_t a = firstPiece_[i]; a < firstPiece_[i + 1]; ++a) {
      if (edges_[a].moved) moved.push_back(a);
    }
  }
  first[before] = static_cast<uint32_t>(moved.size());
  // Moved pieces against all pieces of the other edge. A long edge crossed many times, near many
  // others, would make that quadratic: then one more sweep does instead.
  size_t work = 0;
  for (const auto& [i, j] : near_) {
    work += size_t{first[i + 1] - first[i]} * (firstPiece_[j + 1] - firstPiece_[j]) +
            size_t{first[j + 1] - first[j]} * (firstPiece_[i + 1] - firstPiece_[i]);
  }
  if (work > 8 * edges_.size() + 1024) {
    FindSplits(true);
    return;
  }
  for (const auto& [i, j] : near_) {
    for (uint32_t k = first[i]; k < first[i + 1]; ++k) {
      const uint32_t a = moved[k];
      for (uint32_t b = firstPiece_[j]; b < firstPiece_[j + 1]; ++b) {
        if (overlap(a, b)) TestPair(a, b);
      }
    }
    for (uint32_t k = first[j]; k < first[j + 1]; ++k) {
      const uint32_t b = moved[k];
      for (uint32_t a = firstPiece_[i]; a < firstPiece_[i + 1]; ++a) {
        if (!edges_[a].moved && overlap(a, b)) TestPair(a, b);
      }
    }
  }
}

void PolygonBoolean::TestPair(uint32_t i, uint32_t j) {
  const Edge e = edges_[i];
  const Edge g = edges_[j];
  const IPoint p0 = points_[e.a], p1 = points_[e.b], q0 = points_[g.a], q1 = points_[g.b];
  // Edges with a vertex in common (neighbours along a contour, the pieces around a crossing)
  // meet nowhere else unless along one line.
  if ((e.b == g.a || e.a == g.a) && Cross(p0, p1, q1) != 0) return;
  if ((e.a == g.b || e.b == g.b) && Cross(p0, p1, q0) != 0) return;
  const i128 d1 = Cross(p0, p1, q0), d2 = Cross(p0, p1, q1);
  if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0)) return;
  const i128 d3 = Cross(q0, q1, p0), d4 = Cross(q0, q1, p1);
  if ((d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0)) return;
  if (d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0) {
    // Ends at one point are one vertex (neighbours along a contour share theirs already).
    if (q0 == p0) JoinVertices(g.a, e.a);
    if (q0 == p1) JoinVertices(g.a, e.b);
    if (q1 == p0) JoinVertices(g.b, e.a);
    if (q1 == p1) JoinVertices(g.b, e.b);
    if (d1 == 0 && d2 == 0) {
      // Along one line: each is cut where the other ends inside it, so that the overlap becomes
      // one edge of both.
      if (StrictlyBetween(p0, p1, q0)) AddSplit(i, g.a);
      if (StrictlyBetween(p0, p1, q1)) AddSplit(i, g.b);
      if (StrictlyBetween(q0, q1, p0)) AddSplit(j, e.a);
      if (StrictlyBetween(q0, q1, p1)) AddSplit(j, e.b);
      return;
    }
    // An end of one on the other.
    if (d1 == 0 && StrictlyBetween(p0, p1, q0)) AddSplit(i, g.a);
    if (d2 == 0 && StrictlyBetween(p0, p1, q1)) AddSplit(i, g.b);
    if (d3 == 0 && StrictlyBetween(q0, q1, p0)) AddSplit(j, e.a);
    if (d4 == 0 && StrictlyBetween(q0, q1, p1)) AddSplit(j, e.b);
    return;
  }
  // A crossing inside both: p0 + (p1 - p0)·d3 / (d3 - d4), settled on the tolerance grid as the
  // general driver settles crossings. In doubles the point is off by some 2^-14 grid units, far
  // below the tolerance grid, so only a crossing within that of a grid line's midpoint could
  // settle differently. The move can make new contacts; the next pass finds them.
  const double t = static_cast<double>(d3) / static_cast<double>(d3 - d4);
  const PgPoint f = GridFloat(static_cast<double>(p0.x) + t * static_cast<double>(p1.x - p0.x),
                              static_cast<double>(p0.y) + t * static_cast<double>(p1.y - p0.y));
  const IPoint x{ToGrid(f.x), ToGrid(f.y)};
  uint32_t at;
  if (x == p0) at = e.a;
  else if (x == p1) at = e.b;
  else if (x == q0) at = g.a;
  else if (x == q1) at = g.b;
  else at = NewVertex(x, f, true);
  if (x != p0 && x != p1) AddSplit(i, at, true);
  if (x != q0 && x != q1) AddSplit(j, at, true);
}

void PolygonBoolean::ApplySplits() {
  std::sort(splits_.begin(), splits_.end(), [](const Split& s, const Split& t) { return s.edge < t.edge; });
  std::vector<Edge>& result = pieces_;
  result.clear();
  result.reserve(edges_.size() + 2 * splits_.size());
  size_t k = 0;
  std::vector<std::pair<i128, uint32_t>>& along = along_;
  firstPiece_.resize(edges_.size() + 1);
  for (uint32_t i = 0; i < edges_.size(); ++i) {
    firstPiece_[i] = static_cast<uint32_t>(result.size());
    Edge e = edges_[i];
    if (k == splits_.size() || splits_[k].edge != i) {
      e.moved = 0;
      result.push_back(e);
      continue;
    }
    along.clear();
    const IPoint a = points_[e.a], b = points_[e.b];
    const i64 dx = b.x - a.x, dy = b.y - a.y;
    for (; k < splits_.size() && splits_[k].edge == i; ++k) {
      const IPoint q = points_[splits_[k].vertex];
      along.push_back({static_cast<i128>(q.x - a.x) * dx + static_cast<i128>(q.y - a.y) * dy,
                       static_cast<uint32_t>(k)});
    }
    std::sort(along.begin(), along.end(), [&](const auto& s, const auto& t) {
      if (s.first != t.first) return s.first < t.first;
      return Before(points_[splits_[s.second].vertex], points_[splits_[t.second].vertex]);
    });
    uint32_t from = e.a;
    bool fromRounded = false;
    for (const auto& [key, index] : along) {
      const Split& split = splits_[index];
      const IPoint q = points_[split.vertex];
      if (q == points_[from] || q == b) continue;
      result.push_back(Edge{from, split.vertex, e.operand, static_cast<uint8_t>(fromRounded || split.rounded)});
      from = split.vertex;
      fromRounded = split.rounded;
    }
    result.push_back(Edge{from, e.b, e.operand, static_cast<uint8_t>(fromRounded)});
  }
  firstPiece_[edges_.size()] = static_cast<uint32_t>(result.size());
  edges_.swap(result);
  splits_.clear();
}

void PolygonBoolean::BuildGraph() {
  // Dense numbers for the vertices that stand for the others.
  const uint32_t made = static_cast<uint32_t>(points_.size());
  std::vector<uint32_t>& dense = dense_;
  dense.assign(made, ~0u);
  std::vector<IPoint>& points = densePoints_;
  std::vector<PgPoint>& floats = denseFloats_;
  points.clear();
  floats.clear();
  for (uint32_t v = 0; v < made; ++v) {
    const uint32_t root = FindVertex(v);
    if (dense[root] == ~0u) {
      dense[root] = static_cast<uint32_t>(points.size());
      points.push_back(points_[root]);
      floats.push_back(floats_[root]);
    }
    dense[v] = dense[root];
  }
  points_.swap(points);
  floats_.swap(floats);
  const uint32_t ne = static_cast<uint32_t>(edges_.size());
  const uint32_t nv = static_cast<uint32_t>(points_.size());
  eu_.resize(ne);
  ev_.resize(ne);
  wa_.resize(ne);
  wb_.resize(ne);
  dead_.assign(ne, 0);
  for (uint32_t e = 0; e < ne; ++e) {
    eu_[e] = dense[edges_[e].a];
    ev_[e] = dense[edges_[e].b];
    const bool first = edges_[e].operand == 0;
    wa_[e] = first ? 1 : 0;
    wb_[e] = first ? 0 : 1;
    dead_[e] = eu_[e] == ev_[e];
  }
  edges_.clear();

  // Half-edges by origin, then counter-clockwise from the direction (1, 0) around it.
  const uint32_t nh = 2 * ne;
  firstOut_.assign(nv + 1, 0);
  for (uint32_t h = 0; h < nh; ++h) {
    if (!dead_[h >> 1]) firstOut_[Origin(h) + 1] += 1;
  }
  for (uint32_t v = 0; v < nv; ++v) firstOut_[v + 1] += firstOut_[v];
  out_.resize(firstOut_[nv]);
  {
    std::vector<uint32_t>& fill = fill_;
    fill.assign(firstOut_.begin(), firstOut_.end() - 1);
    for (uint32_t h = 0; h < nh; ++h) {
      if (!dead_[h >> 1]) out_[fill[Origin(h)]++] = h;
    }
  }
  auto ccwLess = [&](uint32_t g, uint32_t h) { return AngleLess(g, h); };
  for (uint32_t v = 0; v < nv; ++v) {
    const uint32_t begin = firstOut_[v], end = firstOut_[v + 1];
    // Two half-edges are in cyclic order either way round.
    if (end - begin > 2) std::sort(out_.begin() + begin, out_.begin() + end, ccwLess);
    // Edges between the same two vertices (overlaps made one by the splits, coincident
    // contours) sit side by side: the first takes the others' counts, merged once from the
    // lower-numbered end.
    for (uint32_t i = begin; i + 1 < end; ++i) {
      const uint32_t r = out_[i];
      if (dead_[r >> 1] || Dest(r) < v) continue;
      for (uint32_t k = i + 1; k < end && Dest(out_[k]) == Dest(r); ++k) {
        const uint32_t h = out_[k];
        const int32_t sign = ((h ^ r) & 1) ? -1 : 1;  // h runs the other way along its edge
        wa_[r >> 1] += sign * wa_[h >> 1];
        wb_[r >> 1] += sign * wb_[h >> 1];
        dead_[h >> 1] = 1;
      }
    }
  }
  // Edges along which the operands' windings cancel separate nothing and go (spikes, a contour
  // and its reverse); so do the merged duplicates.
  for (uint32_t e = 0; e < ne; ++e) {
    if (wa_[e] == 0 && wb_[e] == 0) dead_[e] = 1;
  }
  uint32_t kept = 0;
  for (uint32_t v = 0; v < nv; ++v) {
    const uint32_t begin = firstOut_[v], end = firstOut_[v + 1];
    firstOut_[v] = kept;
    for (uint32_t i = begin; i < end; ++i) {
      if (!dead_[out_[i] >> 1]) out_[kept++] = out_[i];
    }
  }
  firstOut_[nv] = kept;
  out_.resize(kept);
  slot_.assign(nh, 0);
  for (uint32_t i = 0; i < kept; ++i) slot_[out_[i]] = i;
}

void PolygonBoolean::AssignFaces() {
  const uint32_t nh = static_cast<uint32_t>(2 * eu_.size());
  next_.assign(nh, 0);
  for (uint32_t h : out_) {
    // Around the destination, the outgoing half-edge just clockwise of the way back.
    const uint32_t back = h ^ 1;
    const uint32_t v = Origin(back);
    const uint32_t begin = firstOut_[v], degree = firstOut_[v + 1] - begin;
    const uint32_t at = slot_[back] - begin;
    next_[h] = out_[begin + (at + degree - 1) % degree];
  }
  constexpr uint32_t kNone = ~0u;
  face_.assign(nh, kNone);
  for (uint32_t h : out_) {
    if (face_[h] != kNone) continue;
    const uint32_t f = static_cast<uint32_t>(faceStart_.size());
    faceStart_.push_back(h);
    uint32_t g = h;
    do {
      face_[g] = f;
      g = next_[g];
    } while (g != h);
  }
}

// The edge first met by a ray from vertex v to the left, just above v's height, as the half-edge
// with the ray's side on its left; -1 when nothing lies to the left.
int64_t PolygonBoolean::NearestLeft(uint32_t v) const {
  const IPoint p = points_[v];
  int64_t best = -1;
  i128 bestN = 0;
  i64 bestDy = 1, bestDx = 0;
  // The edges of p's band, or all of them when there are no bands.
  const bool banded = !bandFirst_.empty();
  const size_t band = banded ? static_cast<size_t>((p.y - bandLow_) / bandHeight_) : 0;
  const uint32_t from = banded ? bandFirst_[band] : 0;
  const uint32_t to = banded ? bandFirst_[band + 1] : static_cast<uint32_t>(eu_.size());
  for (uint32_t k = from; k < to; ++k) {
    const uint32_t e = banded ? bandEdges_[k] : k;
    if (dead_[e]) continue;
    IPoint lo = points_[eu_[e]], hi = points_[ev_[e]];
    if (lo.y == hi.y || (lo.x >= p.x && hi.x >= p.x)) continue;
    if (lo.y > hi.y) std::swap(lo, hi);
    if (p.y < lo.y || p.y >= hi.y) continue;
    const i64 dx = hi.x - lo.x, dy = hi.y - lo.y;
    // (x of the edge at p.y - p.x) · dy
    const i128 n = static_cast<i128>(lo.x - p.x) * dy + static_cast<i128>(p.y - lo.y) * dx;
    if (n >= 0) continue;
    if (best >= 0) {
      const i128 lhs = n * bestDy, rhs = bestN * dy;
      if (lhs < rhs) continue;
      // Level at p.y: the one further right just above it.
      if (lhs == rhs && static_cast<i128>(dx) * bestDy <= static_cast<i128>(bestDx) * dy) continue;
    }
    best = e;
    bestN = n;
    bestDy = dy;
    bestDx = dx;
  }
  if (best < 0) return -1;
  // Upwards from u to v, the ray's side (+x) is the right of u -> v, so the left of v -> u.
  const bool upward = points_[ev_[best]].y > points_[eu_[best]].y;
  return upward ? 2 * best + 1 : 2 * best;
}

void PolygonBoolean::BuildBands() {
  const uint32_t ne = static_cast<uint32_t>(eu_.size());
  i64 low = INT64_MAX, high = INT64_MIN;
  uint32_t live = 0;
  for (uint32_t e = 0; e < ne; ++e) {
    if (dead_[e]) continue;
    live += 1;
    low = std::min({low, points_[eu_[e]].y, points_[ev_[e]].y});
    high = std::max({high, points_[eu_[e]].y, points_[ev_[e]].y});
  }
  if (live == 0) return;
  const i64 bands = std::max<i64>(1, std::min<i64>(4096, static_cast<i64>(std::sqrt(static_cast<double>(live)))));
  bandLow_ = low;
  bandHeight_ = (high - low) / bands + 1;
  auto range = [&](uint32_t e, i64& first, i64& last) {
    const i64 y0 = points_[eu_[e]].y, y1 = points_[ev_[e]].y;
    first = (std::min(y0, y1) - low) / bandHeight_;
    last = (std::max(y0, y1) - low) / bandHeight_;
  };
  std::vector<uint32_t>& first = bandFirst_;
  first.assign(static_cast<size_t>(bands) + 2, 0);
  size_t listed = 0;
  for (uint32_t e = 0; e < ne; ++e) {
    if (dead_[e] || points_[eu_[e]].y == points_[ev_[e]].y) continue;
    i64 b0, b1;
    range(e, b0, b1);
    for (i64 b = b0; b <= b1; ++b) first[static_cast<size_t>(b) + 1] += 1;
    listed += static_cast<size_t>(b1 - b0 + 1);
    if (listed > 8 * static_cast<size_t>(live)) {
      first.clear();  // tall edges in most bands: the plain scan is as good
      return;
    }
  }
  for (size_t b = 0; b + 1 < first.size(); ++b) first[b + 1] += first[b];
  bandEdges_.resize(listed);
  std::vector<uint32_t>& fill = fill_;
  fill.assign(first.begin(), first.end() - 1);
  for (uint32_t e = 0; e < ne; ++e) {
    if (dead_[e] || points_[eu_[e]].y == points_[ev_[e]].y) continue;
    i64 b0, b1;
    range(e, b0, b1);
    for (i64 b = b0; b <= b1; ++b) bandEdges_[fill[static_cast<size_t>(b)]++] = e;
  }
}

void PolygonBoolean::WindFaces() {
  const uint32_t nf = static_cast<uint32_t>(faceStart_.size());
  const uint32_t nv = static_cast<uint32_t>(points_.size());
  faceWa_.assign(nf, 0);
  faceWb_.assign(nf, 0);
  faceWound_.assign(nf, 0);
  parent_.resize(nf);
  for (uint32_t f = 0; f < nf; ++f) parent_[f] = f;
  // Components by their leftmost (then lowest) vertex. Taken in the order of those, whatever
  // lies to the left of one is wound before it.
  std::vector<uint32_t>& starts = starts_;
  starts.clear();
  {
    std::vector<uint8_t>& reached = reached_;
    reached.assign(nv, 0);
    std::vector<uint32_t>& stack = stack_;
    stack.clear();
    for (uint32_t v = 0; v < nv; ++v) {
      if (reached[v] || firstOut_[v] == firstOut_[v + 1]) continue;
      uint32_t least = v;
      stack.push_back(v);
      reached[v] = 1;
      while (!stack.empty()) {
        const uint32_t w = stack.back();
        stack.pop_back();
        if (Before(points_[w], points_[least])) least = w;
        for (uint32_t i = firstOut_[w]; i < firstOut_[w + 1]; ++i) {
          const uint32_t d = Dest(out_[i]);
          if (!reached[d]) {
            reached[d] = 1;
            stack.push_back(d);
          }
        }
      }
      starts.push_back(least);
    }
  }
  std::sort(starts.begin(), starts.end(), [&](uint32_t v, uint32_t w) { return Before(points_[v], points_[w]); });
  // Each component after the first asks for the edge to the left of it: with many components,
  // through bands rather than over all edges.
  bandFirst_.clear();
  if (starts.size() > 8) BuildBands();
  std::vector<uint32_t>& queue = queue_;
  for (size_t c = 0; c < starts.size(); ++c) {
    const uint32_t v = starts[c];
    // Every edge at v points right or straight up; the component's outer face lies on the left
    // of the last one before the direction (-1, 0), counter-clockwise.
    // (Lists of two are in either order, so the angles are compared here.)
    const uint32_t begin = firstOut_[v], end = firstOut_[v + 1];
    auto upper = [&](uint32_t h) {
      const IPoint o = points_[v], d = points_[Dest(h)];
      return d.y > o.y || (d.y == o.y && d.x > o.x);
    };
    uint32_t outerHalf = out_[begin];
    for (uint32_t i = begin + 1; i < end; ++i) {
      const uint32_t h = out_[i];
      if (upper(h) != upper(outerHalf) ? upper(h) : AngleLess(outerHalf, h)) outerHalf = h;
    }
    const uint32_t outer = face_[outerHalf];
    const int64_t around = c == 0 ? -1 : NearestLeft(v);
    if (around >= 0) {
      const uint32_t enclosing = face_[static_cast<uint32_t>(around)];
      faceWa_[outer] = faceWa_[enclosing];
      faceWb_[outer] = faceWb_[enclosing];
      parent_[Find(outer)] = Find(enclosing);
    }
    faceWound_[outer] = 1;
    queue.clear();
    queue.push_back(outer);
    for (size_t q = 0; q < queue.size(); ++q) {
      const uint32_t f = queue[q];
      const uint32_t start = faceStart_[f];
      uint32_t h = start;
      do {
        const uint32_t g = face_[h ^ 1];
        if (!faceWound_[g]) {
          // Left of a half-edge the winding is its count more than on its right.
          const uint32_t e = h >> 1;
          const int32_t sign = h & 1 ? -1 : 1;
          faceWa_[g] = faceWa_[f] - sign * wa_[e];
          faceWb_[g] = faceWb_[f] - sign * wb_[e];
          faceWound_[g] = 1;
          queue.push_back(g);
        }
        h = next_[h];
      } while (h != start);
    }
  }
}

PgPath* PolygonBoolean::Trace(bool ownedResult) {
  const uint32_t nf = static_cast<uint32_t>(faceStart_.size());
  const uint32_t nh = static_cast<uint32_t>(2 * eu_.size());
  std::vector<uint8_t>& inside = inside_;
  inside.resize(nf);
  bool covers = false;  // whether either operand covers anything on its own
  for (uint32_t f = 0; f < nf; ++f) {
    inside[f] = Inside(faceWa_[f], faceWb_[f]) ? 1 : 0;
    covers = covers || Covers(0, faceWa_[f]) || Covers(1, faceWb_[f]);
  }
  // As in the general driver, operands that resolve to nothing give no result at all.
  if (!covers) return nullptr;
  // Covered faces on both sides of an edge belong to one region.
  for (uint32_t e = 0; 2 * e < nh; ++e) {
    if (dead_[e]) continue;
    uint32_t f = face_[2 * e], g = face_[2 * e + 1];
    if (inside[f] && inside[g]) parent_[Find(f)] = Find(g);
  }
  auto kept = [&](uint32_t h) { return inside[face_[h]] && !inside[face_[h ^ 1]]; };

  std::vector<Cycle>& cycles = cycles_;
  cycles.clear();
  std::vector<uint32_t>& pool = pool_;  // the cycles' vertices
  pool.clear();
  std::vector<uint32_t>& keyOf = keyOf_;
  keyOf.assign(nf, 0);
  uint32_t keys = 0;
  std::vector<uint8_t>& used = used_;
  used.assign(nh, 0);
  for (uint32_t h0 : out_) {
    if (used[h0] || !kept(h0)) continue;
    Cycle cycle{0, false, static_cast<uint32_t>(pool.size()), 0, 0};
    i128 area = 0;
    uint32_t h = h0;
    do {
      used[h] = 1;
      const IPoint a = points_[Origin(h)], b = points_[Dest(h)];
      area += static_cast<i128>(a.x) * b.y - static_cast<i128>(a.y) * b.x;
      pool.push_back(Origin(h));
      // The region's boundary goes on along the first kept half-edge clockwise from the way back.
      uint32_t g = next_[h];
      while (!kept(g)) g = next_[g ^ 1];
      h = g;
    } while (h != h0);
    cycle.count = static_cast<uint32_t>(pool.size()) - cycle.begin;
    cycle.outer = area > 0;  // the region on the left: counter-clockwise around it
    uint32_t& key = keyOf[Find(face_[h0])];
    if (!key) key = ++keys;
    cycle.key = key;
    cycles.push_back(cycle);
  }
  // The output does not depend on how the operands' contours were written (where they start,
  // which way they run, their order): each contour starts at its lowest point (x, then y), the
  // regions follow each other by their outer boundaries' lowest points and holes by theirs.
  // Reversed for the output, a contour starting at its lowest point ends there too.
  std::vector<uint32_t>& outerLeast = keyOf;  // reused: per key now
  outerLeast.assign(keys + 1, 0);
  for (Cycle& cycle : cycles) {
    uint32_t* v = &pool[cycle.begin];
    uint32_t least = 0;
    for (uint32_t i = 1; i < cycle.count; ++i) {
      if (Before(points_[v[i]], points_[v[least]])) least = i;
      else if (v[i] == v[least]) {
        // A contour through its lowest point twice: the way out of it decides (reversed, the
        // vertex before it comes next).
        const uint32_t a = v[(i + cycle.count - 1) % cycle.count], b = v[(least + cycle.count - 1) % cycle.count];
        if (Before(points_[a], points_[b])) least = i;
      }
    }
    std::rotate(v, v + (least + 1) % cycle.count, v + cycle.count);
    cycle.least = v[cycle.count - 1];
    if (cycle.outer) outerLeast[cycle.key] = cycle.least;
  }
  std::sort(cycles.begin(), cycles.end(), [&](const Cycle& s, const Cycle& t) {
    const IPoint rs = points_[outerLeast[s.key]], rt = points_[outerLeast[t.key]];
    if (rs != rt) return Before(rs, rt);
    if (s.key != t.key) return s.key < t.key;
    if (s.outer != t.outer) return s.outer;
    return Before(points_[s.least], points_[t.least]);
  });
  // Keys renumbered in that order.
  uint32_t last = 0, counter = 0;
  for (Cycle& cycle : cycles) {
    if (cycle.key != last) {
      last = cycle.key;
      ++counter;
    }
    cycle.key = counter;
  }

  // The contours as floats, the covered side turned to the right, (dy, -dx), as the engine
  // orients results. Crossings on the float grid can meet where the integer ones did not: a
  // contour that this leaves without area, or turned over, is a sliver and goes, and with an
  // outer boundary its holes.
  std::vector<PgPoint>& points = outPoints_;
  points.clear();
  std::vector<uint32_t>& pointStart = pointStart_;
  pointStart.assign(cycles.size() + 1, 0);
  std::vector<uint8_t>& keep = keep_;
  keep.assign(cycles.size(), 0);
  std::vector<uint8_t>& keyKept = keyKept_;
  keyKept.assign(keys + 1, 1);
  for (size_t c = 0; c < cycles.size(); ++c) {
    const Cycle& cycle = cycles[c];
    const size_t begin = points.size();
    for (uint32_t i = cycle.count; i-- > 0;) {
      PgPoint f = floats_[pool[cycle.begin + i]];
      // The path drops a piece shorter than the tolerance, except the one closing the contour.
      if (points.size() == begin || !(std::fabs(f.x - points.back().x) < kPgEps &&
                                      std::fabs(f.y - points.back().y) < kPgEps)) {
        points.push_back(f);
      }
    }
    while (points.size() > begin + 1 && points.back() == points[begin]) points.pop_back();
    pointStart[c + 1] = static_cast<uint32_t>(points.size());
    double area = 0;
    const size_t count = points.size() - begin;
    for (size_t i = 0; i < count; ++i) {
      PgPoint p = points[begin + i], q = points[begin + (i + 1) % count];
      area += static_cast<double>(p.x) * q.y - static_cast<double>(p.y) * q.x;
    }
    // Reversed, an outer boundary runs clockwise (y up): negative area.
    keep[c] = count >= 3 && (cycle.outer ? area < 0 : area > 0) && keyKept[cycle.key];
    if (cycle.outer && !keep[c]) keyKept[cycle.key] = 0;
  }
  PgPath* result = ownedResult ? PgNewOwnedPath() : PgNewPath();
  if (!ownedResult) {
    WriteContours(result);  // a transient path goes with the call, whatever is thrown
    return result;
  }
  // Nothing frees a caller's path that is never handed out.
  try {
    WriteContours(result);
  } catch (...) {
    PgFreePath(result);
    throw;
  }
  return result;
}

void PolygonBoolean::WriteContours(PgPath* result) {
  const std::vector<Cycle>& cycles = cycles_;
  const std::vector<PgPoint>& points = outPoints_;
  const std::vector<uint32_t>& pointStart = pointStart_;
  const std::vector<uint8_t>& keep = keep_;
  const std::vector<uint8_t>& keyKept = keyKept_;
  // Contours are listed newest first: made in reverse, the list runs by key, each outer boundary
  // before its holes.
  for (size_t c = cycles.size(); c-- > 0;) {
    if (!keep[c] || !keyKept[cycles[c].key]) continue;
    const PgPoint* first = &points[pointStart[c]];
    const size_t count = pointStart[c + 1] - pointStart[c];
    // Lines are written as PgLineTo stores them (c1 == c2 == end), straight into the contour:
    // the points already passed every test PgAppendCurve would make.
    PgMoveTo(result, first[0].x, first[0].y);
    PgContour* contour = result->contours;
    PgBounds bounds{first[0].x, first[0].y, first[0].x, first[0].y};
    for (size_t i = 1; i <= count; ++i) {
      const PgPoint to = first[i % count];
      auto* segment = static_cast<PgSegment*>(contour->heap->Alloc(sizeof(PgSegment)));
      *segment = PgSegment{nullptr, to, to, to, result->width};
      contour->last->next = segment;
      contour->last = segment;
      contour->segmentCount += 1;
      bounds = PgBounds{std::min(bounds.xMin, to.x), std::min(bounds.yMin, to.y), std::max(bounds.xMax, to.x),
                        std::max(bounds.yMax, to.y)};
    }
    contour->bounds = bounds;
    contour->orderKey = static_cast<int32_t>(cycles[c].key);
  }
  result->normalized = 1;
  PgRecomputeBounds(result);
}

PgPath* PolygonBoolean::Run(const PgPath* a, const PgPath* b, int32_t op, bool subtract, bool ownedResult) {
  paths_[0] = a;
  paths_[1] = b;
  op_ = op;
  subtract_ = subtract;
  nonZero_[0] = nonZero_[1] = true;
  scale_ = 0;
  unit_ = 1;
  for (auto* list : {&points_, &densePoints_}) list->clear();
  floats_.clear();
  crossing_.clear();
  vertexParent_.clear();
  edges_.clear();
  splits_.clear();
  for (auto* list : {&eu_, &ev_, &firstOut_, &out_, &slot_, &next_, &face_, &faceStart_, &parent_}) list->clear();
  wa_.clear();
  wb_.clear();
  faceWa_.clear();
  faceWb_.clear();
  dead_.clear();
  faceWound_.clear();
  if (!Collect()) return nullptr;
  FindSplits(false);
  for (int pass = 0; pass < kMaxRepeats && !splits_.empty(); ++pass) {
    ApplySplits();
    PgCheckCancel();
    if (pass == 0) FindSplitsNear();
    else FindSplits(true);
  }
  if (!splits_.empty()) ApplySplits();
  BuildGraph();
  AssignFaces();
  WindFaces();
  PgCheckCancel();
  return Trace(ownedResult);
}

}  // namespace

bool PgIsPolygonPath(const PgPath* path) {
  if (!path) return true;
  PgCheckPath(path);
  // Past kMaxCoordinate the integer grid, which spans the largest coordinate with a fixed number
  // of bits, grows coarser than the tolerance near the origin; such paths (and a non-finite
  // point, which no comparison admits) go the general way. The engine's entry points scale every
  // operand well inside the limit, so only an internal caller can meet it.
  auto inRange = [](PgPoint p) { return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate; };
  for (const PgContour* c = path->contours; c; c = c->next) {
    if (!c->first) continue;
    PgPoint from = c->first->end;
    if (!inRange(from)) return false;
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      if (!PgIsStraight(from, s) || !inRange(s->end)) return false;
      from = s->end;
    }
  }
  return true;
}

PgPath* PgPolygonBoolean(const PgPath* a, const PgPath* b, int32_t op, bool subtract, bool ownedResult) {
  // Held through a pointer: code working on a thread-local object directly would look up its
  // address at every use. Taken out for the run, so that a boolean run from inside this one (the
  // cancel callback is asked at every allocation and may call the engine) gets lists of its own
  // instead of overwriting these.
  static thread_local std::unique_ptr<PolygonBoolean> spare;
  std::unique_ptr<PolygonBoolean> worker = std::move(spare);
  PgPath* result = nullptr;
  try {
    if (!worker) worker = std::make_unique<PolygonBoolean>();
    result = worker->Run(a, b, op, subtract, ownedResult);
  } catch (const std::bad_alloc&) {
    worker.reset();  // whatever it holds goes back
    ThrowEngineError(PG_ERR_NO_MEMORY);
  } catch (...) {
    // Every run starts by clearing the lists.
    if (worker) worker->Trim();
    spare = std::move(worker);
    throw;
  }
  worker->Trim();
  spare = std::move(worker);
  return result;
}
