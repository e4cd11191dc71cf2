// Children of containers and the walks over element trees. The base keeps no child vector of its
// own: a container class answers its vector from GetChildren, and every child operation here
// goes through it. The operations change the vector only; the commands that edit trees set the
// database, the ids and the renderings around them.

#include <cstdint>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "document/elements/CDbElement.h"
#include "document/elements/ShapeBuilding.h"

namespace {

// The placeholder that fills a place left empty by SetChildCount.
constexpr FloatRect kPlaceholderRect{0.0f, 0.0f, 1.0f, 1.0f};

P<CDbElement> ChildAt(const IVector& children, int32_t index) {
  return DynamicPointerCast<CDbElement>(children.At(index));
}

}  // namespace

bool CDbElement::IsContainer() const { return false; }

P<IVector> CDbElement::GetChildren() const { return nullptr; }

void CDbElement::SetChildren(IVector*) {}

void CDbElement::ReplaceChildren(IVector*, IVector*) {}

P<IVector> CDbElement::RequireChildren() const {
  P<IVector> children = GetChildren();
  if (!children) throw EInternalError();
  return children;
}

int32_t CDbElement::GetChildCount() const {
  P<IVector> children = GetChildren();
  return children ? children->Count() : 0;
}

P<CDbElement> CDbElement::GetChild(int32_t index) {
  P<IVector> children = RequireChildren();
  if (index < 0 || index >= children->Count()) return nullptr;
  return ChildAt(*children, index);
}

int32_t CDbElement::IndexOfChild(const CDbElement* child) {
  return RequireChildren()->IndexOf(child, 0);
}

P<IEnumeration> CDbElement::NewChildEnumeration() { return RequireChildren()->NewEnumeration(); }

P<IEnumeration> CDbElement::NewReverseChildEnumeration() {
  return RequireChildren()->NewReverseEnumeration();
}

void CDbElement::SetChildCount(int32_t count) {
  P<IVector> children = RequireChildren();
  children->Resize(count);
  for (int32_t i = 0; i < count; ++i) {
    if (children->At(i)) continue;
    P<CDbElement> placeholder = NewRectanglePathElement(kPlaceholderRect, 0.0, nullptr, nullptr, 0);
    children->SetAt(placeholder.get(), i);
  }
}

void CDbElement::InsertChild(CDbElement* child, int32_t index) {
  P<IVector> children = RequireChildren();
  children->InsertAt(child, index == kAppendChild ? children->Count() : index);
}

void CDbElement::SetChild(CDbElement* child, int32_t index) {
  RequireChildren()->SetAt(child, index);
}

void CDbElement::RemoveChildAt(int32_t index) { RequireChildren()->RemoveAt(index); }

bool CDbElement::IsAncestorOf(const CDbElement* element, IVector* path) {
  if (!element) return false;
  if (element == this) return true;
  if (!IsContainer()) return false;
  P<IVector> children = GetChildren();
  if (!children) return false;
  for (int32_t i = 0; i < children->Count(); ++i) {
    P<CDbElement> child = ChildAt(*children, i);
    if (child && child->IsAncestorOf(element, path)) {
      if (path) path->Append(this);
      return true;
    }
  }
  return false;
}

double CDbElement::GetStructureSignature() {
  P<IVector> children = IsContainer() ? GetChildren() : nullptr;
  if (!children) return 1.0;
  double s = 1.0;
  for (int32_t i = 0; i < children->Count(); ++i) {
    // A place that holds no element counts as a leaf, so the shape of the tree still shows.
    P<CDbElement> child = ChildAt(*children, i);
    const double childSignature = child ? child->GetStructureSignature() : 1.0;
    s = childSignature * (i + 1) + (s + 1);
  }
  return s;
}

P<CDbElement> CDbElement::MapTree(ElementMapFunction function, bool* go, void* data) {
  P<CDbElement> result = function(P<CDbElement>(this), go, data);
  auto goingOn = [go] { return !go || *go; };

  if (goingOn()) {
    if (P<IVector> children = GetChildren()) {
      for (int32_t i = 0; i < children->Count(); ++i) {
        P<CDbElement> child = ChildAt(*children, i);
        if (!child) continue;
        P<CDbElement> replacement = child->MapTree(function, go, data);
        if (!goingOn()) break;
        if (replacement && replacement != child) children->SetAt(replacement.get(), i);
      }
    }
  }
  if (goingOn() && mMask) {
    P<CDbElement> mask = mMask;
    P<CDbElement> replacement = mask->MapTree(function, go, data);
    if (goingOn() && replacement && replacement != mask) SetMask(replacement, mMaskFlags, true);
  }
  return result;
}

bool CDbElement::ContainsInstance() {
  P<IVector> children = GetChildren();
  if (!children) return false;
  for (int32_t i = 0; i < children->Count(); ++i) {
    P<CDbElement> child = ChildAt(*children, i);
    if (child && child->ContainsInstance()) return true;
  }
  return false;
}

void CDbElement::DeselectTree(CDbElement* element) {
  if (!element) return;
  element->Deselect();
  if (element->IsContainer()) {
    if (P<IVector> children = element->GetChildren()) {
      P<IEnumeration> each = children->NewEnumeration();
      while (each->HasMore()) DeselectTree(DynamicPointerCast<CDbElement>(each->Next()).get());
    }
  }
  if (P<CDbElement> mask = element->GetMask()) DeselectTree(mask.get());
}

bool CDbElement::IsSelectedOrHasSelectedDescendant(CDbElement* element) {
  if (!element) return false;
  if (element->mSelected) return true;
  if (!element->IsContainer()) return false;
  P<IVector> children = element->GetChildren();
  if (!children) return false;
  P<IEnumeration> each = children->NewEnumeration();
  while (each->HasMore())
    if (IsSelectedOrHasSelectedDescendant(DynamicPointerCast<CDbElement>(each->Next()).get()))
      return true;
  return false;
}

void CDbElement::RegisterChildId(CDbElement* child) {
  if (!child) return;
  // Ids are never reused; a container that has handed out every positive id takes no more.
  if (mNextChildId <= 0) throw EInternalError();
  const int32_t id = mNextChildId;
  mChildrenById[static_cast<uint32_t>(id)] = child;
  child->mChildId = id;
  mNextChildId = id == INT32_MAX ? -1 : id + 1;
}

void CDbElement::UnregisterChildId(CDbElement* child) {
  if (!child) return;
  // Only this child's own entry goes: an id another container gave it names someone else here.
  auto entry = mChildrenById.find(static_cast<uint32_t>(child->mChildId));
  if (entry != mChildrenById.end() && entry->second == child) mChildrenById.erase(entry);
  child->mChildId = 0;
}

CDbElement* CDbElement::FindChildById(uint32_t id) const {
  auto entry = mChildrenById.find(id);
  return entry == mChildrenById.end() ? nullptr : entry->second;
}
