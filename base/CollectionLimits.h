#pragma once
// Limits of the base library's collections (vectors and dictionaries), and the guard that every
// recursive walk over them (copies, text and XML forms) takes at each level.
//
// Sizes and indices reach collections from scripts and remote peers, so a size is checked
// against kMaxCollectionCount before storage is asked for it: a length of -1 or 2^30 is refused
// with EBadParam instead of becoming an allocation of gigabytes. Collections may contain
// themselves (a script can write `d.self = d`), and nesting from outside can be arbitrarily
// deep; a walk refuses a collection already on its path and nesting beyond
// kMaxCollectionNesting, so that it neither loops nor runs out of stack.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "base/EVekErr.h"

class CKpObject;

// 16M elements (128 MB of pointers): far above what any document or script list holds.
inline constexpr int32_t kMaxCollectionCount = 1 << 24;
// Levels of collections within collections that a walk follows.
inline constexpr int32_t kMaxCollectionNesting = 256;

// Throws EBadParam unless 0 <= count <= kMaxCollectionCount.
inline void CheckCollectionCount(int64_t count) {
  if (count < 0 || count > kMaxCollectionCount) throw EBadParam();
}

// Sets the capacity of the storage to exactly `capacity` (when it is larger); allocation
// failure becomes EOutOfMem.
template <typename T, typename Allocator>
void ReserveExactly(std::vector<T, Allocator>& storage, size_t capacity) {
  if (capacity <= storage.capacity()) return;
  WithOutOfMem([&] { storage.reserve(capacity); });
}

// The recursive walks that keep a path of their own on each thread, so that one kind of walk
// started from inside another (a text form asked for while a copy runs) is not mistaken for a
// cycle.
enum class CollectionWalk { kScriptSource, kXmlData, kDeepCopy, kXmlRecord };

// One level of a walk on this thread: the collection joins the walk's path for the life of the
// object. Throws EVekErr(kEBadNesting) when the collection is already on the path (it contains
// itself) or the path is kMaxCollectionNesting long.
class StCollectionWalkLevel {
 public:
  StCollectionWalkLevel(CollectionWalk walk, const void* collection);
  StCollectionWalkLevel(const StCollectionWalkLevel&) = delete;
  StCollectionWalkLevel& operator=(const StCollectionWalkLevel&) = delete;
  ~StCollectionWalkLevel();

 private:
  CollectionWalk walk;
};

// One level of a deep copy: the original and its copy, so that a collection met again below
// itself is replaced by its copy, and the copy has the same cycles as the original. Throws
// EVekErr(kEBadNesting) when the copy is nested kMaxCollectionNesting deep.
class StDeepCopyLevel {
 public:
  StDeepCopyLevel(const CKpObject* original, CKpObject* copy);
  StDeepCopyLevel(const StDeepCopyLevel&) = delete;
  StDeepCopyLevel& operator=(const StDeepCopyLevel&) = delete;
  ~StDeepCopyLevel();

  // The copy being made of the original on this thread, or null.
  static CKpObject* CopyInProgress(const CKpObject* original);
};
