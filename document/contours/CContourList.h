#pragma once
// The geometry of one path: its contours in drawing order with the settings that belong to the
// geometry (fill rule, random seed, rasteriser choice) and the coverage mask its fill keeps for
// reuse. The path element of the document derives from it and wraps the virtual operations with
// its own bookkeeping (undo, appearance, redraw); what is here is the geometric core those
// overrides call. Contours of a list report their changes through the list.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "base/IntRect.h"
#include "document/contours/BezierPoint.h"
#include "document/contours/ContourInterfaces.h"

class CContour;
class CDbMask;
class CKpMatrix;
class CNineSliceGuideHandle;
class IBezPointEnumeration;
class IBezSegEnumeration;
class IDbPointEnumeration;
class IDbSegEnumeration;

class CContourList : public IBezAdder, public IContourDirtyRectCalculator {
 public:
  using ContourVector = std::vector<P<CContour>>;

  // No contours, even-odd fill, the PLW rasteriser, and a random seed from the application's
  // millisecond count (lists made in one millisecond share it).
  CContourList();
  ~CContourList() override;

  // MoveTo starts a new contour; the others act on the last contour (nothing without one). New
  // points take seeds of the list's series.
  void MoveTo(const FloatPoint& point) override;
  void LineTo(const FloatPoint& point) override;
  void CurveTo(const FloatPoint& control1, const FloatPoint& control2,
               const FloatPoint& end) override;
  void ClosePath() override;
  // All contours' points.
  int32_t GetPointCount() const override;

  // A new empty list of the same class.
  virtual P<CContourList> NewEmpty() const;
  // NewEmpty, then CopyFrom this.
  virtual P<CContourList> Clone(bool withoutContours) const;
  // Replaces the contours by full copies of other's (none with the flag, or without other) and,
  // with other, takes its seed, fill rule and PLW flag (never its mask cache).
  virtual void CopyFrom(const CContourList* other, bool withoutContours);
  // Replaces the contours by copies of the source's through the matrix, by 9-slice scaling when
  // guides are given and the matrix neither rotates nor skews; any refusal of 9-slice scaling
  // falls back to plain scaling. The word is the callers' and is not used here. The seed and fill
  // rule stay; a plain copy takes the source's PLW flag, and its mask cache when no matrix changes
  // the geometry.
  virtual void TransformFrom(const CContourList* source, const CKpMatrix* matrix, int32_t word,
                             CNineSliceGuideHandle* nineSlice);
  // Replaces the contours by reversed copies of other's, in the same contour order, and takes its
  // seed, fill rule and PLW flag.
  virtual void CopyReversedFrom(const CContourList* other);
  // EBadParam for an index outside the list.
  virtual void RemoveContourAt(int32_t index);
  // Moves every point (each selected one only, with selectedOnly); true when any moved.
  virtual bool Offset(double dx, double dy, bool selectedOnly);
  // The same walk as a contour's own.
  void AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) override;

  int32_t GetRandSeed() const { return randSeed; }
  void SetRandSeed(int32_t seed) { randSeed = seed; }
  bool IsEvenOddFill() const { return evenOddFill; }
  void SetEvenOddFill(bool evenOdd) { evenOddFill = evenOdd; }
  bool GetPlwFlag() const { return plwFlag; }
  void SetPlwFlag(bool plw) { plwFlag = plw; }

  int32_t GetContourCount() const { return static_cast<int32_t>(contours.size()); }
  // The vector itself, for enumerations and direct iteration.
  const ContourVector& GetContours() const { return contours; }
  ContourVector& GetContours() { return contours; }
  // Checked access: std::out_of_range outside the list.
  P<CContour> GetContour(int32_t index) const;
  // Appends the contour itself (not a copy); null appends a new empty contour.
  void AddContour(P<CContour> contour);
  // Inserts before position index (0 .. count; EBadParam outside); null inserts a new empty
  // contour.
  void InsertContourAt(int32_t index, P<CContour> contour);
  bool ContainsContour(const CContour* contour) const;
  // Replaces contour index by a copy of itself and returns the copy, which the caller may change
  // without touching other holders of the old one.
  P<CContour> MakeContourUnique(int32_t index);
  P<CContourList> Duplicate() const { return Clone(false); }
  P<CContourList> NewReversed() const;
  P<CContourList> NewTransformed(const CKpMatrix* matrix, int32_t word) const;
  // The path with its self-overlaps resolved by its fill rule (through the path geometry engine):
  // closed contours that do not cross, holes reversed. The result is a Clone without contours
  // filled from the engine's result; when every point shared one dynamic-info entry, every point
  // of the result gets it. A list with nothing to resolve, or whose result has no contour, comes
  // back itself. Engine failures as in EnginePathConversion.h.
  P<CContourList> NewNormalized() const;
  int32_t GetTotalSegmentCount() const;
  void SetAllPointsSelected(bool selected);
  // True with the entry when every contour with points carries one common entry and all are
  // equal; an empty list leaves out untouched.
  bool GetCommonDynamicInfo(TPointDynamicInfo& out) const;
  void SetAllDynamicInfo(const TPointDynamicInfo& entry);
  // Continues the path from the selected end of an open contour (the drawing tools' pick): into
  // an empty list goes a copy with the selected end last; otherwise a copy with the selected end
  // first is joined to the end of the first contour and its remaining points appended.
  // EBadParam when the contour has no selected end or is closed.
  void JoinAtSelectedEnd(const CContour* contour);

  void ResetCache();
  // The coverage of the contours' interior under the fill rule, kept as the mask cache until
  // ResetCache: over the clip (when given, not empty and at most 60000 pixels on each side) or
  // else the contours' bounds, rounded outward to whole pixels. A rectangle under one pixel
  // wide or high (before rounding) gives an uncached mask of 0, so does a list without contours
  // unless a clip is given; over a clip an even-odd list without contours gives null.
  // A mask this operation cached answers only requests of the same area and anti-aliasing; a
  // mask handed to SetMaskCache answers every request.
  P<CDbMask> GetCoverageMask(bool antiAlias, const FloatRect* clip);
  P<CDbMask> GetMaskCache() const;
  // Stores the coverage mask the fill made for the current geometry.
  void SetMaskCache(P<CDbMask> mask);

  // Union of the contours' tight bounds, through the matrix when given.
  void GetBounds(const CKpMatrix* matrix, FloatRect& rect) const;

  // Enumerations over all contours: a list of exactly one contour hands out that contour's own.
  // Every contour refitted in place (SimplifyToFit over all its points); the contour objects stay.
  void Simplify(bool keepOriginals);
  // One new path per piece of every contour the knife cut, preceded by a path of the uncut
  // contours when there are any; empty when nothing was cut. newPaths, when given, receives the
  // pieces' paths alone.
  std::vector<P<CContourList>> KnifeCut(const FloatPoint& p1, const FloatPoint* p2,
                                        double requested, double scale,
                                        std::vector<P<CContourList>>* newPaths) const;
  // The first contour's hit in list order, with that contour's index (-1 without a hit).
  int32_t HitTestSegments(const FloatPoint& point, double scale, double requested, float* t,
                          FloatPoint* nearest, int32_t* contourIndex) const;
  int32_t HitTestPoints(const FloatPoint& point, uint32_t flags, double scale, double requested,
                        uint32_t* part, int32_t* contourIndex) const;
  int32_t GetSelectedPointCount() const;
  // True when the one selected point of the whole path is an end of an open contour: that
  // contour's index with (0, last) or (last, 0).
  bool GetSingleSelectedEnd(int32_t& contourIndex, int32_t& selectedEnd, int32_t& otherEnd) const;
  // One contour: its flattened points. Several: each ring closed on its first point and framed
  // by all-zero records, so that the links through the origin cancel out when filled.
  std::vector<TPointAttributes> GetFlattenedPoints() const;

  P<IBezPointEnumeration> NewPointEnumeration() const;
  P<IBezSegEnumeration> NewBezSegEnumeration() const;
  P<IDbSegEnumeration> NewDbSegEnumeration() const;
  P<IDbPointEnumeration> NewDbPointEnumeration() const;

 private:
  // Copies of every contour of the source through the matrix.
  static ContourVector PlainCopies(const CContourList& source, const CKpMatrix* matrix);

  int32_t randSeed;
  ContourVector contours;
  bool evenOddFill = true;
  bool plwFlag = true;
  P<CDbMask> maskCache;
  // What the cached mask was made for, when GetCoverageMask made it.
  struct MaskCacheKey {
    IntRect area;
    bool antiAlias = false;
    bool known = false;
  } maskCacheKey;
};

// A new list; with a seed pointer, its seed takes that value.
P<CContourList> NewContourList(const int32_t* seed);
