#pragma once
// CDbPrimitiveRect: a rectangle with optionally rounded corners that stays editable as a
// rectangle (its sides and corner roundness can be changed later) while it is moved, scaled and
// drawn like a path.
//
// The corner radius is mRoundness times half the shorter side in percentage mode (0), or
// mRoundness itself in exact mode (1). Whatever the parameters, the outline is sound: the
// rectangle is taken with its edges in order, and the radius is kept between 0 and half the
// shorter side.

#include <cstdint>

#include "document/elements/CDbPrimitiveBase.h"
#include "document/elements/CToolMouseRecord.h"

inline constexpr int32_t kRoundnessPercentage = 0;
inline constexpr int32_t kRoundnessExact = 1;
inline constexpr int32_t kRectangleTypeNameId = 13044;

class CDbPrimitiveRect : public CDbPrimitiveBase {
 public:
  ~CDbPrimitiveRect() override;

  // With clone flag 0x2000 a scale of an unrotated rectangle resizes its parameters instead of
  // transforming it.
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  bool CanEditInPlace() const override { return true; }
  int32_t GetTypeNameId() const override { return kRectangleTypeNameId; }
  void CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform, int32_t flags,
                         P<CNineSliceGuideHandle>& guide) override;
  P<CDbMask> NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                             const FloatRect* clip) override;

  P<CDbElement> BuildPath(const CPathAttrs* attrs) override;
  void GetParameterRect(FloatRect* out) override;
  // Snaps the outline and moves the rectangle's sides by what snapping moved the outline's
  // outermost anchor points.
  bool SnapToPixel() override;
  // Folds R into the parameters (of the source and of this rectangle) and keeps K as the
  // transform; a percentage roundness becomes the exact radius it had.
  virtual void RefitTransform(CDbPrimitiveRect* source, CKpMatrix kept, CKpMatrix rest,
                              int32_t flags);
  // RefitTransform of the rectangle's own transform, split.
  void RefitToOwnTransform();

  // --- Corner editing, in parameter space -----------------------------------------------------
  // A selected rectangle is hit near a corner (closer than the pick tolerance to a horizontal
  // and a vertical side at once).
  bool HitsEditArea(double zoom, const CToolMouseRecord& mouse) override;
  // Grabs a corner and makes the rectangle the only selection; false off a corner.
  bool StartEditTrack(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                      P<CKpObject>& out) override;
  // The outline being dragged, and its size on the info panel.
  void DrawEditFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                        CUndoBuffer* undoBuffer, int32_t value) override;
  // Commits the new sides as the recorded "setRectSides" step.
  void TrackEdit(int32_t phase, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                 int32_t value, bool flag) override;
  bool WantsEditCursor(CKpGView* view, const CToolMouseRecord& mouse) override;
  // Point marks at the corners of the placed rectangle's box.
  void DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value, bool flag) override;
  // The sides the current drag gives, in parameter space, edges in order.
  FloatRect ComputeEditRect(const FloatPoint& point, CDbDatabase* database,
                            const CToolMouseRecord& mouse);
  // The mapping of the sides onto the placed corners: the matrix the rectangle is seen through.
  void GetDisplayMatrix(CKpMatrix& out);
  bool IsEditing() const { return mEditing != 0; }

  double GetRoundness() const { return mRoundness; }
  // EBadParam for a roundness that is not a finite number.
  void SetRoundness(double roundness);
  // EOutOfMem for null.
  void GetRect(FloatRect* out) const;
  // EBadParam for a rectangle with a coordinate that is not a finite number.
  void SetRect(const FloatRect& rect);
  int32_t GetRoundnessMode() const { return mRoundnessMode; }
  // Also becomes the preference "RoundnessMode", which new rectangles take.
  void SetRoundnessMode(int32_t mode);
  // The radius the outline is built with: from the roundness and mode, between 0 and half the
  // shorter side.
  double GetCornerRadius() const;

 protected:
  explicit CDbPrimitiveRect(const CPathAttrs* attrs);

 private:
  friend P<CDbPrimitiveRect> NewPrimitiveRect(const FloatRect&, double, const CPathAttrs*);

  double mRoundness = 0.0;
  FloatRect mRect = FloatRect::EmptyBounds();
  int32_t mRoundnessMode = kRoundnessPercentage;
  float mEditZoom = 1.0f;
  uint8_t mEditing = 0;
  uint8_t mEditLeft = 0;
  uint8_t mEditRight = 0;
  uint8_t mEditTop = 0;
  uint8_t mEditBottom = 0;
};

// A new rectangle in the roundness mode of the preference "RoundnessMode". EBadParam for a
// rectangle or roundness that is not finite.
P<CDbPrimitiveRect> NewPrimitiveRect(const FloatRect& rect, double roundness,
                                     const CPathAttrs* attrs);
// The same, then given the document's current drawing attributes (the command that adds a
// rectangle makes it so).
P<CDbPrimitiveRect> NewPrimitiveRectWithCurrentAttrs(const FloatRect& rect, double roundness,
                                                     const CPathAttrs* attrs);
// NewPrimitiveRectWithCurrentAttrs in the given mode, which also becomes the preference.
P<CDbPrimitiveRect> NewPrimitiveRectWithMode(const FloatRect& rect, double roundness,
                                             const CPathAttrs* attrs, int32_t mode);
