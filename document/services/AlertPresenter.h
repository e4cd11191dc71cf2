#pragma once
// Where every alert and notice the application shows to the user ends up.
//
// The alert functions (ShowAppAlert and its family) and the notice dialog prepare their texts
// and hand them to the installed presenter, which puts them on the screen and answers the item
// the user chose. Error reports that are not shown (a full queue, alerts held back while a
// script runs, older reports superseded before the idle pass, no report installed) are handed
// to it too, so that a log keeps them. The interface layer installs a presenter that shows real
// windows; until one is installed, the headless default records every alert, notice and unshown
// report, in order, where tests and the headless program read them, and answers as a user who
// pressed the default button would.

#include <cstdint>
#include <vector>

#include "base/CKpMutex.h"
#include "base/CKpObject.h"
#include "base/CKpString.h"

// Standard alert kinds, as the alert functions pass them.
enum : int32_t {
  kStopAlert = 0,
  kNoteAlert = 1,
  kCautionAlert = 2,
};

// Items of a standard alert and of the notice dialog.
enum : int32_t {
  kAlertItemOK = 1,
  kAlertItemCancel = 2,
  kNoticeItemOK = 900,
  kNoticeItemCancel = 901,
};

class IAlertPresenter {
 public:
  virtual ~IAlertPresenter() = default;

  // A modal standard alert of the kind with the message and the explanation (either may be
  // null: no text). Answers the item hit.
  virtual int32_t RunStandardAlert(int32_t kind, const P<CKpString>& message,
                                   const P<CKpString>& explanation) = 0;
  // The modal notice dialog: the text, OK, Cancel and the check box that turns this notice off.
  // Answers the item that closed it (kNoticeItemOK or kNoticeItemCancel) and the box's state.
  virtual int32_t RunNoticeDialog(int32_t noticeId, const P<CKpString>& text,
                                  bool* turnOff) = 0;
  // An error report (a notice id, or 0 with the context and the error's message) that will not
  // be shown, and why. Nothing is shown; a presenter keeps it in its log.
  virtual void LogUnshownReport(int32_t noticeId, const P<CKpString>& context,
                                const P<CKpString>& message, int32_t reason) = 0;
};

// Why an error report was not shown.
enum : int32_t {
  kUnshownQueueFull = 1,        // the queue already held its 20 reports
  kUnshownAlertsHeldBack = 2,   // a script was running and did not allow error alerts
  kUnshownSuperseded = 3,       // a later report was shown in its place at the idle pass
  kUnshownNoReport = 4,         // no error report was installed
  kUnshownShowFailed = 5,       // showing it failed (its text could not be had)
  kUnshownNoText = 6,           // an error report with a context but no error text to show
};

// One alert or notice as the recording presenter saw it.
struct RecordedAlert {
  enum Type : int32_t { kStandardAlert, kNoticeDialog, kUnshownReport };
  Type type;
  int32_t kind;      // the alert kind; kStopAlert otherwise
  int32_t noticeId;  // the notice's id; 0 for a standard alert and an error report
  P<CKpString> message;      // the alert's message, the notice's text, the report's context
  P<CKpString> explanation;  // the alert's explanation, the report's error message
  int32_t reason = 0;        // why a report was not shown
};

// The headless presenter: keeps every alert, notice and unshown report and answers OK (the
// notice's check box left clear). Safe to use from any thread.
class CRecordingAlertPresenter final : public IAlertPresenter {
 public:
  int32_t RunStandardAlert(int32_t kind, const P<CKpString>& message,
                           const P<CKpString>& explanation) override;
  int32_t RunNoticeDialog(int32_t noticeId, const P<CKpString>& text, bool* turnOff) override;
  void LogUnshownReport(int32_t noticeId, const P<CKpString>& context,
                        const P<CKpString>& message, int32_t reason) override;

  // What has been shown since the last take, oldest first; the record is emptied.
  std::vector<RecordedAlert> TakeRecords();
  size_t RecordCount() const;

 private:
  mutable CKpMutex mutex;
  std::vector<RecordedAlert> records;
};

// The installed presenter; the headless recording presenter until SetAlertPresenter installs
// another. The caller keeps an installed presenter alive until it is replaced.
IAlertPresenter& GetAlertPresenter();
// Installs a presenter; null puts the recording presenter back.
void SetAlertPresenter(IAlertPresenter* presenter);
// The headless recording presenter (present even while another is installed).
CRecordingAlertPresenter& GetRecordingAlertPresenter();
