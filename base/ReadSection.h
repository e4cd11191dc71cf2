#pragma once
// Look-ups that take no lock, and the writers that free what such a look-up may still be reading.
//
// A reader brackets each look-up with a StReadSection: two plain stores to a slot its thread owns,
// no atomic read-modify-write and (where the kernel offers a process-wide barrier) no fence. A
// writer that has unlinked memory calls WaitForReaders before freeing it: that returns once every
// look-up that could have seen the memory has finished. The writer's barrier orders each
// reader's stores for it, which is what lets the readers skip their own fence; without the
// kernel's barrier the readers fence themselves and the answer is the same.
//
// StReadSections do not nest (StNestableSection does), and nothing inside a section may block or
// wait for a writer.

#include <atomic>
#include <cstdint>

namespace read_section {

// One thread's mark: odd while the thread is inside a section.
struct Slot {
  std::atomic<uint32_t> sequence{0};
  std::atomic<bool> inUse{false};
  Slot* next = nullptr;
};

// The calling thread's slot, null until its first section. Slots are never freed; a finished
// thread's slot is taken by the next new one.
extern thread_local constinit Slot* tThreadSlot __attribute__((tls_model("initial-exec")));
// True when readers must fence themselves (no process-wide barrier from the kernel).
extern std::atomic<bool> gReadersFence;

// The calling thread's slot, made or reused (throws EOutOfMem when none can be made).
Slot* AcquireThreadSlot();

class StReadSection {
 public:
  StReadSection() {
    Slot* own = tThreadSlot;
    if (!own) own = AcquireThreadSlot();
    slot = own;
    entered = own->sequence.load(std::memory_order_relaxed) + 1;
    own->sequence.store(entered, std::memory_order_relaxed);
    if (gReadersFence.load(std::memory_order_relaxed))
      std::atomic_thread_fence(std::memory_order_seq_cst);
    else
      std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~StReadSection() { slot->sequence.store(entered + 1, std::memory_order_release); }
  StReadSection(const StReadSection&) = delete;
  StReadSection& operator=(const StReadSection&) = delete;

  // The calling thread's slot.
  Slot* GetSlot() const { return slot; }

 private:
  Slot* slot;
  uint32_t entered;
};

// A section on a slot the calling thread already has, that may open inside another section of
// the thread (a count change made while a look-up is open): it then marks nothing, as the open
// section covers it.
class StNestableSection {
 public:
  explicit StNestableSection(Slot* own)
      : slot(own), mark(own->sequence.load(std::memory_order_relaxed)) {
    if (mark & 1) return;
    own->sequence.store(mark + 1, std::memory_order_relaxed);
    if (gReadersFence.load(std::memory_order_relaxed))
      std::atomic_thread_fence(std::memory_order_seq_cst);
    else
      std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~StNestableSection() {
    if (!(mark & 1)) slot->sequence.store(mark + 2, std::memory_order_release);
  }
  StNestableSection(const StNestableSection&) = delete;
  StNestableSection& operator=(const StNestableSection&) = delete;

 private:
  Slot* slot;
  uint32_t mark;
};

// Returns once every section that was open when it was called has closed. Everything the caller
// unlinked before calling is then out of every reader's reach.
void WaitForReaders();

}  // namespace read_section
