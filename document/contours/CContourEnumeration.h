#pragma once
// The enumerations over one contour and over a whole contour list.
//
// CContourEnumeration walks a contour's own point records, one per point or two per segment
// (always in contour direction, start first), forwards or backwards from a start, and endlessly
// on request. CContourDbEnumeration strings the node streams of the contour's segments together
// into one stream of flattened points or point pairs. Both work on their own copy of the node
// vector: points inserted or removed later do not disturb them, while records are read from the
// shared nodes when delivered. CContourListEnum walks the contours of a list one after another.

#include <cstdint>

#include "document/contours/CContour.h"
#include "document/contours/EnumerationParts_p.h"

class CContourList;

class CContourEnumeration final : public CBezPointEnumerationPart, public CBezSegEnumerationPart {
 public:
  // The start has been checked by the factory; flags are kEnumerateCyclic and
  // kEnumerateBackwards.
  CContourEnumeration(const CContour& contour, int32_t start, uint32_t flags);
  ~CContourEnumeration() override;

 protected:
  bool HasMoreBezPoints() override;
  void NextBezPoint(bool* isFirst, TBezierPoint* point) override;
  bool HasMoreBezSegments() override;
  void NextBezSegment(bool* isFirst, TBezierPoint segment[2]) override;

 private:
  const TBezierPoint& Record(int32_t index) const;

  CContour::NodeVector nodes;
  int32_t pointWrap = 0;     // where cyclic point enumeration restarts
  int32_t segWrap = 0;       // where cyclic segment enumeration restarts
  int32_t current = 0;
  int32_t pointEnd = 0;      // index at which points end
  int32_t segEnd = 0;        // index at which the ordinary segments end
  int32_t closingStart = 0;  // first point of the closing segment
  int32_t step = 1;
  int32_t lastIndex = 0;
  bool cyclic = false;
  bool closingPending = false;
};

class CContourDbEnumeration final : public CDbSegEnumerationPart, public CDbPointEnumerationPart {
 public:
  explicit CContourDbEnumeration(const CContour& contour);
  ~CContourDbEnumeration() override;

 protected:
  bool HasMoreSegments() override;
  void NextSegment(bool* isFirst, TPointAttributes segment[2]) override;
  bool HasMorePoints() override;
  void NextPoint(bool* isFirst, TPointAttributes* point) override;

 private:
  // Opens the next node stream when none is open (or the open one is spent); false when there is
  // none left.
  bool OpenSegments();
  bool OpenPoints();
  const CBazInfoList* Node(int32_t index) const;

  CContour::NodeVector nodes;
  P<IDbPointEnumeration> pointSub;
  P<IDbSegEnumeration> segSub;
  int32_t segIndex = 0;
  int32_t pointIndex = 0;
  int32_t lastIndex = 0;
  int32_t pointBound = 0;
  int32_t segBound = 0;
  bool closingPending = false;
  bool closed = false;
  bool singleNodePending = false;
  bool finalPointPending = true;
  bool firstPending = true;
};

// All four families over a list's contours in order, each through the contour's own enumeration
// of that family (start 0, no flags). The families share the walk over the contours, so one object
// serves one family at a time. A contour that yields nothing of a family is passed over. Contours
// must not be added to or removed from the list while the enumeration is in use.
class CContourListEnum final : public CBezPointEnumerationPart,
                               public CBezSegEnumerationPart,
                               public CDbPointEnumerationPart,
                               public CDbSegEnumerationPart {
 public:
  explicit CContourListEnum(const CContourList& list);
  ~CContourListEnum() override;

 protected:
  bool HasMoreBezPoints() override;
  void NextBezPoint(bool* isFirst, TBezierPoint* point) override;
  bool HasMoreBezSegments() override;
  void NextBezSegment(bool* isFirst, TBezierPoint segment[2]) override;
  bool HasMorePoints() override;
  void NextPoint(bool* isFirst, TPointAttributes* point) override;
  bool HasMoreSegments() override;
  void NextSegment(bool* isFirst, TPointAttributes segment[2]) override;

 private:
  // Makes `sub` an enumeration with items, moving on through the contours; false at the end.
  template <typename Sub, typename Factory>
  bool Open(P<Sub>& sub, Factory factory);
  template <typename Sub, typename Item>
  void Deliver(P<Sub>& sub, bool* isFirst, Item* out);

  P<const CContourList> list;  // held, so that the walk outlives no list
  size_t nextContour = 0;
  P<CContour> currentContour;
  P<IDbPointEnumeration> pointSub;
  P<IDbSegEnumeration> segSub;
  P<IBezPointEnumeration> bezPointSub;
  P<IBezSegEnumeration> bezSegSub;
};
