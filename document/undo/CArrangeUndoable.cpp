#include "document/undo/CArrangeUndoable.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementServices.h"
#include "document/root/CPickInfo.h"
#include "document/undo/UndoDatabaseServices.h"

namespace {

// Emptied groups are removed outwards at most this many levels.
constexpr int32_t kMaxRemovalPasses = 100000;
// Mask flags whose mask is redrawn with its element: bits 1 and 2 together.
constexpr int32_t kMaskDrawnWithElement = 6;

P<CDbElement> ElementAt(const IVector& vector, int32_t index) {
  return DynamicPointerCast<CDbElement>(vector.At(index));
}

// Slices and hotspots.
bool IsWebObject(const CDbElement* element) {
  IElementServices& services = GetElementServices();
  return element && (services.IsSlice(element) || services.IsHotspot(element));
}

bool IsMaskPick(const CPickInfo* pick) { return (pick->GetMaskLevelBits() & 1u) != 0; }

void Insert(IVector& vector, CDbElement* element, int32_t index) {
  vector.InsertAt(element, std::clamp(index, 0, vector.Count()));
}

}  // namespace

P<CArrangeSwapInfo> CArrangeSwapInfo::Create() {
  return P<CArrangeSwapInfo>::Adopt(ThrowIfNull(new (std::nothrow) CArrangeSwapInfo()));
}

CArrangeUndoable::CArrangeUndoable()
    : mSwapRecords(NewVector()),
      mFirstElements(NewVector()),
      mSecondElements(NewVector()),
      mFirstPicks(NewVector()),
      mLatePicks(NewVector()) {}

CArrangeUndoable::~CArrangeUndoable() = default;

void CArrangeUndoable::CheckBuilding() const {
  if (mPerformed) throw EInternalError();
}

// --- Applying and taking back --------------------------------------------------------------------

void CArrangeUndoable::Do(const P<CDbDatabase>& database) {
  mPerformed = true;
  SwapPass(database, true, mFirstElements.get(), mSecondElements.get());
  Apply(database);
}

void CArrangeUndoable::Undo(const P<CDbDatabase>& database) {
  SwapPass(database, false, mSecondElements.get(), mFirstElements.get());
  Revert(database);
}

void CArrangeUndoable::RedrawLeavingOrArriving(const P<CDbDatabase>& database,
                                               IVector* elements) {
  IUndoDatabaseServices& services = GetUndoDatabaseServices();
  IElementServices& elementServices = GetElementServices();
  for (int32_t i = 0; i < elements->Count(); ++i) {
    P<CDbElement> element = ElementAt(*elements, i);
    if (!element) continue;
    if (mInvalidRect.IsEmpty()) {
      elementServices.NotifyChanged(database.get(), element.get());
      P<CDbElement> mask = element->GetMask();
      if (mask && (element->GetMaskFlags() & kMaskDrawnWithElement) == kMaskDrawnWithElement)
        elementServices.NotifyChanged(database.get(), mask.get());
    }
    if (services.DrawsFeedback(element.get())) services.AddCanvasToFeedbackArea(database.get());
  }
}

void CArrangeUndoable::SwapPass(const P<CDbDatabase>& database, bool after, IVector* leaving,
                                IVector* arriving) {
  IUndoDatabaseServices& services = GetUndoDatabaseServices();
  if (mInvalidRect.IsEmpty())
    services.InvalidatePicks(database.get(), mFirstPicks.get(), false);
  else
    services.NotifyAreaChanged(database.get(), mInvalidRect);
  RedrawLeavingOrArriving(database, leaving);

  bool maskChanged = false;
  for (int32_t i = 0; i < mSwapRecords->Count(); ++i) {
    P<CArrangeSwapInfo> record = DynamicPointerCast<CArrangeSwapInfo>(mSwapRecords->At(i));
    if (record->childrenCopied) {
      // A copy: the container never holds a vector this record keeps.
      P<IVector> chosen = after ? record->childrenAfter : record->childrenBefore;
      P<IVector> installed = chosen->Copy();
      record->container->SetChildren(installed.get());
      if (database)
        for (int32_t j = 0; j < installed->Count(); ++j)
          if (P<CDbElement> child = ElementAt(*installed, j)) database->AdoptTree(child.get());
    }
    if (record->maskChanged) {
      P<CDbElement> mask = after ? record->maskAfter : record->maskBefore;
      const int32_t flags = after ? record->maskFlagsAfter : record->maskFlagsBefore;
      record->container->SetMask(mask.get(), static_cast<uint8_t>(flags), true);
      if (mask && database) database->AdoptTree(mask.get());
      maskChanged = true;
    }
  }

  RedrawLeavingOrArriving(database, arriving);
  if (mInvalidRect.IsEmpty())
    services.InvalidatePicks(database.get(), mLatePicks.get(), true);
  else
    services.NotifyAreaChanged(database.get(), mInvalidRect);
  if (AffectsWebObjects() && !ChangesImage()) services.MarkPreviewWebObjectsStale(database.get());
  if (maskChanged) services.InvalidateRenderer(database.get());
  services.SelectionChanged(database.get(), 1);
}

bool CArrangeUndoable::ChangesImage() {
  for (const IVector* list : {mFirstElements.get(), mSecondElements.get()})
    for (int32_t i = 0; i < list->Count(); ++i)
      if (!IsWebObject(ElementAt(*list, i).get())) return true;
  return false;
}

bool CArrangeUndoable::AffectsWebObjects() {
  IUndoDatabaseServices& services = GetUndoDatabaseServices();
  for (const IVector* list : {mFirstElements.get(), mSecondElements.get()})
    for (int32_t i = 0; i < list->Count(); ++i) {
      P<CDbElement> element = ElementAt(*list, i);
      if (IsWebObject(element.get()) || services.HasOwnSlice(element.get())) return true;
    }
  return false;
}

// --- Building ------------------------------------------------------------------------------------

P<CArrangeSwapInfo> CArrangeUndoable::GetSwapInfo(CDbElement* container) {
  if (!container) throw EBadParam();
  CheckBuilding();
  for (int32_t i = 0; i < mSwapRecords->Count(); ++i) {
    P<CArrangeSwapInfo> record = DynamicPointerCast<CArrangeSwapInfo>(mSwapRecords->At(i));
    if (record->container.get() == container) return record;
  }
  P<CArrangeSwapInfo> record = CArrangeSwapInfo::Create();
  record->container = container;
  // A snapshot, not the container's own vector: what the container does with its vector later
  // cannot change what this record restores.
  if (P<IVector> children = container->GetChildren()) record->childrenBefore = children->Copy();
  record->childrenAfter = record->childrenBefore;
  record->maskBefore = record->maskAfter = container->GetMask();
  record->maskFlagsBefore = record->maskFlagsAfter = container->GetMaskFlags();
  mSwapRecords->Append(record.get());
  return record;
}

P<IVector> CArrangeUndoable::GetNewChildren(CDbElement* container) {
  P<CArrangeSwapInfo> record = GetSwapInfo(container);
  if (!record->childrenBefore) throw EInternalError();
  if (!record->childrenCopied) {
    record->childrenAfter = record->childrenBefore->Copy();
    record->childrenCopied = true;
  }
  return record->childrenAfter;
}

void CArrangeUndoable::InsertElement(CDbElement* element, CDbElement* container, int32_t index) {
  if (!element) throw EBadParam();
  Insert(*GetNewChildren(container), element, index);
}

void CArrangeUndoable::InsertIntoPick(CDbElement* element, CPickInfo* pick, int32_t index,
                                      bool keepLevels) {
  if (!element || !pick) throw EBadParam();
  P<CPickInfo> target = keepLevels ? P<CPickInfo>(pick) : pick->SkipFlaggedLevels();
  P<CDbElement> container = target->GetElement();
  if (!container || !container->IsContainer()) throw EInternalError();
  Insert(*GetNewChildren(container.get()), element, index);
}

void CArrangeUndoable::InsertAtPick(CDbElement* element, CPickInfo* pick, bool keepLevels) {
  if (!element || !pick) throw EBadParam();
  P<CDbElement> picked = pick->GetElement();
  P<CPickInfo> parent = pick->GetParentPick();
  if (parent && !keepLevels) parent = parent->SkipFlaggedLevels();
  bool climbed = false;
  while (parent && !(parent->GetElement() && parent->GetElement()->IsContainer())) {
    parent = parent->GetParentPick();
    climbed = true;
  }
  if (!parent) throw EOutOfMem();
  P<IVector> children = GetNewChildren(parent->GetElement().get());
  const int32_t at = children->IndexOf(picked.get(), 0);
  int32_t position = 0;
  if (at >= 0) {
    if (climbed) throw EBadSelection();
    position = at;
  } else if (!climbed) {
    throw EBadSelection();
  }
  Insert(*children, element, position);
}

void CArrangeUndoable::ReplaceAtPick(CPickInfo* pick, IVector* replacements) {
  if (!pick || !replacements) throw EBadParam();
  P<CDbElement> picked = pick->GetElement();
  P<CDbElement> parent = pick->GetParentElement();
  if (!picked || !parent) throw EBadSelection();
  if (IsMaskPick(pick)) {
    P<CDbElement> mask = replacements->Count() == 1
                             ? ElementAt(*replacements, 0)
                             : P<CDbElement>(NewDbGroupWithChildren(replacements->Copy().get()));
    P<CArrangeSwapInfo> record = GetSwapInfo(parent.get());
    record->maskAfter = mask;
    record->maskChanged = true;
    return;
  }
  P<IVector> children = GetNewChildren(parent.get());
  const int32_t at = children->IndexOf(picked.get(), 0);
  if (at < 0) throw EBadSelection();
  children->RemoveAt(at);
  for (int32_t i = 0; i < replacements->Count(); ++i)
    children->InsertAt(replacements->At(i).get(), at + i);
}

void CArrangeUndoable::ReplaceAtPickWithOne(CPickInfo* pick, CDbElement* element) {
  P<IVector> one = NewVector();
  one->Append(element);
  ReplaceAtPick(pick, one.get());
}

void CArrangeUndoable::RemovePicks(IVector* picks) {
  if (!picks) throw EBadParam();
  CheckBuilding();
  P<IVector> current(picks);
  for (int32_t pass = 0; pass < kMaxRemovalPasses && current->Count() > 0; ++pass) {
    P<IVector> pending = NewVector();
    std::vector<CDbElement*> pendingContainers;
    for (int32_t i = 0; i < current->Count(); ++i) {
      P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(current->At(i));
      if (!pick) throw EBadParam();
      P<CDbElement> picked = pick->GetElement();
      P<CPickInfo> parentPick = pick->GetParentPick();
      if (!parentPick) continue;
      P<CDbElement> parent = parentPick->GetElement();
      if (!parent) continue;
      AddFirstElement(picked.get());
      AddInvalidation(pick.get());
      if (IsMaskPick(pick.get())) {
        P<CArrangeSwapInfo> record = GetSwapInfo(parent.get());
        record->maskAfter = nullptr;
        record->maskFlagsAfter = 0;
        record->maskChanged = true;
        continue;
      }
      P<IVector> children = GetNewChildren(parent.get());
      const int32_t at = children->IndexOf(picked.get(), 0);
      if (at >= 0) children->RemoveAt(at);
      // Picks of siblings name the same container through different records: it goes once.
      if (children->IsEmpty() && !dynamic_cast<CDbCel*>(parent.get()) &&
          std::find(pendingContainers.begin(), pendingContainers.end(), parent.get()) ==
              pendingContainers.end()) {
        pendingContainers.push_back(parent.get());
        pending->Append(parentPick.get());
      }
    }
    current = pending;
  }
}

void CArrangeUndoable::RemovePick(CPickInfo* pick) {
  P<IVector> one = NewVector();
  one->Append(pick);
  RemovePicks(one.get());
}

void CArrangeUndoable::MoveToIndex(CPickInfo* pick, int32_t index) {
  if (!pick) throw EBadParam();
  if (IsMaskPick(pick)) return;
  P<CDbElement> picked = pick->GetElement();
  P<CDbElement> parent = pick->GetParentElement();
  if (!picked || !parent) throw EBadSelection();
  P<IVector> children = GetNewChildren(parent.get());
  const int32_t at = children->IndexOf(picked.get(), 0);
  if (at < 0) throw EBadSelection();
  children->RemoveAt(at);
  Insert(*children, picked.get(), index);
}

void CArrangeUndoable::SwapWithNeighbour(CPickInfo* pick, int32_t offset) {
  if (!pick) throw EBadParam();
  if (IsMaskPick(pick)) return;
  P<CDbElement> picked = pick->GetElement();
  P<CDbElement> parent = pick->GetParentElement();
  if (!picked || !parent) throw EBadSelection();
  P<IVector> children = GetNewChildren(parent.get());
  const int32_t at = children->IndexOf(picked.get(), 0);
  if (at < 0) throw EBadSelection();
  const int64_t other = static_cast<int64_t>(at) + offset;
  if (other < 0 || other >= children->Count()) return;
  P<CKpObject> neighbour = children->At(static_cast<int32_t>(other));
  children->SetAt(neighbour.get(), at);
  children->SetAt(picked.get(), static_cast<int32_t>(other));
}

void CArrangeUndoable::SetMask(CPickInfo* pick, CDbElement* mask, int32_t maskFlags) {
  if (!pick) throw EBadParam();
  P<CDbElement> target = pick->GetElement();
  if (!target) throw EBadSelection();
  auto owning = [](CDbElement* element) -> P<CDbDatabase> {
    if (!element) return nullptr;
    try {
      return element->FindOwningDatabase();
    } catch (const EVekErr&) {
      return nullptr;
    }
  };
  P<CDbDatabase> maskDatabase = owning(mask);
  if (maskDatabase) {
    if (maskDatabase != owning(target.get())) throw EBadParam();
    if (P<CPickInfo> maskPick = GetPickInfoInDatabase(maskDatabase.get(), mask))
      RemovePick(maskPick.get());
  }
  P<CArrangeSwapInfo> record = GetSwapInfo(target.get());
  record->maskAfter = mask;
  record->maskFlagsAfter = maskFlags;
  record->maskChanged = true;
}

void CArrangeUndoable::AddFirstElement(CDbElement* element) {
  CheckBuilding();
  if (element && !mFirstElements->Contains(element)) mFirstElements->Append(element);
}

void CArrangeUndoable::AddSecondElement(CDbElement* element) {
  CheckBuilding();
  if (element && !mSecondElements->Contains(element)) mSecondElements->Append(element);
}

void CArrangeUndoable::AddInvalidation(CPickInfo* pick) {
  CheckBuilding();
  if (pick) mFirstPicks->Append(pick);
}

void CArrangeUndoable::AddLateInvalidation(CPickInfo* pick) {
  CheckBuilding();
  if (pick) mLatePicks->Append(pick);
}

void CArrangeUndoable::SetInvalidRect(const FloatRect* rect) {
  mInvalidRect = rect ? *rect : FloatRect::EmptyBounds();
}

P<CPickInfo> CArrangeUndoable::SkipFlaggedLevels(CPickInfo* pick) {
  if (!pick) throw EBadParam();
  return pick->SkipFlaggedLevels();
}

void CArrangeUndoable::SelectFirstElements(const P<CDbDatabase>& database, bool deselect) {
  IUndoDatabaseServices& services = GetUndoDatabaseServices();
  services.ChangeSelection(database.get(), deselect ? mFirstElements.get() : nullptr,
                           deselect ? nullptr : mFirstElements.get());
}

void CArrangeUndoable::SelectSecondElements(const P<CDbDatabase>& database, bool deselect) {
  IUndoDatabaseServices& services = GetUndoDatabaseServices();
  services.ChangeSelection(database.get(), deselect ? mSecondElements.get() : nullptr,
                           deselect ? nullptr : mSecondElements.get());
}

P<CPickInfo> GetPickInfoInDatabase(CDbDatabase* database, CDbElement* element) {
  if (!database || !element) return nullptr;
  P<IVector> elements = NewVector();
  elements->Append(element);
  P<IVector> picks = GetElementServices().GetPickRecords(database, elements.get());
  if (!picks || picks->IsEmpty()) return nullptr;
  return DynamicPointerCast<CPickInfo>(picks->At(0));
}
