#include "document/database/CDbMasterPageLayer.h"

#include <new>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/services/RandomNumbers.h"

namespace {

constexpr int32_t kMasterPageLayerNameString = 12104;

// The name new master-page layers get; the resource is read once.
P<CKpString> MasterPageLayerName() {
  static const P<CKpString> name = [] {
    P<CKpString> text = FindResourceString(0, kMasterPageLayerNameString);
    return text ? text : InternString(u"Master Page Layer");
  }();
  return name;
}

bool EntryIsVisible(const P<CKpObject>& entry) {
  const auto* info = dynamic_cast<const CLfvInfo*>(entry.get());
  return info && info->IsVisible();
}

}  // namespace

CDbMasterPageLayer::~CDbMasterPageLayer() = default;

CDbDatabase* CDbMasterPageLayer::LivePage() const {
  if (mPage && mPage->IsClosed()) mPage = nullptr;
  return mPage.get();
}

P<CDbDatabase> CDbMasterPageLayer::GetPage() const { return P<CDbDatabase>(LivePage()); }

void CDbMasterPageLayer::SetPage(CDbDatabase* page) {
  if (page && GetDatabase().get() == page) throw EBadParam();
  mPage = page;
  if (page) mPageId = page->GetUniqueId();
  Rebuild();
}

void CDbMasterPageLayer::MarkReadOnly() {
  // A layer passes its share mode to its cel and everything in it, the shown layers included.
  SetShareMode(kShareMasterPage);
  if (P<CDbCel> cel = ShownCel()) cel->SetShareMode(kShareMasterPage);
}

P<CDbCel> CDbMasterPageLayer::ShownCel() const {
  P<IVector> cels = CDbLayer::GetChildren();
  return cels && cels->Count() > 0 ? DynamicPointerCast<CDbCel>(cels->At(0)) : nullptr;
}

void CDbMasterPageLayer::Rebuild() {
  P<IVector> shown = NewVector();
  CDbDatabase* page = LivePage();
  P<CDbRootElem> root = page ? page->GetRootElem() : nullptr;
  if (P<IVector> layers = root ? root->GetLayers() : nullptr)
    for (int32_t i = layers->Count() - 1; i >= 0; --i)
      if (P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i)))
        shown->Append(layer.get());
  P<CDbCel> cel = NewDbCel(shown.get());
  cel->SetShareMode(kShareMasterPage);
  P<IVector> cels = CDbLayer::GetChildren();
  if (cels->Count() == 0)
    cels->Append(cel.get());
  else
    cels->SetAt(cel.get(), 0);
}

P<CDbLayer> CDbMasterPageLayer::NewPlainLayer() {
  P<CDbCel> shown = GetCel(0);
  P<CDbLayer> plain = NewDbLayer(GetLayerName().get(), kNormalLayer, kLayerShared);
  plain->SetStateCount(GetStateCount());
  for (int32_t i = 0; i < GetVisibilityCount(); ++i)
    plain->SetVisibleInState(i, IsVisibleInState(i));
  P<CDbCel> target = plain->GetCel(0);
  P<IVector> children = shown ? shown->GetChildren() : nullptr;
  int32_t next = 0;
  for (int32_t i = 0; children && i < children->Count(); ++i) {
    P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i));
    auto* layer = dynamic_cast<CDbLayer*>(child.get());
    if (!child || (layer && layer->GetLayerType() == kWebLayer)) continue;
    target->InsertChild(child.get(), next++);
  }
  return plain;
}

void CDbMasterPageLayer::AssignFrom(CDbMasterPageLayer* other) {
  if (!other) throw EBadParam();
  if (other == this) return;
  mPage = other->mPage;
  P<IVector> cels = CDbLayer::GetChildren();
  cels->Clear();
  if (P<CDbCel> cel = other->ShownCel()) cels->Append(cel.get());
  SetDisclosure(other->GetDisclosure());
  SetLayerName(other->GetLayerName().get());
  mVisibility = other->mVisibility ? other->mVisibility->Copy() : NewVector();
  SetLevel(other->GetLevel());
}

P<CDbMasterPageLayer> CDbMasterPageLayer::NewCopy() {
  P<CDbMasterPageLayer> copy = NewMasterPageLayer();
  copy->AssignFrom(this);
  return copy;
}

int32_t CDbMasterPageLayer::GetVisibilityCount() const {
  return mVisibility ? mVisibility->Count() : 0;
}

// --- Element operations --------------------------------------------------------------------------

void CDbMasterPageLayer::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  out = FloatRect::EmptyBounds();
  if (!LivePage()) return;
  P<CDbCel> cel = ShownCel();
  P<IVector> layers = cel ? cel->GetChildren() : nullptr;
  for (int32_t i = 0; layers && i < layers->Count(); ++i) {
    P<CDbElement> layer = DynamicPointerCast<CDbElement>(layers->At(i));
    if (!layer) continue;
    FloatRect r;
    layer->GetBounds(kind, r, aux);
    if (out.IsEmpty())
      out = r;
    else if (!r.IsEmpty())
      out = UnionFloatRects(out, r);
  }
}

P<CDbElement> CDbMasterPageLayer::GetChild(int32_t index) {
  if (index < 0 || index > GetStateCount()) return nullptr;
  P<IVector> own = CDbLayer::GetChildren();
  if (own && index < own->Count() && index < GetStateCount())
    return DynamicPointerCast<CDbElement>(own->At(index));
  return NewDbCel(nullptr);
}

// --- Cel and layer operations --------------------------------------------------------------------

bool CDbMasterPageLayer::IsEmpty() {
  if (!LivePage()) return true;
  P<CDbCel> cel = ShownCel();
  return !cel || cel->GetChildCount() == 0;
}

P<CDbCel> CDbMasterPageLayer::GetCel(int32_t state) {
  if (state >= 0 && state < GetStateCount())
    if (P<CDbCel> cel = ShownCel()) return cel;
  P<CDbCel> empty = NewDbCel(nullptr);
  empty->SetShareMode(kShareMasterPage);
  return empty;
}

int32_t CDbMasterPageLayer::GetStateCount() const {
  CDbDatabase* page = LivePage();
  P<CDbRootElem> root = page ? page->GetRootElem() : nullptr;
  return root ? root->GetStateCount() : 0;
}

bool CDbMasterPageLayer::IsVisibleInState(int32_t state) const {
  if (!mVisibility) mVisibility = NewVector();
  while (state >= mVisibility->Count()) mVisibility->Append(CLfvInfo::Create(true).get());
  if (state < 0) return false;
  return EntryIsVisible(mVisibility->At(state));
}

int32_t CDbMasterPageLayer::GetVisibilitySummary() const {
  const int32_t count = GetVisibilityCount();
  int32_t visible = 0;
  for (int32_t i = 0; i < count; ++i)
    if (EntryIsVisible(mVisibility->At(i))) ++visible;
  if (visible == 0) return 2;
  return visible == count ? 0 : 1;
}

void CDbMasterPageLayer::SetVisibleInState(int32_t state, bool visible) {
  if (state < 0) return;
  if (!mVisibility) mVisibility = NewVector();
  if (state >= mVisibility->Count()) mVisibility->Resize(state + 1);
  mVisibility->SetAt(CLfvInfo::Create(visible).get(), state);
}

void CDbMasterPageLayer::SetVisibleInAllStates(bool visible) {
  if (!mVisibility) return;
  for (int32_t i = 0; i < mVisibility->Count(); ++i)
    mVisibility->SetAt(CLfvInfo::Create(visible).get(), i);
}

P<CDbMasterPageLayer> NewMasterPageLayer() {
  P<CDbMasterPageLayer> layer =
      P<CDbMasterPageLayer>::Adopt(ThrowIfNull(new (std::nothrow) CDbMasterPageLayer()));
  layer->mPageId = GetMasterPageLayerId();
  layer->mVisibility = NewVector();
  // One cel for all states, holding what the master page shows.
  layer->CDbLayer::SetSharing(kLayerShared);
  layer->CDbLayer::GetChildren()->Append(NewDbCel(nullptr).get());
  layer->CDbLayer::SetLayerName(MasterPageLayerName().get());
  layer->CDbLayer::SetDisclosure(false);
  layer->CDbElement::SetShareMode(kShareMasterPage);
  return layer;
}
