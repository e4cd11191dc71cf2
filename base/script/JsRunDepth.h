#pragma once
// The script host's count of script runs in progress: raised for the duration of every run,
// 0 when no script is running.

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> gJsRunDepth;

// Raises the run count for the life of the scope.
class StJsRun {
 public:
  StJsRun() { gJsRunDepth.fetch_add(1); }
  StJsRun(const StJsRun&) = delete;
  StJsRun& operator=(const StJsRun&) = delete;
  ~StJsRun() { gJsRunDepth.fetch_sub(1); }
};
