#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/LPeriodical.h"
#include "platform/ScriptManager.h"
#include "platform/TimeManager.h"

namespace {

// Holds the clock for one test and lets it run again afterwards.
class HeldClock : public testing::Test {
 protected:
  void SetUp() override { HoldMillisecondClock(true); }
  void TearDown() override { HoldMillisecondClock(false); }
};

TEST_F(HeldClock, AdvancesOnlyByHandAndRunsOnFromThereWhenReleased) {
  UInt32 start = GetMillisecondClock();
  EXPECT_EQ(start, GetMillisecondClock());
  AdvanceMillisecondClock(250);
  EXPECT_EQ(start + 250, GetMillisecondClock());
  HoldMillisecondClock(false);
  UInt32 running = GetMillisecondClock();
  EXPECT_GE(running - start, 250u);
  EXPECT_LT(running - start, 250u + 1000u);
  HoldMillisecondClock(true);
}

class CountingPeriodical : public LPeriodical {
 public:
  std::vector<UInt32> calls;
  std::function<void()> action;
  void RepeatCallback() override {
    calls.push_back(GetMillisecondClock());
    if (action) action();
  }
};

TEST_F(HeldClock, RepeatersAreCalledWhenTheirIntervalHasPassed) {
  CountingPeriodical periodical;
  periodical.StartRepeating(0.5, true);
  EXPECT_TRUE(periodical.IsRepeating());
  AdvanceMillisecondClock(499);
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_TRUE(periodical.calls.empty());
  AdvanceMillisecondClock(1);
  LPeriodical::DevoteTimeToRepeaters();
  LPeriodical::DevoteTimeToRepeaters();  // nothing due again yet
  EXPECT_EQ(1u, periodical.calls.size());
  AdvanceMillisecondClock(500);
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_EQ(2u, periodical.calls.size());
  periodical.StopRepeating();
  AdvanceMillisecondClock(500);
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_EQ(2u, periodical.calls.size());
}

TEST_F(HeldClock, ACallbackMayStopItselfAndDestroyOthersInTheSamePump) {
  CountingPeriodical* other = new CountingPeriodical;
  CountingPeriodical first;
  first.action = [&] {
    first.StopRepeating();
    delete other;
    other = nullptr;
  };
  first.StartRepeating(0, true);
  other->StartRepeating(0, true);
  // Whichever the pump reaches first, `other` is gone afterwards and never called dead.
  int called = LPeriodical::DevoteTimeToRepeaters();
  EXPECT_EQ(nullptr, other);
  EXPECT_GE(called, 1);
  EXPECT_LE(called, 2);
  EXPECT_FALSE(first.IsRepeating());
  EXPECT_EQ(0, LPeriodical::DevoteTimeToRepeaters());
}

TEST_F(HeldClock, ANonRepeatingPeriodicalIsCalledOnce) {
  CountingPeriodical periodical;
  periodical.StartRepeating(0.01, false);
  AdvanceMillisecondClock(10);
  LPeriodical::DevoteTimeToRepeaters();
  AdvanceMillisecondClock(10);
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_EQ(1u, periodical.calls.size());
  EXPECT_FALSE(periodical.IsRepeating());
}

TEST(ScriptManager, InstalledScriptsAndTheSystemFontScript) {
  EXPECT_NE(0, GetScriptVariable(smCyrillic, smScriptVersion));
  EXPECT_EQ(0, GetScriptVariable(1, smScriptVersion));  // Japanese has no table here
  EXPECT_EQ(1, GetScriptVariable(smCentralEuroRoman, smScriptEnabled));
  SetSystemFontScript(smGreek);
  EXPECT_EQ(smGreek, FontToScript(GetSysFont()));
  SetSystemFontScript(-1);
}

}  // namespace
