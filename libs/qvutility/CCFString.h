#pragma once
// Owning holders of CoreFoundation strings. Each holds one reference, released when the holder
// goes; a constructor whose CoreFoundation call fails leaves the holder null, which every accessor
// accepts. Holders are not copied.

#include "libs/qvutility/QvExport.h"
#include "platform/CFString.h"
#include "platform/Files.h"

template <typename StringRef>
class CFStringTemp {
 public:
  CFStringTemp() = default;
  CFStringTemp(const CFStringTemp&) = delete;
  CFStringTemp& operator=(const CFStringTemp&) = delete;
  ~CFStringTemp() {
    if (ref) CFRelease(ref);
    ref = nullptr;
  }

  operator StringRef() const { return ref; }

  // Copies the first min(length, 255) units into the name; false for a null holder.
  QVUTILITY_API bool Get(HFSUniStr255& name) const {
    if (ref == nullptr) return false;
    CFIndex length = CFStringGetLength(ref);
    name.length = static_cast<UInt16>(length < 255 ? length : 255);
    CFStringGetCharacters(ref, CFRangeMake(0, name.length), name.unicode);
    return true;
  }

 protected:
  StringRef ref = nullptr;
};

class QVUTILITY_API CCFString : public CFStringTemp<CFStringRef> {
 public:
  explicit CCFString(const HFSUniStr255& name);
  // The units up to the terminating 0.
  explicit CCFString(const WideChar* text);
  CCFString(const WideChar* text, int32_t length);
  // UTF-8.
  explicit CCFString(const unsigned char* text);
  // The application's text encoding.
  explicit CCFString(const char* text);
  // The main bundle's localized string for the key (the key itself when there is none); the
  // comment is for translators and is not used.
  CCFString(CFStringRef key, const char* comment);
};

class QVUTILITY_API CCFMutableString : public CFStringTemp<CFMutableStringRef> {
 public:
  CCFMutableString(CFStringRef text, int32_t capacity);
  CCFMutableString(const char* text, int32_t capacity);
  CCFMutableString(const unsigned char* text, int32_t capacity);
  // Work directly on the caller's units, which must outlive the holder: edits change them in place
  // (within the capacity; 0 means the current length) but never the caller's length field.
  CCFMutableString(HFSUniStr255& name, int32_t capacity);
  CCFMutableString(WideChar* text, int32_t capacity);

  // Holds a new mutable copy (capacity 0: the source's length); a string held before is not released.
  void InitMutable(CFStringRef text, int32_t capacity);
};
