// Special folders and volumes.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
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

// The desktop's configuration folder of this user ($XDG_CONFIG_HOME, else ~/.config); each missing
// level made with the owner's rights only when asked.
OSErr ConfigFolder(bool create, std::string& folder) {
  const char* configHome = ::getenv("XDG_CONFIG_HOME");
  if (configHome && configHome[0] == '/') {
    folder = configHome;
  } else {
    const char* home = ::getenv("HOME");
    if (!home || home[0] != '/') return fnfErr;
    folder = JoinPath(home, ".config");
  }
  std::string made;
  for (size_t start = 1; start <= folder.size();) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    made = folder.substr(0, end);
    start = end + 1;
    struct stat st;
    if (::stat(made.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return dirNFErr;
      continue;
    }
    if (errno != ENOENT) return ErrorFromErrno(errno);
    if (!create) return fnfErr;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return ErrorFromErrno(errno);
  }
  char canonical[PATH_MAX];
  if (::realpath(folder.c_str(), canonical) == nullptr) return ErrorFromErrno(errno);
  folder = canonical;
  return noErr;
}

}  // namespace

OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef) {
  if (foundRef == nullptr) return paramErr;
  if (folderType == kPreferencesFolderType) {
    std::string folder;
    OSErr err = ConfigFolder(createFolder, folder);
    if (err != noErr) return err;
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), foundRef, nullptr);
  }
  if (folderType != kTemporaryFolderType) return fnfErr;  // the only other special folder kept here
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

OSErr HGetVol(StringPtr volName, FSVolumeRefNum* vRefNum, SInt32* dirID) {
  if (volName) volName[0] = 0;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return ErrorFromErrno(errno);
  Item item;
  OSErr err = RefFromCanonicalPath(cwd, nullptr, &item);
  if (err != noErr) return err;
  if (item.id > 0x7FFFFFFF) return dirNFErr;  // folder numbers are 31-bit
  if (vRefNum) *vRefNum = VolumeOf(item.st.st_dev);
  if (dirID) *dirID = static_cast<SInt32>(item.id);
  return noErr;
}

OSErr HSetVol(ConstStr63Param, FSVolumeRefNum vRefNum, SInt32 dirID) {
  if (dirID <= 0) return dirNFErr;
  Item item;
  OSErr err = ResolveId(static_cast<uint64_t>(dirID), item);
  if (err != noErr) return err == fnfErr ? dirNFErr : err;
  if (!S_ISDIR(item.st.st_mode)) return dirNFErr;
  if (vRefNum != 0 && VolumeOf(item.st.st_dev) != vRefNum) return nsvErr;
  if (::chdir(item.path.c_str()) != 0) return ErrorFromErrno(errno);
  return noErr;
}
