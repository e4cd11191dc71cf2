#include "document/symbols/SymbolButtonServices.h"

namespace {

ISymbolButtonServices* gInstalled = nullptr;

}  // namespace

ISymbolButtonServices& GetSymbolButtonServices() {
  static ISymbolButtonServices defaults;
  return gInstalled ? *gInstalled : defaults;
}

void SetSymbolButtonServices(ISymbolButtonServices* services) { gInstalled = services; }
