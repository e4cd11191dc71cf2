#pragma once
// The base library's recursive lock over a platform critical region. The thread that holds it
// may lock it again and must unlock it as often. Usually a function-local static guarding a
// process-wide table; critical sections are kept short.

#include "platform/Multiprocessing.h"

class CKpMutex {
 public:
  // Throws EVekErr with the platform status when the region cannot be made.
  CKpMutex();
  CKpMutex(const CKpMutex&) = delete;
  CKpMutex& operator=(const CKpMutex&) = delete;
  ~CKpMutex();

  // Both do nothing when the region was never made.
  virtual void Lock();
  virtual void Unlock();

 private:
  MPCriticalRegionID region = nullptr;
};

// Holds a CKpMutex for the life of the scope.
class StKpMutexLock {
 public:
  explicit StKpMutexLock(CKpMutex& mutex) : mutex(mutex) { mutex.Lock(); }
  StKpMutexLock(const StKpMutexLock&) = delete;
  StKpMutexLock& operator=(const StKpMutexLock&) = delete;
  ~StKpMutexLock() { mutex.Unlock(); }

 private:
  CKpMutex& mutex;
};
