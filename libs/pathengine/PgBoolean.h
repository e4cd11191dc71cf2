#pragma once
// The boolean operation driver: resolves all contours of one path against each other under an
// operation code and returns a normalised path: every contour closed, no two contours crossing,
// outer boundaries with winding +1 inside and holes reversed, each outer boundary grouped with its
// holes by the contours' order key.
//
// Engine-internal: these work on and return transient paths inside an engine call. Callers
// outside the engine use PgUnion, PgIntersect, PgSubtract, PgNormalize and PgSelfUnion of
// PgEngine.h. No operation here changes its input paths.

#include <cstdint>
#include <vector>

#include "libs/pathengine/PgPath.h"

struct PgEdgeGraph;
class PgWindingIndex;

// A new normalised path, or null when the input has no closed contour.
PgPath* PgRunBoolean(const PgPath* path, int32_t op, int32_t coincidentMode, bool selfIntersect);
// Normalises each operand by its own fill rule (unless already normalised), merges them and runs
// op over the merged path without self-intersection. A result whose area leaves the bounds the
// operands' areas set (the union at least the larger and at most both, and so on) is refused
// with PG_ERR_UNRESOLVED. With `ownedResult`, the result may come as a caller's path (its `owned`
// set, made by PgNewOwnedPath) instead of a transient one, saving the entry point its copy.
PgPath* PgCombineNormalized(const PgPath* a, const PgPath* b, int32_t op, int32_t coincidentMode,
                            bool ownedResult = false);
// The area of b that lies outside a.
PgPath* PgSubtractNormalized(const PgPath* a, const PgPath* b, int32_t coincidentMode, bool ownedResult = false);
// Either of the two above (`subtract` picks the second) through the general pipeline, also for
// operands of straight edges only, which the two above hand to PgPolygonBoolean.
PgPath* PgCombineGeneral(const PgPath* a, const PgPath* b, int32_t op, int32_t coincidentMode, bool subtract);
// A new path with copies of the contours of a, then of b; null when neither has a contour.
// Every curved piece goes through the loop split of PgCurveTo, except in an operand flagged
// `checked`: one whose pieces, in the direction they run, are already known to need no split.
PgPath* PgMergePaths(const PgPath* a, const PgPath* b, bool aChecked = false, bool bChecked = false);
// The path resolved by its own fill rule; the result keeps the path's userData.
PgPath* PgNormalizeByFill(const PgPath* path, int32_t coincidentMode);
// The union of the path's contours with each other; the result keeps the path's userData.
PgPath* PgSelfUnionPath(const PgPath* path);

// The steps of PgRunBoolean that work on the edge graph, in their order.

// Step 4: edges that separate nothing (the inside rule agrees on both sides) and duplicates are
// discarded; rings without a shared vertex are left to the containment step.
// Each kept edge whose sides it tested, and every later edge of its run, which has the same
// region on either side, goes into `known` (when given): a fact about the input that spares the
// result check a query.
struct PgKnownSide {
  PgCubic cubic;     // lines in canonical form
  bool firstInside;  // the input beside the first side at a third of the edge
};
void PgClassifyEdges(PgEdgeGraph* graph, const PgWindingIndex& snapshot, int32_t op,
                     std::vector<PgKnownSide>* known = nullptr);
// Step 5: an edge between two unshared vertices shares the fate of its neighbours.
void PgRestoreEdges(PgEdgeGraph* graph);
// Unlinks and frees the traced contours that do not end on their start point; their length.
float PgDropUnclosed(PgPath* result);

// The check that a result lost nothing but slivers. When tracing had to drop contours (unclosed
// walks, contours of no orientation) longer than a sliver, test points are taken beside every
// kept boundary edge before the graph goes; the finished result must put each on the side the
// inside rule gives it. An edge whose test points disagree in two places out of three lost (or
// gained) real area: PG_ERR_UNRESOLVED.
struct PgCoverageProbe {
  PgPoint inside[3];
  PgPoint outside[3];
  int count;
};
std::vector<PgCoverageProbe> PgCollectCoverage(const PgEdgeGraph* graph, const PgWindingIndex& snapshot, int32_t op);
void PgVerifyCoverage(const std::vector<PgCoverageProbe>& probes, const PgPath* result);
// The check of the result's own pieces. A normalised path has its inside on the second side of
// every piece, so the input must cover that side. Where it does not, the piece is a spike (the
// input and the result outside on both sides) or wrong: both sides are then tested in full, and
// the result must have winding 0 or 1 on each, 1 exactly where the input covers the point. The
// coverage probes find boundary the result lost; this finds boundary it gained or wound the
// wrong way, as when a crossing of the input was missed and a loop of it kept its own
// orientation. A piece wrong in two places out of three: PG_ERR_UNRESOLVED. A piece that is a
// kept edge of `known`, with the input inside on its second side, needs no query.
void PgVerifyPieces(const PgPath* result, const PgWindingIndex& snapshot, int32_t op,
                    const std::vector<PgKnownSide>& known);
// The summed length of the stretches of a traced result that it runs along in both directions.
// Every kept edge has the region on one side only, so such a stretch is either a spike of the
// input (harmless) or a wrong turn at a vertex the graph did not resolve (a missed crossing,
// curves within the tolerance of each other), which loses the area the turn went around. The
// driver then checks the coverage of the result as it does for dropped contours.
float PgDoubledLength(const PgPath* result);
// Contours dropped while tracing whose summed length stays below this are slivers.
inline constexpr float kPgSliverLength = 20 * kPgEps;
