#include "base/CKpGView.h"

#include <algorithm>
#include <new>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IObservable.h"
#include "base/PrefKeys.h"

namespace {

IGViewServices gDefaultServices;
IGViewServices* gServices = nullptr;

struct ZoomLevel {
  double factor;
  int32_t command;
};
constexpr ZoomLevel kLadder[CKpGView::kZoomLevelCount] = {
    {0.0625, 33357}, {0.125, 33358}, {0.16, -1},   {0.25, 33359}, {0.33, -1},    {0.5, 33360},
    {0.66, 33361},   {1.0, 33362},   {1.5, 33363}, {2.0, 33364},  {3.0, 33365},  {4.0, 33366},
    {6.0, -1},       {8.0, 33367},   {16.0, 33368}, {32.0, 33369}, {64.0, 33370}};

constexpr int32_t kObservedKinds[3] = {6, 20, 13};  // tools, session ticks, documents

constexpr int32_t kCmdZoomIn = 33112, kCmdZoomOut = 33113, kCmdFitCanvas = 33114, kCmdFitSelection = 33115;
constexpr int32_t kCmdDisplayMode2 = 33158, kCmdFirstPreset = 33357, kCmdLastPreset = 33370;
constexpr int32_t kCmdPaste = 14, kCmdPasteCode = 0x70617374;  // 'past'
constexpr int32_t kZoomUsageEvent = 16100;

// Commands that stay available while the owner runs a modal interaction.
bool AllowedWhileBusy(int32_t command) {
  static constexpr int32_t kSingles[] = {33109, 33175, 33176, 33178, 33180, 33268, 33275, 33327};
  if (std::find(std::begin(kSingles), std::end(kSingles), command) != std::end(kSingles)) return true;
  return (command >= 33112 && command <= 33115) || (command >= kCmdFirstPreset && command <= kCmdLastPreset) ||
         (command >= 45007 && command <= 45009);
}

FloatPoint CentreOf(const FloatRect& r) {
  return FloatPoint{(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f};
}

}  // namespace

IGViewServices& GetGViewServices() { return gServices ? *gServices : gDefaultServices; }
void SetGViewServices(IGViewServices* services) { gServices = services; }

double CKpGView::ZoomFactorAt(int32_t level) { return kLadder[level].factor; }
int32_t CKpGView::ZoomCommandAt(int32_t level) { return kLadder[level].command; }

P<CKpGView> CKpGView::CreateForOwner(IKpGViewOwner* owner) {
  P<CKpGView> view = P<CKpGView>::Adopt(ThrowIfNull(new (std::nothrow) CKpGView(owner)));
  view->AttachObservers(true);
  return view;
}

CKpGView::~CKpGView() {
  owner = nullptr;
  AttachObservers(false);
  toolOverride = nullptr;
}

IKpGViewOwner& CKpGView::Owner() const {
  if (!owner) throw EInternalError();
  return *owner;
}

P<CKpObject> CKpGView::Database() const { return owner ? owner->GetDatabaseObject() : nullptr; }

double CKpGView::ClampZoom(double zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

double CKpGView::StepZoom(double zoom, bool zoomIn) {
  for (int32_t i = 0; i < kZoomLevelCount; ++i) {
    if (zoom == kLadder[i].factor) {
      return kLadder[zoomIn ? std::min(i + 1, kZoomLevelCount - 1) : std::max(i - 1, 0)].factor;
    }
  }
  for (int32_t j = 0; j + 1 < kZoomLevelCount; ++j) {
    if (kLadder[j].factor < zoom && zoom < kLadder[j + 1].factor) {
      return zoomIn ? kLadder[j + 1].factor : kLadder[j].factor;
    }
  }
  return ClampZoom(zoom);
}

void CKpGView::SetBusy(bool newBusy) {
  if (busy == newBusy) return;
  busy = newBusy;
  if (owner) owner->BusyChanged(busy);
}

double CKpGView::GetZoom() const { return Owner().GetZoom(); }
int32_t CKpGView::GetDisplayMode() const { return Owner().GetDisplayMode(); }

void CKpGView::SetDisplayMode(int32_t mode) {
  Owner().SetDisplayMode(mode);
  GetGViewServices().RedrawRenderer(Database().get());
}

void CKpGView::GetVisibleRect(FloatRect& out) const { Owner().GetVisibleRect(out); }

FloatRect CKpGView::GetCanvasRect() const {
  FloatRect canvas = FloatRect::EmptyBounds();
  GetGViewServices().GetCanvasRect(Database().get(), canvas);
  return canvas;
}

void CKpGView::ZoomAround(double zoom, const FloatPoint* centre, bool flag) {
  IKpGViewOwner& o = Owner();
  zoom = ClampZoom(zoom);
  FloatRect visible = FloatRect::EmptyBounds();
  o.GetVisibleRect(visible);
  FloatPoint c = centre ? *centre : CentreOf(visible);
  double oldZoom = o.GetZoom();
  o.SetZoom(zoom, flag);
  double scale = oldZoom / zoom * -0.5;
  FloatPoint origin{static_cast<float>(c.x + (visible.right - visible.left) * scale),
                    static_cast<float>(c.y + (visible.bottom - visible.top) * scale)};
  o.ScrollTo(origin, flag);
  GetGViewServices().NotifyZoomed(this);
  GetGViewServices().RedrawRenderer(Database().get());
}

int32_t CKpGView::HitTest(CKpObject* element, FloatPoint point) {
  IKpGViewOwner& o = Owner();
  o.SetCursor(0, 10000);
  int32_t result = o.HitTest(element, point);
  GetGViewServices().FollowHitTest(this);
  return result;
}

void CKpGView::EditTextInRect(const FloatRect& rect, bool flag) { Owner().OpenTextEditor(rect, flag); }

int32_t CKpGView::SampleRendered(FloatPoint point, int32_t radius, uint8_t* flag) {
  return GetGViewServices().SampleRendered(Database().get(), point, radius, flag);
}

P<CKpObject> CKpGView::RenderState(const FloatRect& rect) {
  return GetGViewServices().RenderState(Database().get(), rect);
}

void CKpGView::GetResolution(double& value, int32_t& unit) {
  GetGViewServices().GetResolution(Database().get(), value, unit);
}

void CKpGView::Reattach() {
  AttachObservers(false);
  AttachObservers(true);
  GetGViewServices().SetDatabaseView(Database().get(), this);
  Update();
}

void CKpGView::RedrawImage(CKpObject* element) {
  if (element && GetGViewServices().IsBitmapElementOf(Database().get(), element)) Owner().RedrawElement(element);
}

P<CKpObject> CKpGView::GetActiveTool() const {
  return toolOverride ? toolOverride : GetGViewServices().GetActiveTool();
}

void CKpGView::ScrollTo(const FloatPoint& origin, bool flag) { Owner().ScrollTo(origin, flag); }
void CKpGView::SetCursor(int32_t id, int32_t kind) { Owner().SetCursor(id, kind); }
void CKpGView::SendCommand(int32_t command) { Owner().SendCommand(command); }

void CKpGView::Update() {
  FlushContentBounds();
  Owner().UpdateNow();
}

void CKpGView::InvalidateRect(const FloatRect& rect) { Owner().InvalidateRect(rect); }
void CKpGView::SetOwnerFlag(bool flag) { Owner().SetOwnerFlag(flag); }

bool CKpGView::HasContentBounds() { return !GetContentBounds().IsEmpty(); }

FloatRect CKpGView::GetContentBounds() {
  if (contentBounds.IsEmpty()) contentBounds = GetGViewServices().GetMaskBounds(Database().get());
  return contentBounds;
}

void CKpGView::FlushContentBounds() {
  if (!contentBounds.IsEmpty()) InvalidateRect(contentBounds);
  contentBounds = FloatRect::EmptyBounds();
}

int32_t CKpGView::AdvanceAntsPhase() {
  antsPhase = (antsPhase + 1) % 8;
  return antsPhase;
}

bool CKpGView::IsCurrentView() const { return GetGViewServices().IsCurrentView(this); }

void CKpGView::AttachObservers(bool on) {
  for (int i = 0; i < 3; ++i) {
    if (on && !observers[i]) {
      P<IObservable> source = GetGViewServices().GetObservableForKind(kObservedKinds[i]);
      if (!source) continue;
      observers[i] = NewSimpleObserver(this);
      observed[i] = source;
      source->AddObserver(observers[i].get());
    } else if (!on && observers[i]) {
      if (observed[i]) observed[i]->RemoveObserver(observers[i].get());
      observers[i] = nullptr;
      observed[i] = nullptr;
    }
  }
}

void CKpGView::ZoomToFit(const FloatRect& rect) {
  FloatRect visible = FloatRect::EmptyBounds();
  GetVisibleRect(visible);
  double zoom = GetZoom();
  double width = rect.right - rect.left, height = rect.bottom - rect.top;
  // An empty rectangle (no canvas, no selection) has nothing to fit. A flat one (a horizontal or
  // vertical line, a point) sets no limit in its flat direction, so it fits by the other one.
  if (width < 0 || height < 0) return;
  constexpr double kNoLimit = kMaxZoom;
  double fitX = width > 0 ? ((visible.right - visible.left) * zoom - 30) / width : kNoLimit;
  double fitY = height > 0 ? ((visible.bottom - visible.top) * zoom - 30) / height : kNoLimit;
  double fit = std::min(fitX, fitY);
  FloatPoint centre = CentreOf(rect);
  ZoomAround(ClampZoom(fit), &centre, true);
  FloatRect canvas = GetCanvasRect();
  GetVisibleRect(visible);
  bool inside = !canvas.IsEmpty() && visible.left <= canvas.left && visible.right >= canvas.right &&
                visible.top <= canvas.top && visible.bottom >= canvas.bottom;
  if (!inside) ZoomAround(ClampZoom(fit), &centre, true);
}

void CKpGView::ScrollRectIntoView(const FloatRect& rect) {
  if (rect.IsEmpty()) return;
  FloatRect visible = FloatRect::EmptyBounds();
  GetVisibleRect(visible);
  if (!visible.IsEmpty() && visible.left <= rect.left && visible.right >= rect.right && visible.top <= rect.top &&
      visible.bottom >= rect.bottom) {
    return;
  }
  FloatPoint centre = CentreOf(rect);
  ZoomAround(GetZoom(), &centre, false);
}

void CKpGView::ZoomAroundSelection(double zoom, bool flag) {
  FloatRect bounds = FloatRect::EmptyBounds();
  if (!GetGViewServices().GetSelectionBounds(Database().get(), bounds) || bounds.IsEmpty()) GetVisibleRect(bounds);
  FloatPoint centre = CentreOf(bounds);
  ZoomAround(zoom, &centre, flag);
}

double CKpGView::PickTolerance() const {
  int32_t pixels = gPrefs ? gPrefs->GetLong(prefkey::PickDistance.get()) : 0;
  return pixels / GetZoom();
}

void CKpGView::MouseEntered() {
  mouseInside = true;
  GetGViewServices().MouseEntered(this);
}

void CKpGView::MouseLeft() {
  mouseInside = false;
  GetGViewServices().MouseLeft(this);
}


void CKpGView::ModifiersChanged(FloatPoint where, uint32_t modifiers, uint32_t changed) {
  if (!IsCurrentView()) return;
  IGViewServices& services = GetGViewServices();
  bool commandDown = (modifiers & kCommandKey) != 0, shiftDown = (modifiers & kShiftKey) != 0;
  bool commandPressed = commandDown && (changed & kCommandKey) != 0;
  bool commandReleased = !commandDown && (changed & kCommandKey) != 0;
  bool shiftPressed = shiftDown && (changed & kShiftKey) != 0;
  bool shiftReleased = !shiftDown && (changed & kShiftKey) != 0;
  // Shift together with any of the event bits 8, 4 and 0x10 leaves the Shift tool alone.
  constexpr uint32_t kOtherKeys = 0x8 | 0x4 | 0x10;

  if (shiftPressed && !commandDown && (modifiers & kOtherKeys) == 0) services.ShiftPressed(this);
  services.SetNoModifierFlag(!commandDown && !shiftDown);
  if (commandPressed) toolOverride = services.ToolToPin(this, where);
  P<CKpObject> tool = GetActiveTool();
  if (mouseInside && !commandDown && !shiftDown && tool) {
    services.UpdateHoverFeedback(this, tool.get(), where, modifiers);
  }
  if (tool) services.ToolModifiersChanged(tool.get(), this, where, modifiers, changed);
  if (commandReleased) toolOverride = nullptr;
  if (!busy && (commandReleased || shiftReleased) && !services.IsActiveToolTracking()) {
    services.EraseFeedback(Database().get(), 1, true);
  }
}

int32_t CKpGView::FindCommandStatus(int32_t command, int32_t* status) {
  *status = 0;
  if (busy && !AllowedWhileBusy(command)) return 1;
  IGViewServices& services = GetGViewServices();
  if (command == kCmdPaste || command == kCmdPasteCode) {
    if (services.HasCurrentDocument() && services.CanPaste()) *status = 1;
    return 1;
  }
  switch (command) {
    case 33100:
    case 33101:
    case 33107:
      *status = 1;
      return 1;
    case kCmdZoomIn:
      if (GetZoom() < kMaxZoom) *status = 1;
      return 1;
    case kCmdZoomOut:
      if (GetZoom() > kMinZoom) *status = 1;
      return 1;
    case kCmdDisplayMode2:
      *status = 1 | (GetDisplayMode() == 2 ? 2 : 0);
      return 1;
    default:
      break;
  }
  if (command >= kCmdFirstPreset && command <= kCmdLastPreset) {
    *status = 1;
    double zoom = GetZoom();
    bool checked = false;
    for (const ZoomLevel& level : kLadder) checked |= level.command == command && level.factor == zoom;
    *status |= checked ? 2 : 8;
    return 1;
  }
  return 0;
}

int32_t CKpGView::ObeyCommand(int32_t command) {
  IGViewServices& services = GetGViewServices();
  bool zoomCommand = command == kCmdZoomIn || command == kCmdZoomOut || command == kCmdFitCanvas ||
                     command == kCmdFitSelection || command == kCmdDisplayMode2 ||
                     (command >= kCmdFirstPreset && command <= kCmdLastPreset);
  if (zoomCommand) services.LogCommandUsage(kZoomUsageEvent);
  switch (command) {
    case kCmdZoomIn:
    case kCmdZoomOut:
      ZoomAroundSelection(StepZoom(GetZoom(), command == kCmdZoomIn), true);
      return 1;
    case kCmdFitCanvas:
      ZoomToFit(GetCanvasRect());
      return 1;
    case kCmdFitSelection: {
      FloatRect bounds = FloatRect::EmptyBounds();
      if (!services.GetSelectionBounds(Database().get(), bounds) || bounds.IsEmpty()) bounds = GetCanvasRect();
      ZoomToFit(bounds);
      return 1;
    }
    case kCmdDisplayMode2:
      SetDisplayMode(2);
      return 1;
    case 33100:
    case 33101:
      services.SelectTool(command - 33100);
      return 1;
    default:
      break;
  }
  if (command >= kCmdFirstPreset && command <= kCmdLastPreset) {
    for (const ZoomLevel& level : kLadder) {
      if (level.command == command) ZoomAroundSelection(level.factor, true);
    }
    if (services.IsEditingText()) services.RefreshTextEditState();
    return 1;
  }
  return 0;
}

void CKpGView::Notify(IObservable* source, CKpObject* message) {
  int32_t kind = source ? source->GetKind() : 0;
  IGViewServices& services = GetGViewServices();
  if (kind == 13) {
    P<CKpObject> database = Database();
    if (database && message == database.get()) FlushContentBounds();
  } else if (kind == 20) {
    P<CKpObject> database = Database();
    if (database && services.IsBitmapEditMode(database.get()) && IsCurrentView() && HasContentBounds()) {
      Owner().AnimateSelectionOutline(AdvanceAntsPhase());
    }
  } else if (kind == 6) {
    services.ToolChanged(this, message);
    SetBusy(false);
  }
}
