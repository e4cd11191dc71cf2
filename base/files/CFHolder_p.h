#pragma once
// An owning holder of one CoreFoundation reference for the platform layer's own use: released
// when the holder goes, null accepted.

#include <utility>

#include "platform/CFBase.h"

template <typename Ref>
class CFHolder {
 public:
  CFHolder() = default;
  explicit CFHolder(Ref ref) : ref(ref) {}
  CFHolder(const CFHolder&) = delete;
  CFHolder& operator=(const CFHolder&) = delete;
  ~CFHolder() {
    if (ref) CFRelease(ref);
  }

  void Reset(Ref other) {
    if (ref) CFRelease(ref);
    ref = other;
  }
  Ref Get() const { return ref; }
  Ref* Out() { return &ref; }
  explicit operator bool() const { return ref != nullptr; }

 private:
  Ref ref = nullptr;
};
