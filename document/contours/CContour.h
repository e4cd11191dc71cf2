#pragma once
// A contour: one connected run of cubic Bezier points, open or closed. Each point is a separate
// reference-counted node (CBazInfoList) with its record, stroke dynamics, samples and seed; a
// segment runs from point i (anchor, succ) to point i+1 (pred, anchor), and a closed contour has
// one more, from its last point back to its first.
//
// Index arguments are zero-based; "wrapping" means that on a closed contour an index runs on past
// the last point to the first, and 0x7FFFFFFF as an insertion index means the end. Operations
// that change geometry take a calculator (null: the contour itself) and a rectangle (null: no
// report) and report the control hull of the points they touched. Nodes are never shared between
// two contours by these operations: every copy is a node copy.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "document/contours/BezierPoint.h"
#include "document/contours/ContourInterfaces.h"

class CBazInfoList;
class CFeedbackContext;
class CKpMatrix;
class IBezPointEnumeration;
class IBezSegEnumeration;
class IDbPointEnumeration;
class IDbSegEnumeration;
class INineSliceNodeMapper;

// Flags of the Bezier enumeration factories.
inline constexpr uint32_t kEnumerateCyclic = 1;     // only on a closed contour of two points or more
inline constexpr uint32_t kEnumerateBackwards = 2;

inline constexpr int32_t kContourEnd = 0x7FFFFFFF;

// Flags of CContour::HitTestPoints.
inline constexpr uint32_t kHitTestAnchorsFirst = 1;     // a pass over the anchors before handles
inline constexpr uint32_t kHitTestSelectedAnchors = 2;  // only selected points' anchors
inline constexpr uint32_t kHitTestSelectedHandles = 4;  // only handles of segments at selected points
inline constexpr uint32_t kHitTestOpenEnds = 8;         // only the ends of an open contour
inline constexpr uint32_t kHitTestNoHandles = 16;

// Flags of CContour::AddEditFeedback.
// 0x01: only what touches selected points; 0x02: the handles of every segment; 0x04: no curves;
// 0x08: neither handles nor point markers; 0x10: no handles, plain point markers.
inline constexpr uint32_t kEditFeedbackSelectedOnly = 0x01;
inline constexpr uint32_t kEditFeedbackAllHandles = 0x02;
inline constexpr uint32_t kEditFeedbackNoSegments = 0x04;
inline constexpr uint32_t kEditFeedbackNoMarks = 0x08;
inline constexpr uint32_t kEditFeedbackPlainPoints = 0x10;
// Moving-point choices of CContour::AddEditFeedback.
inline constexpr int32_t kMoveAllPoints = -1;
inline constexpr int32_t kMoveSelectedPoints = -2;

class CContour : public IContourDirtyRectCalculator, public IBezAdder {
 public:
  using NodeVector = std::vector<P<CBazInfoList>>;

  CContour() = default;
  ~CContour() override;

  // The calculator of a contour that belongs to no list: the walk described on the interface.
  void AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) override;

  // Path building at the end of the contour, unreported, without stroke dynamics.
  int32_t GetPointCount() const override { return static_cast<int32_t>(points.size()); }
  // Appends a corner point.
  void MoveTo(const FloatPoint& point) override;
  // Retracts the last point's succ and appends a corner point; nothing when the last point
  // already lies there with its succ.
  void LineTo(const FloatPoint& point) override;
  // LineTo when both controls lie on the chord; otherwise the last succ becomes control1 and a
  // point with pred control2 is appended at the end point.
  void CurveTo(const FloatPoint& control1, const FloatPoint& control2,
               const FloatPoint& end) override;
  // On an open contour with points: LineTo the first anchor, then close with merging.
  void ClosePath() override;

  // The same with stroke dynamics, report and seeds. `dynamics` is a list of `dynamicsCount`
  // entries: MoveTo gives the new point the first; LineTo and CurveTo give the last point all but
  // the last (when there are more than one) and the new point the last. Seeds as in InsertPoints.
  void MoveTo(const FloatPoint& point, const TPointDynamicInfo* dynamics, int32_t dynamicsCount,
              IContourDirtyRectCalculator* calculator, FloatRect* rect, uint16_t seed,
              const int32_t* seedSource);
  void LineTo(const FloatPoint& point, const TPointDynamicInfo* dynamics, int32_t dynamicsCount,
              IContourDirtyRectCalculator* calculator, FloatRect* rect, uint16_t seed,
              const int32_t* seedSource);
  void CurveTo(const FloatPoint& control1, const FloatPoint& control2, const FloatPoint& end,
               const TPointDynamicInfo* dynamics, int32_t dynamicsCount,
               IContourDirtyRectCalculator* calculator, FloatRect* rect, uint16_t seed,
               const int32_t* seedSource);
  void ClosePath(const TPointDynamicInfo* dynamics, int32_t dynamicsCount,
                 IContourDirtyRectCalculator* calculator, FloatRect* rect, uint16_t seed,
                 const int32_t* seedSource);

  // 0 below two points; else the point count when closed, one less when open.
  int32_t GetSegmentCount() const;
  bool IsClosed() const { return closed; }
  // The node vector itself, for enumerations and for the path element.
  const NodeVector& GetNodes() const { return points; }
  NodeVector& GetNodes() { return points; }

  // index + delta when inside the contour. Otherwise on a closed contour with wrap: brought into
  // range modulo the count (0 for an empty contour). Otherwise -1, or with clamp the nearer end
  // (0 for an empty contour).
  int32_t NormalizeIndex(int32_t index, int32_t delta, bool wrap, bool clamp) const;
  // The same rules over the segment count.
  int32_t NormalizeSegmentIndex(int32_t index, int32_t delta, bool wrap, bool clamp) const;

  // Checked access: std::out_of_range outside the vector.
  P<CBazInfoList> GetNode(int32_t index) const;
  // The node's record for adjustment in place; null outside the contour.
  TBezierPoint* GetPointPtr(int32_t index);
  // Copies the records of points first .. first + count - 1 (checked).
  void GetPoints(int32_t first, int32_t count, TBezierPoint* out) const;
  // Overwrites records (dropping the samples of the nodes written and of the segment that ends
  // at `first`), reporting the range before and after. EBadParam for a negative first or a range
  // past the end, the records unchanged.
  void SetPoints(int32_t first, int32_t count, const TBezierPoint* records,
                 IContourDirtyRectCalculator* calculator, FloatRect* rect);
  // Overwrites one point with its dynamic info and seed; with a sample contour the node also
  // takes samples from it (SetNodeSamplesFrom).
  void SetPoint(int32_t index, const TBezierPoint& record, int32_t dynamicsCount,
                const TPointDynamicInfo* dynamics, uint16_t seed, const CContour* sampleContour);
  // Inserts `count` new points with the records (cleared when null) before position index
  // (clamped to the contour; kContourEnd appends), each with the one entry when given. Seeds:
  // `seed`, or with a seed source (a pointer to the path's random seed) the low 16 bits of
  // (count + points before) * 256 + source * 16 + position + i for the i-th node made, nodes
  // being made from the last record to the first. Drops the samples of the segment that ends at
  // the position and reports the new points. EBadParam for a negative count.
  void InsertPoints(int32_t index, int32_t count, const TBezierPoint* records,
                    const TPointDynamicInfo* dynamicInfo, IContourDirtyRectCalculator* calculator,
                    FloatRect* rect, uint16_t seed, const int32_t* seedSource);
  // Removes `count` points from index (wrapping), reporting them first. With merge, their stroke
  // dynamics are folded into the point before them. EBadParam for an unusable index, or when the
  // points run out before `count` were removed (those already erased stay removed).
  void RemovePoints(int32_t index, int32_t count, bool merge,
                    IContourDirtyRectCalculator* calculator, FloatRect* rect);
  // Closing with merge when the last anchor sits exactly on the first: the last point goes when
  // its pred also equals the first's; when the first's pred is retracted, the first takes the
  // last's pred and the last goes; otherwise both stay. Nothing is reported.
  void SetClosed(bool closed, bool merge);

  void ClearPointScratch();
  // Selects the points whose anchors lie in the rectangle (edges included; an empty rectangle
  // hits nothing), or with toggle deselects those already selected. Returns the points hit.
  int32_t SelectPointsInRect(const FloatRect& rect, bool toggle);
  // count points from first (an unusable start becomes 0), wrapping on a closed contour.
  void SetPointsSelected(int32_t first, int32_t count, bool selected);
  // Open contours only: (0, last) when the first point is selected, else (last, 0) when the last
  // one is.
  bool GetSelectedEnd(int32_t& selectedEnd, int32_t& otherEnd) const;

  // The point's entries (one default entry when it has none) and, when asked for, its seed.
  int32_t GetPointDynamicInfo(int32_t index, TPointDynamicInfo out[kMaxDynamicInfoCount],
                              uint16_t* seed) const;
  // Replaces the entries (and the seed when given), drops the samples of the segments that end and
  // start at the point, and reports the point.
  void SetPointDynamicInfo(int32_t index, int32_t count, const TPointDynamicInfo* entries,
                           const uint16_t* seed, IContourDirtyRectCalculator* calculator,
                           FloatRect* rect);
  // True with the entry when no point has samples and every point carries the same single entry
  // (a point without entries counts as the default); an empty contour leaves out untouched.
  bool GetCommonDynamicInfo(TPointDynamicInfo& out) const;
  // Every point gets that one entry; samples dropped.
  void SetAllDynamicInfo(const TPointDynamicInfo& entry);
  // Drops the samples of the segment that starts at the point and returns how many there were;
  // an index outside the contour does nothing.
  int32_t DiscardNodeSamples(int32_t index);
  void DiscardAllNodeSamples();
  // The node takes one sample per point of the sample contour (anchor, first entry, seed); null
  // removes its samples. EBadParam for an index outside the contour.
  void SetNodeSamplesFrom(int32_t index, const CContour* sampleContour);
  // The node's samples as a point enumeration; null when it has none. EBadParam for an index
  // outside the contour.
  P<IDbPointEnumeration> NewNodeSampleEnumeration(int32_t index) const;

  // A new contour with copies of min(count, point count) points from first (wrapping on a closed
  // contour), each mapped through the matrix (samples kept only under a pure translation) or,
  // with a 9-slice node mapper, by the mapper. Closed only when all points were copied from a
  // closed contour. EBadParam for an unusable start on a contour with points.
  P<CContour> CopyRange(const CKpMatrix* matrix, int32_t first, int32_t count,
                        const INineSliceNodeMapper* nineSlice) const;
  P<CContour> Clone() const { return CopyRange(nullptr, 0, GetPointCount(), nullptr); }
  // Appends copies of all of another contour's nodes; EInternalError without one.
  void AppendPointsFrom(const CContour* other);
  // Replaces the points by copies of another contour's (closed flag unchanged); EInternalError
  // without one.
  void AssignPointsFrom(const CContour* other);

  // A new contour of the reversed points, last first, with the same closed flag. Stroke data
  // stays with its segment: each point takes the (reversed) entries and samples of the point
  // that follows it after reversal; on an open contour the last point keeps its own, on a closed
  // one it takes the first's.
  P<CContour> NewReversed() const;
  // Joins this contour's last point to other's first (other may be this contour). Ends less
  // than 2 pixels apart on both axes merge: the joined point keeps this end's incoming handle and
  // takes the other's outgoing handle and stroke dynamics, and other loses its first point (or,
  // joining onto itself, the last point goes and the first takes its pred). Ends farther apart
  // stay, only their samples are dropped.
  void JoinContours(CContour* other);
  // Moves count points from first (wrapping; each selected one only, with selectedOnly) by
  // MoveBezierPoint with the part flags, their samples along. Unless the whole contour is
  // translated, the samples around each moved point are dropped. False when nothing moved.
  bool OffsetPoints(int32_t first, int32_t count, uint32_t parts, bool selectedOnly, double dx,
                    double dy);

  // Structural edits. None of them reports to a calculator except ReplacePoints; callers of the
  // others redraw the whole path.
  //
  // Cuts segment i at t (clamped to 0..1, not-a-number counting as 0) and returns the index of the
  // new point; on a closed contour the closing segment puts it at the end. std::out_of_range for
  // a segment index without a segment.
  int32_t SplitSegment(int32_t segment, double t);
  // Cuts the contour at a point of segment i: a closed contour gives no first part and one open
  // second part starting and ending at the cut; an open one gives the points up to the cut and
  // the points from it (the cut point in both).
  void SplitContour(int32_t segment, double t, P<CContour>& first, P<CContour>& second) const;
  // Replaces `count` points from index (wrapping) by copies of `otherCount` points of other from
  // otherIndex. The first copy keeps the incoming handle of the first point replaced, the last
  // copy the outgoing handle and stroke dynamics of the last one, so the neighbouring segments
  // keep their shape. Reports the new points and the old ones that follow them. EBadParam for an
  // unusable index in either contour.
  void ReplacePoints(int32_t index, int32_t count, const CContour* other, int32_t otherIndex,
                     int32_t otherCount, IContourDirtyRectCalculator* calculator, FloatRect* rect);
  // Fewer than two points, or two equal corner points.
  bool IsDegenerate() const;
  // Every node plain: a polygon without stroke data.
  bool AreAllPointsPlain() const;
  // Replaces the points by the flattened points as corner points with their dynamics and seeds;
  // nothing when the contour already is a plain polygon. `a` and `b`, when given, are indices of
  // original points and become the indices of the corner points standing on them; with `mark`
  // those corner points get their mark and the others lose it.
  void ConvertToPolygon(bool mark, int32_t* a, int32_t* b);

  // A new contour fitted to count points from first with fewer points: the simplifier is run
  // with a tolerance that starts loose ("BezFitTolerance2") and tightens by a step until the fit's
  // length is within the accepted fraction of this contour's, or the smallest tolerance is
  // passed; the last fit stands. The path's seed seeds points without their own.
  P<CContour> SimplifyToFit(int32_t seed, int32_t first, int32_t count, bool keepOriginals) const;

  // The pieces of this contour cut where the line p1-p2 crosses it (every crossing) or, without
  // p2, where p1 hits it within the pick tolerance; empty when nothing was cut. A closed contour
  // cut once becomes one open contour from the cut round to the cut. The contour itself is not
  // changed; degenerate pieces are dropped.
  std::vector<P<CContour>> KnifeCut(const FloatPoint& p1, const FloatPoint* p2, double requested,
                                    double scale) const;

  // Tight bounds of the drawn curve, through the matrix when given; empty without points.
  // Coordinates of 9999 or more in magnitude are taken from the segment's other end.
  void GetBounds(const CKpMatrix* matrix, FloatRect& rect) const;
  // All anchors and handles.
  void GetControlBounds(FloatRect& rect) const;

  // The anchors only, united into rect; a contour without points leaves it as it was.
  void GetAnchorBounds(FloatRect& rect) const;
  // The flattened length of the drawn curve, closing segment included; 0 for a contour without
  // segments or whose points all coincide.
  double GetLength() const;

  // Picking. `requested` is a distance for PickTolerance at the view scale.
  //
  // The segment nearest to point within the tolerance (the first on equal distances), with the
  // parameter and point of the nearest place on it; -1 (t = 0, nearest = point) without one.
  int32_t HitTestSegments(const FloatPoint& point, double scale, double requested, float* t,
                          FloatPoint* nearest) const;
  // The point whose anchor or handle lies within the tolerance on both axes, nearest first;
  // `part` gets the kPointPart code of what was hit (0 with -1 for nothing). Flags kHitTest...
  int32_t HitTestPoints(const FloatPoint& point, uint32_t flags, double scale, double requested,
                        uint32_t* part) const;
  // Segment i (its end wrapping on a closed contour): the eight coordinates of start anchor,
  // start succ, end pred and end anchor; the start's entries followed by the end's first one
  // (returns how many); the nodes' marks and seeds. std::out_of_range without the segment.
  int32_t GetSegment(int32_t segment, float* coordinates, TPointDynamicInfo* dynamics,
                     bool* startMarked, bool* endMarked, uint16_t* startSeed,
                     uint16_t* endSeed) const;
  // The records of points i - 1 and i, or for i = count on a closed contour of the last and the
  // first point; false for any other i.
  bool GetSegmentPoints(int32_t index, const TBezierPoint* pair[2]) const;
  int32_t GetSelectedPointCount() const;

  // The points of the flattened-point enumeration, in order: the curve as a polyline (a closed
  // contour's ends back on its first point).
  std::vector<TPointAttributes> GetFlattenedPoints() const;

  // Adds the contour's editing picture to a feedback list without changing the contour:
  // `segmentCount` segments from `first` (normalised with wrapping and clamping; the walk stops
  // at the end of an open contour), each as a curve, with control handles and point markers as
  // the flags choose (kFeedback... below). The style word is the colour every primitive takes.
  // Moving points (kMoveAllPoints, kMoveSelectedPoints or one index) are drawn moved by the drag
  // offset (none: not moved) with the MoveBezierPoint part flags. `invertSelection` swaps the
  // open and solid markers of unselected and selected points; `plainMarkers` draws every marker
  // solid.
  void AddEditFeedback(CFeedbackContext& context, int32_t first, int32_t segmentCount,
                       uint32_t flags, uint32_t style, const FloatPoint* dragOffset,
                       int32_t movingPoints, uint32_t partFlags, bool invertSelection,
                       bool plainMarkers) const;
  // The marker of one point: open (smooth or corner) when no plain switch is set and the point's
  // selected flag equals `invertSelection`, else solid.
  static void AddPointMarker(CFeedbackContext& context, const TBezierPoint& point, uint32_t style,
                             bool plainFromFlags, bool invertSelection, bool plainFromCaller);

  // Enumerations (new, retained). EBadParam for a start that the contour cannot begin from.
  P<IBezPointEnumeration> NewPointEnumeration(int32_t start, uint32_t flags) const;
  P<IBezSegEnumeration> NewBezSegEnumeration(int32_t start, uint32_t flags) const;
  P<IDbSegEnumeration> NewDbSegEnumeration() const;
  P<IDbPointEnumeration> NewDbPointEnumeration() const;

 private:
  // InsertPoints without the check of count; sample dropping on request.
  void InsertNodes(int32_t index, int32_t count, const TBezierPoint* records,
                   const TPointDynamicInfo* dynamicInfo, IContourDirtyRectCalculator* calculator,
                   FloatRect* rect, uint16_t seed, const int32_t* seedSource, bool dropSamples);
  // The stroke dynamics a building step gives the last point.
  void GiveLastPointDynamics(const TPointDynamicInfo* dynamics, int32_t dynamicsCount);
  void Report(IContourDirtyRectCalculator* calculator, int32_t first, int32_t count,
              FloatRect* rect);
  CBazInfoList& NodeAt(int32_t index) const;

  NodeVector points;
  bool closed = false;
};

// An open contour with room for max(capacity, count) points and `count` cleared points.
P<CContour> NewContour(int32_t capacity, int32_t count);
