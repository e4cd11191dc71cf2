// A failure in either half of the mask blur split over the pixel worker reaches the caller, and the
// worker stays usable afterwards. Allocations of this binary go through a replaced operator new
// that can refuse the line buffers of one thread, so the worker's half can be made to fail.
// Kept in a binary of its own so that the replacement touches no other test.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "base/EVekErr.h"
#include "document/images/CDbMask.h"
#include "document/pixels/PixelWorker.h"

namespace {

enum class Refuse { Nobody, Worker, Caller };

std::atomic<Refuse> gRefuse{Refuse::Nobody};
std::thread::id gCaller;

// The blur's line buffers of a 3000-wide mask are 12,000 to 13,000 bytes; the masks' own storage
// and the whole-plane buffers are far larger, and the worker's machinery far smaller.
constexpr std::size_t kLineLow = 8 * 1024, kLineHigh = 16 * 1024;

bool Refused(std::size_t size) {
  const Refuse who = gRefuse.load();
  if (who == Refuse::Nobody || size < kLineLow || size >= kLineHigh) return false;
  const bool caller = std::this_thread::get_id() == gCaller;
  return who == Refuse::Caller ? caller : !caller;
}

}  // namespace

// The replacements pair malloc with free themselves; the compiler cannot see that through them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (Refused(size)) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

P<CDbMask> Stripes() {
  P<CDbMask> mask = NewDbMask({0, 0, 3000, 40}, 0);
  for (int32_t x = 0; x < 3000; x += 7) mask->Fill({x, 0, x + 3, 40}, 255);
  return mask;
}

TEST(MaskBlurWorkerFailure, EitherHalfFailingReachesTheCaller) {
  P<CDbMask> mask = Stripes();
  P<CDbMask> alone = mask->Blur(3, 2);
  ASSERT_TRUE(StartPixelWorker(2));
  gCaller = std::this_thread::get_id();
  for (Refuse who : {Refuse::Worker, Refuse::Caller}) {
    gRefuse = who;
    bool failed = false;
    try {
      mask->Blur(3, 2);
    } catch (const EOutOfMem&) {
      failed = true;
    }
    gRefuse = Refuse::Nobody;
    EXPECT_TRUE(failed) << (who == Refuse::Worker ? "worker's half" : "caller's half");
    // The pass waited for the worker: it is free again and shares the next blur in full.
    P<CDbMask> again = mask->Blur(3, 2);
    EXPECT_TRUE(again->Equals(alone.get()));
  }
  StopPixelWorker();
}

}  // namespace
