#include "base/ReadSection.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>
#include <thread>

#include "base/OutOfMem.h"

namespace read_section {

constinit thread_local Slot* tThreadSlot __attribute__((tls_model("initial-exec"))) = nullptr;
std::atomic<bool> gReadersFence{true};

namespace {

std::atomic<Slot*> gSlots{nullptr};

// Whether the kernel's expedited process-wide barrier is ours to use. Decided once, before the
// first slot is handed out, so no reader ever skips its fence while writers cannot barrier.
bool HasProcessBarrier() {
  static const bool available = [] {
    const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || !(commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED)) return false;
    if (syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) != 0)
      return false;
    gReadersFence.store(false, std::memory_order_relaxed);
    return true;
  }();
  return available;
}

// Gives the thread's slot back when the thread ends.
struct SlotRelease {
  ~SlotRelease() {
    if (Slot* own = tThreadSlot) {
      tThreadSlot = nullptr;
      own->inUse.store(false, std::memory_order_release);
    }
  }
};

}  // namespace

Slot* AcquireThreadSlot() {
  HasProcessBarrier();
  Slot* own = nullptr;
  for (Slot* slot = gSlots.load(std::memory_order_acquire); slot && !own; slot = slot->next) {
    bool free = false;
    if (slot->inUse.compare_exchange_strong(free, true, std::memory_order_acquire)) own = slot;
  }
  if (!own) {
    own = new (std::nothrow) Slot;
    if (!own) ThrowOutOfMemory();
    own->inUse.store(true, std::memory_order_relaxed);
    Slot* head = gSlots.load(std::memory_order_relaxed);
    do {
      own->next = head;
    } while (!gSlots.compare_exchange_weak(head, own, std::memory_order_release,
                                           std::memory_order_relaxed));
  }
  static thread_local SlotRelease release;
  (void)&release;
  tThreadSlot = own;
  return own;
}

void WaitForReaders() {
  // Every reader's mark made before this point becomes visible here, and every section opened
  // after it sees what the caller unlinked.
  if (HasProcessBarrier())
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  else
    std::atomic_thread_fence(std::memory_order_seq_cst);
  for (Slot* slot = gSlots.load(std::memory_order_acquire); slot; slot = slot->next) {
    const uint32_t seen = slot->sequence.load(std::memory_order_acquire);
    if (!(seen & 1)) continue;
    for (int spins = 0; slot->sequence.load(std::memory_order_acquire) == seen; ++spins)
      if (spins > 64) std::this_thread::yield();
  }
}

}  // namespace read_section
