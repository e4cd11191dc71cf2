#include "libs/pathengine/PgBoolean.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "libs/pathengine/PgContainment.h"
#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgPolygonBoolean.h"
#include "libs/pathengine/PgSimpleRegion.h"
#include "libs/pathengine/PgTrace.h"
#include "libs/pathengine/PgWinding.h"

namespace {

int32_t FillOp(const PgPath* path) { return path->nonZeroFill == 1 ? PG_OP_NONZERO : PG_OP_EVENODD; }

// Whether the inside rule differs on the two sides of the edge at t.
struct SideTest {
  bool exists;
  bool differ;
  bool firstInside;   // the (-dy, dx) side
  bool secondInside;  // the (dy, -dx) side
  PgPoint first;
  PgPoint second;
};

SideTest TestSides(const PgEdge* g, const PgWindingIndex& snapshot, int32_t op, float t, float dist) {
  SideTest test{};
  PgCubic k = PgEdgeCubic(g);
  test.exists = PgSidePoints(k, test.first, test.second, t, dist);
  if (!test.exists) return test;
  test.firstInside = PgInsideRule(snapshot.Winding(test.first.x, test.first.y), op);
  test.secondInside = PgInsideRule(snapshot.Winding(test.second.x, test.second.y), op);
  test.differ = test.firstInside != test.secondInside;
  return test;
}

void Discard(PgEdge* e) { e->flags |= PG_EDGE_DISCARDED; }

// The near test at a third agreed on both sides; the farther test at the middle confirms it.
// The farther points can jump over a neighbouring edge where the edge runs into a thin wedge,
// so when the farther test disagrees, two more near tests decide. An edge too short for the
// farther test is judged by the near test alone: kept, it would revive its discarded neighbours
// in the restore pass and lead the trace into dead ends.
bool SeparatesNothing(const PgEdge* g, const PgWindingIndex& snapshot, int32_t op) {
  SideTest far = TestSides(g, snapshot, op, 0.5f, 10 * kPgEps);
  if (!far.exists || !far.differ) return true;
  for (float t : {0.5f, 2.0f / 3.0f}) {
    SideTest near = TestSides(g, snapshot, op, t, 0);
    if (near.exists && near.differ) return false;
  }
  return true;
}

}  // namespace

void PgClassifyEdges(PgEdgeGraph* graph, const PgWindingIndex& snapshot, int32_t op,
                     std::vector<PgKnownSide>* known) {
  if (!graph->rings) return;
  PgEdgeRing* ring = graph->rings;
  do {
    PgEdge* start = nullptr;
    if (PgEdge* first = ring->first) {
      PgEdge* g = first;
      do {
        if (g->prev->vertexNext != g->prev) {
          start = g;
          break;
        }
        g = g->next;
      } while (g != first);
    }
    if (start) {
      // The fate of the run of edges since the last shared vertex. Nothing else meets the ring
      // between shared vertices (the intersection phase made every contact one), so the region
      // on either side stays the same along the run: the first edge whose sides can be tested
      // decides for the rest, which the restore step would otherwise make agree anyway.
      enum class Run { kUntested, kDiscard, kKeep } run = Run::kUntested;
      bool runFirstInside = false;  // of a kept run: its tested edge's answer, which holds along it
      PgEdge* g = start;
      do {
        if (g->prev->vertexNext != g->prev) run = Run::kUntested;
        if (op != PG_OP_EVENODD && !PgEdgeDiscarded(g)) {
          if (run == Run::kDiscard) {
            Discard(g);
          } else if (run == Run::kKeep) {
            if (known) {
              PgCubic k = PgEdgeCubic(g);
              PgCanonicalLine(k);
              known->push_back(PgKnownSide{k, runFirstInside});
            }
          } else if (run == Run::kUntested) {
            SideTest near = TestSides(g, snapshot, op, 1.0f / 3.0f, 0);
            if (near.exists && !near.differ && SeparatesNothing(g, snapshot, op)) {
              Discard(g);
              run = Run::kDiscard;
            } else if (near.exists && near.differ) {
              run = Run::kKeep;
              runFirstInside = near.firstInside;
              if (known) {
                PgCubic k = PgEdgeCubic(g);
                PgCanonicalLine(k);
                known->push_back(PgKnownSide{k, near.firstInside});
              }
            }
          }
        }
        if (!PgEdgeDiscarded(g)) {
          for (PgEdge* l = g->vertexNext; l != g; l = l->vertexNext) {
            if (PgEdgeDiscarded(l)) continue;
            if (PgEdgesCoincide(l, g)) Discard(l);
            if (!PgEdgeDiscarded(l->next) && PgEdgesCoincide(l->next, g)) Discard(l->next);
          }
          if (PgEdgesCoincide(g, g->next)) {
            Discard(g->next);
            if (g->vertexNext == g) Discard(g);
          }
        }
        g = g->next;
      } while (g != start);
    }
    PgCheckCancel();
    ring = ring->next;
  } while (ring != graph->rings);
}

// Repeated until nothing changes, so that the outcome does not depend on where a ring's list
// starts.
void PgRestoreEdges(PgEdgeGraph* graph) {
  if (!graph->rings) return;
  for (bool changed = true; changed;) {
    changed = false;
    PgEdgeRing* ring = graph->rings;
    do {
      if (PgEdge* first = ring->first) {
        PgEdge* e = first;
        do {
          if (PgEdgeDiscarded(e)) {
            bool prevKeeps = !PgEdgeDiscarded(e->prev) && e->prev->vertexNext == e->prev;
            bool nextKeeps = !PgEdgeDiscarded(e->next) && e->vertexNext == e;
            if (prevKeeps || nextKeeps) {
              e->flags &= ~PG_EDGE_DISCARDED;
              changed = true;
            }
          }
          e = e->next;
        } while (e != first);
      }
      ring = ring->next;
    } while (ring != graph->rings);
  }
}

namespace {

float ContourLength(const PgContour* contour) {
  float length = 0;
  PgPoint from = contour->first->end;
  for (const PgSegment* s = contour->first->next; s; s = s->next) {
    length += PgCurveLength(PgSegmentCubic(from, s));
    from = s->end;
  }
  return length;
}

}  // namespace

float PgDropUnclosed(PgPath* result) {
  float dropped = 0;
  for (PgContour* c = result->contours; c;) {
    PgContour* next = c->next;
    if (!PgContourIsClosed(c)) {
      dropped += ContourLength(c);
      PgUnlinkContour(result, c);
      PgFreeContour(c);
    }
    c = next;
  }
  return dropped;
}

std::vector<PgCoverageProbe> PgCollectCoverage(const PgEdgeGraph* graph, const PgWindingIndex& snapshot,
                                               int32_t op) {
  std::vector<PgCoverageProbe> probes;
  if (!graph->rings) return probes;
  const PgEdgeRing* ring = graph->rings;
  do {
    if (const PgEdge* first = ring->first) {
      const PgEdge* g = first;
      do {
        if (!PgEdgeDiscarded(g) && PgCurveLength(PgEdgeCubic(g)) >= kPgSliverLength) {
          PgCoverageProbe p{};
          for (float t : {0.5f, 0.25f, 0.75f}) {
            SideTest test = TestSides(g, snapshot, op, t, 10 * kPgEps);
            if (!test.exists || !test.differ) continue;
            p.inside[p.count] = test.firstInside ? test.first : test.second;
            p.outside[p.count] = test.firstInside ? test.second : test.first;
            p.count += 1;
          }
          if (p.count >= 2) probes.push_back(p);
        }
        g = g->next;
      } while (g != first);
    }
    ring = ring->next;
  } while (ring != graph->rings);
  return probes;
}

void PgVerifyCoverage(const std::vector<PgCoverageProbe>& probes, const PgPath* result) {
  if (probes.empty()) return;
  const PgWindingIndex windings(result);
  for (const PgCoverageProbe& p : probes) {
    int wrong = 0;
    for (int i = 0; i < p.count; ++i) {
      bool inside = windings.Winding(p.inside[i].x, p.inside[i].y) != 0;
      bool outside = windings.Winding(p.outside[i].x, p.outside[i].y) == 0;
      if (!inside || !outside) wrong += 1;
    }
    if (wrong >= 2) ThrowEngineError(PG_ERR_UNRESOLVED);
  }
}

namespace {

// A piece by its points, lines in one form whichever way PgCurveTo stored their controls.
PgCubic PieceOf(PgPoint from, const PgSegment* s) {
  PgCubic k = PgSegmentCubic(from, s);
  if (PgIsStraight(from, s)) {
    k.c1 = k.p0;
    k.c2 = k.p3;
  }
  return k;
}

uint64_t PointHash(PgPoint p) {
  uint32_t x, y;
  std::memcpy(&x, &p.x, sizeof x);
  std::memcpy(&y, &p.y, sizeof y);
  return (uint64_t{x} << 32 | y) * 0x9E3779B97F4A7C15ull;
}

bool Reverses(const PgCubic& a, const PgCubic& b) {
  return a.p0 == b.p3 && a.c1 == b.c2 && a.c2 == b.c1 && a.p3 == b.p0;
}

}  // namespace

float PgDoubledLength(const PgPath* result) {
  // Pieces keyed by their unordered ends, so that a piece and its reverse sort side by side.
  std::vector<PgCubic> pieces;
  std::vector<std::pair<uint64_t, uint32_t>> keys;
  size_t total = 0;
  for (const PgContour* c = result->contours; c; c = c->next) total += static_cast<size_t>(c->segmentCount);
  pieces.reserve(total);
  keys.reserve(total);
  for (const PgContour* c = result->contours; c; c = c->next) {
    PgPoint from = PgContourStart(c);
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      PgCubic k = PieceOf(from, s);
      if (k.p0 != k.p3) {
        keys.push_back({PointHash(k.p0) ^ PointHash(k.p3), static_cast<uint32_t>(pieces.size())});
        pieces.push_back(k);
      }
      from = s->end;
    }
  }
  // Most results run along no piece twice: no two pieces even share their ends.
  std::vector<uint64_t> ends(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) ends[i] = keys[i].first;
  if (!PgRepeatsValue(ends)) return 0;
  std::sort(keys.begin(), keys.end());
  float doubled = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    for (size_t j = i + 1; j < keys.size() && keys[j].first == keys[i].first; ++j) {
      const PgCubic& k = pieces[keys[i].second];
      if (Reverses(k, pieces[keys[j].second])) doubled += PgCurveLength(k);
    }
  }
  return doubled;
}

void PgVerifyPieces(const PgPath* result, const PgWindingIndex& snapshot, int32_t op,
                    const std::vector<PgKnownSide>& known) {
  // The known pieces by the hash of their unordered ends, in an open-addressed table twice their
  // number (slot 0: free, else the index + 1), probed linearly.
  size_t size = 2;
  int shift = 63;
  while (size < 2 * known.size()) {
    size *= 2;
    shift -= 1;
  }
  auto slotOf = [shift](uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift); };
  std::vector<uint64_t> hashes(known.size());
  std::vector<uint32_t> table(size, 0);
  for (uint32_t i = 0; i < known.size(); ++i) {
    hashes[i] = PointHash(known[i].cubic.p0) ^ PointHash(known[i].cubic.p3);
    size_t at = slotOf(hashes[i]);
    while (table[at] != 0) at = (at + 1) & (size - 1);
    table[at] = i + 1;
  }
  // Whether classification already found the input inside on the second side of the piece: the
  // piece is a kept edge, traced either way.
  auto knownInside = [&](const PgCubic& k) {
    const uint64_t key = PointHash(k.p0) ^ PointHash(k.p3);
    for (size_t at = slotOf(key); table[at] != 0; at = (at + 1) & (size - 1)) {
      const uint32_t index = table[at] - 1;
      if (hashes[index] != key) continue;
      const PgKnownSide& side = known[index];
      if (side.cubic.p0 == k.p0 && side.cubic.c1 == k.c1 && side.cubic.c2 == k.c2 && side.cubic.p3 == k.p3) {
        if (!side.firstInside) return true;
      } else if (Reverses(k, side.cubic) && side.firstInside) {
        return true;
      }
    }
    return false;
  };
  std::optional<PgWindingIndex> windings;  // the result's own, built for the first doubtful piece
  for (const PgContour* c = result->contours; c; c = c->next) {
    PgPoint from = PgContourStart(c);
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      PgCubic k = PgSegmentCubic(from, s);
      from = s->end;
      if (PgCurveLength(k) < kPgSliverLength) continue;
      PgCanonicalLine(k);
      if (knownInside(k)) continue;
      int wrong = 0;
      for (float t : {0.5f, 0.25f, 0.75f}) {
        PgPoint first, second;
        if (!PgSidePoints(k, first, second, t, 10 * kPgEps)) continue;
        // The input covering the second side is the usual answer and needs one query.
        bool inSecond = PgInsideRule(snapshot.Winding(second.x, second.y), op);
        if (!inSecond || wrong > 0) {
          if (!windings) windings.emplace(result);
          int16_t wFirst = windings->Winding(first.x, first.y);
          int16_t wSecond = windings->Winding(second.x, second.y);
          bool inFirst = PgInsideRule(snapshot.Winding(first.x, first.y), op);
          bool resolved = (wFirst == 0 || wFirst == 1) && (wSecond == 0 || wSecond == 1);
          if (!resolved || (wFirst == 1) != inFirst || (wSecond == 1) != inSecond) wrong += 1;
        }
        if (wrong == 0) break;  // the middle agreed: the piece bounds what it should
      }
      if (wrong >= 2) ThrowEngineError(PG_ERR_UNRESOLVED);
    }
  }
}

namespace {

// Stable sort of the contour list by order key: an outer boundary and its holes stay together
// in their traced order.
void SortByOrderKey(PgPath* path) {
  std::vector<PgContour*> list;
  for (PgContour* c = path->contours; c; c = c->next) list.push_back(c);
  std::stable_sort(list.begin(), list.end(),
                   [](const PgContour* a, const PgContour* b) { return a->orderKey < b->orderKey; });
  PgContour** link = &path->contours;
  for (PgContour* c : list) {
    *link = c;
    link = &c->next;
  }
  *link = nullptr;
}

}  // namespace

namespace {

// PgRunBoolean's steps from the edge graph on.
PgPath* RunOnGraph(PgEdgeGraph* graph, int32_t op, int32_t coincidentMode, bool selfIntersect) {
  PgIntersectEdgeGraph(graph, selfIntersect);
  PgPath* result = PgNewPath();
  if (!graph->rings) {
    // Every ring collapsed under snapping: nothing but slivers.
    PgFreeEdgeGraph();
    result->normalized = 1;
    return result;
  }
  // The snapshot answers the input's winding numbers; every query goes through its index.
  const PgWindingIndex snapshot(graph);
  std::vector<PgKnownSide> known;
  PgClassifyEdges(graph, snapshot, op, &known);
  PgRestoreEdges(graph);
  float abandoned = 0;
  PgTraceEdgeGraph(graph, result, &abandoned);
  float dropped = abandoned + PgDropUnclosed(result);
  float droppedUnoriented = 0;
  PgNormalizeOrientation(result, &droppedUnoriented);
  bool check = dropped + droppedUnoriented >= kPgSliverLength;
  std::vector<PgCoverageProbe> probes;
  if (check) probes = PgCollectCoverage(graph, snapshot, op);
  PgResolveContainment(result, snapshot, op, coincidentMode);
  // The probes are taken from the graph as classified, before the containment step could drop
  // anything, wherever the check is needed.
  if (!check && PgDoubledLength(result) >= kPgSliverLength) {
    check = true;
    probes = PgCollectCoverage(graph, snapshot, op);
  }
  PgFreeEdgeGraph();
  result->normalized = 1;
  SortByOrderKey(result);
  PgRecomputeBounds(result);
  if (check) PgVerifyCoverage(probes, result);
  PgVerifyPieces(result, snapshot, op, known);
  return result;
}

}  // namespace

PgPath* PgRunBoolean(const PgPath* path, int32_t op, int32_t coincidentMode, bool selfIntersect) {
  if (!path) return nullptr;
  PgCheckPath(path);
  PgEdgeGraph* graph = PgBuildEdgeGraph(path);
  if (!graph) return nullptr;
  return RunOnGraph(graph, op, coincidentMode, selfIntersect);
}

PgPath* PgMergePaths(const PgPath* a, const PgPath* b, bool aChecked, bool bChecked) {
  bool any = (a && a->contours) || (b && b->contours);
  if (!any) return nullptr;
  PgPath* merged = PgNewPath();
  for (const PgPath* source : {a, b}) {
    if (!source) continue;
    PgCheckPath(source);
    const bool checked = source == a ? aChecked : bChecked;
    for (const PgContour* c = source->contours; c; c = c->next) {
      PgPoint start = PgContourStart(c);
      PgMoveTo(merged, start.x, start.y);
      PgPoint from = start;
      for (const PgSegment* s = c->first->next; s; s = s->next) {
        // A straight piece never splits, whichever way it runs.
        if (checked || PgIsStraight(from, s)) PgAppendCurve(merged, s->c1, s->c2, s->end);
        else PgCurveTo(merged, s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y);
        from = s->end;
      }
    }
  }
  return merged;
}

namespace {

// The covered area of a normalised path (null: none).
double AreaOf(const PgPath* path) {
  double area = 0;
  for (const PgContour* c = path ? path->contours : nullptr; c; c = c->next) {
    PgPoint origin = PgContourStart(c);
    PgPoint from = origin;
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      area += PgCubicArea(PgSegmentCubic(from, s), origin);
      from = s->end;
    }
  }
  return area;
}

double LengthOf(const PgPath* path) {
  double length = 0;
  for (const PgContour* c = path ? path->contours : nullptr; c; c = c->next) length += ContourLength(c);
  return length;
}

// Bounds that the area of every correct result keeps: the union covers the larger operand and no
// more than both, the intersection no more than the smaller, b less a at least |b| - |a| and no
// more than b. Edges may move by a few tolerances, so each bound has the operands' boundary
// length times that as slack. A result outside them gained or lost real area somewhere the
// coverage probes did not look: PG_ERR_UNRESOLVED.
void CheckAreaBounds(const PgPath* na, double areaA, const PgPath* nb, double areaB, int32_t op, bool subtract,
                     const PgPath* result) {
  double low = 0, high = 0;
  if (subtract) {
    low = areaB - areaA;
    high = areaB;
  } else if (op == PG_OP_UNION) {
    low = std::max(areaA, areaB);
    high = areaA + areaB;
  } else if (op == PG_OP_INTERSECT) {
    high = std::min(areaA, areaB);
  } else {
    return;
  }
  double r = AreaOf(result);
  if (r >= low && r <= high) return;
  double slack = 3 * kPgEps * (LengthOf(na) + LengthOf(nb)) + 1e-6 * (std::fabs(areaA) + std::fabs(areaB));
  if (r < low - slack || r > high + slack) ThrowEngineError(PG_ERR_UNRESOLVED);
}

// The operand as the combining run needs it: resolved by its own fill rule, running the positive
// way. An operand that the cheap sweep finds simple is that already, up to its direction, and is
// used as it is (or reversed in a copy); any other runs through a boolean of its own. `owned`
// receives a new path made here. `checked` is set when the path is handed back as it is, after
// the sweep found no piece of it that the loop split would cut.
const PgPath* Resolved(const PgPath* path, int32_t coincidentMode, PgPath*& owned, bool& checked) {
  checked = false;
  if (!path) return nullptr;
  PgCheckPath(path);
  if (path->normalized) return path;
  bool negative = false;
  if (!PgIsSimpleRegion(path, &negative)) return owned = PgRunBoolean(path, FillOp(path), coincidentMode, true);
  if (!negative) {
    checked = true;
    return path;
  }
  owned = PgClonePath(path);
  PgReversePath(owned);
  return owned;
}

PgPath* Combine(const PgPath* a, const PgPath* b, int32_t op, int32_t coincidentMode, bool subtract) {
  // Operands not yet normalised are resolved by their own fill rule first.
  PgPath* ownedA = nullptr;
  PgPath* ownedB = nullptr;
  bool checkedA = false, checkedB = false;
  const PgPath* na = Resolved(a, coincidentMode, ownedA, checkedA);
  const PgPath* nb = Resolved(b, coincidentMode, ownedB, checkedB);
  const double areaA = AreaOf(na), areaB = AreaOf(nb);
  if (subtract && na) {
    // Reversed, a has winding -1 inside, so w == 1 holds exactly where b covers a point and a
    // does not. The caller's own path is never reversed: a normalised operand is copied first.
    if (!ownedA) na = ownedA = PgClonePath(na);
    PgReversePath(ownedA);
    checkedA = false;  // the split test depends on the direction of travel
  }
  // The graph straight from the operands, as from their merged path; the merge itself only when
  // a piece must be split on the way.
  PgPath* result = nullptr;
  PgEdgeGraph* graph = nullptr;
  if (PgBuildOperandGraph(na, checkedA, nb, checkedB, graph)) {
    if (graph) result = RunOnGraph(graph, op, coincidentMode, false);
  } else {
    PgPath* merged = PgMergePaths(na, nb, checkedA, checkedB);
    result = PgRunBoolean(merged, op, coincidentMode, false);
    PgFreePath(merged);
  }
  if (result) CheckAreaBounds(na, areaA, nb, areaB, op, subtract, result);
  PgFreePath(ownedA);
  PgFreePath(ownedB);
  return result;
}

}  // namespace

PgPath* PgCombineGeneral(const PgPath* a, const PgPath* b, int32_t op, int32_t coincidentMode, bool subtract) {
  return Combine(a, b, subtract ? PG_OP_EXCLUSIVE : op, coincidentMode, subtract);
}

PgPath* PgCombineNormalized(const PgPath* a, const PgPath* b, int32_t op, int32_t coincidentMode,
                            bool ownedResult) {
  if ((op == PG_OP_UNION || op == PG_OP_INTERSECT) && PgIsPolygonPath(a) && PgIsPolygonPath(b)) {
    return PgPolygonBoolean(a, b, op, false, ownedResult);
  }
  return Combine(a, b, op, coincidentMode, false);
}

PgPath* PgSubtractNormalized(const PgPath* a, const PgPath* b, int32_t coincidentMode, bool ownedResult) {
  if (PgIsPolygonPath(a) && PgIsPolygonPath(b)) return PgPolygonBoolean(a, b, PG_OP_UNION, true, ownedResult);
  return Combine(a, b, PG_OP_EXCLUSIVE, coincidentMode, true);
}

PgPath* PgNormalizeByFill(const PgPath* path, int32_t coincidentMode) {
  PgCheckPath(path);
  PgPath* result = PgRunBoolean(path, FillOp(path), coincidentMode, true);
  if (result) result->userData = path->userData;
  return result;
}

PgPath* PgSelfUnionPath(const PgPath* path) {
  PgCheckPath(path);
  PgPath* result = PgRunBoolean(path, PG_OP_UNION, 1, true);
  if (result) result->userData = path->userData;
  return result;
}
