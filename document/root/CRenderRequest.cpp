#include "document/root/CRenderRequest.h"

#include "base/CKpGView.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/services/CProgressIndicator.h"

CRenderRequest::CRenderRequest(const IntRect& area, CDbImage* destination, CDbMask* clipMask,
                               CKpGView* view, CProgressIndicator* progress,
                               bool normalBlendOnly, CDbElement* resumeElement, bool hasOpacity,
                               uint8_t opacity, bool useRenderCaches)
    : area(area),
      destination(destination),
      clipMask(clipMask),
      view(view),
      progress(progress),
      opacity(opacity),
      hasOpacity(hasOpacity),
      useRenderCaches(useRenderCaches),
      resumeElement(resumeElement),
      resumeAfter(resumeElement != nullptr),
      normalBlendOnly(normalBlendOnly) {}

CRenderRequest::CRenderRequest(const CRenderRequest&) = default;
CRenderRequest& CRenderRequest::operator=(const CRenderRequest&) = default;

CRenderRequest::~CRenderRequest() {
  // Released in the order filter element, resume element, view, clip mask, destination.
  filterElement.reset();
  resumeElement.reset();
  view.reset();
  clipMask.reset();
  destination.reset();
}

void CRenderRequest::SetOpacity(uint8_t value) {
  opacity = value;
  hasOpacity = true;
}

void CRenderRequest::DrawFrom(CDbElement* marker) {
  filterElement = marker;
  filterMode = kDrawFromMarker;
  filterPass = false;
}

void CRenderRequest::DrawBelow(CDbElement* marker) {
  filterElement = marker;
  filterMode = kDrawUpToMarker;
  filterPass = true;
}

bool CRenderRequest::ShouldDraw(const CDbElement* element) {
  switch (filterMode) {
    case kDrawFromMarker:
      if (element == filterElement.get()) filterPass = true;
      if (element && element->IsSelected()) return true;
      break;
    case kDrawEverything:
      filterPass = true;
      break;
    case kDrawUpToMarker:
      if (element == filterElement.get()) filterPass = false;
      if (element && element->IsSelected()) return false;
      break;
    default:
      break;
  }
  return filterPass;
}

bool CRenderRequest::ShouldResumeWith(const CDbElement* element) {
  if (!resumeAfter) return true;
  if (element == resumeElement.get()) {
    resumeElement.reset();
    resumeAfter = false;
  }
  return false;
}

void CRenderRequest::NoteDrawn(CDbElement* element) {
  if (!resumeAfter) resumeElement = element;
}

P<CDbElement> CRenderRequest::GetResumeElement() const { return resumeElement; }

void CRenderRequest::TickProgress() {
  if (!progress) return;
  try {
    progress->CheckCancel();
  } catch (...) {
    progress->ClearCancelRequest();
    throw;
  }
}

StRenderFilterScope::StRenderFilterScope(CRenderRequest* request) : request(request) {
  if (!request) return;
  savedMode = request->filterMode;
  savedPass = request->filterPass;
  request->filterPass = true;
  request->filterMode = kDrawEverything;
}

StRenderFilterScope::~StRenderFilterScope() { End(); }

bool StRenderFilterScope::End() {
  if (!request) return true;
  if (!ended) {
    request->filterMode = savedMode;
    request->filterPass = savedPass;
    ended = true;
  }
  return request->filterPass;
}
