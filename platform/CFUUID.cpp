#include "platform/CFUUID.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/CFObject_p.h"

struct __CFUUID : CFObjectBase {
  CFUUIDBytes bytes{};
};

namespace {

// Fills the buffer from the kernel's random source; false when it cannot.
bool FillRandom(UInt8* buffer, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(buffer + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

CFUUIDRef CFUUIDCreate(CFAllocatorRef) {
  UInt8 raw[16];
  if (!FillRandom(raw, sizeof raw)) return nullptr;
  // Version 4 (random) in the high nibble of byte 6, variant 1 (10xx) in the top bits of byte 8.
  raw[6] = static_cast<UInt8>((raw[6] & 0x0F) | 0x40);
  raw[8] = static_cast<UInt8>((raw[8] & 0x3F) | 0x80);
  auto* uuid = new (std::nothrow) __CFUUID();
  if (!uuid) return nullptr;
  std::memcpy(&uuid->bytes, raw, sizeof raw);
  return uuid;
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) { return uuid ? uuid->bytes : CFUUIDBytes{}; }

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid) {
  if (!uuid) return nullptr;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  UInt8 raw[16];
  std::memcpy(raw, &uuid->bytes, sizeof raw);
  WideString text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back(u'-');
    text.push_back(static_cast<UniChar>(kDigits[raw[i] >> 4]));
    text.push_back(static_cast<UniChar>(kDigits[raw[i] & 0x0F]));
  }
  return cfprivate::MakeString(text);
}
