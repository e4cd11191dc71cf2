// Symbol instances: animation settings, per-frame placement and opacity, the motion path, and
// the button values resolved against the symbol.

#include <cmath>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/Rounding.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbAliasServices.h"
#include "document/elements/CToolMouseRecord.h"
#include "document/undo/CUndoBuffer.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CFeedbackContext.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr uint32_t kMotionStartColor = 0x00FF00FF;
constexpr uint32_t kMotionEndColor = 0x0000FFFF;

}  // namespace

// --- Animation -----------------------------------------------------------------------------------

int32_t CDbAlias::GetFirstFrame() {
  if (mKind == kSymbolButton) return 0;
  try {
    P<CPickInfo> pick = GetPickPath(nullptr);
    if (!pick || pick->GetStateIndex() < 0) return 0;
    return pick->GetStateIndex();
  } catch (...) {
    return 0;
  }
}

int32_t CDbAlias::GetFrameOffset(int32_t state) { return state - GetFirstFrame(); }

int32_t CDbAlias::GetEndFrame() {
  return mKind == kSymbolAnimation ? GetFirstFrame() + mAnimNumFrames : 0;
}

void CDbAlias::GetAnimationSettings(int32_t* numFrames, FloatPoint* offset, int32_t* rotation,
                                    double* scale, uint8_t* startOpacity,
                                    uint8_t* endOpacity) const {
  if (numFrames) *numFrames = mAnimNumFrames;
  if (offset) *offset = mAnimOffset;
  if (rotation) *rotation = mAnimRotation;
  if (scale) *scale = mAnimScale;
  if (startOpacity) *startOpacity = mAnimStartOpacity;
  if (endOpacity) *endOpacity = mAnimEndOpacity;
}

void CDbAlias::SetAnimationSettings(int32_t numFrames, const FloatPoint* offset,
                                    int32_t rotation, double scale, uint8_t startOpacity,
                                    uint8_t endOpacity) {
  mAnimNumFrames = numFrames < 2 ? 1 : numFrames;
  if (mKind == kSymbolAnimation) mFrameCount = mAnimNumFrames;
  if (offset) mAnimOffset = *offset;
  mAnimRotation = rotation;
  mAnimScale = scale;
  mAnimStartOpacity = startOpacity;
  mAnimEndOpacity = endOpacity;
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
  if (mFrameImageBounds) mFrameImageBounds = NewVector();
}

void CDbAlias::GetFrameMatrix(CKpMatrix* m, int32_t frame) const {
  if (mRegistration.x > kNoRegistration && mRegistration.y > kNoRegistration)
    m->SetToTranslation(-mRegistration.x, -mRegistration.y);
  CKpMatrix::Multiply(*m, *m, mTransform);
  if (frame < 1 || mKind != kSymbolAnimation) return;
  const int32_t k = std::min(frame, mFrameCount - 1);
  const double t = static_cast<double>(k) / FrameDivisor();
  const double s = t * mAnimScale / 100.0 + (1.0 - t);
  CKpMatrix move;
  move.SetToTranslation(mAnimOffset.x * t, mAnimOffset.y * t);
  CKpMatrix::Multiply(*m, *m, move);
  m->Scale(s, s);
  m->Rotate(mAnimRotation * t * kRadiansPerDegree);
}

uint8_t CDbAlias::GetEffectiveOpacity(const CRenderRequest* request) const {
  const uint8_t own = CDbElement::GetEffectiveOpacity(request);
  if (mKind != kSymbolAnimation || !request) return own;
  const int32_t relative =
      const_cast<CDbAlias*>(this)->GetFrameOffset(request->GetStateIndex());
  if (relative < 0) return own;
  const double c =
      static_cast<double>(relative % std::max(1, mFrameCount)) / FrameDivisor();
  return static_cast<uint8_t>(
      RoundHalfAwayFromZero((1.0 - c) * mAnimStartOpacity + c * mAnimEndOpacity));
}

namespace {

// Calls `visit` with each point between the motion path's ends, one per frame between the first
// and the last, accumulated from the start in equal steps; stops at the first visit that answers
// true, and answers whether one did.
template <typename Visit>
bool ForEachMotionPathPoint(const FloatPoint& start, const FloatPoint& end, int32_t frameCount,
                            Visit&& visit) {
  if (frameCount <= 2) return false;
  const float stepX = (end.x - start.x) / static_cast<float>(frameCount - 1);
  const float stepY = (end.y - start.y) / static_cast<float>(frameCount - 1);
  FloatPoint p = start;
  for (int32_t i = 1; i <= frameCount - 2; ++i) {
    p.x += stepX;
    p.y += stepY;
    if (visit(p, i)) return true;
  }
  return false;
}

}  // namespace

void CDbAlias::GetMotionPathEnds(FloatPoint* start, FloatPoint* end) const {
  CKpMatrix m;
  GetFrameMatrix(&m, 0);
  FloatPoint s;
  m.TransformPoint(mRegistration, s);
  if (start) *start = s;
  if (end) *end = {s.x + mAnimOffset.x, s.y + mAnimOffset.y};
}

void CDbAlias::DrawMotionPath(CFeedbackContext* context, const FloatPoint* startOverride,
                              const FloatPoint* endOverride) {
  if (!context) return;
  FloatPoint start, end;
  GetMotionPathEnds(&start, &end);
  if (startOverride) start = *startOverride;
  if (endOverride) end = *endOverride;
  const uint32_t color = GetHighlightColor();
  if (mFrameCount > 1) context->AddLine(start, end, color);
  context->AddHandle(start, kMotionStartColor, true, false);
  ForEachMotionPathPoint(start, end, mFrameCount, [&](const FloatPoint& p, int32_t) {
    context->AddHandle(p, color, false, true);
    return false;
  });
  if (mFrameCount > 1) context->AddHandle(end, kMotionEndColor, true, false);
}

namespace {

// The point on the nearest horizontal, vertical or diagonal line through `from`: `to` projected
// onto the direction of the eight that lies closest to it.
FloatPoint ConstrainTo45Degrees(const FloatPoint& from, const FloatPoint& to) {
  constexpr double kDiagonal = 0.70710678118654752;
  static const double kDirections[8][2] = {{1, 0},  {kDiagonal, kDiagonal},  {0, 1},
                                           {-kDiagonal, kDiagonal}, {-1, 0},
                                           {-kDiagonal, -kDiagonal}, {0, -1},
                                           {kDiagonal, -kDiagonal}};
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  double best = -1.0;
  int32_t chosen = 0;
  for (int32_t i = 0; i < 8; ++i) {
    const double along = dx * kDirections[i][0] + dy * kDirections[i][1];
    if (along > best) {
      best = along;
      chosen = i;
    }
  }
  if (best <= 0.0) return from;
  return {static_cast<float>(from.x + best * kDirections[chosen][0]),
          static_cast<float>(from.y + best * kDirections[chosen][1])};
}

// The undo buffer's mouse flag that keeps a drag on the 45-degree lines.
constexpr uint32_t kModifierConstrain = 0x04;
// The flag of a mouse record that turns off the web object's handle test's last argument.
constexpr uint32_t kModifierNoHandleFlag = 0x08;
// The pop-up-menu marker of a web object whose behaviours show a menu.
constexpr int32_t kPopupMenuMarker = -2;
// The context-menu flag under which that menu is offered.
constexpr int32_t kContextMenuWithPopups = 0x100;

}  // namespace

int32_t CDbAlias::HitMotionPathPoint(double zoom, const FloatPoint& mouse, FloatPoint* hit) {
  ISymbolInstanceServices& services = GetSymbolInstanceServices();
  FloatPoint start, end;
  GetMotionPathEnds(&start, &end);
  auto found = [hit](const FloatPoint& point, int32_t index) {
    if (hit) *hit = point;
    return index;
  };
  if (mFrameCount > 1 && services.HitsHandle(zoom, end, mouse)) return found(end, mFrameCount - 1);
  if (services.HitsHandle(zoom, start, mouse)) return found(start, 0);
  // The same points DrawMotionPath shows.
  FloatPoint point;
  int32_t index = -1;
  if (ForEachMotionPathPoint(start, end, mFrameCount, [&](const FloatPoint& p, int32_t i) {
        if (!services.HitsHandle(zoom, p, mouse)) return false;
        point = p;
        index = i;
        return true;
      }))
    return found(point, index);
  return -1;
}

bool CDbAlias::HitsEditArea(double zoom, const CToolMouseRecord& mouse) {
  if (!IsSelected()) return false;
  if (IsOverWebObjectHandle(zoom, mouse, (mouse.modifiers & kModifierNoHandleFlag) == 0))
    return true;
  return mKind == kSymbolAnimation && HitMotionPathPoint(zoom, mouse.point, nullptr) >= 0;
}

bool CDbAlias::StartEditTrack(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                              P<CKpObject>& out) {
  if (P<CDbElement> web = GetRepresentativeWebObject())
    if (web->StartEditTrack(zoom, mouse, undoBuffer, out)) {
      mGrabbedIndex = -1;
      return true;
    }
  if (mKind != kSymbolAnimation) return false;
  mGrabbedIndex = -1;
  mGrabbedIndex = HitMotionPathPoint(zoom, mouse.point, &mGrabbedPoint);
  return mGrabbedIndex >= 0;
}

void CDbAlias::DrawEditFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                                CUndoBuffer* undoBuffer, int32_t value) {
  if (mGrabbedIndex < 0) {
    if (P<CDbElement> web = GetRepresentativeWebObject())
      web->DrawEditFeedback(context, mouse, undoBuffer, value);
    return;
  }
  context.Erase(true);
  mDragPoint = mouse.point;
  const bool constrain = (mouse.modifiers & kModifierConstrain) != 0;
  FloatPoint start, end;
  GetMotionPathEnds(&start, &end);
  if (mGrabbedIndex == 0) {
    if (constrain) mDragPoint = ConstrainTo45Degrees(end, mDragPoint);
    DrawMotionPath(&context, &mDragPoint, &end);
  } else if (mGrabbedIndex == mFrameCount - 1) {
    if (constrain) mDragPoint = ConstrainTo45Degrees(start, mDragPoint);
    DrawMotionPath(&context, &start, &mDragPoint);
  } else {
    if (constrain) mDragPoint = ConstrainTo45Degrees(mGrabbedPoint, mDragPoint);
    // An in-between point drags the whole path by whole units.
    const float dx = std::trunc(mDragPoint.x - mGrabbedPoint.x);
    const float dy = std::trunc(mDragPoint.y - mGrabbedPoint.y);
    const FloatPoint movedStart{start.x + dx, start.y + dy};
    const FloatPoint movedEnd{end.x + dx, end.y + dy};
    DrawMotionPath(&context, &movedStart, &movedEnd);
  }
}

void CDbAlias::TrackEdit(int32_t phase, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                         int32_t value, bool) {
  if (mGrabbedIndex < 0) {
    if (P<CDbElement> web = GetRepresentativeWebObject())
      web->TrackEdit(phase, mouse, undoBuffer, value, true);
    return;
  }
  const int32_t grabbed = mGrabbedIndex;
  // The point is let go whether or not the step can be recorded.
  mGrabbedIndex = -1;
  FloatPoint start, end;
  GetMotionPathEnds(&start, &end);
  const FloatPoint move{mDragPoint.x - mGrabbedPoint.x, mDragPoint.y - mGrabbedPoint.y};
  ISymbolInstanceServices& services = GetSymbolInstanceServices();
  if (grabbed == 0) {
    // The end stays where it was.
    const FloatPoint offset{end.x - mDragPoint.x, end.y - mDragPoint.y};
    services.RecordMotionPathEdit(undoBuffer, *this, &move, mFrameCount >= 2 ? &offset : nullptr);
  } else if (grabbed == mFrameCount - 1) {
    const FloatPoint offset{mDragPoint.x - start.x, mDragPoint.y - start.y};
    services.RecordMotionPathEdit(undoBuffer, *this, nullptr, &offset);
  } else {
    services.RecordMotionPathEdit(undoBuffer, *this, &move, nullptr);
  }
}

bool CDbAlias::WantsEditCursor(CKpGView* view, const CToolMouseRecord& mouse) {
  if (mGrabbedIndex >= 0) return false;
  P<CDbElement> web = GetRepresentativeWebObject();
  return web && web->WantsEditCursor(view, mouse);
}

void CDbAlias::AddContextMenuItems(OpaqueMenuRef* menu, CUndoBuffer* undoBuffer, int32_t value,
                                   int32_t flags) {
  ISymbolInstanceServices& services = GetSymbolInstanceServices();
  if (mGrabbedIndex >= 0) {
    services.SetCurrentFrame(undoBuffer, GetFirstFrame() + mGrabbedIndex);
    return;
  }
  P<CDbElement> web = GetRepresentativeWebObject();
  if (!web || !menu || !(flags & kContextMenuWithPopups) || !undoBuffer) return;
  if (services.GetPopupMenuMarker(*web) != kPopupMenuMarker) return;
  P<CDbDatabase> database = undoBuffer->GetDatabase();
  if (!database || !(database->IsSymbolDatabase() || database->GetCurrentState() == 0)) return;
  services.AddWebObjectPopupMenu(menu, value, *web);
}

// --- Button values -------------------------------------------------------------------------------

namespace {

P<CKpString>* StringSlot(CButtonValues& values, int32_t which) {
  switch (which) {
    case 0: return &values.text;
    case 1: return &values.url;
    case 2: return &values.altText;
    case 3: return &values.target;
    case 4: return &values.sliceBaseName;
    default: throw EArrayIndexOutOfBounds();
  }
}

void AppendAllOf(IVector& into, const IVector* from) {
  if (!from) return;
  for (int32_t i = 0; i < from->Count(); ++i) into.Append(from->At(i).get());
}

}  // namespace

P<CKpString> CDbAlias::GetOwnButtonString(int32_t which) const {
  return *StringSlot(const_cast<CButtonValues&>(mButtonOwn), which);
}

void CDbAlias::SetButtonString(int32_t which, CKpString* value) {
  *StringSlot(mButtonOwn, which) = value;
  mButtonCacheValid = 0;
}

P<CKpString> CDbAlias::GetButtonString(int32_t which) {
  StringSlot(mButtonResolved, which);  // refuses a bad index for every kind
  if (!IsButton()) return nullptr;
  ResolveButtonValues();
  return *StringSlot(mButtonResolved, which);
}

void CDbAlias::SetButtonBehaviors(IVector* behaviors) {
  mButtonOwn.behaviors = behaviors;
  mButtonCacheValid = 0;
}

P<IVector> CDbAlias::GetButtonBehaviors() {
  if (!IsButton()) return nullptr;
  ResolveButtonValues();
  return mButtonResolved.behaviors;
}

void CDbAlias::SetShowDownOverride(uint8_t override, uint8_t value) {
  mShowDownOverride = override;
  mShowDownValue = value;
  mButtonCacheValid = 0;
}

void CDbAlias::GetShowDownOverride(uint8_t* override, uint8_t* value) const {
  if (override) *override = mShowDownOverride;
  if (value) *value = mShowDownValue;
}

uint8_t CDbAlias::GetShowDown() {
  if (!IsButton()) return 0;
  ResolveButtonValues();
  return mShowDownResolved;
}

void CDbAlias::ResolveButtonValues() {
  if (mButtonCacheValid) return;
  CButtonOptions symbol;
  if (mMaster) mMaster->GetButtonOptions(&symbol);
  // The symbol's label is the text of its first text element.
  mButtonResolved.text = mButtonOwn.text;
  if (!mButtonResolved.text && mMaster) mButtonResolved.text = mMaster->GetFirstTextString();
  const P<CKpString> CButtonOptions::*fromSymbol[] = {&CButtonOptions::url,
                                                      &CButtonOptions::altText,
                                                      &CButtonOptions::target};
  for (int32_t i = 1; i <= 3; ++i) {
    P<CKpString> value = *StringSlot(mButtonOwn, i);
    if (!value && mMaster) value = symbol.*fromSymbol[i - 1];
    *StringSlot(mButtonResolved, i) = value;
  }
  // An own empty base name asks for none (the slice is named anew), not for the symbol's.
  if (mButtonOwn.sliceBaseName)
    mButtonResolved.sliceBaseName =
        mButtonOwn.sliceBaseName->GetLength() > 0 ? mButtonOwn.sliceBaseName : nullptr;
  else
    mButtonResolved.sliceBaseName = mMaster ? symbol.fileName : nullptr;

  P<IVector> behaviors = CVector::Create(4, 1);
  if (mMaster) {
    P<IVector> buttonStates = GetSymbolInstanceServices().GetButtonStateBehaviors(
        *mMaster, mShowDownOverride != 0, mShowDownValue != 0);
    AppendAllOf(*behaviors, buttonStates.get());
    AppendAllOf(*behaviors, mMaster->GetBehaviors().get());
  }
  AppendAllOf(*behaviors, mButtonOwn.behaviors.get());
  mButtonResolved.behaviors = behaviors;

  if (mShowDownOverride)
    mShowDownResolved = mShowDownValue;
  else
    mShowDownResolved = mMaster && mMaster->GetShowDownOnLoad() ? 1 : 0;
  mButtonResolvedOnce = 1;
  mButtonCacheValid = mMaster ? 1 : 0;
}

bool CDbAlias::IsSymbolBehaviorIndex(int32_t index) {
  ResolveButtonValues();
  const int32_t r = mButtonResolved.behaviors ? mButtonResolved.behaviors->Count() : 0;
  const int32_t o = mButtonOwn.behaviors ? mButtonOwn.behaviors->Count() : 0;
  return index < r - o;
}

int32_t CDbAlias::ToOwnBehaviorIndex(int32_t index) {
  ResolveButtonValues();
  const int32_t r = mButtonResolved.behaviors ? mButtonResolved.behaviors->Count() : 0;
  const int32_t o = mButtonOwn.behaviors ? mButtonOwn.behaviors->Count() : 0;
  return index + o - r;
}
