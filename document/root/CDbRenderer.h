#pragma once
// CDbRenderer: the document image of one database and the area of it that is out of date. Edits
// report changed areas (InvalidateArea); when a view or a command needs pixels, Update redraws
// only the invalid area: the canvas colour, then the states of the root (the current one, and the
// onion-skin neighbours dimmed), with the web overlays when slices are shown. Every changed area
// is broadcast on aspect 1 as a CKpRectHolder (one shared holder whose rectangle is overwritten
// before each broadcast: observers copy it during the notification).
//
// The renderer also owns the two feedback display lists of its document - the selection feedback,
// rebuilt from the selection at the next render after the selection changed, and the tool
// feedback - which report their areas through it.
//
// An update either completes, or leaves the area it did not draw invalid: pixels are never handed
// out as current when they are not. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpGView.h"
#include "base/CObservableThing.h"
#include "base/FloatRect.h"
#include "document/services/CFeedbackContext.h"

class CDbDatabase;
class CDbElement;
class CDbImage;
class CKpString;
class CProgressIndicator;
class CDbRootElem;
class CDrawContext;
class CPixelBuffer;

// An object (a tool) that adds feedback of its own to the selection feedback each time it is
// rebuilt.
class IFeedbackDrawer : public virtual CKpObject {
 public:
  virtual void AddFeedback(CFeedbackContext& feedback, int32_t state) = 0;
};

class CDbRenderer : public CObservableThing {
 public:
  ~CDbRenderer() override;

  // --- The invalid area ---
  // Adds the rectangle (or the element's painted bounds grown by a unit, or the whole canvas) to
  // the invalid area and broadcasts it; a failed or interrupted render is forgotten.
  void InvalidateArea(CDbElement* element, const FloatRect* rect);
  void InvalidateAll() { InvalidateArea(nullptr, nullptr); }
  // The bands around the guides; everything when both orientations have guides.
  void InvalidateGuides();
  // Guides of both orientations, the grid and the content are drawn again at the next update.
  void RedrawAll();
  void GetInvalidRect(FloatRect& out) const;
  // A new document image over the rectangle; everything invalid.
  void SetCanvasRect(const FloatRect& rect);
  void SetView(CKpGView* view);
  P<CKpGView> GetView() const { return mView; }
  void ResetRenderState();
  bool HasRenderingFailed() const { return mRenderingFailed; }

  // --- Rendering ---
  // Redraws the invalid area for the state. Interruptible: errors are reported and answered
  // false (an interruption keeps the area for the next interruptible update; any other error
  // stops rendering until the next invalidation). Not interruptible: every error passes to the
  // caller and the area stays invalid. True when the render completed.
  bool Update(int32_t state, bool interruptible, bool showProgress, bool progressThroughRenderer,
              bool throttle);
  void Render(int32_t state, bool showProgress, bool deferErrors, bool progressThroughRenderer,
              bool throttle);
  // A new image of the state over the rectangle (the canvas when null), snapped outward.
  P<CDbImage> RenderState(int32_t state, const FloatRect* rect);
  // Updates (interruptible, never throttled; with `progress` shown and reported through the
  // renderer), then draws the source rectangle of the image scaled into the destination at the
  // point. True when the update completed; otherwise nothing is drawn.
  bool DrawTo(int32_t state, const IntRect& source, double scale, CDbImage* destination,
              IntPoint at, bool progress);
  // Updates (not interruptible), then the pixels of the image.
  void CopyPixels(int32_t state, const IntRect& rect, uint32_t* buffer, int32_t rowBytes);
  CPixelBuffer* UpdateAndGetPixelBuffer(int32_t state);
  CPixelBuffer* GetPixelBuffer() const;
  CDbImage* GetImage() const;
  // The progress callback of a render: broadcasts the area being rendered every so often.
  void Progress();
  // Updates (not interruptible), then the greatest alpha of the image's pixels within the
  // radius of the point, with whether the point lies on the image; -256 while the last render
  // was interrupted.
  int32_t HitTestPixel(int32_t state, FloatPoint point, int32_t radius, bool* onImage);
  // With `update`, brings the state up to date first (progress shown, reported through the
  // renderer, throttled); then writes the rectangle of the image, scaled, into the buffer: the
  // buffer's rows are the rectangle's scaled rows, its left and top edges scaled and rounded
  // down, its right and bottom scaled and rounded up. Pixels outside the image are left alone.
  // True when the update redrew something. EBadParam for a null buffer or a scale that is not
  // positive.
  bool DrawStateInto(int32_t state, const FloatRect& rect, double scale, uint32_t* buffer,
                     int32_t rowBytes, bool update);

  // --- Drag cache ---
  // The background without the first selected element, drawn once at the start of a drag; while
  // it is valid a render blends it in and draws that element alone. Refused for canvases above
  // 2,560,000 pixels, while later states are onion-skinned and for an element inside a group.
  void BuildDragCache();
  void DropDragCache();
  bool HasDragCache() const { return mDragCacheValid; }

  // --- Feedback ---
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
  // The drawer adds its feedback whenever the selection feedback is rebuilt; null removes it.
  void SetFeedbackDrawer(IFeedbackDrawer* drawer) { mFeedbackDrawer = drawer; }
  P<IFeedbackDrawer> GetFeedbackDrawer() const { return mFeedbackDrawer; }
  // Whether the last render was interrupted by the user; the next interruptible update resumes
  // after the element it drew last.
  bool WasInterrupted() const { return mInterrupted; }
  P<CDbElement> GetResumeState() const;
  // The selection feedback is rebuilt at the next render.
  void RequestFeedbackRedraw() { mRedrawFeedback = true; }
  // The context the selection feedback and the transform tool's handles are drawn into.
  CFeedbackContext& GetFeedbackContext() { return mSelectionFeedback; }
  // The records of the selection feedback, respectively of the tool feedback a view draws over
  // the page; valid until that list next changes.
  CFeedbackRange GetFeedbackShapes() const;
  CFeedbackRange GetViewFeedbackShapes() const;
  // Erases the selection feedback (every record for a non-zero kind, else the records after the
  // first marker) and drops the request to rebuild it.
  void ClearFeedback(int32_t kind) { EraseSelectionFeedback(kind != 0); }
  // The transform tool whose handles are added to the selection feedback (null: none); the
  // feedback is rebuilt at the next render so that the change shows.
  void SetTransformTool(IFeedbackDrawer* tool);

 private:
  friend P<CDbRenderer> NewDbRenderer(CDbRootElem* root, CDbDatabase* database);
  CDbRenderer(CDbRootElem* root, CDbDatabase* database);
  void Broadcast(const FloatRect& rect);
  void DrawSelectionFeedback(int32_t state);
  void RenderArea(int32_t state, const FloatRect& area, CProgressIndicator* progress);

  // The selection feedback holds up to a few hundred handles and outlines; the tool feedback
  // rarely more than one shape.
  static constexpr int32_t kSelectionFeedbackCapacity = 300;
  static constexpr int32_t kToolFeedbackCapacity = 1;

  P<CDbRootElem> mRoot;
  CDbDatabase* mDatabase = nullptr;  // not retained: the database holds the renderer
  P<CDrawContext> mDrawContext;      // null while the canvas has no area
  CFeedbackContext mSelectionFeedback{kSelectionFeedbackCapacity};
  CFeedbackContext mToolFeedback{kToolFeedbackCapacity};
  P<CKpGView> mView;
  P<IFeedbackDrawer> mFeedbackDrawer;
  P<CKpString> mProgressLabel;
  P<CDbElement> mResumeState;  // the last element an interrupted render drew
  uint32_t mLastTick = 0;
  int32_t mRapidRedrawThreshold = 0;
  int32_t mThrobRedrawThreshold = 0;
  bool mRenderingFailed = false;
  bool mInterrupted = false;
  bool mRedrawFeedback = true;
  FloatRect mProgressRect = FloatRect::EmptyBounds();
  P<CDbImage> mDragCacheImage;
  bool mDragCacheValid = false;
  P<CDbElement> mDraggedElement;
};

// A new renderer for the root and its database (not retained), with its aspect 1 registered,
// both lists reporting to it and everything invalid. A root without a canvas area gets no image
// until SetCanvasRect gives it one.
P<CDbRenderer> NewDbRenderer(CDbRootElem* root = nullptr, CDbDatabase* database = nullptr);
