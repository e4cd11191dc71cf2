#pragma once
// What a button symbol asks of the behaviour classes and of the script layer, which live above or
// beside the document's symbols: the rollover and status-message behaviours a button instance
// carries, the number of states a behaviour needs, and the recorded script method that turns on a
// button state when the user drew into it.
//
// The application installs one implementation from its wiring. Until it does (and in a test) the
// defaults below answer as an installation without behaviour classes: no behaviour is made, every
// behaviour needs no state of its own, and no script runs - the caller then sets the button's flag
// itself, unrecorded. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CKpString;

class ISymbolButtonServices {
 public:
  virtual ~ISymbolButtonServices() = default;

  // A rollover behaviour marked as supplied by the symbol: with `downState` the button rollover
  // (over-while-down state and show-down value as given), else the simple rollover. Null: none.
  virtual P<CKpObject> NewRollover(bool /*downState*/, bool /*overWhileDown*/, bool /*showDown*/) {
    return nullptr;
  }
  // A status-message behaviour for the text, marked as supplied by the symbol. Null: none.
  virtual P<CKpObject> NewStatusMessage(CKpString* /*message*/) { return nullptr; }
  // The number of states the behaviour needs (a swap naming state 6 needs 6).
  virtual int32_t GetRequiredStateCount(CKpObject* /*behavior*/) { return 0; }
  // Runs the script document method (for instance "setButtonIncludeDownState") with `value` on a
  // script document made for the database, so that the history records it like a user command.
  // False when nothing ran.
  virtual bool RunDocumentMethod(CDbDatabase* /*database*/, const char16_t* /*method*/,
                                 bool /*value*/) {
    return false;
  }
};

// The installed services, or the defaults.
ISymbolButtonServices& GetSymbolButtonServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetSymbolButtonServices(ISymbolButtonServices* services);
