#include "document/pixels/PixelWorker.h"

#include <thread>

#include "base/CKpPrefs.h"
#include "document/images/CDbImage.h"
#include "document/pixels/CPixelBuffer.h"
#include "platform/Multiprocessing.h"

namespace {

struct PixelWorker {
  MPTaskID task = nullptr;
  MPQueueID queue = nullptr;
  MPSemaphoreID done = nullptr;
  MPCriticalRegionID region = nullptr;
  bool busy = false;
};

PixelWorker* gWorker = nullptr;
// The worker's off and on switch; a new worker starts switched on.
bool gWorkerEnabled = true;
// One-thread scopes entered and not yet left, and the switch the first of them found.
int32_t gOneThreadDepth = 0;
bool gEnabledOutsideScopes = true;

OSStatus WorkerBody(void* parameter) {
  auto* worker = static_cast<PixelWorker*>(parameter);
  for (;;) {
    void* proc = nullptr;
    void* record = nullptr;
    void* unused = nullptr;
    if (MPWaitOnQueue(worker->queue, &proc, &record, &unused, kDurationForever) != noErr) break;
    if (!proc) break;
    // Jobs keep their own failures; nothing may leave the thread.
    try {
      reinterpret_cast<PixelJobProc>(proc)(record);
    } catch (...) {
    }
    MPSignalSemaphore(worker->done);
  }
  return noErr;
}

void DeleteWorker(PixelWorker* worker) {
  if (worker->task) {
    MPNotifyQueue(worker->queue, nullptr, nullptr, nullptr);
    MPTerminateTask(worker->task, noErr);
  }
  if (worker->queue) MPDeleteQueue(worker->queue);
  if (worker->done) MPDeleteSemaphore(worker->done);
  if (worker->region) MPDeleteCriticalRegion(worker->region);
  delete worker;
}

void InstallTwoThreadForms(bool twoThreads) {
  CPixelBuffer::ProcessReadOnlySlot = twoThreads ? &CPixelBuffer::ProcessReadOnlyTwoThreads
                                                : &CPixelBuffer::ProcessReadOnlyFirstOnly;
  CPixelBuffer::ProcessReadWriteSlot = twoThreads ? &CPixelBuffer::ProcessReadWriteTwoThreads
                                                 : &CPixelBuffer::ProcessReadWriteFirstOnly;
  CDbImage::GaussianBlurSlot =
      twoThreads ? &CDbImage::GaussianBlurTwoThreads : &CDbImage::GaussianBlur;
  CDbImage::ResizeSlot = twoThreads ? &CDbImage::ResizeTwoThreads : &CDbImage::ResizeOneThread;
}

}  // namespace

bool StartPixelWorker(int32_t processorOverride) {
  if (gWorker) return true;
  int32_t processors = processorOverride;
  if (processors != 1 && processors != 2)
    processors = static_cast<int32_t>(std::thread::hardware_concurrency());
  if (processors <= 1) return false;

  auto* worker = new PixelWorker;
  bool made = MPCreateQueue(&worker->queue) == noErr &&
              MPCreateSemaphore(1, 0, &worker->done) == noErr &&
              MPCreateCriticalRegion(&worker->region) == noErr &&
              MPCreateTask(&WorkerBody, worker, 16 * 1024, nullptr, nullptr, nullptr, 0,
                           &worker->task) == noErr;
  if (!made) {
    DeleteWorker(worker);
    return false;
  }
  gWorker = worker;
  // A worker made inside a one-thread scope waits for the scope's end to take work.
  gWorkerEnabled = gOneThreadDepth == 0;
  gEnabledOutsideScopes = true;
  InstallTwoThreadForms(gWorkerEnabled);
  return true;
}

bool StartPixelWorker() {
  int32_t processorOverride = 0;
  if (gPrefs) processorOverride = gPrefs->GetLong(u"MultiProcessorOverrideSwitch");
  return StartPixelWorker(processorOverride);
}

void StopPixelWorker() {
  if (!gWorker) return;
  InstallTwoThreadForms(false);
  WaitPixelJob();
  DeleteWorker(gWorker);
  gWorker = nullptr;
}

void SetPixelWorkerEnabled(bool enabled) {
  gWorkerEnabled = enabled;
  InstallTwoThreadForms(enabled && gWorker);
}

StPixelWorkerOneThread::StPixelWorkerOneThread() {
  if (gOneThreadDepth++ == 0) {
    gEnabledOutsideScopes = gWorkerEnabled;
    SetPixelWorkerEnabled(false);
  }
}

StPixelWorkerOneThread::~StPixelWorkerOneThread() {
  if (--gOneThreadDepth == 0) SetPixelWorkerEnabled(gEnabledOutsideScopes);
}

bool HasPixelWorker() { return gWorker != nullptr; }

bool PixelWorkerAvailable() { return gWorker != nullptr && gWorkerEnabled; }

bool RunPixelJob(PixelJobProc job, void* record, bool& posted) {
  posted = false;
  if (!gWorker) return job(record);
  MPEnterCriticalRegion(gWorker->region, kDurationForever);
  if (gWorker->busy) {
    bool result = false;
    try {
      result = job(record);
    } catch (...) {
      MPExitCriticalRegion(gWorker->region);
      throw;
    }
    MPExitCriticalRegion(gWorker->region);
    return result;
  }
  gWorker->busy = true;
  MPNotifyQueue(gWorker->queue, reinterpret_cast<void*>(job), record, nullptr);
  posted = true;
  MPExitCriticalRegion(gWorker->region);
  return true;
}

bool WaitPixelJob() {
  if (gWorker && gWorker->busy) {
    MPWaitOnSemaphore(gWorker->done, kDurationForever);
    MPEnterCriticalRegion(gWorker->region, kDurationForever);
    gWorker->busy = false;
    MPExitCriticalRegion(gWorker->region);
  }
  return true;
}
