// Resizing a selected group by dragging one of its corners: the hit test, the drag, the rubber
// rectangle with the scale on the info panel, and the recorded transform step at the end.

#include <cmath>

#include "base/CKpDict.h"
#include "base/CKpMatrix.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementEditServices.h"
#include "document/elements/ElementPreferences.h"
#include "document/services/CFeedbackContext.h"
#include "document/services/DocumentPreferences.h"
#include "document/undo/CUndoBuffer.h"

namespace {

// The margin, in screen pixels, around the bounds inside which a corner can be grabbed.
constexpr double kGrabMargin = 3.0;
// Transform modes of the finishing step.
constexpr int32_t kModeTransformAttributes = 0x1;
constexpr int32_t kModeAutoTrimImages = 0x2;
constexpr int32_t kModeRememberQuad = 0x800;
// Selection-frame colour of feedback kind 5: opaque (224, 0, 0).
constexpr uint32_t kAlertFrameColor = 0x0000E0FF;

FloatRect Grown(const FloatRect& r, double by) {
  return {static_cast<float>(r.left - by), static_cast<float>(r.top - by),
          static_cast<float>(r.right + by), static_cast<float>(r.bottom + by)};
}

bool Contains(const FloatRect& r, const FloatPoint& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

P<CDbDatabase> DatabaseOf(CUndoBuffer* buffer) { return buffer ? buffer->GetDatabase() : nullptr; }

uint32_t FrameColor(bool mask) {
  return mask ? ReadElementColorPreference(u"MaskBarberColor", kFeedbackHighlightColor)
              : kFeedbackHighlightColor;
}

}  // namespace

// --- Smart-shape data without control points --------------------------------------------------

bool ISmartShapeData::HitsControlPoint(double, const CToolMouseRecord&) { return false; }
bool ISmartShapeData::StartControlDrag(double, const CToolMouseRecord&, CUndoBuffer*) {
  return false;
}
bool ISmartShapeData::DrawControlFeedback(CFeedbackContext&, const CToolMouseRecord&,
                                          CUndoBuffer*, int32_t) {
  return false;
}
bool ISmartShapeData::TrackControlDrag(int32_t, const CToolMouseRecord&, CUndoBuffer*, int32_t,
                                       bool) {
  return false;
}
P<CKpObject> ISmartShapeData::FindPart(double, const FloatPoint&) { return nullptr; }
bool ISmartShapeData::HasCurrentControlPoint() const { return false; }
void ISmartShapeData::DrawFeedback(CFeedbackContext&, int32_t, int32_t, bool) {}

// --- The group's corners ---------------------------------------------------------------------

P<CKpObject> CDbGroup::FindEditPart(double zoom, const FloatPoint& point) {
  return mSmartShape ? mSmartShape->FindPart(zoom, point) : nullptr;
}

bool CDbGroup::IsLiveSmartShape() const {
  return IsSmartShape() && mSmartShape->HasCurrentControlPoint();
}

bool CDbGroup::HitsEditArea(double zoom, const CToolMouseRecord& mouse) {
  if (!IsSelected()) return false;
  if (mSmartShape && mSmartShape->HitsControlPoint(zoom, mouse)) return true;
  if (!(zoom > 0.0)) return false;
  FloatRect b;
  GetGeometricBounds(b);
  const FloatRect grown = Grown(b, kGrabMargin / zoom);
  if (grown.IsEmpty() || !Contains(grown, mouse.point)) return false;
  const double t = PickToleranceAtZoom(zoom);
  const FloatPoint p = mouse.point;
  const bool nearHorizontal = std::fabs(b.top - p.y) < t || std::fabs(b.bottom - p.y) < t;
  const bool nearVertical = std::fabs(b.left - p.x) < t || std::fabs(b.right - p.x) < t;
  return nearHorizontal && nearVertical;
}

bool CDbGroup::StartEditTrack(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                              P<CKpObject>&) {
  if (mSmartShape && mSmartShape->StartControlDrag(zoom, mouse, undoBuffer)) return true;
  mTrackZoom = static_cast<float>(zoom);
  mTracking = mDragLeft = mDragRight = mDragTop = mDragBottom = 0;
  if (!(zoom > 0.0)) return false;
  FloatRect b;
  GetGeometricBounds(b);
  const FloatRect grown = Grown(b, kGrabMargin / zoom);
  const FloatPoint p = mouse.point;
  if (!grown.IsEmpty() && Contains(grown, p)) {
    const double t = PickToleranceAtZoom(zoom);
    const double dt = std::fabs(b.top - p.y), db = std::fabs(b.bottom - p.y);
    const double dl = std::fabs(b.left - p.x), dr = std::fabs(b.right - p.x);
    if (dt < t) (dt > db ? mDragBottom : mDragTop) = 1;
    if (db < t) mDragBottom = 1;
    if (dl < t) (dl > dr ? mDragRight : mDragLeft) = 1;
    if (dr < t) mDragRight = 1;
  }
  if ((mDragTop || mDragBottom) && (mDragLeft || mDragRight)) {
    mTrackAnchor = {std::round(p.x), std::round(p.y)};
    mTracking = 1;
    mTrackStartBounds = b;
    GetElementEditServices().SelectAlone(DatabaseOf(undoBuffer).get(), this);
    return true;
  }
  mTracking = mDragLeft = mDragRight = mDragTop = mDragBottom = 0;
  return false;
}

FloatRect CDbGroup::CornerRect(const CToolMouseRecord& mouse, CDbDatabase* database) {
  FloatRect b;
  GetGeometricBounds(b);
  FloatPoint p = mouse.point;
  if (IsPointSnappingOn(false)) p = GetElementEditServices().SnapPoint(p, database, mTrackZoom);
  double px = std::round(p.x), py = std::round(p.y);

  const double mx = mDragRight ? b.right : b.left, my = mDragTop ? b.top : b.bottom;
  const double ax = mDragRight ? b.left : b.right, ay = mDragTop ? b.bottom : b.top;
  const double w = mx - ax, h = my - ay;
  if (mouse.modifiers & kModifierKeepProportions) {
    // The larger of the two factors governs both directions.
    const double u = w != 0.0 ? (px - ax) / w : 0.0;
    const double v = h != 0.0 ? (py - ay) / h : 0.0;
    if (std::fabs(u) > std::fabs(v)) {
      if (w != 0.0) py = ay + h * u;
    } else if (h != 0.0) {
      px = ax + w * v;
    }
  }
  double left = b.left, right = b.right, top = b.top, bottom = b.bottom;
  const bool aboutCentre = (mouse.modifiers & kModifierAboutCentre) != 0;
  if (mDragRight) {
    if (aboutCentre) left = b.left - (px - b.right);
    right = px;
  } else {
    if (aboutCentre) right = b.right - (px - b.left);
    left = px;
  }
  if (mDragTop) {
    if (aboutCentre) bottom = b.bottom - (py - b.top);
    top = py;
  } else {
    if (aboutCentre) top = b.top - (py - b.bottom);
    bottom = py;
  }
  FloatRect r{static_cast<float>(std::min(left, right)), static_cast<float>(std::min(top, bottom)),
              static_cast<float>(std::max(left, right)), static_cast<float>(std::max(top, bottom))};
  RoundRectOutward(r);
  return r;
}

void CDbGroup::DrawEditFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                                CUndoBuffer* undoBuffer, int32_t value) {
  if (mSmartShape && mSmartShape->DrawControlFeedback(context, mouse, undoBuffer, value)) return;
  if (!mTracking) return;
  context.Erase(true);
  P<CDbDatabase> database = DatabaseOf(undoBuffer);
  const FloatRect r = CornerRect(mouse, database.get());
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  context.AddRect(r, FrameColor(value != 0));
  IElementEditServices& services = GetElementEditServices();
  if (services.HasInfoPanel()) {
    const double pw = painted.right - painted.left, ph = painted.bottom - painted.top;
    if (pw > 0.0 && ph > 0.0)
      services.ShowScale((r.right - r.left) / pw * 100.0, (r.bottom - r.top) / ph * 100.0,
                         database.get());
    services.ShowRect(r, database.get());
  }
}

void CDbGroup::TrackEdit(int32_t phase, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                         int32_t value, bool flag) {
  if (mSmartShape && mSmartShape->TrackControlDrag(phase, mouse, undoBuffer, value, flag)) return;
  if (!mTracking) return;
  const FloatRect r = CornerRect(mouse, DatabaseOf(undoBuffer).get());
  const FloatPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                                 {r.left, r.bottom}};
  CKpMatrix matrix;
  // A start rectangle or target of no size maps onto nothing: there is no step to record.
  if (!matrix.SetQuadMapping(&mTrackStartBounds, corners)) return;
  P<CKpDict> preferences = GetDocumentPreferences();
  int32_t mode = kModeRememberQuad;
  if (ReadBooleanPreference(preferences.get(), u"XformToolXformsBFE", true))
    mode |= kModeTransformAttributes;
  if (ReadBooleanPreference(preferences.get(), u"TransformToolsAutoTrim", true))
    mode |= kModeAutoTrimImages;
  GetElementEditServices().TransformSelection(undoBuffer, this, matrix, mode);
}

bool CDbGroup::WantsEditCursor(CKpGView*, const CToolMouseRecord& mouse) {
  return mTracking && (mouse.modifiers & kModifierAboutCentre);
}

void CDbGroup::DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value, bool flag) {
  if (kind == 2) return;
  FloatRect b;
  GetGeometricBounds(b);
  context.AddCornerMarks(b, kind == 5 ? kAlertFrameColor : FrameColor(flag));
  if (mSmartShape) mSmartShape->DrawFeedback(context, kind, value, flag);
}
