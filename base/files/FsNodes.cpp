#include "base/files/FsNodes.h"

#include <string>

#include "base/CKpFile.h"
#include "base/EVekErr.h"
#include "platform/Files.h"

namespace {

bool RefOf(const CKpFile* file, FSRef& ref) {
  try {
    std::string path = file->GetPosixPath();
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr;
  } catch (const EVekErr&) {
    return false;
  }
}

}  // namespace

bool IsEnterableFolder(const CKpFile* file) {
  if (!file || CKpFile::IsAlias(file) || !CKpFile::IsFolder(file)) return false;
  try {
    return !file->IsPackage();
  } catch (const EVekErr&) {
    return false;
  }
}

bool FsVisitedSet::Enter(const CKpFile* folder) {
  FSRef ref;
  FSCatalogInfo info{};
  if (!folder || !RefOf(folder, ref)) return false;
  if (FSGetCatalogInfo(&ref, kFSCatInfoVolume | kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr) != noErr) {
    return false;
  }
  return seen.emplace(static_cast<uint32_t>(info.volume), info.nodeID).second;
}

bool SetFileLocked(const CKpFile* file, bool locked) {
  FSRef ref;
  FSCatalogInfo info{};
  if (!file || !RefOf(file, ref)) return false;
  if (FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr) return false;
  if (((info.nodeFlags & kFSNodeLockedMask) != 0) == locked) return true;
  info.nodeFlags = static_cast<UInt16>(info.nodeFlags ^ kFSNodeLockedMask);
  return FSSetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info) == noErr;
}
