#pragma once
// Launch Services: what the system knows of an item beyond the catalog - its kind, its display
// name, whether it is a package or an application. Answered from the catalog: packages are
// folders with the has-bundle Finder flag or a name ending in ".app"; invisible items are those
// flagged invisible or named with a leading '.'.

#include "platform/CFString.h"
#include "platform/Files.h"

using LSRequestedInfo = OptionBits;
using LSItemInfoFlags = OptionBits;

enum : LSRequestedInfo {
  kLSRequestExtension = 0x00000001,
  kLSRequestTypeCreator = 0x00000002,
  kLSRequestBasicFlagsOnly = 0x00000004,
  kLSRequestAppTypeFlags = 0x00000008,
  kLSRequestAllFlags = 0x00000010,
  kLSRequestAllInfo = 0xFFFFFFFF,
};

enum : LSItemInfoFlags {
  kLSItemInfoIsPlainFile = 0x00000001,
  kLSItemInfoIsPackage = 0x00000002,
  kLSItemInfoIsApplication = 0x00000004,
  kLSItemInfoIsContainer = 0x00000008,
  kLSItemInfoIsAliasFile = 0x00000010,
  kLSItemInfoIsSymlink = 0x00000020,
  kLSItemInfoIsInvisible = 0x00000040,
  kLSItemInfoIsNativeApp = 0x00000080,
  kLSItemInfoIsClassicApp = 0x00000100,
  kLSItemInfoAppPrefersNative = 0x00000200,
  kLSItemInfoAppPrefersClassic = 0x00000400,
  kLSItemInfoIsVolume = 0x00001000,
};

inline constexpr OSStatus kLSApplicationNotFoundErr = -10814;

struct LSItemInfoRecord {
  LSItemInfoFlags flags;
  OSType filetype;
  OSType creator;
  CFStringRef extension;  // owned by the caller when requested; null when the name has none
};

EMBERPLATFORM_API OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo,
                                                LSItemInfoRecord* outItemInfo);
// The name as the user sees it. The caller releases the string.
EMBERPLATFORM_API OSStatus LSCopyDisplayNameForRef(const FSRef* inRef, CFStringRef* outDisplayName);
// "Folder", "Application", "Alias", "Volume", "<EXTENSION> File" or "Document". The caller
// releases the string.
EMBERPLATFORM_API OSStatus LSCopyKindStringForRef(const FSRef* inFSRef, CFStringRef* outKindString);
