#pragma once
// The worker thread's platform implementation: one preemptive Multiprocessing Services task
// per thread object, which reports its end on a termination queue.

#include "base/CKpThreadedObject.h"

class CKpWorkerThreadMacImp : public CKpWorkerThreadImp {
 public:
  CKpWorkerThreadMacImp() = default;
  CKpWorkerThreadMacImp(const CKpWorkerThreadMacImp&) = delete;
  CKpWorkerThreadMacImp& operator=(const CKpWorkerThreadMacImp&) = delete;
  // Does not stop a running task: the owning worker thread terminates it first.
  ~CKpWorkerThreadMacImp() override;

  OSStatus Start(Entry entry, CKpThreadedObject* argument) override;
  void Terminate() override;
  MPTaskID GetTaskID() const override { return task; }

 private:
  static OSStatus TaskBody(void* parameter);

  Entry entry = nullptr;
  CKpThreadedObject* context = nullptr;
  MPQueueID queue = nullptr;
  MPTaskID task = nullptr;
};
