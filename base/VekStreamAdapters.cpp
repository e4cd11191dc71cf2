#include "base/VekStreamAdapters.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/CKpFile.h"
#include "base/CKpFileRef.h"
#include "base/VekStreamAdapters_p.h"
#include "libs/qvutility/FileSpec.h"

// --- What every adapter shares ---

int32_t CKpVekStreamBase::QueryInterface(const VekClassID& iid, void** out) {
  if (out == nullptr) return kVekNoInterface;
  if (VekEqualID(&iid, &IID_IVekUnknown) || VekEqualID(&iid, &IID_IVekStream)) {
    AddRef();
    *out = static_cast<IVekStream*>(this);
    return 0;
  }
  *out = nullptr;
  return kVekNoInterface;
}

uint32_t CKpVekStreamBase::AddRef() { return ++referenceCount; }

uint32_t CKpVekStreamBase::Release() {
  uint32_t count = --referenceCount;
  if (count == 0) delete this;
  return count;
}

int32_t CKpVekStreamBase::GenericPeek(void* buffer, uint32_t count, uint32_t* countRead) {
  if (countRead) *countRead = 0;
  uint32_t saved = 0;
  int32_t status = GetPosition(&saved);
  if (status != 0) return status;
  Read(buffer, count, countRead);
  return SetPosition(saved);
}

int32_t MemoryRead(const uint8_t* data, uint32_t length, uint32_t& position, void* buffer, uint32_t count,
                   uint32_t* countRead) {
  if (countRead) *countRead = 0;
  if (count == 0) return 0;
  uint32_t available = position < length ? length - position : 0;
  uint32_t take = std::min(count, available);
  if (take > 0) {
    if (buffer == nullptr) return kEBadParam;
    std::memcpy(buffer, data + position, take);
    position += take;
  }
  if (countRead) {
    *countRead = take;
    return 0;
  }
  return take == count ? 0 : kVekEndOfStream;
}

// --- Factories ---

namespace {

template <typename Adapter, typename... Arguments>
Adapter* MakeAdapter(Arguments&&... arguments) {
  return ThrowIfNull(new (std::nothrow) Adapter(std::forward<Arguments>(arguments)...));
}

}  // namespace

IVekStream* NewVekFileInputStream(const qv::FileSpec& spec) {
  P<CKpFile> file = CKpFile::FromSpec(spec, true);
  return MakeAdapter<CKpVekFileInputStream>(CKpFileRef::Open(file, false, 0));
}

IVekStream* NewVekFileOutputStream(const qv::FileSpec& spec) {
  P<CKpFile> file = CKpFile::FromSpec(spec, true);
  return MakeAdapter<CKpVekOutputStream>(CKpFileRef::Open(file, true, 0));
}

IVekStream* NewVekBufferedStream(IVekStream* inner, uint32_t bufferSize) {
  if (inner == nullptr) throw EBadParam();
  uint32_t size = std::max<uint32_t>(bufferSize, 256);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  if (!buffer) throw EOutOfMem();
  return MakeAdapter<CKpVekBufferedInputStream>(inner, std::move(buffer), size);
}

IVekStream* NewVekBufferedFileInputStream(const qv::FileSpec& spec, uint32_t bufferSize) {
  VekPtr<IVekStream> file = VekPtr<IVekStream>::Adopt(NewVekFileInputStream(spec));
  return NewVekBufferedStream(file.get(), bufferSize);  // it takes a reference of its own
}

IVekStream* NewVekMemoryStream(const void* data, uint32_t length) {
  return MakeAdapter<CKpVekMemInputStream>(data, length);
}

IVekStream* NewVekHandleInputStream(CKpHandle* handle) {
  uint32_t size = static_cast<uint32_t>(CKpHandle::GetSize(handle));  // EBadParam for no handle or block
  StKpHandleLocker locked(handle);
  CKpVekHandleInputStream* stream = MakeAdapter<CKpVekHandleInputStream>(P<CKpHandle>(handle), locked.Get(), size);
  CKpHandle::Lock(handle);  // the stream's own lock, held until it goes
  return stream;
}

IVekStream* NewVekHandleOutputStream(CKpHandle* handle, int32_t length, uint8_t flag, bool growable,
                                     uint32_t growthIncrement) {
  int32_t size = CKpHandle::GetSize(handle);
  if (length < 0) length = size;
  // A logical end beyond the block would let reads run past it.
  if (length > size) throw EBadParam();
  return MakeAdapter<CKpVekKpHandleOutputStream>(P<CKpHandle>(handle), static_cast<uint32_t>(length), flag,
                                                 growable, growthIncrement);
}

IVekStream* NewVekStringStream(std::string* bytes) {
  if (bytes == nullptr) throw EBadParam();
  return MakeAdapter<CKpVekStringStream>(bytes);
}

void CommitVekFileOutputStream(IVekStream* stream) {
  auto* output = dynamic_cast<CKpVekOutputStream*>(stream);
  if (output == nullptr) throw EBadParam();
  output->Commit();
}
