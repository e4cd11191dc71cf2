#include "document/services/SymbolEditingServices.h"

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"

namespace {

ISymbolEditingServices gDefaults;
ISymbolEditingServices* gInstalled = nullptr;

}  // namespace

P<IVector> ISymbolEditingServices::GetButtonLabels(CDbDatabase*) { return nullptr; }

P<CDbElement> ISymbolEditingServices::GetInPlaceInstance(CDbDatabase*) { return nullptr; }

P<CDbDatabase> ISymbolEditingServices::GetParentDatabase(CDbDatabase*) { return nullptr; }

P<CKpObject> ISymbolEditingServices::DuplicateSymbol(CKpObject*) { throw EInternalError(); }

P<CDbDatabase> ISymbolEditingServices::CreateSymbolDatabase(CKpObject*, CDbDatabase*) {
  throw EInternalError();
}

ISymbolEditingServices& GetSymbolEditingServices() {
  return gInstalled ? *gInstalled : gDefaults;
}

void SetSymbolEditingServices(ISymbolEditingServices* services) { gInstalled = services; }
