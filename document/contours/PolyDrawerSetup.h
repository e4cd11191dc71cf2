#pragma once
// What the polygon drawers share with the path code: the anti-aliasing level they sample at, the
// active-edge record of the even-odd drawer's scanline walk and the order in which it visits
// vertices.
//
// A polygon is an array of points; vertex i joins vertex i + 1 and the last joins vertex 0.

#include <cstdint>

#include "base/FloatRect.h"

// One polygon edge crossing the current scanline.
struct ActiveEdge {
  double x;      // the edge's x at the current sample
  double step;   // change of x from one sub-scanline to the next
  int32_t edge;  // index of the edge's first vertex: the edge's identity
};

// The preference "AntiAliasFillAmount" clamped to 0..5, the number of bits of sub-pixel sampling.
int32_t ClampAntiAliasLevel(int32_t preference);
// The level from the preferences as they are now (their factory value, 2, when none are loaded
// or the key is missing); the drawers read it once and keep it until the program quits.
int32_t ReadAntiAliasFillLevel();

// Writes the active edge of polygon edge `edge` at scanline position y into edges[count] and
// returns count + 1. The edge's two ends must differ in y. `steps` sub-scanlines make one unit.
int32_t AddActiveEdge(int32_t edge, double y, ActiveEdge* edges, int32_t count,
                      const FloatPoint* polygon, int32_t pointCount, int32_t steps);
// Removes the record of polygon edge `edge`, keeping the order of the rest; the new count (count
// unchanged when the edge is not active).
int32_t RemoveActiveEdge(int32_t edge, ActiveEdge* edges, int32_t count);
// Fills indices with 0 .. pointCount - 1 ordered by the vertices' y, smallest first.
void SortVertexIndices(const FloatPoint* polygon, int32_t pointCount, int32_t* indices);
