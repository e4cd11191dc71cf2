#pragma once
// Open data forks of files named by FileSpec records: CMacFileBuffer, and the C-style calls in
// front of it that answer with program codes and never throw.
//
// A file opened for writing is never written in place. Opening copies it (data, resource fork,
// Finder information and permissions) to a hidden scratch file beside it, and every read, write,
// position and length works on that copy. CloseMacFileBuffer flushes the copy to disk and then
// exchanges it with the file in one step of the file system; until then the file keeps its former
// contents. A buffer whose write, length change or flush failed, one that is discarded, and one
// destroyed without being closed give the copy up and leave the file as it was. While a buffer
// holds a file for writing, the file cannot be opened for writing again.
//
// Positions and lengths are 32-bit byte counts from the start.

#include <cstdint>

#include "platform/Files.h"

namespace qv {
class FileSpec;
}

class CMacFileBuffer {
 public:
  // Raw File Manager results; ioErr for a folder, fLckdErr for a locked file opened for writing,
  // opWrErr when the file is already open for writing.
  static OSStatus Open(const qv::FileSpec& spec, bool forWriting, CMacFileBuffer** buffer);

  CMacFileBuffer(const CMacFileBuffer&) = delete;
  CMacFileBuffer& operator=(const CMacFileBuffer&) = delete;
  // Closes the fork; an unfinished write is given up.
  virtual ~CMacFileBuffer();

  // eofErr when fewer bytes than asked were read (the count says how many).
  OSErr Read(void* buffer, uint32_t count, uint32_t* actualCount);
  OSErr Write(const void* buffer, uint32_t count);
  OSErr Flush();
  // eofErr past the end (the position then stops at the end).
  OSErr SetPosition(uint32_t position);
  OSErr GetPosition(uint32_t* position);
  OSErr SetLength(uint32_t length);
  OSErr GetLength(uint32_t* length);
  OSErr Skip(int32_t distance);

  bool IsWriting() const { return writing; }
  // The first failure of the write session, 0 while there was none.
  OSErr GetWriteFailure() const { return failure; }
  // Writing: puts the written contents in place of the file (after a failure: gives them up and
  // returns the failure). Reading: closes. The buffer is closed afterwards either way.
  OSErr Commit();
  // Closes; written contents are given up.
  void Abandon();

 private:
  CMacFileBuffer() = default;
  OSStatus OpenForWriting(const FSRef& item);
  OSErr Note(OSErr result);

  FSIORefNum fork = 0;        // the fork read and written: the file's, or the scratch copy's
  FSIORefNum targetFork = 0;  // writing: the file's own, held open so that no second writer comes
  FSRef target{};
  FSRef scratch{};
  bool open = false;
  bool writing = false;
  OSErr failure = 0;
};

// 0 and a new buffer, or the mapped error with nothing made.
int32_t OpenMacFileBuffer(const qv::FileSpec& spec, bool forWriting, CMacFileBuffer** buffer);
// Completes a write (see above) and destroys the buffer: 0, the mapped failure, or 0x80040001 for
// no buffer.
int32_t CloseMacFileBuffer(CMacFileBuffer* buffer);
// Destroys the buffer; what was written is given up. 0x80040001 for no buffer.
int32_t DiscardMacFileBuffer(CMacFileBuffer* buffer);
// Clears the count first. Nothing read with n > 0 gives 0x80040054; a short read is no error with a
// count asked for, 0x80040054 without one. Failures other than the end of the file come unmapped.
int32_t ReadFromMacFileBuffer(CMacFileBuffer* buffer, void* destination, uint32_t n, uint32_t* count);
int32_t WriteToMacFileBuffer(CMacFileBuffer* buffer, const void* bytes, uint32_t n);
// Writes NUL-terminated text with classic line ends: each CR LF and each lone LF becomes CR. The
// text goes out in chunks of 247 bytes.
int32_t WriteTextToMacFileBuffer(CMacFileBuffer* buffer, const char* text);
int32_t FlushMacFileBuffer(CMacFileBuffer* buffer);
int32_t GetMacFileBufferLength(CMacFileBuffer* buffer, uint32_t* length);
int32_t SetMacFileBufferLength(CMacFileBuffer* buffer, uint32_t length);
int32_t GetMacFileBufferPosition(CMacFileBuffer* buffer, uint32_t* position);
// A position past the end first makes the file that long.
int32_t SetMacFileBufferPosition(CMacFileBuffer* buffer, uint32_t position);
// 0x80040001 for no buffer and for any failure of the move.
int32_t SkipInMacFileBuffer(CMacFileBuffer* buffer, int32_t distance);
