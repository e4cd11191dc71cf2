#pragma once
// The reference-counted root of nearly every class, and P<T>, the intrusive smart pointer that
// holds such objects.
//
// Every class that takes part in counting derives from CKpObject virtually, so an object has one
// count however many of its bases derive from the root. A new object starts with a count of 1,
// owned by its creator; creating functions hand that reference to the caller's P, and callers
// never retain a returned object again. The last Release destroys the object at once, on the
// releasing thread.
//
// A holder that keeps a reference of its own (the intern table) may bias an object to one thread:
// that thread then counts its retains and releases in a counter only it writes, with plain
// stores, and every other thread counts in the shared atomic word. A flag in the word keeps a
// biased object from being destroyed by any release, which is sound while the holder's own
// reference is in; the holder unbiases the object (folding the owner's counter into the word)
// before it drops that reference or reads the count.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "base/KpJsValue.h"
#include "base/OutOfMem.h"
#include "base/SmallBlocks.h"

class CKpObject;
class CKpString;
class CKpJsObject;
class CXMLData;
class CTile;
namespace read_section {
struct Slot;
}

template <typename T>
class P;

class CKpObject {
 public:
  CKpObject() noexcept = default;
  // A copy is a new object: it starts with count 1 and no link. Assignment keeps the target's
  // count and link.
  CKpObject(const CKpObject&) noexcept {}
  CKpObject& operator=(const CKpObject&) noexcept { return *this; }
  virtual ~CKpObject();

  // Objects live in small blocks kept per thread (base/SmallBlocks.h); the sized delete gives
  // each block back to its class. A block from the no-throw form goes straight back to the
  // system allocator when its constructor fails, as the size is not known there.
  static void* operator new(std::size_t size) { return small_blocks::Allocate(size); }
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return small_blocks::TryAllocate(size);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block, std::size_t size) noexcept {
    small_blocks::Free(block, size);
  }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
  static void operator delete(void*, void*) noexcept {}

  // Whether the engine object is this object's own; the root answers true.
  virtual bool MatchesScriptObject(JsObjectRef engineObject) const;
  virtual P<CKpString> ToString() const;
  virtual bool AsBool() const;
  virtual int32_t AsLong() const;
  virtual double AsDouble() const;
  // The object's value for the script engine; the root has none (kJsVoidValue).
  virtual JsValueWord ToJsValue() const;
  // The object's remote-protocol record. The caller's slot is set to the script object the
  // record stands for, or to null.
  virtual CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const;
  // The link is a non-owning pointer to an owner that wants its items to know it.
  virtual void SetLink(CKpObject* link);
  virtual CKpObject* GetLink() const;
  virtual CTile* AsTile();

  // Counting on the root subobject; neither accepts null. An unbiased object, and a biased one
  // on any thread but its owner, count in the atomic word.
  static void Retain(const CKpObject* object) noexcept {
    if (object->biasOwner.load(std::memory_order_relaxed) && ChangeOwnCount(object, 1)) return;
    object->count.fetch_add(1, std::memory_order_relaxed);
  }
  // Decrements first and destroys only when that made the count exactly 0, so two threads
  // releasing the last two references never both destroy. Acquire-release ordering makes every
  // write through other references visible to the destroying thread. The word of a biased
  // object carries kBiasFlag and so never drops to 0.
  static void Release(const CKpObject* object) noexcept {
    if (object->biasOwner.load(std::memory_order_relaxed) && ChangeOwnCount(object, -1)) return;
    if (object->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
  }
  // The current count; exact only while no other thread can reach the object or change its
  // count.
  static int32_t CountOf(const CKpObject* object) noexcept {
    int32_t word = object->count.load(std::memory_order_acquire);
    if (word >= kBiasFlag / 2) word += object->biased.load(std::memory_order_relaxed) - kBiasFlag;
    return word;
  }

  // Biasing, for a holder that keeps its own reference for as long as the object is biased, and
  // that serialises these calls for one object. Bias makes `owner` (a thread's read-section
  // slot) the owner of an unbiased object; an object biased already keeps its owner.
  static void Bias(const CKpObject* object, read_section::Slot* owner) noexcept;
  // Unbiasing takes two steps around read_section::WaitForReaders: BeginUnbias stops the owner
  // from counting in its own counter and answers who the owner was (null for an unbiased
  // object); once the wait has returned no owner is still changing that counter, and
  // FinishUnbias folds it into the word. Counts read after that are whole.
  static read_section::Slot* BeginUnbias(const CKpObject* object) noexcept;
  static void FinishUnbias(const CKpObject* object) noexcept;
  // Retain for a look-up already inside a read section of the calling thread's slot `own`: the
  // open section covers the owner's change.
  static void RetainInSection(const CKpObject* object, const read_section::Slot* own) noexcept {
    if (object->biasOwner.load(std::memory_order_acquire) == own) {
      object->biased.store(object->biased.load(std::memory_order_relaxed) + 1,
                           std::memory_order_relaxed);
      return;
    }
    object->count.fetch_add(1, std::memory_order_relaxed);
  }

 private:
  // Set in the word of a biased object, far above any count of real references, so that the
  // shared part may go below 0 (references the owner counted, released elsewhere) without the
  // word ever reaching 0 or falling below kBiasFlag / 2.
  static constexpr int32_t kBiasFlag = int32_t{1} << 30;
  // The owner moves its counter into the word before it passes this either way, so the word's
  // shared part stays far from kBiasFlag / 2 however references travel between threads.
  static constexpr int32_t kOwnCountLimit = int32_t{1} << 20;

  // The owner's side of Retain (+1) and Release (-1); false when the calling thread is not the
  // owner (any more), and nothing was counted.
  static bool ChangeOwnCount(const CKpObject* object, int32_t delta) noexcept;

  mutable std::atomic<int32_t> count{1};
  // Written only by the owner while it is the owner, and by the holder while the object is
  // unbiased.
  mutable std::atomic<int32_t> biased{0};
  // Non-null exactly while the object is biased (kBiasFlag is then in the word).
  mutable std::atomic<read_section::Slot*> biasOwner{nullptr};
  CKpObject* link = nullptr;
};

// The intrusive smart pointer. Copying or assigning retains the new pointee before releasing
// the old one, so self-assignment is safe.
template <typename T>
class P {
 public:
  using element_type = T;

  P() noexcept = default;
  P(std::nullptr_t) noexcept {}
  P(T* object) noexcept : object(object) { RetainIfSet(object); }
  P(const P& other) noexcept : object(other.object) { RetainIfSet(object); }
  P(P&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P(const P<U>& other) noexcept : object(other.get()) {
    RetainIfSet(object);
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P(P<U>&& other) noexcept : object(other.Detach()) {}
  ~P() { ReleaseIfSet(object); }

  P& operator=(const P& other) noexcept { return Assign(other.object); }
  P& operator=(T* other) noexcept { return Assign(other); }
  P& operator=(std::nullptr_t) noexcept { return Assign(nullptr); }
  P& operator=(P&& other) noexcept {
    if (this != &other) {
      T* previous = std::exchange(object, std::exchange(other.object, nullptr));
      ReleaseIfSet(previous);
    }
    return *this;
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P& operator=(const P<U>& other) noexcept {
    return Assign(other.get());
  }
  // Takes the other pointer's reference over: no count changes but the release of the old
  // pointee. The other is a different pointer (its class differs), so it is never this one.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  P& operator=(P<U>&& other) noexcept {
    T* previous = std::exchange(object, other.Detach());
    ReleaseIfSet(previous);
    return *this;
  }

  void reset() noexcept { Assign(nullptr); }
  T* get() const noexcept { return object; }
  T* operator->() const noexcept { return object; }
  T& operator*() const noexcept { return *object; }
  explicit operator bool() const noexcept { return object != nullptr; }
  operator T*() const noexcept { return object; }

  // Takes over a reference the caller already owns (a new object's construction reference),
  // without retaining it again.
  static P Adopt(T* owned) noexcept {
    P result;
    result.object = owned;
    return result;
  }
  // Gives up the held reference to the caller without releasing it.
  T* Detach() noexcept { return std::exchange(object, nullptr); }

 private:
  static void RetainIfSet(T* pointee) noexcept {
    if (pointee) CKpObject::Retain(static_cast<const CKpObject*>(pointee));
  }
  static void ReleaseIfSet(T* pointee) noexcept {
    if (pointee) CKpObject::Release(static_cast<const CKpObject*>(pointee));
  }
  P& Assign(T* other) noexcept {
    RetainIfSet(other);
    T* previous = std::exchange(object, other);
    ReleaseIfSet(previous);
    return *this;
  }

  T* object = nullptr;
};

template <typename T, typename U>
bool operator==(const P<T>& a, const P<U>& b) noexcept {
  return a.get() == b.get();
}
template <typename T>
bool operator==(const P<T>& a, std::nullptr_t) noexcept {
  return a.get() == nullptr;
}

// A P of the target class holding the dynamic_cast of the held pointer, retained; null (and no
// count changed) when the pointer is null or of another class.
template <typename Target, typename Source>
P<Target> DynamicPointerCast(const P<Source>& source) {
  return P<Target>(dynamic_cast<Target*>(source.get()));
}

// Makes a new object and hands its construction reference to the returned P (count 1). Running
// out of memory, for the object or for what its constructor allocates, is the system's EOutOfMem,
// not the library's own exception.
template <typename T, typename... Args>
P<T> MakeObject(Args&&... args) {
  return WithOutOfMem([&] { return P<T>::Adopt(new T(std::forward<Args>(args)...)); });
}

// Null-safe forms of the root's value operations.
P<CKpString> ToString(const CKpObject* object);
bool AsBool(const CKpObject* object);
int32_t AsLong(const CKpObject* object);
double AsDouble(const CKpObject* object);
// For null: the engine's null value (not the void value).
JsValueWord ToJsValue(const CKpObject* object);
