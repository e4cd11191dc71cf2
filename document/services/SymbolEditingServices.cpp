#include "document/services/SymbolEditingServices.h"

#include "document/database/CDbDatabase.h"

namespace {

ISymbolEditingServices gDefaults;
ISymbolEditingServices* gInstalled = nullptr;

}  // namespace

P<CDbDatabase> ISymbolEditingServices::GetOutermostDatabase(CDbDatabase* symbolDatabase) {
  return P<CDbDatabase>(symbolDatabase);
}

ISymbolEditingServices& GetSymbolEditingServices() {
  return gInstalled ? *gInstalled : gDefaults;
}

void SetSymbolEditingServices(ISymbolEditingServices* services) { gInstalled = services; }
