#pragma once
// The adapter classes behind base/VekStreamAdapters.h.

#include <cstdint>
#include <memory>
#include <string>

#include "base/CKpHandle.h"
#include "base/CKpObject.h"
#include "base/EVekErr.h"
#include "plugins/runtime/IVekStream.h"

class CKpFileRef;

// What every adapter shares: the interface table first, then a plain reference count that starts
// at 1. Release at 0 destroys through the virtual destructor, which follows the interface's slots.
class CKpVekStreamBase : public IVekStream {
 public:
  int32_t QueryInterface(const VekClassID& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // No effect.
  int32_t Close() override { return 0; }

  virtual ~CKpVekStreamBase() = default;

 protected:
  CKpVekStreamBase() = default;
  // Read through the object's own slot with the position put back afterwards; the status of
  // putting it back is the result.
  int32_t GenericPeek(void* buffer, uint32_t count, uint32_t* countRead);

 private:
  uint32_t referenceCount = 1;
};

// Runs an operation and turns whatever it throws into a status: an EVekErr gives its code, anything
// else 0x80040014.
template <typename Operation>
int32_t GuardStatus(Operation operation) noexcept {
  try {
    return operation();
  } catch (const EVekErr& error) {
    return error.GetCode() != 0 ? error.GetCode() : kVekUnexpected;
  } catch (...) {
    return kVekUnexpected;
  }
}

// Read of a block held in memory (memory, handle and string adapters): up to count bytes from the
// position, which advances. With an out count a short read is success; without one it gives
// 0x80040054.
int32_t MemoryRead(const uint8_t* data, uint32_t length, uint32_t& position, void* buffer, uint32_t count,
                   uint32_t* countRead);

class CKpVekFileInputStream : public CKpVekStreamBase {
 public:
  explicit CKpVekFileInputStream(P<CKpFileRef> file);
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t GetPosition(uint32_t* position) override;
  int32_t SetPosition(uint32_t position) override;
  int32_t GetEnd(uint32_t* length) override;
  int32_t Flush() override;
  int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) override;
  ~CKpVekFileInputStream() override;

 private:
  P<CKpFileRef> file;
};

class CKpVekOutputStream : public CKpVekStreamBase {
 public:
  explicit CKpVekOutputStream(P<CKpFileRef> file);
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t GetPosition(uint32_t* position) override;
  int32_t SetPosition(uint32_t position) override;
  int32_t GetEnd(uint32_t* length) override;
  int32_t Flush() override;
  int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) override;
  // Puts the written contents in place; throws the file layer's error.
  void Commit();
  ~CKpVekOutputStream() override;

 private:
  P<CKpFileRef> file;
  int uncaughtAtMaking;
};

class CKpVekBufferedInputStream : public CKpVekStreamBase {
 public:
  CKpVekBufferedInputStream(IVekStream* inner, std::unique_ptr<uint8_t[]> buffer, uint32_t bufferSize);
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t GetPosition(uint32_t* position) override;
  int32_t SetPosition(uint32_t position) override;
  int32_t GetEnd(uint32_t* length) override;
  int32_t Flush() override;
  int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) override;
  ~CKpVekBufferedInputStream() override;

 private:
  IVekStream* inner;
  std::unique_ptr<uint8_t[]> buffer;
  uint32_t bufferSize;
  uint8_t* cursor;
  uint32_t available = 0;
  uint32_t position = 0;
};

class CKpVekMemInputStream : public CKpVekStreamBase {
 public:
  CKpVekMemInputStream(const void* data, uint32_t length);
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t GetPosition(uint32_t* position) override;
  int32_t SetPosition(uint32_t position) override;
  int32_t GetEnd(uint32_t* length) override;
  int32_t Flush() override;
  int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) override;
  ~CKpVekMemInputStream() override = default;

 protected:
  const uint8_t* data;
  uint32_t length;
  uint32_t position = 0;
};

class CKpVekHandleInputStream : public CKpVekMemInputStream {
 public:
  // The handle is locked already; the stream unlocks it once when it goes.
  CKpVekHandleInputStream(P<CKpHandle> handle, const uint8_t* block, uint32_t length);
  ~CKpVekHandleInputStream() override;

 private:
  P<CKpHandle> handle;
};

class CKpVekKpHandleOutputStream : public CKpVekStreamBase {
 public:
  CKpVekKpHandleOutputStream(P<CKpHandle> handle, uint32_t length, uint8_t flag, bool growable,
                             uint32_t growthIncrement);
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t GetPosition(uint32_t* position) override;
  int32_t SetPosition(uint32_t position) override;
  int32_t GetEnd(uint32_t* length) override;
  int32_t Flush() override;
  int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) override;
  ~CKpVekKpHandleOutputStream() override = default;

 private:
  P<CKpHandle> handle;
  uint32_t length;  // the logical end of the data, at most the block's size
  uint32_t position = 0;
  // Until the first Open the stream reads and writes with positioning.
  int32_t accessMode = kVekAccessReadWrite;
  int32_t seekMode = kVekSeekPositioned;
  uint8_t flag;  // given at making; nothing consults it
  bool growable;
  uint32_t growthIncrement;
};

class CKpVekStringStream : public CKpVekStreamBase {
 public:
  explicit CKpVekStringStream(std::string* bytes);
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t GetPosition(uint32_t* position) override;
  int32_t SetPosition(uint32_t position) override;
  int32_t GetEnd(uint32_t* length) override;
  int32_t Flush() override;
  int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) override;
  ~CKpVekStringStream() override = default;

 private:
  std::string* bytes;
  uint32_t position = 0;
};
