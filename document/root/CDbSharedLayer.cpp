#include "document/root/CDbSharedLayer.h"

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/OutOfMem.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/root/CDbRootElem.h"

// Each forwarded operation answers the content layer's; a layer without content answers as the
// empty layer it is.
#define CONTENT_OR_OWN(call) (mContent ? mContent->call : CDbLayer::call)

namespace {

// Copies of the content are made with the content out of its sharing, so that the copy does not
// start as shared content; the content's mark is put back afterwards, also when the copy fails.
class StUnsharedDuringCopy {
 public:
  explicit StUnsharedDuringCopy(CDbLayer* content)
      : mContent(content), mMode(content ? content->GetShareMode() : kShareOwn) {
    if (mContent) mContent->CDbElement::SetShareMode(kShareOwn);
  }
  ~StUnsharedDuringCopy() {
    if (mContent) mContent->CDbElement::SetShareMode(mMode);
  }
  StUnsharedDuringCopy(const StUnsharedDuringCopy&) = delete;
  StUnsharedDuringCopy& operator=(const StUnsharedDuringCopy&) = delete;

 private:
  CDbLayer* mContent;
  int32_t mMode;
};

}  // namespace

P<CDbSharedLayer> NewEmptySharedLayer() {
  return WithOutOfMem([] { return P<CDbSharedLayer>::Adopt(new CDbSharedLayer()); });
}

P<CDbSharedLayer> NewSharedLayer(CDbLayer* content, const std::string& uid) {
  P<CDbSharedLayer> layer = NewEmptySharedLayer();
  layer->mUid = uid;
  layer->mContent = content;
  return layer;
}

CDbSharedLayer::~CDbSharedLayer() = default;

// --- Sharing -------------------------------------------------------------------------------------

void CDbSharedLayer::SetContentLayer(CDbLayer* content) {
  mContent = content;
  SetShareMode(kShareSharedLayer);
}

void CDbSharedLayer::AssignFrom(CDbSharedLayer* other) {
  if (!other) return;
  const int32_t mode = other->GetShareMode();
  other->SetShareMode(kShareOwn);
  mContent = other->mContent;
  mSharedToAllPages = other->mSharedToAllPages;
  SetShareMode(mode);
  other->SetShareMode(mode);
}

void CDbSharedLayer::RegisterContent(CDbRootElem* root) {
  if (!root || !mContent) return;
  root->AddSharedContent(mUid, mContent.get());
}

void CDbSharedLayer::CopyContentFrom(CDbSharedLayer* other) {
  if (!other) throw EBadParam();
  const int32_t mode = other->GetShareMode();
  other->SetShareMode(kShareOwn);
  mUid = other->mUid;
  mSharedToAllPages = other->mSharedToAllPages;
  if (other->mContent && other->mContent != mContent) {
    if (!mContent) mContent = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
    mContent->CopyLayerFrom(other->mContent.get());
  }
  SetShareMode(mode);
  other->SetShareMode(mode);
}

P<CDbSharedLayer> CDbSharedLayer::NewReference() {
  P<CDbSharedLayer> copy = NewEmptySharedLayer();
  StUnsharedDuringCopy unshared(mContent.get());
  copy->mUid = mUid;
  copy->mContent = mContent;
  copy->mSharedToAllPages = mSharedToAllPages;
  copy->CDbElement::SetShareMode(GetShareMode());
  return copy;
}

P<CDbSharedLayer> CDbSharedLayer::CopyProxy() {
  P<CDbSharedLayer> copy = NewReference();
  copy->mSharedToAllPages = false;
  return copy;
}

bool CDbSharedLayer::IsOnlyOnCurrentPage(CDbDatabase* document) {
  if (!document) return true;
  P<IVector> pages = document->GetPageList();
  if (!pages) return true;
  P<CDbDatabase> current = document->GetCurrentPage();
  for (int32_t i = 0; i < pages->Count(); ++i) {
    P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i));
    if (!page || page == current) continue;
    P<CDbRootElem> root = page->GetRootElem();
    if (root && root->FindSharedLayer(mUid)) return false;
    if (FindSharedLayerInCel(FindWebCel(page.get()).get(), mUid) >= 0) return false;
  }
  return true;
}

P<CDbLayer> CDbSharedLayer::NewDetachedCopy() {
  if (!mContent) return NewDbLayer(GetLayerName().get(), kNormalLayer, kLayerNotShared);
  P<CDbLayer> copy = DynamicPointerCast<CDbLayer>(mContent->Duplicate());
  if (copy) copy->SetShareMode(kShareOwn);
  return copy;
}

void CDbSharedLayer::MarkShared() {
  SetShareMode(kShareSharedLayer);
  if (mContent) mContent->SetShareMode(kShareSharedLayer);
}

P<CDbSharedLayer> CDbSharedLayer::CopyWithContent(bool deep, const CKpMatrix* transform,
                                                  int32_t flags,
                                                  P<CNineSliceGuideHandle>& guide) {
  P<CDbSharedLayer> copy = NewEmptySharedLayer();
  copy->mUid = mUid;
  copy->mSharedToAllPages = mSharedToAllPages;
  {
    StUnsharedDuringCopy unshared(mContent.get());
    if (mContent)
      copy->mContent = DynamicPointerCast<CDbLayer>(
          deep ? mContent->Clone(transform, flags, guide) : mContent->Duplicate());
  }
  copy->SetShareMode(GetShareMode());
  return copy;
}

// --- Element operations --------------------------------------------------------------------------

void CDbSharedLayer::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  CONTENT_OR_OWN(GetBounds(kind, out, aux));
}

int32_t CDbSharedLayer::GetChildCount() const { return CONTENT_OR_OWN(GetChildCount()); }

bool CDbSharedLayer::IsAncestorOf(const CDbElement* element, IVector* path) {
  // The walk goes through the content's cels (GetChildren), but the path names this layer, the
  // one that sits in the page.
  return CDbLayer::IsAncestorOf(element, path);
}

P<CDbElement> CDbSharedLayer::GetChild(int32_t index) { return CONTENT_OR_OWN(GetChild(index)); }

int32_t CDbSharedLayer::IndexOfChild(const CDbElement* child) {
  return CONTENT_OR_OWN(IndexOfChild(child));
}

P<IEnumeration> CDbSharedLayer::NewChildEnumeration() {
  return CONTENT_OR_OWN(NewChildEnumeration());
}

P<IEnumeration> CDbSharedLayer::NewReverseChildEnumeration() {
  return CONTENT_OR_OWN(NewReverseChildEnumeration());
}

void CDbSharedLayer::SetChildCount(int32_t count) { CONTENT_OR_OWN(SetChildCount(count)); }

void CDbSharedLayer::InsertChild(CDbElement* child, int32_t index) {
  CONTENT_OR_OWN(InsertChild(child, index));
}

void CDbSharedLayer::SetChild(CDbElement* child, int32_t index) {
  CONTENT_OR_OWN(SetChild(child, index));
}

void CDbSharedLayer::RemoveChildAt(int32_t index) { CONTENT_OR_OWN(RemoveChildAt(index)); }

void CDbSharedLayer::Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) {
  CONTENT_OR_OWN(Draw(request, reserved, includeWeb));
}

P<CDbElement> CDbSharedLayer::Duplicate() {
  P<CNineSliceGuideHandle> none;
  return CopyWithContent(false, nullptr, 0, none);
}

void CDbSharedLayer::SetOpacity(uint8_t opacity) { CONTENT_OR_OWN(SetOpacity(opacity)); }
uint8_t CDbSharedLayer::GetOpacity() const { return CONTENT_OR_OWN(GetOpacity()); }
uint8_t CDbSharedLayer::GetBlendMode() const { return CONTENT_OR_OWN(GetBlendMode()); }
void CDbSharedLayer::SetBlendMode(uint8_t mode) { CONTENT_OR_OWN(SetBlendMode(mode)); }
void CDbSharedLayer::Select() { CONTENT_OR_OWN(Select()); }
void CDbSharedLayer::Deselect() { CONTENT_OR_OWN(Deselect()); }
bool CDbSharedLayer::ClearSubselection() { return CONTENT_OR_OWN(ClearSubselection()); }
bool CDbSharedLayer::SelectsAsWhole() const { return CONTENT_OR_OWN(SelectsAsWhole()); }

void CDbSharedLayer::SubselectInRect(const FloatRect& area, bool flag) {
  CONTENT_OR_OWN(SubselectInRect(area, flag));
}

void CDbSharedLayer::CollectPicks(IVector* collector, CPickInfo* pick, bool all,
                                  bool insideSelected, IVector* filter) {
  CONTENT_OR_OWN(CollectPicks(collector, pick, all, insideSelected, filter));
}

bool CDbSharedLayer::Pick(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
                          double tolerance, int32_t flags, int32_t state) {
  return CONTENT_OR_OWN(Pick(area, collector, path, exact, tolerance, flags, state));
}

void CDbSharedLayer::CollectChildrenOutside(const FloatRect& area, IVector* collector,
                                            CPickInfo* path) {
  CONTENT_OR_OWN(CollectChildrenOutside(area, collector, path));
}

void CDbSharedLayer::CollectPartlyInside(const FloatRect& area, IVector* collector,
                                         CPickInfo* path) {
  CONTENT_OR_OWN(CollectPartlyInside(area, collector, path));
}

void CDbSharedLayer::CollectUndrawable(IVector* collector) {
  CONTENT_OR_OWN(CollectUndrawable(collector));
}

P<CDbElement> CDbSharedLayer::Clone(const CKpMatrix* transform, int32_t flags,
                                    P<CNineSliceGuideHandle>& guide) {
  return CopyWithContent(true, transform, flags, guide);
}

P<IVector> CDbSharedLayer::GetChildren() const { return CONTENT_OR_OWN(GetChildren()); }

void CDbSharedLayer::SetChildren(IVector* children) { CONTENT_OR_OWN(SetChildren(children)); }

void CDbSharedLayer::ReplaceChildren(IVector* oldChildren, IVector* newChildren) {
  CONTENT_OR_OWN(ReplaceChildren(oldChildren, newChildren));
}

// --- Cel and layer operations --------------------------------------------------------------------

void CDbSharedLayer::SetCelLocked(bool locked) { CONTENT_OR_OWN(SetCelLocked(locked)); }
bool CDbSharedLayer::IsEmpty() { return CONTENT_OR_OWN(IsEmpty()); }

bool CDbSharedLayer::HasNonLayerChildren(int32_t state) {
  return CONTENT_OR_OWN(HasNonLayerChildren(state));
}

void CDbSharedLayer::TakeChildrenFrom(CDbCel* other) { CONTENT_OR_OWN(TakeChildrenFrom(other)); }
void CDbSharedLayer::SetLevel(int32_t level) { CONTENT_OR_OWN(SetLevel(level)); }
int32_t CDbSharedLayer::GetLevel() const { return CONTENT_OR_OWN(GetLevel()); }

P<CDbCel> CDbSharedLayer::GetCel(int32_t state) {
  if (!mContent) return CDbLayer::GetCel(state);
  if (P<CDbCel> cel = mContent->GetCelIfAny(state)) return cel;
  if (state < 0) return nullptr;
  mContent->EnsureStateCount(state + 1);
  return mContent->GetCelIfAny(state);
}

int32_t CDbSharedLayer::GetCelCount() const { return CONTENT_OR_OWN(GetCelCount()); }

bool CDbSharedLayer::IsVisibleInState(int32_t state) const {
  return CONTENT_OR_OWN(IsVisibleInState(state));
}

int32_t CDbSharedLayer::GetVisibilitySummary() const {
  return CONTENT_OR_OWN(GetVisibilitySummary());
}

void CDbSharedLayer::SetVisibleInState(int32_t state, bool visible) {
  CONTENT_OR_OWN(SetVisibleInState(state, visible));
}

void CDbSharedLayer::SetVisibleInAllStates(bool visible) {
  CONTENT_OR_OWN(SetVisibleInAllStates(visible));
}

void CDbSharedLayer::AppendState(CDbCel* cel) { CONTENT_OR_OWN(AppendState(cel)); }

void CDbSharedLayer::InsertState(CDbCel* cel, bool visible, int32_t index) {
  CONTENT_OR_OWN(InsertState(cel, visible, index));
}

void CDbSharedLayer::RemoveState(int32_t index) { CONTENT_OR_OWN(RemoveState(index)); }

CDbLayer* CDbSharedLayer::RemoveAllStates() {
  if (mContent) mContent->RemoveAllStates();
  else CDbLayer::RemoveAllStates();
  return this;
}

void CDbSharedLayer::SetStateCount(int32_t count) { EnsureStateCount(count); }

void CDbSharedLayer::EnsureStateCount(int32_t count) { CONTENT_OR_OWN(EnsureStateCount(count)); }

int32_t CDbSharedLayer::GetStateCount() const { return CONTENT_OR_OWN(GetStateCount()); }
int32_t CDbSharedLayer::GetLayerType() const { return CONTENT_OR_OWN(GetLayerType()); }
void CDbSharedLayer::SetLayerType(int32_t type) { CONTENT_OR_OWN(SetLayerType(type)); }
int32_t CDbSharedLayer::GetSharing() const { return CONTENT_OR_OWN(GetSharing()); }
void CDbSharedLayer::SetSharing(int32_t sharing) { CONTENT_OR_OWN(SetSharing(sharing)); }
P<CKpString> CDbSharedLayer::GetLayerName() const { return CONTENT_OR_OWN(GetLayerName()); }
void CDbSharedLayer::SetLayerName(CKpString* name) { CONTENT_OR_OWN(SetLayerName(name)); }

void CDbSharedLayer::SetLockedInAllStates(bool locked) {
  CONTENT_OR_OWN(SetLockedInAllStates(locked));
}

bool CDbSharedLayer::GetDisclosure() const { return CONTENT_OR_OWN(GetDisclosure()); }
void CDbSharedLayer::SetDisclosure(bool on) { CONTENT_OR_OWN(SetDisclosure(on)); }

// --- Finding shared layers in a page -------------------------------------------------------------

P<CDbCel> FindWebCel(CDbDatabase* page) {
  P<CDbRootElem> root = page ? page->GetRootElem() : nullptr;
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  if (!layers) return nullptr;
  // The web layer nearest the bottom, as the root itself finds it.
  for (int32_t i = 0; i < layers->Count(); ++i) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i));
    if (layer && layer->GetLayerType() == kWebLayer) return layer->GetCelIfAny(0);
  }
  return nullptr;
}

int32_t FindSharedLayerInCel(CDbCel* cel, const std::string& uid, P<CDbSharedLayer>* found) {
  P<IVector> children = cel ? cel->GetChildren() : nullptr;
  const int32_t count = children ? children->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    P<CDbSharedLayer> shared = DynamicPointerCast<CDbSharedLayer>(children->At(i));
    if (shared && shared->GetUid() == uid) {
      if (found) *found = shared;
      return i;
    }
  }
  return -1;
}
