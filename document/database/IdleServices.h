#pragma once
// What the idle update and the colour events of a database need from the parts above the
// document model: whether text is being edited in place, the tool manager's fallback tool, the
// target colour a look-manager notification carries, and the applying of a chosen colour (the
// script document and the recorded default attributes live there).
//
// The application installs one implementation. Until it does (a test, a batch tool) the defaults
// below answer as a session without tools, text editing or looks: nothing is edited in place, no
// tool is selected, no notification carries a target colour and applied colours are ignored.
// Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/services/LookLibraries.h"

class CDbDatabase;

class IDatabaseIdleServices {
 public:
  virtual ~IDatabaseIdleServices() = default;

  // Whether a text element is being edited in place (the views are then updated without
  // interruption).
  virtual bool IsEditingTextInPlace() { return false; }
  // The tool manager selects its fallback tool (the one it falls back to for overrides).
  virtual void SelectFallbackTool() {}
  // The target colour a look-manager notification carries (its colour, its well: 0 brush,
  // 1000 fill, and its flags); false when the value is none.
  virtual bool ReadTargetColor(CKpObject* /*value*/, TargetColor& /*out*/) { return false; }
  // A colour applied (look-manager kinds 19 and 37): to the selection through the script
  // document, or to the document's default attributes through the recorded command.
  virtual void HandleColorEvent(CDbDatabase* /*database*/, int32_t /*kind*/,
                                CKpObject* /*value*/) {}
};

// The installed services, or the defaults.
IDatabaseIdleServices& GetDatabaseIdleServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDatabaseIdleServices(IDatabaseIdleServices* services);
