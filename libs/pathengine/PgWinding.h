#pragma once
// Winding numbers and point classification: the crossing count of a cubic, the winding of a
// point against a contour and a path, test points beside a curve, contour orientation, the
// coincidence test of two cubics and the inside rules of the boolean operation codes.
//
// Engine-internal.
//
// A crossing counts +1 where the curve runs towards increasing y and -1 towards decreasing y;
// only crossings left of the point count. A contour whose interior lies on the (dy, -dx) side of
// its direction of travel has winding +1 inside: orientation code 2.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/pathengine/PgPath.h"

struct PgEdge;
struct PgEdgeGraph;

// Boolean operation codes and the inside rule each applies to a winding number.
enum : int32_t {
  PG_OP_NONZERO = 0,    // w != 0
  PG_OP_EVENODD = 1,    // w odd
  PG_OP_INTERSECT = 2,  // w > 1
  PG_OP_UNION = 3,      // w > 0
  PG_OP_EXCLUSIVE = 4,  // w == 1
};

// Orientation codes of a contour.
enum : int32_t {
  PG_ORIENT_NEGATIVE = 0,   // interior on the (-dy, dx) side: winding -1 inside
  PG_ORIENT_UNKNOWN = 1,
  PG_ORIENT_POSITIVE = 2,   // interior on the (dy, -dx) side: winding +1 inside
};

struct PgCrossingCounters {
  int16_t left;
  int16_t right;
};

void PgCountCrossings(const PgCubic& cubic, float x, float y, PgCrossingCounters& counters, int16_t depth);
int16_t PgContourWinding(const PgContour* contour, float x, float y);
int16_t PgPathWinding(const PgPath* path, float x, float y);
// The test points either side of the cubic at t, at about dist (at least EPS/2): first on the
// (-dy, dx) side, second on the (dy, -dx) side. False when the curve is too short there. The
// cubic is put into canonical line form in place.
bool PgSidePoints(PgCubic& cubic, PgPoint& first, PgPoint& second, float t, float dist);
int32_t PgContourOrientation(const PgContour* contour);
bool PgContourIsFlat(const PgContour* contour, float dist);
int16_t PgInsideWinding(const PgContour* contour, const PgPath* path);
// PgInsideWinding with the path's windings taken from an index of it.
class PgWindingIndex;
int16_t PgInsideWinding(const PgContour* contour, const PgWindingIndex& index);
bool PgCurvesCoincide(const PgCubic& a, const PgCubic& b);
bool PgEdgesCoincide(const PgEdge* a, const PgEdge* b);
// A straight cubic (c1 == c2 at one of its ends) gets c1 = p0 and c2 = p3.
void PgCanonicalLine(PgCubic& cubic);
bool PgInsideRule(int16_t w, int32_t op);

// PgPathWinding of one path that does not change, answered from horizontal bands: each band lists
// the segments whose y range overlaps it, so a query visits the few segments near its y instead
// of every segment. The answers are PgPathWinding's, segment for segment.
class PgWindingIndex {
 public:
  explicit PgWindingIndex(const PgPath* path);
  // The windings of the edge graph's rings, each ring a closed contour, without making a path of
  // them first.
  explicit PgWindingIndex(const PgEdgeGraph* graph);
  ~PgWindingIndex();
  PgWindingIndex(const PgWindingIndex&) = delete;
  PgWindingIndex& operator=(const PgWindingIndex&) = delete;
  int16_t Winding(float x, float y) const;

 private:
  struct Segment {
    PgPoint p0;
    PgPoint p3;
    float xMin;
    float yMin;
    float yMax;
    int32_t curve;  // index into curves_, or -1 for a straight line
  };
  struct Curve;
  // A segment listed in a band, with the extent a query tests first.
  struct Member {
    float xMin;
    float xMax;  // no crossing of the segment lies right of it
    float yMin;
    float yMax;
    uint32_t segment;
  };
  struct Contour {
    PgBounds bounds;
    float bandHeight;
    int32_t bandCount;
    std::vector<uint32_t> bandStart;  // bandCount + 1 offsets into members
    std::vector<Member> members;      // per band, by left edge
    // Per band, by right edge from the right, at the same offsets; empty unless the contour is
    // closed and some band is crowded. The crossings of a closed contour with a horizontal line
    // sum to zero, so a query may count those right of it instead, when they are fewer.
    std::vector<Member> byRight;
    std::vector<Segment> segments;
  };
  // Indexes one contour: `walk` hands each of its segments, in order, to the visitor it gets.
  template <typename Walk>
  void AddContour(const PgBounds& bounds, size_t segmentCount, Walk&& walk);
  void BuildColumns();
  int32_t ColumnOf(float x) const;
  int ContourWinding(const Contour& c, float x, float y) const;
  inline void Count(const Contour& c, const Member& member, float x, float y, PgCrossingCounters& counters) const;

  std::vector<Contour> contours_;
  mutable std::vector<Curve> curves_;  // cut into monotone pieces as queries reach them
  // Columns over x listing the contours that reach into each; one column: every contour.
  int32_t columnCount_ = 1;
  float columnLeft_ = 0;
  float columnWidth_ = 0;
  std::vector<uint32_t> columnStart_;    // columnCount_ + 1 offsets into columnMembers_
  std::vector<uint32_t> columnMembers_;  // contour indices, in path order within a column
};
