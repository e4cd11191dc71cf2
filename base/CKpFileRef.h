#pragma once
// CKpFileRef: an open data fork of a file, with reading, writing, positioning and a text encoding
// for string writes (1: UTF-8; any other value: the system text encoding). Stream adapters and line
// readers build on it.
//
// A file opened for writing is written through a scratch copy beside it (see
// base/files/MacFileBuffer.h): Close puts the complete, flushed contents in place of the file in one
// step, so a failure never leaves the file half written or missing. After a failed write, length
// change or flush, Close gives the new contents up and throws that failure; destroying an open
// CKpFileRef closes it, but one destroyed while an exception thrown since its opening is
// unwinding the stack gives its contents up instead. Discard gives them up on request.
//
// Every operation but Close and Discard throws EBadParam once the file is closed.

#include <cstdint>
#include <string>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpFile;
class CKpString;
class CMacFileBuffer;

inline constexpr int32_t kUtf8TextEncoding = 1;

class CKpFileRef : public virtual CKpObject {
 public:
  // Opens the existing file's data fork for reading, or for reading and writing. It never creates
  // the file. EFileNotFound for a missing file, 0x80040388 when it is open for writing already,
  // EFileIsReadOnly when it is locked, 0x80040384 for a folder.
  static P<CKpFileRef> Open(const CKpFile* file, bool forWriting, int32_t encoding);

  // Closing a closed file does nothing.
  void Close();
  void Discard();
  bool IsOpen() const { return buffer != nullptr; }

  // Bytes read; -1 when nothing could be read at the end of the file.
  int32_t Read(void* bytes, int32_t count);
  // As Read; the position is put back.
  int32_t Peek(void* bytes, int32_t count);
  // The next line (ended by LF, CR or CR LF; bytes beyond 2047 dropped) from the system encoding;
  // null at the end.
  P<CKpString> ReadLine();
  P<CKpString> ReadLineUtf8();

  void Write(const void* bytes, int32_t count);
  void WriteUtf8Bom();
  // Converted to the file's (or the given) encoding, line breaks made CR.
  void WriteString(const CKpString* text);
  void WriteStringEncoded(const CKpString* text, int32_t textEncoding);
  void WriteUniChars(const WideChar* text);
  void WriteUniCharsEncoded(const WideChar* text, int32_t textEncoding);
  // Converted, line breaks unchanged.
  void WriteStringVerbatim(const CKpString* text);
  void WriteStringVerbatimEncoded(const CKpString* text, int32_t textEncoding);
  // Formatted by the C library (2047 bytes at most), line breaks made CR / unchanged.
  [[gnu::format(printf, 2, 3)]] void WriteFormat(const char* format, ...);
  [[gnu::format(printf, 2, 3)]] void WriteFormatVerbatim(const char* format, ...);
  // Formatted by the wide formatter (2047 units at most), written as WriteUniChars /
  // WriteStringVerbatim.
  void WriteFormatWide(const WideChar* format, ...);
  void WriteFormatWideVerbatim(const WideChar* format, ...);

  uint32_t GetLength();
  void SetLength(uint32_t length);
  uint32_t GetPosition();
  // A position past the end first makes the file that long.
  void SetPosition(uint32_t position);
  // Any failure is EBadParam.
  void Skip(int32_t offset);
  // Writes out to the disk what the file system holds for the fork.
  void Flush();

  int32_t GetEncoding() const { return encoding; }
  CMacFileBuffer* GetFileBuffer() const { return buffer; }

 protected:
  ~CKpFileRef() override;

 private:
  CKpFileRef(CMacFileBuffer* buffer, int32_t encoding);
  CMacFileBuffer* Checked() const;
  void WriteConverted(const WideChar* text, int32_t textEncoding, bool classicLineEnds);
  // Appends the next line's bytes; false at the end of the input.
  bool ReadLineInto(std::string& line);

  CMacFileBuffer* buffer;
  int32_t encoding;
  int uncaughtAtOpen;
};

// Helpers on an open platform file, for the operations above and for other readers and writers.
// Each returns 0 or a program code and never throws.
//
// As ReadFromMacFileBuffer, then the position is put back.
int32_t PeekBytes(CMacFileBuffer* buffer, void* bytes, uint32_t n, uint32_t* count);
// Reads one line byte by byte up to CR, LF or CR LF (the end consumed), keeping at most capacity
// bytes (more are dropped) and a terminating NUL after them (the buffer holds capacity + 1 bytes).
// 0 when a line was read, also a last line without an end; else the buffer's result (0x80040054 at
// the end of the file).
int32_t ReadLineFromFileBuffer(CMacFileBuffer* buffer, char* line, uint32_t capacity, uint32_t* count);
inline constexpr auto& ReadLineBytes = ReadLineFromFileBuffer;
int32_t WriteCRLF(CMacFileBuffer* buffer);
int32_t WriteCR(CMacFileBuffer* buffer);
// NUL-terminated byte strings written unchanged; null strings write nothing.
int32_t WriteCStringRaw(CMacFileBuffer* buffer, const char* text);
int32_t WriteTwoCStrings(CMacFileBuffer* buffer, const char* first, const char* second);
// A UTF-16 C string converted to the system encoding, written unchanged.
int32_t WriteUniCString(CMacFileBuffer* buffer, const WideChar* text);
// A UTF-16 C string converted per the encoding selector, line breaks made CR.
int32_t WriteUniCharsConverted(CMacFileBuffer* buffer, const WideChar* text, int32_t textEncoding);
