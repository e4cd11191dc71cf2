#include "document/symbols/SymbolEditing.h"

#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CUniqueName.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CDbSymbolDatabase.h"

namespace {

CDbSymbolDatabase* AsEditor(CDbDatabase* database) {
  return dynamic_cast<CDbSymbolDatabase*>(database);
}

class CSymbolEditing final : public ISymbolEditingServices {
 public:
  bool EditsButtonSymbol(CDbDatabase* database) override {
    CDbSymbolDatabase* editor = AsEditor(database);
    return editor && editor->IsButtonSymbol();
  }
  P<CDbDatabase> GetParentDatabase(CDbDatabase* database) override {
    CDbSymbolDatabase* editor = AsEditor(database);
    return editor ? editor->GetParentDatabase() : nullptr;
  }
  P<CDbElement> GetInPlaceInstance(CDbDatabase* database) override {
    return database ? database->GetInPlaceInstance() : nullptr;
  }
  void SetInPlaceInstance(CDbDatabase* database, CDbElement* instance) override {
    if (database) database->SetInPlaceInstance(instance);
  }
  void ExitAllSymbolEdits(CDbDatabase* database) override {
    CDbSymbolDatabase::ExitAllSymbolEdits(database);
  }
  bool ContainsImage(CKpObject* symbol) override {
    auto* master = dynamic_cast<CDbMaster*>(symbol);
    return master && master->ContainsImage();
  }
  P<CKpObject> DuplicateSymbol(CKpObject* symbol) override {
    auto* master = dynamic_cast<CDbMaster*>(symbol);
    if (!master) throw EBadParam();
    return master->Duplicate(false);
  }
  P<CDbDatabase> CreateSymbolDatabase(CKpObject* symbol, CDbDatabase* database) override {
    auto* master = dynamic_cast<CDbMaster*>(symbol);
    if (!master) throw EBadParam();
    return CDbSymbolDatabase::Create(master, database);
  }
  void SetEditTransform(CDbDatabase* database, const CKpMatrix& transform) override {
    if (CDbSymbolDatabase* editor = AsEditor(database)) editor->ConcatEditTransform(transform);
  }
  void ShowForEditing(CDbDatabase* database, CDbDatabase* previous) override {
    if (CDbSymbolDatabase* editor = AsEditor(database)) editor->ShowForEditing(previous);
  }
};

}  // namespace

ISymbolEditingServices& GetSymbolEditing() {
  static CSymbolEditing editing;
  return editing;
}
