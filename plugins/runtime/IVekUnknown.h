#pragma once
// The base of every component-object interface of the plug-in runtime: a pointer to an interface
// table whose first three operations are QueryInterface, AddRef and Release. Plug-ins built
// separately call through the table by slot, so the interfaces declare no destructor and no other
// virtual operation than their own, in their fixed order. Operations report with 32-bit result
// codes and never let an exception out.

#include <cstdint>

#include "plugins/runtime/VekClassID.h"

// {00000000-0000-0000-C000-000000000046}, the standard identifier of the base interface.
inline constexpr VekClassID IID_IVekUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr int32_t kVekNoInterface = static_cast<int32_t>(0x80040004);

class IVekUnknown {
 public:
  // 0 with a retained interface in out, or 0x80040004 with out set to null.
  virtual int32_t QueryInterface(const VekClassID& iid, void** out) = 0;
  // The new count.
  virtual uint32_t AddRef() = 0;
  // The new count; the object is destroyed at 0.
  virtual uint32_t Release() = 0;

 protected:
  ~IVekUnknown() = default;
};

// Holds one reference of a component object and releases it when it goes.
template <typename Interface>
class VekPtr {
 public:
  VekPtr() = default;
  // Takes over a reference the caller owns (a factory's result).
  static VekPtr Adopt(Interface* object) {
    VekPtr held;
    held.object = object;
    return held;
  }
  VekPtr(const VekPtr& other) : object(other.object) {
    if (object) object->AddRef();
  }
  VekPtr(VekPtr&& other) noexcept : object(other.object) { other.object = nullptr; }
  VekPtr& operator=(VekPtr other) noexcept {
    Interface* previous = object;
    object = other.object;
    other.object = previous;
    return *this;
  }
  ~VekPtr() {
    if (object) object->Release();
  }

  Interface* get() const { return object; }
  Interface* operator->() const { return object; }
  explicit operator bool() const { return object != nullptr; }
  // Gives the reference up to the caller.
  Interface* Detach() {
    Interface* detached = object;
    object = nullptr;
    return detached;
  }

 private:
  Interface* object = nullptr;
};
