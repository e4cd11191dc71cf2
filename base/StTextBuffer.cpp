#include "base/StTextBuffer.h"

#include <cstring>
#include <limits>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/TextToUnicode.h"
#include "platform/ScriptManager.h"
#include "base/text/MacTextEncoding.h"

namespace {

// The first attempt holds 2n + 42 bytes: short texts need one conversion and no heap; each
// retry grows the buffer by 512 bytes, and a text that never fits ends in EInternalError.
constexpr int32_t kFirstExtraBytes = 42;
constexpr int32_t kGrowBytes = 512;
constexpr int kMaxAttempts = 1000;

int32_t FirstSize(int32_t count) {
  if (count > (std::numeric_limits<int32_t>::max() - kFirstExtraBytes - kGrowBytes * kMaxAttempts) / 2)
    ThrowOutOfMemory();
  return 2 * count + kFirstExtraBytes;
}

int32_t LengthOf(const WideChar* text) {
  if (!text) return 0;
  size_t length = 0;
  while (text[length]) ++length;
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) ThrowOutOfMemory();
  return static_cast<int32_t>(length);
}

const WideChar kNoText[1] = {0};

}  // namespace

StUniChars::StUniChars(const CKpString* string) : StTextBuffer(0) {
  const int32_t length = string ? string->GetLength() : 0;
  if (length > std::numeric_limits<int32_t>::max() / 2 - 1) ThrowOutOfMemory();
  Allocate(2 * length + 2);
  if (length) std::memcpy(StTempBuffer::Get(), string->GetText(), sizeof(WideChar) * static_cast<size_t>(length));
  As<WideChar>()[length] = 0;
}

StUniChars::StUniChars(const char* bytes) : StTextBuffer(0) {
  const size_t count = bytes ? std::strlen(bytes) : 0;
  if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2 - 1)) ThrowOutOfMemory();
  Allocate(static_cast<int32_t>(2 * count + 2));
  uint32_t written = 0;
  if (count)
    TextToUnicode(bytes, static_cast<uint32_t>(count), nullptr, As<UniChar>(),
                  static_cast<uint32_t>(count), &written, smRoman);
  As<WideChar>()[written] = 0;
}

StSystemChars::StSystemChars(const CKpString* string) : StTextBuffer(0) {
  if (string)
    Convert(string->GetText(), string->GetLength());
  else
    Convert(kNoText, 0);
}

StSystemChars::StSystemChars(const WideChar* text) : StTextBuffer(0) {
  Convert(text ? text : kNoText, LengthOf(text));
}

StSystemChars::StSystemChars(const WideString& text) : StTextBuffer(0) {
  Convert(text.c_str(), LengthOf(text.c_str()));
}

void StSystemChars::Convert(const WideChar* text, int32_t count) {
  int32_t size = FirstSize(count);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt, size += kGrowBytes) {
    Allocate(size);
    ByteCount written = 0;
    if (UnicodeToText(text, static_cast<ByteCount>(count), nullptr, StTempBuffer::Get(),
                             static_cast<ByteCount>(size - 1), &written, -1)) {
      As<char>()[written] = 0;
      return;
    }
  }
  throw EInternalError();
}

StUtf8Chars::StUtf8Chars(const CKpString* string) : StTextBuffer(0) {
  if (string)
    Convert(string->GetText(), string->GetLength());
  else
    Convert(kNoText, 0);
}

StUtf8Chars::StUtf8Chars(const WideChar* text) : StTextBuffer(0) {
  Convert(text ? text : kNoText, LengthOf(text));
}

StUtf8Chars::StUtf8Chars(const WideString& text) : StTextBuffer(0) {
  Convert(text.c_str(), LengthOf(text.c_str()));
}

void StUtf8Chars::Convert(const WideChar* text, int32_t count) {
  int32_t size = FirstSize(count);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt, size += kGrowBytes) {
    Allocate(size);
    // One byte of the buffer is kept so that the terminator always fits.
    ByteCount written = ConvertUtf16ToUtf8(As<UInt8>(), static_cast<ByteCount>(size - 1), text,
                                           static_cast<ByteCount>(count));
    As<char>()[written] = 0;
    if (written != 0 || count == 0) return;
  }
  throw EInternalError();
}
