// The group's bounds, movement and drawing: through its children, with its own mask, effects and
// cached renderings from the element base on top.

#include <algorithm>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/session/CEventMgr.h"
#include "document/elements/CDbGroup.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/Compositing.h"
#include "document/root/CRenderRequest.h"

namespace {

P<CDbElement> ElementAt(const IVector& children, int32_t index) {
  return DynamicPointerCast<CDbElement>(children.At(index));
}

// An empty rectangle takes the other one; an empty child is passed over.
void Accumulate(FloatRect& out, const FloatRect& r) {
  if (out.IsEmpty())
    out = r;
  else if (!r.IsEmpty())
    out = UnionFloatRects(out, r);
}

IntRect WholePixels(FloatRect r) {
  RoundRectOutward(r);
  return FloatRectToIntRect(r);
}

// White with alpha 0: the fill of new transparent images.
constexpr ArgbPixel kClearWhite = 0xFFFFFF00;

}  // namespace

void CDbGroup::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  if (kind != kBoundsGeometric && kind != kBoundsPainted) return CDbElement::GetBounds(kind, out, aux);
  out = FloatRect::EmptyBounds();
  if (!mChildren || mChildren->Count() == 0) return;
  if (kind == kBoundsPainted) {
    // A cached rendering stands for the children.
    if (P<CDbImage> cached = GetRenderCache()) {
      cached->GetGeometricBounds(out);
      if (!out.IsEmpty() && !(out == FloatRect{})) {
        UnionMaskAttributeBounds(out);
        return;
      }
      out = FloatRect::EmptyBounds();
    }
  }
  for (int32_t i = 0; i < mChildren->Count(); ++i) {
    P<CDbElement> child = ElementAt(*mChildren, i);
    if (!child) continue;
    FloatRect r;
    child->GetBounds(kind, r, P<CKpObject>());
    Accumulate(out, r);
  }
  if (kind == kBoundsPainted) UnionMaskAttributeBounds(out);
}

void CDbGroup::Offset(double dx, double dy, int32_t flags) {
  const int32_t passed = flags & ~0x4;
  if (mChildren) {
    for (int32_t i = 0; i < mChildren->Count(); ++i) {
      P<CDbElement> child = ElementAt(*mChildren, i);
      if (!child) continue;
      FloatRect b;
      child->GetGeometricBounds(b);
      child->MoveTo({static_cast<float>(b.left + dx), static_cast<float>(b.top + dy)}, passed);
    }
  }
  if (mSmartShape) mSmartShape->Offset(dx, dy);
  CDbElement::Offset(dx, dy, passed);
}

void CDbGroup::SetVisible(bool visible) {
  CDbElement::SetVisible(visible);
  if (!IsVisible()) InvalidateCache(kFinalRendering | kUnmaskedRendering);
}

void CDbGroup::DrawChildren(CRenderRequest& request) {
  for (int32_t i = mChildren->Count() - 1; i >= 0; --i) {
    P<CDbElement> child = ElementAt(*mChildren, i);
    if (!child) continue;
    FloatRect painted;
    child->GetBounds(kBoundsPainted, painted, P<CKpObject>());
    UnionMaskAttributeBounds(painted);
    if (!FloatRectOverlapsIntRect(request.area, painted)) continue;
    request.TickProgress();
    child->Draw(request, 0, true);
  }
  mChildCachesDropped = 0;
}

void CDbGroup::DrawStroke(CRenderRequest& request) {
  CRenderRequest limited = MaskRequest(request);
  for (int32_t i = mChildren->Count() - 1; i >= 0; --i) {
    P<CDbElement> child = ElementAt(*mChildren, i);
    if (!child) continue;
    FloatRect painted;
    child->GetBounds(kBoundsPainted, painted, P<CKpObject>());
    UnionMaskAttributeBounds(painted);
    if (FloatRectOverlapsIntRect(limited.area, painted)) child->DrawStroke(limited);
  }
}

void CDbGroup::DrawFill(CRenderRequest& request) {
  CRenderRequest limited = MaskRequest(request);
  for (int32_t i = mChildren->Count() - 1; i >= 0; --i) {
    P<CDbElement> child = ElementAt(*mChildren, i);
    if (!child) continue;
    FloatRect painted;
    child->GetBounds(kBoundsPainted, painted, P<CKpObject>());
    UnionMaskAttributeBounds(painted);
    if (FloatRectOverlapsIntRect(limited.area, painted)) child->DrawFill(limited);
  }
}

void CDbGroup::DrawIntoImage(CRenderRequest& request, uint8_t opacity, uint8_t blendMode) {
  bool plainChildren = true;
  if (mChildren)
    for (int32_t i = 0; i < mChildren->Count() && plainChildren; ++i)
      if (P<CDbElement> child = ElementAt(*mChildren, i))
        plainChildren = child->GetBlendMode() == kBlendNormal && !child->IsGroupElement();

  if (!IsSmartShape() && (blendMode != kBlendNormal || !mChildren || plainChildren)) {
    CDbElement::DrawIntoImage(request, opacity, blendMode);
    // Drawn whole: the children's own renderings are not needed until they are drawn one by one.
    // A run that saves documents after a crash keeps every rendering it has.
    const bool keepCaches = GetAppSession().GetRunMode() != CEventMgr::kNormalRun;
    if (!mChildCachesDropped && !keepCaches && mChildren) {
      for (int32_t i = mChildren->Count() - 1; i >= 0; --i)
        if (P<CDbElement> child = ElementAt(*mChildren, i))
          child->InvalidateCache(kFinalRendering | kUnmaskedRendering);
      mChildCachesDropped = 1;
    }
    return;
  }
  if (IsMaskEnabled() || HasLiveEffects() || opacity != 255 || blendMode != kBlendNormal)
    CDbElement::DrawIntoImage(request, opacity, blendMode);
  else
    DrawChildren(request);
}

void CDbGroup::RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) {
  CRenderRequest request(image.GetPixelBounds(), &image, nullptr, nullptr, progress, true, nullptr,
                         false, 255, false);
  request.SetStateIndex(state);
  DrawChildren(request);
}

void CDbGroup::DrawOutline(CRenderRequest& request) {
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  CRenderRequest outline(WholePixels(painted), request.destination.get(), request.clipMask.get(),
                         request.view.get(), request.progress, true, nullptr, false, 255, false);
  outline.SetStateIndex(request.GetStateIndex());
  DrawChildren(outline);
}

P<CDbMask> CDbGroup::NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                                     const FloatRect* clip) {
  if (maskFlags & 0x1) {
    P<CDbMask> coverage;
    for (int32_t i = 0; i < mChildren->Count(); ++i) {
      P<CDbElement> child = ElementAt(*mChildren, i);
      if (!child) continue;
      P<CDbMask> mask = child->GetCoverageMask(area, maskFlags, state, clip);
      if (!mask) continue;
      coverage = coverage ? coverage->Union(*mask) : mask;
    }
    return coverage;
  }
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  IntRect pixels = WholePixels(painted);
  if (area)
    pixels = IntersectIntRects(pixels, WholePixels(*area));
  else if (clip && !clip->IsEmpty())
    pixels = IntersectIntRects(pixels, WholePixels(*clip));
  if (pixels.IsEmpty()) return NewDbMask(pixels, 0);

  P<CDbImage> rendering = GetRenderCache();
  if (!rendering) {
    rendering = NewImageBuffer(pixels, kClearWhite);
    CRenderRequest request(pixels, rendering.get(), nullptr, nullptr, nullptr, true, nullptr,
                           false, 255, false);
    request.SetStateIndex(state);
    Draw(request, 0, true);
  }
  return rendering->ChannelToMask(0, 0, rendering->GetPixelBounds());
}
