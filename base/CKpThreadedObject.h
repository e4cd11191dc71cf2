#pragma once
// A worker thread that runs one object's body on a preemptive platform task.
//
// Stopping waits for the body to return: on this platform a task cannot be cut off, so a body
// must leave its loop before StopThread is called (its users arrange that; a body may also poll
// MPTaskIsTerminationRequested, which turns true once a stop has begun). A class that runs a
// thread stops it in its own destructor, before its members go.

#include "platform/Multiprocessing.h"

class CKpWorkerThread;

class CKpThreadedObject {
 public:
  CKpThreadedObject() = default;
  CKpThreadedObject(const CKpThreadedObject&) = delete;
  CKpThreadedObject& operator=(const CKpThreadedObject&) = delete;
  // Stops a thread that is still running (a safety net; see above).
  virtual ~CKpThreadedObject();

  // The thread's body.
  virtual int Run() = 0;

  // Makes the worker, keeps it in `worker` and starts it; returns the platform status of the
  // task creation (the worker stays set even then; callers check the status). While a worker
  // exists, a second start does nothing and answers paramErr.
  OSStatus StartThread();
  // Stops the task, deletes the worker and clears `worker`; nothing when no worker exists.
  void StopThread();
  bool IsThreadRunning() const { return worker != nullptr; }

 private:
  friend int ThreadEntry(CKpThreadedObject* object);
  CKpWorkerThread* worker = nullptr;
};

// The task body: runs the object's Run while its worker is set, else returns 0 at once.
int ThreadEntry(CKpThreadedObject* object);

// The platform implementation behind a worker thread: one preemptive task.
class CKpWorkerThreadImp {
 public:
  using Entry = int (*)(CKpThreadedObject* argument);
  // Returns the platform status of the task creation.
  virtual OSStatus Start(Entry entry, CKpThreadedObject* argument) = 0;
  // Ends the task and waits for its end; nothing when no task runs.
  virtual void Terminate() = 0;
  // The task identifier; null before Start and after Terminate.
  virtual MPTaskID GetTaskID() const = 0;
  virtual ~CKpWorkerThreadImp() = default;
};

// Makes the platform implementation (the Mac platform layer's task), unstarted.
CKpWorkerThreadImp* NewWorkerThreadImp();

class CKpWorkerThread {
 public:
  CKpWorkerThread(CKpWorkerThreadImp::Entry entry, CKpThreadedObject* argument);
  CKpWorkerThread(const CKpWorkerThread&) = delete;
  CKpWorkerThread& operator=(const CKpWorkerThread&) = delete;
  // Destroys the per-thread values registered for the task, then the implementation.
  virtual ~CKpWorkerThread();

  OSStatus Start();
  void Stop();
  MPTaskID GetTaskID() const;

 private:
  CKpWorkerThreadImp::Entry entry;
  CKpThreadedObject* argument;
  CKpWorkerThreadImp* imp;
  // The identifier the task had while it ran: the implementation forgets it when the task is
  // stopped, but the per-thread values registered under it must still be cleaned up.
  MPTaskID startedTask = nullptr;
};
