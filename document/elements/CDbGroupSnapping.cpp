// The group's part in snapping to whole pixels: it reaches the paths inside it and replaces the
// snappable children by their snapped copies in one undoable step.

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CDbPath.h"
#include "document/undo/CSetChildrenUndoable.h"
#include "document/undo/StCmdScope.h"

namespace {

// String ids of the snapping step: its error context and its name in the history.
constexpr int32_t kSnapErrorContextId = 22019;
constexpr int32_t kSnapUndoNameId = 12256;

}  // namespace

bool CDbGroup::CanSnapToPixel() { return IsSmartShape() && mChildren->Count() <= 1; }

P<CDbPath> CDbGroup::GetPath() {
  if (!CanSnapToPixel() || mChildren->Count() == 0) return nullptr;
  return DynamicPointerCast<CDbPath>(mChildren->At(0));
}

bool CDbGroup::GetSnapOffsetMode(bool closedContour) {
  P<CDbPath> path = GetPath();
  return path && path->GetSnapOffsetMode(closedContour);
}

P<CDbElement> CDbGroup::NewSnappedToPixel() {
  // The children after the step: each snappable child replaced by its snapped copy.
  P<IVector> snapped = mChildren->Copy();
  bool changed = false;
  for (int32_t i = 0; i < snapped->Count(); ++i) {
    auto* child = dynamic_cast<IDbHasPath*>(snapped->At(i).get());
    if (!child) continue;
    if (P<CDbElement> copy = child->NewSnappedToPixel()) {
      snapped->SetAt(copy.get(), i);
      changed = true;
    }
  }
  if (!changed) return nullptr;

  // The step belongs to the document the group is in, whichever document is current.
  P<CDbDatabase> database = GetDatabase();
  if (!database) {
    SetChildren(snapped.get());
    return nullptr;
  }
  StCmdScope scope(database.get(), kSnapErrorContextId, kSnapUndoNameId);
  RunInCmdScope(scope, [&] { scope.Do(CSetChildrenUndoable::Create(this, snapped.get()).get()); });
  return nullptr;
}

void CDbGroup::ResetSnapState() {
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (auto* child = dynamic_cast<IDbHasPath*>(mChildren->At(i).get())) child->ResetSnapState();
}

void CDbGroup::ClearSnapFlag(bool value) {
  mSnapFlag = 0;
  for (int32_t i = 0; i < mChildren->Count(); ++i)
    if (auto* child = dynamic_cast<IDbHasPath*>(mChildren->At(i).get())) child->ClearSnapFlag(value);
}
