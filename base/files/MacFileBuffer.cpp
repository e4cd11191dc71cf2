#include "base/files/MacFileBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/Aliases.h"
#include "base/files/MacFileRecords.h"

namespace {

constexpr uint32_t kCopyChunk = 65536;
constexpr int kScratchNameAttempts = 4096;
constexpr size_t kTextChunk = 247;  // bytes written at a time by WriteTextToMacFileBuffer

HFSUniStr255 ForkName(bool resource) {
  HFSUniStr255 name;
  if (resource) {
    FSGetResourceForkName(&name);
  } else {
    FSGetDataForkName(&name);
  }
  return name;
}

OSErr OpenFork(const FSRef& item, bool resource, SInt8 permission, FSIORefNum& fork) {
  HFSUniStr255 name = ForkName(resource);
  return FSOpenFork(&item, name.length, name.unicode, permission, &fork);
}

// Copies a whole fork from its start.
OSErr CopyForkContents(FSIORefNum from, FSIORefNum to) {
  std::unique_ptr<char[]> chunk(new (std::nothrow) char[kCopyChunk]);
  if (!chunk) return memFullErr;
  SInt64 offset = 0;
  for (;;) {
    ByteCount got = 0;
    OSErr err = FSReadFork(from, fsFromStart, offset, kCopyChunk, chunk.get(), &got);
    if (err != noErr && err != eofErr) return err;
    if (got > 0) {
      OSErr writeErr = FSWriteFork(to, fsFromStart, offset, got, chunk.get(), nullptr);
      if (writeErr != noErr) return writeErr;
      offset += got;
    }
    if (err == eofErr || got == 0) return noErr;
  }
}

// The file's resource fork, when it has one, copied to the scratch file.
OSErr CopyResourceFork(const FSRef& from, const FSRef& to) {
  FSIORefNum source;
  OSErr err = OpenFork(from, true, fsRdPerm, source);
  if (err == errFSForkNotFound) return noErr;
  if (err != noErr) return err;
  FSIORefNum destination;
  if ((err = OpenFork(to, true, fsWrPerm, destination)) == noErr) {
    err = CopyForkContents(source, destination);
    OSErr closeErr = FSCloseFork(destination);
    if (err == noErr) err = closeErr;
  }
  FSCloseFork(source);
  return err;
}

// Finder information and permissions of the file given to the scratch file, so that after the
// exchange the file keeps them. Finder information is written only where it differs from what the
// scratch file shows already (it has the file's extension, so an extension-given type matches; the
// invisibility of its leading '.' does not count), so that a type that follows the extension keeps
// following it.
OSErr CopyCatalogInfo(const FSRef& from, const FSRef& to) {
  constexpr FSCatalogInfoBitmap kWanted = kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo | kFSCatInfoPermissions;
  FSCatalogInfo source, copy;
  OSErr err = FSGetCatalogInfo(&from, kWanted, &source, nullptr, nullptr, nullptr);
  if (err == noErr) err = FSGetCatalogInfo(&to, kWanted, &copy, nullptr, nullptr, nullptr);
  if (err != noErr) return err;
  auto withoutInvisible = [](FSCatalogInfo info) {
    UInt16 flags;
    std::memcpy(&flags, info.finderInfo + 8, sizeof flags);
    flags = static_cast<UInt16>(flags & ~kIsInvisible);
    std::memcpy(info.finderInfo + 8, &flags, sizeof flags);
    return info;
  };
  FSCatalogInfo a = withoutInvisible(source), b = withoutInvisible(copy);
  FSCatalogInfoBitmap changes = 0;
  if (std::memcmp(a.finderInfo, b.finderInfo, sizeof a.finderInfo) != 0 ||
      std::memcmp(a.extFinderInfo, b.extFinderInfo, sizeof a.extFinderInfo) != 0) {
    changes |= kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo;
  }
  if ((source.permissions.mode & 07777) != (copy.permissions.mode & 07777)) changes |= kFSCatInfoPermissions;
  return changes ? FSSetCatalogInfo(&to, changes, &source) : OSErr{noErr};
}

// ".~" and eight hexadecimal digits, then the file's extension: hidden from listings, unique
// beside the file, and of the same kind.
WideString ScratchName(const HFSUniStr255& leaf, uint32_t counter) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  WideString name = u".~";
  for (int i = 0; i < 8; ++i) name += kDigits[(counter >> (28 - 4 * i)) & 0xF];
  for (int i = leaf.length - 1; i > 0; --i) {
    if (leaf.unicode[i] == u'.') {
      size_t length = std::min<size_t>(leaf.length - i, 255 - name.size());
      name.append(leaf.unicode + i, length);
      break;
    }
  }
  return name;
}

}  // namespace

OSStatus CMacFileBuffer::Open(const qv::FileSpec& spec, bool forWriting, CMacFileBuffer** buffer) {
  if (buffer == nullptr) return paramErr;
  *buffer = nullptr;
  FSRef item;
  OSStatus err = MakeFSRefFromFileSpec(spec, item);
  if (err != noErr) return err;
  if (forWriting) {
    // The scratch copy goes beside the file the bytes really live in, and it is that file which is
    // replaced, never an alias file on the way to it.
    Boolean isFolder = false, wasAliased = false;
    if ((err = FSResolveAliasFile(&item, true, &isFolder, &wasAliased)) != noErr) return err;
  }
  FSCatalogInfo info;
  if ((err = FSGetCatalogInfo(&item, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr)) != noErr) return err;
  if (info.nodeFlags & kFSNodeIsDirectoryMask) return ioErr;  // a folder where a file is needed
  if (forWriting && (info.nodeFlags & kFSNodeLockedMask)) return fLckdErr;
  std::unique_ptr<CMacFileBuffer> made(new (std::nothrow) CMacFileBuffer());
  if (!made) return memFullErr;
  made->target = item;
  if (forWriting) {
    err = made->OpenForWriting(item);
  } else {
    err = OpenFork(item, false, fsRdPerm, made->fork);
  }
  if (err != noErr) return err;
  made->open = true;
  *buffer = made.release();
  return noErr;
}

OSStatus CMacFileBuffer::OpenForWriting(const FSRef& item) {
  OSStatus err = OpenFork(item, false, fsRdWrPerm, targetFork);
  if (err != noErr) return err;
  HFSUniStr255 leaf;
  FSRef folder;
  if ((err = FSGetCatalogInfo(&item, kFSCatInfoNone, nullptr, &leaf, nullptr, &folder)) != noErr) {
    FSCloseFork(targetFork);
    return err;
  }
  // Created exclusively: a name that exists (whatever it is) is never reused.
  static std::atomic<uint32_t> counter{0};
  err = dupFNErr;
  for (int attempt = 0; attempt < kScratchNameAttempts && err == dupFNErr; ++attempt) {
    WideString name = ScratchName(leaf, counter.fetch_add(1) + 1);
    err = FSCreateFileUnicode(&folder, static_cast<UniCharCount>(name.size()), name.data(), kFSCatInfoNone, nullptr,
                              &scratch, nullptr);
  }
  if (err == noErr) err = CopyCatalogInfo(item, scratch);
  if (err == noErr) err = CopyResourceFork(item, scratch);
  if (err == noErr) err = OpenFork(scratch, false, fsRdWrPerm, fork);
  if (err == noErr) err = CopyForkContents(targetFork, fork);
  if (err == noErr) err = FSSetForkPosition(fork, fsFromStart, 0);
  if (err != noErr) {
    if (fork) FSCloseFork(fork);
    fork = 0;
    FSCloseFork(targetFork);
    targetFork = 0;
    FSDeleteObject(&scratch);
    return err;
  }
  writing = true;
  return noErr;
}

CMacFileBuffer::~CMacFileBuffer() { Abandon(); }

OSErr CMacFileBuffer::Note(OSErr result) {
  if (result != noErr && writing && failure == noErr) failure = result;
  return result;
}

OSErr CMacFileBuffer::Read(void* buffer, uint32_t count, uint32_t* actualCount) {
  ByteCount got = 0;
  OSErr err = FSReadFork(fork, fsAtMark, 0, count, buffer, &got);
  if (actualCount) *actualCount = got;
  return err;
}

OSErr CMacFileBuffer::Write(const void* buffer, uint32_t count) {
  ByteCount put = 0;
  OSErr err = FSWriteFork(fork, fsAtMark, 0, count, buffer, &put);
  if (err == noErr && put != count) err = ioErr;
  return Note(err);
}

OSErr CMacFileBuffer::Flush() { return Note(FSFlushFork(fork)); }

OSErr CMacFileBuffer::SetPosition(uint32_t position) { return FSSetForkPosition(fork, fsFromStart, position); }

OSErr CMacFileBuffer::GetPosition(uint32_t* position) {
  SInt64 mark = 0;
  OSErr err = FSGetForkPosition(fork, &mark);
  if (err == noErr && position) *position = static_cast<uint32_t>(std::min<SInt64>(mark, 0xFFFFFFFF));
  return err;
}

OSErr CMacFileBuffer::SetLength(uint32_t length) { return Note(FSSetForkSize(fork, fsFromStart, length)); }

OSErr CMacFileBuffer::GetLength(uint32_t* length) {
  SInt64 size = 0;
  OSErr err = FSGetForkSize(fork, &size);
  if (err == noErr && length) *length = static_cast<uint32_t>(std::min<SInt64>(size, 0xFFFFFFFF));
  return err;
}

OSErr CMacFileBuffer::Skip(int32_t distance) { return FSSetForkPosition(fork, fsFromMark, distance); }

OSErr CMacFileBuffer::Commit() {
  if (!open) return noErr;
  if (!writing) {
    OSErr err = FSCloseFork(fork);
    open = false;
    return err;
  }
  OSErr err = failure;
  if (err == noErr) err = FSFlushFork(fork);
  if (err == noErr) {
    err = FSCloseFork(fork);
    fork = 0;
  }
  // One step of the file system: the file now has the new contents, the scratch file the old.
  if (err == noErr) err = FSExchangeObjects(&scratch, &target);
  if (err != noErr) {
    Abandon();
    return err;
  }
  FSCloseFork(targetFork);
  targetFork = 0;
  FSDeleteObject(&scratch);
  open = false;
  return noErr;
}

void CMacFileBuffer::Abandon() {
  if (!open) return;
  if (fork) FSCloseFork(fork);
  fork = 0;
  if (writing) {
    FSCloseFork(targetFork);
    targetFork = 0;
    FSDeleteObject(&scratch);
  }
  open = false;
}

// --- The C-style calls ---

int32_t OpenMacFileBuffer(const qv::FileSpec& spec, bool forWriting, CMacFileBuffer** buffer) {
  if (buffer == nullptr) return kEBadParam;
  return MapFileError(CMacFileBuffer::Open(spec, forWriting, buffer));
}

int32_t CloseMacFileBuffer(CMacFileBuffer* buffer) {
  if (buffer == nullptr) return kEBadParam;
  OSErr err = buffer->Commit();
  delete buffer;
  return MapFileError(err);
}

int32_t DiscardMacFileBuffer(CMacFileBuffer* buffer) {
  if (buffer == nullptr) return kEBadParam;
  buffer->Abandon();
  delete buffer;
  return 0;
}

int32_t ReadFromMacFileBuffer(CMacFileBuffer* buffer, void* destination, uint32_t n, uint32_t* count) {
  if (count) *count = 0;
  if (buffer == nullptr) return kEBadParam;
  uint32_t got = 0;
  OSErr err = buffer->Read(destination, n, &got);
  if (err != noErr && err != eofErr) {
    if (count) *count = got;
    return err;
  }
  int32_t result = 0;
  if (got == 0 && n > 0) {
    result = kStreamReadFailed;
  } else if (got < n && count == nullptr) {
    result = kStreamReadFailed;
  }
  if (count) *count = got;
  return result;
}

int32_t WriteToMacFileBuffer(CMacFileBuffer* buffer, const void* bytes, uint32_t n) {
  if (buffer == nullptr) return kEBadParam;
  return MapFileError(buffer->Write(bytes, n));
}

int32_t WriteTextToMacFileBuffer(CMacFileBuffer* buffer, const char* text) {
  if (text == nullptr) return 0;
  char chunk[256];
  size_t used = 0;
  auto flush = [&]() -> int32_t {
    if (used == 0) return 0;
    if (buffer == nullptr) return kEBadParam;
    int32_t err = MapFileError(buffer->Write(chunk, static_cast<uint32_t>(used)));
    used = 0;
    return err;
  };
  for (const char* at = text; *at; ++at) {
    if (*at == '\n' && at > text && at[-1] == '\r') continue;  // CR LF: the CR stands for both
    chunk[used++] = *at == '\n' ? '\r' : *at;
    if (used == kTextChunk) {
      if (int32_t err = flush()) return err;
    }
  }
  return flush();
}

int32_t FlushMacFileBuffer(CMacFileBuffer* buffer) {
  if (buffer == nullptr) return kEBadParam;
  return MapFileError(buffer->Flush());
}

int32_t GetMacFileBufferLength(CMacFileBuffer* buffer, uint32_t* length) {
  if (buffer == nullptr) return kEBadParam;
  return MapFileError(buffer->GetLength(length));
}

int32_t SetMacFileBufferLength(CMacFileBuffer* buffer, uint32_t length) {
  if (buffer == nullptr) return kEBadParam;
  return MapFileError(buffer->SetLength(length));
}

int32_t GetMacFileBufferPosition(CMacFileBuffer* buffer, uint32_t* position) {
  if (buffer == nullptr) return kEBadParam;
  return MapFileError(buffer->GetPosition(position));
}

int32_t SetMacFileBufferPosition(CMacFileBuffer* buffer, uint32_t position) {
  if (buffer == nullptr) return kEBadParam;
  if (buffer->SetPosition(position) == noErr) return 0;
  OSErr err = buffer->SetLength(position);
  if (err == noErr) err = buffer->SetPosition(position);
  return MapFileError(err);
}

int32_t SkipInMacFileBuffer(CMacFileBuffer* buffer, int32_t distance) {
  if (buffer == nullptr) return kEBadParam;
  return buffer->Skip(distance) == noErr ? 0 : kEBadParam;
}
