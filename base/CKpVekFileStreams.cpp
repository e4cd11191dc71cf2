// The file adapters: each operation runs the open file's operation inside a guard, so the file
// layer's EVekErr comes back as its code and anything else as 0x80040014.

#include <climits>
#include <exception>

#include "base/CKpFileRef.h"
#include "base/VekStreamAdapters_p.h"

namespace {

// CKpFileRef reads report the end of the file as -1; the adapters report it as the end of the
// stream with nothing read.
int32_t ReadFile(CKpFileRef* file, void* buffer, uint32_t count, uint32_t* countRead, bool peek) {
  if (countRead) *countRead = 0;
  if (count > static_cast<uint32_t>(INT32_MAX)) return kEBadParam;
  int32_t got = peek ? file->Peek(buffer, static_cast<int32_t>(count)) : file->Read(buffer, static_cast<int32_t>(count));
  if (got < 0) return count == 0 ? 0 : kVekEndOfStream;
  if (countRead) *countRead = static_cast<uint32_t>(got);
  return 0;
}

}  // namespace

// --- Reading ---

CKpVekFileInputStream::CKpVekFileInputStream(P<CKpFileRef> file) : file(std::move(file)) {}

CKpVekFileInputStream::~CKpVekFileInputStream() {
  try {
    file->Close();
  } catch (...) {
    // Closing a file that was only read loses nothing.
  }
}

int32_t CKpVekFileInputStream::Open(int32_t accessMode, int32_t) {
  if (accessMode != kVekAccessRead) return kVekNotPermitted;
  return GuardStatus([&] {
    file->SetPosition(0);
    return 0;
  });
}

int32_t CKpVekFileInputStream::Read(void* buffer, uint32_t count, uint32_t* countRead) {
  return GuardStatus([&] { return ReadFile(file, buffer, count, countRead, false); });
}

int32_t CKpVekFileInputStream::Peek(void* buffer, uint32_t count, uint32_t* countRead) {
  return GuardStatus([&] { return ReadFile(file, buffer, count, countRead, true); });
}

int32_t CKpVekFileInputStream::Write(const void*, uint32_t, uint32_t* countWritten) {
  if (countWritten) *countWritten = 0;
  return kVekNotPermitted;
}

int32_t CKpVekFileInputStream::GetPosition(uint32_t* position) {
  return GuardStatus([&] {
    uint32_t at = file->GetPosition();
    if (position) *position = at;
    return 0;
  });
}

int32_t CKpVekFileInputStream::SetPosition(uint32_t position) {
  return GuardStatus([&] {
    file->SetPosition(position);
    return 0;
  });
}

int32_t CKpVekFileInputStream::GetEnd(uint32_t* length) {
  return GuardStatus([&] {
    uint32_t end = file->GetLength();
    if (length) *length = end;
    return 0;
  });
}

int32_t CKpVekFileInputStream::Flush() {
  return GuardStatus([&] {
    file->Flush();
    return 0;
  });
}

int32_t CKpVekFileInputStream::GetOpenModes(int32_t* accessMode, int32_t* seekMode) {
  if (accessMode) *accessMode = kVekAccessRead;
  if (seekMode) *seekMode = kVekSeekPositioned;
  return 0;
}

// --- Writing ---

CKpVekOutputStream::CKpVekOutputStream(P<CKpFileRef> file)
    : file(std::move(file)), uncaughtAtMaking(std::uncaught_exceptions()) {}

CKpVekOutputStream::~CKpVekOutputStream() {
  // The last reference went. While a failure raised since the making unwinds, the written bytes
  // are not known to be complete: the file keeps its former contents.
  if (std::uncaught_exceptions() > uncaughtAtMaking) {
    file->Discard();
    return;
  }
  try {
    file->Close();
  } catch (...) {
    // The file keeps its former contents; a caller that needs to know commits first.
  }
}

void CKpVekOutputStream::Commit() { file->Close(); }

int32_t CKpVekOutputStream::Open(int32_t, int32_t) {
  return GuardStatus([&] {
    file->SetPosition(0);
    return 0;
  });
}

int32_t CKpVekOutputStream::Read(void* buffer, uint32_t count, uint32_t* countRead) {
  return GuardStatus([&] { return ReadFile(file, buffer, count, countRead, false); });
}

int32_t CKpVekOutputStream::Peek(void*, uint32_t, uint32_t* countRead) {
  if (countRead) *countRead = 0;
  return kVekNotPermitted;
}

int32_t CKpVekOutputStream::Write(const void* buffer, uint32_t count, uint32_t* countWritten) {
  if (countWritten) *countWritten = 0;
  if (count > static_cast<uint32_t>(INT32_MAX)) return kEBadParam;
  return GuardStatus([&] {
    file->Write(buffer, static_cast<int32_t>(count));
    if (countWritten) *countWritten = count;
    return 0;
  });
}

int32_t CKpVekOutputStream::GetPosition(uint32_t* position) {
  return GuardStatus([&] {
    uint32_t at = file->GetPosition();
    if (position) *position = at;
    return 0;
  });
}

int32_t CKpVekOutputStream::SetPosition(uint32_t position) {
  return GuardStatus([&] {
    file->SetPosition(position);
    return 0;
  });
}

int32_t CKpVekOutputStream::GetEnd(uint32_t* length) {
  return GuardStatus([&] {
    uint32_t end = file->GetLength();
    if (length) *length = end;
    return 0;
  });
}

int32_t CKpVekOutputStream::Flush() {
  return GuardStatus([&] {
    file->Flush();
    return 0;
  });
}

int32_t CKpVekOutputStream::GetOpenModes(int32_t* accessMode, int32_t* seekMode) {
  if (accessMode) *accessMode = kVekAccessWrite;
  if (seekMode) *seekMode = kVekSeekPositioned;
  return 0;
}
