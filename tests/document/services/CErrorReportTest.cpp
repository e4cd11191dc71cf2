#include "document/services/CErrorReport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "document/services/AlertPresenter.h"
#include "base/session/AppNotifier.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/services/ErrorMessages.h"
#include "base/script/CJsfMgr.h"
#include "base/script/JsRunDepth.h"
#include "document/services/FriendlyWarning.h"
#include "base/resources/ResourceStrings.h"

namespace {

P<CKpString> Text(int32_t id) { return GetResourceString(0, id); }

constexpr int32_t kRenderContextId = 22057;
constexpr int32_t kMissingStringId = 31999;

TEST(ErrorMessages, EveryCodeMapsToItsMessageId) {
  const struct {
    uint32_t code;
    int32_t id;
  } cases[] = {
      {0x80040002, 23000}, {static_cast<uint32_t>(-108), 23000},
      {0x80040001, 23001}, {0x8004142F, 23001},
      {0x80040006, 23002}, {0x80040389, 23002}, {static_cast<uint32_t>(-35), 23002},
      {static_cast<uint32_t>(-56), 23002}, {static_cast<uint32_t>(-43), 23002},
      {static_cast<uint32_t>(-120), 23002},
      {0x80040003, 23003}, {0x80040005, 23003}, {0x80040007, 23003}, {0x80040014, 23003},
      {0x80040017, 23003}, {0x80004001, 23003},
      {0x80040387, 23004}, {static_cast<uint32_t>(-33), 23004}, {static_cast<uint32_t>(-34), 23004},
      {0x80040388, 23005}, {0x8004141C, 23005}, {static_cast<uint32_t>(-47), 23005},
      {static_cast<uint32_t>(-49), 23005},
      {0x80040384, 23006}, {static_cast<uint32_t>(-36), 23006},
      {0x80041417, 23007}, {0x80041427, 23007},
      {0x80041418, 23009}, {0x80041416, 23010}, {0x8004141D, 23011}, {0x8004141F, 23013},
      {0x80041420, 23014}, {0x80041421, 23015}, {0x800412C3, 23015},
      {0x80041422, 23016}, {0x80040055, 23016}, {static_cast<uint32_t>(-44), 23016},
      {static_cast<uint32_t>(-45), 23016}, {static_cast<uint32_t>(-46), 23016},
      {static_cast<uint32_t>(-54), 23016}, {static_cast<uint32_t>(-61), 23016},
      {0x8004142E, 23017}, {static_cast<uint32_t>(-48), 23017},
      {0x8004141E, 23018}, {0x8004142D, 23019}, {0x80041426, 23020}, {0x80041429, 23022},
      {0x80041428, 23023}, {0x8004142A, 23024}, {0x8004142B, 23025}, {0x8004142C, 23026},
      {0x80041430, 23027}, {0x80041432, 23032}, {0x80041433, 23033}, {0x80041434, 23034},
      {0x80041435, 23035}, {0x80041449, 23045}, {0x80041450, 23049}, {0x80041451, 23050},
      // Not in the table: the generic message.
      {0x80041414, 23003}, {0x80041415, 23003}, {0x80041425, 23003}, {0x80041431, 23003},
      {0x80040018, 23003}, {static_cast<uint32_t>(-37), 23003}, {8202, 23003}, {1, 23003},
  };
  for (const auto& c : cases) {
    const int32_t code = static_cast<int32_t>(c.code);
    EXPECT_EQ(GetErrorMessageId(code), c.id) << std::hex << c.code;
    // Every id the table gives has its text.
    EXPECT_EQ(GetErrorMessage(code).get(), Text(c.id).get()) << std::hex << c.code;
  }
  EXPECT_EQ(GetErrorMessage(0), nullptr);
}

TEST(ErrorMessages, ScriptErrorsShowTheirOwnText) {
  P<CKpString> own = MakeString(u"ReferenceError: foo is not defined");
  EXPECT_EQ(GetErrorText(EVekErr(kEScriptError, own)).get(), own.get());
  EXPECT_EQ(GetErrorText(EVekErr(kEScriptError)).get(), Text(23007).get());
  // A payload that is no text is not shown as one.
  EXPECT_EQ(GetErrorText(EVekErr(kEScriptError, MakeObject<CKpObject>())).get(),
            Text(23007).get());
  // Other codes ignore the payload.
  EXPECT_EQ(GetErrorText(EVekErr(kEBadParamCount, own)).get(), Text(23001).get());
}

TEST(ErrorMessages, ContextFallsBackToTheGenericText) {
  EXPECT_EQ(GetErrorContextString(kRenderContextId).get(), Text(kRenderContextId).get());
  EXPECT_EQ(GetErrorContextString(kMissingStringId).get(), Text(kGenericContextStringId).get());
}

// An installed report attached to the application notifier, a clean recording presenter and
// the script switches as at start-up.
class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorReport();
    report = GetErrorReport();
    CErrorReport::AttachToAppNotifier(report);
    recorder().TakeRecords();
  }
  void TearDown() override {
    GetAppNotifier()->RemoveObserver(kAppNotifyIdle, report);
    ClearErrorReport();
    recorder().TakeRecords();
    CJsfMgr::Get().SetErrorReportingOK(true);
  }

  static CRecordingAlertPresenter& recorder() { return GetRecordingAlertPresenter(); }
  static void Idle() { BroadcastIdleNotifications(false); }
  // The records of one type.
  static std::vector<RecordedAlert> Shown(const std::vector<RecordedAlert>& records,
                                          RecordedAlert::Type type) {
    std::vector<RecordedAlert> shown;
    for (const RecordedAlert& r : records)
      if (r.type == type) shown.push_back(r);
    return shown;
  }

  P<CErrorReport> report;
};

TEST_F(ErrorReportTest, IgnoredCodesNeverReachTheUser) {
  for (int32_t code : {0, kEUserCanceled, kQuietCancel}) {
    ReportErrorWithStringId(EVekErr(code), kRenderContextId);
    ReportError(EVekErr(code), MakeString(u"context"));
    ShowErrorNow(EVekErr(code), kRenderContextId);
  }
  EXPECT_EQ(report->GetCount(), 0);
  Idle();
  EXPECT_EQ(recorder().RecordCount(), 0u);
}

TEST_F(ErrorReportTest, QueuedReportIsShownAtIdle) {
  ReportErrorWithStringId(EFileNotFound(), kRenderContextId);
  ASSERT_EQ(report->GetCount(), 1);
  const ErrorReportEntry entry = report->GetEntry(0);
  EXPECT_EQ(entry.code, 0);
  EXPECT_EQ(entry.context.get(), Text(kRenderContextId).get());
  EXPECT_EQ(entry.message.get(), Text(23002).get());
  EXPECT_EQ(recorder().RecordCount(), 0u) << "nothing shows before the idle pass";

  Idle();
  EXPECT_EQ(report->GetCount(), 0);
  const std::vector<RecordedAlert> records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, RecordedAlert::kStandardAlert);
  EXPECT_EQ(records[0].kind, kStopAlert);
  EXPECT_EQ(records[0].message.get(), Text(kRenderContextId).get());
  EXPECT_EQ(records[0].explanation.get(), Text(23002).get());

  Idle();
  EXPECT_EQ(recorder().RecordCount(), 0u) << "shown once";
}

TEST_F(ErrorReportTest, SameReportTwiceQueuesOne) {
  ReportErrorWithStringId(EOutOfMem(), kRenderContextId);
  ReportErrorWithStringId(EOutOfMem(), kRenderContextId);
  EXPECT_EQ(report->GetCount(), 1);
  ReportErrorWithStringId(EOutOfMem(), kGenericContextStringId);  // another context
  ReportErrorWithStringId(EBadParam(), kRenderContextId);         // another message
  EXPECT_EQ(report->GetCount(), 3);
}

TEST_F(ErrorReportTest, OnlyTheMostRecentOfAFullQueueIsShown) {
  std::vector<P<CKpString>> contexts;
  for (int i = 0; i < 21; ++i) {
    contexts.push_back(MakeFormattedString(u"step %d", i));
    ReportError(EInternalError(), contexts.back());
  }
  EXPECT_EQ(report->GetCount(), CErrorReport::kCapacity);

  Idle();
  const std::vector<RecordedAlert> records = recorder().TakeRecords();
  const auto alerts = Shown(records, RecordedAlert::kStandardAlert);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message.get(), contexts[19].get());
  // The ones not shown are not lost without a trace: the presenter logs them.
  const auto unshown = Shown(records, RecordedAlert::kUnshownReport);
  ASSERT_EQ(unshown.size(), 20u);
  EXPECT_EQ(unshown[0].reason, kUnshownQueueFull);
  EXPECT_EQ(unshown[0].message.get(), contexts[20].get());
  for (size_t i = 1; i < unshown.size(); ++i) {
    EXPECT_EQ(unshown[i].reason, kUnshownSuperseded);
    EXPECT_EQ(unshown[i].message.get(), contexts[i - 1].get());
  }
}

TEST_F(ErrorReportTest, ScriptsThatHoldBackAlerts) {
  ReportErrorWithStringId(EFileIsReadOnly(), kRenderContextId);  // before the script
  {
    StJsRun script;
    CJsfMgr::Get().SetErrorReportingOK(false);
    EXPECT_FALSE(CanShowErrorAlerts());
    ReportErrorWithStringId(EDiskFull(), kRenderContextId);
    ShowErrorNow(EDiskFull(), kRenderContextId);
    EXPECT_EQ(report->GetCount(), 1) << "dropped while the script runs";
    Idle();
    EXPECT_EQ(report->GetCount(), 1) << "the queue waits for the script";
    const auto records = recorder().TakeRecords();
    EXPECT_TRUE(Shown(records, RecordedAlert::kStandardAlert).empty());
    const auto held = Shown(records, RecordedAlert::kUnshownReport);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].reason, kUnshownAlertsHeldBack);
    EXPECT_EQ(held[0].explanation.get(), Text(23004).get());

    // A script that allows error alerts lets them through.
    CJsfMgr::Get().SetErrorReportingOK(true);
    EXPECT_TRUE(CanShowErrorAlerts());
  }
  CJsfMgr::Get().SetErrorReportingOK(false);
  EXPECT_TRUE(CanShowErrorAlerts()) << "the switch matters only while a script runs";

  Idle();
  const auto alerts = Shown(recorder().TakeRecords(), RecordedAlert::kStandardAlert);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].explanation.get(), Text(23016).get());
}

TEST_F(ErrorReportTest, ReportsWithoutAnErrorTextShowAsNotes) {
  ReportErrorContext(MakeString(u"The export stopped."));
  Idle();
  auto records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, kNoteAlert);
  EXPECT_EQ(records[0].message.get(), MakeString(u"The export stopped.").get());
  EXPECT_EQ(records[0].explanation, nullptr);

  ReportErrorText(MakeString(u"Disk on fire"), MakeString(u"Saving"));
  Idle();
  records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, kStopAlert);
  EXPECT_EQ(records[0].explanation.get(), MakeString(u"Disk on fire").get());

  // A report with a context but no error text makes no alert; it is not queued, but the log
  // keeps it, with or without an installed report.
  ReportErrorText(nullptr, MakeString(u"Saving"));
  EXPECT_EQ(report->GetCount(), 0);
  GetAppNotifier()->RemoveObserver(kAppNotifyIdle, report);
  ClearErrorReport();
  ReportErrorText(nullptr, MakeString(u"Printing"));
  records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].type, RecordedAlert::kUnshownReport);
  EXPECT_EQ(records[0].message.get(), MakeString(u"Saving").get());
  EXPECT_EQ(records[0].reason, kUnshownNoText);
  EXPECT_EQ(records[1].message.get(), MakeString(u"Printing").get());
  EXPECT_EQ(records[1].reason, kUnshownNoReport);
  // One that carries nothing at all has nothing to log.
  ReportErrorText(nullptr, nullptr);
  EXPECT_EQ(recorder().RecordCount(), 0u);
}

TEST_F(ErrorReportTest, ScriptErrorTextAndFallbackContext) {
  ReportErrorWithStringId(EVekErr(kEScriptError, MakeString(u"bad script")), kMissingStringId);
  Idle();
  auto records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message.get(), Text(kGenericContextStringId).get());
  EXPECT_EQ(records[0].explanation.get(), MakeString(u"bad script").get());

  ReportUnexpectedError();
  Idle();
  records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message.get(), Text(kGenericContextStringId).get());
  EXPECT_EQ(records[0].explanation.get(), Text(23007).get());
}

TEST_F(ErrorReportTest, NoticesShowThroughTheNoticeDialog) {
  ReportErrorCode(0);
  EXPECT_EQ(report->GetCount(), 0);

  ReportErrorCode(20020);
  Idle();
  auto records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, RecordedAlert::kNoticeDialog);
  EXPECT_EQ(records[0].noticeId, 20020);
  EXPECT_EQ(records[0].message.get(), Text(20020).get());

  // A notice the user turned off is not shown again.
  GetNoticeSwitchStore().SetBool(*GetNoticeDisableKey(20024), true);
  ReportErrorCode(20024);
  Idle();
  EXPECT_EQ(recorder().RecordCount(), 0u);
  EXPECT_EQ(report->GetCount(), 0);
  GetNoticeSwitchStore().SetBool(*GetNoticeDisableKey(20024), false);
}

TEST_F(ErrorReportTest, ANoticeWithoutTextFailsIntoTheLog) {
  ReportErrorCode(31999);  // no string resource of that id
  EXPECT_THROW(report->ShowPending(), EResourceNotFound);
  const auto records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, RecordedAlert::kUnshownReport);
  EXPECT_EQ(records[0].noticeId, 31999);
  EXPECT_EQ(records[0].reason, kUnshownShowFailed);
  EXPECT_EQ(report->GetCount(), 0);

  // At idle the failure ends the pass quietly; the log still has it.
  ReportErrorCode(31999);
  Idle();
  EXPECT_EQ(recorder().TakeRecords().size(), 1u);
}

TEST_F(ErrorReportTest, ShowErrorNowBypassesTheQueue) {
  ReportErrorWithStringId(EBadParam(), kRenderContextId);
  ShowErrorNow(EVekErr(-43), kGenericContextStringId);
  const auto records = recorder().TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, kStopAlert);
  EXPECT_EQ(records[0].message.get(), Text(kGenericContextStringId).get());
  EXPECT_EQ(records[0].explanation.get(), Text(23002).get());
  EXPECT_EQ(report->GetCount(), 1) << "the queue is left alone";
}

TEST_F(ErrorReportTest, WithoutAReportNothingIsQueued) {
  GetAppNotifier()->RemoveObserver(kAppNotifyIdle, report);
  ClearErrorReport();
  ReportErrorWithStringId(EOutOfMem(), kRenderContextId);
  ReportErrorCode(20020);
  EXPECT_EQ(report->GetCount(), 0) << "the old report is not installed any more";
  Idle();
  const auto records = recorder().TakeRecords();
  EXPECT_TRUE(Shown(records, RecordedAlert::kStandardAlert).empty());
  EXPECT_TRUE(Shown(records, RecordedAlert::kNoticeDialog).empty());
  const auto logged = Shown(records, RecordedAlert::kUnshownReport);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].reason, kUnshownNoReport);

  // GetErrorReport installs a fresh, empty one.
  report = GetErrorReport();
  EXPECT_EQ(report->GetCount(), 0);
  EXPECT_EQ(GetErrorReport().get(), report.get());
}

TEST_F(ErrorReportTest, AttachingTwiceListensOnce) {
  CErrorReport::AttachToAppNotifier(report);
  ReportErrorWithStringId(EOutOfMem(), kRenderContextId);
  Idle();
  EXPECT_EQ(recorder().TakeRecords().size(), 1u);
}

TEST_F(ErrorReportTest, WorkerThreadsReportUnderTheLock) {
  // Forty different reports from four threads: exactly twenty are queued.
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([t] {
      for (int i = 0; i < 10; ++i)
        ReportError(EInternalError(), MakeFormattedString(u"worker %d step %d", t, i));
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(report->GetCount(), CErrorReport::kCapacity);
  Idle();
  EXPECT_EQ(Shown(recorder().TakeRecords(), RecordedAlert::kStandardAlert).size(), 1u);
  EXPECT_EQ(report->GetCount(), 0);
}

// The path geometry engine's failures reach the reports as system codes: its cancel maps to
// EUserCanceled and stays silent, its own codes show the generic message.
TEST_F(ErrorReportTest, EngineFailuresAfterMapping) {
  ReportErrorWithStringId(EVekErr(kEUserCanceled), kRenderContextId);
  EXPECT_EQ(report->GetCount(), 0);
  ReportErrorWithStringId(EVekErr(8202), kRenderContextId);
  ASSERT_EQ(report->GetCount(), 1);
  EXPECT_EQ(report->GetEntry(0).message.get(), Text(kGenericErrorStringId).get());
  EXPECT_THROW(report->GetEntry(1), ENoSuchElement);
}

}  // namespace
