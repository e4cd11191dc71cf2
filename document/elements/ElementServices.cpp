#include "document/elements/ElementServices.h"

#include "base/CKpString.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCompoundShape.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/images/CDbImage.h"
#include "base/EVekErr.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"

namespace {

IElementServices gDefaults;
IElementServices* gInstalled = nullptr;

}  // namespace

IElementServices& GetElementServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetElementServices(IElementServices* services) { gInstalled = services; }

bool IElementServices::IsCompoundShape(const CDbElement* element) {
  return element && element->GetTypeNameId() == kCompoundShapeTypeNameId;
}

bool IElementServices::IsLayer(const CDbElement* element) {
  return dynamic_cast<const CDbLayer*>(element) != nullptr;
}

P<CDbElement> IElementServices::GetCelForState(CDbElement* layer, int32_t state) {
  auto* own = dynamic_cast<CDbLayer*>(layer);
  return own ? P<CDbElement>(own->GetCelIfAny(state)) : nullptr;
}

P<CDbDatabase> IElementServices::FindDatabaseHolding(const CDbElement* element) {
  if (!element) return nullptr;
  try {
    return GetDocMgr()->FindDatabaseOfElement(const_cast<CDbElement*>(element));
  } catch (const EVekErr&) {
    return nullptr;
  }
}

P<CPickInfo> IElementServices::GetBitmapEditPick(CDbDatabase*) { return nullptr; }

P<IVector> IElementServices::GetPickRecords(CDbDatabase*, IVector*) { return nullptr; }

void IElementServices::NotifyChanged(CDbDatabase* database, CDbElement* element) {
  if (database) database->NotifyChanged(element, nullptr);
}

P<CKpString> IElementServices::GetSmartShapeName(const CDbElement*) { return nullptr; }

P<CDbImage> IElementServices::GetPlaceholderTextureImage() { return nullptr; }
