#include "platform/LaunchServices.h"

#include <cstring>
#include <string>

namespace {

struct ItemFacts {
  HFSUniStr255 name;
  FSCatalogInfo info;
  bool isFolder = false;
  bool hasParent = false;
};

OSStatus ReadFacts(const FSRef* ref, ItemFacts& facts) {
  if (ref == nullptr) return paramErr;
  FSRef parent{};
  OSErr err = FSGetCatalogInfo(ref, kFSCatInfoNodeFlags | kFSCatInfoFinderInfo, &facts.info, &facts.name, nullptr,
                               &parent);
  if (err != noErr) return err;
  static constexpr FSRef kNoParent{};
  facts.hasParent = std::memcmp(&parent, &kNoParent, sizeof parent) != 0;
  facts.isFolder = (facts.info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
  return noErr;
}

UInt16 FinderFlags(const ItemFacts& facts) {
  UInt16 flags;
  std::memcpy(&flags, facts.info.finderInfo + 8, sizeof flags);  // at offset 8 for files and folders
  return flags;
}

// The units after the last '.', when there are any and the '.' is not the first unit.
WideString ExtensionOf(const HFSUniStr255& name) {
  for (int i = name.length - 1; i > 0; --i) {
    if (name.unicode[i] == u'.') return WideString(name.unicode + i + 1, name.unicode + name.length);
  }
  return WideString();
}

bool IsApplicationName(const HFSUniStr255& name) {
  WideString extension = ExtensionOf(name);
  if (extension.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    char16_t lower = extension[i] >= u'A' && extension[i] <= u'Z' ? extension[i] + 32 : extension[i];
    if (lower != u"app"[i]) return false;
  }
  return true;
}

LSItemInfoFlags FlagsOf(const ItemFacts& facts) {
  UInt16 finderFlags = FinderFlags(facts);
  LSItemInfoFlags flags = 0;
  if (facts.isFolder) {
    flags |= kLSItemInfoIsContainer;
    if ((finderFlags & kHasBundle) || IsApplicationName(facts.name)) flags |= kLSItemInfoIsPackage;
    if (IsApplicationName(facts.name)) flags |= kLSItemInfoIsApplication | kLSItemInfoIsNativeApp;
    if (!facts.hasParent) flags |= kLSItemInfoIsVolume;
  } else {
    flags |= kLSItemInfoIsPlainFile;
  }
  if (finderFlags & kIsAlias) flags |= kLSItemInfoIsAliasFile | kLSItemInfoIsSymlink;
  if ((finderFlags & kIsInvisible) || (facts.name.length > 0 && facts.name.unicode[0] == u'.')) {
    flags |= kLSItemInfoIsInvisible;
  }
  return flags;
}

}  // namespace

OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo, LSItemInfoRecord* outItemInfo) {
  if (outItemInfo == nullptr) return paramErr;
  *outItemInfo = LSItemInfoRecord{};
  ItemFacts facts;
  OSStatus err = ReadFacts(inItemRef, facts);
  if (err != noErr) return err;
  if (inWhichInfo & (kLSRequestBasicFlagsOnly | kLSRequestAppTypeFlags | kLSRequestAllFlags)) {
    outItemInfo->flags = FlagsOf(facts);
  }
  if ((inWhichInfo & kLSRequestTypeCreator) && !facts.isFolder) {
    FileInfo finder;
    std::memcpy(&finder, facts.info.finderInfo, sizeof finder);
    outItemInfo->filetype = finder.fileType;
    outItemInfo->creator = finder.fileCreator;
  }
  if (inWhichInfo & kLSRequestExtension) {
    WideString extension = ExtensionOf(facts.name);
    if (!extension.empty()) {
      outItemInfo->extension = CFStringCreateWithCharacters(kCFAllocatorDefault, extension.data(),
                                                            static_cast<CFIndex>(extension.size()));
    }
  }
  return noErr;
}

OSStatus LSCopyDisplayNameForRef(const FSRef* inRef, CFStringRef* outDisplayName) {
  if (outDisplayName == nullptr) return paramErr;
  *outDisplayName = nullptr;
  ItemFacts facts;
  OSStatus err = ReadFacts(inRef, facts);
  if (err != noErr) return err;
  // Names hold ':' where the user sees '/' (the colon is the path separator of the system's
  // own paths).
  WideString display(facts.name.unicode, facts.name.length);
  for (char16_t& unit : display) {
    if (unit == u':') unit = u'/';
  }
  *outDisplayName = CFStringCreateWithCharacters(kCFAllocatorDefault, display.data(), static_cast<CFIndex>(display.size()));
  return *outDisplayName ? noErr : memFullErr;
}

OSStatus LSCopyKindStringForRef(const FSRef* inFSRef, CFStringRef* outKindString) {
  if (outKindString == nullptr) return paramErr;
  *outKindString = nullptr;
  ItemFacts facts;
  OSStatus err = ReadFacts(inFSRef, facts);
  if (err != noErr) return err;
  LSItemInfoFlags flags = FlagsOf(facts);
  WideString kind;
  if (flags & kLSItemInfoIsAliasFile) {
    kind = u"Alias";
  } else if (flags & kLSItemInfoIsVolume) {
    kind = u"Volume";
  } else if (flags & kLSItemInfoIsApplication) {
    kind = u"Application";
  } else if (facts.isFolder) {
    kind = u"Folder";
  } else if (WideString extension = ExtensionOf(facts.name); !extension.empty()) {
    for (char16_t& unit : extension) {
      if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - 32);
    }
    kind = extension + u" File";
  } else {
    kind = u"Document";
  }
  *outKindString = CFStringCreateWithCharacters(kCFAllocatorDefault, kind.data(), static_cast<CFIndex>(kind.size()));
  return *outKindString ? noErr : memFullErr;
}
