#pragma once
// Tracing the boolean result: the kept edges of the edge graph are walked from vertex to vertex
// into the contours of the raw result, choosing at every vertex the edge that turns most to one
// side. Each edge is walked twice, once preferring each turning sense; its flags record which
// walks used it so that no boundary is written twice.
//
// Engine-internal.

#include <cstdint>

#include "libs/pathengine/PgPath.h"

struct PgEdge;
struct PgEdgeGraph;

// Writes the walks of the graph into the result path (step 6 of the boolean driver). A walk that
// is caught in a cycle not leading back to its first edge (a vertex the intersection phase did
// not resolve) is abandoned: its contour is not written, and its length is added to *abandoned,
// for the driver to check what the result lost.
void PgTraceEdgeGraph(const PgEdgeGraph* graph, PgPath* result, float* abandoned = nullptr);
// The next edge after walking h in direction dir (1 along it, 0 against it), its direction of
// travel and whether more than one candidate was available at the vertex.
PgEdge* PgNextEdge(uint8_t mode, uint8_t dir, PgEdge* h, uint8_t& outDir, uint8_t& multi);
// The index of the chosen candidate; each cubic ends at the common vertex. Never -1: when every
// candidate runs straight back along the incoming edge in every pass, the first is taken.
int32_t PgChooseTurn(int32_t n, const PgCubic& incoming, const PgCubic* candidates, uint8_t mode);
// A point of the cubic at about distance x before its end; the start of a straight line.
PgPoint PgPointBackFromEnd(const PgCubic& cubic, float x);
