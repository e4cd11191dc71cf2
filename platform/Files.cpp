// Catalog information and the operations that create, delete, rename, move and exchange items.

#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Files_p.h"

namespace files {

namespace {

constexpr uint64_t kMacEpochOffset = 2082844800;  // seconds from 1904-01-01 to 1970-01-01

UTCDateTime ToUTCDateTime(const struct timespec& time) {
  uint64_t seconds = time.tv_sec < -static_cast<int64_t>(kMacEpochOffset) ? 0 : time.tv_sec + kMacEpochOffset;
  UTCDateTime result;
  result.highSeconds = static_cast<UInt16>(seconds >> 32);
  result.lowSeconds = static_cast<UInt32>(seconds);
  result.fraction = static_cast<UInt16>((static_cast<uint64_t>(time.tv_nsec) << 16) / 1000000000u);
  return result;
}

struct timespec FromUTCDateTime(const UTCDateTime& date) {
  uint64_t seconds = (static_cast<uint64_t>(date.highSeconds) << 32) | date.lowSeconds;
  struct timespec time;
  time.tv_sec = static_cast<time_t>(static_cast<int64_t>(seconds) - static_cast<int64_t>(kMacEpochOffset));
  time.tv_nsec = static_cast<long>((static_cast<uint64_t>(date.fraction) * 1000000000u) >> 16);
  return time;
}

// The Finder information areas are stored big-endian; these layouts say which bytes form 16-bit
// ('W') and which 32-bit ('L') fields: a file's FileInfo and ExtendedFileInfo, a folder's
// FolderInfo and ExtendedFolderInfo.
constexpr const char* kFileLayout = "LLWWWW";
constexpr const char* kFileExtLayout = "WWWWWWL";
constexpr const char* kFolderLayout = "WWWWWWWW";
constexpr const char* kFolderExtLayout = "WWLWWL";

void SwapFields(const UInt8* from, UInt8* to, const char* layout, bool toHost) {
  for (; *layout; ++layout) {
    size_t width = *layout == 'L' ? 4 : 2;
    uint32_t value = 0;
    if (toHost) {
      for (size_t i = 0; i < width; ++i) value = (value << 8) | from[i];
      if (width == 4) {
        std::memcpy(to, &value, 4);
      } else {
        uint16_t half = static_cast<uint16_t>(value);
        std::memcpy(to, &half, 2);
      }
    } else {
      if (width == 4) {
        std::memcpy(&value, from, 4);
      } else {
        uint16_t half;
        std::memcpy(&half, from, 2);
        value = half;
      }
      for (size_t i = 0; i < width; ++i) to[i] = static_cast<UInt8>(value >> (8 * (width - 1 - i)));
    }
    from += width;
    to += width;
  }
}

OSType FourCC(const char (&code)[5]) {
  return (static_cast<OSType>(static_cast<UInt8>(code[0])) << 24) |
         (static_cast<OSType>(static_cast<UInt8>(code[1])) << 16) |
         (static_cast<OSType>(static_cast<UInt8>(code[2])) << 8) | static_cast<UInt8>(code[3]);
}

// File types of files without stored Finder information, by extension.
OSType TypeFromExtension(const std::string& name) {
  static const struct {
    const char* extension;
    char type[5];
  } kTypes[] = {
      {"png", "PNG "}, {"jpg", "JPEG"}, {"jpeg", "JPEG"}, {"jpe", "JPEG"}, {"gif", "GIFf"}, {"bmp", "BMPf"},
      {"tif", "TIFF"}, {"tiff", "TIFF"}, {"pct", "PICT"}, {"pict", "PICT"}, {"tga", "TPIC"}, {"psd", "8BPS"},
      {"pdf", "PDF "}, {"eps", "EPSF"}, {"swf", "SWFL"}, {"txt", "TEXT"}, {"text", "TEXT"}, {"htm", "TEXT"},
      {"html", "TEXT"}, {"css", "TEXT"}, {"js", "TEXT"}, {"jsf", "TEXT"}, {"jsx", "TEXT"}, {"xml", "TEXT"},
      {"htt", "TEXT"}, {"xtt", "TEXT"}, {"rtf", "RTF "}, {"ico", "ICO "}, {"zip", "ZIP "}, {"mov", "MooV"},
  };
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return 0;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& entry : kTypes) {
    if (extension == entry.extension) return FourCC(entry.type);
  }
  return 0;
}

bool ReadFinderAttribute(const std::string& path, UInt8 (&raw)[32]) {
  std::memset(raw, 0, sizeof raw);
  return ::lgetxattr(path.c_str(), kFinderInfoAttribute, raw, sizeof raw) == static_cast<ssize_t>(sizeof raw);
}

void FillFinderInfo(const Item& item, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* info) {
  UInt8 raw[32];
  bool stored = ReadFinderAttribute(item.path, raw);
  bool folder = S_ISDIR(item.st.st_mode);
  SwapFields(raw, info->finderInfo, folder ? kFolderLayout : kFileLayout, true);
  SwapFields(raw + 16, info->extFinderInfo, folder ? kFolderExtLayout : kFileExtLayout, true);
  if (!(whichInfo & kFSCatInfoFinderInfo)) return;
  // The finder flags sit at offset 8 in both FileInfo and FolderInfo.
  UInt16 flags;
  std::memcpy(&flags, info->finderInfo + 8, 2);
  std::string leaf = LeafName(item.path);
  if (!leaf.empty() && leaf[0] == '.') flags |= kIsInvisible;
  if (S_ISLNK(item.st.st_mode)) {
    // A symbolic link is this platform's alias file.
    FileInfo file;
    std::memcpy(&file, info->finderInfo, sizeof file);
    file.fileType = FourCC("slnk");
    file.fileCreator = FourCC("rhap");
    std::memcpy(info->finderInfo, &file, sizeof file);
    flags |= kIsAlias;
  } else if (!folder && !stored) {
    OSType type = TypeFromExtension(leaf);
    std::memcpy(info->finderInfo, &type, sizeof type);
  }
  std::memcpy(info->finderInfo + 8, &flags, 2);
}

OSErr WriteFinderInfo(const Item& item, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* info) {
  UInt8 raw[32];
  ReadFinderAttribute(item.path, raw);
  bool folder = S_ISDIR(item.st.st_mode);
  if (whichInfo & kFSCatInfoFinderInfo) SwapFields(info->finderInfo, raw, folder ? kFolderLayout : kFileLayout, false);
  if (whichInfo & kFSCatInfoFinderXInfo) {
    SwapFields(info->extFinderInfo, raw + 16, folder ? kFolderExtLayout : kFileExtLayout, false);
  }
  if (::lsetxattr(item.path.c_str(), kFinderInfoAttribute, raw, sizeof raw, 0) != 0) return ErrorFromErrno(errno);
  return noErr;
}

UInt32 CountVisibleEntries(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  UInt32 count = 0;
  if (!dir) return 0;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != ".." && name != kForksFolder) ++count;
  }
  return count;
}

}  // namespace

bool IsLocked(const struct stat& st) { return !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

OSErr FillCatalogInfo(const Item& item, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* info) {
  if (info == nullptr || whichInfo == kFSCatInfoNone) return noErr;
  const struct stat& st = item.st;
  bool folder = S_ISDIR(st.st_mode);
  if (whichInfo & kFSCatInfoTextEncoding) info->textEncodingHint = kTextEncodingUnicodeDefault;
  if (whichInfo & kFSCatInfoNodeFlags) {
    info->nodeFlags = static_cast<UInt16>((folder ? kFSNodeIsDirectoryMask : 0) | (IsLocked(st) ? kFSNodeLockedMask : 0) |
                                          OpenForkFlags(item.id));
  }
  if (whichInfo & kFSCatInfoVolume) info->volume = VolumeOf(st.st_dev);
  if (whichInfo & kFSCatInfoParentDirID) info->parentDirID = static_cast<UInt32>(item.parentId);
  if (whichInfo & kFSCatInfoNodeID) info->nodeID = static_cast<UInt32>(item.id);
  if (whichInfo & kFSCatInfoSharingFlags) info->sharingFlags = 0;
  if (whichInfo & kFSCatInfoUserPrivs) info->userPrivileges = 0;
  if (whichInfo & (kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoAttrMod | kFSCatInfoAccessDate |
                   kFSCatInfoBackupDate)) {
    struct statx sx;
    struct timespec birth = st.st_mtim;
    if (::statx(AT_FDCWD, item.path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
        (sx.stx_mask & STATX_BTIME)) {
      birth.tv_sec = sx.stx_btime.tv_sec;
      birth.tv_nsec = sx.stx_btime.tv_nsec;
    }
    if (whichInfo & kFSCatInfoCreateDate) info->createDate = ToUTCDateTime(birth);
    if (whichInfo & kFSCatInfoContentMod) info->contentModDate = ToUTCDateTime(st.st_mtim);
    if (whichInfo & kFSCatInfoAttrMod) info->attributeModDate = ToUTCDateTime(st.st_ctim);
    if (whichInfo & kFSCatInfoAccessDate) info->accessDate = ToUTCDateTime(st.st_atim);
    if (whichInfo & kFSCatInfoBackupDate) info->backupDate = UTCDateTime{};
  }
  if (whichInfo & kFSCatInfoPermissions) {
    info->permissions = FSPermissionInfo{};
    info->permissions.userID = st.st_uid;
    info->permissions.groupID = st.st_gid;
    info->permissions.mode = static_cast<UInt16>(st.st_mode & 0xFFFF);
    info->permissions.userAccess = static_cast<UInt8>(((st.st_mode & S_IRUSR) ? 0x02 : 0) | ((st.st_mode & S_IWUSR) ? 0x04 : 0));
  }
  if (whichInfo & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) FillFinderInfo(item, whichInfo, info);
  if (whichInfo & kFSCatInfoValence) info->valence = folder ? CountVisibleEntries(item.path) : 0;
  if (whichInfo & kFSCatInfoDataSizes) {
    info->dataLogicalSize = folder ? 0 : static_cast<UInt64>(st.st_size);
    info->dataPhysicalSize = folder ? 0 : static_cast<UInt64>(st.st_blocks) * 512;
  }
  if (whichInfo & kFSCatInfoRsrcSizes) {
    struct stat fork;
    bool has = !folder && ::lstat(ResourceForkPath(item.path).c_str(), &fork) == 0 && S_ISREG(fork.st_mode);
    info->rsrcLogicalSize = has ? static_cast<UInt64>(fork.st_size) : 0;
    info->rsrcPhysicalSize = has ? static_cast<UInt64>(fork.st_blocks) * 512 : 0;
  }
  return noErr;
}

OSErr MakeSpec(const Item& item, FSSpec* spec) {
  std::string leaf = LeafName(item.path);
  if (leaf.size() > 63 || item.parentId > 0x7FFFFFFF) return bdNamErr;
  *spec = FSSpec{};
  spec->vRefNum = VolumeOf(item.st.st_dev);
  spec->parID = static_cast<SInt32>(item.parentId);
  spec->name[0] = static_cast<unsigned char>(leaf.size());
  std::memcpy(spec->name + 1, leaf.data(), leaf.size());
  return noErr;
}

}  // namespace files

using namespace files;

namespace {

OSErr ResolveFolder(const FSRef* ref, Item& folder) {
  OSErr err = Resolve(ref, folder);
  if (err == noErr && !S_ISDIR(folder.st.st_mode)) err = errFSNotAFolder;
  return err;
}

// A name for a short-lived item beside others, unique within this process and unlikely elsewhere;
// callers create it exclusively.
std::string ScratchName(const char* purpose) {
  static std::atomic<unsigned> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, ".%s-%d-%u", purpose, static_cast<int>(::getpid()), counter.fetch_add(1));
  return name;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: check, then rename (a narrow race remains there).
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Makes a rename in the folder durable: without it a crash soon after a replacement can bring back
// the old name's contents, or neither. Failure is not reported; the rename itself has happened.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int Exchange(const std::string& path1, const std::string& path2) {
  if (::renameat2(AT_FDCWD, path1.c_str(), AT_FDCWD, path2.c_str(), RENAME_EXCHANGE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // Without an atomic exchange: three renames through a scratch name beside the first item,
  // undone step by step when one fails.
  std::string scratch = JoinPath(ParentPath(path1), ScratchName("exchange"));
  if (int error = RenameNoReplace(path1, scratch)) return error;
  if (int error = RenameNoReplace(path2, path1)) {
    ::rename(scratch.c_str(), path1.c_str());
    return error;
  }
  if (int error = RenameNoReplace(scratch, path2)) {
    ::rename(path1.c_str(), path2.c_str());
    ::rename(scratch.c_str(), path1.c_str());
    return error;
  }
  return 0;
}

OSErr CreateItem(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, FSCatalogInfoBitmap whichInfo,
                 const FSCatalogInfo* catalogInfo, bool folder, FSRef* newRef, FSSpec* newSpec, UInt32* newDirID) {
  if (name == nullptr && nameLength > 0) return paramErr;
  Item parent;
  OSErr err = ResolveFolder(parentRef, parent);
  if (err != noErr) return err;
  WideStringView units(name ? name : u"", nameLength);
  std::string onDisk;
  struct stat st;
  err = FindChild(parent, units, onDisk, st);
  if (err == noErr) return dupFNErr;  // also a name that differs only in its normal form
  if (err != fnfErr) return err;
  if ((err = CheckNewName(units, onDisk)) != noErr) return err;
  std::string path = JoinPath(parent.path, onDisk);
  if (folder) {
    if (::mkdir(path.c_str(), 0777) != 0) return ErrorFromErrno(errno);
  } else {
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return ErrorFromErrno(errno);
    ::close(fd);
    // A fork under this name outlived a file removed behind our back; the new file starts without.
    RemoveResourceFork(path);
  }
  Item item;
  if (::lstat(path.c_str(), &st) != 0) return ErrorFromErrno(errno);
  FSRef ref;
  if ((err = RegisterChild(parent, onDisk, st, &ref, &item)) != noErr) return err;
  if (catalogInfo && (whichInfo & kFSCatInfoSettableInfo)) {
    err = FSSetCatalogInfo(&ref, whichInfo & kFSCatInfoSettableInfo, catalogInfo);
    if (err != noErr) {
      // Nothing half-made stays behind.
      folder ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
      NoteRemoved(item.id);
      return err;
    }
  }
  if (newRef) *newRef = ref;
  if (newSpec && (err = MakeSpec(item, newSpec)) != noErr) return err;
  if (newDirID) *newDirID = static_cast<UInt32>(item.id);
  return noErr;
}

// Removes a folder; a hidden forks folder left in it holds only forks of items that are gone.
int RemoveFolder(const std::string& path) {
  if (::rmdir(path.c_str()) == 0) return 0;
  int error = errno;
  if (error != ENOTEMPTY && error != EEXIST) return error;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return error;
  bool onlyForks = true;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != ".." && name != kForksFolder) onlyForks = false;
  }
  if (!onlyForks) return error;
  std::string forks = JoinPath(path, kForksFolder);
  std::unique_ptr<DIR, int (*)(DIR*)> forkDir(::opendir(forks.c_str()), ::closedir);
  if (forkDir) {
    while (dirent* entry = ::readdir(forkDir.get())) {
      std::string_view name(entry->d_name);
      if (name != "." && name != "..") ::unlink(JoinPath(forks, name).c_str());
    }
  }
  ::rmdir(forks.c_str());
  return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef) {
  Item item;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  if ((err = FillCatalogInfo(item, whichInfo, catalogInfo)) != noErr) return err;
  if (outName) {
    WideString name = item.parentId == 0 ? WideString(u"/") : DecodeName(LeafName(item.path));
    outName->length = static_cast<UInt16>(std::min<size_t>(name.size(), 255));
    std::copy_n(name.begin(), outName->length, outName->unicode);
  }
  if (fsSpec && (err = MakeSpec(item, fsSpec)) != noErr) return err;
  if (parentRef) {
    // The root has no parent: its parent reference is all zero, which no call accepts.
    Item parent;
    if (item.parentId == 0) {
      *parentRef = FSRef{};
    } else if ((err = ResolveId(item.parentId, parent)) != noErr) {
      return err;
    } else {
      MakeRef(parent.id, parent.st.st_dev, parentRef);
    }
  }
  return noErr;
}

OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo) {
  if (catalogInfo == nullptr) return paramErr;
  Item item;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  bool changeLock = (whichInfo & kFSCatInfoNodeFlags) &&
                    ((catalogInfo->nodeFlags & kFSNodeLockedMask) != 0) != IsLocked(item.st);
  bool lock = changeLock && (catalogInfo->nodeFlags & kFSNodeLockedMask);
  // Never through a symbolic link: its target is another item. fchmodat refuses links.
  auto setMode = [&](mode_t mode) {
    return ::fchmodat(AT_FDCWD, item.path.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0 ? OSErr{noErr} : ErrorFromErrno(errno);
  };
  if (S_ISLNK(item.st.st_mode) && (changeLock || (whichInfo & kFSCatInfoPermissions))) {
    return errFSOperationNotSupported;
  }
  mode_t mode = item.st.st_mode & 07777;
  if (changeLock && !lock) {
    mode |= S_IWUSR;
    if ((err = setMode(mode)) != noErr) return err;
  }
  if (whichInfo & kFSCatInfoPermissions) {
    mode = (catalogInfo->permissions.mode & 07777);
    if (changeLock) mode = lock ? mode & ~0222 : mode | S_IWUSR;
    if ((err = setMode(mode)) != noErr) return err;
  }
  if (whichInfo & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
    if ((err = WriteFinderInfo(item, whichInfo, catalogInfo)) != noErr) return err;
  }
  if (whichInfo & (kFSCatInfoContentMod | kFSCatInfoAccessDate)) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (whichInfo & kFSCatInfoAccessDate) times[0] = FromUTCDateTime(catalogInfo->accessDate);
    if (whichInfo & kFSCatInfoContentMod) times[1] = FromUTCDateTime(catalogInfo->contentModDate);
    if (::utimensat(AT_FDCWD, item.path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return ErrorFromErrno(errno);
  }
  if (lock) {
    if ((err = setMode(mode & ~0222)) != noErr) return err;
  }
  return noErr;
}

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                          FSSpec* newSpec) {
  return CreateItem(parentRef, nameLength, name, whichInfo, catalogInfo, false, newRef, newSpec, nullptr);
}

OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                               FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                               FSSpec* newSpec, UInt32* newDirID) {
  return CreateItem(parentRef, nameLength, name, whichInfo, catalogInfo, true, newRef, newSpec, newDirID);
}

OSErr FSDeleteObject(const FSRef* ref) {
  Item item;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  if (item.parentId == 0) return permErr;
  if (IsLocked(item.st)) return fLckdErr;
  if (OpenForkFlags(item.id) != 0) return fBsyErr;
  if (S_ISDIR(item.st.st_mode)) {
    if (int error = RemoveFolder(item.path)) return ErrorFromErrno(error);
  } else {
    if (::unlink(item.path.c_str()) != 0) return ErrorFromErrno(errno);
    RemoveResourceFork(item.path);
  }
  NoteRemoved(item.id);
  return noErr;
}

OSErr FSRenameUnicode(const FSRef* ref, UniCharCount nameLength, const UniChar* name, TextEncoding, FSRef* newRef) {
  if (name == nullptr && nameLength > 0) return paramErr;
  Item item, parent;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  if (item.parentId == 0) return permErr;
  if (IsLocked(item.st)) return fLckdErr;
  if ((err = ResolveId(item.parentId, parent)) != noErr) return err;
  WideStringView units(name ? name : u"", nameLength);
  std::string onDisk, existing;
  if ((err = CheckNewName(units, onDisk)) != noErr) return err;
  struct stat st;
  err = FindChild(parent, units, existing, st);
  if (err == noErr && (st.st_dev != item.st.st_dev || st.st_ino != item.st.st_ino)) return dupFNErr;
  if (err != noErr && err != fnfErr) return err;
  std::string target = JoinPath(parent.path, onDisk);
  if (target != item.path) {
    // The same item under another form of its name may be replaced; anything else may not.
    int error = err == noErr ? (::rename(item.path.c_str(), target.c_str()) == 0 ? 0 : errno)
                             : RenameNoReplace(item.path, target);
    if (error) return ErrorFromErrno(error);
    if ((err = MoveResourceFork(item.path, target)) != noErr) {
      ::rename(target.c_str(), item.path.c_str());
      return err;
    }
    NoteRenamed(item.id, parent.id, onDisk);
    SyncFolder(parent.path);
  }
  if (newRef) MakeRef(item.id, item.st.st_dev, newRef);
  return noErr;
}

OSErr FSMoveObject(const FSRef* ref, const FSRef* destDirectory, FSRef* newRef) {
  Item item, destination;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  if ((err = ResolveFolder(destDirectory, destination)) != noErr) return err;
  if (item.parentId == 0) return permErr;
  if (item.st.st_dev != destination.st.st_dev) return diffVolErr;
  if (IsLocked(item.st)) return fLckdErr;
  if (destination.id != item.parentId) {
    std::string leaf = LeafName(item.path), existing;
    struct stat st;
    err = FindChild(destination, DecodeName(leaf), existing, st);
    if (err == noErr) return dupFNErr;
    if (err != fnfErr) return err;
    std::string target = JoinPath(destination.path, leaf);
    if (int error = RenameNoReplace(item.path, target)) return ErrorFromErrno(error);
    if ((err = MoveResourceFork(item.path, target)) != noErr) {
      ::rename(target.c_str(), item.path.c_str());
      return err;
    }
    NoteRenamed(item.id, destination.id, leaf);
    SyncFolder(destination.path);
    SyncFolder(ParentPath(item.path));
  }
  if (newRef) MakeRef(item.id, item.st.st_dev, newRef);
  return noErr;
}

OSErr FSExchangeObjects(const FSRef* ref1, const FSRef* ref2) {
  Item item1, item2;
  OSErr err = Resolve(ref1, item1);
  if (err != noErr || (err = Resolve(ref2, item2)) != noErr) return err;
  if (S_ISDIR(item1.st.st_mode) || S_ISDIR(item2.st.st_mode)) return notAFileErr;
  if (item1.id == item2.id) return noErr;
  if (item1.st.st_dev != item2.st.st_dev) return diffVolErr;
  // A locked file keeps its contents: exchanging would replace them as surely as writing.
  if (IsLocked(item1.st) || IsLocked(item2.st)) return fLckdErr;
  if (int error = Exchange(item1.path, item2.path)) return ErrorFromErrno(error);
  if ((err = ExchangeResourceForks(item1.path, item2.path)) != noErr) {
    Exchange(item1.path, item2.path);
    return err;
  }
  NoteExchanged(item1.id, item2.id);
  SyncFolder(ParentPath(item1.path));
  if (ParentPath(item2.path) != ParentPath(item1.path)) SyncFolder(ParentPath(item2.path));
  return noErr;
}

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
  if (source == nullptr || newRef == nullptr || source->name[0] > 63) return paramErr;
  Item folder;
  if (source->parID <= 0) return dirNFErr;
  OSErr err = ResolveId(static_cast<uint64_t>(source->parID), folder);
  if (err != noErr) return err == fnfErr ? dirNFErr : err;
  if (VolumeOf(folder.st.st_dev) != source->vRefNum) return nsvErr;
  std::string bytes(reinterpret_cast<const char*>(source->name + 1), source->name[0]);
  std::string onDisk;
  struct stat st;
  if ((err = FindChild(folder, DecodeName(bytes), onDisk, st)) != noErr) return err;
  return RegisterChild(folder, onDisk, st, newRef, nullptr);
}
