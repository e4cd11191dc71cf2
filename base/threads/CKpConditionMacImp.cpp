#include "base/threads/CKpConditionMacImp.h"

#include "base/EVekErr.h"

CKpConditionMacImp::CKpConditionMacImp() { ThrowIfVekErr(MPCreateSemaphore(1, 0, &semaphore)); }

CKpConditionMacImp::~CKpConditionMacImp() {
  if (semaphore) MPDeleteSemaphore(semaphore);
}

OSStatus CKpConditionMacImp::Wait() { return MPWaitOnSemaphore(semaphore, kDurationForever); }

OSStatus CKpConditionMacImp::Signal() { return MPSignalSemaphore(semaphore); }

CKpConditionImp* NewConditionImp() { return new CKpConditionMacImp; }
