#include "base/StTempBuffer.h"

#include <cstdlib>
#include <vector>

#include "base/CKpMutex.h"
#include "base/EVekErr.h"
#include "base/StTextBuffer.h"

namespace {

constexpr size_t kPoolBuffers = 10;

// The spare 64 KB buffers and the lock that guards them.
struct BufferPool {
  CKpMutex mutex;
  std::vector<void*> spares;

  static BufferPool& Get() {
    static BufferPool pool;
    return pool;
  }
};

}  // namespace

StTempBuffer::StTempBuffer(int32_t size) { Allocate(size); }

StTempBuffer::~StTempBuffer() { Free(); }

void StTempBuffer::Allocate(int32_t size) {
  Free();
  if (size < 0) ThrowOutOfMemory();
  if (size <= kInlineBytes) {
    data = inlineStorage;
    return;
  }
  if (size <= kPoolBufferBytes) {
    BufferPool& pool = BufferPool::Get();
    StKpMutexLock lock(pool.mutex);
    if (!pool.spares.empty()) {
      data = pool.spares.back();
      pool.spares.pop_back();
      pooled = true;
      return;
    }
  }
  data = ThrowIfNull(std::malloc(static_cast<size_t>(size)));
}

void StTempBuffer::Free() {
  if (!data || data == inlineStorage) {
    data = nullptr;
    return;
  }
  if (pooled) {
    BufferPool& pool = BufferPool::Get();
    StKpMutexLock lock(pool.mutex);
    pool.spares.push_back(data);
    pooled = false;
  } else {
    std::free(data);
  }
  data = nullptr;
}

void FillTextBufferPool() {
  BufferPool& pool = BufferPool::Get();
  StKpMutexLock lock(pool.mutex);
  pool.spares.reserve(pool.spares.size() + kPoolBuffers);
  for (size_t i = 0; i < kPoolBuffers; ++i)
    if (void* buffer = std::malloc(StTempBuffer::kPoolBufferBytes)) pool.spares.push_back(buffer);
}

void EmptyTextBufferPool() {
  BufferPool& pool = BufferPool::Get();
  StKpMutexLock lock(pool.mutex);
  for (void* buffer : pool.spares) std::free(buffer);
  pool.spares.clear();
}

int32_t CountSpareTextBuffers() {
  BufferPool& pool = BufferPool::Get();
  StKpMutexLock lock(pool.mutex);
  return static_cast<int32_t>(pool.spares.size());
}
