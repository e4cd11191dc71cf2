// The drags a bitmap runs itself: moving its pixel selection, with or without the pixels, and
// scaling the whole image by a corner handle.

#include <atomic>
#include <cmath>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "base/Rounding.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/ElementEditServices.h"
#include "document/elements/ElementPreferences.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/ImageDragServices.h"
#include "document/root/CPickInfo.h"
#include "document/services/CFeedbackContext.h"
#include "document/undo/CUndoBuffer.h"
#include "document/undo/CPreChangeImageUndoable.h"

namespace {

constexpr uint32_t kConstrain = 0x04;
constexpr uint32_t kOption = 0x08;
constexpr uint32_t kMovePixels = 0x10;

std::atomic<IImageDragServices*> gDragServices{nullptr};

IntPoint RoundPoint(const FloatPoint& p) {
  const double x = RoundHalfAwayFromZero(p.x), y = RoundHalfAwayFromZero(p.y);
  if (!(x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)) throw EBadParam();
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// The point moved onto the nearest of the eight directions from the start (0, 45, 90 ...
// degrees), keeping its distance along that direction.
FloatPoint ConstrainTo45Degrees(const IntPoint& start, const FloatPoint& p) {
  const double dx = p.x - start.x, dy = p.y - start.y;
  if (dx == 0 && dy == 0) return p;
  const double step = std::atan(1.0);  // 45 degrees
  const double angle = std::round(std::atan2(dy, dx) / step) * step;
  const double ux = std::cos(angle), uy = std::sin(angle);
  const double along = dx * ux + dy * uy;
  return {static_cast<float>(start.x + along * ux), static_cast<float>(start.y + along * uy)};
}

void NoteChanged(CDbImage& image, const IntRect& changed) {
  image.InvalidateCache(kAllRenderings);
  if (changed.IsEmpty()) return;
  P<CDbDatabase> database = image.GetDatabase();
  GetElementServices().NotifyChanged(database.get(), &image);
}

P<CDbDatabase> DatabaseOf(CUndoBuffer* undoBuffer) {
  if (!undoBuffer) return nullptr;
  try {
    return undoBuffer->GetDatabase();
  } catch (const EInternalError&) {
    return nullptr;
  }
}

}  // namespace

void IImageDragServices::MoveSelectionBy(CUndoBuffer* buffer, CDbImage& image,
                                         const FloatPoint& delta, bool maskOnly,
                                         bool duplicate) {
  P<CDbImage> moved;
  if (maskOnly) {
    moved = image.NewWithSelectionOffset(&image, delta);
  } else {
    moved = NewDbImage(image);
    moved->FloatSelection(!duplicate);
    IntRect changed = IntRect::EmptyBounds();
    moved->MoveSelection(static_cast<int32_t>(std::floor(delta.x)),
                         static_cast<int32_t>(std::floor(delta.y)), true, true, changed);
  }
  ReplaceInContainer(buffer, &image, moved.get());
}

IImageDragServices& GetImageDragServices() {
  static IImageDragServices defaults;
  IImageDragServices* installed = gDragServices.load();
  return installed ? *installed : defaults;
}

void SetImageDragServices(IImageDragServices* services) { gDragServices.store(services); }

void CDbImage::SwapPixelContent(CDbImage& other) {
  mPixels.Swap(other.mPixels);
  mFloatingPixels.Swap(other.mFloatingPixels);
  std::swap(mPixelSelection, other.mPixelSelection);
  std::swap(mContentBounds, other.mContentBounds);
  std::swap(mPixelsChanged, other.mPixelsChanged);
}

bool CDbImage::BeginDrag(double zoom, const CToolMouseRecord& event, CUndoBuffer* undoBuffer,
                         CPickInfo* pick) {
  mTransforming = mDraggingSelection = false;
  mGrabLeft = mGrabRight = mGrabTop = mGrabBottom = false;
  if (mDragUndoable) {
    CancelDrag(undoBuffer);
    mDragUndoable = nullptr;
  }
  P<CDbDatabase> db = DatabaseOf(undoBuffer);
  P<CPickInfo> editPick = db ? GetElementServices().GetBitmapEditPick(db.get()) : nullptr;
  const bool onEdited = pick && editPick && IsPickedImage(pick) && IsPickedImage(editPick.get());
  const FloatPoint p = event.point;

  if (onEdited && mPixelSelection) {
    mDragLast = RoundPoint(p);
    // mDragLast already refused a point beyond 32 bits, so its floor fits as well.
    if (mPixelSelection->ValueAt(static_cast<int32_t>(std::floor(p.x)),
                                 static_cast<int32_t>(std::floor(p.y))) >= 128) {
      mDraggingSelection = true;
      mDragMaskOnly = (event.modifiers & kMovePixels) == 0;
      mDragDuplicate = (event.modifiers & kOption) != 0;
      if (!mFloatingPixels.IsEmpty() || mDragDuplicate) mDragMaskOnly = false;
      mDragRefused = false;
      P<CPreChangeImageUndoable> u =
          CPreChangeImageUndoable::Create(db.get(), this, NewDbImage(*this).get(), true);
      mDragUndoable = u;
      mDragMoved = false;
      undoBuffer->BeginUntitledCommand();
      undoBuffer->AddToCurrentCommand(u.get());
      if (!mDragMaskOnly) {
        FloatSelection(!mDragDuplicate);
        IntRect m = IntRect::EmptyBounds();
        MoveSelection(0, 0, true, true, m);
        u->ExtendDirtyAreaAndInvalidate(db.get(), m);
        NoteChanged(*this, m);
      }
      mDragStart = mDragLast;
      return true;
    }
    mDragDuplicate = mDragMaskOnly = false;
    mDragRefused = true;
    mDraggingSelection = mTransforming = false;
    mDragUndoable = nullptr;
    mDragStart = mDragLast;
    return true;
  }

  FloatRect g;
  GetBounds(kBoundsGeometric, g, nullptr);
  mDragZoom = zoom;
  const double e = 3 / zoom;
  bool hit = false;
  if (!g.IsEmpty() && p.x >= g.left - e && p.x <= g.right + e && p.y >= g.top - e &&
      p.y <= g.bottom + e) {
    const double tol = PickToleranceAtZoom(zoom);
    const double dt = std::fabs(g.top - p.y), dbm = std::fabs(g.bottom - p.y);
    const double dl = std::fabs(g.left - p.x), dr = std::fabs(g.right - p.x);
    if (tol > dt) {
      (dt > dbm ? mGrabBottom : mGrabTop) = true;
      hit = true;
    }
    if (tol > dbm) {
      mGrabBottom = true;
      hit = true;
    }
    if (tol > dl) {
      (dr < dl ? mGrabRight : mGrabLeft) = true;
      hit = true;
    }
    if (tol > dr) {
      mGrabRight = true;
      hit = true;
    }
  }
  // Only a corner starts the drag.
  if (!hit || !(mGrabTop || mGrabBottom) || !(mGrabLeft || mGrabRight)) {
    mGrabLeft = mGrabRight = mGrabTop = mGrabBottom = false;
    mDragRefused = true;
    mDraggingSelection = mTransforming = false;
    return false;
  }
  mDragLast = RoundPoint(p);
  mDragRefused = false;
  mTransforming = true;
  mTransformStartBounds = FloatRectToIntRect(g);
  mDragStart = mDragLast;
  return true;
}

void CDbImage::TrackDrag(CFeedbackContext& feedback, const CToolMouseRecord& event,
                         CUndoBuffer* undoBuffer, CPickInfo* pick) {
  if (mDragRefused) return;
  if (mDraggingSelection) {
    auto* u = dynamic_cast<CPreChangeImageUndoable*>(mDragUndoable.get());
    if (!u || !mPixelSelection) return;
    bool switched = false;
    if (!mDragDuplicate && (event.modifiers & kOption)) {
      mDragDuplicate = true;
      switched = true;
    }
    FloatPoint p = event.point;
    if (event.modifiers & kConstrain) p = ConstrainTo45Degrees(mDragStart, p);
    const IntPoint n = RoundPoint(p);
    const int32_t dx = n.x - mDragLast.x, dy = n.y - mDragLast.y;
    mDragLast = n;
    if (dx == 0 && dy == 0 && !switched) return;
    feedback.Erase(true);
    IntRect changed = IntRect::EmptyBounds();
    MoveSelection(dx, dy, true, !mDragRefused && !mDragMaskOnly, changed);
    mDragMoved = true;
    P<CDbDatabase> db = DatabaseOf(undoBuffer);
    u->ExtendDirtyAreaAndInvalidate(db.get(), changed);
    NoteChanged(*this, changed);
    return;
  }
  if (!mTransforming) return;
  feedback.Erase(true);
  FloatRect old;
  GetBounds(kBoundsPainted, old, nullptr);
  P<CDbDatabase> db = DatabaseOf(undoBuffer);
  const FloatRect n = CalcTransformRect(event.point, mDragZoom, db.get(), event);
  // A mask being edited shows in the mask colour.
  const bool editingMask = pick && (pick->GetMaskLevelBits() & 1);
  const uint32_t colour = editingMask ? ReadElementColorPreference(u"MaskBarberColor",
                                                                   GetHighlightColor())
                                      : GetHighlightColor();
  feedback.AddRect(n, colour);
  IElementEditServices& edit = GetElementEditServices();
  if (edit.HasInfoPanel() && old.right > old.left && old.bottom > old.top) {
    edit.ShowScale((double{n.right} - n.left) / (double{old.right} - old.left) * 100,
                   (double{n.bottom} - n.top) / (double{old.bottom} - old.top) * 100, db.get());
    edit.ShowRect(n, db.get());
  }
}

void CDbImage::EndDrag(CFeedbackContext& feedback, const CToolMouseRecord& event,
                       CUndoBuffer* undoBuffer, CPickInfo* pick) {
  if (!mDragRefused && mDraggingSelection && mDragUndoable && mPixelSelection) {
    TrackDrag(feedback, event, undoBuffer, pick);
    // The exchange that takes the edit back also exchanges the drag state: keep it first.
    const IntPoint start = mDragStart;
    const bool maskOnly = mDragMaskOnly, duplicate = mDragDuplicate;
    const bool moved = mDragMoved;
    // Every live change is taken back; the move is then made once as one recorded step. The
    // undoable is let go first: the exchange would otherwise hand it to the saved copy, which it
    // holds in turn.
    P<IUndoable> undoable = std::move(mDragUndoable);
    undoBuffer->CancelCommand();
    mDragUndoable = nullptr;
    if (moved) {
      FloatPoint p = event.point;
      if (event.modifiers & kConstrain) p = ConstrainTo45Degrees(start, p);
      const IntPoint end = RoundPoint(p);
      GetImageDragServices().MoveSelectionBy(
          undoBuffer, *this,
          {static_cast<float>(end.x - start.x), static_cast<float>(end.y - start.y)}, maskOnly,
          duplicate);
    }
  } else if (!mDragRefused && mTransforming) {
    P<CDbDatabase> db = DatabaseOf(undoBuffer);
    const FloatRect n = CalcTransformRect(event.point, mDragZoom, db.get(), event);
    const FloatRect from = IntRectToFloatRect(mTransformStartBounds);
    const FloatPoint corners[4] = {{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom},
                                   {n.left, n.bottom}};
    CKpMatrix m;
    // Nothing changed during the corner drag: the transform is the only step.
    if (m.SetQuadMapping(&from, corners))
      GetElementEditServices().TransformSelection(undoBuffer, this, m, 0);
  }
  mDragUndoable = nullptr;
}

bool CDbImage::HitsEditArea(double zoom, const CToolMouseRecord& mouse) {
  return HitsDragHandle(zoom, mouse.point);
}

bool CDbImage::StartEditTrack(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                              P<CKpObject>& pick) {
  mDragPick = DynamicPointerCast<CPickInfo>(pick);
  return BeginDrag(zoom, mouse, undoBuffer, mDragPick.get());
}

void CDbImage::DrawEditFeedback(CFeedbackContext& feedback, const CToolMouseRecord& mouse,
                                CUndoBuffer* undoBuffer, int32_t) {
  TrackDrag(feedback, mouse, undoBuffer, mDragPick.get());
}

void CDbImage::TrackEdit(int32_t, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer, int32_t,
                         bool) {
  // The release draws nothing more: its feedback goes to a context of its own.
  CFeedbackContext feedback;
  const P<CPickInfo> pick = std::move(mDragPick);
  EndDrag(feedback, mouse, undoBuffer, pick.get());
}

void CDbImage::EndEdit(CUndoBuffer* undoBuffer) {
  mDragPick = nullptr;
  CancelDrag(undoBuffer);
}

void CDbImage::CancelDrag(CUndoBuffer* undoBuffer) {
  P<IUndoable> undoable = std::move(mDragUndoable);
  if (undoable && mPixelSelection && undoBuffer) undoBuffer->CancelCommand();
  mDragUndoable = nullptr;
}

bool CDbImage::HitsDragHandle(double zoom, const FloatPoint& point) {
  if (!IsSelected()) return false;
  FloatRect b;
  GetBounds(kBoundsGeometric, b, nullptr);
  const double e = 3 / zoom;
  if (b.IsEmpty() || !(point.x >= b.left - e && point.x <= b.right + e && point.y >= b.top - e &&
                       point.y <= b.bottom + e))
    return false;
  if (mPixelSelection)
    return mPixelSelection->ValueAt(static_cast<int32_t>(std::floor(point.x)),
                                    static_cast<int32_t>(std::floor(point.y))) >= 128;
  const double tol = PickToleranceAtZoom(zoom);
  return (std::fabs(b.top - point.y) < tol || std::fabs(b.bottom - point.y) < tol) &&
         (std::fabs(b.left - point.x) < tol || std::fabs(b.right - point.x) < tol);
}

void CDbImage::DrawDragFeedback(CFeedbackContext& feedback, const FloatPoint& delta) {
  const IntRect c = GetContentBounds();
  if (c.IsEmpty()) return;
  const IntPoint d = RoundPoint(delta);
  FloatRect r = IntRectToFloatRect(c);
  r.left += static_cast<float>(d.x);
  r.right += static_cast<float>(d.x);
  r.top += static_cast<float>(d.y);
  r.bottom += static_cast<float>(d.y);
  feedback.AddRect(r, GetHighlightColor());
}

FloatRect CDbImage::CalcTransformRect(const FloatPoint& point, double zoom, CDbDatabase* database,
                                      const CToolMouseRecord& event) const {
  FloatRect b;
  const_cast<CDbImage*>(this)->GetBounds(kBoundsGeometric, b, nullptr);
  FloatPoint p = point;
  if (IsPointSnappingOn(false)) {
    const FloatPoint s = GetElementEditServices().SnapPoint(point, database, zoom);
    p = {static_cast<float>(RoundHalfAwayFromZero(s.x)),
         static_cast<float>(RoundHalfAwayFromZero(s.y))};
  }
  p = {static_cast<float>(RoundHalfAwayFromZero(p.x)),
       static_cast<float>(RoundHalfAwayFromZero(p.y))};
  if (event.modifiers & kConstrain) {
    // The larger scale wins for both axes.
    const double fx = mGrabRight ? b.left : b.right, fy = mGrabTop ? b.bottom : b.top;
    const double w = (mGrabRight ? b.right : b.left) - fx;
    const double h = (mGrabTop ? b.top : b.bottom) - fy;
    const double sx = w != 0 ? (p.x - fx) / w : 0, sy = h != 0 ? (p.y - fy) / h : 0;
    if (std::fabs(sx) > std::fabs(sy)) {
      if (w != 0) p.y = static_cast<float>(h * sx + fy);
    } else if (h != 0) {
      p.x = static_cast<float>(w * sy + fx);
    }
  }
  FloatRect n = b;
  const bool centre = (event.modifiers & kOption) != 0;
  if (mGrabTop) {
    const float d = p.y - n.top;
    n.top = p.y;
    if (centre) n.bottom -= d;
  } else {
    const float d = p.y - n.bottom;
    n.bottom = p.y;
    if (centre) n.top -= d;
  }
  if (mGrabRight) {
    const float d = p.x - n.right;
    n.right = p.x;
    if (centre) n.left -= d;
  } else {
    const float d = p.x - n.left;
    n.left = p.x;
    if (centre) n.right -= d;
  }
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  // Origin floored, width and height rounded to whole pixels.
  const double left = std::floor(n.left), top = std::floor(n.top);
  const double width = std::round(double{n.right} - n.left);
  const double height = std::round(double{n.bottom} - n.top);
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + width),
          static_cast<float>(top + height)};
}
