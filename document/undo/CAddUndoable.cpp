#include "document/undo/CAddUndoable.h"

#include <new>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/elements/CDbElement.h"
#include "document/undo/UndoDatabaseServices.h"

P<CAddUndoable> CAddUndoable::Create(IVector* elements, CDbElement* container,
                                     int32_t firstIndex) {
  if (!elements || !container) throw EBadParam();
  P<CAddUndoable> undoable =
      P<CAddUndoable>::Adopt(ThrowIfNull(new (std::nothrow) CAddUndoable()));
  for (int32_t i = 0; i < elements->Count(); ++i) {
    P<CDbElement> element = DynamicPointerCast<CDbElement>(elements->At(i));
    if (!element) throw EBadParamType();
    undoable->InsertElement(element.get(), container, firstIndex + i);
    undoable->AddSecondElement(element.get());
  }
  return undoable;
}

P<CAddUndoable> CAddUndoable::CreateAtStart(IVector* elements, CDbElement* container) {
  return Create(elements, container, 0);
}

P<CAddUndoable> CAddUndoable::CreateForElement(CDbElement* element, CDbElement* container) {
  P<IVector> one = NewVector();
  one->Append(element);
  return Create(one.get(), container, 0);
}

P<CAddUndoable> CAddUndoable::CreateInPick(CDbElement* element, CPickInfo* pick,
                                           bool keepLevels) {
  P<CAddUndoable> undoable =
      P<CAddUndoable>::Adopt(ThrowIfNull(new (std::nothrow) CAddUndoable()));
  undoable->InsertIntoPick(element, pick, 0, keepLevels);
  undoable->AddSecondElement(element);
  return undoable;
}

void CAddUndoable::Apply(const P<CDbDatabase>& database) {
  GetUndoDatabaseServices().SelectNone(database.get());
  SelectSecondElements(database, false);
}

void CAddUndoable::Revert(const P<CDbDatabase>& database) {
  GetUndoDatabaseServices().SelectNone(database.get());
  SelectFirstElements(database, false);
}
