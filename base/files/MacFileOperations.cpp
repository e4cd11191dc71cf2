#include "base/files/MacFileOperations.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/EVekErr.h"
#include "base/CKpFileRef.h"
#include "base/TextToUnicode.h"
#include "libs/qvutility/CCFString.h"
#include "libs/qvutility/CFSIterator.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/DateTimeUtils.h"
#include "platform/FilesTrash.h"
#include "platform/FilesUnicode.h"
#include "platform/FilesVolumes.h"
#include "platform/LaunchServices.h"
#include "base/files/CFHolder_p.h"
#include "base/files/MacFileBuffer.h"
#include "base/files/MacFileRecords.h"

namespace {

// A line of the hidden list longer than this is cut.
constexpr int32_t kHiddenLineBytes = 512;

OSStatus ParentAndName(const qv::FileSpec& spec, FSRef& parent, HFSUniStr255& name) {
  return spec.GetParentAndName(parent, name);
}

OSStatus CatalogInfo(const qv::FileSpec& spec, FSCatalogInfoBitmap which, FSCatalogInfo& info, FSRef* refOut = nullptr) {
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err == noErr) err = FSGetCatalogInfo(&ref, which, &info, nullptr, nullptr, nullptr);
  if (err == noErr && refOut) *refOut = ref;
  return err;
}

bool IsFolderInfo(const FSCatalogInfo& info) { return (info.nodeFlags & kFSNodeIsDirectoryMask) != 0; }

OSStatus SetLockedRef(const FSRef& ref, bool locked) {
  FSCatalogInfo info;
  OSStatus err = FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr);
  if (err != noErr) return err;
  if (((info.nodeFlags & kFSNodeLockedMask) != 0) == locked) return noErr;
  info.nodeFlags = static_cast<UInt16>(info.nodeFlags ^ kFSNodeLockedMask);
  return FSSetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info);
}

// Empties a folder depth-first: each item unlocked, a folder emptied, then deleted. The first
// failure ends the walk.
OSStatus DeleteFolderContents(const FSRef& folder, int depth) {
  if (depth > 1024) return ioErr;  // deeper than any real tree: a loop in the catalog
  CFSIterator children;
  OSStatus err = children.Init(folder, kFSIterateFlat, kFSCatInfoNodeFlags, 16);
  if (err != noErr) return err;
  while (children.HasMore()) {
    FSRef child;
    FSCatalogInfo info{};
    children.Get(child);
    children.Get(info);
    if ((err = SetLockedRef(child, false)) != noErr) return err;
    if (IsFolderInfo(info) && (err = DeleteFolderContents(child, depth + 1)) != noErr) return err;
    if ((err = FSDeleteObject(&child)) != noErr) return err;
    children.Next();
  }
  return noErr;
}

OSStatus VolumeFlagsOf(const FSRef& item, UInt16& flags) {
  FSCatalogInfo info;
  OSStatus err = FSGetCatalogInfo(&item, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
  if (err != noErr) return err;
  FSVolumeInfo volume{};
  if ((err = FSGetVolumeInfo(info.volume, 0, nullptr, kFSVolInfoFlags, &volume, nullptr, nullptr)) != noErr) return err;
  flags = volume.flags;
  return noErr;
}

bool VolumeIsLocked(UInt16 flags) {
  return (flags & (kFSVolFlagHardwareLockedMask | kFSVolFlagSoftwareLockedMask)) != 0;
}

uint32_t LocalSecondsFromUTCDateTime(const UTCDateTime& utc) {
  LocalDateTime local{};
  ConvertUTCToLocalDateTime(&utc, &local);
  return local.lowSeconds - kMacToUnixEpochSeconds;
}

bool LaterThan(const UTCDateTime& a, const UTCDateTime& b) {
  uint64_t secondsA = (static_cast<uint64_t>(a.highSeconds) << 32) | a.lowSeconds;
  uint64_t secondsB = (static_cast<uint64_t>(b.highSeconds) << 32) | b.lowSeconds;
  return secondsA != secondsB ? secondsA > secondsB : a.fraction > b.fraction;
}

int32_t CopyOutString(CFStringRef text, int32_t n, WideChar* buffer) {
  if (text == nullptr || buffer == nullptr || n <= 0) return 0;
  CFIndex length = std::min<CFIndex>(CFStringGetLength(text), n - 1);
  CFStringGetCharacters(text, CFRangeMake(0, length), buffer);
  buffer[length] = 0;
  return 0;
}

const std::vector<WideString>& HiddenList() {
  // Read once, on first use; the start-up volume's top folder is "/".
  static const std::vector<WideString> names = [] {
    qv::FileSpec top;
    if (top.Init(reinterpret_cast<const UInt8*>("/"), false) != noErr) return std::vector<WideString>();
    FSRef root;
    if (top.GetFSRef(root) != noErr) return std::vector<WideString>();
    qv::FileSpec hidden;
    hidden.Init(root, CCFString(u".hidden"), true);
    return ReadHiddenList(hidden);
  }();
  return names;
}

bool IsNameInHiddenList(const qv::FileSpec& spec) {
  FSRef parent, item;
  HFSUniStr255 name;
  if (ParentAndName(spec, parent, name) != noErr || spec.GetFSRef(item) != noErr) return false;
  // Only items directly in the top folder of their volume.
  FSCatalogInfo info;
  FSRef root;
  if (FSGetCatalogInfo(&item, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) != noErr ||
      FSGetVolumeInfo(info.volume, 0, nullptr, kFSVolInfoNone, nullptr, nullptr, &root) != noErr ||
      FSCompareFSRefs(&parent, &root) != noErr) {
    return false;
  }
  for (const WideString& hidden : HiddenList()) {
    if (FilesCompareNames(hidden.data(), static_cast<UniCharCount>(hidden.size()), name.unicode, name.length) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t CreateFolderForFileSpec(const qv::FileSpec& spec) {
  FSRef parent;
  HFSUniStr255 name;
  OSStatus err = ParentAndName(spec, parent, name);
  if (err == noErr) {
    err = FSCreateDirectoryUnicode(&parent, name.length, name.unicode, kFSCatInfoNone, nullptr, nullptr, nullptr,
                                   nullptr);
  }
  return MapFileError(err);
}

int32_t CreateFileForFileSpec(const qv::FileSpec& spec, OSType creator, OSType type) {
  FSRef parent;
  HFSUniStr255 name;
  OSStatus err = ParentAndName(spec, parent, name);
  if (err != noErr) return MapFileError(err);
  FileInfo finder{};
  finder.fileType = type ? type : kUnknownFourCharCode;
  finder.fileCreator = creator ? creator : kUnknownFourCharCode;
  FSCatalogInfo info{};
  std::memcpy(info.finderInfo, &finder, sizeof finder);
  return MapFileError(
      FSCreateFileUnicode(&parent, name.length, name.unicode, kFSCatInfoFinderInfo, &info, nullptr, nullptr));
}

int32_t DeleteItemAtFileSpec(const qv::FileSpec& spec) {
  FSRef ref;
  if (MakeFSRefFromFileSpec(spec, ref) != noErr) return kEFileNotFound;
  FSCatalogInfo info;
  OSStatus err = FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr);
  if (err != noErr) return MapFileError(err);
  if (IsFolderInfo(info)) {
    // A locked folder cannot go; emptying it first would only lose its contents.
    if (info.nodeFlags & kFSNodeLockedMask) return kEFileIsReadOnly;
    if ((err = DeleteFolderContents(ref, 0)) != noErr) return MapFileError(err);
  }
  return MapFileError(FSDeleteObject(&ref));
}

int32_t RenameFileSpec(const qv::FileSpec& spec, const WideChar* name, qv::FileSpec& out) {
  if (name == nullptr) return kEBadParam;
  FSRef ref, renamed;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err == noErr) {
    err = FSRenameUnicode(&ref, static_cast<UniCharCount>(std::char_traits<char16_t>::length(name)), name,
                          kTextEncodingUnicodeDefault, &renamed);
  }
  if (err == noErr) err = MakeFileSpecFromFSRef(renamed, out);
  return MapFileError(err);
}

int32_t MoveRenameFileSpec(const qv::FileSpec& source, const qv::FileSpec& destination) {
  qv::FileSpec from = source, to = destination;
  OSStatus err = from.ConvertFromFSRef();
  if (err == noErr) err = to.ConvertFromFSRef();
  if (err != noErr) return err;
  return from.MoveRenameCompat(to);
}

int32_t ExchangeFileSpecs(const qv::FileSpec& first, const qv::FileSpec& second) {
  FSCatalogInfo info;
  OSStatus err = CatalogInfo(first, kFSCatInfoNodeFlags, info);
  if (err == noErr && IsFolderInfo(info)) return kFileSpecUnusable;
  err = CatalogInfo(second, kFSCatInfoNodeFlags, info);
  if (err == fnfErr || err == nsvErr || err == dirNFErr) return MapFileError(MoveRenameFileSpec(first, second));
  if (err != noErr) return MapFileError(err);
  if (IsFolderInfo(info)) return kFileSpecUnusable;
  qv::FileSpec a = first, b = second;
  a.ConvertFromFSRef();
  b.ConvertFromFSRef();
  return MapFileError(a.ExchangeObjects(b));
}

int32_t CopyFileSpec(const qv::FileSpec& source, const qv::FileSpec& destination) {
  FSCatalogInfo info;
  FSRef ignored;
  if (CatalogInfo(source, kFSCatInfoNodeFlags, info) != noErr || IsFolderInfo(info) ||
      MakeFSRefFromFileSpec(destination, ignored) == noErr) {
    return kFileSpecUnusable;
  }
  return MapFileError(CopyFileData(source, destination));
}

int32_t CopyFileData(const qv::FileSpec& source, const qv::FileSpec& destination) {
  FSRef from, folder;
  HFSUniStr255 name;
  OSStatus err = MakeFSRefFromFileSpec(source, from);
  if (err == noErr) err = ParentAndName(destination, folder, name);
  if (err != noErr) return err;
  // Made under a scratch name beside the destination and put in place when complete, so a failure
  // (a full disk among them) leaves no partial file.
  return FSCopyObjectSync(&from, &folder, CCFString(name), nullptr, kFSFileOperationDefaultOptions);
}

int32_t SetFileSpecLocked(const qv::FileSpec& spec, bool locked) {
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err == noErr) err = SetLockedRef(ref, locked);
  return MapFileError(err);
}

int32_t IsFileSpecLocked(const qv::FileSpec& spec, bool* locked) {
  if (locked) *locked = false;
  FSCatalogInfo info;
  FSRef ref;
  OSStatus err = CatalogInfo(spec, kFSCatInfoNodeFlags, info, &ref);
  UInt16 volumeFlags = 0;
  if (err == noErr) err = VolumeFlagsOf(ref, volumeFlags);
  if (err != noErr) return MapFileError(err);
  if (locked) *locked = (info.nodeFlags & kFSNodeLockedMask) != 0 || VolumeIsLocked(volumeFlags);
  return 0;
}

int32_t GetFileSpecDates(const qv::FileSpec& spec, uint32_t* created, uint32_t* modified) {
  FSCatalogInfo info;
  OSStatus err = CatalogInfo(spec, kFSCatInfoCreateDate | kFSCatInfoContentMod, info);
  if (err != noErr) return MapFileError(err);
  if (created) *created = LocalSecondsFromUTCDateTime(info.createDate);
  if (modified) *modified = LocalSecondsFromUTCDateTime(info.contentModDate);
  return 0;
}

int32_t GetFileSpecLatestDates(const qv::FileSpec& spec, uint32_t* created, uint32_t* changed) {
  FSCatalogInfo info;
  OSStatus err = CatalogInfo(spec, kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoAttrMod, info);
  if (err != noErr) return MapFileError(err);
  if (created) *created = LocalSecondsFromUTCDateTime(info.createDate);
  if (changed) {
    const UTCDateTime& later =
        LaterThan(info.attributeModDate, info.contentModDate) ? info.attributeModDate : info.contentModDate;
    *changed = LocalSecondsFromUTCDateTime(later);
  }
  return 0;
}

int32_t GetFileSpecAccessRights(const qv::FileSpec& spec, uint32_t* rights) {
  if (rights == nullptr) return kEBadParam;
  *rights = 3;
  FSRef parent, ref;
  HFSUniStr255 name;
  OSStatus err = ParentAndName(spec, parent, name);
  UInt16 volumeFlags = 0;
  if (err == noErr && VolumeFlagsOf(parent, volumeFlags) == noErr && VolumeIsLocked(volumeFlags)) *rights &= ~2u;
  FSCatalogInfo info;
  if (err == noErr) err = CatalogInfo(spec, kFSCatInfoNodeFlags, info, &ref);
  if (err != noErr) return MapFileError(err);
  if (info.nodeFlags & kFSNodeLockedMask) *rights &= ~2u;
  return 0;
}

int32_t SetFileSpecDataLength(const qv::FileSpec& spec, uint32_t length) {
  FSCatalogInfo info;
  FSRef ref;
  OSStatus err = CatalogInfo(spec, kFSCatInfoNodeFlags, info, &ref);
  if (err != noErr) return MapFileError(err);
  if (IsFolderInfo(info)) return kFileIOError;
  HFSUniStr255 dataFork;
  FSGetDataForkName(&dataFork);
  FSIORefNum fork;
  if ((err = FSOpenFork(&ref, dataFork.length, dataFork.unicode, fsWrPerm, &fork)) != noErr) return MapFileError(err);
  err = FSSetForkSize(fork, fsFromStart, length);
  OSStatus closeErr = FSCloseFork(fork);
  return MapFileError(err != noErr ? err : closeErr);
}

int32_t GetFileSpecDataLength(const qv::FileSpec& spec, uint32_t* length) {
  if (length == nullptr) return kEBadParam;
  FSCatalogInfo info;
  OSStatus err = CatalogInfo(spec, kFSCatInfoNodeFlags | kFSCatInfoDataSizes, info);
  if (err != noErr) return MapFileError(err);
  *length = IsFolderInfo(info) ? 0 : static_cast<uint32_t>(std::min<UInt64>(info.dataLogicalSize, 0xFFFFFFFFu));
  return 0;
}

int32_t GetFileTypeOfFileSpec(const qv::FileSpec& spec, OSType* type) {
  if (type == nullptr) return kEBadParam;
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  LSItemInfoRecord item{};
  if (err == noErr) err = LSCopyItemInfoForRef(&ref, kLSRequestTypeCreator, &item);
  if (err != noErr) return MapFileError(err);
  *type = item.filetype;
  return 0;
}

int32_t GetFileSpecDisplayName(const qv::FileSpec& spec, int32_t n, WideChar* buffer) {
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err != noErr) return MapFileError(err);
  CFHolder<CFStringRef> name;
  if (LSCopyDisplayNameForRef(&ref, name.Out()) != noErr) return 0;
  return CopyOutString(name.Get(), n, buffer);
}

int32_t GetFileSpecKindString(const qv::FileSpec& spec, int32_t n, WideChar* buffer) {
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err != noErr) return MapFileError(err);
  CFHolder<CFStringRef> kind;
  if (LSCopyKindStringForRef(&ref, kind.Out()) != noErr) return 0;
  return CopyOutString(kind.Get(), n, buffer);
}

int32_t IsVolumeRootFileSpec(const qv::FileSpec& spec, bool* isRoot) {
  if (isRoot) *isRoot = false;
  // An item can only be the root of its own volume, so that one root is the one to compare with.
  FSCatalogInfo info;
  FSRef ref, root;
  OSStatus err = CatalogInfo(spec, kFSCatInfoVolume, info, &ref);
  if (err == noErr) err = FSGetVolumeInfo(info.volume, 0, nullptr, kFSVolInfoNone, nullptr, nullptr, &root);
  if (err != noErr || FSCompareFSRefs(&ref, &root) != noErr) return kEFileNotFound;
  if (isRoot) *isRoot = true;
  return 0;
}

int32_t IsFileSpecVisible(const qv::FileSpec& spec, bool* visible) {
  if (visible == nullptr) return kEBadParam;
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  LSItemInfoRecord item{};
  if (err == noErr) err = LSCopyItemInfoForRef(&ref, kLSRequestBasicFlagsOnly, &item);
  if (err != noErr) return MapFileError(err);
  *visible = !(item.flags & kLSItemInfoIsInvisible) && !IsNameInHiddenList(spec);
  return 0;
}

std::vector<WideString> ReadHiddenList(const qv::FileSpec& file) {
  std::vector<WideString> names;
  CMacFileBuffer* buffer = nullptr;
  if (OpenMacFileBuffer(file, false, &buffer) != 0) return names;
  char line[kHiddenLineBytes + 1];
  uint32_t count = 0;
  while (ReadLineFromFileBuffer(buffer, line, kHiddenLineBytes, &count) == 0) {
    if (count == 0) continue;
    UniChar units[kHiddenLineBytes];
    uint32_t written = 0;
    try {
      if (!TextToUnicode(line, count, nullptr, units, kHiddenLineBytes, &written, -1)) continue;
    } catch (const EVekErr&) {
      continue;
    }
    names.emplace_back(units, std::min<uint32_t>(written, 255));
  }
  CloseMacFileBuffer(buffer);
  return names;
}

int32_t MoveFileSpecToTrash(const qv::FileSpec& spec) {
  FSRef ref;
  OSStatus err = MakeFSRefFromFileSpec(spec, ref);
  if (err == noErr) err = FSMoveObjectToTrashSync(&ref, nullptr, 0);
  return MapFileError(err);
}
