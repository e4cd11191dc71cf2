#include "libs/pathengine/PgContainment.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgEdgeGraph.h"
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

// The sibling lists of one tree, each with a tree of its contours' bounds in list order. A new
// contour walks a list until a member relates to it as more than disjoint; members whose bounds
// miss the new contour's (or that take part in no relation) are disjoint without a look at their
// segments, so the walk jumps over them and meets the same members in the same order. Lists are
// indexed when a walk first meets them and kept as contours are appended; a restructure, which
// cuts lists apart, drops every index.
class SiblingIndex {
 public:
  // The first sibling after `node` that may relate to `fresh` as more than disjoint, or null;
  // `last` receives the last member of node's list.
  PgTreeNode* Next(PgTreeNode* node, const PgContour* fresh, PgTreeNode*& last) {
    List& list = ListOf(node);
    last = list.nodes.back();
    if (!PgRelationUsable(fresh)) return nullptr;
    int32_t found = FirstOverlap(list, 1, 0, list.leaves, node->position + 1, fresh->bounds);
    return found < 0 ? nullptr : list.nodes[static_cast<size_t>(found)];
  }
  // `fresh` was appended to the list that `last` ended.
  void Appended(PgTreeNode* last, PgTreeNode* fresh) {
    auto it = lists_.find(last->parent);
    if (it == lists_.end()) return;
    List& list = it->second;
    fresh->position = static_cast<int32_t>(list.nodes.size());
    list.nodes.push_back(fresh);
    if (static_cast<int32_t>(list.nodes.size()) > list.leaves) {
      Build(list);
      return;
    }
    PgBounds b = BoundsOf(fresh);
    for (int32_t at = list.leaves + fresh->position; at >= 1; at /= 2) list.tree[static_cast<size_t>(at)] = Union(list.tree[static_cast<size_t>(at)], b);
  }
  void Clear() { lists_.clear(); }

 private:
  struct List {
    std::vector<PgTreeNode*> nodes;
    std::vector<PgBounds> tree;  // 2·leaves nodes, root 1
    int32_t leaves = 1;
  };

  static constexpr PgBounds kNone{1e30f, 1e30f, -1e30f, -1e30f};  // overlaps nothing

  static PgBounds BoundsOf(const PgTreeNode* n) {
    return PgRelationUsable(n->contour) ? n->contour->bounds : kNone;
  }
  static PgBounds Union(const PgBounds& a, const PgBounds& b) {
    return PgBounds{std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
                    std::max(a.yMax, b.yMax)};
  }

  List& ListOf(PgTreeNode* node) {
    auto [it, fresh] = lists_.try_emplace(node->parent);
    List& list = it->second;
    if (fresh) {
      PgTreeNode* first = node;
      while (first->prevSibling) first = first->prevSibling;
      for (PgTreeNode* n = first; n; n = n->nextSibling) {
        n->position = static_cast<int32_t>(list.nodes.size());
        list.nodes.push_back(n);
      }
      Build(list);
    }
    return list;
  }

  static void Build(List& list) {
    list.leaves = 1;
    while (list.leaves < static_cast<int32_t>(list.nodes.size())) list.leaves *= 2;
    list.leaves *= 2;  // room to append
    list.tree.assign(static_cast<size_t>(2 * list.leaves), kNone);
    for (size_t i = 0; i < list.nodes.size(); ++i) list.tree[static_cast<size_t>(list.leaves) + i] = BoundsOf(list.nodes[i]);
    for (int32_t i = list.leaves - 1; i >= 1; --i) {
      list.tree[static_cast<size_t>(i)] = Union(list.tree[static_cast<size_t>(2 * i)], list.tree[static_cast<size_t>(2 * i + 1)]);
    }
  }

  // The first position at or after `from` whose bounds overlap b (touching counts, as in the
  // relation test).
  static int32_t FirstOverlap(const List& list, int32_t at, int32_t lo, int32_t hi, int32_t from, const PgBounds& b) {
    if (hi <= from) return -1;
    const PgBounds& n = list.tree[static_cast<size_t>(at)];
    if (b.xMin > n.xMax || n.xMin > b.xMax || b.yMin > n.yMax || n.yMin > b.yMax) return -1;
    if (hi - lo == 1) return lo < static_cast<int32_t>(list.nodes.size()) ? lo : -1;
    int32_t mid = (lo + hi) / 2;
    int32_t found = FirstOverlap(list, 2 * at, lo, mid, from, b);
    return found >= 0 ? found : FirstOverlap(list, 2 * at + 1, mid, hi, from, b);
  }

  std::unordered_map<const PgTreeNode*, List> lists_;  // by the lists' parent
};

void Insert(PgTreeNode* start, PgTreeNode* fresh, Rule rule, int depth, SiblingIndex* index) {
  PgTreeNode* node = start;
  int64_t steps = 0;
  const int64_t limit = int64_t{4} * PgState().treeNodeCount + 16;
  for (;;) {
    if (++steps > limit || depth > PgState().treeNodeCount + 2) ThrowEngineError(PG_ERR_LIMIT);
    Action action = node->contour ? rule(node, fresh) : Action::kDescend;
    switch (action) {
      case Action::kSkip: return;
      case Action::kSibling: {
        PgTreeNode* next = node->nextSibling;
        PgTreeNode* last = node;
        if (index && next) {
          next = index->Next(node, fresh->contour, last);
        } else if (next) {
          node = next;
          continue;
        }
        if (next) {
          node = next;
          continue;
        }
        last->nextSibling = fresh;
        fresh->prevSibling = last;
        fresh->parent = last->parent;
        if (index) index->Appended(last, fresh);
        return;
      }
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
        if (index) index->Clear();
        PgTreeNode* prev = node->prevSibling;
        PgTreeNode* parent = node->parent;
        PgTreeNode* following = node->nextSibling;
        if (prev) prev->nextSibling = nullptr;
        else if (parent) parent->firstChild = nullptr;
        Detach(node);
        if (following) following->prevSibling = nullptr;
        Insert(fresh, node, rule, depth + 1, index);
        PgTreeNode* place = prev ? prev : parent;
        Insert(place, fresh, rule, depth + 1, index);
        while (following) {
          PgTreeNode* next = following->nextSibling;
          Detach(following);
          Insert(place, following, rule, depth + 1, index);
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
  *node = PgTreeNode{nullptr, nullptr, nullptr, nullptr, contour, 0, 0, 0};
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

void PgTreeInsert(PgTreeNode* start, PgTreeNode* node) { Insert(start, node, DriverRule, 0, nullptr); }

void PgTreeInsertOriented(PgTreeNode* start, PgTreeNode* node) { Insert(start, node, OrientationRule, 0, nullptr); }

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
  SiblingIndex siblings;
  SiblingIndex* index = PgBroadPhase() ? &siblings : nullptr;
  for (PgContour* c = path->contours; c; c = c->next) {
    Insert(StartOf(state.orientationTree), PgNewTreeNode(c), OrientationRule, 0, index);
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
  SiblingIndex siblings;
  SiblingIndex* index = PgBroadPhase() ? &siblings : nullptr;
  for (PgContour* c : contours) {
    PgTreeNode* node = PgNewTreeNode(c);
    Insert(StartOf(state.driverTree), node, DriverRule, 0, index);
    node->winding = PgInsideWinding(c, snapshot);
  }
  state.orderCounter = 0;
  PgResolveTree(result, state.driverTree->firstChild, op, coincidentMode, 0, 0, nullptr);
  PgFreeDriverTree();
}
