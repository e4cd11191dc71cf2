// Symbol names and the propagation of symbol changes: the queue of changed symbols, its ordering
// (inner symbols before the symbols that show them), the rebinding of instances on every page, in
// the document's symbols and in open symbol editors, and the refusal of a symbol that would hold
// itself.

#include <algorithm>
#include <vector>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbElement.h"
#include "document/elements/ElementTreeWalk.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "document/services/CDocMgr.h"
#include "document/services/CFeedbackRegistry.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CDbSymbolDatabase.h"

namespace {

// What the rebinding walk carries: the symbol looked for, its definition (null when it was
// deleted), and the instances met so far (shared with the caller, so an instance reached by two
// walks is bound once).
struct RebindVisit {
  const CUniqueName* name = nullptr;
  CDbMaster* symbol = nullptr;
  IVector* handled = nullptr;
  bool invalidate = false;
};

P<CDbElement> UpdateInstancesOfSymbol(P<CDbElement> element, bool*, void* data) {
  auto* visit = static_cast<RebindVisit*>(data);
  auto* instance = dynamic_cast<CDbAlias*>(element.get());
  if (!instance) return element;
  // Read before the binding, which may rebuild the instance.
  P<CKpString> properties = instance->GetWidgetProperties();
  if (instance->GetSymbolID().get() != visit->name || !visit->symbol ||
      visit->handled->Contains(instance))
    return element;
  instance->BindToSymbol(visit->symbol, visit->invalidate);
  if (properties) {
    instance->SetWidgetProperties(properties.get());
    instance->SymbolContentChanged();
  }
  visit->handled->Append(instance);
  return element;
}

P<CUniqueName> NameOf(CKpObject* symbol) {
  if (auto* master = dynamic_cast<CDbMaster*>(symbol)) return master->GetName();
  return DynamicPointerCast<CUniqueName>(P<CKpObject>(symbol));
}

bool Holds(const std::vector<P<CKpObject>>& names, const CKpObject* name) {
  return std::any_of(names.begin(), names.end(),
                     [name](const P<CKpObject>& each) { return each.get() == name; });
}

CDbMaster* FindByName(const std::vector<P<CDbMaster>>& symbols, const CKpObject* name) {
  for (const P<CDbMaster>& symbol : symbols)
    if (symbol->GetName().get() == name) return symbol.get();
  return nullptr;
}

// After the instances of a page changed: its slice grid, slice highlight and feedback are stale.
void RefreshWebFeedback(CDbDatabase& page) {
  page.DropGridRecord();
  page.InvalidateSliceSelectionFeedback();
  CFeedbackRegistry& registry = GetFeedbackRegistry();
  if (registry.IsRegistered(&page)) EraseAllFeedback(registry, &page);
}

}  // namespace

void CDbDatabase::CollectSymbols(std::vector<P<CDbMaster>>* out) {
  if (!out || !mRoot) return;
  P<IVector> symbols = mRoot->GetSymbols();
  if (!symbols) return;
  for (int32_t i = 0; i < symbols->Count(); ++i) {
    P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(symbols->At(i));
    if (symbol && std::find(out->begin(), out->end(), symbol) == out->end())
      out->push_back(std::move(symbol));
  }
}

void CDbDatabase::CollectSymbolNames(std::vector<P<CKpObject>>* out) {
  if (!out) return;
  std::vector<P<CDbMaster>> symbols;
  CollectSymbols(&symbols);
  for (const P<CDbMaster>& symbol : symbols) {
    P<CUniqueName> name = symbol->GetName();
    if (name && !Holds(*out, name.get())) out->push_back(P<CKpObject>(name.get()));
  }
}

P<IVector> CDbDatabase::GetSymbolNames() {
  if (mLibrarySelection && mLibrarySelection->Count() > 0) return mLibrarySelection;
  std::vector<P<CDbMaster>> symbols;
  CollectSymbols(&symbols);
  if (symbols.empty()) return nullptr;
  P<IVector> names = NewVector();
  names->Append(symbols.back()->GetName().get());
  return names;
}

void CDbDatabase::SymbolChanged(CKpObject* symbol) {
  if (!symbol) {
    CollectSymbolNames(&mChangedSymbols);
    return;
  }
  P<CUniqueName> name = NameOf(symbol);
  if (!name || Holds(mChangedSymbols, name.get())) return;
  std::vector<P<CKpObject>> added{P<CKpObject>(name.get())};
  std::vector<P<CDbMaster>> symbols;
  CollectSymbols(&symbols);
  for (const P<CDbMaster>& holder : symbols) {
    P<CUniqueName> holderName = holder->GetName();
    if (holderName == name || !holderName || Holds(added, holderName.get())) continue;
    if (holder->ContainsSymbol(name.get())) added.push_back(P<CKpObject>(holderName.get()));
  }
  mChangedSymbols.insert(mChangedSymbols.end(), added.begin(), added.end());
}

void CDbDatabase::MarkSymbolsWithInstances() {
  std::vector<P<CDbMaster>> symbols;
  CollectSymbols(&symbols);
  for (const P<CDbMaster>& symbol : symbols) {
    P<IVector> cels = symbol->GetAllCels();
    for (int32_t i = 0; i < cels->Count(); ++i) {
      P<CDbElement> cel = DynamicPointerCast<CDbElement>(cels->At(i));
      P<IVector> children = cel && cel->IsContainer() ? cel->GetChildren() : nullptr;
      if (!children) continue;
      for (int32_t c = 0; c < children->Count(); ++c) {
        if (!dynamic_cast<CDbAlias*>(children->At(c).get())) continue;
        if (!symbol->HasNestedInstances()) symbol->SetHasNestedInstances(true);
        break;
      }
    }
  }
}

void CDbDatabase::UpdateChangedSymbols(bool invalidate) {
  MarkSymbolsWithInstances();
  std::vector<P<CDbMaster>> symbols;
  CollectSymbols(&symbols);
  std::vector<P<CUniqueName>> ordered;
  bool cycle = false;
  // A pass places every name whose symbol holds none of the other names still waiting; the names
  // it holds are placed first, in earlier passes.
  while (!mChangedSymbols.empty()) {
    std::vector<P<CKpObject>> waiting = mChangedSymbols;
    for (const P<CKpObject>& name : mChangedSymbols) {
      CDbMaster* symbol = FindByName(symbols, name.get());
      if (symbol) {
        const bool holdsAnother =
            std::any_of(waiting.begin(), waiting.end(), [&](const P<CKpObject>& other) {
              return other != name &&
                     symbol->ContainsSymbol(dynamic_cast<CUniqueName*>(other.get()));
            });
        if (holdsAnother) continue;
      }
      ordered.push_back(DynamicPointerCast<CUniqueName>(name));
      waiting.erase(std::find(waiting.begin(), waiting.end(), name));
    }
    if (waiting.size() == mChangedSymbols.size()) {
      // The symbols left hold each other: no order exists for them. They are dropped from the
      // queue so that the next update does not fail again; what could be ordered is still
      // brought up to date below.
      cycle = true;
      mChangedSymbols.clear();
      break;
    }
    mChangedSymbols = std::move(waiting);
  }
  // Also without names: button instances whose settings changed wait here.
  UpdateSymbolInstances(ordered, invalidate);
  if (!IsSymbolDatabase()) {
    P<IVector> names = NewVector();
    for (const P<CUniqueName>& name : ordered) names->Append(name.get());
    GetDocMgr()->UpdateSymbolEditors(this, names.get());
  }
  if (cycle) throw EInternalError();
}

void CDbDatabase::UpdateSymbolInstances(const std::vector<P<CUniqueName>>& names,
                                        bool invalidate) {
  if (!IsSymbolDatabase() && mOwner) {
    GetMainDatabase()->UpdateSymbolInstances(names, invalidate);
    return;
  }
  P<CDbDatabase> self(this);
  P<IVector> pages = mPages->Copy();
  std::vector<P<CDbMaster>> symbols;
  CollectSymbols(&symbols);
  P<IVector> changed = NewVector();
  P<IVector> touched = NewVector();
  bool anything = false;

  // For a symbol database: the document it edits holds instances too.
  P<CDbRootElem> documentRoot;
  if (IsSymbolDatabase())
    if (auto* editor = dynamic_cast<CDbSymbolDatabase*>(this))
      if (P<CDbDatabase> outermost = editor->GetOutermostDatabase())
        documentRoot = outermost->GetMainDatabase()->GetRootElem();

  P<CDbDatabase> current = GetCurrentPage();
  auto rebindPage = [&](CDbDatabase* page, RebindVisit& visit) {
    if (!page || page == this || !page->mRoot) return;
    page->mRoot->ForEachElement(&UpdateInstancesOfSymbol, &visit, true);
    RefreshWebFeedback(*page);
    page->FlushChangedElements(changed.get(), touched.get());
  };
  for (const P<CUniqueName>& name : names) {
    RebindVisit visit;
    visit.name = name.get();
    visit.symbol = FindByName(symbols, name.get());
    visit.handled = changed.get();
    visit.invalidate = invalidate;
    if (mRoot) mRoot->ForEachElement(&UpdateInstancesOfSymbol, &visit, true);
    if (documentRoot && documentRoot != mRoot)
      documentRoot->ForEachElement(&UpdateInstancesOfSymbol, &visit, true);
    // Each flush redraws what the walk before it bound, in the database that holds it.
    FlushChangedElements(changed.get(), touched.get());
    rebindPage(current.get(), visit);
    for (int32_t i = 0; i < pages->Count(); ++i) {
      P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i));
      if (page != current) rebindPage(page.get(), visit);
    }
    anything = true;
  }

  // Button instances whose settings changed and that no walk rebound.
  std::vector<P<CDbDatabase>> holders{self};
  for (int32_t i = 0; i < pages->Count(); ++i)
    if (P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i)))
      if (page != self) holders.push_back(page);
  for (const P<CDbDatabase>& page : holders) {
    std::vector<CDbPendingInstanceUpdate> pending = std::move(page->mPendingInstanceUpdates);
    page->mPendingInstanceUpdates.clear();
    for (const CDbPendingInstanceUpdate& record : pending) {
      auto* instance = dynamic_cast<CDbAlias*>(record.instance.get());
      if (!instance || touched->Contains(instance) || !mRoot) continue;
      P<CDbMaster> symbol =
          DynamicPointerCast<CDbMaster>(mRoot->FindSymbolById(instance->GetSymbolID().get()));
      if (!symbol) continue;
      P<CKpString> properties = instance->GetWidgetProperties();
      if (instance == mSymbolEditInstance.get()) continue;
      instance->BindToSymbol(symbol.get(), true);
      if (properties) instance->SetWidgetProperties(properties.get());
      instance->SymbolContentChanged();
      anything = true;
    }
  }
  if (anything) RefreshWebFeedback(*this);
}

void CDbDatabase::InvalidateChangedSymbols() {
  if (!mRoot) return;
  for (const P<CKpObject>& name : mChangedSymbols)
    if (P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(
            mRoot->FindSymbolById(dynamic_cast<CUniqueName*>(name.get()))))
      symbol->DropCachedCurrentState();
}

void CDbDatabase::CheckSymbolPlacement(CDbElement* element, CDbMaster* symbol) {
  if (!element || !symbol) return;
  P<CUniqueName> name = symbol->GetName();
  ForEachInTree(element, [&](CDbElement& each) {
    auto* instance = dynamic_cast<IDbSymbolKind*>(&each);
    if (!instance) return;
    P<CUniqueName> shown = instance->GetMasterName();
    if (!shown) return;
    if (shown == name) throw ENoNestedMastersOrAliases();
    P<CDbMaster> inner = DynamicPointerCast<CDbMaster>(symbol->FindSymbolById(shown.get()));
    if (inner && inner->ContainsSymbol(name.get())) throw ENoNestedMastersOrAliases();
  });
}
