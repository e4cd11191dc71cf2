#include "document/undo/UndoServices.h"

#include "ui/services/TextEditState.h"

namespace {

IUndoServices gDefaults;
IUndoServices* gInstalled = nullptr;

}  // namespace

void IUndoServices::EndTextEditing(bool) { SetEditingText(false); }

void IUndoServices::CommitTextEditAndRemember() {
  if (IsEditingText() && !IsRunningWidgetScript()) EndTextEditing(true);
}

IUndoServices& GetUndoServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetUndoServices(IUndoServices* services) { gInstalled = services; }
