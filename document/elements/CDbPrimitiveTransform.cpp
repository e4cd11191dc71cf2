// The primitive's placement: moving, the four-corner view, the fill handles and the copy of its
// state under a transform (also under 9-slice scaling).

#include "base/EVekErr.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CDbPrimitiveBase.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/ElementEditServices.h"
#include "document/elements/NineSliceAttrTransform.h"
#include "document/elements/NineSliceSplit.h"

namespace {

// Clone flags the primitive reads.
constexpr int32_t kCloneMapsAttributes = 0x0001;
constexpr int32_t kCloneRememberQuad = 0x0800;
// Path offset flag: move by the exact delta, not by whole pixels.
constexpr int32_t kOffsetExact = 0x1;

P<IDbPathLook> TransformedLook(const P<IDbPathLook>& look, const CKpMatrix& matrix,
                               int32_t flags) {
  if (!look) return nullptr;
  return DynamicPointerCast<IDbPathLook>(look->Copy(&matrix, flags));
}

FloatPoint Moved(const FloatPoint& p, double dx, double dy) {
  return {static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
}

}  // namespace

void CDbPrimitiveBase::Offset(double dx, double dy, int32_t flags) {
  CKpMatrix translation;
  translation.SetToTranslation(dx, dy);
  CKpMatrix moved;
  CKpMatrix::Multiply(moved, mTransform, translation);
  StoreTransform(moved);
  mTextureOffset = Moved(mTextureOffset, dx, dy);
  for (FloatPoint& handle : mPathAttrs.fillHandles) handle = Moved(handle, dx, dy);
  // The path moves exactly with the transform; rounded to pixels it would no longer be the
  // outline the parameters give.
  if (mPath) mPath->Offset(dx, dy, flags | kOffsetExact);
  if (mPaintedBoundsValid) {
    mPaintedBounds = {static_cast<float>(mPaintedBounds.left + dx),
                      static_cast<float>(mPaintedBounds.top + dy),
                      static_cast<float>(mPaintedBounds.right + dx),
                      static_cast<float>(mPaintedBounds.bottom + dy)};
  }
  CDbElement::Offset(dx, dy, flags);
}

void CDbPrimitiveBase::GetTransform(CKpMatrix* out) {
  if (!out) throw EOutOfMem();
  *out = mTransform;
}

void CDbPrimitiveBase::SetTransform(const CKpMatrix* matrix) {
  if (!matrix) throw EOutOfMem();
  StoreTransform(*matrix);
  ReplacePath(nullptr);
}

bool CDbPrimitiveBase::GetQuad(FloatPoint quad[4]) {
  if (IsNineSliceToolActive()) {
    // The 9-slice outline as it stands, already placed.
    FloatRect b;
    EnsurePath()->GetBounds(kBoundsGeometric, b, P<CKpObject>());
    quad[0] = {b.left, b.top};
    quad[1] = {b.right, b.top};
    quad[2] = {b.right, b.bottom};
    quad[3] = {b.left, b.bottom};
  } else {
    FloatRect r;
    GetParameterRect(&r);
    CKpMatrix::Identity().TransformRectCorners(r, quad);
    if (!mTransform.IsIdentity()) mTransform.TransformRectCorners(r, quad);
  }
  return !mTransform.IsIdentity();
}

void CDbPrimitiveBase::SetQuad(const FloatPoint quad[4]) {
  if (IsNineSliceToolActive()) {
    // The outline as it stands is scaled onto the corners with the tool's guides and kept: rebuilt
    // from the parameters it would lose the 9-slice deformation.
    P<CDbPath> path = EnsurePath();
    FloatRect b;
    path->GetBounds(kBoundsGeometric, b, P<CKpObject>());
    CKpMatrix s;
    if (!s.SetQuadMapping(&b, quad)) return;
    P<CNineSliceGuideHandle> guide = GetElementEditServices().GetNineSliceScalingGuide();
    P<CDbPath> scaled = DynamicPointerCast<CDbPath>(path->Clone(&s, 0, guide));
    CKpMatrix placed;
    CKpMatrix::Multiply(placed, mTransform, s);
    StoreTransform(placed);
    ReplacePath(scaled.get());
    return;
  }
  CKpMatrix matrix;
  if (QuadToTransform(quad, &matrix)) SetTransform(&matrix);
}

bool CDbPrimitiveBase::QuadToTransform(const FloatPoint quad[4], CKpMatrix* out) {
  if (!out) throw EOutOfMem();
  if (quad[0] == quad[1] && quad[1] == quad[2] && quad[2] == quad[3]) return false;
  FloatRect r;
  GetParameterRect(&r);
  return out->SetQuadMapping(&r, quad);
}

bool CDbPrimitiveBase::GetFillHandles(FloatPoint* h1, FloatPoint* h2, FloatPoint* h3) {
  if (!h1 || !h2 || !h3) throw EOutOfMem();
  if (!mFillHandlesSet) {
    FloatRect b;
    GetGeometricBounds(b);
    mPathAttrs.fillHandles[0] = {b.left, b.bottom};
    mPathAttrs.fillHandles[1] = {b.right, b.bottom};
    mPathAttrs.fillHandles[2] = {b.left, b.top};
  }
  *h1 = mPathAttrs.fillHandles[0];
  *h2 = mPathAttrs.fillHandles[1];
  *h3 = mPathAttrs.fillHandles[2];
  return mFillHandlesSet != 0;
}

void CDbPrimitiveBase::SetFillHandles(const FloatPoint* h1, const FloatPoint* h2,
                                      const FloatPoint* h3) {
  if (!h1 || !h2 || !h3) throw EBadParam();
  mFillHandlesSet = 1;
  mPathAttrs.fillHandles[0] = *h1;
  mPathAttrs.fillHandles[1] = *h2;
  mPathAttrs.fillHandles[2] = *h3;
  ReplacePath(nullptr);
}

void CDbPrimitiveBase::CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform,
                                         int32_t flags, P<CNineSliceGuideHandle>& guide) {
  CDbElement::CopyBaseStateFrom(source, transform, flags, guide);
  auto* primitive = dynamic_cast<CDbPrimitiveBase*>(const_cast<CDbElement*>(&source));
  if (primitive) {
    mPathAttrs = primitive->mPathAttrs;
    mSnapFlag = primitive->mSnapFlag;
    mPathOperation = primitive->mPathOperation;
    mTransform = primitive->mTransform;
    mInverseTransform = primitive->mInverseTransform;
    mFillHandlesSet = primitive->mFillHandlesSet;
    mRandSeed = primitive->mRandSeed;
    mTextureOffset = primitive->mTextureOffset;
    P<CNineSliceGuideHandle> none;
    if (primitive->mPath && (!transform || transform->IsIntegralTranslation())) {
      if (transform)
        mTextureOffset = Moved(mTextureOffset, transform->m20, transform->m21);
      mPath = DynamicPointerCast<CDbPath>(primitive->mPath->Clone(transform, flags, none));
    } else if (transform && !transform->HasRotation() && guide) {
      mPath = DynamicPointerCast<CDbPath>(primitive->EnsurePath()->Clone(transform, flags, guide));
    } else {
      mPath = nullptr;
    }
  }
  if (!transform) {
    if (primitive) {
      mPaintedBoundsValid = primitive->mPaintedBoundsValid;
      mPaintedBounds = primitive->mPaintedBounds;
    }
    return;
  }

  FloatRect parameterRect;
  GetParameterRect(&parameterRect);
  if (flags & kCloneRememberQuad) {
    CKpMatrix m;
    CKpMatrix::Multiply(m, mTransform, *transform);
    FloatPoint quad[4];
    m.TransformRectCorners(parameterRect, quad);
    SetQuad(quad);
  } else if (!guide || transform->HasRotation() || transform->IsTranslationOnly()) {
    CKpMatrix::Multiply(mTransform, mTransform, *transform);
  } else {
    CKpMatrix kept, rest;
    SplitKeptTransform(*transform, kept, rest);
    if (rest.IsIdentity()) {
      CKpMatrix::Multiply(mTransform, mTransform, *transform);
    } else {
      CKpMatrix unkept;
      if (!CKpMatrix::Invert(unkept, kept)) throw EBadParam();
      P<CNineSliceGuideHandle> none;
      P<CDbElement> measured = EnsurePath()->Clone(&unkept, flags, none);
      FloatRect b;
      measured->GetGeometricBounds(b);
      const FloatPoint corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom},
                                     {b.left, b.bottom}};
      CKpMatrix placed;
      placed.SetQuadMapping(&parameterRect, corners);
      CKpMatrix::Multiply(mTransform, placed, kept);
    }
  }
  CKpMatrix::Invert(mInverseTransform, mTransform);

  auto mapHandles = [&] {
    for (FloatPoint& handle : mPathAttrs.fillHandles) transform->TransformPoint(handle, handle);
  };
  if (guide) {
    try {
      mPathAttrs = TransformPathAttributes(mPathAttrs, *transform, flags, guide.get());
    } catch (...) {
      // 9-slice scaling does not apply to the attributes: they follow the plain transform.
      mapHandles();
    }
  } else if ((flags & kCloneMapsAttributes) || transform->IsTranslationOnly()) {
    mapHandles();
  }
  if (flags & kCloneMapsAttributes) {
    if (mPathAttrs.brushLook) mPathAttrs.brushLook = TransformedLook(mPathAttrs.brushLook, *transform, flags);
    if (mPathAttrs.fillLook) mPathAttrs.fillLook = TransformedLook(mPathAttrs.fillLook, *transform, flags);
    mFillHandlesSet = 1;
  }
  if (!transform->IsIntegralTranslation() && !guide) ReplacePath(nullptr);
}
