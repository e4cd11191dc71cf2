// The primitive's state, its generated path and the operations it hands to that path.

#include "document/elements/CDbPrimitiveBase.h"

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/root/CPickInfo.h"
#include "document/services/CopyPathAttrs.h"
#include "platform/AppTick.h"

namespace {

// The clone flag with which a generated path is placed through the primitive's transform.
constexpr int32_t kGeneratedPathCloneFlags = 8;
// Every attribute part but the fill handles, which the path receives on their own.
constexpr int32_t kAttrsButHandles = kPathAttrAll & ~kPathAttrFillHandles;

}  // namespace

CDbPrimitiveBase::CDbPrimitiveBase(const CPathAttrs* attrs, CKpString* typeName)
    // The seed every contour list would take now, without advancing anything.
    : mRandSeed(static_cast<int32_t>(static_cast<uint32_t>(gMillisecondCount))),
      mTypeName(typeName) {
  if (attrs) {
    mPathAttrs = *attrs;
    mFillHandlesSet = 1;
  }
  mSnapFlag = 1;
}

CDbPrimitiveBase::~CDbPrimitiveBase() = default;

void CDbPrimitiveBase::StoreTransform(const CKpMatrix& matrix) {
  mTransform = matrix;
  CKpMatrix::Invert(mInverseTransform, mTransform);
}

// --- The generated path ----------------------------------------------------------------------

P<CDbPath> CDbPrimitiveBase::EnsurePath() {
  if (!mPath) {
    P<CDbElement> built = BuildPath(&mPathAttrs);
    if (built) {
      built->SetPathOperation(mPathOperation);
      P<CNineSliceGuideHandle> none;
      mPath = DynamicPointerCast<CDbPath>(built->Clone(&mTransform, kGeneratedPathCloneFlags, none));
    }
    if (mPath) {
      mPath->SetPathAttrs(&mPathAttrs, kAttrsButHandles, true);
      SetRandSeedAndTextureOffset(mPath.get(), mRandSeed, &mTextureOffset);
      FloatPoint h[3];
      GetFillHandles(&h[0], &h[1], &h[2]);
      mPath->SetFillHandles(&h[0], &h[1], &h[2]);
      CopyEffectsToPath();
      mPath->SetName(GetName().get());
      mPath->CleanCoordinates();
    }
  }
  if (!mPath) throw EOutOfMem();
  return mPath;
}

void CDbPrimitiveBase::ReplacePath(CDbPath* path) {
  mPaintedBounds = FloatRect::EmptyBounds();
  mPaintedBoundsValid = 0;
  mPath = path;
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
  if (mPath) {
    mPath->InvalidateCache(kFinalRendering | kUnmaskedRendering);
    CopyEffectsToPath();
  }
}

void CDbPrimitiveBase::CopyEffectsToPath() {
  if (mPath) mPath->SetEffects(GetEffects().get(), true);
}

// --- Element operations ----------------------------------------------------------------------

void CDbPrimitiveBase::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  if (kind != kBoundsGeometric && kind != kBoundsPainted) return CDbElement::GetBounds(kind, out, aux);
  P<CDbPath> path = EnsurePath();
  if (kind == kBoundsGeometric) {
    path->GetBounds(kBoundsGeometric, out, P<CKpObject>());
    return;
  }
  if (!mPaintedBoundsValid) {
    path->GetBounds(kBoundsPainted, mPaintedBounds, P<CKpObject>());
    UnionMaskAttributeBounds(mPaintedBounds);
    mPaintedBoundsValid = 1;
  }
  out = mPaintedBounds;
}

void CDbPrimitiveBase::GetGeometricBounds(FloatRect& out) {
  EnsurePath()->GetBounds(kBoundsGeometric, out, P<CKpObject>());
}

void CDbPrimitiveBase::SetEffects(IDbLook* effects, bool) {
  CDbElement::SetEffects(effects, true);
  ReplacePath(mPath.get());
}

void CDbPrimitiveBase::SetOpacity(uint8_t opacity) {
  CDbElement::SetOpacity(opacity);
  ReplacePath(mPath.get());
}

void CDbPrimitiveBase::DrawStroke(CRenderRequest& request) { EnsurePath()->DrawStroke(request); }
void CDbPrimitiveBase::DrawFill(CRenderRequest& request) { EnsurePath()->DrawFill(request); }

void CDbPrimitiveBase::InvalidateCache(uint32_t bits) {
  if (bits & kUnmaskedRendering) {
    mPaintedBounds = FloatRect::EmptyBounds();
    mPaintedBoundsValid = 0;
  }
  CDbElement::InvalidateCache(bits);
  if (mPath) mPath->InvalidateCache(bits);
}

P<CKpString> CDbPrimitiveBase::GetDescription() { return mTypeName; }

int32_t CDbPrimitiveBase::GetPathOperation() const {
  // The generated path carries the operation it was built with; the stored one is the same.
  return mPath ? mPath->GetPathOperation() : mPathOperation;
}

void CDbPrimitiveBase::SetPathOperation(int32_t operation) {
  EnsurePath()->SetPathOperation(operation);
  mPathOperation = operation;
}

void CDbPrimitiveBase::DrawFillHandles(CFeedbackContext& context) {
  EnsurePath()->DrawFillHandles(context);
}

void CDbPrimitiveBase::DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool) {
  EnsurePath()->DrawSelection(context, offset, false);
}

bool CDbPrimitiveBase::HitTest(const FloatRect& area, IVector* collector, CPickInfo* path,
                               bool exact, double tolerance, int32_t flags, int32_t state) {
  if (!IsDrawable()) return false;
  P<CDbPath> generated = EnsurePath();
  // The path is asked without the collector: a hit names the primitive, never the path that
  // stands in for it.
  P<CPickInfo> own = CPickInfo::Create(generated.get(), nullptr, -1, nullptr);
  const bool hit = generated->Pick(area, nullptr, own.get(), exact, tolerance,
                                   flags & ~kPickSkipMasks, state);
  if (hit && collector && path) collector->Append(path);
  return hit;
}

void CDbPrimitiveBase::RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t) {
  EnsurePath()->RenderIntoAnyState(image, progress);
}

// --- IDbHasPath ------------------------------------------------------------------------------

P<CDbPath> CDbPrimitiveBase::GetPath() { return EnsurePath(); }

bool CDbPrimitiveBase::GetSnapOffsetMode(bool closedContour) {
  return GetPath()->GetSnapOffsetMode(closedContour);
}

P<CDbElement> CDbPrimitiveBase::NewSnappedToPixel() {
  P<CDbPrimitiveBase> copy = DynamicPointerCast<CDbPrimitiveBase>(Duplicate());
  if (copy && copy->SnapToPixel()) return copy;
  return nullptr;
}

void CDbPrimitiveBase::ResetSnapState() { GetPath()->ResetSnapState(); }

void CDbPrimitiveBase::ClearSnapFlag(bool value) {
  mSnapFlag = value ? 1 : 0;
  EnsurePath()->ClearSnapFlag(value);
}

bool CDbPrimitiveBase::SnapToPixel() { return EnsurePath()->SnapToPixel(); }

// --- IDbPathAttrs ----------------------------------------------------------------------------

void CDbPrimitiveBase::GetPathAttrs(CPathAttrs* out) {
  if (!out) return;
  *out = mPathAttrs;
  GetGeometricBounds(out->bounds);
}

int32_t CDbPrimitiveBase::GetPathAttrsMask() const {
  return mPath ? mPath->GetPathAttrsMask() : kPathAttrAll;
}

int32_t CDbPrimitiveBase::GetStrokeAlignMode() const {
  return mPath ? mPath->GetStrokeAlignMode() : 0;
}

void CDbPrimitiveBase::SetPathAttrs(const CPathAttrs* attrs, int32_t mask, bool invalidate) {
  if (!attrs) throw EBadParam();
  if (CopyPathAttrsByMask(mPathAttrs, attrs, mask)) {
    if (mask & kPathAttrFillHandles)
      SetFillHandles(&attrs->fillHandles[0], &attrs->fillHandles[1], &attrs->fillHandles[2]);
    ReplacePath(nullptr);
  }
  if (invalidate) InvalidateCache(kFinalRendering | kUnmaskedRendering);
}

void CDbPrimitiveBase::SetFillOnTop(bool onTop) {
  mPathAttrs.fillOnTop = onTop ? 1 : 0;
  ReplacePath(nullptr);
}

void CDbPrimitiveBase::SetBrushPlacement(int32_t placement) {
  mPathAttrs.brushPlacement = placement;
  ReplacePath(nullptr);
}

void CDbPrimitiveBase::SetStrokeAlignMode(int32_t mode) { EnsurePath()->SetStrokeAlignMode(mode); }

// --- The primitive's own operations ----------------------------------------------------------

P<CDbPath> CDbPrimitiveBase::ConvertToPath() {
  P<CDbPath> copy = DynamicPointerCast<CDbPath>(EnsurePath()->Duplicate());
  if (!copy) return nullptr;
  static_cast<CDbElement&>(*copy) = static_cast<const CDbElement&>(*this);
  copy->InvalidateCache(kFinalRendering | kUnmaskedRendering);
  return copy;
}

void CDbPrimitiveBase::SetRandSeed(int32_t seed) {
  mRandSeed = seed;
  ReplacePath(nullptr);
}

void CDbPrimitiveBase::SetTextureOffset(const FloatPoint* offset) {
  if (offset) mTextureOffset = *offset;
  ReplacePath(nullptr);
}
