#pragma once
// The one pixel worker thread that splittable pixel work shares with the calling thread. It runs
// one job at a time; a job offered while it is busy runs on the offering thread instead. Only the
// thread that posted a job waits for it.
//
// Jobs must not throw: a job that can fail keeps its exception in its own record, and the poster
// picks it up after WaitPixelJob.

#include <cstdint>

using PixelJobProc = bool (*)(void* record);

// Creates the worker when more than one processor is to be used: the count is `processorOverride`
// when it is 1 or 2 (the preference "MultiProcessorOverrideSwitch"), else the machine's. With a
// worker, the two-thread forms of the splittable walks are installed and the answer is true;
// otherwise everything made is deleted, the single-thread forms stay and the answer is false.
bool StartPixelWorker(int32_t processorOverride);
// Reads the override from the application's preferences (0 when there are none).
bool StartPixelWorker();
// Ends the worker (waiting for a running job) and puts the single-thread forms back.
void StopPixelWorker();
// The worker's off and on switch: off puts the single-thread forms back, on the two-thread forms
// again (only when a worker exists).
void SetPixelWorkerEnabled(bool enabled);
bool HasPixelWorker();

// A worker exists and is switched on: splittable work may be shared with it.
bool PixelWorkerAvailable();

// Keeps splittable pixel work on the calling thread while it lives. Scopes nest and are counted:
// the first one entered switches the worker off, and the last one left puts back the switch as
// the first found it.
class StPixelWorkerOneThread {
 public:
  StPixelWorkerOneThread();
  ~StPixelWorkerOneThread();
  StPixelWorkerOneThread(const StPixelWorkerOneThread&) = delete;
  StPixelWorkerOneThread& operator=(const StPixelWorkerOneThread&) = delete;
};

// Without a worker, or while it is busy: runs the job here and answers its result, posted false.
// Otherwise hands it to the worker, sets posted and answers true.
bool RunPixelJob(PixelJobProc job, void* record, bool& posted);
// Waits until the worker has finished the job posted to it (no time limit); true.
bool WaitPixelJob();
