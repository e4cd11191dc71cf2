#pragma once
// The condition's platform implementation: a Multiprocessing Services semaphore of maximum 1
// and initial value 0. A Signal while it is already available changes nothing.

#include "base/CKpCondition.h"
#include "platform/Multiprocessing.h"

class CKpConditionMacImp : public CKpConditionImp {
 public:
  CKpConditionMacImp();
  CKpConditionMacImp(const CKpConditionMacImp&) = delete;
  CKpConditionMacImp& operator=(const CKpConditionMacImp&) = delete;
  ~CKpConditionMacImp() override;

  OSStatus Wait() override;
  // Answers kMPInsufficientResourcesErr for a Signal that found it available already.
  OSStatus Signal() override;

 private:
  MPSemaphoreID semaphore = nullptr;
};
