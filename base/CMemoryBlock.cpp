#include "base/CMemoryBlock.h"

#include <cstring>
#include <memory>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"

namespace {

// An owned array of exactly size bytes, not zeroed; null for size 0.
uint8_t* NewBuffer(uint32_t size) {
  if (size == 0) return nullptr;
  return WithOutOfMem([size] { return new uint8_t[size]; });
}

CMemoryBlock::SharedData* NewRecord(uint32_t size) {
  return WithOutOfMem([size] { return new CMemoryBlock::SharedData(size); });
}

}  // namespace

CMemoryBlock::SharedData::SharedData(uint32_t size) : size(size) {
  buffer = NewBuffer(size);
  owner = buffer != nullptr;
}

CMemoryBlock::SharedData::SharedData(const SharedData& other) : size(other.size) {
  buffer = NewBuffer(size);
  owner = buffer != nullptr;
  if (buffer != nullptr) std::memcpy(buffer, other.buffer, size);
}

CMemoryBlock::SharedData::~SharedData() {
  if (owner) delete[] buffer;
}

uint8_t* CMemoryBlock::SharedData::Lock() {
  ++lockCount;
  if (lockRefused) throw EInternalError();
  return buffer;
}

CMemoryBlock::SharedData& CMemoryBlock::SharedData::Assign(const SharedData& other) {
  if (&other == this) return *this;
  // Pointers handed out by Lock may still be in use: their buffer must not move or change size.
  if (lockCount != 0) throw EInternalError();
  if (other.size == 0) {
    if (owner) delete[] buffer;
    buffer = nullptr;
    owner = false;
  } else {
    if (size != other.size) {
      uint8_t* fresh = NewBuffer(other.size);
      if (owner) delete[] buffer;
      buffer = fresh;
      owner = true;
    }
    // Distinct records never share a buffer (every buffer is owned by one record), so the ranges
    // cannot overlap, and both hold exactly other.size bytes.
    std::memcpy(buffer, other.buffer, other.size);
  }
  size = other.size;
  return *this;
}

void CMemoryBlock::SharedData::Release() {
  if (--refCount == 0) delete this;
}

CMemoryBlock::CMemoryBlock() : data(NewRecord(0)) { data->refCount = 1; }

CMemoryBlock::CMemoryBlock(uint32_t size) : data(NewRecord(size)) { data->refCount = 1; }

CMemoryBlock::CMemoryBlock(const CMemoryBlock& other) : data(other.data) {
  if (data == nullptr) throw EOutOfMem();
  ++data->refCount;
}

CMemoryBlock& CMemoryBlock::operator=(const CMemoryBlock& other) {
  // Raising the source first keeps self-assignment from freeing the record in between.
  ++other.data->refCount;
  data->Release();
  data = other.data;
  return *this;
}

CMemoryBlock::~CMemoryBlock() { data->Release(); }

void CMemoryBlock::MakeUnique() {
  if (data->refCount <= 1) return;
  // The copy is filled before the handle moves, so a failure leaves the handle where it was.
  std::unique_ptr<SharedData> fresh(NewRecord(data->size));
  fresh->Assign(*data);
  SharedData* old = data;
  data = fresh.release();
  data->refCount = 1;
  old->Release();
}

uint8_t* CMemoryBlock::LockForWrite() {
  MakeUnique();
  return data->Lock();
}
