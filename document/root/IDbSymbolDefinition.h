#pragma once
// What a document's root asks of the symbol definitions in its symbol list: their identity,
// label, kind and library link, and whether one uses another. A symbol definition is itself a
// root (CDbRootElem) and implements this; items of the list that do not are skipped by every
// lookup.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/services/CExportOptions.h"

class CKpString;
class CUniqueName;

class IDbSymbolDefinition {
 public:
  virtual ~IDbSymbolDefinition() = default;

  // The symbol's unique name: interned, so equal names are the same object.
  virtual P<CUniqueName> GetSymbolName() const = 0;
  // The name users see.
  virtual P<CKpString> GetSymbolLabel() const = 0;
  // 0 graphic, 1 button, 2 animation, 3 widget.
  virtual int32_t GetSymbolType() const = 0;
  // Whether the symbol is linked to a symbol library file; then the file's path and the unique
  // name of the symbol inside it.
  virtual bool HasLinkName() const = 0;
  virtual P<CKpString> GetLinkSource() const = 0;
  virtual P<CUniqueName> GetLinkName() const = 0;
  // Whether the symbol is the named one or holds an instance of it at any depth.
  virtual bool ContainsSymbol(const CUniqueName* name) = 0;
  // Cuts the symbol's link to the root whose list holds it (the document goes away). A symbol
  // that keeps no such link has nothing to cut.
  virtual void ClearOwnerRoot() {}
  // A button symbol gives each of its export-option sets that names a format this installation
  // cannot write the replacement instead; answers whether it changed any. A symbol that keeps no
  // export options of its own has none to repair.
  virtual bool ReplaceUnusableButtonExportOptions(const CExportOptions& /*replacement*/) {
    return false;
  }
};
