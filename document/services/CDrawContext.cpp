#include "document/services/CDrawContext.h"

#include <algorithm>
#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbImagePixelEnumerator.h"

namespace {

// A new target starts all ones; enumerators deliver the other fill word for any position
// outside it (none, since requests are clipped first).
constexpr ArgbPixel kTargetFill = 0xFFFFFFFF;
constexpr ArgbPixel kOutsideFill = 0xFFFFFF00;
constexpr int32_t kAlternateCheckerSize = 8;

// `into` absorbs `from`: an empty `into` becomes `from` as it is, otherwise a non-empty `from`
// is united with it.
void Absorb(FloatRect& into, const FloatRect& from) {
  if (into.IsEmpty()) into = from;
  else if (!from.IsEmpty()) into = UnionFloatRects(into, from);
}

FloatRect Ordered(const FloatRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

}  // namespace

CDrawContext::~CDrawContext() = default;

void CDrawContext::AddArea(const FloatRect& rect) { Absorb(area, rect); }

bool CDrawContext::TakeDeferredArea() {
  Absorb(area, deferred);
  deferred = FloatRect::EmptyBounds();
  return !area.IsEmpty();
}

void CDrawContext::DeferArea() {
  Absorb(deferred, area);
  area = FloatRect::EmptyBounds();
}

void CDrawContext::GetImageBounds(FloatRect& out) const {
  out = FloatRect::EmptyBounds();
  if (image) image->GetBounds(kBoundsGeometric, out, P<CKpObject>());
}

IntRect CDrawContext::ClipToImage(const FloatRect& rect) const {
  if (!image || rect.IsEmpty()) return IntRect::EmptyBounds();
  return IntersectIntRects(FloatRectToIntRect(rect), image->GetPixelBounds());
}

P<IPixelEnumerator> CDrawContext::NewPixelEnumerator(const FloatRect& rect, double,
                                                     bool alternate) const {
  const IntRect pixels = ClipToImage(rect);
  if (pixels.IsEmpty()) return nullptr;
  return NewPixelEnumeratorEx(image, pixels, alternate ? kAlternateCheckerSize : 0, kOutsideFill);
}

bool CDrawContext::Update(const RenderFn& render) {
  if (!TakeDeferredArea()) return false;
  const IntRect pixels = ClipToImage(area);
  if (pixels.IsEmpty()) {
    ClearArea();
    return false;
  }
  try {
    render(*image, pixels);
  } catch (const EUserInterrupted&) {
    DeferArea();
    throw;
  }
  ClearArea();
  return true;
}

P<CDrawContext> CreateDrawContext(const FloatRect& rect) {
  FloatRect snapped = Ordered(rect);
  RoundRectOutward(snapped);
  P<CDrawContext> context = P<CDrawContext>::Adopt(ThrowIfNull(new (std::nothrow) CDrawContext()));
  context->image = NewImageBuffer(FloatRectToIntRect(snapped), kTargetFill);
  context->area = snapped;
  return context;
}
