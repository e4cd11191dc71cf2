#include "document/contours/CDbNineSliceTransformBase.h"

#include <algorithm>
#include <cmath>

#include "document/contours/BezierPoint.h"
#include "document/contours/NineSliceContourScaling.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

enum Region { kTopLeft, kTop, kTopRight, kRight, kCentre, kLeft, kBottomLeft, kBottom, kBottomRight };

constexpr uint32_t kTopRightEdges = kNineSliceTopEdge | kNineSliceRightEdge;
constexpr uint32_t kBottomRightEdges = kNineSliceBottomEdge | kNineSliceRightEdge;
constexpr uint32_t kBottomLeftEdges = kNineSliceBottomEdge | kNineSliceLeftEdge;
constexpr uint32_t kTopLeftEdges = kNineSliceTopEdge | kNineSliceLeftEdge;

[[noreturn]] void Refuse(const char* why) { throw ENineSliceFallback(why); }

bool IsEmptyRect(const FloatRect& r) { return r.top > r.bottom || r.left > r.right; }

FloatRect RectOf(double l, double t, double r, double b) {
  return {static_cast<float>(std::min(l, r)), static_cast<float>(std::min(t, b)),
          static_cast<float>(std::max(l, r)), static_cast<float>(std::max(t, b))};
}

FloatPoint Map(const CKpMatrix& m, double x, double y) {
  FloatPoint p{static_cast<float>(x), static_cast<float>(y)};
  m.TransformPoint(p, p);
  return p;
}

}  // namespace

CDbNineSliceTransformBase::CDbNineSliceTransformBase(CNineSliceGuideHandle* handle)
    : guides(handle) {
  if (!guides) Refuse("resort to normal scaling");
  previous = guides->matrix;
  for (FloatRect& r : regionRects) r = FloatRect::EmptyBounds();
}

bool CDbNineSliceTransformBase::IsPointRecordInRegion(const TBezierPoint& record,
                                                      int32_t region) const {
  return IsPointInRegion(record.anchor.x, record.anchor.y, region);
}

bool CDbNineSliceTransformBase::IsPointInRegion(double x, double y, int32_t region) const {
  if (region < 0 || region >= kNineSliceRegionCount) return false;
  const FloatRect& r = regionRects[region];
  if (IsEmptyRect(r)) return false;
  x = std::round(x);
  y = std::round(y);
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

void CDbNineSliceTransformBase::ComputeBorders(const FloatRect& rect) {
  auto inside = [](double v, double low, double high) { return low < v && v < high; };
  topBorder = inside(guides->top, rect.top, rect.bottom) ? guides->top - rect.top : 0.0;
  bottomBorder = inside(guides->bottom, rect.top, rect.bottom) ? rect.bottom - guides->bottom : 0.0;
  leftBorder = inside(guides->left, rect.left, rect.right) ? guides->left - rect.left : 0.0;
  rightBorder = inside(guides->right, rect.left, rect.right) ? rect.right - guides->right : 0.0;
}

CKpMatrix CDbNineSliceTransformBase::Decompose(const CKpMatrix& matrix) {
  // Rotations and skews are refused before a transform is built; what is left to split off is
  // a flip, which the mapping leaves to an ordinary matrix afterwards.
  if (matrix.m01 != 0.0 || matrix.m10 != 0.0 || matrix.m02 != 0.0 || matrix.m12 != 0.0)
    Refuse("contains a skew element");
  translateX = matrix.m20;
  translateY = matrix.m21;
  CKpMatrix flip;
  flip.m00 = matrix.m00 < 0 ? -1.0 : 1.0;
  flip.m11 = matrix.m11 < 0 ? -1.0 : 1.0;
  CKpMatrix scale;
  scale.m00 = std::fabs(matrix.m00);
  scale.m11 = std::fabs(matrix.m11);
  rotation = CKpMatrix();
  if (!flip.IsIdentity()) {
    rotation = flip;
    rotation.m20 = translateX;
    rotation.m21 = translateY;
  } else {
    scale.m20 = translateX;
    scale.m21 = translateY;
  }
  // The handle itself is left alone: a handle without placement is taken as placed by the
  // matrix's translation for this scaling only.
  if (guides->matrix.IsIdentity()) previous.SetToTranslation(translateX, translateY);
  return scale;
}

void CDbNineSliceTransformBase::DetermineMovingEdges(const CKpMatrix& scale) {
  const double nx = std::trunc(scale.m20), ny = std::trunc(scale.m21);
  const double ox = std::trunc(previous.m20), oy = std::trunc(previous.m21);
  const double sx = scale.m00, sy = scale.m11;
  struct Row {
    bool match;
    uint32_t flags;
  } rows[] = {
      {nx > ox && ny == oy && sx > 1, kNineSliceRightEdge},
      {nx < ox && ny == oy && sx < 1, kNineSliceRightEdge},
      {nx == ox && ny > oy && sy > 1, kNineSliceBottomEdge},
      {nx == ox && ny < oy && sy < 1, kNineSliceBottomEdge},
      {nx < ox && ny == oy && sx > 1, kNineSliceLeftEdge},
      {nx > ox && ny == oy && sx < 1, kNineSliceLeftEdge},
      {nx == ox && ny < oy && sy > 1, kNineSliceTopEdge},
      {nx == ox && ny > oy && sy < 1, kNineSliceTopEdge},
      {nx > ox && ny < oy, kTopRightEdges},
      {nx > ox && ny > oy, kBottomRightEdges},
      {nx < ox && ny > oy, kBottomLeftEdges},
      {nx < ox && ny < oy, kTopLeftEdges},
  };
  for (const Row& row : rows) {
    if (!row.match) continue;
    edges = row.flags;
    // Edges that moved by a unit or more move too.
    FloatRect mapped;
    scale.TransformRectBounds(guides->bounds, mapped);
    const FloatRect& r = guides->bounds;
    const double px = previous.m20, py = previous.m21;
    if (std::fabs(mapped.right - (r.right + px)) >= 1) edges |= kNineSliceRightEdge;
    if (std::fabs(mapped.left - (r.left + px)) >= 1) edges |= kNineSliceLeftEdge;
    if (std::fabs(mapped.bottom - (r.bottom + py)) >= 1) edges |= kNineSliceBottomEdge;
    if (std::fabs(mapped.top - (r.top + py)) >= 1) edges |= kNineSliceTopEdge;
    return;
  }
  if (sx != 1 && sy == 1) edges = kNineSliceLeftEdge | kNineSliceRightEdge;
  else if (sx == 1 && sy != 1) edges = kNineSliceTopEdge | kNineSliceBottomEdge;
  else if (sx != 1 && sy != 1) edges = kTopRightEdges | kBottomLeftEdges;
}

CKpMatrix CDbNineSliceTransformBase::ComputeCentreMatrix(const CKpMatrix& scale) {
  const FloatRect& r = guides->bounds;
  FloatRect mapped;
  scale.TransformRectBounds(r, mapped);
  FloatPoint corners[4] = {{mapped.left, mapped.top},
                           {mapped.right, mapped.top},
                           {mapped.right, mapped.bottom},
                           {mapped.left, mapped.bottom}};
  FloatRect source = r;
  auto shiftX = [&](double x) { return Map(scale, x, 0).x - Map(previous, x, 0).x; };
  auto shiftY = [&](double y) { return Map(scale, 0, y).y - Map(previous, 0, y).y; };
  if (Moves(kNineSliceRightEdge)) {
    source.right -= static_cast<float>(rightBorder);
    corners[1].x -= static_cast<float>(rightBorder);
    corners[2].x -= static_cast<float>(rightBorder);
    rightShift = shiftX(r.right);
  }
  if (Moves(kNineSliceLeftEdge)) {
    source.left += static_cast<float>(leftBorder);
    corners[0].x += static_cast<float>(leftBorder);
    corners[3].x += static_cast<float>(leftBorder);
    leftShift = shiftX(r.left);
  }
  if (Moves(kNineSliceBottomEdge)) {
    source.bottom -= static_cast<float>(bottomBorder);
    corners[2].y -= static_cast<float>(bottomBorder);
    corners[3].y -= static_cast<float>(bottomBorder);
    bottomShift = shiftY(r.bottom);
  }
  if (Moves(kNineSliceTopEdge)) {
    source.top += static_cast<float>(topBorder);
    corners[0].y += static_cast<float>(topBorder);
    corners[1].y += static_cast<float>(topBorder);
    topShift = shiftY(r.top);
  }
  CKpMatrix centre;
  // Nothing of the centre left to map: the guides cross.
  if (!centre.SetQuadMapping(&source, corners))
    Refuse("guides crossing each other resort to normal scaling");
  return centre;
}

void CDbNineSliceTransformBase::BuildRegionMatrices(const CKpMatrix& m) {
  const CKpMatrix& o = previous;
  auto stretchX = [&](double ty) {
    CKpMatrix x;
    x.m00 = m.m00;
    x.m20 = m.m20;
    x.m21 = ty;
    return x;
  };
  auto stretchY = [&](double tx) {
    CKpMatrix y;
    y.m11 = m.m11;
    y.m21 = m.m21;
    y.m20 = tx;
    return y;
  };
  const CKpMatrix x = stretchX(o.m21), xTop = stretchX(o.m21 + topShift),
                  xBottom = stretchX(o.m21 + bottomShift);
  const CKpMatrix y = stretchY(o.m20), yRight = stretchY(o.m20 + rightShift),
                  yLeft = stretchY(o.m20 + leftShift);
  CKpMatrix* r = regionMatrices;
  const bool top = Moves(kNineSliceTopEdge), right = Moves(kNineSliceRightEdge),
             bottom = Moves(kNineSliceBottomEdge), left = Moves(kNineSliceLeftEdge);
  bool firstThree = false;
  if (top && right) {
    r[kTop] = xTop, r[kRight] = yRight, r[kCentre] = m, r[kLeft] = y, r[kBottom] = x;
    r[kBottomLeft] = o;
    if (bottom) {
      r[kBottom] = xBottom, r[kTopLeft] = o;
      if (left) r[kLeft] = yLeft, r[kTopRight] = o;
    }
    firstThree = true;
  } else if (bottom && right) {
    r[kTop] = x, r[kRight] = yRight, r[kCentre] = m, r[kLeft] = y, r[kBottom] = xBottom;
    r[kTopLeft] = o;
    if (left) r[kLeft] = yLeft, r[kTopRight] = o;
    firstThree = true;
  } else if (left && bottom) {
    r[kTop] = x, r[kRight] = y, r[kCentre] = m, r[kLeft] = yLeft, r[kBottom] = xBottom;
    r[kTopRight] = o;
    if (top) r[kTop] = xTop, r[kBottomRight] = o;
    firstThree = true;
  }
  if (top && left && !bottom) {
    r[kTop] = xTop, r[kRight] = y, r[kCentre] = m, r[kLeft] = yLeft, r[kBottom] = x;
    r[kBottomRight] = o;
    if (right) r[kRight] = yRight;
    return;
  }
  if (firstThree) return;
  struct Single {
    bool moves;
    int toCentre[4];
    int toPrevious[3];
  } singles[] = {
      {right, {kTop, kRight, kCentre, kBottom}, {kTopLeft, kLeft, kBottomLeft}},
      {bottom, {kBottom, kLeft, kCentre, kRight}, {kTopLeft, kTop, kTopRight}},
      {left, {kTop, kCentre, kBottom, kLeft}, {kTopRight, kRight, kBottomRight}},
      {top, {kTop, kLeft, kCentre, kRight}, {kBottomLeft, kBottom, kBottomRight}},
  };
  for (const Single& s : singles) {
    if (!s.moves) continue;
    for (int i : s.toCentre) r[i] = m;
    for (int i : s.toPrevious) r[i] = o;
  }
}

void CDbNineSliceTransformBase::BuildRegionRects() {
  const FloatRect& e = guides->bounds;
  const double gt = guides->top, gb = guides->bottom, gl = guides->left, gr = guides->right;
  // The guide lines span the extent; their crossings exist only for guides within it.
  const bool horizontalInside = gt >= e.top && gt <= e.bottom && gb >= e.top && gb <= e.bottom;
  const bool verticalInside = gl >= e.left && gl <= e.right && gr >= e.left && gr <= e.right;
  if (!horizontalInside || !verticalInside) return;
  regionRects[kTopLeft] = RectOf(e.left, e.top, gl, gt);
  regionRects[kTop] = RectOf(gl, e.top, gr, gt);
  regionRects[kRight] = RectOf(gr, gt, e.right, gb);
  regionRects[kTopRight] = RectOf(gr, e.top, e.right, gt);
  regionRects[kLeft] = RectOf(e.left, gt, gl, gb);
  regionRects[kBottom] = RectOf(gl, gb, gr, e.bottom);
  regionRects[kBottomLeft] = RectOf(e.left, gb, gl, e.bottom);
  regionRects[kBottomRight] = RectOf(gr, gb, e.right + 1.0, e.bottom + 1.0);
  regionRects[kCentre] = RectOf(gl, gt, gr, gb);
}

void CDbNineSliceTransformBase::CheckGuidesCrossing(const CKpMatrix& scale) const {
  FloatRect inner;
  scale.TransformRectBounds(guides->bounds, inner);
  inner.left += static_cast<float>(leftBorder);
  inner.right -= static_cast<float>(rightBorder);
  inner.top += static_cast<float>(topBorder);
  inner.bottom -= static_cast<float>(bottomBorder);
  RoundRectOutward(inner);
  if (inner.left > inner.right || inner.top > inner.bottom)
    Refuse("guides crossing each other resort to normal scaling");
}

int32_t CDbNineSliceTransformBase::FindRegion(double x, double y) const {
  const FloatRect* r = regionRects;
  const bool outside[kNineSliceRegionCount] = {
      x < r[0].right && y < r[0].bottom,
      r[0].right < x && x < r[1].right && y < r[1].bottom,
      x > r[1].right && x > r[2].left && y < r[2].bottom,
      x > r[3].left && y < r[3].bottom,
      false,
      x < r[5].right && y < r[5].bottom,
      x < r[6].right && y > r[5].bottom,
      x < r[7].right && y > r[5].bottom,
      x > r[8].left && y > r[8].top,
  };
  for (int32_t region = 0; region < kNineSliceRegionCount; ++region) {
    const FloatRect& rect = r[region];
    const bool inside = !IsEmptyRect(rect) && rect.left <= x && x <= rect.right &&
                        rect.top <= y && y <= rect.bottom;
    if (inside || (!IsEmptyRect(rect) && outside[region])) return region;
  }
  return -1;
}

std::vector<int32_t> CDbNineSliceTransformBase::FindRegions(double x, double y) const {
  const int32_t region = FindRegion(x, y);
  if (region < 0) return {};
  return {region};
}

bool CDbNineSliceTransformBase::IsShiftedRegion(int32_t region, uint32_t* mask) const {
  const bool top = Moves(kNineSliceTopEdge), right = Moves(kNineSliceRightEdge),
             bottom = Moves(kNineSliceBottomEdge), left = Moves(kNineSliceLeftEdge);
  bool named = false;
  auto name = [&](int32_t r, uint32_t by) {
    if (r != region) return;
    named = true;
    if (mask) *mask |= by;
  };
  bool anyCase = false;
  if (top && right) {
    name(kTopLeft, kNineSliceTopEdge), name(kTopRight, kTopRightEdges), name(kBottomRight, kNineSliceRightEdge);
    anyCase = true;
  }
  if (bottom && right) {
    name(kBottomRight, kBottomRightEdges), name(kBottomLeft, kNineSliceBottomEdge), name(kTopRight, kNineSliceRightEdge);
    anyCase = true;
  }
  if (left && bottom) {
    name(kTopLeft, kNineSliceLeftEdge), name(kBottomLeft, kBottomLeftEdges), name(kBottomRight, kNineSliceBottomEdge);
    anyCase = true;
  }
  if (top && left) {
    name(kTopRight, kNineSliceTopEdge), name(kBottomLeft, kNineSliceLeftEdge), name(kTopLeft, kTopLeftEdges);
    return named;
  }
  if (anyCase) return named;
  if (right) name(kTopRight, kNineSliceRightEdge), name(kRight, kNineSliceRightEdge), name(kBottomRight, kNineSliceRightEdge);
  if (bottom) name(kBottomLeft, kNineSliceBottomEdge), name(kBottom, kNineSliceBottomEdge), name(kBottomRight, kNineSliceBottomEdge);
  if (left) name(kTopLeft, kNineSliceLeftEdge), name(kLeft, kNineSliceLeftEdge), name(kBottomLeft, kNineSliceLeftEdge);
  if (top) name(kTopLeft, kNineSliceTopEdge), name(kTop, kNineSliceTopEdge), name(kTopRight, kNineSliceTopEdge);
  return named;
}

bool CDbNineSliceTransformBase::IsRegionAffected(int32_t region) const {
  if (region < 0 || region >= kNineSliceRegionCount) return false;
  // Per edge, the regions it moves or stretches, one bit per region.
  constexpr struct {
    uint32_t edge;
    uint32_t regions;
  } kAffects[] = {
      {kNineSliceLeftEdge, 1u << kTopLeft | 1u << kTop | 1u << kCentre | 1u << kLeft | 1u << kBottomLeft | 1u << kBottom},
      {kNineSliceTopEdge, 0x3Fu},  // regions 0 to 5
      {kNineSliceRightEdge, 1u << kTop | 1u << kTopRight | 1u << kRight | 1u << kCentre | 1u << kBottom | 1u << kBottomRight},
      {kNineSliceBottomEdge, 0x1F8u},  // regions 3 to 8
  };
  for (const auto& a : kAffects)
    if (Moves(a.edge) && (a.regions >> region & 1u)) return true;
  return false;
}

uint32_t ToEdgeFlags(uint32_t handleCode) {
  constexpr struct {
    uint32_t handle;
    uint32_t edges;
  } kHandles[] = {
      {0x1, kNineSliceLeftEdge},   {0x2, kNineSliceRightEdge},  {0x4, kNineSliceTopEdge},
      {0x8, kNineSliceBottomEdge}, {0x100, kBottomLeftEdges},   {0x200, kBottomRightEdges},
      {0x40, kTopLeftEdges},       {0x80, kTopRightEdges},
  };
  uint32_t edges = 0;
  for (const auto& h : kHandles)
    if (handleCode & h.handle) edges |= h.edges;
  return edges;
}

CKpMatrix CDbNineSliceTransformBase::GetRegionMatrix(double x, double y) const {
  const int32_t region = FindRegion(x, y);
  if (region < 0) Refuse("something went wrong");
  return regionMatrices[region];
}

int32_t CDbNineSliceTransformBase::GetCornerShift(double x, double y, float& dx,
                                                  float& dy) const {
  int32_t code = 0;
  dx = dy = 0;
  auto rule = [&](int32_t region, int32_t c, float sx, float sy) {
    if (!IsPointInRegion(x, y, region)) return;
    code = c;
    dx = sx;
    dy = sy;
  };
  const float l = leftShift, t = topShift, r = rightShift, b = bottomShift;
  const bool top = Moves(kNineSliceTopEdge), right = Moves(kNineSliceRightEdge),
             bottom = Moves(kNineSliceBottomEdge), left = Moves(kNineSliceLeftEdge);
  bool any = false;
  if (top && right) {
    rule(kTopRight, 3, r, t), rule(kTopLeft, 2, 0, t), rule(kBottomRight, 1, r, 0);
    if (bottom) {
      rule(kBottomRight, 3, r, b), rule(kBottomLeft, 2, 0, b);
      if (left) rule(kTopLeft, 3, l, t), rule(kBottomLeft, 3, l, b);
    }
    any = true;
  } else if (bottom && right) {
    rule(kBottomRight, 3, r, b), rule(kBottomLeft, 2, 0, b), rule(kTopRight, 1, r, 0);
    if (left) rule(kBottomLeft, 3, l, b), rule(kTopLeft, 1, l, 0);
    any = true;
  } else if (left && bottom) {
    rule(kBottomLeft, 3, l, b), rule(kTopLeft, 1, l, 0), rule(kBottomRight, 2, 0, b);
    if (top) rule(kTopLeft, 3, l, t), rule(kTopRight, 2, 0, t);
    any = true;
  }
  if (top && left && !bottom) {
    rule(kTopLeft, 3, l, t), rule(kTopRight, 2, 0, t), rule(kBottomLeft, 1, l, 0);
    if (right) rule(kTopRight, 3, r, t), rule(kBottomRight, 1, r, 0);
    any = true;
  }
  if (!any) {
    if (left) rule(kTopLeft, 1, l, 0), rule(kLeft, 1, l, 0), rule(kBottomLeft, 1, l, 0);
    if (top) rule(kTopLeft, 2, 0, t), rule(kTop, 2, 0, t), rule(kTopRight, 2, 0, t);
    if (right) rule(kTopRight, 1, r, 0), rule(kRight, 1, r, 0), rule(kBottomRight, 1, r, 0);
    if (bottom) rule(kBottomLeft, 2, 0, b), rule(kBottom, 2, 0, b), rule(kBottomRight, 2, 0, b);
  }
  return code;
}

FloatPoint CDbNineSliceTransformBase::TransformPoint(double x, double y) const {
  const CKpMatrix matrix = GetRegionMatrix(x, y);
  float dx, dy;
  const int32_t code = GetCornerShift(x, y, dx, dy);
  const double ox = previous.m20, oy = previous.m21;
  switch (code) {
    case 1: return {static_cast<float>(x + dx + ox), static_cast<float>(y + oy)};
    case 2: return {static_cast<float>(x + ox), static_cast<float>(y + dy + oy)};
    case 3: return {static_cast<float>(x + dx + ox), static_cast<float>(y + dy + oy)};
    default: return Map(matrix, x, y);
  }
}

TBezierPoint CDbNineSliceTransformBase::TransformBezierPoint(const TBezierPoint& record) const {
  TBezierPoint out = record;
  const FloatPoint& a = record.anchor;
  const CKpMatrix anchorMatrix = GetRegionMatrix(a.x, a.y);
  float dx, dy;
  if (GetCornerShift(a.x, a.y, dx, dy) != 0) {
    const FloatPoint moved = TransformPoint(a.x, a.y);
    const float mx = moved.x - a.x, my = moved.y - a.y;
    for (FloatPoint* p : {&out.pred, &out.anchor, &out.succ}) p->x += mx, p->y += my;
    return out;
  }
  const CKpMatrix predMatrix = GetRegionMatrix(record.pred.x, record.pred.y);
  const CKpMatrix succMatrix = GetRegionMatrix(record.succ.x, record.succ.y);
  if (anchorMatrix.Equals(predMatrix) && anchorMatrix.Equals(succMatrix)) {
    for (FloatPoint* p : {&out.pred, &out.anchor, &out.succ}) anchorMatrix.TransformPoint(*p, *p);
    return out;
  }
  out.anchor = TransformPoint(a.x, a.y);
  out.pred = {out.anchor.x + (record.pred.x - a.x), out.anchor.y + (record.pred.y - a.y)};
  out.succ = {out.anchor.x + (record.succ.x - a.x), out.anchor.y + (record.succ.y - a.y)};
  return out;
}
