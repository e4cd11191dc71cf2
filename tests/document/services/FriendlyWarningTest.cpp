#include "document/services/FriendlyWarning.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/services/AlertPresenter.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"

namespace {

// Answers the notice dialog as told and remembers what it was shown.
class ScriptedPresenter : public IAlertPresenter {
 public:
  int32_t RunStandardAlert(int32_t, const P<CKpString>&, const P<CKpString>&) override {
    return kAlertItemOK;
  }
  int32_t RunNoticeDialog(int32_t noticeId, const P<CKpString>& text, bool* turnOff) override {
    shown.push_back(noticeId);
    texts.push_back(text);
    *turnOff = tick;
    return item;
  }
  void LogUnshownReport(int32_t, const P<CKpString>&, const P<CKpString>&, int32_t) override {}

  int32_t item = kNoticeItemOK;
  bool tick = false;
  std::vector<int32_t> shown;
  std::vector<P<CKpString>> texts;
};

class FriendlyWarningTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAlertPresenter(&presenter); }
  void TearDown() override {
    SetAlertPresenter(nullptr);
    for (int32_t id : {20001, 20005, 20006, 20007})
      GetNoticeSwitchStore().SetBool(*GetNoticeDisableKey(id), false);
  }
  ScriptedPresenter presenter;
};

TEST_F(FriendlyWarningTest, KeyNamesTheNotice) {
  EXPECT_EQ(GetNoticeDisableKey(20006).get(), MakeString(u"DisableNotice 20006").get());
}

TEST_F(FriendlyWarningTest, OkWithTheBoxTickedTurnsTheNoticeOff) {
  presenter.tick = true;
  EXPECT_EQ(ShowFriendlyWarning(20006), kNoticeItemOK);
  EXPECT_TRUE(GetNoticeSwitchStore().GetBool(*GetNoticeDisableKey(20006)));
  EXPECT_EQ(ShowFriendlyWarning(20006), 1);
  EXPECT_EQ(ShowFriendlyNotice(20006), 1);
  EXPECT_EQ(presenter.shown, (std::vector<int32_t>{20006}));
  EXPECT_EQ(presenter.texts[0].get(), GetResourceString(0, 20006).get());

  // Other notices are remembered apart.
  presenter.tick = false;
  EXPECT_EQ(ShowFriendlyWarning(20007), kNoticeItemOK);
  EXPECT_EQ(ShowFriendlyWarning(20007), kNoticeItemOK);
  EXPECT_EQ(presenter.shown.size(), 3u);
}

TEST_F(FriendlyWarningTest, CancelStoresNothing) {
  presenter.item = kNoticeItemCancel;
  presenter.tick = true;
  EXPECT_EQ(ShowFriendlyWarning(20005), kNoticeItemCancel);
  EXPECT_FALSE(GetNoticeSwitchStore().GetBool(*GetNoticeDisableKey(20005)));
  EXPECT_EQ(ShowFriendlyWarning(20005), kNoticeItemCancel);
  EXPECT_EQ(presenter.shown.size(), 2u);
}

TEST_F(FriendlyWarningTest, GivenTextReplacesTheResource) {
  P<CKpString> text = MakeString(u"Only this once.");
  ShowFriendlyWarning(20001, text);
  ASSERT_EQ(presenter.texts.size(), 1u);
  EXPECT_EQ(presenter.texts[0].get(), text.get());

  // Without a text, a notice whose resource is missing fails before anything shows.
  EXPECT_THROW(ShowFriendlyWarning(31999), EResourceNotFound);
  EXPECT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(ShowFriendlyWarning(31999, text), kNoticeItemOK) << "a text avoids the lookup";
}

}  // namespace
