#pragma once
// Multiprocessing Services: preemptive tasks, their termination queues, counting semaphores and
// recursive critical regions, over C++ threads.
//
// A task cannot be killed from outside on this platform: MPTerminateTask asks the task to end
// (MPTaskIsTerminationRequested turns true inside it) and waits until its body has returned.
// Callers already let a body leave its loop before they terminate it, so nothing relies on
// the body being cut off mid-way.

#include "platform/MacTypes.h"

struct OpaqueMPTaskID;
struct OpaqueMPQueueID;
struct OpaqueMPSemaphoreID;
struct OpaqueMPCriticalRegionID;

using MPTaskID = OpaqueMPTaskID*;
using MPQueueID = OpaqueMPQueueID*;
using MPSemaphoreID = OpaqueMPSemaphoreID*;
using MPCriticalRegionID = OpaqueMPCriticalRegionID*;
using MPSemaphoreCount = ItemCount;
using MPTaskOptions = OptionBits;
using TaskProc = OSStatus (*)(void* parameter);

// Durations are milliseconds; these two are the special values.
inline constexpr Duration kDurationImmediate = 0;
inline constexpr Duration kDurationForever = 0x7FFFFFFF;

// Critical regions: recursive; the owning task may enter again and leaves as often.
EMBERPLATFORM_API OSStatus MPCreateCriticalRegion(MPCriticalRegionID* region);
EMBERPLATFORM_API OSStatus MPDeleteCriticalRegion(MPCriticalRegionID region);
EMBERPLATFORM_API OSStatus MPEnterCriticalRegion(MPCriticalRegionID region, Duration timeout);
EMBERPLATFORM_API OSStatus MPExitCriticalRegion(MPCriticalRegionID region);

// Semaphores: a count between 0 and the maximum. Signalling at the maximum changes nothing and
// answers kMPInsufficientResourcesErr, so a semaphore of maximum 1 signalled twice is safe.
EMBERPLATFORM_API OSStatus MPCreateSemaphore(MPSemaphoreCount maximumValue,
                                             MPSemaphoreCount initialValue,
                                             MPSemaphoreID* semaphore);
EMBERPLATFORM_API OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore);
EMBERPLATFORM_API OSStatus MPSignalSemaphore(MPSemaphoreID semaphore);
EMBERPLATFORM_API OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, Duration timeout);

// Queues of three-word notifications, first in first out.
EMBERPLATFORM_API OSStatus MPCreateQueue(MPQueueID* queue);
EMBERPLATFORM_API OSStatus MPDeleteQueue(MPQueueID queue);
EMBERPLATFORM_API OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2,
                                         void* param3);
EMBERPLATFORM_API OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2,
                                         void** param3, Duration timeout);

// Tasks. When a task ends, its notification queue (if any) receives (terminationParameter1,
// terminationParameter2, the body's result or the status given to MPTerminateTask).
EMBERPLATFORM_API OSStatus MPCreateTask(TaskProc entryPoint, void* parameter,
                                        ByteCount stackSize, MPQueueID notifyQueue,
                                        void* terminationParameter1,
                                        void* terminationParameter2, MPTaskOptions options,
                                        MPTaskID* task);
EMBERPLATFORM_API OSStatus MPTerminateTask(MPTaskID task, OSStatus terminationStatus);
EMBERPLATFORM_API MPTaskID MPCurrentTaskID();
EMBERPLATFORM_API Boolean MPTaskIsTerminationRequested();
