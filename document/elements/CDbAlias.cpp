// Symbol instances: construction, assignment, the blank frame image, accessors and the quad,
// button-container and transform-mode views.

#include "document/elements/CDbAlias.h"

#include "base/CKpDict.h"
#include "base/CKpRectHolder.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/CKpString.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAliasServices.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CUniqueName.h"

namespace {

constexpr int32_t kSymbolInstanceTypeName = 13045;
// The blank frame's fill: white with alpha 0.
constexpr ArgbPixel kBlankFrameFill = 0xFFFFFF00;

P<CDbImage> gBlankFrameImage;

bool IsEmptyRect(const FloatRect& r) { return r.top > r.bottom || r.left > r.right; }

// Frame images copied for another instance: the blank frame stays the very object, any other is
// cloned untransformed.
P<IVector> CopyFrames(const IVector* source) {
  P<IVector> copy = NewVector();
  if (!source) return copy;
  for (int32_t i = 0; i < source->Count(); ++i) {
    P<CKpObject> item = source->At(i);
    if (CDbAlias::IsBlankFrame(item.get()) || !item) {
      copy->Append(item.get());
      continue;
    }
    auto* frame = dynamic_cast<CDbElement*>(item.get());
    if (!frame) throw EInternalError();
    P<CNineSliceGuideHandle> none;
    copy->Append(frame->Clone(nullptr, 0, none).get());
  }
  return copy;
}

P<IVector> CopyRectHolders(const IVector* source) {
  P<IVector> copy = NewVector();
  if (!source) return copy;
  for (int32_t i = 0; i < source->Count(); ++i) {
    auto* holder = dynamic_cast<CKpRectHolder*>(source->At(i).get());
    copy->Append(CKpRectHolder::Create(holder ? holder->GetRect() : FloatRect::EmptyBounds()).get());
  }
  return copy;
}

}  // namespace

CDbAlias::CDbAlias() = default;

CDbAlias::~CDbAlias() = default;

P<CDbImage> CDbAlias::GetBlankFrameImage() {
  if (!gBlankFrameImage) gBlankFrameImage = NewImageBuffer(IntRect{0, 0, 1, 1}, kBlankFrameFill);
  return gBlankFrameImage;
}

void CDbAlias::ReleaseBlankFrameImage() { gBlankFrameImage = nullptr; }

bool CDbAlias::IsBlankFrame(const CKpObject* item) {
  return item && item == static_cast<const CKpObject*>(gBlankFrameImage.get());
}

CDbAlias& CDbAlias::operator=(const CDbAlias& other) {
  if (this == &other) return *this;
  CDbElement::operator=(other);
  // Each instance keeps its own dictionary: a property set on the copy must not reach the
  // source.
  SetProperties(other.GetProperties()->Copy().get());

  mTransform = other.mTransform;
  mSymbolID = other.mSymbolID;
  mTransformMode = other.mTransformMode;
  mRegistration = other.mRegistration;

  mRawFrameImages = CopyFrames(other.mRawFrameImages.get());
  mFinalFrameImages = CopyFrames(other.mFinalFrameImages.get());
  mFrameImageBounds = CopyRectHolders(other.mFrameImageBounds.get());
  mFrameContentBounds =
      other.mFrameContentBounds ? other.mFrameContentBounds->MakeCopy(false) : nullptr;

  mFrameCount = other.mFrameCount;
  mKind = other.mKind;
  mStateCount = other.mStateCount;
  mSymbolOptionFlag = other.mSymbolOptionFlag;

  mButtonOptions = other.mButtonOptions;
  mWebObjects = CloneWebObjects(other.mWebObjects.get(), nullptr, false, 0);
  mPlacedWebObjects = CloneWebObjects(other.mWebObjects.get(), &mTransform, false, 0);

  mMarked = other.mMarked;
  mAnimOffset = other.mAnimOffset;
  mAnimScale = other.mAnimScale;
  mAnimStartOpacity = other.mAnimStartOpacity;
  mAnimEndOpacity = other.mAnimEndOpacity;
  mAnimNumFrames = other.mAnimNumFrames;
  mAnimRotation = other.mAnimRotation;

  mButtonOwn = other.mButtonOwn;
  mShowDownOverride = 0;
  mShowDownValue = 0;
  if (other.mButtonOwn.behaviors) {
    // The copy's behaviours are its own list; the behaviour objects stay shared until
    // behaviours can copy themselves.
    mButtonOwn.behaviors = other.mButtonOwn.behaviors->MakeCopy(false);
    mButtonCacheValid = 0;
  } else {
    mButtonCacheValid = other.mButtonCacheValid;
  }
  mButtonResolved = other.mButtonResolved;
  if (other.mButtonResolved.behaviors)
    mButtonResolved.behaviors = other.mButtonResolved.behaviors->MakeCopy(false);

  mBaseTransform = other.mBaseTransform;
  return *this;
}

P<CDbElement> CDbAlias::Clone(const CKpMatrix* transform, int32_t flags,
                              P<CNineSliceGuideHandle>& guide) {
  P<CDbAlias> copy = MakeObject<CDbAlias>();
  copy->CopyBaseStateFrom(*this, transform, flags, guide);
  return copy;
}

int32_t CDbAlias::GetTypeNameId() const { return kSymbolInstanceTypeName; }

void CDbAlias::SetSymbolID(CUniqueName* id) {
  mSymbolID = id;
  mMaster = nullptr;
}

void CDbAlias::GetFrameContentBounds(FloatRect* out, int32_t frame) const {
  if (!mFrameContentBounds || frame < 0 || frame >= mFrameContentBounds->Count())
    throw EArrayIndexOutOfBounds();
  auto* holder = dynamic_cast<CKpRectHolder*>(mFrameContentBounds->At(frame).get());
  *out = holder ? holder->GetRect() : FloatRect::EmptyBounds();
}

void CDbAlias::SetWidgetProperties(CKpString* properties) {
  mWidgetProperties = properties;
  mTypeStale = 1;
}

// --- Quad and transform mode ---------------------------------------------------------------------

FloatRect CDbAlias::ContentRect() const {
  FloatRect content = FloatRect::EmptyBounds();
  if (!mFrameContentBounds) return content;
  const int32_t count =
      mKind == kSymbolAnimation ? std::min(1, mFrameContentBounds->Count()) : mFrameContentBounds->Count();
  for (int32_t i = 0; i < count; ++i) {
    auto* holder = dynamic_cast<CKpRectHolder*>(mFrameContentBounds->At(i).get());
    if (!holder || IsEmptyRect(holder->GetRect())) continue;
    const FloatRect& r = holder->GetRect();
    if (IsEmptyRect(content)) {
      content = r;
    } else {
      content.left = std::min(content.left, r.left);
      content.top = std::min(content.top, r.top);
      content.right = std::max(content.right, r.right);
      content.bottom = std::max(content.bottom, r.bottom);
    }
  }
  return content;
}

CKpMatrix CDbAlias::FrameZeroMatrix() const {
  CKpMatrix m;
  if (mRegistration.x > kNoRegistration && mRegistration.y > kNoRegistration)
    m.SetToTranslation(-mRegistration.x, -mRegistration.y);
  CKpMatrix::Multiply(m, m, mTransform);
  return m;
}

bool CDbAlias::GetQuad(FloatPoint quad[4]) {
  const FloatRect r = ContentRect();
  if (IsEmptyRect(r)) return false;
  const CKpMatrix m = FrameZeroMatrix();
  const bool identity = m.IsIdentity();
  if (quad) {
    if (identity) {
      quad[0] = {r.left, r.top};
      quad[1] = {r.right, r.top};
      quad[2] = {r.right, r.bottom};
      quad[3] = {r.left, r.bottom};
    } else {
      m.TransformRectCorners(r, quad);
    }
  }
  return !identity;
}

bool CDbAlias::QuadToTransform(const FloatPoint quad[4], CKpMatrix* out) {
  FloatRect r = ContentRect();
  if (IsEmptyRect(r)) return false;
  r.left -= mRegistration.x;
  r.right -= mRegistration.x;
  r.top -= mRegistration.y;
  r.bottom -= mRegistration.y;
  bool allEqual = true;
  for (int32_t i = 1; i < 4; ++i)
    allEqual = allEqual && quad[i].x == quad[0].x && quad[i].y == quad[0].y;
  if (allEqual) return false;
  return out->SetQuadMapping(&r, quad);
}

void CDbAlias::SetQuad(const FloatPoint quad[4]) {
  CKpMatrix m;
  if (QuadToTransform(quad, &m)) SetTransform(&m);
}

void CDbAlias::GetTransform(CKpMatrix* out) {
  if (!out) throw EOutOfMem();
  *out = mTransform;
}

void CDbAlias::SetTransform(const CKpMatrix* matrix) {
  if (mBaseTransform.IsIdentity() && mTransform.IsIntegralTranslation()) mBaseTransform = mTransform;
  mTransform = matrix ? *matrix : CKpMatrix::Identity();
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
  ClearFrameBoundsCache();
  P<CNineSliceGuideHandle> guides = mMaster ? mMaster->GetNineSliceGuides() : nullptr;
  mPlacedWebObjects = PlaceWebObjects(mWebObjects.get(), nullptr, nullptr, 0, guides.get());
}

void CDbAlias::SetTransformMode(int32_t mode) {
  if (mode == 0 || mode == 1) mTransformMode = mode;
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
  ClearFrameBoundsCache();
}

// --- Creation and binding ------------------------------------------------------------------------

P<CDbAlias> CDbAlias::Create(CUniqueName* symbolID, const CKpMatrix* matrix,
                             int32_t transformMode, CUniqueName* sliceID) {
  if (!symbolID) throw EBadParam();
  P<CDbAlias> instance = MakeObject<CDbAlias>();
  instance->mTransform = matrix ? *matrix : CKpMatrix::Identity();
  instance->mSymbolID = symbolID;
  instance->mTransformMode = transformMode;
  instance->mRegistration = {kNoRegistration, kNoRegistration};
  instance->mFrameCount = 1;
  instance->mRawFrameImages = NewVector();
  instance->mFinalFrameImages = NewVector();
  instance->mFrameImageBounds = NewVector();
  instance->mFrameContentBounds = NewVector();
  instance->mSliceID = sliceID;
  return instance;
}

namespace {

// Gives every text of the copy the instance's label, and lets the smart shapes and the button
// slice follow it.
P<CDbElement> DispatchToGroup(P<CDbElement> element, bool*, void*) {
  if (auto* group = dynamic_cast<CDbGroup*>(element.get()))
    GetSymbolInstanceServices().DispatchSmartShapeEvent(*group, kSmartShapeContentChanged);
  return nullptr;
}

P<CDbMaster> LabelledCopy(CDbMaster& symbol, CKpString* label) {
  ISymbolInstanceServices& services = GetSymbolInstanceServices();
  P<CDbMaster> copy = symbol.Duplicate(true);
  if (!copy) throw EOutOfMem();
  P<IVector> texts = copy->GetFirstTextPerState();
  for (int32_t i = 0; i < texts->Count(); ++i)
    if (auto* text = dynamic_cast<CDbElement*>(texts->At(i).get()))
      services.SetTextString(*text, label);
  copy->ForEachElement(DispatchToGroup, nullptr);
  if (copy->GetAutoSlice()) services.FitButtonSlice(*copy);
  return copy;
}

}  // namespace

bool CDbAlias::BindToSymbol(CDbMaster* given, CDbDatabase* database, bool build,
                            bool invalidate) {
  if (!given) return false;
  ISymbolInstanceServices& services = GetSymbolInstanceServices();
  P<CDbMaster> symbol(given);
  // A button labelled by the instance shows its own copy of the symbol: the symbol's other
  // instances keep the symbol's label.
  if (mButtonOwn.text) symbol = LabelledCopy(*given, mButtonOwn.text.get());
  symbol->InvalidateGroupCaches();
  mMaster = symbol;
  if (mTypeStale) mKind = mMaster->GetSymbolType();

  if (services.IsWidgetInstance(*this)) {
    if (mStateCount < 1) {
      mKind = mMaster->GetSymbolType();
      mSymbolOptionFlag = static_cast<uint8_t>(mMaster->GetOptionValue());
      mStateCount = mMaster->GetStateCount();
    }
    P<CKpString> data = given->GetWidgetData();
    if (!data || data->GetLength() == 0) services.NewWidgetData(*given);
    services.SetCurrentWidgetInstance(this);
    services.RunWidgetScript(*given, kWidgetScriptBind);
    if (mTypeStale) {
      services.NotifyWidgetInstanceChanged(*this);
      mTypeStale = 0;
    }
    if (ShouldRenderInstanceFrames(this)) {
      mWidgetSource = mMaster->Duplicate(true);
      RefreshWidgetMaster();
      if (database) {
        mSymbolOptionFlag = static_cast<uint8_t>(mMaster->GetOptionValue());
        mStateCount = mMaster->GetStateCount();
        GetElementServices().NotifyChanged(database, this);
      }
    } else {
      mWidgetSource = mMaster;
    }
  }
  mKind = mMaster->GetSymbolType();

  const bool render = ShouldRenderInstanceFrames(this);
  if (render) mButtonCacheValid = 0;
  mSymbolOptionFlag = static_cast<uint8_t>(mMaster->GetOptionValue());
  mStateCount = mMaster->GetStateCount();
  mFrameCount = mKind == kSymbolAnimation ? mAnimNumFrames : mStateCount;
  if (!render) {
    // Reading a document that carries the rendered frames: they stay; only the content bounds
    // of the first frame are restored.
    ApplySymbolSettings(database);
    FloatRect content;
    mMaster->GetStateBounds(content, 0, true);
    mFrameContentBounds = NewVector();
    mFrameContentBounds->Append(CKpRectHolder::Create(content).get());
    return true;
  }
  if (database && GetFinalFrameCount() > 0) GetElementServices().NotifyChanged(database, this);
  ApplySymbolSettings(database);
  if (invalidate) {
    InvalidateCache(kFinalRendering | kUnmaskedRendering);
    ClearFrameBoundsCache();
    if (database) database->InvalidateRenderer();
  }
  if (!build || (mFrameImageBounds && mFrameImageBounds->Count() > 0)) return true;
  BuildFrameCache(mMaster.get());
  if (database) GetElementServices().NotifyChanged(database, this);
  return true;
}

void CDbAlias::ApplySymbolSettings(CDbDatabase* database) {
  mRegistration = mMaster->GetRegistrationPoint();
  mMaster->GetButtonOptions(&mButtonOptions);
  switch (mMaster->GetSymbolType()) {
    case kSymbolButton: mMarked = 1; break;
    case kSymbolAnimation: mMarked = 0; break;
    default: mMarked = mMaster->ContainsSymbolInstanceOfType(true, false, false) ? 1 : 0; break;
  }
  mWebObjects = nullptr;
  mPlacedWebObjects = nullptr;
  const bool button = mMaster->GetSymbolType() == kSymbolButton;
  P<IVector> symbolWeb = mMaster->GetUrlObjects(nullptr, true, true, false);
  mWebObjects =
      CloneWebObjects(symbolWeb.get(), nullptr, button, button ? 0 : kCloneOffsetDropsSource);
  UpdateSliceNames(database);
  mPlacedWebObjects = PlaceWebObjects(mWebObjects.get(), nullptr, nullptr, kCloneOffsetDropsSource);
}

void CDbAlias::AppendFrame(CDbImage* raw, CDbImage* final, const FloatRect& bounds) {
  if (!mRawFrameImages) mRawFrameImages = NewVector();
  if (!mFinalFrameImages) mFinalFrameImages = NewVector();
  if (!mFrameImageBounds) mFrameImageBounds = NewVector();
  P<CDbImage> blank = GetBlankFrameImage();
  mRawFrameImages->Append(raw ? raw : blank.get());
  mFinalFrameImages->Append(final ? final : blank.get());
  mFrameImageBounds->Append(CKpRectHolder::Create(bounds).get());
}
