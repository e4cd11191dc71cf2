#pragma once
// Records of the path geometry engine and the operations that build, copy, walk and free a path.
//
// A path is a plain record handed around by pointer; all coordinates are single-precision
// floats. Two kinds of paths exist, distinguished only by where their records live:
// - a caller's path (PgNewOwnedPath, or any result handed out by PgEngine.h) keeps its records
//   in a heap of its own and lives until PgFreePath; nothing else frees it;
// - a transient path (PgNewPath) is made by the engine during one engine call, sits on the list
//   of live paths, and is freed with everything else of the call when the outermost call ends.
// Every operation below works on both kinds.

#include <cstdint>

class PgHeap;

// The engine tolerance for every geometric test.
inline constexpr float kPgEps = 0.005f;
// "No value" in bounds and distances.
inline constexpr float kPgNoValue = 1e20f;

inline constexpr uint32_t kPgPathLive = 0xF00DCAFEu;
inline constexpr uint32_t kPgPathFreed = 0xFFFFFFFFu;

struct PgPoint {
  float x;
  float y;
};

// Exact comparison: the engine's tests on segment points use exact float equality.
inline bool operator==(PgPoint a, PgPoint b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(PgPoint a, PgPoint b) { return !(a == b); }

struct PgBounds {
  float xMin;
  float yMin;
  float xMax;
  float yMax;
};

inline constexpr PgBounds kPgEmptyBounds{kPgNoValue, kPgNoValue, -kPgNoValue, -kPgNoValue};

// One Bezier piece as eight floats: start, two controls, end.
struct PgCubic {
  PgPoint p0;
  PgPoint c1;
  PgPoint c2;
  PgPoint p3;
};

struct PgSegment {
  PgSegment* next;
  PgPoint c1;
  PgPoint c2;
  PgPoint end;  // the segment starts at the previous segment's end
  float width;  // the path's width when the segment was added; 0 = default width
};

struct PgContour {
  PgContour* next;      // the next (older) contour
  PgBounds bounds;      // of the segment points, controls included
  int32_t segmentCount; // including the start segment
  PgSegment* first;     // the start segment: c1 == c2 == end == the start point
  PgSegment* last;
  int32_t orderKey;     // set by the boolean driver, which groups its output by it
  int16_t depth;        // nesting depth set by the driver
  uint8_t reversed;     // the driver reversed the contour to normalise its direction
  uint8_t spare;
  PgHeap* heap;         // where this contour's records live (its path's heap)
};

struct PgPath {
  PgPath* next;         // live-path list (transient paths only)
  PgPath* prev;
  PgBounds bounds;
  int32_t contourCount;
  PgContour* contours;  // newest first
  float width;          // stamped into every segment added
  uint32_t magic;       // kPgPathLive while live
  int32_t userData;
  uint8_t nonZeroFill;  // 1 = non-zero winding rule, else even-odd
  uint8_t normalized;   // 1 on every result of the boolean driver
  uint8_t owned;        // 1 = a caller's path (its record lives in its heap too)
  PgHeap* heap;         // where the contours and segments live
};

// Straight by the engine's rule: c1 == c2 == end, or c1 == start and c2 == end.
inline bool PgIsStraight(PgPoint start, const PgSegment* s) {
  return (s->c1 == s->c2 && s->c2 == s->end) || (s->c1 == start && s->c2 == s->end);
}
inline PgCubic PgSegmentCubic(PgPoint start, const PgSegment* s) { return PgCubic{start, s->c1, s->c2, s->end}; }
inline PgPoint PgContourStart(const PgContour* c) { return c->first->end; }
// Closed when the last end point equals the start point exactly.
inline bool PgContourIsClosed(const PgContour* c) { return c->first && c->last->end == c->first->end; }

// A scope per top-level engine call. When the outermost scope ends, normally or by an error,
// everything the call made in the operation heap is released: transient paths, the edge graph,
// the trees, scratch. Paths owned by callers are untouched.
class StPgEngineCall {
 public:
  StPgEngineCall() noexcept;
  ~StPgEngineCall();
  StPgEngineCall(const StPgEngineCall&) = delete;
  StPgEngineCall& operator=(const StPgEngineCall&) = delete;
};

// PG_ERR_BAD_PATH unless the path is live.
void PgCheckPath(const PgPath* path);

// A new empty transient path; only inside an engine call (else PG_ERR_BAD_PATH).
PgPath* PgNewPath();
// A new empty path owned by the caller, freed with PgFreePath.
PgPath* PgNewOwnedPath();
// The owned copy of a path, exact in every field and in contour order.
PgPath* PgAdoptPath(const PgPath* path);
// A transient copy, exact in every field and in contour order; when scaleExponent is not 0,
// every coordinate is multiplied by 2^scaleExponent (exact for floats, barring underflow).
PgPath* PgClonePath(const PgPath* path, int scaleExponent = 0);
// Multiplies every coordinate of the path by 2^scaleExponent in place.
void PgScalePath(PgPath* path, int scaleExponent);

void PgMoveTo(PgPath* path, float x, float y);
void PgCurveTo(PgPath* path, float c1x, float c1y, float c2x, float c2y, float x, float y);
void PgLineTo(PgPath* path, float x, float y);
// Engine-internal: PgCurveTo without the loop split, for pieces that already went through it.
// The split test depends on the direction of travel, so a piece walked backwards could be split
// where the same piece walked forwards is not.
void PgAppendCurve(PgPath* path, PgPoint c1, PgPoint c2, PgPoint end);
void PgClosePath(PgPath* path);
// Null is ignored. An owned path gives its heap back; a transient one its blocks.
void PgFreePath(PgPath* path);
// Frees every transient path and all scratch, then releases the operation heap. Refused
// (PG_ERR_BAD_PATH) while an engine call is running: its records are still in use.
void PgFreeAll();

// A new transient path with copies of the contours in the opposite order, width |path.width|,
// userData copied, fill rule non-zero and not normalised.
PgPath* PgCopyPath(const PgPath* path);
// The same copy appended to an existing path.
void PgCopyPathInto(PgPath* destination, const PgPath* source);

void PgSetUserData(PgPath* path, int32_t value);
int32_t PgGetUserData(const PgPath* path);
void PgSetFillRule(PgPath* path, uint8_t nonZeroFill);
void PgSetWidth(PgPath* path, float width);
void PgRecomputeBounds(PgPath* path);
void PgReversePath(PgPath* path);
// The orientation code shared by all contours (0 or 2), else 1; an empty path gives 1.
int32_t PgPathOrientation(const PgPath* path);

struct PgWalkCallbacks {
  void (*onMove)(float x, float y, void* user) = nullptr;
  void (*onLine)(float x, float y, void* user) = nullptr;
  void (*onCurve)(float c1x, float c1y, float c2x, float c2y, float x, float y, void* user) = nullptr;
  void (*onClose)(void* user) = nullptr;
  void (*onGroupChange)(void* user) = nullptr;
};

// Reports every contour (newest first) as a move, lines and curves, and a close when the
// contour ends on its start; a change of orderKey between contours is reported first.
void PgWalkPath(const PgPath* path, const PgWalkCallbacks& callbacks, void* user);

// Engine-internal: unlink a contour from its path without freeing it.
void PgUnlinkContour(PgPath* path, PgContour* contour);
