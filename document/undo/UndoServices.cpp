#include "document/undo/UndoServices.h"

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "base/session/TextEditState.h"

namespace {

IUndoServices gDefaults;
IUndoServices* gInstalled = nullptr;

}  // namespace

void IUndoServices::EndTextEditing(bool) { SetEditingText(false); }

void IUndoServices::CommitTextEditAndRemember() {
  if (IsEditingText() && !IsRunningWidgetScript()) EndTextEditing(true);
}

P<IVector> IUndoServices::GetStylesNamed(CKpString* name) {
  P<IVector> named = NewVector();
  P<IVector> styles = GetStyles();
  for (int32_t i = 0; styles && i < styles->Count(); ++i) {
    P<CKpObject> style = styles->At(i);
    // Names are interned: the same text is the same object.
    if (style && GetStyleName(style.get()).get() == name) named->Append(style.get());
  }
  return named;
}

IUndoServices& GetUndoServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetUndoServices(IUndoServices* services) { gInstalled = services; }
