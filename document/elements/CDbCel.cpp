#include "document/elements/CDbCel.h"

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/OutOfMem.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/root/CRenderRequest.h"

namespace {

P<CDbElement> ElementAt(const IVector& children, int32_t index) {
  return DynamicPointerCast<CDbElement>(children.At(index));
}

// Instances of graphic, button and animation symbols; widgets and everything else stay.
bool IsSkippedInstance(CDbElement* element) {
  auto* instance = dynamic_cast<IDbSymbolKind*>(element);
  if (!instance) return false;
  const int32_t type = instance->GetSymbolType();
  return type == kSymbolGraphic || type == kSymbolButton || type == kSymbolAnimation;
}

}  // namespace

CDbCel::~CDbCel() = default;

void CDbCel::AdoptChildren(P<IVector> children) {
  mChildren = std::move(children);
  if (mChildren) mChildren->SetLink(this);
}

P<CDbCel> NewDbCel(IVector* source) {
  P<CDbCel> cel = WithOutOfMem([] { return P<CDbCel>::Adopt(new CDbCel()); });
  cel->AdoptChildren(source ? source->Copy() : NewVector());
  return cel;
}

P<CDbCel> NewDbCelWithVector(IVector* vector) {
  P<CDbCel> cel = WithOutOfMem([] { return P<CDbCel>::Adopt(new CDbCel()); });
  cel->AdoptChildren(vector ? P<IVector>(vector) : NewVector());
  return cel;
}

P<CDbCel> CDbCel::NewEmptyCel() { return NewDbCel(nullptr); }

void CDbCel::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  out = FloatRect::EmptyBounds();
  if (!mChildren) return;
  for (int32_t i = mChildren->Count() - 1; i >= 0; --i) {
    P<CDbElement> child = ElementAt(*mChildren, i);
    if (!child) continue;
    FloatRect r;
    child->GetBounds(kind, r, aux);
    if (out.IsEmpty())
      out = r;
    else
      out = UnionFloatRects(out, r);
  }
}

void CDbCel::Draw(CRenderRequest& request, int32_t, bool includeWeb) {
  if (!mChildren) return;
  for (int32_t i = mChildren->Count() - 1; i >= 0; --i) {
    P<CDbElement> child = ElementAt(*mChildren, i);
    if (!child) continue;
    auto* layer = dynamic_cast<CDbLayer*>(child.get());
    const bool webLayer = layer && layer->GetLayerType() == kWebLayer;
    if (layer) {
      if (!layer->IsVisibleInState(request.GetStateIndex())) continue;
      P<CDbCel> cel = layer->GetCelIfAny(request.GetStateIndex());
      if (cel) {
        if (includeWeb || !webLayer) cel->Draw(request, 0, includeWeb);
        continue;
      }
      // The layer has cels, but none for this state: it shows nothing here. Drawn as an element
      // it would draw the cels of every state at once.
      if (layer->GetCelCount() > 0) continue;
    }
    if (!includeWeb && webLayer) continue;
    FloatRect painted;
    child->GetBounds(kBoundsPainted, painted, P<CKpObject>());
    if (!FloatRectOverlapsIntRect(request.area, painted)) continue;
    request.TickProgress();
    if (!request.ShouldResumeWith(child.get())) continue;
    child->Draw(request, 0, true);
    request.NoteDrawn(child.get());
  }
}

void CDbCel::CollectUndrawable(IVector* collector) {
  if (!mChildren) return;
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i)) child->CollectUndrawable(collector);
}

void CDbCel::SetChildren(IVector* children) {
  if (!children) throw EOutOfMem();
  P<IVector> incoming(children);
  if (mChildren)
    for (int32_t i = 0; i < mChildren->Count(); ++i)
      UnregisterChildId(ElementAt(*mChildren, i).get());
  AdoptChildren(incoming);
  for (int32_t i = 0; i < mChildren->Count(); ++i) RegisterChildId(ElementAt(*mChildren, i).get());
}

void CDbCel::ReplaceChildren(IVector* oldChildren, IVector* newChildren) {
  if (!oldChildren || !newChildren || oldChildren->Count() != 1 || newChildren->Count() != 1)
    return;
  if (!mChildren) return;
  P<CDbElement> before = ElementAt(*oldChildren, 0);
  P<CDbElement> after = ElementAt(*newChildren, 0);
  UnregisterChildId(before.get());
  mChildren->Replace(before.get(), after.get());
  if (after) after->SetLink(this);
  RegisterChildId(after.get());
}

void CDbCel::SetCelLocked(bool locked) { SetLocked(locked); }

bool CDbCel::IsEmpty() { return !mChildren || mChildren->Count() == 0; }

bool CDbCel::HasNonLayerChildren(int32_t) {
  if (!mChildren) return false;
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (!dynamic_cast<CDbLayer*>(mChildren->At(i).get())) return true;
  return false;
}

void CDbCel::TakeChildrenFrom(CDbCel* other) {
  if (!other) return;
  P<IVector> theirs = other->GetChildren();
  // A vector of our own over the same elements: a shared vector would let an edit of one cel
  // change the other, and the vectors that undo records keep.
  SetChildren(theirs ? theirs->Copy().get() : NewVector().get());
}

P<CDbElement> CDbCel::Clone(const CKpMatrix* transform, int32_t flags,
                            P<CNineSliceGuideHandle>& guide) {
  return CloneCel(this, true, transform, flags, guide, false);
}

P<CDbCel> CloneCel(CDbCel* cel, bool deep, const CKpMatrix* transform, int32_t flags,
                   P<CNineSliceGuideHandle>& guide, bool skipSymbolInstances) {
  if (!cel) throw EBadParam();
  P<CDbCel> copy = cel->NewEmptyCel();
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(*cel, nullptr, 0, none);
  copy->SetLocked(cel->IsLocked());
  copy->SetLevel(cel->GetLevel());
  copy->SetInheritedLock(cel->IsInheritedLock());

  P<IVector> source = cel->GetChildren();
  P<IVector> target = copy->GetChildren();
  if (!source) return copy;
  for (int32_t i = 0; i < source->Count(); ++i) {
    P<CDbElement> child = ElementAt(*source, i);
    if (!child) continue;
    if (skipSymbolInstances && IsSkippedInstance(child.get())) continue;
    P<CDbElement> made = deep ? child->Clone(transform, flags, guide) : child->Duplicate();
    target->Append(made.get());
    copy->RegisterChildId(made.get());
  }
  return copy;
}

P<CDbCel> DuplicateCel(CDbCel* cel, bool skipSymbolInstances) {
  P<CNineSliceGuideHandle> none;
  return CloneCel(cel, false, nullptr, 0, none, skipSymbolInstances);
}
