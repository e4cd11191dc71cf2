#pragma once
// An intern table: one shared object per equivalent key. Objects live in chained buckets by the
// hash of their key; new entries go to the head of their bucket. Each entry keeps its object's
// hash and a small tag from the traits (for strings: the key's length and whether the text is
// its own key), so a lookup compares the hash, then the tag, and only then the objects. The
// bucket array starts at kBucketCount and doubles when the entries outnumber the buckets, so
// chains stay short at any size. The table holds a reference to each object; a purge drops the
// objects nobody else holds. A table may observe a notifier (the application notifier) through a
// proxy and purge on its messages.
//
// Traits give, for the interned class T and a probe (a key prepared for lookup):
//   using Tag = ...;                                  kept in each entry beside the hash
//   static uint32_t Hash(const Probe&);               the bucket hash of the probe
//   static Tag TagOf(const Probe&);                   the tag an entry made from the probe keeps
//   static bool Matches(const T*, const Tag&, const Probe&);
//                                                     equivalence of an entry and the probe, once
//                                                     the hashes are equal
//   static Probe ProbeOf(const T*);                   a probe for an object
// Equivalent keys must hash alike, or equivalent objects would be kept twice.
//
// Traits may also give an exact index, for keys whose equivalence is costly to prepare:
//   static uint32_t ExactHash(const Probe&);          a hash of the probe as it stands
//   static bool IsExact(const T*, const Probe&);      the object is the probe as it stands
// Each entry is then also chained by its exact hash, and FindExact answers before the probe's
// equivalence key is made. An exact match is always equivalent, and the table holds one object
// per equivalence class, so the answer is the same.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>  // std::lock_guard
#include <new>
#include <thread>
#include <utility>

#include "base/CKpMutex.h"
#include "base/CKpObject.h"
#include "base/CObservableThing.h"
#include "base/CSimpleObserver.h"
#include "base/IObservable.h"

// True while a script runs, a text element is edited in place or a background document
// operation is in progress: then the purge that follows a garbage collection is skipped.
bool IsApplicationBusy();
// False while a background document operation is in progress or documents are being saved
// after a crash: a purge then removes nothing.
bool IsPurgeAllowed();

// The lock of a table's entries: held only for a lookup or an insertion (a purge's sweep at
// most), so a waiter spins briefly and then yields instead of sleeping in the kernel.
class FactorySpinLock {
 public:
  void lock() {
    for (int spins = 0; flag.exchange(true, std::memory_order_acquire); ++spins) {
      while (flag.load(std::memory_order_relaxed)) {
        if (++spins > 64) std::this_thread::yield();
      }
    }
  }
  void unlock() { flag.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> flag{false};
};

template <typename T, typename Traits>
class CFactory : public INonRefcountedObserver {
 public:
  // The first bucket count, and the unit of the purge threshold below.
  static constexpr uint32_t kBucketCount = 3079;
  // Above this many entries per kBucketCount buckets, adding purges while the application is
  // busy (the purge after garbage collections is skipped then).
  static constexpr uint32_t kEntriesPerBucketBeforePurge = 3;

  using Probe = typename Traits::Probe;
  using Tag = typename Traits::Tag;

  CFactory() = default;
  CFactory(const CFactory&) = delete;
  CFactory& operator=(const CFactory&) = delete;
  ~CFactory() override {
    std::lock_guard<FactorySpinLock> lock(tableLock);
    for (uint32_t i = 0; i < bucketCount; ++i) {
      while (Entry* entry = buckets[i]) {
        buckets[i] = entry->next;
        delete entry;
      }
    }
    std::free(buckets);
    std::free(exactBuckets);
    count = 0;
  }

  // The interned object equivalent to the probe, retained, or null.
  P<T> Find(const Probe& probe) {
    std::lock_guard<FactorySpinLock> lock(tableLock);
    if (Entry* entry = FindLocked(probe)) return entry->object;
    return nullptr;
  }

  // The interned object that is exactly the probe, retained, or null (always null without an
  // exact index). Null does not mean that no equivalent object is interned.
  P<T> FindExact(const Probe& probe) {
    if constexpr (kHasExactIndex) {
      std::lock_guard<FactorySpinLock> lock(tableLock);
      if (!buckets) return nullptr;
      const uint32_t hash = Traits::ExactHash(probe);
      for (Entry* entry = exactBuckets[Slot(hash)]; entry; entry = entry->exactNext)
        if (entry->exactHash == hash && Traits::IsExact(entry->object.get(), probe))
          return entry->object;
    }
    return nullptr;
  }

  // The interned object equivalent to the new one if there is one (the caller then drops the
  // new one); else enters the new object and returns it.
  P<T> Add(const P<T>& object) { return Add(object, Traits::ProbeOf(object.get())); }

  // The same with the new object's probe, already prepared by the caller.
  P<T> Add(const P<T>& object, const Probe& probe) {
    bool crowded = false;
    {
      std::lock_guard<FactorySpinLock> lock(tableLock);
      if (Entry* found = FindLocked(probe)) return found->object;
      if (!buckets || count >= bucketCount) Grow();
      const uint32_t hash = Traits::Hash(probe);
      Entry* entry = new (std::nothrow) Entry{nullptr, nullptr, hash, 0, Traits::TagOf(probe),
                                              object};
      if (!entry) ThrowOutOfMemory();
      Entry*& head = buckets[Slot(hash)];
      entry->next = head;
      head = entry;
      if constexpr (kHasExactIndex) {
        entry->exactHash = Traits::ExactHash(probe);
        Entry*& exactHead = exactBuckets[Slot(entry->exactHash)];
        entry->exactNext = exactHead;
        exactHead = entry;
      }
      ++count;
      crowded = count > kEntriesPerBucketBeforePurge * kBucketCount;
    }
    // Asked outside the table's lock: the application's state may make strings of its own. The
    // caller holds the new object, so it survives the purge.
    if (crowded && IsApplicationBusy()) Purge();
    return object;
  }

  // Removes every entry whose object only the table holds; true when any was removed.
  bool Purge() {
    if (!IsPurgeAllowed()) return false;
    std::lock_guard<FactorySpinLock> lock(tableLock);
    return PurgeLocked();
  }

  uint32_t GetCount() {
    std::lock_guard<FactorySpinLock> lock(tableLock);
    return count;
  }

  // The table's response to an application notifier message: after a garbage collection of the
  // script engine (kind 4), purge unless the application is busy.
  static constexpr int32_t kGarbageCollectedMessage = 4;
  void HandleMessage(int32_t kind) {
    if (kind == kGarbageCollectedMessage && !IsApplicationBusy()) Purge();
  }

  // Starts handing the notifier's messages of the aspect to HandleMessage, through a proxy kept
  // in `observer`; nothing when the table observes already.
  void ObserveNotifier(IMultiObservable* notifier, uint32_t aspect) {
    StKpMutexLock lock(mutex);
    if (observer || !notifier) return;
    P<CSimpleObserver> proxy = NewSimpleObserver(this);
    notifier->AddObserver(aspect, proxy);
    observer = proxy;
  }
  // Removes the proxy from the notifier (when one is given) and forgets it.
  void StopObservingNotifier(IMultiObservable* notifier, uint32_t aspect) {
    StKpMutexLock lock(mutex);
    if (!observer) return;
    if (notifier) notifier->RemoveObserver(aspect, observer);
    observer = nullptr;
  }
  bool IsObservingNotifier() {
    StKpMutexLock lock(mutex);
    return observer != nullptr;
  }

  void Notify(IObservable* source, CKpObject* /*message*/) override {
    if (source) HandleMessage(source->GetKind());
  }

 private:
  static constexpr bool kHasExactIndex = requires(const Probe& probe, const T* object) {
    Traits::ExactHash(probe);
    Traits::IsExact(object, probe);
  };
  static constexpr uint32_t kFirstBucketBits = 12;  // 4096, the power of two above kBucketCount

  struct Entry {
    Entry* next;
    Entry* exactNext;
    uint32_t hash;
    uint32_t exactHash;
    Tag tag;
    P<T> object;
    bool removed = false;
  };

  // Removes every entry whose object only the table holds; the table's lock is held.
  bool PurgeLocked() {
    Entry* removedList = nullptr;
    for (uint32_t i = 0; i < bucketCount; ++i) {
      for (Entry** link = &buckets[i]; *link;) {
        Entry* entry = *link;
        // Only the table refers to it, and nobody can reach it but through the table, whose
        // lock is held: the count cannot rise meanwhile.
        if (CKpObject::CountOf(entry->object.get()) == 1) {
          *link = entry->next;
          entry->next = removedList;
          entry->removed = true;
          removedList = entry;
          --count;
        } else {
          link = &entry->next;
        }
      }
    }
    if (!removedList) return false;
    if constexpr (kHasExactIndex) {
      for (uint32_t i = 0; i < bucketCount; ++i) {
        for (Entry** link = &exactBuckets[i]; *link;) {
          if ((*link)->removed)
            *link = (*link)->exactNext;
          else
            link = &(*link)->exactNext;
        }
      }
    }
    while (Entry* entry = removedList) {
      removedList = entry->next;
      delete entry;
    }
    return true;
  }

  // Fibonacci hashing: the top bits of the product, so that every bit of the hash counts.
  uint32_t Slot(uint32_t hash) const {
    return static_cast<uint32_t>((hash * uint64_t{0x9E3779B97F4A7C15}) >> (64 - bucketBits));
  }

  Entry* FindLocked(const Probe& probe) const {
    if (!buckets) return nullptr;
    const uint32_t hash = Traits::Hash(probe);
    for (Entry* entry = buckets[Slot(hash)]; entry; entry = entry->next)
      if (entry->hash == hash && Traits::Matches(entry->object.get(), entry->tag, probe))
        return entry;
    return nullptr;
  }

  // Doubles the buckets (makes the first ones) and moves every entry by its kept hashes.
  void Grow() {
    const uint32_t newBits = buckets ? bucketBits + 1 : kFirstBucketBits;
    const uint32_t newCount = uint32_t{1} << newBits;
    auto** newBuckets = static_cast<Entry**>(std::calloc(newCount, sizeof(Entry*)));
    Entry** newExact = nullptr;
    if (kHasExactIndex && newBuckets)
      newExact = static_cast<Entry**>(std::calloc(newCount, sizeof(Entry*)));
    if (!newBuckets || (kHasExactIndex && !newExact)) {
      std::free(newBuckets);
      // Longer chains are still correct: only the first buckets are required.
      if (buckets) return;
      ThrowOutOfMemory();
    }
    Entry** oldBuckets = buckets;
    const uint32_t oldCount = bucketCount;
    std::free(exactBuckets);
    buckets = newBuckets;
    exactBuckets = newExact;
    bucketBits = newBits;
    bucketCount = newCount;
    // Chains are rebuilt back to front so that each keeps its order (newest first).
    for (uint32_t i = 0; i < oldCount; ++i) {
      Entry* reversed = nullptr;
      while (Entry* entry = oldBuckets[i]) {
        oldBuckets[i] = entry->next;
        entry->next = reversed;
        reversed = entry;
      }
      while (Entry* entry = reversed) {
        reversed = entry->next;
        Entry*& head = buckets[Slot(entry->hash)];
        entry->next = head;
        head = entry;
        if constexpr (kHasExactIndex) {
          Entry*& exactHead = exactBuckets[Slot(entry->exactHash)];
          entry->exactNext = exactHead;
          exactHead = entry;
        }
      }
    }
    std::free(oldBuckets);
  }

  Entry** buckets = nullptr;
  Entry** exactBuckets = nullptr;
  uint32_t bucketBits = 0;
  uint32_t bucketCount = 0;
  uint32_t count = 0;
  // The entries' lock: never held while anything outside the table runs, so it need not be
  // recursive.
  FactorySpinLock tableLock;
  // Forwards the notifier's messages here; null while not registered. Guarded by `mutex`.
  P<CSimpleObserver> observer;
  CKpMutex mutex;
};
