// Symbol instances: the frame cache (one rendering of the symbol per frame, reused by every
// draw, measurement and hit test), and the bounds and hit tests made from it.

#include <cmath>

#include "base/CKpRectHolder.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbAlias.h"
#include "document/images/CDbImage.h"
#include "base/threads/MainThread.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAliasServices.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/ElementPreferences.h"
#include "document/elements/ElementServices.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"
#include "document/services/CFeedbackContext.h"
#include "document/web/CDbURL.h"

namespace {

// The square around the registration point that an instance showing nothing still covers.
constexpr double kPlaceholderHalfSize = 20.0;
// The box an animation's blank last frame measures around the end of its motion path.
constexpr double kEndMarkHalfSize = 4.0;
constexpr ArgbPixel kTransparentWhite = 0xFFFFFF00;

bool IsEmptyRect(const FloatRect& r) { return r.top > r.bottom || r.left > r.right; }

FloatRect RectAt(const IVector* rects, int32_t index) {
  auto* holder = dynamic_cast<CKpRectHolder*>(rects->At(index).get());
  return holder ? holder->GetRect() : FloatRect::EmptyBounds();
}

// 9-slice scaling reads the instance's base placement from the symbol's guides: both the
// definition shown here and the document's own symbol of that name (which a private copy is not)
// get it.
void ShareBaseTransformWithGuides(CDbMaster& master, const CKpMatrix& base, CUniqueName* name) {
  if (P<CNineSliceGuideHandle> guides = master.GetNineSliceGuides()) guides->matrix = base;
  if (!IsOnMainThread() || !name) return;
  P<CDbDatabase> current = GetDocMgr()->GetCurrentDatabase();
  P<CDbRootElem> root = current ? current->GetRootElem() : nullptr;
  P<CDbRootElem> found = root ? root->FindSymbolById(name) : nullptr;
  if (auto* symbol = dynamic_cast<CDbMaster*>(found.get()))
    if (P<CNineSliceGuideHandle> guides = symbol->GetNineSliceGuides()) guides->matrix = base;
}

}  // namespace

void CDbAlias::BuildFrameCache(CDbMaster* master, CNineSliceGuideHandle* guide) {
  if (!master || !ShouldRenderInstanceFrames(this)) return;
  const bool reapplyOnly = HasLiveEffects() || IsMaskEnabled();
  try {
    if (reapplyOnly && mFrameImageBounds && mFrameImageBounds->Count() > 0 && mRawFrameImages &&
        mRawFrameImages->Count() > 0) {
      P<IVector> finals = NewVector();
      for (int32_t j = 0; j < mRawFrameImages->Count(); ++j) {
        P<CKpObject> raw = mRawFrameImages->At(j);
        if (IsBlankFrame(raw.get()))
          finals->Append(raw.get());
        else
          finals->Append(ApplyMaskAndEffectsToFrame(dynamic_cast<CDbImage*>(raw.get()), j).get());
      }
      mFinalFrameImages = finals;
      return;
    }

    mRawFrameImages = NewVector();
    mFinalFrameImages = NewVector();
    mRegistration = master->GetRegistrationPoint();
    if (mStateCount <= 0) return;

    P<CDbImage> blank = GetBlankFrameImage();
    P<IVector> frames = NewVector();
    P<IVector> contentBounds = NewVector();
    const int32_t divisor = FrameDivisor();
    // The symbol is drawn from here on; its nested instances render for this one meanwhile.
    StNestedInstanceHost host(*this);
    // The handle passed in takes the base placement once for the whole build: each frame renders
    // with the same placement of the guides.
    bool guideTakesBase = guide && master->IsNineSliceEnabled();
    for (int32_t i = 0; i < mFrameCount; ++i) {
      const int32_t q = i % mStateCount;
      FloatRect content;
      master->GetStateBounds(content, i, true);
      contentBounds->Append(CKpRectHolder::Create(content).get());
      CKpMatrix frameMatrix;
      GetFrameMatrix(&frameMatrix, i);
      CKpMatrix limited;
      if (!IsEmptyRect(content)) CKpMatrix::LimitForRect(content, frameMatrix, limited);
      else limited = frameMatrix;

      bool skipped = false;
      bool shifted = false;
      FloatPoint shift{0.0f, 0.0f};
      if (mKind == kSymbolAnimation) {
        const double u = static_cast<double>(i) / divisor;
        skipped = (1.0 - u) + mAnimScale * u / 100.0 <= 0.0;
        if (!skipped && mAnimScale == 100.0 && mAnimRotation == 0 && i >= mStateCount) {
          shifted = true;
          const double along = u - static_cast<double>(q) / divisor;
          shift = {static_cast<float>(mAnimOffset.x * along),
                   static_cast<float>(mAnimOffset.y * along)};
        }
      }
      if (skipped) {
        frames->Append(blank.get());
      } else if (shifted) {
        P<CKpObject> earlier = frames->At(q);
        auto* image = dynamic_cast<CDbElement*>(earlier.get());
        if (!image || IsBlankFrame(earlier.get())) {
          frames->Append(earlier.get());
        } else {
          P<CDbElement> copy = image->Duplicate();
          copy->Offset(shift.x, shift.y, 0);
          frames->Append(copy.get());
        }
      } else {
        if (master->IsNineSliceEnabled())
          ShareBaseTransformWithGuides(*master, mBaseTransform, mSymbolID.get());
        if (guideTakesBase) {
          CKpMatrix::Multiply(guide->matrix, guide->matrix, mBaseTransform);
          guideTakesBase = false;
        }
        P<CDbImage> rendered = master->RenderState(q, &limited, mTransformMode == 0, mHostInstance);
        frames->Append(rendered ? static_cast<CKpObject*>(rendered.get()) : blank.get());
      }
    }
    mFrameContentBounds = contentBounds;

    bool anyImage = false;
    for (int32_t i = 0; i < frames->Count() && !anyImage; ++i)
      anyImage = !IsBlankFrame(frames->At(i).get());
    if (!anyImage && frames->Count() > 0) {
      const FloatRect square{static_cast<float>(mRegistration.x - kPlaceholderHalfSize),
                             static_cast<float>(mRegistration.y - kPlaceholderHalfSize),
                             static_cast<float>(mRegistration.x + kPlaceholderHalfSize),
                             static_cast<float>(mRegistration.y + kPlaceholderHalfSize)};
      CKpMatrix m0, limited;
      GetFrameMatrix(&m0, 0);
      CKpMatrix::LimitForRect(square, m0, limited);
      FloatPoint corners[4];
      limited.TransformRectCorners(square, corners);
      FloatRect placed = BoundsOfPoints({corners[0], corners[1], corners[2], corners[3]});
      RoundRectOutward(placed);
      frames->SetAt(NewImageBuffer(FloatRectToIntRect(placed), kTransparentWhite).get(), 0);
    }
    UpdateFrameImageBounds(*frames);

    for (int32_t j = 0; j < frames->Count(); ++j) {
      P<CKpObject> entry = frames->At(j);
      if (reapplyOnly) {
        mRawFrameImages->Append(entry.get());
        if (IsBlankFrame(entry.get()))
          mFinalFrameImages->Append(entry.get());
        else
          mFinalFrameImages->Append(
              ApplyMaskAndEffectsToFrame(dynamic_cast<CDbImage*>(entry.get()), j).get());
      } else {
        mFinalFrameImages->Append(entry.get());
      }
    }
  } catch (...) {
    mRawFrameImages = NewVector();
    mFinalFrameImages = NewVector();
    throw;
  }
}

void CDbAlias::UpdateFrameImageBounds(const IVector& frames) {
  P<IVector> bounds = NewVector();
  for (int32_t i = 0; i < frames.Count(); ++i) {
    P<CKpObject> entry = frames.At(i);
    FloatRect r = FloatRect::EmptyBounds();
    if (IsBlankFrame(entry.get())) {
      if (mKind == kSymbolAnimation && i == frames.Count() - 1) {
        FloatPoint end;
        GetMotionPathEnds(nullptr, &end);
        ExtendRectAroundPoint(r, end, kEndMarkHalfSize);
      }
    } else if (auto* image = dynamic_cast<CDbElement*>(entry.get())) {
      image->GetBounds(kBoundsGeometric, r, nullptr);
    }
    bounds->Append(CKpRectHolder::Create(r).get());
  }
  mFrameImageBounds = bounds;
}

int32_t CDbAlias::FrameIndexForState(int32_t state) {
  if (!mFinalFrameImages || mFinalFrameImages->Count() == 0) {
    if (!mMaster) return -1;
    BuildFrameCache(mMaster.get());
  }
  const int32_t held = mFinalFrameImages ? mFinalFrameImages->Count() : 0;
  if (mFrameCount <= 0 || held != mFrameCount) {
    const bool singleGraphic = mMaster && mMaster->GetSymbolType() == kSymbolGraphic &&
                               held == 1 && mFrameCount >= 2;
    if (!singleGraphic) return -1;
  }
  int32_t index = -1;
  switch (mKind) {
    case kSymbolButton: index = state; break;
    case kSymbolAnimation: index = GetFrameOffset(state); break;
    default:
      index = state == -1 ? 0 : GetFrameOffset(state) % mFrameCount;
      break;
  }
  return index >= 0 && index < mFrameCount ? index : -1;
}

namespace {

P<CDbImage> FrameAt(const IVector* frames, int32_t index) {
  if (!frames || index < 0 || index >= frames->Count()) return nullptr;
  P<CKpObject> item = frames->At(index);
  if (CDbAlias::IsBlankFrame(item.get())) return nullptr;
  return P<CDbImage>(dynamic_cast<CDbImage*>(item.get()));
}

}  // namespace

P<CDbImage> CDbAlias::RenderFinal(CProgressIndicator*, int32_t state, const FloatRect*, bool) {
  const int32_t index = FrameIndexForState(state);
  return FrameAt(mFinalFrameImages.get(), index);
}

P<CDbImage> CDbAlias::RenderUnmasked(CProgressIndicator*, int32_t state, const FloatRect*) {
  const int32_t index = FrameIndexForState(state);
  const bool rawKept = mRawFrameImages && mRawFrameImages->Count() > 0;
  return FrameAt(rawKept ? mRawFrameImages.get() : mFinalFrameImages.get(), index);
}

P<CDbImage> CDbAlias::ApplyMaskAndEffectsToFrame(CDbImage* image, int32_t state) {
  if (!image) return nullptr;
  // A shadow or glow, or a mask shape reaching past the frame, needs pixels beyond the frame's
  // own: the frame is copied onto a transparent buffer that covers them.
  FloatRect painted;
  image->GetBounds(kBoundsPainted, painted, nullptr);
  FloatRect needed = painted;
  UnionMaskAttributeBounds(needed);
  P<CDbImage> working(image);
  const bool covers = !IsEmptyRect(painted) && needed.left >= painted.left &&
                      needed.top >= painted.top && needed.right <= painted.right &&
                      needed.bottom <= painted.bottom;
  if (!covers) {
    working = NewDbImage(*image);
    RoundRectOutward(needed);
    working->ResizeBuffer(FloatRectToIntRect(needed), kTransparentWhite);
  }
  P<CDbImage> result = ApplyMask(working, state, nullptr, nullptr);
  result = ApplyEffects(result, nullptr);
  // The caller always receives an image of its own.
  if (!result || result.get() == image) result = NewDbImage(*image);
  return result;
}

void CDbAlias::SymbolContentChanged() {
  mSymbolChanged = 1;
  ISymbolInstanceServices& services = GetSymbolInstanceServices();
  services.NotifyWidgetInstanceChanged(*this);
  if (!ShouldRenderInstanceFrames(this)) return;
  RefreshWidgetMaster();
  if (IsOnMainThread()) {
    if (CDocMgr* manager = GetDocMgr())
      if (P<CDbDatabase> current = manager->GetCurrentDatabase()) {
        GetElementServices().NotifyChanged(current.get(), this);
        current->SetModified();
      }
  }
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
  ClearFrameBoundsCache();
}

// --- Bounds and hit testing --------------------------------------------------------------------

bool CDbAlias::GetFramesPaintedBounds(FloatRect& out, bool withWebObjects, int32_t state,
                                      CNineSliceGuideHandle* guide) {
  out = FloatRect::EmptyBounds();
  if (!mFrameImageBounds || mFrameImageBounds->Count() == 0) {
    if (!mMaster) {
      out = {0.0f, 0.0f, 10.0f, 10.0f};
      return false;
    }
    BuildFrameCache(mMaster.get(), guide);
  }
  const bool oneFrame = state != -1 && mKind == kSymbolAnimation;
  const int32_t only = oneFrame ? GetFrameOffset(state) : -1;
  for (int32_t i = 0; i < mFrameImageBounds->Count(); ++i) {
    if (oneFrame && i != only) continue;
    FloatRect r = RectAt(mFrameImageBounds.get(), i);
    if (IsEmptyRect(r)) continue;
    UnionMaskAttributeBounds(r);
    out = UnionFloatRects(out, r);
  }
  if (withWebObjects && mPlacedWebObjects) {
    for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i) {
      auto* web = dynamic_cast<CDbElement*>(mPlacedWebObjects->At(i).get());
      if (!web) continue;
      FloatRect r;
      web->GetBounds(kBoundsPainted, r, nullptr);
      if (!IsEmptyRect(r)) out = UnionFloatRects(out, r);
    }
  }
  if (!IsEmptyRect(out)) return true;
  out = {0.0f, 0.0f, 10.0f, 10.0f};
  return false;
}

void CDbAlias::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  if (kind == kBoundsGeometric) {
    out = FloatRect::EmptyBounds();
    if ((!mFrameImageBounds || mFrameImageBounds->Count() == 0) && mMaster)
      BuildFrameCache(mMaster.get());
    if (mFrameImageBounds)
      for (int32_t i = 0; i < mFrameImageBounds->Count(); ++i) {
        const FloatRect r = RectAt(mFrameImageBounds.get(), i);
        if (!IsEmptyRect(r)) out = UnionFloatRects(out, r);
      }
    if (IsEmptyRect(out)) out = {0.0f, 0.0f, 10.0f, 10.0f};
    return;
  }
  if (kind == kBoundsPainted) {
    GetFramesPaintedBounds(out, true, -1, dynamic_cast<CNineSliceGuideHandle*>(aux.get()));
    return;
  }
  CDbElement::GetBounds(kind, out, aux);
}

void CDbAlias::GetBoundsInState(int32_t state, FloatRect& out) {
  GetFramesPaintedBounds(out, true, state);
}

bool CDbAlias::HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
                       double tolerance, int32_t flags, int32_t state) {
  bool webHit = false;
  if (mPlacedWebObjects && IsDrawable())
    for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i)
      if (auto* web = dynamic_cast<CDbElement*>(mPlacedWebObjects->At(i).get()))
      {
        // The web object is picked as the innermost element of the instance's path.
        P<CPickInfo> webPath = path ? path->PushChild(web) : nullptr;
        webHit = web->Pick(area, nullptr, webPath.get(), exact, tolerance, flags, state) || webHit;
      }
  if (exact) return CDbElement::HitTest(area, collector, path, exact, tolerance, flags, state);
  FloatRect bounds;
  if (GetFramesPaintedBounds(bounds, false, state) && RectsIntersect(bounds, area)) {
    if (collector && path) collector->Append(path);
    return true;
  }
  return webHit;
}

// --- Feedback ------------------------------------------------------------------------------------

namespace {

// Feedback kinds with their own drawing: 2 draws nothing, 5 only the bounds box in a fixed
// colour.
constexpr int32_t kNoFeedback = 2;
constexpr int32_t kAlertFeedback = 5;

}  // namespace

void CDbAlias::DrawFrameFeedback(CFeedbackContext& context, int32_t kind, int32_t state,
                                 bool maskFeedback) {
  if (kind == kNoFeedback) return;
  const uint32_t highlight = GetHighlightColor();
  const uint32_t color =
      maskFeedback ? ReadElementColorPreference(u"MaskBarberColor", highlight) : highlight;
  FloatRect bounds;
  const bool found = GetFramesPaintedBounds(bounds, true, state);
  if (found) context.AddCornerMarks(bounds, kind == kAlertFeedback ? kFeedbackSecondColor : color);
  if (kind == kAlertFeedback) return;
  if (mKind == kSymbolAnimation) {
    if (found) context.AddMinSizeRect(bounds, highlight);
    DrawMotionPath(&context, nullptr, nullptr);
    return;
  }
  // A failed measurement still leaves the default box to show.
  context.AddMinSizeRect(bounds, highlight);
  FloatPoint mark;
  FrameZeroMatrix().TransformPoint(mRegistration, mark);
  context.AddCrosshair(mark, color);
}

void CDbAlias::DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t state,
                               bool maskFeedback) {
  DrawFrameFeedback(context, kind, state, maskFeedback);
  if (mKind != kSymbolButton || !mPlacedWebObjects || mPlacedWebObjects->Count() == 0) return;
  P<IVector> web = NewVector();
  CollectWebObjects(web.get());
  for (int32_t i = 0; i < web->Count(); ++i)
    if (auto* item = dynamic_cast<CDbURL*>(web->At(i).get()))
      item->DrawFeedback(context, kind, state, maskFeedback);
}
