#include "platform/LPeriodical.h"

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/TimeManager.h"

namespace {

struct RepeatState {
  UInt32 intervalMs = 0;
  UInt32 lastCalled = 0;
  bool repeat = true;
};

// The periodicals that repeat, with their timing. The header keeps no fields so that the
// class's layout never changes for its users.
struct RepeaterTable {
  std::mutex mutex;
  std::unordered_map<const LPeriodical*, RepeatState> repeaters;

  static RepeaterTable& Get() {
    static RepeaterTable* table = new RepeaterTable;  // periodicals may outlive static teardown
    return *table;
  }
};

UInt32 IntervalMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  double ms = std::floor(seconds * 1000.0 + 0.5);
  return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<UInt32>(ms);
}

}  // namespace

LPeriodical::LPeriodical() = default;

LPeriodical::~LPeriodical() {
  RepeaterTable& table = RepeaterTable::Get();
  std::lock_guard<std::mutex> guard(table.mutex);
  table.repeaters.erase(this);
}

void LPeriodical::StartRepeating(double seconds, bool repeat) {
  RepeaterTable& table = RepeaterTable::Get();
  std::lock_guard<std::mutex> guard(table.mutex);
  RepeatState& state = table.repeaters[this];
  state.intervalMs = IntervalMilliseconds(seconds);
  state.lastCalled = GetMillisecondClock();
  state.repeat = repeat;
}

void LPeriodical::StopRepeating() {
  RepeaterTable& table = RepeaterTable::Get();
  std::lock_guard<std::mutex> guard(table.mutex);
  table.repeaters.erase(this);
}

bool LPeriodical::IsRepeating() const {
  RepeaterTable& table = RepeaterTable::Get();
  std::lock_guard<std::mutex> guard(table.mutex);
  return table.repeaters.count(this) != 0;
}

int LPeriodical::DevoteTimeToRepeaters() {
  RepeaterTable& table = RepeaterTable::Get();
  const UInt32 now = GetMillisecondClock();
  std::vector<const LPeriodical*> due;
  {
    std::lock_guard<std::mutex> guard(table.mutex);
    for (const auto& [periodical, state] : table.repeaters)
      if (now - state.lastCalled >= state.intervalMs) due.push_back(periodical);
  }
  int called = 0;
  for (const LPeriodical* periodical : due) {
    {
      std::lock_guard<std::mutex> guard(table.mutex);
      auto found = table.repeaters.find(periodical);
      // Stopped, destroyed or restarted by an earlier callback of this pump: skip it.
      if (found == table.repeaters.end() || now - found->second.lastCalled < found->second.intervalMs)
        continue;
      found->second.lastCalled = now;
      if (!found->second.repeat) table.repeaters.erase(found);
    }
    const_cast<LPeriodical*>(periodical)->RepeatCallback();
    ++called;
  }
  return called;
}
