#pragma once
// A one-slot wake-up signal between two threads: Signal makes it available (a second Signal
// before a Wait changes nothing), Wait blocks without a time limit until it is available and
// takes it. One Signal releases at most one waiter.

#include "platform/MacTypes.h"

// The platform implementation behind a condition.
class CKpConditionImp {
 public:
  virtual OSStatus Wait() = 0;
  virtual OSStatus Signal() = 0;
  virtual ~CKpConditionImp() = default;
};

// Makes the platform implementation (the Mac platform layer's semaphore of maximum 1).
CKpConditionImp* NewConditionImp();

class CKpCondition {
 public:
  CKpCondition();
  CKpCondition(const CKpCondition&) = delete;
  CKpCondition& operator=(const CKpCondition&) = delete;
  virtual ~CKpCondition();

  OSStatus Wait() { return imp->Wait(); }
  OSStatus Signal() { return imp->Signal(); }

 private:
  CKpConditionImp* imp;
};
