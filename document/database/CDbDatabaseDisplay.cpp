// Symbol instances waiting for the symbol update, the display of slices and hotspots, the
// all-states display of a button symbol's editor, and snapping to guides.

#include "document/database/CDbDatabase.h"

#include <cmath>
#include <vector>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/IntRect.h"
#include "base/threads/MainThread.h"
#include "document/database/DatabaseServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbImagePixelEnumerator.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CGuidesHandle.h"
#include "document/root/CRenderRequest.h"
#include "document/elements/CDbLayer.h"
#include "document/services/DocWriteServices.h"
#include "document/services/DocumentPreferences.h"

namespace {

// The fill of the pixel enumerator outside the image: white with alpha 0.
constexpr ArgbPixel kTransparentWhite = 0xFFFFFF00;
// Full opacity of a render request.
constexpr uint8_t kOpaque = 255;

// Every state is shown around the current one while a button's states are shown at once.
constexpr int32_t kAllStatesOnionSkin = 99999;

// The nearest position to the coordinate; on equal distance the earlier one stays.
void Nearest(double coordinate, const std::vector<double>& positions, double& best, float& out) {
  for (double position : positions) {
    const double distance = std::fabs(coordinate - position);
    if (best > distance) {
      best = distance;
      out = static_cast<float>(position);
    }
  }
}

// The positions of the root's guides of the orientation, in order.
std::vector<double> GuidePositions(const CDbRootElem& root, int32_t orientation) {
  std::vector<double> positions;
  if (P<CGuidesHandle> guides = root.GetGuides(orientation))
    for (int32_t i = 0; i < guides->GetCount(); ++i) positions.push_back(guides->GetGuide(i));
  return positions;
}

}  // namespace

void CDbDatabase::AddPendingInstanceUpdate(CDbElement* instance, bool redraw) {
  if (!instance) return;
  for (const CDbPendingInstanceUpdate& pending : mPendingInstanceUpdates)
    if (pending.instance.get() == instance) return;
  mPendingInstanceUpdates.push_back({P<CDbElement>(instance), static_cast<uint8_t>(redraw)});
  if (redraw) RedrawAll();
}

void CDbDatabase::SetShowWebObjects(bool show) {
  mShowWebObjects = show ? 1 : 0;
  mPreviewUpdatePending = 1;
}

void CDbDatabase::SetShowWebObjectsAndNotify(bool show) {
  if ((mShowWebObjects != 0) == show) return;
  mShowWebObjects = show ? 1 : 0;
  RedrawAll();
  GetDatabaseServices().NotifyWebObjectsVisibility(this, show);
}

void CDbDatabase::ShowAllButtonStates(bool show) {
  if (!IsButtonSymbol() || !mRoot) return;
  const int32_t count = mRoot->GetLayerCount();
  for (int32_t i = 0; i < count; ++i) {
    P<CDbLayer> layer = mRoot->GetLayer(i);
    if (!layer) continue;
    if (layer->GetLayerType() == kNormalLayer) {
      layer->SetVisibleInAllStates(true);
      layer->SetLockedInAllStates(show);
    } else {
      layer->SetVisibleInAllStates(show);
      layer->SetLockedInAllStates(false);
    }
  }
  mShowWebObjects = show ? 1 : 0;
  RedrawAll();
  if (show) {
    mRoot->SetOnionSkin(kAllStatesOnionSkin, kAllStatesOnionSkin);
  } else {
    P<CKpDict> preferences = GetDocumentRuntimePreferences();
    mRoot->SetOnionSkin(
        ReadIntegerPreference(preferences.get(), u"OnionSkinBeforeInButtonEditor", 0),
        ReadIntegerPreference(preferences.get(), u"OnionSkinAfterInButtonEditor", 0));
  }
}

bool CDbDatabase::SnapToGuides(FloatPoint point, FloatPoint& out) {
  // The guides and the slices belong to the document, which only the main thread changes.
  if (!IsOnMainThread()) throw EVekErr(kENotOnMainThread);
  out = {kNoSnapPosition, kNoSnapPosition};
  double bestX = kNoSnapPosition;
  double bestY = kNoSnapPosition;
  // A failure on the way leaves what was found before it.
  try {
    if (mRoot) {
      IDatabaseServices& services = GetDatabaseServices();
      if (point.x != kNoSnapPosition) {
        Nearest(point.x, GuidePositions(*mRoot, kVerticalGuides), bestX, out.x);
        if (mShowWebObjects)
          Nearest(point.x, services.GetSliceEdgeGuides(this, kVerticalGuides), bestX, out.x);
      }
      if (point.y != kNoSnapPosition) {
        Nearest(point.y, GuidePositions(*mRoot, kHorizontalGuides), bestY, out.y);
        if (mShowWebObjects)
          Nearest(point.y, services.GetSliceEdgeGuides(this, kHorizontalGuides), bestY, out.y);
      }
    }
  } catch (...) {
  }
  return bestX != kNoSnapPosition || bestY != kNoSnapPosition;
}

namespace {

CDbRenderer& RendererOnMainThread(const P<CDbRenderer>& renderer) {
  if (!IsOnMainThread()) throw EVekErr(kENotOnMainThread);
  if (!renderer) throw EInternalError();
  return *renderer;
}

}  // namespace

P<CDbImage> CDbDatabase::RenderCurrentState(const FloatRect* rect) {
  return RendererOnMainThread(mRenderer).RenderState(GetCurrentState(), rect);
}

void CDbDatabase::CopyRenderedPixels(const IntRect& rect, uint32_t* buffer, int32_t rowBytes) {
  RendererOnMainThread(mRenderer).CopyPixels(GetCurrentState(), rect, buffer, rowBytes);
}

CDbImage* CDbDatabase::GetRenderedStateImage() {
  CDbRenderer& renderer = RendererOnMainThread(mRenderer);
  renderer.Update(GetCurrentState(), false, false, false, false);
  return renderer.GetImage();
}

CDbImage* CDbDatabase::GetRenderedImage() { return RendererOnMainThread(mRenderer).GetImage(); }

int32_t CDbDatabase::SampleRenderedPoint(FloatPoint point, int32_t radius, bool* onImage) {
  return RendererOnMainThread(mRenderer).HitTestPixel(GetCurrentState(), point, radius, onImage);
}

bool CDbDatabase::UpdateRendering(int32_t state, int32_t flags) {
  return RendererOnMainThread(mRenderer).Update(state, false, (flags & 2) != 0, (flags & 4) != 0,
                                                (flags & 1) != 0);
}

void CDbDatabase::InvalidateArea(CDbElement* element, const FloatRect* rect) {
  RendererOnMainThread(mRenderer).InvalidateArea(element, rect);
}

FloatRect CDbDatabase::GetInvalidArea() {
  FloatRect area = FloatRect::EmptyBounds();
  RendererOnMainThread(mRenderer).GetInvalidRect(area);
  return area;
}

P<CKpGView> CDbDatabase::GetView() { return RendererOnMainThread(mRenderer).GetView(); }

void CDbDatabase::SetView(CKpGView* view) { RendererOnMainThread(mRenderer).SetView(view); }

P<IPixelEnumerator> CDbDatabase::RenderCurrentStatePixels(const FloatRect& rect) {
  if (!IsOnMainThread()) throw EVekErr(kENotOnMainThread);
  if (!mRoot) throw EInternalError();
  FloatRect outward = rect;
  RoundRectOutward(outward);
  const IntRect area = FloatRectToIntRect(outward);
  P<CDbImage> image = NewImageBuffer(area, mRoot->GetCanvasColor());
  CRenderRequest request(area, image.get(), nullptr, nullptr, nullptr, false, nullptr, true,
                         kOpaque, true);
  mRoot->DrawState(request, GetCurrentState());
  return NewPixelEnumerator(image, FloatRectToIntRect(rect), kTransparentWhite);
}

bool CDbDatabase::CopyRenderedState(const FloatRect& rect, double scale, uint32_t* buffer,
                                    int32_t rowBytes, bool update) {
  // Image views and thumbnails ask from their own threads; the renderer, its image and the
  // elements' caches belong to the main thread, so the work is handed there and waited for.
  P<CDbDatabase> self(this);
  bool changed = false;
  GetDocWriteServices().RunOnMainThread([&] {
    if (!mRenderer) throw EInternalError();
    changed = mRenderer->DrawStateInto(GetCurrentState(), rect, scale, buffer, rowBytes, update);
  });
  return changed;
}

CFeedbackContext& CDbDatabase::GetFeedbackContext() {
  return RendererOnMainThread(mRenderer).GetFeedbackContext();
}

CFeedbackRange CDbDatabase::GetFeedbackShapes() {
  return RendererOnMainThread(mRenderer).GetFeedbackShapes();
}

CFeedbackRange CDbDatabase::GetViewFeedbackShapes() {
  return RendererOnMainThread(mRenderer).GetViewFeedbackShapes();
}

void CDbDatabase::ClearFeedback(int32_t kind) { RendererOnMainThread(mRenderer).ClearFeedback(kind); }

void CDbDatabase::SetTransformTool(IFeedbackDrawer* tool) {
  RendererOnMainThread(mRenderer).SetTransformTool(tool);
}
