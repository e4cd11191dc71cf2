#include "document/services/AppAlerts.h"

#include "document/services/AlertPresenter.h"
#include "base/CKpString.h"

int16_t ShowAppAlert(const P<CKpString>& message, const P<CKpString>& explanation, int32_t kind) {
  const P<CKpString> shownMessage = message ? message : GetEmptyString();
  return static_cast<int16_t>(
      GetAlertPresenter().RunStandardAlert(kind, shownMessage, explanation));
}

int16_t ShowStopAlert(const P<CKpString>& message, const P<CKpString>& explanation) {
  return ShowAppAlert(message, explanation, kStopAlert);
}

int16_t ShowNoteAlert(const P<CKpString>& message) {
  return ShowAppAlert(message, nullptr, kNoteAlert);
}
