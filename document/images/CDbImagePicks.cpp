// What the editing commands ask of a bitmap through a pick: copy, clear and move only the
// selected pixels of the bitmap being painted; and the compact and hidden-element forms.

#include <cmath>

#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/ImageAdapters.h"
#include "document/root/CPickInfo.h"

namespace {

constexpr ArgbPixel kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint8_t kReplaceMode = 1;

// Whether the selection equals the alpha of the pixels over r.
bool SelectionIsAlpha(const CDbImage& image, const CDbMask& selection, const IntRect& r) {
  StCompareMaskProcessor compare(selection);
  image.ProcessPixels(r, compare);
  return compare.equal;
}

int32_t FloorToInt(float v) {
  const double f = std::floor(double{v});
  if (!(f >= INT32_MIN && f <= INT32_MAX)) throw EBadParam();
  return static_cast<int32_t>(f);
}

}  // namespace

void CDbImage::CollectUndrawable(IVector* collector) {
  if (!IsVisible() && collector) collector->Append(this);
}

P<CDbElement> CDbImage::MakeCopy(CDbRootElem*) { return DuplicateCompact(); }

P<CDbImage> CDbImage::DuplicateCompact() {
  P<CDbImage> d = DynamicPointerCast<CDbImage>(Duplicate());
  if (!d) throw EInternalError();
  d->TrimToContent();
  return d;
}

bool CDbImage::IsPickedImage(const CPickInfo* pick) const {
  if (!pick) return false;
  return DynamicPointerCast<CDbImage>(pick->GetElement()).get() == this;
}

bool CDbImage::HasPartialSubselection(CPickInfo* pick, bool ask) {
  return ask && IsPickedImage(pick) && mPixelSelection != nullptr;
}

P<CDbElement> CDbImage::CopySelectedPart(CPickInfo* pick, CDbRootElem*) {
  if (!IsPickedImage(pick)) return Duplicate();
  if (!mPixelSelection) return nullptr;
  const IntRect s = mPixelSelection->CalcBounds(0);
  if (s.IsEmpty()) return nullptr;
  if (!mFloatingPixels.IsEmpty()) return NewFromPixelBuffer(mFloatingPixels);
  P<CDbImage> q = NewImageBuffer(s, NoPixelValue);
  if (SelectionIsAlpha(*this, *mPixelSelection, s))
    BlendInto(*this, *q, s, 255, kReplaceMode);
  else
    BlendIntoWithMask(*this, *q, *mPixelSelection, s, 255, kReplaceMode);
  q->MarkPixelsChanged();
  if (q->GetAlphaBounds(0).IsEmpty()) return nullptr;
  return q;
}

P<CDbElement> CDbImage::TakeSubselection(CPickInfo* pick, bool, uint32_t colour) {
  if (!IsPickedImage(pick)) return nullptr;
  if (!mPixelSelection) return this;
  P<CDbImage> c = NewDbImage(*this);
  if (!c->mFloatingPixels.IsEmpty()) {
    // The pixels under them were cut when they were lifted: dropping them clears the selection.
    CPixelBuffer none;
    c->mFloatingPixels.Swap(none);
    return c;
  }
  IntRect r = mPixelSelection->CalcBounds(0);
  if (r.IsEmpty()) r = c->GetPixelBounds();
  if (SelectionIsAlpha(*c, *mPixelSelection, r))
    c->FillPixels(r, colour, kReplaceMode, nullptr);
  else
    c->FillPixels(r, colour, kReplaceMode, mPixelSelection.get());
  return c;
}

P<CDbElement> CDbImage::CloneOffset(CPickInfo* pick, bool flag, const FloatPoint& delta,
                                    bool keep, FloatRect& out, int32_t) {
  if (HasPartialSubselection(pick, flag)) {
    P<CDbImage> c = NewDbImage(*this);
    c->FloatSelection(!keep);
    IntRect changed = IntRect::EmptyBounds();
    c->MoveSelection(FloorToInt(delta.x), FloorToInt(delta.y), true, true, changed);
    out = changed.IsEmpty() ? FloatRect::EmptyBounds() : IntRectToFloatRect(changed);
    return c;
  }
  P<CDbImage> c =
      DynamicPointerCast<CDbImage>(CDbElement::CloneOffset(pick, flag, delta, keep, out, 0));
  if (!c) throw EInternalError();
  if (IsPickedImage(pick)) {
    FloatRect before;
    GetBounds(kBoundsPainted, before, nullptr);
    ArgbPixel fill = NoPixelValue;
    if (pick->GetMaskLevelBits() & 1) {
      // The image is the mask of the next level: a moved auto-expanding mask leaves white
      // (revealing) behind it.
      P<CPickInfo> owner = pick->SkipFlaggedLevels();
      P<CDbElement> masked = owner ? owner->GetElement() : nullptr;
      if (masked && (masked->GetMaskFlags() & kMaskAutoExpand)) fill = kOpaqueWhite;
    }
    if (!before.IsEmpty()) c->ResizeBuffer(FloatRectToIntRect(before), fill);
  }
  c->NotifyThumbnails();
  return c;
}

P<CDbImage> CDbImage::NewWithSelectionOffset(CDbElement*, const FloatPoint& point) const {
  P<CDbImage> c = NewDbImage(*this);
  IntRect changed = IntRect::EmptyBounds();
  c->MoveSelection(FloorToInt(point.x), FloorToInt(point.y), true, false, changed);
  return c;
}

// --- Renderings ---------------------------------------------------------------------------------

P<CDbImage> CDbImage::NewFlatCopy() const {
  P<CDbImage> copy = NewDbImage(*this);
  copy->CommitFloatingPixels();
  copy->SetPixelSelection(nullptr);
  return copy;
}

P<CDbImage> CDbImage::GetDisplayRendering(int32_t state) {
  if (CanDrawDirectly(0)) return NewFlatCopy();
  return CDbElement::GetDisplayRendering(state);
}

P<CDbImage> CDbImage::RenderRaw(CProgressIndicator*, int32_t) { return NewFlatCopy(); }

P<CDbImage> CDbImage::RenderUnmasked(CProgressIndicator* progress, int32_t state,
                                     const FloatRect* clip) {
  if (HasLiveEffects() && !IsMaskEnabled())
    return CDbElement::RenderUnmasked(progress, state, clip);
  const IntRect r = clip ? FloatRectToIntRect(*clip) : IntRect{};
  if (!clip || r.IsEmpty() || r == GetPixelBounds()) return NewFlatCopy();
  // Only the main pixels are copied on this route.
  P<CDbImage> out = NewImageBuffer(r, NoPixelValue);
  const IntRect inside = IntersectIntRects(r, GetPixelBounds());
  if (!inside.IsEmpty()) BlendInto(*this, *out, inside, 255, kReplaceMode);
  return out;
}

P<CDbImage> CDbImage::RenderFinal(CProgressIndicator* progress, int32_t state,
                                  const FloatRect* clip, bool flag) {
  if (IsMaskEnabled() || HasLiveEffects())
    return CDbElement::RenderFinal(progress, state, clip, flag);
  return RenderUnmasked(progress, state, clip);
}
