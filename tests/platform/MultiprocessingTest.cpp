#include "platform/Multiprocessing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(MPSemaphore, BinarySemaphoreSignalledTwiceReleasesOneWaitOnly) {
  MPSemaphoreID semaphore = nullptr;
  ASSERT_EQ(noErr, MPCreateSemaphore(1, 0, &semaphore));
  EXPECT_EQ(noErr, MPSignalSemaphore(semaphore));
  EXPECT_EQ(kMPInsufficientResourcesErr, MPSignalSemaphore(semaphore));
  EXPECT_EQ(noErr, MPWaitOnSemaphore(semaphore, kDurationImmediate));
  EXPECT_EQ(kMPTimeoutErr, MPWaitOnSemaphore(semaphore, 20));
  EXPECT_EQ(noErr, MPDeleteSemaphore(semaphore));
}

TEST(MPSemaphore, OneSignalWakesExactlyOneOfTwoWaiters) {
  MPSemaphoreID semaphore = nullptr;
  ASSERT_EQ(noErr, MPCreateSemaphore(1, 0, &semaphore));
  std::atomic<int> woken{0};
  auto waiter = [&] {
    if (MPWaitOnSemaphore(semaphore, 300) == noErr) ++woken;
  };
  std::thread a(waiter), b(waiter);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  MPSignalSemaphore(semaphore);
  a.join();
  b.join();
  EXPECT_EQ(1, woken.load());
  MPDeleteSemaphore(semaphore);
}

TEST(MPSemaphore, RejectsBadCounts) {
  MPSemaphoreID semaphore = nullptr;
  EXPECT_EQ(paramErr, MPCreateSemaphore(0, 0, &semaphore));
  EXPECT_EQ(paramErr, MPCreateSemaphore(1, 2, &semaphore));
  EXPECT_EQ(kMPInvalidIDErr, MPSignalSemaphore(nullptr));
}

TEST(MPCriticalRegion, IsRecursiveAndExcludesOtherTasksUntilFullyLeft) {
  MPCriticalRegionID region = nullptr;
  ASSERT_EQ(noErr, MPCreateCriticalRegion(&region));
  ASSERT_EQ(noErr, MPEnterCriticalRegion(region, kDurationForever));
  ASSERT_EQ(noErr, MPEnterCriticalRegion(region, kDurationImmediate));

  OSStatus otherStatus = noErr;
  std::thread([&] { otherStatus = MPEnterCriticalRegion(region, 20); }).join();
  EXPECT_EQ(kMPTimeoutErr, otherStatus);
  // A task that does not hold the region cannot leave it.
  std::thread([&] { otherStatus = MPExitCriticalRegion(region); }).join();
  EXPECT_EQ(kMPInsufficientResourcesErr, otherStatus);

  EXPECT_EQ(noErr, MPExitCriticalRegion(region));
  std::thread([&] { otherStatus = MPEnterCriticalRegion(region, 20); }).join();
  EXPECT_EQ(kMPTimeoutErr, otherStatus);

  EXPECT_EQ(noErr, MPExitCriticalRegion(region));
  std::thread([&] {
    otherStatus = MPEnterCriticalRegion(region, 200);
    MPExitCriticalRegion(region);
  }).join();
  EXPECT_EQ(noErr, otherStatus);
  MPDeleteCriticalRegion(region);
}

TEST(MPQueue, DeliversInOrderAndTimesOutWhenEmpty) {
  MPQueueID queue = nullptr;
  ASSERT_EQ(noErr, MPCreateQueue(&queue));
  int a = 0, b = 0;
  MPNotifyQueue(queue, &a, nullptr, nullptr);
  MPNotifyQueue(queue, &b, &a, &b);
  void* p1 = nullptr;
  void* p2 = nullptr;
  void* p3 = nullptr;
  ASSERT_EQ(noErr, MPWaitOnQueue(queue, &p1, &p2, &p3, kDurationImmediate));
  EXPECT_EQ(&a, p1);
  ASSERT_EQ(noErr, MPWaitOnQueue(queue, &p1, &p2, &p3, kDurationImmediate));
  EXPECT_EQ(&b, p1);
  EXPECT_EQ(&a, p2);
  EXPECT_EQ(&b, p3);
  EXPECT_EQ(kMPTimeoutErr, MPWaitOnQueue(queue, nullptr, nullptr, nullptr, 10));
  MPDeleteQueue(queue);
}

struct LoopingBody {
  std::atomic<bool> started{false};
  std::atomic<bool> sawTerminationRequest{false};
  MPTaskID seenId = nullptr;
};

OSStatus LoopUntilTerminated(void* parameter) {
  auto* body = static_cast<LoopingBody*>(parameter);
  body->seenId = MPCurrentTaskID();
  body->started = true;
  while (!MPTaskIsTerminationRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  body->sawTerminationRequest = true;
  return 7;
}

OSStatus ReturnFortyTwo(void*) { return 42; }

TEST(MPTask, TerminateWaitsForTheBodyAndReportsOnTheQueue) {
  MPQueueID queue = nullptr;
  ASSERT_EQ(noErr, MPCreateQueue(&queue));
  LoopingBody body;
  MPTaskID task = nullptr;
  int marker = 0;
  ASSERT_EQ(noErr, MPCreateTask(LoopUntilTerminated, &body, 0, queue, &marker, nullptr, 0, &task));
  while (!body.started) std::this_thread::yield();
  EXPECT_EQ(task, body.seenId);
  EXPECT_NE(task, MPCurrentTaskID());

  EXPECT_EQ(noErr, MPTerminateTask(task, -5));
  EXPECT_TRUE(body.sawTerminationRequest);
  void* p1 = nullptr;
  void* p3 = nullptr;
  ASSERT_EQ(noErr, MPWaitOnQueue(queue, &p1, nullptr, &p3, kDurationImmediate));
  EXPECT_EQ(&marker, p1);
  EXPECT_EQ(-5, static_cast<OSStatus>(reinterpret_cast<intptr_t>(p3)));
  // The task is gone: its identifier names nothing any more.
  EXPECT_EQ(kMPInvalidIDErr, MPTerminateTask(task, 0));
  MPDeleteQueue(queue);
}

TEST(MPTask, ATaskThatEndsByItselfReportsItsResult) {
  MPQueueID queue = nullptr;
  ASSERT_EQ(noErr, MPCreateQueue(&queue));
  MPTaskID task = nullptr;
  ASSERT_EQ(noErr, MPCreateTask(ReturnFortyTwo, nullptr, 0, queue, nullptr, nullptr, 0, &task));
  void* p3 = nullptr;
  ASSERT_EQ(noErr, MPWaitOnQueue(queue, nullptr, nullptr, &p3, 2000));
  EXPECT_EQ(42, static_cast<OSStatus>(reinterpret_cast<intptr_t>(p3)));
  MPDeleteQueue(queue);
}

TEST(MPTask, IdentifiersAreDistinctPerThreadAndNeverReused) {
  std::set<MPTaskID> ids{MPCurrentTaskID()};
  EXPECT_EQ(MPCurrentTaskID(), MPCurrentTaskID());
  for (int i = 0; i < 20; ++i) {
    MPTaskID id = nullptr;
    std::thread([&] { id = MPCurrentTaskID(); }).join();
    EXPECT_TRUE(ids.insert(id).second);
  }
}

}  // namespace
