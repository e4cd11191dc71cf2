#include "app/commands/SnapToPixelEnabling.h"

#include "base/IVector.h"
#include "document/elements/CDbElement.h"
#include "document/elements/IDbHasPath.h"
#include "document/root/CPickInfo.h"

bool IsSnapToPixelEnabled(const IVector* selection) {
  if (!selection) return false;
  for (int32_t i = 0; i < selection->Count(); ++i) {
    P<CKpObject> item = selection->At(i);
    P<CDbElement> element = DynamicPointerCast<CDbElement>(item);
    if (!element)
      if (P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(item)) element = pick->GetElement();
    auto* shape = dynamic_cast<IDbHasPath*>(element.get());
    if (shape && (shape->CanSnapToPixel() || shape->HasSnappableChildren())) return true;
  }
  return false;
}
