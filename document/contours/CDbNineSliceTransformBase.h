#pragma once
// The region engine of 9-slice scaling. A symbol's four guides cut its content into nine regions:
// under a new instance matrix the corners keep their size and only move, the edge regions stretch
// along one axis and the centre along both. One object is prepared for one matrix, then maps
// points and point records region by region. Every refusal is an ENineSliceFallback, after which
// callers scale plainly.
//
// Regions: 0 top-left, 1 top, 2 top-right, 3 right, 4 centre, 5 left, 6 bottom-left, 7 bottom,
// 8 bottom-right.

#include <cstdint>
#include <vector>

#include "base/CKpMatrix.h"
#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CNineSliceGuideHandle;
struct TBezierPoint;

// Edges of the instance that move.
inline constexpr uint32_t kNineSliceRightEdge = 0x1;
inline constexpr uint32_t kNineSliceBottomEdge = 0x10;
inline constexpr uint32_t kNineSliceLeftEdge = 0x100;
inline constexpr uint32_t kNineSliceTopEdge = 0x1000;

inline constexpr int32_t kNineSliceRegionCount = 9;

// The edges that a transform handle's drag moves: handle bits 1 left, 2 right, 4 top, 8 bottom,
// 0x40 top-left, 0x80 top-right, 0x100 bottom-left, 0x200 bottom-right; other bits move nothing.
uint32_t ToEdgeFlags(uint32_t handleCode);

class CDbNineSliceTransformBase {
 public:
  // Takes the handle's matrix as the previous matrix; rectangles empty, borders and shifts 0,
  // matrices the identity.
  explicit CDbNineSliceTransformBase(CNineSliceGuideHandle* guides);
  CDbNineSliceTransformBase(const CDbNineSliceTransformBase&) = delete;
  CDbNineSliceTransformBase& operator=(const CDbNineSliceTransformBase&) = delete;

  virtual bool IsPointRecordInRegion(const TBezierPoint& record, int32_t region) const;
  // The point rounded to whole numbers inside the region's rectangle (edges included); false for
  // an empty rectangle.
  virtual bool IsPointInRegion(double x, double y, int32_t region) const;
  // What the mapping leaves to an ordinary matrix afterwards (a flip); the identity until set up.
  virtual CKpMatrix GetResidualMatrix() const { return rotation; }

  // Border widths from the guides: each guide's distance from its side of the rectangle, 0 for a
  // guide that does not lie strictly inside it.
  void ComputeBorders(const FloatRect& rect);

  // The preparation for one instance matrix, in this order.
  CKpMatrix Decompose(const CKpMatrix& matrix);  // "contains a skew element"
  void DetermineMovingEdges(const CKpMatrix& scale);
  CKpMatrix ComputeCentreMatrix(const CKpMatrix& scale);
  void BuildRegionMatrices(const CKpMatrix& centre);
  void BuildRegionRects();
  void CheckGuidesCrossing(const CKpMatrix& scale) const;  // "guides crossing each other ..."

  // The first region (0 to 8) holding the point or catching it beyond the guide extent; -1 none.
  int32_t FindRegion(double x, double y) const;
  // The same as a list: the region holding the point, or nothing.
  std::vector<int32_t> FindRegions(double x, double y) const;
  // "something went wrong" for a point in no region.
  CKpMatrix GetRegionMatrix(double x, double y) const;
  // Whether the region only moves with the moving edges (a corner, or with a single moving edge
  // the whole column or row beside it); the edges that move it are ORed into the mask.
  bool IsShiftedRegion(int32_t region, uint32_t* mask) const;
  // Whether any moving edge moves or stretches the region.
  bool IsRegionAffected(int32_t region) const;
  // 0 none, 1 shift x, 2 shift y, 3 both, with the shift.
  int32_t GetCornerShift(double x, double y, float& dx, float& dy) const;
  FloatPoint TransformPoint(double x, double y) const;
  // The record with its three points mapped; handles of an anchor whose handles lie in other
  // regions keep their offsets from it.
  TBezierPoint TransformBezierPoint(const TBezierPoint& record) const;

  uint32_t GetMovingEdges() const { return edges; }
  const FloatRect& GetRegionRect(int32_t region) const { return regionRects[region]; }
  const CKpMatrix& GetRegionMatrixAt(int32_t region) const { return regionMatrices[region]; }

 protected:
  ~CDbNineSliceTransformBase() = default;

  uint32_t edges = 0;
  P<CNineSliceGuideHandle> guides;
  CKpMatrix previous;  // O: the instance matrix before this scaling
  FloatRect regionRects[kNineSliceRegionCount];
  float leftShift = 0, topShift = 0, rightShift = 0, bottomShift = 0;
  double topBorder = 0, bottomBorder = 0, leftBorder = 0, rightBorder = 0;
  CKpMatrix regionMatrices[kNineSliceRegionCount];
  CKpMatrix rotation;
  double translateX = 0, translateY = 0;

 private:
  bool Moves(uint32_t edge) const { return (edges & edge) != 0; }
};
