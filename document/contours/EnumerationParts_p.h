#pragma once
// Classes that implement several enumeration interfaces answer each interface's HasMore and Next
// under a name of its own: the interfaces share those names and signatures, and one override would
// otherwise serve them all.

#include "document/contours/BezEnumerations.h"
#include "document/contours/NodeEnumerations.h"

class CDbPointEnumerationPart : public IDbPointEnumeration {
 public:
  bool HasMore() final { return HasMorePoints(); }
  void Next(bool* isFirst, TPointAttributes* point) final { NextPoint(isFirst, point); }

 protected:
  virtual bool HasMorePoints() = 0;
  virtual void NextPoint(bool* isFirst, TPointAttributes* point) = 0;
};

class CDbSegEnumerationPart : public IDbSegEnumeration {
 public:
  bool HasMore() final { return HasMoreSegments(); }
  void Next(bool* isFirst, TPointAttributes segment[2]) final { NextSegment(isFirst, segment); }

 protected:
  virtual bool HasMoreSegments() = 0;
  virtual void NextSegment(bool* isFirst, TPointAttributes segment[2]) = 0;
};

class CBezBazEnumerationPart : public IBezBazEnumeration {
 public:
  bool HasMore() final { return HasMorePieces(); }
  void Next(BezierSegment* piece, TPointDynamicInfo* start, TPointDynamicInfo* end) final {
    NextPiece(piece, start, end);
  }

 protected:
  virtual bool HasMorePieces() = 0;
  virtual void NextPiece(BezierSegment* piece, TPointDynamicInfo* start, TPointDynamicInfo* end) = 0;
};

class CBezPointEnumerationPart : public IBezPointEnumeration {
 public:
  bool HasMore() final { return HasMoreBezPoints(); }
  void Next(bool* isFirst, TBezierPoint* point) final { NextBezPoint(isFirst, point); }

 protected:
  virtual bool HasMoreBezPoints() = 0;
  virtual void NextBezPoint(bool* isFirst, TBezierPoint* point) = 0;
};

class CBezSegEnumerationPart : public IBezSegEnumeration {
 public:
  bool HasMore() final { return HasMoreBezSegments(); }
  void Next(bool* isFirst, TBezierPoint segment[2]) final { NextBezSegment(isFirst, segment); }

 protected:
  virtual bool HasMoreBezSegments() = 0;
  virtual void NextBezSegment(bool* isFirst, TBezierPoint segment[2]) = 0;
};
