#pragma once
// What the document's selection and rendering ask of the tool manager and the cursor, which live
// on a higher floor: the show-edges setting that taking a bitmap into bitmap edit mode may carry
// over, how the active tool wants the selection feedback drawn, and the wait cursor shown while a
// render runs, with the progress window of a render that shows its progress.
//
// The tool manager installs one implementation from the application's wiring. Until it does (and
// in a run without tools, such as a test) the defaults below answer as a tool manager whose active
// tool is the plain pointer: edges shown (a setting kept here), selection feedback drawn in the
// ordinary mode without path points, and no cursor to change. Main thread only.

#include <cstdint>

class CKpString;

class IToolStateServices {
 public:
  virtual ~IToolStateServices() = default;

  // The show-edges setting, at first on.
  virtual bool GetShowEdges() { return mShowEdges; }
  virtual void SetShowEdges(bool on) { mShowEdges = on; }

  // Whether the active tool shows the points of paths (feedback mode 1 instead of 0).
  virtual bool ShowsPathPoints() { return false; }
  // Whether selection feedback is drawn at all; false while the active tool hides it. The tool
  // may change the mode.
  virtual bool ShowsSelectionFeedback(int32_t& /*mode*/) { return true; }

  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // The progress window of a render that asked to show its progress: opened with the label
  // before the drawing and closed after it, also when the drawing fails. By default no window.
  virtual void BeginRenderProgress(const CKpString* /*label*/) {}
  virtual void EndRenderProgress() {}

 private:
  bool mShowEdges = true;
};

// The installed services, or the defaults.
IToolStateServices& GetToolStateServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetToolStateServices(IToolStateServices* services);
