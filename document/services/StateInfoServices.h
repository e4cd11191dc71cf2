#pragma once
// What the panel and naming helpers ask of the document model about states and symbols that the
// database does not answer yet: the name a user gave a state, whether the database edits a
// button symbol, the button's per-state labels and the document that holds a symbol.
//
// The application installs one implementation that forwards to the document root. Until it does
// (tests, batch runs) the defaults answer as a plain page would: no state has a name of its own,
// no database edits a button symbol (so none has labels), a database holds no symbol. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CDbDatabase;
class CDbElement;
class IVector;

class IStateInfoServices {
 public:
  virtual ~IStateInfoServices() = default;
  // The state's own name, or null when the user never named it.
  virtual P<CKpString> GetStateName(CDbDatabase* /*database*/, int32_t /*state*/) { return nullptr; }
  // Whether the database edits a button symbol.
  virtual bool EditsButtonSymbol(CDbDatabase* /*database*/) { return false; }
  // The outermost document holding the symbol a database edits; null for a page.
  virtual P<CDbDatabase> GetOutermostDatabase(CDbDatabase* database);
  // The labels of the button symbol a database edits: for each state, the first text element of
  // the state's content. Null when it edits none.
  virtual P<IVector> GetButtonLabels(CDbDatabase* database);
};

IStateInfoServices& GetStateInfoServices();
// Not owned: the services outlive their installation. Null puts the defaults back.
void SetStateInfoServices(IStateInfoServices* services);
