#pragma once
// What the idle update and the colour events of a database need from the parts above the
// document model: whether text is being edited in place, the tool manager's fallback tool and the
// handling of the look manager's colours (target colours, the script document and the recorded
// default attributes live there).
//
// The application installs one implementation. Until it does (a test, a batch tool) the defaults
// below answer as a session without tools, text editing or looks: nothing is edited in place, no
// tool is selected and colours are ignored. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;

class IDatabaseIdleServices {
 public:
  virtual ~IDatabaseIdleServices() = default;

  // Whether a text element is being edited in place (the views are then updated without
  // interruption).
  virtual bool IsEditingTextInPlace() { return false; }
  // The tool manager selects its fallback tool (the one it falls back to for overrides).
  virtual void SelectFallbackTool() {}
  // A look-manager colour event: kinds 17 and 18 put the target colour into the current
  // attributes, kinds 19 and 37 apply it to the selection or to the document's defaults.
  virtual void HandleColorEvent(CDbDatabase* /*database*/, int32_t /*kind*/,
                                CKpObject* /*value*/) {}
};

// The installed services, or the defaults.
IDatabaseIdleServices& GetDatabaseIdleServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDatabaseIdleServices(IDatabaseIdleServices* services);
