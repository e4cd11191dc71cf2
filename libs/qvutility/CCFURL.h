#pragma once
// An owning holder of a CoreFoundation URL.

#include "libs/qvutility/QvExport.h"
#include "platform/CFURL.h"

class QVUTILITY_API CCFURL {
 public:
  // A URL from length UTF-8 bytes; null when they are no URL.
  CCFURL(const unsigned char* bytes, int32_t length);
  CCFURL(const CCFURL&) = delete;
  CCFURL& operator=(const CCFURL&) = delete;
  ~CCFURL() {
    if (url) CFRelease(url);
    url = nullptr;
  }

  operator CFURLRef() const { return url; }

  // The URL's text, owned by the URL; null without a URL.
  CFStringRef GetString() const;
  // The URL's text and a terminating 0. The first form trusts the buffer to hold it all; the
  // second gives false when it does not fit in capacity units.
  bool GetCString(UniChar* buffer) const;
  bool GetCString(UniChar* buffer, uint32_t capacity) const;
  // The POSIX path (UTF-8) of the existing item the URL names, into a buffer of 4096 bytes.
  bool GetCString(char* buffer) const;

 private:
  CFURLRef url = nullptr;
};
