#pragma once
// Builders shared by the path element tests: paths of corner points, brushes and fills, and a
// record of attributes with every part set.

#include <initializer_list>

#include "base/CKpString.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/looks/CDbTexture.h"

namespace path_test {

inline constexpr uint32_t kRed = 0x0000FFFF;   // alpha 255, red 255
inline constexpr uint32_t kBlue = 0xFF0000FF;  // alpha 255, blue 255
inline constexpr uint32_t kWhite = 0xFFFFFFFF;

// Appends a contour of corner points.
inline void AddPolygon(CDbPath& path, std::initializer_list<FloatPoint> points, bool closed) {
  P<CContour> contour = NewContour(0, 0);
  for (const FloatPoint& p : points) contour->MoveTo(p);
  contour->SetClosed(closed, false);
  path.AddContour(contour);
  path.InvalidateCache(kAllRenderings);
}

inline P<CDbPath> PathOf(std::initializer_list<FloatPoint> points, bool closed,
                         const CPathAttrs* attrs = nullptr) {
  P<CDbPath> path = NewDbPath(attrs, nullptr, nullptr, 0);
  AddPolygon(*path, points, closed);
  return path;
}

inline P<CDbPath> SquarePath(float l, float t, float r, float b,
                             const CPathAttrs* attrs = nullptr) {
  return PathOf({{l, t}, {r, t}, {r, b}, {l, b}}, true, attrs);
}

inline P<CDbBrushPathLook> Brush(uint16_t diameter, bool antiAliased = false) {
  TBrushParms parms = DefaultBrushParms();
  parms.tipDiameter = diameter;
  parms.antiAliased = antiAliased ? 1 : 0;
  return CDbBrushPathLook::CreateFromParms(&parms);
}

inline P<CDbFillPathLook> HardFill(uint8_t feather = 0) {
  TFillParms parms;
  parms.feather = feather;
  return CDbFillPathLook::CreateSolid(parms);
}

inline CPathAttrs FullAttrs() {
  CPathAttrs attrs;
  attrs.brushLook = Brush(3);
  attrs.fillLook = HardFill();
  attrs.brushTexture = CDbTexture::Create(CKpString::CreateUninterned(u"Grain"));
  attrs.fillTexture = CDbTexture::Create(CKpString::CreateUninterned(u"Canvas"));
  attrs.brushColor = kBlue;
  attrs.fillColor = kRed;
  attrs.fillHandles[0] = {1, 2};
  attrs.fillHandles[1] = {3, 4};
  attrs.fillHandles[2] = {5, 6};
  attrs.fillOnTop = 1;
  attrs.brushPlacement = kPlacementOutside;
  return attrs;
}

inline FloatPoint Anchor(const CDbPath& path, int32_t contour, int32_t point) {
  return path.GetContour(contour)->GetNode(point)->GetPoint().anchor;
}

}  // namespace path_test
