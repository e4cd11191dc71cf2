#pragma once
// What the export preview display asks of the tools and the web objects, which live above the
// document model: what kind of tool the view's current tool is, whether a point lies in a web
// object's own area, and making an element the only selected one.
//
// Until the application installs its answers (tests, batch tools) no tool counts as a navigation
// or selection tool, so every click and hover goes to the preview; no point lies in a web object,
// so no click selects a slice; and nothing is selected. Main thread only.

#include "base/FloatRect.h"

class CDbDatabase;
class CDbElement;
class CTool;

enum class PreviewToolKind {
  kOther,       // clicks and hovers go to the preview
  kNavigation,  // the zoom and pan tools: they work as in the normal view
  kSelection,   // the selection tool or one of its kinds: its cursor is shown over the preview
};

class IPreviewDisplayServices {
 public:
  virtual ~IPreviewDisplayServices() = default;
  // The kind of the tool; a null tool is kOther.
  virtual PreviewToolKind GetToolKind(CTool* /*tool*/) { return PreviewToolKind::kOther; }
  // Whether the point lies in the web object's own shape (not only within its bounds).
  virtual bool WebObjectContainsPoint(CDbElement* /*webObject*/, const FloatPoint& /*point*/) {
    return false;
  }
  // The element becomes the only selected element of the document.
  virtual void SelectOnly(CDbDatabase* /*document*/, CDbElement* /*element*/) {}
};

// The installed services, or the defaults.
IPreviewDisplayServices& GetPreviewDisplayServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetPreviewDisplayServices(IPreviewDisplayServices* services);
