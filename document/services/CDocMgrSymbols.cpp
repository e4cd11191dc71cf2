// Symbol editing across the open documents, and finding the database of an element.

#include <vector>

#include "base/CKpMatrix.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/FriendlyWarning.h"
#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "document/services/SymbolEditingServices.h"
#include "document/undo/UndoServices.h"

namespace {

// Shown instead of starting symbol editing while the document is being saved.
constexpr int32_t kBusySavingNoticeId = 25065;

// The current page databases of the open documents, in the application's order.
std::vector<P<CDbDatabase>> OpenPageDatabases() {
  std::vector<P<CDbDatabase>> databases;
  for (int32_t i = 0; i < CountOpenDocs(); ++i)
    if (P<IKpDoc> document = GetNthOpenDoc(i))
      if (P<CDbDatabase> database = document->GetCurrentDatabase())
        databases.push_back(database);
  return databases;
}

// Whether the root's layers hold the element in any of their cels.
bool RootHolds(CDbRootElem* root, CDbElement* element) {
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  for (int32_t i = 0; layers && i < layers->Count(); ++i) {
    auto* layer = dynamic_cast<CDbLayer*>(layers->At(i).get());
    if (!layer) continue;
    for (int32_t cel = 0; cel < layer->GetCelCount(); ++cel)
      if (P<CDbCel> each = layer->GetCelIfAny(cel); each && each->IsAncestorOf(element, nullptr))
        return true;
  }
  return false;
}

// Whether the database shown is a symbol-editing database whose symbol is edited from the
// document of `database` (the end of its chain of owning databases).
bool EditsSymbolOf(CDbDatabase* shown, CDbDatabase* database) {
  if (!shown || !shown->IsSymbolDatabase()) return false;
  P<CDbDatabase> owner = GetNavigationServices().GetDocumentDatabase(shown);
  return owner && owner.get() != shown && owner->GetMainDatabase() == database->GetMainDatabase();
}

// Clears the database's in-place instance for the life of the scope.
class StClearInPlaceInstance {
 public:
  explicit StClearInPlaceInstance(CDbDatabase* database) : database(database) {
    if (!database) return;
    saved = GetSymbolEditingServices().GetInPlaceInstance(database);
    GetSymbolEditingServices().SetInPlaceInstance(database, nullptr);
  }
  ~StClearInPlaceInstance() {
    if (database) GetSymbolEditingServices().SetInPlaceInstance(database.get(), saved.get());
  }
  StClearInPlaceInstance(const StClearInPlaceInstance&) = delete;
  StClearInPlaceInstance& operator=(const StClearInPlaceInstance&) = delete;

 private:
  P<CDbDatabase> database;
  P<CDbElement> saved;
};

}  // namespace

P<IKpDoc> CDocMgr::FindDocForModel(CDbDatabase* database) {
  if (!database) return nullptr;
  P<IKpDoc> sameDocument;
  for (int32_t i = 0; i < CountOpenDocs(); ++i) {
    P<IKpDoc> document = GetNthOpenDoc(i);
    P<CDbDatabase> shown = document ? document->GetCurrentDatabase() : nullptr;
    if (!shown) continue;
    if (shown.get() == database) return document;
    if (!sameDocument && !shown->IsSymbolDatabase() && !database->IsSymbolDatabase() &&
        shown->GetMainDatabase() == database->GetMainDatabase())
      sameDocument = document;
  }
  return sameDocument;
}

P<IKpDoc> CDocMgr::OpenSymbolForEditing(CKpObject* symbol, CDbDatabase* database) {
  if (!symbol || !database) throw EBadParam();
  ISymbolEditingServices& symbols = GetSymbolEditingServices();
  if (P<IKpDoc> current = FindDocForModel(GetCurrentDatabase().get());
      current && current->IsBusySaving()) {
    P<CKpString> text = FindResourceString(0, kBusySavingNoticeId);
    if (!text) text = MakeString(u"A symbol cannot be edited while its document is being saved.");
    ShowFriendlyNotice(kBusySavingNoticeId, text);
    return current;
  }
  P<CDbDatabase> target(database);
  P<IKpDoc> result = FindDocForModel(target.get());
  P<CDbElement> instance = symbols.GetInPlaceInstance(target.get());
  CKpMatrix transform;
  if (instance) transform = symbols.GetInstanceTransform(instance.get());

  if (target->IsSymbolDatabase() && !instance) {
    symbols.ExitAllSymbolEdits(target.get());
    target = GetCurrentDatabase();
    if (!target) throw EInternalError();
    transform = CKpMatrix();
    instance = symbols.GetInPlaceInstance(target.get());
  }
  // In place only where the instance shows the symbol as it is edited: no 9-slice scaling, and
  // no rotation or scale of a symbol that holds a bitmap.
  if (instance && (symbols.UsesNineSlice(instance.get()) ||
                   (!transform.IsTranslationOnly() && symbols.ContainsImage(symbol)))) {
    symbols.SetInPlaceInstance(target.get(), nullptr);
    transform = CKpMatrix();
  }

  P<CKpObject> copy = symbols.DuplicateSymbol(symbol);
  {
    StClearInPlaceInstance parentInstance(
        target->IsSymbolDatabase() ? symbols.GetParentDatabase(target.get()).get() : nullptr);
    symbols.ReplaceSymbolDefinition(target.get(), symbol, copy.get());
  }
  P<CDbDatabase> editor = symbols.CreateSymbolDatabase(copy.get(), target.get());
  symbols.SetEditTransform(editor.get(), transform);
  symbols.DeselectButtonWebObjects(editor.get());
  if (P<CDbElement> shown = symbols.GetInPlaceInstance(target.get()))
    GetElementServices().NotifyChanged(target.get(), shown.get());
  symbols.ShowForEditing(editor.get(), target.get());
  return result;
}

P<CDbDatabase> CDocMgr::FindOpenSymbolEditor(CKpString* name) {
  ISymbolEditingServices& symbols = GetSymbolEditingServices();
  for (const P<CDbDatabase>& database : OpenPageDatabases())
    if (database->IsSymbolDatabase() && symbols.GetEditedSymbolName(database.get()).get() == name)
      return database;
  return nullptr;
}

void CDocMgr::CloseSymbolEditors(CDbDatabase* database) {
  if (!database || database->IsSymbolDatabase()) return;
  // Closing changes the list: the documents are taken first.
  std::vector<P<IKpDoc>> documents;
  for (int32_t i = 0; i < CountOpenDocs(); ++i) documents.push_back(GetNthOpenDoc(i));
  for (const P<IKpDoc>& document : documents) {
    P<CDbDatabase> shown = document ? document->GetCurrentDatabase() : nullptr;
    if (EditsSymbolOf(shown.get(), database)) document->Close(true);
  }
}

void CDocMgr::UpdateSymbolEditors(CDbDatabase* database, CKpObject* changedSymbols) {
  if (!database || database->IsSymbolDatabase()) return;
  ISymbolEditingServices& symbols = GetSymbolEditingServices();
  for (const P<CDbDatabase>& shown : OpenPageDatabases())
    if (EditsSymbolOf(shown.get(), database))
      symbols.UpdateInstancesOfSymbols(shown.get(), changedSymbols);
}

P<CDbDatabase> CDocMgr::FindDatabaseOfLayer(CDbElement* layer) {
  if (!layer) throw EBadParam();
  for (const P<CDbDatabase>& database : OpenPageDatabases()) {
    P<CDbRootElem> root = database->GetRootElem();
    P<IVector> layers = root ? root->GetLayers() : nullptr;
    if (layers && layers->Contains(layer)) return database;
  }
  throw EBadParam();
}

P<CDbDatabase> CDocMgr::FindDatabaseOfElement(CDbElement* element) {
  if (!element) throw EBadParam();
  if (dynamic_cast<CDbLayer*>(element)) return FindDatabaseOfLayer(element);
  ISymbolEditingServices& symbols = GetSymbolEditingServices();
  for (const P<CDbDatabase>& database : OpenPageDatabases()) {
    if (RootHolds(database->GetRootElem().get(), element)) return database;
    if (!GetUndoServices().IsRunningWidgetScript()) continue;
    P<CKpString> name = element->GetName();
    if (P<CKpObject> symbol = symbols.FindSymbolWithChildNamed(database.get(), name.get())) {
      if (P<CDbDatabase> editor = FindOpenSymbolEditor(symbols.GetSymbolName(symbol.get()).get()))
        return editor;
      return symbols.CreateSymbolDatabase(symbol.get(), database.get());
    }
  }
  throw EObjectNotInDatabase();
}
