#include "document/root/CMasterDbEnumeration.h"

#include <utility>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/OutOfMem.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "document/services/CDocMgr.h"
#include "document/services/CErrorReport.h"
#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "document/services/SymbolEditingServices.h"
#include "document/symbols/CDbMaster.h"

P<CMasterDbEnumeration> CMasterDbEnumeration::Create(IVector* symbols, CDbDatabase* document) {
  if (!symbols) throw EBadParam();
  P<CMasterDbEnumeration> walk =
      WithOutOfMem([] { return P<CMasterDbEnumeration>::Adopt(new CMasterDbEnumeration()); });
  walk->mSymbols = symbols->NewEnumeration();
  walk->mDocument = document;
  return walk;
}

CMasterDbEnumeration::~CMasterDbEnumeration() {
  // Leaving symbol editing switches databases and redraws, and either can fail; an exception may
  // not leave a destructor, so a failure is reported.
  RunReportingErrors(0, [&] { CloseCurrent(); });
}

void CMasterDbEnumeration::CloseCurrent() {
  P<IKpDoc> keep = std::move(mCurrent);
  mCurrent = nullptr;
  mElements = nullptr;
  if (!keep || !IsDocumentOpen(keep.get())) return;
  P<CDbDatabase> database = keep->GetCurrentDatabase();
  // Symbol editing is left the way the document manager leaves it when it opens another symbol.
  if (database && database->IsSymbolDatabase())
    GetSymbolEditingServices().ExitAllSymbolEdits(database.get());
  else
    keep->Close(false);
}

bool CMasterDbEnumeration::HasMore() { return mElements && mElements->HasMore(); }

P<CKpObject> CMasterDbEnumeration::Next() {
  if (!mElements) throw ENoSuchElement();
  return mElements->Next();
}

bool CMasterDbEnumeration::Reset() {
  CloseCurrent();
  mSymbols->Reset();
  return true;
}

bool CMasterDbEnumeration::HasMoreDocuments() { return mSymbols->HasMore(); }

IKpDoc* CMasterDbEnumeration::NextDocument(CProgressIndicator*) {
  CloseCurrent();
  if (!mSymbols->HasMore()) throw ENoSuchElement();
  P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(mSymbols->Next());
  if (!symbol || !mDocument) throw EInternalError();
  P<IKpDoc> opened = GetDocMgr()->OpenSymbolForEditing(symbol.get(), mDocument.get());
  P<CDbDatabase> database = opened ? opened->GetCurrentDatabase() : nullptr;
  P<CDbRootElem> root = database ? database->GetRootElem() : nullptr;
  // The walk goes on only inside the symbol it opened; anything else is an editor it cannot use.
  if (!root) throw EInternalError();
  mElements = root->NewElementEnumeration(false, -1);
  mCurrent = opened;
  return mCurrent.get();
}
