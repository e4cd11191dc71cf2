// The path's geometry as an element: its geometric and painted bounds with the painted-bounds
// cache, moving it, and the contour-list operations that keep the element in step.

#include <cmath>

#include "base/FloatRect.h"
#include "base/Rounding.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbImage.h"

namespace {

void Translate(FloatRect& r, double dx, double dy) {
  r.left = static_cast<float>(r.left + dx);
  r.right = static_cast<float>(r.right + dx);
  r.top = static_cast<float>(r.top + dy);
  r.bottom = static_cast<float>(r.bottom + dy);
}

void Translate(FloatPoint& p, double dx, double dy) {
  p.x = static_cast<float>(p.x + dx);
  p.y = static_cast<float>(p.y + dy);
}

bool IsWhole(double v) { return v == std::floor(v); }

}  // namespace

void CDbPath::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  switch (kind) {
    case kBoundsGeometric:
      CContourList::GetBounds(nullptr, out);
      return;
    case kBoundsPainted:
      if (mLiveMode != kLiveNone && mLiveImage) {
        mLiveImage->GetBounds(kBoundsGeometric, out, P<CKpObject>());
      } else if (mPaintedBoundsValid) {
        out = mPaintedBounds;
      } else {
        ComputePaintedBounds(out, true);
      }
      return;
    default: {
      // Held for the call: the caller may hand over its only reference.
      const P<CKpObject> held = aux;
      CDbElement::GetBounds(kind, out, held);
      return;
    }
  }
}

void CDbPath::ComputePaintedBounds(FloatRect& out, bool cache) {
  out = FloatRect::EmptyBounds();
  try {
    if (mFillLook) {
      FloatRect fill;
      mFillLook->GetPaintedBounds(*this, kPlacementCentred, fill);
      out = UnionFloatRects(out, fill);
    }
    if (mBrushLook) {
      FloatRect stroke;
      mBrushLook->GetPaintedBounds(*this, GetEffectiveBrushPlacement(this), stroke);
      out = UnionFloatRects(out, stroke);
    }
    if (out.IsEmpty()) CContourList::GetBounds(nullptr, out);
    if (cache && out.left != out.right && out.top != out.bottom && !out.IsEmpty())
      UnionMaskAttributeBounds(out);
    // A line without width or height still paints a pixel across.
    if (out.left == out.right) {
      out.left -= 1.0f;
      out.right += 1.0f;
    }
    if (out.top == out.bottom) {
      out.top -= 1.0f;
      out.bottom += 1.0f;
    }
  } catch (...) {
    out = FloatRect::EmptyBounds();
    return;
  }
  if (cache && !out.IsEmpty()) {
    mPaintedBounds = out;
    mPaintedBoundsValid = 1;
  }
}

void CDbPath::Offset(double dx, double dy, int32_t flags) {
  // Flag 0x1: exact movement; otherwise the path lands on whole pixels.
  const bool exact = (flags & 0x1) != 0;
  const double mx = exact ? dx : RoundHalfAwayFromZero(dx);
  const double my = exact ? dy : RoundHalfAwayFromZero(dy);
  if (mx != 0.0 || my != 0.0) {
    for (FloatPoint& handle : mFillHandles) Translate(handle, mx, my);
    ResetCache();
    if (mPaintedBoundsValid) {
      FloatRect moved = mPaintedBounds;
      Translate(moved, mx, my);
      OffsetContours(mx, my, false);
      mPaintedBounds = moved;
      mPaintedBoundsValid = 1;
    } else {
      OffsetContours(mx, my, false);
    }
    Translate(mTextureOffset, mx, my);
  }
  CDbElement::Offset(dx, dy, flags);
}

bool CDbPath::OffsetContours(double dx, double dy, bool force) {
  const bool moved = CContourList::Offset(dx, dy, false);
  if (moved) {
    // The kept coverage is that of the old place.
    ResetCache();
    if (force || !IsWhole(dx) || !IsWhole(dy))
      InvalidateCache(kAllRenderings);
  }
  ClearPaintedBounds();
  return moved;
}

bool CDbPath::Offset(double dx, double dy, bool selectedOnly) {
  const bool moved = CContourList::Offset(dx, dy, selectedOnly);
  // Renderings are only moved along by the element's Offset; a move of the list alone makes them
  // stale, as it does the painted bounds.
  if (moved) InvalidateCache(kAllRenderings);
  return moved;
}

void CDbPath::RemoveContourAt(int32_t index) {
  CContourList::RemoveContourAt(index);
  InvalidateCache(kAllRenderings);
}
