#pragma once
// The reference-counted root of nearly every class, and P<T>, the intrusive smart pointer that
// holds such objects.
//
// Every class that takes part in counting derives from CKpObject virtually, so an object has one
// count however many of its bases derive from the root. A new object starts with a count of 1,
// owned by its creator; creating functions hand that reference to the caller's P, and callers
// never retain a returned object again. The last Release destroys the object at once, on the
// releasing thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "base/KpJsValue.h"
#include "base/OutOfMem.h"

class CKpObject;
class CKpString;
class CKpJsObject;
class CXMLData;
class CTile;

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

  // Atomic counting on the root subobject; neither accepts null.
  static void Retain(const CKpObject* object) noexcept {
    object->count.fetch_add(1, std::memory_order_relaxed);
  }
  // Decrements first and destroys only when that made the count exactly 0, so two threads
  // releasing the last two references never both destroy. Acquire-release ordering makes every
  // write through other references visible to the destroying thread.
  static void Release(const CKpObject* object) noexcept {
    if (object->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
  }
  // The current count; exact only while no other thread can reach the object.
  static int32_t CountOf(const CKpObject* object) noexcept {
    return object->count.load(std::memory_order_acquire);
  }

 private:
  mutable std::atomic<int32_t> count{1};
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
