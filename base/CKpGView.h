#pragma once
// The platform-neutral half of a document's canvas view: the zoom policy (a fixed ladder of zoom
// levels and zooming around a point), the view's own menu commands, the cached content bounds and
// the animated selection outline, and the forwarding of mouse and modifier changes to the tools.
// Everything that needs the platform goes to the view's owner (IKpGViewOwner); everything that
// needs the document model or the tools goes through IGViewServices, which the layers above
// install (this floor cannot see them).

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CSimpleObserver.h"
#include "base/FloatRect.h"

#include "base/IObservable.h"

// The platform view behind a CKpGView. GetZoom and GetDisplayMode are required; the rest answer as
// a view without a window would.
class IKpGViewOwner {
 public:
  // The document database, retained; null when none.
  virtual P<CKpObject> GetDatabaseObject() { return nullptr; }
  virtual void BusyChanged(bool /*busy*/) {}
  // The view's scale, 1 = 100 %.
  virtual double GetZoom() const = 0;
  virtual void SetZoom(double /*zoom*/, bool /*flag*/) {}
  // The visible area in document coordinates; the empty rectangle without a window.
  virtual void GetVisibleRect(FloatRect& out) { out = FloatRect::EmptyBounds(); }
  virtual void ScrollTo(FloatPoint /*origin*/, bool /*flag*/) {}
  virtual void SetCursor(int32_t /*id*/, int32_t /*kind*/) {}
  // The display mode; 1 draws outlines and makes picks exact.
  virtual int32_t GetDisplayMode() const = 0;
  virtual void SetDisplayMode(int32_t /*mode*/) {}
  virtual int32_t HitTest(CKpObject* /*element*/, FloatPoint /*point*/) { return 0; }
  virtual void RedrawElement(CKpObject* /*element*/) {}
  virtual void SendCommand(int32_t /*command*/) {}
  virtual void OpenTextEditor(const FloatRect& /*rect*/, bool /*flag*/) {}
  virtual void UpdateNow() {}
  virtual void AnimateSelectionOutline(int32_t /*phase*/) {}
  virtual void SetRulerMarks(FloatPoint /*point*/, int32_t /*which*/) {}
  virtual void ShowRulerMarks(int32_t /*show*/) {}
  virtual bool AreRulersVisible() { return false; }
  virtual void SetRulersVisible(bool /*visible*/) {}
  virtual bool GetOwnerFlag() { return false; }
  virtual void SetOwnerFlag(bool /*flag*/) {}
  virtual P<CKpObject> GetOwnerObject() { return nullptr; }
  virtual void Hook() {}
  virtual void InvalidateRect(const FloatRect& /*rect*/) {}
  virtual int32_t TimingQuery(bool /*flag*/) { return 0; }
  virtual bool QueryPoint(float /*x*/, float /*y*/, FloatPoint& out) {
    out = FloatPoint{0, 0};
    return false;
  }

 protected:
  ~IKpGViewOwner() = default;
};

class CKpGView;

// What the view asks of the document model, the tools and the application. The defaults answer
// as a session without documents or tools: no canvas, no selection, nothing to paste, nothing
// observed, and the tool and text-editing calls do nothing.
class IGViewServices {
 public:
  virtual ~IGViewServices() = default;
  virtual bool GetCanvasRect(CKpObject* /*database*/, FloatRect& out) {
    out = FloatRect::EmptyBounds();
    return false;
  }
  // The selection's bounds; false when nothing is selected.
  virtual bool GetSelectionBounds(CKpObject* /*database*/, FloatRect& /*out*/) { return false; }
  // The bounds of the bitmap pixel-selection mask at level 127; empty without one.
  virtual FloatRect GetMaskBounds(CKpObject* /*database*/) { return FloatRect::EmptyBounds(); }
  virtual bool IsBitmapEditMode(CKpObject* /*database*/) { return false; }
  virtual void RedrawRenderer(CKpObject* /*database*/) {}
  // The document manager's notice (kind 53) that the view zoomed.
  virtual void NotifyZoomed(CKpGView* /*view*/) {}
  virtual bool IsCurrentView(const CKpGView* /*view*/) { return false; }
  virtual bool HasCurrentDocument() { return false; }
  virtual bool CanPaste() { return false; }
  virtual void LogCommandUsage(int32_t /*event*/) {}
  // Makes the tool at that place of the tool list current.
  virtual void SelectTool(int32_t /*index*/) {}
  virtual bool IsEditingText() { return false; }
  virtual void RefreshTextEditState() {}
  // The observable that tells of the kind (6 tools, 20 session ticks, 13 documents), or null.
  virtual P<IObservable> GetObservableForKind(int32_t /*kind*/) { return nullptr; }
  // Hands a tool change (its payload) to the view's tool handling.
  virtual void ToolChanged(CKpGView* /*view*/, CKpObject* /*tool*/) {}
  virtual void MouseEntered(CKpGView* /*view*/) {}
  virtual void MouseLeft(CKpGView* /*view*/) {}
  // Modifier changes (the view decides which steps run; these do the tool work).
  // Shift went down alone: the tool manager's fixed Shift tool becomes its override tool, unless
  // the active tool is busy or a text element is being edited in place.
  virtual void ShiftPressed(CKpGView* /*view*/) {}
  // The application session's flag for "no Command or Shift down".
  virtual void SetNoModifierFlag(bool /*none*/) {}
  // The tool the view pins while Command is down: a 9-slice guide tool when Command goes down on
  // an enabled guide of a symbol with the selection tool active, else the manager's active tool.
  virtual P<CKpObject> ToolToPin(CKpGView* /*view*/, FloatPoint /*where*/) { return GetActiveTool(); }
  // The drawing-feedback update of the tools that show one while no modifier is down.
  virtual void UpdateHoverFeedback(CKpGView* /*view*/, CKpObject* /*tool*/, FloatPoint /*where*/,
                                   uint32_t /*modifiers*/) {}
  // The active tool's own modifier-change operation.
  virtual void ToolModifiersChanged(CKpObject* /*tool*/, CKpGView* /*view*/, FloatPoint /*where*/,
                                    uint32_t /*modifiers*/, uint32_t /*changed*/) {}
  // Whether the manager's active tool is tracking the mouse.
  virtual bool IsActiveToolTracking() { return false; }
  // Erases the tool feedback of the database (mode 0: after the first marker; else all) and marks
  // its renderer for a redraw when asked.
  virtual void EraseFeedback(CKpObject* /*database*/, int32_t /*mode*/, bool /*invalidateRenderer*/) {}
  // The tool manager's active tool (its override tool when set), retained; null without tools.
  virtual P<CKpObject> GetActiveTool() { return nullptr; }
  // The tool manager follows the view after a hit test.
  virtual void FollowHitTest(CKpGView* /*view*/) {}
  // Makes the view the one the database's renderer draws into.
  virtual void SetDatabaseView(CKpObject* /*database*/, CKpGView* /*view*/) {}
  // Whether the element is a bitmap element that the database holds.
  virtual bool IsBitmapElementOf(CKpObject* /*database*/, CKpObject* /*element*/) { return false; }
  // The rendered current state sampled at the point over a square of the radius; -256 outside
  // the rendered area (and without a database). `flag` gets the renderer's flag for the sample.
  virtual int32_t SampleRendered(CKpObject* /*database*/, FloatPoint /*point*/, int32_t /*radius*/, uint8_t* flag) {
    if (flag) *flag = 0;
    return -256;
  }
  // The current state rendered over the rectangle into a new image, retained; null without one.
  virtual P<CKpObject> RenderState(CKpObject* /*database*/, const FloatRect& /*rect*/) { return nullptr; }
  // The document's resolution and its unit (0 per inch, 1 per centimetre).
  virtual void GetResolution(CKpObject* /*database*/, double& value, int32_t& unit) {
    value = 72.0;
    unit = 0;
  }
};
IGViewServices& GetGViewServices();
// Not owned; null puts the defaults back.
void SetGViewServices(IGViewServices* services);

class CKpGView : public virtual CKpObject, public INonRefcountedObserver {
 public:
  static constexpr int32_t kZoomLevelCount = 17;
  static constexpr double kMinZoom = 0.0625;
  static constexpr double kMaxZoom = 64.0;
  // The zoom ladder: factor and the command that selects it (-1 none).
  static double ZoomFactorAt(int32_t level);
  static int32_t ZoomCommandAt(int32_t level);

  // A new view (count 1) bound to the owner, which must outlive it or detach first; observers
  // attached.
  static P<CKpGView> CreateForOwner(IKpGViewOwner* owner);
  ~CKpGView() override;

  static double ClampZoom(double zoom);
  // The next ladder level in or out from a zoom (a zoom between levels goes to the neighbour in
  // that direction; one outside the ladder is clamped).
  static double StepZoom(double zoom, bool zoomIn);
  double GetMinZoom() const { return kMinZoom; }
  double GetMaxZoom() const { return kMaxZoom; }

  void SetBusy(bool busy);
  bool IsBusy() const { return busy; }
  // The owner's zoom factor; EInternalError without an owner (as every owner operation below).
  double GetZoom() const;
  // The owner's display mode; EInternalError without an owner.
  int32_t GetDisplayMode() const;
  void SetDisplayMode(int32_t mode);
  void GetVisibleRect(FloatRect& out) const;
  // The database's canvas rectangle (empty without one).
  FloatRect GetCanvasRect() const;
  // Zooms to the clamped factor keeping the centre (the visible centre when none) in the middle.
  void ZoomAround(double zoom, const FloatPoint* centre, bool flag);
  void ScrollTo(const FloatPoint& origin, bool flag);
  void SetCursor(int32_t id, int32_t kind);
  void SendCommand(int32_t command);
  void Update();
  void InvalidateRect(const FloatRect& rect);
  void SetOwnerFlag(bool flag);
  bool HasContentBounds();
  FloatRect GetContentBounds();
  void FlushContentBounds();
  int32_t GetAntsPhase() const { return antsPhase; }
  int32_t AdvanceAntsPhase();
  bool IsCurrentView() const;
  bool IsMouseInside() const { return mouseInside; }

  void AttachObservers(bool on);
  // Fits the rectangle in the visible area with a margin of 30 pixels.
  void ZoomToFit(const FloatRect& rect);
  // Re-centres on the rectangle when it is not wholly visible, keeping the zoom.
  void ScrollRectIntoView(const FloatRect& rect);
  void ZoomAroundSelection(double zoom, bool flag);
  // The preference "PickDistance" (pixels) in document units at the current zoom.
  double PickTolerance() const;
  void MouseEntered();
  void MouseLeft();
  // Modifier flags: 0x100 Command, 0x200 Shift; `changed` marks the flags that changed. Only the
  // current view reacts.
  static constexpr uint32_t kCommandKey = 0x100, kShiftKey = 0x200;
  void ModifiersChanged(FloatPoint where, uint32_t modifiers, uint32_t changed);

  // The owner's document database, retained; null without an owner.
  P<CKpObject> GetDatabase() const { return Database(); }
  // Sets the cursor (0, 10000), asks the owner's hit test, then lets the tool manager follow this
  // view; EInternalError without an owner.
  int32_t HitTest(CKpObject* element, FloatPoint point);
  void EditTextInRect(const FloatRect& rect, bool flag);
  int32_t SampleRendered(FloatPoint point, int32_t radius, uint8_t* flag);
  P<CKpObject> RenderState(const FloatRect& rect);
  void GetResolution(double& value, int32_t& unit);
  // Observers off and on, the database told that this is its view, then Update.
  void Reattach();
  // Redraws a bitmap element of this view's database; nothing for another element.
  void RedrawImage(CKpObject* element);
  // The tool this view pins (while Command is down), else the tool manager's active tool.
  P<CKpObject> GetActiveTool() const;
  P<CKpObject> GetToolOverride() const { return toolOverride; }
  void SetToolOverride(CKpObject* tool) { toolOverride = tool; }
  // Forwarders to the owner used by tools.
  void SetRulerMarks(FloatPoint point, int32_t which) { Owner().SetRulerMarks(point, which); }
  void ShowRulerMarks(int32_t show) { Owner().ShowRulerMarks(show); }
  bool AreRulersVisible() { return Owner().AreRulersVisible(); }
  void SetRulersVisible(bool visible) { Owner().SetRulersVisible(visible); }
  bool GetOwnerFlag() { return Owner().GetOwnerFlag(); }
  bool QueryPoint(float x, float y, FloatPoint& out) { return Owner().QueryPoint(x, y, out); }

  // Command status bits: 1 enabled, 2 checked, 8 shown unchecked. 1 when the view handles it.
  int32_t FindCommandStatus(int32_t command, int32_t* status);
  int32_t ObeyCommand(int32_t command);
  void Notify(IObservable* source, CKpObject* message) override;

  // Forgets the owner (the platform view is going away).
  void DetachOwner() { owner = nullptr; }
  IKpGViewOwner* GetOwner() const { return owner; }

 private:
  explicit CKpGView(IKpGViewOwner* owner) : owner(owner) {}
  IKpGViewOwner& Owner() const;
  P<CKpObject> Database() const;

  IKpGViewOwner* owner;  // not owned
  P<CSimpleObserver> observers[3];
  P<IObservable> observed[3];
  bool busy = false;
  bool mouseInside = false;
  FloatRect contentBounds = FloatRect::EmptyBounds();
  int32_t antsPhase = 0;
  P<CKpObject> toolOverride;
};
