#include "platform/CFBase.h"

#include "platform/CFObject_p.h"

namespace {
const __CFAllocator gNullAllocator{false};
}  // namespace

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorNull = &gNullAllocator;

CFTypeRef CFRetain(CFTypeRef object) {
  if (object != nullptr) {
    static_cast<const CFObjectBase*>(object)->retainCount.fetch_add(1, std::memory_order_relaxed);
  }
  return object;
}

void CFRelease(CFTypeRef object) {
  if (object == nullptr) return;
  auto* base = const_cast<CFObjectBase*>(static_cast<const CFObjectBase*>(object));
  if (base->retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete base;
}

CFIndex CFGetRetainCount(CFTypeRef object) {
  if (object == nullptr) return 0;
  return static_cast<const CFObjectBase*>(object)->retainCount.load(std::memory_order_relaxed);
}
