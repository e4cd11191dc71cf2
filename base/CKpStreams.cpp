#include "base/CKpStreams.h"

#include <climits>
#include <new>

#include "base/session/HostServices.h"
#include "base/EVekErr.h"
#include "base/VekStreamAdapters.h"
#include "libs/qvutility/FileSpec.h"

namespace {

int32_t KeptMode(int32_t mode) { return mode == -1 ? 0 : mode; }

IVekStream* Checked(IVekStream* stream) {
  if (stream == nullptr) throw EBadParam();
  return stream;
}

template <typename Stream, typename Interface>
P<Interface> MakeStream(IVekStream* stream, int32_t mode) {
  return P<Interface>::Adopt(ThrowIfNull(new (std::nothrow) Stream(stream, mode)));
}

}  // namespace

// --- CKpInputStream ---

CKpInputStream::CKpInputStream(IVekStream* stream, int32_t mode) : stream(Checked(stream)), mode(KeptMode(mode)) {
  stream->AddRef();
}

CKpInputStream::~CKpInputStream() { stream->Release(); }

VekPtr<IVekStream> CKpInputStream::GetVekStream() {
  stream->AddRef();
  return VekPtr<IVekStream>::Adopt(stream);
}

uint32_t CKpInputStream::GetPosition() {
  uint32_t position = 0;
  ThrowIfVekErr(stream->GetPosition(&position));
  return position;
}

void CKpInputStream::SetPosition(uint32_t position) { ThrowIfVekErr(stream->SetPosition(position)); }

uint32_t CKpInputStream::Read(void* buffer, uint32_t count) {
  uint32_t got = 0;
  ThrowIfVekErr(stream->Read(buffer, count, &got));
  // A stream (a plug-in's, one over a damaged file) that claims more than it was asked for has
  // not put those bytes in the buffer: callers index by the count, so it is never passed on.
  if (got > count) throw EVekErr(kStreamReadFailed);
  return got;
}

int32_t CKpInputStream::Skip(int32_t count) {
  uint32_t before = GetPosition();
  int64_t target = static_cast<int64_t>(before) + count;
  // A position before the start, or beyond what a position can say, is no place to move to.
  if (target < 0 || target > static_cast<int64_t>(UINT32_MAX)) throw EBadParam();
  SetPosition(static_cast<uint32_t>(target));
  return static_cast<int32_t>(static_cast<int64_t>(GetPosition()) - before);
}

// --- CKpOutputStream ---

CKpOutputStream::CKpOutputStream(IVekStream* stream, int32_t mode) : stream(Checked(stream)), mode(KeptMode(mode)) {
  stream->AddRef();
}

CKpOutputStream::~CKpOutputStream() { stream->Release(); }

VekPtr<IVekStream> CKpOutputStream::GetVekStream() {
  stream->AddRef();
  return VekPtr<IVekStream>::Adopt(stream);
}

void CKpOutputStream::SetPosition(uint32_t position) { ThrowIfVekErr(stream->SetPosition(position)); }

uint32_t CKpOutputStream::GetPosition() {
  uint32_t position = 0;
  ThrowIfVekErr(stream->GetPosition(&position));
  return position;
}

uint32_t CKpOutputStream::Write(const void* buffer, uint32_t count) {
  uint32_t written = 0;
  ThrowIfVekErr(stream->Write(buffer, count, &written));
  return written;
}

void CKpOutputStream::Flush() { ThrowIfVekErr(stream->Flush()); }

// --- Factories ---

P<IKpInputStream> NewInputStream(IVekStream* stream, int32_t mode) {
  return MakeStream<CKpInputStream, IKpInputStream>(stream, mode);
}

P<IKpOutputStream> NewOutputStream(IVekStream* stream, int32_t mode) {
  return MakeStream<CKpOutputStream, IKpOutputStream>(stream, mode);
}

P<IKpInputStream> NewFileInputStream(const qv::FileSpec& spec, uint32_t macTypeHint, uint32_t bufferSize) {
  VekPtr<IVekStream> file = VekPtr<IVekStream>::Adopt(
      NewVekBufferedFileInputStream(spec, bufferSize ? bufferSize : kDefaultFileBufferSize));
  return NewInputStream(file.get(), GetHostServices().IdentifyFileFormat(spec, macTypeHint));
}

P<IKpInputStream> NewFileInputStreamWithMode(const qv::FileSpec& spec, int32_t mode, uint32_t bufferSize) {
  VekPtr<IVekStream> file = VekPtr<IVekStream>::Adopt(
      NewVekBufferedFileInputStream(spec, bufferSize ? bufferSize : kDefaultFileBufferSize));
  return NewInputStream(file.get(), mode);
}

P<IKpOutputStream> NewFileOutputStream(const qv::FileSpec& spec, int32_t mode) {
  VekPtr<IVekStream> file = VekPtr<IVekStream>::Adopt(NewVekFileOutputStream(spec));
  return NewOutputStream(file.get(), mode);
}

P<IKpInputStream> NewMemoryInputStream(const void* data, uint32_t length, int32_t mode) {
  VekPtr<IVekStream> memory = VekPtr<IVekStream>::Adopt(NewVekMemoryStream(data, length));
  return NewInputStream(memory.get(), mode);
}

P<IKpInputStream> NewHandleInputStream(CKpHandle* handle, int32_t mode) {
  VekPtr<IVekStream> memory = VekPtr<IVekStream>::Adopt(NewVekHandleInputStream(handle));
  return NewInputStream(memory.get(), mode);
}

void CloseFileOutputStream(IKpOutputStream* stream) {
  if (stream == nullptr) throw EBadParam();
  CommitVekFileOutputStream(stream->GetVekStream().get());
}
