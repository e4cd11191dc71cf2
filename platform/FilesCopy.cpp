// Copying files and folder trees. Symbolic links are copied as links and never followed, so a
// link to a folder (even one that loops back) is one leaf of the copy.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Files_p.h"

using namespace files;

namespace {

int CopyAttributes(int fromFd, int toFd) {
  ssize_t size = ::flistxattr(fromFd, nullptr, 0);
  if (size <= 0) return 0;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::flistxattr(fromFd, names.data(), names.size());
  for (ssize_t at = 0; at < size;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::char_traits<char>::length(name)) + 1;
    if (std::string_view(name).substr(0, 5) != "user.") continue;
    ssize_t length = ::fgetxattr(fromFd, name, nullptr, 0);
    if (length < 0) continue;
    std::vector<char> value(static_cast<size_t>(length));
    length = ::fgetxattr(fromFd, name, value.data(), value.size());
    if (length >= 0 && ::fsetxattr(toFd, name, value.data(), static_cast<size_t>(length), 0) != 0) return errno;
  }
  return 0;
}

int CopyFileData(const std::string& from, const std::string& to, const struct stat& st) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return errno;
  std::unique_ptr<int, void (*)(int*)> closeIn(&in, [](int* fd) { ::close(*fd); });
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) return errno;
  std::unique_ptr<int, void (*)(int*)> closeOut(&out, [](int* fd) { ::close(*fd); });
  for (;;) {
    ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (copied == 0) break;
    if (copied > 0) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return errno;
    // Plain reads and writes where the kernel cannot copy between these files.
    char buffer[1 << 16];
    for (;;) {
      ssize_t got = ::read(in, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return errno;
      if (got == 0) break;
      for (ssize_t done = 0; done < got;) {
        ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        done += put;
      }
    }
    break;
  }
  if (int error = CopyAttributes(in, out)) return error;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out, times);
  if (::fchmod(out, st.st_mode & 07777) != 0) return errno;
  return 0;
}

// Copies one item to a path that does not exist yet, with its resource fork.
int CopyTree(const std::string& from, const std::string& to, int depth) {
  if (depth > 256) return ELOOP;
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) {
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
    ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<size_t>(length) >= target.size()) return ENAMETOOLONG;
    return ::symlink(std::string(target.data(), static_cast<size_t>(length)).c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  if (S_ISREG(st.st_mode)) {
    if (int error = CopyFileData(from, to, st)) return error;
    OSErr err = CopyResourceFork(from, to);
    return err == noErr ? 0 : EIO;
  }
  if (!S_ISDIR(st.st_mode)) return ENOTSUP;  // devices, pipes and sockets are not copied
  if (::mkdir(to.c_str(), 0700) != 0) return errno;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(from.c_str()), ::closedir);
  if (!dir) return errno;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != ".." && name != kForksFolder) names.emplace_back(name);
  }
  for (const std::string& name : names) {
    if (int error = CopyTree(JoinPath(from, name), JoinPath(to, name), depth + 1)) return error;
  }
  int fd = ::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int outFd = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && outFd >= 0) CopyAttributes(fd, outFd);
  if (fd >= 0) ::close(fd);
  if (outFd >= 0) ::close(outFd);
  ::chmod(to.c_str(), st.st_mode & 07777);
  return 0;
}

// Removes what a failed or replaced copy left, never following links.
void RemoveTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
    std::vector<std::string> names;
    if (std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir); dir) {
      while (dirent* entry = ::readdir(dir.get())) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
      }
    }
    for (const std::string& name : names) RemoveTree(JoinPath(path, name));
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
    RemoveResourceFork(path);
  }
}

std::string CopyScratchName() {
  static std::atomic<unsigned> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, ".copy-%d-%u", static_cast<int>(::getpid()), counter.fetch_add(1));
  return name;
}

}  // namespace

OSStatus FSCopyObjectSync(const FSRef* source, const FSRef* destDir, CFStringRef destName, FSRef* target,
                          OptionBits options) {
  Item from, folder;
  OSErr err = Resolve(source, from);
  if (err != noErr) return err;
  if ((err = Resolve(destDir, folder)) != noErr) return err;
  if (!S_ISDIR(folder.st.st_mode)) return errFSNotAFolder;
  if ((options & kFSFileOperationDoNotMoveAcrossVolumes) && from.st.st_dev != folder.st.st_dev) return diffVolErr;
  WideString name = destName ? WideString(CFStringGetCharactersPtr(destName), CFStringGetLength(destName))
                             : DecodeName(LeafName(from.path));
  // A folder cannot be copied into itself or into one of its own folders.
  if (S_ISDIR(from.st.st_mode) && (folder.path == from.path || folder.path.rfind(from.path + "/", 0) == 0)) {
    return paramErr;
  }
  std::string onDisk, existingName;
  if ((err = CheckNewName(name, onDisk)) != noErr) return err;
  struct stat existing;
  err = FindChild(folder, name, existingName, existing);
  bool replace = err == noErr;
  if (err != noErr && err != fnfErr) return err;
  if (replace && !(options & kFSFileOperationOverwrite)) return dupFNErr;
  if (replace && existing.st_dev == from.st.st_dev && existing.st_ino == from.st.st_ino) return paramErr;

  // The copy is made under a scratch name and put in place only when complete.
  std::string scratch = JoinPath(folder.path, CopyScratchName());
  if (int error = CopyTree(from.path, scratch, 0)) {
    RemoveTree(scratch);
    return ErrorFromErrno(error);
  }
  std::string finalPath = JoinPath(folder.path, replace ? existingName : onDisk);
  if (replace) {
    if (::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_EXCHANGE) != 0) {
      int error = errno;
      RemoveTree(scratch);
      return ErrorFromErrno(error);
    }
    ExchangeResourceForks(scratch, finalPath);
    RemoveTree(scratch);  // now the replaced item
  } else if (int error = ::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) == 0
                             ? 0
                             : errno) {
    RemoveTree(scratch);
    return ErrorFromErrno(error);
  } else if ((err = MoveResourceFork(scratch, finalPath)) != noErr) {
    return err;
  }
  struct stat st;
  if (::lstat(finalPath.c_str(), &st) != 0) return ErrorFromErrno(errno);
  return RegisterChild(folder, LeafName(finalPath), st, target, nullptr);
}
