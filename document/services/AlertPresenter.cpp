#include "document/services/AlertPresenter.h"

#include <atomic>

int32_t CRecordingAlertPresenter::RunStandardAlert(int32_t kind, const P<CKpString>& message,
                                                   const P<CKpString>& explanation) {
  StKpMutexLock lock(mutex);
  records.push_back({RecordedAlert::kStandardAlert, kind, 0, message, explanation});
  return kAlertItemOK;
}

int32_t CRecordingAlertPresenter::RunNoticeDialog(int32_t noticeId, const P<CKpString>& text,
                                                  bool* turnOff) {
  StKpMutexLock lock(mutex);
  records.push_back({RecordedAlert::kNoticeDialog, kStopAlert, noticeId, text, nullptr});
  if (turnOff) *turnOff = false;
  return kNoticeItemOK;
}

void CRecordingAlertPresenter::LogUnshownReport(int32_t noticeId, const P<CKpString>& context,
                                                const P<CKpString>& message, int32_t reason) {
  StKpMutexLock lock(mutex);
  records.push_back(
      {RecordedAlert::kUnshownReport, kStopAlert, noticeId, context, message, reason});
}

std::vector<RecordedAlert> CRecordingAlertPresenter::TakeRecords() {
  StKpMutexLock lock(mutex);
  std::vector<RecordedAlert> taken;
  taken.swap(records);
  return taken;
}

size_t CRecordingAlertPresenter::RecordCount() const {
  StKpMutexLock lock(mutex);
  return records.size();
}

namespace {

std::atomic<IAlertPresenter*> gInstalledPresenter{nullptr};

}  // namespace

CRecordingAlertPresenter& GetRecordingAlertPresenter() {
  static CRecordingAlertPresenter recorder;
  return recorder;
}

IAlertPresenter& GetAlertPresenter() {
  IAlertPresenter* installed = gInstalledPresenter.load(std::memory_order_acquire);
  return installed ? *installed : GetRecordingAlertPresenter();
}

void SetAlertPresenter(IAlertPresenter* presenter) {
  gInstalledPresenter.store(presenter, std::memory_order_release);
}
