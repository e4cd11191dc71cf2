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
//   static bool IsIndexable(const T*);                (optional) whether the object goes into
//                                                     the exact index; the others are found
//                                                     through their buckets only
// Each object is then also kept in an open-addressed index by its exact hash, and FindExact
// answers before the probe's equivalence key is made. An exact match is always equivalent, and
// the table holds one object per equivalence class, so the answer is the same.
//
// FindExact takes no lock. The exact index only ever gains objects in empty slots while readers
// may see it; a larger or purged index is built beside it and published whole, and the old one is
// freed (with the objects a purge removed) only once no reader can still be in it (ReadSection.h).
// A purge keeps its reference to each object it removes until no reader can reach the object,
// so a reader's retain never meets a count of 0; an object a reader took meanwhile stays in.
//
// Each object is biased to the thread that entered it (CKpObject.h): that thread's retains and
// releases of it are plain stores while the table's reference keeps the object alive. A purge,
// and the table's end, unbias every object before reading or dropping counts, and bias the
// objects that stay again afterwards.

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
#include "base/ReadSection.h"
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
    // The objects that outlive the table count in their words from here on.
    if (BeginUnbiasAll()) read_section::WaitForReaders();
    for (uint32_t i = 0; i < bucketCount; ++i) {
      while (Entry* entry = buckets[i]) {
        buckets[i] = entry->next;
        if (entry->unbiasing) CKpObject::FinishUnbias(entry->object.get());
        delete entry;
      }
    }
    std::free(buckets);
    std::free(exactIndex.load(std::memory_order_relaxed));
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
      const uint32_t hash = Traits::ExactHash(probe);
      read_section::StReadSection section;
      const ExactIndex* index = exactIndex.load(std::memory_order_acquire);
      if (!index) return nullptr;
      for (uint32_t i = IndexSlot(hash, index->bits);; i = (i + 1) & index->mask) {
        T* object = index->slots[i].object.load(std::memory_order_acquire);
        if (!object) break;
        if (index->slots[i].hash.load(std::memory_order_relaxed) == hash &&
            Traits::IsExact(object, probe)) {
          // Any object the index holds is alive: a purge keeps its reference until no reader
          // is left that could see the object.
          CKpObject::RetainInSection(static_cast<const CKpObject*>(object), section.GetSlot());
          return P<T>::Adopt(object);
        }
      }
    }
    return nullptr;
  }

  // The interned object equivalent to the new one if there is one (the caller then drops the
  // new one); else enters the new object and returns it.
  P<T> Add(const P<T>& object) { return Add(object, Traits::ProbeOf(object.get())); }

  // The same with the new object's probe, already prepared by the caller.
  P<T> Add(const P<T>& object, const Probe& probe) {
    bool crowded = false;
    const bool indexable = IsIndexable(object.get());
    {
      std::lock_guard<FactorySpinLock> lock(tableLock);
      if (Entry* found = FindLocked(probe)) return found->object;
      if (!buckets || count >= bucketCount) Grow();
      const uint32_t hash = Traits::Hash(probe);
      uint32_t exactHash = 0;
      if constexpr (kHasExactIndex) {
        exactHash = Traits::ExactHash(probe);
        ExactIndex* index = exactIndex.load(std::memory_order_relaxed);
        // At most half full, so that every probe meets an empty slot soon.
        if (!index || 2 * (count + 1) > index->mask + 1) {
          const uint32_t bits = index ? index->bits + 1 : kFirstBucketBits;
          ExactIndex* larger = NewExactIndex(bits);
          if (!larger) ThrowOutOfMemory();
          if (index)
            for (uint32_t i = 0; i <= index->mask; ++i)
              if (T* old = index->slots[i].object.load(std::memory_order_relaxed))
                Place(larger, index->slots[i].hash.load(std::memory_order_relaxed), old);
          exactIndex.store(larger, std::memory_order_release);
          if (index) {
            read_section::WaitForReaders();
            std::free(index);
          }
        }
      }
      // A thread that never looked up has no slot, and its objects stay unbiased. So do all
      // objects where readers fence themselves: an owner's count change would cost a fence,
      // dearer than the atomic change it saves.
      read_section::Slot* owner = read_section::gReadersFence.load(std::memory_order_relaxed)
                                      ? nullptr
                                      : read_section::tThreadSlot;
      Entry* entry = new (std::nothrow)
          Entry{nullptr, hash, exactHash, Traits::TagOf(probe), object, owner, indexable};
      if (!entry) ThrowOutOfMemory();
      if (owner) CKpObject::Bias(entry->object.get(), owner);
      Entry*& head = buckets[Slot(hash)];
      entry->next = head;
      head = entry;
      if constexpr (kHasExactIndex)
        if (entry->indexed)
          Place(exactIndex.load(std::memory_order_relaxed), exactHash, object.get());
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
    uint32_t hash;
    uint32_t exactHash;
    Tag tag;
    P<T> object;
    // The thread the object is biased to while it is in the table; null for none.
    read_section::Slot* owner;
    // Whether the object is in the exact index.
    bool indexed;
    // Set while a purge unbiases the object.
    bool unbiasing = false;
  };

  static bool IsIndexable(const T* object) {
    if constexpr (requires { Traits::IsIndexable(object); })
      return Traits::IsIndexable(object);
    else
      return true;
  }

  // The lock-free index by exact hash: slots filled once each, in place, while readers may look.
  struct ExactSlot {
    std::atomic<uint32_t> hash;
    std::atomic<T*> object;
  };
  struct ExactIndex {
    uint32_t bits;
    uint32_t mask;
    ExactSlot slots[1];
  };

  static ExactIndex* NewExactIndex(uint32_t bits) {
    const size_t slotCount = size_t{1} << bits;
    void* block = std::malloc(sizeof(ExactIndex) + (slotCount - 1) * sizeof(ExactSlot));
    if (!block) return nullptr;
    auto* index = static_cast<ExactIndex*>(block);
    index->bits = bits;
    index->mask = static_cast<uint32_t>(slotCount - 1);
    for (size_t i = 0; i < slotCount; ++i) new (&index->slots[i]) ExactSlot{{0}, {nullptr}};
    return index;
  }

  static uint32_t IndexSlot(uint32_t hash, uint32_t bits) {
    return static_cast<uint32_t>((hash * uint64_t{0x9E3779B97F4A7C15}) >> (64 - bits));
  }

  // Puts the object in the first empty slot from its hash's; the hash first, so that a reader
  // who sees the object sees its hash.
  static void Place(ExactIndex* index, uint32_t hash, T* object) {
    uint32_t i = IndexSlot(hash, index->bits);
    while (index->slots[i].object.load(std::memory_order_relaxed)) i = (i + 1) & index->mask;
    index->slots[i].hash.store(hash, std::memory_order_relaxed);
    index->slots[i].object.store(object, std::memory_order_release);
  }

  // Removes every entry whose object only the table holds; the table's lock is held. Each count
  // is read whole, with the object unbiased.
  bool PurgeLocked() {
    if (BeginUnbiasAll()) read_section::WaitForReaders();
    Entry* removedList = nullptr;
    for (uint32_t i = 0; i < bucketCount; ++i) {
      for (Entry** link = &buckets[i]; *link;) {
        Entry* entry = *link;
        if (entry->unbiasing) CKpObject::FinishUnbias(entry->object.get());
        if (CKpObject::CountOf(entry->object.get()) == 1) {
          *link = entry->next;
          entry->next = removedList;
          removedList = entry;
          --count;
        } else {
          // Staying: biased again at once. Those removed for now are biased again if a reader
          // takes them before they go.
          if (entry->owner) CKpObject::Bias(entry->object.get(), entry->owner);
          link = &entry->next;
        }
      }
    }
    if (!removedList) return false;
    if constexpr (kHasExactIndex) {
      // The kept objects in a new index of the same size; readers move to it, and the old one
      // goes once none is left in it.
      ExactIndex* old = exactIndex.load(std::memory_order_relaxed);
      ExactIndex* kept = NewExactIndex(old->bits);
      if (!kept) {
        // No memory for a new index: the removed objects stay reachable in the old one, so
        // none can be freed.
        while (Entry* entry = removedList) {
          removedList = entry->next;
          Link(entry);
        }
        return false;
      }
      for (uint32_t i = 0; i < bucketCount; ++i)
        for (Entry* entry = buckets[i]; entry; entry = entry->next)
          if (entry->indexed) Place(kept, entry->exactHash, entry->object.get());
      exactIndex.store(kept, std::memory_order_release);
      read_section::WaitForReaders();
      std::free(old);
    }
    // The table's reference kept every removed object alive meanwhile, so a lock-free reader
    // could retain one. No reader can reach them now: one still held only by the table goes;
    // one a reader took stays interned, as the table's one object for its text.
    bool removed = false;
    while (Entry* entry = removedList) {
      removedList = entry->next;
      if (CKpObject::CountOf(entry->object.get()) == 1) {
        delete entry;
        removed = true;
      } else {
        Link(entry);
        if constexpr (kHasExactIndex)
          if (entry->indexed)
            Place(exactIndex.load(std::memory_order_relaxed), entry->exactHash,
                  entry->object.get());
      }
    }
    return removed;
  }

  // Stops every owner counting in its own counter, once the readers are waited for, and marks
  // the entries whose objects FinishUnbias must then fold; the lock is held. False when no
  // object was biased.
  bool BeginUnbiasAll() {
    bool any = false;
    for (uint32_t i = 0; i < bucketCount; ++i)
      for (Entry* entry = buckets[i]; entry; entry = entry->next) {
        entry->unbiasing = CKpObject::BeginUnbias(entry->object.get()) != nullptr;
        any = any || entry->unbiasing;
      }
    return any;
  }

  // Puts an entry back at the head of its chain, its object biased again.
  void Link(Entry* entry) {
    if (entry->owner) CKpObject::Bias(entry->object.get(), entry->owner);
    Entry*& head = buckets[Slot(entry->hash)];
    entry->next = head;
    head = entry;
    ++count;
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
    if (!newBuckets) {
      // Longer chains are still correct: only the first buckets are required.
      if (buckets) return;
      ThrowOutOfMemory();
    }
    Entry** oldBuckets = buckets;
    const uint32_t oldCount = bucketCount;
    buckets = newBuckets;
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
      }
    }
    std::free(oldBuckets);
  }

  Entry** buckets = nullptr;
  // Written under the lock, read without it.
  std::atomic<ExactIndex*> exactIndex{nullptr};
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
