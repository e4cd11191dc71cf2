#pragma once
// The boolean driver's edge graph: every closed contour becomes a ring of cubic edges, and the
// edges that end at one point are linked into that point's vertex ring. The intersection phase
// makes the graph planar by snapping near end points together and splitting edges at crossings.
//
// Engine-internal. All records live in the operation heap; the graph is held in one slot of the
// engine state.
//
// Invariants the later steps rely on: an edge's next edge starts exactly where it ends, and every
// member of a vertex ring ends at exactly the same point.

#include <cstdint>

#include "libs/pathengine/PgPath.h"

enum : int32_t {
  PG_EDGE_USED_FORWARD = 1,
  PG_EDGE_USED_BACKWARD = 2,
  PG_EDGE_DISCARDED = 4,
};

struct PgEdge {
  PgBounds bounds;
  PgPoint p0;
  PgPoint c1;
  PgPoint c2;
  PgPoint p3;
  int32_t flags;
  PgEdge* next;        // next edge of its ring (circular)
  PgEdge* prev;
  PgEdge* vertexNext;  // next edge ending at p3 (circular, itself when alone)
  // The intersection phase's broad phase: which index an edge was last entered in, and its slot
  // there (the starting edge it is a piece of).
  uint32_t sweepStamp;
  int32_t slot;
  // When the edge's points or its previous edge last changed, on the intersection phase's clock.
  uint64_t changedAt;
};

struct PgEdgeRing {
  PgBounds bounds;
  PgEdge* first;       // null once every edge of the ring was removed
  PgEdgeRing* next;    // circular
  PgEdgeRing* prev;
};

struct PgEdgeGraph {
  PgBounds bounds;
  PgEdgeRing* rings;   // circular; null when empty
};

inline PgCubic PgEdgeCubic(const PgEdge* e) { return PgCubic{e->p0, e->c1, e->c2, e->p3}; }
inline bool PgEdgeDiscarded(const PgEdge* e) { return (e->flags & PG_EDGE_DISCARDED) != 0; }

// The new graph in the slot, or null (slot empty) when the path has no closed contour.
PgEdgeGraph* PgBuildEdgeGraph(const PgPath* path);
// The graph PgBuildEdgeGraph(PgMergePaths(a, b, aChecked, bChecked)) gives, built without the
// merged path (graph, or null when that would be null). False, with nothing built, when a piece
// of an unchecked operand would be split by PgCurveTo's loop test: the caller merges then.
bool PgBuildOperandGraph(const PgPath* a, bool aChecked, const PgPath* b, bool bChecked, PgEdgeGraph*& graph);
PgEdgeGraph* PgNewEdgeGraph();
void PgFreeEdgeGraph();
PgEdge* PgNewEdge();
void PgFreeEdge(PgEdge* edge);
void PgEdgeBounds(PgEdge* edge);
// Touching ranges overlap; one null record overlaps anything (out gets the other).
bool PgBoundsOverlap(const PgBounds* a, const PgBounds* b, PgBounds* out);
// A new transient path with one contour per ring.
PgPath* PgEdgeGraphToPath(const PgEdgeGraph* graph);

// The intersection phase: every pair of rings with overlapping bounds (a ring with itself only
// when selfIntersect) is resolved edge against edge. The phase is repeated while a pass moved a
// vertex (at most a few times), because a moved vertex can make an earlier pair cross again.
// Ring pairs come from a sort by bounds, and each edge is resolved only against the edges of the
// other ring whose bounds come near its own, found through a tree over that ring: the pairs are
// still resolved in ring order, and the pairs left out are those that could do nothing.
void PgIntersectEdgeGraph(PgEdgeGraph* graph, bool selfIntersect);
// One pass of the phase; true when it snapped a vertex or removed an edge.
bool PgIntersectionPass(PgEdgeGraph* graph, bool selfIntersect);

// Whether the intersection phase and the contour relation test look only at pairs whose bounds
// come near each other (the default), or visit every pair as a reference: both give the same
// graph, the first in time that grows with the pairs that meet rather than with all pairs. The
// default also passes over work that can find nothing for other reasons: segments whose control
// hulls lie clearly apart skip the crossing searches, a point clearly off the band of a curve's
// controls skips the point-on-curve search, and a later pass of the phase skips the tests of a
// pair that was tested as it stands, with nothing to do.
void PgSetBroadPhase(bool on);
bool PgBroadPhase();

// Number of members of an edge's vertex ring.
int32_t PgVertexRingSize(const PgEdge* edge);
