#include "document/elements/ElementPickServices.h"

#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"

namespace {

IElementPickServices gDefaults;
IElementPickServices* gInstalled = nullptr;

}  // namespace

IElementPickServices& GetElementPickServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetElementPickServices(IElementPickServices* services) { gInstalled = services; }

P<CDbElement> IElementPickServices::GetCelForState(CDbElement*, int32_t) { return nullptr; }

P<CDbDatabase> IElementPickServices::FindDatabaseHolding(const CDbElement*) { return nullptr; }

P<IVector> IElementPickServices::GetPickRecords(CDbDatabase*, IVector*) { return nullptr; }
