// Drawing one state of a page: which cels are drawn, in which order, and what lies between them
// (instances that span states inside their own layer, the button web objects with the web layer,
// the selective JPEG overlay on top).

#include <algorithm>
#include <unordered_set>

#include "base/CKpDict.h"
#include "base/CVector.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/Compositing.h"
#include "document/root/CCelEnumeration.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/services/DocumentPreferences.h"

namespace {

// Draws each button container's web objects once, however many states show it.
struct ButtonDrawingRecord {
  CRenderRequest* request;
  std::unordered_set<const CDbElement*> drawn;
};

P<CDbElement> ButtonWebObjectVisitor(P<CDbElement> element, bool*, void* context) {
  auto* record = static_cast<ButtonDrawingRecord*>(context);
  auto* button = dynamic_cast<IDbButtonContainer*>(element.get());
  if (button && record->drawn.insert(element.get()).second) button->DrawWebObjects(*record->request);
  return element;
}

}  // namespace

void CDbRootElem::DrawButtonWebObjects(CRenderRequest* request) {
  if (!request) return;
  ButtonDrawingRecord record{request, {}};
  VisitAllStates(&ButtonWebObjectVisitor, &record, true);
}

void CDbRootElem::DrawStateSpanningInstances(IVector* picks, CRenderRequest& request,
                                             CKpObject* owner, CDbElement* cel) {
  if (!picks) return;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get());
    if (!pick || pick->GetOwnerObject().get() != owner || pick->GetCel().get() == cel) continue;
    if (P<CDbElement> element = pick->GetElement()) element->Draw(request, 0, true);
  }
}

void CDbRootElem::DrawState(CRenderRequest& request, int32_t state) {
  request.SetStateIndex(state);
  if (state >= mStateCount) {
    DrawFirstStateContent(request, state);
    return;
  }
  // Of the instances that span states only the animations belong to a drawn state.
  P<IVector> animations = FindElements(nullptr, false, false, true, false, true);
  P<IVector> picks = NewPicksForElements(animations.get(), false);
  ForEachCel(NewTopCelEnumeration(kOrdinaryLayers, true, false, state, false, false),
             [&](CDbCel* cel, CDbLayer* layer) {
               cel->Draw(request, 0, false);
               DrawStateSpanningInstances(picks.get(), request, layer, cel);
             });
}

void CDbRootElem::DrawFirstStateContent(CRenderRequest& request, int32_t state) {
  request.SetStateIndex(state);
  P<IEnumeration> layers = GetLayerEnumeration(kOrdinaryLayers);
  while (layers->HasMore()) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->Next());
    if (!layer->IsVisibleInState(0)) continue;
    P<CDbCel> cel = layer->GetCelIfAny(0);
    if (!cel) continue;
    // The state-0 cels are drawn as state 0, whatever state the request names.
    CRenderRequest first(request);
    first.SetStateIndex(0);
    cel->Draw(first, 0, true);
  }
}

void CDbRootElem::RenderState(CRenderRequest& request, int32_t state, bool overlays) {
  P<CDbCel> webCel = overlays ? GetWebCel(true) : nullptr;
  CRenderRequest copy(request);
  copy.SetStateIndex(state);
  // Where the drawing got to goes back to the caller's request, also when it is interrupted, so
  // that the next render can resume after the element drawn last.
  struct StResumePoint {
    CRenderRequest& caller;
    const CRenderRequest& drawn;
    ~StResumePoint() {
      caller.resumeElement = drawn.resumeElement;
      caller.resumeAfter = drawn.resumeAfter;
    }
  } resumePoint{request, copy};
  P<IVector> picks = NewPicksForElements(GetStateSpanningInstances(true, false, true).get(), false);
  ForEachCel(NewTopCelEnumeration(overlays ? kAllLayers : kOrdinaryLayers, true, false, state,
                                  false, false),
             [&](CDbCel* cel, CDbLayer* layer) {
               copy.unframedLayer = !IsFramedLayer(*layer);
               cel->Draw(copy, 0, true);
               DrawStateSpanningInstances(picks.get(), copy, layer, cel);
               // The buttons' slices and hotspots lie where the web layer lies.
               if (webCel && cel == webCel.get()) DrawButtonWebObjects(&copy);
             });
  if (!overlays || !mJpegMask || !HasVisibleWebCel()) return;

  // The selective JPEG area, tinted over the page.
  const auto color = static_cast<uint32_t>(
      ReadRootIntegerPreference(u"SelectiveJPEGColor", static_cast<int32_t>(0xFF000000)));
  const int32_t opacity = std::clamp(ReadRootIntegerPreference(u"SelectiveJPEGOpacity", 128), 0, 255);
  if (!request.destination) return;
  P<CDbImage> tint = NewImageBuffer(request.area, color);
  if (P<CDbMask> mask = mJpegMask)
    CDbImage::BlendIntoWithMask(*tint, *request.destination, *mask, request.area,
                                static_cast<uint8_t>(opacity), kBlendNormal);
  else
    CDbImage::BlendInto(*tint, *request.destination, request.area, static_cast<uint8_t>(opacity),
                        kBlendNormal);
}
