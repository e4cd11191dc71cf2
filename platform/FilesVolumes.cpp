#include "platform/FilesVolumes.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/Files_p.h"

using namespace files;

namespace {

// Walks up from a path while the folder above lies on the same device: the mount point.
std::string MountRootOf(std::string path, dev_t device) {
  while (path != "/") {
    std::string parent = ParentPath(path);
    struct stat st;
    if (::lstat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    path = parent;
  }
  return path;
}

UInt32 ClampBlocks(uint64_t blocks) { return static_cast<UInt32>(std::min<uint64_t>(blocks, 0xFFFFFFFFu)); }

}  // namespace

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName,
                      FSRef* rootDirectory) {
  std::string somePath;
  if (volumeIndex == 1) {
    somePath = "/";
  } else if (volumeIndex != 0 || !PathOnVolume(volume, somePath)) {
    return nsvErr;
  }
  struct stat st;
  if (::lstat(somePath.c_str(), &st) != 0) return nsvErr;
  std::string root = MountRootOf(somePath, st.st_dev);
  if (actualVolume) *actualVolume = VolumeOf(st.st_dev);
  if (info && whichInfo != kFSVolInfoNone) {
    struct statvfs vfs;
    if (::statvfs(root.c_str(), &vfs) != 0) return ErrorFromErrno(errno);
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (whichInfo & kFSVolInfoSizes) {
      info->totalBytes = static_cast<UInt64>(vfs.f_blocks) * unit;
      info->freeBytes = static_cast<UInt64>(vfs.f_bavail) * unit;
    }
    if (whichInfo & kFSVolInfoBlocks) {
      info->blockSize = static_cast<UInt32>(unit);
      info->totalBlocks = ClampBlocks(vfs.f_blocks);
      info->freeBlocks = ClampBlocks(vfs.f_bavail);
    }
    if (whichInfo & kFSVolInfoFlags) info->flags = (vfs.f_flag & ST_RDONLY) ? kFSVolFlagHardwareLockedMask : 0;
  }
  if (volumeName) {
    *volumeName = HFSUniStr255{};
    if (root != "/") {
      WideString name = DecodeName(LeafName(root));
      volumeName->length = static_cast<UInt16>(std::min<size_t>(name.size(), 255));
      std::copy_n(name.begin(), volumeName->length, volumeName->unicode);
    }
  }
  if (rootDirectory) return RefFromCanonicalPath(root, rootDirectory, nullptr);
  return noErr;
}
