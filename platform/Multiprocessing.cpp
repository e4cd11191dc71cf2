#include "platform/Multiprocessing.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// Positive durations are milliseconds, negative ones microseconds; kDurationForever never ends.
bool IsForever(Duration timeout) { return timeout == kDurationForever; }

Clock::time_point DeadlineFor(Duration timeout) {
  if (timeout >= 0) return Clock::now() + std::chrono::milliseconds(timeout);
  return Clock::now() + std::chrono::microseconds(-static_cast<int64_t>(timeout));
}

// Waits on `cv` until `ready()` holds or the timeout passes; true when ready.
template <typename Ready>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Duration timeout,
             Ready ready) {
  if (IsForever(timeout)) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_until(lock, DeadlineFor(timeout), ready);
}

// Task identifiers are serial numbers that are never reused, so a stale identifier can never
// name a newer task (per-task tables are cleaned up by identifier after a task has ended).
std::atomic<uintptr_t> gNextTaskSerial{1};

MPTaskID NewTaskID() { return reinterpret_cast<MPTaskID>(gNextTaskSerial.fetch_add(1)); }

struct TaskRecord {
  std::mutex mutex;
  std::thread thread;
  enum class State { running, joining, finished } state = State::running;
  std::atomic<bool> terminationRequested{false};
  std::atomic<OSStatus> terminationStatus{0};
};

struct TaskTable {
  std::mutex mutex;
  std::unordered_map<MPTaskID, std::shared_ptr<TaskRecord>> tasks;

  static TaskTable& Get() {
    static TaskTable* table = new TaskTable;  // outlives detached tasks at exit
    return *table;
  }
  std::shared_ptr<TaskRecord> Find(MPTaskID task) {
    std::lock_guard<std::mutex> guard(mutex);
    auto it = tasks.find(task);
    return it == tasks.end() ? nullptr : it->second;
  }
  void Erase(MPTaskID task) {
    std::lock_guard<std::mutex> guard(mutex);
    tasks.erase(task);
  }
};

// The identifier of the running thread: set for tasks, made on first use for other threads.
thread_local MPTaskID tCurrentTask = nullptr;
thread_local TaskRecord* tCurrentRecord = nullptr;

}  // namespace

struct OpaqueMPCriticalRegionID {
  std::mutex mutex;
  std::condition_variable released;
  MPTaskID owner = nullptr;
  uint32_t depth = 0;
};

struct OpaqueMPSemaphoreID {
  std::mutex mutex;
  std::condition_variable available;
  MPSemaphoreCount maximum = 1;
  MPSemaphoreCount value = 0;
};

struct OpaqueMPQueueID {
  struct Message {
    void* p1;
    void* p2;
    void* p3;
  };
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Message> messages;
};

OSStatus MPCreateCriticalRegion(MPCriticalRegionID* region) {
  if (!region) return paramErr;
  *region = new (std::nothrow) OpaqueMPCriticalRegionID;
  return *region ? noErr : memFullErr;
}

OSStatus MPDeleteCriticalRegion(MPCriticalRegionID region) {
  if (!region) return kMPInvalidIDErr;
  delete region;
  return noErr;
}

OSStatus MPEnterCriticalRegion(MPCriticalRegionID region, Duration timeout) {
  if (!region) return kMPInvalidIDErr;
  MPTaskID self = MPCurrentTaskID();
  std::unique_lock<std::mutex> lock(region->mutex);
  if (region->owner == self) {
    ++region->depth;
    return noErr;
  }
  if (!WaitFor(region->released, lock, timeout, [&] { return region->owner == nullptr; }))
    return kMPTimeoutErr;
  region->owner = self;
  region->depth = 1;
  return noErr;
}

OSStatus MPExitCriticalRegion(MPCriticalRegionID region) {
  if (!region) return kMPInvalidIDErr;
  std::lock_guard<std::mutex> guard(region->mutex);
  if (region->owner != MPCurrentTaskID()) return kMPInsufficientResourcesErr;
  if (--region->depth == 0) {
    region->owner = nullptr;
    region->released.notify_one();
  }
  return noErr;
}

OSStatus MPCreateSemaphore(MPSemaphoreCount maximumValue, MPSemaphoreCount initialValue,
                           MPSemaphoreID* semaphore) {
  if (!semaphore || maximumValue == 0 || initialValue > maximumValue) return paramErr;
  *semaphore = new (std::nothrow) OpaqueMPSemaphoreID;
  if (!*semaphore) return memFullErr;
  (*semaphore)->maximum = maximumValue;
  (*semaphore)->value = initialValue;
  return noErr;
}

OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore) {
  if (!semaphore) return kMPInvalidIDErr;
  delete semaphore;
  return noErr;
}

OSStatus MPSignalSemaphore(MPSemaphoreID semaphore) {
  if (!semaphore) return kMPInvalidIDErr;
  std::lock_guard<std::mutex> guard(semaphore->mutex);
  if (semaphore->value >= semaphore->maximum) return kMPInsufficientResourcesErr;
  ++semaphore->value;
  semaphore->available.notify_one();
  return noErr;
}

OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, Duration timeout) {
  if (!semaphore) return kMPInvalidIDErr;
  std::unique_lock<std::mutex> lock(semaphore->mutex);
  if (!WaitFor(semaphore->available, lock, timeout, [&] { return semaphore->value > 0; }))
    return kMPTimeoutErr;
  --semaphore->value;
  return noErr;
}

OSStatus MPCreateQueue(MPQueueID* queue) {
  if (!queue) return paramErr;
  *queue = new (std::nothrow) OpaqueMPQueueID;
  return *queue ? noErr : memFullErr;
}

OSStatus MPDeleteQueue(MPQueueID queue) {
  if (!queue) return kMPInvalidIDErr;
  delete queue;
  return noErr;
}

OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2, void* param3) {
  if (!queue) return kMPInvalidIDErr;
  std::lock_guard<std::mutex> guard(queue->mutex);
  queue->messages.push_back({param1, param2, param3});
  queue->arrived.notify_one();
  return noErr;
}

OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2, void** param3,
                       Duration timeout) {
  if (!queue) return kMPInvalidIDErr;
  std::unique_lock<std::mutex> lock(queue->mutex);
  if (!WaitFor(queue->arrived, lock, timeout, [&] { return !queue->messages.empty(); }))
    return kMPTimeoutErr;
  OpaqueMPQueueID::Message message = queue->messages.front();
  queue->messages.pop_front();
  if (param1) *param1 = message.p1;
  if (param2) *param2 = message.p2;
  if (param3) *param3 = message.p3;
  return noErr;
}

OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount /*stackSize*/,
                      MPQueueID notifyQueue, void* terminationParameter1,
                      void* terminationParameter2, MPTaskOptions /*options*/, MPTaskID* task) {
  if (!entryPoint || !task) return paramErr;
  auto record = std::make_shared<TaskRecord>();
  MPTaskID id = NewTaskID();
  {
    std::lock_guard<std::mutex> guard(TaskTable::Get().mutex);
    TaskTable::Get().tasks.emplace(id, record);
  }
  // The record lock is held while the thread is made, so the body's end cannot look at
  // `thread` before it is assigned.
  std::unique_lock<std::mutex> recordLock(record->mutex);
  try {
    record->thread = std::thread([=] {
      tCurrentTask = id;
      tCurrentRecord = record.get();
      OSStatus result = entryPoint(parameter);
      if (record->terminationRequested.load()) result = record->terminationStatus.load();
      if (notifyQueue)
        MPNotifyQueue(notifyQueue, terminationParameter1, terminationParameter2,
                      reinterpret_cast<void*>(static_cast<intptr_t>(result)));
      std::lock_guard<std::mutex> guard(record->mutex);
      if (record->state == TaskRecord::State::running) {
        // Nobody waits to join: the thread releases itself.
        record->state = TaskRecord::State::finished;
        record->thread.detach();
        TaskTable::Get().Erase(id);
      }
    });
  } catch (...) {
    recordLock.unlock();
    TaskTable::Get().Erase(id);
    return kMPInsufficientResourcesErr;
  }
  *task = id;
  return noErr;
}

OSStatus MPTerminateTask(MPTaskID task, OSStatus terminationStatus) {
  std::shared_ptr<TaskRecord> record = TaskTable::Get().Find(task);
  if (!record) return kMPInvalidIDErr;
  if (task == tCurrentTask) return paramErr;  // a task cannot wait for its own end
  {
    std::lock_guard<std::mutex> guard(record->mutex);
    if (record->state != TaskRecord::State::running) return kMPInvalidIDErr;
    record->terminationStatus = terminationStatus;
    record->terminationRequested = true;
    record->state = TaskRecord::State::joining;
  }
  record->thread.join();
  TaskTable::Get().Erase(task);
  return noErr;
}

MPTaskID MPCurrentTaskID() {
  if (!tCurrentTask) tCurrentTask = NewTaskID();
  return tCurrentTask;
}

Boolean MPTaskIsTerminationRequested() {
  return tCurrentRecord && tCurrentRecord->terminationRequested.load();
}
