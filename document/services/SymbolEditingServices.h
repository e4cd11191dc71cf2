#pragma once
// What the document manager asks of symbol editing (the symbol definitions and the symbol
// databases in which they are edited) while those live above the page model.
//
// The symbol subsystem installs one implementation. Until it does (and in a run without it, such
// as a test or a batch tool) the defaults below answer as a session in which no symbol is
// edited: a symbol-editing database is its own outermost document, owns nothing, shows no symbol
// and nothing can be opened for editing.

#include "base/CKpObject.h"

class CDbDatabase;
class CKpString;

class ISymbolEditingServices {
 public:
  virtual ~ISymbolEditingServices() = default;

  // The made-current hook of a symbol-editing database (main thread only).
  virtual void OnMadeCurrent(CDbDatabase* /*symbolDatabase*/) {}
  // The page database at the end of the chain of owning databases of a symbol-editing database.
  virtual P<CDbDatabase> GetOutermostDatabase(CDbDatabase* symbolDatabase);
  // Whether the symbol-editing database's outermost database is `database`.
  virtual bool IsOwnedBy(CDbDatabase* /*symbolDatabase*/, CDbDatabase* /*database*/) {
    return false;
  }
  // The unique (interned) name of the symbol that the symbol-editing database edits; null for
  // none.
  virtual P<CKpString> GetEditedSymbolName(CDbDatabase* /*symbolDatabase*/) { return nullptr; }
  // Brings the symbol-editing database's instances of the changed symbols up to date.
  virtual void UpdateInstancesOfSymbols(CDbDatabase* /*symbolDatabase*/, CKpObject* /*changed*/) {}
};

// The installed services, or the defaults.
ISymbolEditingServices& GetSymbolEditingServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetSymbolEditingServices(ISymbolEditingServices* services);
