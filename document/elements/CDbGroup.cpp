// The group's data and lifecycle: construction, children, copies and the queries it answers from
// its children.

#include "document/elements/CDbGroup.h"

#include "base/CKpMatrix.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

P<CDbElement> ElementAt(const IVector& children, int32_t index) {
  return DynamicPointerCast<CDbElement>(children.At(index));
}

}  // namespace

CDbGroup::CDbGroup() = default;
CDbGroup::~CDbGroup() = default;

void CDbGroup::AdoptChildren(P<IVector> children) {
  mChildren = std::move(children);
  if (mChildren) mChildren->SetLink(this);
}

P<CDbGroup> NewDbGroup() {
  P<CDbGroup> group = WithOutOfMem([] { return P<CDbGroup>::Adopt(new CDbGroup()); });
  group->AdoptChildren(NewVector());
  return group;
}

P<CDbGroup> NewDbGroupWithChildren(IVector* children) {
  P<CDbGroup> group = WithOutOfMem([] { return P<CDbGroup>::Adopt(new CDbGroup()); });
  group->AdoptChildren(children ? P<IVector>(children) : NewVector());
  return group;
}

void CDbGroup::SetChildren(IVector* children) {
  if (!children) throw EOutOfMem();
  P<IVector> incoming(children);
  if (mChildren)
    for (int32_t i = 0; i < mChildren->Count(); ++i)
      UnregisterChildId(ElementAt(*mChildren, i).get());
  AdoptChildren(incoming);
  for (int32_t i = 0; i < mChildren->Count(); ++i) RegisterChildId(ElementAt(*mChildren, i).get());
}

void CDbGroup::ReplaceChildren(IVector* oldChildren, IVector* newChildren) {
  if (!oldChildren || !newChildren || oldChildren->Count() != 1 || newChildren->Count() != 1)
    return;
  P<CDbElement> before = ElementAt(*oldChildren, 0);
  P<CDbElement> after = ElementAt(*newChildren, 0);
  UnregisterChildId(before.get());
  mChildren->Replace(before.get(), after.get());
  if (after) after->SetLink(this);
  RegisterChildId(after.get());
}

// --- Copies ----------------------------------------------------------------------------------

P<CDbElement> CDbGroup::Clone(const CKpMatrix* transform, int32_t flags,
                              P<CNineSliceGuideHandle>& guide) {
  P<CDbGroup> copy = NewDbGroup();
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(*this, transform, flags, none);
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i))
      copy->InsertChild(child->Clone(transform, flags, guide).get(), kAppendChild);
  // Registers every child at once.
  copy->SetChildren(copy->mChildren.get());
  if (mSmartShape) copy->mSmartShape = mSmartShape->Copy(transform, flags);
  if (transform && !transform->IsIntegralTranslation())
    copy->InvalidateCache(kFinalRendering | kUnmaskedRendering);
  return copy;
}

P<CDbElement> CDbGroup::MakeCopy(CDbRootElem* root) {
  P<CDbGroup> copy = NewDbGroup();
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(*this, nullptr, 0, none);
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i))
      copy->InsertChild(child->MakeCopy(root).get(), kAppendChild);
  copy->SetChildren(copy->mChildren.get());
  if (mSmartShape) copy->mSmartShape = mSmartShape->Copy(nullptr, 0);
  return copy;
}

P<CDbGroup> CDbGroup::DuplicateGroup(bool reverse) {
  P<CDbGroup> copy = NewDbGroup();
  P<CNineSliceGuideHandle> none;
  copy->CopyBaseStateFrom(*this, nullptr, 0, none);
  copy->mSnapFlag = mSnapFlag;
  const int32_t count = mChildren->Count();
  for (int32_t n = 0; n < count; ++n)
    if (P<CDbElement> child = ElementAt(*mChildren, reverse ? count - 1 - n : n))
      copy->mChildren->Append(child->Duplicate().get());
  copy->SetChildren(copy->mChildren.get());
  if (mSmartShape) copy->mSmartShape = mSmartShape->Copy(nullptr, 0);
  if (reverse) copy->InvalidateCache(kFinalRendering | kUnmaskedRendering);
  return copy;
}

P<CDbElement> CDbGroup::Duplicate() { return DuplicateGroup(false); }

P<CDbElement> CDbGroup::DuplicateReversed() { return DuplicateGroup(true); }

// --- Queries ---------------------------------------------------------------------------------

bool CDbGroup::IsSmartShape() const { return mSmartShape && mSmartShape->HasObjects(); }

int32_t CDbGroup::GetTypeNameId() const {
  return IsSmartShape() ? kSmartShapeTypeNameId : kGroupTypeNameId;
}

bool CDbGroup::ContainsMarkedInstance() {
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i); child && child->ContainsMarkedInstance())
      return true;
  return false;
}

bool CDbGroup::DependsOnState() {
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i); child && child->DependsOnState())
      return true;
  return false;
}

bool CDbGroup::ContainsButton() {
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i); child && child->ContainsButton())
      return true;
  return false;
}

void CDbGroup::DrawFillHandles(CFeedbackContext& context) {
  if (mChildren->Count() != 1) return;
  if (P<CDbElement> child = ElementAt(*mChildren, 0)) child->DrawFillHandles(context);
}

void CDbGroup::DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) {
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i)) child->DrawSelection(context, offset, plain);
}

void CDbGroup::CollectUndrawable(IVector* collector) {
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (P<CDbElement> child = ElementAt(*mChildren, i)) child->CollectUndrawable(collector);
  if (!IsVisible() && collector) collector->Append(this);
}
