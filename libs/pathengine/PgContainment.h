#pragma once
// Containment trees of contours: the boolean driver's tree, which decides for every traced
// contour whether it is an outer boundary, a hole or redundant, and the orientation tree, which
// orients a path's contours by nesting depth.
//
// Engine-internal. Nodes live in the operation heap.

#include <cstdint>

#include "libs/pathengine/PgPath.h"

class PgWindingIndex;

struct PgTreeNode {
  PgTreeNode* parent;
  PgTreeNode* prevSibling;
  PgTreeNode* nextSibling;
  PgTreeNode* firstChild;  // the contours directly inside this one
  PgContour* contour;      // null for the root
  int16_t winding;         // the input's winding just inside the contour (driver tree)
  uint8_t coincident;      // met by a later insertion with relation code 7 (driver tree)
  int32_t position;        // in its sibling list, while the insertion's sibling index holds it
};

PgTreeNode* PgNewTreeNode(PgContour* contour);
void PgFreeSubtree(PgTreeNode* node);
void PgFreeDriverTree();
void PgFreeOrientationTree();
// Inserts into the driver's tree (relations without crossing search).
void PgTreeInsert(PgTreeNode* start, PgTreeNode* node);
// Inserts into the orientation tree (relations with crossing search).
void PgTreeInsertOriented(PgTreeNode* start, PgTreeNode* node);
// Drops, keeps or reverses each contour of the child list and gives it its order key.
void PgResolveTree(PgPath* result, PgTreeNode* first, int32_t op, int32_t coincidentMode, uint8_t parentInside,
                   int32_t parentOrder, const PgPath* snapshot);
// Reverses contours of orientation 0 and unlinks and frees those of orientation 1. When
// droppedLength is given, it receives the summed length of the contours dropped.
void PgNormalizeOrientation(PgPath* path, float* droppedLength = nullptr);
PgPath* PgOrientByNesting(PgPath* path);
// The driver's containment step: builds the tree of the result's contours, records each
// contour's inside winding in the input (answered by the snapshot's index), resolves the tree
// under op and frees it.
void PgResolveContainment(PgPath* result, const PgWindingIndex& snapshot, int32_t op, int32_t coincidentMode);
