#pragma once
// Shape-building helpers of the tools.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbElement;
class CPathAttrs;
struct TBezierPoint;

// The kappa of a quarter circle drawn as one cubic: handles at this share of the radius.
inline constexpr double kBezierCircleKappa = 0.55229187012;

// The corner radius of a roundness: roundness * half the shorter side of the rectangle.
double CornerRadiusFromRoundness(const FloatRect& rect, double roundness);

// The eight smooth points of a rounded rectangle (the radius is the roundness itself with the
// absolute-radius flag, else CornerRadiusFromRoundness), running along the top edge to the right,
// down the right edge, back along the bottom and up the left edge; every corner arc lies between
// two consecutive points.
void BuildRoundRectContour(const FloatRect& rect, double roundness, TBezierPoint points[8],
                           bool absoluteRadius);

// A new path element holding one closed contour around the rectangle: its four corners for
// roundness 0, else the eight points of a rounded rectangle (roundness relative to half the
// shorter side in mode 0, absolute in mode 1), with the attributes when given.
P<CDbElement> NewRectanglePathElement(const FloatRect& rect, double roundness,
                                      const CPathAttrs* attributes, CKpObject* reserved,
                                      int32_t roundnessMode);

// Another maker of rectangle path elements may be installed. The default makes the path element's
// own rectangles, as described for NewRectanglePathElement.
class IRectanglePathMaker {
 public:
  virtual ~IRectanglePathMaker() = default;
  virtual P<CDbElement> NewRectanglePath(const FloatRect& rect, double roundness,
                                         const CPathAttrs* attributes, CKpObject* reserved,
                                         int32_t roundnessMode);
};

// Not owned: the maker outlives its installation. Null puts the default back.
void SetRectanglePathMaker(IRectanglePathMaker* maker);
