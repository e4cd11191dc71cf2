#pragma once
// The engine's process-wide state. The engine is single-threaded and not re-entrant: everything
// below belongs to the main thread, and only one operation runs at a time (nested engine calls
// share the outermost call's state).
//
// Engine-internal.

#include <cstdint>

#include "libs/pathengine/PgHeap.h"

struct PgPath;
struct PgEdgeGraph;
struct PgTreeNode;

struct PgEngineState {
  // Records of the running operation: transient paths, edge graph, trees, scratch arrays.
  PgHeap heap{PgHeap::kOperationPolicy};
  // Transient paths, newest first. Paths owned by callers are never on this list.
  PgPath* livePaths = nullptr;
  // The point-run buffer of the curve refitting, released with the heap.
  void* pointRunBuffer = nullptr;
  // The boolean driver's edge graph slot and the two containment tree roots.
  PgEdgeGraph* edgeGraph = nullptr;
  PgTreeNode* driverTree = nullptr;
  PgTreeNode* orientationTree = nullptr;
  // The boolean driver's contour-order counter, reset by each run.
  int32_t orderCounter = 0;
  // Live record counters; the edge counter bounds every trace.
  int32_t edgeCount = 0;
  int32_t ringCount = 0;
  int32_t treeNodeCount = 0;
  // Pieces the crossing searches of the running intersection phase may still visit; set by the
  // phase from its edge count, so that a graph whose pairs all run their searches to the end
  // stops with PG_ERR_LIMIT instead of running for minutes.
  int64_t searchBudget = INT64_MAX;
  // The most edges the running intersection phase may leave: every pair of its starting edges
  // crossing as often as two cubics can, and every vertex snapped onto every edge, stay within it.
  // Vertices that keep snapping onto the pieces they split (coordinates collapsed by scaling) would
  // otherwise multiply edges without end.
  int64_t edgeLimit = INT64_MAX;
  // Depth of nested engine calls (StPgEngineCall); 0 between operations.
  int32_t callDepth = 0;
  PgCancelCallback cancelCallback = nullptr;
  uint8_t cancelEnabled = 1;
};

// Constant-initialised, so it is ready before any static constructor could call the engine, and
// reached without the guard a function-local static would test on every call (the engine asks
// for its state on every allocation and edge).
extern PgEngineState gPgEngineState;
inline PgEngineState& PgState() noexcept { return gPgEngineState; }
