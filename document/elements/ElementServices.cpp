#include "document/elements/ElementServices.h"

#include "base/CKpString.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"

namespace {

IElementServices gDefaults;
IElementServices* gInstalled = nullptr;

}  // namespace

IElementServices& GetElementServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetElementServices(IElementServices* services) { gInstalled = services; }

P<CDbElement> IElementServices::GetCelForState(CDbElement*, int32_t) { return nullptr; }

P<CDbDatabase> IElementServices::FindDatabaseHolding(const CDbElement*) { return nullptr; }

P<IVector> IElementServices::GetPickRecords(CDbDatabase*, IVector*) { return nullptr; }

P<CKpString> IElementServices::GetSmartShapeName(const CDbElement*) { return nullptr; }

P<CDbImage> IElementServices::GetPlaceholderTextureImage() { return nullptr; }
