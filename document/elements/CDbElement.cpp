// The element's state: construction, copies, exchange, destruction, accessors, and the small
// default behaviours of the virtual table (copies for editing, resolution change, feedback and
// tool hooks).

#include "document/elements/CDbElement.h"

#include <cmath>
#include <new>
#include <utility>

#include "document/services/SelectionHighlight.h"
#include "document/services/ThumbnailNotices.h"
#include "base/CKpDict.h"
#include "base/CKpMatrix.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbEffectVector.h"
#include "document/pixels/BlendModes.h"
#include "document/services/CFeedbackContext.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

// The id table is sized for this many children from the start.
constexpr size_t kChildTableReserve = 100;

// Type-name ids by which element classes name their kind (GetTypeNameId).
constexpr int32_t kGroupTypeName = 13041;
constexpr int32_t kSmartShapeGroupTypeName = 13043;
constexpr int32_t kSymbolInstanceTypeName = 13045;

// The colour word of the mask marker of feedback kind 5: opaque (224, 0, 0).
constexpr uint32_t kMaskMarkerAlertColor = 0x0000E0FF;

P<CKpDict> CopyOrNewDictionary(const P<CKpDict>& source) {
  return source ? source->Copy() : NewDict();
}

P<CDbImage> CopyRendering(const P<CDbImage>& rendering) {
  return rendering ? NewDbImage(*rendering) : nullptr;
}

// The unit of a resolution as the conversions read it: anything but per centimetre is per inch.
bool IsPerCentimetre(const TResolution& r) { return r.unit == 1; }

}  // namespace

// --- CDbAppearance ---------------------------------------------------------------------------

CDbAppearance::CDbAppearance() = default;
CDbAppearance::CDbAppearance(P<IDbLook> effects) : effects(std::move(effects)) {}
CDbAppearance::CDbAppearance(const CDbAppearance&) = default;
CDbAppearance& CDbAppearance::operator=(const CDbAppearance&) = default;
CDbAppearance::~CDbAppearance() = default;

// --- Construction and copies -----------------------------------------------------------------

CDbElement::CDbElement() : mProperties(NewDict()) { mChildrenById.reserve(kChildTableReserve); }

CDbElement::CDbElement(const CDbElement& source)
    : CKpObject(),
      mShareMode(source.mShareMode),
      mImportMode(source.mImportMode),
      mEffects(source.CopyEffectList(nullptr, kLookCopyOnWrite)),
      mName(source.mName),
      mMask(source.mMask ? source.mMask->Duplicate() : nullptr),
      mDatabase(source.mDatabase),
      mFinalCache(CopyRendering(source.mFinalCache)),
      mUnmaskedCache(CopyRendering(source.mUnmaskedCache)),
      mRawCache(CopyRendering(source.mRawCache)),
      mCacheState(source.mCacheState),
      mBlendMode(source.mBlendMode),
      mMaskFlags(source.mMaskFlags),
      mOpacity(source.mOpacity),
      mVisible(source.mVisible),
      mSelected(source.mSelected),
      mEffectsEnabled(source.mEffectsEnabled),
      mKeepFinalCache(source.mKeepFinalCache),
      mKeepUnmaskedCache(source.mKeepUnmaskedCache),
      mKeepRawCache(source.mKeepRawCache),
      mInheritedLock(source.mInheritedLock),
      mLocked(source.mLocked),
      mListSelected(source.mListSelected),
      mChildId(source.mChildId),
      mChildrenById(source.mChildrenById),
      mNextChildId(source.mNextChildId),
      mProperties(CopyOrNewDictionary(source.mProperties)) {}

CDbElement& CDbElement::operator=(const CDbElement& source) {
  if (this == &source) return *this;
  // Everything that can fail is made first.
  std::unordered_map<uint32_t, CDbElement*> table = source.mChildrenById;
  P<CDbEffectVector> effects = source.CopyEffectList(nullptr, kLookCopyOnWrite);
  P<CDbElement> mask = source.mMask ? source.mMask->Duplicate() : nullptr;
  P<CKpDict> properties = CopyOrNewDictionary(source.mProperties);

  mName = source.mName;
  mDatabase = source.mDatabase;
  // Assignment shares the renderings; the copy constructor copies them.
  mFinalCache = source.mFinalCache;
  mUnmaskedCache = source.mUnmaskedCache;
  mRawCache = source.mRawCache;
  mCacheState = source.mCacheState;
  mBlendMode = source.mBlendMode;
  mMaskFlags = source.mMaskFlags;
  mOpacity = source.mOpacity;
  mVisible = source.mVisible;
  mSelected = source.mSelected;
  mEffectsEnabled = source.mEffectsEnabled;
  mKeepFinalCache = source.mKeepFinalCache;
  mKeepUnmaskedCache = source.mKeepUnmaskedCache;
  mKeepRawCache = source.mKeepRawCache;
  mInheritedLock = source.mInheritedLock;
  mLocked = source.mLocked;
  mListSelected = source.mListSelected;
  mShareMode = source.mShareMode;
  mImportMode = source.mImportMode;
  mChildId = source.mChildId;
  mChildrenById.swap(table);
  mNextChildId = source.mNextChildId;
  mProperties = std::move(properties);
  mEffects = std::move(effects);
  mMask = std::move(mask);
  return *this;
}

CDbElement::~CDbElement() {
  // The thumbnail manager drops the element's pictures and pending requests first; the fields
  // then go in reverse order of declaration.
  NoteElementGone(this);
}

P<CDbEffectVector> CDbElement::CopyEffectList(const CKpMatrix* transform, int32_t flags) const {
  if (!mEffects) return nullptr;
  return DynamicPointerCast<CDbEffectVector>(mEffects->Copy(transform, flags));
}

void CDbElement::CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform,
                                   int32_t flags, P<CNineSliceGuideHandle>& guide) {
  // The new parts are made first; a failure leaves this element as it was.
  P<CDbEffectVector> effects = transform ? source.CopyEffectList(transform, flags)
                                         : source.CopyEffectList(nullptr, kLookCopyOnWrite);

  P<CDbElement> mask;
  if (source.mMask) {
    int32_t maskFlags = flags;
    if (source.mMaskFlags & kMaskAutoExpand) maskFlags |= kCloneNewPixelsOpaque;
    if ((source.mMaskFlags & kMaskLinked) || (flags & kCloneUnlinkedMaskToo)) {
      if (dynamic_cast<CTransformGuideHandle*>(guide.get())) {
        P<CNineSliceGuideHandle> fresh;
        mask = source.mMask->Clone(transform, maskFlags, fresh);
      } else {
        mask = source.mMask->Clone(transform, maskFlags, guide);
      }
    } else {
      mask = source.mMask->Clone(nullptr, maskFlags, guide);
    }
  }

  // A rendering survives the copy when it is kept, and the copy lands on whole pixels.
  const bool renderingsFit = !transform || transform->IsIntegralTranslation();
  auto carry = [&](const P<CDbImage>& rendering, uint8_t keep) -> P<CDbImage> {
    if (!keep || !rendering || !renderingsFit) return nullptr;
    P<CNineSliceGuideHandle> none;
    return DynamicPointerCast<CDbImage>(rendering->Clone(transform, flags, none));
  };
  P<CDbImage> finalCache = carry(source.mFinalCache, source.mKeepFinalCache);
  P<CDbImage> unmaskedCache = carry(source.mUnmaskedCache, source.mKeepUnmaskedCache);
  P<CDbImage> rawCache = carry(source.mRawCache, source.mKeepRawCache);
  P<CKpDict> properties = CopyOrNewDictionary(source.mProperties);

  mEffects = std::move(effects);
  mOpacity = source.mOpacity;
  mBlendMode = source.mBlendMode;
  mLocked = source.mLocked;
  mShareMode = source.mShareMode;
  mImportMode = source.mImportMode;
  mVisible = source.mVisible;
  mSelected = source.mSelected;
  mListSelected = source.mListSelected;
  mEffectsEnabled = source.mEffectsEnabled;
  mMaskFlags = source.mMaskFlags;
  mCacheState = source.mCacheState;
  mKeepFinalCache = source.mKeepFinalCache;
  mKeepUnmaskedCache = source.mKeepUnmaskedCache;
  mKeepRawCache = source.mKeepRawCache;
  mName = source.mName;
  mDatabase = source.mDatabase;
  mMask = std::move(mask);
  mFinalCache = std::move(finalCache);
  mUnmaskedCache = std::move(unmaskedCache);
  mRawCache = std::move(rawCache);
  mProperties = std::move(properties);
}

void CDbElement::SwapBase(CDbElement& other) {
  std::swap(mShareMode, other.mShareMode);
  std::swap(mImportMode, other.mImportMode);
  std::swap(mEffects, other.mEffects);
  std::swap(mName, other.mName);
  std::swap(mMask, other.mMask);
  std::swap(mDatabase, other.mDatabase);
  std::swap(mFinalCache, other.mFinalCache);
  std::swap(mUnmaskedCache, other.mUnmaskedCache);
  std::swap(mRawCache, other.mRawCache);
  std::swap(mCacheState, other.mCacheState);
  std::swap(mBlendMode, other.mBlendMode);
  std::swap(mMaskFlags, other.mMaskFlags);
  std::swap(mOpacity, other.mOpacity);
  std::swap(mVisible, other.mVisible);
  std::swap(mSelected, other.mSelected);
  std::swap(mEffectsEnabled, other.mEffectsEnabled);
  std::swap(mKeepFinalCache, other.mKeepFinalCache);
  std::swap(mKeepUnmaskedCache, other.mKeepUnmaskedCache);
  std::swap(mKeepRawCache, other.mKeepRawCache);
  std::swap(mInheritedLock, other.mInheritedLock);
  std::swap(mLocked, other.mLocked);
  std::swap(mListSelected, other.mListSelected);
  std::swap(mChildId, other.mChildId);
  mChildrenById.swap(other.mChildrenById);
  std::swap(mNextChildId, other.mNextChildId);
  std::swap(mProperties, other.mProperties);
}

P<CDbElement> CDbElement::Clone(const CKpMatrix*, int32_t, P<CNineSliceGuideHandle>&) {
  throw EInternalError();
}

P<CDbElement> CDbElement::Duplicate() {
  P<CNineSliceGuideHandle> none;
  return Clone(nullptr, 0, none);
}

P<CDbElement> CDbElement::MakeCopy(CDbRootElem*) { return Duplicate(); }

P<CDbElement> CDbElement::CopySelectedPart(CPickInfo*, CDbRootElem* root) {
  return MakeCopy(root);
}

P<CDbElement> CDbElement::TakeSubselection(CPickInfo*, bool, uint32_t) { return nullptr; }

bool CDbElement::HasPartialSubselection(CPickInfo*, bool) { return false; }

P<CDbElement> CDbElement::CloneOffset(CPickInfo*, bool, const FloatPoint& delta, bool keep,
                                      FloatRect& out, int32_t flags) {
  CKpMatrix translation;
  translation.SetToTranslation(delta.x, delta.y);
  P<CNineSliceGuideHandle> none;
  P<CDbElement> clone =
      Clone(&translation, keep ? flags : (flags | kCloneOffsetDropsSource), none);
  out = FloatRect::EmptyBounds();
  return clone;
}

P<CDbElement> CDbElement::ChangeResolution(const TResolution& from, const TResolution& to) {
  // A resolution that is not a positive number would scale the element by zero, infinity or NaN.
  if (!(std::isfinite(from.value) && from.value > 0.0f && std::isfinite(to.value) &&
        to.value > 0.0f))
    throw EBadParam();

  // The target expressed in the source's unit.
  float target = to.value;
  if (!IsPerCentimetre(to) && IsPerCentimetre(from))
    target = static_cast<float>(target / 2.54);
  else if (IsPerCentimetre(to) && !IsPerCentimetre(from))
    target = static_cast<float>(target * 2.54);
  if (target == from.value && IsPerCentimetre(from) == IsPerCentimetre(to))
    return P<CDbElement>(this);

  const double sourcePerInch = IsPerCentimetre(from) ? from.value * 2.54 : from.value;
  const double targetPerInch = IsPerCentimetre(to) ? to.value * 2.54 : to.value;
  const double s = targetPerInch / sourcePerInch;

  // p maps to p * s: the top-left corner scaled in place, everything else with it.
  FloatRect bounds;
  GetGeometricBounds(bounds);
  CKpMatrix matrix;
  matrix.SetToTranslation(bounds.left * s, bounds.top * s);
  matrix.Scale(s, s);
  matrix.Translate(-static_cast<double>(bounds.left), -static_cast<double>(bounds.top));

  P<CNineSliceGuideHandle> none;
  return Clone(&matrix, static_cast<int32_t>(GetTransformResampling(2)) | kCloneResolutionChange,
               none);
}

// --- Accessors -------------------------------------------------------------------------------

int32_t CDbElement::GetShareMode() const { return mShareMode; }
void CDbElement::SetShareMode(int32_t mode) { mShareMode = mode; }
bool CDbElement::IsReadOnlyShare() const { return mShareMode == kShareMasterPage; }

P<IDbLook> CDbElement::GetEffects() const { return mEffects; }

bool CDbElement::HasLiveEffects() const {
  const auto* list = dynamic_cast<const CDbEffectVector*>(mEffects.get());
  return list && list->HasEnabledEffect();
}

P<CKpString> CDbElement::GetName() const { return mName; }
void CDbElement::SetName(CKpString* name) { mName = name; }

P<CDbDatabase> CDbElement::GetDatabase() const { return mDatabase; }
void CDbElement::SetDatabase(CDbDatabase* database) { mDatabase = database; }

uint8_t CDbElement::GetOpacity() const { return mOpacity; }
void CDbElement::SetOpacity(uint8_t opacity) { mOpacity = opacity; }
uint8_t CDbElement::GetBlendMode() const { return mBlendMode; }
// Mode bytes reach elements from documents and scripts: a byte no element can be drawn in is
// refused here rather than turned into replace (or a failure) when the element is drawn.
void CDbElement::SetBlendMode(uint8_t mode) { mBlendMode = CheckElementBlendMode(mode); }

bool CDbElement::IsVisible() const { return mVisible != 0; }
void CDbElement::SetVisible(bool visible) { mVisible = visible ? 1 : 0; }

void CDbElement::Select() { mSelected = 1; }

void CDbElement::Deselect() {
  mSelected = 0;
  mListSelected = 0;
}

void CDbElement::SetLocked(bool locked) {
  if (mShareMode != kShareMasterPage) mLocked = locked ? 1 : 0;
}

bool CDbElement::IsLockedSelf() const { return mShareMode == kShareMasterPage || mLocked != 0; }

bool CDbElement::IsLocked() const {
  return mShareMode == kShareMasterPage || mLocked != 0 || mInheritedLock != 0;
}

P<CKpDict> CDbElement::GetProperties() const { return mProperties; }

void CDbElement::SetProperties(CKpDict* properties) {
  mProperties = properties ? P<CKpDict>(properties) : NewDict();
}

void CDbElement::GetAppearance(CDbAppearance& out) const {
  out.effects = mEffects;
  out.opacity = mOpacity;
  out.blendMode = mBlendMode;
}

bool CDbElement::IsGroupElement() const {
  const int32_t id = GetTypeNameId();
  return id == kGroupTypeName || id == kSmartShapeGroupTypeName;
}

bool CDbElement::IsSymbolInstanceElement() const {
  return GetTypeNameId() == kSymbolInstanceTypeName;
}

// --- Hooks that the element classes take part in ---------------------------------------------

int32_t CDbElement::GetPathOperation() const { return 0; }
void CDbElement::SetPathOperation(int32_t) {}
bool CDbElement::IsSmartShape() const { return false; }
bool CDbElement::IsLiveSmartShape() const { return false; }
bool CDbElement::ContainsMarkedInstance() { return false; }
bool CDbElement::ContainsButton() { return false; }
bool CDbElement::IsBitmap() const { return false; }
P<CDbImage> CDbElement::GetLiveImage() { return nullptr; }
int32_t CDbElement::GetTypeNameId() const { return 0; }
bool CDbElement::HitsEditArea(double, const CToolMouseRecord&) { return false; }
P<CKpObject> CDbElement::FindEditPart(double, const FloatPoint&) { return nullptr; }

bool CDbElement::StartEditTrack(double, const CToolMouseRecord&, CUndoBuffer*, P<CKpObject>&) {
  return false;
}

bool CDbElement::IsInEditMode() const { return false; }
void CDbElement::DrawEditFeedback(CFeedbackContext&, const CToolMouseRecord&, CUndoBuffer*,
                                  int32_t) {}
void CDbElement::TrackEdit(int32_t, const CToolMouseRecord&, CUndoBuffer*, int32_t, bool) {}
void CDbElement::EndEdit(CUndoBuffer*) {}
bool CDbElement::WantsEditCursor(CKpGView*, const CToolMouseRecord&) { return false; }
bool CDbElement::CanEditInPlace() const { return false; }
bool CDbElement::HasContextMenu() const { return false; }
void CDbElement::AddContextMenuItems(OpaqueMenuRef*, CUndoBuffer*, int32_t, int32_t) {}
void CDbElement::DrawFillHandles(CFeedbackContext&) {}
void CDbElement::DrawOwnFeedback(CFeedbackContext&, int32_t, int32_t, bool) {}

uint32_t CDbElement::GetHighlightColor() const { return GetSelectionHighlightColor(); }

void CDbElement::DrawFeedback(CFeedbackContext& context, int32_t kind, int32_t value, bool flag) {
  DrawOwnFeedback(context, kind, value, flag);
  FloatPoint marker;
  if (!GetMaskMarkerPoint(marker)) return;
  if (kind == 2 || kind == 6) return;
  context.AddElementMarker(marker, kind == 5 ? kMaskMarkerAlertColor : GetHighlightColor());
}

void CDbElement::NotifyThumbnails() { NoteElementThumbnailsStale(this, true, true); }

// --- Subselection ---------------------------------------------------------------------------

bool CDbElement::SelectsAsWhole() const { return true; }

void CDbElement::SubselectInRect(const FloatRect&, bool) {}

bool CDbElement::ClearSubselection() {
  bool cleared = false;
  if (P<IVector> children = GetChildren()) {
    for (int32_t i = 0; i < children->Count(); ++i)
      if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
        if (child->ClearSubselection()) cleared = true;
  }
  if (mMask && mMask->ClearSubselection()) cleared = true;
  return cleared;
}
