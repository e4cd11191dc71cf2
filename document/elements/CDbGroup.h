#pragma once
// CDbGroup: an element made of other elements. It holds its children in a vector like a cel, but
// it is drawn, moved, masked and copied as one object with its own opacity, blend mode, mask and
// effects. A group that carries smart-shape data is a smart shape.
//
// The group owns its child vector; children that enter through SetChildren, ReplaceChildren and
// the copies are registered in its id table. Undo gives the group new children by swapping whole
// vectors, so every change of the children that must be undoable goes through a record.

#include <cstdint>

#include "document/elements/CDbElement.h"
#include "document/elements/CToolMouseRecord.h"
#include "document/elements/IDbHasPath.h"

class CDbPath;

// The smart-shape data of a group: the record of the script-driven shapes. The script layer
// supplies it; a group without it is a plain group.
class ISmartShapeData : public virtual CKpObject {
 public:
  // The group is a smart shape while the data holds at least one object.
  virtual bool HasObjects() const = 0;
  // A copy, transformed when a transform is given.
  virtual P<ISmartShapeData> Copy(const CKpMatrix* transform, int32_t flags) const = 0;
  virtual void Offset(double dx, double dy) = 0;

  // The control points come before the group's own corner handles: each hook answers whether it
  // handled the event, and the group goes on with its corners only when it did not. By default
  // the data has no control points.
  virtual bool HitsControlPoint(double zoom, const CToolMouseRecord& mouse);
  virtual bool StartControlDrag(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* buffer);
  virtual bool DrawControlFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                                   CUndoBuffer* buffer, int32_t value);
  virtual bool TrackControlDrag(int32_t phase, const CToolMouseRecord& mouse, CUndoBuffer* buffer,
                                int32_t value, bool flag);
  // The element of the shape under the point; null by default.
  virtual P<CKpObject> FindPart(double zoom, const FloatPoint& point);
  // A control point is being dragged.
  virtual bool HasCurrentControlPoint() const;
  // The shape's own marks, drawn after the group's selection frame.
  virtual void DrawFeedback(CFeedbackContext& context, int32_t kind, int32_t value, bool flag);

  ~ISmartShapeData() override = default;
};

inline constexpr int32_t kGroupTypeNameId = 13041;
inline constexpr int32_t kSmartShapeTypeNameId = 13043;

class CDbGroup : public CDbElement, public virtual IDbHasPath {
 public:
  ~CDbGroup() override;

  // --- Bounds, movement and drawing -------------------------------------------------------------
  // Kinds 0 and 1 from the children (kind 1 from the group's cached rendering when it has one),
  // grown by the group's mask and effects for kind 1.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  // Moves every child to its bounds' corner plus the delta, then the smart-shape data and the
  // group's own parts. Bit 0x4 of the flags is not passed on.
  void Offset(double dx, double dy, int32_t flags) override;
  bool IsContainer() const override { return true; }
  void DrawStroke(CRenderRequest& request) override;
  void DrawFill(CRenderRequest& request) override;
  void CollectUndrawable(IVector* collector) override;
  // Hiding drops the cached renderings.
  void SetVisible(bool visible) override;
  void DrawIntoImage(CRenderRequest& request, uint8_t opacity, uint8_t blendMode) override;
  // EInternalError for a null image: the children drawn straight into the image.
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override;
  void DrawOutline(CRenderRequest& request) override;
  // Flag bit 1: the union of the children's coverage masks; otherwise the alpha of the group's
  // rendering over its painted bounds.
  P<CDbMask> NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                             const FloatRect* clip) override;

  // --- Copies -----------------------------------------------------------------------------------
  P<CDbElement> Duplicate() override;
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  P<CDbElement> MakeCopy(CDbRootElem* root) override;
  // The children in the opposite order.
  virtual P<CDbElement> DuplicateReversed();

  // --- Queries answered from the children -------------------------------------------------------
  bool IsSmartShape() const override;
  bool ContainsMarkedInstance() override;
  bool DependsOnState() override;
  // Only a group of one child shows that child's handles.
  void DrawFillHandles(CFeedbackContext& context) override;
  void DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) override;
  bool ContainsButton() override;
  bool CanEditInPlace() const override { return true; }

  // --- Resizing by a corner ---------------------------------------------------------------------
  // A selected group is hit near a corner (closer than the pick tolerance to a horizontal and a
  // vertical edge at once).
  bool HitsEditArea(double zoom, const CToolMouseRecord& mouse) override;
  // Starts a corner drag and makes the group the only selection; false off a corner.
  bool StartEditTrack(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                      P<CKpObject>& out) override;
  // The rubber rectangle and the scale on the info panel.
  void DrawEditFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                        CUndoBuffer* undoBuffer, int32_t value) override;
  // Ends the drag with the recorded transform step that maps the start bounds onto the rectangle.
  void TrackEdit(int32_t phase, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                 int32_t value, bool flag) override;
  bool WantsEditCursor(CKpGView* view, const CToolMouseRecord& mouse) override;
  // The selection frame (nothing for kind 2).
  void DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value, bool flag) override;
  bool IsTracking() const { return mTracking != 0; }
  P<CKpObject> FindEditPart(double zoom, const FloatPoint& point) override;
  // A smart shape whose control point is being dragged.
  bool IsLiveSmartShape() const override;
  int32_t GetTypeNameId() const override;
  P<IVector> GetChildren() const override { return mChildren; }
  // EOutOfMem for a null vector.
  void SetChildren(IVector* children) override;
  void ReplaceChildren(IVector* oldChildren, IVector* newChildren) override;

  // --- IDbHasPath -------------------------------------------------------------------------------
  bool CanSnapToPixel() override;
  bool HasSnappableChildren() override { return true; }
  bool IsTextShape() override { return false; }
  P<CDbPath> GetPath() override;
  bool GetSnapOffsetMode(bool closedContour) override;
  // Replaces the snappable children by their snapped copies in one undoable step of the group's
  // own database (a group outside any database takes them directly); answers null, since the
  // group itself stays.
  P<CDbElement> NewSnappedToPixel() override;
  void ResetSnapState() override;
  void ClearSnapFlag(bool value) override;

  // --- Smart-shape data -------------------------------------------------------------------------
  P<ISmartShapeData> GetSmartShapeData() const { return mSmartShape; }
  void SetSmartShapeData(ISmartShapeData* data) { mSmartShape = data; }
  bool AreChildCachesDropped() const { return mChildCachesDropped != 0; }

 protected:
  CDbGroup();
  // Makes the vector itself the child list (linked to the group, not registered).
  void AdoptChildren(P<IVector> children);

 private:
  friend P<CDbGroup> NewDbGroup();
  friend P<CDbGroup> NewDbGroupWithChildren(IVector* children);

  P<CDbGroup> DuplicateGroup(bool reverse);
  // The children back to front, each that touches the request drawn into it.
  void DrawChildren(CRenderRequest& request);

  // The rectangle the corner drag gives for the mouse record.
  FloatRect CornerRect(const CToolMouseRecord& mouse, CDbDatabase* database);
  // The edges the point is near with the pick tolerance; false without a corner.
  bool FindCorner(double zoom, const FloatPoint& point, bool store);

  P<IVector> mChildren;
  FloatPoint mTrackAnchor;
  float mTrackZoom = 1.0f;
  FloatRect mTrackStartBounds = FloatRect::EmptyBounds();
  uint8_t mTracking = 0;
  uint8_t mDragLeft = 0;
  uint8_t mDragRight = 0;
  uint8_t mDragTop = 0;
  uint8_t mDragBottom = 0;
  uint8_t mChildCachesDropped = 1;
  P<ISmartShapeData> mSmartShape;
};

// A new empty group.
P<CDbGroup> NewDbGroup();
// A new group that keeps the given vector object itself (not registered), or a new empty one.
P<CDbGroup> NewDbGroupWithChildren(IVector* children);
