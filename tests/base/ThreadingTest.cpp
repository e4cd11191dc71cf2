#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/CKpCondition.h"
#include "base/CKpMutex.h"
#include "base/CKpThreadedObject.h"
#include "base/threads/TaskValues.h"

namespace {

using namespace std::chrono_literals;

TEST(KpMutex, IsRecursiveAndMustBeLeftAsOftenAsEntered) {
  CKpMutex mutex;
  mutex.Lock();
  mutex.Lock();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    mutex.Lock();
    entered = true;
    mutex.Unlock();
  });
  std::this_thread::sleep_for(30ms);
  mutex.Unlock();
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(entered.load());
  mutex.Unlock();
  other.join();
  EXPECT_TRUE(entered.load());
}

TEST(KpMutex, KeepsCountersConsistentUnderContention) {
  CKpMutex mutex;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        StKpMutexLock lock(mutex);
        ++counter;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(20000, counter);
}

TEST(KpCondition, SignalledTwiceReleasesOneWaitAndTheNextWaitsForTheNextSignal) {
  CKpCondition condition;
  condition.Signal();
  condition.Signal();  // changes nothing: the slot holds one signal
  EXPECT_EQ(0, condition.Wait());
  std::atomic<bool> released{false};
  std::thread waiter([&] {
    condition.Wait();
    released = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(released.load());
  condition.Signal();
  waiter.join();
  EXPECT_TRUE(released.load());
}

// Runs until told to stop, registering a per-thread value on its task.
class Worker : public CKpThreadedObject {
 public:
  ~Worker() override { StopThread(); }
  int Run() override {
    taskSeen = MPCurrentTaskID();
    SetTaskValue(taskSeen, &kKey, new int(5), [](void* value) {
      delete static_cast<int*>(value);
      ++valuesDestroyed;
    });
    running = true;
    while (!leave) std::this_thread::sleep_for(1ms);
    return 0;
  }
  static inline const int kKey = 0;
  static inline std::atomic<int> valuesDestroyed{0};
  std::atomic<bool> running{false};
  std::atomic<bool> leave{false};
  MPTaskID taskSeen = nullptr;
};

TEST(KpWorkerThread, RunsTheBodyAndStoppingCleansItsPerThreadValues) {
  Worker worker;
  Worker::valuesDestroyed = 0;
  EXPECT_EQ(noErr, worker.StartThread());
  EXPECT_TRUE(worker.IsThreadRunning());
  EXPECT_EQ(paramErr, worker.StartThread());  // one thread per object
  while (!worker.running) std::this_thread::sleep_for(1ms);
  ASSERT_NE(nullptr, GetTaskValue(worker.taskSeen, &Worker::kKey));

  worker.leave = true;
  worker.StopThread();
  EXPECT_FALSE(worker.IsThreadRunning());
  // The implementation forgets the task when it stops; the values are cleaned up all the same.
  EXPECT_EQ(1, Worker::valuesDestroyed.load());
  EXPECT_EQ(nullptr, GetTaskValue(worker.taskSeen, &Worker::kKey));
  worker.StopThread();  // no thread: nothing happens
}

class CountingBody : public CKpThreadedObject {
 public:
  ~CountingBody() override { StopThread(); }
  int Run() override { return ++runs; }
  std::atomic<int> runs{0};
};

TEST(KpWorkerThread, ABodyThatEndsByItselfCanStillBeStoppedAndRestarted) {
  CountingBody body;
  EXPECT_EQ(noErr, body.StartThread());
  while (body.runs == 0) std::this_thread::sleep_for(1ms);
  body.StopThread();
  EXPECT_EQ(noErr, body.StartThread());
  body.StopThread();
  EXPECT_EQ(2, body.runs.load());
}

TEST(TaskValues, ReplacingAValueDestroysTheOldOne) {
  static int destroyed = 0;
  auto destroy = [](void* value) {
    delete static_cast<int*>(value);
    ++destroyed;
  };
  MPTaskID task = MPCurrentTaskID();
  int key = 0;
  destroyed = 0;
  SetTaskValue(task, &key, new int(1), destroy);
  SetTaskValue(task, &key, new int(2), destroy);
  EXPECT_EQ(1, destroyed);
  EXPECT_EQ(2, *static_cast<int*>(GetTaskValue(task, &key)));
  CleanUpTaskValues(task);
  EXPECT_EQ(2, destroyed);
  EXPECT_EQ(nullptr, GetTaskValue(task, &key));
}

}  // namespace
