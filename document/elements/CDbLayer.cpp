#include "document/elements/CDbLayer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/OutOfMem.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/ElementPreferences.h"

namespace {

P<CDbCel> CelAt(const IVector& cels, int32_t index) {
  return DynamicPointerCast<CDbCel>(cels.At(index));
}

bool EntryIsVisible(const P<CKpObject>& entry) {
  const auto* info = dynamic_cast<const CLfvInfo*>(entry.get());
  return info && info->IsVisible();
}

// A new cel of the source's class holding the source's elements in a vector of its own. It takes
// the source's id table with the rest of its base state, so the elements keep the ids they have:
// registered anew they would be renumbered, and the source's table would keep entries under ids
// its elements no longer carry.
P<CDbCel> CelOverCopyOf(CDbCel& source) {
  P<CDbCel> copy = source.NewEmptyCel();
  static_cast<CDbElement&>(*copy) = source;
  copy->SetLocked(source.IsLocked());
  copy->SetLevel(source.GetLevel());
  copy->SetInheritedLock(source.IsInheritedLock());
  P<IVector> own = copy->GetChildren();
  if (P<IVector> theirs = source.GetChildren())
    for (int32_t i = 0; i < theirs->Count(); ++i) own->Append(theirs->At(i).get());
  return copy;
}

constexpr int32_t kMaxStateCount = std::numeric_limits<int16_t>::max();

}  // namespace

// --- CLfvInfo --------------------------------------------------------------------------------

P<CLfvInfo> CLfvInfo::Create(bool visible) {
  P<CLfvInfo> info = WithOutOfMem([] { return P<CLfvInfo>::Adopt(new CLfvInfo()); });
  info->mVisible = visible ? 1 : 0;
  return info;
}

// --- Creation and copies ---------------------------------------------------------------------

bool IsLayerExpandedByDefault() {
  return ReadElementBoolPreference(u"LayersExpandedByDefault", true);
}

P<CDbLayer> NewDbLayer(CKpString* name, int32_t layerType, int32_t sharing) {
  P<CDbLayer> layer = WithOutOfMem([] { return P<CDbLayer>::Adopt(new CDbLayer()); });
  layer->mLayerName = name;
  layer->mLayerType = layerType;
  layer->mSharing = sharing;
  layer->mStateCount = 0;
  layer->mDisclosure = IsLayerExpandedByDefault() ? 1 : 0;
  return layer;
}

CDbLayer::CDbLayer() : mStateVisibility(NewVector()) { AdoptChildren(NewVector()); }

CDbLayer::~CDbLayer() = default;

void CDbLayer::TakeLayerOf(CDbLayer& source) {
  // Everything new is made first, so that a failure leaves this layer as it was.
  P<IVector> cels = NewVector();
  if (P<IVector> theirs = source.GetChildren())
    for (int32_t i = 0; i < theirs->Count(); ++i) {
      P<CDbCel> cel = CelAt(*theirs, i);
      cels->Append(cel ? CelOverCopyOf(*cel).get() : nullptr);
    }
  P<IVector> visibility = source.mStateVisibility ? source.mStateVisibility->Copy() : NewVector();

  P<CNineSliceGuideHandle> none;
  CopyBaseStateFrom(source, nullptr, 0, none);
  // The cels enter the vector without ids, as they come from a layer that registered them.
  if (P<IVector> old = GetChildren())
    for (int32_t i = 0; i < old->Count(); ++i) UnregisterChildId(CelAt(*old, i).get());
  AdoptChildren(cels);
  SetLocked(source.IsLocked());
  CDbElement::SetShareMode(source.GetShareMode());
  mLayerName = source.mLayerName;
  mStateVisibility = visibility;
  mLayerType = source.mLayerType;
  mSharing = source.mSharing;
  mStateCount = source.mStateCount;
  mDisclosure = source.mDisclosure;
}

P<CDbLayer> CDbLayer::NewLayerSharingCels() {
  P<CDbLayer> layer = WithOutOfMem([] { return P<CDbLayer>::Adopt(new CDbLayer()); });
  layer->TakeLayerOf(*this);
  return layer;
}

void CDbLayer::CopyLayerFrom(CDbLayer* source) {
  if (!source) throw EBadParam();
  if (source == this) return;
  TakeLayerOf(*source);
}

namespace {

P<CDbLayer> CloneLayer(CDbLayer& source, bool deep, const CKpMatrix* transform, int32_t flags,
                       P<CNineSliceGuideHandle>& guide, P<CDbLayer> copy) {
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(source, nullptr, 0, none);
  copy->SetLocked(source.IsLocked());
  copy->CDbElement::SetShareMode(source.GetShareMode());
  copy->SetLayerName(source.GetLayerName().get());
  copy->SetLayerType(source.GetLayerType());
  copy->SetSharing(source.GetSharing());
  copy->SetDisclosure(source.GetDisclosure());
  copy->SetLevel(source.GetLevel());
  P<IVector> target = copy->GetChildren();
  if (P<IVector> cels = source.GetChildren())
    for (int32_t i = 0; i < cels->Count(); ++i) {
      P<CDbElement> cel = DynamicPointerCast<CDbElement>(cels->At(i));
      if (!cel) continue;
      P<CDbElement> made = deep ? cel->Clone(transform, flags, guide) : cel->Duplicate();
      target->Append(made.get());
      copy->RegisterChildId(made.get());
    }
  return copy;
}

}  // namespace

P<CDbElement> CDbLayer::Duplicate() {
  P<CNineSliceGuideHandle> none;
  P<CDbLayer> copy = NewDbLayer(nullptr, mLayerType, mSharing);
  copy->mStateVisibility = mStateVisibility ? mStateVisibility->Copy() : NewVector();
  copy->mStateCount = mStateCount;
  return CloneLayer(*this, false, nullptr, 0, none, copy);
}

P<CDbElement> CDbLayer::Clone(const CKpMatrix* transform, int32_t flags,
                              P<CNineSliceGuideHandle>& guide) {
  P<CDbLayer> copy = NewDbLayer(nullptr, mLayerType, mSharing);
  copy->mStateVisibility = mStateVisibility ? mStateVisibility->Copy() : NewVector();
  copy->mStateCount = mStateCount;
  return CloneLayer(*this, true, transform, flags, guide, copy);
}

// --- Cels of states --------------------------------------------------------------------------

bool CDbLayer::UsesCelPerState() const {
  if (GetSharing() != kLayerNotShared) return false;
  const int32_t level = GetLevel();
  return level == 0 || (GetShareMode() == kShareMasterPage && level == 1);
}

P<CDbCel> CDbLayer::GetOwnCel(int32_t state) {
  P<IVector> cels = GetChildren();
  if (!UsesCelPerState()) return cels && cels->Count() > 0 ? CelAt(*cels, 0) : nullptr;
  if (!cels || state < 0 || state >= cels->Count()) throw EBadParam();
  return CelAt(*cels, state);
}

P<CDbCel> CDbLayer::GetCel(int32_t state) { return GetOwnCel(state); }

P<CDbCel> CDbLayer::GetCelIfAny(int32_t state) {
  if (UsesCelPerState() && (state < 0 || state >= GetCelCount())) return nullptr;
  return GetCel(state);
}

int32_t CDbLayer::GetCelCount() const {
  P<IVector> cels = GetChildren();
  return cels ? cels->Count() : 0;
}

// --- Visibility ------------------------------------------------------------------------------

int32_t CDbLayer::VisibilityIndex(int32_t state) const {
  const int32_t index = GetLevel() > 0 ? 0 : state;
  if (!mStateVisibility || index < 0 || index >= mStateVisibility->Count()) return -1;
  return index;
}

bool CDbLayer::IsVisibleInState(int32_t state) const {
  const int32_t index = VisibilityIndex(state);
  return index >= 0 && EntryIsVisible(mStateVisibility->At(index));
}

void CDbLayer::SetVisibleInState(int32_t state, bool visible) {
  const int32_t index = VisibilityIndex(state);
  if (index < 0) return;
  mStateVisibility->SetAt(CLfvInfo::Create(visible).get(), index);
}

void CDbLayer::SetVisibleInAllStates(bool visible) {
  if (!mStateVisibility) return;
  for (int32_t i = 0; i < mStateVisibility->Count(); ++i)
    mStateVisibility->SetAt(CLfvInfo::Create(visible).get(), i);
}

int32_t CDbLayer::GetVisibilitySummary() const {
  const int32_t count = mStateVisibility ? mStateVisibility->Count() : 0;
  int32_t visible = 0;
  for (int32_t i = 0; i < count; ++i)
    if (EntryIsVisible(mStateVisibility->At(i))) ++visible;
  if (visible == 0) return 2;
  return visible == count ? 0 : 1;
}

// --- Adding and removing states --------------------------------------------------------------

void CDbLayer::PassShareMode(CDbCel* cel, int32_t mode) {
  if (!cel) return;
  cel->SetShareMode(mode);
  P<IVector> children = cel->GetChildren();
  if (!children) return;
  // A child layer passes the mode on to its own cels through its SetShareMode.
  for (int32_t i = 0; i < children->Count(); ++i)
    if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
      child->SetShareMode(mode);
}

void CDbLayer::SetShareMode(int32_t mode) {
  CDbElement::SetShareMode(mode);
  const int32_t n = GetLevel() > 0 ? 1 : GetStateCount();
  for (int32_t s = 0; s < n; ++s) PassShareMode(GetCelIfAny(s).get(), mode);
}

void CDbLayer::AppendCel(CDbCel* cel) {
  GetChildren()->Append(cel);
  RegisterChildId(cel);
  PassShareMode(cel, GetShareMode());
}

void CDbLayer::AppendState(CDbCel* cel) {
  if (!cel) throw EBadParam();
  if (mStateCount >= kMaxStateCount) throw EBadParam();
  if (mSharing != kLayerNotShared && GetCelCount() > 0) throw EInternalError();
  P<CLfvInfo> entry = CLfvInfo::Create(true);
  AppendCel(cel);
  mStateVisibility->Append(entry.get());
  ++mStateCount;
}

void CDbLayer::InsertState(CDbCel* cel, bool visible, int32_t index) {
  if (mStateCount >= kMaxStateCount) throw EBadParam();
  if (index < 0 || index > mStateVisibility->Count()) throw EBadParam();
  const bool perState = mSharing == kLayerNotShared;
  if (perState) {
    if (!cel || index > GetCelCount()) throw EBadParam();
  } else if (cel && !cel->IsEmpty()) {
    throw EBadParam();
  }
  P<CLfvInfo> entry = CLfvInfo::Create(visible);
  if (perState) {
    GetChildren()->InsertAt(cel, index);
    RegisterChildId(cel);
  }
  mStateVisibility->InsertAt(entry.get(), index);
  PassShareMode(cel, GetShareMode());
  ++mStateCount;
}

void CDbLayer::RemoveState(int32_t index) {
  if (index < 0 || index >= mStateVisibility->Count()) throw EBadParam();
  P<IVector> cels = GetChildren();
  const int32_t celCount = GetCelCount();
  if (mSharing == kLayerNotShared) {
    if (index >= celCount) throw EBadParam();
    UnregisterChildId(CelAt(*cels, index).get());
    cels->RemoveAt(index);
  } else if (celCount == 1 && mStateVisibility->Count() == 1 && index == 0) {
    UnregisterChildId(CelAt(*cels, 0).get());
    cels->RemoveAt(0);
  }
  mStateVisibility->RemoveAt(index);
  --mStateCount;
}

CDbLayer* CDbLayer::RemoveAllStates() {
  if (P<IVector> cels = GetChildren()) {
    for (int32_t i = 0; i < cels->Count(); ++i) UnregisterChildId(CelAt(*cels, i).get());
    cels->Clear();
  }
  if (mStateVisibility) mStateVisibility->Clear();
  mStateCount = 0;
  return this;
}

void CDbLayer::SetStateCount(int32_t count) {
  if (count < 0 || count > kMaxStateCount) throw EBadParam();
  const int32_t wanted = mSharing == kLayerNotShared ? std::max(count, 1) : 1;
  P<IVector> cels = GetChildren();
  while (cels->Count() > wanted) {
    const int32_t last = cels->Count() - 1;
    UnregisterChildId(CelAt(*cels, last).get());
    cels->RemoveAt(last);
  }
  while (cels->Count() < wanted) AppendCel(NewDbCel(nullptr).get());
  if (mStateVisibility->Count() > count) mStateVisibility->Resize(count);
  while (mStateVisibility->Count() < count) mStateVisibility->Append(CLfvInfo::Create(true).get());
  mStateCount = static_cast<int16_t>(count);
}

void CDbLayer::EnsureStateCount(int32_t count) {
  if (count < 0 || count > kMaxStateCount) throw EBadParam();
  const int32_t wanted = mSharing == kLayerNotShared ? std::max(count, 1) : 1;
  P<IVector> cels = GetChildren();
  while (cels->Count() < wanted) AppendCel(NewDbCel(nullptr).get());
  while (mStateVisibility->Count() < count) mStateVisibility->Append(CLfvInfo::Create(true).get());
  if (mStateCount < count) mStateCount = static_cast<int16_t>(count);
}

// --- Children and queries --------------------------------------------------------------------

void CDbLayer::SetChildren(IVector* children) {
  if (!children) throw EOutOfMem();
  if (mSharing != kLayerNotShared) throw EInternalError();
  CDbCel::SetChildren(children);
}

void CDbLayer::ReplaceChildren(IVector* oldChildren, IVector* newChildren) {
  if (mSharing != kLayerNotShared) throw EInternalError();
  CDbCel::ReplaceChildren(oldChildren, newChildren);
}

bool CDbLayer::IsEmpty() {
  P<IVector> cels = GetChildren();
  if (!cels) return true;
  for (int32_t i = 0; i < cels->Count(); ++i)
    if (P<CDbCel> cel = CelAt(*cels, i); cel && !cel->IsEmpty()) return false;
  return true;
}

bool CDbLayer::HasNonLayerChildren(int32_t state) {
  if (!GetChildren()) return false;
  P<CDbCel> cel = GetCelIfAny(state);
  return cel && cel->HasNonLayerChildren(0);
}

void CDbLayer::SetLockedInAllStates(bool locked) {
  P<IVector> cels = GetChildren();
  if (!cels) return;
  for (int32_t i = 0; i < cels->Count(); ++i)
    if (P<CDbCel> cel = CelAt(*cels, i)) cel->SetCelLocked(locked);
}

P<CKpString> CDbLayer::GetLayerName() const { return mLayerName; }
void CDbLayer::SetLayerName(CKpString* name) { mLayerName = name; }
