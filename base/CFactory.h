#pragma once
// An intern table: one shared object per equivalent key. Objects live in 3079 buckets by the
// hash of their key; new entries go to the head of their bucket. The table holds a reference
// to each object; a purge drops the objects nobody else holds. A table may observe a notifier
// (the application notifier) through a proxy and purge on its messages.
//
// Traits give, for the interned class T and a probe (a key prepared for lookup):
//   static uint32_t Hash(const Probe&);          the bucket hash of the probe
//   static uint32_t HashOf(const T*);            the same hash computed from an object
//   static bool Matches(const T*, const Probe&); equivalence of an object and the probe
//   static Probe ProbeOf(const T*);              a probe for an object
// Equivalent keys must hash alike, or equivalent objects would be kept twice.

#include <cstdint>
#include <new>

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

template <typename T, typename Traits>
class CFactory : public INonRefcountedObserver {
 public:
  static constexpr uint32_t kBucketCount = 3079;
  // Above this many entries per bucket on average, adding purges while the application is busy
  // (the purge after garbage collections is skipped then).
  static constexpr uint32_t kEntriesPerBucketBeforePurge = 3;

  using Probe = typename Traits::Probe;

  CFactory() = default;
  CFactory(const CFactory&) = delete;
  CFactory& operator=(const CFactory&) = delete;
  ~CFactory() override {
    StKpMutexLock lock(mutex);
    for (Entry*& head : buckets) {
      while (Entry* entry = head) {
        head = entry->next;
        delete entry;
      }
    }
    count = 0;
  }

  // The interned object equivalent to the probe, retained, or null.
  P<T> Find(const Probe& probe) {
    StKpMutexLock lock(mutex);
    for (Entry* entry = buckets[Traits::Hash(probe) % kBucketCount]; entry; entry = entry->next)
      if (Traits::Matches(entry->object.get(), probe)) return entry->object;
    return nullptr;
  }

  // The interned object equivalent to the new one if there is one (the caller then drops the
  // new one); else enters the new object and returns it.
  P<T> Add(const P<T>& object) {
    StKpMutexLock lock(mutex);
    const Probe probe = Traits::ProbeOf(object.get());
    Entry*& head = buckets[Traits::Hash(probe) % kBucketCount];
    for (Entry* entry = head; entry; entry = entry->next)
      if (Traits::Matches(entry->object.get(), probe)) return entry->object;
    Entry* entry = new (std::nothrow) Entry{head, object};
    if (!entry) ThrowOutOfMemory();
    head = entry;
    ++count;
    if (count > kEntriesPerBucketBeforePurge * kBucketCount && IsApplicationBusy()) {
      P<T> keep = object;  // the new object survives the purge
      Purge();
    }
    return object;
  }

  // Removes every entry whose object only the table holds; true when any was removed.
  bool Purge() {
    if (!IsPurgeAllowed()) return false;
    StKpMutexLock lock(mutex);
    bool removed = false;
    for (Entry*& head : buckets) {
      for (Entry** link = &head; *link;) {
        Entry* entry = *link;
        // Only the table refers to it, and nobody can reach it but through the table, whose
        // lock is held: the count cannot rise meanwhile.
        if (CKpObject::CountOf(entry->object.get()) == 1) {
          *link = entry->next;
          delete entry;
          --count;
          removed = true;
        } else {
          link = &entry->next;
        }
      }
    }
    return removed;
  }

  uint32_t GetCount() {
    StKpMutexLock lock(mutex);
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
  struct Entry {
    Entry* next;
    P<T> object;
  };

  Entry* buckets[kBucketCount] = {};
  uint32_t count = 0;
  // Forwards the notifier's messages here; null while not registered.
  P<CSimpleObserver> observer;
  CKpMutex mutex;
};
