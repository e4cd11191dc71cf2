#include "document/services/CErrorReport.h"

#include <new>
#include <utility>
#include <vector>

#include "document/services/AlertPresenter.h"
#include "document/services/AppAlerts.h"
#include "base/session/AppNotifier.h"
#include "base/CKpMutex.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/services/ErrorMessages.h"
#include "base/script/CJsfMgr.h"
#include "document/services/FriendlyWarning.h"

namespace {

// The installed report and its lock, made on first use. The report is released before the lock
// at exit (members go in reverse order).
struct ReportState {
  CKpMutex lock;
  P<CErrorReport> installed;

  static ReportState& Get() {
    static ReportState state;
    return state;
  }
};

bool IsIgnoredCode(int32_t code) {
  return code == 0 || code == kEUserCanceled || code == kQuietCancel;
}

P<CErrorReport> InstalledReport() {
  ReportState& state = ReportState::Get();
  StKpMutexLock lock(state.lock);
  return state.installed;
}

bool SameText(const CKpString* a, const CKpString* b) {
  if (a == b) return true;
  return a && b && a->View() == b->View();
}

void LogUnshown(const ErrorReportEntry& entry, int32_t reason) {
  GetAlertPresenter().LogUnshownReport(entry.code, entry.context, entry.message, reason);
}

}  // namespace

CErrorReport::~CErrorReport() = default;

void CErrorReport::Notify(IObservable*, CKpObject*) {
  if (GetCount() > 0) ShowPending();
}

void CErrorReport::AttachToAppNotifier(CErrorReport* report) {
  GetAppNotifier()->AddObserver(kAppNotifyIdle, report);
}

void CErrorReport::AddEntry(int32_t code, const P<CKpString>& message,
                            const P<CKpString>& context) {
  const ErrorReportEntry entry{code, context, message};
  if (!CanShowErrorAlerts()) {
    LogUnshown(entry, kUnshownAlertsHeldBack);
    return;
  }
  if (code == 0 && !message) {
    // No alert can be made of it; what it says of the context still reaches the log.
    if (context) LogUnshown(entry, kUnshownNoText);
    return;
  }
  bool full = false;
  {
    StKpMutexLock lock(ReportState::Get().lock);
    for (int32_t i = 0; i < count; ++i) {
      const ErrorReportEntry& queued = entries[static_cast<size_t>(i)];
      if (queued.code == code && SameText(queued.message, message) &&
          SameText(queued.context, context))
        return;  // the same report is queued already
    }
    if (count < kCapacity)
      entries[static_cast<size_t>(count++)] = entry;
    else
      full = true;
  }
  if (full) LogUnshown(entry, kUnshownQueueFull);
}

void CErrorReport::ShowPending() {
  ErrorReportEntry shown;
  std::vector<ErrorReportEntry> superseded;
  {
    StKpMutexLock lock(ReportState::Get().lock);
    if (count == 0 || !CanShowErrorAlerts()) return;
    // Only the most recent report is shown; the older ones are discarded with it.
    shown = std::move(entries[static_cast<size_t>(count - 1)]);
    try {
      superseded.reserve(static_cast<size_t>(count - 1));
    } catch (const std::bad_alloc&) {
      // Logging the superseded reports is not worth failing the alert for.
    }
    for (int32_t i = 0; i < count - 1; ++i) {
      ErrorReportEntry& old = entries[static_cast<size_t>(i)];
      if (superseded.size() < superseded.capacity()) superseded.push_back(std::move(old));
      old = ErrorReportEntry{};
    }
    count = 0;
  }
  for (const ErrorReportEntry& old : superseded) LogUnshown(old, kUnshownSuperseded);

  try {
    if (shown.code != 0) {
      ShowFriendlyWarning(shown.code);
    } else if (shown.message && shown.message->GetLength() > 0) {
      ShowStopAlert(shown.context, shown.message);
    } else {
      ShowNoteAlert(shown.context);
    }
  } catch (...) {
    // The report has left the queue: keep it in the log before the failure goes on (a notice
    // whose text resource is missing, memory running out).
    LogUnshown(shown, kUnshownShowFailed);
    throw;
  }
}

int32_t CErrorReport::GetCount() const {
  StKpMutexLock lock(ReportState::Get().lock);
  return count;
}

ErrorReportEntry CErrorReport::GetEntry(int32_t index) const {
  StKpMutexLock lock(ReportState::Get().lock);
  if (index < 0 || index >= count) throw ENoSuchElement();
  return entries[static_cast<size_t>(index)];
}

bool CanShowErrorAlerts() { return CJsfMgr::Get().AllowErrorReporting(true); }

void ReportError(const EVekErr& error, const P<CKpString>& context) {
  if (IsIgnoredCode(error.GetCode())) return;
  P<CErrorReport> report = InstalledReport();
  if (!report) {
    GetAlertPresenter().LogUnshownReport(0, context, GetErrorText(error), kUnshownNoReport);
    return;
  }
  report->AddEntry(0, GetErrorText(error), context);
}

void ReportErrorWithStringId(const EVekErr& error, int32_t contextId) {
  StKpMutexLock lock(ReportState::Get().lock);
  ReportError(error, GetErrorContextString(contextId));
}

void ReportUnexpectedError() {
  ReportErrorWithStringId(EVekErr(kEGenericErrorOccurred), kGenericContextStringId);
}

void ReportErrorCode(int32_t noticeId) {
  if (P<CErrorReport> report = InstalledReport()) {
    report->AddEntry(noticeId, nullptr, nullptr);
  } else if (noticeId != 0) {
    GetAlertPresenter().LogUnshownReport(noticeId, nullptr, nullptr, kUnshownNoReport);
  }
}

void ReportErrorText(const P<CKpString>& message, const P<CKpString>& context) {
  if (P<CErrorReport> report = InstalledReport()) {
    report->AddEntry(0, message, context);
  } else if (message || context) {
    GetAlertPresenter().LogUnshownReport(0, context, message, kUnshownNoReport);
  }
}

void ReportErrorContext(const P<CKpString>& context) { ReportErrorText(GetEmptyString(), context); }

void ShowErrorNow(const EVekErr& error, int32_t contextId) {
  if (IsIgnoredCode(error.GetCode())) return;
  if (!CanShowErrorAlerts()) {
    GetAlertPresenter().LogUnshownReport(0, GetErrorContextString(contextId), GetErrorText(error),
                                         kUnshownAlertsHeldBack);
    return;
  }
  ShowStopAlert(GetErrorContextString(contextId), GetErrorText(error));
}

P<CErrorReport> GetErrorReport() {
  ReportState& state = ReportState::Get();
  StKpMutexLock lock(state.lock);
  if (!state.installed) {
    auto* report = new (std::nothrow) CErrorReport;
    if (!report) ThrowOutOfMemory();
    state.installed = P<CErrorReport>::Adopt(report);
  }
  return state.installed;
}

void ClearErrorReport() {
  P<CErrorReport> released;
  ReportState& state = ReportState::Get();
  StKpMutexLock lock(state.lock);
  released = std::move(state.installed);
}
