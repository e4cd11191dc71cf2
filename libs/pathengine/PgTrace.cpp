#include "libs/pathengine/PgTrace.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgSplit.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"

namespace {

PgCubic Reversed(const PgCubic& k) { return PgCubic{k.p3, k.c2, k.c1, k.p0}; }

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Two scratch arrays of the operation heap, given back when the choice is made.
struct ScratchArrays {
  PgEdge** edges;
  PgCubic* cubics;
  explicit ScratchArrays(int32_t n)
      : edges(static_cast<PgEdge**>(PgAlloc(int64_t{n} * static_cast<int64_t>(sizeof(PgEdge*))))),
        cubics(nullptr) {
    try {
      cubics = static_cast<PgCubic*>(PgAlloc(int64_t{n} * static_cast<int64_t>(sizeof(PgCubic))));
    } catch (...) {
      PgFree(edges);
      throw;
    }
  }
  ~ScratchArrays() {
    PgFree(cubics);
    PgFree(edges);
  }
  ScratchArrays(const ScratchArrays&) = delete;
  ScratchArrays& operator=(const ScratchArrays&) = delete;
};

// Edges are written as they are in the graph (see PgAppendCurve), so that every contour that
// runs along an edge carries the same segment.
void WriteEdge(PgPath* result, const PgEdge* h, uint8_t dir) {
  if (dir) PgAppendCurve(result, h->c1, h->c2, h->p3);
  else PgAppendCurve(result, h->c2, h->c1, h->p0);
}

// One walk from edge o (written forwards from o.p0). The first walk prefers turn mode 1 and
// marks an edge used in the other direction too where the vertex offered no choice; the second
// prefers mode 0 and marks the opposite flags.
// False when the walk was abandoned: more steps than the graph has edges.
bool Walk(PgEdge* o, PgPath* result, bool firstWalk) {
  const int32_t forwardFlag = firstWalk ? PG_EDGE_USED_FORWARD : PG_EDGE_USED_BACKWARD;
  const int32_t backwardFlag = firstWalk ? PG_EDGE_USED_BACKWARD : PG_EDGE_USED_FORWARD;
  const uint8_t mode = firstWalk ? 1 : 0;
  o->flags |= forwardFlag;
  PgMoveTo(result, o->p0.x, o->p0.y);
  WriteEdge(result, o, 1);
  uint8_t dir = 0;
  uint8_t multi = 0;
  PgEdge* h = PgNextEdge(mode, 1, o, dir, multi);
  if (firstWalk && !multi) o->flags |= backwardFlag;
  int64_t steps = 1;
  while (!PgEdgesCoincide(h, o) && !PgEdgeDiscarded(h)) {
    WriteEdge(result, h, dir);
    h->flags |= dir ? forwardFlag : backwardFlag;
    uint8_t nextDir = 0;
    PgEdge* next = PgNextEdge(mode, dir, h, nextDir, multi);
    if (++steps > PgState().edgeCount) return false;
    if (firstWalk && !multi) h->flags |= dir ? backwardFlag : forwardFlag;
    h = next;
    dir = nextDir;
  }
  return true;
}

// Takes the newest contour of the result out; its length.
float Abandon(PgPath* result) {
  PgContour* c = result->contours;
  float length = 0;
  PgPoint from = PgContourStart(c);
  for (const PgSegment* s = c->first->next; s; s = s->next) {
    length += PgCurveLength(PgSegmentCubic(from, s));
    from = s->end;
  }
  PgUnlinkContour(result, c);
  PgFreeContour(c);
  return length;
}

}  // namespace

void PgTraceEdgeGraph(const PgEdgeGraph* graph, PgPath* result, float* abandoned) {
  if (abandoned) *abandoned = 0;
  if (!graph || !graph->rings) return;
  float lost = 0;
  const PgEdgeRing* ring = graph->rings;
  do {
    if (PgEdge* first = ring->first) {
      PgEdge* o = first;
      do {
        for (bool firstWalk : {true, false}) {
          int32_t used = firstWalk ? PG_EDGE_USED_FORWARD : PG_EDGE_USED_BACKWARD;
          if (!PgEdgeDiscarded(o) && !(o->flags & used) && !Walk(o, result, firstWalk)) lost += Abandon(result);
        }
        o = o->next;
      } while (o != first);
    }
    ring = ring->next;
  } while (ring != graph->rings);
  if (abandoned) *abandoned = lost;
}

PgEdge* PgNextEdge(uint8_t mode, uint8_t dir, PgEdge* h, uint8_t& outDir, uint8_t& multi) {
  multi = 0;
  PgEdge* fallback = dir ? h->next : h->prev;
  PgEdge* pivot = dir ? h : h->prev;
  PgPoint v = dir ? h->p3 : h->p0;
  outDir = dir;
  if (PgEdgeDiscarded(h)) return fallback;

  int32_t count = PgEdgeDiscarded(fallback) ? 0 : 1;
  int32_t guard = PgState().edgeCount + 1;
  for (PgEdge* q = pivot->vertexNext; q != pivot; q = q->vertexNext) {
    if (--guard < 0) ThrowEngineError(PG_ERR_LIMIT);
    if (!PgEdgeDiscarded(q)) count += 1;
    if (!PgEdgeDiscarded(q->next)) count += 1;
  }
  if (count == 1 && !PgEdgeDiscarded(fallback)) return fallback;
  if (count == 0) return fallback;

  ScratchArrays scratch(count);
  int32_t n = 0;
  auto add = [&](PgEdge* e) {
    scratch.edges[n] = e;
    PgCubic k = PgEdgeCubic(e);
    scratch.cubics[n] = k.p3 == v ? k : Reversed(k);
    n += 1;
  };
  if (!PgEdgeDiscarded(fallback)) add(fallback);
  for (PgEdge* q = pivot->vertexNext; q != pivot; q = q->vertexNext) {
    if (!PgEdgeDiscarded(q)) add(q);
    if (!PgEdgeDiscarded(q->next)) add(q->next);
  }
  PgCubic incoming = PgEdgeCubic(h);
  if (!dir) incoming = Reversed(incoming);
  int32_t k = PgChooseTurn(n, incoming, scratch.cubics, mode);
  PgEdge* chosen = scratch.edges[k];
  outDir = chosen->p0 == v ? 1 : 0;
  multi = count > 1 ? 1 : 0;
  return chosen;
}

int32_t PgChooseTurn(int32_t n, const PgCubic& incoming, const PgCubic* s, uint8_t mode) {
  if (n <= 1) return 0;
  PgPoint v = incoming.p3;
  float lengthMin = PgCurveLength(incoming);
  for (int32_t k = 0; k < n; ++k) lengthMin = std::min(lengthMin, PgCurveLength(s[k]));
  float d = std::max(4 * kPgEps, lengthMin / 10);
  int32_t best = -1;
  int bestW = 0;
  PgPoint r{0, 0};
  for (int pass = 1; pass <= 8; ++pass) {
    d *= 2;
    PgPoint p = PgPointBackFromEnd(incoming, d);
    bool again = false;
    for (int32_t k = 0; k < n; ++k) {
      PgPoint q = PgPointBackFromEnd(s[k], d);
      double px = static_cast<double>(p.x) - v.x, py = static_cast<double>(p.y) - v.y;
      double qx = static_cast<double>(q.x) - v.x, qy = static_cast<double>(q.y) - v.y;
      int sign = Sign(py * qx - px * qy);
      double dot = px * qx + py * qy;
      if (dot > 0 && sign == 0) {
        // The candidate runs straight back along the incoming edge.
        if (pass == 8 && mode == 1) return k;
        again = true;
        continue;
      }
      int w = dot > 0 ? 2 * sign : sign;
      bool beats = mode == 1 ? w > bestW : w < bestW;
      if (best == -1 || beats) {
        best = k;
        bestW = w;
        r = q;
      } else if (w == bestW) {
        double t = (static_cast<double>(r.y) - v.y) * qx - qy * (static_cast<double>(r.x) - v.x);
        if (t == 0) again = true;
        if (mode == 1 ? t <= 0 : t > 0) {
          best = k;
          r = q;
        }
      }
    }
    if (!again || pass > 7) break;
  }
  return best < 0 ? 0 : best;
}

PgPoint PgPointBackFromEnd(const PgCubic& c, float x) {
  if (c.c1 == c.c2 && (c.c1 == c.p0 || c.c1 == c.p3)) return c.p0;
  float lo = 0.004f;
  float hi = 0.8f;
  PgPoint point = c.p3;
  for (int i = 0; i < 7; ++i) {
    float u = (lo + hi) / 2;
    PgCubic first, second;
    PgSplitCubic(1 - u, c, first, second);
    point = second.p0;
    float dist = PgOctLength(point.x - c.p3.x, point.y - c.p3.y);
    if (x >= dist) lo = u;
    else hi = u;
  }
  return point;
}
