// The database's selection: the lists derived from the elements' selected flags, the change
// batch, and the operations that select and deselect.

#include <algorithm>
#include <unordered_set>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/root/StSelectionChange.h"

namespace {

constexpr int32_t kWorkingSelection = 2;

void CheckKind(int32_t kind) {
  if (kind < 0 || kind > 2) throw EBadParam();
}

CPickInfo* AsPick(const P<CKpObject>& item) { return dynamic_cast<CPickInfo*>(item.get()); }

P<CDbElement> ElementOf(const P<CKpObject>& item) {
  if (auto* pick = AsPick(item)) return pick->GetElement();
  return nullptr;
}

bool IsMaskPick(const CPickInfo& pick) { return (pick.GetMaskLevelBits() & 1u) != 0; }

// Runs the function for every element named by the item: an element, a pick's element, or the
// items of a vector or an enumeration, in order. Anything else is ignored.
template <typename Fn>
void ForEachItemElement(CKpObject* item, Fn fn) {
  if (!item) return;
  if (auto* element = dynamic_cast<CDbElement*>(item)) {
    fn(element);
  } else if (auto* pick = dynamic_cast<CPickInfo*>(item)) {
    if (P<CDbElement> e = pick->GetElement()) fn(e.get());
  } else if (auto* vector = dynamic_cast<IVector*>(item)) {
    // A copy: the function may change the vector's owner.
    P<IVector> items = vector->Copy();
    for (int32_t i = 0; i < items->Count(); ++i) ForEachItemElement(items->At(i).get(), fn);
  } else if (auto* enumeration = dynamic_cast<IEnumeration*>(item)) {
    while (enumeration->HasMore()) ForEachItemElement(enumeration->Next().get(), fn);
  }
}

void CollectLeafElements(CDbElement* element, IVector* into) {
  if (!element->IsContainer()) {
    into->Append(element);
    return;
  }
  P<IEnumeration> children = element->NewChildEnumeration();
  while (children && children->HasMore())
    if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->Next()))
      CollectLeafElements(child.get(), into);
}

}  // namespace

// --- Lists ---------------------------------------------------------------------------------------

P<IVector> CDbDatabase::GetSelection(int32_t kind) {
  CheckKind(kind);
  if (mPickLists[kind]) return mPickLists[kind];
  P<IVector> list = NewVector();
  mPickLists[kind] = list;
  if (mRoot) mRoot->CollectSelected(list.get(), false, mRoot->GetCurrentState(), false, kind);
  if (list->Count() == 1)
    if (P<CDbElement> only = ElementOf(list->At(0))) only->SetListSelected(true);
  return list;
}

P<IVector> CDbDatabase::GetSelectionList(int32_t kind) { return GetSelection(kind); }

P<IVector> CDbDatabase::GetSelectedElements(int32_t kind) {
  CheckKind(kind);
  if (mElementLists[kind]) return mElementLists[kind];
  P<IVector> list = NewVector();
  mElementLists[kind] = list;
  if (!mRoot) return list;
  P<IVector> picks = NewVector();
  mRoot->CollectSelected(picks.get(), true, mRoot->GetCurrentState(), false, kind);
  std::unordered_set<const CDbElement*> picked;
  bool gathered = false;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    CPickInfo* pick = AsPick(picks->At(i));
    if (!pick) continue;
    if (IsMaskPick(*pick)) {
      if (!gathered) {
        for (int32_t j = 0; j < picks->Count(); ++j)
          if (P<CDbElement> e = ElementOf(picks->At(j))) picked.insert(e.get());
        gathered = true;
      }
      P<CPickInfo> owner = pick->SkipFlaggedLevels();
      P<CDbElement> ownerElement = owner ? owner->GetElement() : nullptr;
      if (ownerElement && picked.count(ownerElement.get())) continue;
    }
    list->Append(pick);
  }
  return list;
}

P<IVector> CDbDatabase::CopySelection(int32_t kind) {
  P<IVector> list = GetSelection(kind);
  P<IVector> copy = NewVector();
  for (int32_t i = 0; i < list->Count(); ++i)
    if (CPickInfo* pick = AsPick(list->At(i))) copy->Append(pick->Clone().get());
  return copy;
}

P<CDbElement> CDbDatabase::GetSingleSelection(int32_t kind) {
  P<IVector> list = GetSelection(kind);
  return list->Count() == 1 ? ElementOf(list->At(0)) : nullptr;
}

int32_t CDbDatabase::GetSelectionCount() { return GetSelection(kWorkingSelection)->Count(); }

bool CDbDatabase::GetSelectionBounds(bool geometric, FloatRect& out, IVector* picks) {
  if (IsBitmapEditMode()) {
    GetBitmapSelectionMask(&out);
    if (!out.IsEmpty()) return true;
  }
  P<IVector> list = picks ? P<IVector>(picks) : GetSelection(kWorkingSelection);
  if (list->Count() == 0) return false;
  const int32_t kind = geometric ? kBoundsGeometric : kBoundsPainted;
  auto boundsOf = [&](const P<CKpObject>& item) {
    FloatRect r = FloatRect::EmptyBounds();
    if (P<CDbElement> e = ElementOf(item)) e->GetBounds(kind, r, nullptr);
    return r;
  };
  FloatRect r = boundsOf(list->At(0));
  for (int32_t i = 1; i < list->Count(); ++i) {
    const FloatRect t = boundsOf(list->At(i));
    if (r.IsEmpty())
      r = t;
    else if (!t.IsEmpty())
      r = UnionFloatRects(r, t);
  }
  // Normalised, and never thinner than one unit, so that handles and hit areas stay usable.
  FloatRect n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
  if (n.right - n.left < 1.0f) n.right = n.left + 1.0f;
  if (n.bottom - n.top < 1.0f) n.bottom = n.top + 1.0f;
  out = n;
  return true;
}

P<IVector> CDbDatabase::GetPicksForElements(IVector* elements, bool withSymbols) {
  return mRoot ? mRoot->NewPicksForElements(elements, withSymbols) : NewVector();
}

P<IVector> CDbDatabase::GetLeafPicks(IVector* picks) {
  P<IVector> leaves = NewVector();
  if (picks)
    for (int32_t i = 0; i < picks->Count(); ++i)
      if (P<CDbElement> e = ElementOf(picks->At(i))) CollectLeafElements(e.get(), leaves.get());
  return GetPicksForElements(leaves.get(), false);
}

bool CDbDatabase::IsSelectionUnchanged(IVector* picks) {
  P<IVector> current = GetSelection(kWorkingSelection);
  if (picks == current.get()) return true;
  if (!picks || !current || picks->Count() != current->Count()) return false;
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (ElementOf(picks->At(i)) != ElementOf(current->At(i))) return false;
  return true;
}

void CDbDatabase::RememberSelection() {
  try {
    mRememberedSelection = GetSelection(kWorkingSelection);
  } catch (...) {
  }
}

void CDbDatabase::RestoreSelection() {
  if (!mRememberedSelection) return;
  try {
    P<IVector> kept = mRememberedSelection;
    ChangeSelection(GetSelectedElements(kWorkingSelection).get(), nullptr, 0);
    ChangeSelection(nullptr, kept.get(), 0);
  } catch (...) {
  }
}

void CDbDatabase::ForgetRememberedSelection() { mRememberedSelection = nullptr; }

bool CDbDatabase::RemoveFromRecentSelection(CDbElement* element) {
  if (!element) return false;
  return mSelectionHistory->Remove(element);
}

void CDbDatabase::MoveToFrontOfRecentSelection(CDbElement* element) {
  if (!element) return;
  RemoveFromRecentSelection(element);
  mSelectionHistory->InsertAt(element, 0);
}

void CDbDatabase::RedrawSelectionChange(CDbElement* element) {
  if (mRenderer) mRenderer->InvalidateArea(element, nullptr);
}

void CDbDatabase::InvalidateRenderer() {
  if (mRenderer) mRenderer->RequestFeedbackRedraw();
}

bool CDbDatabase::IsElementSelected(const CDbElement* element) const {
  return element && element->IsSelected();
}

// --- The batch -----------------------------------------------------------------------------------

StSelectionChange::StSelectionChange(CDbDatabase* database, int32_t notify, bool count)
    : mDatabase(database), mNotify(notify) {
  if (!database) return;
  mBitmapEditMode = database->IsBitmapEditMode();
  if (count) database->SetSelectionChangeCount(database->GetSelectionChangeCount() + 1);
  if (database->GetSelectionBatchState() == 2) return;
  mOutermost = true;
  database->SetSelectionBatchState(2);
  if (notify != 0) {
    try {
      mSnapshot = database->GetSelection(kWorkingSelection);
    } catch (...) {
      mSnapshot = nullptr;
    }
  }
}

StSelectionChange::~StSelectionChange() {
  if (!mDatabase || !mOutermost) return;
  try {
    mDatabase->SetSelectionBatchState(1);
    if (mDatabase->GetSelectionChangeCount() == 0) return;
    mDatabase->SetSelectionChangeCount(0);
    if (mNotify != 0) {
      const bool unchanged = mSnapshot && mDatabase->IsBitmapEditMode() == mBitmapEditMode &&
                             mDatabase->IsSelectionUnchanged(mSnapshot.get());
      if (!unchanged) mDatabase->NoteSelectionChanged();
    }
    mDatabase->SetSelectionTouched(true);
  } catch (...) {
  }
}

// --- Selecting and deselecting -------------------------------------------------------------------

void CDbDatabase::SelectElement(CDbElement* element, int32_t notify, bool keepRecentOrder) {
  if (!element) return;
  StSelectionChange batch(this, notify, true);
  EndBitmapEdit();
  SelectionChanged(2);
  if (!keepRecentOrder) MoveToFrontOfRecentSelection(element);
  element->Select();
  RedrawSelectionChange(element);
}

void CDbDatabase::DeselectElement(CDbElement* element, int32_t notify) {
  if (!element) return;
  StSelectionChange batch(this, notify, true);
  EndBitmapEdit();
  SelectionChanged(2);
  element->Deselect();
  RedrawSelectionChange(element);
}

void CDbDatabase::DeselectTree(CDbElement* element) {
  if (!element) return;
  if (element->IsContainer()) {
    P<IEnumeration> children = element->NewChildEnumeration();
    while (children && children->HasMore())
      if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->Next()))
        DeselectTree(child.get());
  }
  DeselectElement(element, 0);
}

void CDbDatabase::DeselectAll(int32_t notify) {
  StSelectionChange batch(this, notify, true);
  EndBitmapEdit();
  // The list taken here is walked to its end although each deselection drops the lists.
  P<IVector> picks = GetSelection(kWorkingSelection);
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (P<CDbElement> e = ElementOf(picks->At(i)); e && e->IsSelected())
      DeselectElement(e.get(), 0);
  SelectionChanged(2);
  InvalidateRenderer();
}

void CDbDatabase::ApplySelectionChange(CKpObject* deselect, CKpObject* select) {
  ForEachItemElement(deselect, [&](CDbElement* e) {
    RemoveFromRecentSelection(e);
    DeselectElement(e, 0);
  });
  ForEachItemElement(select, [&](CDbElement* e) { SelectElement(e, 0, false); });
}

void CDbDatabase::ChangeSelection(CKpObject* deselect, CKpObject* select, int32_t notify) {
  StSelectionChange batch(this, notify, true);
  ApplySelectionChange(deselect, select);
  InvalidateRenderer();
}

void CDbDatabase::SelectOnly(CKpObject* items, int32_t notify) {
  StSelectionChange batch(this, notify, true);
  if (IsBitmapEditMode()) {
    P<CPickInfo> pick = GetBitmapEditPick();
    EndBitmapEdit();
    DeselectAll(0);
    if (pick)
      if (P<CDbElement> e = pick->GetElement()) SelectElement(e.get(), 0, false);
    RedrawSelectionChange(nullptr);
  }
  DeselectAllPoints(0);
  DeselectAll(0);
  ChangeSelection(nullptr, items, 0);
  InvalidateRenderer();
}

void CDbDatabase::DeselectLockedOrMixedMasks() {
  P<IVector> picks = GetSelection(kWorkingSelection);
  int32_t masks = 0;
  int32_t others = 0;
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (CPickInfo* pick = AsPick(picks->At(i))) ++(IsMaskPick(*pick) ? masks : others);
  const bool mixed = masks > 0 && others > 0;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    CPickInfo* pick = AsPick(picks->At(i));
    if (!pick) continue;
    P<CDbElement> cel = pick->GetCel();
    if ((cel && cel->IsLocked()) || (mixed && IsMaskPick(*pick)))
      DeselectElement(pick->GetElement().get(), 0);
  }
}

void CDbDatabase::SelectAllInStates(int32_t layerIndex, int32_t firstState, int32_t lastState,
                                    bool all, int32_t typeMask, int32_t notify) {
  StSelectionChange batch(this, notify, true);
  P<CDbRootElem> root = mRoot;
  if (!root) return;
  EndBitmapEdit();
  SelectionChanged(2);
  DeselectAllPoints(0);
  DeselectAll(0);
  P<IEnumeration> layers = root->GetLayerEnumeration(kAllLayers);
  while (layers->HasMore())
    if (P<CDbElement> layer = DynamicPointerCast<CDbElement>(layers->Next()))
      DeselectTree(layer.get());

  for (int32_t state = firstState; state <= lastState; ++state) {
    std::vector<P<CDbElement>> cels;
    if (all || layerIndex == -1) {
      P<IEnumeration> walk = root->NewCelEnumeration(typeMask, !all, !all, state, false, false);
      while (walk->HasMore())
        if (P<CDbElement> cel = DynamicPointerCast<CDbElement>(walk->Next()))
          cels.push_back(std::move(cel));
    } else if (P<CDbLayer> layer = root->GetLayer(layerIndex)) {
      if (P<CDbCel> cel = layer->GetCel(state)) cels.emplace_back(cel.get());
    }
    for (const P<CDbElement>& cel : cels) {
      P<IVector> children = cel->GetChildren();
      if (!children) continue;
      children = children->Copy();
      for (int32_t i = 0; i < children->Count(); ++i) {
        P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i));
        if (!child || (!all && !child->IsVisible()) || child->IsLocked()) continue;
        SelectElement(child.get(), 0, false);
      }
    }
  }
  // Instances reach past the state they stand in: one whose states overlap the range is selected
  // even when the state it starts in lies before the range (or the range walk above was empty).
  P<IVector> instances = root->FindElements(nullptr, true, true, true, false, false);
  for (int32_t i = 0; instances && i < instances->Count(); ++i) {
    P<CDbAlias> instance = DynamicPointerCast<CDbAlias>(instances->At(i));
    if (!instance || instance->IsLocked()) continue;
    int32_t frames = 1;
    instance->GetAnimationSettings(&frames, nullptr, nullptr, nullptr, nullptr, nullptr);
    const int32_t start = instance->GetFirstFrame();
    if (start + frames - 1 >= firstState && start <= lastState)
      SelectElement(instance.get(), 0, false);
  }
  RedrawSelectionChange(nullptr);
  InvalidateRenderer();
}

void CDbDatabase::SelectRange(CDbElement* clicked, int32_t notify) {
  if (!mRoot) return;
  P<CDbRootElem> root = mRoot;
  std::unordered_set<const CDbElement*> visited;
  bool clickedSeen = false;
  bool anchorSeen = false;
  for (int32_t state = 0; state < root->GetStateCount(); ++state) {
    P<IEnumeration> walk = root->NewCelEnumeration(kAllLayers, false, false, state, true, false);
    while (walk->HasMore()) {
      P<CDbElement> cel = DynamicPointerCast<CDbElement>(walk->Next());
      // Shared layers show one cel in several states: each cel is ranged once.
      if (!cel || cel->IsLocked() || !visited.insert(cel.get()).second) continue;
      P<IVector> children = cel->GetChildren();
      if (!children) continue;
      children = children->Copy();
      for (int32_t i = 0; i < children->Count(); ++i) {
        P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i));
        if (!child || child->IsLocked()) continue;
        const bool before = clickedSeen;
        const bool hit = child.get() == clicked || cel.get() == clicked;
        const bool anchor = child->IsListSelected();
        clickedSeen = clickedSeen || hit;
        anchorSeen = anchorSeen || anchor;
        const bool inRange = anchor || hit || before != anchorSeen;
        if (inRange && !child->IsSelected())
          SelectElement(child.get(), notify, false);
        else if (!inRange && child->IsSelected())
          DeselectElement(child.get(), notify);
      }
    }
  }
}

void CDbDatabase::SelectPoints(CDbElement* element, const FloatRect& area, uint8_t mode,
                               int32_t notify) {
  if (!element) return;
  EndBitmapEdit();
  SelectionChanged(2);
  element->SubselectInRect(area, mode != 0);
  RedrawSelectionChange(element);
  if (notify != 0) NoteSelectionChanged();
}

void CDbDatabase::DeselectPointsOf(CDbElement* element, int32_t notify) {
  if (!element) return;
  EndBitmapEdit();
  SelectionChanged(2);
  const bool changed = element->ClearSubselection();
  RedrawSelectionChange(element);
  if (notify != 0 && changed) NoteSelectionChanged();
}

void CDbDatabase::DeselectAllPoints(int32_t notify) {
  P<IVector> picks = GetSelection(kWorkingSelection);
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (P<CDbElement> e = ElementOf(picks->At(i))) DeselectPointsOf(e.get(), notify);
  InvalidateRenderer();
}
