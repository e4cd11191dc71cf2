#include "document/services/SwatchPreviews.h"

#include <algorithm>
#include <cmath>

#include "base/IntRect.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/pixels/Compositing.h"
#include "document/root/CRenderRequest.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0x000000FF;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr int32_t kLuminance = -1;  // ChannelToMask: grey value times alpha
constexpr uint16_t kStartSeed = 0xFACE;
constexpr uint16_t kEndSeed = 0xCAFE;
constexpr double kShrinkMargin = 0.95;
constexpr int32_t kLastShrinkingAttempt = 2;
constexpr int32_t kLastWideningAttempt = 4;

uint32_t Background(bool dark) { return dark ? kOpaqueBlack : kOpaqueWhite; }
uint32_t Contrast(bool dark) { return dark ? kOpaqueWhite : kOpaqueBlack; }

// Fills the part of the area inside the image, replacing what was there.
void FillArea(CDbImage& target, const IntRect& area, uint32_t color, CDbMask* mask) {
  const IntRect inside = IntersectIntRects(area, target.GetPixelBounds());
  if (inside.IsEmpty()) return;
  target.FillPixels(inside, color, mask ? kBlendNormal : kBlendReplace, mask);
}

void Render(CDbPath& path, CDbImage& target, const IntRect& area) {
  if (area.IsEmpty()) return;
  CRenderRequest request(area, &target, nullptr, nullptr, nullptr, false, nullptr, false, 255, false);
  path.Draw(request, 0, true);
}

P<CDbPath> NewPreviewPath(const CPathAttrs& attrs) {
  const int32_t seed = kSwatchRandomSeed;
  return NewDbPathWithContour(&attrs, &seed, nullptr, nullptr, 0);
}

IntRect RoundedOut(const FloatRect& rect) { return FloatRectToIntRect(RoundedOutward(rect)); }

}  // namespace

void DrawFillSwatch(CDbImage* target, const TFillParms& fill, CDbTexture* texture, uint32_t fillColor,
                    const FloatRect& rect, bool dark, bool clear, bool silhouette) {
  if (!target || rect.IsEmpty()) return;
  const float w = rect.right - rect.left;
  const float h = rect.bottom - rect.top;

  CPathAttrs attrs;
  attrs.fillLook = CDbFillPathLook::CreateSolid(fill);
  attrs.fillTexture = texture;
  attrs.brushColor = Contrast(dark);
  attrs.fillColor = fillColor;
  P<CDbPath> path = NewPreviewPath(attrs);
  P<CContour> contour = path->GetContour(0);
  for (const FloatPoint corner : {FloatPoint{0, 0}, FloatPoint{w, 0}, FloatPoint{w, h}, FloatPoint{0, h}})
    contour->MoveTo(FloatPoint{rect.left + corner.x, rect.top + corner.y});
  contour->SetClosed(true, true);
  path->InvalidateCache(kAllRenderings);

  if (clear) FillArea(*target, FloatRectToIntRect(rect), Background(dark), nullptr);
  const IntRect area = RoundedOut(rect);
  if (!silhouette) {
    Render(*path, *target, area);
    return;
  }
  P<CDbImage> shape = NewImageBuffer(area, NoPixelValue);
  Render(*path, *shape, area);
  P<CDbMask> mask = shape->ChannelToMask(kLuminance, 0, area);
  FillArea(*target, area, Contrast(dark), mask.get());
}

void DrawStrokeSwatch(CDbImage* target, TBrushParms stroke, CDbTexture* texture, uint32_t strokeColor,
                      const FloatRect& rect, bool dark) {
  if (!target || rect.IsEmpty()) return;
  const double w = rect.right - rect.left;
  const double h = rect.bottom - rect.top;
  const float middle = static_cast<float>(rect.top + h / 2);
  double inset = 0.0;
  int32_t attempts = 0;
  P<CDbPath> path;
  for (;;) {
    P<CDbBrushPathLook> look = CDbBrushPathLook::CreateFromParms(&stroke);
    CPathAttrs attrs;
    attrs.brushLook = look;
    attrs.brushTexture = texture;
    attrs.brushColor = strokeColor;
    attrs.fillColor = Contrast(dark);
    path = NewPreviewPath(attrs);
    P<CContour> contour = path->GetContour(0);
    contour->MoveTo(FloatPoint{static_cast<float>(rect.left + inset), middle});
    contour->MoveTo(FloatPoint{static_cast<float>(rect.left + std::trunc(w) - inset), middle});
    TPointDynamicInfo start;
    start.velocity = 0;
    start.duration = 0;
    start.pressure = 255;
    TPointDynamicInfo end;
    end.velocity = 256;
    end.duration = 0;
    end.pressure = 0;
    contour->SetPointDynamicInfo(0, 1, &start, &kStartSeed, nullptr, nullptr);
    contour->SetPointDynamicInfo(1, 1, &end, &kEndSeed, nullptr, nullptr);
    path->InvalidateCache(kAllRenderings);

    FloatRect painted;
    look->GetPaintedBounds(*path, GetEffectiveBrushPlacement(path.get()), painted);
    const double paintedWidth = painted.IsEmpty() ? 0.0 : painted.right - painted.left;
    const double paintedHeight = painted.IsEmpty() ? 0.0 : painted.bottom - painted.top;

    const double ratio = paintedHeight > 0 ? std::min(h / paintedHeight, 1.0) : 1.0;
    if (ratio < 1.0) {
      stroke.tipDiameter = static_cast<uint16_t>(stroke.tipDiameter * ratio * kShrinkMargin);
      if (attempts++ <= kLastShrinkingAttempt) continue;
    }
    const double over = paintedWidth - w;
    if (over > 0) {
      inset = std::min(inset + over * 0.5 + 1.0, w * 0.5 - 1.0);
      if (attempts <= kLastWideningAttempt) {
        ++attempts;
        continue;
      }
    }
    break;
  }
  const IntRect area = RoundedOut(rect);
  FillArea(*target, area, Background(dark), nullptr);
  Render(*path, *target, area);
}
