#pragma once
// The base library's input and output streams over plug-in streams, and their factories over
// files, memory blocks, handles and given plug-in streams. Each factory returns the new stream
// holding one reference.
//
// File output streams write through a scratch copy of the file (see base/CKpFileRef.h): the file
// gets the new contents when the stream (with its plug-in stream) is released after a complete
// write, or at CloseFileOutputStream, which reports a failure to do so; a stream released while an
// exception unwinds leaves the file as it was.

#include <cstdint>

#include "base/IKpStreams.h"

class CKpHandle;

namespace qv {
class FileSpec;
}

class CKpInputStream : public IKpInputStream {
 public:
  // The stream gets a reference of its own; a format word of -1 is kept as 0. EBadParam for no
  // stream.
  CKpInputStream(IVekStream* stream, int32_t mode);
  VekPtr<IVekStream> GetVekStream() override;
  uint32_t GetPosition() override;
  void SetPosition(uint32_t position) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  int32_t Skip(int32_t count) override;
  int32_t GetMode() override { return mode; }

 protected:
  ~CKpInputStream() override;

 private:
  IVekStream* stream;
  int32_t mode;
};

class CKpOutputStream : public IKpOutputStream {
 public:
  CKpOutputStream(IVekStream* stream, int32_t mode);
  VekPtr<IVekStream> GetVekStream() override;
  void SetPosition(uint32_t position) override;
  uint32_t GetPosition() override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  void Flush() override;
  int32_t GetMode() const { return mode; }

 protected:
  ~CKpOutputStream() override;

 private:
  IVekStream* stream;
  int32_t mode;
};

inline constexpr uint32_t kDefaultFileBufferSize = 4096;
// Mac file-type hints: read the type from the file system / there is no type.
inline constexpr uint32_t kReadFileTypeHint = 0;
inline constexpr uint32_t kNoFileTypeHint = 0xFFFFFFFF;

P<IKpInputStream> NewInputStream(IVekStream* stream, int32_t mode);
P<IKpOutputStream> NewOutputStream(IVekStream* stream, int32_t mode);
// Through a read buffer of bufferSize bytes (4096 for 0, at least 256); the format word is what the
// host's format identification answers for the file and the hint, asked once the file is open.
P<IKpInputStream> NewFileInputStream(const qv::FileSpec& spec, uint32_t macTypeHint, uint32_t bufferSize);
P<IKpInputStream> NewFileInputStreamWithMode(const qv::FileSpec& spec, int32_t mode, uint32_t bufferSize);
// The file must exist.
P<IKpOutputStream> NewFileOutputStream(const qv::FileSpec& spec, int32_t mode);
// The block stays the caller's and must outlive the stream.
P<IKpInputStream> NewMemoryInputStream(const void* data, uint32_t length, int32_t mode);
// The whole block, locked while the stream lives.
P<IKpInputStream> NewHandleInputStream(CKpHandle* handle, int32_t mode);

// Puts what a file output stream wrote in place of its file now, throwing the file layer's error
// when that fails (the file then keeps its former contents). EBadParam for another kind of stream.
void CloseFileOutputStream(IKpOutputStream* stream);
