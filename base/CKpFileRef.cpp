#include "base/CKpFileRef.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/StTextBuffer.h"
#include "libs/widetext/widetext.h"
#include "base/files/MacFileBuffer.h"

namespace {

// Formatted writes go through a buffer of this many bytes or units, the terminator included.
constexpr size_t kFormatBuffer = 2048;
// Bytes kept of one line read by ReadLine; the rest of a longer line is read and dropped.
constexpr size_t kLineBytes = 2047;

uint32_t ByteCountOf(int32_t count) {
  if (count < 0) throw EBadParam();
  return static_cast<uint32_t>(count);
}

}  // namespace

// --- Helpers on an open platform file ---

int32_t PeekBytes(CMacFileBuffer* buffer, void* bytes, uint32_t n, uint32_t* count) {
  if (count) *count = 0;
  uint32_t position = 0;
  int32_t err = GetMacFileBufferPosition(buffer, &position);
  if (err != 0) return err;
  int32_t result = ReadFromMacFileBuffer(buffer, bytes, n, count);
  int32_t back = SetMacFileBufferPosition(buffer, position);
  return result != 0 ? result : back;
}

int32_t ReadLineFromFileBuffer(CMacFileBuffer* buffer, char* line, uint32_t capacity, uint32_t* count) {
  if (count) *count = 0;
  if (line == nullptr) return kEBadParam;
  uint32_t kept = 0;
  bool any = false;
  int32_t result = 0;
  for (;;) {
    char byte;
    uint32_t got = 0;
    result = ReadFromMacFileBuffer(buffer, &byte, 1, &got);
    if (result != 0 || got == 0) break;
    any = true;
    if (byte == '\n') break;
    if (byte == '\r') {
      char next;
      uint32_t peeked = 0;
      if (PeekBytes(buffer, &next, 1, &peeked) == 0 && peeked == 1 && next == '\n') {
        ReadFromMacFileBuffer(buffer, &next, 1, &peeked);
      }
      break;
    }
    if (kept < capacity) line[kept++] = byte;
  }
  line[kept] = 0;
  if (count) *count = kept;
  if (any) return 0;
  return result != 0 ? result : kStreamReadFailed;
}

int32_t WriteCRLF(CMacFileBuffer* buffer) { return WriteToMacFileBuffer(buffer, "\r\n", 2); }

int32_t WriteCR(CMacFileBuffer* buffer) { return WriteToMacFileBuffer(buffer, "\r", 1); }

int32_t WriteCStringRaw(CMacFileBuffer* buffer, const char* text) {
  if (text == nullptr || *text == 0) return 0;
  return WriteToMacFileBuffer(buffer, text, static_cast<uint32_t>(std::strlen(text)));
}

int32_t WriteTwoCStrings(CMacFileBuffer* buffer, const char* first, const char* second) {
  int32_t err = WriteCStringRaw(buffer, first);
  return err != 0 ? err : WriteCStringRaw(buffer, second);
}

int32_t WriteUniCString(CMacFileBuffer* buffer, const WideChar* text) {
  try {
    StSystemChars converted(text);
    return WriteCStringRaw(buffer, converted);
  } catch (const EVekErr& error) {
    return error.GetCode();
  } catch (...) {
    return kEInternalError;
  }
}

int32_t WriteUniCharsConverted(CMacFileBuffer* buffer, const WideChar* text, int32_t textEncoding) {
  try {
    if (textEncoding == kUtf8TextEncoding) {
      StUtf8Chars converted(text);
      return WriteTextToMacFileBuffer(buffer, converted);
    }
    StSystemChars converted(text);
    return WriteTextToMacFileBuffer(buffer, converted);
  } catch (const EVekErr& error) {
    return error.GetCode();
  } catch (...) {
    return kEInternalError;
  }
}

// --- CKpFileRef ---

CKpFileRef::CKpFileRef(CMacFileBuffer* buffer, int32_t encoding)
    : buffer(buffer), encoding(encoding), uncaughtAtOpen(std::uncaught_exceptions()) {}

P<CKpFileRef> CKpFileRef::Open(const CKpFile* file, bool forWriting, int32_t encoding) {
  if (!file) throw EBadParam();
  CMacFileBuffer* opened = nullptr;
  ThrowIfVekErr(OpenMacFileBuffer(file->GetSpec(), forWriting, &opened));
  CKpFileRef* made = new (std::nothrow) CKpFileRef(opened, encoding);
  if (!made) {
    DiscardMacFileBuffer(opened);
    throw EOutOfMem();
  }
  return P<CKpFileRef>::Adopt(made);
}

CKpFileRef::~CKpFileRef() {
  if (!buffer) return;
  // Unwinding from a failure raised after the opening: what was written is not known to be
  // complete, so the file keeps its former contents.
  if (std::uncaught_exceptions() > uncaughtAtOpen) {
    DiscardMacFileBuffer(buffer);
  } else {
    CloseMacFileBuffer(buffer);
  }
  buffer = nullptr;
}

CMacFileBuffer* CKpFileRef::Checked() const {
  if (!buffer) throw EBadParam();
  return buffer;
}

void CKpFileRef::Close() {
  if (!buffer) return;
  CMacFileBuffer* closing = buffer;
  buffer = nullptr;
  ThrowIfVekErr(CloseMacFileBuffer(closing));
}

void CKpFileRef::Discard() {
  if (!buffer) return;
  DiscardMacFileBuffer(buffer);
  buffer = nullptr;
}

int32_t CKpFileRef::Read(void* bytes, int32_t count) {
  uint32_t got = 0;
  int32_t err = ReadFromMacFileBuffer(Checked(), bytes, ByteCountOf(count), &got);
  if (err == kStreamReadFailed && got == 0) return -1;
  ThrowIfVekErr(err);
  return static_cast<int32_t>(got);
}

int32_t CKpFileRef::Peek(void* bytes, int32_t count) {
  uint32_t position = GetPosition();
  int32_t got = Read(bytes, count);
  SetPosition(position);
  return got;
}

bool CKpFileRef::ReadLineInto(std::string& line) {
  bool any = false;
  for (;;) {
    char byte;
    if (Read(&byte, 1) <= 0) return any;
    any = true;
    if (byte == '\n') return true;
    if (byte == '\r') {
      char next;
      // A CR that ends the file after nothing else ends the input rather than an empty line.
      if (Peek(&next, 1) <= 0) return !line.empty();
      if (next == '\n') Read(&next, 1);
      return true;
    }
    if (line.size() < kLineBytes) line += byte;
  }
}

P<CKpString> CKpFileRef::ReadLine() {
  std::string line;
  if (!ReadLineInto(line)) return nullptr;
  return MakeStringFromBytes(line.data(), static_cast<int32_t>(line.size()));
}

P<CKpString> CKpFileRef::ReadLineUtf8() {
  std::string line;
  if (!ReadLineInto(line)) return nullptr;
  return MakeStringFromUtf8(line.c_str());
}

void CKpFileRef::Write(const void* bytes, int32_t count) {
  ThrowIfVekErr(WriteToMacFileBuffer(Checked(), bytes, ByteCountOf(count)));
}

void CKpFileRef::WriteUtf8Bom() { Write("\xEF\xBB\xBF", 3); }

void CKpFileRef::WriteConverted(const WideChar* text, int32_t textEncoding, bool classicLineEnds) {
  CMacFileBuffer* file = Checked();
  if (classicLineEnds) {
    ThrowIfVekErr(WriteUniCharsConverted(file, text, textEncoding));
  } else if (textEncoding == kUtf8TextEncoding) {
    StUtf8Chars converted(text);
    ThrowIfVekErr(WriteCStringRaw(file, converted));
  } else {
    StSystemChars converted(text);
    ThrowIfVekErr(WriteCStringRaw(file, converted));
  }
}

void CKpFileRef::WriteString(const CKpString* text) { WriteStringEncoded(text, encoding); }

void CKpFileRef::WriteStringEncoded(const CKpString* text, int32_t textEncoding) {
  if (!text) throw EBadParam();
  WriteConverted(text->GetText(), textEncoding, true);
}

void CKpFileRef::WriteUniChars(const WideChar* text) { WriteUniCharsEncoded(text, encoding); }

void CKpFileRef::WriteUniCharsEncoded(const WideChar* text, int32_t textEncoding) {
  if (!text) throw EBadParam();
  WriteConverted(text, textEncoding, true);
}

void CKpFileRef::WriteStringVerbatim(const CKpString* text) { WriteStringVerbatimEncoded(text, encoding); }

void CKpFileRef::WriteStringVerbatimEncoded(const CKpString* text, int32_t textEncoding) {
  if (!text) throw EBadParam();
  WriteConverted(text->GetText(), textEncoding, false);
}

void CKpFileRef::WriteFormat(const char* format, ...) {
  char text[kFormatBuffer];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  ThrowIfVekErr(WriteTextToMacFileBuffer(Checked(), text));
}

void CKpFileRef::WriteFormatVerbatim(const char* format, ...) {
  char text[kFormatBuffer];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  ThrowIfVekErr(WriteCStringRaw(Checked(), text));
}

void CKpFileRef::WriteFormatWide(const WideChar* format, ...) {
  WideChar text[kFormatBuffer] = {};
  va_list arguments;
  va_start(arguments, format);
  widetext::vswprintf(text, kFormatBuffer, format, arguments);
  va_end(arguments);
  text[kFormatBuffer - 1] = 0;  // a truncated result keeps what fitted
  WriteConverted(text, encoding, true);
}

void CKpFileRef::WriteFormatWideVerbatim(const WideChar* format, ...) {
  WideChar text[kFormatBuffer] = {};
  va_list arguments;
  va_start(arguments, format);
  widetext::vswprintf(text, kFormatBuffer, format, arguments);
  va_end(arguments);
  text[kFormatBuffer - 1] = 0;
  WriteConverted(text, encoding, false);
}

uint32_t CKpFileRef::GetLength() {
  uint32_t length = 0;
  ThrowIfVekErr(GetMacFileBufferLength(Checked(), &length));
  return length;
}

void CKpFileRef::SetLength(uint32_t length) { ThrowIfVekErr(SetMacFileBufferLength(Checked(), length)); }

uint32_t CKpFileRef::GetPosition() {
  uint32_t position = 0;
  ThrowIfVekErr(GetMacFileBufferPosition(Checked(), &position));
  return position;
}

void CKpFileRef::SetPosition(uint32_t position) { ThrowIfVekErr(SetMacFileBufferPosition(Checked(), position)); }

void CKpFileRef::Skip(int32_t offset) {
  if (SkipInMacFileBuffer(Checked(), offset) != 0) throw EBadParam();
}

void CKpFileRef::Flush() { ThrowIfVekErr(FlushMacFileBuffer(Checked())); }
