#include "document/services/CProgressIndicator.h"

#include <gtest/gtest.h>

#include "base/CKpString.h"

namespace {

struct CountingIndicator : CProgressIndicator {
  void Update() override { ++updates; }
  int updates = 0;
};

TEST(ProgressIndicator, ValuesOutsideTheRangeOnlyWithAlwaysUpdate) {
  CountingIndicator progress;
  progress.SetValue(250);
  EXPECT_EQ(progress.GetValue(), 250);
  EXPECT_EQ(progress.updates, 1);
  progress.SetAlwaysUpdate(0);
  progress.SetValue(300);
  EXPECT_EQ(progress.GetValue(), 250);
  EXPECT_EQ(progress.updates, 1);
  progress.SetValue(50);
  EXPECT_EQ(progress.GetValue(), 50);
  progress.SetRange(10, 20, 15);
  EXPECT_EQ(progress.GetMinimum(), 10);
  EXPECT_EQ(progress.updates, 3);
}

TEST(ProgressIndicator, TheSameLabelUpdatesNothing) {
  CountingIndicator progress;
  P<CKpString> label = MakeStringFromCString("Drawing");
  progress.SetLabel(label.get());
  progress.SetLabel(label.get());
  EXPECT_EQ(progress.updates, 1);
  EXPECT_EQ(progress.GetLabel().get(), static_cast<CKpObject*>(label.get()));
  progress.RequestCancel();
  EXPECT_TRUE(progress.IsCancelRequested());
  progress.ClearCancelRequest();
  EXPECT_FALSE(progress.IsCancelRequested());
}

}  // namespace
