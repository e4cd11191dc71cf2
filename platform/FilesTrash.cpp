#include "platform/FilesTrash.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/Files_p.h"

using namespace files;

namespace {

// Created with the owner's rights only, as the desktop's trash convention asks.
int MakeFolders(const std::string& path) {
  if (path.empty() || path == "/") return 0;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (int error = MakeFolders(ParentPath(path))) return error;
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

std::string TrashFolder() {
  const char* dataHome = ::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/Trash";
  const char* home = ::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/Trash";
  return std::string();
}

// The path percent-encoded as a URI path: unreserved characters and '/' stay as they are.
std::string EscapePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return escaped;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Reserves a name by creating its information record exclusively; the name is free in "files"
// too. Returns the name, or an empty one with the error.
std::string ReserveName(const std::string& trash, const std::string& leaf, const std::string& originalPath,
                        int& error) {
  time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string record = "[Trash Info]\nPath=" + EscapePath(originalPath) + "\nDeletionDate=" + date + "\n";
  for (int attempt = 1; attempt < 10000; ++attempt) {
    std::string name = attempt == 1 ? leaf : leaf + " " + std::to_string(attempt);
    if (name.size() > kNameMax - 10) {  // room for ".trashinfo"
      error = ENAMETOOLONG;
      return std::string();
    }
    struct stat st;
    if (::lstat((trash + "/files/" + name).c_str(), &st) == 0) continue;
    std::string infoPath = trash + "/info/" + name + ".trashinfo";
    int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = errno;
      return std::string();
    }
    bool written = WriteAll(fd, record);
    int closeResult = ::close(fd);
    if (!written || closeResult != 0) {
      error = errno ? errno : EIO;
      ::unlink(infoPath.c_str());
      return std::string();
    }
    return name;
  }
  error = EEXIST;
  return std::string();
}

}  // namespace

OSStatus FSMoveObjectToTrashSync(const FSRef* source, FSRef* target, OptionBits) {
  Item item;
  OSErr err = Resolve(source, item);
  if (err != noErr) return err;
  if (item.parentId == 0) return permErr;
  if (IsLocked(item.st)) return fLckdErr;
  std::string trash = TrashFolder();
  if (trash.empty()) return fnfErr;
  if (int error = MakeFolders(trash + "/files")) return ErrorFromErrno(error);
  if (int error = MakeFolders(trash + "/info")) return ErrorFromErrno(error);
  char canonical[PATH_MAX];
  if (::realpath(trash.c_str(), canonical) == nullptr) return ErrorFromErrno(errno);
  trash = canonical;
  struct stat trashSt;
  if (::stat((trash + "/files").c_str(), &trashSt) != 0) return ErrorFromErrno(errno);
  if (trashSt.st_dev != item.st.st_dev) return diffVolErr;

  int error = 0;
  std::string name = ReserveName(trash, LeafName(item.path), item.path, error);
  if (name.empty()) return ErrorFromErrno(error);
  std::string destination = trash + "/files/" + name;
  std::string infoPath = trash + "/info/" + name + ".trashinfo";
  if (::renameat2(AT_FDCWD, item.path.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;
    ::unlink(infoPath.c_str());
    return ErrorFromErrno(error);
  }
  if ((err = MoveResourceFork(item.path, destination)) != noErr) {
    ::rename(destination.c_str(), item.path.c_str());
    ::unlink(infoPath.c_str());
    return err;
  }
  Item folder;
  if (RefFromCanonicalPath(trash + "/files", nullptr, &folder) == noErr) {
    NoteRenamed(item.id, folder.id, name);
    if (target) MakeRef(item.id, item.st.st_dev, target);
  } else {
    NoteRemoved(item.id);
    if (target) *target = FSRef{};
  }
  return noErr;
}
