#pragma once
// The document renderer, as far as the feedback display lists need it: an observable whose
// aspect 1 tells the canvas views of a changed area (the message a CKpRectHolder with that
// area), owning the two feedback lists of its document - the selection feedback and the tool
// feedback - which report their areas through it.
//
// The document image with its draw context, the invalid area, rendering of states, progress,
// the drag cache and the root and database it draws come with the rest of the renderer.

#include "base/CObservableThing.h"
#include "document/services/CFeedbackContext.h"

class CDbRenderer : public CObservableThing {
 public:
  ~CDbRenderer() override;

  CFeedbackContext& GetSelectionFeedback() { return mSelectionFeedback; }
  CFeedbackContext& GetToolFeedback() { return mToolFeedback; }
  // Copies of the display lists, for a view that draws them later; a copy tells nobody of its
  // changes.
  CFeedbackContext CopySelectionFeedback() const;
  CFeedbackContext CopyToolFeedback() const;
  // Erases the selection feedback (Erase with the flag); it is rebuilt only when the selection
  // next changes.
  void EraseSelectionFeedback(bool all);
  bool NeedsFeedbackRedraw() const { return mRedrawFeedback; }

 private:
  friend P<CDbRenderer> NewDbRenderer();
  CDbRenderer();

  // The selection feedback holds up to a few hundred handles and outlines; the tool feedback
  // rarely more than one shape.
  static constexpr int32_t kSelectionFeedbackCapacity = 300;
  static constexpr int32_t kToolFeedbackCapacity = 1;

  CFeedbackContext mSelectionFeedback{kSelectionFeedbackCapacity};
  CFeedbackContext mToolFeedback{kToolFeedbackCapacity};
  bool mRedrawFeedback = true;
};

// A new renderer with its aspect 1 registered and both lists reporting to it.
P<CDbRenderer> NewDbRenderer();
