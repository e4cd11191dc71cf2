#pragma once
// The route of a caught error to the user.
//
// Code that catches an EVekErr hands it here with a context text (what was being done). The
// deferred route queues it in the process-wide CErrorReport, which shows the most recent
// queued report when the application's idle pass broadcasts aspect 3 of the application
// notifier; the immediate route (ShowErrorNow) shows a stop alert at once. Codes 0,
// EUserCanceled (0x80045208) and 0x800455F1 (a failure a plug-in has reported itself) are never
// reported.
//
// Threads: the queue may be filled from any thread. Every access to the installed report and
// its queue holds one process-wide recursive lock, which ShowPending releases before it shows
// anything; showing runs on the main thread.

#include <array>
#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IObserver.h"


// One queued report: an error (code 0, its context and its message) or a notice (code = the
// notice's string id, no texts).
struct ErrorReportEntry {
  int32_t code = 0;
  P<CKpString> context;
  P<CKpString> message;
};

class CErrorReport : public CObserver {
 public:
  static constexpr int32_t kCapacity = 20;

  ~CErrorReport() override;

  // Shows the pending report (see ShowPending) when one is queued; both arguments are ignored.
  void Notify(IObservable* source, CKpObject* message) override;

  // Adds the report to the observers of aspect 3 of the application notifier (once).
  static void AttachToAppNotifier(CErrorReport* report);

  // Queues a report unless alerts are held back (a script is running), it has no text to show
  // (code 0 without a message), the same report is queued already or the queue is full. What is
  // not queued, apart from a repeat, goes to the alert presenter's log.
  void AddEntry(int32_t code, const P<CKpString>& message, const P<CKpString>& context);
  // Shows the most recent queued report and empties the queue; nothing (the queue kept) while
  // alerts are held back. A notice shows through the notice dialog, an error as a stop alert
  // (context as the message, the error's text as the explanation), or as a note alert with the
  // context alone when the error has no text.
  void ShowPending();

  int32_t GetCount() const;
  // A copy of the queued entry; ENoSuchElement outside 0 .. count - 1.
  ErrorReportEntry GetEntry(int32_t index) const;

 private:
  friend P<CErrorReport> GetErrorReport();
  CErrorReport() = default;

  std::array<ErrorReportEntry, kCapacity> entries;
  int32_t count = 0;
};

// Whether error alerts may show now: no script run is in progress, or the running script lets
// them show (the script command manager's errorReportingOK).
bool CanShowErrorAlerts();

// Queues the error with the context (nothing for the ignored codes or without a report).
void ReportError(const EVekErr& error, const P<CKpString>& context);
// ReportError with the context text of the string id (22019 when it has none), under the lock.
void ReportErrorWithStringId(const EVekErr& error, int32_t contextId);
// For something other than an EVekErr caught: error 0x80041417 with context 22019.
void ReportUnexpectedError();
// Runs the work and queues what it throws instead of letting it escape (an EVekErr with the
// context id, anything else as ReportUnexpectedError); a failure of the reporting itself is
// dropped. For destructors and other places no exception may leave.
template <typename Work>
void RunReportingErrors(int32_t contextId, Work&& work) noexcept {
  try {
    work();
  } catch (const EVekErr& error) {
    try {
      ReportErrorWithStringId(error, contextId);
    } catch (...) {
    }
  } catch (...) {
    try {
      ReportUnexpectedError();
    } catch (...) {
    }
  }
}
// Queues a notice by its string id.
void ReportErrorCode(int32_t noticeId);
// Queues an error with the two texts.
void ReportErrorText(const P<CKpString>& message, const P<CKpString>& context);
// Queues an error of the context alone; it shows as a note alert.
void ReportErrorContext(const P<CKpString>& context);
// A stop alert at once (context id's text, the error's text), when alerts may show and the
// code is not ignored. Nothing is queued.
void ShowErrorNow(const EVekErr& error, int32_t contextId);

// The installed report, retained; made and installed (empty) when none is.
P<CErrorReport> GetErrorReport();
// Uninstalls the report; reporting does nothing afterwards until one is installed again.
void ClearErrorReport();
