// Resizing a rectangle primitive by dragging one of its corners. The geometry is done in the
// rectangle's own space: mouse points come in through the inverse transform, and the feedback is
// drawn through the display matrix, so a rotated rectangle is edited along its own sides.

#include <algorithm>
#include <cmath>

#include "base/CKpMatrix.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CDbPrimitiveRect.h"
#include "document/elements/ElementEditServices.h"
#include "document/elements/ElementPreferences.h"
#include "document/services/CFeedbackContext.h"
#include "document/undo/CUndoBuffer.h"

namespace {

constexpr double kGrabMargin = 3.0;
constexpr uint32_t kAlertMarkColor = 0x0000E0FF;

FloatRect Grown(const FloatRect& r, double by) {
  return {static_cast<float>(r.left - by), static_cast<float>(r.top - by),
          static_cast<float>(r.right + by), static_cast<float>(r.bottom + by)};
}

bool Contains(const FloatRect& r, const FloatPoint& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

FloatRect BoxOf(const FloatPoint quad[4]) {
  FloatRect box{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
  for (int i = 1; i < 4; ++i)
    box = {std::min(box.left, quad[i].x), std::min(box.top, quad[i].y),
           std::max(box.right, quad[i].x), std::max(box.bottom, quad[i].y)};
  return box;
}

P<CDbDatabase> DatabaseOf(CUndoBuffer* buffer) { return buffer ? buffer->GetDatabase() : nullptr; }

}  // namespace

bool CDbPrimitiveRect::HitsEditArea(double zoom, const CToolMouseRecord& mouse) {
  if (!IsSelected() || !(zoom > 0.0)) return false;
  FloatPoint quad[4];
  GetQuad(quad);
  const FloatRect grown = Grown(BoxOf(quad), kGrabMargin / zoom);
  if (grown.IsEmpty() || !Contains(grown, mouse.point)) return false;
  FloatPoint p;
  GetInverseTransform().TransformPoint(mouse.point, p);
  const double d = PickToleranceAtZoom(zoom);
  const double dt = std::fabs(mRect.top - p.y), db = std::fabs(mRect.bottom - p.y);
  const double dl = std::fabs(mRect.left - p.x), dr = std::fabs(mRect.right - p.x);
  return (d > dt || d > db) && (d > dl || d > dr);
}

bool CDbPrimitiveRect::StartEditTrack(double zoom, const CToolMouseRecord& mouse,
                                      CUndoBuffer* undoBuffer, P<CKpObject>&) {
  mEditZoom = static_cast<float>(zoom);
  mEditing = mEditLeft = mEditRight = mEditTop = mEditBottom = 0;
  if (!(zoom > 0.0)) return false;
  FloatPoint p;
  GetInverseTransform().TransformPoint(mouse.point, p);
  const FloatRect grown = Grown(mRect, kGrabMargin / zoom);
  if (grown.IsEmpty() || !Contains(grown, p)) return false;

  const double d = PickToleranceAtZoom(zoom);
  const double dt = std::fabs(mRect.top - p.y), db = std::fabs(mRect.bottom - p.y);
  const double dl = std::fabs(mRect.left - p.x), dr = std::fabs(mRect.right - p.x);
  if (d > dt) (dt > db ? mEditBottom : mEditTop) = 1;
  if (d > db) mEditBottom = 1;
  if (d > dl) (dl > dr ? mEditRight : mEditLeft) = 1;
  if (d > dr) mEditRight = 1;
  if ((mEditTop || mEditBottom) && (mEditLeft || mEditRight)) {
    mEditing = 1;
    P<CDbDatabase> owner = GetDatabase();
    if (!owner) owner = DatabaseOf(undoBuffer);
    GetElementEditServices().SelectAlone(owner.get(), this);
    return true;
  }
  mEditLeft = mEditRight = mEditTop = mEditBottom = 0;
  return false;
}

FloatRect CDbPrimitiveRect::ComputeEditRect(const FloatPoint& point, CDbDatabase* database,
                                            const CToolMouseRecord& mouse) {
  FloatPoint snapped = point;
  if (IsPointSnappingOn(true)) snapped = GetElementEditServices().SnapPoint(point, database, mEditZoom);
  FloatPoint q;
  GetInverseTransform().TransformPoint(snapped, q);
  double px = q.x, py = q.y;
  const double l = mRect.left, t = mRect.top, r = mRect.right, b = mRect.bottom;

  if (mouse.modifiers & kModifierKeepProportions) {
    const double fy = mEditTop ? b : t, fx = mEditRight ? l : r;
    const double my = mEditTop ? t : b, mx = mEditRight ? r : l;
    const double h = my - fy, w = mx - fx;
    const double sy = h != 0.0 ? (py - fy) / h : 0.0;
    const double sx = w != 0.0 ? (px - fx) / w : 0.0;
    if (std::fabs(sx) > std::fabs(sy)) {
      if (w != 0.0) py = fy + h * sx;
    } else if (h != 0.0) {
      px = fx + w * sy;
    }
  }
  double top, bottom, left, right;
  if (mouse.modifiers & kModifierAboutCentre) {
    if (mEditTop) {
      top = py;
      bottom = b - (py - t);
    } else {
      bottom = py;
      top = t - (py - b);
    }
    if (mEditRight) {
      right = px;
      left = l - (px - r);
    } else {
      left = px;
      right = r - (px - l);
    }
  } else {
    top = mEditTop ? py : t;
    bottom = mEditTop ? b : py;
    right = mEditRight ? px : r;
    left = mEditRight ? l : px;
  }
  return {static_cast<float>(std::min(left, right)), static_cast<float>(std::min(top, bottom)),
          static_cast<float>(std::max(left, right)), static_cast<float>(std::max(top, bottom))};
}

void CDbPrimitiveRect::GetDisplayMatrix(CKpMatrix& out) {
  FloatPoint quad[4];
  GetQuad(quad);
  if (!out.SetQuadMapping(&mRect, quad)) out = GetTransformRef();
}

void CDbPrimitiveRect::DrawEditFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                                        CUndoBuffer* undoBuffer, int32_t) {
  if (!mEditing) return;
  context.Erase(false);
  P<CDbDatabase> database = DatabaseOf(undoBuffer);
  const FloatRect n = ComputeEditRect(mouse.point, database.get(), mouse);
  CKpMatrix g;
  GetDisplayMatrix(g);
  FloatPoint tl, bl, tr, br;
  g.TransformPoint({n.left, n.top}, tl);
  g.TransformPoint({n.left, n.bottom}, bl);
  g.TransformPoint({n.right, n.top}, tr);
  g.TransformPoint({n.right, n.bottom}, br);
  const uint32_t color = GetHighlightColor();
  context.AddMarker();
  context.AddLine(tl, bl, color);
  context.AddLine(bl, br, color);
  context.AddLine(br, tr, color);
  context.AddLine(tr, tl, color);

  IElementEditServices& services = GetElementEditServices();
  if (!services.HasInfoPanel()) return;
  const double w = static_cast<double>(mRect.right) - mRect.left;
  const double h = static_cast<double>(mRect.bottom) - mRect.top;
  if (w != 0.0 && h != 0.0)
    services.ShowScale((n.right - n.left) / w * 100.0, (n.bottom - n.top) / h * 100.0,
                       database.get());
  services.ShowRect(n, database.get());
}

void CDbPrimitiveRect::TrackEdit(int32_t, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                                 int32_t, bool) {
  if (!mEditing) return;
  const FloatRect n = ComputeEditRect(mouse.point, DatabaseOf(undoBuffer).get(), mouse);
  GetElementEditServices().SetRectSides(undoBuffer, this, n);
}

bool CDbPrimitiveRect::WantsEditCursor(CKpGView*, const CToolMouseRecord& mouse) {
  return mEditing && (mouse.modifiers & kModifierAboutCentre);
}

void CDbPrimitiveRect::DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value,
                                       bool flag) {
  if (kind == 2) return;
  uint32_t color = GetHighlightColor();
  if (kind == 5) {
    color = kAlertMarkColor;
  } else if (kind == 1 && GetElementEditServices().IsSubselectionToolActive()) {
    EnsurePath()->DrawFeedback(context, kind, value, flag);
    return;
  } else if (kind == 9 || kind == 10) {
    if (HasGeneratedPath()) {
      EnsurePath()->DrawFeedback(context, kind, value, flag);
      return;
    }
  } else if (kind != 1 && flag) {
    color = ReadElementColorPreference(u"MaskBarberColor", color);
  }
  FloatPoint quad[4];
  GetQuad(quad);
  const FloatRect box = BoxOf(quad);
  context.AddPoint({box.left, box.top}, color);
  context.AddPoint({box.left, box.bottom}, color);
  context.AddPoint({box.right, box.top}, color);
  context.AddPoint({box.right, box.bottom}, color);
}
