#pragma once
// A handle to a heap buffer of raw bytes. Copies of a handle share one buffer; the bytes are
// copied only when a handle is about to write while others still hold them (copy on write).
//
// Counts are plain integers: a handle and every handle sharing its record belong to one thread at
// a time.

#include <cstdint>

class CMemoryBlock final {
 public:
  // One record per distinct buffer. Invariants: size 0 exactly when the buffer is null, and every
  // installed buffer is owned. Records that Release may free are made with new.
  class SharedData {
   public:
    // Both counts 0, flags clear, an owned buffer of exactly size bytes (left uninitialised), none
    // for size 0. Allocation failure is EOutOfMem, with nothing allocated.
    explicit SharedData(uint32_t size);
    // The other record's size and a copy of its bytes; counts 0, flags clear.
    SharedData(const SharedData& other);
    SharedData& operator=(const SharedData&) = delete;
    ~SharedData();

    // Raises the lock count and answers the buffer; EInternalError when locking is refused (the
    // count stays raised).
    uint8_t* Lock();
    // Copies the other record's size and bytes into this one. Nothing happens for this record
    // itself; EInternalError, with this record unchanged, while this record is locked. A buffer of
    // the same size is reused; new storage is obtained before the old is let go.
    SharedData& Assign(const SharedData& other);
    // Drops one reference; the last frees the buffer and the record.
    void Release();

    uint32_t GetRefCount() const { return refCount; }
    uint32_t GetLockCount() const { return lockCount; }
    uint32_t GetSize() const { return size; }
    bool OwnsBuffer() const { return owner; }
    const uint8_t* GetBuffer() const { return buffer; }

   private:
    friend class CMemoryBlock;

    uint32_t refCount = 0;
    uint32_t lockCount = 0;
    bool lockRefused = false;
    uint32_t size = 0;
    bool owner = false;
    uint8_t* buffer = nullptr;
  };

  // An empty record: size 0, no buffer.
  CMemoryBlock();
  // A record of size bytes, left uninitialised. EOutOfMem leaves nothing allocated.
  explicit CMemoryBlock(uint32_t size);
  CMemoryBlock(const CMemoryBlock& other);
  CMemoryBlock& operator=(const CMemoryBlock& other);
  ~CMemoryBlock();

  // Gives the handle a private copy of its record when others share it. On failure the handle
  // stays on its old, still shared record.
  void MakeUnique();
  // MakeUnique, then a lock on the record this handle now holds alone; null for size 0.
  uint8_t* LockForWrite();

  const SharedData& GetSharedData() const { return *data; }
  uint32_t GetSize() const { return data->size; }

 private:
  SharedData* data;
};
