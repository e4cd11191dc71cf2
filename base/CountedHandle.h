#pragma once
// A counted owner for classes that are not CKpObjects: the handles share one separately
// allocated count, and the last handle to go destroys the object and frees the count.

#include <atomic>
#include <cstdint>
#include <utility>

#include "base/EVekErr.h"

template <typename T>
class CountedHandle {
 public:
  CountedHandle() noexcept = default;
  // Takes ownership of a new object (null makes an empty handle). When the count cannot be
  // allocated the object is destroyed before EOutOfMem leaves.
  explicit CountedHandle(T* object) : object(object) {
    if (!object) return;
    count = new (std::nothrow) std::atomic<int32_t>(1);
    if (!count) {
      delete object;
      ThrowOutOfMemory();
    }
  }
  CountedHandle(const CountedHandle& other) noexcept : count(other.count), object(other.object) {
    if (count) count->fetch_add(1, std::memory_order_relaxed);
  }
  CountedHandle(CountedHandle&& other) noexcept
      : count(std::exchange(other.count, nullptr)), object(std::exchange(other.object, nullptr)) {}
  CountedHandle& operator=(CountedHandle other) noexcept {
    std::swap(count, other.count);
    std::swap(object, other.object);
    return *this;
  }
  // Decrements first and lets only the handle that brought the count to 0 destroy: testing for
  // 1 before decrementing would let two threads both see 1 and both destroy.
  ~CountedHandle() {
    if (count && count->fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete object;
      delete count;
    }
  }

  T* get() const noexcept { return object; }
  T* operator->() const noexcept { return object; }
  T& operator*() const noexcept { return *object; }
  explicit operator bool() const noexcept { return object != nullptr; }
  int32_t UseCount() const noexcept { return count ? count->load(std::memory_order_acquire) : 0; }

 private:
  std::atomic<int32_t>* count = nullptr;
  T* object = nullptr;
};
