#include "base/threads/CKpTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/AppTick.h"
#include "platform/LPeriodical.h"
#include "platform/TimeManager.h"

namespace {

class Owner : public IKpTimerOwner {
 public:
  std::vector<uint32_t> elapsed;
  std::function<void(IKpTimer*)> action;
  void TimerFired(IKpTimer* timer, uint32_t ms) override {
    elapsed.push_back(ms);
    if (action) action(timer);
  }
};

// The application's tick runs from a held clock that the tests move by hand.
class TimerTest : public testing::Test {
 protected:
  void SetUp() override {
    HoldMillisecondClock(true);
    AppServiceRecord record{0, {}};
    ASSERT_EQ(noErr, StartServices(&record));
  }
  void TearDown() override { HoldMillisecondClock(false); }
  static void Pump(uint32_t ms) {
    AdvanceMillisecondClock(ms);
    LPeriodical::DevoteTimeToRepeaters();
  }
};

TEST_F(TimerTest, CallsItsOwnerEveryPeriodWithTheElapsedTime) {
  Owner owner;
  P<IKpTimer> timer = CKpTimer::Create();
  Pump(500);
  EXPECT_TRUE(owner.elapsed.empty());  // stopped
  timer->Start(500, &owner);
  Pump(499);
  EXPECT_TRUE(owner.elapsed.empty());
  Pump(1);
  Pump(600);
  EXPECT_EQ((std::vector<uint32_t>{500, 600}), owner.elapsed);
  timer->Stop();
  timer->Stop();  // stopping a stopped timer does nothing
  Pump(1000);
  EXPECT_EQ(2u, owner.elapsed.size());
}

TEST_F(TimerTest, AnEarlyRepeatKeepsTheLastCallSoTheNextReportsTheWholeTime) {
  Owner owner;
  P<IKpTimer> timer = CKpTimer::Create();
  timer->Start(100, &owner);
  CKpTimer* concrete = dynamic_cast<CKpTimer*>(timer.get());
  AdvanceMillisecondClock(60);
  concrete->OnRepeat();  // the periodical fired early
  EXPECT_TRUE(owner.elapsed.empty());
  AdvanceMillisecondClock(70);
  concrete->OnRepeat();
  EXPECT_EQ((std::vector<uint32_t>{130}), owner.elapsed);
  timer->Stop();
}

TEST_F(TimerTest, PeriodZeroCallsAtEveryRepeat) {
  Owner owner;
  P<IKpTimer> timer = CKpTimer::Create();
  timer->Start(0, &owner);
  LPeriodical::DevoteTimeToRepeaters();
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_EQ(2u, owner.elapsed.size());
  timer->Stop();
}

TEST_F(TimerTest, StopInsideTheCallbackEndsTheCalls) {
  Owner owner;
  P<IKpTimer> timer = CKpTimer::Create();
  owner.action = [](IKpTimer* fired) { fired->Stop(); };
  timer->Start(10, &owner);
  Pump(10);
  Pump(10);
  EXPECT_EQ(1u, owner.elapsed.size());
}

TEST_F(TimerTest, TheOwnerMayDropTheLastReferenceInsideTheCallback) {
  Owner owner;
  P<IKpTimer> timer = CKpTimer::Create();
  owner.action = [&](IKpTimer*) { timer.reset(); };
  timer->Start(10, &owner);
  Pump(10);
  EXPECT_FALSE(timer);
  Pump(10);  // destroyed timers are not repeating any more
  EXPECT_EQ(1u, owner.elapsed.size());
}

TEST_F(TimerTest, AThrowingOwnerLeavesTheLastCallUnchanged) {
  Owner owner;
  P<IKpTimer> timer = CKpTimer::Create();
  bool first = true;
  owner.action = [&](IKpTimer*) {
    if (first) {
      first = false;
      throw 1;
    }
  };
  timer->Start(10, &owner);
  AdvanceMillisecondClock(10);
  EXPECT_THROW(LPeriodical::DevoteTimeToRepeaters(), int);
  Pump(10);
  EXPECT_EQ((std::vector<uint32_t>{10, 20}), owner.elapsed);
  timer->Stop();
}

TEST(AppTick, RefusesAServiceRecordOfAnotherVersion) {
  HoldMillisecondClock(true);
  const UInt32 before = gMillisecondCount;  // 0 unless an earlier test started the count
  AppServiceRecord record{1, {}};
  EXPECT_EQ(static_cast<OSStatus>(0x80040001), StartServices(&record));
  EXPECT_EQ(before, static_cast<UInt32>(gMillisecondCount));
  HoldMillisecondClock(false);
}

TEST(AppTick, CountsMillisecondsOnceStartedAndWraps) {
  HoldMillisecondClock(true);
  AppServiceRecord record{0, {}};
  ASSERT_EQ(noErr, StartServices(&record));
  UInt32 start = gMillisecondCount;
  AdvanceMillisecondClock(100);
  EXPECT_EQ(100u, static_cast<UInt32>(gMillisecondCount) - start);
  AdvanceMillisecondClock(0xFFFFFFFFu);  // the count wraps; differences stay right
  EXPECT_EQ(99u, static_cast<UInt32>(gMillisecondCount) - start);
  HoldMillisecondClock(false);
}

}  // namespace
