#include "libs/pathengine/PgContainment.h"

#include <vector>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgRelation.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"

namespace {

enum class Action { kSibling, kDescend, kRestructure, kSkip };

using Rule = Action (*)(PgTreeNode* node, PgTreeNode* fresh);

Action DriverRule(PgTreeNode* node, PgTreeNode* fresh) {
  switch (PgContourRelation(node->contour, fresh->contour, false)) {
    case PG_REL_DISJOINT:
    case PG_REL_TOUCH: return Action::kSibling;
    // A contour touching its container from inside nests like one without contact; the inside
    // rule then drops whichever of the two is redundant (a traced face inside an identical or
    // wrapping walk), so no contour is marked coincident for it.
    case PG_REL_COINCIDE:
    case PG_REL_B_INSIDE:
    case PG_REL_B_ENTERS: return Action::kDescend;
    case PG_REL_A_INSIDE:
    case PG_REL_A_ENTERS: return Action::kRestructure;
    default: return Action::kSkip;  // crossing: the new contour stays out of the tree
  }
}

Action OrientationRule(PgTreeNode* node, PgTreeNode* fresh) {
  switch (PgContourRelation(node->contour, fresh->contour, true)) {
    case PG_REL_DISJOINT:
    case PG_REL_TOUCH: return Action::kSibling;
    case PG_REL_COINCIDE:
    case PG_REL_B_INSIDE:
    case PG_REL_B_ENTERS: return Action::kDescend;
    case PG_REL_A_INSIDE:
    case PG_REL_A_ENTERS: return Action::kRestructure;
    default: {
      PgTreeNode* parent = node->parent;
      if (parent && parent->contour) {
        int32_t code = PgContourRelation(parent->contour, fresh->contour, true);
        if (code == PG_REL_A_INSIDE || code == PG_REL_B_INSIDE) return Action::kSibling;
      }
      return Action::kDescend;
    }
  }
}

void Detach(PgTreeNode* node) { node->parent = node->prevSibling = node->nextSibling = nullptr; }

void Insert(PgTreeNode* start, PgTreeNode* fresh, Rule rule, int depth) {
  PgTreeNode* node = start;
  int64_t steps = 0;
  const int64_t limit = int64_t{4} * PgState().treeNodeCount + 16;
  for (;;) {
    if (++steps > limit || depth > PgState().treeNodeCount + 2) ThrowEngineError(PG_ERR_LIMIT);
    Action action = node->contour ? rule(node, fresh) : Action::kDescend;
    switch (action) {
      case Action::kSkip: return;
      case Action::kSibling:
        if (node->nextSibling) {
          node = node->nextSibling;
          continue;
        }
        node->nextSibling = fresh;
        fresh->prevSibling = node;
        fresh->parent = node->parent;
        return;
      case Action::kDescend:
        if (node->firstChild) {
          node = node->firstChild;
          continue;
        }
        node->firstChild = fresh;
        fresh->parent = node;
        return;
      case Action::kRestructure: {
        // The existing contour lies inside the new one: cut it out with everything after it in
        // its child list, put it below the new node, then insert the new node and the former
        // followers where it was.
        PgTreeNode* prev = node->prevSibling;
        PgTreeNode* parent = node->parent;
        PgTreeNode* following = node->nextSibling;
        if (prev) prev->nextSibling = nullptr;
        else if (parent) parent->firstChild = nullptr;
        Detach(node);
        if (following) following->prevSibling = nullptr;
        Insert(fresh, node, rule, depth + 1);
        PgTreeNode* place = prev ? prev : parent;
        Insert(place, fresh, rule, depth + 1);
        while (following) {
          PgTreeNode* next = following->nextSibling;
          Detach(following);
          Insert(place, following, rule, depth + 1);
          following = next;
        }
        return;
      }
    }
  }
}

PgTreeNode* StartOf(PgTreeNode* root) { return root->firstChild ? root->firstChild : root; }

void ReverseAndMark(PgContour* contour) {
  PgReverseContour(contour);
  contour->reversed ^= 1;
}

void AssignDepths(PgTreeNode* first, int16_t depth) {
  for (PgTreeNode* node = first; node; node = node->nextSibling) {
    if (depth % 2 == 0) ReverseAndMark(node->contour);
    node->contour->depth = depth;
    AssignDepths(node->firstChild, static_cast<int16_t>(depth + 1));
  }
}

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

PgTreeNode* PgNewTreeNode(PgContour* contour) {
  auto* node = static_cast<PgTreeNode*>(PgAlloc(sizeof(PgTreeNode)));
  *node = PgTreeNode{nullptr, nullptr, nullptr, nullptr, contour, 0, 0};
  PgState().treeNodeCount += 1;
  return node;
}

void PgFreeSubtree(PgTreeNode* node) {
  // Siblings iteratively, children recursively: nesting depth is bounded by the contour count,
  // sibling lists can be long.
  while (node) {
    PgTreeNode* next = node->nextSibling;
    PgFreeSubtree(node->firstChild);
    PgFree(node);
    PgState().treeNodeCount -= 1;
    node = next;
  }
}

void PgFreeDriverTree() {
  PgEngineState& state = PgState();
  PgTreeNode* root = state.driverTree;
  state.driverTree = nullptr;
  PgFreeSubtree(root);
}

void PgFreeOrientationTree() {
  PgEngineState& state = PgState();
  PgTreeNode* root = state.orientationTree;
  state.orientationTree = nullptr;
  PgFreeSubtree(root);
}

void PgTreeInsert(PgTreeNode* start, PgTreeNode* node) { Insert(start, node, DriverRule, 0); }

void PgTreeInsertOriented(PgTreeNode* start, PgTreeNode* node) { Insert(start, node, OrientationRule, 0); }

void PgResolveTree(PgPath* result, PgTreeNode* first, int32_t op, int32_t coincidentMode, uint8_t parentInside,
                   int32_t parentOrder, const PgPath* snapshot) {
  PgEngineState& state = PgState();
  for (PgTreeNode* node = first; node; node = node->nextSibling) {
    uint8_t in = PgInsideRule(node->winding, op) ? 1 : 0;
    bool coincident = node->coincident && coincidentMode == 1;
    if (coincident || in == parentInside) {
      PgUnlinkContour(result, node->contour);
      PgFreeContour(node->contour);
      node->contour = nullptr;
      PgResolveTree(result, node->firstChild, op, coincidentMode, parentInside, parentOrder, snapshot);
    } else if (!in) {
      // Inside the parent's region, outside this one: a hole.
      PgReverseContour(node->contour);
      node->contour->orderKey = parentOrder;
      PgResolveTree(result, node->firstChild, op, coincidentMode, 0, parentOrder, snapshot);
    } else {
      int32_t key = ++state.orderCounter;
      node->contour->orderKey = key;
      PgResolveTree(result, node->firstChild, op, coincidentMode, 1, key, snapshot);
    }
  }
}

void PgNormalizeOrientation(PgPath* path, float* droppedLength) {
  if (droppedLength) *droppedLength = 0;
  if (!path) return;
  for (PgContour* c = path->contours; c;) {
    PgContour* next = c->next;
    switch (PgContourOrientation(c)) {
      case PG_ORIENT_NEGATIVE: PgReverseContour(c); break;
      case PG_ORIENT_UNKNOWN:
        if (droppedLength) *droppedLength += ContourLength(c);
        PgUnlinkContour(path, c);
        PgFreeContour(c);
        break;
      default: break;
    }
    c = next;
  }
}

PgPath* PgOrientByNesting(PgPath* path) {
  if (!path) return path;
  for (PgContour* c = path->contours; c; c = c->next) {
    c->reversed = 0;
    if (PgContourOrientation(c) == PG_ORIENT_NEGATIVE) {
      PgReverseContour(c);
      c->reversed = 1;
    }
  }
  PgFreeOrientationTree();
  PgEngineState& state = PgState();
  state.orientationTree = PgNewTreeNode(nullptr);
  for (PgContour* c = path->contours; c; c = c->next) {
    PgTreeInsertOriented(StartOf(state.orientationTree), PgNewTreeNode(c));
  }
  AssignDepths(state.orientationTree->firstChild, 1);
  PgFreeOrientationTree();
  return path;
}

void PgResolveContainment(PgPath* result, const PgWindingIndex& snapshot, int32_t op, int32_t coincidentMode) {
  PgFreeDriverTree();
  PgEngineState& state = PgState();
  state.driverTree = PgNewTreeNode(nullptr);
  // Insert in list order; the list changes only after the tree is complete.
  std::vector<PgContour*> contours;
  for (PgContour* c = result->contours; c; c = c->next) contours.push_back(c);
  for (PgContour* c : contours) {
    PgTreeNode* node = PgNewTreeNode(c);
    PgTreeInsert(StartOf(state.driverTree), node);
    node->winding = PgInsideWinding(c, snapshot);
  }
  state.orderCounter = 0;
  PgResolveTree(result, state.driverTree->firstChild, op, coincidentMode, 0, 0, nullptr);
  PgFreeDriverTree();
}
