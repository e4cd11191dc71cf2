#include "document/undo/ApplyStyle.h"

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/undo/UndoServices.h"

void ApplyStyleAtIndex(CDbDatabase* database, int32_t index) {
  if (!database) throw ENoActiveDocument();
  IUndoServices& services = GetUndoServices();
  if (services.IsBitmapEditMode(database)) return;
  P<IVector> styles = services.GetStyles();
  P<CKpObject> style = styles && index >= 0 && index < styles->Count() ? styles->At(index)
                                                                       : nullptr;
  if (!style) throw EBadParam();
  P<CKpString> name = services.GetStyleName(style.get());
  P<IVector> named = services.GetStylesNamed(name.get());
  const int32_t position = named ? named->IndexOf(style.get(), 0) : -1;
  if (position < 0) throw EInternalError();
  services.RecordApplyStyle(database, name.get(), position);
}
