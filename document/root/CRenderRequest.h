#pragma once
// The value that carries a drawing down the element tree: which area and state to draw, where the
// pixels go, which elements to draw (a filter used for dragging and for time-sliced drawing), how
// opacity and blending are overridden, and where progress is reported. Built on the stack by
// whoever wants pixels; containers pass it, or a copy with a few fields changed, to their children.
//
// The request holds counted references to its destination, clip mask, view, resume element and
// filter element; a copy holds its own. The progress indicator is borrowed.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IntRect.h"

class CDbElement;
class CDbImage;
class CDbMask;
class CKpGView;
class CProgressIndicator;

// Draw-filter modes.
inline constexpr int32_t kDrawUpToMarker = 0;  // up to the marker, never selected elements
inline constexpr int32_t kDrawFromMarker = 1;  // the marker and after, and selected elements
inline constexpr int32_t kDrawEverything = 2;

class CRenderRequest {
 public:
  // The references are retained.
  CRenderRequest(const IntRect& area, CDbImage* destination, CDbMask* clipMask, CKpGView* view,
                 CProgressIndicator* progress, bool normalBlendOnly, CDbElement* resumeElement,
                 bool hasOpacity, uint8_t opacity, bool useRenderCaches);
  CRenderRequest(const CRenderRequest&);
  CRenderRequest& operator=(const CRenderRequest&);
  ~CRenderRequest();

  // The opacity applies from now on, combined with each element's own.
  void SetOpacity(uint8_t value);
  int32_t GetStateIndex() const { return stateIndex; }
  void SetStateIndex(int32_t index) { stateIndex = index; }

  void DrawFrom(CDbElement* marker);
  void DrawBelow(CDbElement* marker);
  // The draw filter, asked by every element's drawing before anything is drawn.
  bool ShouldDraw(const CDbElement* element);

  // Per child of a layer's cel before it is drawn: false for every element up to and including
  // the one an interrupted pass drew last.
  bool ShouldResumeWith(const CDbElement* element);
  void NoteDrawn(CDbElement* element);
  P<CDbElement> GetResumeElement() const;

  // Calls the indicator's cancel check; when it throws, the cancel request is cleared and the
  // exception passes on.
  void TickProgress();

  IntRect area;
  P<CDbImage> destination;
  P<CDbMask> clipMask;
  P<CKpGView> view;
  CProgressIndicator* progress;  // not owned
  uint8_t opacity;
  bool hasOpacity;
  bool useRenderCaches;
  P<CDbElement> resumeElement;
  int32_t stateIndex = 0;
  // Renderings made for this request may serve every state when the element does not depend on
  // the state (read by element drawing after an element is drawn).
  bool postDrawFlag = false;
  bool resumeAfter;
  bool normalBlendOnly;
  // Passed on as the flag of the rendering calls that element drawing makes.
  bool auxFlag = false;
  // Set by a page's state drawing before each cel: the cel belongs to a layer that shows one cel
  // in every state.
  bool unframedLayer = false;
  P<CDbElement> filterElement;
  int32_t filterMode = kDrawEverything;
  bool filterPass = true;
};

// Draws everything below it: saves the filter, lets every element pass, and restores it at the
// end. A null request makes it do nothing.
class StRenderFilterScope {
 public:
  explicit StRenderFilterScope(CRenderRequest* request);
  StRenderFilterScope(const StRenderFilterScope&) = delete;
  StRenderFilterScope& operator=(const StRenderFilterScope&) = delete;
  ~StRenderFilterScope();

  // Restores the filter now (once) and answers the restored pass state.
  bool End();

 private:
  CRenderRequest* request;
  int32_t savedMode = kDrawEverything;
  bool savedPass = true;
  bool ended = false;
};
