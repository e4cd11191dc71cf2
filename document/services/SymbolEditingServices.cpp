#include "document/services/SymbolEditingServices.h"

#include <vector>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/root/CUniqueName.h"

namespace {

ISymbolEditingServices gDefaults;
ISymbolEditingServices* gInstalled = nullptr;

}  // namespace

P<IVector> ISymbolEditingServices::GetButtonLabels(CDbDatabase*) { return nullptr; }

void ISymbolEditingServices::UpdateInstancesOfSymbols(CDbDatabase* symbolDatabase,
                                                       CKpObject* changed) {
  auto* list = dynamic_cast<IVector*>(changed);
  if (!symbolDatabase || !list) return;
  std::vector<P<CUniqueName>> names;
  for (int32_t i = 0; i < list->Count(); ++i)
    if (P<CUniqueName> name = DynamicPointerCast<CUniqueName>(list->At(i)))
      names.push_back(std::move(name));
  symbolDatabase->UpdateSymbolInstances(names, true);
}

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
