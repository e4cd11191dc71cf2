// Symbol instances: moving, dropping caches, visibility, selection feedback, the stored frame of
// the native document format, the copy protocol and the marking of nested instances.

#include "base/CKpRectHolder.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/Rounding.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbAliasServices.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "document/services/CFeedbackContext.h"
#include "document/web/CDbSliceURL.h"
#include "base/CKpString.h"

namespace {

// Clone flag: the copy places its web objects through its symbol's own 9-slice guides when no
// guide handle is passed in.
constexpr int32_t kClonePlaceThroughSymbolGuides = 0x20000;

bool IsEmptyRect(const FloatRect& r) { return r.top > r.bottom || r.left > r.right; }

void MoveFrames(IVector* frames, double dx, double dy, int32_t flags) {
  if (!frames) return;
  for (int32_t i = 0; i < frames->Count(); ++i) {
    P<CKpObject> item = frames->At(i);
    if (!item || CDbAlias::IsBlankFrame(item.get())) continue;
    if (auto* frame = dynamic_cast<CDbElement*>(item.get())) frame->Offset(dx, dy, flags);
  }
}

// New holders with every non-empty rectangle moved.
P<IVector> MovedRects(const IVector* rects, float dx, float dy) {
  P<IVector> moved = NewVector();
  if (!rects) return moved;
  for (int32_t i = 0; i < rects->Count(); ++i) {
    auto* holder = dynamic_cast<CKpRectHolder*>(rects->At(i).get());
    FloatRect r = holder ? holder->GetRect() : FloatRect::EmptyBounds();
    if (!IsEmptyRect(r)) {
      r.left += dx;
      r.right += dx;
      r.top += dy;
      r.bottom += dy;
    }
    moved->Append(CKpRectHolder::Create(r).get());
  }
  return moved;
}

P<IVector> ClonedFrames(const IVector* frames, const CKpMatrix* matrix, int32_t flags) {
  P<IVector> copy = NewVector();
  if (!frames) return copy;
  for (int32_t i = 0; i < frames->Count(); ++i) {
    P<CKpObject> item = frames->At(i);
    auto* frame = dynamic_cast<CDbElement*>(item.get());
    if (!frame || CDbAlias::IsBlankFrame(item.get())) {
      copy->Append(item.get());
      continue;
    }
    P<CNineSliceGuideHandle> none;
    copy->Append(frame->Clone(matrix, flags, none).get());
  }
  return copy;
}

}  // namespace

void CDbAlias::Offset(double dx, double dy, int32_t flags) {
  // One whole-pixel delta for everything the instance places: the cached frames stay on pixel
  // boundaries, and the element part (with its mask) never drifts from the transform.
  const double rx = RoundHalfAwayFromZero(dx);
  const double ry = RoundHalfAwayFromZero(dy);
  CKpMatrix t;
  t.SetToTranslation(rx, ry);
  CKpMatrix::Multiply(mTransform, mTransform, t);
  if (mBaseTransform.IsIdentity())
    mBaseTransform = mTransform;
  else
    CKpMatrix::Multiply(mBaseTransform, mBaseTransform, t);
  if (rx == 0.0 && ry == 0.0) return;

  MoveFrames(mRawFrameImages.get(), rx, ry, flags);
  MoveFrames(mFinalFrameImages.get(), rx, ry, flags);
  if (mFrameImageBounds)
    mFrameImageBounds =
        MovedRects(mFrameImageBounds.get(), static_cast<float>(rx), static_cast<float>(ry));
  mPlacedWebObjects = PlaceWebObjects(mWebObjects.get(), mPlacedWebObjects.get(), &t, 4);

  // The element part's renderings are dropped rather than moved: the frames stand for them.
  const bool keepFinal = KeepsFinalCache();
  const bool keepUnmasked = KeepsUnmaskedCache();
  const bool keepRaw = KeepsRawCache();
  SetKeepFinalCache(false);
  SetKeepUnmaskedCache(false);
  SetKeepRawCache(false);
  try {
    CDbElement::Offset(rx, ry, flags);
  } catch (...) {
    SetKeepFinalCache(keepFinal);
    SetKeepUnmaskedCache(keepUnmasked);
    SetKeepRawCache(keepRaw);
    throw;
  }
  SetKeepFinalCache(keepFinal);
  SetKeepUnmaskedCache(keepUnmasked);
  SetKeepRawCache(keepRaw);
}

void CDbAlias::InvalidateCache(uint32_t bits) {
  CDbElement::InvalidateCache(bits);
  mFinalFrameImages = NewVector();
  if (bits & (kFinalRendering | kUnmaskedRendering)) mRawFrameImages = NewVector();
}

void CDbAlias::InvalidateCaches() {
  CDbElement::InvalidateCache(kFinalRendering | kUnmaskedRendering);
  mFinalFrameImages = NewVector();
}

void CDbAlias::SetVisible(bool visible) {
  CDbElement::SetVisible(visible);
  if (!IsVisible()) InvalidateCache(kFinalRendering | kUnmaskedRendering);
}

void CDbAlias::DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool) {
  if (!context) return;
  if (mKind == kSymbolAnimation) {
    DrawMotionPath(context, nullptr, nullptr);
    return;
  }
  const float ox = offset ? static_cast<float>(RoundHalfAwayFromZero(offset->x)) : 0.0f;
  const float oy = offset ? static_cast<float>(RoundHalfAwayFromZero(offset->y)) : 0.0f;
  const uint32_t color = GetHighlightColor();
  FloatRect bounds;
  GetBounds(kBoundsPainted, bounds, nullptr);
  if (!IsEmptyRect(bounds)) {
    bounds.left += ox;
    bounds.right += ox;
    bounds.top += oy;
    bounds.bottom += oy;
    context->AddRect(bounds, color);
  }
  FloatPoint mark;
  FrameZeroMatrix().TransformPoint(mRegistration, mark);
  context->AddCrosshair({mark.x + ox, mark.y + oy}, color);
}

void CDbAlias::AdoptStoredFrameImage(CDbImage* image) {
  if (!image || !mFinalFrameImages || mFinalFrameImages->Count() != 0) return;
  mFinalFrameImages->Append(image);
  FloatRect bounds;
  image->GetBounds(kBoundsGeometric, bounds, nullptr);
  if (!mFrameImageBounds) mFrameImageBounds = NewVector();
  mFrameImageBounds->Append(CKpRectHolder::Create(bounds).get());
  if (GetSymbolInstanceServices().IsWidgetInstance(*this)) mNeedsWidgetRebuild = 1;
}

P<CDbImage> CDbAlias::GetStoredFrameImage() const { return GetFinalFrame(0); }

int32_t CDbAlias::GetFinalFrameCount() const {
  return mFinalFrameImages ? mFinalFrameImages->Count() : 0;
}

int32_t CDbAlias::GetRawFrameCount() const {
  return mRawFrameImages ? mRawFrameImages->Count() : 0;
}

P<CDbImage> CDbAlias::GetFinalFrame(int32_t index) const {
  if (!mFinalFrameImages || index < 0 || index >= mFinalFrameImages->Count()) return nullptr;
  P<CKpObject> item = mFinalFrameImages->At(index);
  return P<CDbImage>(dynamic_cast<CDbImage*>(item.get()));
}

namespace {

struct HostMarking {
  CDbAlias* host;
};

P<CDbElement> MarkHost(P<CDbElement> element, bool*, void* data) {
  if (auto* nested = dynamic_cast<CDbAlias*>(element.get()))
    nested->SetHostInstance(static_cast<HostMarking*>(data)->host);
  return nullptr;
}

}  // namespace

void CDbAlias::MarkNestedInstances(CDbAlias* host) {
  if (!mMaster || !mMaster->HasNestedInstances()) return;
  HostMarking marking{host};
  mMaster->ForEachElement(MarkHost, &marking);
}

void CDbAlias::CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform,
                                 int32_t flags, P<CNineSliceGuideHandle>& guide) {
  const auto* s = dynamic_cast<const CDbAlias*>(&source);
  if (!s) {
    CDbElement::CopyBaseStateFrom(source, transform, flags, guide);
    return;
  }
  // Copies of instances move by whole units.
  CKpMatrix rounded;
  if (transform && transform->IsTranslationOnly()) {
    rounded.SetToTranslation(RoundHalfAwayFromZero(transform->m20),
                             RoundHalfAwayFromZero(transform->m21));
    transform = &rounded;
  }
  CDbElement::CopyBaseStateFrom(source, transform, flags, guide);

  mTransform = s->mTransform;
  mAltTransform = s->mAltTransform;
  mMaster = s->mMaster;
  // The source's host is only valid for the use that set it. A copy made while the host's
  // symbol renders belongs to that rendering (the symbol's transformed layers, drawn and dropped
  // within it) and renders for the same host; any other copy does not keep it, so that no copy
  // outlives its host holding it. A copy made while the host's 9-slice symbol lays out its
  // content moves the second transform: the first stays the placement the layout starts from.
  CDbAlias* host = s->mHostInstance;
  const bool hostRendering = host && host->mMaster && host->mMaster->IsRendering();
  mHostInstance = hostRendering ? host : nullptr;
  const bool hostLaysOut = hostRendering && host->mMaster->IsNineSliceEnabled();
  if (transform) {
    if (hostLaysOut)
      CKpMatrix::Multiply(mAltTransform, mAltTransform, *transform);
    else
      CKpMatrix::Multiply(mTransform, mTransform, *transform);
  }
  mWidgetSource = s->mWidgetSource;
  mWidgetProperties = s->mWidgetProperties;
  mBaseTransform = mBaseTransform.IsIdentity() ? s->mBaseTransform : mBaseTransform;
  if (transform && transform->IsIntegralTranslation())
    mBaseTransform.Translate(transform->m20, transform->m21);

  mSymbolID = s->mSymbolID;
  if (flags & kCloneOffsetDropsSource) mSliceID = s->mSliceID;
  mTransformMode = s->mTransformMode;
  mRegistration = s->mRegistration;

  mRawFrameImages = ClonedFrames(s->mRawFrameImages.get(), transform, flags);
  mFinalFrameImages = ClonedFrames(s->mFinalFrameImages.get(), transform, flags);
  if (transform && !transform->IsTranslationOnly()) {
    mFrameImageBounds = NewVector();
  } else {
    const float dx = transform ? static_cast<float>(transform->m20) : 0.0f;
    const float dy = transform ? static_cast<float>(transform->m21) : 0.0f;
    mFrameImageBounds = MovedRects(s->mFrameImageBounds.get(), dx, dy);
  }
  mFrameContentBounds = s->mFrameContentBounds ? s->mFrameContentBounds->MakeCopy(false) : nullptr;
  mFrameCount = s->mFrameCount;
  mKind = s->mKind;
  mStateCount = s->mStateCount;
  mSymbolOptionFlag = s->mSymbolOptionFlag;
  mButtonOptions = s->mButtonOptions;
  mWebObjects = CloneWebObjects(s->mWebObjects.get(), nullptr, false, flags);
  // A button inside a host's symbol copied under a 9-slice layout is placed where the guide
  // handle puts it.
  const CKpMatrix* placement = &mTransform;
  if (host && guide && transform && !transform->IsIdentity() && mMaster &&
      mMaster->GetSymbolType() == kSymbolButton)
    placement = &guide->matrix;
  P<CNineSliceGuideHandle> placingGuide = guide;
  if ((flags & kClonePlaceThroughSymbolGuides) && !guide && mMaster)
    placingGuide = mMaster->GetNineSliceGuides();
  mPlacedWebObjects =
      CloneWebObjects(s->mWebObjects.get(), placement, false, flags, placingGuide.get());

  mMarked = s->mMarked;
  mAnimOffset = s->mAnimOffset;
  if (transform) {
    FloatPoint origin, moved;
    transform->TransformPoint({0.0f, 0.0f}, origin);
    transform->TransformPoint(s->mAnimOffset, moved);
    mAnimOffset = {moved.x - origin.x, moved.y - origin.y};
  }
  mAnimScale = s->mAnimScale;
  mAnimStartOpacity = s->mAnimStartOpacity;
  mAnimEndOpacity = s->mAnimEndOpacity;
  mAnimNumFrames = s->mAnimNumFrames;
  mAnimRotation = s->mAnimRotation;
  mNeedsWidgetRebuild = s->mNeedsWidgetRebuild;

  mButtonOwn = s->mButtonOwn;
  mShowDownValue = s->mShowDownValue;
  mShowDownOverride = s->mShowDownOverride;
  if (!(flags & kCloneOffsetDropsSource)) {
    mShowDownValue = 0;
    mShowDownOverride = 0;
    mButtonCacheValid = 0;
  } else {
    mButtonCacheValid = s->mButtonCacheValid;
  }
  if (s->mButtonOwn.behaviors) mButtonOwn.behaviors = s->mButtonOwn.behaviors->MakeCopy(false);
  mButtonResolved = s->mButtonResolved;
  mShowDownResolved = s->mShowDownResolved;
  mButtonResolvedOnce = s->mButtonResolvedOnce;
  if (s->mButtonResolved.behaviors)
    mButtonResolved.behaviors = s->mButtonResolved.behaviors->MakeCopy(false);
}

void CDbAlias::Select() {
  CDbElement::Select();
  try {
    RebuildWidget();
  } catch (...) {
    // A widget that fails to rebuild keeps its last working copy; the selection stands.
  }
}

namespace {

int32_t gWidgetRebuildDepth = 0;
// Definitions nest through their instances; a definition that (wrongly) shows itself must not
// recurse without end.
constexpr int32_t kMaxWidgetNesting = 64;

class StWidgetRebuild {
 public:
  StWidgetRebuild() { ++gWidgetRebuildDepth; }
  ~StWidgetRebuild() {
    if (gWidgetRebuildDepth > 0) --gWidgetRebuildDepth;
  }
  StWidgetRebuild(const StWidgetRebuild&) = delete;
  StWidgetRebuild& operator=(const StWidgetRebuild&) = delete;
};

struct NestedWidgetVisit {
  int32_t nesting;
};

void RebuildNestedWidgets(CDbMaster* master, int32_t nesting);

P<CDbElement> RebuildNestedWidget(P<CDbElement> element, bool*, void* data) {
  auto* nested = dynamic_cast<CDbAlias*>(element.get());
  if (!nested || !GetSymbolInstanceServices().IsWidgetInstance(*nested)) return nullptr;
  if (nested->NeedsWidgetRebuild()) {
    nested->SetNeedsWidgetRebuild(false);
    nested->RefreshWidgetMaster();
  }
  RebuildNestedWidgets(nested->GetMaster().get(), static_cast<NestedWidgetVisit*>(data)->nesting);
  return nullptr;
}

void RebuildNestedWidgets(CDbMaster* master, int32_t nesting) {
  if (!master || nesting >= kMaxWidgetNesting) return;
  NestedWidgetVisit visit{nesting + 1};
  master->ForEachElement(RebuildNestedWidget, &visit);
}

}  // namespace

int32_t GetWidgetRebuildDepth() { return gWidgetRebuildDepth; }

void CDbAlias::RebuildWidget() {
  if (!mNeedsWidgetRebuild) return;
  // The depth is this scope's own: lifting the undo buffer's re-entry check here would let a
  // widget script open a command inside one being performed (a selection made by an undoable),
  // and the history would record the inner command in the middle of the outer one.
  StWidgetRebuild depth;
  mNeedsWidgetRebuild = 0;
  RefreshWidgetMaster();
  RebuildNestedWidgets(mMaster.get(), 0);
}

void CDbAlias::RefreshWidgetMaster() {
  ISymbolInstanceServices& services = GetSymbolInstanceServices();
  if (!services.IsWidgetInstance(*this)) return;
  if (mWidgetSource) {
    mMaster = mWidgetSource->Duplicate(true);
    if (mMaster) {
      services.SetCurrentWidgetInstance(this);
      services.RunWidgetScript(*mMaster, kWidgetScriptRebuild);
      mNeedsWidgetRebuild = 0;
    }
  }
  services.SetCurrentWidgetInstance(this);
}

P<CDbImage> CDbAlias::GetDisplayRendering(int32_t state) {
  return GetOrMakeFinalCache(nullptr, state, false);
}

P<CDbMask> CDbAlias::NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                                     const FloatRect* clip) {
  if (P<CDbImage> rendering = GetDisplayRendering(state))
    return rendering->GetCoverageMask(area, maskFlags, state, clip);
  return NewDbMask(IntRect{0, 0, 10, 10}, 255);
}

P<CDbElement> CDbAlias::MakeCopy(CDbRootElem* root) {
  P<CNineSliceGuideHandle> none;
  P<CDbElement> made = Clone(nullptr, kCloneOffsetDropsSource | kClonePlaceThroughSymbolGuides, none);
  P<CDbAlias> copy(dynamic_cast<CDbAlias*>(made.get()));
  if (!copy) throw EInternalError();
  if (root && copy->mSliceID) {
    P<IVector> web = root->GetUrlObjects(nullptr, true, true, false);
    for (int32_t i = 0; i < web->Count(); ++i) {
      auto* slice = dynamic_cast<CDbSliceURL*>(web->At(i).get());
      if (slice && slice->GetSliceID() == copy->mSliceID) {
        copy->mSliceID = CUniqueName::CreateRandom();
        break;
      }
    }
  }
  P<CKpString> baseName = copy->IsButton() ? copy->GetButtonString(4) : nullptr;
  if (root) {
    P<IVector> instances = root->FindElements(nullptr, true, false, false, false, false);
    for (int32_t i = 0; i < instances->Count(); ++i) {
      auto* other = dynamic_cast<CDbAlias*>(instances->At(i).get());
      if (!other) continue;
      if (other->GetShowDown()) copy->SetShowDownOverride(0, 0);
      if (baseName && other->IsButton() && other->GetButtonString(4) == baseName)
        copy->SetButtonString(4, MakeString(u"").get());
    }
  }
  if (copy->mButtonOwn.behaviors)
    copy->mButtonOwn.behaviors = copy->mButtonOwn.behaviors->MakeCopy(false);
  copy->mButtonCacheValid = 0;
  return copy;
}
