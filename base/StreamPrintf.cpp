#include "base/StreamPrintf.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/StTextBuffer.h"

namespace {

// Formatted text is made in a buffer of this many bytes, the terminator included.
constexpr size_t kFormatBuffer = 2047;

uint32_t WriteFormatted(IKpOutputStream* stream, const char* ending, const char* format, va_list arguments) {
  if (stream == nullptr) throw EBadParam();
  char text[kFormatBuffer];
  int made = std::vsnprintf(text, sizeof text, format, arguments);
  size_t length = made < 0 ? 0 : std::min(static_cast<size_t>(made), kFormatBuffer - 1);
  uint32_t total = stream->Write(text, static_cast<uint32_t>(length));
  if (ending) total += stream->Write(ending, static_cast<uint32_t>(std::strlen(ending)));
  return total;
}

}  // namespace

uint32_t StreamPrintf(IKpOutputStream* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  uint32_t total = WriteFormatted(stream, nullptr, format, arguments);
  va_end(arguments);
  return total;
}

uint32_t StreamPrintfCRLF(IKpOutputStream* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  uint32_t total = WriteFormatted(stream, "\r\n", format, arguments);
  va_end(arguments);
  return total;
}

uint32_t StreamPrintfCR(IKpOutputStream* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  uint32_t total = WriteFormatted(stream, "\r", format, arguments);
  va_end(arguments);
  return total;
}

uint32_t StreamWriteSystemString(IKpOutputStream* stream, const CKpString* text) {
  if (stream == nullptr) throw EBadParam();
  StSystemChars converted(text);
  return stream->Write(converted.Get(), static_cast<uint32_t>(std::strlen(converted.Get())));
}

uint32_t WriteStringUnits(IKpOutputStream* stream, const CKpString* text) {
  if (stream == nullptr || text == nullptr) throw EBadParam();
  return stream->Write(text->GetText(), static_cast<uint32_t>(text->GetLength()) * 2);
}
