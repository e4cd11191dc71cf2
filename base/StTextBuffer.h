#pragma once
// Scoped text buffers for platform calls: each converts one string on construction into a
// scratch buffer (the storage rules of StTempBuffer) that lives exactly as long as the object.
// A null source converts as the empty string. When a conversion throws, the buffer is released
// before the exception leaves.

#include <cstdint>

#include "base/StTempBuffer.h"
#include "libs/widetext/WideChar.h"

class CKpString;

class StTextBuffer : public StTempBuffer {
 public:
  explicit StTextBuffer(int32_t size) : StTempBuffer(size) {}
  // Releases the current buffer, then gets one of the given size.
  void Reallocate(int32_t size) { Allocate(size); }
};

// NUL-terminated UTF-16.
class StUniChars : public StTextBuffer {
 public:
  explicit StUniChars(const CKpString* string);
  // NUL-terminated bytes of Mac Roman text (script 0).
  explicit StUniChars(const char* bytes);
  const WideChar* Get() const { return As<WideChar>(); }
  operator const WideChar*() const { return Get(); }
};

// NUL-terminated text in the system encoding (fallbacks for what it cannot represent).
class StSystemChars : public StTextBuffer {
 public:
  explicit StSystemChars(const CKpString* string);
  explicit StSystemChars(const WideChar* text);
  explicit StSystemChars(const WideString& text);
  const char* Get() const { return As<char>(); }
  operator const char*() const { return Get(); }

 private:
  void Convert(const WideChar* text, int32_t count);
};

// NUL-terminated UTF-8.
class StUtf8Chars : public StTextBuffer {
 public:
  explicit StUtf8Chars(const CKpString* string);
  explicit StUtf8Chars(const WideChar* text);
  explicit StUtf8Chars(const WideString& text);
  const char* Get() const { return As<char>(); }
  operator const char*() const { return Get(); }

 private:
  void Convert(const WideChar* text, int32_t count);
};

// The pool of spare 64 KB buffers: filled with ten at application start, emptied at the end,
// both on the main thread before and after every other use.
void FillTextBufferPool();
void EmptyTextBufferPool();
// The spare buffers now in the pool.
int32_t CountSpareTextBuffers();
