// Forks: the data fork is the file itself; the resource fork is a file of the same name in the
// hidden forks folder beside it. Open forks are numbered like the platform's file reference
// numbers and read and written at a position (the mark) of their own.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/Files_p.h"

namespace files {

namespace {

constexpr WideStringView kResourceForkName = u"RESOURCE_FORK";

struct OpenFork {
  int fd = -1;
  uint64_t id = 0;
  bool resource = false;
  bool canRead = false;
  bool canWrite = false;
  bool shared = false;
  SInt64 mark = 0;
};

struct ForkTable {
  std::mutex mutex;
  std::map<FSIORefNum, OpenFork> forks;
  FSIORefNum last = 0;
};

ForkTable& Table() {
  static ForkTable* table = new ForkTable;
  return *table;
}

std::string ForksFolderOf(const std::string& itemPath) { return JoinPath(ParentPath(itemPath), kForksFolder); }

OSErr EnsureForksFolder(const std::string& itemPath) {
  std::string folder = ForksFolderOf(itemPath);
  if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return noErr;
  return ErrorFromErrno(errno);
}

void RemoveForksFolderIfEmpty(const std::string& itemPath) { ::rmdir(ForksFolderOf(itemPath).c_str()); }

// Which fork a fork name names: 0 data, 1 resource, -1 neither.
int ForkKind(UniCharCount length, const UniChar* name) {
  if (length == 0) return 0;
  if (name && WideStringView(name, length) == kResourceForkName) return 1;
  return -1;
}

OSErr WithFork(FSIORefNum refNum, OpenFork& copy) {
  ForkTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.forks.find(refNum);
  if (found == table.forks.end()) return rfNumErr;
  copy = found->second;
  return noErr;
}

void SetMark(FSIORefNum refNum, SInt64 mark) {
  ForkTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.forks.find(refNum);
  if (found != table.forks.end()) found->second.mark = mark;
}

OSErr Position(const OpenFork& fork, UInt16 positionMode, SInt64 offset, SInt64& position) {
  struct stat st;
  switch (positionMode & 3) {
    case fsAtMark:
      position = fork.mark;
      break;
    case fsFromStart:
      position = offset;
      break;
    case fsFromLEOF:
      if (::fstat(fork.fd, &st) != 0) return ErrorFromErrno(errno);
      position = st.st_size + offset;
      break;
    case fsFromMark:
      position = fork.mark + offset;
      break;
  }
  return position < 0 ? posErr : OSErr{noErr};
}

}  // namespace

std::string ResourceForkPath(const std::string& itemPath) { return JoinPath(ForksFolderOf(itemPath), LeafName(itemPath)); }

bool HasResourceFork(const std::string& itemPath) {
  struct stat st;
  return ::lstat(ResourceForkPath(itemPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

OSErr MoveResourceFork(const std::string& fromItemPath, const std::string& toItemPath) {
  if (!HasResourceFork(fromItemPath)) {
    // A stale fork under the new name belongs to nobody; it must not join the item.
    ::unlink(ResourceForkPath(toItemPath).c_str());
    return noErr;
  }
  OSErr err = EnsureForksFolder(toItemPath);
  if (err != noErr) return err;
  if (::rename(ResourceForkPath(fromItemPath).c_str(), ResourceForkPath(toItemPath).c_str()) != 0) {
    return ErrorFromErrno(errno);
  }
  RemoveForksFolderIfEmpty(fromItemPath);
  return noErr;
}

void RemoveResourceFork(const std::string& itemPath) {
  ::unlink(ResourceForkPath(itemPath).c_str());
  RemoveForksFolderIfEmpty(itemPath);
}

OSErr ExchangeResourceForks(const std::string& path1, const std::string& path2) {
  bool has1 = HasResourceFork(path1), has2 = HasResourceFork(path2);
  std::string fork1 = ResourceForkPath(path1), fork2 = ResourceForkPath(path2);
  if (has1 && has2) {
    if (::renameat2(AT_FDCWD, fork1.c_str(), AT_FDCWD, fork2.c_str(), RENAME_EXCHANGE) == 0) return noErr;
    std::string scratch = fork1 + ".exchange";
    if (::rename(fork1.c_str(), scratch.c_str()) != 0) return ErrorFromErrno(errno);
    ::rename(fork2.c_str(), fork1.c_str());
    ::rename(scratch.c_str(), fork2.c_str());
    return noErr;
  }
  // The contents changed places: so does the one fork there is.
  if (has1) return MoveResourceFork(path1, path2);
  if (has2) return MoveResourceFork(path2, path1);
  return noErr;
}

OSErr CopyResourceFork(const std::string& fromItemPath, const std::string& toItemPath) {
  if (!HasResourceFork(fromItemPath)) return noErr;
  OSErr err = EnsureForksFolder(toItemPath);
  if (err != noErr) return err;
  int in = ::open(ResourceForkPath(fromItemPath).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return ErrorFromErrno(errno);
  int out = ::open(ResourceForkPath(toItemPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (out < 0) {
    int error = errno;
    ::close(in);
    return ErrorFromErrno(error);
  }
  char buffer[1 << 16];
  ssize_t got;
  while ((got = ::read(in, buffer, sizeof buffer)) > 0) {
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        got = -1;
        break;
      }
      done += put;
    }
    if (got < 0) break;
  }
  int error = got < 0 ? errno : 0;
  ::close(in);
  ::close(out);
  return ErrorFromErrno(error);
}

UInt16 OpenForkFlags(uint64_t id) {
  ForkTable& table = Table();
  std::lock_guard lock(table.mutex);
  UInt16 flags = 0;
  for (const auto& [refNum, fork] : table.forks) {
    if (fork.id == id) flags |= kFSNodeForkOpenMask | (fork.resource ? kFSNodeResOpenMask : kFSNodeDataOpenMask);
  }
  return flags;
}

bool OpenForkNode(FSIORefNum refNum, uint64_t& id, bool& resourceFork) {
  OpenFork fork;
  if (WithFork(refNum, fork) != noErr) return false;
  id = fork.id;
  resourceFork = fork.resource;
  return true;
}

}  // namespace files

using namespace files;

OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
  if (dataForkName == nullptr) return paramErr;
  dataForkName->length = 0;
  return noErr;
}

OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName) {
  if (resourceForkName == nullptr) return paramErr;
  resourceForkName->length = static_cast<UInt16>(kResourceForkName.size());
  std::copy(kResourceForkName.begin(), kResourceForkName.end(), resourceForkName->unicode);
  return noErr;
}

OSErr FSCreateResourceFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, UInt32) {
  int kind = ForkKind(forkNameLength, forkName);
  if (kind < 0) return errFSBadForkName;
  Item item;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  if (!S_ISREG(item.st.st_mode)) return notAFileErr;
  if (kind == 0 || HasResourceFork(item.path)) return errFSForkExists;
  if ((err = EnsureForksFolder(item.path)) != noErr) return err;
  int fd = ::open(ResourceForkPath(item.path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return ErrorFromErrno(errno);
  ::close(fd);
  return noErr;
}

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                 FSIORefNum* forkRefNum) {
  if (forkRefNum == nullptr) return paramErr;
  int kind = ForkKind(forkNameLength, forkName);
  if (kind < 0) return errFSForkNotFound;
  Item item;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  // Only regular files have forks: opening a named pipe, a device or a socket could block forever
  // or read without end.
  if (!S_ISREG(item.st.st_mode)) return notAFileErr;
  OpenFork fork;
  fork.id = item.id;
  fork.resource = kind == 1;
  bool wantsWrite = permissions == fsWrPerm || permissions == fsRdWrPerm || permissions == fsRdWrShPerm;
  // A locked file is never written, whoever we run as.
  if (wantsWrite && IsLocked(item.st)) return permErr;
  bool tryWrite = wantsWrite || (permissions == fsCurPerm && !IsLocked(item.st));
  fork.canRead = permissions != fsWrPerm;
  fork.shared = permissions == fsRdWrShPerm;
  std::string path = fork.resource ? ResourceForkPath(item.path) : item.path;
  if (fork.resource && !HasResourceFork(item.path)) {
    if (!wantsWrite) return errFSForkNotFound;
    if ((err = EnsureForksFolder(item.path)) != noErr) return err;
  }
  ForkTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (tryWrite) {
    for (const auto& [number, other] : table.forks) {
      if (other.id == fork.id && other.resource == fork.resource && other.canWrite && !(other.shared && fork.shared)) {
        if (wantsWrite) return opWrErr;
        tryWrite = false;  // the current permission falls back to reading
      }
    }
  }
  // Without blocking, in case the item became something else since it was looked at.
  int flags = O_CLOEXEC | O_NONBLOCK | (fork.resource ? O_CREAT | O_NOFOLLOW : 0);
  int fd = -1;
  if (tryWrite) {
    fd = ::open(path.c_str(), flags | (permissions == fsWrPerm ? O_WRONLY : O_RDWR), 0666);
    if (fd < 0 && wantsWrite) return ErrorFromErrno(errno);
    fork.canWrite = fd >= 0;
  }
  if (fd < 0) fd = ::open(path.c_str(), (flags & ~O_CREAT) | O_RDONLY);
  if (fd < 0) return ErrorFromErrno(errno);
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return notAFileErr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fork.fd = fd;
  for (int tries = 0; tries < 32767; ++tries) {
    table.last = static_cast<FSIORefNum>(table.last >= 32767 ? 1 : table.last + 1);
    if (table.forks.find(table.last) == table.forks.end()) {
      table.forks[table.last] = fork;
      *forkRefNum = table.last;
      return noErr;
    }
  }
  ::close(fd);
  return tmfoErr;
}

OSErr FSCloseFork(FSIORefNum forkRefNum) {
  ForkTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.forks.find(forkRefNum);
  if (found == table.forks.end()) return rfNumErr;
  int result = ::close(found->second.fd);
  table.forks.erase(found);
  return result == 0 ? OSErr{noErr} : ErrorFromErrno(errno);
}

OSErr FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount) {
  if (actualCount) *actualCount = 0;
  OpenFork fork;
  OSErr err = WithFork(forkRefNum, fork);
  if (err != noErr) return err;
  if (!fork.canRead) return permErr;
  if (buffer == nullptr && requestCount > 0) return paramErr;
  SInt64 position;
  if ((err = Position(fork, positionMode, positionOffset, position)) != noErr) return err;
  ByteCount done = 0;
  while (done < requestCount) {
    ssize_t got = ::pread(fork.fd, static_cast<char*>(buffer) + done, requestCount - done, position + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ErrorFromErrno(errno);
    if (got == 0) break;
    done += static_cast<ByteCount>(got);
  }
  SetMark(forkRefNum, position + done);
  if (actualCount) *actualCount = done;
  return done < requestCount ? eofErr : OSErr{noErr};
}

OSErr FSWriteFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount) {
  if (actualCount) *actualCount = 0;
  OpenFork fork;
  OSErr err = WithFork(forkRefNum, fork);
  if (err != noErr) return err;
  if (!fork.canWrite) return wrPermErr;
  if (buffer == nullptr && requestCount > 0) return paramErr;
  SInt64 position;
  if ((err = Position(fork, positionMode, positionOffset, position)) != noErr) return err;
  ByteCount done = 0;
  while (done < requestCount) {
    ssize_t put = ::pwrite(fork.fd, static_cast<const char*>(buffer) + done, requestCount - done, position + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      SetMark(forkRefNum, position + done);
      if (actualCount) *actualCount = done;
      return ErrorFromErrno(errno);
    }
    done += static_cast<ByteCount>(put);
  }
  SetMark(forkRefNum, position + done);
  if (actualCount) *actualCount = done;
  return noErr;
}

OSErr FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize) {
  OpenFork fork;
  OSErr err = WithFork(forkRefNum, fork);
  if (err != noErr) return err;
  if (forkSize == nullptr) return paramErr;
  struct stat st;
  if (::fstat(fork.fd, &st) != 0) return ErrorFromErrno(errno);
  *forkSize = st.st_size;
  return noErr;
}

OSErr FSSetForkSize(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  OpenFork fork;
  OSErr err = WithFork(forkRefNum, fork);
  if (err != noErr) return err;
  if (!fork.canWrite) return wrPermErr;
  SInt64 size;
  if ((err = Position(fork, positionMode, positionOffset, size)) != noErr) return err;
  if (::ftruncate(fork.fd, size) != 0) return ErrorFromErrno(errno);
  if (fork.mark > size) SetMark(forkRefNum, size);
  return noErr;
}

OSErr FSGetForkPosition(FSIORefNum forkRefNum, SInt64* position) {
  OpenFork fork;
  OSErr err = WithFork(forkRefNum, fork);
  if (err != noErr) return err;
  if (position == nullptr) return paramErr;
  *position = fork.mark;
  return noErr;
}

OSErr FSSetForkPosition(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  OpenFork fork;
  OSErr err = WithFork(forkRefNum, fork);
  if (err != noErr) return err;
  SInt64 position;
  if ((err = Position(fork, positionMode, positionOffset, position)) != noErr) return err;
  struct stat st;
  if (::fstat(fork.fd, &st) != 0) return ErrorFromErrno(errno);
  // The mark stays inside the fork: past its end it stops at the end.
  if (position > st.st_size) {
    SetMark(forkRefNum, st.st_size);
    return eofErr;
  }
  SetMark(forkRefNum, position);
  return noErr;
}

OSErr FSFlushFork(FSIORefNum forkRefNum) {
  OpenFork fork;
  OSErr err = WithFork(forkRefNum, fork);
  if (err != noErr) return err;
  return ::fdatasync(fork.fd) == 0 ? OSErr{noErr} : ErrorFromErrno(errno);
}
