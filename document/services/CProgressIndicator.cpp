#include "document/services/CProgressIndicator.h"

CProgressIndicator::CProgressIndicator(int32_t alwaysUpdate, int32_t minimum, int32_t maximum,
                                       int32_t value)
    : minimum(minimum), maximum(maximum), value(value), alwaysUpdate(alwaysUpdate) {}

CProgressIndicator::~CProgressIndicator() = default;

void CProgressIndicator::Update() {}

void CProgressIndicator::CheckCancel() {}

void CProgressIndicator::SetAlwaysUpdate(int32_t newValue) { alwaysUpdate = newValue; }

int32_t CProgressIndicator::GetAlwaysUpdate() const { return alwaysUpdate; }

void CProgressIndicator::SetValue(int32_t newValue) {
  if (GetAlwaysUpdate() == 0 && (newValue < minimum || newValue > maximum)) return;
  value = newValue;
  Update();
}

void CProgressIndicator::SetRange(int32_t newMinimum, int32_t newMaximum, int32_t newValue) {
  minimum = newMinimum;
  maximum = newMaximum;
  value = newValue;
  Update();
}

void CProgressIndicator::SetLabel(CKpObject* newLabel) {
  if (newLabel == label.get()) return;
  label = newLabel;
  Update();
}
