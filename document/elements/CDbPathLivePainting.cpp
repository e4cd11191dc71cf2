// Live painting: a stroke that appears point by point while it is drawn, through a live image the
// path owns for the length of the gesture, and the rendering made from it at the end.
//
// The looks built so far paint a stroke whole exactly as they paint it piece by piece, so none of
// them asks for the whole path to be rendered again at the end: a quick end keeps the live image
// as the result.

#include <vector>

#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/pixels/Compositing.h"
#include "document/root/CRenderRequest.h"

namespace {

// New live images, and the pixels the feedback mode clears, are white with alpha 0.
constexpr ArgbPixel kClearPixel = 0xFFFFFF00;

P<CDbImage> NewLiveImage(const FloatRect& area) {
  return NewImageBuffer(FloatRectToIntRect(area), kClearPixel);
}

uint8_t AlphaOf(uint32_t color) { return PixelAlpha(color); }

// Whether the look must render the whole path again when a live painting ends.
bool NeedsFullRender(const P<IDbPathLook>&) { return false; }

void ClearPixels(CDbImage& image, const IntRect& rect) {
  const IntRect inside = IntersectIntRects(rect, image.GetPixelBounds());
  if (inside.IsEmpty()) return;
  const int32_t width = inside.right - inside.left;
  std::vector<uint32_t> row(static_cast<size_t>(width), kClearPixel);
  for (int32_t y = inside.top; y < inside.bottom; ++y)
    image.SetPixels({inside.left, y, inside.right, y + 1}, row.data(), width * 4);
}

void BlendLive(const CDbImage& live, CRenderRequest& request, uint8_t opacity, uint8_t mode) {
  if (request.clipMask)
    CDbImage::BlendIntoWithMask(live, *request.destination, *request.clipMask, request.area,
                                opacity, mode);
  else
    CDbImage::BlendInto(live, *request.destination, request.area, opacity, mode);
}

}  // namespace

void CDbPath::BeginPaintIntoImage(const FloatRect& area) {
  if (!mBrushLook) return;
  InvalidateCache(kAllRenderings);
  P<CDbImage> live = NewLiveImage(area);
  mLiveMode = kLivePaintInto;
  mLiveImage = live;
}

void CDbPath::BeginLiveFeedback(const FloatRect& area) {
  InvalidateCache(kAllRenderings);
  mLiveImage = NewLiveImage(area);
  mLiveMode = kLiveFeedback;
}

void CDbPath::AddLookBoundsOfRange(const CContour& contour, int32_t first, int32_t count,
                                   FloatRect& rect) {
  const int32_t points = contour.GetPointCount();
  if (points == 0 || count <= 0) return;
  int32_t start = first - 1;
  if (start < 0) start = contour.IsClosed() ? points - 1 : 0;
  if (start >= points) start = points - 1;
  P<CContourList> range = NewContourList(nullptr);
  range->AddContour(contour.CopyRange(nullptr, start, count + 2, nullptr));
  if (mBrushLook) {
    FloatRect stroke;
    mBrushLook->GetPaintedBounds(*range, GetEffectiveBrushPlacement(this), stroke);
    rect = UnionFloatRects(rect, stroke);
  }
  if (mFillLook) {
    FloatRect fill;
    mFillLook->GetPaintedBounds(*range, kPlacementCentred, fill);
    rect = UnionFloatRects(rect, fill);
  }
}

void CDbPath::AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) {
  CContourList::AddDirtyRect(contour, first, count, rect);
  if (mLiveMode == kLiveFeedback) {
    if (rect && contour) AddLookBoundsOfRange(*contour, first, count, *rect);
    // The live image shows the path until the painting ends; the raw rendering is wrong already.
    InvalidateCache(kFinalRendering | kRawRendering);
    return;
  }
  InvalidateCache(kAllRenderings);
}

void CDbPath::PaintLastPieceLive(FloatRect* dirty) {
  P<CContour> last = GetContourCount() ? GetContour(GetContourCount() - 1) : nullptr;
  if (!last || !mBrushLook || !mLiveImage) return;
  // The piece: the segment that ends at the last point (the point alone when it is the first).
  const int32_t points = last->GetPointCount();
  const int32_t first = points >= 2 ? points - 2 : 0;
  P<CContourList> piece = NewContourList(nullptr);
  piece->AddContour(last->CopyRange(nullptr, first, points - first, nullptr));
  const int32_t placement = GetEffectiveBrushPlacement(this);
  FloatRect bounds;
  mBrushLook->GetPaintedBounds(*piece, placement, bounds);
  if (bounds.IsEmpty()) return;
  RoundRectOutward(bounds);
  const IntRect area = IntersectIntRects(FloatRectToIntRect(bounds), mLiveImage->GetPixelBounds());
  if (area.IsEmpty()) return;
  // Painted apart and composited, so that the stroke already in the live image stays.
  P<CDbImage> dab = NewImageBuffer(area, kClearPixel);
  const FloatRect clip = IntRectToFloatRect(area);
  mBrushLook->Render(*piece, mBrushColor, *dab, mBrushTexture.get(), mTextureOffset, &clip,
                     placement, nullptr);
  mBrushLook->Composite(*dab, *mLiveImage, nullptr, area, 255);
  if (dirty) *dirty = UnionFloatRects(*dirty, clip);
}

void CDbPath::AppendPoint(const TBezierPoint& point, const TPointDynamicInfo* info,
                          FloatRect* dirty, const int32_t* seed) {
  if (dirty) *dirty = FloatRect::EmptyBounds();
  if (GetContourCount() == 0) throw EBadParam();
  P<CContour> last = GetContour(GetContourCount() - 1);
  last->InsertPoints(kContourEnd, 1, &point, info, this, dirty, 0, seed);
  if (mLiveMode == kLivePaintInto) {
    PaintLastPieceLive(dirty);
    InvalidateCache(kFinalRendering | kRawRendering);
  } else {
    InvalidateCache(kAllRenderings);
  }
}

void CDbPath::AddToLastPointInfo(int16_t delta, FloatRect* dirty) {
  if (dirty) *dirty = FloatRect::EmptyBounds();
  if (mLiveMode == kLivePaintInto) {
    // The dwelling brush deposits the last piece once more.
    PaintLastPieceLive(dirty);
    InvalidateCache(kFinalRendering | kRawRendering);
  } else {
    InvalidateCache(kAllRenderings);
  }
  P<CContour> last = GetContourCount() ? GetContour(GetContourCount() - 1) : nullptr;
  if (!last || last->GetPointCount() == 0) return;
  const int32_t index = last->GetPointCount() - 1;
  TPointDynamicInfo entries[kMaxDynamicInfoCount];
  const int32_t count = last->GetPointDynamicInfo(index, entries, nullptr);
  if (count <= 0) return;
  entries[count - 1].duration = static_cast<uint16_t>(entries[count - 1].duration + delta);
  last->SetPointDynamicInfo(index, count, entries, nullptr, this, dirty);
}

void CDbPath::DrawLive(CRenderRequest& request) {
  if (!request.destination) throw EBadParam();
  const uint8_t blendMode = request.normalBlendOnly ? kBlendNormal : GetBlendMode();
  const uint8_t opacity = GetOpacity();
  if (mLiveMode == kLiveFeedback) {
    ResetCache();
    ClearPixels(*mLiveImage, request.area);
    const FloatRect clip = IntRectToFloatRect(request.area);
    if (mFillOnTop) {
      RenderPathStroke(this, mLiveImage.get(), request.clipMask.get(), &clip, request.progress);
      RenderPathFill(this, mLiveImage.get(), nullptr, &clip, request.progress);
    } else {
      RenderPathFill(this, mLiveImage.get(), nullptr, &clip, request.progress);
      RenderPathStroke(this, mLiveImage.get(), request.clipMask.get(), &clip, request.progress);
    }
    BlendLive(*mLiveImage, request, opacity, blendMode);
    return;
  }
  if (opacity == 255 && blendMode == kBlendNormal && mBrushLook) {
    mBrushLook->Composite(*mLiveImage, *request.destination, request.clipMask.get(), request.area,
                          AlphaOf(mBrushColor));
    return;
  }
  BlendLive(*mLiveImage, request, opacity, blendMode);
}

P<CDbImage> CDbPath::EndLivePainting(FloatRect* dirty, bool quick) {
  P<CDbImage> result = mLiveImage;
  if (dirty) *dirty = FloatRect::EmptyBounds();
  if (mLiveMode != kLiveNone) {
    try {
      if (mLiveMode == kLivePaintInto)
        if (auto* brush = dynamic_cast<CDbBrushPathLook*>(mBrushLook.get())) brush->EndPainting();
      const bool full = mFillLook ? NeedsFullRender(mFillLook) : NeedsFullRender(mBrushLook);
      if (quick && !full) {
        InvalidateCache(kAllRenderings);
        if (dirty && mLiveImage) {
          const IntRect painted = mLiveImage->GetAlphaBounds(0);
          if (!painted.IsEmpty()) *dirty = IntRectToFloatRect(painted);
        }
      } else {
        ClearPaintedBounds();
        FloatRect b;
        ComputePaintedBounds(b, false);
        RoundRectOutward(b);
        const IntRect area = FloatRectToIntRect(b);
        P<CDbImage> rendering = NewImageBuffer(area, kClearPixel);
        SetRenderCache(rendering.get(), -1);
        // Rendered with mode 0, so that the painted bounds and drawing are the path's own.
        const int32_t mode = mLiveMode;
        mLiveMode = kLiveNone;
        const bool liveCovers =
            mLiveImage && IntersectIntRects(mLiveImage->GetPixelBounds(), area) == area;
        auto stroke = [&] {
          if (mode != kLiveFeedback && liveCovers && mBrushLook)
            mBrushLook->Composite(*mLiveImage, *rendering, nullptr, area, AlphaOf(mBrushColor));
          else
            RenderPathStroke(this, rendering.get(), nullptr, &b, nullptr);
        };
        if (mFillOnTop) {
          stroke();
          RenderPathFill(this, rendering.get(), nullptr, &b, nullptr);
        } else {
          RenderPathFill(this, rendering.get(), nullptr, &b, nullptr);
          stroke();
        }
        if (full) result = rendering;
        P<CDbImage> withEffects = ApplyEffects(rendering, nullptr);
        SetRenderCache(withEffects.get(), -1);
        if (dirty) *dirty = b;
      }
      mLiveImage = nullptr;
    } catch (...) {
      mLiveImage = nullptr;
      InvalidateCache(kAllRenderings);
      mLiveMode = kLiveNone;
      throw;
    }
  }
  mLiveMode = kLiveNone;
  if (result) {
    result->SetBlendMode(GetBlendMode());
    result->SetOpacity(GetOpacity());
  }
  return result;
}
