// The standard alerts, through the installed (here the recording) presenter.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "document/services/AlertPresenter.h"
#include "document/services/AppAlerts.h"

namespace {

TEST(AppAlerts, StandardAlertsReachThePresenter) {
  CRecordingAlertPresenter& recorder = GetRecordingAlertPresenter();
  recorder.TakeRecords();
  EXPECT_EQ(ShowStopAlert(nullptr, MakeString(u"why")), kAlertItemOK);
  EXPECT_EQ(ShowNoteAlert(MakeString(u"note")), kAlertItemOK);
  const auto records = recorder.TakeRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, kStopAlert);
  EXPECT_EQ(records[0].message.get(), GetEmptyString().get()) << "no message shows empty";
  EXPECT_EQ(records[0].explanation.get(), MakeString(u"why").get());
  EXPECT_EQ(records[1].kind, kNoteAlert);
  EXPECT_EQ(records[1].explanation, nullptr);
}

}  // namespace
