#pragma once
// Shape-building helpers of the tools.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbElement;
class CPathAttrs;

// A new path element holding one closed contour around the rectangle: its four corners for
// roundness 0, else the eight points of a rounded rectangle (roundness relative to half the
// shorter side in mode 0, absolute in mode 1), with the attributes when given.
P<CDbElement> NewRectanglePathElement(const FloatRect& rect, double roundness,
                                      const CPathAttrs* attributes, CKpObject* reserved,
                                      int32_t roundnessMode);

// The path element class installs the maker of its rectangles; until then there is no path
// element to make, and NewRectanglePathElement throws EInternalError.
using RectanglePathMaker = P<CDbElement> (*)(const FloatRect& rect, double roundness,
                                             const CPathAttrs* attributes, CKpObject* reserved,
                                             int32_t roundnessMode);
void SetRectanglePathMaker(RectanglePathMaker maker);
