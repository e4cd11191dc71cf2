#pragma once
// What the panel and naming helpers ask of the document model about symbols that the database
// does not answer yet: whether the database edits a button symbol and the button's per-state
// labels. (States, their records and the document a symbol is edited from are the navigation
// services', DocumentNavigation.h.)
//
// The application installs one implementation that forwards to the document root. Until it does
// (tests, batch runs) the defaults answer as a plain page would: no database edits a button symbol, so none has labels. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CDbDatabase;
class CDbElement;
class IVector;

class IStateInfoServices {
 public:
  virtual ~IStateInfoServices() = default;
  // Whether the database edits a button symbol.
  virtual bool EditsButtonSymbol(CDbDatabase* /*database*/) { return false; }
  // The labels of the button symbol a database edits: for each state, the first text element of
  // the state's content. Null when it edits none.
  virtual P<IVector> GetButtonLabels(CDbDatabase* database);
};

IStateInfoServices& GetStateInfoServices();
// Not owned: the services outlive their installation. Null puts the defaults back.
void SetStateInfoServices(IStateInfoServices* services);
