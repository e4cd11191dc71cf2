#include "libs/qvutility/CCFURL.h"

#include "platform/Files.h"

CCFURL::CCFURL(const unsigned char* bytes, int32_t length) {
  url = CFURLCreateWithBytes(kCFAllocatorDefault, bytes, length, kCFStringEncodingUTF8, nullptr);
}

CFStringRef CCFURL::GetString() const { return url ? CFURLGetString(url) : nullptr; }

bool CCFURL::GetCString(UniChar* buffer) const {
  CFStringRef text = GetString();
  if (text == nullptr || buffer == nullptr) return false;
  CFIndex length = CFStringGetLength(text);
  CFStringGetCharacters(text, CFRangeMake(0, length), buffer);
  buffer[length] = 0;
  return true;
}

bool CCFURL::GetCString(UniChar* buffer, uint32_t capacity) const {
  CFStringRef text = GetString();
  if (text == nullptr || buffer == nullptr || static_cast<uint32_t>(CFStringGetLength(text)) >= capacity) return false;
  return GetCString(buffer);
}

bool CCFURL::GetCString(char* buffer) const {
  FSRef ref;
  if (url == nullptr || buffer == nullptr || !CFURLGetFSRef(url, &ref)) return false;
  return FSRefMakePath(&ref, reinterpret_cast<UInt8*>(buffer), 4096) == noErr;
}
