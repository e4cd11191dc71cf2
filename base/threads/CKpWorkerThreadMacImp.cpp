#include "base/threads/CKpWorkerThreadMacImp.h"

CKpWorkerThreadMacImp::~CKpWorkerThreadMacImp() {
  if (queue) MPDeleteQueue(queue);
}

OSStatus CKpWorkerThreadMacImp::TaskBody(void* parameter) {
  auto* self = static_cast<CKpWorkerThreadMacImp*>(parameter);
  // Nothing may leave a task body by exception: the thread would end the process.
  try {
    self->entry(self->context);
  } catch (...) {
  }
  return noErr;
}

OSStatus CKpWorkerThreadMacImp::Start(Entry newEntry, CKpThreadedObject* argument) {
  entry = newEntry;
  context = argument;
  if (!queue) {
    if (OSStatus status = MPCreateQueue(&queue)) return status;
  }
  return MPCreateTask(TaskBody, this, 0, queue, nullptr, nullptr, 0, &task);
}

void CKpWorkerThreadMacImp::Terminate() {
  if (task) {
    MPTerminateTask(task, noErr);
    MPWaitOnQueue(queue, nullptr, nullptr, nullptr, kDurationForever);
    task = nullptr;
  }
  if (queue) {
    MPDeleteQueue(queue);
    queue = nullptr;
  }
}

CKpWorkerThreadImp* NewWorkerThreadImp() { return new CKpWorkerThreadMacImp; }
