#include "ui/edge/CCaretImp.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/AppTick.h"
#include "platform/Events.h"
#include "platform/LPeriodical.h"
#include "platform/TimeManager.h"

namespace {

// A canvas host that records what the caret asks of it; its current canvas can be changed or
// taken away (no document).
class RecordingHost final : public ICaretCanvasHost {
 public:
  CaretCanvas GetCurrentCanvas() override { return current; }
  void DrawCaretLine(const CaretCanvas& canvas, FloatPoint start, FloatPoint end) override {
    EXPECT_EQ(canvas, current);
    events.push_back({'D', start, end, {}});
  }
  void RedrawCaretArea(const CaretCanvas& canvas, const FloatRect& area) override {
    EXPECT_EQ(canvas, current);
    events.push_back({'E', {}, {}, area});
  }

  struct Event {
    char kind;  // 'D' drawn, 'E' erased
    FloatPoint start, end;
    FloatRect area;
  };
  std::vector<Event> events;
  CaretCanvas current{&windowA, &viewA};
  char windowA = 0, viewA = 0, windowB = 0, viewB = 0;

  std::vector<char> Kinds() const {
    std::vector<char> kinds;
    for (const Event& event : events) kinds.push_back(event.kind);
    return kinds;
  }
};

class CaretTest : public testing::Test {
 protected:
  void SetUp() override {
    HoldMillisecondClock(true);
    AppServiceRecord record{0, {}};
    ASSERT_EQ(noErr, StartServices(&record));
    SetCaretCanvasHost(&host);
  }
  void TearDown() override {
    caret.Stop();
    SetCaretCanvasHost(nullptr);
    HoldMillisecondClock(false);
  }
  // Lets one blink interval pass on the event loop.
  void Blink() {
    AdvanceMillisecondClock(static_cast<UInt32>(caret.GetInterval()));
    LPeriodical::DevoteTimeToRepeaters();
  }

  RecordingHost host;
  CCaretImp caret;
};

TEST_F(CaretTest, BlinksOnTheCanvasItWasPlacedOnAndErasesTheSpannedRectangle) {
  EXPECT_EQ(0, caret.Query());
  EXPECT_EQ(static_cast<int32_t>(GetCaretTime()) * 10, caret.GetInterval());
  caret.Place({10, 40}, {4, 20});
  caret.Start();
  Blink();
  EXPECT_TRUE(caret.IsShown());
  Blink();
  EXPECT_FALSE(caret.IsShown());
  Blink();
  ASSERT_EQ((std::vector<char>{'D', 'E', 'D'}), host.Kinds());
  EXPECT_EQ((FloatPoint{10, 40}), host.events[0].start);
  EXPECT_EQ((FloatRect{4, 20, 10, 40}), host.events[1].area);

  caret.Stop();
  EXPECT_FALSE(caret.IsShown());
  Blink();
  EXPECT_EQ((std::vector<char>{'D', 'E', 'D', 'E'}), host.Kinds()) << "stopped: no more blinks";
}

TEST_F(CaretTest, MovingToTheSamePointsDoesNotFlicker) {
  caret.Place({1, 1}, {1, 9});
  caret.Start();
  Blink();
  ASSERT_TRUE(caret.IsShown());
  caret.Move({1, 1}, {1, 9});
  EXPECT_TRUE(caret.IsShown());
  EXPECT_EQ((std::vector<char>{'D'}), host.Kinds());

  caret.Move({2, 1}, {2, 9});
  EXPECT_FALSE(caret.IsShown());
  FloatPoint start, end;
  caret.GetPosition(&start, &end);
  EXPECT_EQ((FloatPoint{2, 1}), start);
  EXPECT_EQ((FloatPoint{2, 9}), end);
  Blink();
  EXPECT_EQ((FloatPoint{2, 1}), host.events.back().start) << "the line returns where it moved";
}

TEST_F(CaretTest, IntervalChangesOnlyForANewPositiveValue) {
  caret.Place({0, 0}, {0, 5});
  caret.Start();
  const int32_t interval = caret.GetInterval();
  caret.SetInterval(0);
  caret.SetInterval(-5);
  caret.SetInterval(interval);
  EXPECT_EQ(interval, caret.GetInterval());

  caret.SetInterval(100);
  EXPECT_EQ(100, caret.GetInterval());
  AdvanceMillisecondClock(99);
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_FALSE(caret.IsShown());
  AdvanceMillisecondClock(1);
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_TRUE(caret.IsShown()) << "restarted with the new interval";

  caret.Start();  // resets to the system's interval
  EXPECT_EQ(static_cast<int32_t>(GetCaretTime()) * 10, caret.GetInterval());
}

TEST_F(CaretTest, WithoutADocumentOrOnAnotherDocumentTicksDoNothing) {
  host.current = {};
  caret.Place({0, 0}, {0, 5});
  caret.Start();
  Blink();
  Blink();
  EXPECT_TRUE(host.events.empty());

  host.current = {&host.windowA, &host.viewA};
  caret.Place({0, 0}, {0, 5});
  Blink();
  EXPECT_TRUE(caret.IsShown());
  host.current = {&host.windowB, &host.viewB};  // another document became current
  caret.Hide();
  Blink();
  EXPECT_EQ((std::vector<char>{'D'}), host.Kinds()) << "neither erased nor drawn elsewhere";
  caret.Place({3, 3}, {3, 8});  // placed again on the current document
  Blink();
  Blink();
  EXPECT_EQ((std::vector<char>{'D', 'E', 'D'}), host.Kinds());
}

TEST(Caret, TheProcessWideCaretBlinksHeadlessly) {
  HoldMillisecondClock(true);
  AppServiceRecord record{0, {}};
  ASSERT_EQ(noErr, StartServices(&record));
  CCaretImp& caret = GetCaretImp();
  EXPECT_EQ(&caret, &GetCaretImp());
  EXPECT_EQ(static_cast<CCaret_edgeimp*>(&caret), GetTextCaret());
  GetTextCaret()->Place({5, 5}, {5, 15});
  GetTextCaret()->Start();
  AdvanceMillisecondClock(static_cast<UInt32>(caret.GetInterval()));
  LPeriodical::DevoteTimeToRepeaters();
  EXPECT_TRUE(caret.IsShown());
  GetTextCaret()->Stop();
  EXPECT_FALSE(caret.IsShown());
  HoldMillisecondClock(false);
}

}  // namespace
