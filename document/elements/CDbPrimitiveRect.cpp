#include "document/elements/CDbPrimitiveRect.h"

#include <algorithm>
#include <cmath>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "base/resources/ResourceStrings.h"
#include "document/contours/BezierPoint.h"
#include "document/contours/CContour.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/ElementEditServices.h"
#include "document/elements/NineSliceSplit.h"
#include "document/elements/ShapeBuilding.h"
#include "document/images/CDbMask.h"
#include "document/services/CurrentDatabase.h"
#include "document/services/DocumentPreferences.h"

namespace {

// The string resource of the rectangle's type name.
constexpr int32_t kRectangleTypeNameString = 10515;

// Clone flags the rectangle reads.
constexpr int32_t kCloneRememberQuad = 0x0800;
constexpr int32_t kCloneResizesRectangles = 0x2000;
constexpr int32_t kCloneNineSliceRefit = 0x10000;
constexpr int32_t kCloneRefitRectangles = 0x20000;
// The flags a generated outline is placed with.
constexpr int32_t kGeneratedPathCloneFlags = 8;

const WideChar kRoundnessModeKey[] = u"RoundnessMode";

int32_t PreferredRoundnessMode() {
  return ReadIntegerPreference(GetDocumentPreferences().get(), kRoundnessModeKey,
                               kRoundnessPercentage);
}

void RememberRoundnessMode(int32_t mode) {
  if (P<CKpDict> preferences = GetDocumentPreferences()) preferences->SetLong(kRoundnessModeKey, mode);
}

// The rectangle with its edges in order.
FloatRect Ordered(const FloatRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

double ShorterSide(const FloatRect& r) {
  return std::min(std::fabs(static_cast<double>(r.right) - r.left),
                  std::fabs(static_cast<double>(r.bottom) - r.top));
}

bool IsFiniteRect(const FloatRect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

// The bounds of the anchor points of the path's first contour.
FloatRect FirstContourAnchorBounds(const CDbPath& path) {
  FloatRect bounds = FloatRect::EmptyBounds();
  if (path.GetContourCount() == 0) return bounds;
  P<CContour> contour = path.GetContour(0);
  for (int32_t i = 0; i < contour->GetPointCount(); ++i) {
    const FloatPoint a = contour->GetPointPtr(i)->anchor;
    bounds = bounds.IsEmpty() ? FloatRect{a.x, a.y, a.x, a.y}
                              : UnionFloatRects(bounds, FloatRect{a.x, a.y, a.x, a.y});
  }
  return bounds;
}

}  // namespace

// --- Making rectangles -----------------------------------------------------------------------

CDbPrimitiveRect::CDbPrimitiveRect(const CPathAttrs* attrs)
    : CDbPrimitiveBase(attrs, FindResourceString(0, kRectangleTypeNameString).get()),
      mRoundnessMode(PreferredRoundnessMode()) {}

CDbPrimitiveRect::~CDbPrimitiveRect() = default;

P<CDbPrimitiveRect> NewPrimitiveRect(const FloatRect& rect, double roundness,
                                     const CPathAttrs* attrs) {
  if (!IsFiniteRect(rect) || !std::isfinite(roundness)) throw EBadParam();
  P<CDbPrimitiveRect> made =
      WithOutOfMem([attrs] { return P<CDbPrimitiveRect>::Adopt(new CDbPrimitiveRect(attrs)); });
  made->mRoundness = roundness;
  made->mRect = rect;
  return made;
}

P<CDbPrimitiveRect> NewPrimitiveRectWithCurrentAttrs(const FloatRect& rect, double roundness,
                                                     const CPathAttrs* attrs) {
  P<CDbPrimitiveRect> made = NewPrimitiveRect(rect, roundness, attrs);
  GetElementEditServices().ApplyCurrentPathAttributes(made.get());
  return made;
}

P<CDbPrimitiveRect> NewPrimitiveRectWithMode(const FloatRect& rect, double roundness,
                                             const CPathAttrs* attrs, int32_t mode) {
  P<CDbPrimitiveRect> made = NewPrimitiveRectWithCurrentAttrs(rect, roundness, attrs);
  made->SetRoundnessMode(mode);
  return made;
}

// --- Parameters ------------------------------------------------------------------------------

void CDbPrimitiveRect::SetRoundness(double roundness) {
  if (!std::isfinite(roundness)) throw EBadParam();
  mRoundness = roundness;
  ReplacePath(nullptr);
}

void CDbPrimitiveRect::GetRect(FloatRect* out) const {
  if (!out) throw EOutOfMem();
  *out = mRect;
}

void CDbPrimitiveRect::SetRect(const FloatRect& rect) {
  if (!IsFiniteRect(rect)) throw EBadParam();
  mRect = rect;
  ReplacePath(nullptr);
}

void CDbPrimitiveRect::SetRoundnessMode(int32_t mode) {
  mRoundnessMode = mode;
  RememberRoundnessMode(mode);
  ReplacePath(nullptr);
}

void CDbPrimitiveRect::GetParameterRect(FloatRect* out) {
  if (!out) throw EOutOfMem();
  *out = mRect;
}

double CDbPrimitiveRect::GetCornerRadius() const {
  const double shorter = ShorterSide(mRect);
  const double wanted =
      mRoundnessMode == kRoundnessExact ? mRoundness : shorter * mRoundness * 0.5;
  // Negative, NaN and oversized radii would fold the corners over each other.
  if (!(wanted > 0.0)) return 0.0;
  return std::min(wanted, shorter * 0.5);
}

P<CDbElement> CDbPrimitiveRect::BuildPath(const CPathAttrs* attrs) {
  return NewRectanglePathElement(Ordered(mRect), GetCornerRadius(), attrs, nullptr,
                                 kRoundnessExact);
}

P<CDbMask> CDbPrimitiveRect::NewCoverageMask(const FloatRect* area, uint8_t maskFlags,
                                             int32_t state, const FloatRect* clip) {
  return EnsurePath()->GetCoverageMask(area, maskFlags, state, clip);
}

// --- Refitting and copies --------------------------------------------------------------------

void CDbPrimitiveRect::RefitTransform(CDbPrimitiveRect* source, CKpMatrix kept, CKpMatrix rest,
                                      int32_t) {
  if (!source) throw EBadParam();
  P<CNineSliceGuideHandle> none;
  P<CDbElement> outline = source->BuildPath(nullptr);
  if (!outline) throw EOutOfMem();
  FloatRect b;
  outline->Clone(&rest, kGeneratedPathCloneFlags, none)->GetGeometricBounds(b);

  if (source->mRoundness > 0.0 && source->mRoundnessMode == kRoundnessPercentage) {
    // The radius keeps its size in parameter units instead of following the new rectangle.
    const double radius = ShorterSide(source->mRect) * source->mRoundness * 0.5;
    for (CDbPrimitiveRect* r : {this, source}) {
      r->mRoundness = radius;
      r->mRoundnessMode = kRoundnessExact;
    }
  }
  source->mRect = b;
  mRect = b;
  source->SetTransform(&kept);
  SetTransform(&kept);
}

void CDbPrimitiveRect::RefitToOwnTransform() {
  CKpMatrix kept, rest;
  SplitKeptTransform(GetTransformRef(), kept, rest);
  RefitTransform(this, kept, rest, 3);
}

void CDbPrimitiveRect::CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform,
                                         int32_t flags, P<CNineSliceGuideHandle>& guide) {
  CDbPrimitiveBase::CopyBaseStateFrom(source, transform, flags, guide);
  auto* rect = dynamic_cast<CDbPrimitiveRect*>(const_cast<CDbElement*>(&source));
  if (rect) {
    bool refitted = false;
    if (flags & kCloneRefitRectangles) {
      const CKpMatrix& m = rect->GetTransformRef();
      CKpMatrix kept, rest;
      SplitKeptTransform(m, kept, rest);
      const bool plainScale = !m.IsIdentity() && !m.IsTranslationOnly() && !m.HasRotation() &&
                              m.IsScaleTranslate();
      if (plainScale || !kept.IsIdentity()) {
        RefitTransform(rect, kept, rest, flags);
        refitted = true;
      }
    }
    if (!refitted && (flags & kCloneRememberQuad)) {
      P<CDbDatabase> current = GetCurrentDocumentDatabase();
      if (current && current->IsSymbolDatabase()) {
        CKpMatrix kept, rest;
        SplitKeptTransform(GetTransformRef(), kept, rest);
        RefitTransform(rect, kept, rest, flags);
        refitted = true;
      }
    }
    if (!refitted) {
      mRoundness = rect->mRoundness;
      mRect = rect->mRect;
      mRoundnessMode = rect->mRoundnessMode;
    }
  }
  if ((flags & kCloneNineSliceRefit) && guide) {
    FloatPoint quad[4];
    GetQuad(quad);
    CKpMatrix s;
    s.SetQuadMapping(&mRect, quad);
    const double scale = std::min(s.m00, s.m11);
    if (mRoundnessMode == kRoundnessPercentage && scale > 0.0)
      mRoundness = ShorterSide(mRect) * mRoundness * 0.5 / scale;
    SetTransform(&s);
    mRoundnessMode = kRoundnessExact;
  }
}

P<CDbElement> CDbPrimitiveRect::Clone(const CKpMatrix* transform, int32_t flags,
                                      P<CNineSliceGuideHandle>& guide) {
  const CKpMatrix m = GetTransformRef();
  P<CDbPrimitiveRect> copy = NewPrimitiveRect(mRect, mRoundness, nullptr);
  copy->mRoundnessMode = mRoundnessMode;
  RememberRoundnessMode(mRoundnessMode);

  if ((flags & kCloneResizesRectangles) && transform && !transform->IsTranslationOnly() &&
      m.IsScaleTranslate()) {
    // Resized in parameter space: the rectangle stays a rectangle of its own size.
    const CKpMatrix identity;
    P<CNineSliceGuideHandle> none;
    copy->CopyBaseStateFrom(*this, &identity, flags, none);
    double dx = 0.0, dy = 0.0;
    transform->TransformVectorD(static_cast<double>(mRect.right) - mRect.left,
                                static_cast<double>(mRect.bottom) - mRect.top, dx, dy);
    FloatPoint o{mRect.left, mRect.top};
    m.TransformPoint(o, o);
    transform->TransformPoint(o, o);
    CKpMatrix inverse;
    if (CKpMatrix::Invert(inverse, m)) inverse.TransformPoint(o, o);
    copy->mRect = Ordered({o.x, o.y, static_cast<float>(o.x + dx), static_cast<float>(o.y + dy)});
    copy->ReplacePath(nullptr);
    if (copy->mRoundnessMode == kRoundnessExact) {
      const double limit = std::trunc(0.5 * ShorterSide(copy->mRect));
      if (copy->mRoundness > limit) {
        copy->mRoundness = limit;
        copy->ReplacePath(nullptr);
      }
    }
  } else {
    copy->CopyBaseStateFrom(*this, transform, flags, guide);
  }

  const bool nineSliceTool = IsNineSliceToolActive();
  if (guide && nineSliceTool && m.IsPositiveScaleOnly() && transform && !transform->IsIdentity() &&
      transform->IsPositiveScaleOnly()) {
    copy->RefitToOwnTransform();
    return copy;
  }
  if (nineSliceTool && !m.IsPositiveScaleOnly() && transform && !transform->IsTranslationOnly() &&
      transform->IsPositiveScaleOnly()) {
    // A plain path in its place: 9-slice scaling has no rectangle for this placement.
    P<CDbPath> path = copy->EnsurePath();
    if (P<CDbElement> mask = copy->GetMask()) path->SetMask(mask.get(), copy->GetMaskFlags(), true);
    path->SetOpacity(copy->GetOpacity());
    path->SetBlendMode(copy->GetBlendMode());
    return path;
  }
  return copy;
}

// --- Snapping --------------------------------------------------------------------------------

bool CDbPrimitiveRect::SnapToPixel() {
  P<CDbPath> path = EnsurePath();
  const FloatRect before = FirstContourAnchorBounds(*path);
  if (!path->SnapToPixel()) return false;
  const FloatRect after = FirstContourAnchorBounds(*path);

  const CKpMatrix& m = GetTransformRef();
  const bool identity = m.IsIdentity();
  FloatRect d = mRect;
  if (!identity) m.TransformRectBounds(mRect, d);
  d.left += after.left - before.left;
  d.top += after.top - before.top;
  d.right += after.right - before.right;
  d.bottom += after.bottom - before.bottom;
  if (identity)
    mRect = d;
  else
    GetInverseTransform().TransformRectBounds(d, mRect);
  // The snapped outline stays the generated path; only the renderings go.
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
  return true;
}
