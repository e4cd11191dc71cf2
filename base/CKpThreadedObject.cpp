#include "base/CKpThreadedObject.h"

#include "base/EVekErr.h"
#include "base/threads/TaskValues.h"

CKpThreadedObject::~CKpThreadedObject() { StopThread(); }

OSStatus CKpThreadedObject::StartThread() {
  if (worker) return paramErr;
  worker = new CKpWorkerThread(ThreadEntry, this);
  return worker->Start();
}

void CKpThreadedObject::StopThread() {
  if (!worker) return;
  worker->Stop();
  delete worker;
  worker = nullptr;
}

int ThreadEntry(CKpThreadedObject* object) { return object->worker ? object->Run() : 0; }

CKpWorkerThread::CKpWorkerThread(CKpWorkerThreadImp::Entry entry, CKpThreadedObject* argument)
    : entry(entry), argument(argument), imp(ThrowIfNull(NewWorkerThreadImp())) {}

CKpWorkerThread::~CKpWorkerThread() {
  MPTaskID task = imp->GetTaskID();
  if (!task) task = startedTask;
  if (task) CleanUpTaskValues(task);
  delete imp;
}

OSStatus CKpWorkerThread::Start() {
  OSStatus status = imp->Start(entry, argument);
  if (MPTaskID task = imp->GetTaskID()) startedTask = task;
  return status;
}

void CKpWorkerThread::Stop() { imp->Terminate(); }

MPTaskID CKpWorkerThread::GetTaskID() const { return imp->GetTaskID(); }
