#pragma once
// CDbAlias: a symbol placed on a page. One class serves graphic symbols, buttons and animations.
// The instance knows its symbol by unique name and, once bound, holds the definition it shows;
// its own placement (transform, registration point, transform mode), the settings of its kind,
// a cache of rendered frames and the web objects the symbol contributes, cloned for it.
//
// Frame cache: four parallel vectors, one item per frame. A frame without content holds the
// process-wide blank frame image, recognised by identity: it is never moved, cloned or
// transformed, only kept.
//
// Host instance. An instance inside the definition of another instance renders for that
// enclosing instance. A definition may be shown by many instances at once, so the enclosing
// instance is not a property of the nested one: it is set for the length of one use by
// StNestedInstanceHost and cleared afterwards. The nested instance never owns it (the enclosing
// instance owns the definition that owns the nested one; a counted link back would be a cycle).
//
// Instances are used on the main thread.

#include <cstdint>

#include "base/CKpMatrix.h"
#include "base/CVector.h"
#include "base/FloatRect.h"
#include "document/elements/CDbElement.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/elements/IDbQuadHolder.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/elements/IDbVarXform.h"
#include "document/symbols/CDbMaster.h"

class CDbDatabase;
class CKpString;
class CUniqueName;

// The six button values of an instance: its own, or those in force.
struct CButtonValues {
  P<CKpString> text;
  P<CKpString> url;
  P<CKpString> altText;
  P<CKpString> target;
  P<CKpString> sliceBaseName;
  P<IVector> behaviors;
};

// Registration coordinates at or below this mean "no registration point".
inline constexpr float kNoRegistration = -32000.0f;

class CDbAlias : public CDbElement,
                 public IDbButtonContainer,
                 public IDbQuadHolder,
                 public IDbVarXform,
                 public IDbSymbolKind {
 public:
  CDbAlias();
  // A new instance of the symbol placed by the matrix (none: the identity): one graphic frame, no
  // registration point, empty frame cache, nothing shown until it is bound. EBadParam without a
  // symbol name.
  static P<CDbAlias> Create(CUniqueName* symbolID, const CKpMatrix* matrix, int32_t transformMode,
                            CUniqueName* sliceID);
  // Copies the instance's own state (see the .cpp); the property dictionary is copied, never
  // shared. Leaves the binding, the widget state, the host and the slice id alone.
  CDbAlias& operator=(const CDbAlias& other);
  ~CDbAlias() override;

  // The process-wide blank frame image (1 by 1 over (0, 0, 1, 1), fill 0xFFFFFF00), made on
  // first use. ReleaseBlankFrameImage drops it at shut-down.
  static P<CDbImage> GetBlankFrameImage();
  static void ReleaseBlankFrameImage();
  static bool IsBlankFrame(const CKpObject* item);

  // --- Element operations ---------------------------------------------------------------------
  // A new instance filled by CopyBaseStateFrom.
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  // Moves the transform, the frame cache, the web objects and the element part (mask included)
  // by the same whole-pixel delta, so that none of them drifts from the others.
  void Offset(double dx, double dy, int32_t flags) override;
  // Also drops the final frames; bits 1 or 2 drop the raw frames too.
  void InvalidateCache(uint32_t bits) override;
  // Drops the final frames, never the raw ones.
  void InvalidateCaches() override;
  bool ContainsInstance() override { return true; }
  void SetVisible(bool visible) override;
  bool ContainsMarkedInstance() override { return mMarked != 0; }
  bool DependsOnState() override { return true; }
  void DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) override;
  // Selecting rebuilds a pending widget; a failure of the rebuild does not stop the selection.
  void Select() override;
  // The final rendering for the state, made on demand.
  P<CDbImage> GetDisplayRendering(int32_t state) override;
  // The final rendering's coverage; an instance that cannot render covers (0, 0, 10, 10) fully.
  P<CDbMask> NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                             const FloatRect* clip) override;
  // When a rebuild is pending: a widget instance makes its private definition anew from the
  // saved one and runs its widget script; then every widget instance nested in the definition
  // with a pending rebuild is rebuilt the same way, depth first. Beginning a command meanwhile
  // keeps its re-entry check (the rebuild depth does not lift it).
  void RebuildWidget();
  // A widget instance: the private definition becomes a new duplicate of the saved one and the
  // widget script runs on it; it is left the widget manager's current instance. Nothing for
  // other instances.
  void RefreshWidgetMaster();
  bool NeedsWidgetRebuild() const { return mNeedsWidgetRebuild != 0; }
  void SetNeedsWidgetRebuild(bool on) { mNeedsWidgetRebuild = on ? 1 : 0; }
  // The definition as bound; for a widget instance the saved duplicate its private copy is
  // made from.
  P<CDbMaster> GetWidgetSource() const { return mWidgetSource; }
  bool CanEditInPlace() const override { return true; }
  bool HasContextMenu() const override { return true; }
  int32_t GetTypeNameId() const override;
  // The source's instance state under the matrix: a pure translation is rounded to whole units
  // first; frame images are cloned through it (the blank frame kept), frame image bounds moved by
  // a translation and dropped for any other matrix (the next query renders them again). Flag 4
  // keeps the slice id, the show-down setting and the button cache.
  void CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform, int32_t flags,
                         P<CNineSliceGuideHandle>& guide) override;
  // The copy pasted into the root's document: a slice id the document already uses is replaced,
  // at most one button there shows its down state on load, a base name another button uses is
  // given up, and the copy's own behaviours are its own list.
  P<CDbElement> MakeCopy(CDbRootElem* root) override;
  bool HasButtonText() const override { return static_cast<bool>(mButtonOwn.text); }

  // --- Binding and identity -------------------------------------------------------------------
  P<CDbMaster> GetMaster() const { return mMaster; }
  // Shows the definition and takes from it the kind, the state and frame counts, the
  // registration point, the button options, the marked-instance answer and the web objects (whose
  // slice names are reconciled with the database's page). A button with its own label text shows
  // a private copy of the definition carrying that text; a widget instance gets its private
  // working copy. `build` renders the frames now when none are measured; `invalidate` drops the
  // caches and has the database redraw. The database (none allowed) hears of the change. False,
  // with nothing changed, without a definition.
  bool BindToSymbol(CDbMaster* master, CDbDatabase* database, bool build, bool invalidate);
  bool BindToSymbol(CDbMaster* master, bool invalidate) {
    return BindToSymbol(master, nullptr, false, invalidate);
  }
  P<CUniqueName> GetSymbolID() const { return mSymbolID; }
  // Stores the name and drops the definition until the next binding.
  void SetSymbolID(CUniqueName* id);
  P<CUniqueName> GetSliceID() const { return mSliceID; }
  void GetRegistration(FloatPoint* out) const { *out = mRegistration; }
  // The content bounds of the frame in symbol coordinates; EArrayIndexOutOfBounds for a frame
  // the instance does not have.
  void GetFrameContentBounds(FloatRect* out, int32_t frame) const;
  int32_t GetKind() const { return mKind; }
  uint8_t GetSymbolOptionFlag() const { return mSymbolOptionFlag; }
  bool IsButton() const { return mKind == kSymbolButton; }
  int32_t GetFrameCount() const { return mFrameCount; }

  P<CKpString> GetWidgetProperties() const { return mWidgetProperties; }
  // Stores the text and marks the kind stale (the next binding reads it again).
  void SetWidgetProperties(CKpString* properties);
  void SetTypeStale(uint8_t stale) { mTypeStale = stale; }
  uint8_t IsTypeStale() const { return mTypeStale; }
  uint8_t HasSymbolChanged() const { return mSymbolChanged; }

  // The second transform: what moves a copy made while an enclosing 9-slice symbol lays out its
  // content.
  const CKpMatrix& GetAltTransform() const { return mAltTransform; }

  // The instance whose definition this one lies in, for the current use only; null outside one.
  CDbAlias* GetHostInstance() const { return mHostInstance; }
  void SetHostInstance(CDbAlias* host) { mHostInstance = host; }

  // --- Animation -----------------------------------------------------------------------------
  // The document state of frame 0: the state recorded in the instance's pick path (kinds 0 and
  // 2), else 0.
  int32_t GetFirstFrame();
  // The state less the first frame.
  int32_t GetFrameOffset(int32_t state);
  // An animation: the first frame plus its frame count; other kinds 0.
  int32_t GetEndFrame();
  // Null outputs are skipped.
  void GetAnimationSettings(int32_t* numFrames, FloatPoint* offset, int32_t* rotation,
                            double* scale, uint8_t* startOpacity, uint8_t* endOpacity) const;
  // A frame count below 2 stores 1; the caches go.
  void SetAnimationSettings(int32_t numFrames, const FloatPoint* offset, int32_t rotation,
                            double scale, uint8_t startOpacity, uint8_t endOpacity);
  // `m` becomes the placement of the frame: registration shift, transform, then for frames
  // after the first of an animation rotation and scale about the symbol origin and the movement.
  // Frames past the last keep the last frame's pose.
  void GetFrameMatrix(CKpMatrix* m, int32_t frame) const;
  // An animation's opacity interpolated for the request's state (repeating every mFrameCount
  // frames); the element's own before the first frame and for other kinds.
  uint8_t GetEffectiveOpacity(const CRenderRequest* request) const override;
  // Where the registration point lies at frame 0, and that point moved by the offset.
  void GetMotionPathEnds(FloatPoint* start, FloatPoint* end) const;
  void DrawMotionPath(CFeedbackContext* context, const FloatPoint* start, const FloatPoint* end);
  // The motion-path point under the mouse: the end (mFrameCount - 1), the start (0), then the
  // in-between points from the start side; -1 for none. `hit` receives the point.
  int32_t HitMotionPathPoint(double zoom, const FloatPoint& mouse, FloatPoint* hit);
  int32_t GetGrabbedIndex() const { return mGrabbedIndex; }

  // --- Editing on the canvas: the representative web object first, then the motion path ---------
  bool HitsEditArea(double zoom, const CToolMouseRecord& mouse) override;
  bool StartEditTrack(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                      P<CKpObject>& out) override;
  void DrawEditFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                        CUndoBuffer* undoBuffer, int32_t value) override;
  // The end of a drag: a grabbed motion-path point is committed as one recorded step (moving the
  // instance and/or changing its animation offset) and let go.
  void TrackEdit(int32_t phase, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                 int32_t value, bool flag) override;
  bool WantsEditCursor(CKpGView* view, const CToolMouseRecord& mouse) override;
  void AddContextMenuItems(OpaqueMenuRef* menu, CUndoBuffer* undoBuffer, int32_t value,
                           int32_t flags) override;
  // The representative web object's handle test; false without one.
  bool IsOverWebObjectHandle(double zoom, const CToolMouseRecord& mouse, bool flag);

  // --- Button values: 0 text, 1 URL, 2 alternate text, 3 target, 4 slice base name --------------
  // The instance's own value; EArrayIndexOutOfBounds outside 0..4.
  P<CKpString> GetOwnButtonString(int32_t which) const;
  void SetButtonString(int32_t which, CKpString* value);
  // The value in force (own, else the symbol's); null for an instance that is no button.
  P<CKpString> GetButtonString(int32_t which);
  P<IVector> GetOwnButtonBehaviors() const { return mButtonOwn.behaviors; }
  void SetButtonBehaviors(IVector* behaviors);
  // The symbol's behaviours first, then the instance's own; null for no button.
  P<IVector> GetButtonBehaviors();
  void SetShowDownOverride(uint8_t override, uint8_t value);
  void GetShowDownOverride(uint8_t* override, uint8_t* value) const;
  uint8_t GetShowDown();
  bool IsSymbolBehaviorIndex(int32_t index);
  int32_t ToOwnBehaviorIndex(int32_t index);

  // --- Web objects -------------------------------------------------------------------------------
  // The web objects cloned for this instance through the matrix (null: none; an empty result is
  // null). Graphic and animation instances clear their slices' base names unless the flags keep
  // identities (4). With button values, hotspots carry the resolved link values and behaviours
  // and slices the resolved base name, slices dropping the link values when hotspots exist. The
  // one slice of a button (or of a single cloned web object) gets the instance's slice id, made
  // on first use.
  // The guide handle (none allowed) is handed to each web object's copy.
  P<IVector> CloneWebObjects(const IVector* source, const CKpMatrix* matrix,
                             bool applyButtonValues, int32_t flags,
                             CNineSliceGuideHandle* guide = nullptr);
  // A whole-pixel move clones the placed list through it; anything else places the untransformed
  // list through the frame-0 matrix.
  P<IVector> PlaceWebObjects(const IVector* untransformed, const IVector* placed,
                             const CKpMatrix* change, int32_t flags,
                             CNineSliceGuideHandle* guide = nullptr);
  void CollectWebObjects(IVector* into) override;
  bool HasSlice() const;
  bool ContainsButton() override { return HasSlice(); }
  // A button: its first slice; other kinds: the slice when exactly one placed object is one.
  P<CKpObject> GetSlice() const;
  // The web object that stands for the instance in editing, or null.
  P<CDbElement> GetRepresentativeWebObject() const;
  void DrawWebObjects(CRenderRequest& request) override;
  P<IVector> GetPlacedWebObjects() const { return mPlacedWebObjects; }
  P<IVector> GetWebObjects() const { return mWebObjects; }
  // Keeps the base names of the instance's slices unique: among its own slices, and against the
  // other web objects of the database's page. Nothing without web objects or database, for a
  // symbol database, or when the database does not hold the instance.
  void UpdateSliceNames(CDbDatabase* database);

  // --- Frame cache -------------------------------------------------------------------------------
  // Renders one image per frame from the definition (none: nothing). With live effects or an
  // enabled mask and raw frames already kept, only mask and effects are applied again. A frame
  // that shows nothing holds the blank frame; when no frame shows anything, frame 0 becomes a
  // transparent 40 by 40 square around the registration point so the instance stays selectable.
  // A failure leaves both image lists empty and passes on. A guide handle passed in (a 9-slice
  // symbol's instance being transformed) takes the instance's base placement into its matrix
  // before the first frame renders.
  // (The 9-slice guides of the definition itself always get the base placement.)
  void BuildFrameCache(CDbMaster* master, CNineSliceGuideHandle* guide = nullptr);
  void UpdateFrameImageBounds(const IVector& frames);
  // The frame shown at the document state, -1 for none; builds the cache when it is empty.
  // Buttons: the state itself; animations: the state less the first frame; graphics: that
  // offset repeating over the frames (state -1 gives frame 0).
  int32_t FrameIndexForState(int32_t state);
  void ClearFrameBoundsCache() { mFrameImageBounds = NewVector(); }
  // The symbol's content changed: the frames go and are rendered again on the next query.
  void SymbolContentChanged();
  // The frame image of the state, or null (no frame, or the blank one).
  P<CDbImage> RenderFinal(CProgressIndicator* progress, int32_t state, const FloatRect* clip,
                          bool flag) override;
  P<CDbImage> RenderUnmasked(CProgressIndicator* progress, int32_t state,
                             const FloatRect* clip) override;
  // A new image: the frame, grown with transparent pixels to what the mask and live effects
  // need, with the instance's mask and effects applied (null for null).
  P<CDbImage> ApplyMaskAndEffectsToFrame(CDbImage* image, int32_t state);

  // --- Bounds and hit testing -------------------------------------------------------------------
  // The union of the frames' bounds grown by mask and effects (an animation at a state: that
  // frame only), with the placed web objects when asked. False, with (0, 0, 10, 10), when empty.
  // A cache built here is built with the guide handle.
  bool GetFramesPaintedBounds(FloatRect& out, bool withWebObjects, int32_t state,
                              CNineSliceGuideHandle* guide = nullptr);
  // Kind 0: the frames' bounds ((0, 0, 10, 10) when empty); kind 1: GetFramesPaintedBounds, with
  // the auxiliary object as guide handle when it is one.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  void GetBoundsInState(int32_t state, FloatRect& out) override;
  // Exact tests go to the element's own test; otherwise the painted frame bounds are hit.
  bool HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
               double tolerance, int32_t flags, int32_t state) override;
  // The frames' outline for the feedback kind: nothing for kind 2; kind 5 only the bounds box, in
  // 0x0000E0FF; otherwise the bounds box (mask colour when `maskFeedback`), the instance box and
  // the motion path (animations) or the registration mark.
  void DrawFrameFeedback(CFeedbackContext& context, int32_t kind, int32_t state,
                         bool maskFeedback);
  // The frame feedback, then a button's slices and hotspots draw their own.
  void DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t state,
                       bool maskFeedback) override;

  // --- Frame cache for the native document format ---------------------------------------------
  // Only into an empty final-frame vector; a widget instance is then rebuilt before its next
  // selection.
  void AdoptStoredFrameImage(CDbImage* image);
  // The first final frame, or null.
  P<CDbImage> GetStoredFrameImage() const;
  int32_t GetFinalFrameCount() const;
  int32_t GetRawFrameCount() const;
  P<CDbImage> GetFinalFrame(int32_t index) const;

  // Sets this instance as the host of every instance directly inside its definition's states
  // (only when the definition is marked as holding instances); null clears them again.
  void MarkNestedInstances(CDbAlias* host);

  // --- IDbButtonContainer -----------------------------------------------------------------------
  int32_t GetStateCount() const override { return mStateCount; }

  // --- IDbQuadHolder ----------------------------------------------------------------------------
  bool GetQuad(FloatPoint quad[4]) override;
  void SetQuad(const FloatPoint quad[4]) override;
  void GetTransform(CKpMatrix* out) override;
  void SetTransform(const CKpMatrix* matrix) override;
  bool QuadToTransform(const FloatPoint quad[4], CKpMatrix* out) override;

  // --- IDbVarXform ------------------------------------------------------------------------------
  // Stores only 0 and 1; the caches go in every case.
  void SetTransformMode(int32_t mode) override;
  int32_t GetTransformMode() const override { return mTransformMode; }

  // --- IDbSymbolKind ----------------------------------------------------------------------------
  int32_t GetSymbolType() const override { return mKind; }
  P<CUniqueName> GetMasterName() const override { return mSymbolID; }

 protected:
  // The frame cache as the frame renderer fills it: one image (or the blank frame) with its
  // bounds per frame, both vectors made when missing.
  void AppendFrame(CDbImage* raw, CDbImage* final, const FloatRect& bounds);

 private:
  // The union of the non-empty frame content rectangles (an animation: the first); empty when
  // there is none.
  FloatRect ContentRect() const;
  // The registration point, then the transform (frame 0 of an animation).
  CKpMatrix FrameZeroMatrix() const;
  // The interpolation divisor: mFrameCount - 1 when that is at least 2, else 1.
  int32_t FrameDivisor() const { return mFrameCount - 1 >= 2 ? mFrameCount - 1 : 1; }
  void ResolveButtonValues();
  // The registration point, button options, marked-instance answer and web objects of the
  // bound definition; slice names reconciled with the database.
  void ApplySymbolSettings(CDbDatabase* database);

  uint8_t mTypeStale = 0;
  uint8_t mSymbolChanged = 0;
  P<CKpString> mWidgetProperties;
  CDbAlias* mHostInstance = nullptr;  // not owned; see the header comment
  CKpMatrix mTransform;
  CKpMatrix mAltTransform;
  P<CUniqueName> mSymbolID;
  int32_t mTransformMode = 0;
  FloatPoint mAnimOffset{0.0f, 0.0f};
  double mAnimScale = 100.0;
  uint8_t mAnimStartOpacity = 255;
  uint8_t mAnimEndOpacity = 255;
  int32_t mAnimNumFrames = 1;
  int32_t mAnimRotation = 0;
  CKpMatrix mBaseTransform;
  CButtonValues mButtonOwn;
  uint8_t mShowDownValue = 0;
  uint8_t mShowDownOverride = 0;
  P<CDbMaster> mMaster;
  P<CDbMaster> mWidgetSource;
  uint8_t mNeedsWidgetRebuild = 1;
  FloatPoint mRegistration{0.0f, 0.0f};
  int32_t mFrameCount = 1;
  P<IVector> mRawFrameImages;
  P<IVector> mFinalFrameImages;
  P<IVector> mFrameImageBounds;
  P<IVector> mFrameContentBounds;
  int32_t mKind = kSymbolGraphic;
  int32_t mStateCount = 0;
  uint8_t mSymbolOptionFlag = 1;
  FloatPoint mDragPoint{0.0f, 0.0f};
  FloatPoint mGrabbedPoint{0.0f, 0.0f};
  int32_t mGrabbedIndex = -1;
  CButtonValues mButtonResolved;
  uint8_t mShowDownResolved = 0;
  uint8_t mButtonResolvedOnce = 0;
  uint8_t mButtonCacheValid = 0;
  P<IVector> mWebObjects;
  P<IVector> mPlacedWebObjects;
  CButtonOptions mButtonOptions;
  uint8_t mMarked = 0;
  P<CUniqueName> mSliceID;
};

// Sets an instance as the host of the instances inside its definition for one use (rendering its
// frames), and clears them when the scope ends, so no nested instance keeps a host that may go.
// The scope holds the host (and so its definition) for its length.
class StNestedInstanceHost {
 public:
  explicit StNestedInstanceHost(CDbAlias& host) : mHost(&host) { mHost->MarkNestedInstances(mHost.get()); }
  ~StNestedInstanceHost() { mHost->MarkNestedInstances(nullptr); }
  StNestedInstanceHost(const StNestedInstanceHost&) = delete;
  StNestedInstanceHost& operator=(const StNestedInstanceHost&) = delete;

 private:
  P<CDbAlias> mHost;
};
