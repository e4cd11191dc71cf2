#include "document/undo/IUndoable.h"

#include <new>

#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"

bool IUndoable::MakesDirty() { return true; }

bool IUndoable::IsPageLocal() { return true; }

void CStdUndoable::Redo(const P<CDbDatabase>& database) {
  // Held for the call: the record may let go of its reference while the change runs.
  P<CDbDatabase> held = database;
  Do(held);
}

bool CStdUndoable::ChangesImage() { return true; }

bool CStdUndoable::AffectsWebObjects() { return false; }

P<CPseudoUndoable> CPseudoUndoable::Create() {
  return P<CPseudoUndoable>::Adopt(ThrowIfNull(new (std::nothrow) CPseudoUndoable()));
}

void CPseudoUndoable::Do(const P<CDbDatabase>&) {}

void CPseudoUndoable::Undo(const P<CDbDatabase>&) {}

void CPseudoUndoable::Redo(const P<CDbDatabase>&) {}

bool CPseudoUndoable::ChangesImage() { return false; }

bool CPseudoUndoable::AffectsWebObjects() { return false; }
