#include "base/files/MacFolderWalking.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include <unistd.h>

#include "base/EVekErr.h"
#include "libs/qvutility/CFSIterator.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/Aliases.h"
#include "platform/LaunchServices.h"
#include "base/files/MacFileOperations.h"
#include "base/files/MacFileRecords.h"

namespace {

constexpr OSErr kAccessDenied = -5000;
constexpr size_t kCatalogNameUnits = 1023;
constexpr size_t kMaxSuffixUnits = 247;  // eight digits and the suffix make one 255-unit name

// Where names in the private temporary folder start: drawn once per process, so that two
// processes of the same user (two copies of the program, or tests run side by side) do not both
// take 00000002 between looking for a free name and making the file.
int32_t TemporaryFolderSeed() {
  static const int32_t seed = [] {
    std::random_device device;
    const uint32_t mixed = device() ^ (static_cast<uint32_t>(::getpid()) * 0x9E3779B1u);
    return static_cast<int32_t>(mixed % 0x70000000u) + 1;
  }();
  return seed;
}

}  // namespace

int32_t ForEachItemInFolder(const qv::FileSpec& folder, bool resolveAliases, FolderItemCallback callback,
                            void* userData) {
  if (CheckFolderExists(folder) != 0) return kEFileNotFound;
  FSRef folderRef;
  OSStatus err = MakeFSRefFromFileSpec(folder, folderRef);
  if (err != noErr) return MapFileError(err);
  FSIterator iterator = nullptr;
  if ((err = FSOpenIterator(&folderRef, kFSIterateFlat, &iterator)) != noErr) return MapFileError(err);
  struct IteratorCloser {
    FSIterator iterator;
    ~IteratorCloser() { FSCloseIterator(iterator); }
  } closer{iterator};

  int32_t result = 0;
  for (;;) {
    ItemCount got = 0;
    FSCatalogInfo info;
    FSRef ref;
    HFSUniStr255 name;
    err = FSGetCatalogInfoBulk(iterator, 1, &got, nullptr, kFSCatInfoNodeFlags | kFSCatInfoContentMod, &info, &ref,
                               nullptr, &name);
    if (err != noErr || got == 0) {
      result = err;
      break;
    }
    qv::FileSpec item;
    if ((err = MakeFileSpecFromFSRef(ref, item)) != noErr) {
      result = err;
      break;
    }
    int32_t isFolder = (info.nodeFlags & kFSNodeIsDirectoryMask) ? 1 : 0;
    if (resolveAliases && IsAliasFileSpec(item) == 0) {
      FSRef target = ref;
      Boolean targetIsFolder = false, wasAliased = false;
      if (FSResolveAliasFile(&target, true, &targetIsFolder, &wasAliased) == noErr) MakeFileSpecFromFSRef(target, item);
    }
    OSType type = 0;
    if (GetFileTypeOfFileSpec(item, &type) != 0) type = 0;
    if (name.length > 0 && name.unicode[0] == u'.') continue;
    WideChar catalogName[kCatalogNameUnits + 1] = {};
    std::copy_n(name.unicode, std::min<size_t>(name.length, kCatalogNameUnits), catalogName);
    result = callback ? callback(item, catalogName, isFolder, info.contentModDate.highSeconds,
                                 info.contentModDate.lowSeconds, type, userData)
                      : 0;
    if (result != 0) return result;
  }
  if (result == errFSNoMoreItems || result == kAccessDenied) return 0;
  return MapFileError(result);
}

int32_t GenerateUniqueName(int32_t* seed, const FSRef& folder, const FSRef* secondFolder, HFSUniStr255& name,
                           const WideChar* suffix) {
  return CFSIterator::UniqueFileName(seed, &folder, secondFolder, name, suffix);
}

int32_t MakeTempFileSpec(const qv::FileSpec* folder, const WideChar* suffix, qv::FileSpec& out) {
  FSRef temporary;
  bool haveTemporary =
      FSFindFolder(kOnAppropriateDisk, kTemporaryFolderType, kCreateFolder, &temporary) == noErr;
  FSRef target;
  if (folder) {
    OSStatus err = MakeFSRefFromFileSpec(*folder, target);
    if (err != noErr) return MapFileError(err);
  } else if (haveTemporary) {
    target = temporary;
  } else {
    return MapFileError(FSFindFolder(kOnAppropriateDisk, kTemporaryFolderType, kCreateFolder, &target));
  }
  WideString cut = suffix ? WideString(suffix).substr(0, kMaxSuffixUnits) : WideString();
  int32_t seed = folder ? 1 : TemporaryFolderSeed();
  HFSUniStr255 name{};
  OSStatus err = GenerateUniqueName(&seed, target, haveTemporary ? &temporary : nullptr, name,
                                    suffix ? cut.c_str() : nullptr);
  if (err != noErr) return MapFileError(err);
  out.Init(target, name, true);
  return 0;
}
