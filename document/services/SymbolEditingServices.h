#pragma once
// What the document manager asks of symbol editing (the symbol definitions and the symbol
// databases in which they are edited) while those live above the page model.
//
// Symbols are passed as the objects the symbol subsystem makes (its symbol definitions). The
// document a symbol-editing database edits from is the navigation services' answer
// (INavigationServices::GetDocumentDatabase, DocumentNavigation.h).
//
// The symbol subsystem installs one implementation. Until it does (and in a run without it, such
// as a test or a batch tool) the defaults below answer as a session in which no symbol is
// edited: a symbol-editing database shows no symbol and edits no button symbol, there are no instances to edit in place, no
// symbol holds a named child, and a symbol cannot be opened for editing (EInternalError).

#include <cstdint>

#include "base/CKpMatrix.h"
#include "base/CKpObject.h"

class CDbDatabase;
class CDbElement;
class CKpString;
class IVector;

class ISymbolEditingServices {
 public:
  virtual ~ISymbolEditingServices() = default;

  // The made-current hook of a symbol-editing database (main thread only).
  virtual void OnMadeCurrent(CDbDatabase* /*symbolDatabase*/) {}
  // The unique (interned) name of the symbol that the symbol-editing database edits; null for
  // none.
  virtual P<CKpString> GetEditedSymbolName(CDbDatabase* /*symbolDatabase*/) { return nullptr; }
  // Whether the database edits a button symbol.
  virtual bool EditsButtonSymbol(CDbDatabase* /*database*/) { return false; }
  // The labels of the button symbol the database edits: for each state, the first text element of
  // the state's content. Null when it edits none.
  virtual P<IVector> GetButtonLabels(CDbDatabase* database);
  // Brings the symbol-editing database's instances of the changed symbols (a vector of their
  // unique names, in update order) up to date. Default: the database rebinds them.
  virtual void UpdateInstancesOfSymbols(CDbDatabase* symbolDatabase, CKpObject* changed);

  // --- Starting to edit a symbol -----------------------------------------------------------------
  // The symbol instance of the database that is to be edited in place, and setting it.
  virtual P<CDbElement> GetInPlaceInstance(CDbDatabase* database);
  virtual void SetInPlaceInstance(CDbDatabase* /*database*/, CDbElement* /*instance*/) {}
  // The instance's transformation, whether its symbol uses 9-slice scaling, and whether a symbol
  // holds a bitmap.
  virtual CKpMatrix GetInstanceTransform(CDbElement* /*instance*/) { return CKpMatrix(); }
  virtual bool UsesNineSlice(CDbElement* /*instance*/) { return false; }
  virtual bool ContainsImage(CKpObject* /*symbol*/) { return false; }
  // The database one level out of a symbol-editing database.
  virtual P<CDbDatabase> GetParentDatabase(CDbDatabase* symbolDatabase);
  // Leaves every level of symbol editing above the symbol-editing database.
  virtual void ExitAllSymbolEdits(CDbDatabase* /*symbolDatabase*/) {}
  // A copy of the symbol for editing, and the command (on the database's undo buffer) that puts
  // it in the symbol's place in the document's list of symbols.
  virtual P<CKpObject> DuplicateSymbol(CKpObject* symbol);
  virtual void ReplaceSymbolDefinition(CDbDatabase* /*database*/, CKpObject* /*symbol*/,
                                       CKpObject* /*copy*/) {}
  // A new symbol-editing database for the symbol over the database.
  virtual P<CDbDatabase> CreateSymbolDatabase(CKpObject* symbol, CDbDatabase* database);
  virtual void SetEditTransform(CDbDatabase* /*editor*/, const CKpMatrix& /*transform*/) {}
  // For a button symbol: the web objects among the editor's selected picks are deselected.
  virtual void DeselectButtonWebObjects(CDbDatabase* /*editor*/) {}
  // Shows the editor in the database's document in its place.
  virtual void ShowForEditing(CDbDatabase* /*editor*/, CDbDatabase* /*database*/) {}

  // --- Finding elements in symbols ---------------------------------------------------------------
  // The unique name of the symbol.
  virtual P<CKpString> GetSymbolName(CKpObject* /*symbol*/) { return nullptr; }
  // The first symbol of the page's document whose cels (of any state) hold a child with the name
  // (names compared by identity: two unnamed children match); null when none does.
  virtual P<CKpObject> FindSymbolWithChildNamed(CDbDatabase* /*page*/, CKpString* /*name*/) {
    return nullptr;
  }
};

// The installed services, or the defaults.
ISymbolEditingServices& GetSymbolEditingServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetSymbolEditingServices(ISymbolEditingServices* services);
