// Drawing a path: the draw entry under the path lock, the fill and stroke renderers with the
// placement and clipping of strokes, rendering into an image, coverage masks and outline display.

#include <algorithm>
#include <cmath>

#include "base/CKpMutex.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/contours/NodeEnumerations.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/LineDrawing.h"
#include "document/root/CRenderRequest.h"

namespace {

// The value outline display draws with.
constexpr ArgbPixel kOutlineValue = 255;

// Drawing of paths on two threads is serialised; nested drawing on one thread proceeds.
CKpMutex& PathLock() {
  static CKpMutex lock;
  return lock;
}

// Whether some segment of the contours, its control box grown by the brush for the placement,
// meets the area: a stroke far from the area costs no image.
bool StrokeMayTouch(const CContourList& contours, const IDbPathLook& brush, int32_t placement,
                    const FloatRect& area) {
  auto meets = [&](FloatRect box) {
    brush.OutsetRect(box, placement);
    return RectsIntersect(box, area);
  };
  for (const P<CContour>& contour : contours.GetContours()) {
    const CContour::NodeVector& nodes = contour->GetNodes();
    if (nodes.size() == 1) {
      const FloatPoint a = nodes.front()->GetPoint().anchor;
      if (meets(BoundsOfPoints({a}))) return true;
      continue;
    }
    const size_t segments = contour->IsClosed() ? nodes.size() : nodes.size() - 1;
    for (size_t i = 0; i < segments && nodes.size() > 1; ++i) {
      const TBezierPoint& s = nodes[i]->GetPoint();
      const TBezierPoint& e = nodes[(i + 1) % nodes.size()]->GetPoint();
      if (meets(BoundsOfPoints({s.anchor, s.succ, e.pred, e.anchor}))) return true;
    }
  }
  return false;
}

// An empty mask: what a shape that covers nothing gives as its coverage.
P<CDbMask> NoCoverage() { return NewDbMask(IntRect{0, 0, 0, 0}, 0); }

}  // namespace

// --- Renderers --------------------------------------------------------------------------------

void RenderPathFill(CDbPath* path, CDbImage* destination, CDbMask* mask, const FloatRect* area,
                    CProgressIndicator* progress) {
  if (!path || !destination || !area) throw EBadParam();
  P<IDbPathLook> fill = path->GetFillLook();
  if (!fill) return;
  const IntRect r = FloatRectToIntRect(RoundedOutward(*area));
  if (r.IsEmpty()) return;
  // Gradients of imported layered documents are drawn by that format's own renderer, which
  // arrives with the gradient fills; every fill built so far renders itself.
  P<CDbImage> image = NewImageBuffer(r, NoPixelValue);
  const FloatPoint textureOffset = path->GetTextureOffset();
  fill->Render(*path, path->GetFillColor(), *image, path->GetFillTexture(), textureOffset, nullptr,
               kPlacementCentred, progress);
  // A plain colour fill carries its opacity in the colour; gradients, patterns and dithers
  // carry it in their own colours.
  const auto* fillLook = dynamic_cast<const CDbFillPathLook*>(fill.get());
  const uint8_t opacity = fillLook && fillLook->GetFillCategory() == CDbFillPathLook::kSolid
                              ? PixelAlpha(path->GetFillColor())
                              : 255;
  fill->Composite(*image, *destination, mask, r, opacity);
}

void RenderPathStroke(CDbPath* path, CDbImage* destination, CDbMask* mask, const FloatRect* area,
                      CProgressIndicator* progress) {
  if (!path || !destination || !area) throw EBadParam();
  const FloatRect rounded = RoundedOutward(*area);
  const IntRect r = FloatRectToIntRect(rounded);
  const int32_t placement = GetEffectiveBrushPlacement(path);
  P<IDbPathLook> look = path->GetBrushLook();
  auto* brush = dynamic_cast<CDbBrushPathLook*>(look.get());
  if (!brush || r.IsEmpty()) return;
  if (!StrokeMayTouch(*path, *brush, placement, rounded)) return;

  P<CDbImage> image = NewImageBuffer(r, NoPixelValue);
  brush->Render(*path, path->GetBrushColor(), *image, path->GetBrushTexture(),
                path->GetTextureOffset(), nullptr, placement, progress);

  P<CDbMask> clip;
  if (placement == kPlacementOutside)
    clip = path->NewOutsideMask(brush->IsAntiAliased());
  else if (placement == kPlacementInside)
    clip = path->CContourList::GetCoverageMask(brush->IsAntiAliased(), nullptr);
  if (clip && mask)
    clip = clip->Intersect(*mask);
  else if (!clip && mask)
    clip = mask;
  // An inside stroke of a shape with no interior shows nothing.
  if (!clip && placement == kPlacementInside) return;
  brush->Composite(*image, *destination, clip.get(), r, PixelAlpha(path->GetBrushColor()));
}

// --- Element drawing --------------------------------------------------------------------------

void CDbPath::Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) {
  if (!IsVisible()) return;
  StKpMutexLock locked(PathLock());
  if (!request.ShouldDraw(this)) return;
  if (mLiveMode != kLiveNone && mLiveImage) {
    DrawLive(request);
    return;
  }

  if (request.useRenderCaches && !GetMask()) {
    if (P<CDbImage> cached = GetRenderCache()) {
      if (!request.destination) throw EBadParam();
      const uint8_t blendMode = request.normalBlendOnly ? kBlendNormal : GetBlendMode();
      // The request's clip mask limits the cached rendering as it limits any other drawing.
      if (request.clipMask)
        CDbImage::BlendIntoWithMask(*cached, *request.destination, *request.clipMask, request.area,
                                    GetEffectiveOpacity(&request), blendMode);
      else
        CDbImage::BlendInto(*cached, *request.destination, request.area,
                            GetEffectiveOpacity(&request), blendMode);
      return;
    }
  }

  ResetCache();
  CDbElement::Draw(request, reserved, includeWeb);
}

void CDbPath::DrawFill(CRenderRequest& request) {
  if (!mFillLook) return;
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  if (painted.IsEmpty()) return;
  RoundRectOutward(painted);
  CRenderRequest limited = MaskRequest(request);
  RenderPathFill(this, limited.destination.get(), limited.clipMask.get(), &painted,
                 request.progress);
}

void CDbPath::DrawStroke(CRenderRequest& request) {
  if (!mBrushLook) return;
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  if (painted.IsEmpty()) return;
  RoundRectOutward(painted);
  CRenderRequest limited = MaskRequest(request);
  RenderPathStroke(this, limited.destination.get(), limited.clipMask.get(), &painted,
                   request.progress);
}

void CDbPath::RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t) {
  FloatRect area;
  image.GetBounds(kBoundsGeometric, area, P<CKpObject>());
  if (mFillOnTop) {
    RenderPathStroke(this, &image, nullptr, &area, progress);
    RenderPathFill(this, &image, nullptr, &area, progress);
  } else {
    RenderPathFill(this, &image, nullptr, &area, progress);
    RenderPathStroke(this, &image, nullptr, &area, progress);
  }
}

void CDbPath::RenderIntoAnyState(CDbImage& image, CProgressIndicator* progress) {
  RenderInto(image, progress, -1);
}

// --- Coverage ---------------------------------------------------------------------------------

P<CDbMask> CDbPath::NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                                    const FloatRect* clip) {
  if (!mBrushLook && !mFillLook) maskFlags |= kMaskByShape;
  ResetCache();
  if (!(maskFlags & kMaskByShape)) {
    P<CDbImage> rendering = GetFinalRendering(nullptr, state, false);
    if (!rendering) return NoCoverage();
    return rendering->NewCoverageMask(area, maskFlags, state, clip);
  }

  P<CDbMask> coverage = GetCoverageMask(true, nullptr);
  if (!coverage) return NoCoverage();
  if (mFillLook && !(maskFlags & kMaskShowsAttributes)) {
    if (auto* parms = dynamic_cast<const IDbStdFillParms*>(mFillLook.get())) {
      TFillParms fill{};
      parms->GetStdFillParms(fill);
      if (fill.feather != 0) coverage = coverage->Blur(fill.feather, fill.feather);
    }
  }
  return coverage;
}

P<CDbMask> CDbPath::NewOutsideMask(bool antiAliased) {
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  if (painted.IsEmpty()) return NoCoverage();
  RoundRectOutward(painted);
  P<CDbMask> bounds = NewDbMask(FloatRectToIntRect(painted), 255);
  P<CDbMask> inside = GetCoverageMask(antiAliased, nullptr);
  return inside ? bounds->Subtract(*inside) : bounds;
}

// --- Outline display --------------------------------------------------------------------------

void CDbPath::DrawOutline(CRenderRequest& request) {
  if (!request.destination) throw EBadParam();
  const IntRect& r = request.area;
  StLineDrawingProcessor lines;
  IntRect drawn = IntRect::EmptyBounds();
  P<IDbSegEnumeration> segments = NewDbSegEnumeration();
  while (segments->HasMore()) {
    TPointAttributes segment[2];
    segments->Next(nullptr, segment);
    const TPointAttributes& a = segment[0];
    const TPointAttributes& b = segment[1];
    if ((a.x < r.left && b.x < r.left) || (a.x > r.right && b.x > r.right) ||
        (a.y < r.top && b.y < r.top) || (a.y > r.bottom && b.y > r.bottom))
      continue;
    // Floored ends, clamped so that far points stay representable.
    auto floorClamped = [](float v) {
      return static_cast<int32_t>(std::clamp<double>(std::floor(v), INT32_MIN / 2, INT32_MAX / 2));
    };
    const IntPoint from{floorClamped(a.x), floorClamped(a.y)};
    const IntPoint to{floorClamped(b.x), floorClamped(b.y)};
    IntRect box{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                std::max(from.y, to.y)};
    if (box.left == box.right) box.right = box.left + 1;
    if (box.top == box.bottom) box.bottom = box.top + 1;
    if (!(from == to) && !box.IsEmpty()) drawn = UnionIntRects(drawn, box);
    lines.AddSegment(from, to, kOutlineValue);
  }
  if (lines.IsEmpty() || drawn.IsEmpty()) return;
  lines.DrawInto(*request.destination, drawn);
}
