#include "document/root/CDbRenderer.h"

#include <new>

#include "base/EVekErr.h"

CDbRenderer::CDbRenderer() {
  EnsureAspect(kAreaChangedAspect);
  mSelectionFeedback.SetRenderer(this);
  mToolFeedback.SetRenderer(this);
}

// The lists point at this renderer; they go with it and tell nobody.
CDbRenderer::~CDbRenderer() = default;

CFeedbackContext CDbRenderer::CopySelectionFeedback() const {
  CFeedbackContext copy = mSelectionFeedback;
  copy.SetRenderer(nullptr);
  return copy;
}

CFeedbackContext CDbRenderer::CopyToolFeedback() const {
  CFeedbackContext copy = mToolFeedback;
  copy.SetRenderer(nullptr);
  return copy;
}

void CDbRenderer::EraseSelectionFeedback(bool all) {
  mSelectionFeedback.Erase(all);
  mRedrawFeedback = false;
}

P<CDbRenderer> NewDbRenderer() {
  auto* renderer = new (std::nothrow) CDbRenderer;
  if (!renderer) ThrowOutOfMemory();
  return P<CDbRenderer>::Adopt(renderer);
}
