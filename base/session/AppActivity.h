#pragma once
// Application-wide activity that lower layers consult before doing housekeeping: background
// document operations in progress, and the session's run mode (the event manager's).

#include <atomic>
#include <cstdint>

#include "base/session/CEventMgr.h"

// Raised atomically when a background document operation begins, lowered when it ends.
extern std::atomic<int32_t> gBackgroundDocOperations;

// Counts one background document operation for the life of the scope.
class StBackgroundDocOperation {
 public:
  StBackgroundDocOperation() { gBackgroundDocOperations.fetch_add(1); }
  StBackgroundDocOperation(const StBackgroundDocOperation&) = delete;
  StBackgroundDocOperation& operator=(const StBackgroundDocOperation&) = delete;
  ~StBackgroundDocOperation() { gBackgroundDocOperations.fetch_sub(1); }
};

// Sets the session's run mode for the life of the scope and restores the previous one.
class StAppRunMode {
 public:
  explicit StAppRunMode(int32_t mode) : previous(GetAppSession().GetRunMode()) {
    GetAppSession().SetRunMode(mode);
  }
  StAppRunMode(const StAppRunMode&) = delete;
  StAppRunMode& operator=(const StAppRunMode&) = delete;
  ~StAppRunMode() { GetAppSession().SetRunMode(previous); }

 private:
  int32_t previous;
};
