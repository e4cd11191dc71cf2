#pragma once
// A scoped scratch buffer. Requests up to 1024 bytes are served from inside the object; larger
// ones up to 64 KB take a spare buffer from a process-wide pool when one is free (the pool is
// filled at start-up, see StTextBuffer.h); everything else comes from the heap.

#include <cstdint>

class StTempBuffer {
 public:
  static constexpr int32_t kInlineBytes = 1024;
  static constexpr int32_t kPoolBufferBytes = 65536;

  // Throws EOutOfMem for a negative size or when the heap has no room.
  explicit StTempBuffer(int32_t size);
  StTempBuffer(const StTempBuffer&) = delete;
  StTempBuffer& operator=(const StTempBuffer&) = delete;
  ~StTempBuffer();

  // Frees the current buffer, then gets one of the given size.
  void Allocate(int32_t size);
  // Gives the buffer back: to the pool when it came from there, to the heap otherwise.
  void Free();

  void* Get() const { return data; }
  template <typename T>
  T* As() const {
    return static_cast<T*>(data);
  }
  bool IsInline() const { return data == inlineStorage; }
  bool IsPooled() const { return pooled; }

 private:
  void* data = nullptr;
  alignas(8) unsigned char inlineStorage[kInlineBytes];
  bool pooled = false;
};
