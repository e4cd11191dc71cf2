#pragma once
// The object records behind CoreFoundation references. Private to the platform library.

#include <atomic>
#include <memory>
#include <string>

#include "platform/CFString.h"

struct __CFAllocator {
  bool freesExternal;
};

// Every CoreFoundation object starts with this base; the count starts at one for the creator.
struct CFObjectBase {
  virtual ~CFObjectBase() = default;
  mutable std::atomic<CFIndex> retainCount{1};
};

struct __CFString : CFObjectBase {
  // Owned units, or the caller's buffer for strings made over external characters.
  WideString owned;
  UniChar* external = nullptr;
  CFIndex externalLength = 0;
  CFIndex capacity = 0;  // 0: unlimited for owned units; the buffer's fixed size for external ones
  bool isMutable = false;

  const UniChar* Units() const { return external ? external : owned.data(); }
  CFIndex Length() const { return external ? externalLength : static_cast<CFIndex>(owned.size()); }
  WideStringView View() const { return WideStringView(Units(), static_cast<size_t>(Length())); }
  // Replaces [start, start + count) by the given units; false when the capacity refuses it.
  bool Replace(CFIndex start, CFIndex count, WideStringView with);
};

namespace cfprivate {

// A new immutable string of the units, or null when memory runs out.
CFStringRef MakeString(WideStringView units);
CFMutableStringRef MakeMutableString(WideStringView units, CFIndex capacity);

// Byte conversions of the encodings CFStringIsEncodingAvailable accepts; false for bytes or units
// the encoding cannot hold.
bool DecodeBytes(const UInt8* bytes, size_t count, CFStringEncoding encoding, WideString& out);
bool EncodeUnits(WideStringView units, CFStringEncoding encoding, std::string& out);

}  // namespace cfprivate
