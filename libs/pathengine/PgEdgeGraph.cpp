#include "libs/pathengine/PgEdgeGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgSplit.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"

namespace {

// The broad phase over one ring, the inner ring of the pairs it takes part in: its edges as they
// stood when a pass first paired it, in ring order, each a slot that also holds the pieces later
// split from it (a split puts the new piece right after its edge, so a slot's edges stay
// consecutive in the ring, and the ring's first edge always starts its slot). A tree over the
// slots keeps the union of their edges' bounds, grown whenever one of them changes, so a walk
// along the ring can jump over every run of slots that lies apart from the edge it is resolving:
// pairs apart by more than the end tolerance do nothing, so skipping them changes nothing, and
// the pairs that can act are still resolved in ring order.
class SlotIndex {
 public:
  SlotIndex(PgEdgeRing* ring, uint32_t stamp);
  SlotIndex(const SlotIndex&) = delete;
  SlotIndex& operator=(const SlotIndex&) = delete;

  bool Holds(const PgEdge* e) const { return e->sweepStamp == stamp_; }
  // Takes in the new bounds of an edge the index holds.
  void Grow(const PgEdge* e);
  // The edge `removed` leaves the ring: its slot starts after it, or is empty.
  void Remove(const PgEdge* removed);
  // The edge after m, in ring order, whose bounds come near `near`; null when the walk reaches
  // the ring's first edge first.
  // `ahead` holds `near` and the bounds of the edge resolved next, whose slots are listed with
  // the first query's, so that the list serves it too.
  PgEdge* NextNear(const PgEdge* m, const PgBounds& near, const PgBounds& ahead, const PgEdgeRing* ring) const;

  // Bounds within this of each other may act on each other; it exceeds the end tolerance of the
  // pair's own tests, so rounding cannot make them differ.
  static bool Near(const PgBounds& a, const PgBounds& b) {
    const double margin = 4 * kPgEps;
    return !(b.xMin - margin > a.xMax || a.xMin - margin > b.xMax || b.yMin - margin > a.yMax ||
             a.yMin - margin > b.yMax);
  }
  // The tree keeps its bounds grown by that margin (in float: rounding moves them by far less
  // than the margin exceeds the end tolerance), so its tests are plain overlaps. A slot it finds
  // may be a little farther than Near allows; the pair then does nothing, as any pair apart by
  // more than the end tolerance.
  static PgBounds Grown(const PgBounds& b) {
    constexpr float margin = 4 * kPgEps;
    return PgBounds{b.xMin - margin, b.yMin - margin, b.xMax + margin, b.yMax + margin};
  }
  static bool Overlap(const PgBounds& grown, const PgBounds& b) {
    return !(b.xMin > grown.xMax || grown.xMin > b.xMax || b.yMin > grown.yMax || grown.yMin > b.yMax);
  }

 private:
  // The first slot of [from, to) whose bounds come near `near`, or -1. It is taken from the
  // slots whose leaves overlap `near` (ascending), collected in one walk of the tree for the
  // edge being resolved and used while the tree stands and the query stays within the one they
  // were collected for. A slot they list that the query no longer comes near is a pair apart,
  // which does nothing; every slot the tree would find is listed.
  int32_t FirstListed(int32_t from, int32_t to, const PgBounds& near, const PgBounds& ahead) const;

  uint32_t stamp_;
  int32_t leaves_;              // a power of two, at least the slot count
  std::vector<PgEdge*> head_;   // per slot: its first edge in ring order, null when emptied
  std::vector<PgBounds> tree_;  // 2·leaves_ nodes, root 1; empty bounds are inverted
  uint64_t version_ = 0;        // counts changes of the tree and the slot heads
  mutable std::vector<int32_t> listed_;
  mutable PgBounds listedFor_{0, 0, -1, -1};  // inverted: nothing listed yet
  mutable uint64_t listedAt_ = ~uint64_t{0};
};


constexpr PgBounds kNoBounds{1e30f, 1e30f, -1e30f, -1e30f};

PgBounds Union(const PgBounds& a, const PgBounds& b) {
  return PgBounds{std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
                  std::max(a.yMax, b.yMax)};
}

SlotIndex::SlotIndex(PgEdgeRing* ring, uint32_t stamp) : stamp_(stamp) {
  PgEdge* e = ring->first;
  do {
    e->sweepStamp = stamp_;
    e->slot = static_cast<int32_t>(head_.size());
    head_.push_back(e);
    e = e->next;
  } while (e != ring->first);
  leaves_ = 1;
  while (leaves_ < static_cast<int32_t>(head_.size())) leaves_ *= 2;
  tree_.assign(static_cast<size_t>(2 * leaves_), kNoBounds);
  for (size_t i = 0; i < head_.size(); ++i) tree_[leaves_ + i] = Grown(head_[i]->bounds);
  for (int32_t i = leaves_ - 1; i >= 1; --i) tree_[i] = Union(tree_[2 * i], tree_[2 * i + 1]);
}

void SlotIndex::Grow(const PgEdge* e) {
  const PgBounds bounds = Grown(e->bounds);
  for (int32_t node = leaves_ + e->slot; node >= 1; node /= 2) {
    PgBounds& b = tree_[node];
    PgBounds grown = Union(b, bounds);
    if (grown.xMin == b.xMin && grown.yMin == b.yMin && grown.xMax == b.xMax && grown.yMax == b.yMax) break;
    b = grown;
    version_ += 1;
  }
}

void SlotIndex::Remove(const PgEdge* removed) {
  PgEdge*& head = head_[removed->slot];
  if (head != removed) return;
  version_ += 1;
  PgEdge* next = removed->next;
  head = next != removed && Holds(next) && next->slot == removed->slot ? next : nullptr;
}

int32_t SlotIndex::FirstListed(int32_t from, int32_t to, const PgBounds& near, const PgBounds& ahead) const {
  if (from >= to) return -1;
  const bool within = near.xMin >= listedFor_.xMin && near.yMin >= listedFor_.yMin && near.xMax <= listedFor_.xMax &&
                      near.yMax <= listedFor_.yMax;
  if (listedAt_ != version_ || !within) {
    listed_.clear();
    struct Range {
      int32_t node;
      int32_t lo;
      int32_t hi;
    };
    Range stack[64];
    int32_t depth = 0;
    stack[depth++] = Range{1, 0, leaves_};
    while (depth > 0) {
      const Range r = stack[--depth];
      if (!Overlap(tree_[r.node], ahead)) continue;
      if (r.hi - r.lo == 1) {
        listed_.push_back(r.lo);
        continue;
      }
      const int32_t mid = (r.lo + r.hi) / 2;
      stack[depth++] = Range{2 * r.node + 1, mid, r.hi};
      stack[depth++] = Range{2 * r.node, r.lo, mid};
    }
    listedFor_ = ahead;
    listedAt_ = version_;
  }
  auto it = std::lower_bound(listed_.begin(), listed_.end(), from);
  return it != listed_.end() && *it < to ? *it : -1;
}

PgEdge* SlotIndex::NextNear(const PgEdge* m, const PgBounds& near, const PgBounds& ahead, const PgEdgeRing* ring) const {
  const PgEdge* first = ring->first;
  PgEdge* x = m->next;
  for (;;) {
    if (x == first) return nullptr;
    if (Near(x->bounds, near)) return x;
    PgEdge* y = x->next;
    if (y == first) return nullptr;
    if (y->slot == x->slot) {
      x = y;  // a piece of the same slot
      continue;
    }
    // y starts its slot. The walk ends at the slot of the ring's first edge, which that edge
    // starts; from there on the slots are searched through the tree.
    const int32_t slots = static_cast<int32_t>(head_.size());
    const int32_t stop = first->slot;
    int32_t from = y->slot;
    for (x = nullptr; !x;) {
      if (from == stop) return nullptr;
      int32_t found = -1;
      if (from < stop) {
        found = FirstListed(from, stop, near, ahead);
      } else {
        found = FirstListed(from, slots, near, ahead);
        if (found < 0) found = FirstListed(0, stop, near, ahead);
      }
      if (found < 0) return nullptr;
      x = head_[found];  // null when every edge of the slot was removed
      from = found + 1 == slots ? 0 : found + 1;
    }
  }
}

// The slot indexes of one intersection pass: one per ring that has been the inner ring of a pair,
// built then and kept up to date for the rest of the pass, so that a long ring paired with many
// short ones is indexed once. An edge names its index by stamp; the stamps of one pass follow
// each other.
class SlotIndexes {
 public:
  SlotIndexes() : outer_(active_), base_(lastStamp_ + 1) { active_ = this; }
  ~SlotIndexes() { active_ = outer_; }
  SlotIndexes(const SlotIndexes&) = delete;
  SlotIndexes& operator=(const SlotIndexes&) = delete;

  // The indexes that take in the changes of edge geometry, or null.
  static SlotIndexes* Active() { return active_; }
  SlotIndex& For(PgEdgeRing* ring) {
    std::unique_ptr<SlotIndex>& index = byRing_[ring];
    if (!index) {
      uint32_t stamp = ++lastStamp_;
      if (stamp < base_) ThrowEngineError(PG_ERR_LIMIT);  // the stamps ran out
      index = std::make_unique<SlotIndex>(ring, stamp);
      byStamp_.push_back(index.get());
    }
    return *index;
  }
  // The index holding e, or null.
  SlotIndex* Of(const PgEdge* e) const {
    uint32_t at = e->sweepStamp - base_;
    return e->sweepStamp >= base_ && at < byStamp_.size() ? byStamp_[at] : nullptr;
  }

 private:
  static SlotIndexes* active_;
  static uint32_t lastStamp_;  // 0 is every new edge's
  SlotIndexes* outer_;
  uint32_t base_;
  std::unordered_map<const PgEdgeRing*, std::unique_ptr<SlotIndex>> byRing_;
  std::vector<SlotIndex*> byStamp_;
};

SlotIndexes* SlotIndexes::active_ = nullptr;
uint32_t SlotIndexes::lastStamp_ = 0;

// Counts the changes of edges; each change stamps the edge with the new count.
uint64_t gClock = 0;

void Stamp(PgEdge* e) { e->changedAt = ++gClock; }

// The pairs of one intersection phase whose tests found nothing to do, with the clock then. A
// pair's tests depend only on its two edges and the edges before them (which the contact rule
// moves), so while none of those four has changed since, testing it again would find nothing
// again: a later pass skips it. (Edges freed and made anew at an address a pair names are
// stamped when made, after the pair's record.)
class TestedPairs {
 public:
  TestedPairs() : slots_(64) {}

  bool Settled(const PgEdge* e, const PgEdge* m) const {
    const uint64_t last = std::max({e->changedAt, m->changedAt, e->prev->changedAt, m->prev->changedAt});
    for (size_t at = SlotOf(e, m, slots_.size());; at = (at + 1) & (slots_.size() - 1)) {
      const Entry& entry = slots_[at];
      if (!entry.e) return false;
      if (entry.e == e && entry.m == m) return entry.at >= last;
    }
  }
  void Record(const PgEdge* e, const PgEdge* m) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    if (Put(slots_, e, m, gClock)) count_ += 1;
  }

 private:
  struct Entry {
    const PgEdge* e = nullptr;
    const PgEdge* m = nullptr;
    uint64_t at = 0;
  };
  static size_t SlotOf(const PgEdge* e, const PgEdge* m, size_t size) {
    uint64_t h = reinterpret_cast<uintptr_t>(e) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(m) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (size - 1);
  }
  // True when the pair is new to the table.
  static bool Put(std::vector<Entry>& slots, const PgEdge* e, const PgEdge* m, uint64_t at) {
    for (size_t i = SlotOf(e, m, slots.size());; i = (i + 1) & (slots.size() - 1)) {
      Entry& entry = slots[i];
      if (!entry.e) {
        entry = Entry{e, m, at};
        return true;
      }
      if (entry.e == e && entry.m == m) {
        entry.at = at;
        return false;
      }
    }
  }
  void Grow() {
    std::vector<Entry> larger(2 * slots_.size());
    for (const Entry& entry : slots_) {
      if (entry.e) Put(larger, entry.e, entry.m, entry.at);
    }
    slots_.swap(larger);
  }

  std::vector<Entry> slots_;  // a power of two, at most half full
  size_t count_ = 0;
};

// The running phase's record, or null (a pass run alone tests every pair).
TestedPairs* gTested = nullptr;

// Every change of an edge's geometry passes here, so the broad phase sees it, and so do the
// records of tested pairs.
void UpdateBounds(PgEdge* e) {
  PgEdgeBounds(e);
  Stamp(e);
  if (SlotIndexes* indexes = SlotIndexes::Active()) {
    if (SlotIndex* index = indexes->Of(e)) index->Grow(e);
  }
}

// Retests of one edge pair after splits; each retest cuts both edges shorter, so a pair that
// keeps finding new crossings is numerically stuck.
constexpr int kMaxRetests = 1000;
// Passes of the intersection phase at most.
constexpr int kMaxPasses = 5;
// Pieces the crossing searches of one intersection phase may visit, per edge of the graph.
constexpr int64_t kSearchBudgetPerEdge = 40000;

bool Near3(PgPoint a, PgPoint b) {
  return std::fabs(a.x - b.x) < 3 * kPgEps && std::fabs(a.y - b.y) < 3 * kPgEps;
}

bool Degenerate(const PgCubic& k) { return k.p0 == k.p3; }

// A piece that leaves its start and comes back to it along one line (within the tolerance)
// encloses nothing and separates nothing. As an edge it would be a spike whose two sides no side
// test can tell apart, which classification keeps and the trace then runs out along and back.
bool FoldedBack(const PgCubic& k) {
  if (k.p0 != k.p3) return false;
  double ax = static_cast<double>(k.c1.x) - k.p0.x, ay = static_cast<double>(k.c1.y) - k.p0.y;
  double bx = static_cast<double>(k.c2.x) - k.p0.x, by = static_cast<double>(k.c2.y) - k.p0.y;
  if (ax * ax + ay * ay < bx * bx + by * by) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  double reach = std::hypot(ax, ay);
  if (reach < kPgEps) return true;
  return std::fabs(ax * by - ay * bx) / reach < kPgEps / 2;
}

PgEdgeRing* NewRing(const PgBounds& bounds) {
  auto* ring = static_cast<PgEdgeRing*>(PgAlloc(sizeof(PgEdgeRing)));
  *ring = PgEdgeRing{bounds, nullptr, ring, ring};
  PgState().ringCount += 1;
  return ring;
}

void FreeRingEdges(PgEdgeRing* ring) {
  PgEdge* first = ring->first;
  if (!first) return;
  PgEdge* e = first;
  do {
    PgEdge* next = e->next;
    PgFreeEdge(e);
    e = next;
  } while (e && e != first);
  ring->first = nullptr;
}

void FreeRing(PgEdgeRing* ring) {
  FreeRingEdges(ring);
  PgFree(ring);
  PgState().ringCount -= 1;
}

// The member of e's vertex ring whose vertexNext is e. Walks at most as many steps as there are
// edges; a ring that never returns is broken (PG_ERR_LIMIT).
PgEdge* VertexPredecessor(PgEdge* e) {
  int32_t limit = PgState().edgeCount + 1;
  PgEdge* q = e;
  for (int32_t i = 0; i <= limit; ++i) {
    if (q->vertexNext == e) return q;
    if (q->vertexNext == q) break;  // a member alone in its ring cannot lead back to e
    q = q->vertexNext;
  }
  ThrowEngineError(PG_ERR_LIMIT);
}

bool SameVertexRing(PgEdge* a, PgEdge* b) {
  int32_t limit = PgState().edgeCount + 1;
  PgEdge* q = a;
  for (int32_t i = 0; i <= limit; ++i) {
    if (q == b) return true;
    q = q->vertexNext;
    if (q == a) return false;
  }
  ThrowEngineError(PG_ERR_LIMIT);
}

// Links two edges that end at the same point into one vertex ring. Two rings that already have
// other members are merged: both sit at the same point, so they are one vertex.
void LinkAtVertex(PgEdge* a, PgEdge* b) {
  if (a == b || SameVertexRing(a, b)) return;
  std::swap(a->vertexNext, b->vertexNext);
}

// Takes e out of its vertex ring, leaving it alone.
void UnlinkFromVertex(PgEdge* e) {
  if (e->vertexNext == e) return;
  PgEdge* pred = VertexPredecessor(e);
  pred->vertexNext = e->vertexNext;
  e->vertexNext = e;
}

// Edges keep the controls PgCurveTo would give them (a nearly straight cubic becomes a line), so
// that the snapshot path, the result path and the side tests of classification all see the same
// curve; straight lines are kept in canonical form (c1 = p0, c2 = p3), so that moving a vertex,
// which shifts the adjacent control by the same offset, keeps them straight.
void NormalizeEdge(PgEdge* e) {
  PgCubic k = PgEdgeCubic(e);
  PgSimplifyControls(k);
  PgCanonicalLine(k);
  e->c1 = k.c1;
  e->c2 = k.c2;
  UpdateBounds(e);
}

// Moves the vertex where `member` ends onto `target`: every edge ending there (its vertex ring)
// gets its end moved and its second control shifted by the same offset, and every edge leaving
// there (their successors) its start and first control, so that the vertex stays one point.
void MoveVertex(PgEdge* member, PgPoint target) {
  PgPoint old = member->p3;
  if (old == target) return;
  PgEdge* q = member;
  int32_t limit = PgState().edgeCount + 1;
  int32_t steps = 0;
  do {
    if (++steps > limit) ThrowEngineError(PG_ERR_LIMIT);
    if (q->p3 == old) {
      if (q->c1 == q->p3) q->c1 = target;
      q->c2.x += target.x - q->p3.x;
      q->c2.y += target.y - q->p3.y;
      q->p3 = target;
      NormalizeEdge(q);
    }
    PgEdge* n = q->next;
    if (n->p0 == old) {
      if (n->c2 == n->p0) n->c2 = target;
      n->c1.x += target.x - n->p0.x;
      n->c1.y += target.y - n->p0.y;
      n->p0 = target;
      NormalizeEdge(n);
    }
    q = q->vertexNext;
  } while (q != member);
}

bool TinyEdge(const PgEdge* m) {
  return Near3(m->p3, m->p0) && Near3(m->c1, m->p0) && Near3(m->c2, m->p0);
}

// Removes an edge that snapping made tiny. The vertex at its start is moved onto its end first,
// so the ring stays continuous, and the vertex rings at both ends become one. The ring's first
// edge moves on when it was the removed one. Returns the previous edge (null when the ring
// became empty).
PgEdge* RemoveTinyEdge(PgEdgeRing* ring, PgEdge* m) {
  PgEdge* prev = m->prev;
  if (prev == m) {
    UnlinkFromVertex(m);
    PgFreeEdge(m);
    ring->first = nullptr;
    return nullptr;
  }
  MoveVertex(prev, m->p3);
  if (SlotIndexes* indexes = SlotIndexes::Active()) {
    if (SlotIndex* index = indexes->Of(m)) index->Remove(m);
  }
  PgEdge* next = m->next;
  prev->next = next;
  next->prev = prev;
  Stamp(next);  // a new previous edge
  if (ring->first == m) ring->first = next;
  PgEdge* rest = m->vertexNext != m ? m->vertexNext : nullptr;
  UnlinkFromVertex(m);
  if (rest) LinkAtVertex(prev, rest);
  PgFreeEdge(m);
  return prev;
}

// `simplified`: the controls already went through PgSimplifyControls, which would leave them.
void SetEdgeCubic(PgEdge* e, PgCubic k, bool simplified = false) {
  if (!simplified) PgSimplifyControls(k);
  PgCanonicalLine(k);
  e->p0 = k.p0;
  e->c1 = k.c1;
  e->c2 = k.c2;
  e->p3 = k.p3;
  UpdateBounds(e);
}

// Splits e into the pieces first and second: e keeps the first, a new edge after it takes the
// second and takes e's place in its vertex ring (it now ends where e ended); e is left alone in
// a new vertex ring at the split point.
void SplitEdge(PgEdge* e, const PgCubic& first, const PgCubic& second) {
  PgEdge* piece = PgNewEdge();
  piece->sweepStamp = e->sweepStamp;  // the piece stays in e's slot
  piece->slot = e->slot;
  SetEdgeCubic(piece, second);
  SetEdgeCubic(e, first);
  piece->flags = e->flags;
  piece->next = e->next;
  piece->prev = e;
  e->next->prev = piece;
  Stamp(e->next);  // a new previous edge
  e->next = piece;
  if (e->vertexNext != e) {
    PgEdge* pred = VertexPredecessor(e);
    pred->vertexNext = piece;
    piece->vertexNext = e->vertexNext;
    e->vertexNext = e;
  }
}

// The A-side (or B-side) edge ending at the crossing point, after splitting e when both pieces
// are proper. `split` reports whether a split happened.
PgEdge* CutAtCrossing(PgEdge* e, const PgCubic& first, const PgCubic& second, bool& split) {
  if (Degenerate(first)) return e->prev;
  if (Degenerate(second)) return e;
  SplitEdge(e, first, second);
  split = true;
  return e;
}

// A vertex that lies within the end tolerance of another edge's interior (a near T-junction)
// would leave a sliver narrower than the tolerance between them, which no later step can judge.
// The edge is split there and its new vertex put exactly on the vertex, linked with it.
// `vertex` is an edge ending at the vertex; true when `target` was split.
bool SnapVertexOntoEdge(PgEdge* vertex, PgEdge* target) {
  PgPoint p = vertex->p3;
  const PgBounds& b = target->bounds;
  const float tolerance = 3 * kPgEps;
  if (p.x < b.xMin - tolerance || p.x > b.xMax + tolerance || p.y < b.yMin - tolerance || p.y > b.yMax + tolerance) {
    return false;
  }
  if (Near3(p, target->p0) || Near3(p, target->p3)) return false;
  PgCubic k = PgEdgeCubic(target);
  PgPoint nearest;
  double t = PgNearestParameter(k, p, nearest);
  if (!Near3(p, nearest) || t <= 0 || t >= 1) return false;
  PgCubic first, second;
  PgSplitAtT(k, first, second, t);
  first.c2.x += p.x - first.p3.x;
  first.c2.y += p.y - first.p3.y;
  first.p3 = p;
  second.c1.x += p.x - second.p0.x;
  second.c1.y += p.y - second.p0.y;
  second.p0 = p;
  if (Degenerate(first) || Degenerate(second)) return false;
  SplitEdge(target, first, second);
  LinkAtVertex(vertex, target);
  return true;
}

// Bounds within the end tolerance of each other: the pair may cross, or a vertex of one may lie
// on the other.
bool NearBounds(const PgBounds& a, const PgBounds& b) {
  const float margin = 3 * kPgEps;
  return !(b.xMin - margin > a.xMax || a.xMin - margin > b.xMax || b.yMin - margin > a.yMax ||
           a.yMin - margin > b.yMax);
}

struct PassState {
  bool moved = false;
};

void ResolvePair(PgEdgeRing* ringA, PgEdgeRing* ringB, PassState& pass, SlotIndexes* indexes) {
  PgEngineState& state = PgState();
  PgEdge* e = ringA->first;
  if (!e || !ringB->first) return;
  SlotIndex* index = indexes ? &indexes->For(ringB) : nullptr;
  int64_t visits = 0;
  do {
    if (++visits > int64_t{4} * state.edgeCount + 16) ThrowEngineError(PG_ERR_LIMIT);
    if (!ringB->first) return;
    PgEdge* m = ringB->first;
    int retests = 0;
    // The next edge of the walk has its near slots listed with e's. (Listing for more edges
    // ahead lists more slots that the walk must then pass over.)
    const PgBounds ahead = index ? Union(e->bounds, e->next->bounds) : e->bounds;
    for (;;) {
      if (state.edgeCount > state.edgeLimit) ThrowEngineError(PG_ERR_LIMIT);
      if (e->p3 != m->p3) {
        if (Near3(e->p3, m->p3)) {
          MoveVertex(m, e->p3);
          LinkAtVertex(e, m);
          pass.moved = true;
          if (TinyEdge(m)) {
            m = RemoveTinyEdge(ringB, m);
            if (!m) break;  // the ring is gone
          }
        }
      } else {
        LinkAtVertex(e, m);
      }
      bool split = false;
      const uint64_t clock = gClock;
      TestedPairs* tested = index ? gTested : nullptr;
      if (e != m && NearBounds(e->bounds, m->bounds) && !(tested && tested->Settled(e, m))) {
        PgCubic e1, e2, m1, m2;
        PgEndContact contact{false, false, false, false};
        bool crossing = PgBoundsOverlap(&e->bounds, &m->bounds, nullptr) &&
                        PgIntersectSegments(PgEdgeCubic(e), PgEdgeCubic(m), e1, e2, m1, m2, &contact);
        if (crossing) {
          PgEdge* aSide = CutAtCrossing(e, e1, e2, split);
          PgEdge* bSide = CutAtCrossing(m, m1, m2, split);
          LinkAtVertex(aSide, bSide);
        } else if (!contact.found && !contact.apart && (SnapVertexOntoEdge(e, m) || SnapVertexOntoEdge(m, e))) {
          pass.moved = true;
          split = true;
        } else if (contact.found) {
          // The segments meet within the end tolerance of an end of each, so no crossing was
          // reported; distinct ends there would leave the edges crossing. Both within the end
          // tolerance of one point, the ends are at most twice that apart; such ends become one
          // vertex half way between them, so that neither moves farther than the tolerance.
          // (Ends farther apart mean the meeting point was ill-defined, nearly parallel edges:
          // moving them would slide vertices far along the edges.)
          PgEdge* aSide = contact.aAtEnd ? e : e->prev;
          PgEdge* bSide = contact.bAtEnd ? m : m->prev;
          PgPoint pa = aSide->p3, pb = bSide->p3;
          bool close = std::fabs(pa.x - pb.x) < 6 * kPgEps && std::fabs(pa.y - pb.y) < 6 * kPgEps;
          if (pa != pb && aSide != bSide && close) {
            PgPoint at = Near3(pa, pb) ? pa : PgPoint{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
            MoveVertex(aSide, at);
            MoveVertex(bSide, at);
            LinkAtVertex(aSide, bSide);
            pass.moved = true;
            split = true;  // retest the pair
            if (TinyEdge(m)) {
              m = RemoveTinyEdge(ringB, m);
              if (!m) break;
            }
          }
        }
        if (tested && gClock == clock) tested->Record(e, m);
      }
      if (split) {
        if (++retests > kMaxRetests) ThrowEngineError(PG_ERR_LIMIT);
        continue;  // the shortened pair may cross again
      }
      if (index) {
        m = index->NextNear(m, e->bounds, Union(e->bounds, ahead), ringB);
        if (!m) break;
        continue;
      }
      m = m->next;
      if (m == ringB->first) break;
    }
    e = e->next;
  } while (ringA->first && e != ringA->first);
}

// Without self-intersection a ring is not paired with itself, but a contour may still touch
// itself at a vertex (a normalised result pinched where an outer boundary meets a hole); the
// edges of one ring that end at exactly the same point are linked into one vertex ring.
void LinkSelfTouches(PgEdgeRing* ring) {
  // Most rings touch themselves nowhere: their end points, as plain keys, are all distinct, and
  // nothing is linked. (Zero is taken as +0, so that equal points have equal keys.)
  size_t count = 0;
  PgEdge* e = ring->first;
  do {
    count += 1;
    e = e->next;
  } while (e != ring->first);
  std::vector<uint64_t> keys;
  keys.reserve(count);
  do {
    float x = e->p3.x == 0 ? 0.0f : e->p3.x;
    float y = e->p3.y == 0 ? 0.0f : e->p3.y;
    uint32_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    keys.push_back(uint64_t{bx} << 32 | by);
    e = e->next;
  } while (e != ring->first);
  if (!PgRepeatsValue(keys)) return;
  std::vector<PgEdge*> edges;
  edges.reserve(count);
  do {
    edges.push_back(e);
    e = e->next;
  } while (e != ring->first);
  std::sort(edges.begin(), edges.end(), [](const PgEdge* a, const PgEdge* b) {
    return a->p3.x < b->p3.x || (a->p3.x == b->p3.x && a->p3.y < b->p3.y);
  });
  for (size_t i = 1; i < edges.size(); ++i) {
    if (edges[i]->p3 == edges[i - 1]->p3) LinkAtVertex(edges[i - 1], edges[i]);
  }
}

// Ring bounds were taken from the source contours; snapping and crossing points may move edges
// by a few tolerances, so ring pairs are compared with that margin.
bool RingsMayMeet(const PgEdgeRing* a, const PgEdgeRing* b) {
  const float margin = 4 * kPgEps;
  return !(b->bounds.xMin - margin > a->bounds.xMax || a->bounds.xMin - margin > b->bounds.xMax ||
           b->bounds.yMin - margin > a->bounds.yMax || a->bounds.yMin - margin > b->bounds.yMax);
}

// Vertex moves can leave edges that collapsed to (nearly) a point, which the trace would circle
// forever; they are removed like the tiny edges of end snapping. True when one was removed.
bool RemoveTinyEdges(PgEdgeGraph* graph) {
  bool removed = false;
  PgEdgeRing* ring = graph->rings;
  if (!ring) return false;
  do {
    for (bool again = true; again && ring->first;) {
      again = false;
      PgEdge* e = ring->first;
      do {
        if (TinyEdge(e)) {
          RemoveTinyEdge(ring, e);
          removed = again = true;
          break;
        }
        e = e->next;
      } while (e != ring->first);
    }
    ring = ring->next;
  } while (ring != graph->rings);
  return removed;
}

void DropEmptyRings(PgEdgeGraph* graph) {
  PgEdgeRing* ring = graph->rings;
  if (!ring) return;
  PgEdgeRing* stop = ring->prev;
  for (;;) {
    PgEdgeRing* next = ring->next;
    bool last = ring == stop;
    if (!ring->first) {
      if (ring->next == ring) {
        graph->rings = nullptr;
      } else {
        ring->prev->next = ring->next;
        ring->next->prev = ring->prev;
        if (graph->rings == ring) graph->rings = ring->next;
      }
      FreeRing(ring);
    }
    if (last) break;
    ring = next;
  }
}

}  // namespace

PgEdgeGraph* PgNewEdgeGraph() {
  PgFreeEdgeGraph();
  auto* graph = static_cast<PgEdgeGraph*>(PgAlloc(sizeof(PgEdgeGraph)));
  *graph = PgEdgeGraph{PgBounds{0, 0, 0, 0}, nullptr};
  PgState().edgeGraph = graph;
  return graph;
}

void PgFreeEdgeGraph() {
  PgEngineState& state = PgState();
  PgEdgeGraph* graph = state.edgeGraph;
  if (!graph) return;
  state.edgeGraph = nullptr;
  if (PgEdgeRing* first = graph->rings) {
    PgEdgeRing* ring = first;
    do {
      PgEdgeRing* next = ring->next;
      FreeRing(ring);
      ring = next;
    } while (ring != first);
  }
  PgFree(graph);
}

PgEdge* PgNewEdge() {
  auto* edge = static_cast<PgEdge*>(PgAlloc(sizeof(PgEdge)));
  *edge = PgEdge{};
  edge->vertexNext = edge;
  PgState().edgeCount += 1;
  return edge;
}

void PgFreeEdge(PgEdge* edge) {
  PgFree(edge);
  PgState().edgeCount -= 1;
}

void PgEdgeBounds(PgEdge* e) {
  e->bounds = PgBounds{std::min({e->p0.x, e->c1.x, e->c2.x, e->p3.x}), std::min({e->p0.y, e->c1.y, e->c2.y, e->p3.y}),
                       std::max({e->p0.x, e->c1.x, e->c2.x, e->p3.x}), std::max({e->p0.y, e->c1.y, e->c2.y, e->p3.y})};
}

bool PgBoundsOverlap(const PgBounds* a, const PgBounds* b, PgBounds* out) {
  if (!a && !b) return false;
  if (!a || !b) {
    if (out) *out = a ? *a : *b;
    return true;
  }
  if (b->xMin > a->xMax || a->xMin > b->xMax || b->yMin > a->yMax || a->yMin > b->yMax) return false;
  if (out) {
    *out = PgBounds{std::max(a->xMin, b->xMin), std::max(a->yMin, b->yMin), std::min(a->xMax, b->xMax),
                    std::min(a->yMax, b->yMax)};
  }
  return true;
}

namespace {

// Appends to the graph the ring of one closed contour given by `walk`, which hands each piece, in
// order, to the visitor it gets, with whether the piece is known not to cross itself. Pieces that
// fold back onto their start are left out, and a piece that crosses itself is split between its
// crossing parameters, so that its halves cross each other instead. An open contour (or one left
// without pieces) takes no part. `lastRing` is the graph's last ring so far.
template <typename Walk>
void AddRing(PgEdgeGraph* graph, const PgBounds& bounds, PgEdgeRing*& lastRing, Walk&& walk) {
  PgEdgeRing* ring = NewRing(bounds);
  PgEdge* lastEdge = nullptr;
  auto append = [&](const PgCubic& k, bool simplified) {
    PgEdge* edge = PgNewEdge();
    SetEdgeCubic(edge, k, simplified);
    if (lastEdge) {
      lastEdge->next = edge;
      edge->prev = lastEdge;
    } else {
      ring->first = edge;
    }
    lastEdge = edge;
  };
  walk([&](const PgCubic& k, bool loopFree, bool simplified) {
    if (FoldedBack(k)) return;
    double s0, s1;
    if (!loopFree && PgCubicSelfIntersection(k, s0, s1)) {
      PgCubic first, second;
      PgSplitAtT(k, first, second, (s0 + s1) / 2);
      append(first, false);
      append(second, false);
    } else {
      append(k, simplified);
    }
  });
  if (!lastEdge) {
    FreeRing(ring);
    return;
  }
  ring->first->prev = lastEdge;
  lastEdge->next = ring->first;
  if (ring->first->p0 != lastEdge->p3) {
    // Open contours take no part: nothing closes them automatically.
    FreeRing(ring);
    return;
  }
  if (lastRing) {
    ring->prev = lastRing;
    lastRing->next = ring;
  } else {
    graph->rings = ring;
  }
  lastRing = ring;
}

// Closes the ring list; false (and the graph freed) when it has no ring.
bool FinishRings(PgEdgeGraph* graph, PgEdgeRing* lastRing) {
  if (!lastRing) {
    PgFreeEdgeGraph();
    return false;
  }
  lastRing->next = graph->rings;
  graph->rings->prev = lastRing;
  return true;
}

}  // namespace

PgEdgeGraph* PgBuildEdgeGraph(const PgPath* path) {
  if (!path) return nullptr;
  PgCheckPath(path);
  PgEdgeGraph* graph = PgNewEdgeGraph();
  graph->bounds = path->bounds;
  PgEdgeRing* lastRing = nullptr;
  for (const PgContour* c = path->contours; c; c = c->next) {
    if (!c->first || !c->first->next) continue;
    AddRing(graph, c->bounds, lastRing, [&](auto&& visit) {
      PgPoint from = c->first->end;
      for (const PgSegment* s = c->first->next; s; s = s->next) {
        visit(PgCubic{from, s->c1, s->c2, s->end}, false, false);
        from = s->end;
      }
    });
  }
  return FinishRings(graph, lastRing) ? graph : nullptr;
}

bool PgBuildOperandGraph(const PgPath* a, bool aChecked, const PgPath* b, bool bChecked, PgEdgeGraph*& graph) {
  graph = nullptr;
  // The pieces as the merge would append them: each through PgCurveTo's control simplification
  // and tiny-piece rule, from the end of the last piece kept.
  struct Contour {
    size_t begin;
    size_t end;
    PgBounds bounds;
  };
  std::vector<PgCubic> pieces;
  std::vector<uint8_t> loopFree;  // the piece is a checked operand's curve, unchanged
  std::vector<Contour> contours;
  PgBounds all = kPgEmptyBounds;
  size_t total = 0;
  for (const PgPath* source : {a, b}) {
    if (!source) continue;
    PgCheckPath(source);
    for (const PgContour* c = source->contours; c; c = c->next) total += static_cast<size_t>(c->segmentCount);
  }
  pieces.reserve(total);
  loopFree.reserve(total);
  for (const PgPath* source : {a, b}) {
    if (!source) continue;
    const bool checked = source == a ? aChecked : bChecked;
    for (const PgContour* c = source->contours; c; c = c->next) {
      const PgPoint start = PgContourStart(c);
      Contour contour{pieces.size(), 0, PgBounds{start.x, start.y, start.x, start.y}};
      PgPoint last = start, from = start;
      for (const PgSegment* s = c->first->next; s; s = s->next) {
        const PgCubic given{from, s->c1, s->c2, s->end};
        const bool straight = PgIsStraight(from, s);
        from = s->end;
        for (float v : {s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y}) {
          if (!std::isfinite(v)) ThrowEngineError(PG_ERR_BAD_PATH);
        }
        PgCubic k{last, s->c1, s->c2, s->end};
        PgSimplifyControls(k);
        if (k.p3 == last && PgPointsNear(k, 10 * kPgEps)) continue;
        if (PgPointsNear(k, kPgEps) && !(k.p3 == start && k.p3 != last)) continue;
        if (!checked && !straight && PgCurveNeedsSplit(k)) return false;
        // A checked operand's curves passed the self-crossing test as they stand; a piece that
        // the simplification or a dropped neighbour changed, or that is a line in any form, is
        // tested here.
        const bool curved = !(k.c1 == k.p0 && k.c2 == k.p3) && !(k.c1 == k.c2 && (k.c1 == k.p0 || k.c2 == k.p3));
        const bool same = k.p0 == given.p0 && k.c1 == given.c1 && k.c2 == given.c2 && k.p3 == given.p3;
        pieces.push_back(k);
        loopFree.push_back(checked && curved && same ? 1 : 0);
        PgExtendBoundsByPoint(contour.bounds, k.c1);
        PgExtendBoundsByPoint(contour.bounds, k.c2);
        PgExtendBoundsByPoint(contour.bounds, k.p3);
        last = k.p3;
      }
      contour.end = pieces.size();
      if (contour.end > contour.begin) {
        PgExtendBoundsByPoint(all, PgPoint{contour.bounds.xMin, contour.bounds.yMin});
        PgExtendBoundsByPoint(all, PgPoint{contour.bounds.xMax, contour.bounds.yMax});
        contours.push_back(contour);
      }
    }
  }
  if (contours.empty()) return true;
  graph = PgNewEdgeGraph();
  graph->bounds = all;
  PgEdgeRing* lastRing = nullptr;
  // The merged path lists its contours newest first.
  for (auto c = contours.rbegin(); c != contours.rend(); ++c) {
    AddRing(graph, c->bounds, lastRing, [&](auto&& visit) {
      for (size_t i = c->begin; i < c->end; ++i) visit(pieces[i], loopFree[i] != 0, true);
    });
  }
  if (!FinishRings(graph, lastRing)) graph = nullptr;
  return true;
}

PgPath* PgEdgeGraphToPath(const PgEdgeGraph* graph) {
  if (!graph || !graph->rings) return nullptr;
  PgPath* path = PgNewPath();
  const PgEdgeRing* ring = graph->rings;
  do {
    if (const PgEdge* first = ring->first) {
      PgMoveTo(path, first->p0.x, first->p0.y);
      const PgEdge* e = first;
      do {
        PgCurveTo(path, e->c1.x, e->c1.y, e->c2.x, e->c2.y, e->p3.x, e->p3.y);
        e = e->next;
      } while (e != first);
    }
    ring = ring->next;
  } while (ring != graph->rings);
  return path;
}

namespace {

// Ring pairs (i <= j, by position in the ring list) whose bounds may meet, in the order the pass
// resolves them; a ring always pairs with itself. Sorted by left edge, each ring meets only the
// rings whose left edges lie before its right edge.
std::vector<std::pair<int32_t, int32_t>> RingPairs(const std::vector<PgEdgeRing*>& rings) {
  const int32_t n = static_cast<int32_t>(rings.size());
  std::vector<std::pair<int32_t, int32_t>> pairs;
  std::vector<int32_t> byLeft(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    byLeft[i] = i;
    pairs.push_back({i, i});
  }
  std::sort(byLeft.begin(), byLeft.end(),
            [&](int32_t a, int32_t b) { return rings[a]->bounds.xMin < rings[b]->bounds.xMin; });
  const double margin = 5 * kPgEps;  // beyond RingsMayMeet's, which then decides
  for (int32_t k = 0; k < n; ++k) {
    const PgBounds& a = rings[byLeft[k]]->bounds;
    for (int32_t l = k + 1; l < n; ++l) {
      const PgBounds& b = rings[byLeft[l]]->bounds;
      if (b.xMin - margin > a.xMax) break;
      if (b.yMin - margin > a.yMax || a.yMin - margin > b.yMax) continue;
      pairs.push_back({std::min(byLeft[k], byLeft[l]), std::max(byLeft[k], byLeft[l])});
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

bool gBroadPhase = true;

}  // namespace

void PgSetBroadPhase(bool on) { gBroadPhase = on; }
bool PgBroadPhase() { return gBroadPhase; }

bool PgIntersectionPass(PgEdgeGraph* graph, bool selfIntersect) {
  PassState pass;
  PgEdgeRing* first = graph->rings;
  if (!first) return false;
  // Pairs of rings apart do nothing; the pairs that may meet are resolved in list order.
  std::vector<PgEdgeRing*> rings;
  PgEdgeRing* ring = first;
  do {
    rings.push_back(ring);
    ring = ring->next;
  } while (ring != first);
  {
    std::optional<SlotIndexes> indexes;
    if (gBroadPhase) indexes.emplace();
    auto resolve = [&](PgEdgeRing* ringA, PgEdgeRing* ringB) {
      if (!ringA->first || !ringB->first) {
        // emptied by snapping
      } else if (ringA == ringB && !selfIntersect) {
        LinkSelfTouches(ringA);
      } else if (RingsMayMeet(ringA, ringB)) {
        ResolvePair(ringA, ringB, pass, indexes ? &*indexes : nullptr);
      }
    };
    if (gBroadPhase) {
      for (auto [i, j] : RingPairs(rings)) resolve(rings[i], rings[j]);
    } else {
      for (size_t i = 0; i < rings.size(); ++i) {
        for (size_t j = i; j < rings.size(); ++j) resolve(rings[i], rings[j]);
      }
    }
  }
  if (RemoveTinyEdges(graph)) pass.moved = true;
  DropEmptyRings(graph);
  return pass.moved;
}

void PgIntersectEdgeGraph(PgEdgeGraph* graph, bool selfIntersect) {
  // Most pairs end their search within a few hundred pieces; a whole search budget per edge is
  // far beyond any graph that resolves, and still ends in seconds.
  PgEngineState& state = PgState();
  const int64_t edges = state.edgeCount;
  state.searchBudget = kSearchBudgetPerEdge * (edges + 64);
  state.edgeLimit = edges + 10 * edges * edges + 256;
  struct ResetBudget {
    ~ResetBudget() {
      PgState().searchBudget = INT64_MAX;
      PgState().edgeLimit = INT64_MAX;
    }
  } reset;
  TestedPairs tested;
  struct Record {
    TestedPairs* outer = gTested;
    explicit Record(TestedPairs* pairs) { gTested = pairs; }
    ~Record() { gTested = outer; }
  } record(&tested);
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    if (!PgIntersectionPass(graph, selfIntersect)) break;
  }
}

int32_t PgVertexRingSize(const PgEdge* edge) {
  int32_t n = 1;
  int32_t limit = PgState().edgeCount + 1;
  for (const PgEdge* q = edge->vertexNext; q != edge; q = q->vertexNext) {
    if (++n > limit) ThrowEngineError(PG_ERR_LIMIT);
  }
  return n;
}
