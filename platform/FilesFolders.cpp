// Special folders and volumes.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/Files_p.h"

using namespace files;

namespace {

// A folder of this user's own under base: made with mode 0700 when missing, accepted when it is a
// real folder owned by this user that nobody else may enter. Anything else in its place (a link,
// another user's folder, open permissions) is passed over for a fresh folder with a random name,
// so nobody else can see or plant the temporary names made in it.
OSErr PrivateFolder(const std::string& base, bool create, std::string& folder) {
  static std::mutex mutex;
  static std::map<std::string, std::string> chosen;
  std::lock_guard lock(mutex);
  if (auto found = chosen.find(base); found != chosen.end()) {
    struct stat st;
    if (::lstat(found->second.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
      folder = found->second;
      return noErr;
    }
    chosen.erase(found);
  }
  std::string path = JoinPath(base, "emberlane-" + std::to_string(::geteuid()));
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return ErrorFromErrno(errno);
    if (!create) return fnfErr;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return ErrorFromErrno(errno);
    if (::lstat(path.c_str(), &st) != 0) return ErrorFromErrno(errno);
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    if (!create) return fnfErr;
    std::string pattern = path + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return ErrorFromErrno(errno);
    path = pattern;
  }
  chosen[base] = path;
  folder = path;
  return noErr;
}

}  // namespace

OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef) {
  if (foundRef == nullptr) return paramErr;
  if (folderType != kTemporaryFolderType) return fnfErr;  // the only special folder this platform keeps
  std::string base = "/tmp";
  if (vRefNum == kUserDomain || vRefNum == kOnAppropriateDisk) {
    const char* tmpdir = ::getenv("TMPDIR");
    struct stat st;
    if (tmpdir && tmpdir[0] == '/' && ::stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode)) base = tmpdir;
  }
  std::string folder;
  OSErr err = PrivateFolder(base, createFolder, folder);
  if (err != noErr) return err;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), foundRef, nullptr);
}

OSErr FlushVol(ConstStr63Param, FSVolumeRefNum vRefNum) {
  std::string path;
  if (!PathOnVolume(vRefNum, path)) return nsvErr;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) fd = ::open(ParentPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) return ErrorFromErrno(errno);
  int result = ::syncfs(fd);
  int error = errno;
  ::close(fd);
  return result == 0 ? OSErr{noErr} : ErrorFromErrno(error);
}
