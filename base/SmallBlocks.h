#pragma once
// The store of the small blocks reference-counted objects and their element arrays live in.
// Reading a document makes and drops tens of thousands of small objects at a time; freed in
// bulk, they would all go through the system allocator's sorting and merging of free chunks
// before its next large request. Each thread keeps the blocks it frees, by size class, and hands
// them out again; a block freed on another thread joins that thread's store. Every block is a
// block of the system allocator, so any of them may also go back with std::free, and a full
// store or a finished thread gives its blocks back that way.
//
// Builds with an address or thread checker use the system allocator directly, so that the
// checkers see every use after free.

#include <cstddef>
#include <new>

namespace small_blocks {

// Blocks up to this many bytes are kept; larger ones go to and from the system allocator.
constexpr std::size_t kLargestKept = 256;

// A block of at least `size` bytes, aligned as malloc aligns; std::bad_alloc when there is no
// memory.
void* Allocate(std::size_t size);
// The same, or null when there is no memory.
void* TryAllocate(std::size_t size) noexcept;
// Takes back a block Allocate or TryAllocate gave for the same `size`.
void Free(void* block, std::size_t size) noexcept;

// A standard allocator over the store, for the element arrays of small collections.
template <typename T>
struct Allocator {
  using value_type = T;
  Allocator() noexcept = default;
  template <typename U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(Allocate(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { Free(block, count * sizeof(T)); }
  friend bool operator==(const Allocator&, const Allocator&) noexcept { return true; }
};

}  // namespace small_blocks
