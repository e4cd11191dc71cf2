#include "document/undo/UndoDatabaseServices.h"

#include "base/IVector.h"
#include "document/root/CPickInfo.h"

namespace {

IUndoDatabaseServices gDefaults;
IUndoDatabaseServices* gInstalled = nullptr;

}  // namespace

P<IVector> IUndoDatabaseServices::GetPicksForElements(CDbDatabase*, IVector*) { return nullptr; }

P<CPickInfo> IUndoDatabaseServices::GetBitmapEditPick(CDbDatabase*) { return nullptr; }

P<CPickInfo> IUndoDatabaseServices::GetPickOfElement(CDbDatabase*, CDbElement*) {
  return nullptr;
}

IUndoDatabaseServices& GetUndoDatabaseServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetUndoDatabaseServices(IUndoDatabaseServices* services) { gInstalled = services; }
