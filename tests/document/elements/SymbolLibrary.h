#pragma once
// A page that holds symbol definitions for the symbol-instance tests: 200 by 100 at 72 per inch.
// Closing it cuts the symbols' links back to it, so page and symbols are freed.

#include <cstdint>

#include "base/FloatRect.h"
#include "base/IVector.h"
#include "base/CKpMatrix.h"
#include "document/elements/CDbAlias.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "document/symbols/CDbMaster.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace element_test {

struct SymbolLibrary {
  SymbolLibrary() {
    const FloatRect canvas{0, 0, 200, 100};
    const TResolution resolution{72.0f, 0};
    page = CDbRootElem::NewRootElem(&canvas, &resolution, nullptr, 0xFFFFFFFF);
  }
  ~SymbolLibrary() {
    P<IVector> symbols = page->GetSymbols();
    for (int32_t i = 0; i < symbols->Count(); ++i)
      if (auto* symbol = dynamic_cast<CDbMaster*>(symbols->At(i).get())) symbol->ClearOwnerRoot();
  }
  SymbolLibrary(const SymbolLibrary&) = delete;
  SymbolLibrary& operator=(const SymbolLibrary&) = delete;

  // An empty symbol of the type under the unique name of `id`, in the page's symbol list.
  P<CDbMaster> NewSymbol(uint32_t id, int32_t type) {
    P<CDbMaster> symbol = CDbMaster::Create(page.get(), CUniqueName::FromId(id).get(), type,
                                            nullptr, nullptr, true, nullptr, nullptr,
                                            CUniqueName::FromId(0).get(), false);
    page->GetSymbols()->Append(symbol.get());
    return symbol;
  }

  P<CDbRootElem> page;
};

// A library whose symbols hold a 5 by 5 leaf at (0, 0) in each of their states, placed by
// translation as bound instances.
struct LeafSymbolLibrary : SymbolLibrary {
  P<CDbMaster> Add(uint32_t id, int32_t type, int32_t states) {
    P<CDbMaster> symbol = NewSymbol(id, type);
    for (int32_t s = 0; s < states; ++s) symbol->AddElement(TestLeaf::Make({0, 0, 5, 5}).get(), s);
    return symbol;
  }
  P<CDbAlias> Place(CDbMaster* symbol, double dx = 0, double dy = 0) {
    CKpMatrix m;
    m.SetToTranslation(dx, dy);
    P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), &m, 0, nullptr);
    instance->BindToSymbol(symbol, false);
    return instance;
  }
};

}  // namespace element_test
